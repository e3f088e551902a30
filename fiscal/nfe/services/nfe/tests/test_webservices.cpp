// The NF-e web services against a local tax authority over HTTPS with the
// company's client certificate: synchronous and asynchronous authorization,
// receipt polling, the protocol query, and what happens when an answer does
// not come in time.
#include <gtest/gtest.h>

#include <filesystem>

#include "VURuCompress.h"
#include "VURuDFeWebService.h"
#include "VURuUtilBytes.h"
#include "VURuNFeWebServices.h"
#include "apoio_nfe.h"
#include "apoio_servicos.h"
#include "autoridade_nfe_teste.h"
#include "../../tests/amostras_resposta.h"

using apoio_nfe::AC;
using apoio_nfe::LerArquivo;
using apoio_nfe::MensagemDe;
using teste::AutoridadeNFe;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> ArquivosEm(const std::string& Pasta) {
  std::vector<std::string> r;
  if (!fs::exists(Pasta)) return r;
  for (auto& e : fs::recursive_directory_iterator(Pasta))
    if (e.is_regular_file()) r.push_back(fs::relative(e.path(), Pasta).string());
  std::sort(r.begin(), r.end());
  return r;
}

bool ValidoNoSchema(const std::string& Xml, const std::string& Xsd) {
  const std::string pasta = teste::PastaTemporaria();
  std::ofstream(pasta + "/a.xml", std::ios::binary) << Xml;
  const bool ok = teste::Rodar({"xmllint", "--noout", "--schema", Xsd, pasta + "/a.xml"});
  fs::remove_all(pasta);
  return ok;
}

class WebServices : public apoio_servicos::Envios {
 protected:
  void SetUp() override {
    Envios::SetUp();
    nfe.Configuracoes().Arquivos().PathNFe = pasta.Pasta() + "NFe";
    nfe.Configuracoes().Arquivos().PathEvento = pasta.Pasta() + "Eventos";
  }

  // Every request the authority got was a sound call of its operation.
  void VerificarRequisicoes() {
    for (const teste::OperacaoNFe* op : {&teste::kAutorizacao, &teste::kRetAutorizacao, &teste::kConsulta})
      for (const auto& q : aut->Requisicoes(*op)) EXPECT_EQ(aut->Verificar(q, *op), "") << op->caminho;
  }
};

TEST_F(WebServices, SincronoAutorizadoAnexaProtocoloEGravaNfeProc) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado",
                                  teste::ProtNFe(chave, Digest(nota), "135240000000001")))}});
  nfe.Configuracoes().Arquivos().Salvar = true;
  nfe.Configuracoes().Geral().Salvar = true;
  nfe.Configuracoes().WebServices().Salvar = true;
  std::vector<TStatusVURuNFe> estados;
  nfe.OnStatusChange = [&](TObject*) { estados.push_back(nfe.Status()); };

  ASSERT_TRUE(nfe.Enviar("77", false, true));

  EXPECT_EQ(nfe.WebServices().Enviar().Protocolo(), "135240000000001");
  EXPECT_EQ(nota.cStat(), 100);
  EXPECT_EQ(nota.NFe().procNFe.nProt, "135240000000001");
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_TRUE(ValidoNoSchema(nota.XMLOriginal(), std::string(QUORVI_SCHEMAS_NFE) + "/procNFe_v4.00.xsd"))
      << nota.XMLOriginal().substr(0, 300);
  EXPECT_EQ(nfe.Status(), stIdle);
  EXPECT_EQ(estados, (std::vector<TStatusVURuNFe>{stNFeRecepcao, stIdle}));
  VerificarRequisicoes();
  ASSERT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao)[0].corpo.find("<soap12:Header"), std::string::npos);
  EXPECT_NE(aut->Requisicoes(teste::kAutorizacao)[0].corpo.find("<indSinc>1</indSinc>"), std::string::npos);

  // The request with the batch number and "env-lot", the answer with "pro-lot"
  // (no receipt number in a synchronous answer); the note under its key.
  const auto docs = ArquivosEm(pasta.Pasta() + "Docs");
  EXPECT_EQ(docs, (std::vector<std::string>{"77-env-lot-soap.xml", "77-env-lot.xml", "77-pro-lot-soap.xml",
                                            "77-pro-lot.xml"}));
  bool achou = false;
  for (const auto& a : ArquivosEm(pasta.Pasta() + "NFe"))
    if (a.size() >= 52 && a.substr(a.size() - 52) == chave + "-nfe.xml") {
      achou = true;
      EXPECT_NE(LerArquivo(pasta.Pasta() + "NFe/" + a).find("<nfeProc"), std::string::npos);
    }
  EXPECT_TRUE(achou);
}

