/*
 * Loads the stored settings into the electronic invoice component and its printed report, and
 * keeps whether that worked. ConfiguraVURUNFE drives it: it reads the settings, records the result
 * in b_config_nfe_ok and, after a good read, warns about a certificate that has expired or soon
 * will. ConfiguracaoNFeOk then reports that recorded result without reading anything again. A
 * failure while loading reaches the user as a notice and a false result, not as an exception.
 */
#include "uConfiguraNFeSaida.h"

#include <QFileInfo>
#include <cmath>
#include <exception>

#include "Mensagens.h"
#include "VURuConversao.h"
#include "VURuDFeSSL.h"
#include "VURuNFeDANFeRL.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uFuncoes.h"
#include "uSessao.h"
#include "uTempoConfiguracao.h"

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// The folder is taken relative to the program's own, and the slash at the end is part of the value
// handed to the component.
std::string Pasta(const char* relativo) { return Utf8(CaminhoPrograma(QString::fromUtf8(relativo))) + "/"; }

// The whole number inside a text setting, as the platform's conversion reads it.
int InteiroDoTexto(const QString& texto) {
  // Spaces around the number are accepted, so " 5 " gives 5. An empty text, "5x" or a number too
  // large for an int throws, which ends the loading of the settings.
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(("'" + texto + "' is not a valid integer value").toStdString());
  return v;
}

// The default also replaces a setting that is stored but blank, not just one that is absent.
QString TextoOuPadrao(const QString& chave, const QString& padrao) {
  const QString v = LerConfigTexto(chave, QString());
  return TextoVazio(v) ? padrao : v;
}

}  // namespace

QDate DiaDoComponenteNFe(TDateTime Valor) {
  // Zero stands for "no date" and becomes a null QDate; decoded, it would turn into the platform's
  // day zero, 30 December 1899. For other values the time of day is dropped.
  if (Valor == 0) return {};
  int a = 0, m = 0, d = 0;
  DecodeDate(Valor, a, m, d);
  return QDate(a, m, d);
}


TComponenteNFeSaida::TComponenteNFeSaida()
    : nfe_(std::make_unique<TVURuNFe>()), danfe_(std::make_unique<TVURuNFeDANFeRL>()) {
  // The component receives a plain pointer, while danfe_ keeps the ownership. The destructor has
  // to undo this link.
  nfe_->SetDANFE(danfe_.get());
  // What the configuration leaves as it finds it.
  TConfiguracoesNFe& c = nfe_->Configuracoes();
  c.WebServices().QuebradeLinha = "|";
  c.Geral().VersaoQRCode = veqr000;
  c.Arquivos().SalvarApenasNFeProcessadas = true;
  c.RespTec().IdCSRT = 0;
  danfe_->CasasDecimais().MaskqCom = ",0.00";
  danfe_->CasasDecimais().MaskvUnCom = ",0.00";
  danfe_->ExibeCampoFatura = false;
  danfe_->ExpandeLogoMarca = true;
}

// Detaches the report before the members are destroyed, so the component is not left pointing at a
// freed report.
TComponenteNFeSaida::~TComponenteNFeSaida() { nfe_->SetDANFE(nullptr); }

