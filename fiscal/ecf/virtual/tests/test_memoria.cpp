// The emulated printer's memory: the initial memory and its file, the round
// trip of the text, the table upgrade, the file name, the state across
// midnight with its events, and what a failed or interrupted save leaves.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "VirtualTeste.h"

namespace {

// Exercises activating, saving and reading the driver's state against the memory file in the
// fixture's folder. Most tests activate the driver, change counters or the coupon, and then
// compare the file's text or what a later read brings back. Others write a memory by hand first,
// which takes effect only at the next activation or read. Where the date matters, the test sets
// the clock with DefinirAgora, so a change of day needs no waiting.
std::vector<std::string> Indices(const TVURuECFAliquotas& a) {
  std::vector<std::string> r;
  for (int i = 0; i < a.Count(); ++i) r.push_back(a[i]->Indice);
  return r;
}

// A memory text with the sections the tests need, as an older program left it.
const char* const kMemoriaAntiga =
    "[Variaveis]\r\nEstado=2\r\nNumCupom=41\r\nDiaMovimento=10/03/2026\r\n"
    "[Formas_Pagamento]\r\n00=01|DINHEIRO|0|150|10/03/2026||\r\n01=02|CARTAO|-1|80|10/03/2026||\r\n"
    "[Aliquotas]\r\n00=1|F1|0|T|11|\r\n01=2|I1|0|T|12|\r\n02=3|N1|0|T|13|\r\n"
    "03=4|01|18|T|100|\r\n04=5|02|7|T|200|\r\n";

}  // namespace

TEST_F(VirtualTeste, PrimeiraAtivacaoGravaAsTabelasPadraoEUmNumeroDeSerie) {
  Driver().Ativar();
  ASSERT_TRUE(fs::exists(Arquivo()));
  EXPECT_EQ(Indices(Driver().Aliquotas()), (std::vector<std::string>{"F1", "I1", "N1", "FS1", "IS1", "NS1"}));
  EXPECT_EQ(Driver().Aliquotas()[3]->GetTipo(), 'S');
  auto& f = Driver().FormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  // Index and description of both entries are joined, so one comparison covers "00" + "TROCO" +
  // "01" + "DINHEIRO".
  EXPECT_EQ(f[0]->Indice + f[0]->Descricao + f[1]->Indice + f[1]->Descricao, "00TROCO01DINHEIRO");
  EXPECT_EQ(Driver().RelatoriosGerenciais()[0]->Descricao, "DIVERSOS");
  EXPECT_EQ(Driver().ComprovantesNaoFiscais()[1]->Descricao, "SUPRIMENTO");
  // regex_match has to cover the whole string, so the trailing space is part of the expected
  // number.
  EXPECT_TRUE(std::regex_match(virt->GetNumSerie(), std::regex("VURU01NF100326143005 ")));
  EXPECT_TRUE(Driver().MFD());
  const std::string texto = Ler(Arquivo());
  EXPECT_NE(texto.find("[Variaveis]\r\nEstado=0\r\nNumCupom=0\r\n"), std::string::npos) << texto;
  EXPECT_LT(texto.find("[Formas_Pagamento]"), texto.find("[Aliquotas]"));
}

TEST_F(VirtualTeste, GravarLerEGravarDeNovoDaOsMesmosBytes) {
  Driver().Ativar();
  Driver().AbreDocumento();
  auto& cupom = Driver().Cupom();
  // An item and a payment are put in so that the round trip covers the open coupon as well as
  // tables and counters.
  cupom.VendeItem("1", "CAFE", 2, 3.5, 0, *Driver().Aliquotas()[0], "UN", 1);
  cupom.EfetuaPagamento(MoedaDeDouble(10), "", 1);
  Driver().fpGrandeTotal = 1234.56;
  Driver().GravaArqINI();
  const std::string antes = Ler(Arquivo());
  // Reading and saving again must give identical bytes; a field lost or formatted differently on
  // the way in would show up here.
  Driver().LeArqINI();
  Driver().GravaArqINI();
  EXPECT_EQ(Ler(Arquivo()), antes);
  EXPECT_EQ(Driver().fpNumCOO, 1);
  // The movement day comes back as a date alone.
  EXPECT_EQ(Driver().fpDia, EncodeDate(2026, 3, 10));
}

