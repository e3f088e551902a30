#pragma once
// "Mesa - Fechamento": takes the payment of a table, tab or touch-counter sale
// and closes it through TEncerramentoVenda. The opener creates it with the sale
// (Valida() false: nothing to open, the box was shown), runs it modally and reads
// Tag (1 closed, 0 cancelled). Its rules live in TRegrasFechamentoMesa.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "uRegrasFechamentoMesa.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TServicosMenu;
class TTecladoNumerico;

class TfrmControleMesaFechamento : public QDialog {
  Q_OBJECT

 public:
  // The TEF receipt text of the closing; the TEF manager window writes "Sub
  // Totaliza" in it when the manager subtotals while this window is open.
  QPlainTextEdit* MemoCupomTEF;

  // `servicos` (the main window's) gives the drawer, the password confirmation
  // and the receipt printer; without it none of them runs.
  TfrmControleMesaFechamento(QWidget* sender, int id_venda, bool modo_touch, TServicosMenu* servicos = nullptr,
                             std::optional<TConfigFechamentoMesa> config = std::nullopt);
  ~TfrmControleMesaFechamento() override;

  bool Valida() const { return valida_; }
  int Tag = 0;
  std::unique_ptr<TRegrasFechamentoMesa> regras;
  TResultadoEncerramento resultado;  // of the last confirmation

  QPushButton* btDinheiro;
  QPushButton* btDebito;
  QPushButton* BtCredito;
  QPushButton* btCheque;
  QPushButton* btOutros;
  QPushButton* btFiado;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  QPushButton* btClientes;
  QMenu* pmDebito;
  QMenu* pmCredito;
  QMenu* pmOutros;
  QMenu* pmCliente;
  QAction* Alterar1;
  QAction* Remover1;
  QAction* icMasterCard;
  QAction* icVisa;
  QAction* icAmericanExpress;
  QAction* icOutro;
  QAction* idMasterCard;
  QAction* idVisa;
  QAction* idAmericanExpress;
  QAction* idOutro;
  QAction* acAbrirGaveta;
  QAction* Action1;
  QAction* Action2;
  QCheckBox* ckImprimirCupom;
  QCheckBox* ckIgnorartaxagarcom;
  QLineEdit* edValorPagamento;
  QLineEdit* edNroAutorizacao;
  QLineEdit* edCpfCliente;
  QLineEdit* edNomeCliente;
  QLineEdit* edDescontoValor;
  QLineEdit* edDescontoPercent;
  QLineEdit* edNroCouvertF;
  QLineEdit* edNroCouvertM;
  QLineEdit* edNroPessoas;
  QLineEdit* edvalorcouverfem;
  QLineEdit* edvalorcouvermasc;
  QTableWidget* grdPagamentos;
  QLabel* lbTotal;
  QLabel* lbPago;
  QLabel* lbRestante;
  QLabel* lbTroco;
  QLabel* lbPessoa;
  // In touch mode only (nullptr otherwise): the on-screen keypad beside the
  // payment, typing into the focused amount or authorisation; Esc hides it.
  QWidget* grTecladoNumerico = nullptr;
  TTecladoNumerico* kbTecladoNumerico = nullptr;

  void carregaPagamentosBotoes();
  void PopupItemClick(QAction* item);
  void ExcluiParcela(int linha);
  void btConfirmaClick();
  void btCancelaClick();
  void Alterar1Click();
  void Remover1Click();
  void SatAtalho();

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
  void ImprimeCupom(int numero_vias);
  int PerguntaVias();
  // "Deseja ceder o troco...": the waiter picked, 0 when none.
  int EscolheGarcomTroco(double troco);
  double ValorDigitado(QLineEdit* ed) const;

  TServicosMenu* servicos_;
  bool modo_touch_;
  bool valida_ = false;
  bool mostrando_ = false;
};
