#pragma once
// The supplier register's edit window: identity with the CPF/CNPJ check digits
// and duplicates, address completed from the postcode and city tables without
// overwriting what was typed, contacts and bank account. The new row keeps the
// code the window showed, and the INSERT returns it.

#include "uCadastroRegistro.h"

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmDetalheFornecedor : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheFornecedor(QWidget* Sender, int id);

  QLineEdit* edCodigo;
  QLineEdit* edFornecedor;
  QLineEdit* edRazaoSocial;
  QRadioButton* rbJuridica;
  QRadioButton* rbFisica;
  QLineEdit* edCNPJ;
  QLineEdit* edCPF;
  QLineEdit* edIE;
  QLineEdit* edIM;
  QLineEdit* edCEP;
  QPushButton* btBuscaCEP;
  QLineEdit* edEndereco;
  QLineEdit* edNumero;
  QLineEdit* edComplemento;
  QLineEdit* edBairro;
  QLineEdit* edIdCidade;
  QPushButton* btBuscaCidade;
  QLineEdit* edCidade;
  QLineEdit* edUF;
  QLineEdit* edTelefone1;
  QLineEdit* edEmail;
  QPlainTextEdit* mmObservacoes;

  void acBuscaCEPExecute();
  void acBuscaCidadeExecute();
  void cxDBRadioGroup1Click();
  void qrCadastrocnpjChange();
  void qrCadastrocpfChange();
  void qrCadastroendereco_cepChange();
  void qrCadastroid_cidadeChange();
  void qrCadastrotipo_pessoaChange();

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;
  void qrCadastroAfterScroll() override;

 private:
  QLineEdit* CampoDocumento(const QString& nome, const QString& campo, const QString& mascara);
  void VerificaDocumento(const QString& campo, bool cnpj);
  void MostraDocumentos();

  QVariant cnpjVisto_, cpfVisto_;
  bool mostrandoDocumento_ = false;
};
