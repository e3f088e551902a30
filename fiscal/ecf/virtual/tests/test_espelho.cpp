// The receipt mirror through the fiscal-printer component on the emulated
// printer, with a sink and the event both recording: whole documents as
// golden texts in the HTML form and in the plain form, the rendering rules,
// the layout parameters, and a mirror that fails while the printer's work
// stands.

#include <algorithm>

#include "OperacoesTeste.h"
#include "VURuECF.h"
#include "VURuUtilTexto.h"

namespace {

// The emulation with two knobs of a real printer: the voucher reversals it
// reports, and the readings of its counters failing (a printer that stopped
// answering queries after it printed).
class EspelhoEmulacaoClass : public TVURuECFVirtualEmulacaoClass {
 public:
  using TVURuECFVirtualEmulacaoClass::TVURuECFVirtualEmulacaoClass;
  // Number of slips the component is told were reversed. Zero is the default, so a test that wants
  // reversal slips must set it on the current printer, after any Reinicia.
  int Estornos = 0;
  bool FalharNumCupom = false;

  // Reports the count and reverses nothing, whatever the argument. The component is expected to
  // mirror one slip per unit returned, so 2 gives two slips.
  int EstornaCCD(bool) override { return Estornos; }
  // The check runs at each call, so a test can let a coupon open normally and raise the flag
  // later. With the flag down the reading is the emulation's own.
  std::string GetNumCupom() override {
    if (FalharNumCupom) throw EVURuECFSemResposta("Impressora nao responde");
    return TVURuECFVirtualEmulacaoClass::GetNumCupom();
  }
};

class EspelhoEmulacao : public TVURuECFVirtualEmulacao {
 public:
  // Virtual calls made from this body already reach the override below, so whatever Inicializa
  // creates through CriarECFVirtualClass is the class with the knobs. A call from the base's
  // constructor would not get here.
  EspelhoEmulacao() { Inicializa(); }

