// The A4 DANFE's item rows, portrait and landscape, laid out and turned to PNG:
// the line between items lies below everything of the item above it (a wrapped
// description, its additional text); the PDF's document information; the
// printer options of the fiscal printouts (print dialog, duplex, progress).
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>

#include "CupsPrivado.h"
#include "RelatorioSaida.h"
#include "VURuDFeReportFortes.h"
#include "VURuNFeDANFeRL.h"
#include "VURuUtilNumeros.h"
#include "PdfTeste.h"
#include "danfe_a4_apoio.h"

using namespace pdfteste;
using namespace danfe_a4;

namespace {

const char* const kLonga =
    "DESCRICAO LONGA DE UM PRODUTO COM MUITAS PALAVRAS QUE NAO CABEM NA COLUNA E QUEBRAM EM VARIAS LINHAS "
    "ATE O FIM DO TEXTO DO PRODUTO";

// The items of the note: a wrapped description, an additional text of three
// lines, both, and a plain one.
TNFe& NotaComTextosLongos(TVURuNFe& nfe) {
  TNFe& n = NotaA4(nfe, 4);
  n.Det.Items(0)->Prod.xProd = std::string("A ") + kLonga;
  n.Det.Items(1)->Prod.xProd = "B CURTO";
  n.Det.Items(1)->infAdProd = "INFO B linha um;INFO B linha dois;INFO B linha tres";
  n.Det.Items(2)->Prod.xProd = std::string("C ") + kLonga;
  n.Det.Items(2)->infAdProd = "INFO C linha um;INFO C linha dois";
  n.Det.Items(3)->Prod.xProd = "D CURTO";
  return n;
}

struct Texto {
  double topo = 0, fundo = 0, x = 0, largura = 0;
};

// The bottom of every text of the item whose description starts with `letra`
// (its description and its own information printed apart, "INFO <letra>").
Texto TextosDoItem(const TPaginaRelatorio& p, char letra) {
  Texto t;
  t.topo = 1e9;
  for (const TItemPagina& i : p.Itens) {
    if (i.Tipo != TTipoItem::Texto) continue;
    const bool descricao = i.Texto.startsWith(QString(QChar(letra)) + ' ') && i.Texto.size() > 3 &&
                           (i.Texto.contains("CURTO") || i.Texto.contains("DESCRICAO"));
    if (!descricao && !i.Texto.startsWith(QStringLiteral("INFO %1").arg(letra))) continue;
    if (descricao) t.x = i.X, t.largura = i.Largura;
    t.topo = std::min(t.topo, i.Y);
    t.fundo = std::max(t.fundo, i.Y + i.Altura);
  }
  return t;
}

// The lines across the item table (as wide as the table, horizontal).
std::vector<const TItemPagina*> LinhasDaTabela(const TPaginaRelatorio& p, double largura) {
  std::vector<const TItemPagina*> r;
  for (const TItemPagina& i : p.Itens)
    if (i.Tipo == TTipoItem::Linha && i.Altura == 0 && i.Largura > largura * 0.9) r.push_back(&i);
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->Y < b->Y; });
  return r;
}

int Px(double mm) { return static_cast<int>(std::lround(mm * 300 / 25.4)); }

// Dark pixels of row `y` between x0 and x1 (px), as a share.
double Escuro(const QImage& img, int y, int x0, int x1) {
  if (y < 0 || y >= img.height()) return 0;
  int n = 0;
  for (int x = x0; x < x1; ++x) n += qGray(img.pixel(x, y)) < 128;
  return x1 > x0 ? double(n) / (x1 - x0) : 0;
}

class DANFeLinhas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
    Configurar(nfe);
    danfe.MostraPreview = false;
    nfe.SetDANFE(&danfe);
  }
  PastaPrograma pasta;
  TVURuNFe nfe;
  TVURuNFeDANFeRL danfe;
};

}  // namespace

TEST_F(DANFeLinhas, TheLineUnderEachItemLiesBelowItsLastTextLine) {
  TNFe& n = NotaComTextosLongos(nfe);
  for (const TVURuTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    for (const TinfAdcProd adicional : {infSeparadamente, infDescricao}) {
      SCOPED_TRACE(std::to_string(int(tipo)) + "/" + std::to_string(int(adicional)));
      danfe.SetTipoDANFE(tipo);
      danfe.ExibeInforAdicProduto = adicional;
      const TPaginaRelatorio p = PreparaRelatorio(danfe.MontarRelatorio(n)).front();
      danfe.ImprimirDANFEPDF(&n);
      QImage png(PaginaPNG(danfe.ArquivoPDF()));
      ASSERT_FALSE(png.isNull());
      png = png.convertToFormat(QImage::Format_Grayscale8);

      const Texto itens[] = {TextosDoItem(p, 'A'), TextosDoItem(p, 'B'), TextosDoItem(p, 'C'), TextosDoItem(p, 'D')};
      const double largura = p.Largura - 20;  // between the margins, less a landscape stub
      const auto linhas = LinhasDaTabela(p, largura * (tipo == tiPaisagem ? 0.8 : 1));
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Texto& t = itens[i];
        ASSERT_GT(t.fundo, 0);
        // The first table line below the item's top is its line.
        const TItemPagina* linha = nullptr;
        for (const TItemPagina* l : linhas)
          if (l->Y > t.topo + 0.5) {
            linha = l;
            break;
          }
        ASSERT_TRUE(linha);
        EXPECT_GE(linha->Y, t.fundo - 0.05);
        if (i < 3) {
          EXPECT_LE(linha->Y, itens[i + 1].topo + 0.05);
        }
        // On paper: the line is at its place and nothing of it cuts the item.
        const int x0 = Px(linha->X) + 10, x1 = Px(linha->X + linha->Largura) - 10;
        double melhor = 0;
        for (int d = -3; d <= 3; ++d) melhor = std::max(melhor, Escuro(png, Px(linha->Y) + d, x0, x1));
        EXPECT_GT(melhor, 0.8);
        for (int y = Px(t.topo) + 4; y < Px(linha->Y) - 4; ++y) ASSERT_LT(Escuro(png, y, x0, x1), 0.8) << y;
        // The item's last text line is inked above its line.
        int ultima = -1;
        for (int y = Px(t.topo); y < Px(linha->Y) - 3; ++y)
          if (Escuro(png, y, Px(t.x), Px(t.x + t.largura)) > 0) ultima = y;
        EXPECT_GT(ultima, Px(t.fundo) - Px(4)) << "the text's last line is inked near its bottom";
      }
    }
  }
}

