#pragma once
// The TEF manager window ("Gerenciador TEF"): the operator picks a payment
// manager and runs its administrative function (to cancel the card payment of a
// cancelled sale, say) in one click; the receipts the manager returns are shown
// in a print preview. The rules are TGerenciaTefRegras'.

#include <QDialog>
#include <memory>

#include "Mensagens.h"
#include "uGerenciaTefRegras.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TFGerenciaTef : public QDialog {
  Q_OBJECT

 public:
  explicit TFGerenciaTef(QWidget* owner = nullptr);
  ~TFGerenciaTef() override;

  QTabWidget* PageControl1;
  QWidget* tsConfig;
  QGroupBox* gbConfigTEF;
  QComboBox* cbxGP;
  QPushButton* bInicializar;
  QFrame* Panel1;
  QFrame* sTEFDial;
  QCheckBox* ckTEFDIAL;
  QPushButton* bCancelarResp;
  QFrame* pMensagem;
  QFrame* pMensagemOperador;
  QLabel* lMensagemOperador;
  QFrame* pMensagemCliente;
  QLabel* lMensagemCliente;
  QPlainTextEdit* Memo1;
  // The text of the last preview (the report's memo).
  QString RLMemo1;

  TGerenciaTefRegras Regras;

  void cbxGPChange();
  void bInicializarClick();
  void ckTEFDIALChange();
  void bCancelarRespClick() { Regras.CancelarResp(); }
  void pMensagemOperadorClick();
  void TrataErros(const QString& mensagem);
  // The indicator refresh: TEF_DIAL's state and the component's manager.
  void AtualizaIndicadores();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 public:
  // FormClose: the manager is de-initialised however the window is closed.
  void done(int r) override;

 private:
  void MostraMensagens();
  void MostraComprovantes();

  TTratadorErros tratadorAnterior_;
};

// Installs the factory through which the sale cancellation opens the window.
void InstalaGerenciadorTef();
