// The CF-e receipt as POS-printer tag text: golden lines, the rules that depend
// on the printer's widths and dialect, the links, and the bytes on a serial line.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PtyTeste.h"
#include "VURuPosPrinter.h"
#include "VURuSAT.h"
#include "VURuSATExtratoESCPOS.h"
#include "extrato_apoio.h"

using namespace extratoteste;

namespace {

// A temporary directory that lives as long as the object and is removed with all its files. The
// process id keeps parallel runs apart and the counter n keeps apart the instances of one run. The
// path is initialised before the constructor's body, which creates it.
struct Pasta {
  std::filesystem::path p = std::filesystem::temp_directory_path() /
                            ("extrato_escpos_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  Pasta() { std::filesystem::create_directories(p); }
  ~Pasta() { std::filesystem::remove_all(p); }
  std::string Arquivo(const std::string& nome) const { return (p / nome).string(); }
  static inline int n = 0;
};

// Binary mode keeps the printer's bytes as they are. A file that cannot be opened gives an empty
// string, which is why callers check a minimum size or look for a text that must be there.
std::string Ler(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A printer on a file port; the receipt's lines are read from what Imprimir got,
// by keeping the Buffer's lines as they were at the moment of printing.
struct Impressora {
  // Declared before the printer on purpose: members are destroyed in reverse order, so the printer
  // is gone before the directory holding its port file is removed.
  Pasta pasta;
  TVURuPosPrinter p;
  std::vector<std::string> impresso;
  explicit Impressora(TVURuPosPrinterModelo modelo, int colunas) {
    p.SetModelo(modelo);
    p.SetPorta(pasta.Arquivo("porta.bin"));
    p.ColunasFonteNormal = colunas;
    p.OnGravarLog = [](const std::string&, bool& t) { t = true; };
  }
};

// The lines the receipt leaves for the printer: written with a printer whose
// Imprimir is reached after the last block (the Buffer then holds exactly them).
std::vector<std::string> Linhas(TVURuSATExtratoESCPOS& e, TVURuPosPrinter& p,
                                const std::function<void()>& imprimir) {
  std::vector<std::string> linhas;
  // Copies the Buffer at each change while it has lines. The change that empties it has a count of
  // 0 and is skipped, so the copy left at the end is the last full state. If nothing was ever
  // buffered, the result is an empty list.
  const auto mudou = [&] { if (p.Buffer.Count() > 0) linhas = p.Buffer.Linhas(); };
  p.Buffer.OnChange = mudou;
  imprimir();
  // The handler refers to this function's locals, so it has to be detached before they go out of
  // scope; a later print on the same printer would otherwise write into a dead vector.
  p.Buffer.OnChange = nullptr;
  (void)e;
  return linhas;
}

// Ends each line with a break, so that comparing two receipts as single strings makes gtest show a
// line-by-line difference instead of two long vectors.
std::string Juntar(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& l : v) r += l + "\n";
  return r;
}

// Compares whole lines, tags included, and does not look inside them. A text that moved into the
// block beside the QR code therefore counts as absent, which the cases below rely on.
bool Tem(const std::vector<std::string>& v, const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); }

}  // namespace

