#pragma once
// "Delivery - Fechamento": the payment of a delivery order. Created with
// `concluir_venda` false it is shown by the editor and saves the payment plan;
// with true the finish window sets the courier and runs btConfirmaClick()
// without showing it, and the sale is closed through the closing commit. Either
// way Tag is 1 when the confirmation went through (the plan saved, or the sale
// closed), 0 after "Cancelar"; a refusal leaves it as it was. Its rules live in
// TRegrasDeliveryFechamento. ImprimirRelatorio prints the order's receipt.
//
//   TfrmControleDeliveryFechamento f(this, id_venda, false, servicos);
//   if (f.Valida()) ExecutaModal(f);
//   if (f.Tag == 1) ...   // the plan is stored

#include <functional>
#include <QDialog>
#include <memory>
#include <optional>

#include "uRegrasDeliveryFechamento.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class TServicosMenu;

class TfrmControleDeliveryFechamento : public QDialog {
  Q_OBJECT

 public:
  // `servicos` (the main window's) gives the drawer, the password confirmation
  // and the POS printer; without it none of them runs. `config` replaces the
  // station's settings (tests).
  TfrmControleDeliveryFechamento(QWidget* Sender, int id_venda, bool concluir_venda,
                                 TServicosMenu* servicos = nullptr,
                                 std::optional<TConfigFechamentoDelivery> config = std::nullopt);
  ~TfrmControleDeliveryFechamento() override;

  // False when the sale could not be read (the box was shown).
  bool Valida() const { return valida_; }
  int Tag = 0;
  bool venda_concluida;
  // Set by the finish window before a final closing.
  int id_entregador = 0;
  QString nome_entregador;
  // Written in the closing's own transaction when it finishes the sale (the
  // delivery finish's time and courier): both are stored or neither.
  std::function<void(QSqlDatabase)> GravaAoEncerrar;
  // The card state of the last confirmation.
  bool TransacaoComTef = false;
  bool StatusTransacao = false;
  QString InfTransTef;
  std::unique_ptr<TRegrasDeliveryFechamento> regras;
  TResultadoEncerramento resultado;  // of the last final closing

  QLabel* lbVenda;
  QLabel* lbCliente;
  QLabel* lbSubtotal;
  QLabel* lbTaxa;
  QLabel* lbDesconto;
  QLabel* lbTotal;
  QLabel* lbPago;
  QLabel* lbRestante;
  QLabel* lbTroco;
  QLineEdit* edDescontoValor;
  QLineEdit* edDescontoPercent;
  QLineEdit* edValorPagamento;
  QLineEdit* edNroAutorizacao;
  QLineEdit* edCpfCliente;
  QLineEdit* edCaixinha;
  QLabel* lbCaixinha;
  QPushButton* btDinheiro;
  QPushButton* btDebito;
  QPushButton* BtCredito;
  QPushButton* btCheque;
  QPushButton* btOutros;
  QPushButton* btFiado;
  QMenu* pmDebito;
  QMenu* pmCredito;
  QMenu* pmOutros;
  QAction* icMasterCard;
  QAction* icVisa;
  QAction* icAmericanExpress;
  QAction* icOutro;
  QAction* idMasterCard;
  QAction* idVisa;
  QAction* idAmericanExpress;
  QAction* idOutro;
  QAction* acAbrirGaveta;
  QTableWidget* grdPagamentos;
  QPushButton* btCancelar;
  QPushButton* btConfirma;
  QCheckBox* ckImprimirCupom;

  void carregaPagamentosBotoes();
  // A payment button, or an item of the card and "Outra" menus.
  void btDinheiroClick();
  void btChequeClick();
  void btFiadoClick();
  void PopupItemClick(QAction* item);
  void ExcluiParcela(int linha);
  void edCpfClienteExit();
  void btConfirmaClick();
  void btCancelarClick();

  // The order's receipt: the courier line when `com_entregador`, `numero_vias`
  // copies; the credit total of a plan (`venda_concluida` false) adds the
  // signature block.
  void ImprimirRelatorio(bool com_entregador, int numero_vias, bool venda_concluida);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // Every way out without the commit (Cancelar, Esc, the title bar's close)
  // undoes the window's card approvals and lets the sale go.
  void reject() override;

 private:
  void Posta(std::optional<QString> recusa);
  void Mostra();
  bool Confirma();
  bool ConfirmaFinal(TDadosEncerramento& dados, std::vector<TParcelaFiado> parcelas, int id_cliente);
  void AposEncerramento(const TDadosEncerramento& dados);
  double ValorDigitado(QLineEdit* ed) const;

  TServicosMenu* servicos_;
  bool valida_ = false;
  bool mostrando_ = false;
};
