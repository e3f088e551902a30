// Reports, readings and non-fiscal receipts through the fiscal-printer
// component on the emulated printer: the management report in copies with the
// pause between them, the lines sent in blocks and the reopening of a report
// the printer closed, the Z reduction and its error event, the tag fallbacks,
// the non-fiscal steps with their rounding and refusals, and the recovery of
// the free state from each state the printer can be in.

#include <regex>

#include "CupomComponenteTeste.h"
#include "VURuUtilNumeros.h"

namespace {

// Window services whose please-wait form records what it is painted with and
// answers the pause between copies with Enter, as the operator would.
class JanelasVias : public TVURuECFJanelas {
 public:
  class Form : public TVURuECFFormAguarde {
   public:
    Form(JanelasVias& j, std::function<bool(int)> tecla, std::function<bool()> podeFechar)
        : j_(j), tecla_(std::move(tecla)), podeFechar_(std::move(podeFechar)) {}
    // Runs the work at once on the calling thread, with the form already marked visible. It does
    // not hide the form afterwards, so the form stays visible until Fechar is called and accepted.
    void ExecutarModal(std::function<void()> Iniciar) override {
      visivel_ = true;
      Iniciar();
    }
    void Mostrar() override { visivel_ = true; }
    // Closing is a request: when podeFechar_ answers false the form stays visible, so the caller
    // has to look at Visivel and not assume that it is gone.
    void Fechar() override {
      if (podeFechar_()) visivel_ = false;
    }
    bool Visivel() const override { return visivel_; }
    // The pause's countdown: Enter at once, and a second passes; a pause
    // that Enter failed to end paints again each second until its end.
    void Pintar(const std::string& Texto) override {
      // The seconds left change from one paint to the next, so the number is replaced by a fixed
      // letter: a text ending in "proxima, 3 seg." is recorded as "proxima, N seg.". One expected
      // text then matches each tick of the countdown.
      if (j_.passos) j_.passos->push_back(std::regex_replace(Texto, std::regex(R"(\d+ seg\.)"), "N seg."));
      // Only the pause between copies starts with "Destaque". The other texts are recorded and
      // leave the keyboard and the clock alone.
      if (Texto.rfind("Destaque", 0) != 0) return;
      // 13 is the key code of Enter. It is sent from inside the paint, so with enter set the pause
      // can end at its first text.
      if (j_.enter) tecla_(13);
      // The clock counts in days, so 1.0 / 86400 is one second. The test clock moves here by hand;
      // with Enter switched off this is what brings a pause to its end.
      quorvi::internal::DefinirAgora(Now() + 1.0 / 86400);
    }
    void Encolher() override {}

   private:
    JanelasVias& j_;
    std::function<bool(int)> tecla_;
    std::function<bool()> podeFechar_;
    bool visivel_ = false;
  };

  std::unique_ptr<TVURuECFFormAguarde> CriarFormAguarde(std::function<bool(int)> Tecla,
                                                         std::function<bool()> PodeFechar) override {
    // The form keeps a reference to this object, so the window services have to outlive the forms
    // they create.
    return std::make_unique<Form>(*this, std::move(Tecla), std::move(PodeFechar));
  }
  // The answer is no to any question, so no test here can pass because a question was accepted.
  bool PerguntarSimNao(const std::string&) override { return false; }
  void MostrarErro(const std::string&) override {}
  void MostrarInformacao(const std::string&) override {}
  void TrazerParaFrente() override {}
  bool TemJanelaPrincipal() const override { return true; }
  void ProcessarMensagens() override {}

