#pragma once
// The customer register: the edit window of one customer (identity, address,
// phones, credit account, loyalty points, delivery block, collection data and the
// financial history), the manual account movement and the captcha of the company
// registry look-up. A new customer gets its code from the INSERT, which returns
// it; the window then shows the row it wrote.
//
//   TfrmDetalheCliente frm(this, 0);        // a new customer
//   ExecutaModal(frm);
//   if (frm.qrDetalhe->Value("cli_001").toInt() > 0) ...  // saved

#include <memory>

#include "uCadastroRegistro.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TConsultaSQL;
class TVURuConsultaCNPJ;

class TfrmDetalheCliente : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  // Refuses (message and silent abort) a user without b_acesso_clientes.
  TfrmDetalheCliente(QWidget* Sender, int id_cliente);
  ~TfrmDetalheCliente() override;

  TQueryCadastro* qrDetalhe;  // the record: callers read and write it
  QString sCaptcha;
  std::unique_ptr<TVURuConsultaCNPJ> VURuConsultaCNPJ;

  QTabWidget* pcPrincipal;
  QPushButton* btNovoSintegra;
  QLineEdit* edCodigo;
  QLineEdit* edNome;
  QLineEdit* edFantasia;
  QComboBox* cbTipoPessoa;
  QLineEdit* edCPFCNPJ;
  QLineEdit* edRGIE;
  QComboBox* cbSituacaoIE;
  QComboBox* cbSexo;
  QLineEdit* edCEP;
  QLineEdit* edEndereco;
  QLineEdit* edNumero;
  QLineEdit* edComplemento;
  QLineEdit* edBairro;
  QLabel* lbBairro;
  QPushButton* btBuscaBairro;
  QPushButton* btIncluirBairro;
  QPushButton* btEditarBairro;
  QLineEdit* edCidade;
  QLabel* lbCidade;
  QPushButton* btBuscaCidade;
  QPushButton* btBuscaCEP;
  QLineEdit* edUF;
  QLineEdit* edReferencia;
  QLineEdit* edTelefone1;
  QLineEdit* edTelefone2;
  QLineEdit* edCelular1;
  QLineEdit* edCelular2;
  QLineEdit* edCelular3;
  QLineEdit* edEmail;
  QLineEdit* edObservacao;
  QLineEdit* edFidelidade;
  QLineEdit* edNascimento;
  QLineEdit* edDataCadastro;
  QLineEdit* edSaldo;
  QLineEdit* edLimite;
  QCheckBox* cxLimiteFiado;
  QPushButton* btLancarCreditoCC;
  QPushButton* btLancarDebitoCC;
  QLineEdit* edPontos;
  QPushButton* btPontosMais;
  QPushButton* btPontosMenos;
  QPushButton* btAtivar;
  QPushButton* btAtualizarSintegra;
  QPlainTextEdit* mmObsBloqueio;
  QLabel* lbSituacao;
  QPushButton* btBloquear;
  QPushButton* btDesbloquear;
  QLineEdit* edDiaVencimento;
  QLineEdit* edDiasAtraso;
  QLineEdit* edDiasAviso;
  QLineEdit* edTaxaJuros;
  QComboBox* cbSituacaoSPC;
  QLineEdit* edConsultaSPC;
  QLineEdit* edMae;
  QLineEdit* edPai;
  QLineEdit* edConjuge;
  QLineEdit* edProfissao;
  QComboBox* cbEstadoCivil;
  QPlainTextEdit* mmObservacoes;
  TConsultaSQL* qrfinanceiro;
  TConsultaSQL* qrProdutoscomprados;
  TConsultaSQL* qrContasareceber;
  TConsultaSQL* qrContasrecebidas;
  QTableView* grFinanceiro;
  QTableView* grProdutos;
  QTableView* grReceber;
  QTableView* grRecebidas;
  QLabel* lbTotalCompras;

  void ValidaBotoes();
  void ChamaCaptcha();
  void CadastraBairro(const QString& nome);
  void FormShow();
  void btNovoClick() override;
  void btNovoSintegraClick();
  void btEditarClick() override;
  void btExcluirClick() override;
  void btSalvarClick() override;
  void btCancelarClick() override;
  void btAtivarClick();
  void btBloquearClick();
  void btDesbloquearClick();
  void btAtualizarSintegraClick();
  void btIncluirBairroClick();
  void btEditarBairroClick();
  void btLancarCreditoCCClick();
  void btLancarDebitoCCClick();
  void btPontosMaisClick();
  void btPontosMenosClick();
  void acBuscaCEPExecute();
  void acBuscaCidadeExecute();
  void acBuscaBairroExecute();
  void qrDetalhecli_004Change();
  void qrDetalhecep_002Change();
  void qrDetalhecid_001Change();
  void qrDetalhebai_001Change();
  void qrDetalhesit_001Change();
  void qrDetalhetipo_pessoaChange();
  void AbreFinanceiro();

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;
  void qrCadastroAfterScroll() override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Writes a column and runs its rule, as typing it would.
  void AlteraCampo(const QString& campo, const QVariant& valor);
  void ConsultaRegistro();
  void LancaMovimento(const QString& tipo);
  void MudaPontos(int delta);
  void Rele();

  QVariant documentoVisto_;
};

class TfrmDetalheClienteMovimentoConta : public QDialog {
  Q_OBJECT

 public:
  TfrmDetalheClienteMovimentoConta(QWidget* Sender, const QString& tipo_movimento, int id_cliente);

  QString tipo_movimento;
  int id_cliente;
  int Tag = 0;
  QRadioButton* rbCredito;
  QRadioButton* rbDebito;
  QLineEdit* edValor;
  QLineEdit* edObservacao;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class TfrmCaptcha : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCaptcha(TfrmDetalheCliente& cliente);

  QLabel* imgCaptcha;
  QLabel* lbAtualizarCaptcha;
  QLineEdit* edCaptcha;
  QPushButton* btOK;
  QPushButton* btCancelar;

  void AtualizaCaptcha();
  void btOKClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TfrmDetalheCliente& cliente_;
};
