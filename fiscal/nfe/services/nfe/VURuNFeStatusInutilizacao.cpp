// The service status, the number-range voiding and the registry query.

#include "VURuNFeStatusInutilizacao.h"

#include <cmath>

#include "VURuCodigosFiscais.h"
#include "VURuConsCad.h"
#include "VURuConsStatServ.h"
#include "VURuDFeUtil.h"
#include "VURuFusoHorario.h"
#include "VURuInutNFe.h"
#include "VURuIntegrador.h"
#include "VURuPlataforma.h"
#include "VURuRetConsStatServ.h"
#include "VURuRetInutNFe.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {
// Implements three calls to the tax authority as sets of hooks over TNFeWebService: the service's
// status, the voiding of a number range and the query of the taxpayer registry. In each, the hooks
// find the address and the SOAP names, build the request in FPDadosMsg and read the answer from
// FPRetornoWS into fields that the log text uses. The version that the address lookup leaves in
// FPVersaoServico goes into the status and voiding requests, so the lookup has to come before
// them. TratarResposta decides by the answer's status code whether the call succeeded, and fills
// the fields in either case.
std::string LinhaSta(const std::string& Texto) { return Texto + "\r\n"; }
// A date of 0 means that the answer brought none; formatted, it would show as a day in 1899.
std::string DataHoraOuVazio(TDateTime d) { return d == 0 ? std::string() : FormatarDataHoraBrasil(d); }

// The host of an address: between "://" and the port or the path.
std::string HostDaURL(const std::string& URL) {
  std::size_t ini = URL.find("://");
  ini = ini == std::string::npos ? 0 : ini + 3;
  const std::size_t fim = URL.find_first_of(":/", ini);
  // Lower case lets TratarResposta compare two hosts with a plain ==. With no port or path after
  // it, the host runs to the end of the text.
  return LowerCase(URL.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
}
}  // namespace

// ---- Status ----

TNFeStatusServico::TNFeStatusServico(TVURuDFe* AOwner) : TNFeWebService(AOwner) { TNFeStatusServico::Clear(); }

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeStatusServico;
  FPLayout = LayNfeStatusServico;
  FPArqEnv = "ped-sta";
  FPArqResp = "sta";
  Fversao.clear();
  FverAplic.clear();
  FxMotivo.clear();
  FxObs.clear();
  FcStat = 0;
  FdhRecbto = 0;
  FTMed = 0;
  FdhRetorno = 0;
  // The settings stand in for the environment and the state until an answer brings its own.
  // Without an owner's configuration both fields keep what they had.
  if (FPConfiguracoes) {
    FtpAmb = FPConfiguracoes->WebServices().Ambiente();
    FcUF = FPConfiguracoes->WebServices().UFCodigo();
  }
}

void TNFeStatusServico::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
  // Before layout 4.00 the names are fixed here and replace whatever the service table gave. From
  // 4.00 on the table's names win, and the ones below serve only when it gave no service.
  if (g.VersaoDF() < ve400) {
    const bool bahia = FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && g.ModeloDF() == moNFe &&
                       g.VersaoDF() == ve310 && g.FormaEmissao() == teNormal;
    FPServico = p + (bahia ? "NfeStatusServico" : "NfeStatusServico2");
    FPSoapAction = bahia ? FPServico + "/NfeStatusServicoNF" : FPServico;
  } else if (FPServico.empty()) {
    FPServico = p + "NFeStatusServico4";
    FPSoapAction = FPServico + "/nfeStatusServicoNF";
  }
}

// FPVersaoServico must be filled already, since it becomes the version of the request.
void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ c(FPVersaoServico, std::string(NAME_SPACE), "", true);
  c.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
  c.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  AplicarOpcoesGerador(c.Gerador.Opcoes());
  c.GerarXML();
  FPDadosMsg = c.Gerador.ArquivoFormatoXML();
}

