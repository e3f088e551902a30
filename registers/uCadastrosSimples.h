#pragma once
// The edit windows of the eight small registers: neighbourhoods, cities, units,
// categories, extras, stock sectors, NCM tax rates and tares. Each is the common
// edit window over one table: its select by key and company, its insert, update
// and delete by the old key, its fields and its own refusals. A new row shows its
// code at once, taken from the company's counter (the whole table's for cities and
// NCM rates), and the insert writes that code.

#include <QStringList>

#include "uCadastroRegistro.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmDetalheBairro : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheBairro(QWidget* owner, int id);
  QLineEdit* edCodigo;
  QLineEdit* edBairro;
  QLineEdit* edTaxa;
  void btNovoClick() override;
  void btExcluirClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;
};

class TfrmDetalheCidade : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheCidade(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edCidade;
  QLineEdit* edIBGE;
  QComboBox* cbUF;
  void btExcluirClick() override;

 protected:
  void qrCadastroNewRecord() override;
};

class TfrmDetalheUnidade : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheUnidade(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edUnidade;
  QLineEdit* edSigla;

 protected:
  void qrCadastroNewRecord() override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};

class TfrmDetalheCategoria : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheCategoria(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QCheckBox* ckExibirIcone;
  QLineEdit* edDepartamentoBalanca;
  QListWidget* gdImagens;       // one tile per picture of the folder
  QLabel* imgPreview;
  QPlainTextEdit* mmInformacao;
  QPushButton* btAbrirPasta;
  QString pasta_imagens;
  QStringList imagens;          // full paths, in tile order

  // A click on tile i: while inserting or editing, the picture becomes the row's.
  void gdImagensClick(int i);
  void btAbrirPastaClick();

 protected:
  void qrCadastroNewRecord() override;
  void qrCadastroAfterScroll() override;
};

class TfrmDetalheOpcional : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheOpcional(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QLineEdit* edValor;
  QGroupBox* rgTipo;
  QComboBox* cbTipo;
  void btNovoClick() override;
  void btSalvarClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;
};

// Sectors the system keeps for itself and never deletes: 1, the main sector, and
// 0, the balance of stock moved without a sector.
bool SetorReservado(int id_setor);

class TfrmDetalheSetor : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheSetor(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QComboBox* cbStatus;
  void btExcluirClick() override;

 protected:
  void qrCadastroNewRecord() override;
};

class TfrmDetalheIBPT : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheIBPT(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edNCM;
  QLineEdit* edDescricao;
  QGroupBox* gbAliquotas;
  QLineEdit* edFedNacional;
  QLineEdit* edFedImportado;
  QLineEdit* edEstadual;
  QLineEdit* edMunicipal;
  void btNovoClick() override;
  void btEditarClick() override;
  void btExcluirClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;
  void showEvent(QShowEvent* e) override;
};

class TfrmDetalheTara : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheTara(QWidget* owner, int id);
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QLineEdit* edPeso;
  void btNovoClick() override;
  void btEditarClick() override;
  void btExcluirClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;
};

// The state a new city starts in: that of the company's own city, else 26.
int EstadoPadraoCidade(int id_empresa);
