// The MF-e integrator exchange against a fake integrator over temporary
// folders: the request's names and content, the matching of the answer by
// session, re-offering, the deadline, the answer's text, copies and the log.
#include <gtest/gtest.h>

#include <regex>

#include "IntegradorFalso.h"

namespace {

using namespace integrador_teste;

// Puts the text into Resposta/retorno of an answer with code "AP", from where Enviar takes its
// result. Nothing is escaped here, so a text with & or < has to be passed already encoded.
std::string RespostaRetorno(std::int64_t sessao, const std::string& retorno) {
  return Resposta(sessao, "AP", "<Resposta><retorno>" + retorno + "</retorno></Resposta>");
}

// A call prepared the way the SAT driver prepares one.
void Preparar(TVURuIntegrador& i) {
  // Clear has to come first: it empties the method name among other things, and would undo
  // whatever was set before it. The false below keeps the method name as given, while true puts an
  // "H" in front of it.
  i.Clear();
  i.NomeComponente = "MF-e";
  i.SetNomeMetodo("ConsultarStatusOperacional", false);
  // Parameters are "name=value" lines. The backup test relies on this one: it expects the value
  // masked in the copy and in clear in the request.
  i.Parametros.Add("codigoDeAtivacao=12345678");
}

TEST(Integrador, TheRequestShowsAsXmlOnlyAfterItsTmpAndTheAnswerOfItsSessionIsTaken) {
  Pastas p;
  // An answer of another sale, left behind when its wait gave up.
  const fs::path alheia = p.saida / "outra.xml";
  // Written before the exchange starts, so the component finds a foreign answer waiting. The file
  // name tells nothing about its owner; only the session inside, 777, does.
  GravarArquivo(alheia, RespostaRetorno(777, "não é desta venda"));
  IntegradorFalso falso(p, [](std::int64_t s, const std::string&) {
    return RespostaRetorno(s, "123456|10000|SAT em operação|");
  });
  // The watch must stand before Enviar writes, because the fake looks into the folder only after
  // an inotify event: a request created earlier would be neither recorded nor taken. No fake clock
  // is set in this test, so the exchange runs in real time beside the fake's thread.
  falso.Iniciar();
  Componente c(p);
  Preparar(c.integrador);
  const std::string r = c.integrador.Enviar(true);
  // Joins the thread, so the lists read below no longer grow. The destructor calls Parar again and
  // then finds no thread to join and no descriptor to close.
  falso.Parar();

  EXPECT_EQ(r, "123456|10000|SAT em operação|");
  // The text is cut at each "|", and a bar at the end leaves an empty last piece: three bars give
  // four pieces.
  EXPECT_EQ(c.integrador.Respostas.Lines, (std::vector<std::string>{"123456", "10000", "SAT em operação", ""}));
  EXPECT_FALSE(c.integrador.ErroTimeout());
  const auto pedidos = falso.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  const std::string sessao = std::to_string(c.integrador.NumeroSessao());
  // Named after the method and the time, in lower case, then the session.
  EXPECT_TRUE(std::regex_match(pedidos[0].nome,
                               std::regex("consultarstatusoperacional-20[0-9]{12}-" + sessao + "\\.xml")))
      << pedidos[0].nome;
  // Cuts the four characters of ".xml", so the rest matches the events of the ".tmp" and of the
  // ".xml" alike.
  const std::string base = pedidos[0].nome.substr(0, pedidos[0].nome.size() - 4);
  // The ".xml" name appears only by the rename of a complete ".tmp".
  const auto eventos = falso.Eventos();
  std::vector<std::string> doPedido;
  for (const auto& e : eventos)
    if (e.find(base) != std::string::npos) doPedido.push_back(e);
  // The order matters. "write" is recorded when the file is closed after writing, so with the
  // rename last, a reader that looks for ".xml" cannot meet a half-written request. Removal is not
  // watched, so the fake taking the file adds no fifth entry.
  EXPECT_EQ(doPedido, (std::vector<std::string>{"create " + base + ".tmp", "write " + base + ".tmp",
                                               "from " + base + ".tmp", "to " + base + ".xml"}));
  // The answer of this session was deleted; the other one is untouched.
  EXPECT_EQ(p.Nomes(p.saida), std::vector<std::string>{"outra.xml"});
  EXPECT_EQ(LerArquivo(alheia), RespostaRetorno(777, "não é desta venda"));
  EXPECT_TRUE(p.Nomes(p.entrada).empty());
}

TEST(Integrador, TheRequestCarriesTheSessionFirstAndItsValuesCleanedInWindows1252) {
  Pastas p;
  // The shared_ptr given to SetRelogio owns the clock. This raw pointer just lets the test drive
  // it and must not be deleted here.
  RelogioFalso* relogio = new RelogioFalso;
  Componente c(p);
  c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
  // Fixing the session number, together with the clock's fixed start, makes the file name and the
  // XML predictable enough to be compared whole.
  c.integrador.OnGetNumeroSessao = [](std::int64_t& n) { n = 4321; };
  IntegradorFalso falso(p, [](std::int64_t s, const std::string&) { return RespostaRetorno(s, "ok"); });
  // The fake answers inside the component's own sleep, on the same thread, so the test needs
  // neither a second thread nor real waiting.
  relogio->aoDormir = [&](std::int64_t) { falso.Atender(); };
  c.integrador.Clear();
  c.integrador.NomeComponente = "NF-e";
  c.integrador.SetNomeMetodo("NfeStatusServico2Soap12", true);
  c.integrador.Parametros.Add("versaoDados=4.00");
  // Expected to come out as "Acao &amp; &lt;Reacao&gt; dupla": accents dropped, markup characters
  // escaped and the double space reduced to one.
  c.integrador.Parametros.Add("xMotivo=Ação & <Reação>  dupla");
  c.integrador.Parametros.Add("dados=<![CDATA[<a>São & Paulo</a>]]>");
  c.integrador.Parametros.Add("vazio=");
  EXPECT_EQ(c.integrador.Enviar(true), "ok");
  const auto pedidos = falso.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  // The "H" added by the true above is part of the method name here too, and the whole name is
  // then put in lower case. The time is the clock's start, since nothing has slept yet when the
  // name is made.
  EXPECT_EQ(pedidos[0].nome, "hnfestatusservico2soap12-20260314102030-4321.xml");
  // Comparing the full text also fixes the order: numeroSessao is put in by the component ahead of
  // the caller's parameters, which follow as they were added.
  EXPECT_EQ(pedidos[0].texto,
            "<Integrador><Identificador><Valor>4321</Valor></Identificador>"
            "<Componente Nome=\"NF-e\"><Metodo Nome=\"HNfeStatusServico2Soap12\"><Parametros>"
            "<Parametro><Nome>numeroSessao</Nome><Valor>4321</Valor></Parametro>"
            "<Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>"
            "<Parametro><Nome>xMotivo</Nome><Valor>Acao &amp; &lt;Reacao&gt; dupla</Valor></Parametro>"
            // Written unchanged, and in Windows-1252 like the whole file.
            "<Parametro><Nome>dados</Nome><Valor><![CDATA[<a>S\xE3o & Paulo</a>]]></Valor></Parametro>"
            "<Parametro><Nome>vazio</Nome><Valor/></Parametro>"
            "</Parametros></Metodo></Componente></Integrador>");
}

TEST(Integrador, AnUntakenRequestIsOfferedAgainUnderATimedNameAndStillMatchedBySession) {
  Pastas p;
  RelogioFalso* relogio = new RelogioFalso;
  Componente c(p);
  c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
  c.integrador.OnGetNumeroSessao = [](std::int64_t& n) { n = 55; };
  IntegradorFalso falso(p, [](std::int64_t s, const std::string&) { return RespostaRetorno(s, "feito"); });
  std::vector<std::vector<std::string>> vistos;
  // The folder is listed before the fake acts, so each entry shows what the component left there.
  // Equal listings in a row are kept once, which reduces many short sleeps to the changes alone.
  relogio->aoDormir = [&](std::int64_t ms) {
    const auto nomes = p.Nomes(p.entrada);
    if (vistos.empty() || vistos.back() != nomes) vistos.push_back(nomes);
    if (ms >= 7000) falso.Atender();  // the integrator wakes up after 7 s
  };
  Preparar(c.integrador);
  EXPECT_EQ(c.integrador.Enviar(false), "feito");
  const std::string primeiro = "consultarstatusoperacional-20260314102030-55.xml";
  // Offered again after 5 s, at 10:20:35, under the first name + "-HHNNSS".
  const std::string segundo = "consultarstatusoperacional-20260314102030-55-102035.xml";
  // The first and the second name are never seen together, so the integrator could not have taken
  // the same request twice. The empty listing comes from a sleep after the one in which the fake
  // took the request.
  EXPECT_EQ(vistos, (std::vector<std::vector<std::string>>{{primeiro}, {segundo}, {}}));
  ASSERT_EQ(falso.Pedidos().size(), 1u);
  // The answer was accepted although the request now has another name, because the match goes by
  // the session number, which the new offer keeps.
  EXPECT_EQ(falso.Pedidos()[0].nome, segundo);
  EXPECT_TRUE(c.Registrou("Apagando arquivo não processado: " + (p.entrada / primeiro).string()));
  EXPECT_GE(relogio->ms, 7000);
  EXPECT_LT(relogio->ms, 8000);
}

TEST(Integrador, WithoutAnswerTheWaitEndsAtTheDeadlineOfAtLeast25Seconds) {
  // The timeout is in seconds and the expected wait in milliseconds. 10 is raised to the floor of
  // 25, 25 sits exactly on it, and 40 is used as given.
  struct Caso {
    int timeout;
    int esperaMs;
  } casos[] = {{10, 25000}, {25, 25000}, {40, 40000}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.timeout);
    Pastas p;
    // No hook is set on this clock, so nobody answers. Time moves only by the component's sleeps,
    // and the long waits cost no real time.
    RelogioFalso* relogio = new RelogioFalso;
    Componente c(p);
    c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
    c.integrador.SetTimeout(caso.timeout);
    GravarArquivo(p.saida / "outra.xml", RespostaRetorno(777, "de outra venda"));
    Preparar(c.integrador);
    try {
      c.integrador.Enviar(false);
      // Reached only if Enviar returns normally. FAIL leaves the test function at once, so the
      // checks below assume that the exception came.
      FAIL();
    } catch (const EComandoIntegradorException& e) {
      EXPECT_STREQ(e.what(), "Sem Resposta do Integrador");
    }
    EXPECT_TRUE(c.integrador.ErroTimeout());
    EXPECT_GE(relogio->ms, caso.esperaMs);
    EXPECT_LT(relogio->ms, caso.esperaMs + 300);  // the last look and its pause
    // The log line carries the exception's class name before its message; the same form is
    // expected from EIntegradorException in the log test.
    EXPECT_TRUE(c.Registrou("EComandoIntegradorException: Sem Resposta do Integrador"));
    EXPECT_TRUE(c.Registrou("Apagando arquivo: "));
    // The request of the failed wait is gone; the other sale's answer stays.
    EXPECT_TRUE(p.Nomes(p.entrada).empty());
    EXPECT_EQ(p.Nomes(p.saida), std::vector<std::string>{"outra.xml"});
  }
}

