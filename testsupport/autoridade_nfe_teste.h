#pragma once
// A local tax authority for the NF-e web-service tests, on the scripted HTTPS
// server (servidor_teste.h) at 127.0.0.1: it requires a client certificate of
// the test authority, serves the authorization, receipt and protocol-query
// operations of layout 4.00 (and the status, voiding, registry, CSC,
// distribution and any other operation a test routes) with answers the test
// scripts in turn (delays included), and checks what it received: the SOAP 1.2 envelope, the content
// type with the action, the body element with its namespace and the message
// valid against its official schema.
//
// It counts what it receives (Recebidas, Ordem) and answers what a test
// scripts, status by status (MotivoDoStatus gives the usual reasons). Like the
// real authority, its authorisations state the digest of the note they
// authorise, the one it received (ProtNFe).
// The answers are written from the official ret* schemas' element lists.
// The event reception answers retEnvEvento scripts (128 with a result per
// event) in the state, the national environment and São Paulo's EPEC.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "certificados_teste.h"
#include "servidor_teste.h"

namespace teste {

inline constexpr const char* kNSNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// One operation of the authority: its path, SOAP action and the schema stem of
// the message it takes.
struct OperacaoNFe {
  const char* caminho;
  const char* servico;  // namespace of the body element
  const char* acao;
  const char* raiz;     // root element of the message
  // The schema version of the message; nullptr: no official schema to check.
  const char* versao = "4.00";
  // The service-table key and section of the operations the table lists
  // beside the first three ("" is the state's own section), and the host
  // name the table gives for it.
  const char* chaveTabela = nullptr;
  const char* secao = "";
  const char* host = "127.0.0.1";
};
inline const OperacaoNFe kAutorizacao{"/ws/NFeAutorizacao4.asmx", "NFeAutorizacao4", "nfeAutorizacaoLote", "enviNFe"};
inline const OperacaoNFe kRetAutorizacao{"/ws/NFeRetAutorizacao4.asmx", "NFeRetAutorizacao4",
                                         "nfeRetAutorizacaoLote", "consReciNFe"};
inline const OperacaoNFe kConsulta{"/ws/NFeConsultaProtocolo4.asmx", "NFeConsultaProtocolo4", "nfeConsultaNF",
                                   "consSitNFe"};
inline const OperacaoNFe kStatus{"/ws/NFeStatusServico4.asmx", "NFeStatusServico4", "nfeStatusServicoNF",
                                 "consStatServ", "4.00", "NfeStatusServico_4.00"};
// The shared virtual authority, under the name "localhost" (the test server's
// certificate holds both names), so its address tells it from the state's.
inline const OperacaoNFe kStatusSVRS{"/ws/svrs/NFeStatusServico4.asmx", "NFeStatusServico4", "nfeStatusServicoNF",
                                     "consStatServ", "4.00", "NfeStatusServico_4.00", "SVRS", "localhost"};
inline const OperacaoNFe kInutilizacao{"/ws/NFeInutilizacao4.asmx", "NFeInutilizacao4", "nfeInutilizacaoNF",
                                       "inutNFe", "4.00", "NfeInutilizacao_4.00"};
inline const OperacaoNFe kCadastro{"/ws/CadConsultaCadastro4.asmx", "CadConsultaCadastro4", "consultaCadastro",
                                   "ConsCad", "2.00", "NfeConsultaCadastro_2.00"};
// Mato Grosso's registry: the same operation under its own path.
inline const OperacaoNFe kCadastroMT{"/ws/mt/CadConsultaCadastro4.asmx", "CadConsultaCadastro4", "consultaCadastro",
                                     "ConsCad", "2.00", "NfeConsultaCadastro_2.00", "MT"};
inline const OperacaoNFe kCSC{"/ws/CscNFCe.asmx", "CscNFCe", "admCscNFCe", "admCscNFCe", nullptr,
                              "AdministrarCSCNFCe_1.00"};
inline const OperacaoNFe kDistribuicao{"/ws/NFeDistribuicaoDFe.asmx", "NFeDistribuicaoDFe", "nfeDistDFeInteresse",
                                       "distDFeInt", "1.01", "NfeDistribuicaoDFe_1.01", "AN"};
// An address the service table does not know, for the generic send.
inline const OperacaoNFe kGenerica{"/ws/Generica.asmx", "Generica", "operacao", "", nullptr};
inline const OperacaoNFe* const kOperacoesTabela[] = {&kStatus, &kStatusSVRS, &kInutilizacao, &kCadastro,
                                                      &kCadastroMT, &kCSC, &kDistribuicao};
// Events: the state's reception (NF-e and NFC-e), the national environment's
// and São Paulo's EPEC of consumer notes.
inline const OperacaoNFe kEvento{"/ws/NFeRecepcaoEvento4.asmx", "NFeRecepcaoEvento4", "nfeRecepcaoEvento",
                                 "envEvento", "1.00"};
inline const OperacaoNFe kEventoAN{"/an/NFeRecepcaoEvento4.asmx", "NFeRecepcaoEvento4", "nfeRecepcaoEvento",
                                   "envEvento", "1.00"};
inline const OperacaoNFe kEventoEPEC{"/ws/EventoEPEC.asmx", "NFeRecepcaoEvento4", "nfeRecepcaoEvento",
                                     "envEvento", "1.00"};

// ---- Answers ----

inline std::string EnvelopeResposta(const OperacaoNFe& Op, const std::string& Mensagem) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                     "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg xmlns=\"") +
         kWsdl + Op.servico + "\">" + Mensagem + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The DigVal of a protocol that states no digest (an authority at fault).
