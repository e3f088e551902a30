// The protocol query (consSitNFe): the situation of one note by its key, which
// updates the loaded note, builds the note-and-events document and saves the
// events of the answer.

#include <cctype>
#include <filesystem>

#include "VURuChaveAcesso.h"
#include "VURuConsSitNFe.h"
#include "VURuDFeUtil.h"
#include "VURuIntegrador.h"
#include "VURuMensagensNFe.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {
std::string LinhaSit(const std::string& Rotulo, const std::string& Valor) { return Rotulo + ": " + Valor + " \r\n"; }

// Empty text is refused too. The characters are read as unsigned because isdigit is undefined for
// negative values, which accented bytes can give.
bool SoDigitos(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return !s.empty();
}

// The content of the first element named Nome (its own tags left out).
std::string ConteudoDoElemento(const std::string& Texto, const std::string& Nome) {
  // The name is searched without its closing bracket so that a tag with attributes also matches.
  const std::size_t ini = Texto.find("<" + Nome);
  if (ini == std::string::npos) return std::string();
  const std::size_t abre = Texto.find('>', ini);
  // The last closing tag is used, so an element nested in another of the same name stays whole:
  // for "<a><a>1</a></a>" the content is "<a>1</a>".
  const std::size_t fim = Texto.rfind("</" + Nome + ">");
  if (abre == std::string::npos || fim == std::string::npos || fim < abre) return std::string();
  return Texto.substr(abre + 1, fim - abre - 1);
}
}  // namespace

TNFeConsulta::TNFeConsulta(TVURuDFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {
  TNFeConsulta::Clear();
}

// The key is stored as digits only, since it is later compared with NumID and with the key of the
// protocol. An invalid key raises and leaves the previous one in place.
void TNFeConsulta::SetNFeChave(const std::string& Value) {
  if (Value == FNFeChave) return;
  const std::string digitos = FiltrarDigitos(Value);
  if (!ChaveAcessoValida(digitos)) throw EVURuNFeException("Chave \"" + Value + "\" inválida.");
  FNFeChave = digitos;
}

// Resets the answer but not the key or ExtrairEventos, which the caller sets before running.
void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeConsulta;
  FPLayout = LayNfeConsulta;
  FPArqEnv = "ped-sit";
  FPArqResp = "sit";
  FverAplic.clear();
  FXMotivo.clear();
  FProtocolo.clear();
  Fversao.clear();
  FRetNFeDFe.clear();
  FcStat = 0;
  FDhRecbto = 0;
  if (FPConfiguracoes) {
    FTpAmb = FPConfiguracoes->WebServices().Ambiente();
    FcUF = FPConfiguracoes->WebServices().UFCodigo();
  }
  // These objects are replaced, not emptied, so a reference taken from an earlier answer is no
  // longer valid after this.
  FprotNFe = std::make_unique<TProcNFe>();
  FretCancNFe = std::make_unique<TRetCancNFe>();
  FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

void TNFeConsulta::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  const TVURuModeloDF modelo = ModeloDFPelaChave(FNFeChave);
  // The state comes from the key and not from the configuration, so a note issued in another state
  // is looked up where it was issued.
  FcUF = CodigoUFDaChave(FNFeChave);
  // The first loaded note decides the environment for every key queried; the configuration serves
  // only when no note is loaded.
  FTpAmb = FNotasFiscais.Count() > 0 ? FNotasFiscais[0].NFe().Ide.tpAmb
                                     : FPConfiguracoesNFe->WebServices().Ambiente();
  LerServico(modelo, FcUF, FTpAmb, VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF()));
}