  // Not owned, and null until SetUp points it at the fixture's vector, which is why Pintar checks
  // it before recording.
  std::vector<std::string>* passos = nullptr;
  // True ends a pause with Enter at its first text; false lets the countdown run out by the clock.
  bool enter = true;
};

class RelatoriosComponenteTeste : public CupomComponenteTeste {
 protected:
  void SetUp() override {
    CupomComponenteTeste::SetUp();
    // The window services are installed globally by pointer. The previous ones are kept because
    // this pointer refers to a member of the fixture and must be taken out before the fixture goes
    // away.
    anteriores = DefinirJanelasECF(&janelas);
    janelas.passos = &passos;
    // Builds an error handler that records the event and hands back the fixture's tratar. With
    // false the exception goes on to the caller; with true it is swallowed and the after event
    // still runs, as the Z reduction test shows.
    auto erro = [this](const char* nome) {
      return [this, nome](bool& Tratado) {
        eventos.push_back(std::string("Error") + nome);
        Tratado = tratar;
      };
    };
    // The handlers stand in the order before, after, error. The report events write their before
    // step to passos and not to eventos, so that it falls in sequence with the painted texts and
    // the printer calls.
    ecf.EventosFechaRelatorio = {[this] { passos.push_back("FechaRelatorio"); }, nullptr, erro("FechaRelatorio")};
    // The waiting text is read inside the event, because the opening replaces it only for its own
    // duration and a look afterwards would find the usual one.
    ecf.EventosAbreRelatorioGerencial = {
        [this](int i) { passos.push_back("AbreRelatorioGerencial(" + IntToStr(i) + ") " + ecf.GetMsgAguarde()); },
        nullptr, [this](bool& Tratado, int i) {
          eventos.push_back("ErrorAbreRelatorioGerencial(" + IntToStr(i) + ")");
          Tratado = tratar;
        }};
    ecf.EventosReducaoZ = {[this] { eventos.push_back("AntesReducaoZ"); },
                           [this] { eventos.push_back("DepoisReducaoZ"); }, erro("ReducaoZ")};
    // The cash handlers record the values as the component passes them on, after its rounding,
    // trimming and default descriptions. N writes the number with a decimal comma.
    auto mov = [this](const char* nome) {
      return [this, nome](double v, const AnsiString& o, const std::string& cnf, const std::string& fpg) {
        eventos.push_back(std::string(nome) + "(" + N(v) + ", " + o + ", " + cnf + ", " + fpg + ")");
      };
    };
    ecf.EventosSangria = {mov("AntesSangria"), mov("DepoisSangria"), erro("Sangria")};
    ecf.EventosSuprimento = {mov("AntesSuprimento"), mov("DepoisSuprimento"), erro("Suprimento")};
    // The opening's arguments are ignored; the tests check only when this event runs.
    auto abre = [this](const char* nome) {
      return [this, nome](const std::string&, const std::string&, const std::string&) { eventos.push_back(nome); };
    };
    ecf.EventosAbreNaoFiscal = {abre("AntesAbreNaoFiscal"), abre("DepoisAbreNaoFiscal"), erro("AbreNaoFiscal")};
    auto sub = [this](const char* nome) {
      return [this, nome](double d, const AnsiString& m) {
        eventos.push_back(std::string(nome) + "(" + N(d) + ", " + m + ")");
      };
    };
    ecf.EventosSubtotalizaNaoFiscal = {sub("AntesSubtotalizaNaoFiscal"), sub("DepoisSubtotalizaNaoFiscal"),
                                       erro("SubtotalizaNaoFiscal")};
    auto pag = [this](const char* nome) {
      return [this, nome](const std::string& f, double v, const AnsiString&, bool) {
        eventos.push_back(std::string(nome) + "(" + f + ", " + N(v) + ")");
      };
    };
    ecf.EventosEfetuaPagamentoNaoFiscal = {pag("AntesEfetuaPagamentoNaoFiscal"), pag("DepoisEfetuaPagamentoNaoFiscal"),
                                           erro("EfetuaPagamentoNaoFiscal")};
    auto fecha = [this](const char* nome) {
      return [this, nome](const AnsiString& o, int) { eventos.push_back(std::string(nome) + "(" + o + ")"); };
    };
    ecf.EventosFechaNaoFiscal = {fecha("AntesFechaNaoFiscal"), fecha("DepoisFechaNaoFiscal"), erro("FechaNaoFiscal")};
    ecf.EventosCancelaNaoFiscal = {[this] { eventos.push_back("AntesCancelaNaoFiscal"); },
                                   [this] { eventos.push_back("DepoisCancelaNaoFiscal"); }, erro("CancelaNaoFiscal")};
    // What the report's copies send, in order with the events and the form.
    E().AoRegistrar = [this](const std::string& c) {
      // The opening of the report is not in this list, since its before event already puts it in
      // passos. A test that assigns AoRegistrar itself replaces this hook, and passos then
      // receives only events and painted texts.
      for (const char* p : {"LinhaRelatorioGerencial(", "CortaPapel(", "EmulaFechaRelatorio("})
        if (c.rfind(p, 0) == 0) {
          passos.push_back(c);
          // Sampled at the moment of the call, because the retry setting is changed during the
          // report and put back at its end.
          retentarNasLinhas.push_back(ecf.GetReTentar());
        }
    };
  }
  // The previous windows return first, while janelas still exists, and the base fixture is taken
  // down after that.
  void TearDown() override {
    DefinirJanelasECF(anteriores);
    CupomComponenteTeste::TearDown();
  }

  // Two short lines. Sent as one text they become "LINHA A\r\nLINHA B\r\n", the form that kTexto
  // expects.
  static TStringList Relatorio() {
    TStringList r;
    r.Add("LINHA A");
    r.Add("LINHA B");
    return r;
  }

