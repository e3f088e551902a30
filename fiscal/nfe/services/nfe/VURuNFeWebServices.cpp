// The NF-e service base, the attaching of a protocol to a note, and the set
// with its compound send.

#include "VURuNFeWebServices.h"

#include <filesystem>

#include "VURuCodigosFiscais.h"
#include "VURuDFeUtil.h"
#include "VURuNFeDistribuicao.h"
#include "VURuNFeStatusInutilizacao.h"
#include "VURuGerador.h"
#include "VURuIntegrador.h"
#include "VURuNFeEnvEvento.h"
#include "VURuNotasFiscais.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

// ---- TNFeWebService ----

TNFeWebService::TNFeWebService(TVURuDFe* AOwner) : TDFeWebService(AOwner) {
  TNFeWebService::Clear();
  if (AOwner) FPConfiguracoesNFe = &static_cast<TVURuNFe*>(AOwner)->Configuracoes();
  FPLayout = LayNfeStatusServico;
}

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  FPStatus = stIdle;
  if (FPDFeOwner && FPDFeOwner->SSLSeCriado()) FPDFeOwner->SSL().UseCertificateHTTP = true;
}

void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  FOldSSLType = FPDFeOwner->SSL().SSLType;
  FOldHeaderElement = FPHeaderElement;
  if (FPConfiguracoesNFe->Geral().VersaoDF() == ve400) FPHeaderElement.clear();
  NFeOwner().SetStatus(FPStatus);
}

void TNFeWebService::LerServico(TVURuModeloDF Modelo, int cUF, TVURuTipoAmbiente TpAmb, double Versao) {
  std::string secao;
  switch (FPConfiguracoesNFe->Geral().FormaEmissao()) {
    case teSVCAN: secao = "SVC-AN"; break;
    case teSVCRS: secao = "SVC-RS"; break;
    default: secao = CodigoIBGEParaSiglaUF(cUF);
  }
  FPDFeOwner->LerServicoDeParams(ModeloDFParaPrefixo(Modelo), secao, TpAmb, LayOutParaServico(FPLayout), Versao,
                                 FPURL, FPServico, FPSoapAction);
  FPVersaoServico = FloatParaTextoSeparador(Versao, '.', "0.00");
}

void TNFeWebService::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
  double versao = VersaoDFParaNumero(g.VersaoDF());
  FPDFeOwner->LerServicoDeParams(ModeloDFParaPrefixo(g.ModeloDF()),
                                 CodigoIBGEParaSiglaUF(FPConfiguracoesNFe->WebServices().UFCodigo()),
                                 FPConfiguracoesNFe->WebServices().Ambiente(), LayOutParaServico(FPLayout), versao,
                                 FPURL, FPServico, FPSoapAction);
  FPVersaoServico = FloatParaTextoSeparador(versao, '.', "0.00");
}

void TNFeWebService::PreencherParametrosIntegrador() {
  TDFeWebService::PreencherParametrosIntegrador();
  if (TemIntegrador())
    FPDFeOwner->Integrador()->NomeComponente = UpperCase(ModeloDFParaPrefixo(FPConfiguracoesNFe->Geral().ModeloDF()));
}

void TNFeWebService::TransmitirEnvelope() {
  TVURuIntegrador* integ = FPDFeOwner->Integrador();
  // NF-e (model 55) never goes through the MF-e integrator.
  if (!integ || FPConfiguracoesNFe->Geral().ModeloDF() != moNFe) {
    TDFeWebService::TransmitirEnvelope();
    return;
  }
  FPDFeOwner->SetIntegrador(nullptr);
  try {
    TDFeWebService::TransmitirEnvelope();
  } catch (...) {
    FPDFeOwner->SetIntegrador(integ);
    throw;
  }
  FPDFeOwner->SetIntegrador(integ);
}

