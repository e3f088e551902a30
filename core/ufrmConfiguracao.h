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
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class TfrmMenu;
class TIdentificadorChamada;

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

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* CriaControle(const TChaveConfiguracao& c);
  void CriaPaginaChaves(int pagina, QWidget* extras = nullptr);
  void CriaControlesEmpresa();
  void CriaControlesExplicitos();
  void LeControle(const QString& chave, QWidget* w, bool empresa);
  void EscreveControle(const QString& chave, QWidget* w, bool empresa);

  QHash<QString, QWidget*> controles_;
  QHash<QString, bool> empresa_;  // key -> bound to the company row
  QHash<int, QWidget*> extras_;   // page -> box of its own controls
  std::unique_ptr<TIdentificadorChamada> idChamada_;
  QTimer* tmIdChamada_;
  bool mostrada_ = false;
};
