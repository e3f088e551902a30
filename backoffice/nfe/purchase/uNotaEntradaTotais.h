#pragma once
// The recalculations of a purchase invoice that its header editor runs: the
// header totals, the apportionment of the note's freight and insurance over its
// active items, and the renumbering of a child table after a removal.
//
// A posted note (status 1) is never changed: each write locks the header row and
// re-checks its status under the lock, since another station may post the note
// while this one has it open. The writes of one operation run in one transaction,
// so a failure halfway leaves the rows as they were.

#include <QSqlDatabase>
#include <QString>

#include "uConexaoPrincipal.h"
#include "uTotaisItensNota.h"

class TQueryCadastro;

namespace SituacaoNotaEntrada {
constexpr int EmDigitacao = 0;
constexpr int Lancada = 1;
}  // namespace SituacaoNotaEntrada

// What the user is told when the note was posted (or removed) elsewhere.
QString TextoNotaEntradaLancada();

// Locks the note's header until the open transaction ends (a TransacaoBanco
// must be active) and refuses a posted or missing note with Exception
// (TextoNotaEntradaLancada).
void TravaNotaEntradaEmDigitacao(QSqlDatabase conexao, int id_nota_entrada);

// The header columns the totals write.
using TTotaisNotaEntrada = TTotaisItensNota;

// Writes each active item's share of freight and insurance: freight by gross
// weight when the items weigh anything, else by value; insurance always by value.
// Shares are rounded to the cent and the rest of each goes to the first active
// item, so the active items add up to the header's values exactly. Nothing is
// written without an active item. Throws Exception (TextoNotaEntradaLancada) when
// the note is posted or gone.
void RateiaFreteSeguro(int id_nota_entrada, double valor_frete, double valor_seguro,
                       QSqlDatabase conexao = ConexaoPrincipal());

// Apportions and sums the note's items into the header's totals; the total is
// freight + items' net values + insurance (IPI and substitution have their own).
TTotaisNotaEntrada CalculaTotaisNota(int id_nota_entrada, double valor_frete, double valor_seguro,
                                     QSqlDatabase conexao = ConexaoPrincipal());

// The header editor's step on its open record: nothing unless it is being edited
// or inserted; the totals go into the record and reach the database with its save.
void AtualizaTotalNota(TQueryCadastro& nota);

// Renumbers the note's rows of nota_entrada_item, nota_entrada_duplicata or
// nota_entrada_doc_referenciado 1..n in their order (any other name is refused).
void ReordenaItensNf(int id_nota_entrada, const QString& tabela,
                     QSqlDatabase conexao = ConexaoPrincipal());