void TNFeWebService::EncerrarServico() {
  FPDFeOwner->SSL().SSLType = FOldSSLType;
  FPHeaderElement = FOldHeaderElement;
  NFeOwner().SetStatus(stIdle);
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
  if (FPVersaoServico.empty()) {
    const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
    const double v = FPDFeOwner->LerVersaoDeParams(
        ModeloDFParaPrefixo(g.ModeloDF()), CodigoIBGEParaSiglaUF(FPConfiguracoesNFe->WebServices().UFCodigo()),
        FPConfiguracoesNFe->WebServices().Ambiente(), LayOutParaServico(FPLayout), VersaoDFParaNumero(g.VersaoDF()));
    FPVersaoServico = FloatParaTextoSeparador(v, '.', "0.00");
  }
  return "<versaoDados>" + FPVersaoServico + "</versaoDados>";
}

TVURuModeloDF TNFeWebService::ModeloDFPelaChave(const std::string& Chave) const {
  const TVURuModeloDF padrao = FPConfiguracoesNFe->Geral().ModeloDF();
  const std::string k = Trim(Chave);
  if (k.size() < 22) return padrao;
  const std::string codigo = k.substr(20, 2);
  if (codigo != "55" && codigo != "65") return padrao;
  bool ok = false;
  const TVURuModeloDF m = CodigoParaModeloDF(ok, codigo);
  return ok ? m : padrao;
}

// ---- Attaching a protocol ----

void AnexarProtocoloNaNota(TNFeWebService& Servico, NotaFiscal& Nota, const TProcNFe& Prot,
                           const std::string& XMLProt, const std::string& Versao) {
  TVURuNFe& nfe = Servico.NFeOwner();
  TConfiguracoesNFe& conf = nfe.Configuracoes();
  TProcNFe& reg = Nota.NFe().procNFe;
  reg.tpAmb = Prot.tpAmb;
  reg.verAplic = Prot.verAplic;
  reg.chNFe = Prot.chNFe;
  reg.dhRecbto = Prot.dhRecbto;
  reg.nProt = Prot.nProt;
  reg.digVal = Prot.digVal;
  reg.cStat = Prot.cStat;
  reg.xMotivo = Prot.xMotivo;
  reg.cMsg = Prot.cMsg;
  reg.xMsg = Prot.xMsg;
  if (!TVURuNFe::CstatProcessado(Prot.cStat)) return;

  TProcNFe proc;
  proc.XML_NFe = ExcluirCabecalhoXml(Nota.XMLAssinado());
  proc.XML_prot = XMLProt;
  proc.Versao = Versao;
  const TGeralConf& g = conf.Geral();
  proc.Gerador().Opcoes().FormatoAlerta = g.GetFormatoAlerta();
  proc.Gerador().Opcoes().RetirarAcentos = g.RetirarAcentos;
  proc.Gerador().Opcoes().RetirarEspacos = g.RetirarEspacos;
  proc.Gerador().Opcoes().IdentarXML = g.IdentarXML;
  proc.GerarXML();
  Nota.SetXMLOriginal(proc.Gerador().ArquivoFormatoXML());

  if (!conf.Arquivos().Salvar) return;
  if (conf.Arquivos().SalvarApenasNFeProcessadas && !Nota.Processada()) return;
  std::string gravado;
  if (!Nota.NomeArq().empty() && std::filesystem::exists(Nota.NomeArq())) {
    nfe.Gravar(Nota.NomeArq(), Nota.XMLOriginal(), "", true);
    gravado = Nota.NomeArq();
  }
  if (Nota.CalcularNomeArquivoCompleto() != gravado) Nota.GravarXML();
}

// ---- TWebServices ----

