// A note whose answer was lost stays "in doubt" until the authority said what
// became of it, across a restart too, and is never sent while it may be held
// there. Against the local tax authority, which counts what it receives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "ContaDescargas.h"
#include "VURuDFeWebService.h"
#include "VURuNFeWebServices.h"
#include "apoio_nfe.h"
#include "apoio_servicos.h"
#include "autoridade_nfe_teste.h"

using apoio_nfe::MensagemDe;
using teste::AutoridadeNFe;
namespace fs = std::filesystem;

namespace {

class DuvidaEnvio : public apoio_servicos::Envios {
 protected:
  static std::string Prot(NotaFiscal& n, const std::string& nProt) { return teste::ProtNFe(n.NumID(), Digest(n), nProt); }
  // The first send, its answer held by the authority: the note goes in doubt.
  std::string EnvioSemResposta() {
    return SemResposta([&] { nfe.WebServices().Envia("1", true); });
  }
  static constexpr double kRetida = AutoridadeNFe::kRetida;
  bool EmDuvida(const std::string& Chave) { return nfe.WebServices().ChavesIncertas().count(Chave) == 1; }
};

// Only a processed protocol for the key or "unknown" (217) settles a lost
// answer; a stopped service, a misuse or an uncatalogued error keeps the note
// in doubt and nothing is sent.
TEST_F(DuvidaEnvio, ConsultaQueNaoDizODestinoMantemANotaEmDuvida) {
  for (int cStat : {108, 656, 999}) {
    SCOPED_TRACE(cStat);
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota(cStat);
    const std::string chave = nota.NumID();
    Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", Prot(nota, "135240000000101")), kRetida)},
             {},
             {Sit(teste::RetConsSitNFe(cStat, chave))}});
    EXPECT_NE(EnvioSemResposta(), "");
    EXPECT_TRUE(EmDuvida(chave));

    const std::string msg = MensagemDe([&] { nfe.WebServices().Envia("2", true); });
    EXPECT_NE(msg.find(teste::MotivoDoStatus(cStat)), std::string::npos) << msg;
    tratarErros = true;
    EXPECT_FALSE(nfe.WebServices().Envia("3", true));
    tratarErros = false;
    EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 1u);
    EXPECT_EQ(aut->Recebidas(teste::kConsulta), 2u);
    EXPECT_TRUE(EmDuvida(chave));
    EXPECT_FALSE(nota.Confirmada());
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

TEST_F(DuvidaEnvio, NotaDesconhecidaDaAutoridadeVaiDeNovo) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", Prot(nota, "135240000000111")), kRetida),
            Aut(teste::RetEnviNFe(104, "Lote processado", Prot(nota, "135240000000111")))},
           {},
           {Sit(teste::RetConsSitNFe(217, chave))}});
  EXPECT_NE(EnvioSemResposta(), "");
  EXPECT_TRUE(nfe.WebServices().Envia("2", true));
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_FALSE(EmDuvida(chave));
  EXPECT_EQ(aut->Ordem(), (std::vector<std::string>{"enviNFe", "consSitNFe", "enviNFe"}));
}

// Sent again after a 217, the authority answers "duplicate": it held the note
// after all, and its protocol is asked for instead of failing the sale.
TEST_F(DuvidaEnvio, DuplicidadeDeNotaEmDuvidaConsultaOProtocolo) {
  for (int duplicidade : {204, 539}) {
    SCOPED_TRACE(duplicidade);
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota(duplicidade);
    const std::string chave = nota.NumID();
    const std::string prot = Prot(nota, "135240000000121");
    Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", prot), kRetida),
              Aut(teste::RetEnviNFe(104, "Lote processado",
                                    teste::ProtNFe(chave, "", "", duplicidade, teste::MotivoDoStatus(duplicidade))))},
             {},
             {Sit(teste::RetConsSitNFe(217, chave)),
              Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, prot))}});
    EXPECT_NE(EnvioSemResposta(), "");
    EXPECT_TRUE(nfe.WebServices().Envia("2", true));
    EXPECT_TRUE(nota.Confirmada());
    EXPECT_EQ(nota.NFe().procNFe.nProt, "135240000000121");
    EXPECT_FALSE(EmDuvida(chave));
    EXPECT_EQ(aut->Ordem(), (std::vector<std::string>{"enviNFe", "consSitNFe", "enviNFe", "consSitNFe"}));
  }
}