TEST_F(VirtualTeste, AtivarCorrigeTabelasDeUmaMemoriaAntiga) {
  Escrever(Arquivo(), kMemoriaAntiga);
  Driver().Ativar();
  auto& a = Driver().Aliquotas();
  EXPECT_EQ(Indices(a), (std::vector<std::string>{"F1", "I1", "N1", "FS1", "IS1", "NS1", "07", "08"}));
  // 11 + 12 + 13 from the old text: the first three rates keep their totals while FS1, IS1 and NS1
  // are put in behind them.
  EXPECT_EQ(a[0]->Total + a[1]->Total + a[2]->Total, 36);
  // The old 01 (18, total 100) moves to 07 and the old 02 (7, total 200) to 08, because the six
  // fixed entries take the first places.
  EXPECT_EQ(a[6]->Aliquota, 18);
  EXPECT_EQ(a[7]->Total, 200);
  auto& f = Driver().FormasPagamento();
  ASSERT_EQ(f.Count(), 3);
  // The old table began at 01, so the entry 00 is put in front and DINHEIRO and CARTAO move down
  // one place.
  EXPECT_EQ(f[0]->Indice + f[1]->Indice + f[2]->Indice, "000102");
  EXPECT_EQ(f[1]->Total, 150);
  EXPECT_EQ(f[2]->Descricao, "CARTAO");
  // Saved, and the counters came with it.
  EXPECT_NE(Ler(Arquivo()).find("06=7|07|18|T|100|"), std::string::npos);
  EXPECT_EQ(Driver().fpNumCOO, 41);
}

TEST_F(VirtualTeste, NumeroDoECFLimitadoEDandoNomeAoArquivo) {
  // The number is held to 1..999: 0 becomes 1 and 1500 becomes 999. The file name pads it to three
  // digits, so 7 gives 007.
  virt->SetNumECF(0);
  EXPECT_EQ(virt->GetNumECF(), 1);
  virt->SetNumECF(1500);
  EXPECT_EQ(virt->GetNumECF(), 999);
  virt->SetNumECF(7);
  EXPECT_EQ(virt->GetNomeArqINI(), pasta + "/vuruecf007.ini");
  Driver().Ativar();
  EXPECT_TRUE(fs::exists(pasta + "/vuruecf007.ini"));
}

TEST_F(VirtualTeste, EstadoAtravessandoAMeiaNoite) {
  struct Caso {
    TVURuECFEstado salvo, depois;
  };
  // A free printer with an unclosed day needs a Z and a blocked one needs an X, but a coupon being
  // sold or paid is not interrupted by midnight.
  const Caso casos[] = {{estLivre, estRequerZ}, {estBloqueada, estRequerX}, {estVenda, estVenda},
                        {estPagamento, estPagamento}};
  for (const Caso& c : casos) {
    quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 10, 23, 59, 0, 0));
    Escrever(Arquivo(), "[Variaveis]\r\nEstado=" + std::to_string(c.salvo) + "\r\nDiaMovimento=10/03/2026\r\n");
    // The driver is still active from the round before, so it has to be stopped for Ativar to read
    // the new text. This relies on Desativar not saving over that text.
    Driver().Desativar();
    Driver().Ativar();
    quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 11, 0, 1, 0, 0));
    // The driver stays active across midnight: asking for the state is what makes the change, and
    // the same call saves it.
    EXPECT_EQ(Driver().GetEstado(), c.depois) << NomeValor(c.salvo);
    // What the next start sees.
    EXPECT_NE(Ler(Arquivo()).find("Estado=" + std::to_string(c.depois) + "\r\n"), std::string::npos);
  }
}

