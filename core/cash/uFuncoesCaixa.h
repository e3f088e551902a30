#pragma once
// Money movements: a cash-register item and its reversal, bank-account and
// customer-account movements, the cancellation of a whole sale with all its
// reversals, and a few look-ups on a sale's payments.
//
// Each routine is one unit of work under a transaction guard (it joins the
// caller's transaction). Balances change by relative updates; the item number of
// a register is taken under a lock of the register's row, so two stations writing
// into one shared register never pick the same number.
//
// TRotinasCaixa works on the connection, company and user it is given; the free
// functions are the same routines on the main connection for the session's
// company and user.

#include <vector>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TRotinasCaixa {
 public:
  TRotinasCaixa(QSqlDatabase conexao, int idEmpresa, int idUsuario);

  // One item of the register: the next item number, the kind upper-cased ("E" in,
  // "S" out), the value, the server's time; ids of 0 written as null. Returns the
  // item number the row got (a caller that keeps a link to the item needs it).
  int LancaItemCaixa(int idCaixa, int idFormaPgto, const QString& tipoMovimento, double valor,
                      const QString& observacao, int idVenda, int idEncerraVenda,
                      int itemEncerraVenda, bool antecipado, const QString& classificacao,
                      int idCPagar, int idCReceber);
  // Several items of one register in one statement, numbered in the order given,
  // each written as LancaItemCaixa writes one. For a caller that holds the
  // register's lock in its open transaction (TravaCaixaAberto found it open), so
  // no other station numbers items of the register before that transaction ends.
  struct TItemCaixa {
    int idFormaPgto = 0;
    QString tipoMovimento;
    double valor = 0;
    QString observacao;
    int idVenda = 0;
    int idEncerraVenda = 0;
    int itemEncerraVenda = 0;
    bool antecipado = false;
    QString classificacao;
  };
  void LancaItensCaixaTravado(int idCaixa, const std::vector<TItemCaixa>& itens);
  // Writes the opposite item of one item of an open register ("Estorno do
  // movimento " + its number): an "S" by an "E" classified "C", a sale receipt
  // ("V") by an "S" classified "E", any other by an "S" classified "D". False,
  // writing nothing, when the item does not exist or its register is not open.
  bool EstornaItensCaixa(int idCaixa, int item, int idEmpresa);

  // A bank-account movement and the account's balance (+ for "E", - otherwise).
  // Payable and receivable ids of 0 (or null) are written as null. Returns the
  // movement's id, which a payment keeps to reverse it later.
  int LancaMovimentoContaCorrente(int idEmpresa, int idContaCorrente, int idUsuario, double valor,
                                   const QString& tipoMovimento, const QString& observacao,
                                   const QDateTime& data, const QVariant& idCPagar,
                                   const QVariant& idCReceber);
  // A customer-account movement and the customer's balance (+ "E", - "S"). With
  // `contaReceber`, an "E" cancels the sale's unpaid receivables and an "S"
  // creates the sale's receivable (in account `idConta`). While the credit-account
  // payment window is open its pending interest is left out of the value, and
  // reset to 0.
  void LancaMovimentoContaCliente(int idEmpresa, int idCliente, int idUsuario, double valor,
                                  const QString& tipoMovimento, const QString& observacao,
                                  const QDateTime& data, const QVariant& idVenda, bool contaReceber,
                                  int idConta, bool manual);

  // Cancels the sale and reverses its effects: receivables not yet paid, the
  // closing, the items of registers still open, every stock movement, the
  // customer-account debits and the card receipts credited to bank accounts. An
  // empty justification is asked for. The card sales of its closings are first
  // cancelled through the payment client (TefCartao); a sale paid through TEF is
  // refused, unchanged, when no payment client is installed or a card sale is not
  // cancelled. Then every write runs in one transaction, so a failure leaves the
  // sale as it was. A sale already cancelled is refused; with `situacoes`, so is
  // one found (before the cards and again under its lock) in a status not listed.
  bool InativaVenda(int idVenda, int idUsuario, const QString& justificativa, bool estornaCaixa,
                    bool estornaEstoque, bool estornaContaCliente, std::vector<int> situacoes = {});

  // Whether the sale fits the customer's credit limit (always, without the limit
  // switch); balance and limit are filled when the customer exists.
  bool VerificaLimiteCredito(double& saldo, double& limite, int idCliente, int idEmpresa,
                             double valorVenda);
  // The total of the sale's valid lines; 0 when not above 0.
  double TotalItensVenda(int idVenda);
  // The sale becomes pre-closed (21), changed now by the user.
  void MarcaVendaPreFechada(int idVenda);
  bool VendaTemPagamentoTEF(int idVenda);
  bool VendaTemContasReceber(int idVenda);
  // Takes the sale's card receipts already credited to a bank account (net of the
  // card fee) back out of that account.
  void EstornaSaldoCartao(int idVenda);

 private:
  int LancaItem(int idEmpresa, int idCaixa, int idFormaPgto, const QString& tipoMovimento,
                 double valor, const QString& observacao, const QVariant& idVenda,
                 const QVariant& idEncerraVenda, const QVariant& itemEncerraVenda, bool antecipado,
                 const QVariant& classificacao, const QVariant& idCPagar,
                 const QVariant& idCReceber);
  void EstornaEstoque(int idVenda, int idUsuario);
  // Undoes the sale's card sales through the payment client; false (after its
  // message) when the sale must not be cancelled.
  bool CancelaCartoesVenda(int idVenda);

  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
};