// Golden receipt with both side layouts off, so the consumer, the key and the QR code each keep
// lines of their own. Any change in the order, padding or tags of a block shows up here first.
TEST(ExtratoESCPOS, ReciboCompletoSemModoPaginaLinhaALinha) {
  Impressora imp(ppEscPosEpson, 48);  // condensed 64, expanded 24
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  TVURuSATExtratoESCPOS e;
  e.SetPosPrinter(&imp.p);
  e.ImprimeQRCodeLateral = false;
  e.ImprimeLogoLateral = false;
  e.Sistema = "Quorvi";
  const auto linhas = Linhas(e, imp.p, [&] { e.ImprimirExtrato(&cfe); });
  // Padding follows the font of each line. The total is expanded: 8 characters of label, 11 spaces
  // and 5 of value fill 24 columns. The payment line is normal: 8 + 35 + 5 = 48. The item line is
  // condensed: 25 + 15 + 24 = 64. The ";" of the note has become a line break.
  const std::vector<std::string> esperado = {
      "</zera></ce></logo>",
      "<n>Bom Prato</n>",
      "<c>Restaurante Bom Prato Ltda",
      "Rua das Flores, 7 Centro Sao Paulo-SP 01310-100",
      "</ce><c>CNPJ:11.111.111/1111-11 IE:111111111111 IM:12345",
      "</ce><c><n>EXTRATO No. <e>000042</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>",
      "</ae><c></linha_simples>",
      "CPF/CNPJ do Consumidor: 111.444.777-35",
      "Razão Social/Nome: Maria Cliente",
      "</linha_simples>",
      "</ae><c>#   COD   DESC   QTD   UN   VL UN R$   (VL TR R$)*    VL ITEM R$",
      "</linha_simples>",
      "</ae><c>001 101 Refrigerante lata               2 UN X 5,50 (2,35) 11,00",
      "</ae><c>desconto sobre item                                        -1,00",
      "</ae><c> ",
      "Total Bruto de Itens                                       11,00",
      "Total de descontos/acréscimos sobre item                   -1,00",
      "</ae></fn><e>TOTAL R$           10,00</e>",
      "</ae></fn> ",
      "Dinheiro                                   20,00",
      "Troco R$                                   10,00",
      "</ae></fn> ",
      "OBSERVAÇÕES DO CONTRIBUINTE",
      "<c>Mesa 4\r\nVolte sempre",
      "<c>*Valor aproximado dos tributos do item",
      "<c>Valor aproximado dos tributos deste cupom R$         <n>2,35</n>",
      "(conforme Lei Fed. 12.741/2012)",
      "</fn></linha_simples>",
      "</ce></fn>SAT No. <n>900.004.019</n>",
      "21/08/2015 - 14:05:09",
      "</ce><c>3515 0811 1111 1111 1111 5912 3456 7890 0012 3456 7891",
      "<code128c>35150811111111111111591234567890001234567891</code128c>",
      "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>"
      "35150811111111111111591234567890001234567891|20150821140509|10.00|11144477735|SIG</qrcode>",
      "</ce><c>Consulte o QR Code pelo aplicativo  \"De olho na nota\", \r\n"
      "disponível na AppStore (Apple) e PlayStore (Android)",
      "</linha_simples>",
      "</ce><c>Quorvi",
      "</corte>",
  };
  EXPECT_EQ(Juntar(linhas), Juntar(esperado));
  EXPECT_EQ(imp.p.Buffer.Count(), 0);  // printed and emptied
}

// Here the side layouts keep their defaults and the receipt uses page mode: the issuer goes beside
// the logo and the consumer, serial number and date beside the QR code. Each pair of regions is
// two Buffer lines, the first opening with <mp> and the second closing with </mp>.
TEST(ExtratoESCPOS, ModoPaginaLogoEQRCodeAoLado) {
  Impressora imp(ppEscPosEpson, 48);
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  TVURuSATExtratoESCPOS e;
  e.SetPosPrinter(&imp.p);
  e.Sistema = "";
  const auto l = Linhas(e, imp.p, [&] { e.ImprimirExtrato(&cfe); });
  // Issuer beside the logo: wrapped at 64 / 2 - 2 = 30, every occurrence of the
  // fantasy name bold; four lines of 62 dots pass the 230 dots' minimum.
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "</zera><mp><mp_esquerda>0</mp_esquerda><mp_topo>0</mp_topo><mp_altura>248</mp_altura>"
                  "<mp_largura>290</mp_largura><mp_espaco>0</mp_espaco></mp_configurar></logo>");
  // The right region starts at 290, where the left one ends, and has the same top and height, so
  // both print side by side. Its 325 dots bring the pair to 615.
  EXPECT_EQ(l[1], "<mp_esquerda>290</mp_esquerda><mp_topo>0</mp_topo><mp_altura>248</mp_altura>"
                  "<mp_largura>325</mp_largura><mp_espaco>0</mp_espaco></mp_configurar></ae><c>"
                  "<n>Bom Prato</n>\r\nRestaurante <n>Bom Prato</n> Ltda\r\nRua das Flores, 7 Centro Sao \r\n"
                  "Paulo-SP 01310-100</mp>");
  // No consumer block in the header: the consumer goes beside the QR code.
  EXPECT_FALSE(Tem(l, "CPF/CNPJ do Consumidor: 111.444.777-35"));
  // The note on item taxes moves as well: it closes the text beside the QR code, so it must not
  // stand as a line of its own.
  EXPECT_FALSE(Tem(l, "<c>*Valor aproximado dos tributos do item"));
  const std::string qr = "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>"
                         "35150811111111111111591234567890001234567891|20150821140509|10.00|11144477735|SIG</qrcode>";
  // 83 characters: a symbol of 344 dots, left margin (290 - 172) / 2 = 59.
  const std::size_t i = l.size() - 3;
  // The last three lines are the QR region, its side text and the cut, hence the index counted
  // from the end. The side text has 12 lines, blank ones included, and 12 x 62 = 744 dots is the
  // height of both regions. The left margin of 59 is taken from the region's width: 290 - 59 =
  // 231.
  EXPECT_EQ(l[i], "<mp><mp_esquerda>59</mp_esquerda><mp_topo>0</mp_topo><mp_altura>744</mp_altura>"
                  "<mp_largura>231</mp_largura><mp_espaco>0</mp_espaco></mp_configurar>" + qr);
  // The side text wrapped at 30, its labels bold, every line ending in a break.
  EXPECT_EQ(l[i + 1],
            "<mp_esquerda>290</mp_esquerda><mp_topo>0</mp_topo><mp_altura>744</mp_altura><mp_largura>325</mp_largura>"
            "<mp_espaco>0</mp_espaco></mp_configurar></ce><c><n>Consumidor:</n> 111.444.777-35 - \r\nMaria Cliente\r\n"
            "<n>No.Série do SAT:</n>900.004.019\r\n21/08/2015 - 14:05:09\r\n\r\nConsulte o QR Code pelo \r\n"
            "aplicativo  \"De olho na nota\", \r\ndisponível na AppStore (Apple) \r\ne PlayStore (Android)\r\n\r\n"
            "*Valor aproximado dos tributos \r\ndo item\n</mp>");
  EXPECT_EQ(l.back(), "</corte>");
}