TEST_F(VirtualTeste, DriverInativoNaoEscreveNada) {
  // Asking an inactive driver for its state must neither log nor create the memory file.
  EXPECT_EQ(Driver().GetEstado(), estNaoInicializada);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fs::exists(Arquivo()));
}

TEST_F(VirtualTeste, QuandoMudarEstadoRedirecionaEAvisaNoLog) {
  virt->SetQuandoMudarEstado([](TVURuECFEstado Atual, TVURuECFEstado& Novo) {
    // Novo comes by reference, so the handler can replace the target state. The condition limits
    // this to the change made at activation.
    if (Atual == estNaoInicializada && Novo == estLivre) Novo = estBloqueada;
  });
  Driver().Ativar();
  EXPECT_EQ(Driver().GetEstado(), estBloqueada);
  EXPECT_TRUE(Logou("         Modificado: estBloqueada"));
  // States are stored as numbers, and estBloqueada is 6: what gets saved is the handler's choice,
  // not the state first proposed.
  EXPECT_NE(Ler(Arquivo()).find("Estado=6"), std::string::npos);
}

TEST_F(VirtualTeste, QuandoLerArqINITratadoComListaVaziaEsvaziaTabelasECupom) {
  Driver().Ativar();
  Driver().Cupom().VendeItem("1", "X", 1, 1, 0, *Driver().Aliquotas()[0], "UN", 0);
  Driver().fpNumCOO = 77;
  // Tratado tells the driver to use the handler's list in place of the file, and the list is left
  // empty. Tables and coupon items are rebuilt from it and so end up empty, while a counter absent
  // from it keeps its present value, 77.
  virt->SetQuandoLerArqINI([](TStringList&, bool& Tratado) { Tratado = true; });
  Driver().LeArqINI();
  EXPECT_EQ(Driver().Aliquotas().Count(), 0);
  EXPECT_EQ(Driver().FormasPagamento().Count(), 0);
  EXPECT_EQ(Driver().Cupom().Itens().Count(), 0);
  EXPECT_EQ(Driver().fpNumCOO, 77);
}

TEST_F(VirtualTeste, GravacaoRecusadaDeixaObjetoEArquivoComoGravadosPorUltimo) {
  Driver().Ativar();
  const std::string antes = Ler(Arquivo());
  // A disk that takes no more bytes: the write fails for any user, root too.
  signal(SIGXFSZ, SIG_IGN);
  rlimit antigo{};
  getrlimit(RLIMIT_FSIZE, &antigo);
  rlimit pequeno = antigo;
  // Only the soft limit is lowered, so the process may raise it again afterwards. With SIGXFSZ
  // ignored, a write past 64 bytes returns an error instead of killing the process.
  pequeno.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &pequeno);
  EXPECT_THROW(Driver().AbreDocumento(), EFCreateError);
  // The limit applies to the whole process, so it is lifted before anything else has to write a
  // file.
  setrlimit(RLIMIT_FSIZE, &antigo);
  signal(SIGXFSZ, SIG_DFL);
  // Opening the document had already raised the counter; the failed save puts it back to 0.
  EXPECT_EQ(Driver().fpNumCOO, 0);
  EXPECT_EQ(Ler(Arquivo()), antes);
  // The memory must be the only file in the folder, with no partial copy left beside it.
  for (const auto& e : fs::directory_iterator(pasta)) EXPECT_EQ(e.path().string(), Arquivo());
}