 protected:
  std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass() override {
    return std::make_unique<EspelhoEmulacaoClass>(this);
  }
};

// A sink that keeps what it is given in order of arrival. With Falha filled it throws that message
// before storing, so a text that failed is not in Textos.
class BobinaGravada : public TVURuECFMemoBobina {
 public:
  std::vector<std::string> Textos;
  std::string Falha;
  void AdicionaLinhas(const std::string& Linhas) override {
    if (!Falha.empty()) throw std::runtime_error(Falha);
    Textos.push_back(Linhas);
  }
};

// The component's own writing steps, open to the rule tests.
class ECFEspelho : public TVURuECF {
 public:
  using TVURuECF::MemoEscreve;
};

// True when one line or more contains Trecho anywhere in it, not just as the whole line. An empty
// list gives false, which is why the EXPECT_FALSE checks hold on a log just cleared.
bool Contem(const std::vector<std::string>& Linhas, const std::string& Trecho) {
  return std::any_of(Linhas.begin(), Linhas.end(),
                     [&](const std::string& l) { return l.find(Trecho) != std::string::npos; });
}

// One text as the event delivers it, with the operation that produced it. The defaulted equality
// lets whole vectors be compared with EXPECT_EQ.
struct Texto {
  std::string Operacao, Linhas;
  bool operator==(const Texto&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Texto.
// Without it a failed comparison would print raw bytes instead of the two strings.
void PrintTo(const Texto& t, std::ostream* os) { *os << "{\"" << t.Operacao << "\", \"" << t.Linhas << "\"}"; }

class EspelhoTeste : public OperacoesTeste {
 protected:
  // Each printer the fixture works with must come from here, because X() casts to the class with
  // the knobs without checking.
  std::unique_ptr<TVURuECFVirtual> NovoVirtual() override { return std::make_unique<EspelhoEmulacao>(); }

  // The base's SetUp runs first because Liga needs the printer in virt. The lists are emptied
  // last, so a test starts with nothing left from the activation.
  void SetUp() override {
    OperacoesTeste::SetUp();
    Liga();
    textos.clear();
    bobina.Textos.clear();
    log.clear();
  }

  // A new printer with a new memory, the component linked to it again.
  void Reinicia() {
    // The component is deactivated while the old printer is still there, and linked again after
    // the new one exists. The layout and the recorded lists are not reset here; a test that cares
    // does so itself.
    ecf.Desativar();
    OperacoesTeste::Reinicia();
    Liga();
  }

  void Liga() {
    ecf.SetECFVirtual(virt.get());
    ecf.SetModelo(ecfECFVirtual);
    ecf.SetPorta("/dev/null");
    ecf.SetOnGravarLog([this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    });
    // Listening must start before Ativar: on activation the component reads the state of an open
    // coupon for the mirror, and skips that when nobody listens.
    Escuta();
    ecf.Ativar();
  }

  // Hooks up both listeners, so that Textos() can compare them. Calling it again also replaces an
  // event a test has put in place of the recording one.
  void Escuta() {
    ecf.SetMemoBobina(&bobina);
    ecf.OnBobinaAdicionaLinhas = [this](const std::string& Linhas, const std::string& Operacao) {
      textos.push_back({Operacao, Linhas});
    };
  }
  // Takes away both listeners, which leaves the mirror out of use. Removing just one would keep it
  // working.
  void Cala() {
    ecf.SetMemoBobina(nullptr);
    ecf.OnBobinaAdicionaLinhas = nullptr;
  }

  // The unchecked cast holds because NovoVirtual creates an EspelhoEmulacao, whose factory creates
  // this class. The reference belongs to the current printer, so call X() afresh after Reinicia.
  EspelhoEmulacaoClass& X() { return static_cast<EspelhoEmulacaoClass&>(E()); }

  // The layout with one parameter of a section changed, or added to it.
  void Parametro(const std::string& Secao, const std::string& Nome, const std::string& Valor) {
    // Edits a list of its own and hands it back whole through SetMemoParams. A test that then
    // calls MemoEscreve directly, or goes on in the middle of a coupon, calls MemoLeParams before
    // writing.
    TStringList p = ecf.GetMemoParams();
    int i = p.IndexOf("[" + Secao + "]");
    ASSERT_GE(i, 0) << Secao;
    // Starts below the section's heading and stops at the next line that begins with a bracket or
    // at the end of the list. Blank lines do not end the section, and the same name in another
    // section is left alone.
    for (++i; i < p.Count() && (p[i].empty() || p[i][0] != '['); ++i)
      if (p.Names(i) == Nome) {
        p[i] = Nome + "=" + Valor;
        ecf.SetMemoParams(p);
        return;
      }
    // The loop ended without a match, so i is at the next heading or at the end of the list, and
    // inserting there puts the new parameter last in its own section.
    p.Insert(i, Nome + "=" + Valor);
    ecf.SetMemoParams(p);
  }
  // A short layout in the plain form, so a document's own lines stand out.
  void LayoutCurto() {
    // Replaces the whole layout, not just some lines. At 40 columns LOJA gets 18 blanks on each
    // side, (40 - 4) / 2. ITEM belongs to the items' heading of a coupon, so seeing it in another
    // document would be a failure.
    TStringList p;
    p.SetText(
        "[Cabecalho]\nLIN000=<center>LOJA</center>\nLIN001=COO <code>NumCupom</code>\n"
        "[Cabecalho_Item]\nLIN000=ITEM\n"
        "[Rodape]\nLIN000=<hr>\nLIN001=FIM\n"
        "[Formato]\nColunas=40\nHTML=0\n");
    ecf.SetMemoParams(p);
  }

  // The texts of the event, checked against the sink's: both get every text.
  std::vector<Texto> Textos() {
    // Reading empties both lists, so each call returns what came since the previous one. It needs
    // both listeners attached: with one of them silent the comparison fails, and such tests look
    // at the lists directly.
    std::vector<std::string> soLinhas;
    for (const Texto& t : textos) soLinhas.push_back(t.Linhas);
    EXPECT_EQ(bobina.Textos, soLinhas);
    std::vector<Texto> r = textos;
    textos.clear();
    bobina.Textos.clear();
    return r;
  }
  // Every text of the plain form as one roll.
  std::string Rolo() {
    // Each text ends with one line feed here, and breaks inside a text are brought to the same
    // form. The boundaries between texts vanish, and an empty text shows up as a blank line.
    std::string r;
    for (const Texto& t : Textos()) r += t.Linhas + "\n";
    TrocarTodasOcorrencias(r, "\r\n", "\n");
    return r;
  }

  // Quantity 2 at 1.50 with a 10 % surcharge, 0.5 at 3.00, a subtotal
  // discount of 0.80, 2.00 by card and 3.00 in cash on a total of 4.00.
  void CupomComTroco() {
    // Worked through: 2 x 1.50 is 3.00, and 10 % more makes 3.30; 0.5 x 3.00 is 1.50; the subtotal
    // is 4.80, less 0.80 is 4.00. The payments add up to 5.00, so the change is 1.00.
    ecf.AbreCupom();
    ecf.VendeItem("1001", "REFRIGERANTE LATA", "18", 2, 1.5, 10, "UN", "%", "A");
    ecf.VendeItem("2002", "PAO DE QUEIJO", "18", 0.5, 3, 0, "KG");
    ecf.SubtotalizaCupom(-0.8);
    ecf.EfetuaPagamento("02", 2, "CARTAO 1234");
    // No observation is passed here, and the mirror writes a blank line where the card payment has
    // its text. This payment also passes the total, which brings out the sum paid and the change.
    ecf.EfetuaPagamento("01", 3);
    ecf.FechaCupom("VOLTE SEMPRE");
  }

  // Declared before ecf so that it is destroyed after it: the component holds a pointer to this
  // sink.
  BobinaGravada bobina;
  ECFEspelho ecf;
  std::vector<Texto> textos;
};

const std::string kFonte = "<font size=\"2\" face=\"Lucida Console\">";
// The font goes around each text, not around the document, so every expected HTML text with the
// default layout is wrapped on its own.
std::string F(const std::string& Html) { return kFonte + Html + "</font>"; }

// ---- Whole documents ----

TEST_F(EspelhoTeste, CupomEmHTML) {
  CupomComTroco();
  // Runs of blanks are turned into entities in pairs, and an odd one left over stays a plain
  // blank. That is why the expected texts have sp(6) followed by a blank where the plain form has
  // seven blanks.
  auto sp = [](int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += "&nbsp;";
    return r;
  };
  const std::string tabela = "<table width=100%><tr><td align=left>";
  const std::string direita = "</td><td align=right>";
  const std::string fim = "</td></tr></table>";
  // The order of the texts is the order of the printer's operations. The subtotal of a fiscal
  // coupon also arrives under the name subtotalizanaofiscal, and the closing message and the
  // footer arrive together as one text.
  EXPECT_EQ(Textos(),
            (std::vector<Texto>{
                {"abrecupom",
                 F("<center><b>Nome da Empresa</b></center>"
                   "<center>Nome da Rua , 1234" + sp(2) + "-" + sp(2) + "Bairro</center>"
                   "<center>Cidade" + sp(2) + "-" + sp(2) + "UF" + sp(2) + "-" + sp(2) + "99999-999</center>"
                   "<center>CNPJ: 01.234.567/0001-22" + sp(4) + "IE: 012.345.678.90</center>" +
                   tabela + "10/03/2026 14:30:05" + direita + "COO: <b>000001</b>" + fim + "<hr>")},
                {"abrecupom", F("<h2><center>CUPOM FISCAL</center></h2><br>")},
                {"abrecupom", F("ITEM" + sp(2) + " CODIGO" + sp(6) + "DESCRICAO<br>QTD" + sp(8) + " x UNITARIO" +
                                sp(6) + " Aliq" + sp(4) + " VALOR (R$)<br><hr>")},
                // Two lines of 48: item, code, description; quantity, unit,
                // price, rate, total. The surcharge line shows the new total.
                {"vendeitem", F("001 1001" + sp(10) + " REFRIGERANTE LATA" + sp(12) + "<br>" + sp(6) +
                                " 2 UN x 1,50" + sp(10) + "18" + sp(14) + "3,00<br>")},
                {"vendeitem", F(tabela + "ACRESCIMO 10,00%</td><td align=center>0,30" + direita + "3,30" + fim)},
                {"vendeitem", F("002 2002" + sp(10) + " PAO DE QUEIJO" + sp(16) + "<br>" + sp(2) +
                                " 0,500 KG x 3,00" + sp(10) + "18" + sp(14) + "1,50<br>")},
                {"subtotalizanaofiscal", F(tabela + "<b>SUBTOTAL" + sp(2) + " R$</b>" + direita + "4,80" + fim)},
                {"subtotalizanaofiscal", F(tabela + "<b>Desconto" + sp(2) + " R$</b>" + direita + "-0,80" + fim)},
                {"subtotalizanaofiscal",
                 F("<h2><center>" + tabela + "TOTAL" + sp(2) + "R$" + direita + "4,00" + fim + "</center></h2><br>")},
                {"efetuapagamento", F(tabela + "<b>CARTAO</b>" + direita + "2,00" + fim)},
                {"efetuapagamento", F("CARTAO 1234<br>")},
                {"efetuapagamento", F(tabela + "<b>DINHEIRO</b>" + direita + "3,00" + fim)},
                {"efetuapagamento", F("<br>")},
                {"efetuapagamento", F(tabela + "<b>S O M A" + sp(2) + "R$</b>" + direita + "5,00" + fim)},
                {"efetuapagamento",
                 F("<h2><center>" + tabela + "TROCO" + sp(2) + "R$" + direita + "1,00" + fim + "</center></h2><br>")},
                {"fechacupom", F("VOLTE SEMPRE<br><br><hr>" + tabela + "10/03/2026 14:30:05" + direita +
                                 "Versao: <b>0.9.0a</b>" + fim + "<center>Obrigado Volte Sempre</center><hr>")},
            }));
  // The printer closed the coupon the mirror shows.
  EXPECT_EQ(X().EstadoMemoria(), estLivre);
}

TEST_F(EspelhoTeste, CupomEmTextoDe48Colunas) {
  // Just the form changes; the width stays at the layout's own 48 columns.
  Parametro("Formato", "HTML", "0");
  CupomComTroco();
  const std::string rolo = Rolo();
  // Cells of a row share the free space: the surcharge line has 24 characters of text, so the
  // other 24 columns become two gaps of 12.
  EXPECT_EQ(rolo,
            "                Nome da Empresa                 \n"
            "         Nome da Rua , 1234  -  Bairro          \n"
            "          Cidade  -  UF  -  99999-999           \n"
            " CNPJ: 01.234.567/0001-22    IE: 012.345.678.90 \n"
            "10/03/2026 14:30:05                  COO: 000001\n"
            "------------------------------------------------\n"
            "                  CUPOM FISCAL                  \n"
            "ITEM   CODIGO      DESCRICAO\n"
            "QTD         x UNITARIO       Aliq     VALOR (R$)\n"
            "------------------------------------------------\n"
            "001 1001           REFRIGERANTE LATA            \n"
            "       2 UN x 1,50          18              3,00\n"
            "ACRESCIMO 10,00%            0,30            3,30\n"
            "002 2002           PAO DE QUEIJO                \n"
            "   0,500 KG x 3,00          18              1,50\n"
            "SUBTOTAL   R$                               4,80\n"
            "Desconto   R$                              -0,80\n"
            "TOTAL  R$                                   4,00\n"
            "CARTAO                                      2,00\n"
            "CARTAO 1234\n"
            "DINHEIRO                                    3,00\n"
            "\n"
            "S O M A  R$                                 5,00\n"
            "TROCO  R$                                   1,00\n"
            "VOLTE SEMPRE\n"
            "\n"
            "------------------------------------------------\n"
            "10/03/2026 14:30:05               Versao: 0.9.0a\n"
            "             Obrigado Volte Sempre              \n"
            "------------------------------------------------\n");
  TStringList linhas;
  linhas.SetText(rolo);
  // Repeats the width rule line by line, so that when the roll differs the message points at the
  // line that is too wide for the paper.
  for (const std::string& l : linhas) EXPECT_LE(TamanhoTexto(l), 48) << l;
}

// Each document in the plain form of a short layout: its own lines between
// the header and the footer, and what the printer was asked for them.
TEST_F(EspelhoTeste, DocumentosEmTextoSimples) {
  // Antes runs with the listeners off and may be null; Faz runs with them on and must produce
  // exactly Rolo.
  struct Caso {
    const char* Nome;
    std::function<void()> Antes;  // not mirrored
    std::function<void()> Faz;
    std::string Rolo;
  };
  // Leaves a closed coupon of 10,00 paid with means 02. The linked coupon and the cancellation
  // after closing both need such a document before them, and its COO 000001 is why theirs is
  // 000002.
  const auto cupomFechado = [this] {
    ecf.AbreCupom();
    ecf.VendeItem("1", "CAFE", "18", 2, 5);
    ecf.SubtotalizaCupom();
    ecf.EfetuaPagamento("02", 10);
    ecf.FechaCupom();
  };
  const std::vector<Caso> casos = {
      {"recibo com troco", nullptr,
       [this] {
         ecf.AbreNaoFiscal("123.456.789-09");
         // An item of 50,00 paid with 100,00 leaves 50,00 of change. With a single payment the
         // roll has no sum of payments, unlike the coupon paid in two parts.
         ecf.RegistraItemNaoFiscal("02", 50, "REFORCO DE CAIXA");
         ecf.SubtotalizaNaoFiscal();
         ecf.EfetuaPagamentoNaoFiscal("01", 100);
         ecf.FechaNaoFiscal("OBSERVACAO DO RECIBO NAO FISCAL");
       },
       "                  LOJA                  \n"
       "COO 000001\n"
       "CPF/CNPJ Consumidor: 123.456.789-09\n"
       "----------------------------------------\n"
       "            CUPOM NAO FISCAL            \n"
       "001           SUPRIMENTO           50,00\n"
       "REFORCO DE CAIXA\n"
       "TOTAL  R$                          50,00\n"
       "DINHEIRO                          100,00\n"
       "\n"
       "TROCO  R$                          50,00\n"
       "OBSERVACAO DO RECIBO NAO FISCAL\n"
       "\n"
       "----------------------------------------\n"
       "FIM\n"},
      {"relatorio gerencial", nullptr,
       [this] {
         ecf.AbreRelatorioGerencial();
         // The line is cut at column 40 even in the middle of a word: QUARENT ends the first line
         // and the remaining A starts the second.
         ecf.LinhaRelatorioGerencial("LINHA DE RELATORIO QUE PASSA DAS QUARENTA COLUNAS");
         ecf.PulaLinhas(2);
         ecf.FechaRelatorio();
       },
       "                  LOJA                  \n"
       "COO 000001\n"
       "          RELATORIO GERENCIAL           \n"
       "LINHA DE RELATORIO QUE PASSA DAS QUARENT\n"
       "A COLUNAS\n"
       "\n"
       "\n"
       "----------------------------------------\n"
       "FIM\n"},
      {"cupom vinculado", cupomFechado,
       [this] {
         // The number, the means and the value must match the payment made in cupomFechado. The
         // number is read before the new document opens, so it is still that of the closed coupon.
         ecf.AbreCupomVinculado(ecf.GetNumCupom(), "02", 10);
         ecf.LinhaCupomVinculado("VIA DO CLIENTE");
         ecf.FechaRelatorio();
       },
       "                  LOJA                  \n"
       "COO 000002\n"
       "            CUPOM VINCULADO             \n"
       "VIA DO CLIENTE\n"
       "----------------------------------------\n"
       "FIM\n"},
      {"leitura X", nullptr, [this] { ecf.LeituraX(); },
       "                  LOJA                  \n"
       "COO 000001\n"
       "               LEITURA X                \n"
       "----------------------------------------\n"
       "FIM\n"},
      {"reducao Z", nullptr, [this] { ecf.ReducaoZ(); },
       "                  LOJA                  \n"
       "COO 000001\n"
       "               REDUCAO Z                \n"
       "----------------------------------------\n"
       "FIM\n"},
      {"cupom cancelado aberto", [this] {
         // Opened unheard, so the roll has no header, just the notice and the footer. The notice
         // still gives the total, 2 x 5,00 = 10,00.
         ecf.AbreCupom();
         ecf.VendeItem("1", "CAFE", "18", 2, 5);
       },
       [this] { ecf.CancelaCupom(); },
       "        *** CUPOM CANCELADO ***         \n"
       "TOTAL R$                           10,00\n"
       "----------------------------------------\n"
       "FIM\n"},
      {"cupom cancelado depois de fechado", cupomFechado, [this] { ecf.CancelaCupom(); },
       "                  LOJA                  \n"
       "COO 000002\n"
       "        *** CUPOM CANCELADO ***         \n"
       "COO do Cupom Cancelado:           000001\n"
       "\n"
       "Valor da Operacao  R$:             10,00\n"
       "\n"
       "----------------------------------------\n"
       "FIM\n"},
      {"recibo cancelado aberto", [this] {
         // Cancelled while open, the receipt shows no amount and no number. The next case closes
         // it first, and then the cancellation is a document of its own, with a header, the
         // cancelled number and the value.
         ecf.AbreNaoFiscal();
         ecf.RegistraItemNaoFiscal("02", 50);
       },
       [this] { ecf.CancelaNaoFiscal(); },
       "       * COMPROVANTE NÃO-FISCAL *       \n"
       "       ***      CANCELADO     ***       \n"
       "----------------------------------------\n"
       "FIM\n"},
      {"recibo cancelado depois de fechado", [this] {
         ecf.AbreNaoFiscal();
         ecf.RegistraItemNaoFiscal("02", 50);
         ecf.SubtotalizaNaoFiscal();
         ecf.EfetuaPagamentoNaoFiscal("01", 50);
         ecf.FechaNaoFiscal();
       },
       [this] { ecf.CancelaNaoFiscal(); },
       "                  LOJA                  \n"
       "COO 000002\n"
       "       * COMPROVANTE NÃO-FISCAL *       \n"
       "       ***      CANCELADO     ***       \n"
       "COO do CNF Cancelado:             000001\n"
       "\n"
       "Valor da Operacao  R$:             50,00\n"
       "\n"
       "----------------------------------------\n"
       "FIM\n"},
      {"estorno de dois comprovantes",
       [&] {
         cupomFechado();
         cupomFechado();
         // Set last, on the printer that issued both coupons. The slips are numbered backwards
         // from the latest COO, 000002 and then 000001.
         X().Estornos = 2;
       }, [this] { EXPECT_EQ(ecf.EstornaCCD(), 2); },
       "        *** ESTORNO de CCD  ****        \n"
       "       COO: 000002\n"
       "----------------------------------------\n"
       "FIM\n"
       "        *** ESTORNO de CCD  ****        \n"
       "       COO: 000001\n"
       "----------------------------------------\n"
       "FIM\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // A new printer for each case starts the COO again at 000001; without it the numbers in the
    // expected rolls would depend on the order of the cases.
    Reinicia();
    LayoutCurto();
    if (c.Antes) {
      Cala();
      c.Antes();
      Escuta();
    }
    textos.clear();
    bobina.Textos.clear();
    c.Faz();
    EXPECT_EQ(Rolo(), c.Rolo);
  }
}

// The day closed is in the mirror when the printer's state moved, whatever
// the reply: a refusal that changed nothing writes nothing.
TEST_F(EspelhoTeste, ReducaoZSoQuandoOEstadoMudou) {
  LayoutCurto();
  // The three texts are the header, the title and the footer.
  ecf.ReducaoZ();
  ASSERT_EQ(Textos().size(), 3u);

  // Still the same printer and the same day, so the second closing is refused and the state stays
  // as it was.
  EXPECT_EQ(Mensagem([&] { ecf.ReducaoZ(); }), "Dia já foi fechado. Redução Z já emitida");
  EXPECT_TRUE(Textos().empty());

  Reinicia();
  LayoutCurto();
  // The failure comes after the day has been closed. The caller gets the error and the mirror
  // still gets the whole document. It is set after Reinicia, which replaces the printer.
  X().FalharAposReducaoZ = "sem resposta";
  EXPECT_EQ(Mensagem([&] { ecf.ReducaoZ(); }), "sem resposta");
  const std::vector<Texto> t = Textos();
  ASSERT_EQ(t.size(), 3u);
  // Nine characters in 40 columns leave 31 blanks, 15 before and 16 after: the odd one goes to the
  // right.
  EXPECT_EQ(t[1], (Texto{"reducaoz", "               REDUCAO Z                "}));
}

// ---- Rendering ----

TEST_F(EspelhoTeste, RegrasDoHTML) {
  // An empty font removes the wrapper around each text, so the cases show just what the rendering
  // itself does.
  Parametro("Formato", "HTML_Font", "");
  ecf.MemoLeParams();
  // The expected values are read from the printer through the component, so the cases do not
  // depend on how the emulation numbers itself.
  const std::string coo = ecf.GetNumCupom();
  const std::string serie = ecf.GetNumSerie();
  const std::string numero = ecf.GetNumECF();
  struct Caso {
    std::string Texto, HTML;
  };
  const std::vector<Caso> casos = {
      {"<table width=100%><tr><td>A</td></tr></table>", "<table width=100%><tr><td>A</td></tr></table>"},
      {"texto simples", "texto simples<br>"},
      {"Alfa\n\nBravo", "Alfa<br><br>Bravo<br>"},
      {"Alfa\r\n", "Alfa<br>"},
      // A line shorter than nine characters is looked for whole: one that
      // happens to be part of a closing tag gets no break.
      {"able", "able"},
      {"a  b   c", "a&nbsp;&nbsp;b&nbsp;&nbsp; c<br>"},
      {" recuo", "&nbsp;recuo<br>"},
      {"<CENTER>T</CENTER>", "<CENTER>T</CENTER>"},
      {"<hr>", "<hr>"},
      {"fim<br>", "fim<br><br>"},
      // The value tags in any case; a name not known is itself in lower case.
      {"COO <code>NumCupom</code> <code>numcupom</code> <CODE>NUMCOO</Code>",
       "COO " + coo + " " + coo + " " + coo + "<br>"},
      {"<code>NumCupon</code>", "numcupon<br>"},
      {"<code>Data</code> <code>Hora</code>", "10/03/2026 14:30:05<br>"},
      {"<code>NumSerie</code>/<code>NumECF</code>/<code>vuru</code>", serie + "/" + numero + "/0.9.0a<br>"},
      {"<code>sem fim", "<code>sem fim<br>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    ecf.MemoEscreve(c.Texto);
    const std::vector<Texto> t = Textos();
    // Must be fatal: with no text recorded, t[0] below would read past the end.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Linhas, c.HTML);
  }
  // Nothing to write fires nothing.
  ecf.MemoEscreve("");
  EXPECT_TRUE(Textos().empty());
}

TEST_F(EspelhoTeste, RegrasDoTextoSimples) {
  Parametro("Formato", "HTML", "0");
  // Twelve columns keep the arithmetic visible: three cells of one character leave 9 blanks, split
  // into gaps of 4 and 5, with the odd one in the last gap.
  Parametro("Formato", "Colunas", "12");
  ecf.MemoLeParams();
  struct Caso {
    std::string Texto, Simples;
  };
  // Known tags disappear while a lone less-than sign stays as text. Breaks come out as carriage
  // return plus line feed, and a line feed at the end of the text adds no further line.
  const std::vector<Caso> casos = {
      {"<hr>", "------------"},
      {"  <HR> ", "------------"},
      {"<center>meio</center>", "    meio    "},
      {"<table><tr><td>A</td><td>B</td></tr></table>", "A          B"},
      {"<table><tr><td>A</td><td>B</td><td>C</td></tr></table>", "A    B     C"},
      {"um<br>dois", "um\r\ndois"},
      {"<b>negrito</b> e 1 < 2", "negrito e 1 < 2"},
      {"L1\nL2\n", "L1\r\nL2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    ecf.MemoEscreve(c.Texto);
    const std::vector<Texto> t = Textos();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Linhas, c.Simples);
  }
}

// ---- Who listens ----

TEST_F(EspelhoTeste, SemOuvinteNadaSeEscreveNemSePerguntaAImpressora) {
  // Keeps the log lines that start with Get and cuts each at its first colon, so the names can be
  // counted whatever value was read. A line without a colon is kept whole.
  auto leituras = [this] {
    std::vector<std::string> r;
    for (const std::string& l : log)
      if (l.rfind("Get", 0) == 0) r.push_back(l.substr(0, l.find(':')));
    return r;
  };
  CupomComTroco();
  const std::vector<std::string> comEspelho = leituras();
  ASSERT_FALSE(Textos().empty());

  Cala();
  // Without this the second list would still hold the readings of the first coupon, and the
  // comparison would mean nothing.
  log.clear();
  CupomComTroco();
  const std::vector<std::string> semEspelho = leituras();
  EXPECT_TRUE(textos.empty());
  EXPECT_TRUE(bobina.Textos.empty());
  // What the mirror alone asks: the rounding, the COO of the header, the
  // subtotal and the amount paid before the subtotal and each payment.
  for (const char* l : {"GetArredonda", "GetNumCupom"}) {
    EXPECT_TRUE(Contem(comEspelho, l)) << l;
    EXPECT_FALSE(Contem(semEspelho, l)) << l;
  }
  // The counts are compared because a coupon may need these readings without a mirror too; it is
  // enough that the mirror adds to them.
  for (const char* l : {"GetSubTotal", "GetTotalPago"})
    EXPECT_LT(std::count(semEspelho.begin(), semEspelho.end(), l),
              std::count(comEspelho.begin(), comEspelho.end(), l))
        << l;

  // A cancellation reads nothing for a mirror nobody hears either.
  log.clear();
  ecf.CancelaCupom();
  EXPECT_FALSE(Contem(log, "GetSubTotal")) << ::testing::PrintToString(log);
  EXPECT_FALSE(Contem(log, "GetNumCupom")) << ::testing::PrintToString(log);
}

TEST_F(EspelhoTeste, SoOEventoOuSoABobina) {
  // The lists are read directly in this test, because Textos() would report the silent listener as
  // a difference.
  ecf.SetMemoBobina(nullptr);
  ecf.LeituraX();
  EXPECT_FALSE(textos.empty());
  EXPECT_TRUE(bobina.Textos.empty());
  textos.clear();

  ecf.OnBobinaAdicionaLinhas = nullptr;
  ecf.SetMemoBobina(&bobina);
  EXPECT_TRUE(ecf.MemoEmUso());
  ecf.LeituraX();
  EXPECT_TRUE(textos.empty());
  EXPECT_EQ(bobina.Textos.size(), 3u);
}

TEST_F(EspelhoTeste, BobinaDestruidaSaiDoComponente) {
  // With the event gone, the sink alone keeps the mirror in use, so its destruction must also end
  // that use.
  ecf.OnBobinaAdicionaLinhas = nullptr;
  auto outra = std::make_unique<BobinaGravada>();
  ecf.SetMemoBobina(outra.get());
  outra.reset();
  EXPECT_EQ(ecf.GetMemoBobina(), nullptr);
  EXPECT_FALSE(ecf.MemoEmUso());
  // Writing after the sink is gone shows that the component no longer reaches for it.
  ecf.LeituraX();

  // The component going first leaves the sink free of it.
  auto componente = std::make_unique<TVURuECF>();
  // Outlives the component and is destroyed at the end of the test; its destructor must not touch
  // the component that went before it.
  BobinaGravada sobrevive;
  componente->SetMemoBobina(&sobrevive);
  componente.reset();
  SUCCEED();
}

// A coupon left open when the printer is activated again: the mirror goes on
// with its count, its amount due and what was paid.
TEST_F(EspelhoTeste, CupomDeixadoAbertoContinuaNoEspelho) {
  Cala();
  ecf.AbreCupom();
  ecf.VendeItem("1", "CAFE", "18", 2, 10);
  ecf.VendeItem("2", "AGUA", "18", 1, 5);
  ecf.SubtotalizaCupom();
  // The items add up to 2 x 10 + 5 = 25,00, so after this payment 5,00 is still due.
  ecf.EfetuaPagamento("02", 20);
  ecf.Desativar();
  log.clear();
  ecf.Ativar();
  EXPECT_FALSE(Contem(log, "GetNumUltItem")) << "no listener, no reading";
  EXPECT_EQ(ecf.MemoItens, 0);

  ecf.Desativar();
  Escuta();
  ecf.Ativar();
  // The two items were sold unheard, so the count can come only from the reading made on this
  // activation.
  EXPECT_EQ(ecf.MemoItens, 2);
  Parametro("Formato", "HTML", "0");
  ecf.MemoLeParams();
  // Paying 10,00 against the 5,00 due gives the 5,00 of change checked below, which comes out
  // right only if the mirror recovered both the total and the 20,00 already paid.
  ecf.EfetuaPagamento("01", 10);
  const std::vector<Texto> t = Textos();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), (Texto{"efetuapagamento", "TROCO  R$                                   5,00"}));
}

// ---- Failures of the mirror ----

// The printer closed the coupon: whatever the mirror meets afterwards goes to
// the log, and the caller sees the coupon closed.
TEST_F(EspelhoTeste, FalhaDoEspelhoNaoDesfazOQueAImpressoraFez) {
  struct Caso {
    const char* Nome;
    std::function<void()> Prepara;
    std::string Erro;
  };
  const std::vector<Caso> casos = {
      {"bobina que falha", [this] { bobina.Falha = "bobina destruida"; }, "bobina destruida"},
      {"evento que falha",
       [this] {
         // Replaces the recording event, so textos receives nothing in this case; Escuta in the
         // loop puts the recording one back.
         ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {
           throw std::runtime_error("tela fechada");
         };
       },
       "tela fechada"},
      {"leitura que falha no rodape",
       [this] {
         // The footer now needs a reading from the printer while the coupon is being closed. The
         // flag goes up last, after the coupon's header has already used the same reading.
         Parametro("Rodape", "LIN000", "COO <code>NumCupom</code>");
         ecf.MemoLeParams();
         X().FalharNumCupom = true;
       },
       "Impressora nao responde"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Reinicia();
    ecf.AbreCupom();
    ecf.VendeItem("1", "CAFE", "18", 2, 10);
    ecf.SubtotalizaCupom();
    ecf.EfetuaPagamento("01", 20);
    // Taken while the coupon is open; the same number after closing shows that the mirror's
    // failure caused no further document.
    const int coo = X().fpNumCOO;
    log.clear();
    c.Prepara();
    EXPECT_NO_THROW(ecf.FechaCupom("OBRIGADO"));
    EXPECT_EQ(X().EstadoMemoria(), estLivre);
    EXPECT_EQ(X().fpNumCOO, coo);
    EXPECT_TRUE(Contem(log, "Espelho da bobina: " + c.Erro)) << ::testing::PrintToString(log);
    // The sink, the event and the layout belong to the fixture and survive Reinicia, so they are
    // restored by hand. Otherwise one case's failure would carry over into the next.
    bobina.Falha.clear();
    X().FalharNumCupom = false;
    Escuta();
    // A component just created supplies the default layout, which undoes the changed footer.
    ecf.SetMemoParams(TVURuECF().GetMemoParams());
  }
}

// The readings a cancellation makes for the mirror alone fail: the coupon is
// cancelled all the same, and the mirror, which knows nothing, writes nothing.
TEST_F(EspelhoTeste, LeituraQueFalhaAntesDoCancelamentoNaoImpedeOCancelamento) {
  ecf.AbreCupom();
  ecf.VendeItem("1", "CAFE", "18", 2, 10);
  textos.clear();
  bobina.Textos.clear();
  log.clear();
  // Raised after the coupon is open, because its header reads the same number.
  X().FalharNumCupom = true;
  EXPECT_NO_THROW(ecf.CancelaCupom());
  EXPECT_EQ(X().EstadoMemoria(), estLivre);
  EXPECT_TRUE(Textos().empty());
  EXPECT_TRUE(Contem(log, "Espelho da bobina: Impressora nao responde"));
  // The command still reached the printer after the failed reading, so the state checked above
  // comes from a real cancellation.
  EXPECT_TRUE(Contem(log, "CancelaCupom"));
}

}  // namespace