  JanelasVias janelas;
  TVURuECFJanelas* anteriores = nullptr;
  std::vector<std::string> passos;
  std::vector<bool> retentarNasLinhas;
};

// One copy of the report as the printer receives it: the whole list in a single call, each line
// ended by CR LF, with 0 as the second argument.
const std::string kTexto = "LinhaRelatorioGerencial(LINHA A\r\nLINHA B\r\n, 0)";

}  // namespace

// ---- Reports in copies ----

TEST_F(RelatoriosComponenteTeste, RelatorioGerencialEmDuasViasComAPausaEntreElas) {
  // Turned on beforehand so that both halves can be seen: it must be off while the copies print
  // and on again afterwards. Starting from off, a missing restore would go unnoticed.
  ecf.SetReTentar(true);
  TStringList rel = Relatorio();
  // Two copies of the report with index 1, the index that shows up in the opening event.
  ecf.RelatorioGerencial(rel, 2, 1);
  // The seven line feeds, the cut and the pause stand only between the copies; after the last copy
  // the report is closed at once. The first closing raises its event without a printer call
  // because no report was open, while the last one does reach the printer.
  EXPECT_EQ(passos, (std::vector<std::string>{
                        "FechaRelatorio",  // whatever was left open; nothing was
                        "AbreRelatorioGerencial(1) Abrindo Relatório Gerencial, aguarde %d seg",
                        "Imprimindo Relatório Gerencial  1ª Via ",
                        kTexto,
                        "LinhaRelatorioGerencial(\n\n\n\n\n\n\n, 0)",
                        "CortaPapel(0)",
                        "Destaque a 1ª via, <ENTER> proxima, N seg.",
                        "Imprimindo Relatório Gerencial  2ª Via ",
                        kTexto,
                        "Fechando Relatório Gerencial",
                        "FechaRelatorio",
                        "EmulaFechaRelatorio()",
                    }));
  // No question while the copies print; everything as it was afterwards.
  EXPECT_EQ(retentarNasLinhas, std::vector<bool>(retentarNasLinhas.size(), false));
  EXPECT_TRUE(ecf.GetReTentar());
  EXPECT_TRUE(ecf.ECF()->FormMsgControla);
  EXPECT_EQ(ecf.GetMsgAguarde(), "Aguardando a resposta da Impressora: %d segundos");
  EXPECT_EQ(E().EstadoMemoria(), estLivre);

  // Nobody presses Enter: the countdown runs its PausaRelatorio seconds, one
  // text a second, and the second copy follows.
  janelas.enter = false;
  // The steps of the first run are dropped, or its pause text and its two copies would be added to
  // the counts below.
  passos.clear();
  ecf.SetPausaRelatorio(3);
  ecf.RelatorioGerencial(rel, 2, 1);
  // Three seconds at one text a second give three texts. A fourth is accepted because the clock is
  // a fraction of a day in floating point, so the last comparison may fall on either side of the
  // limit.
  const auto pausa = std::count(passos.begin(), passos.end(), "Destaque a 1ª via, <ENTER> proxima, N seg.");
  EXPECT_GE(pausa, 3);
  EXPECT_LE(pausa, 4);
  EXPECT_EQ(std::count(passos.begin(), passos.end(), kTexto), 2);
}

TEST_F(RelatoriosComponenteTeste, UmaFalhaNasViasRestauraOsAjustesEZeroViasSoAbreEFecha) {
  ecf.SetReTentar(true);
  TStringList rel = Relatorio();
  E().FalharEm = "LinhaRelatorioGerencial";
  // The failing lines stop the first copy. The retry setting and the form control were changed for
  // the copies, so they must be put back on the way out of an exception too.
  EXPECT_EQ(Mensagem([&] { ecf.RelatorioGerencial(rel, 2, 1); }), "Falha em LinhaRelatorioGerencial");
  EXPECT_TRUE(ecf.GetReTentar());
  EXPECT_TRUE(ecf.ECF()->FormMsgControla);
  EXPECT_EQ(E().EstadoMemoria(), estRelatorio);  // the report stays open

  // The next report first closes the one left open.
  E().FalharEm.clear();
  passos.clear();
  // With zero copies there are no lines, no cut and no pause. This time the first closing event is
  // followed by a printer call, since the failure above left a report open.
  ecf.RelatorioGerencial(rel, 0, 1);
  EXPECT_EQ(passos, (std::vector<std::string>{
                        "FechaRelatorio",
                        "EmulaFechaRelatorio()",
                        "AbreRelatorioGerencial(1) Abrindo Relatório Gerencial, aguarde %d seg",
                        "Fechando Relatório Gerencial",
                        "FechaRelatorio",
                        "EmulaFechaRelatorio()",
                    }));

  // An opening the printer refuses: its waiting text is back as it was.
  E().FalharEm = "EmulaAbreRelatorioGerencial";
  // This failure comes before any copy, while the waiting text is the one of the opening. If it
  // were not put back here, later commands would go on showing "Abrindo Relatório Gerencial".
  EXPECT_EQ(Mensagem([&] { ecf.RelatorioGerencial(rel, 2, 1); }), "Falha em EmulaAbreRelatorioGerencial");
  EXPECT_EQ(ecf.GetMsgAguarde(), "Aguardando a resposta da Impressora: %d segundos");
  EXPECT_TRUE(ecf.GetReTentar());
}

