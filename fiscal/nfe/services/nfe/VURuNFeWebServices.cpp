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

std::string ProtocoloNaoConfere(const TConfiguracoesNFe& Conf, const NotaFiscal& Nota, int CStat,
                                const std::string& DigVal) {
  if (!Conf.Geral().ValidarDigest) return {};
  // The digest is Base64: compared exactly.
  if (DigVal.empty())
    return CStat == 100 || CStat == 150 ? "Protocolo de autorização do documento " + Nota.NumID() + " sem DigestValue."
                                        : std::string();
  if (DigVal == Nota.NFe().signature().DigestValue) return {};
  return "DigestValue do documento " + Nota.NumID() + " não confere.";
}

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

namespace {
// A note that still has to go: it holds no processed document yet.
bool AEnviar(NotaFiscal& Nota) {
  return Nota.XMLOriginal().find("<nfeProc") == std::string::npos ||
         Nota.XMLOriginal().find("<protNFe") == std::string::npos;
}

// Authorised or denied by a protocol of its own key.
bool ProtocoloProprio(NotaFiscal& Nota) {
  return Nota.Confirmada() && FiltrarDigitos(Nota.NFe().procNFe.chNFe) == Nota.NumID();
}

bool Duplicidade(int cStat) { return cStat == 204 || cStat == 539; }
}  // namespace

void TWebServices::Resolvidas(const std::vector<std::string>& Chaves) {
  try {
    FDuvidas.Retirar(Chaves);
  } catch (const std::exception& e) {
    // The answer stands; a key left in the record is only asked once more.
    FEnviar->RegistrarLog(std::string("Registro de notas em dúvida não atualizado: ") + e.what());
  }
}

bool TWebServices::TodasAutorizadas() const {
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i)
    if (!ProtocoloProprio(notas[i])) return false;
  return notas.Count() > 0;
}

TWebServices::TDesfecho TWebServices::ConsultarChave(NotaFiscal& Nota, std::string& Motivo) {
  const TStatusVURuNFe antes = FVURuNFe.Status();
  FConsulta->SetNFeChave(Nota.NumID());
  FConsulta->ExtrairEventos = false;
  const bool ok = FConsulta->Executar();
  FVURuNFe.SetStatus(antes);
  if (ok && ProtocoloProprio(Nota)) return TDesfecho::Autorizada;
  if (!ok && FConsulta->cStat() == 217) return TDesfecho::Desconhecida;
  // Anything else (service stopped, misuse, an uncatalogued error, a failed
  // transport, a protocol of another key) tells nothing of this note.
  Motivo = FConsulta->Msg().empty() ? std::string("Erro ao consultar a chave " + Nota.NumID()) : FConsulta->Msg();
  return TDesfecho::Incerta;
}

bool TWebServices::ResolverDuvidas(std::string& Motivo) {
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  const auto duvidas = FDuvidas.Ler();
  std::set<std::string> recibosConsultados;
  for (int i = 0; i < notas.Count(); ++i) {
    NotaFiscal& nota = notas[i];
    const auto d = duvidas.find(nota.NumID());
    if (d == duvidas.end()) continue;
    if (ProtocoloProprio(nota)) {
      Resolvidas({nota.NumID()});
      continue;
    }
    // A batch still in process is asked by its receipt first: the key of a
    // note not processed yet may still be unknown to the authority.
    const std::string& recibo = d->second.Recibo;
    if (!recibo.empty() && recibosConsultados.insert(recibo).second) {
      FRetorno->SetRecibo(recibo);
      FRetorno->Executar();
      const bool emProcesso = FRetorno->NFeRetorno().cStat == 105 || FRetorno->ProtocoloDeOutroDocumento();
      FRetorno->ManterProtocolosAnexados();
      if (emProcesso) {
        Motivo = FRetorno->Msg();
        return false;
      }
    }
    if (ProtocoloProprio(nota)) {
      Resolvidas({nota.NumID()});
      continue;
    }
    const TProcNFe& p = nota.NFe().procNFe;
    if (FiltrarDigitos(p.chNFe) == nota.NumID() && p.cStat > 0 && !Duplicidade(p.cStat) &&
        !TVURuNFe::CstatProcessado(p.cStat)) {
      // Its batch was processed and the note refused: it may go again.
      Resolvidas({nota.NumID()});
      continue;
    }
    switch (ConsultarChave(nota, Motivo)) {
      case TDesfecho::Autorizada:
      case TDesfecho::Desconhecida: Resolvidas({nota.NumID()}); break;
      case TDesfecho::Incerta: return false;
    }
  }
  return true;
}

