#pragma once
// The SAT device buttons of the station settings window: activation, query,
// operational status, the end-to-end test sale, the basic-software update and
// the device log. The window owns one of these (a child object) with a SAT
// component of its own, never the one the sale screens use. Each button first
// reloads the saved SAT settings and rebuilds the component from them and from
// the company data the window shows, so a kind chosen but not yet saved counts
// while the folders stay the saved ones.

#include <QObject>
#include <QString>
#include <memory>

class TfrmConfiguracao;
class TVURuIntegrador;
class TVURuSAT;

class TSATConfiguracao : public QObject {
  Q_OBJECT

 public:
  explicit TSATConfiguracao(TfrmConfiguracao& janela);
  ~TSATConfiguracao() override;

  TfrmConfiguracao& Janela;
  std::unique_ptr<TVURuSAT> VURuSAT1;

  void ConfiguraSAT();
  void TesteFimAFimSAT();
  void btAtivarSATClick();
  void btConsultarSATClick();
  void btStatusOperacionalClick();
  void btAtualizarSWBasicoClick();
  void btExtrairLogClick();
  // The device's last operational status, one labelled line per item.
  QString TextoStatusOperacional() const;

 private:
  std::unique_ptr<TVURuIntegrador> integrador_;  // the MF-e kind only
};

// Every settings window created from now on gets its SAT buttons wired.
void InstalaBotoesSATConfiguracao();