void TNFeStatusServico::PreencherParametrosIntegrador() {
  TNFeWebService::PreencherParametrosIntegrador();
  // The integrator is dereferenced below, so a component without one has to leave here.
  if (!TemIntegrador()) return;
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  integ.Parametros.SetValues("versaoDados", VersaoDFParaCodigo(FPConfiguracoesNFe->Geral().VersaoDF()));
  integ.SetNomeMetodo("NfeStatusServico2Soap12", FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
}

// Looks up the status address in the table's SVRS section, with the configured model, environment
// and layout, and keeps its host. TratarResposta compares it with the host that was called to
// learn whether the shared authority answered.
std::string TNFeStatusServico::HostSVRS() {
  const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
  try {
    return HostDaURL(FPDFeOwner->LerURLDeParams(ModeloDFParaPrefixo(g.ModeloDF()), "SVRS",
                                                FPConfiguracoesNFe->WebServices().Ambiente(),
                                                LayOutParaServico(LayNfeStatusServico),
                                                VersaoDFParaNumero(g.VersaoDF())));
  } catch (const std::exception&) {
    return std::string();  // a table without the SVRS: the rule never applies
  }
}

TDateTime TNFeStatusServico::AjustarHorarioSVRS(TDateTime Resposta, TDateTime Agora, bool DoSVRS,
                                                const std::string& UF) {
  // A zero time means no time was given; moving it by an hour would turn it into a false date.
  if (!DoSVRS || Resposta == 0) return Resposta;
  // Whole minutes, as a clock shows them: 50 minutes and some seconds is 50.
  const double minutos = std::trunc(std::fabs(Agora - Resposta) * 24.0 * 60.0 + 1e-7);
  // With now at 14:00:00, an answer of 15:00:10 is 60 whole minutes away and becomes 14:00:10,
  // while one of 14:50:40 counts as 50 and stays. The tiny addend above keeps an exact 51 minutes
  // from being cut to 50 by floating-point error.
  if (minutos <= 50 || HorarioDeVeraoVigente(UF, Resposta)) return Resposta;
  // TDateTime counts in days, so an hour is 1/24.
  return Resposta - 1.0 / 24.0;
}

bool TNFeStatusServico::TratarResposta() {
  // The name of the result element depends on the service's version and on the state, hence the
  // list of candidates.
  FPRetWS = ExtrairConteudoPrimeiraTag({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"},
                                       FPRetornoWS);
  ExigirResposta();
  TRetConsStatServ r;
  r.Leitor.SetArquivo(FPRetWS);
  r.LerXml();
  Fversao = r.versao;
  FtpAmb = r.tpAmb;
  FverAplic = r.verAplic;
  FcStat = r.cStat;
  FxMotivo = r.xMotivo;
  FcUF = r.cUF;
  const std::string host = HostSVRS();
  // An unknown SVRS host is empty, and so is the host of an empty FPURL; without the first test
  // the two would match and the time could be shifted.
  const bool svrs = !host.empty() && HostDaURL(FPURL) == host;
  // FcUF must already hold the answer's state here, because the summer-time test is made for that
  // state and not for the configured one.
  FdhRecbto = AjustarHorarioSVRS(r.dhRecbto, Now(), svrs, CodigoIBGEParaSiglaUF(FcUF));
  FTMed = r.tMed;
  FdhRetorno = r.dhRetorno;
  FxObs = r.xObs;
  FPMsg = FxMotivo + "\r\n" + FxObs;
  // The average time comes in seconds and the wait is kept in milliseconds, so 2 becomes 2000.
  // This writes to the component's settings and therefore outlasts this call.
  if (FPConfiguracoesNFe->WebServices().AjustaAguardaConsultaRet)
    FPConfiguracoesNFe->WebServices().AguardarConsultaRet = static_cast<std::uint32_t>(FTMed) * 1000u;
  // 107 says that the service is in operation. With any other code the result is false, but the
  // fields and FPMsg still tell why.
  return FcStat == 107;
}

std::string TNFeStatusServico::MontarMsgLog() {
  return LinhaSta("Versão Layout: " + Fversao + " ") + LinhaSta("Ambiente: " + TipoAmbienteParaCodigo(FtpAmb)) +
         LinhaSta("Versão Aplicativo: " + FverAplic + " ") + LinhaSta("Status Código: " + std::to_string(FcStat)) +
         LinhaSta("Status Descrição: " + FxMotivo) + LinhaSta("UF: " + CodigoIBGEParaSiglaUF(FcUF)) +
         LinhaSta("Recebimento: " + DataHoraOuVazio(FdhRecbto)) + LinhaSta("Tempo Médio: " + std::to_string(FTMed)) +
         LinhaSta("Retorno: " + DataHoraOuVazio(FdhRetorno)) + LinhaSta("Observação: " + FxObs);
}

// The exception's own text is left out; the user gets this fixed message whatever the cause.
std::string TNFeStatusServico::MontarMsgErro(const std::exception&) {
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- Voiding ----

TNFeInutilizacao::TNFeInutilizacao(TVURuDFe* AOwner) : TNFeWebService(AOwner) { TNFeInutilizacao::Clear(); }

// Empties the answer's fields only. The CNPJ, the model, the range, the justification, ID and
// NomeArquivo keep their values from an earlier voiding until they are set again.
void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeInutilizacao;
  FPLayout = LayNfeInutilizacao;
  FPArqEnv = "ped-inu";
  FPArqResp = "inu";
  FverAplic.clear();
  FcStat = 0;
  FxMotivo.clear();
  Fversao.clear();
  FdhRecbto = 0;
  Protocolo.clear();
  FXML_ProcInutNFe.clear();
  if (FPConfiguracoes) {
    FTpAmb = FPConfiguracoes->WebServices().Ambiente();
    FcUF = FPConfiguracoes->WebServices().UFCodigo();
  }
}

bool TNFeInutilizacao::SetJustificativa(const std::string& Value) {
  // The length is measured after trimming, so spaces around a short text do not help it reach the
  // minimum. Exactly 15 is accepted.
  const std::string texto = Trim(Value);
  std::string erro;
  if (texto.empty())
    erro = "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica";
  else if (TamanhoTexto(texto) < 15)
    erro = "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
           "caracteres";
  if (!erro.empty()) {
    // A refused text must not leave an older one to be sent in its place.
    FJustificativa.clear();
    // The old text is emptied before this call, so it is gone even if the error leaves here as an
    // exception. The false below is for an error that was handled.
    LevantarErro(erro);
    return false;
  }
  FJustificativa = texto;
  return true;
}

std::string TNFeInutilizacao::PathInutilizacaoPorCNPJ() {
  TArquivosConfNFe& a = FPConfiguracoesNFe->Arquivos();
  return a.GetPathInu(a.SepararPorCNPJ ? CNPJ : std::string());
}

// Unlike the base, this looks up the address by the Modelo of the range and not by the configured
// model, so a component set to one model can void numbers of the other.
void TNFeInutilizacao::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  bool ok = false;
  const TVURuModeloDF modelo = CodigoParaModeloDF(ok, std::to_string(Modelo));
  // The explicit comparison limits the voiding to 55 and 65 whatever other codes the conversion
  // may accept. The exception comes before the table is read.
  if (!ok || (Modelo != 55 && Modelo != 65))
    throw EVURuNFeException("Modelo Inválido: " + std::to_string(Modelo));
  double versao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF());
  const TWebServicesConf& ws = FPConfiguracoesNFe->WebServices();
  FPDFeOwner->LerServicoDeParams(ModeloDFParaPrefixo(modelo), ws.UF(), ws.Ambiente(),
                                 LayOutParaServico(LayNfeInutilizacao), versao, FPURL, FPServico, FPSoapAction);
  // The fixed point and two decimals give 4.00 or 3.10 whatever separator the station uses. The
  // same text goes into the request and into the saved document.
  FPVersaoServico = FloatParaTextoSeparador(versao, '.', "0.00");
}