namespace {

// One row of the table below: a printer and width, the layout to print, the changes made to the
// standard sale and receipt, and the lines that must or must not come out. An empty preparar
// leaves both as they are. The condensed width is cut to a whole number: 48 gives 64, 42 gives 56,
// 36 gives 48 and 32 gives 42.
struct CasoExtrato {
  const char* nome;
  TVURuPosPrinterModelo modelo;
  int colunas;  // normal font; Epson's condensed font has 4/3 of them
  TVURuSATExtratoLayOut layout;
  std::function<void(VURuCFe::TCFe&, TVURuSATExtratoESCPOS&)> preparar;
  std::vector<std::string> presentes;
  std::vector<std::string> ausentes;
};

// The barcode of the undivided key. Code 128 C packs digits in pairs, so the 44 digits make 22
// pairs, and a key split for narrow paper breaks after 22 digits to keep both halves even.
const std::string kBarra = "<code128c>35150811111111111111591234567890001234567891</code128c>";
const std::string kBarraCanc = "<code128c>35150811111111111111591234567890001234567905</code128c>";

}  // namespace

// Checks one rule per row instead of whole receipts. For the key the widths matter: in blocks of
// four it needs 44 + 10 spaces = 54 columns, which fits 64 and 56; at 48 just the bare digits fit;
// at 42 it takes two lines of 22. The barcode follows the normal columns: whole at 48, split for
// the sale at 42 and below.
TEST(ExtratoESCPOS, RegrasPorLarguraDialetoEDocumento) {
  // Turns off the block beside the QR code, so that the key and its barcode come out as plain
  // lines whose form depends on the width alone.
  const auto semLateral = [](VURuCFe::TCFe&, TVURuSATExtratoESCPOS& e) { e.ImprimeQRCodeLateral = false; };
  const std::vector<CasoExtrato> casos = {
      {"ambiente de teste", ppEscPosEpson, 42, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS&) { c.ide.tpAmb = taHomologacao; },
       {"</ce><c><n>EXTRATO No. <e>000000</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>", " = T E S T E =",
        std::string(42, '>')},
       {}},
      {"consumidor só com nome, CPF não informado desligado", ppEscPosEpson, 48, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS& e) {
         // With the document number gone and its notice turned off, the consumer block loses its
         // opening rule and its CPF line, but the name still prints.
         c.Dest.CNPJCPF = "";
         e.ImprimeCPFNaoInformado = false;
         e.ImprimeQRCodeLateral = false;
       },
       {"Razão Social/Nome: Maria Cliente", "</linha_simples>"},
       {"</ae><c></linha_simples>", "CPF/CNPJ do Consumidor: CONSUMIDOR NÃO IDENTIFICADO"}},
      {"não identificado, impresso", ppEscPosEpson, 48, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS& e) {
         // The flag stays at its default here, so an unknown consumer still gets the block, with a
         // fixed notice in place of the number.
         c.Dest.CNPJCPF = "";
         c.Dest.xNome = "";
         e.ImprimeQRCodeLateral = false;
       },
       {"</ae><c></linha_simples>", "CPF/CNPJ do Consumidor: CONSUMIDOR NÃO IDENTIFICADO"},
       {}},
      {"não identificado, omitido", ppEscPosEpson, 48, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS& e) {
         // Same empty consumer as in the row above, but with the notice off: nothing is left to
         // show, and the opening rule goes with it.
         c.Dest.CNPJCPF = "";
         c.Dest.xNome = "";
         e.ImprimeQRCodeLateral = false;
         e.ImprimeCPFNaoInformado = false;
       },
       {},
       {"</ae><c></linha_simples>", "CPF/CNPJ do Consumidor: CONSUMIDOR NÃO IDENTIFICADO"}},
      {"uma linha sem espaço para a descrição, quantidade 2,5", ppEscPosEpson, 32, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS& e) {
         // At 42 condensed columns the long EAN and the values leave no room for the description,
         // which prints empty between two spaces. A fractional quantity shows two decimals, 2,50,
         // where a whole one shows just 2. The item total stays 11,00 because it comes from vProd
         // and is not worked out from qCom.
         c.Det.GetItem(0)->Prod.qCom = M(2.5);
         e.ImprimeCodigoEan = true;
       },
       {"</ae><c>001 7891234567895  2,50 UN X 5,50 (2,35) 11,00"},
       {}},
      {"duas linhas a 64", ppEscPosEpson, 48, lCompleto,
       [](VURuCFe::TCFe&, TVURuSATExtratoESCPOS& e) { e.ImprimeEmUmaLinha = false; },
       {"</ae><c>001 101 Refrigerante lata",
        "</ae><c>2               UN     X 5,50                       (2,35) 11,00"},
       {}},
      {"duas linhas a 42", ppEscPosEpson, 32, lCompleto,
       [](VURuCFe::TCFe&, TVURuSATExtratoESCPOS& e) { e.ImprimeEmUmaLinha = false; },
       {"</ae><c>2         UN X 5,50           (2,35) 11,00"},
       {}},
      {"ISSQN sem descontos de item, IM 0", ppEscPosEpson, 48, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS& e) {
         // The deduction prints as a negative and the tax base as a positive value; the golden
         // receipt, with neither set, has no such lines. An IM of "0" counts as not informed and
         // drops out of the issuer's line. The item keeps its discount of 1, so the missing
         // discount line is due to the flag.
         c.Det.GetItem(0)->Imposto.ISSQN.vDeducISSQN = M(3);
         c.Det.GetItem(0)->Imposto.ISSQN.vBC = M(8);
         c.Emit.IM = "0";
         e.ImprimeDescAcrescItem = false;
       },
       {"</ae><c>dedução para ISSQN                                         -3,00",
        "</ae><c>base de cálculo ISSQN                                       8,00",
        "</ce><c>CNPJ:11.111.111/1111-11 IE:111111111111"},
       {"</ae><c>desconto sobre item                                        -1,00"}},
      {"endereço de entrega", ppEscPosEpson, 48, lCompleto,
       [](VURuCFe::TCFe& c, TVURuSATExtratoESCPOS&) {
         // The district is not filled, and the line goes from the number straight to the city
         // without a gap.
         c.Entrega.xLgr = "Av. Brasil";
         c.Entrega.nro = "100";
         c.Entrega.xMun = "Campinas";
         c.Entrega.UF = "SP";
       },
       {"<n>ENDEREÇO DE ENTREGA:</n> Av. Brasil , 100 Campinas-SP"},
       {}},
      {"chave a 64: em blocos, barra numa linha", ppEscPosEpson, 48, lCompleto, semLateral,
       {"</ce><c>3515 0811 1111 1111 1111 5912 3456 7890 0012 3456 7891", kBarra},
       {}},
      {"chave a 48: só os dígitos", ppEscPosEpson, 36, lCompleto, semLateral,
       {"</ce><c>35150811111111111111591234567890001234567891"},
       {kBarra}},
      {"chave a 42: duas linhas, barra partida", ppEscPosEpson, 32, lCompleto, semLateral,
       {"3515081111111111111159", "1234567890001234567891", "<code128c>3515081111111111111159</code128c>",
        "<code128c>1234567890001234567891</code128c>"},
       {kBarra}},
      {"barra automática a 42 colunas normais: partida", ppEscPosEpson, 42, lCompleto, semLateral,
       {"<code128c>3515081111111111111159</code128c>"},
       {kBarra}},
      {"cancelamento a 42: a barra do cancelamento numa linha", ppEscPosEpson, 42, lCancelamento, semLateral,
       {"</ce></fn><n>CANCELAMENTO</n>", "<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>",
        "</ce><c><n>EXTRATO No. <e>000123</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>",
        "</ae></fn><n>TOTAL R$</n> 10,00", "</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>",
        "<c>3515 0811 1111 1111 1111 5912 3456 7890 0012 3456 7905", kBarraCanc,
        "<code128c>3515081111111111111159</code128c>"},
       {"</ae><c>#   COD   DESC   QTD   UN   VL UN R$   (VL TR R$)*    VL ITEM R$", "Dinheiro|20,00"}},
      {"resumido: sem itens, asterisco só ao lado do QR", ppEscPosEpson, 48, lResumido, nullptr,
       {"OBSERVAÇÕES DO CONTRIBUINTE"},
       {"</ae><c>#   COD   DESC   QTD   UN   VL UN R$   (VL TR R$)*    VL ITEM R$",
        "<c>*Valor aproximado dos tributos do item",
        "</ae><c>001 101 Refrigerante lata               2 UN X 5,50 (2,35) 11,00"}},
      {"dialeto sem modo página nem code128c", ppEscDaruma, 48, lCompleto, nullptr,
       {"</zera></ce></logo>", "CPF/CNPJ do Consumidor: 111.444.777-35",
        "<code128>3515081111111111111159</code128>", "<code128>1234567890001234567891</code128>"},
       {kBarra}},
  };
  // Printer, documents and receipt are built anew for each row, so no setting of one case reaches
  // the next.
  for (const CasoExtrato& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Impressora imp(caso.modelo, caso.colunas);
    VURuCFe::TCFe cfe;
    PreencherVenda(cfe);
    VURuCFeCanc::TCFeCanc canc;
    PreencherCancelamento(canc);
    TVURuSATExtratoESCPOS e;
    e.SetPosPrinter(&imp.p);
    // Runs after the standard sale is filled, since it overrides parts of it. The test for an
    // empty function is needed because some rows pass nullptr, and calling that would throw.
    if (caso.preparar) caso.preparar(cfe, e);
    const auto l = Linhas(e, imp.p, [&] {
      if (caso.layout == lCompleto) e.ImprimirExtrato(&cfe);
      if (caso.layout == lResumido) e.ImprimirExtratoResumido(&cfe);
      if (caso.layout == lCancelamento) e.ImprimirExtratoCancelamento(&cfe, &canc);
    });
    EXPECT_EQ(e.LayOut(), caso.layout);
    // On failure the whole receipt is printed beside the missing line, which shows whether the
    // line is gone or merely differs in padding or tags.
    for (const std::string& s : caso.presentes) EXPECT_TRUE(Tem(l, s)) << s << "\n" << Juntar(l);
    for (const std::string& s : caso.ausentes) EXPECT_FALSE(Tem(l, s)) << s << "\n" << Juntar(l);
    // No line reaches the printer with page mode on a dialect that lacks it.
    if (caso.modelo == ppEscDaruma) {
      for (const std::string& s : l) EXPECT_EQ(s.find("<mp>"), std::string::npos) << s;
    }
  }
}