// A batch still in process when the tries run out keeps its receipt: the next
// call asks that receipt again before anything is sent.
TEST_F(DuvidaEnvio, LoteEmProcessamentoGuardaOReciboParaAProximaChamada) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  const nlohmann::json emProcesso = Ret(teste::RetConsReciNFe("351000000000201", 105, "Lote em processamento"));
  Iniciar({{Aut(teste::RetEnviNFeRecebido("351000000000201"))},
           {emProcesso, emProcesso, emProcesso, emProcesso,
            Ret(teste::RetConsReciNFe("351000000000201", 104, "Lote processado", Prot(nota, "135240000000131")))}});
  nfe.Configuracoes().WebServices().SetTentativas(1);
  EXPECT_NE(MensagemDe([&] { nfe.WebServices().Envia("1"); }).find("Lote em processamento"), std::string::npos);
  EXPECT_TRUE(EmDuvida(chave));
  EXPECT_EQ(nfe.WebServices().Duvidas().Recibo(chave), "351000000000201");

  // Still in process: the call fails with the authority's text, nothing sent.
  EXPECT_NE(MensagemDe([&] { nfe.WebServices().Envia("2"); }).find("Lote em processamento"), std::string::npos);
  EXPECT_TRUE(EmDuvida(chave));
  // Processed now: the protocol comes from the receipt.
  EXPECT_TRUE(nfe.WebServices().Envia("3"));
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_FALSE(EmDuvida(chave));
  EXPECT_EQ(aut->Ordem(), (std::vector<std::string>{"enviNFe", "consReciNFe", "consReciNFe", "consReciNFe",
                                                    "consReciNFe", "consReciNFe"}));
}

// Success is every note answered with a processed protocol of its own key; a
// protocol naming a note that was not sent leaves ours in doubt.
TEST_F(DuvidaEnvio, ProtocoloDeOutraChaveNaoAutorizaANota) {
  for (bool sincrono : {true, false}) {
    SCOPED_TRACE(sincrono ? "síncrono" : "assíncrono");
    nfe.NotasFiscais().Clear();
    NotaFiscal& nota = Nota(sincrono ? 1 : 2);
    const std::string chave = nota.NumID();
    const std::string outra = teste::ProtNFe(apoio_servicos::Chave(999), "", "135240000000141");
    // The settling query answers with the other note's protocol as well.
    const nlohmann::json sit = Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, outra));
    if (sincrono)
      Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", outra))}, {}, {sit}});
    else
      Iniciar({{Aut(teste::RetEnviNFeRecebido("351000000000301"))},
               {Ret(teste::RetConsReciNFe("351000000000301", 104, "Lote processado", outra))},
               {sit}});
    tratarErros = true;
    for (const char* lote : {"1", "2"}) {
      SCOPED_TRACE(lote);
      log.clear();
      EXPECT_FALSE(nfe.Enviar(lote, false, sincrono));
      ASSERT_FALSE(log.empty());
      EXPECT_NE(log.back().find("Protocolo de outro documento"), std::string::npos) << log.back();
      EXPECT_FALSE(nota.Confirmada());
      EXPECT_TRUE(nota.NFe().procNFe.nProt.empty());
      EXPECT_TRUE(EmDuvida(chave));
    }
    tratarErros = false;
    EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 1u);
  }
}