TEST_F(VirtualTeste, ProcessoMortoNoMeioDaGravacaoDeixaAMemoriaAnterior) {
  Driver().Ativar();
  Driver().AbreDocumento();
  const std::string antes = Ler(Arquivo());
  // The kill must hit a separate process, so the save runs in a child that starts with a copy of
  // the active driver.
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    // The kernel kills the process halfway through the write.
    rlimit r{200, 200};
    // SIGXFSZ keeps its default action here, so passing 200 bytes ends the child.
    setrlimit(RLIMIT_FSIZE, &r);
    // Two hundred long items make the text far larger than the limit.
    for (int i = 0; i < 200; ++i)
      Driver().Cupom().VendeItem("7891000100103", "PRODUTO COM UMA DESCRICAO LONGA", 1, 1, 0,
                                 *Driver().Aliquotas()[0], "UN", 0);
    Driver().GravaArqINI();
    // Reached only if the write was not stopped. It ends the child without running the rest of the
    // tests there, and the parent then fails on WIFSIGNALED.
    _exit(0);
  }
  int st = 0;
  waitpid(filho, &st, 0);
  ASSERT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(WTERMSIG(st), SIGXFSZ);
  EXPECT_EQ(Ler(Arquivo()), antes);

  // A second driver plays the next start: it finds the document opened before the fork, but none
  // of the child's items.
  TVURuECFVirtual outro;
  outro.ECFVirtualClass().Ativar();
  EXPECT_EQ(outro.ECFVirtualClass().fpNumCOO, 1);
  EXPECT_EQ(outro.ECFVirtualClass().Cupom().Itens().Count(), 0);
}

TEST_F(VirtualTeste, CampoNaoNumericoFalhaAAtivacao) {
  Escrever(Arquivo(), "[Aliquotas]\r\n00=1|F1|dezoito|T|0|\r\n");
  // A word in a numeric field must stop the activation as a whole: the driver stays inactive and
  // uninitialised instead of running on half a table.
  EXPECT_THROW(Driver().Ativar(), EConvertError);
  EXPECT_FALSE(Driver().GetAtivo());
  EXPECT_EQ(Driver().GetEstado(), estNaoInicializada);
}

TEST_F(VirtualTeste, ContadoresVoltamAUmDepoisDe999999) {
  Driver().Ativar();
  // The highest value of a six-digit counter. The next one is 1, not 0 or 1000000, and fpCOOFinal
  // follows it.
  Driver().fpNumCOO = 999999;
  Driver().AbreDocumento();
  EXPECT_EQ(Driver().GetNumCupom(), "000001");
  EXPECT_EQ(Driver().fpCOOFinal, 1);
}

TEST_F(VirtualTeste, DocumentoComDataAnteriorAoMovimentoRecusado) {
  Driver().Ativar();
  // The clock goes back to the day before the movement day, 10/03. The refusal must come without
  // using up a document number.
  quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 9, 10, 0, 0, 0));
  try {
    Driver().AbreDocumento();
    FAIL();
  } catch (const EVURuECFErro& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ! A Data: 10/03/2026‚ maior do que a Data atual: 09/03/2026");
  }
  EXPECT_EQ(Driver().fpNumCOO, 0);
}

TEST_F(VirtualTeste, LeiturasComSuasLinhasDeLog) {
  Driver().Ativar();
  Driver().fpNumCOO = 41;
  // 10.125 is exact in binary, so this is a true tie and not a rounding accident: 10.12, not
  // 10.13.
  Driver().fpGrandeTotal = 10.125;  // halves to the even cent
  Driver().fpCuponsCancelados = 2;
  Driver().fpCuponsCanceladosEmAberto = 3;
  log.clear();
  EXPECT_EQ(Driver().GetNumCupom(), "000041");
  // Both kinds of cancelled coupon are added: 2 + 3.
  EXPECT_EQ(Driver().GetNumCFC(), "000005");
  EXPECT_EQ(Driver().GetNumECF(), "001");
  EXPECT_DOUBLE_EQ(Driver().GetGrandeTotal(), 10.12);
  EXPECT_TRUE(Driver().GetArredonda());
  // One line per reading, in call order, with a decimal comma for amounts and -1 for a true value.
  EXPECT_EQ(log, (std::vector<std::string>{"GetNumCupom: 000041", "GetNumCFC: 000005", "GetNumECF: 001",
                                           "GetGrandeTotal: 10,12", "GetArredonda: -1"}));
}
