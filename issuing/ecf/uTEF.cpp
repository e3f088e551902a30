#include "uTEF.h"

#include "uConfiguracao.h"
#include "uMenu.h"
#include "uSessao.h"
#include "uVersaoArquivo.h"

namespace {

TPreparaTEF& PreparaTEF() {
  static TPreparaTEF p;
  return p;
}

}  // namespace

TPreparaTEF DefinePreparaTEF(TPreparaTEF prepara) {
  TPreparaTEF anterior = std::move(PreparaTEF());
  PreparaTEF() = std::move(prepara);
  return anterior;
}

TTEF::TTEF() {
  const QString arq = ArquivoConfiguracao();
  tipo_tef = static_cast<TVURuTEFDTipo>(LerConfigInteiro(QStringLiteral("cbTEFGP"), arq, gpTefDial));
  // Several cards may pay one coupon; each waits, unregistered on the printer,
  // until the cards cover the balance, and the component then closes the coupon.
  SetMultiplosCartoes(true);
  AutoAtivarGP = true;
  CHQEmGerencial = true;
  SetAutoEfetuarPagamento(false);
  SetEsperaSleep(LerConfigInteiro(QStringLiteral("edTEFEsperaSleep"), arq, 250));
  SetEsperaSTS(LerConfigInteiro(QStringLiteral("edTEFEsperaSTS"), arq, 7));
  TrocoMaximo = LerConfigReal(QStringLiteral("edTEFValorMaxSaque"), arq, 0);
  SuportaSaque = LerConfigLogico(QStringLiteral("ckTEFSuportaSaque"), arq, true);
  SuportaDesconto = LerConfigLogico(QStringLiteral("ckTEFSuportaDesconto"), arq, true);
  Identificacao().SetNomeAplicacao(frmMenu ? frmMenu->windowTitle().toStdString() : std::string());
  Identificacao().SetRazaoSocial(SessaoAtual.sSoftwareHouse.toStdString());
  Identificacao().SetVersaoAplicacao(VersaoArquivo().toStdString());
  if (PreparaTEF()) PreparaTEF()(*this);
}

const char* EstadoECFParaTEF(TVURuECFEstado estado) {
  switch (estado) {
    case estLivre: return "L";
    case estVenda: return "V";
    case estPagamento: return "P";
    case estRelatorio: return "R";
    case estNaoFiscal: return "N";
    default: return "O";
  }
}