TEST(ExtratoESCPOS, NoPtyOsBytesSaoOsDoDialetoParaOTexto) {
  // Compares a serial line with a file for two dialects. The file print runs first and its length
  // tells how many bytes to wait for on the pty.
  for (TVURuPosPrinterModelo modelo : {ppEscPosEpson, ppEscBematech}) {
    SCOPED_TRACE(modelo);
    VURuCFe::TCFe cfe;
    PreencherVenda(cfe);
    // The same receipt on a file port gives the dialect's bytes for the text.
    Impressora ref(modelo, 48);
    TVURuSATExtratoESCPOS er;
    er.SetPosPrinter(&ref.p);
    er.ImprimirExtrato(&cfe);
    ref.p.Desativar();
    const std::string esperado = Ler(ref.pasta.Arquivo("porta.bin"));
    // Without a minimum size, a reference file left empty would match a pty that received nothing.
    ASSERT_GT(esperado.size(), 500u);

    PtyTeste pty;
    ASSERT_TRUE(pty.Ok());
    // The serial printer reads as the bytes come: a full line would block the job.
    pty.Responder([](const std::string&) { return std::vector<PedacoPty>{}; });
    TVURuPosPrinter p;
    p.SetModelo(modelo);
    p.SetPorta(pty.Caminho());
    // Must equal the reference's 48 columns, because padding and wrapping depend on them.
    p.ColunasFonteNormal = 48;
    TVURuSATExtratoESCPOS e;
    e.SetPosPrinter(&p);
    e.ImprimirExtrato(&cfe);
    p.Desativar();
    // The bytes arrive on the pty's own time. poll without descriptors is a 10 ms sleep, so this
    // waits 5 seconds at most and ends early once enough bytes are in. A short capture then fails
    // in the comparison instead of hanging.
    for (int i = 0; i < 500 && pty.Pedidos().size() < esperado.size(); ++i) ::poll(nullptr, 0, 10);
    pty.Parar();
    EXPECT_EQ(pty.Pedidos(), esperado);
  }
}

