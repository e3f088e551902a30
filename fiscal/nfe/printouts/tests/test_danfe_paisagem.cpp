// The A4 landscape DANFE: one two-page note printed to PDF and read back (page
// size, number mask, EAN column, key barcode, the stub on page 1 only and the
// full width after it), and the laid-out pages for the instalment and payment
// grids and the item row heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLPaisagem.h"
#include "PdfTeste.h"
#include "danfe_a4_apoio.h"

using namespace pdfteste;
using namespace danfe_a4;

namespace {

class DANFePaisagem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
    Configurar(nfe);
    danfe.MostraPreview = false;
    danfe.SetTipoDANFE(tiPaisagem);
    nfe.SetDANFE(&danfe);
  }
  std::vector<TPaginaRelatorio> Paginas(TNFe& n) { return PreparaRelatorio(danfe.MontarRelatorio(n)); }
  PastaPrograma pasta;
  TVURuNFe nfe;
  TVURuNFeDANFeRL danfe;
};

const TItemPagina* TextoCom(const TPaginaRelatorio& p, const QString& inicio) {
  for (const TItemPagina& i : p.Itens)
    if (i.Tipo == TTipoItem::Texto && i.Texto.startsWith(inicio)) return &i;
  return nullptr;
}

bool Perto(double a, double b) { return std::abs(a - b) < 0.01; }

}  // namespace