TEST_F(WebServices, SincronoRejeitadoFalhaComMotivoENotaIntacta) {
  NotaFiscal& nota = Nota();
  const std::string antes = nota.XMLOriginal();
  const std::string motivo = "Rejeição: Total do Produto / Serviço difere do somatório dos itens";
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(nota.NumID(), "", "", 564, motivo)))}});
  // Raised by default...
  EXPECT_NE(MensagemDe([&] { nfe.WebServices().Envia("1", true); }).find(motivo), std::string::npos);
  // ... and false, not true, when the log handler treats the error.
  tratarErros = true;
  EXPECT_FALSE(nfe.WebServices().Envia("1", true));
  EXPECT_EQ(nfe.WebServices().Enviar().cStat(), 564);
  EXPECT_EQ(nfe.WebServices().Enviar().Msg(), motivo);
  // Refused for certain: not in doubt, it may be mended and sent again.
  EXPECT_TRUE(nfe.WebServices().ChavesIncertas().empty());
  EXPECT_EQ(nota.XMLOriginal(), antes);
  EXPECT_EQ(nota.cStat(), 0);
  EXPECT_EQ(nfe.Status(), stIdle);
  EXPECT_TRUE(aut->Requisicoes(teste::kRetAutorizacao).empty());
}

TEST_F(WebServices, AssincronoConsultaReciboAte104ComTentativasEIntervalo) {
  struct Caso {
    int tentativas;
    std::uint32_t intervalo;
    int respostas105;  // answers 105 before the 104
    bool autorizado;
    std::vector<unsigned> esperas;
  } casos[] = {
      {5, 200, 2, true, {1000, 1000}},     // below a second: one-second waits
      {5, 3000, 1, true, {3000}},
      {1, 1000, 1, true, {1000}},          // one try: at most two queries
      {1, 1000, 2, false, {1000}},         // still 105 after them
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.tentativas << "/" << c.intervalo << "/" << c.respostas105);
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota();
    std::vector<nlohmann::json> ret;
    for (int i = 0; i < c.respostas105; ++i)
      ret.push_back(Ret(teste::RetConsReciNFe("351000000000001", 105, "Lote em processamento")));
    ret.push_back(Ret(teste::RetConsReciNFe("351000000000001", 104, "Lote processado",
                                            teste::ProtNFe(nota.NumID(), Digest(nota), "135240000000002"))));
    Iniciar({{Aut(teste::RetEnviNFeRecebido("351000000000001"))}, ret});
    nfe.Configuracoes().WebServices().SetTentativas(c.tentativas);
    nfe.Configuracoes().WebServices().SetIntervaloTentativas(c.intervalo);
    std::vector<unsigned> esperas;
    nfe.WebServices().Retorno().Esperar = [&](unsigned ms) { esperas.push_back(ms); };
    tratarErros = true;
    EXPECT_EQ(nfe.WebServices().Envia("5"), c.autorizado);
    EXPECT_EQ(esperas, c.esperas);
    EXPECT_EQ(nota.Confirmada(), c.autorizado);
    EXPECT_EQ(nfe.Status(), stIdle);
    VerificarRequisicoes();
    EXPECT_EQ(aut->Requisicoes(teste::kRetAutorizacao).size(), c.esperas.size() + 1);
  }
}