void TNFeInutilizacao::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
  if (g.VersaoDF() < ve400) {
    // The exception for state 29 looks at the range's own Modelo, in step with DefinirURL.
    const bool bahia = FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && Modelo == 55 && g.VersaoDF() == ve310 &&
                       g.FormaEmissao() == teNormal;
    if (bahia) {
      // In this case a service name from the table is kept, but the action is always rebuilt from
      // it.
      if (FPServico.empty()) FPServico = p + "NfeInutilizacao";
      FPSoapAction = FPServico + "/NfeInutilizacao";
    } else {
      FPServico = p + "NfeInutilizacao2";
      FPSoapAction = FPServico;
    }
  } else if (FPServico.empty()) {
    FPServico = p + "NFeInutilizacao4";
    FPSoapAction = FPServico + "/nfeInutilizacaoNF";
  }
}

// The request is generated first and signed afterwards, because the signature covers the generated
// infInut element; a field changed after signing would invalidate it.
void TNFeInutilizacao::DefinirDadosMsg() {
  TinutNFe inut;
  AplicarOpcoesGerador(inut.Gerador.Opcoes());
  inut.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
  inut.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  inut.ano = Ano;
  inut.CNPJ = CNPJ;
  inut.modelo = Modelo;
  inut.serie = Serie;
  inut.nNFIni = NumeroInicial;
  inut.nNFFin = NumeroFinal;
  inut.xJust = FJustificativa;
  inut.Versao = FPVersaoServico;
  inut.GerarXML();
  AssinarConteudo(TextoParaBytesUTF8(inut.Gerador.ArquivoFormatoXML()), "inutNFe", "infInut",
                  "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  // MontarPrefixoArquivo takes the file name from this ID, so it has to be stored before
  // TratarResposta names the processed document.
  ID = inut.ID;
}

void TNFeInutilizacao::PreencherParametrosIntegrador() {
  TNFeWebService::PreencherParametrosIntegrador();
  if (!TemIntegrador()) return;
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  integ.Parametros.SetValues("versaoDados", VersaoDFParaCodigo(FPConfiguracoesNFe->Geral().VersaoDF()));
  integ.SetNomeMetodo("NfeInutilizacao2Soap12", FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
}

// Keeps the digits alone, so an ID of "ID3526" would give the prefix "3526".
std::string TNFeInutilizacao::MontarPrefixoArquivo() { return Trim(FiltrarDigitos(ID)); }

bool TNFeInutilizacao::TratarResposta() {
  FPRetWS = ExtrairConteudoPrimeiraTag({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"},
                                       FPRetornoWS);
  ExigirResposta();
  TRetInutNFe r;
  r.Leitor.SetArquivo(FPRetWS);
  r.LerXml();
  Fversao = r.versao;
  FTpAmb = r.tpAmb;
  FverAplic = r.verAplic;
  FcStat = r.cStat;
  FxMotivo = r.xMotivo;
  FcUF = r.cUF;
  FdhRecbto = r.dhRecbto;
  Protocolo = r.nProt;
  // Inutiliza raises this text when the call returns false, and stays silent when it is empty.
  FPMsg = FxMotivo;
  // 563: the range was voided before; its document is as good as a new one.
  if (FcStat == 102 || FcStat == 563) {
    // The signed request keeps its bytes, without its own declaration.
    FXML_ProcInutNFe = std::string(CDeclaracaoXmlUTF8) + "<ProcInutNFe versao=\"" + FPVersaoServico + "\" " +
                       std::string(NAME_SPACE) + ">" + ExcluirCabecalhoXml(FPDadosMsg) + ExcluirCabecalhoXml(FPRetWS) +
                       "</ProcInutNFe>";
    const std::string pasta = CaminhoComBarra(PathInutilizacaoPorCNPJ());
    // The name is set even when saving is switched off, so a filled NomeArquivo does not prove
    // that the file exists.
    NomeArquivo = pasta + MontarPrefixoArquivo() + "-procInutNFe.xml";
    if (FPConfiguracoesNFe->Arquivos().Salvar)
      FPDFeOwner->Gravar(MontarPrefixoArquivo() + "-procInutNFe.xml", FXML_ProcInutNFe, pasta, true);
  }
  // A range voided before (563) gets its document built and saved above but still returns false;
  // callers that accept it must look at cStat.
  return FcStat == 102;
}

std::string TNFeInutilizacao::MontarMsgLog() {
  return LinhaSta("Versão Layout: " + Fversao + " ") + LinhaSta("Ambiente: " + TipoAmbienteParaCodigo(FTpAmb) + " ") +
         LinhaSta("Versão Aplicativo: " + FverAplic + " ") + LinhaSta("Status Código: " + std::to_string(FcStat) + " ") +
         LinhaSta("Status Descrição: " + FxMotivo + " ") + LinhaSta("UF: " + CodigoIBGEParaSiglaUF(FcUF) + " ") +
         LinhaSta("Recebimento: " + DataHoraOuVazio(FdhRecbto) + " ");
}

// ---- Registry ----

TNFeConsultaCadastro::TNFeConsultaCadastro(TVURuDFe* AOwner) : TNFeWebService(AOwner) {
  // This call also creates FRetConsCad, which RetConsCad, TratarResposta and MontarMsgLog
  // dereference without a test. The base constructor runs only its own Clear, so it cannot do
  // this.
  TNFeConsultaCadastro::Clear();
}

void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeCadastro;
  FPLayout = LayNfeCadastro;
  FPArqEnv = "ped-cad";
  FPArqResp = "cad";
  FverAplic.clear();
  FcStat = 0;
  FxMotivo.clear();
  Fversao.clear();
  FDhCons = 0;
  if (FPConfiguracoes) FcUF = FPConfiguracoes->WebServices().UFCodigo();
  // A new object drops every record of the last answer. References obtained earlier through
  // RetConsCad are dangling from here on.
  FRetConsCad = std::make_unique<TRetConsCad>();
}

// Only a filled value displaces the other two: after SetCNPJ with a number, SetIE with an empty
// text leaves the CNPJ in place. SetCNPJ and SetCPF work the same way.
void TNFeConsultaCadastro::SetIE(const std::string& Value) {
  FIE = Value;
  if (!Value.empty()) FCNPJ.clear(), FCPF.clear();
}
void TNFeConsultaCadastro::SetCNPJ(const std::string& Value) {
  FCNPJ = Value;
  if (!Value.empty()) FIE.clear(), FCPF.clear();
}
void TNFeConsultaCadastro::SetCPF(const std::string& Value) {
  FCPF = Value;
  if (!Value.empty()) FIE.clear(), FCNPJ.clear();
}

// UF is free text from the caller, so "mt" must count as well. PrepararServico and DefinirDadosMsg
// both rely on this test, and their two changes to the envelope belong together.
bool TNFeConsultaCadastro::MatoGrosso400() const {
  return FPConfiguracoesNFe->Geral().VersaoDF() == ve400 && UpperCase(UF) == "MT";
}

void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  // Saved before the change below, so that EncerrarServico can put it back.
  FOldBodyElement = FPBodyElement;
  // Mato Grosso's registry takes the 4.00 call under its own body element.
  if (MatoGrosso400()) FPBodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  // Without this, Mato Grosso's element could stay on the object and go out with a later query for
  // another state.
  FPBodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  double versao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF());
  // The configured state fills an empty UF and remains there, so later queries on this object use
  // it until the caller sets another.
  if (UF.empty()) UF = FPConfiguracoesNFe->WebServices().UF();
  FPDFeOwner->LerServicoDeParams(NFeOwner().GetNomeModeloDFe(), UF, FPConfiguracoesNFe->WebServices().Ambiente(),
                                 LayOutParaServico(LayNfeCadastro), versao, FPURL, FPServico, FPSoapAction);
  FPVersaoServico = FloatParaTextoSeparador(versao, '.', "0.00");
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  if (FPConfiguracoesNFe->Geral().VersaoDF() < ve400) {
    FPServico = p + "CadConsultaCadastro2";
    FPSoapAction = FPServico;
  } else if (FPServico.empty()) {
    FPServico = p + "CadConsultaCadastro4";
    FPSoapAction = FPServico + "/consultaCadastro";
  }
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad c;
  // The schema takes the abbreviation in capitals only ("mt" is refused).
  c.UF = UpperCase(UF);
  c.IE = FIE;
  c.CNPJ = FCNPJ;
  c.CPF = FCPF;
  // The registry message has its own fixed version, apart from the note layout that chose the
  // address.
  c.Versao = "2.00";
  AplicarOpcoesGerador(c.Gerador.Opcoes());
  c.GerarXML();
  FPDadosMsg = c.Gerador.ArquivoFormatoXML();
  // The extra wrapper goes around the finished XML and matches the body element that
  // PrepararServico changed for the same state.
  if (MatoGrosso400()) FPDadosMsg = "<nfeDadosMsg>" + FPDadosMsg + "</nfeDadosMsg>";
}

