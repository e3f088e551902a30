/*
 * Keeps the SAT and MF-e settings in process-wide variables and fills them from the station
 * settings file. IniciaConfiguracaoSAT has to run first, because it sets the path that Texto and
 * Inteiro read through; after that CarregaConfiguracaoSAT can be repeated, and it ends by creating
 * the folders it has just chosen. A reload replaces the settings but leaves NumeroSerieSAT as it
 * was.
 */
#include "untConstSAT.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "Mensagens.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uFuncoes.h"

namespace ConfiguracaoSAT {
QString PastaAplicacao;
QString ArquivoConfiguracao;
QString PastaLogVuru;
QString PastaLog;
QString PastaCFeVenda;
QString PastaCFeCancelamento;
TVURuSATModelo Modelo = satNenhum;
QString CNPJSoftwareHouse;
QString CaminhoDLL;
QString CodigoAtivacao;
QString AssinaturaAC;
double VersaoDadosEnt = 0;
TRede Rede;
QString PastaEntradaMFe;
QString PastaSaidaMFe;
int TimeoutMFe = 0;
QString NumeroSerieSAT;
}  // namespace ConfiguracaoSAT

namespace {

std::string Texto(const char* chave, const QString& padrao = QString()) {
  return LerConfigTexto(QString::fromLatin1(chave), ConfiguracaoSAT::ArquivoConfiguracao, padrao).toStdString();
}
int Inteiro(const char* chave, int padrao = 0) {
  return LerConfigInteiro(QString::fromLatin1(chave), ConfiguracaoSAT::ArquivoConfiguracao, padrao);
}

void CarregaRede() {
  TRede& r = ConfiguracaoSAT::Rede;
  // The stored number is cast straight to the enum, here and for seg and tipoLan, so the saved
  // positions must match the enum values.
  r.tipoInter = static_cast<TTipoInterface>(Inteiro("RGSATREDETIPOINTER"));
  r.SSID = Texto("EDSATREDESSID");
  r.seg = static_cast<TSegSemFio>(Inteiro("CBSATREDESEG"));
  r.codigo = Texto("EDSATREDECODIGO");
  r.tipoLan = static_cast<TTipoLan>(Inteiro("RGSATREDETIPOLAN"));
  r.lanIP = Texto("EDSATREDEIP");
  r.lanMask = Texto("EDSATREDEMASK");
  r.lanGW = Texto("EDSATREDEGW");
  r.lanDNS1 = Texto("EDSATREDEDNS1");
  r.lanDNS2 = Texto("EDSATREDEDNS2");
  r.usuario = Texto("EDSATREDEUSUARIO");
  r.senha = Texto("EDSATREDESENHA");
  r.proxy = Inteiro("CBSATREDEPROXY");
  r.proxy_ip = Texto("EDSATREDEPROXYIP");
  r.proxy_porta = Inteiro("EDSATREDEPROXYPORTA");
  r.proxy_user = Texto("EDSATREDEPROXYUSER");
  r.proxy_senha = Texto("EDSATREDEPROXYSENHA");
}

}  // namespace

void IniciaConfiguracaoSAT() {
  using namespace ConfiguracaoSAT;
  NumeroSerieSAT.clear();
  PastaAplicacao = IncluiBarraFinal(PastaPrograma());
  PastaLogVuru = CaminhoPrograma(QStringLiteral("Log\\LogVuru"));
  ConfiguracaoSAT::ArquivoConfiguracao = CaminhoPrograma(QStringLiteral("CONF\\CONFIGURACAO.XML"));
  CarregaConfiguracaoSAT();
}

void CarregaConfiguracaoSAT() {
  using namespace ConfiguracaoSAT;
  // Leaving here keeps the previous values, and the folders are neither created nor given their
  // final slash.
  if (!QFileInfo::exists(ConfiguracaoSAT::ArquivoConfiguracao)) {
    MostraAviso(QStringLiteral("Arquivo de configuração não encontrado!"));
    return;
  }
  CNPJSoftwareHouse = QString::fromStdString(Texto("EDSWHCNPJ"));
  CaminhoDLL = QString::fromStdString(Texto("EDCAMINHODLLSAT"));
  CarregaRede();
  CodigoAtivacao = QString::fromStdString(Texto("EDSATCODATIVACAO"));
  AssinaturaAC = QString::fromStdString(Texto("EDASSSWH"));
  VersaoDadosEnt = 0.07;

  // One flag picks the model and the three folders, so they change together: 1 gives the
  // integrator and MFE\MFEVenda, while 0 or another number gives the SAT library and CFeVenda.
  const bool mfe = Inteiro("RGTIPOSISSAT") == 1;
  Modelo = mfe ? mfe_Integrador_XML : satDinamico_stdcall;
  PastaCFeVenda = CaminhoPrograma(mfe ? QStringLiteral("MFE\\MFEVenda") : QStringLiteral("CFeVenda"));
  PastaCFeCancelamento = CaminhoPrograma(mfe ? QStringLiteral("MFE\\MFECancelamento") : QStringLiteral("CFeCanc"));
  PastaLog = CaminhoPrograma(mfe ? QStringLiteral("Log\\MFE") : QStringLiteral("Log\\SAT"));

  PastaEntradaMFe = QString::fromStdString(Texto("EDMFEINPUT", QStringLiteral("c:\\Integrador\\Input\\")));
  PastaSaidaMFe = QString::fromStdString(Texto("EDMFEOUTPUT", QStringLiteral("c:\\Integrador\\Output\\")));
  TimeoutMFe = Inteiro("EDMFETIMEOUT", 30);

  // Has to follow the assignments above, whose folder names still need creating and their trailing
  // slash.
  CriaPastasSAT();
}

bool CriaPastasSAT() {
  using namespace ConfiguracaoSAT;
  // Pointers, so that the last loop changes the global variables themselves and not copies.
  QString* pastas[] = {&PastaLog, &PastaCFeVenda, &PastaCFeCancelamento, &PastaLogVuru};
  bool ok = true;
  for (QString* p : pastas) {
    try {
      ForcaDiretorio(*p);
    } catch (const std::exception& e) {
      MostraAviso(QString::fromStdString(e.what()));
      ok = false;
      break;
    }
  }
  // Runs after a failure too, so the paths have the same form whether or not the folders exist.
  // PastaLogVuru is set only at the start, so on a reload it arrives with its slash already on.
  for (QString* p : pastas) *p = IncluiBarraFinal(*p);
  return ok;
}
