#pragma once
// The copy of a product apart from any widget: the cost, margin and price the
// user gives it, the checks of "Confirma" and the copy itself.
//
// The copy is written in one transaction: the product row (every column of the
// source but the ones the user gave, the creation audit and the alternative code,
// which must stay unique), its recipe, its
// extras and its opening balance in its stock sector. A failure anywhere leaves no
// part of the copy behind. The source's promotion and combo items are not copied,
// and the opening stock is a balance, not a stock movement.

#include <QSqlDatabase>
#include <QString>
#include <optional>

struct TValoresDuplicacao {
  double custo = 0;
  double margem = 0;
  double venda = 0;
};

// After the cost or the margin changed: no margin without a cost, and the price
// from both when both are above 0.
void DuplicacaoCustoOuMargem(TValoresDuplicacao& v);
// After the price changed: the margin it gives over the cost (a cost above 0).
void DuplicacaoVenda(TValoresDuplicacao& v);

struct TDuplicacao {
  QString codigo;
  QString descricao;
  TValoresDuplicacao valores;
  double estoque = 0;  // opening balance in the copy's sector
};

enum class CampoDuplicacao { Codigo, Descricao, Venda };
struct TRecusaDuplicacao {
  QString mensagem;
  CampoDuplicacao campo;
};

// The checks of "Confirma" in order; the first refusal wins.
std::optional<TRecusaDuplicacao> VerificaDuplicacao(QSqlDatabase conexao, int empresa, const TDuplicacao& d);

// Copies product `origem` of the company as product `novoId` (a number taken from
// the product counter) and returns the id the insert gave back. Code and name are
// stored trimmed, as they were checked.
int DuplicaProduto(QSqlDatabase conexao, int empresa, int usuario, int origem, int novoId, const TDuplicacao& d);