inline const std::string kSemDigVal = "(sem digVal)";

// A protocol of the note of key Chave. DigVal "": an authorisation (100, 150)
// states the digest of the note of that key as this authority received it
// (the DigestValue of its signature, kept from the request that carried it;
// empty when none did), any other status states none; kSemDigVal: none; any
// other text: that digest.
inline std::string ProtNFe(const std::string& Chave, const std::string& DigVal, const std::string& NProt,
                           int CStat = 100, const std::string& XMotivo = "Autorizado o uso da NF-e") {
  std::string dig = DigVal;
  if (DigVal == kSemDigVal) dig.clear();
  else if (DigVal.empty() && (CStat == 100 || CStat == 150)) dig = "@{DigestValue:" + Chave + "}@";
  return std::string("<protNFe versao=\"4.00\"><infProt") + (NProt.empty() ? "" : " Id=\"ID" + NProt + "\"") +
         "><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" + Chave +
         "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" +
         (NProt.empty() ? "" : "<nProt>" + NProt + "</nProt>") +
         (dig.empty() ? "" : "<digVal>" + dig + "</digVal>") + "<cStat>" + std::to_string(CStat) +
         "</cStat><xMotivo>" + XMotivo + "</xMotivo></infProt></protNFe>";
}

// retEnviNFe of a synchronous batch (104 with its protocol) or of a rejected one.
inline std::string RetEnviNFe(int CStat, const std::string& XMotivo, const std::string& Prot = "") {
  return std::string("<retEnviNFe xmlns=\"") + kNSNFe +
         "\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo +
         "</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" + Prot + "</retEnviNFe>";
}

// retEnviNFe of a batch received for later processing (103).
inline std::string RetEnviNFeRecebido(const std::string& NRec) {
  return std::string("<retEnviNFe xmlns=\"") + kNSNFe +
         "\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>103</cStat>"
         "<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF><infRec><nRec>" +
         NRec + "</nRec><tMed>1</tMed></infRec></retEnviNFe>";
}

inline std::string RetConsReciNFe(const std::string& NRec, int CStat, const std::string& XMotivo,
                                  const std::string& Prots = "") {
  return std::string("<retConsReciNFe xmlns=\"") + kNSNFe +
         "\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><nRec>" + NRec +
         "</nRec><cStat>" + std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo +
         "</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" + Prots + "</retConsReciNFe>";
}

inline std::string RetConsSitNFe(int CStat, const std::string& XMotivo, const std::string& Chave,
                                 const std::string& Prot = "", const std::string& Eventos = "") {
  return std::string("<retConsSitNFe xmlns=\"") + kNSNFe +
         "\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo +
         "</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T12:31:00-03:00</dhRecbto><chNFe>" + Chave + "</chNFe>" + Prot +
         Eventos + "</retConsSitNFe>";
}