// A receipt that fails halfway must take its lines with it. The 600-character signature makes the
// QR content too large, and that is found out only when earlier blocks are already written.
TEST(ExtratoESCPOS, QRCodeGrandeDemaisNaoDeixaLinhasParaOProximoRecibo) {
  Impressora imp(ppEscPosEpson, 48);
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  cfe.ide.assinaturaQRCODE = std::string(600, 'Q');
  TVURuSATExtratoESCPOS e;
  e.SetPosPrinter(&imp.p);
  // The port is opened before the first attempt and closed after the second, so one file shows
  // whatever either of them sent.
  imp.p.Ativar();
  try {
    e.ImprimirExtrato(&cfe);
    // FAIL returns from the test and throws nothing, so the catch below sees just the exception of
    // the print.
    FAIL() << "esperava \"QRCode muito grande\"";
  } catch (const std::exception& x) {
    EXPECT_STREQ(x.what(), "QRCode muito grande");
  }
  EXPECT_EQ(imp.p.Buffer.Count(), 0);
  cfe.ide.assinaturaQRCODE = "SIG";
  cfe.Emit.xFant = "Outro Cliente";
  e.ImprimirExtrato(&cfe);
  imp.p.Desativar();
  const std::string impresso = Ler(imp.pasta.Arquivo("porta.bin"));
  EXPECT_EQ(impresso.find(std::string(600, 'Q')), std::string::npos);
  // The issuer's lines of the failed receipt came out once: only the second print's.
  std::size_t n = 0;
  // The word stands once in a receipt, in the issuer's name. A count of 2 would mean lines left
  // from the failed print, and 0 that the second one did not print. Stepping i past each match
  // lets the search move on.
  for (std::size_t i = 0; (i = impresso.find("Restaurante", i)) != std::string::npos; ++i) ++n;
  EXPECT_EQ(n, 1u);
}