// May run again on the same object, as every value is read anew. An exception on the way leaves
// the earlier settings applied and the later ones untouched, so the result counts only when the
// whole method has finished.
void TComponenteNFeSaida::LerConfiguracoes() {
  TConfiguracoesNFe& c = nfe_->Configuracoes();
  TVURuNFeDANFeRL& d = *danfe_;

  const QString logo = LerConfigTexto("EDLOGOTIPO", QString());
  // A logo whose file no longer exists is replaced by an empty path, which also clears one set by
  // an earlier read.
  d.Logo = !logo.isEmpty() && QFileInfo::exists(logo) ? Utf8(logo) : std::string();
  d.SetTipoDANFE(TVURuTipoImpressao(LerConfigInteiro("CBNFETIPODANFE", 0)));
  d.MostraPreview = true;
  d.Site = Utf8(SessaoAtual.sSiteDevSistema);
  d.Sistema = Utf8(SessaoAtual.sInfoDevSistema1);

  nfe_->SSL().SSLType = TSSLType(LerConfigInteiro("CBSSLTYPE", 1));
  c.Certificados().SetArquivoPFX(Utf8(LerConfigTexto("EDNFCECAMINHOCERTIFICADO", QString())));
  // Kept protected in the settings file, given in clear by the reader; the
  // certificate libraries take it in the ANSI code page.
  c.Certificados().SetSenha(TextoParaBytesAnsi(Utf8(LerConfigTexto("EDNFCESENHACERTIFICADO", QString()))));
  c.Certificados().SetNumeroSerie(Utf8(LerConfigTexto("EDNFCENUMSERIECERTIFICADO", QString())));

  // The invoice group is asked for per note, by the generation.
  c.Geral().CamposFatObrigatorios = false;
  c.Geral().ExibirErroSchema = true;
  c.Geral().RetirarAcentos = LerConfigLogico("CKNFCERETIRARACENTOS", false);
  c.Geral().SetFormatoAlerta(Utf8(LerConfigTexto("EDNFCEFORMATOALERTA", QString())));
  c.Geral().SetFormaEmissao(TVURuTipoEmissao(LerConfigInteiro("CBNFCEFORMAEMISSAO", 0)));
  c.Geral().SetModeloDF(moNFe);
  c.Geral().SetVersaoDF(TVURuVersaoDF(LerConfigInteiro("CBNFCEVERSAODF", ve400)));
  c.Geral().SetIdCSC(Utf8(LerConfigTexto("EDNFCEIDTOKEN", QString())));
  c.Geral().SetCSC(Utf8(LerConfigTexto("EDNFCETOKEN", QString())));
  c.Geral().Salvar = LerConfigLogico("CKNFCESALVAR", false);
  c.Geral().SetSSLLib(TSSLLib(LerConfigInteiro("CBNFCETIPOEMISSAOSSLLIB", 1)));
  // The older protocols are refused by the authorities' servers.
  nfe_->SSL().SSLType = LT_TLSv1_2;
  c.WebServices().SetSSLType(LT_TLSv1_2);

  c.WebServices().SetUF(Utf8(LerConfigTexto("CBNFCEUF", QString())));
  const int ambiente = LerConfigInteiro("RGNFCETIPOAMB", 0);
  bool ok = false;
  // The setting counts from 0 and the component's codes from 1, so a stored 0 is looked up as "1"
  // and a stored 1 as "2". A code that is not recognised leaves the environment as it was.
  const TVURuTipoAmbiente tipo = CodigoParaTipoAmbiente(ok, std::to_string(ambiente + 1));
  if (ok) c.WebServices().SetAmbiente(tipo);
  c.WebServices().Visualizar = LerConfigLogico("CKNCFEVISUALIZAR", false);
  c.WebServices().Salvar = LerConfigLogico("CKNCFESALVARSOAP", false);
  c.WebServices().AjustaAguardaConsultaRet = LerConfigLogico("CKNCFEAJUSTARAUT", false);

  c.WebServices().AguardarConsultaRet =
      MilissegundosConfiguracao(LerConfigTexto("EDNFCEAGUARDAR", QString()), QStringLiteral("1000"));
  // A blank setting means 5 attempts. A text that is not a number throws here, before the folders
  // and paths below are set.
  c.WebServices().SetTentativas(InteiroDoTexto(TextoOuPadrao("EDNFCETENTATIVAS", QStringLiteral("5"))));
  c.WebServices().SetIntervaloTentativas(
      MilissegundosConfiguracao(LerConfigTexto("EDNFCEINTERVALO", QString()), QStringLiteral("1000")));
  c.WebServices().SetTimeOut(
      int(MilissegundosConfiguracao(LerConfigTexto("EDNFCETIMEOUT", QString()), QStringLiteral("20000"))));
  c.WebServices().SetProxyHost(Utf8(LerConfigTexto("EDNFCEPROXYHOST", QString())));
  c.WebServices().SetProxyPort(Utf8(LerConfigTexto("EDNFCEPROXYPORTA", QString())));
  c.WebServices().SetProxyUser(Utf8(LerConfigTexto("EDNFCEPROXYUSER", QString())));
  c.WebServices().SetProxyPass(Utf8(LerConfigTexto("EDNFCEPROXYSENHA", QString())));

  // The folders that documents and logs go to are created before the paths are handed over. The
  // schema folder is not in this list, so it has to be there already.
  for (const char* p : {PastasNFeSaida::kVenda, PastasNFeSaida::kInutilizacao, PastasNFeSaida::kEvento,
                        PastasNFeSaida::kLogs, PastasNFeSaida::kCancelamento, PastasNFeSaida::kCorrecao})
    ForcaDiretorio(CaminhoPrograma(QString::fromUtf8(p)));
  TArquivosConfNFe& a = c.Arquivos();
  a.Salvar = true;
  a.SetSepararPorMes(true);
  a.AdicionarLiteral = false;
  a.EmissaoPathNFe = true;
  a.SalvarEvento = true;
  a.SepararPorCNPJ = false;
  a.SepararPorModelo = false;
  a.SetPathSalvar(Pasta(PastasNFeSaida::kLogs));
  a.SetPathSchemas(Pasta(PastasNFeSaida::kSchemas));
  a.PathNFe = Pasta(PastasNFeSaida::kVenda);
  a.PathInu = Pasta(PastasNFeSaida::kInutilizacao);
  a.PathEvento = Pasta(PastasNFeSaida::kEvento);
  // These two paths are kept in this class, while the others go into the component's file
  // settings.
  path_cancelamento = Pasta(PastasNFeSaida::kCancelamento);
  path_correcao = Pasta(PastasNFeSaida::kCorrecao);

  // Keeps the stored index, counted from 0, which is one less than the code looked up for the
  // component.
  iAmbiente = ambiente;
  iFormaEmissao = LerConfigInteiro("CBNFCEFORMAEMISSAO", 0);
}