inline std::string RetConsStatServ(int CStat, const std::string& XMotivo, const std::string& DhRecbto, int TMed,
                                   const std::string& XObs = "") {
  return std::string("<retConsStatServ xmlns=\"") + kNSNFe +
         "\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo + "</xMotivo><cUF>35</cUF><dhRecbto>" + DhRecbto +
         "</dhRecbto><tMed>" + std::to_string(TMed) + "</tMed>" + (XObs.empty() ? "" : "<xObs>" + XObs + "</xObs>") +
         "</retConsStatServ>";
}

// The answer to a voiding of numbers Ini..Fin of series 1, model 65, year 24.
inline std::string RetInutNFe(int CStat, const std::string& XMotivo, const std::string& CNPJ, int Ini, int Fin,
                              const std::string& NProt = "") {
  return std::string("<retInutNFe xmlns=\"") + kNSNFe +
         "\" versao=\"4.00\"><infInut><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo +
         "</xMotivo><cUF>35</cUF><ano>24</ano><CNPJ>" + CNPJ + "</CNPJ><mod>65</mod><serie>1</serie><nNFIni>" +
         std::to_string(Ini) + "</nNFIni><nNFFin>" + std::to_string(Fin) +
         "</nNFFin><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" + (NProt.empty() ? "" : "<nProt>" + NProt +
         "</nProt>") + "</infInut></retInutNFe>";
}

inline std::string RetConsCad(int CStat, const std::string& XMotivo, const std::string& UF,
                              const std::string& InfCad = "") {
  return std::string("<retConsCad xmlns=\"") + kNSNFe +
         "\" versao=\"2.00\"><infCons><verAplic>SP-CAD-1.0</verAplic><cStat>" + std::to_string(CStat) +
         "</cStat><xMotivo>" + XMotivo + "</xMotivo><UF>" + UF +
         "</UF><CNPJ>12345678000195</CNPJ><dhCons>2024-01-15T12:30:05-03:00</dhCons><cUF>35</cUF>" + InfCad +
         "</infCons></retConsCad>";
}

// Codes: pairs of id and CSC.
inline std::string RetAdmCscNFCe(int CStat, const std::string& XMotivo,
                                 const std::vector<std::pair<std::string, std::string>>& Codigos = {}) {
  std::string r = std::string("<retAdmCscNFCe xmlns=\"") + kNSNFe +
                  "\" versao=\"1.00\"><tpAmb>1</tpAmb><indOp>1</indOp><cStat>" + std::to_string(CStat) +
                  "</cStat><xMotivo>" + XMotivo + "</xMotivo>";
  for (const auto& [id, csc] : Codigos)
    r += "<dadosCsc><idCsc>" + id + "</idCsc><codigoCsc>" + csc + "</codigoCsc></dadosCsc>";
  return r + "</retAdmCscNFCe>";
}

// One distributed document: its NSU, schema file name and the Base64 of the
// gzipped document (the test packs it).
struct DocZipTeste {
  std::string nsu, schema, base64;
};
inline std::string RetDistDFeInt(int CStat, const std::string& XMotivo, const std::string& UltNSU,
                                 const std::string& MaxNSU, const std::vector<DocZipTeste>& Docs = {}) {
  std::string r = std::string("<retDistDFeInt xmlns=\"") + kNSNFe +
                  "\" versao=\"1.01\"><tpAmb>1</tpAmb><verAplic>1.4.0</verAplic><cStat>" + std::to_string(CStat) +
                  "</cStat><xMotivo>" + XMotivo + "</xMotivo><dhResp>2024-01-15T12:30:05-03:00</dhResp><ultNSU>" +
                  UltNSU + "</ultNSU><maxNSU>" + MaxNSU + "</maxNSU>";
  if (!Docs.empty()) {
    r += "<loteDistDFeInt>";
    for (const DocZipTeste& d : Docs)
      r += "<docZip NSU=\"" + d.nsu + "\" schema=\"" + d.schema + "\">" + d.base64 + "</docZip>";
    r += "</loteDistDFeInt>";
  }
  return r + "</retDistDFeInt>";
}

