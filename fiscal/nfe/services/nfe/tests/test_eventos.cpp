// Event sending against a local tax authority over HTTPS: correction letters
// and cancellations signed, checked by the official schemas and registered as
// procEventoNFe; results paired with their own event; refusals; and the
// cancellation whose answer was lost, which is looked up, never sent twice.
#include <gtest/gtest.h>

#include <filesystem>

#include "VURuNFeEnvEvento.h"
#include "VURuNFeWebServices.h"
#include "VURuPlataforma.h"
#include "apoio_nfe.h"
#include "autoridade_nfe_teste.h"
#include "../../tests/amostras_resposta.h"

using apoio_nfe::AC;
using apoio_nfe::LerArquivo;
using apoio_nfe::MensagemDe;
using teste::AutoridadeNFe;
namespace fs = std::filesystem;

namespace {

// Joined to a schema name with "/" in the tests; the same folder is handed to the authority in
// Iniciar.
const std::string kSchemas = QUORVI_SCHEMAS_NFE;

// Runs xmllint on a copy in a folder of its own, removed afterwards. The unnamed stream is
// destroyed at the end of its statement, so the file is complete on disk before the tool opens it;
// a named stream would still hold it open.
bool EventoValidoNoSchema(const std::string& Xml, const std::string& Xsd) {
  const std::string pasta = teste::PastaTemporaria();
  std::ofstream(pasta + "/a.xml", std::ios::binary) << Xml;
  const bool ok = teste::Rodar({"xmllint", "--noout", "--schema", Xsd, pasta + "/a.xml"});
  fs::remove_all(pasta);
  return ok;
}

// Verifies with the test CA as the trust anchor. Without a DTD, xmlsec1 does not know that Id is
// an identifier, so --id-attr names the element that carries it; otherwise the signature's
// reference to infEvento could not be resolved. It serves the lone event and the registered
// procEventoNFe alike.
bool AssinaturaDoEventoConfere(const std::string& Xml) {
  const std::string pasta = teste::PastaTemporaria();
  std::ofstream(pasta + "/e.xml", std::ios::binary) << Xml;
  const bool ok = teste::Rodar({"xmlsec1", "--verify", "--trusted-pem", AC().CA(), "--id-attr:Id",
                                "http://www.portalfiscal.inf.br/nfe:infEvento", pasta + "/e.xml"});
  fs::remove_all(pasta);
  return ok;
}

// The events of a request body, each a document of its own.
std::vector<std::string> EventosDoCorpo(const std::string& Corpo) {
  std::vector<std::string> r;
  std::size_t i = 0, a;
  // The space after the name demands an attribute and keeps longer tag names out. The 9 is the
  // length of the closing tag: with a = 100 and f = 500 the piece is 409 characters long and the
  // next search starts at 509. Each opening tag needs its closing one.
  while ((a = Corpo.find("<evento ", i)) != std::string::npos) {
    const std::size_t f = Corpo.find("</evento>", a);
    r.push_back(Corpo.substr(a, f + 9 - a));
    i = f + 9;
  }
  return r;
}

// Makes the detail a root element that its own schema can check. Inside the request the namespace
// is inherited from an outer element and would be lost by cutting, so the opening tag is written
// anew with the namespace and version, and just the content is taken over.
std::string DetalheDoEvento(const std::string& Evento) {
  const std::size_t a = Evento.find("<detEvento"), f = Evento.find("</detEvento>");
  const std::size_t abre = Evento.find('>', a);
  return "<detEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
         Evento.substr(abre + 1, f - abre - 1) + "</detEvento>";
}

// Fixture with one component and one program folder per test. A test fills the event list with
// NovoEvento, scripts the authority with Iniciar, sends, then reads the results from the same list
// through Item.
class Eventos : public ::testing::Test {
 protected:
  void SetUp() override {
    // copy_file does not create folders, so the one for CA certificates has to exist first.
    fs::create_directories(pasta.Pasta() + kPastaCertificadosAC);
    fs::copy_file(AC().CA(), pasta.Pasta() + kPastaCertificadosAC + "/ac-teste.pem");
    apoio_nfe::Configurar(nfe);
    nfe.Configuracoes().Geral().SetSSLHttpLib(httpOpenSSL);
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta.Pasta() + "Docs");
    nfe.Configuracoes().Arquivos().PathNFe = pasta.Pasta() + "NFe";
    nfe.Configuracoes().Arquivos().PathEvento = pasta.Pasta() + "Eventos";
    nfe.Configuracoes().Arquivos().Salvar = true;
    // With tratarErros off an error reaches the test as an exception, which MensagemDe turns into
    // text; with it on the handler marks the error as treated and the call returns false. Other
    // log messages are never marked.
    nfe.OnGerarLog = [this](const std::string& m, bool& tratado) {
      tratado = tratarErros && m.rfind("ERRO: ", 0) == 0;
    };
  }

