#pragma once
// The guard every write to a sale goes through. Two stations share one database:
// a screen's view of a sale is seconds old by the time its user confirms, and
// another station may have pre-billed, closed, cancelled or changed the sale
// meanwhile. A writer therefore, inside its transaction guard:
//   1. locks the sale row (TravaVendaParaEscrita), so a second station doing the
//      same waits here and then sees the first one's result;
//   2. checks the locked status is one its action may touch, else writes nothing
//      and tells the user what changed (the screen reloads);
//   3. computes what it writes from the locked rows or in the statement itself
//      (deltas, sums in SQL), never from the screen's snapshot.
#include <QSqlDatabase>
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

// The sale row as it stands under the lock.
struct TVendaBloqueada {
  int id_venda = 0;
  int nro_venda = 0;   // ven_029
  int situacao = 0;    // sit_001
  QString tipo;        // ven_024: M table, C tab, B counter, P PDV, D delivery
  int id_mesa = 0;     // ven_025, 0 when null
  int comanda = 0;     // ven_026, 0 when null
  double total = 0;    // ven_009 as stored
};

// Status codes of a sale that the writers check.
namespace SituacaoVenda {
constexpr int EmDigitacao = 0;  // a delivery order still being typed
constexpr int Encerrada = 1;
constexpr int Cancelada = 2;
constexpr int SaiuParaEntrega = 6;
constexpr int Aberta = 8;
constexpr int Agendada = 19;    // a delivery order booked for a later day
constexpr int PreFechada = 21;  // pre-billed, or held at the counter
}  // namespace SituacaoVenda

// Locks sale `id_venda` of `empresa` until the open transaction ends (a
// TransacaoBanco must be active on `conexao`: a lock outside one would be gone at
// once) and checks its status is one of `situacoes`. Returns the locked row; on
// a refusal returns nothing and, when `recusa` is given, the text for the user.
std::optional<TVendaBloqueada> TravaVendaParaEscrita(QSqlDatabase conexao, int empresa, int id_venda,
                                                     std::initializer_list<int> situacoes,
                                                     QString* recusa = nullptr);
// The same for several sales at once, locked in id order so two stations never
// wait on each other crosswise. Refuses (nothing returned) when any is missing or
// in a status not listed.
std::optional<std::vector<TVendaBloqueada>> TravaVendasParaEscrita(QSqlDatabase conexao, int empresa,
                                                                   std::vector<int> ids,
                                                                   std::initializer_list<int> situacoes,
                                                                   QString* recusa = nullptr);

// What the user is told when a sale is found in a status the action may not
// touch: "Esta venda já foi encerrada!" for a closed one, a cancelled one named as
// such, "A venda foi alterada por outra estação" otherwise (also for a sale that
// no longer exists).
QString TextoVendaAlterada(int situacao_encontrada);

// What the user is told of a sale claimed by a closing in flight on another
// station (its fiscal document being issued): nothing may change it meanwhile.
QString TextoVendaEmEncerramento();