// ---- Lines in blocks ----

TEST_F(RelatoriosComponenteTeste, LinhasEmBlocosDeMaxLinhasBuffer) {
  // Ten columns make the wrapping easy to follow: the 42 characters below give four full lines and
  // a last one of two.
  Driver().SetColunas(10);
  const std::string cinco = "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEE";
  struct Caso {
    const char* Nome;
    int Max;
    bool Vinculado;
    std::vector<std::string> Blocos;
  };
  // With a limit of 2 the five lines leave as blocks of 2, 2 and 1. The management report ends its
  // lines with LF and the linked coupon with CR LF. With 0 the text goes out in one call as it
  // came, neither wrapped nor given a line end.
  const std::vector<Caso> casos = {
      {"gerencial, 2", 2, false, {"AAAAAAAAAA\nBBBBBBBBBB\n", "CCCCCCCCCC\nDDDDDDDDDD\n", "EE\n"}},
      {"vinculado, 2", 2, true, {"AAAAAAAAAA\r\nBBBBBBBBBB\r\n", "CCCCCCCCCC\r\nDDDDDDDDDD\r\n", "EE\r\n"}},
      {"gerencial, 0", 0, false, {cinco}},
      {"vinculado, 0", 0, true, {cinco}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The emulated printer gathers the blocks from call to call, so each case has to start from an
    // empty list.
    E().Linhas.clear();
    ecf.SetMaxLinhasBuffer(c.Max);
    if (c.Vinculado)
      ecf.LinhaCupomVinculado(cinco);
    else
      ecf.LinhaRelatorioGerencial(cinco);
    EXPECT_EQ(E().Linhas, c.Blocos);
  }
}

TEST_F(RelatoriosComponenteTeste, BlocoQueFalhaComORelatorioFechadoReabreEReenvia) {
  Driver().SetColunas(10);
  ecf.SetMaxLinhasBuffer(2);
  struct Caso {
    int TimeOut, NaRetentativa;
  };
  // The second attempt runs with a time-out of at least 5: a setting of 3 is raised to 5, and one
  // of 8 stays 8.
  for (const Caso c : {Caso{3, 5}, Caso{8, 8}}) {
    SCOPED_TRACE(c.TimeOut);
    ecf.SetTimeOut(c.TimeOut);
    ecf.AbreRelatorioGerencial(1);
    E().Linhas.clear();
    passos.clear();
    std::vector<std::string> vistos;
    bool falhou = false;
    // Takes the place of the fixture's hook for this pass. It watches only the sending of lines
    // and the opening of the report, and makes the first sending fail.
    E().AoRegistrar = [&](const std::string& ch) {
      const bool linha = ch.rfind("LinhaRelatorioGerencial(", 0) == 0;
      if (!linha && ch.rfind("EmulaAbreRelatorioGerencial(", 0) != 0) return;
      // The time-out is noted together with the call, since the raised value holds only during the
      // retry.
      vistos.push_back(ch.substr(0, ch.find('(')) + " " + IntToStr(ecf.GetTimeOut()));
      if (linha && !falhou) {
        falhou = true;
        // The state has to change before the exception leaves: a closed report is what makes the
        // component reopen it and send again, as the case after the loop shows by keeping it open.
        E().SetEstadoECFVirtual(estLivre);  // the printer closed the report on its own
        throw EVURuECFTimeOut("sem resposta");
      }
    };
    ecf.LinhaRelatorioGerencial("AAAAAAAAAABBBBBBBBBBCC");
    const std::string n = IntToStr(c.NaRetentativa), t = IntToStr(c.TimeOut);
    // With a setting of 3 the first block fails under 3, the report is reopened and the block sent
    // again under 5, and the second block goes out under 3 once more.
    EXPECT_EQ(vistos, (std::vector<std::string>{"LinhaRelatorioGerencial " + t, "EmulaAbreRelatorioGerencial " + n,
                                                "LinhaRelatorioGerencial " + n, "LinhaRelatorioGerencial " + t}));
    // The first block appears twice because the printer had already stored it when the hook threw.
    // The whole block is sent again, not just a part of it.
    EXPECT_EQ(E().Linhas, (std::vector<std::string>{"AAAAAAAAAA\nBBBBBBBBBB\n", "AAAAAAAAAA\nBBBBBBBBBB\n", "CC\n"}));
    // The reopening is the component's, with its events, under the last index.
    EXPECT_EQ(passos, (std::vector<std::string>{"AbreRelatorioGerencial(1) " + ecf.GetMsgAguarde()}));
    EXPECT_EQ(ecf.GetTimeOut(), c.TimeOut);
    // The hook refers to variables of this pass and the closing below calls the printer, so it is
    // removed before either can matter.
    E().AoRegistrar = nullptr;
    ecf.FechaRelatorio();
  }

  // Still open: the first failure's message, no reopening, the time-out back.
  ecf.SetTimeOut(3);
  // The state stays at the open report this time, which is the difference from the loop above.
  ecf.AbreRelatorioGerencial(1);
  E().Chamadas.clear();
  int tentativas = 0;
  E().AoRegistrar = [&](const std::string& ch) {
    if (ch.rfind("LinhaRelatorioGerencial(", 0) == 0 && ++tentativas == 1) throw EVURuECFErro("papel preso");
  };
  EXPECT_EQ(Mensagem([&] { ecf.LinhaRelatorioGerencial("AAAAAAAAAABBBBBBBBBBCC"); }), "papel preso");
  // Only the first sending throws, so a second attempt would have gone through quietly. The count
  // of one proves that the block was not sent again and that the text after it was not sent
  // either.
  EXPECT_EQ(tentativas, 1);
  EXPECT_TRUE(E().ChamadasDe("EmulaAbreRelatorioGerencial").empty());
  EXPECT_EQ(ecf.GetTimeOut(), 3);
}

// ---- The Z reduction ----

TEST_F(RelatoriosComponenteTeste, ReducaoZComEventosEErroTratadoQueDeixaODepoisCorrer) {
  // With the RFD on and a handler for the paper roll set, a finished reduction is expected to call
  // each of the two hooks once.
  ecf.rfd = true;
  ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {};
  ecf.ReducaoZ(EncodeDateTime(2026, 3, 10, 23, 0, 0, 0));
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesReducaoZ", "DepoisReducaoZ"}));
  EXPECT_EQ(E().ChamadasDe("EmulaReducaoZ").size(), 1u);
  // The state read before and after: changed, so the mirror and the RFD heard of it.
  EXPECT_TRUE(Logou("GetEstado estLivre"));
  EXPECT_TRUE(Logou("GetEstado estBloqueada"));
  // The hooks are counted and not compared as a whole list, so others that run during the
  // reduction do not disturb the test.
  EXPECT_EQ(std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "RFD ReducaoZ"), 1);
  EXPECT_EQ(std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "Memo ReducaoZ"), 1);

  // The day is closed: the printer refuses a second one and nothing changes.
  eventos.clear();
  ecf.ganchos.clear();
  // The before event has already run when the printer refuses. With tratar false the error event
  // follows, the after event does not, and the message reaches the caller.
  EXPECT_EQ(Mensagem([&] { ecf.ReducaoZ(); }), "Dia já foi fechado. Redução Z já emitida");
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesReducaoZ", "ErrorReducaoZ"}));
  eventos.clear();
  tratar = true;
  // The same refusal with the error marked as handled: nothing is thrown and the after event runs.
  ecf.ReducaoZ();
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesReducaoZ", "ErrorReducaoZ", "DepoisReducaoZ"}));
  // A handled error is not a reduction. The printer was blocked before and after, so neither hook
  // runs for either refusal; the list was cleared before the first of them.
  EXPECT_EQ(std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "RFD ReducaoZ"), 0);
  EXPECT_EQ(std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "Memo ReducaoZ"), 0);
}