void TNFeConsulta::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
  // Before layout 4.00 the name is rebuilt on each call. From 4.00 on, a service name that is
  // already set is kept.
  if (g.VersaoDF() < ve400) {
    const bool bahia = FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && g.ModeloDF() == moNFe &&
                       g.VersaoDF() == ve310 && g.FormaEmissao() == teNormal;
    FPServico = p + (bahia ? "NfeConsulta" : "NfeConsulta2");
    FPSoapAction = FPServico;
  } else if (FPServico.empty()) {
    FPServico = p + "NFeConsultaProtocolo4";
    FPSoapAction = FPServico + "/nfeConsultaNF";
  }
}

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe c;
  // The environment and version are the ones settled by DefinirURL, which therefore has to run
  // first.
  c.tpAmb = FTpAmb;
  c.chNFe = FNFeChave;
  c.Versao = FPVersaoServico;
  AplicarOpcoesGerador(c.Gerador.Opcoes());
  c.GerarXML();
  FPDadosMsg = c.Gerador.ArquivoFormatoXML();
}

bool TNFeConsulta::TratarResposta() {
  // The element that wraps the answer differs between service versions, so each known name is
  // offered.
  FPRetWS = ExtrairConteudoPrimeiraTag({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"}, FPRetornoWS);
  ExigirResposta();
  TRetConsSitNFe r;
  r.Leitor.SetArquivo(FPRetWS);
  r.LerXml();
  Fversao = r.versao;
  FTpAmb = r.tpAmb;
  FverAplic = r.verAplic;
  FcStat = r.cStat;
  FXMotivo = r.xMotivo;
  FcUF = r.cUF;
  FPMsg = FXMotivo;
  // Set once a cancellation has supplied the protocol, date and message, so that the authorization
  // protocol does not overwrite them further down.
  bool achou = false;
  if (r.retCancNFe.cStat > 0) {
    *FretCancNFe = r.retCancNFe;
    FretCancNFe->versao = r.versao;
    achou = true;
    FProtocolo = r.retCancNFe.nProt;
    FDhRecbto = r.retCancNFe.dhRecbto;
    FPMsg = r.xMotivo;
  }
  FprotNFe->Assign(r.protNFe);
  // Each event is read again from its own text: the list owns its readers.
  std::string eventos;
  const std::size_t iniEv = FPRetWS.find("<procEventoNFe");
  if (iniEv != std::string::npos) {
    // The events are the last part of the answer. If the closing tag is missing, everything up to
    // the end of the text is taken.
    const std::size_t fimEv = FPRetWS.find("</retConsSitNFe", iniEv);
    eventos = FPRetWS.substr(iniEv, fimEv == std::string::npos ? std::string::npos : fimEv - iniEv);
    FprocEventoNFe->Clear();
    std::string resto = eventos;
    for (;;) {
      const std::size_t a = resto.find("<procEventoNFe"), b = resto.find("</procEventoNFe>");
      // Ends the loop when no complete event is left, and also on a truncated one.
      if (a == std::string::npos || b == std::string::npos || b < a) break;
      // 16 is the length of "</procEventoNFe>", so the piece includes its closing tag and the rest
      // starts right after it.
      const std::string peca = resto.substr(a, b + 16 - a);
      resto = resto.substr(b + 16);
      TRetEventoNFe& ev = FprocEventoNFe->New()->RetEventoNFe;
      ev.Leitor.SetArquivo(peca);
      ev.LerXml();
      ev.XML = peca;
      for (const TRetInfEventoCollectionItem* item : ev.retEvento) {
        const TRetInfEvento& re = item->RetInfEvento;
        // Both kinds of cancellation count, and with several of them the last one in the answer
        // prevails.
        if (re.tpEvento == teCancelamento || re.tpEvento == teCancSubst) {
          achou = true;
          FProtocolo = re.nProt;
          FDhRecbto = re.dhRegEvento;
          FPMsg = re.xMotivo;
        }
      }
    }
  }
  if (!achou && !r.protNFe.nProt.empty()) {
    FProtocolo = r.protNFe.nProt;
    FDhRecbto = r.protNFe.dhRecbto;
    FPMsg = r.protNFe.xMotivo;
  }
  const bool resultado = TVURuNFe::CstatProcessado(r.cStat) || TVURuNFe::CstatCancelada(r.cStat);
  if (!resultado) return false;
  // The protocol of another key is not this note's, whatever the status says.
  const std::string chaveProt = FiltrarDigitos(r.protNFe.chNFe);
  // Checked before the note is touched, so a mismatch changes nothing in it. An answer without a
  // protocol key passes.
  if (!chaveProt.empty() && chaveProt != FNFeChave) {
    FPMsg = FXMotivo = "Protocolo de outro documento: chave " + chaveProt;
    return false;
  }

  NotaFiscal* nota = nullptr;
  for (int i = 0; i < FNotasFiscais.Count() && !nota; ++i)
    if (FNotasFiscais[i].NumID() == FNFeChave) nota = &FNotasFiscais[i];
  TConfiguracoesNFe& conf = *FPConfiguracoesNFe;
  if (nota) {
    // The protocol text alone is enough to update, but a cancelled note is left out unless
    // AtualizarXMLCancelado is on. The last test can bring it back: with status 101, the option
    // off and a protocol of status 100, the update goes ahead and attaches the authorization
    // protocol.
    bool atualizar = !r.XMLprotNFe.empty();
    if (TVURuNFe::CstatCancelada(r.cStat) && !conf.Geral().AtualizarXMLCancelado) atualizar = false;
    if (!atualizar && TVURuNFe::CstatProcessado(r.protNFe.cStat)) atualizar = true;
    // A note not signed here has no digest to hold the protocol against.
    if (!nota->NFe().signature().DigestValue.empty()) {
      // An empty text means that the protocol matches. Otherwise the exception leaves before the
      // note's registered protocol is changed.
      const std::string naoConfere = ProtocoloNaoConfere(conf, *nota, r.protNFe.cStat, r.protNFe.digVal);
      if (!naoConfere.empty()) {
        FPMsg = naoConfere;
        throw EVURuNFeException(naoConfere);
      }
    }
    TProcNFe& reg = nota->NFe().procNFe;
    // Recorded even when the XML is not updated, so the note still shows its current status.
    reg.cStat = r.cStat;
    if (atualizar) {
      // The cancellation's date and protocol replace those of the authorization, and the XML is
      // generated again from these fields.
      if (TVURuNFe::CstatCancelada(r.cStat) && conf.Geral().AtualizarXMLCancelado) {
        reg.tpAmb = r.tpAmb;
        reg.verAplic = r.verAplic;
        reg.chNFe = r.chNfe;
        reg.cStat = r.cStat;
        reg.xMotivo = r.xMotivo;
        reg.dhRecbto = FDhRecbto;
        reg.nProt = FProtocolo;
        reg.digVal = r.protNFe.digVal;
        reg.Versao = r.protNFe.Versao;
        nota->GerarXML();
      } else {
        // Attributes quoted with apostrophes are brought to double quotes before the text joins
        // the note's XML.
        std::string xmlProt = r.XMLprotNFe;
        for (char& c : xmlProt)
          if (c == '\'') c = '"';
        TProcNFe prot;
        prot.Assign(r.protNFe);
        AnexarProtocoloNaNota(*this, *nota, prot, xmlProt,
                              r.protNFe.Versao.empty() ? FPVersaoServico : r.protNFe.Versao);
        // Saving comes below, whatever SalvarApenasNFeProcessadas says.
      }
    }
    FRetNFeDFe.clear();
    if (!eventos.empty()) {
      // Built after the note was updated, so the combined document carries the note as it now
      // stands, followed by the events exactly as received.
      FRetNFeDFe = std::string(CDeclaracaoXmlUTF8) + "<NFeDFe><procNFe versao=\"" + Fversao + "\">" +
                   ConteudoDoElemento(nota->XMLOriginal(), "nfeProc") + "</procNFe><procEventoNFe versao=\"" +
                   Fversao + "\">" + eventos + "</procEventoNFe></NFeDFe>";
    }
    if (conf.Arquivos().Salvar && atualizar) {
      // The folder follows either the issue date or today's date, depending on EmissaoPathNFe.
      const TDateTime data = conf.Arquivos().EmissaoPathNFe ? nota->NFe().Ide.dEmi : Now();
      const std::string pasta = CaminhoComBarra(
          conf.Arquivos().GetPathNFe(data, nota->NFe().Emit.CNPJCPF, nota->NFe().Emit.IE, nota->NFe().Ide.modelo));
      if (!FRetNFeDFe.empty()) FPDFeOwner->Gravar(FNFeChave + "-NFeDFe.xml", FRetNFeDFe, pasta, true);
      std::string gravado;
      // A note loaded from an existing file is rewritten in place. The standard file is then
      // written only if its path differs, so the same file is not saved twice.
      if (!nota->NomeArq().empty() && std::filesystem::exists(nota->NomeArq())) {
        FPDFeOwner->Gravar(nota->NomeArq(), nota->XMLOriginal(), "", true);
        gravado = nota->NomeArq();
      }
      if (nota->CalcularNomeArquivoCompleto() != gravado) nota->GravarXML();
      if (ExtrairEventos) GravarEventosExtraidos(eventos);
    }
  } else if (ExtrairEventos && conf.Arquivos().Salvar && !eventos.empty()) {
    // With no matching note loaded, the events are all there is to save, and the update rule above
    // does not apply.
    GravarEventosExtraidos(eventos);
  }
  return true;
}

// The text is taken by value because each pass cuts off the event it has handled.
void TNFeConsulta::GravarEventosExtraidos(std::string Eventos) {
  TConfiguracoesNFe& conf = *FPConfiguracoesNFe;
  for (;;) {
    const std::size_t a = Eventos.find("<procEventoNFe"), b = Eventos.find("</procEventoNFe>");
    if (a == std::string::npos || b == std::string::npos || b < a) return;
    const std::string peca = Eventos.substr(a, b + 16 - a);
    Eventos = Eventos.substr(b + 16);
    // The event gets a new opening tag with the answer's version and the namespace, in place of
    // the one it came with, so that the file stands on its own.
    const std::string refeito = "<procEventoNFe versao=\"" + Fversao + "\" " + std::string(NAME_SPACE) + ">" +
                                ConteudoDoElemento(peca, "procEventoNFe") + "</procEventoNFe>";
    std::string nome;
    const std::size_t id = refeito.find("Id=");
    if (id == std::string::npos) {
      // An event without an Id is named by the time of saving.
      nome = FormatDateTime("yyyymmddhhnnss", Now());
    } else {
      // Skips the 6 characters of Id="ID and takes the 52 digits of an event Id: 6 of type, 44 of
      // key and 2 of sequence.
      nome = refeito.substr(id + 6, 52);
      // The name comes from the answer: only an event Id's digits make one.
      if (nome.size() != 52 || !SoDigitos(nome)) continue;
    }
    bool ok = false;
    const TVURuTpEvento tipo = CodigoParaTpEvento(ok, ConteudoTagSimples(peca, "tpEvento"));
    const std::string pasta = CaminhoComBarra(conf.Arquivos().GetPathEvento(tipo, ConteudoTagSimples(peca, "CNPJ")));
    FPDFeOwner->Gravar(nome + "-procEventoNFe.xml", refeito, pasta, true);
  }
}

// A receipt date of zero means that none was given, and its line is left blank.
std::string TNFeConsulta::MontarMsgLog() {
  return LinhaSit("Versão Layout", Fversao) + LinhaSit("Identificador", FNFeChave) +
         LinhaSit("Ambiente", TipoAmbienteParaCodigo(FTpAmb)) + LinhaSit("Versão Aplicativo", FverAplic) +
         LinhaSit("Status Código", std::to_string(FcStat)) + LinhaSit("Status Descrição", FXMotivo) +
         LinhaSit("UF", CodigoIBGEParaSiglaUF(FcUF)) + LinhaSit("Chave Acesso", FNFeChave) +
         LinhaSit("Recebimento", FDhRecbto == 0 ? std::string() : FormatarDataHoraBrasil(FDhRecbto)) +
         LinhaSit("Protocolo", FProtocolo) + LinhaSit("Digest Value", FprotNFe->digVal);
}
