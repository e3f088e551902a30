// The CF-e receipt as a report, printed to PDF from the POS-printer receipt's
// fixtures and read back: its lines (pdftotext), its QR codes and key barcodes
// (zbarimg over pdftoppm's page), its paper (pdfinfo); the files' names and
// folders, HTML from the same layout, and a print reaching a private CUPS queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CupsPrivado.h"
#include "PdfTeste.h"
#include "VURuChaveAcesso.h"
#include "VURuSAT.h"
#include "VURuSATExtratoFortes.h"
#include "VURuSATExtratoFortesFr.h"
#include "extrato_apoio.h"

using namespace extratoteste;
using namespace pdfteste;

namespace {

// A temporary folder for one test. The process id keeps parallel runs apart and the counter
// separates folders within one run. The destructor removes everything inside, so files must be
// read while the object lives.
struct Pasta {
  std::filesystem::path p = std::filesystem::temp_directory_path() /
                            ("extrato_fortes_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  Pasta() { std::filesystem::create_directories(p); }
  ~Pasta() { std::filesystem::remove_all(p); }
  // Only builds the path, with the closing slash; the folder itself is not created, so the print
  // has to make it.
  std::string Sub(const std::string& nome) const { return (p / nome).string() + "/"; }
  static inline int n = 0;
};

// On one line, or across the lines a long text wrapped into.
bool TemTexto(const QStringList& linhas, const QString& t) {
  // The joined search can also match across two neighbouring lines that were never one text. That
  // makes the checks for absent texts stricter, not looser.
  for (const QString& l : linhas)
    if (l.contains(t)) return true;
  return linhas.join(u' ').contains(t);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The QR codes' texts and the Code 128 values of the page, in two lists.
struct Simbolos {
  QStringList qr, barras;
};
Simbolos Ler(const std::string& pdf) {
  Simbolos s;
  for (const QString& l : SimbolosDoPDF(pdf)) {
    if (l.startsWith("QR-Code:")) {
      // Eight is the length of the "QR-Code:" prefix, and nine below that of "CODE-128:".
      QString t = l.mid(8);
      // The receipts' QR codes carry a byte-order mark ahead of the text.
      if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
      s.qr << t;
    } else if (l.startsWith("CODE-128:")) {
      s.barras << l.mid(9);
    }
  }
  // Sorted so that the comparison does not depend on the order in which the symbols were found.
  // Expected lists must be sorted as well, which is what Ordenada is for.
  s.qr.sort();
  s.barras.sort();
  return s;
}

// Splits a key at 22 digits, as ChaveEBarras does for its two symbols.
QStringList Metades(const std::string& chave) { return {Q(chave.substr(0, 22)), Q(chave.substr(22))}; }
QStringList Ordenada(QStringList l) {
  l.sort();
  return l;
}

class ExtratoFortes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running, so a machine without the tools
    // reports skipped tests rather than failures.
    if (!TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
    PreencherVenda(cfe);
    PreencherCancelamento(canc);
  }
  // The settings shared by the PDF tests. Each test changes its own options afterwards, so this
  // has to be called first.
  static void Configurar(TVURuSATExtratoFortes& e, const Pasta& pasta, const std::string& sub) {
    e.MostraPreview = false;
    e.Filtro = fiPDF;
    e.Sistema = "Quorvi PDV";
    e.Site = "www.quorvi.test";
    e.SetPathPDF(pasta.Sub(sub));
  }
  Pasta pasta;
  // The test framework builds a new fixture object for each test, so a test may change these
  // documents without affecting the next one.
  VURuCFe::TCFe cfe;
  VURuCFeCanc::TCFeCanc canc;
};

}  // namespace

TEST_F(ExtratoFortes, FixturesPrintTheirLinesQRCodeAndKeyBarcodes) {
  using Ajuste = std::function<void(VURuCFe::TCFe&, TVURuSATExtratoFortes&)>;
  // One receipt to print: what to change in the fixture, the texts that must and must not appear,
  // and the QR code's text when the change alters it.
  struct Caso {
    const char* nome;
    Ajuste ajustar;
    bool resumido;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
    // The default lets most cases leave this value out at the end of their list.
    std::string qr = {};  // empty: the fixture's
  };
  // Key, moment of issue, total, consumer's number and signature, separated by bars. 14:05:09 on
  // 21/08/2015 becomes 20150821140509, and the total has a point where the printed one has a
  // comma.
  const std::string qrVenda = std::string(kChave) + "|20150821140509|10.00|11144477735|SIG";
  // Both fields have to go: a remaining name would be printed in place of the unidentified
  // consumer.
  const auto semConsumidor = [](VURuCFe::TCFe& c) {
    c.Dest.CNPJCPF.clear();
    c.Dest.xNome.clear();
  };
  const std::vector<Caso> casos = {
      {"completo, QR ao lado", [](auto&, auto&) {}, false,
       {"Bom Prato", "Restaurante Bom Prato Ltda", "Rua das Flores, 7", "Centro - Sao Paulo - 01310-100",
        "CNPJ:11111111111111 IE:111111111111 IM:12345", "EXTRATO N° 000042 do CUPOM FISCAL ELETRÔNICO - SAT",
        "#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$", "001 101 Refrigerante lata 2 UN X 5,50 (2,35) 11,00",
        "desconto sobre item -1,00", "Total Bruto de Itens 11,00", "Total de descontos / acréscimos sobre item -1,00",
        "TOTAL R$ 10,00", "Dinheiro 20,00", "Troco R$ 10,00", "OBSERVAÇÕES DO CONTRIBUINTE", "Mesa 4", "Volte sempre",
        "Valor aproximado dos Tributos deste Cupom 2,35", "(Conforme Lei Fed. 12.741/2012)",
        "3515 0811 1111 1111 1111 5912 3456 7890 0012 3456 7891", "Consumidor", "111.444.777-35 - Maria Cliente",
        "N° Série SAT 900.004.019", "21/08/2015 - 14:05:09", "Quorvi PDV", "www.quorvi.test"},
       {"TESTE", "CPF/CNPJ Consumidor", "SAT N°:", "Simples Nacional", "ENDEREÇO DE ENTREGA"}},
      {"QR abaixo, consumidor com CPF",
       [](auto&, auto& e) { e.ImprimeQRCodeLateral = false; }, false,
       {"CPF/CNPJ Consumidor: 111.444.777-35", "Razão Social/Nome: Maria Cliente", "SAT N°: 900.004.019",
        "21/08/2015 - 14:05:09", "* Valor Aproximado dos Tributos dos Itens", "Consulte o QR Code pelo aplicativo"},
       {"N° Série SAT"}},
      {"ambiente de teste", [](auto& c, auto&) { c.ide.tpAmb = taHomologacao; }, false,
       {"EXTRATO N° 000000 do CUPOM", "=TESTE=", ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"},
       {"000042"}},
      {"só o nome", [](auto& c, auto& e) { c.Dest.CNPJCPF.clear(); e.ImprimeQRCodeLateral = false; }, false,
       {"CPF/CNPJ Consumidor: CONSUMIDOR NÃO IDENTIFICADO", "Razão Social/Nome: Maria Cliente"}, {},
       std::string(kChave) + "|20150821140509|10.00||SIG"},
      {"só o nome, sem CPF não informado",
       [](auto& c, auto& e) {
         // With no number and the option off the whole consumer band disappears, taking with it
         // the name, which the document still holds. The QR code keeps an empty field between its
         // bars.
         c.Dest.CNPJCPF.clear();
         e.ImprimeQRCodeLateral = false;
         e.ImprimeCPFNaoInformado = false;
       },
       false, {"TOTAL R$ 10,00"}, {"CPF/CNPJ Consumidor", "Razão Social/Nome", "Maria Cliente"},
       std::string(kChave) + "|20150821140509|10.00||SIG"},
      {"não identificado ao lado", [&](auto& c, auto&) { semConsumidor(c); }, false,
       {"Consumidor", "CONSUMIDOR NÃO IDENTIFICADO"}, {"Maria"}, std::string(kChave) + "|20150821140509|10.00||SIG"},
      {"não identificado ao lado, sem CPF não informado",
       [&](auto& c, auto& e) {
         // Nothing is left to show, so even the "Consumidor" heading of the side panel must be
         // missing.
         semConsumidor(c);
         e.ImprimeCPFNaoInformado = false;
       },
       false, {"N° Série SAT 900.004.019"}, {"Consumidor", "NÃO IDENTIFICADO"},
       std::string(kChave) + "|20150821140509|10.00||SIG"},
      {"resumido", [](auto&, auto& e) { e.ImprimeQRCodeLateral = false; }, true,
       {"CPF/CNPJ Consumidor: 111.444.777-35", "TOTAL R$ 10,00", "Dinheiro 20,00", "Mesa 4", "SAT N°: 900.004.019"},
       {"#|COD", "Refrigerante", "desconto sobre item", "* Valor Aproximado dos Tributos dos Itens"}},
      {"duas linhas e quantidade fracionada",
       [](auto& c, auto& e) {
         e.ImprimeEmUmaLinha = false;
         auto& d = *c.Det.GetItem(0);
         // A fractional quantity shows two decimals, "2,50", where the fixture's whole one shows
         // as "2".
         d.Prod.qCom = M(2.5);
         // The semicolon must become a line break, so the two halves are expected as separate
         // texts.
         d.infAdProd = "gelado;sem gelo";
       },
       false, {"001 101 Refrigerante lata-gelado", "sem gelo", "2,50 UN X 5,50 (2,35) 11,00"}, {}},
      {"código EAN", [](auto&, auto& e) { e.ImprimeCodigoEan = true; }, false,
       {"001 7891234567895 Refrigerante lata"}, {}},
      {"descontos, acréscimos e ISSQN",
       [](auto& c, auto&) {
         // Gives the first item every kind of adjustment line at once; its discount of 1.00 is
         // already in the fixture.
         auto& d = *c.Det.GetItem(0);
         d.Prod.vOutro = M(0.5);
         d.Prod.vRatDesc = M(0.25);
         d.Prod.vRatAcr = M(0.75);
         d.Imposto.ISSQN.vDeducISSQN = M(1.5);
         d.Imposto.ISSQN.vBC = M(9.5);
         // A second item without discount, surcharge or tax amount: its line must end in the unit
         // price and the value, with no brackets between them.
         auto& s = *c.Det.New();
         s.nItem = 2;
         s.Prod.cProd = "9";
         s.Prod.xProd = "Couvert";
         s.Prod.uCom = "UN";
         s.Prod.qCom = M(1);
         s.Prod.vUnCom = 3;
         s.Prod.vProd = M(3);
         // Together with the fixture's discount of 1.00 this makes 0.50 - 1.00, hence the "-0,50"
         // expected on the totals line.
         c.Total.ICMSTot.vOutro = M(0.5);
         c.Total.DescAcrEntr.vDescSubtot = M(2);
         c.Total.DescAcrEntr.vAcresSubtot = M(1);
       },
       false,
       {"desconto sobre item -1,00", "acréscimo sobre item +0,50", "rateio de desconto sobre subtotal -0,25",
        "rateio de acréscimo sobre subtotal +0,75", "Dedução para ISSQN -1,50", "Base de cálculo ISSQN 9,50",
        "002 9 Couvert 1 UN X 3,00 3,00", "Total de descontos / acréscimos sobre item -0,50",
        "Desconto sobre subtotal -2,00", "Acréscimo sobre subtotal +1,00"},
       {}},
      {"sem descontos: sem total bruto",
       [](auto& c, auto&) {
         // Cleared in the item and again in the totals, because the layout prints each figure from
         // its own field and adds nothing up.
         c.Det.GetItem(0)->Prod.vDesc = M(0);
         c.Total.ICMSTot.vDesc = M(0);
       },
       false, {"TOTAL R$ 10,00"}, {"Total Bruto de Itens", "desconto sobre item"}},
      {"entrega, Simples Nacional e observações do fisco",
       [](auto& c, auto&) {
         // Expected as one text, with the city and the state joined by a hyphen at its end.
         c.Entrega.xLgr = "Rua B";
         c.Entrega.nro = "20";
         c.Entrega.xCpl = "Apto 3";
         c.Entrega.xBairro = "Vila Nova";
         c.Entrega.xMun = "Campinas";
         c.Entrega.UF = "SP";
         c.Emit.cRegTrib = RTSimplesNacional;
         auto& o = *c.obsFisco.New();
         o.xCampo = "xCampo1";
         o.xTexto = "texto do fisco";
       },
       false,
       {"ENDEREÇO DE ENTREGA: Rua B, 20 Apto 3 Vila Nova Campinas-SP",
        "ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional", "xCampo1-texto do fisco"},
       {}},
      {"sem a mensagem do imposto", [](auto&, auto& e) { e.ImprimeMsgOlhoNoImposto = false; }, false,
       {"OBSERVAÇÕES DO CONTRIBUINTE", "Mesa 4"}, {"Valor aproximado dos Tributos deste Cupom", "12.741"}},
      {"valor com milhar", [](auto& c, auto&) { c.Total.vCFe = M(1234.5); }, false, {"TOTAL R$ 1.234,50"}, {},
       std::string(kChave) + "|20150821140509|1234.50|11144477735|SIG"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new document and a new printer for each case, so that no change carries over into the next
    // one.
    VURuCFe::TCFe doc;
    PreencherVenda(doc);
    TVURuSATExtratoFortes e;
    Configurar(e, pasta, "caso");
    // Runs after Configurar, so a case can override the common settings.
    c.ajustar(doc, e);
    if (c.resumido)
      e.ImprimirExtratoResumido(&doc);
    else
      e.ImprimirExtrato(&doc);
    const QStringList linhas = LinhasPDF(e.ArquivoPDF());
    // Stops here when the page gave no text; otherwise all the checks for absent texts would pass
    // on an empty page.
    ASSERT_FALSE(linhas.isEmpty());
    for (const char* t : c.presentes)
      EXPECT_TRUE(TemTexto(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
    for (const char* t : c.ausentes) EXPECT_FALSE(TemTexto(linhas, QString::fromUtf8(t))) << t;
    const Simbolos s = Ler(e.ArquivoPDF());
    // Comparing the whole list also proves that the page holds exactly one QR code.
    EXPECT_EQ(s.qr, QStringList{Q(c.qr.empty() ? qrVenda : c.qr)});
    EXPECT_EQ(s.barras, Ordenada(Metades(kChave)));
  }
}

TEST_F(ExtratoFortes, OneLineItemsCutTheDescriptionToTheColumnsLeft) {
  // The receipt is printed first so that e holds the document: LinhaItemUmaLinha reads its item
  // through the printer object.
  TVURuSATExtratoFortes e;
  Configurar(e, pasta, "linha");
  e.ImprimirExtrato(&cfe);
  TVURuSATExtratoFortesFr fr(e);
  // "101 [DesProd] 2 UN X 5,50 (2,35) " is 33 characters: the description
  // takes the rest of the columns, padded or cut, and none when there is none.
  const struct {
    // The total given to the method, written as 33 plus the columns left for the description. With
    // 20 of them the 17 characters get three blanks, with 5 they are cut to "Refri", and at 33 or
    // less the two blanks around the marker are all that remains.
    int colunas;
    const char* linha;
  } casos[] = {
      {33 + 20, "101 Refrigerante lata    2 UN X 5,50 (2,35) "},
      {33 + 5, "101 Refri 2 UN X 5,50 (2,35) "},
      {33, "101  2 UN X 5,50 (2,35) "},
      {20, "101  2 UN X 5,50 (2,35) "},
  };
  for (const auto& c : casos) EXPECT_EQ(fr.LinhaItemUmaLinha(0, c.colunas), c.linha) << c.colunas;
  // The memo's columns grow with its width and shrink with a larger font.
  const TFonte f = [] {
    TFonte t;
    t.Familia = "Arial";
    t.Pontos = 6.75;
    return t;
  }();
  TFonte maior = f;
  maior.Pontos = 9;
  // Only the order of the results is checked, since the counts themselves depend on the fonts
  // installed on the machine.
  EXPECT_GT(TVURuSATExtratoFortesFr::ColunasMemo(f, 70), TVURuSATExtratoFortesFr::ColunasMemo(f, 50));
  EXPECT_GT(TVURuSATExtratoFortesFr::ColunasMemo(f, 70), TVURuSATExtratoFortesFr::ColunasMemo(maior, 70));
}

TEST_F(ExtratoFortes, CancellationPrintsBothDocumentsAndTheirOwnNumber) {
  TVURuSATExtratoFortes e;
  Configurar(e, pasta, "canc");
  // A short number shows the difference between the two layouts: the sale pads it to "000123",
  // while the cancellation prints its own number as a plain "123".
  cfe.ide.nCFe = 123;
  e.ImprimirExtrato(&cfe);
  EXPECT_TRUE(TemTexto(LinhasPDF(e.ArquivoPDF()), "EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT"));
  // The same printer object serves both layouts, so the option has to take effect on each print
  // and not just on the first.
  for (const bool lateral : {true, false}) {
    SCOPED_TRACE(lateral);
    e.ImprimeQRCodeLateral = lateral;
    e.ImprimirExtratoCancelamento(&cfe, &canc);
    const QStringList linhas = LinhasPDF(e.ArquivoPDF());
    for (const char* t : {"Bom Prato", "CNPJ:11111111111111 IE:111111111111 IM:12345",
                          "EXTRATO N° 123 do CUPOM FISCAL ELETRÔNICO - SAT", "CANCELAMENTO",
                          "DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO", "TOTAL R$ 10,00",
                          "3515 0811 1111 1111 1111 5912 3456 7890 0012 3456 7891",
                          "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO",
                          "3515 0811 1111 1111 1111 5912 3456 7890 0012 3456 7905", "21/08/2015 - 14:20:00",
                          "21/08/2015 - 14:05:09"})
      EXPECT_TRUE(TemTexto(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
    // The sale's padded number must not appear anywhere on the cancellation.
    EXPECT_FALSE(TemTexto(linhas, "000123"));
    // The consumer is printed in exactly one of two places: a band of its own, or the panel beside
    // the QR code together with the name.
    EXPECT_EQ(TemTexto(linhas, "CPF/CNPJ Consumidor: 111.444.777-35"), !lateral);
    EXPECT_EQ(TemTexto(linhas, "111.444.777-35 - Maria Cliente"), lateral);
    const Simbolos s = Ler(e.ArquivoPDF());
    QStringList qr{Q(std::string(kChave) + "|20150821140509|10.00|11144477735|SIG"),
                   Q(std::string(kChaveCanc) + "|20150821142000|10.00|11144477735|SIGC")};
    // Ler returns sorted lists, so the two expected texts are sorted too.
    qr.sort();
    EXPECT_EQ(s.qr, qr);
    // Both keys begin with the same 22 digits: zbar reports that symbol once.
    QStringList barras = Metades(kChave) + Metades(kChaveCanc);
    // Two keys give four halves. The shared first half counts once, which leaves the three that
    // the next check requires before the lists are compared.
    barras.removeDuplicates();
    ASSERT_EQ(barras.size(), 3);
    EXPECT_EQ(s.barras, Ordenada(barras));
  }
  // Only the sale is switched to the test environment, and that alone must change both the number
  // and the banner of the cancellation.
  cfe.ide.tpAmb = taHomologacao;
  e.ImprimirExtratoCancelamento(&cfe, &canc);
  const QStringList linhas = LinhasPDF(e.ArquivoPDF());
  EXPECT_TRUE(TemTexto(linhas, "EXTRATO N° 000000 do CUPOM")) << linhas.join("\n").toStdString();
  EXPECT_TRUE(TemTexto(linhas, "=TESTE="));  // pdftotext closes up the spaced letters
}

TEST_F(ExtratoFortes, TheQRCodeCarriesAByteOrderMark) {
  TVURuSATExtratoFortes e;
  Configurar(e, pasta, "bom");
  e.ImprimirExtrato(&cfe);
  // The symbol's bytes as they are (read as text, the mark would be dropped).
  QProcess z;
  // Binary output keeps the mark's bytes, and Code 128 is disabled so that the key's barcodes do
  // not mix with the QR code's text.
  z.start("zbarimg", {"--raw", "-q", "-Sbinary", "-Scode128.disable", PaginaPNG(e.ArquivoPDF())});
  ASSERT_TRUE(z.waitForFinished(30000));
  QByteArray bytes = z.readAllStandardOutput();
  // The newline at the end comes from the tool's output and is no part of the symbol.
  if (bytes.endsWith('\n')) bytes.chop(1);
  // EF BB BF is the byte-order mark U+FEFF written in UTF-8.
  EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + (std::string(kChave) + "|20150821140509|10.00|11144477735|SIG").c_str());
}

TEST_F(ExtratoFortes, PaperWidthFromTheRollAndOnePageOnContinuousPaper) {
  // Forty more items make a receipt far longer than the fixture's, which is what puts the single
  // page to the test.
  for (int i = 0; i < 40; ++i) {
    auto& d = *cfe.Det.New();
    // Numbering goes on from the fixture's item, which is number 1.
    d.nItem = i + 2;
    d.Prod.cProd = "X";
    d.Prod.xProd = "Item " + std::to_string(i);
    d.Prod.qCom = M(1);
  }
  // Pairs of roll width in pixels and expected paper width in millimetres, as NovoRelatorio rounds
  // them.
  for (const auto& [px, mm] : {std::pair{302, 80}, {280, 74}}) {
    TVURuSATExtratoFortes e;
    Configurar(e, pasta, "papel");
    e.LarguraBobina = px;
    e.ImprimirExtrato(&cfe);
    const auto [largura, altura] = TamanhoPaginaMm(e.ArquivoPDF());
    EXPECT_NEAR(largura, mm, 0.5) << px;  // pdfinfo rounds to whole points
    EXPECT_GT(altura, 200) << "the receipt is one page as long as it is";
    EXPECT_TRUE(Ferramenta("pdfinfo", {Q(e.ArquivoPDF())}).contains(QRegularExpression(R"(Pages:\s+1\n)")));
  }
}

TEST_F(ExtratoFortes, FilesAreNamedAfterTheTitleInTheSATFolder) {
  TVURuSATExtratoFortes e;
  Configurar(e, pasta, "pdf");
  // This option adds the "SAT/" folder below the configured path, as the expected file names show.
  e.UsaSeparadorPathPDF = true;
  e.ImprimirExtrato(&cfe);
  // The key in blocks of four digits, joined by underscores and preceded by the kind of document;
  // a cancellation has "CFeCan-" instead.
  const std::string titulo = "CFe-3515_0811_1111_1111_1111_5912_3456_7890_0012_3456_7891";
  EXPECT_EQ(e.TituloRelatorio(), titulo);
  EXPECT_EQ(e.ArquivoPDF(), pasta.Sub("pdf") + "SAT/" + titulo + ".pdf");
  EXPECT_TRUE(std::filesystem::exists(e.ArquivoPDF()));
  EXPECT_TRUE(Ferramenta("pdfinfo", {Q(e.ArquivoPDF())}).contains(QRegularExpression(Q("Title:\\s+" + titulo))));

  e.ImprimirExtratoCancelamento(&cfe, &canc);
  EXPECT_EQ(e.ArquivoPDF(), pasta.Sub("pdf") + "SAT/CFeCan-3515_0811_1111_1111_1111_5912_3456_7890_0012_3456_7905.pdf");

  // HTML from the same layout: the texts and the symbols' pictures.
  e.Filtro = fiHTML;
  e.ImprimirExtrato(&cfe);
  // ArquivoPDF returns the last file written whatever its format, here with the extension "html".
  EXPECT_EQ(e.ArquivoPDF(), pasta.Sub("pdf") + "SAT/" + titulo + ".html");
  QFile html(Q(e.ArquivoPDF()));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  const QString h = QString::fromUtf8(html.readAll());
  EXPECT_TRUE(h.contains("EXTRATO N° 000042 do CUPOM FISCAL ELETRÔNICO - SAT"));
  EXPECT_TRUE(h.contains("Maria Cliente"));
  EXPECT_EQ(h.count("data:image/png;base64,"), 3);  // two barcodes and the QR code

  // The caller's document name wins, its extension replaced.
  e.Filtro = fiPDF;
  e.SetNomeDocumento("cupom-42.txt");
  e.ImprimirExtrato(&cfe);
  EXPECT_EQ(e.ArquivoPDF(), pasta.Sub("pdf") + "SAT/cupom-42.pdf");

  // A folder that cannot be made: the message, and the last file kept.
  const std::string antes = e.ArquivoPDF();
  // An ordinary file now stands where a folder would be needed, so creating "arquivo/sub" has to
  // fail even for a user with full permissions.
  std::ofstream((pasta.p / "arquivo").string()) << "x";
  e.UsaSeparadorPathPDF = false;
  e.SetPathPDF(pasta.Sub("arquivo") + "sub");
  try {
    e.ImprimirExtrato(&cfe);
    // Reached only when no exception was thrown, which would itself be an error.
    FAIL();
  } catch (const std::runtime_error& x) {
    EXPECT_EQ(std::string(x.what()), "Erro ao gerar PDF. Diretório: " + pasta.Sub("arquivo") + "sub não pode ser criado");
  }
  // The failed print must not replace the name of the last file that was really written.
  EXPECT_EQ(e.ArquivoPDF(), antes);
}

TEST_F(ExtratoFortes, TheSATComponentPrintsItsDocumentsThroughTheLinkedReceipt) {
  // Created with new so that the test can delete it while the receipt object is still alive, and
  // then look at what that object holds.
  auto* sat = new TVURuSAT;
  PreencherVenda(sat->CFe());
  PreencherCancelamento(sat->CFeCanc());
  TVURuSATExtratoFortes e;
  Configurar(e, pasta, "sat");
  e.SetVURuSAT(sat);
  // Linking from the receipt's side must also register it with the component, as the call below
  // starts from there.
  ASSERT_EQ(sat->Extrato(), &e);
  // Called without documents: the component passes on its own two, and both QR codes must be on
  // the page.
  sat->ImprimirExtratoCancelamento();
  EXPECT_EQ(Ler(e.ArquivoPDF()).qr.size(), 2);
  EXPECT_EQ(e.LayOut(), lCancelamento);
  delete sat;
  // Deleting the component has to clear the receipt's pointer to it; otherwise the print that
  // follows would use freed memory instead of raising the error.
  EXPECT_EQ(e.VURuSAT(), nullptr);
  try {
    e.ImprimirExtrato();
    FAIL();
  } catch (const EVURuSATErro& x) {
    EXPECT_STREQ(x.what(), "Componente VURuSAT não atribuído");
  }
}

namespace {
// A fixture of its own, because this test needs the private queue and not the PDF tools that the
// other one checks for.
class ExtratoFortesCups : public TCupsPrivado {};
}  // namespace

TEST_F(ExtratoFortesCups, AReceiptReachesThePrivateQueue) {
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  TVURuSATExtratoFortes e;
  // Configurar is not used here: no file filter is set, so the receipt goes to the printer named
  // below.
  e.MostraPreview = false;
  NovaFila("Balcao");
  e.Impressora = "Balcao";
  e.ImprimirExtrato(&cfe);
  const std::string job = Saida("Balcao", 2000);
  // Asserted before the content is read, so that an empty or cut job stops the test here.
  ASSERT_GE(job.size(), 2000u);
  // The job's first four bytes show that a PDF arrived in the queue.
  EXPECT_EQ(job.substr(0, 4), "%PDF");
}