// Three refusals, told apart by their messages: a document without a printer, a printer without a
// document, and a document with nothing in it.
TEST(ExtratoESCPOS, SemImpressoraOuSemDocumento) {
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  TVURuSATExtratoESCPOS e;
  try {
    e.ImprimirExtrato(&cfe);
    FAIL();
  } catch (const EVURuSATErro& x) {
    EXPECT_STREQ(x.what(), "Componente PosPrinter não associado");
  }
  Impressora imp(ppEscPosEpson, 48);
  e.SetPosPrinter(&imp.p);
  try {
    // Called without a document, the receipt turns to its linked VURuSAT for one; none is linked,
    // so the message names that component.
    e.ImprimirExtrato();
    FAIL();
  } catch (const EVURuSATErro& x) {
    EXPECT_STREQ(x.what(), "Componente VURuSAT não atribuído");
  }
  EXPECT_EQ(imp.p.Buffer.Count(), 0);
  VURuCFe::TCFe vazio;
  try {
    e.GerarImpressaoFiscalMFe(&vazio);
    FAIL();
  } catch (const EVURuSATErro& x) {
    EXPECT_STREQ(x.what(), "Nenhum CFe carregado na memória");
  }
}

// The fiscal text is made through the same printer but must leave no trace: the buffer is empty,
// the port was not opened and the QR code setting is back to its value.
TEST(ExtratoESCPOS, ImpressaoFiscalMFeEmTextoSemTags) {
  Impressora imp(ppEscPosEpson, 48);
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  TVURuSATExtratoESCPOS e;
  e.SetPosPrinter(&imp.p);
  e.ImprimeLogoLateral = false;
  const std::string t = e.GerarImpressaoFiscalMFe(&cfe);
  EXPECT_TRUE(e.ImprimeQRCode);  // restored
  EXPECT_EQ(imp.p.Buffer.Count(), 0);
  EXPECT_FALSE(imp.p.GetAtivo());
  // Nothing in the standard sale has a "<", so one found here could only be the start of a tag.
  EXPECT_EQ(t.find('<'), std::string::npos) << t;
  EXPECT_NE(t.find("CPF/CNPJ do Consumidor: 111.444.777-35"), std::string::npos);
  EXPECT_NE(t.find("EXTRATO No. 000042 do CUPOM FISCAL ELETRÔNICO - SAT"), std::string::npos);
  // Looks for the bare word, which would remain if a tag had lost its brackets but not its name.
  EXPECT_EQ(t.find("qrcode"), std::string::npos);
}