TEST(Integrador, TheAnswersTextAndItsPieces) {
  // The rows show the order of work: entities are decoded before the cut at "|", and a backslash
  // and quote at the very start are dropped. With code "EE" a retorno is ignored even though it is
  // there.
  struct Caso {
    const char* nome;
    std::string corpo;    // inside the answer's Integrador, after IntegradorResposta
    std::string codigo;
    std::string esperado;  // "*" for the whole answer
    std::vector<std::string> pecas;
  } casos[] = {
      {"retorno", "<Resposta><retorno>1|2|3</retorno></Resposta>", "AP", "1|2|3", {"1", "2", "3"}},
      {"entities decoded", "<retorno>a &amp; b|&lt;c&gt;</retorno>", "AP", "a & b|<c>", {"a & b", "<c>"}},
      {"Resposta without retorno", "<Resposta>x|y</Resposta>", "AP", "x|y", {"x", "y"}},
      {"leading backslash and quote", "<retorno>\\\"abc|d</retorno>", "AP", "abc|d", {"abc", "d"}},
      {"EE returns the whole answer", "<Resposta><retorno>nao lido</retorno></Resposta>", "EE", "*", {}},
      {"nothing to read returns the whole answer", "<Outro>z</Outro>", "AP", "*", {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Pastas p;
    RelogioFalso* relogio = new RelogioFalso;
    Componente c(p);
    c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
    // Filled by the fake while Enviar runs, since the session number inside the answer is not
    // known earlier. It must outlive the handler, which writes to it by reference.
    std::string inteira;
    IntegradorFalso falso(p, [&](std::int64_t s, const std::string&) {
      inteira = Resposta(s, caso.codigo, caso.corpo);
      return inteira;
    });
    relogio->aoDormir = [&](std::int64_t) { falso.Atender(); };
    Preparar(c.integrador);
    const std::string r = c.integrador.Enviar(false);
    const std::string esperado = caso.esperado == "*" ? inteira : caso.esperado;
    EXPECT_EQ(r, esperado);
    std::vector<std::string> pecas = caso.pecas;
    // A whole answer comes back as a single piece; the two rows marked "*" hold no "|".
    if (caso.esperado == "*") pecas = {inteira};
    EXPECT_EQ(c.integrador.Respostas.Lines, pecas);
    // The raw answer is kept in every row, whichever part of it Enviar returned.
    EXPECT_EQ(c.integrador.UltimaResposta(), inteira);
    EXPECT_EQ(c.integrador.ComandoIntegrador().IntegradorResposta().Codigo, caso.codigo);
    EXPECT_EQ(c.integrador.ComandoIntegrador().IntegradorResposta().Identificador, c.integrador.NumeroSessao());
  }
}

TEST(Integrador, AnAnswerWithOnlyAnErrorRaisesIt) {
  Pastas p;
  RelogioFalso* relogio = new RelogioFalso;
  Componente c(p);
  c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
  IntegradorFalso falso(p, [](std::int64_t s, const std::string&) {
    // There is an Erro element and no retorno. An answer that merely lacks a readable text is
    // returned whole, as the table above shows, but this one has to raise.
    return Resposta(s, "ER", "<Erro><Codigo>1999</Codigo><Valor>Falha</Valor></Erro>");
  });
  relogio->aoDormir = [&](std::int64_t) { falso.Atender(); };
  Preparar(c.integrador);
  try {
    c.integrador.Enviar(false);
    FAIL();
  } catch (const EIntegradorException& e) {
    // The message is the Erro element itself with its tags, and ErroResposta keeps the same text
    // for a caller that looks later.
    EXPECT_STREQ(e.what(), "<Erro><Codigo>1999</Codigo><Valor>Falha</Valor></Erro>");
  }
  EXPECT_EQ(c.integrador.ErroResposta(), "<Erro><Codigo>1999</Codigo><Valor>Falha</Valor></Erro>");
}

TEST(Integrador, ANewSessionNumberIsNeverOneALeftoverAnswerCarries) {
  Pastas p;
  GravarArquivo(p.saida / "sobra.xml", RespostaRetorno(4242, "de outra venda"));
  Componente c(p);
  // 4242 is refused because the leftover file carries it, 0 and -3 because they are not positive.
  // 4243 is free and has to be taken as proposed.
  struct Caso {
    std::int64_t proposto;
    bool aceito;
  } casos[] = {{4242, false}, {4243, true}, {0, false}, {-3, false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.proposto);
    // The handler refers to the loop's current case, so it is set anew on each pass and must not
    // be called after the loop.
    c.integrador.OnGetNumeroSessao = [&](std::int64_t& n) { n = caso.proposto; };
    const std::int64_t n = c.integrador.GerarNumeroSessao();
    EXPECT_EQ(n, c.integrador.NumeroSessao());
    // For a refused proposal the component picks a number of its own. The test cannot know which,
    // so it checks the range and that the leftover's number was not chosen.
    EXPECT_NE(n, 4242);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 999999);
    if (caso.aceito) {
      EXPECT_EQ(n, caso.proposto);
    }
  }
  EXPECT_TRUE(c.Registrou("Número de sessão já usado por uma resposta na pasta de saída: 4242"));
  EXPECT_EQ(p.Nomes(p.saida), std::vector<std::string>{"sobra.xml"});
}

TEST(Integrador, CopiesOfRequestAndAnswerGoToThatDaysBackupFolder) {
  Pastas p;
  RelogioFalso* relogio = new RelogioFalso;
  Componente c(p);
  c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
  // Pastas names this folder but does not create it, so the component has to make both it and the
  // day's subfolder.
  c.integrador.SetPastaBackup(p.backup.string());
  c.integrador.OnGetNumeroSessao = [](std::int64_t& n) { n = 91; };
  IntegradorFalso falso(p, [](std::int64_t s, const std::string&) { return RespostaRetorno(s, "ok"); });
  relogio->aoDormir = [&](std::int64_t) { falso.Atender(); };
  Preparar(c.integrador);
  c.integrador.Enviar(false);
  const fs::path dia = p.backup / "20260314";
  // Nomes sorts by byte value, which puts the capital "C" first. The answer's copy keeps the
  // method's spelling, while the request's copy has the lower-case name it was sent under.
  EXPECT_EQ(p.Nomes(dia), (std::vector<std::string>{"ConsultarStatusOperacional-20260314102030-resposta-91.xml",
                                                    "consultarstatusoperacional-20260314102030-91.xml"}));
  EXPECT_EQ(LerArquivo(dia / "ConsultarStatusOperacional-20260314102030-resposta-91.xml"), RespostaRetorno(91, "ok"));
  // The device's activation code never reaches a copy in clear.
  const std::string copia = LerArquivo(dia / "consultarstatusoperacional-20260314102030-91.xml");
  EXPECT_EQ(copia.find("12345678"), std::string::npos) << copia;
  EXPECT_NE(copia.find("<Nome>codigoDeAtivacao</Nome><Valor>********</Valor>"), std::string::npos) << copia;
  EXPECT_NE(falso.Pedidos()[0].texto.find("<Valor>12345678</Valor>"), std::string::npos);
}

TEST(Integrador, TheLogFileGetsTimedLinesUnlessTheHandlerTakesThem) {
  Pastas p;
  RelogioFalso* relogio = new RelogioFalso;
  // Used without Componente, so that the test's own handler is the one receiving the lines.
  TVURuIntegrador i;
  i.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
  i.ArqLOG = (p.raiz / "integrador.log").string();
  bool tomar = false;
  std::vector<std::string> vistas;
  i.OnGravarLog = [&](const std::string& linha, bool& Tratado) {
    vistas.push_back(linha);
    Tratado = tomar;
  };
  // The handler sees both lines. It leaves Tratado false for the first, which therefore also goes
  // to the file, and sets it true for the second, which stays out.
  i.DoLog("primeira");
  tomar = true;
  i.DoLog("segunda");
  EXPECT_EQ(vistas, (std::vector<std::string>{"primeira", "segunda"}));
  EXPECT_EQ(LerArquivo(i.ArqLOG), "14/03/26 10:20:30:000 - primeira\r\n");

  // A call without method fails before anything is written.
  i.Clear();
  try {
    // No folders are set on this component either, yet the error is about the method: that check
    // comes before the one on the folders.
    i.Enviar(false);
    FAIL();
  } catch (const EIntegradorException& e) {
    EXPECT_STREQ(e.what(), "NomeMetodo não definido");
  }
  // Clear kept the log handler, and the failure is logged before it reaches the caller.
  EXPECT_EQ(vistas.back(), "EIntegradorException: NomeMetodo não definido");
}

TEST(Integrador, FoldersAreKeptWithTheirSeparatorAndAQueryOfASessionAsksForIt) {
  TComandoIntegrador cmd(nullptr);
  cmd.SetPastaInput("  /srv/mfe/Input ");
  EXPECT_EQ(cmd.GetPastaInput(), "/srv/mfe/Input/");
  // An empty folder has to stay empty: a separator added to it would give "/", the root, and the
  // folder would count as defined.
  cmd.SetPastaOutput("");
  EXPECT_EQ(cmd.GetPastaOutput(), "");
  EXPECT_EQ(cmd.Timeout, 30);
  // Without the station's folders nothing is written anywhere.
  try {
    // The input folder is set at this point and the output folder is empty, so one missing folder
    // is enough to refuse the command.
    cmd.EnviaComando(1, "Metodo", "<Integrador/>");
    FAIL();
  } catch (const EComandoIntegradorException& e) {
    EXPECT_STREQ(e.what(), "Pastas do Integrador não definidas");
  }

  Pastas p;
  RelogioFalso* relogio = new RelogioFalso;
  Componente c(p);
  c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
  IntegradorFalso falso(p, [](std::int64_t s, const std::string&) { return RespostaRetorno(s, "resposta antiga"); });
  relogio->aoDormir = [&](std::int64_t) { falso.Atender(); };
  // The query runs through the same exchange as a sale, so it needs the clock and the fake as
  // well, and its result is the retorno of the answer.
  EXPECT_EQ(c.integrador.ConsultarNumeroSessaoIntegrador(812), "resposta antiga");
  ASSERT_EQ(falso.Pedidos().size(), 1u);
  const std::string& t = falso.Pedidos()[0].texto;
  EXPECT_NE(t.find("<Componente Nome=\"ConsultaNumeroSessao\"><Metodo Nome=\"numeroSessao\"><Parametros>"
                   "<Parametro><Nome>numeroSessao</Nome><Valor>812</Valor></Parametro></Parametros>"),
            std::string::npos)
      << t;
  EXPECT_TRUE(c.Registrou("ConsultarNumeroSessaoIntegrador( 812 )"));
}

}  // namespace
