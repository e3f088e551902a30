#pragma once
// The POS printer set-up dialog of one printing place: shows the place's printer
// profile (CONF/IMP_<PLACE>.xml), lets the user change it, activate a printer of
// its own and print test texts of the tag language, and writes the profile back
// whenever it closes and after each successful activation. It never touches the
// main window's printer.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "uPerfilImpressora.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TVURuPosPrinter;

class TFrmPosPrinterConfig : public QDialog {
  Q_OBJECT

 public:
  // The dialog of the place `nome` (upper case); nothing for a blank name.
  static std::unique_ptr<TFrmPosPrinterConfig> Cria(QWidget* Sender, const QString& nome);
  // A blank name ends the caller's action with the silent abort.
  TFrmPosPrinterConfig(QWidget* Sender, const QString& nome);
  ~TFrmPosPrinterConfig() override;

  // The dialog's own printer.
  std::unique_ptr<TVURuPosPrinter> PosPrinter;
  const QString& NomeImpressora() const { return nome_; }
  const QString& ArquivoPerfil() const { return arquivo_; }

  QTabWidget* pgConfig;
  QComboBox* cbxModelo;
  QComboBox* cbxPorta;
  QLineEdit* edLog;
  QSpinBox* seColunas;
  QSpinBox* seEspacosLinhas;
  QSpinBox* seBuffer;
  QSpinBox* seLinhasPular;
  QComboBox* cbxPagCodigo;
  QCheckBox* cbControlePorta;
  QCheckBox* cbTraduzirTags;
  QCheckBox* cbIgnorarTags;
  QCheckBox* cbHRI;
  QSpinBox* seBarrasLargura;
  QSpinBox* seBarrasAltura;
  QSpinBox* seQRCodeTipo;
  QSpinBox* seQRCodeLarguraModulo;
  QSpinBox* seQRCodeErrorLevel;
  QSpinBox* seLogoKC1;
  QSpinBox* seLogoKC2;
  QSpinBox* seLogoFatorX;
  QSpinBox* seLogoFatorY;
  QPlainTextEdit* mImp;  // "Texto a Imprimir"
  QPlainTextEdit* mLog;  // "Eventos Log"
  QPushButton* bAtivar;
  QPushButton* btSerial;
  QPushButton* bImprimir;
  QPushButton* bLimpar;
  QPushButton* bGaveta;
  QPushButton* bLerInfo;
  QPushButton* bLerStatus;
  QPushButton* bTagsValidas;
  QPushButton* bTagFormatacao;
  QPushButton* bImpLinhaALinha;
  QPushButton* bTagsAlinhamento;
  QPushButton* bTagsTestInvalidas;
  QPushButton* bTagsCodBarras;
  QPushButton* bTagsTestePagCodigo;
  QPushButton* bTagLogo;
  QPushButton* bTagQRCode;

  // The profile as the fields hold it, and the fields from a profile.
  TPerfilImpressora PerfilDosCampos() const;
  void MostraPerfil(const TPerfilImpressora& p);
  void LerINI();
  void GravarINI();

  void bAtivarClick();
  void bImprimirClick();
  void bLimparClick();
  void bGavetaClick();
  void bLerInfoClick();
  void bLerStatusClick();
  void bTagsValidasClick();
  void btSerialClick();
  void cbxModeloChange();
  void cbxPortaChange();
  void bTagFormatacaoClick();
  void bImpLinhaALinhaClick();
  void bTagsAlinhamentoClick();
  void bTagsTestInvalidasClick();
  void bTagsCodBarrasClick();
  void bTagsTestePagCodigoClick();
  void bTagLogoClick();
  void bTagQRCodeClick();

  // The 80-column ruler cut to n characters (right-aligned in n when n > 80).
  static QString Regua(int n);
  // The status line of "Leitura de Status".
  static QString TextoStatus(unsigned bits);

 public slots:
  void done(int r) override;

 private:
  void Adiciona(const QStringList& linhas);
  void MostraModeloPorta();
  void AplicaCampoNumerico();
  QStringList LinhasFormatacao(bool linhaALinha) const;

  QString nome_;
  QString arquivo_;
  bool carregando_ = false;
};