// The refusal of a cash item into register `idCaixa` when it is not open.
QString TextoCaixaFechado(int idCaixa);

// Locks register `idCaixa` of `idEmpresa` until the open transaction ends and
// tells whether it is open (status read under the lock). Every cash item and the
// register closing take this lock, so a closing waits for items in flight and
// items after it are refused. "No key" leaves the register free for the
// foreign-key checks of sales that name it.
bool TravaCaixaAberto(QSqlDatabase conexao, int idEmpresa, int idCaixa);
// The same lock as a scalar subquery giving 1 (open, locked) or 0, for a caller
// that takes it in a statement of its own; its parameters are :id_caixa and
// :id_empresa.
extern const QString kSubconsultaTravaCaixaAberto;

// The routines on the main connection, for the session's company and user.
int LancaItemCaixa(int idCaixa, int idFormaPgto, const QString& tipoMovimento, double valor,
                    const QString& observacao, int idVenda, int idEncerraVenda,
                    int itemEncerraVenda, bool antecipado, const QString& classificacao,
                    int idCPagar, int idCReceber);
bool EstornaItensCaixa(int idCaixa, int item, int idEmpresa);
int LancaMovimentoContaCorrente(int idEmpresa, int idContaCorrente, int idUsuario, double valor,
                                 const QString& tipoMovimento, const QString& observacao,
                                 const QDateTime& data, const QVariant& idCPagar,
                                 const QVariant& idCReceber);
void LancaMovimentoContaCliente(int idEmpresa, int idCliente, int idUsuario, double valor,
                                const QString& tipoMovimento, const QString& observacao,
                                const QDateTime& data, const QVariant& idVenda, bool contaReceber,
                                int idConta, bool manual);
bool InativaVenda(int idVenda, int idUsuario, const QString& justificativa, bool estornaCaixa,
                  bool estornaEstoque, bool estornaContaCliente);
bool VerificaLimiteCredito(double& saldo, double& limite, int idCliente, int idEmpresa,
                           double valorVenda);
double TotalItensVenda(int idVenda);
void MarcaVendaPreFechada(int idVenda);
bool VendaTemPagamentoTEF(int idVenda);
bool VendaTemContasReceber(int idVenda);
void EstornaSaldoCartao(int idVenda);
