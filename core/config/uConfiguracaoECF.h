#pragma once
// The fiscal-printer tests of the settings window, without widgets: the page's
// own ECF component (never the sale screens'), its activation with the values
// typed on the page, the reduction Z data as the page's memo lists them, the
// reduction itself and the fiscal menu's readings and files. The window asks
// the questions and shows the messages; what it shows comes from here.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <QVariant>

#include "VURuECF.h"
#include "uProblemaECF.h"

// What makes the page's component: the plain component unless a test installs
// one (an emulated printer attached, drivers of its own). Returns the previous.
using TFabricaECFConfiguracao = std::function<std::unique_ptr<TVURuECF>()>;
TFabricaECFConfiguracao DefineFabricaECFConfiguracao(TFabricaECFConfiguracao fabrica);

// Every byte below 32 or from 128 on as "#" and its decimal code.
QString TextoVisivel(const std::string& bytes);

// The state texts the page shows, by state.
QString TextoEstadoECF(TVURuECFEstado estado);

// The reduction Z memo: identification, counters, totals, rates, non-fiscal
// totalizers, management reports, payment means and the raw answer.
QStringList LinhasDadosRZ(const TVURuECFDadosRZ& z, const std::string& bruto);

// The values typed on the page that activation applies.
class TVURuECF;
class TVURuDevice;

// A station that chooses the emulated printer ("ecfECFVirtual") gets one with
// its memory in "ECF\ECFVirtual.ini" under the program's folder, shared by the
// process, unless the component has one already: the fiscal printer path can be
// tried without hardware.
void LigaECFVirtualPadrao(TVURuECF& ecf);

// The serial line as the station's settings store it: the baud and data-bit
// texts and the positions in the parity, stop-bit and handshake lists.
struct TLinhaSerialConfig {
  QString baud, dataBits;
  int paridade = 0, stopBits = 0, handShake = 0;
};

// The one rule for the printer's line, for the settings test and the sale
// alike, called after the model is set (its driver has put the model's line
// on the port): each value the settings name explicitly replaces the
// model's; a value at the lists' default ("9600", "8", "None", "1", "Nenhum",
// or a text that is not a number) leaves the model's, since the window
// writes the defaults for a station that never chose one.
void AplicaLinhaSerialECF(TVURuDevice& dev, const TLinhaSerialConfig& c);
// The line a model (its ordinal in the settings) gets with those settings,
// as the settings page shows it: "9600, 8, Even, 1, DTR/DSR".
QString LinhaSerialECFTexto(int modeloOrdinal, const TLinhaSerialConfig& c);

struct TParametrosECFConfiguracao {
  QString porta;
  QString baud, dataBits;
  int paridade = 0, stopBits = 0, handShake = 0;
  TLinhaSerialConfig Linha() const { return {baud, dataBits, paridade, stopBits, handShake}; }
  int modelo = 0;  // position in the list: 0 "Procurar" searches the printer
  bool reTentar = false, bloqueiaMouseTeclado = false, exibeMsg = false;
  bool arredondaPorQtd = false, arredondaItemMFD = false;
  int timeOut = 0, intervaloAposComando = 0, linhasBuffer = 0, paginaCodigo = 0;
  QString msgTrabalhando, msgAguarde;
};

// The two ranges of the fiscal menu: dates, or Z-reduction counters (CRZ).
struct TIntervaloECF {
  bool porData = true;
  QDate dataInicial, dataFinal;
  int crzInicial = 1, crzFinal = 1;
};

// The values of the settings keys as the page would type them (CBECFPORTA,
// CBECFMODELO, the serial keys, the component's options), `valor` reading a key.
TParametrosECFConfiguracao ParametrosECFDeChaves(const std::function<QVariant(const char*)>& valor);

// What the settings' confirmation asks of the printer.
std::optional<QString> ProblemaECF(const TParametrosECFConfiguracao& p, TECFAchado& achado);

class TTesteECFConfiguracao {
 public:
  TTesteECFConfiguracao();
  ~TTesteECFConfiguracao();
  TTesteECFConfiguracao(const TTesteECFConfiguracao&) = delete;
  TTesteECFConfiguracao& operator=(const TTesteECFConfiguracao&) = delete;

  TVURuECF& ECF() { return *ecf_; }
  bool Ativo() const { return ecf_->GetAtivo(); }

  // The values applied, the model set or searched on the port (3 seconds), then
  // activated. False when "Procurar" found nothing (the component stays off).
  bool Ativa(const TParametrosECFConfiguracao& p);
  void Desativa();
  // The state text, or "Falha ao ler" with `falhou` set.
  QString EstadoTexto(bool& falhou);
  // The current reduction's data, or the last one's, as the memo lists them.
  QStringList DadosRZ(bool ultima);
  bool RequerZ() { return ecf_->GetEstado() == estRequerZ; }
  void ReducaoZ();
  void LX();
  // With a file: the complete reading written as a mirror, or in the Cotepe
  // 17/04 layout; without one, printed.
  void LMFC(const TIntervaloECF& intervalo, const QString& arquivo, bool cotepe);
  void LMFS(const TIntervaloECF& intervalo, const QString& arquivo);
  // The binary fiscal-memory file of the whole memory, signed.
  void ArqMF(const QString& arquivo);

 private:
  std::unique_ptr<TVURuECF> ecf_;
};