  // The key of a signed note numbered n (model 65 or 55), left loaded.
  NotaFiscal& Nota(int n = 123, int modelo = 65) {
    NotaFiscal& nota = apoio_nfe::NovaNota(nfe, modelo);
    nota.NFe().Ide.nNF = n;
    // Keeps the code at eight digits and different for each number: 123 gives 10000123. Tests that
    // need two keys just pass two numbers.
    nota.NFe().Ide.cNF = 10000000 + n;
    nota.Assinar();
    return nota;
  }
  // For tests that need the key but no loaded note. The key is copied before Clear, because the
  // reference returned by Nota does not outlive the list's content.
  std::string Chave(int n = 123, int modelo = 65) {
    const std::string c = Nota(n, modelo).NumID();
    nfe.NotasFiscais().Clear();
    return c;
  }

  // May be called again within a test: the new authority starts with a fresh script and no
  // received requests. The parameters are cleared before loading, so that addresses of the
  // previous authority do not linger beside those of the new table.
  void Iniciar(const AutoridadeNFe::Roteiro& r) {
    aut = std::make_unique<AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    nfe.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta.Pasta()));
    nfe.Configuracoes().WebServices().Params().Clear();
    nfe.CarregarParamsServicos();
  }

  // Appends to the component's list, so a test that loops has to clear the list first. Just the
  // letter and the cancellation get a detail; other types go without one. The sequence is part of
  // the correction text, which makes two letters for one key differ.
  TInfEvento& NovoEvento(const std::string& chave, TVURuTpEvento tipo, int seq = 1) {
    TInfEvento& ev = nfe.EventoNFe().Evento.New()->InfEvento;
    ev.chNFe = chave;
    ev.CNPJ = "12345678000195";
    ev.dhEvento = EncodeDateTime(2024, 1, 16, 9, 0, 0, 0);
    ev.tpEvento = tipo;
    ev.nSeqEvento = seq;
    if (tipo == teCCe) ev.detEvento.xCorrecao = "Corrige o endereco de entrega numero " + std::to_string(seq);
    if (tipo == teCancelamento) {
      ev.detEvento.nProt = "135240000000001";
      ev.detEvento.xJust = "Venda desfeita pelo cliente";
    }
    return ev;
  }

  // A delay of zero answers at once; a larger one holds the answer back, which is how a lost
  // answer is made.
  static nlohmann::json Eve(const std::string& m, double atraso = 0) {
    return AutoridadeNFe::Responder(teste::kEvento, m, atraso);
  }
  static nlohmann::json Sit(const std::string& m) { return AutoridadeNFe::Responder(teste::kConsulta, m); }
  // The 128 speaks for the batch alone. Whether an event was registered is told by the status
  // inside each result, so a batch with this status can still carry refusals.
  static std::string Processado(const std::string& resultados) {
    return teste::RetEnvEvento(128, "Lote de evento processado", resultados);
  }

  // Counts from zero, in the order of the NovoEvento calls. Request and result share the item, so
  // the answer is read where the event was filled in.
  TInfEventoCollectionItem& Item(int i) { return *nfe.EventoNFe().Evento.Items(i); }

  // Members are destroyed in reverse order: the authority goes first, then the component, and the
  // folder they use last.
  apoio_nfe::PastaPrograma pasta;
  TVURuNFe nfe;
  std::unique_ptr<AutoridadeNFe> aut;
  bool tratarErros = false;
};