// One event's result in retEnvEvento (135 registered and linked, 136
// registered only, 155 a late cancellation, or a rejection without protocol).
inline std::string RetEvento(const std::string& Chave, const std::string& TpEvento, int NSeq, int CStat,
                             const std::string& XMotivo, const std::string& NProt = "") {
  return std::string("<retEvento versao=\"1.00\"><infEvento") + (NProt.empty() ? "" : " Id=\"ID" + NProt + "\"") +
         "><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo + "</xMotivo><chNFe>" + Chave + "</chNFe><tpEvento>" +
         TpEvento + "</tpEvento><xEvento>Evento</xEvento><nSeqEvento>" + std::to_string(NSeq) +
         "</nSeqEvento><dhRegEvento>2024-01-16T09:00:05-03:00</dhRegEvento>" +
         (NProt.empty() ? "" : "<nProt>" + NProt + "</nProt>") + "</infEvento></retEvento>";
}

// A registered event as the protocol query lists it (procEventoNFe): a
// correction letter (110110) with its text, or any other event type.
inline std::string ProcEventoNFe(const std::string& Chave, const std::string& TpEvento, int NSeq,
                                 const std::string& XCorrecao, const std::string& NProt, int CStat = 135) {
  const std::string seq = (NSeq % 100 < 10 ? "0" : "") + std::to_string(NSeq % 100);
  const std::string det =
      TpEvento == "110110"
          ? "<detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento><xCorrecao>" + XCorrecao +
                "</xCorrecao><xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do "
                "Convenio S/N, de 15 de dezembro de 1970</xCondUso></detEvento>"
          : "<detEvento versao=\"1.00\"><descEvento>Evento</descEvento></detEvento>";
  return std::string("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID") + TpEvento +
         Chave + seq + "\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + Chave +
         "</chNFe><dhEvento>2024-01-16T09:00:00-03:00</dhEvento><tpEvento>" + TpEvento + "</tpEvento><nSeqEvento>" +
         std::to_string(NSeq) + "</nSeqEvento><verEvento>1.00</verEvento>" + det + "</infEvento></evento>" +
         RetEvento(Chave, TpEvento, NSeq, CStat, "Evento registrado e vinculado a NF-e", NProt) + "</procEventoNFe>";
}

// retEnvEvento: 128 (batch processed) with its results, or a batch rejection.
inline std::string RetEnvEvento(int CStat, const std::string& XMotivo, const std::string& Resultados = "",
                                int IdLote = 1) {
  return std::string("<retEnvEvento xmlns=\"") + kNSNFe + "\" versao=\"1.00\"><idLote>" + std::to_string(IdLote) +
         "</idLote><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo + "</xMotivo>" + Resultados + "</retEnvEvento>";
}

// The authority's usual reason for a status, for answers a test scripts by code
// alone (a lost answer's settling query, a batch still in process).
inline std::string MotivoDoStatus(int CStat) {
  switch (CStat) {
    case 100: return "Autorizado o uso da NF-e";
    case 103: return "Lote recebido com sucesso";
    case 104: return "Lote processado";
    case 105: return "Lote em processamento";
    case 108: return "Serviço Paralisado Momentaneamente (curto prazo)";
    case 109: return "Serviço Paralisado sem Previsão";
    case 204: return "Rejeição: Duplicidade de NF-e";
    case 217: return "Rejeição: NF-e não consta na base de dados da SEFAZ";
    case 539: return "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso";
    case 656: return "Rejeição: Consumo Indevido";
    case 999: return "Rejeição: Erro não catalogado";
    default: return "Status " + std::to_string(CStat);
  }
}

// A protocol query answered by code only (no protocol): 108, 109, 656, 999, 217.
inline std::string RetConsSitNFe(int CStat, const std::string& Chave) {
  return RetConsSitNFe(CStat, MotivoDoStatus(CStat), Chave);
}

// ---- The authority ----

class AutoridadeNFe {
 public:
  struct Roteiro {
    std::vector<nlohmann::json> autorizacao = {}, retAutorizacao = {}, consulta = {};
    std::vector<nlohmann::json> evento = {}, eventoAN = {}, eventoEPEC = {};
    // The answers of any other operation.
    std::vector<std::pair<const OperacaoNFe*, std::vector<nlohmann::json>>> outras = {};
    // What the authority received before this server started (NotasConhecidas()
    // of the one a test replaces): the notes it knows (see Conhecer).
    std::vector<std::string> notasConhecidas = {};
  };

