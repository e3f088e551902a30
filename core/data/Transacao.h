#pragma once
// A transaction guard: writes that belong together run between its creation and
// Commit(); leaving the scope without Commit() (an exception, an early return)
// rolls everything back.
//
// Guards nest: a guard created while another is active on the same connection joins
// that transaction instead of opening its own, and its Commit() commits nothing. A
// joined guard left without Commit() dooms the whole transaction: the outer guard's
// Commit() then throws and rolls back, so a routine that failed halfway (a stock
// movement inside a sale closing) can never be committed in part.
//
// Outside any guard every statement commits on its own (autocommit).

#include <QSqlDatabase>
#include <QString>

class TransacaoBanco {
 public:
  explicit TransacaoBanco(QSqlDatabase conexao);
  TransacaoBanco();  // on the main connection
  ~TransacaoBanco();
  TransacaoBanco(const TransacaoBanco&) = delete;
  TransacaoBanco& operator=(const TransacaoBanco&) = delete;

  // Commits (outer guard) or marks this part done (joined guard). Throws
  // EDatabaseError when the commit fails or a joined part was left undone; the
  // transaction is rolled back then.
  void Commit();

  bool Externa() const { return externa_; }
  // Whether a guard is active on the connection.
  static bool Ativa(const QSqlDatabase& conexao);

 private:
  QSqlDatabase db_;
  bool externa_ = false;
  bool concluida_ = false;
};
