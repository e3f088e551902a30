#pragma once
// "Venda - Fechamento": takes the payment of a counter ('B') or PDV ('P') sale
// in up to three payment slots (a PDV sale also with a customer's return
// credit) and closes it through TEncerramentoVenda; it also reprints the
// receipt of a closed sale. Its rules live in TRegrasPDVFechamento.
//
// The sale screens hand a sale over with FechaVendaPDV; the customer register,
// the receivables window and the fiscal console reprint with
// ReimprimeCupomVenda.

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "uRegrasPDVFechamento.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TServicosMenu;

// A sale handed over to the counter and PDV closing.
struct TVendaFechamentoPDV {
  int id_venda = 0;
  // The PDV's returns mode: slot 1 pays with the customer's return credit.
  bool modo_devolucao_pdv = false;
  double valor_devolucao = 0;
  // The tab and table sales the PDV took over (its list of imported sales): the
  // closing deletes them, and takes their advance payments as its own, only when
  // it commits.
  std::vector<int> vendas_importadas;
  // Called once the paid amount has been checked, with the text for the PDV
  // screen's label ("VALOR PAGO R$ 50,00 TROCO R$ 5,00"); the PDV starts its timer.
  std::function<void(const QString& texto)> MostraPagamento;
};

// Opens the closing for the sale modally. True (the window's Tag 1) when the
// sale was closed: its imported sales are gone then, so the caller empties its
// list and clears its importing flag. False when the window could not open
// (its box was shown) or was left without closing the sale.
bool FechaVendaPDV(QWidget* sender, TServicosMenu* servicos, const TVendaFechamentoPDV& venda);

// Prints the receipt of a closed sale once, without showing the window.
void ReimprimeCupomVenda(TServicosMenu* servicos, int id_venda);

class TfrmPDVFechamento : public QDialog {
  Q_OBJECT

 public:
  // The TEF receipt text of the closing; the TEF manager window writes "Sub
  // Totaliza" in it when the manager subtotals while this window is open.
  QPlainTextEdit* MemoCupomTEF;

  // `servicos` (the main window's) gives the drawer, the password confirmation
  // and the POS printer; without it none of them runs.
  TfrmPDVFechamento(QWidget* sender, int id_venda, bool modo_devolucao_pdv, double valor_devolucao,
                    TServicosMenu* servicos = nullptr, std::vector<int> vendas_importadas = {},
                    std::optional<TConfigPDVFechamento> config = std::nullopt);
  ~TfrmPDVFechamento() override;

  bool Valida() const { return valida_; }
  int Tag = 0;
  std::unique_ptr<TRegrasPDVFechamento> regras;
  TResultadoEncerramento resultado;  // of the last confirmation
  std::function<void(const QString&)> MostraPagamento;

  QComboBox* cbDescontoAcrescimo;
  QLineEdit* edDescontoValor;
  QComboBox* cbFormaPgto[3];
  QLineEdit* edValorPagamento[3];
  QLabel* lblAut[3];
  QLineEdit* edtAut[3];
  QLineEdit* edCpfCliente;
  QLabel* lbNomeCliente;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  QPushButton* btClientes;
  QMenu* pmCliente;
  QAction* Alterar1;
  QAction* Remover1;
  QCheckBox* ckImprimirCupom;
  QLabel* lbTotalPagar;
  QLabel* lbTotalPago;
  QLabel* lbTroco;
  QLabel* lbAntecipado;
  QAction* Action1;
  QAction* Action2;
  QAction* acAbrirGaveta;

  void btConfirmaClick();
  void btCancelaClick();
  void Alterar1Click();
  void TravaSlotsComCartao();
  void Remover1Click();
  // Prints the receipt of the already closed sale once.
  void ReimpressaoCupom();
  void ImprimeCupom(bool relatorio2, int numero_vias, const std::vector<TLinhaPagamento>& linhas);
  void ImprimePainelSenha();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  // Every way out without the commit (Cancelar, Esc, the title bar's close)
  // undoes the window's card approvals and lets the sale go.
  void reject() override;

 private:
  bool Confirma();
  void LeCampos();
  void Mostra();
  void ValidaSlot(int slot);
  void EscolheForma(int slot);
  void Foca(const QString& nome);
  void ImprimeProdutos();
  double ValorDigitado(QLineEdit* ed) const;

  TServicosMenu* servicos_;
  bool valida_ = false;
  bool mostrando_ = false;
};

// The counter closing window while it exists (the TEF receipt print reads it).
extern TfrmPDVFechamento* frmPDVFechamento;
