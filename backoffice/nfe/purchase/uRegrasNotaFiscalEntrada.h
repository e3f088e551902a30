#pragma once
// The rules of the purchase invoice header editor and its two small editors
// (referenced documents and instalments) apart from their widgets: the header's
// statements and defaults, the field changes and their look-ups, the checks
// before a save, the child lists and their removal.
//
// Every write locks the note's header and requires it still being typed, since
// another station may post it while this one has it open; a refusal throws
// Exception with TextoNotaEntradaLancada and writes nothing.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "uQueryCadastro.h"

// ---- header

// The select of the header with its display columns (key :id_nota_entrada,
// :id_empresa), its insert (returning the key from the sequence), update and
// required columns.
void PreparaConsultaNotaEntrada(TQueryCadastro& q);
// The defaults of a new note for the user `id_usuario_nota`.
void NovaNotaEntrada(TQueryCadastro& q, int id_usuario_nota);

// The plate state: empty, one of the 27 states or "EX", in upper case.
bool UFPlacaValida(const QString& uf);
// The checks after the required-field check: the refusal's message, or none (a
// new note without an entry date then gets today's).
std::optional<QString> VerificaSalvarNotaEntrada(TQueryCadastro& q);
// Saves the header: an existing note under its lock and still being typed, its
// totals computed again from the locked items first. `grava` posts the record.
void SalvaNotaEntrada(TQueryCadastro& q, const std::function<void()>& grava);

// Field changes on the record being edited; a refusal shows its message (through
// the message service) and clears the field.
void FornecedorNotaAlterado(TQueryCadastro& q);
void TransportadorNotaAlterado(TQueryCadastro& q);
void CfopNotaAlterado(TQueryCadastro& q);
// True (after the warning) when another note of the same supplier has the same
// number with its issue date in the same year as this one's.
bool NumeroNotaDuplicado(TQueryCadastro& q);

// ---- child lists

struct TItemListaNota {
  int item = 0;
  QString codigo, descricao;
  QVariant cst;
  QString cfop;
  double quantidade = 0, peso = 0, valor_unitario = 0, subtotal = 0, desconto = 0, total = 0, icms = 0, ipi = 0;
  QString tipo;  // "Produto" or "M. Prima"
};
struct TDocumentoListaNota {
  int item = 0;
  QString tipo_doc, chave_nfe;
  QVariant numero_ecf, numero_cupom_ecf;
};
struct TDuplicataListaNota {
  int item = 0;
  QString numero_duplicata;
  double valor = 0;
  QDate data_vencimento;
};

std::vector<TItemListaNota> ItensNotaEntrada(QSqlDatabase conexao, int id_nota);
std::vector<TDocumentoListaNota> DocumentosNotaEntrada(QSqlDatabase conexao, int id_nota);
std::vector<TDuplicataListaNota> DuplicatasNotaEntrada(QSqlDatabase conexao, int id_nota);

// Deletes row `item` of the child table and renumbers the rest 1..n, in one
// transaction under the note's lock.
void ExcluiFilhoNotaEntrada(QSqlDatabase conexao, int id_nota, const QString& tabela, int item);

// Whether the stored instalments already reach `valor_total`, the total the
// open header shows.
bool DuplicatasAtingiramTotal(QSqlDatabase conexao, int id_nota, double valor_total);

// ---- referenced document editor

void PreparaConsultaDocumentoNota(TQueryCadastro& q);
void NovoDocumentoNota(TQueryCadastro& q, int id_nota);
enum class CampoDocumentoNota { NumeroECF, NumeroCupom, Chave };
struct TRecusaDocumentoNota {
  QString mensagem;
  CampoDocumentoNota campo;
};
std::optional<TRecusaDocumentoNota> VerificaSalvarDocumentoNota(TQueryCadastro& q);

// ---- instalment editor

void PreparaConsultaDuplicataNota(TQueryCadastro& q);
// A new instalment: due today, for what the stored note total still lacks.
void NovaDuplicataNota(TQueryCadastro& q, int id_nota);
// "Valor inválido" for a value that is not above 0.
std::optional<QString> VerificaSalvarDuplicataNota(TQueryCadastro& q);

// Saves a child row of the note under the note's lock (Exception with
// TextoNotaEntradaLancada when it was posted meanwhile).
void SalvaFilhoNotaEntrada(TQueryCadastro& q, int id_nota, const std::function<void()>& grava);
