#pragma once
// The rules of the two windows the bank statement opens, apart from any widget:
// a manual statement entry (new, or a pending one replaced) and a transfer
// between two accounts.
//
// Each confirmation is one transaction: the replaced entry's delete, the new
// entry and its balance change; or a transfer's two balances and two entries. A
// failure halfway leaves every balance and entry as it was. Both lock what they
// change first and check it again under the lock, since another station may have
// compensated or deleted the entry, or inactivated an account, meanwhile.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// A refusal: the message and the field that takes the focus.
struct TRecusaLancamento {
  enum Campo { Nenhum, Tipo, Data, Valor, Documento, Conta } campo = Nenhum;
  QString mensagem;
  bool Vazia() const { return mensagem.isEmpty(); }
};

struct TLancamentoConta {
  QString flag_tipo = QStringLiteral("I");  // "I" inclusion, "A" alteration
  int numero_conta_corrente = 0;
  int id_usuario_lancamento = 0;
  int id_movimento_alteracao = 0;
  int tipo = -1;  // 0 "ENTRADA", 1 "SAIDA", -1 none chosen
  QDate data;
  double valor = 0;
  QString documento;
  QString observacao;
  int compensado = 0;  // 0 "COMPENSADO", 1 "AUTO COMPENSAR"
};

// "Confirma" of the entry window, with `hoje` the server's date: the refusal, or
// the entry written (and, when compensated, its value in the balance). An entry
// left to compensate whose date has come is stored compensated.
TRecusaLancamento ConfirmaLancamentoConta(QSqlDatabase conexao, int empresa, TLancamentoConta l,
                                          const QDate& hoje);

struct TTransferenciaConta {
  int id_contacorrente_debitar = 0;
  int id_contacorrente = 0;  // to credit, 0 = none
  int id_usuario = 0;
  double valor = 0;
};

// "Confirma" of the transfer window: the refusal, or both balances moved and
// one entry written on each account ("Ted/Doc"), dated `hoje`. The observation
// names the credited account's number as it stands under the lock.
TRecusaLancamento ConfirmaTransferenciaContas(QSqlDatabase conexao, int empresa, const TTransferenciaConta& t,
                                              const QDate& hoje);