  // Schemas: the folder of the official schemas, used to check the messages.
  AutoridadeNFe(const Roteiro& R, const std::string& Schemas) : fSchemas(Schemas) {
    nlohmann::json rotas = nlohmann::json::array();
    const auto rota = [&rotas](const OperacaoNFe& op, const std::vector<nlohmann::json>& resp) {
      if (!resp.empty()) rotas.push_back({{"method", "POST"}, {"path", op.caminho}, {"responses", resp}});
    };
    rota(kAutorizacao, R.autorizacao);
    rota(kRetAutorizacao, R.retAutorizacao);
    rota(kConsulta, R.consulta);
    for (const auto& [op, resp] : R.outras) rota(*op, resp);
    rota(kEvento, R.evento);
    rota(kEventoAN, R.eventoAN);
    rota(kEventoEPEC, R.eventoEPEC);
    const CertificadoTeste& s = AutoridadeTeste::Comum().Servidor();
    // Every note a request carries is known by its key from then on, with the
    // digest of its signature, which the protocols of that key state. Like the
    // real authority, it keeps the first note it got under a key: a different
    // note sent later under that key never changes what its protocols state.
    nlohmann::json digest = nlohmann::json::object();
    digest["name"] = "DigestValue";
    digest["pattern"] = "<infNFe[^>]*Id=\"NFe([0-9]{44})\".*?<DigestValue>([^<]*)</DigestValue>";
    digest["first"] = true;
    fPastaVistos = PastaTemporaria();
    nlohmann::json memoria = nlohmann::json::object();
    memoria["remember"] = nlohmann::json::array({digest});
    memoria["seen_file"] = fPastaVistos + "/vistos.xml";
    for (const std::string& n : R.notasConhecidas) Conhecer(n);
    fServidor =
        std::make_unique<Servidor>(rotas, TLSServidor{s.pem, s.chave, AutoridadeTeste::Comum().CA()}, memoria);
  }

  // An answer delay that outlasts any client time-out and the test itself: the
  // request is received and logged, its answer held until the server stops.
  // A lost answer so made never races the client's clock.
  static constexpr double kRetida = 3600;

  static nlohmann::json Responder(const OperacaoNFe& Op, const std::string& Mensagem, double Atraso = 0) {
    nlohmann::json r = Resposta(200, EnvelopeResposta(Op, Mensagem),
                                {{"Content-Type", "application/soap+xml; charset=utf-8"}});
    if (Atraso > 0) r["delay"] = Atraso;
    return r;
  }

  // The service table of São Paulo's NFC-e (production and homologation)
  // pointing at this server, written into Pasta; returns the file's name.
  std::string GravarTabelaServicos(const std::string& Pasta) const {
    const std::string base = fServidor->Base();
    std::string ini;
    for (const char* amb : {"P", "H"}) {
      ini += std::string("[NFCe_SP_") + amb + "]\n";
      ini += "NfeAutorizacao_4.00=" + base + kAutorizacao.caminho + "\n";
      ini += "NfeRetAutorizacao_4.00=" + base + kRetAutorizacao.caminho + "\n";
      ini += "NfeConsultaProtocolo_4.00=" + base + kConsulta.caminho + "\n";
      for (const OperacaoNFe* op : kOperacoesTabela)
        if (std::string(op->secao).empty())
          ini += std::string(op->chaveTabela) + "=" + Base(*op) + op->caminho + "\n";
      ini += std::string("RecepcaoEvento_1.00=") + base + kEvento.caminho + "\n";
      ini += std::string("EventoEPEC_1.00=") + base + kEventoEPEC.caminho + "\n";
      ini += "URL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode\n";
      ini += "URL-ConsultaNFCe=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n";
      ini += "WSDL=WSDL_V4_TESTE\nSoapAction=SOAP_V4_TESTE\n\n";
    }
    // The national environment serves both models: a distribution by key
    // goes to the section of the key's model.
    for (const char* modelo : {"NFCe", "NFe"})
      for (const char* secao : {"SVRS", "AN", "MT"})
        for (const char* amb : {"P", "H"}) {
          ini += std::string("[") + modelo + "_" + secao + "_" + amb + "]\n";
          for (const OperacaoNFe* op : kOperacoesTabela)
            if (std::string(op->secao) == secao)
              ini += std::string(op->chaveTabela) + "=" + Base(*op) + op->caminho + "\n";
          // Mato Grosso's other services are those of the shared virtual authority.
          if (std::string(secao) == "MT") ini += std::string("Usar=") + modelo + "_SVRS_" + amb + "\n";
          // The events the state does not take go to the national environment.
          if (std::string(secao) == "AN") ini += std::string("RecepcaoEvento_1.00=") + base + kEventoAN.caminho + "\n";
          ini += "\n";
        }
    // The authorization, protocol query and events of NF-e in the state; their
    // namespace and action are the layout's defaults.
    for (const char* amb : {"P", "H"})
      ini += std::string("[NFe_SP_") + amb + "]\nNfeAutorizacao_4.00=" + base + kAutorizacao.caminho +
             "\nNfeRetAutorizacao_4.00=" + base + kRetAutorizacao.caminho +
             "\nNfeConsultaProtocolo_4.00=" + base + kConsulta.caminho +
             "\nRecepcaoEvento_1.00=" + base + kEvento.caminho + "\n\n";
    ini += "[WSDL_V4_TESTE]\n";
    for (const OperacaoNFe* op : {&kAutorizacao, &kRetAutorizacao, &kConsulta})
      ini += std::string(op == &kAutorizacao ? "NFeAutorizacao" : op == &kConsulta ? "NFeConsultaProtocolo"
                                                                                   : "NFeRetAutorizacao") +
             "_4.00=" + kWsdl + op->servico + "\n";
    ini += "\n[SOAP_V4_TESTE]\n";
    for (const OperacaoNFe* op : {&kAutorizacao, &kRetAutorizacao, &kConsulta})
      ini += std::string(op == &kAutorizacao ? "NFeAutorizacao" : op == &kConsulta ? "NFeConsultaProtocolo"
                                                                                   : "NFeRetAutorizacao") +
             "_4.00=" + kWsdl + op->servico + "/" + op->acao + "\n";
    const std::string nome = Pasta + "/servicos-teste.ini";
    std::ofstream(nome) << ini;
    return nome;
  }