TEST(ExtratoESCPOS, VinculosComOSATEComAImpressora) {
  // Made on the heap so that it can be deleted while a receipt still points to it.
  auto* s = new TVURuSAT;
  TVURuSATExtratoESCPOS p, q;
  p.SetVURuSAT(s);
  EXPECT_EQ(s->Extrato(), &p);
  // Linking from the other end moves both sides at once: q gets the component and p lets go of it,
  // leaving no receipt that believes it is still attached.
  s->SetExtrato(&q);
  EXPECT_EQ(p.VURuSAT(), nullptr);
  EXPECT_EQ(q.VURuSAT(), s);
  TVURuPosPrinter outro;
  try {
    // A component of the wrong type is refused before the old link is touched, so q keeps s.
    q.SetVURuSAT(&outro);
    FAIL();
  } catch (const EVURuSATErro& x) {
    EXPECT_STREQ(x.what(), "VURuSATExtrato.SAT deve ser do tipo TVURuSAT");
  }
  EXPECT_EQ(q.VURuSAT(), s);
  delete s;
  EXPECT_EQ(q.VURuSAT(), nullptr);
  Impressora imp(ppEscPosEpson, 48);
  q.SetPosPrinter(&imp.p);
  try {
    q.ImprimirExtrato();
    FAIL();
  } catch (const EVURuSATErro& x) {
    EXPECT_STREQ(x.what(), "Componente VURuSAT não atribuído");
  }
  // The cancellation sets the sale before it finds no cancellation document.
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  EXPECT_THROW(q.ImprimirExtratoCancelamento(&cfe), EVURuSATErro);
  EXPECT_EQ(q.CFe(), &cfe);
  // The failed call has not switched the layout to cancellation.
  EXPECT_EQ(q.LayOut(), lCompleto);
  {
    // The printer link clears in the same way when the printer is deleted first.
    auto* impressora = new TVURuPosPrinter;
    q.SetPosPrinter(impressora);
    delete impressora;
    EXPECT_EQ(q.PosPrinter(), nullptr);
  }
}

TEST(ExtratoESCPOS, ConteudoDoQRCodeEPastaSAT) {
  TVURuSATExtratoESCPOS e;
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  // Amounts in the QR content have a dot, two decimals and no thousands separator: 1234.50. The
  // blank consumer number is trimmed to nothing, but its field keeps both bars, so the signature
  // stays in fifth place.
  cfe.Total.vCFe = M(1234.5);
  cfe.Dest.CNPJCPF = " ";
  EXPECT_EQ(e.ConteudoQRCode(cfe), std::string(kChave) + "|20150821140509|1234.50||SIG");
  e.SetPathPDF("/tmp/recibos");
  e.UsaSeparadorPathPDF = true;
  EXPECT_EQ(e.PathPDF(), "/tmp/recibos/SAT/");
}

