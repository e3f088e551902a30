#pragma once
// The rules of the table and tab registers and of the tab blocking screen,
// without widgets: the forms forward to them. Refusals and confirmations go
// through the message service; a refused step returns the field to focus.
//
// A table or tab is "in use" while its sale is live: open (8), pre-billed (21) or
// closed and waiting for release (1 with ven_015 = 1), the same condition the
// database's one-open-sale index holds. Numbers are unique per company whatever
// the row's status, so a reserved table or a blocked tab never gets a twin.
#include <QSqlDatabase>
#include <QString>

#include "uComandaUtilizavel.h"  // ComandaUtilizavel: registered and active

// The field a refused range or save leaves the focus on.
enum class TCampoCadastro { Nenhum, Descricao, Inicial, Final, Numero };


class TRegrasDetalhemesa {
 public:
  TRegrasDetalhemesa(QSqlDatabase conexao, int id_empresa, int id_usuario);

  // "Salvar": the checks in order, then one row per number, all in one
  // transaction. Nenhum after "MESAS CADASTRADAS COM SUCESSO!".
  TCampoCadastro Salvar(const QString& nome, const QString& inicial, const QString& final_);
  // "Excluir": asks, then deletes the company's free tables (status 4). Refused
  // as a whole, naming the tables, while any of them has a live sale; a table
  // that past sales name stays, and is named after the success message. True
  // when the tables were deleted.
  bool Excluir();

  QSqlDatabase Conexao;
  int id_empresa = 0;
  int id_usuario = 0;
};

class TRegrasComanda {
 public:
  TRegrasComanda(QSqlDatabase conexao, int id_empresa, int id_usuario);

  // The list's "Excluir": asks, refuses a tab with a live sale, deletes the row.
  bool Excluir(int com_001);
  // "Excluir Todos": asks, refuses while any tab has a live sale, deletes every
  // tab of the company (active or blocked).
  bool ExcluirTodas();

  // The single form's checks before the base form saves: description, number and
  // another tab of the company (any status) with the same number. `com_001` is
  // the row being saved, so its own number is no duplicate.
  TCampoCadastro ValidaSalvar(int com_001, const QString& descricao, const QString& numero);
  // The single form's delete refusal: the tab's live sale, before the base form
  // deletes. True when the delete may go on.
  bool PodeExcluir(int com_001);

  // The range generator's "Gerar": checks in order, one row per number in one
  // transaction, "COMANDAS CADASTRADAS COM SUCESSO!".
  TCampoCadastro Gerar(const QString& descricao, const QString& inicial, const QString& final_);

  // The blocking screen: the tab's status changed (after the question and the
  // success message), not found in the status it leaves, or kept by a No.
  enum class TResultadoBloqueio { Alterada, NaoCadastrada, Mantida };
  TResultadoBloqueio Bloquear(int numero);
  TResultadoBloqueio Desbloquear(int numero);

  QSqlDatabase Conexao;
  int id_empresa = 0;
  int id_usuario = 0;

 private:
  TResultadoBloqueio MudaSituacao(int numero, int de, int para, const QString& pergunta, const QString& sucesso);
  // The numbers of the company's tabs (`com_001` given: that one only) whose sale
  // is live, separated by ", "; empty when none.
  QString ComandasEmUso(int com_001);
};
