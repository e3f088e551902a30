#pragma once
// The closings' card sales through the TEF component, set from the station's
// settings. A sale has no fiscal printer here: the component's printer events
// are answered as a printer that is always in a sale, and the receipt copies are
// kept as text (the NFC-e carries them) instead of printed on a coupon.
//
// An approval stays unconfirmed at the payment client until its closing has
// committed (Confirmar); an approval no closing took is undone: NCN while it is
// unconfirmed, CNC once the client was told to confirm it (the client demands
// the confirmation of a card before it takes the next one). At the start, what
// the last run left at the client is settled by what venda_tef says of each
// transaction: confirmed when its closing committed, else undone.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "VURuTEFD.h"
#include "uEsperaTef.h"
#include "uServicosVenda.h"

class TTefCartaoTEFD final : public TTefCartao {
 public:
  explicit TTefCartaoTEFD(QSqlDatabase conexao);
  ~TTefCartaoTEFD() override;

  // Kind (CBXGP), exchange folders (TEF_REQ for the request and temporary files,
  // TEF_REP for the status and response files; empty: the manager's own) and
  // copies (TEF_VIAS; empty or not a number: the component's).
  void ConfiguraDaEstacao(int gp, const QString& pastaReq, const QString& pastaResp, const QString& vias);
  TVURuTEFD& Componente() { return *tef_; }

  void BloquearMouseTeclado(bool bloqueia) override;
  bool Inicializado(int gp) override;
  void Inicializar(int gp) override;
  TTransacaoTef CRT(double valor, const QString& indice, const QString& documento, int moeda) override;
  // The receipt goes with the confirmation: nothing is confirmed before the
  // closing commits.
  void ImprimirTransacoesPendentes() override {}
  bool Cancelar(const TTransacaoTef& transacao, double valor) override;
  void Confirmar(const TTransacaoTef& transacao) override;
  void Esquecer(const TTransacaoTef& transacao) override;
  void ResolverPendentes() override;

 private:
  // The index of the approval among the component's pending responses, or -1.
  int Pendente(const TTransacaoTef& t) const;
  // CNC with the closing's other pending approvals kept (all but `excluida`).
  bool CNCPreservandoPendentes(const std::string& rede, const std::string& nsu, TDateTime data_hora, double valor,
                               const std::string& autorizacao, int excluida = -1);
  // Drops a settled pending response with its response and backup files.
  void Retira(int indice);
  TVURuTEFDDestinoPendente Destino(const TVURuTEFDResp& r);
  // The clients that ask at the till (CliSiTef, PayGo Web, V&SPague, D-TEF,
  // TicketCar) get their menus, typed fields, card type and sale item from the
  // cashier through our question window.
  void LigaPerguntas();
  // The sale's record of a card the client has undone at a start.
  void Desfeito(const TVURuTEFDResp& r);

  QSqlDatabase conexao_;
  std::map<QString, int> desfazendo_;  // rede/NSU -> venda_tef row a start is undoing
  std::unique_ptr<TVURuTEFD> tef_;
  double valor_ = 0;      // what is being charged (the printer's subtotal)
  int documento_ = 0;     // the sale's number of that charge
  QString comprovante_;   // the copies of the transaction being charged
  bool pagando_ = false;  // a card is being charged (CRT): the printer is in a sale
  QStringList outros_comprovantes_;  // copies of the other receipts (undo, administrative)
  TEsperaTef espera_;                     // the wait for a file-exchange manager
  std::unique_ptr<TfrmEsperaTef> frm_espera_;  // its window, where there is a screen
};

// Installs the station's card service when it uses TEF (CBXGP > 0), or none.
void InstalaTefCartaoDaEstacao(QSqlDatabase conexao);