// The name holds the very tag that cuts the paper. It has to be escaped on its way into the tag
// text and come out as plain characters.
TEST(ExtratoESCPOS, TextoDoDocumentoImprimeComoEscritoNuncaComoComando) {
  Impressora imp(ppEscPosEpson, 48);
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  cfe.Dest.xNome = "Ana</corte>Lima";
  TVURuSATExtratoESCPOS e;
  e.SetPosPrinter(&imp.p);
  e.ImprimeQRCodeLateral = false;
  e.ImprimirExtrato(&cfe);
  imp.p.Desativar();
  const std::string bytes = Ler(imp.pasta.Arquivo("porta.bin"));
  // The name reaches the paper as its characters (code page 850), not as a cut.
  EXPECT_NE(bytes.find("Raz\xC6o Social/Nome: Ana</corte>Lima"), std::string::npos);
}

namespace {

// A "<" of the document sits somewhere in a long text that is wrapped, cut or
// padded: its escape must reach the printer whole, so the paper shows the "<"
// and never a piece of the escape.
TEST(ExtratoESCPOS, TextosLongosComMenorNuncaImprimemPedacosDoEscape) {
  const std::string nome = "Maria Aparecida dos Santos Oliveira Pereira da Silva Costa Albuquerque";
  const std::string nota = "Entregar na portaria do bloco B apartamento trinta e dois;tocar o interfone duas "
                           "vezes e aguardar o porteiro;troco para cinquenta reais";
  int falhas = 0;
  // The steps of 7, 11, 5 and 3 move the insertion points along the texts, and the remainder keeps
  // them in range: the name has 70 characters, so i = 11 inserts at 77 % 70 = 7. At i = 0 the note
  // begins with "<<n>", a lone sign directly before something that looks like a tag.
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE(i);
    VURuCFe::TCFe cfe;
    PreencherVenda(cfe);
    std::string n = nome, o = nota, d = "Refrigerante lata gelada com limao e gelo extra";
    n.insert(static_cast<std::size_t>(i * 7) % n.size(), "<");
    o.insert(static_cast<std::size_t>(i * 11) % o.size(), "<n>");
    o.insert(static_cast<std::size_t>(i * 5) % o.size(), "<");
    d.insert(static_cast<std::size_t>(i * 3) % d.size(), "<");
    cfe.Dest.xNome = n;
    cfe.InfAdic.infCpl = o;
    cfe.Det.Items(0)->Prod.xProd = d;
    cfe.Det.Items(0)->Prod.uCom = i % 4 == 0 ? "<UN" : "UN";
    cfe.Entrega.xLgr = "Avenida <Brigadeiro Faria Lima> numero longo";
    cfe.Entrega.nro = "1" + std::to_string(i);
    cfe.Entrega.xBairro = "Jardim Paulistano";
    cfe.Entrega.xMun = "Sao Paulo";
    cfe.Entrega.UF = "SP";
    cfe.Emit.xNome = i % 3 == 0 ? "Restaurante <Bom> Prato Comercio de Alimentos e Bebidas Ltda" : "Bom Prato";

    // The cycles of 2, 3, 4 and 5 used here and below repeat after 60 runs, so 80 cover the full
    // pattern. Both the model and the item layout follow parity: Epson gets two-line items and
    // Bematech one-line ones. The traced i is enough to rebuild a failing case.
    Impressora imp(i % 2 == 0 ? ppEscPosEpson : ppEscBematech, i % 5 == 0 ? 42 : 48);
    TVURuSATExtratoESCPOS e;
    e.SetPosPrinter(&imp.p);
    e.ImprimeQRCodeLateral = i % 4 < 2;
    e.ImprimeLogoLateral = i % 3 == 1;
    e.ImprimeEmUmaLinha = i % 2 == 1;
    e.ImprimirExtrato(&cfe);
    imp.p.Desativar();
    const std::string bytes = Ler(imp.pasta.Arquivo("porta.bin"));
    ASSERT_GT(bytes.size(), 500u);
    // None of these pieces occurs in the texts filled in above, so finding one means that
    // wrapping, cutting or padding split an escape.
    const bool pedaco = bytes.find("ignorar") != std::string::npos || bytes.find("_tags") != std::string::npos ||
                        bytes.find("</ign") != std::string::npos;
    EXPECT_FALSE(pedaco) << bytes;
    falhas += pedaco;
    // The name itself reaches the paper, its "<" printed as one.
    std::string semMenor = bytes;
    // The inserted sign can fall inside the surname: i = 9 gives position 63 and "Albu<querque".
    // Erasing every "<" makes the search independent of where it landed.
    std::erase(semMenor, '<');
    EXPECT_NE(semMenor.find("Albuquerque"), std::string::npos);
  }
  EXPECT_EQ(falhas, 0);
}

}  // namespace
