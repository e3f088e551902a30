#pragma once
// What the sale cancellation and the customer-account movement need of the TEF
// and finance subsystems, as small classes of ours that those subsystems fill:
// the TEF manager window, and the credit-account payment window's pending
// interest. Until they land nothing is installed: no manager is shown and no
// payment window is open.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "VURuTypes.h"

// The TEF manager window ("Gerenciador TEF"): the operator runs the
// administrative functions there. The caller relies on no result; a sale's
// cancellation undoes its card sales through TTefCartao instead, whose result
// it can check.
class TGerenciadorTef {
 public:
  virtual ~TGerenciadorTef() = default;
  // Shows the window modally and returns when it is closed.
  virtual void MostraModal() = 0;
};

// Creates a manager window for each use (freed after it closes); the TEF
// subsystem installs it. Returns the previous factory; an empty one uninstalls.
using TFabricaGerenciadorTef = std::function<std::unique_ptr<TGerenciadorTef>()>;
TFabricaGerenciadorTef DefineFabricaGerenciadorTef(TFabricaGerenciadorTef fabrica);
// Creates, shows modally and frees the manager window; false when none is
// installed.
bool MostraGerenciadorTef();

// The credit-account payment window of the receivables screens while it is open:
// the window holds one for its lifetime, so the reference is cleared whatever way
// the window goes. `valor_juros` is the interest charged on the receivable being
// paid, which the customer-account movement leaves out of its value.
class TPagamentoFiadoAberto {
 public:
  TPagamentoFiadoAberto();
  ~TPagamentoFiadoAberto();
  TPagamentoFiadoAberto(const TPagamentoFiadoAberto&) = delete;
  TPagamentoFiadoAberto& operator=(const TPagamentoFiadoAberto&) = delete;

  double valor_juros = 0;

 private:
  TPagamentoFiadoAberto* anterior_;
};

// The open payment window, or nullptr.
TPagamentoFiadoAberto* PagamentoFiadoAberto();

// The card sale of the TEF component as the closing windows run it. The TEF
// subsystem installs one; without one a TEF payment form cannot be charged.
struct TTransacaoTef {
  bool aprovada = false;
  // What the approval pays of the sale, as the client stated it: its total less
  // the withdrawal it carries, plus the discount the network gave (the card was
  // charged the rest). It may differ from the amount asked.
  Currency valor;
  QString autorizacao;  // CodigoAutorizacaoTransacao of the approved response
  QString nsu;
  QString rede;
  QString comprovante;  // the receipt text (handed to the NFC-e and the TEF print)
  // When the client approved it (DataHoraTransacaoComprovante): an undo of a
  // confirmed card sends it.
  QDateTime data_hora;
};

class TTefCartao {
 public:
  virtual ~TTefCartao() = default;
  virtual void BloquearMouseTeclado(bool bloqueia) = 0;
  // Whether the payment manager of kind `gp` is ready; Inicializar throws when
  // the manager is not installed.
  virtual bool Inicializado(int gp) = 0;
  virtual void Inicializar(int gp) = 0;
  // Runs a card sale; `indice` the payment index ("02"), `documento` the sale
  // number, `moeda` 0. Throws on a communication failure, and when an approval
  // could not be kept (it is undone first, as the text says).
  virtual TTransacaoTef CRT(double valor, const QString& indice, const QString& documento,
                            int moeda) = 0;
  // Prints the receipts of the pending transactions and confirms them.
  virtual void ImprimirTransacoesPendentes() = 0;
  // Undoes an approved transaction that no closing took; true when undone.
  virtual bool Cancelar(const TTransacaoTef& transacao, double valor) = 0;
  // Confirms to the payment client an approval whose closing has committed (the
  // manager undoes an unconfirmed one by itself). A client that confirms in
  // ImprimirTransacoesPendentes needs nothing here.
  virtual void Confirmar(const TTransacaoTef& transacao) { (void)transacao; }
  // Lets go of an approval that could not be undone nor recorded: no later card
  // takes it as confirmed, and the next start undoes it from what it left.
  virtual void Esquecer(const TTransacaoTef& transacao) { (void)transacao; }
  // Settles now, by the sales' records, the approvals a start left standing
  // while a claimed closing was unsettled: for a claim just settled.
  virtual void ResolverPendentes() {}
};

// The card component in use (nullptr when none); returns the previous one.
TTefCartao* DefineTefCartao(TTefCartao* tef);
TTefCartao* TefCartao();