TEST_F(WebServices, DoisProtocolosEUmaNotaSemRespostaListaNaoConfirmadas) {
  NotaFiscal& a = Nota(1);
  NotaFiscal& b = Nota(2);
  NotaFiscal& c = Nota(3);
  Iniciar({{Aut(teste::RetEnviNFeRecebido("351000000000009"))},
           {Ret(teste::RetConsReciNFe("351000000000009", 104, "Lote processado",
                                      teste::ProtNFe(a.NumID(), Digest(a), "135240000000011") +
                                          teste::ProtNFe(b.NumID(), Digest(b), "135240000000012", 302,
                                                         "Uso Denegado")))}});
  nfe.WebServices().Retorno().Esperar = [](unsigned) {};
  // Not every note of the batch has its protocol: a failure.
  tratarErros = true;
  EXPECT_FALSE(nfe.WebServices().Envia("9"));
  EXPECT_TRUE(a.Confirmada());
  EXPECT_TRUE(b.Confirmada());
  EXPECT_FALSE(c.Confirmada());
  EXPECT_NE(b.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(nfe.WebServices().Retorno().Msg(), "Nota(s) não confirmadas:\r\n3->0-\r\n");
  // The note the answer did not name stays in doubt; the others are settled.
  EXPECT_EQ(nfe.WebServices().ChavesIncertas(), (std::set<std::string>{c.NumID()}));
}

// The first authorization is held past the time-out: the authority has it,
// the program does not know. The next Envia asks for the key and takes the
// protocol instead of sending the note a second time.
TEST_F(WebServices, TempoEsgotadoNaoReenviaNotaQueAAutoridadeRecebeu) {
  for (bool porThread : {false, true}) {
    SCOPED_TRACE(porThread ? "thread" : "direto");
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota();
    const std::string chave = nota.NumID();
    const std::string prot = teste::ProtNFe(chave, Digest(nota), "135240000000021");
    Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", prot), teste::AutoridadeNFe::kRetida)},
             {},
             {Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, prot))}});
    nfe.Configuracoes().WebServices().SetTimeOutPorThread(porThread);
    EXPECT_NE(SemResposta([&] { nfe.WebServices().Envia("1", true); }), "");
    EXPECT_EQ(nfe.WebServices().ChavesIncertas().count(chave), 1u);
    EXPECT_EQ(nfe.Status(), stIdle);

    EXPECT_TRUE(nfe.WebServices().Envia("2", true));
    EXPECT_TRUE(nota.Confirmada());
    EXPECT_EQ(nota.NFe().procNFe.nProt, "135240000000021");
    EXPECT_NE(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
    EXPECT_TRUE(nfe.WebServices().ChavesIncertas().empty());
    EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
    EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
    VerificarRequisicoes();
  }
}

TEST_F(WebServices, NotaQueAAutoridadeNaoRecebeuVaiUmaVezMais) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  const std::string prot = teste::ProtNFe(chave, Digest(nota), "135240000000031");
  Iniciar({{teste::Resposta(500, "falha"), Aut(teste::RetEnviNFe(104, "Lote processado", prot))},
           {},
           {Sit(teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", chave))}});
  EXPECT_NE(MensagemDe([&] { nfe.WebServices().Envia("1", true); }), "");
  EXPECT_EQ(nfe.WebServices().ChavesIncertas().count(chave), 1u);
  EXPECT_TRUE(nfe.WebServices().Envia("2", true));
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 2u);
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
}

// A repeat asked by OnTransmitError goes only after the key was queried.
TEST_F(WebServices, RepeticaoPedidaPeloProgramaConsultaAntes) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  const std::string prot = teste::ProtNFe(chave, Digest(nota), "135240000000041");
  Iniciar({{teste::Resposta(500, "falha"), Aut(teste::RetEnviNFe(104, "Lote processado", prot))},
           {},
           {Sit(teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", chave)),
            Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, prot))}});
  int chamadas = 0;
  nfe.OnTransmitError = [&](int, int, const std::string&, const std::string&, const std::string&, bool& repetir,
                            bool&) {
    ++chamadas;
    repetir = chamadas < 5;
  };
  EXPECT_TRUE(nfe.WebServices().Envia("1", true));
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 2u);
  EXPECT_TRUE(nota.Confirmada());
}

TEST_F(WebServices, ConsultaAutorizadaECanceladaPorEvento) {
  for (bool atualizarCancelado : {false, true}) {
    SCOPED_TRACE(atualizarCancelado);
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota();
    const std::string chave = nota.NumID();
    const std::string evento = amostras::ProcEventoCancelamento(chave, "135240000000099");
    Iniciar({{}, {},
             {Sit(teste::RetConsSitNFe(101, "Cancelamento de NF-e homologado", chave,
                                       teste::ProtNFe(chave, Digest(nota), "135240000000051"), evento))}});
    nfe.Configuracoes().Geral().AtualizarXMLCancelado = atualizarCancelado;
    nfe.Configuracoes().Arquivos().Salvar = true;
    ASSERT_TRUE(nfe.Consultar());
    TNFeConsulta& c = nfe.WebServices().Consulta();
    EXPECT_EQ(c.cStat(), 101);
    EXPECT_EQ(c.Protocolo(), "135240000000099");  // the cancelling event's
    EXPECT_EQ(nota.cStat(), atualizarCancelado ? 101 : 100);
    EXPECT_EQ(nota.NFe().procNFe.nProt, atualizarCancelado ? "135240000000099" : "135240000000051");
    EXPECT_EQ(c.RetNFeDFe().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">", 0),
              0u);
    EXPECT_EQ(c.procEventoNFe().Count(), 1);
    EXPECT_EQ(nfe.Status(), stIdle);
    VerificarRequisicoes();
  }
}