void TComponenteNFeSaida::VerificaValidadeCertificado() {
  const TCertificadosConf& cert = nfe_->Configuracoes().Certificados();
  // A certificate counts as configured with a file and its password, or with a serial number. With
  // neither there is nothing to check, and the method returns without a notice.
  const bool arquivo = !cert.ArquivoPFX().empty() && !cert.Senha().empty();
  if (!arquivo && cert.NumeroSerie().empty()) return;
  try {
    const TDateTime vencimento = nfe_->SSL().CertDataVenc();
    const TDateTime agora = Now();
    if (vencimento < agora) {
      MostraAviso(QStringLiteral("O certificado da empresa expirou!"));
      return;
    }
    // Whole calendar days are compared, without the hours. A certificate that ends at 23:00 today
    // gives 0 days at 08:00 and is announced as such; one that ended an hour ago was already
    // caught above as expired. The limit of 10 is included.
    const long dias = long(std::floor(vencimento)) - long(std::floor(agora));
    if (dias <= 10) MostraAviso(QStringLiteral("O certificado expira em %1 dia(s)!").arg(dias));
  } catch (const std::exception&) {
    // A certificate that cannot be read now is told when a note is signed.
  }
}

bool TComponenteNFeSaida::ConfiguraVURUNFE() {
  try {
    LerConfiguracoes();
    b_config_nfe_ok = true;
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroConfiguracaoNFe + QString::fromUtf8(e.what()));
    b_config_nfe_ok = false;
  }
  // The check runs after a good read, since it needs the certificate settings in place. It only
  // warns: an expired certificate still leaves the result true.
  if (b_config_nfe_ok) VerificaValidadeCertificado();
  return b_config_nfe_ok;
}

bool TComponenteNFeSaida::ConfiguracaoNFeOk() const {
  // The notice appears on each call while the last load stands as failed, so a caller need not
  // show its own.
  if (!b_config_nfe_ok) MostraAviso(kTextoConfiguracaoNFeIncorreta);
  return b_config_nfe_ok;
}