void TWebServices::AcertarDuvidas(const std::vector<NotaFiscal*>& Enviadas, bool Sincrono,
                                  const std::set<std::string>& JaEmDuvida) {
  const TProcNFe& sinc = FEnviar->NFeRetornoSincrono().protNFe;
  for (NotaFiscal* nota : Enviadas) {
    if (ProtocoloProprio(*nota)) {
      Resolvidas({nota->NumID()});
      continue;
    }
    int cStat = 0;
    if (Sincrono && FiltrarDigitos(sinc.chNFe) == nota->NumID()) cStat = sinc.cStat;
    else if (FiltrarDigitos(nota->NFe().procNFe.chNFe) == nota->NumID()) cStat = nota->NFe().procNFe.cStat;
    // No word of this note, or a processed protocol it did not take (a digest
    // that does not match): it stays in doubt.
    if (cStat == 0 || TVURuNFe::CstatProcessado(cStat)) continue;
    if (!Duplicidade(cStat)) {
      Resolvidas({nota->NumID()});
      continue;
    }
    // "Duplicate" for a note that was in doubt: the authority may hold this
    // very note (an earlier send whose answer was lost); its protocol is
    // asked for. Any other duplicate stays in doubt for the caller to look into.
    if (!JaEmDuvida.count(nota->NumID())) continue;
    std::string motivo;
    if (ConsultarChave(*nota, motivo) == TDesfecho::Autorizada) Resolvidas({nota->NumID()});
  }
}

bool TWebServices::NotasNaoRecebidas() {
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i) {
    if (!AEnviar(notas[i])) continue;
    FConsulta->SetNFeChave(notas[i].NumID());
    // Only the authority's "unknown" lets the batch go again.
    if (FConsulta->Executar() || FConsulta->cStat() != 217) return false;
  }
  return true;
}

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
  FNaoSaidas.clear();
  FEnviar->Clear();
  FRetorno->Clear();
  // Notes of a send whose fate is unknown are asked for first; nothing is
  // sent while one of them may be held by the authority.
  std::string motivo;
  bool resolvidas = false;
  std::set<std::string> jaEmDuvida;
  try {
    jaEmDuvida = FDuvidas.Chaves();
    resolvidas = ResolverDuvidas(motivo);
  } catch (const EFOpenError& e) {
    FEnviar->LevantarErro("Erro ao ler o registro de notas em dúvida.", &e);
    return false;
  }
  if (!resolvidas) {
    FEnviar->LevantarErro("Nota(s) enviada(s) sem resposta não puderam ser consultadas: " + motivo);
    return false;
  }
  TNotasFiscais& notas = FVURuNFe.NotasFiscais();
  std::vector<NotaFiscal*> enviadas;
  std::vector<std::string> chaves;
  for (int i = 0; i < notas.Count(); ++i)
    if (AEnviar(notas[i])) {
      enviadas.push_back(&notas[i]);
      chaves.push_back(notas[i].NumID());
    }
  if (notas.Count() > 0 && enviadas.empty()) return TodasAutorizadas();

  FEnviar->SetLote(ALote);
  FEnviar->Sincrono = ASincrono;
  FEnviar->Zipado = AZipado;
  // Written down before the call: a lost answer or a killed process leaves
  // the keys to be asked for.
  try {
    FDuvidas.Anotar(chaves);
  } catch (const std::exception& e) {
    // What cannot be written down is not sent.
    FEnviar->LevantarErro("Erro ao registrar as notas enviadas.", &e);
    return false;
  }
  // A batch whose request never left cannot be held by the authority: its
  // notes are out of doubt again, however the failure is reported.
  const auto naoSaiu = [&] {
    if (FEnviar->RequisicaoEnviada()) return;
    FNaoSaidas.insert(chaves.begin(), chaves.end());
    Resolvidas(chaves);
  };
  try {
    FEnviar->Executar();
  } catch (...) {
    naoSaiu();
    throw;
  }
  naoSaiu();
  if (FEnviar->cStat() != 103 || FEnviar->Recibo().empty()) {
    // No answer, or a protocol of another note: the keys stay in doubt.
    if (!FEnviar->RetWS().empty() && !FEnviar->ProtocoloDeOutroDocumento()) {
      const bool loteRecusado =
          !ASincrono || (FEnviar->cStat() != 104 && FEnviar->NFeRetornoSincrono().protNFe.cStat == 0);
      if (loteRecusado) Resolvidas(chaves);
      else AcertarDuvidas(enviadas, true, jaEmDuvida);
    }
    if (TodasAutorizadas()) return true;
    FEnviar->LevantarErro(FEnviar->Msg().empty() ? "Erro ao enviar o lote " + ALote : FEnviar->Msg());
    return false;
  }
  // Received (103, also for a synchronous batch): its receipt is polled.
  try {
    FDuvidas.Anotar(chaves, FEnviar->Recibo());
  } catch (const std::exception& e) {
    // The keys are written down already; without the receipt they are asked by key.
    FEnviar->RegistrarLog(std::string("Recibo não anotado: ") + e.what());
  }
  FRetorno->SetRecibo(FEnviar->Recibo());
  FRetorno->Executar();
  if (FRetorno->NFeRetorno().cStat == 104 && !FRetorno->ProtocoloDeOutroDocumento())
    AcertarDuvidas(enviadas, false, jaEmDuvida);
  if (TodasAutorizadas()) return true;
  FRetorno->LevantarErro(FRetorno->Msg().empty() ? "Erro ao consultar o recibo " + FEnviar->Recibo()
                                                 : FRetorno->Msg());
  return false;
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