TEST_F(WebServices, ConsultaPorChaveGravaSoEventosComIdentificadorDeDigitos) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  nfe.NotasFiscais().Clear();
  const std::string cce = amostras::ProcEventoCCe(chave, 1, "135240000000061");
  std::string malicioso = amostras::ProcEventoCCe(chave, 2, "135240000000062");
  const std::string idBom = "Id=\"ID110110" + chave + "02\"";
  const std::string idMau = "Id=\"ID../../../../../../../../tmp/quorvi-fora-" + std::string(12, 'x') + "\"";
  ASSERT_EQ(idMau.size(), idBom.size());
  malicioso.replace(malicioso.find(idBom), idBom.size(), idMau);
  const std::string canc = amostras::ProcEventoCancelamento(chave, "135240000000063");
  Iniciar({{}, {},
           {Sit(teste::RetConsSitNFe(101, "Cancelamento de NF-e homologado", chave,
                                     teste::ProtNFe(chave, "", "135240000000051"), cce + malicioso + canc))}});
  nfe.Configuracoes().Arquivos().Salvar = true;
  ASSERT_TRUE(nfe.Consultar(chave, true));
  EXPECT_EQ(nfe.NotasFiscais().Count(), 0);
  EXPECT_TRUE(nfe.WebServices().Consulta().RetNFeDFe().empty());
  std::vector<std::string> nomes;
  for (const auto& a : ArquivosEm(pasta.Pasta() + "Eventos")) nomes.push_back(fs::path(a).filename().string());
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"110110" + chave + "01-procEventoNFe.xml",
                                             "110111" + chave + "01-procEventoNFe.xml"}));
  for (const auto& a : ArquivosEm(pasta.Pasta() + "Eventos")) {
    const std::string x = LerArquivo(pasta.Pasta() + "Eventos/" + a);
    EXPECT_NE(x.find("<procEventoNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"),
              std::string::npos);
  }
  EXPECT_TRUE(ArquivosEm(pasta.Pasta() + "NFe").empty());
  EXPECT_FALSE(fs::exists("/tmp/quorvi-fora-xxxxxxxxxxxx-procEventoNFe.xml"));
}

TEST_F(WebServices, ConsultaComparaODigestExatamente) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  std::string outro = Digest(nota);
  for (char& c : outro) c = std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c);
  ASSERT_NE(outro, Digest(nota));
  Iniciar({{}, {},
           {Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave,
                                     teste::ProtNFe(chave, outro, "135240000000071")))}});
  tratarErros = true;
  nfe.Consultar();
  EXPECT_NE(log.back().find("DigestValue do documento " + chave + " não confere."), std::string::npos);
  EXPECT_FALSE(nota.Confirmada());
  EXPECT_EQ(nfe.Status(), stIdle);
}

