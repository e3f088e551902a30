#include "uIdentificadorChamada.h"

#include <QStringList>

#include "VURuBase.h"
#include "VURuDevice.h"

namespace {

// The rates the serial component names (br110 ... br256000).
const int kTaxasIdChamada[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                               19200, 38400, 56000, 57600, 115200, 128000, 256000};

}  // namespace

TIdentificadorChamada::TIdentificadorChamada() = default;
TIdentificadorChamada::~TIdentificadorChamada() { Fecha(); }

void TIdentificadorChamada::Fecha() {
  if (porta_ && porta_->GetAtivo()) porta_->Desativar();
}

bool TIdentificadorChamada::Aberto() const { return porta_ && porta_->GetAtivo(); }

void TIdentificadorChamada::Abre(const TParametrosIdChamada& p) {
  Fecha();
  bool ok = false;
  const int baud = p.Baud.trimmed().toInt(&ok);
  if (!ok || std::find(std::begin(kTaxasIdChamada), std::end(kTaxasIdChamada), baud) == std::end(kTaxasIdChamada))
    throw Exception("Taxa de transmissão inválida: br" + p.Baud.toStdString());
  const QStringList paridades = {"None", "Odd", "Even", "Mark", "Space"};
  const int paridade = paridades.indexOf(p.Paridade.trimmed());
  if (paridade < 0) throw Exception("Paridade inválida: pr" + p.Paridade.toStdString());
  const QStringList fluxos = {"None", "Hardware", "Software", "Custom"};
  const int fluxo = fluxos.indexOf(p.Fluxo.trimmed());
  if (fluxo < 0) throw Exception("Controle de fluxo inválido: fc" + p.Fluxo.toStdString());

  porta_ = std::make_unique<TVURuDevice>();
  porta_->SetPorta(p.Porta.trimmed().toStdString());
  porta_->SetBaud(baud);
  const QString bits = p.DataBits.trimmed();
  porta_->SetData(bits == "5" ? 5 : bits == "6" ? 6 : bits == "7" ? 7 : 8);
  const QString stop = p.StopBits.trimmed();
  porta_->SetStop(stop == "2" ? s2 : stop == "1.5" ? s1eMeio : s1);
  porta_->SetParity(static_cast<TVURuSerialParity>(paridade));
  // Custom flow control has no lines of its own here: none.
  porta_->SetHandShake(fluxo == 1 ? hsRTS_CTS : fluxo == 2 ? hsXON_XOFF : hsNenhum);
  porta_->Ativar();
}

QString TIdentificadorChamada::Le() {
  if (!Aberto()) return {};
  const int n = porta_->BytesParaLer();
  if (n <= 0) return {};
  return QString::fromLatin1(porta_->LeString(100, n).c_str()).trimmed();
}

QString TIdentificadorChamada::Numero(const QString& recebido, bool ignoraDDD) {
  QString numero = recebido.trimmed();
  const int e = numero.indexOf(QLatin1Char('E'));
  numero = e >= 0 ? numero.left(e) : QString();
  if (ignoraDDD) numero = numero.mid(2);
  numero = numero.trimmed();
  return numero.isEmpty() ? QStringLiteral("NÚMERO PRIVADO") : numero;
}