TWebServices::TWebServices(TVURuNFe& AOwner) : FVURuNFe(AOwner) {
  FEnviar = std::make_unique<TNFeRecepcao>(&AOwner, AOwner.NotasFiscais());
  FRetorno = std::make_unique<TNFeRetRecepcao>(&AOwner, AOwner.NotasFiscais());
  FConsulta = std::make_unique<TNFeConsulta>(&AOwner, AOwner.NotasFiscais());
  FEnviar->ChavesIncertas = &FChavesIncertas;
  FEnviar->ConfirmarNaoRecebidas = [this] { return NotasNaoRecebidas(); };
  FStatusServico = std::make_unique<TNFeStatusServico>(&AOwner);
  FInutilizacao = std::make_unique<TNFeInutilizacao>(&AOwner);
  FConsultaCadastro = std::make_unique<TNFeConsultaCadastro>(&AOwner);
  FAdministrarCSCNFCe = std::make_unique<TAdministrarCSCNFCe>(&AOwner);
  FDistribuicaoDFe = std::make_unique<TDistribuicaoDFe>(&AOwner);
  FEnvioWebService = std::make_unique<TNFeEnvioWebService>(&AOwner);
  FEnvEvento = std::make_unique<TNFeEnvEvento>(&AOwner, AOwner.EventoNFe());
  FEnvEvento->Consulta = FConsulta.get();
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(int ALote, bool ASincrono, bool AZipado) {
  return Envia(std::to_string(ALote), ASincrono, AZipado);
}

bool TWebServices::ResolverIncertas() {
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i) {
    const std::string chave = notas[i].NumID();
    if (!FChavesIncertas.count(chave)) continue;
    FConsulta->SetNFeChave(chave);
    FConsulta->ExtrairEventos = false;
    if (FConsulta->Executar()) {
      FChavesIncertas.erase(chave);  // processed: the query attached its protocol
      continue;
    }
    // A treated transport error: still unknown, nothing may be sent.
    if (FConsulta->cStat() == 0) return false;
    // The authority does not know the note: it may be sent.
    FChavesIncertas.erase(chave);
  }
  return true;
}

bool TWebServices::NotasNaoRecebidas() {
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i) {
    FConsulta->SetNFeChave(notas[i].NumID());
    if (FConsulta->Executar() || FConsulta->cStat() == 0) return false;
  }
  for (int i = 0; i < notas.Count(); ++i) FChavesIncertas.erase(notas[i].NumID());
  return true;
}

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
  // Notes of a send whose fate is unknown are asked for first; one found
  // processed already has its protocol and is not sent again.
  if (!FChavesIncertas.empty()) {
    const TStatusVURuNFe antes = FVURuNFe.Status();
    const bool ok = ResolverIncertas();
    FVURuNFe.SetStatus(antes);
    if (!ok) {
      FEnviar->LevantarErro("Nota(s) enviada(s) sem resposta não puderam ser consultadas: " + FConsulta->Msg());
      return false;
    }
  }
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  bool pendentes = false;
  for (int i = 0; i < notas.Count() && !pendentes; ++i) pendentes = !notas[i].Confirmada();
  if (notas.Count() > 0 && !pendentes) return true;

  FEnviar->Clear();
  FRetorno->Clear();
  FEnviar->SetLote(ALote);
  FEnviar->Sincrono = ASincrono;
  FEnviar->Zipado = AZipado;
  if (!FEnviar->Executar()) {
    // A synchronous "received" still has its receipt polled.
    const bool recebido = FEnviar->cStat() == 103 && !FEnviar->Recibo().empty();
    if (!recebido) {
      FEnviar->LevantarErro(FEnviar->Msg());
      return false;
    }
  } else if (ASincrono) {
    return true;
  }
  if (FEnviar->Recibo().empty() || FEnviar->cStat() != 103) return false;
  FRetorno->SetRecibo(FEnviar->Recibo());
  if (!FRetorno->Executar()) {
    FRetorno->LevantarErro(FRetorno->Msg());
    return false;
  }
  return true;
}

bool TWebServices::Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                             int Serie, int NumeroInicial, int NumeroFinal) {
  const std::string cnpj = FiltrarDigitos(ACNPJ);
  // Refused before anything is built or sent, and not through the log handler.
  if (!CNPJouCPFValido(cnpj)) throw EVURuNFeException("CNPJ: " + cnpj + ", inválido.");
  TNFeInutilizacao& s = *FInutilizacao;
  s.CNPJ = cnpj;
  s.Modelo = Modelo;
  s.Serie = Serie;
  s.Ano = Ano;
  s.NumeroInicial = NumeroInicial;
  s.NumeroFinal = NumeroFinal;
  if (!s.SetJustificativa(AJustificativa)) return false;
  if (s.Executar()) return true;
  // A treated transport error was logged already, with nothing in Msg.
  if (!s.Msg().empty()) s.LevantarErro(s.Msg());
  return false;
}