  std::vector<Requisicao> Requisicoes(const OperacaoNFe& Op) const {
    std::vector<Requisicao> r;
    for (auto& q : fServidor->Requisicoes())
      if (q.caminho == Op.caminho) r.push_back(q);
    return r;
  }
  std::vector<Requisicao> Todas() const { return fServidor->Requisicoes(); }
  // The notes of Xml are known to this authority from now on, as if another
  // station had sent them: its protocols of their keys state their digests.
  void Conhecer(const std::string& Xml) {
    fConhecidas.push_back(Xml);
    std::ofstream(fPastaVistos + "/vistos.xml", std::ios::binary | std::ios::app) << Xml << "\n";
  }
  // Every body carrying notes this authority received, and what it was told
  // it knows: for the Roteiro of the one that replaces it.
  std::vector<std::string> NotasConhecidas() const {
    std::vector<std::string> r = fConhecidas;
    for (const Requisicao& q : Todas())
      if (q.corpo.find("<infNFe") != std::string::npos) r.push_back(q.corpo);
    return r;
  }
  ~AutoridadeNFe() {
    std::error_code ec;
    std::filesystem::remove_all(fPastaVistos, ec);
  }
  AutoridadeNFe(const AutoridadeNFe&) = delete;
  AutoridadeNFe& operator=(const AutoridadeNFe&) = delete;
  // How many requests of the operation arrived so far.
  std::size_t Recebidas(const OperacaoNFe& Op) const { return Requisicoes(Op).size(); }
  // The root of each message received, in order of arrival ("enviNFe",
  // "consReciNFe", "consSitNFe", ...; "?" for a path this authority does not serve).
  std::vector<std::string> Ordem() const {
    std::vector<std::string> r;
    for (const auto& q : fServidor->Requisicoes()) {
      std::string raiz = "?";
      for (const OperacaoNFe* op : {&kAutorizacao, &kRetAutorizacao, &kConsulta, &kEvento, &kEventoAN, &kEventoEPEC})
        if (q.caminho == op->caminho) raiz = op->raiz;
      for (const OperacaoNFe* op : kOperacoesTabela)
        if (q.caminho == op->caminho) raiz = op->raiz;
      r.push_back(raiz);
    }
    return r;
  }
  // The server's address under the operation's host name.
  std::string Base(const OperacaoNFe& Op) const {
    std::string b = fServidor->Base();
    const std::size_t p = b.find("127.0.0.1");
    if (p != std::string::npos) b.replace(p, 9, Op.host);
    return b;
  }
  std::string Base() const { return fServidor->Base(); }

