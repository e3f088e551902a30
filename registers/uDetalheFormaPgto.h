#pragma once
// The edit window of a payment form: its kind, store credit with its account,
// refund, ECF index, TEF, the card group (integration, acquirer, brand, card
// control with bank account, fee and days) and the automatic fiscal document.
// Saving runs the checks of uRegrasFormaPgto.h in their order; every refusal is a
// warning captioned "alerta" that puts the focus on the field.

#include "uCadastroRegistro.h"
#include "uRegrasFormaPgto.h"

class QAction;
class QLabel;
class QPushButton;

class TfrmDetalheFormaPgto : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheFormaPgto(QWidget* Sender, int id);

  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QComboBox* cbForma;
  QCheckBox* cxFiado;
  QLineEdit* edConta;
  QLabel* lbDescConta;
  QPushButton* btBuscaConta;
  QAction* acBuscaConta;
  QCheckBox* cxDevolucao;
  QLineEdit* edCodigoECF;
  QCheckBox* cxTEF;
  QComboBox* cbTipoIntegracao;
  QLabel* lbCNPJ;
  QLineEdit* edCNPJ;
  QComboBox* cbBandeira;
  QCheckBox* cxControlecartao;
  QLineEdit* edContabancaria;
  QLabel* lbDescContabancaria;
  QPushButton* btBuscaContabancaria;
  QAction* acBuscaContabancaria;
  QLineEdit* edTaxa;
  QLineEdit* edPrazo;
  QCheckBox* cxFiscal;
  QComboBox* cbTipoFiscal;

  void FormShow();
  void btNovoClick() override;
  void btEditarClick() override;
  void btSalvarClick() override;
  void cbFormaChange();
  void cxFiadoClick();
  void cxControlecartaoClick();
  void cxFiscalPropertiesChange();
  void edContabancariaExit();
  void edContaExit();
  void acBuscaContaExecute();
  void acBuscaContabancariaExecute();
  void qrCadastroid_contaChange();

 protected:
  void qrCadastroNewRecord() override;
  void qrCadastroAfterScroll() override;
  void ValidaRegistroFinal() override;
  void showEvent(QShowEvent* e) override;

 private:
  TDadosFormaPgto Dados();
  QWidget* Campo(CampoFormaPgto c);
  void HabilitaConta();
  void MostraDescricaoConta();
  void MostraDescricaoContaCorrente();
  bool fiscal_visivel_ = false;
};