// A protocol is the note's only when it states the note's own digest: an
// authorisation stating another one, or none (it does not say which document
// it authorised), settles nothing, whether it comes with the send, with the
// receipt or from the query. A denial is not held to it, nor is anything when
// the configuration does not check digests.
TEST_F(WebServices, AProtocolIsTheNotesOnlyWithTheNotesOwnDigest) {
  enum Via { kSincrono, kRecibo, kConsulta };
  const std::string outro = "kYh0VqBwDJHXyWQ0n+7kG3RHzCk=";
  const struct Caso {
    const char* nome;
    int cStat;
    const std::string* digVal;  // nullptr: the note's own
    bool validarDigest;
    const char* recusa;  // nullptr: attached; else the start of the reason
  } casos[] = {
      {"o da nota", 100, nullptr, true, nullptr},
      {"outro", 100, &outro, true, "DigestValue do documento "},
      {"nenhum", 100, &teste::kSemDigVal, true, "Protocolo de autorização do documento "},
      {"nenhum, fora de prazo", 150, &teste::kSemDigVal, true, "Protocolo de autorização do documento "},
      {"nenhum, denegada", 302, &teste::kSemDigVal, true, nullptr},
      {"nenhum, sem conferir", 100, &teste::kSemDigVal, false, nullptr},
  };
  int numero = 200;
  for (const Caso& c : casos) {
    for (Via via : {kSincrono, kRecibo, kConsulta}) {
      SCOPED_TRACE(testing::Message() << c.nome << " / via " << via);
      nfe.NotasFiscais().Clear();
      log.clear();
      nfe.Configuracoes().Geral().ValidarDigest = c.validarDigest;
      // A note of its own: a refused protocol leaves its key in doubt.
      NotaFiscal& nota = Nota(++numero);
      const std::string chave = nota.NumID();
      const std::string prot = teste::ProtNFe(chave, c.digVal ? *c.digVal : Digest(nota), "135240000000101", c.cStat,
                                              teste::MotivoDoStatus(c.cStat));
      tratarErros = true;
      const auto tratar = [&]() -> bool {
        switch (via) {
          case kSincrono:
            Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", prot))}});
            return nfe.WebServices().Envia("1", true);
          case kRecibo:
            Iniciar({{Aut(teste::RetEnviNFeRecebido("351000000000101"))},
                     {Ret(teste::RetConsReciNFe("351000000000101", 104, "Lote processado", prot))}});
            return nfe.WebServices().Envia("1");
          case kConsulta:
            Iniciar({{}, {}, {Sit(teste::RetConsSitNFe(c.cStat, teste::MotivoDoStatus(c.cStat), chave, prot))}});
            return nfe.Consultar();
        }
        return false;
      };
      bool ok = false;
      std::string erro;  // raised, or told to the log handler
      try {
        ok = tratar();
      } catch (const std::exception& e) {
        erro = e.what();
      }
      if (erro.empty() && !log.empty()) erro = log.back();
      EXPECT_EQ(nota.NFe().procNFe.nProt, c.recusa ? "" : "135240000000101");
      EXPECT_EQ(nota.Confirmada(), !c.recusa);
      EXPECT_EQ(nota.XMLOriginal().find("<nfeProc") != std::string::npos, !c.recusa);
      // The query tells its failures to the log alone.
      if (via != kConsulta) {
        EXPECT_EQ(ok, !c.recusa);
      }
      if (c.recusa) {
        EXPECT_NE(erro.find(std::string(c.recusa) + chave), std::string::npos) << erro;
      }
      EXPECT_EQ(nfe.Status(), stIdle);
    }
  }
}


// A synchronous batch the authority only received (103) still has its receipt
// polled; the result is that of the polling.
TEST_F(WebServices, SincronoRecebidoAindaConsultaORecibo) {
  NotaFiscal& nota = Nota();
  Iniciar({{Aut(teste::RetEnviNFeRecebido("351000000000077"))},
           {Ret(teste::RetConsReciNFe("351000000000077", 104, "Lote processado",
                                      teste::ProtNFe(nota.NumID(), Digest(nota), "135240000000081")))}});
  nfe.WebServices().Retorno().Esperar = [](unsigned) {};
  EXPECT_TRUE(nfe.WebServices().Envia("3", true));
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_EQ(nfe.WebServices().Retorno().Protocolo, "135240000000081");
  EXPECT_EQ(aut->Requisicoes(teste::kRetAutorizacao).size(), 1u);
  VerificarRequisicoes();
}

TEST_F(WebServices, LoteCompactadoUsaAcaoZIPECorpoZip) {
  NotaFiscal& nota = Nota();
  Iniciar({});
  std::string envelope, acao;
  nfe.OnTransmit = [&](const std::string& d, const std::string&, const std::string& a, const std::string&,
                       std::string& r, int&, int&) {
    envelope = d;
    acao = a;
    r = teste::EnvelopeResposta(teste::kAutorizacao,
                                teste::RetEnviNFe(104, "Lote processado",
                                                  teste::ProtNFe(nota.NumID(), Digest(nota), "135240000000091")));
  };
  EXPECT_TRUE(nfe.WebServices().Envia("4", true, true));
  EXPECT_EQ(acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZIP");
  const std::size_t i = envelope.find("<nfeDadosMsgZip xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">");
  ASSERT_NE(i, std::string::npos);
  const std::size_t ini = envelope.find('>', i) + 1;
  const std::string b64 = envelope.substr(ini, envelope.find("</nfeDadosMsgZip>") - ini);
  EXPECT_EQ(DescompactarTexto(Base64ParaBytes(b64)).rfind("<enviNFe xmlns=", 0), 0u);
  EXPECT_TRUE(nota.Confirmada());
}

}  // namespace