  // "" when the request is a sound SOAP 1.2 call of the operation; else what
  // is wrong with it.
  std::string Verificar(const Requisicao& Q, const OperacaoNFe& Op) const {
    const std::string acao = std::string(kWsdl) + Op.servico + "/" + Op.acao;
    const std::string tipo = Q.Cabecalho("Content-Type");
    if (tipo.find("application/soap+xml; charset=utf-8") != 0) return "Content-Type: " + tipo;
    if (tipo.find("action=\"" + acao + "\"") == std::string::npos && Q.Cabecalho("SOAPAction").find(acao) ==
                                                                          std::string::npos)
      return "ação ausente: " + tipo + " / " + Q.Cabecalho("SOAPAction");
    if (Q.sujeitoCliente.empty()) return "sem certificado do cliente";
    const std::string& c = Q.corpo;
    if (c.find("<soap12:Envelope ") == std::string::npos ||
        c.find("xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"") == std::string::npos)
      return "envelope SOAP 1.2 ausente";
    if (c.find('\n') != std::string::npos || c.find('\r') != std::string::npos) return "quebra de linha";
    return VerificarCorpo(c, Op, "nfeDadosMsg");
  }

 // The body element with the operation's namespace holding the message (inside
  // an "nfeDadosMsg" group when the body element is another), whose root is
  // in the NF-e namespace and valid against its schema.
  std::string VerificarCorpo(const std::string& c, const OperacaoNFe& Op, const std::string& Corpo) const {
    const std::string abre = "<" + Corpo + " xmlns=\"" + kWsdl + Op.servico + "\">";
    const std::size_t ini = c.find(abre), fim = c.find("</" + Corpo + ">");
    if (ini == std::string::npos || fim == std::string::npos) return "corpo " + Corpo + " ausente";
    std::string msg = c.substr(ini + abre.size(), fim - ini - abre.size());
    if (Corpo != "nfeDadosMsg") {
      if (msg.rfind("<nfeDadosMsg>", 0) != 0 || msg.size() < 27 || msg.substr(msg.size() - 14) != "</nfeDadosMsg>")
        return "grupo nfeDadosMsg ausente: " + msg.substr(0, 80);
      msg = msg.substr(13, msg.size() - 27);
    }
    if (msg.find(std::string("<") + Op.raiz + " xmlns=\"" + kNSNFe + "\"") != 0) return "raiz: " + msg.substr(0, 80);
    if (!Op.versao) return "";
    return ValidarSchema(msg, Op.raiz, Op.versao);
  }

 private:
  // xmllint against the official schema of the message (enviNFe has none of
  // its own: its type is declared around the note's layout).
  std::string ValidarSchema(const std::string& Msg, const std::string& Raiz, const std::string& Versao = "4.00") const {
    const std::string pasta = PastaTemporaria();
    // The schema files are named by the root with its first letter in lower
    // case ("ConsCad" in consCad_v2.00.xsd).
    std::string stem = Raiz;
    if (!stem.empty()) stem[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(stem[0])));
    std::string xsd = fSchemas + "/" + stem + "_v" + Versao + ".xsd";
    if (Raiz == "enviNFe") {
      xsd = pasta + "/enviNFe_v4.00.xsd";
      std::ofstream(xsd) << "<?xml version=\"1.0\"?><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                            "xmlns=\"http://www.portalfiscal.inf.br/nfe\" targetNamespace=\"http://www.portalfiscal."
                            "inf.br/nfe\" elementFormDefault=\"qualified\"><xs:include schemaLocation=\"file://"
                         << fSchemas << "/leiauteNFe_v4.00.xsd\"/><xs:element name=\"enviNFe\" type=\"TEnviNFe\"/>"
                                        "</xs:schema>";
    }
    const std::string arq = pasta + "/msg.xml";
    std::ofstream(arq, std::ios::binary) << Msg;
    const bool ok = Rodar({"xmllint", "--noout", "--schema", xsd, arq});
    std::string erro;
    if (!ok) erro = "mensagem fora do schema: " + SaidaDe({"xmllint", "--noout", "--schema", xsd, arq});
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
    return erro;
  }

  std::string fSchemas;
  std::string fPastaVistos;                // the file of what it is told it knows
  std::vector<std::string> fConhecidas;
  std::unique_ptr<Servidor> fServidor;
};

}  // namespace teste
