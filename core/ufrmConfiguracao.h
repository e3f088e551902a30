#pragma once
// The settings window of a station: every setting control is built from the key
// catalogue (uChavesConfiguracao.h) on its page and bound to its key; the
// company row and the keys written by name have controls of their own. The rules
// (loading, checks, writing) are TConfiguracaoRegras'; the window moves values
// between its controls and the rules and runs the device tests.

#include <QHash>
#include <memory>

#include "uConfiguracaoRegras.h"
#include "uPadrao.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class TfrmMenu;
class TIdentificadorChamada;
class TServicosMenu;

class TfrmConfiguracao : public TfrmPadrao {
  Q_OBJECT

 public:
  // tab_visivel -1 shows every page, a page index that page alone. No password
  // is asked: Cria asks it.
  TfrmConfiguracao(QWidget* owner, int tab_visivel = -1);
  ~TfrmConfiguracao() override;
  // The window after a user holding "b_acesso_configuracao" confirmed his
  // password; nothing when refused.
  static std::unique_ptr<TfrmConfiguracao> Cria(TfrmMenu& menu, QWidget* owner, int tab_visivel = -1);

  QTabWidget* pgConfiguracao;
  QWidget* Paginas[kPaginasConfiguracao];
  QPushButton* btConfirmar;
  QPushButton* btCancelar;
  QPushButton* btImportarIBPT;
  QProgressBar* pbIBPT;
  QLabel* lbIBPT;
  QPushButton* btVinculacaoMesaAmbiente;
  QPushButton* btTestarGaveta;
  QPushButton* btBalancaLerPeso;
  QPlainTextEdit* mmBalanca;
  QPushButton* btTesteIdChamada;
  QPlainTextEdit* mmIdChamada;
  // What CKUTILIZASAT, CKUTILIZANFE and CKUTILIZAECF show on their pages.
  QGroupBox* gbSAT = nullptr;
  QGroupBox* gbNFe = nullptr;
  QGroupBox* gbECF = nullptr;
  // Test print and ESC/POS profile of each production place (page "Impressão").
  QPushButton* btTestarImpressoraBalcao;
  QPushButton* btTestarImpressoraCozinha;
  QPushButton* btTestarImpressoraBar;
  QPushButton* btTestarImpressoraCaixa;
  QPushButton* btTestarImpressoraDelivery;
  QPushButton* btTestarImpressoraCozinha2;  // Salão
  QPushButton* btTestarImpressoraBar2;      // Ambiente
  QPushButton* btTestarImpressoraTermica;
  QPushButton* btConfigBalcao;
  QPushButton* btConfigCozinha;
  QPushButton* btConfigBAR;
  QPushButton* btConfigCaixa;
  QPushButton* btConfigDelivery;
  QPushButton* btConfigCozinha2;
  QPushButton* btConfigBar2;
  QPushButton* btConfigTermica;

  // The main window's services (its receipt printer); taken from the main window
  // when there is one.
  TServicosMenu* Servicos = nullptr;

  TConfiguracaoRegras Regras;

  // The control bound to a key (upper case) or company column; nullptr none.
  QWidget* Controle(const QString& chave) const { return controles_.value(chave, nullptr); }

  void FormShow();
  void RecuperaValoresXML();
  void SalvaValoresXML();
  void btConfirmarClick();
  void btCancelarClick();
  void btImportarIBPTClick();
  // Imports the table file `arquivo` (the file dialog's choice).
  void ImportaIBPT(const QString& arquivo);
  void btTesteIdChamadaClick();
  void ComPort1RxChar();
  void btBalancaLerPesoClick();
  void btTestarGavetaClick();
  // The scale's answer as the test shows it.
  void VURuBAL1LePeso(double peso, const QString& resposta, double ultimaLeitura);
  void AplicaRegrasHabilitacao();
  // Prints the test page of the place `local` (a place key such as "COZINHA") on
  // `impressora`, as the place's printing mode shown on the page says.
  void testaImpressora(const QString& impressora, const QString& local);
  // Opens the ESC/POS printer profile dialog of the place `local`.
  void AbreConfigImpressora(const QString& local);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* CriaControle(const TChaveConfiguracao& c);
  void CriaPaginaChaves(int pagina, QWidget* extras = nullptr);
  void CriaControlesEmpresa();
  void CriaControlesExplicitos();
  void LeControle(const QString& chave, QWidget* w, bool empresa);
  void EscreveControle(const QString& chave, QWidget* w, bool empresa);
  void CriaBotoesImpressao();
  int ModoImpressao(const QString& local) const;

  QHash<QString, QWidget*> controles_;
  QHash<QString, bool> empresa_;  // key -> bound to the company row
  QHash<int, QWidget*> extras_;   // page -> box of its own controls
  std::unique_ptr<TIdentificadorChamada> idChamada_;
  QTimer* tmIdChamada_;
  bool mostrada_ = false;
};