void TNFeConsultaCadastro::PreencherParametrosIntegrador() {
  TNFeWebService::PreencherParametrosIntegrador();
  if (!TemIntegrador()) return;
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  integ.Parametros.SetValues("versaoDados", VersaoDFParaCodigo(FPConfiguracoesNFe->Geral().VersaoDF()));
  integ.SetNomeMetodo("CadConsultaCadastro2Soap12", FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
}

std::string TNFeConsultaCadastro::MontarUFSoap() {
  // The header carries the code of the state being queried, which may differ from the configured
  // one.
  return "<cUF>" + std::to_string(SiglaParaCodigoUF(UpperCase(UF))) + "</cUF>";
}

bool TNFeConsultaCadastro::TratarResposta() {
  FPRetWS = ExtrairConteudoPrimeiraTag({"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"},
                                       FPRetornoWS);
  ExigirResposta();
  // The answer is read into the member and not into a local object, so that the caller can go
  // through the records found after the call.
  FRetConsCad->Leitor.SetArquivo(FPRetWS);
  FRetConsCad->LerXML();
  Fversao = FRetConsCad->versao;
  FverAplic = FRetConsCad->verAplic;
  FcStat = FRetConsCad->cStat;
  FxMotivo = FRetConsCad->xMotivo;
  FDhCons = FRetConsCad->dhCons;
  FcUF = FRetConsCad->cUF;
  FPMsg = FxMotivo;
  // 111 reports one registration found and 112 more than one; both are a successful query.
  return FcStat == 111 || FcStat == 112;
}

std::string TNFeConsultaCadastro::MontarMsgLog() {
  // Reads the parsed answer directly, which Clear guarantees to exist; before any answer the lines
  // show its initial values.
  return LinhaSta("Versão Layout: " + FRetConsCad->versao + " ") +
         LinhaSta("Versão Aplicativo: " + FRetConsCad->verAplic + " ") +
         LinhaSta("Status Código: " + std::to_string(FRetConsCad->cStat) + " ") +
         LinhaSta("Status Descrição: " + FRetConsCad->xMotivo + " ") +
         LinhaSta("UF: " + CodigoIBGEParaSiglaUF(FRetConsCad->cUF) + " ") +
         LinhaSta("Consulta: " + DataHoraOuVazio(FRetConsCad->dhCons) + " ");
}