// The process is killed while the authority holds the answer; started again,
// the component finds the note in the record and asks for its key: one
// enviNFe in all.
TEST_F(DuvidaEnvio, ReinicioEntreEnvioERespostaConsultaAChaveAntes) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  const std::string prot = Prot(nota, "135240000000151");
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", prot), 30)},
           {},
           {Sit(teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, prot))}});
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    try {
      nfe.Enviar("1", false, true);
    } catch (...) {
    }
    _exit(0);
  }
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (aut->Recebidas(teste::kAutorizacao) == 0 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(aut->Recebidas(teste::kAutorizacao), 1u);
  kill(filho, SIGKILL);
  waitpid(filho, nullptr, 0);

  // A new component, as a restarted program makes it, with the same note.
  TVURuNFe outro;
  apoio_nfe::Configurar(outro);
  outro.Configuracoes().Geral().SetSSLHttpLib(httpOpenSSL);
  outro.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta.Pasta()));
  outro.CarregarParamsServicos();
  EXPECT_EQ(outro.WebServices().ChavesIncertas(), (std::set<std::string>{chave}));
  NotaFiscal& denovo = apoio_nfe::NovaNota(outro);
  denovo.NFe().Ide.nNF = nota.NFe().Ide.nNF;
  denovo.NFe().Ide.cNF = nota.NFe().Ide.cNF;
  ASSERT_TRUE(outro.Enviar("2", false, true));
  ASSERT_EQ(denovo.NumID(), chave);
  EXPECT_TRUE(denovo.Confirmada());
  EXPECT_EQ(denovo.NFe().procNFe.nProt, "135240000000151");
  EXPECT_TRUE(outro.WebServices().ChavesIncertas().empty());
  EXPECT_EQ(aut->Ordem(), (std::vector<std::string>{"enviNFe", "consSitNFe"}));
}

// A note that cannot be signed or is not valid fails Enviar through the log
// handler like every other error, before anything is sent.
TEST_F(DuvidaEnvio, AssinaturaEValidacaoFalhamPeloLog) {
  struct Caso {
    const char* nome;
    std::function<void(NotaFiscal&)> estragar;
    const char* inicio;
  } casos[] = {
      {"senha do certificado", [this](NotaFiscal&) { nfe.Configuracoes().Certificados().SetSenha("errada"); },
       "ERRO: Erro ao ler informações do Certificado."},
      {"nota fora do schema", [](NotaFiscal& n) { n.NFe().Emit.xNome.clear(); },
       "ERRO: Falha na validação dos dados da nota: "},
  };
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", ""))}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.NotasFiscais().Clear();
    apoio_nfe::Configurar(nfe);
    nfe.Configuracoes().Geral().SetSSLHttpLib(httpOpenSSL);
    NotaFiscal& nota = apoio_nfe::NovaNota(nfe);
    c.estragar(nota);
    log.clear();
    // Raised as the component's error...
    const std::string msg = MensagemDe([&] { nfe.Enviar("1", false, true); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind(c.inicio, 0), 0u) << log[0];
    EXPECT_EQ("ERRO: " + msg, log[0]);
    // ... and false when the handler treats it.
    tratarErros = true;
    EXPECT_FALSE(nfe.Enviar("1", false, true));
    tratarErros = false;
  }
  EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 0u);
}

// The record names the keys with the receipt and the time; a text that is no
// access key is not written down.
TEST_F(DuvidaEnvio, RegistroDasNotasEmDuvida) {
  const std::string arquivo = pasta.Pasta() + "duvidas.txt";
  TNFeDuvidas d(arquivo);
  const std::string a = Nota().NumID();
  std::string b = a.substr(0, 34) + "000000099";
  int dv = 0;
  ASSERT_TRUE(CalcularDigitoChave(b, dv));
  b += std::to_string(dv);
  std::string trocada = a;
  trocada[43] = a[43] == '9' ? '0' : static_cast<char>(a[43] + 1);
  d.Anotar({a, b, "../fora", std::string(44, '1'), trocada});
  d.Anotar({a}, "351000000000401");
  d.Anotar({b}, "35x");
  EXPECT_EQ(d.Chaves(), (std::set<std::string>{a, b}));
  EXPECT_EQ(d.Recibo(a), "351000000000401");
  EXPECT_EQ(d.Recibo(b), "");
  EXPECT_EQ(d.Ler().at(a).Quando.size(), 19u);
  // What was written reads back whole, and again after each change.
  const std::string antesDeMudar = apoio_nfe::LerArquivo(arquivo);
  EXPECT_EQ(antesDeMudar,
            b + ";;" + d.Ler().at(b).Quando + "\r\n" + a + ";351000000000401;" + d.Ler().at(a).Quando + "\r\n");
  // A record that still names a key is forced to disk before anything is sent;
  // the one cleared of its last key is not (a crash can only bring the key back
  // into doubt, to be asked about again).
  long antes = DescargasFeitas();
  d.Retirar({b});
  EXPECT_EQ(d.Chaves(), (std::set<std::string>{a}));
  EXPECT_EQ(DescargasFeitas() - antes, 2) << "the file and its folder";
  antes = DescargasFeitas();
  d.Retirar({a});
  EXPECT_TRUE(d.Chaves().empty());
  EXPECT_EQ(DescargasFeitas(), antes);
  EXPECT_FALSE(fs::exists(arquivo)) << "an empty record goes";
  antes = DescargasFeitas();
  d.Anotar({b});
  EXPECT_EQ(DescargasFeitas() - antes, 2);
  d.Retirar({b});
  // The component's record lives in the program's folder.
  EXPECT_EQ(nfe.WebServices().Duvidas().Arquivo(), pasta.Pasta() + "NFeEmDuvida.txt");
}

