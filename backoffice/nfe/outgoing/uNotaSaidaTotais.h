#pragma once
// The operations on the tables of an outgoing NF-e that its header editor runs:
// the numbering of a new note, the apportionment of the note's freight and
// insurance over its active lines, the header totals and the renumbering of a
// child table after a removal.
//
// Only a note still being typed (status 0) is ever changed: an authorised or
// cancelled note is a fiscal document. Each write locks the header row and
// re-checks its status under the lock, since another station may send the note
// while this one has it open; the writes of one operation run in one
// transaction, so a failure halfway leaves the rows as they were.
//
// The purchase invoice has operations of the same names; these live in the
// namespace NotaSaida so both can be linked into the program.

#include <QSqlDatabase>
#include <QString>

#include "uConexaoPrincipal.h"
#include "uTotaisItensNota.h"

class TQueryCadastro;

namespace SituacaoNotaSaida {
constexpr int EmDigitacao = 0;
constexpr int Cancelada = 2;
constexpr int Autorizada = 11;
// Use denied by the authority: the number is spent, the note is final.
constexpr int Denegada = 12;
}  // namespace SituacaoNotaSaida

// Whether a note of that status may be changed.
inline bool NotaSaidaEditavel(int situacao) { return situacao == SituacaoNotaSaida::EmDigitacao; }

// What the user is told when the note is no longer being typed (authorised,
// cancelled or removed, here or on another station).
QString TextoNotaSaidaNaoEditavel();
// What the user is told when a send of the note got no answer: it stays as it
// was sent until the next send asks the authority for it.
QString TextoNotaSaidaEnvioPendente();
// Whether a failure's text is one of the two refusals above.
inline bool RecusaNotaSaida(const QString& texto) {
  return texto == TextoNotaSaidaNaoEditavel() || texto == TextoNotaSaidaEnvioPendente();
}

// Locks the note's header until the open transaction ends (a TransacaoBanco
// must be active) and refuses a note that is missing or no longer being typed
// with Exception (TextoNotaSaidaNaoEditavel), and one whose send got no answer
// (TextoNotaSaidaEnvioPendente).
void TravaNotaSaidaEmDigitacao(QSqlDatabase conexao, int id_nota_saida);

// ---- numbering

struct TNumeroNotaSaida {
  int numero = 1;
  int serie = 1;
};

// The number and series a new note proposes: the company's last NF-e number plus
// one and its NF-e series (1 when none). Read without a lock: two stations may
// propose the same number; the first post settles it (below).
TNumeroNotaSaida PropoeNumeroNotaSaida(QSqlDatabase conexao = ConexaoPrincipal());

// At the first post of a new note, inside the caller's transaction: locks the
// company row, so two stations posting at once take their numbers one after the
// other. A number left as it was proposed is taken again from the counter as it
// stands under the lock (another station may have used the proposal meanwhile);
// a number the user typed is kept. Returns the number to store.
int ReservaNumeroNotaSaida(int numero_nota, int numero_proposto, QSqlDatabase conexao = ConexaoPrincipal());

// After that post, in the same transaction: the company's last number becomes
// the note's when it is larger; it never goes back.
void AvancaUltimoNumeroNfe(int numero_nota, QSqlDatabase conexao = ConexaoPrincipal());

// Whether a database error is the refusal of a number already used in the
// company, model and series (the unique index of nota_saida).
bool NumeroNotaSaidaJaUsado(const EDatabaseError& e);
QString TextoNumeroNotaSaidaJaUsado(int numero, int serie);

// ---- totals, apportionment and renumbering

namespace NotaSaida {

// The header columns the totals write.
using TTotaisNota = TTotaisItensNota;

// Writes each active line's share of the note's freight and insurance: freight
// by gross weight when the active lines weigh anything, else by value over the
// note's product total (0.01 when that is 0); insurance always by value. Shares
// are rounded to the cent and what is left of each goes to the first active line,
// so the active lines add up to the header's values exactly. Nothing is written
// without an active line.
void RateiaFreteSeguro(int id_nota_saida, double valor_frete, double valor_seguro,
                       QSqlDatabase conexao = ConexaoPrincipal());

// Apportions, then sums every line of the note into the header's totals; the
// total is freight + the lines' totals + insurance.
TTotaisNota CalculaTotaisNota(int id_nota_saida, double valor_frete, double valor_seguro,
                              QSqlDatabase conexao = ConexaoPrincipal());

// The header editor's step on its open record: nothing unless it is being edited
// or inserted; the totals go into the record and reach the database with its save.
void AtualizaTotalNota(TQueryCadastro& nota);

// The stored note made whole again from its stored freight and insurance: the
// lines' shares and the header's totals written under the note's lock. Run when
// the header editor leaves without saving, since the lines (a removal, the
// shares of a freight typed) were written as the user worked.
void GravaTotaisNota(int id_nota_saida, QSqlDatabase conexao = ConexaoPrincipal());

// Renumbers the note's rows of nota_saida_item, nota_saida_duplicata,
// nota_saida_doc_referenciado or nota_saida_pagamentos 1..n in their order, in
// one transaction (any other table name is refused).
void ReordenaItensNf(int id_nota_saida, const QString& tabela, QSqlDatabase conexao = ConexaoPrincipal());

// Deletes row `item` of the child table and renumbers the rest, in one
// transaction under the note's lock.
void ExcluiFilhoNota(int id_nota_saida, const QString& tabela, int item, QSqlDatabase conexao = ConexaoPrincipal());

}  // namespace NotaSaida