TEST_F(Eventos, CCeECancelamentoAssinadosValidadosERegistrados) {
  struct Caso {
    TVURuTpEvento tipo;
    const char* codigo;
    const char* detalhe;
  } casos[] = {{teCCe, "110110", "e110110_v1.00.xsd"}, {teCancelamento, "110111", "e110111_v1.00.xsd"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    nfe.EventoNFe().Evento.Clear();
    const std::string chave = Chave();
    NovoEvento(chave, c.tipo);
    Iniciar({.evento = {Eve(Processado(teste::RetEvento(chave, c.codigo, 1, 135,
                                                        "Evento registrado e vinculado a NF-e", "135240000000101")))}});
    // The letter goes the way the program sends it: through the holder.
    if (c.tipo == teCCe) {
      nfe.CartaCorrecao().CCe.Evento = nfe.EventoNFe().Evento;
      // Emptied after the assignment, so the event can reach the authority only from CCe. Item(0)
      // below still reads this list, which means the call has to fill it again.
      nfe.EventoNFe().Evento.Clear();
      ASSERT_TRUE(nfe.EnviarCartaCorrecao(7));
    } else {
      ASSERT_TRUE(nfe.EnviarEvento(7));
    }

    const auto reqs = aut->Requisicoes(teste::kEvento);
    ASSERT_EQ(reqs.size(), 1u);
    // An empty text means the authority's own checks found nothing wrong; otherwise the text shows
    // up in the failure.
    EXPECT_EQ(aut->Verificar(reqs[0], teste::kEvento), "");
    const auto enviados = EventosDoCorpo(reqs[0].corpo);
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_TRUE(AssinaturaDoEventoConfere(enviados[0]));
    EXPECT_TRUE(EventoValidoNoSchema(DetalheDoEvento(enviados[0]), kSchemas + "/" + c.detalhe));

    const TRetInfEvento& r = Item(0).RetInfEvento;
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.nProt, "135240000000101");
    EXPECT_TRUE(EventoValidoNoSchema(r.XML, kSchemas + "/procEventoNFe_v1.00.xsd")) << r.XML.substr(0, 400);
    // The registered document keeps the event's signature valid.
    EXPECT_TRUE(AssinaturaDoEventoConfere(r.XML));
    // Event code, key and two-digit sequence make the name, so a letter and a cancellation of one
    // note do not overwrite each other, nor do two letters with different sequences.
    const std::string nome = std::string(c.codigo) + chave + "01-procEventoNFe.xml";
    EXPECT_EQ(fs::path(r.NomeArquivo).filename().string(), nome);
    // Just the start is compared, which leaves room for subfolders below the configured path.
    EXPECT_EQ(r.NomeArquivo.rfind(pasta.Pasta() + "Eventos", 0), 0u);
    EXPECT_EQ(LerArquivo(r.NomeArquivo), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + r.XML);
    // The authority's answer is kept in a list of its own; both places have to name the same file.
    EXPECT_EQ(nfe.WebServices().EnvEvento().EventoRetorno().retEvento.Items(0)->RetInfEvento.NomeArquivo,
              r.NomeArquivo);
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

TEST_F(Eventos, LayoutESecaoPeloTipoEModelo) {
  struct Caso {
    const char* nome;
    int modelo;
    TVURuTpEvento tipo;
    TLayOut layout;
    const teste::OperacaoNFe* op;
  } casos[] = {
      {"cancelamento de NF-e no estado", 55, teCancelamento, LayNFeEvento, &teste::kEvento},
      {"manifestação do destinatário no AN", 55, teManifDestCiencia, LayNFeEventoAN, &teste::kEventoAN},
      {"EPEC de NFC-e em SP", 65, teEPECNFe, LayNFCeEPEC, &teste::kEventoEPEC},
  };
  // No answers are scripted because OnTransmit below replaces the transmission. The authority is
  // needed for its address table, against which the chosen URL is compared.
  Iniciar({});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.EventoNFe().Evento.Clear();
    NovoEvento(Chave(1, c.modelo), c.tipo);
    std::string url;
    nfe.OnTransmit = [&](const std::string&, const std::string& u, const std::string&, const std::string&,
                         std::string& resp, int&, int&) {
      url = u;
      resp = teste::EnvelopeResposta(*c.op, teste::RetEnvEvento(580, "Rejeição: teste"));
    };
    // The 580 refuses each event, but the outcome is not the subject: layout and URL are read from
    // the service after the pass, whether it failed or not.
    tratarErros = true;
    MensagemDe([&] { nfe.EnviarEvento(1); });
    TNFeEnvEvento& s = nfe.WebServices().EnvEvento();
    EXPECT_EQ(s.Layout(), c.layout);
    EXPECT_EQ(s.URL(), aut->Base() + c.op->caminho);
  }
}

TEST_F(Eventos, ResultadosPareadosPorChaveTipoESequencia) {
  // Two keys: the first registered, the second refused.
  const std::string a = Chave(1), b = Chave(2);
  NovoEvento(a, teCCe);
  NovoEvento(b, teCCe);
  Iniciar({.evento = {Eve(Processado(
      teste::RetEvento(a, "110110", 1, 135, "Evento registrado e vinculado a NF-e", "135240000000201") +
      teste::RetEvento(b, "110110", 1, 573, "Rejeição: Duplicidade de Evento")))}});
  // One refusal fails the whole call, yet the registration of the other event stands: item 0 keeps
  // its protocol and file, while item 1 carries just the status and the reason.
  const std::string erro = MensagemDe([&] { nfe.EnviarEvento(3); });
  EXPECT_NE(erro.find("573-Rejeição: Duplicidade de Evento"), std::string::npos) << erro;
  EXPECT_EQ(Item(0).RetInfEvento.cStat, 135);
  EXPECT_TRUE(fs::exists(Item(0).RetInfEvento.NomeArquivo));
  EXPECT_EQ(Item(1).RetInfEvento.cStat, 573);
  EXPECT_EQ(Item(1).RetInfEvento.xMotivo, "Rejeição: Duplicidade de Evento");
  EXPECT_TRUE(Item(1).RetInfEvento.XML.empty());
  EXPECT_TRUE(Item(1).RetInfEvento.NomeArquivo.empty());
  tratarErros = true;
  EXPECT_FALSE(nfe.EnviarEvento(4));

  // One key, sequences 1 and 2, answered in the other order: each takes its
  // own protocol and its own file.
  nfe.EventoNFe().Evento.Clear();
  NovoEvento(a, teCCe, 1);
  NovoEvento(a, teCCe, 2);
  // Sequence 2 is answered first. Pairing by position would give item 0 the protocol ending in
  // 302; pairing by sequence gives it 301.
  Iniciar({.evento = {Eve(Processado(
      teste::RetEvento(a, "110110", 2, 135, "Evento registrado e vinculado a NF-e", "135240000000302") +
      teste::RetEvento(a, "110110", 1, 135, "Evento registrado e vinculado a NF-e", "135240000000301")))}});
  ASSERT_TRUE(nfe.EnviarEvento(5));
  for (int seq : {1, 2}) {
    SCOPED_TRACE(seq);
    const TRetInfEvento& r = Item(seq - 1).RetInfEvento;
    const std::string prot = "13524000000030" + std::to_string(seq);
    EXPECT_EQ(r.nProt, prot);
    EXPECT_EQ(fs::path(r.NomeArquivo).filename().string(), "110110" + a + "0" + std::to_string(seq) +
                                                               "-procEventoNFe.xml");
    const std::string x = LerArquivo(r.NomeArquivo);
    // The event and its protocol in one document, both of that sequence.
    EXPECT_NE(x.find("<nSeqEvento>" + std::to_string(seq) + "</nSeqEvento><verEvento>"), std::string::npos);
    // The sequence occurs twice in the document. In the event verEvento follows it, in the result
    // dhRegEvento does, so the following tag tells which half was matched and a mix of both
    // sequences would fail.
    EXPECT_NE(x.find("<nSeqEvento>" + std::to_string(seq) + "</nSeqEvento><dhRegEvento>"), std::string::npos);
    EXPECT_NE(x.find("<nProt>" + prot + "</nProt>"), std::string::npos);
    EXPECT_TRUE(AssinaturaDoEventoConfere(x));
  }
}

// 136 (registered, not linked) and 155 (late cancellation) are registrations
// too: the event has its document and the call succeeds.
TEST_F(Eventos, RegistradoSemVinculoOuForaDePrazoTambemESucesso) {
  for (int cStat : {136, 155}) {
    SCOPED_TRACE(cStat);
    nfe.EventoNFe().Evento.Clear();
    const std::string chave = Chave();
    NovoEvento(chave, teCancelamento);
    Iniciar({.evento = {Eve(Processado(teste::RetEvento(chave, "110111", 1, cStat, "Evento registrado",
                                                        "135240000000601")))}});
    EXPECT_TRUE(nfe.EnviarEvento(2));
    EXPECT_EQ(Item(0).RetInfEvento.cStat, cStat);
    EXPECT_TRUE(fs::exists(Item(0).RetInfEvento.NomeArquivo));
  }
}

// A repeat the program asks for after a failed pass goes only once the key's
// query shows the authority does not hold the event.
TEST_F(Eventos, RepeticaoPedidaPeloProgramaConsultaAntes) {
  // envios is the number of event requests the authority must have counted at the end of the row.
  // It also decides whether the first call succeeds and which protocol is expected.
  struct Caso {
    const char* nome;
    std::string eventosNaConsulta;
    std::size_t envios;
    bool ok;
  };
  const std::string chave = Chave();
  const Caso casos[] = {
      {"autoridade sem o evento", "", 2, true},
      {"autoridade já registrou", amostras::ProcEventoCancelamento(chave, "135240000000702"), 1, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.EventoNFe().Evento.Clear();
    NovoEvento(chave, teCancelamento);
    // The first event request gets an HTTP 500, which leaves open whether it was registered. The
    // query then says 100 with no event, and the second answer is used, or 101 with the
    // cancellation listed, and that answer stays unused.
    Iniciar({.consulta = {Sit(teste::RetConsSitNFe(c.eventosNaConsulta.empty() ? 100 : 101, "Situação", chave,
                                                   teste::ProtNFe(chave, "", "135240000000001"),
                                                   c.eventosNaConsulta))},
             .evento = {teste::Resposta(500, "falha"),
                        Eve(Processado(teste::RetEvento(chave, "110111", 1, 135, "Evento registrado",
                                                        "135240000000701")))}});
    // Agrees to four repeats at most, so a faulty loop would end. One request is expected in both
    // rows: either the repeat succeeds or the query forbids it, and the handler is not asked
    // again.
    int pedidos = 0;
    nfe.OnTransmitError = [&](int, int, const std::string&, const std::string&, const std::string&, bool& repetir,
                              bool&) { repetir = ++pedidos < 5; };
    // Refused repeat: the failure stands, and the next send finds the
    // registration instead of sending again.
    const bool primeiro = [&] {
      // tratarErros is off here, so a failed send throws; for this test that counts the same as
      // false.
      try {
        return nfe.EnviarEvento(1);
      } catch (const std::exception&) {
        return false;
      }
    }();
    EXPECT_EQ(primeiro, c.envios == 2);
    if (!primeiro) {
      EXPECT_TRUE(nfe.EnviarEvento(2));
    }
    EXPECT_EQ(aut->Requisicoes(teste::kEvento).size(), c.envios);
    EXPECT_EQ(pedidos, 1);
    // The protocol shows where the result came from: the one ending in 701 is from the answer to
    // the second send, 702 from the event list of the query.
    EXPECT_EQ(Item(0).RetInfEvento.nProt, c.envios == 2 ? "135240000000701" : "135240000000702");
    EXPECT_TRUE(nfe.WebServices().EnvEvento().EventosIncertos().empty());
    // The handler refers to pedidos, which ends with this pass of the loop, so it must not stay
    // installed.
    nfe.OnTransmitError = nullptr;
  }
}

TEST_F(Eventos, CancelamentoDeNFCeAutorizada) {
  struct Caso {
    int cStat;
    const char* motivo;
    bool registrado;
  } casos[] = {{135, "Evento registrado e vinculado a NF-e", true},
               {218, "Rejeição: NF-e já está cancelada na base de dados da SEFAZ", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota();
    const std::string chave = nota.NumID();
    // The query's protocol carries the digest of the loaded note, so it belongs to this very
    // document. Its number, ending in 401, appears nowhere else in the setup and can reach the
    // event only through the query.
    Iniciar({.consulta = {Sit(teste::RetConsSitNFe(
                 100, "Autorizado o uso da NF-e", chave,
                 teste::ProtNFe(chave, nota.NFe().signature().DigestValue, "135240000000401")))},
             .evento = {Eve(Processado(teste::RetEvento(chave, "110111", 1, c.cStat, c.motivo,
                                                        c.registrado ? "135240000000402" : "")))}});
    // The inner check runs only if Cancelamento returns. In the refused row it throws first, and
    // its text ends up in erro.
    const std::string erro = MensagemDe([&] { EXPECT_TRUE(nfe.Cancelamento("Venda desfeita pelo cliente", 9)); });
    const auto reqs = aut->Requisicoes(teste::kEvento);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(aut->Verificar(reqs[0], teste::kEvento), "");
    // The protocol the query gave is the one cancelled.
    EXPECT_NE(reqs[0].corpo.find("<nProt>135240000000401</nProt><xJust>Venda desfeita pelo cliente</xJust>"),
              std::string::npos);
    EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
    const TRetInfEvento& r = Item(0).RetInfEvento;
    if (c.registrado) {
      EXPECT_EQ(erro, "");
      EXPECT_EQ(r.nProt, "135240000000402");
      EXPECT_TRUE(EventoValidoNoSchema(LerArquivo(r.NomeArquivo), kSchemas + "/procEventoNFe_v1.00.xsd"));
    } else {
      // Cancelamento puts " - " between code and reason, unlike the "573-" that EnviarEvento gives
      // for a refused event.
      EXPECT_EQ(erro, "218 - Rejeição: NF-e já está cancelada na base de dados da SEFAZ");
      EXPECT_TRUE(r.NomeArquivo.empty());
    }
  }
}

// The authority registers the cancellation but holds its answer past the
// time-out. The cashier tries again: the key is queried, the registration is
// found in its event list, and the event is not sent a second time.
TEST_F(Eventos, CancelamentoSemRespostaEConsultadoNuncaEnviadoDuasVezes) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  const std::string prot = teste::ProtNFe(chave, nota.NFe().signature().DigestValue, "135240000000001");
  // The queries are answered in order. The first cancellation uses the 100 to learn the protocol
  // to cancel; the second receives the 101 with the event already listed.
  Iniciar({.consulta = {Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, prot)),
                        Sit(teste::RetConsSitNFe(101, "Cancelamento de NF-e homologado", chave, prot,
                                                 amostras::ProcEventoCancelamento(chave, "135240000000502")))},
           .evento = {Eve(Processado(teste::RetEvento(chave, "110111", 1, 135, "Evento registrado e vinculado a NF-e",
                                                      "135240000000502")),
                          teste::AutoridadeNFe::kRetida)}});
  // The short time-out for the lost answer alone: the query after it has the usual one.
  nfe.Configuracoes().WebServices().SetTimeOut(1000);
  EXPECT_NE(MensagemDe([&] { nfe.Cancelamento("Venda desfeita pelo cliente", 1); }), "");
  nfe.Configuracoes().WebServices().SetTimeOut(5000);
  // The lost answer leaves the event marked as uncertain. This mark outlives the failed call and
  // makes the next one ask before it sends.
  EXPECT_EQ(nfe.WebServices().EnvEvento().EventosIncertos().size(), 1u);

  EXPECT_TRUE(nfe.Cancelamento("Venda desfeita pelo cliente", 2));
  EXPECT_EQ(aut->Requisicoes(teste::kEvento).size(), 1u);
  EXPECT_TRUE(nfe.WebServices().EnvEvento().EventosIncertos().empty());
  const TRetInfEvento& r = Item(0).RetInfEvento;
  // The status is that of the event found in the list, not the 101 of the query around it, so the
  // caller sees the same result as if the answer had arrived.
  EXPECT_EQ(r.cStat, 135);
  EXPECT_EQ(r.nProt, "135240000000502");
  EXPECT_EQ(fs::path(r.NomeArquivo).filename().string(), "110111" + chave + "01-procEventoNFe.xml");
  EXPECT_NE(LerArquivo(r.NomeArquivo).find("<nProt>135240000000502</nProt>"), std::string::npos);
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST_F(Eventos, RecusasAntesDeEnviar) {
  const std::string chave = Chave();
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::string mensagem;
  } casos[] = {
      {"assinatura",
       [&] {
         NovoEvento(chave, teCCe);
         nfe.Configuracoes().Certificados().SetDadosPFX("");
       },
       "Falha ao assinar o Envio de Evento \r\n"},
      {"tipo fora da tabela", [&] { NovoEvento(chave, teVistoriaSuframa); },
       "Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"},
      {"CC-e seguida de cancelamento",
       [&] {
         // Each of the two is accepted when sent alone, as the first test shows; it is the batch
         // holding both that is refused.
         NovoEvento(chave, teCCe);
         NovoEvento(chave, teCancelamento);
       },
       "Falha na validação dos dados do Evento: "},
  };
  Iniciar({});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Restores the settings before each case, since the first one changes the certificate. Both
    // this and Clear have to come before preparar, or they would undo what it sets up.
    apoio_nfe::Configurar(nfe);
    nfe.EventoNFe().Evento.Clear();
    c.preparar();
    const std::string erro = MensagemDe([&] { nfe.EnviarEvento(1); });
    // The messages are compared by their start, because details may follow.
    EXPECT_EQ(erro.rfind(c.mensagem, 0), 0u) << erro;
    // Not even a query may go out: these refusals happen wholly inside the component, which then
    // has to be idle again for the next call.
    EXPECT_TRUE(aut->Todas().empty());
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

}  // namespace
