/*
 * Builds the station's scale from its settings and takes one net weight per call. The caller keeps
 * the object from CriaBalancaEstacao and passes it to LeBalancaProduto for each product. The port
 * is opened and closed within each reading, so it is not held between products. Failures and
 * unusable readings are shown to the user and come back as 0, so the caller has to treat 0 as not
 * weighed.
 */
#include "uBalancaVenda.h"

#include <cxxabi.h>

#include <QDate>
#include <QString>
#include <cstdlib>
#include <typeinfo>

#include "Mensagens.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uRegrasVenda.h"

namespace {

// The class name of an exception, as a person reads it.
QString NomeClasseBalanca(const std::exception& e) {
  // A status of 0 means the name was demangled; otherwise the raw name is used. The buffer comes
  // from malloc, so it is released with free, which accepts null.
  int estado = 0;
  char* nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
  const QString r = QString::fromLatin1(estado == 0 && nome ? nome : typeid(e).name());
  std::free(nome);
  return r;
}

}  // namespace

std::unique_ptr<TVURuBAL> CriaBalancaEstacao() {
  auto b = std::make_unique<TVURuBAL>();
  // These settings are stored as numbers and cast straight to the component's enumerations, so
  // their order must match the enumerators; a missing one counts as 0.
  b->SetModelo(TVURuBALModelo(LerConfigInteiro(QStringLiteral("CBBALANCAMODELO"), 0)));
  TVURuDevice* d = b->GetDevice();
  d->SetHandShake(TVURuHandShake(LerConfigInteiro(QStringLiteral("CBBALANCAHANDSHAKING"), 0)));
  d->SetParity(TVURuSerialParity(LerConfigInteiro(QStringLiteral("CBBALANCAPARITY"), 0)));
  d->SetStop(TVURuSerialStop(LerConfigInteiro(QStringLiteral("CBBALANCASTOPBITS"), 0)));
  // Data bits and speed are texts of the settings window's lists; an empty or
  // unreadable one keeps the port's default.
  if (const int bits = LerConfigTexto(QStringLiteral("CBBALANCADATABITS"), QString()).toInt(); bits > 0)
    d->SetData(bits);
  if (const int baud = LerConfigTexto(QStringLiteral("CBBALANCABAUD"), QString()).toInt(); baud > 0) d->SetBaud(baud);
  b->SetPorta(LerConfigTexto(QStringLiteral("CBBALANCAPORTASERIAL"), QString()).toStdString());
  // The folder is created before the log path inside it is handed over.
  CriaPastaPrograma(QStringLiteral("Log\\Balanca"));
  b->SetArqLOG(CaminhoPrograma(QStringLiteral("Log\\Balanca\\Balanca_%1.log")
                                   .arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))))
                   .toStdString());
  return b;
}

double LeBalancaProduto(TVURuBAL& balanca, int timeout_ms, double tara) {
  double peso = 0;
  try {
    if (balanca.GetAtivo()) balanca.Desativar();
    balanca.Ativar();
    peso = balanca.LePeso(timeout_ms);
    balanca.Desativar();
  } catch (const EAbort&) {
    // An abort passes on without a message box; this handler stands before the general one for
    // that reason.
    throw;
  } catch (const std::exception& e) {
    // A failure between opening and closing can leave the port open, so it is closed before the
    // message box waits for the user.
    if (balanca.GetAtivo()) balanca.Desativar();
    MostraErro(QStringLiteral("Erro ao obter o peso da balança! Verifique se a balança está ligada e conectada ao "
                              "computador e se as configurações estão corretas.\r\n") +
                   QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\n") + NomeClasseBalanca(e),
               kTituloAtencao);
    return 0;
  }
  // Checked before the tare is taken off, so that an error code is not mistaken for a weight.
  if (peso <= 0) {
    MostraAviso(QStringLiteral("Não foi possível obter o peso da balança. Detalhes:\r\n") + DetalhePesoBalanca(peso));
    return 0;
  }
  return PesoLiquidoBalanca(peso, tara);
}