// A printer that printed the reduction and then failed to answer: the state
// moved, so the day is closed for the mirror and the RFD too, and the failure
// still reaches the caller.
TEST_F(RelatoriosComponenteTeste, ReducaoZQueFalhaDepoisDeFeitaAindaVaiAoEspelhoEAoRFD) {
  ecf.rfd = true;
  ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {};
  // Fails once the reduction is done, so the state has already moved. FalharEm on the same command
  // leaves the printer still requiring its Z, as the recovery test shows.
  E().FalharAposReducaoZ = "sem resposta";
  EXPECT_EQ(Mensagem([&] { ecf.ReducaoZ(); }), "sem resposta");
  EXPECT_EQ(E().EstadoMemoria(), estBloqueada);
  // No after event here, yet both hooks below run: they follow the change of state, not the
  // success of the call.
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesReducaoZ", "ErrorReducaoZ"}));
  EXPECT_EQ(std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "RFD ReducaoZ"), 1);
  EXPECT_EQ(std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "Memo ReducaoZ"), 1);
}

// ---- Tags ----

TEST_F(RelatoriosComponenteTeste, RegrasAvancosEAlinhamentoQuandoODriverNaoTraduz) {
  // The plain contract translates no tag; the emulated printer translates
  // every tag as itself unless the component is told to ignore them.
  TVURuECF plano;
  struct Caso {
    const char* Nome;
    bool Virtual;
    bool Ignorar;
    int Colunas;
    std::string Texto, Resultado;
  };
  const std::string n48 = "48 colunas";
  // In 6 columns "AB" gets two spaces on each side when centred, four before it on the right and
  // four after it on the left. Eight characters are cut to the first six. A bold tag that has no
  // translation disappears and leaves its text.
  const std::vector<Caso> casos = {
      {"dupla", false, false, 48, "</linha_dupla>", std::string(48, '=')},
      {"simples", false, false, 48, "</linha_simples>", std::string(48, '-')},
      {"pular", false, false, 48, "a</pular_linhas>b", "a\n\n\n\n\n\n\nb"},
      {"negrito sem tradução some", false, false, 48, "<n>x</n>", "x"},
      {"dupla ignorando", true, true, 48, "</linha_dupla>", std::string(48, '=')},
      {"centro", true, true, 6, "<ce>AB</ce>", "  AB  "},
      {"direita", true, true, 6, "<ad>AB</ad>", "    AB"},
      {"esquerda", true, true, 6, "<ae>AB</ae>", "AB    "},
      {"longo demais", true, true, 6, "<ce>ABCDEFGH</ce>", "ABCDEF"},
      {"traduzido fica", true, false, 6, "<ce>AB</ce></linha_dupla>", "<ce>AB</ce></linha_dupla>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TVURuECF& alvo = c.Virtual ? static_cast<TVURuECF&>(ecf) : plano;
    if (c.Virtual) Driver().SetColunas(c.Colunas);
    // The same two components serve all the cases, so the setting is given each time and does not
    // leak from the case before.
    alvo.SetIgnorarTagsFormatacao(c.Ignorar);
    EXPECT_EQ(alvo.DecodificarTagsFormatacao(c.Texto), c.Resultado);
  }
}

// ---- Non-fiscal receipts and cash movements ----

TEST_F(RelatoriosComponenteTeste, ValoresAoCentavoComMetadeParaOPar) {
  // 0.125 is 12.5 cents and goes down to 12, while 0.375 is 37.5 cents and goes up to 38. Both are
  // exact in binary, so these are true halves and not values that merely look like them.
  for (const auto& [valor, texto] : std::vector<std::pair<double, std::string>>{{0.125, "0,12"}, {0.375, "0,38"}}) {
    SCOPED_TRACE(texto);
    eventos.clear();
    E().Chamadas.clear();
    ecf.Sangria(valor);
    EXPECT_EQ(eventos, (std::vector<std::string>{"AntesSangria(" + texto + ", , SANGRIA, DINHEIRO)",
                                                 "DepoisSangria(" + texto + ", , SANGRIA, DINHEIRO)"}));
    ASSERT_EQ(E().ChamadasDe("EmulaRegistraItemNaoFiscal").size(), 1u);
    // The separators are part of the search, so a value sent with more decimals, such as 0,125,
    // would not match.
    EXPECT_NE(E().ChamadasDe("EmulaRegistraItemNaoFiscal")[0].find("|" + texto + "|"), std::string::npos)
        << E().ChamadasDe("EmulaRegistraItemNaoFiscal")[0];
    // The steps round the same way.
    eventos.clear();
    ecf.AbreNaoFiscal();
    ecf.RegistraItemNaoFiscal("01", valor);
    ecf.SubtotalizaNaoFiscal(valor);
    ecf.EfetuaPagamentoNaoFiscal("01", 50);
    // Ends the receipt, so the next value's cash movement finds the printer free.
    ecf.CancelaNaoFiscal();
    // Index 2 because the opening raised the first two events and registering an item raises none.
    EXPECT_EQ(eventos[2], "AntesSubtotalizaNaoFiscal(" + texto + ", )");
    // The last call is taken because the item of the cash movement above is still in the list.
    EXPECT_NE(E().ChamadasDe("EmulaRegistraItemNaoFiscal").back().find("|" + texto + "|"), std::string::npos);
  }
}

TEST_F(RelatoriosComponenteTeste, SangriaESuprimentoComDescricoesVazias) {
  ecf.Sangria(50);
  // Empty descriptions are filled in just like omitted ones, and the spaces after the note are
  // trimmed before the event and the log see it.
  ecf.Suprimento(30, "TROCO  ", "", "");
  EXPECT_EQ(eventos, (std::vector<std::string>{
                         "AntesSangria(50, , SANGRIA, DINHEIRO)", "DepoisSangria(50, , SANGRIA, DINHEIRO)",
                         "AntesSuprimento(30, TROCO, SUPRIMENTO, DINHEIRO)",
                         "DepoisSuprimento(30, TROCO, SUPRIMENTO, DINHEIRO)"}));
  EXPECT_TRUE(Logou("Sangria( 50, , SANGRIA, DINHEIRO )")) << ::testing::PrintToString(log);
  EXPECT_TRUE(Logou("Suprimento( 30, TROCO, SUPRIMENTO, DINHEIRO )"));
  // Withdrawals add to receipt total 01 and supplies to 02, each by its own amount.
  EXPECT_EQ(TotalCNF("01"), 50);
  EXPECT_EQ(TotalCNF("02"), 30);
  EXPECT_EQ(ecf.ganchos, (std::vector<std::string>{"AAC", "AAC"}));
}

TEST_F(RelatoriosComponenteTeste, CodigosQueAsTabelasNaoTemSaoRecusadosAntesDoDriver) {
  ecf.AbreNaoFiscal();
  E().Chamadas.clear();
  eventos.clear();
  // The code is trimmed before the lookup, so the message shows 99 without its spaces.
  EXPECT_EQ(Mensagem([&] { ecf.RegistraItemNaoFiscal(" 99 ", 10); }), "Comprovante não fiscal: 99 inválido");
  EXPECT_TRUE(E().Chamadas.empty());
  // A payment needs a registered item and a subtotal first, so the receipt is taken that far
  // before the payment codes are tried.
  ecf.RegistraItemNaoFiscal("01", 10);
  ecf.SubtotalizaNaoFiscal();
  E().Chamadas.clear();
  EXPECT_EQ(Mensagem([&] { ecf.EfetuaPagamentoNaoFiscal("77", 10); }), "Forma de Pagamento: 77 inválida");
  // Form 01 exists, but the last argument asks for a linked coupon, which this form does not
  // allow.
  EXPECT_EQ(Mensagem([&] { ecf.EfetuaPagamentoNaoFiscal("01", 10, "", true); }),
            "Forma de Pagamento: 01 \nnão permite Cupom Vinculado");
  EXPECT_TRUE(E().Chamadas.empty());
  // Only the subtotal's events are there: the payment codes are refused before the payment's own
  // before event, and no error event runs for them.
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesSubtotalizaNaoFiscal(0, )", "DepoisSubtotalizaNaoFiscal(0, )"}));
  ecf.CancelaNaoFiscal();
}

TEST_F(RelatoriosComponenteTeste, ReciboCompostoPassaPelosPassosECancelaQuandoUmFalha) {
  // The bar separates the lines of the message: the events see LF in its place and the printer
  // receives CR LF. The receipt code is given with spaces and still adds to total 01.
  ecf.NaoFiscalCompleto(" 01 ", 12.5, "01", "OBS|FIM");
  EXPECT_EQ(eventos, (std::vector<std::string>{
                         "AntesAbreNaoFiscal", "DepoisAbreNaoFiscal", "AntesSubtotalizaNaoFiscal(0, )",
                         "DepoisSubtotalizaNaoFiscal(0, )", "AntesEfetuaPagamentoNaoFiscal(01, 12,5)",
                         "DepoisEfetuaPagamentoNaoFiscal(01, 12,5)", "AntesFechaNaoFiscal(OBS\nFIM)",
                         "DepoisFechaNaoFiscal(OBS\nFIM)"}));
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(OBS\r\nFIM, 0)"});
  EXPECT_EQ(TotalCNF("01"), 12.5);

  eventos.clear();
  E().FalharEm = "EmulaEfetuaPagamento";
  // The failure comes with the receipt already open and its item registered, so the component
  // cancels it and then lets the original message through.
  EXPECT_EQ(Mensagem([&] { ecf.NaoFiscalCompleto("01", 10, "01"); }), "Falha em EmulaEfetuaPagamento");
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesAbreNaoFiscal", "DepoisAbreNaoFiscal",
                                               "AntesSubtotalizaNaoFiscal(0, )", "DepoisSubtotalizaNaoFiscal(0, )",
                                               "AntesEfetuaPagamentoNaoFiscal(01, 10)", "ErrorEfetuaPagamentoNaoFiscal",
                                               "AntesCancelaNaoFiscal", "DepoisCancelaNaoFiscal"}));
  EXPECT_EQ(E().EstadoMemoria(), estLivre);
  // Still the total of the first receipt: the 10 of the failed one was taken back by the
  // cancellation.
  EXPECT_EQ(TotalCNF("01"), 12.5);
}