TEST_F(DANFeLinhas, ThePDFCarriesTheNotesKeywords) {
  TNFe& n = NotaA4(nfe, 2, 123);
  n.Dest.xNome = "Cliente Açougue Ltda";
  n.Dest.CNPJCPF = "11222333000181";
  danfe.ImprimirDANFEPDF(&n);
  const QString info = Ferramenta("pdfinfo", {QString::fromStdString(danfe.ArquivoPDF())});
  const QString esperado = QString::fromStdString(
      "Número:000.000.123; Data de emissão: " + FormatarDataBrasil(n.Ide.dEmi) +
      "; Destinatário: Cliente Açougue Ltda; CNPJ: 11222333000181; Valor total: " +
      FormatarFloatBrasil(static_cast<double>(n.Total.ICMSTot.vNF.raw) / Currency::kScale));
  EXPECT_TRUE(info.contains(QStringLiteral("Keywords:        ") + esperado)) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+DANFE - Nota fiscal nº 000.000.123"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1"))) << info.toStdString();
  // Still a sound PDF for a reader: its text is there.
  EXPECT_TRUE(Contem(LinhasPDF(danfe.ArquivoPDF()), "DANFE"));
}

namespace {

class DANFeOpcoes : public TCupsPrivado {
 protected:
  void TearDown() override {
    DefineDialogoImpressao({});
    DefineJanelaStatus({});
    TCupsPrivado::TearDown();
  }
};

}  // namespace

TEST_F(DANFeOpcoes, ThePrintDialogDuplexAndProgressFollowTheOptions) {
  PastaPrograma pasta;
  TVURuNFe nfe;
  Configurar(nfe);
  TVURuNFeDANFeRL danfe;
  nfe.SetDANFE(&danfe);
  NotaA4(nfe, 1, 1);
  NovaFila("Escritorio");
  danfe.Impressora = "Escritorio";

  int dialogos = 0, janelas = 0, paginas = 0;
  bool semDuplex = false, aceita = false;
  DefineDialogoImpressao([&](QPrinter& p) {
    ++dialogos;
    semDuplex = p.duplex() == QPrinter::DuplexNone;
    return aceita;
  });
  DefineJanelaStatus([&](const QString&) {
    ++janelas;
    auto a = std::make_shared<TAndamentoRelatorio>();
    a->Progresso = [&](TEtapaRelatorio, int feito, int total) { paginas = std::max(paginas, feito == total ? total : 0); };
    return a;
  });
  const struct {
    bool setup, preview, status;
    int dialogos, janelas;
  } casos[] = {
      {true, false, false, 1, 0},  // asked, cancelled: nothing printed
      {false, false, true, 0, 1},  // no dialog; the progress window
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.setup) + std::to_string(c.status));
    dialogos = janelas = 0;
    danfe.MostraSetup = c.setup;
    danfe.MostraPreview = c.preview;
    danfe.MostraStatus = c.status;
    danfe.ImprimirDANFE();
    EXPECT_EQ(dialogos, c.dialogos);
    EXPECT_EQ(janelas, c.janelas);
  }
  EXPECT_TRUE(semDuplex);
  EXPECT_EQ(paginas, 1);
  const std::size_t primeiro = Saida("Escritorio", 4000).size();
  ASSERT_GE(primeiro, 4000u);
  // Accepted, the job reaches the queue.
  aceita = true;
  danfe.MostraSetup = true;
  danfe.MostraStatus = false;
  danfe.ImprimirDANFE();
  EXPECT_EQ(dialogos, 1);
  const std::string job = Saida("Escritorio", primeiro + 4000);
  const QString texto = QString::fromLatin1(job.data(), static_cast<qsizetype>(job.size()));
  EXPECT_EQ(texto.count("%PDF"), 2) << "two jobs: the cancelled one printed nothing";

  // The preview has its own print button: no dialog before it.
  TRelatorio r;
  danfe.MostraSetup = true;
  danfe.MostraPreview = true;
  TDFeReportFortes::AjustarReport(r, danfe);
  EXPECT_FALSE(r.Opcoes.MostraDialogo);
  EXPECT_TRUE(r.Opcoes.SemDuplex);
}
