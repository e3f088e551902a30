#pragma once
// A local tax authority for the NF-e web-service tests, on the scripted HTTPS
// server (servidor_teste.h) at 127.0.0.1: it requires a client certificate of
// the test authority, serves the authorization, receipt and protocol-query
// operations of layout 4.00 with answers the test scripts in turn (delays
// included), and checks what it received: the SOAP 1.2 envelope, the content
// type with the action, the body element with its namespace and the message
// valid against its official schema.
//
// The answers are written from the official ret* schemas' element lists.
// The event reception answers retEnvEvento scripts (128 with a result per
// event) in the state, the national environment and São Paulo's EPEC.

#include <gtest/gtest.h>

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
  const char* versao = "4.00";  // version of the message's schema
};
inline const OperacaoNFe kAutorizacao{"/ws/NFeAutorizacao4.asmx", "NFeAutorizacao4", "nfeAutorizacaoLote", "enviNFe"};
inline const OperacaoNFe kRetAutorizacao{"/ws/NFeRetAutorizacao4.asmx", "NFeRetAutorizacao4",
                                         "nfeRetAutorizacaoLote", "consReciNFe"};
inline const OperacaoNFe kConsulta{"/ws/NFeConsultaProtocolo4.asmx", "NFeConsultaProtocolo4", "nfeConsultaNF",
                                   "consSitNFe"};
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

inline std::string ProtNFe(const std::string& Chave, const std::string& DigVal, const std::string& NProt,
                           int CStat = 100, const std::string& XMotivo = "Autorizado o uso da NF-e") {
  return std::string("<protNFe versao=\"4.00\"><infProt") + (NProt.empty() ? "" : " Id=\"ID" + NProt + "\"") +
         "><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" + Chave +
         "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" +
         (NProt.empty() ? "" : "<nProt>" + NProt + "</nProt>") +
         (DigVal.empty() ? "" : "<digVal>" + DigVal + "</digVal>") + "<cStat>" + std::to_string(CStat) +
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

// retEnvEvento: 128 (batch processed) with its results, or a batch rejection.
inline std::string RetEnvEvento(int CStat, const std::string& XMotivo, const std::string& Resultados = "",
                                int IdLote = 1) {
  return std::string("<retEnvEvento xmlns=\"") + kNSNFe + "\" versao=\"1.00\"><idLote>" + std::to_string(IdLote) +
         "</idLote><tpAmb>1</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" +
         std::to_string(CStat) + "</cStat><xMotivo>" + XMotivo + "</xMotivo>" + Resultados + "</retEnvEvento>";
}

// ---- The authority ----

class AutoridadeNFe {
 public:
  struct Roteiro {
    std::vector<nlohmann::json> autorizacao = {}, retAutorizacao = {}, consulta = {};
    std::vector<nlohmann::json> evento = {}, eventoAN = {}, eventoEPEC = {};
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
    rota(kEvento, R.evento);
    rota(kEventoAN, R.eventoAN);
    rota(kEventoEPEC, R.eventoEPEC);
    const CertificadoTeste& s = AutoridadeTeste::Comum().Servidor();
    fServidor = std::make_unique<Servidor>(rotas, TLSServidor{s.pem, s.chave, AutoridadeTeste::Comum().CA()});
  }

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
      ini += std::string("RecepcaoEvento_1.00=") + base + kEvento.caminho + "\n";
      ini += std::string("EventoEPEC_1.00=") + base + kEventoEPEC.caminho + "\n";
      ini += "URL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode\n";
      ini += "URL-ConsultaNFCe=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n";
      ini += "WSDL=WSDL_V4_TESTE\nSoapAction=SOAP_V4_TESTE\n\n";
    }
    // The events of NF-e in the state and in the national environment; their
    // namespace and action are the layout's defaults.
    for (const char* amb : {"P", "H"}) {
      ini += std::string("[NFe_SP_") + amb + "]\nNfeConsultaProtocolo_4.00=" + base + kConsulta.caminho +
             "\nRecepcaoEvento_1.00=" + base + kEvento.caminho + "\n\n";
      for (const char* modelo : {"NFe", "NFCe"})
        ini += std::string("[") + modelo + "_AN_" + amb + "]\nRecepcaoEvento_1.00=" + base + kEventoAN.caminho +
               "\n\n";
    }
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
    const std::string corpo = std::string("<nfeDadosMsg xmlns=\"") + kWsdl + Op.servico + "\">";
    const std::size_t ini = c.find(corpo), fim = c.find("</nfeDadosMsg>");
    if (ini == std::string::npos || fim == std::string::npos) return "corpo nfeDadosMsg ausente";
    const std::string msg = c.substr(ini + corpo.size(), fim - ini - corpo.size());
    if (msg.find(std::string("<") + Op.raiz + " xmlns=\"" + kNSNFe + "\"") != 0) return "raiz: " + msg.substr(0, 80);
    return ValidarSchema(msg, Op.raiz, Op.versao);
  }

 private:
  // xmllint against the official schema of the message (enviNFe has none of
  // its own: its type is declared around the note's layout).
  std::string ValidarSchema(const std::string& Msg, const std::string& Raiz, const std::string& Versao) const {
    const std::string pasta = PastaTemporaria();
    std::string xsd = fSchemas + "/" + Raiz + "_v" + Versao + ".xsd";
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
  std::unique_ptr<Servidor> fServidor;
};

}  // namespace teste