TEST_F(RelatoriosComponenteTeste, MensagemDoSubtotalFechaEmDuasLinhas) {
  ecf.AbreNaoFiscal();
  ecf.RegistraItemNaoFiscal("01", 10);
  ecf.SubtotalizaNaoFiscal(0, "LINHA 1|LINHA 2");
  ecf.EfetuaPagamentoNaoFiscal("01", 10);
  eventos.clear();
  // Closed without a message of its own, so the text given at the subtotal is used, with its bar
  // turned into a line break.
  ecf.FechaNaoFiscal();
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesFechaNaoFiscal(LINHA 1\nLINHA 2)",
                                               "DepoisFechaNaoFiscal(LINHA 1\nLINHA 2)"}));
  // Used once: the next receipt closes without it.
  ecf.AbreNaoFiscal();
  ecf.RegistraItemNaoFiscal("01", 10);
  ecf.SubtotalizaNaoFiscal();
  ecf.EfetuaPagamentoNaoFiscal("01", 10);
  eventos.clear();
  ecf.FechaNaoFiscal();
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesFechaNaoFiscal()", "DepoisFechaNaoFiscal()"}));
}

// ---- Back to the free state ----

TEST_F(RelatoriosComponenteTeste, CorrigeEstadoErroDeCadaEstado) {
  TVURuECFClass& d = *ecf.ECF();
  struct Caso {
    const char* Nome;
    std::function<void()> Prepara;
    // Passed to CorrigeEstadoErro and tells whether it may issue the Z reduction on its way to the
    // free state.
    bool Reducao;
    TVURuECFEstado Antes;
    // What Mensagem returns: "aceito" when nothing was thrown, otherwise the text of the error.
    std::string Resultado;
    std::vector<std::string> Chamadas;  // what reached the printer
    TVURuECFEstado Depois;
  };
  // In this order: the later cases move the day on.
  const std::vector<Caso> casos = {
      {"livre", [] {}, true, estLivre, "aceito", {}, estLivre},
      {"venda", [&] { CupomDe25PeloComponente(); }, true, estVenda, "aceito", {"EmulaCancelaCupom()"}, estLivre},
      {"pagamento",
       [&] {
         // The sale has to exist first; the subtotal then moves it on to the payment state.
         CupomDe25PeloComponente();
         ecf.SubtotalizaCupom();
       },
       true, estPagamento, "aceito", {"EmulaCancelaCupom()"}, estLivre},
      {"relatório", [&] { ecf.AbreRelatorioGerencial(1); }, true, estRelatorio, "aceito", {"EmulaFechaRelatorio()"},
       estLivre},
      {"não fiscal", [&] { ecf.AbreNaoFiscal(); }, true, estNaoFiscal, "aceito", {"EmulaCancelaCupom()"}, estLivre},
      // No reduction: only the closing tries, and this printer closes a
      // non-fiscal receipt in any state; the date keeps it requiring the Z.
      {"requer Z sem redução", [&] { AmanhaAs(9); }, false, estRequerZ, "aceito", {"EmulaFechaCupom()"}, estRequerZ},
      // The reduction fails twice: the coupon cancel and the second try are
      // attempts, the closing tries follow, and the printer still needs its Z.
      {"requer Z, a redução falha", [&] { E().FalharEm = "EmulaReducaoZ"; }, true, estRequerZ, "aceito",
       {"EmulaReducaoZ()", "EmulaReducaoZ()", "EmulaFechaCupom()"}, estRequerZ},
      {"requer Z com redução", [&] { E().FalharEm.clear(); }, true, estRequerZ, "aceito", {"EmulaReducaoZ()", "EmulaAbreDocumento()"},
       estLivre},
      {"bloqueada", [&] { ecf.ReducaoZ(); }, true, estBloqueada,
       "Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00", {}, estBloqueada},
      {"requer X",
       [&] { quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 12, 9, 0, 0, 0)); },
       true, estRequerX, "aceito", {"EmulaLeituraX()", "EmulaAbreDocumento()"}, estLivre},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Each case starts from the state the one before left, so the order of the table and the clock
    // changes inside it matter.
    c.Prepara();
    // Stops the whole test when the state was not reached, since the later cases would start from
    // the wrong place.
    ASSERT_EQ(d.GetEstado(), c.Antes);
    // The calls made by the preparation are dropped, leaving only those of the recovery.
    E().Chamadas.clear();
    EXPECT_EQ(Mensagem([&] { d.CorrigeEstadoErro(c.Reducao); }), c.Resultado);
    // Keeps the names of the Emula calls without their arguments. Attempts that failed are
    // recorded as well, which is how two tries at the reduction can be told from one.
    std::vector<std::string> emula;
    for (const auto& ch : E().Chamadas)
      if (ch.rfind("Emula", 0) == 0) emula.push_back(ch.substr(0, ch.find('(')) + "()");
    EXPECT_EQ(emula, c.Chamadas);
    EXPECT_EQ(d.GetEstado(), c.Depois);
  }
}