// A damaged record is no "fewer notes in doubt": the send stops, naming the
// file and the line and what to do, nothing is sent or asked, and nothing
// writes the record again; an intact one has its notes asked for first.
TEST_F(DuvidaEnvio, RegistroDanificadoParaOEnvio) {
  NotaFiscal& nota = Nota();
  const std::string chave = nota.NumID();
  const std::string registro = chave + ";;2024-05-02 10:11:12\r\n";
  std::string trocada = registro;
  trocada[7] = trocada[7] == '9' ? '0' : static_cast<char>(trocada[7] + 1);
  struct Caso {
    const char* nome;
    std::string texto;
    const char* linha;  // in the message; null: intact
  } casos[] = {
      {"cut inside a key", registro + chave.substr(0, 20), "linha 2"},
      {"a changed byte", trocada, "linha 1"},
      {"NUL bytes", std::string(4096, '\0'), "linha 1"},
      {"NUL bytes after a record", registro + std::string(4096, '\0'), "linha 2"},
      {"a time not of the record", chave + ";;2024-13-02 10:11:12\r\n", "linha 1"},
      {"a receipt not digits", chave + ";35a;2024-05-02 10:11:12\r\n", "linha 1"},
      {"the key twice", registro + registro, "linha 2"},
      {"intact", registro + "\r\n", nullptr},
  };
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", Prot(nota, "135240000000141")))},
           {},
           {Sit(teste::RetConsSitNFe(217, chave))}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string arquivo = nfe.WebServices().Duvidas().Arquivo();
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << c.texto;
    const std::string msg = MensagemDe([&] { nfe.WebServices().Envia("1", true); });
    if (!c.linha) {
      EXPECT_EQ(msg, "");
      EXPECT_EQ(aut->Ordem(), (std::vector<std::string>{"consSitNFe", "enviNFe"}));
      EXPECT_TRUE(nota.Confirmada());
      EXPECT_FALSE(EmDuvida(chave));
      continue;
    }
    EXPECT_EQ(msg.rfind("Erro ao ler o registro de notas em dúvida.", 0), 0u) << msg;
    EXPECT_NE(msg.find(arquivo + " está danificado na " + c.linha + ":"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Consulte pela chave"), std::string::npos) << msg;
    EXPECT_TRUE(aut->Ordem().empty());
    EXPECT_EQ(apoio_nfe::LerArquivo(arquivo), c.texto);
    EXPECT_THROW(nfe.WebServices().Duvidas().Anotar({chave}), EFOpenError);
    EXPECT_THROW(nfe.WebServices().Duvidas().Retirar({chave}), EFOpenError);
    EXPECT_EQ(apoio_nfe::LerArquivo(arquivo), c.texto);
  }
}

// A record that cannot be read is no "nothing in doubt": nothing is sent.
TEST_F(DuvidaEnvio, RegistroIlegivelNaoDeixaEnviar) {
  Nota();
  Iniciar({{Aut(teste::RetEnviNFe(104, "Lote processado", ""))}});
  fs::create_directories(nfe.WebServices().Duvidas().Arquivo());
  EXPECT_NE(MensagemDe([&] { nfe.WebServices().Envia("1", true); }).find("Erro ao ler o registro de notas em dúvida."),
            std::string::npos);
  EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 0u);
}

}  // namespace
