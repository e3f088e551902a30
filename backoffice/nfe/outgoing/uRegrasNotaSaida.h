#pragma once
// The rules of the outgoing NF-e header editor and its three small dialogs
// (referenced documents, instalments, payments) apart from their widgets: the
// header's statements and new-note defaults, the field changes and their
// look-ups, the checks before a save, the numbering at the first post, the child
// lists and their removal.
//
// Every write locks the note's header and requires it still being typed; a
// refusal throws Exception with TextoNotaSaidaNaoEditavel and writes nothing.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "uNotaSaidaTotais.h"
#include "uQueryCadastro.h"

// ---- header

// The select of the header with its display columns (key :id_nota_saida,
// :id_empresa), its insert (the key from the sequence), update and required
// fields.
void PreparaConsultaNotaSaida(TQueryCadastro& q);
// The defaults of a new note for the user `id_usuario_nota`; returns the number
// and series proposed.
TNumeroNotaSaida NovaNotaSaida(TQueryCadastro& q, int id_usuario_nota);

// The plate state: empty, one of the 27 states or "EX", in upper case.
bool UFPlacaNotaSaidaValida(const QString& uf);

enum class CampoNotaSaida { PlacaUF, CFOP, NumeroFatura, Duplicatas };
struct TRecusaNotaSaida {
  QString mensagem;
  CampoNotaSaida campo;
};
// The checks after the required-field check, in their order: the plate state,
// the CFOP, the bill number against the instalments.
std::optional<TRecusaNotaSaida> VerificaSalvarNotaSaida(TQueryCadastro& q);

// Saves the header. An existing note: under its lock and still being typed, its
// totals computed again from the locked lines first. A new note: under the lock
// of the company row, a number left as proposed is taken again from the counter
// (`numero_proposto` follows it), and the company's last number advances to the
// note's (never back). A number already used in the company, model and series
// is told with TextoNumeroNotaSaidaJaUsado and the save stops, nothing written.
// `grava` posts the record.
void SalvaNotaSaida(TQueryCadastro& q, int& numero_proposto, const std::function<void()>& grava);

// Field changes on the record being edited; a refusal shows its message
// (through the message service) and clears the field.
void CfopNotaSaidaAlterado(TQueryCadastro& q);
void ClienteNotaSaidaAlterado(TQueryCadastro& q);
void TransportadorNotaSaidaAlterado(TQueryCadastro& q);

// Whether the header's chave_nf_devolvida may be typed for that purpose.
inline bool ChaveDevolvidaEditavel(const QVariant& finalidade) {
  return !finalidade.isNull() && finalidade.toInt() != 0;
}

// The CFOPs of returns and substitution that need the referenced documents.
bool CfopExigeDocumentoReferenciado(const QString& cfop);
int ContaDocumentosReferenciados(QSqlDatabase conexao, int id_nota);
// What a new line's automatic calculation starts as: the note's last line's,
// true without lines.
bool UltimaFlagEfetuar(QSqlDatabase conexao, int id_nota);

// ---- child lists

struct TItemListaNotaSaida {
  int item = 0;
  QString codigo, descricao;
  QVariant cst;
  QString cfop;
  double quantidade = 0, peso = 0, valor_unitario = 0, subtotal = 0, desconto = 0, total = 0, icms = 0, ipi = 0;
  bool efetuar_calculos = true;
};
struct TDocumentoListaNotaSaida {
  int item = 0;
  QString tipo_doc, chave_nfe;
  QVariant numero_ecf, numero_cupom_ecf;
};
struct TDuplicataListaNotaSaida {
  int item = 0;
  QString numero_duplicata;
  double valor = 0;
  QDate data_vencimento;
};
struct TPagamentoListaNotaSaida {
  int item = 0;
  QString forma;
  double valor = 0;
};

std::vector<TItemListaNotaSaida> ItensNotaSaida(QSqlDatabase conexao, int id_nota);
std::vector<TDocumentoListaNotaSaida> DocumentosNotaSaida(QSqlDatabase conexao, int id_nota);
std::vector<TDuplicataListaNotaSaida> DuplicatasNotaSaida(QSqlDatabase conexao, int id_nota);
std::vector<TPagamentoListaNotaSaida> PagamentosNotaSaida(QSqlDatabase conexao, int id_nota);

// Whether the stored rows of nota_saida_duplicata or nota_saida_pagamentos
// already reach `valor_total`, the total the open header shows.
bool FilhosAtingiramTotal(QSqlDatabase conexao, int id_nota, const QString& tabela, double valor_total);

// ---- the three dialogs

// Saves a child row of the note under the note's lock.
void SalvaFilhoNotaSaida(TQueryCadastro& q, int id_nota, const std::function<void()>& grava);

void PreparaConsultaDocumentoNotaSaida(TQueryCadastro& q);
void NovoDocumentoNotaSaida(TQueryCadastro& q, int id_nota);
enum class CampoDocumentoNotaSaida { NumeroECF, NumeroCupom, Chave };
struct TRecusaDocumentoNotaSaida {
  QString mensagem;
  CampoDocumentoNotaSaida campo;
};
std::optional<TRecusaDocumentoNotaSaida> VerificaSalvarDocumentoNotaSaida(TQueryCadastro& q);

void PreparaConsultaDuplicataNotaSaida(TQueryCadastro& q);
// A new instalment: due today, for what the stored note total still lacks.
void NovaDuplicataNotaSaida(TQueryCadastro& q, int id_nota);
std::optional<QString> VerificaSalvarDuplicataNotaSaida(TQueryCadastro& q);

// A payment form the payment dialog offers.
struct TFormaPagamentoNotaSaida {
  int id = 0;
  QString nome, cnpj_credenciadora, bandeira;
  int sfi_codigo = 0, tipo_integracao = 0;
  // A credit or debit card paid through an integrated terminal: its NF-e
  // payment group needs the authorisation and the acquirer.
  bool CartaoIntegrado() const { return tipo_integracao == 1 && (sfi_codigo == 3 || sfi_codigo == 4); }
};
// The company's active payment forms that are not refund forms.
std::vector<TFormaPagamentoNotaSaida> FormasPagamentoNotaSaida(QSqlDatabase conexao);

void PreparaConsultaPagamentoNotaSaida(TQueryCadastro& q);
// A new payment for what the stored note total still lacks.
void NovoPagamentoNotaSaida(TQueryCadastro& q, int id_nota);
enum class CampoPagamentoNotaSaida { Autorizacao, Forma, Valor };
struct TRecusaPagamentoNotaSaida {
  QString mensagem;
  CampoPagamentoNotaSaida campo;
};
// The checks of "Salvar" before the save: an integrated card needs its
// authorisation and the acquirer's CNPJ on its form; any other form keeps no
// authorisation.
std::optional<TRecusaPagamentoNotaSaida> VerificaPagamentoNotaSaida(TQueryCadastro& q,
                                                                    const TFormaPagamentoNotaSaida* forma);
std::optional<QString> VerificaSalvarPagamentoNotaSaida(TQueryCadastro& q);