TEST_F(DANFePaisagem, ATwoPageNotePrintsTheStubOnPageOneAndTheFullWidthAfter) {
  TNFe& n = NotaA4(nfe, 3, 1234);
  for (int i = 3; i < 30; ++i) AdicionarItem(n, "PRODUTO " + std::to_string(i + 1), 1);
  n.Det.Items(0)->Prod.cProd = "PRD001";
  n.Det.Items(0)->Prod.cEAN = "7891234567895";
  n.Det.Items(0)->Imposto.ICMS.vBCST = M(150);
  n.Det.Items(0)->Imposto.ICMS.vICMSST = M(27.5);
  danfe.SetExibeEAN(true);
  danfe.ImprimirDANFEPDF(&n);
  const std::string pdf = danfe.ArquivoPDF();

  const auto [largura, altura] = TamanhoPaginaMm(pdf);
  EXPECT_NEAR(largura, 297, 1);
  EXPECT_NEAR(altura, 210, 1);
  const auto paginas = PaginasPDF(pdf);
  ASSERT_EQ(paginas.size(), 2u);
  const QStringList& p1 = paginas[0];
  for (const char* t : {"Nº 000.001.234", "SÉRIE 1", "fl. 1/2", "EAN", "PRD001 7891234567895",
                        "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora", "150,00 27,50",
                        "BASE CÁLC. ICMS SUBSTITUIÇÃO", "OUTRAS DESPESAS ACESSÓRIAS"})
    EXPECT_TRUE(Contem(p1, QString::fromUtf8(t))) << t << "\n" << p1.join("\n").toStdString();
  EXPECT_FALSE(Contem(p1, "Nº 000001234"));
  EXPECT_TRUE(Contem(paginas[1], "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
  EXPECT_TRUE(Contem(paginas[1], "PRODUTO 30"));

  // The key's barcode, read from the top of page 1 across its whole width.
  const QString base = QString::fromStdString(pdf) + "-topo";
  Ferramenta("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", "-x", "0", "-y", "0", "-W", "3508", "-H",
                          "500", QString::fromStdString(pdf), base});
  const QStringList codigos = Ferramenta("zbarimg", {"--raw", "-q", base + ".png"}).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(codigos.contains(QString::fromStdString(Chave(n)))) << codigos.join(",").toStdString();

  // Page 1 gives its left strip to the stub's turned texts; page 2 has no stub
  // and its header and item frames reach the left margin.
  const auto laid = Paginas(n);
  ASSERT_EQ(laid.size(), 2u);
  const double esquerda = danfe.MargemEsquerda(), painel = TfrlDANFeRLPaisagem::kLarguraCanhoto +
                                                            TfrlDANFeRLPaisagem::kLarguraDivisao;
  const TItemPagina* recebemos = TextoCom(laid[0], "RECEBEMOS DE RESTAURANTE EXEMPLO LTDA");
  ASSERT_NE(recebemos, nullptr);
  EXPECT_EQ(recebemos->Rotacao, 90);
  EXPECT_LT(recebemos->X, esquerda + painel);
  EXPECT_EQ(TextoCom(laid[1], "RECEBEMOS DE"), nullptr);
  EXPECT_EQ(TextoCom(laid[1], "DATA DE RECEBIMENTO"), nullptr);
  // The frame a title opens: the box whose top left corner holds it.
  const auto caixaDe = [](const TPaginaRelatorio& p, const QString& titulo) {
    const TItemPagina* t = TextoCom(p, titulo);
    for (const TItemPagina& i : p.Itens)
      if (t && i.Tipo == TTipoItem::Caixa && i.X <= t->X && t->X <= i.X + 1 && i.Y <= t->Y && t->Y <= i.Y + 1)
        return i;
    ADD_FAILURE() << titulo.toStdString();
    return TItemPagina{};
  };
  EXPECT_NEAR(caixaDe(laid[1], "NATUREZA DE OPERAÇÃO").Largura - caixaDe(laid[0], "NATUREZA DE OPERAÇÃO").Largura,
              painel, 0.01);
  EXPECT_NEAR(caixaDe(laid[1], "NATUREZA DE OPERAÇÃO").X, esquerda, 0.01);
  EXPECT_NEAR(caixaDe(laid[0], "NATUREZA DE OPERAÇÃO").X, esquerda + painel, 0.01);
  EXPECT_NEAR(caixaDe(laid[1], "CHAVE DE ACESSO").X, caixaDe(laid[0], "CHAVE DE ACESSO").X, 0.01);
  const TItemPagina* cont = TextoCom(laid[1], "CONTINUAÇÃO DOS DADOS");
  ASSERT_NE(cont, nullptr);
  EXPECT_NEAR(cont->X, esquerda, 0.5);
  // The number and the series on the turned stub.
  EXPECT_NE(TextoCom(laid[0], "Nº 000.001.234"), nullptr);
  // The boxes' values run a point above the other fields' size.
  ASSERT_NE(TextoCom(laid[0], "VENDA DE MERCADORIA"), nullptr);
  EXPECT_EQ(TextoCom(laid[0], "VENDA DE MERCADORIA")->Fonte.Pontos, danfe.Fonte().TamanhoFonteDemaisCampos + 1);

  // The same component switched to portrait has no EAN column.
  danfe.SetTipoDANFE(tiRetrato);
  EXPECT_FALSE(Paginas(n).front().Textos().contains("EAN"));
  danfe.SetTipoDANFE(tiPaisagem);
  EXPECT_FALSE(Paginas(n).front().Textos().contains("EAN"));
  danfe.SetExibeEAN(true);
  EXPECT_TRUE(Paginas(n).front().Textos().contains("EAN"));
}

TEST_F(DANFePaisagem, InstalmentAndPaymentGridsHoldFiveToARow) {
  TNFe& n = NotaA4(nfe, 1);
  danfe.ExibeCampoDePagamento = eipQuadro;
  const double largura = 297 - danfe.MargemEsquerda() - danfe.MargemDireita() -
                         TfrlDANFeRLPaisagem::kLarguraCanhoto - TfrlDANFeRLPaisagem::kLarguraDivisao -
                         TfrlDANFeRLPaisagem::kLarguraTitulo;
  struct Caso {
    int celulas, linhas;
    const char *duplicata, *pagamento;
  };
  for (const Caso& c : std::vector<Caso>{{5, 1, "DUPL", "PAGT"},
                                         {6, 2, "DUPLICATA", "PAGAMENTO"},
                                         {16, 3, "DUPLICATA", "PAGAMENTO"}}) {
    SCOPED_TRACE(c.celulas);
    n.Cobr.Dup.Clear();
    Duplicatas(n, c.celulas);
    n.pag.Clear();
    for (int k = 0; k < c.celulas; ++k) n.pag.New()->vPag = M(k + 1);
    const TPaginaRelatorio p = Paginas(n).front();
    int grades = 0;
    for (const TItemPagina& i : p.Itens)
      if (i.Tipo == TTipoItem::Caixa && Perto(i.Largura, largura) && Perto(i.Altura, (27 + 12 * (c.linhas - 1)) / kPixelsPorMm))
        ++grades;
    EXPECT_EQ(grades, 2);
    const QStringList textos = p.Textos();
    EXPECT_TRUE(textos.contains(c.duplicata));
    EXPECT_TRUE(textos.contains(c.pagamento));
    for (const char* t : {"DUPL", "DUPLICATA", "PAGT", "PAGAMENTO"}) {
      if (std::string(t) != c.duplicata && std::string(t) != c.pagamento) {
        EXPECT_FALSE(textos.contains(t)) << t;
      }
    }
    // Fifteen cells at most: the sixteenth instalment is left out.
    EXPECT_EQ(textos.contains("015"), c.celulas >= 15);
    EXPECT_FALSE(textos.contains("016"));
    EXPECT_EQ(std::count(textos.begin(), textos.end(), "Nº DUPLICATA"), 5);
  }
  // The sections and the footers carry their titles turned at their left edge,
  // not above their boxes.
  const TPaginaRelatorio p = Paginas(n).front();
  for (const char* titulo : {"DESTINATÁRIO", "/ REMETENTE", "CÁLCULO", "DO IMPOSTO", "TRANSPORTADOR", "VOL. TRANSP.",
                             "DADOS ADICIONAIS"}) {
    const TItemPagina* t = TextoCom(p, titulo);
    ASSERT_NE(t, nullptr) << titulo;
    EXPECT_EQ(t->Rotacao, 90) << titulo;
  }
  EXPECT_EQ(TextoCom(p, "DESTINATÁRIO / REMETENTE"), nullptr);
  EXPECT_EQ(TextoCom(p, "CÁLCULO DO IMPOSTO"), nullptr);
}

TEST_F(DANFePaisagem, ItemRowsTakeTheSpacingOnlyAboveTheLinePlusTwo) {
  TNFe& n = NotaA4(nfe, 4);
  struct Caso {
    TNomeFonte fonte;
    int espaco;
    double unidades;
  };
  for (const Caso& c : std::vector<Caso>{{nfArial, 13, 11}, {nfArial, 14, 14}, {nfTimesNewRoman, 7, 11},
                                         {nfCourierNew, 13, 13}, {nfCourierNew, 12, 10}}) {
    SCOPED_TRACE(c.espaco);
    danfe.Fonte().Nome = c.fonte;
    danfe.EspacoEntreProdutos = c.espaco;
    const auto p = Paginas(n).front();
    std::vector<double> ys;
    const TItemPagina* a = TextoCom(p, "ITEM 2");
    const TItemPagina* b = TextoCom(p, "ITEM 3");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->Y - a->Y, c.unidades / kPixelsPorMm, 0.01);
  }
}
