#pragma once
// The PDV sale screen: the cashier's full-screen, barcode-driven point of sale.
// Its rules live in TRegrasPDV (uRegrasPDV.h); the form forwards to them.

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "uRegrasPDV.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class TServicosMenu;

// The screen "Recebimento [F10]" opens (the store-credit receivables window,
// which lives in a folder built on this one); without one the action stays off.
using TAbreRecebimentoCliente = void (*)(QWidget* dono, TServicosMenu* servicos);
void DefineRecebimentoClientePDV(TAbreRecebimentoCliente abre);
// The fiscal sales console that Ctrl+W opens (fiscal issuing installs it);
// without one the action stays off.
void DefineConsultaVendasFiscaisPDV(TAbreRecebimentoCliente abre);
// The window Ctrl+P (reprint, mode "I") and Ctrl+Q (cancellation, mode "C") open:
// the reprint, cancellation and late-issue window of fiscal issuing, a folder
// built on this one; without one both actions stay off.
using TAbreReimpressaoCupom = void (*)(QWidget* dono, TServicosMenu* servicos, const QString& modo);
void DefineReimpressaoCupomPDV(TAbreReimpressaoCupom abre);

// The fiscal menu of the station's fiscal printer (built on the sale screens);
// without one the action stays off.
using TAbreMenuFiscalECF = void (*)(QWidget* dono);
void DefineMenuFiscalECFPDV(TAbreMenuFiscalECF abre);

class TfrmPDV : public QDialog {
  Q_OBJECT

 public:
  // Checks the user's right and the open cash register (either refusal shows
  // its box and aborts the creation) and resumes this station's unfinished sale.
  TfrmPDV(QWidget* owner, TServicosMenu* servicos, std::optional<TConfigPDV> config = std::nullopt);
  ~TfrmPDV() override;

  std::unique_ptr<TRegrasPDV> regras;

  QLabel* lbProduto;
  QLabel* lbValorItem;
  QLabel* lbTotal;
  QLabel* lbStatusVenda;
  QLabel* Label24;
  QLabel* imgCliente;
  QLineEdit* edCodProduto;
  QLineEdit* edValor;
  QLineEdit* edQuantidade;
  QTableWidget* grItens;
  QTimer* Timer1;

  QAction* acAberturaVenda;
  QAction* acPesquisarItem;
  QAction* acCancelaItem;
  QAction* acAbreBuscaCliente;
  QAction* Opcao;
  QAction* acFecharVenda;
  QAction* acConsultarProduto;
  QAction* acCancelarVenda;
  QAction* acImportaComanda;
  QAction* acRecebimentoCliente;
  QAction* acSalvaVenda;
  QAction* acBuscarVenda;
  QAction* Action1;
  QAction* acDescontoItem;
  QAction* acAbreMenuFiscalECF;
  QAction* acAbreGaveta;
  QAction* acImportarmesa;
  QAction* Sat;
  QAction* reimprimir;
  QAction* acAbreCancelamentoCupom;
  QAction* acAbreCancelamentoSAT;
  QAction* Sair;

  bool bImportando = false;

  bool acAberturaVendaExecute();
  void edCodProdutoEnter();
  void edValorEnter();
  void edQuantidadeEnter();
  void acPesquisarItemExecute(const QString& letra = {});
  void acCancelaItemExecute();
  void acAbreBuscaClienteExecute();
  void acFecharVendaExecute();
  bool CancelarVenda(bool perguntar);
  void acImportaExecute(const QString& tipo);
  void acSalvaVendaExecute();
  void acBuscarVendaExecute();
  bool ConfirmaCancelaVenda();
  void Timer1Timer();
  void AtualizaTela();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void InsereAgora(double quantidade);
  void LimpaCampos();
  QAction* Acao(const char* nome, const QString& texto, const QKeySequence& tecla);
  void RegistraPosicoes();

  struct Posicao {
    QWidget* controle;
    TPosicaoPDV guardada;
  };
  TServicosMenu* servicos_;
  std::optional<TProdutoPDV> pendente_;
  double quantidade_pendente_ = 0;
  bool altera_valor_ = false;
  std::vector<Posicao> Posicoes;
  int designed_width = 0;
  int designed_height = 0;
  bool saindo_ = false;
};

// Opens the PDV screen modally (nothing when its creation was refused).
void AbrePDV(QWidget* owner, TServicosMenu* servicos);
