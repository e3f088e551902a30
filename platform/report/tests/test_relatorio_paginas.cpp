// Bands kept to page 1 or from page 2 on, reports chained into one job with
// their own page numbers, the picture behind the page body, and a text cut
// where its box is full so that the rest goes to a continuation band.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include "RelatorioTesteUtil.h"

namespace {

using E = TElementoRelatorio;

bool TemTexto(const TPaginaRelatorio& p, const QString& t) { return p.Textos().contains(t); }

// Rows of 10 mm on A4 under a page-1 stub and over a page-1 footer.
TRelatorio Linhas(int n = 60) {
  auto d = std::make_shared<TDadosMemoria>(QStringList{"n"});
  for (int i = 1; i <= n; ++i) d->Adiciona({i});
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Dados = d;
  r.Banda(TTipoBanda::CabecalhoPagina, 20).Com(E::Rotulo(0, 0, 100, 5, "CANHOTO")).Paginas = TPaginasBanda::Primeira;
  r.Banda(TTipoBanda::CabecalhoPagina, 10).Com(E::Rotulo(0, 0, 100, 5, "fl. [PAGINA]/[PAGINAS]"));
  r.Banda(TTipoBanda::CabecalhoColunas, 5).Com(E::Rotulo(0, 0, 100, 5, "CONTINUAÇÃO")).Paginas =
      TPaginasBanda::DaSegunda;
  r.Banda(TTipoBanda::Mestre, 10).Com(E::CampoDe(0, 0, 50, 5, "n", TFormato::Inteiro));
  r.Banda(TTipoBanda::RodapePagina, 60).Com(E::Rotulo(0, 0, 100, 5, "DADOS ADICIONAIS")).Paginas =
      TPaginasBanda::Primeira;
  return r;
}

int PrimeiraLinha(const TPaginaRelatorio& p) {
  for (const QString& t : p.Textos()) {
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) return n;
  }
  return 0;
}

}  // namespace

TEST(RelatorioPaginas, BandsOfPageOneAndFromPageTwoOnAndTheRoomTheyLeave) {
  const auto paginas = PreparaRelatorio(Linhas());
  ASSERT_EQ(paginas.size(), 3u);
  EXPECT_TRUE(TemTexto(paginas[0], "CANHOTO"));
  EXPECT_TRUE(TemTexto(paginas[0], "DADOS ADICIONAIS"));
  EXPECT_FALSE(TemTexto(paginas[0], "CONTINUAÇÃO"));
  // Page 1: 297 - 2 x 10 margins - 30 header - 60 footer = 187 mm: 18 rows.
  EXPECT_EQ(PrimeiraLinha(paginas[1]), 19);
  for (size_t i = 1; i < paginas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(TemTexto(paginas[i], "CANHOTO"));
    EXPECT_FALSE(TemTexto(paginas[i], "DADOS ADICIONAIS"));
    EXPECT_TRUE(TemTexto(paginas[i], "CONTINUAÇÃO"));
    EXPECT_TRUE(TemTexto(paginas[i], QStringLiteral("fl. %1/%2").arg(i + 1).arg(paginas.size())));
  }
  // Page 2 on: 277 - 10 - 5 = 262 mm: 26 rows, the footer's room given back.
  EXPECT_EQ(PrimeiraLinha(paginas[2]), 19 + 26);

  // A summary kept from page 2 on moves to a new page when it would fall on
  // page 1, and stays where it is when already past it.
  for (const auto& [linhas, paginasEsperadas] : {std::pair{2, 2u}, {30, 2u}}) {
    SCOPED_TRACE(linhas);
    TRelatorio r = Linhas(linhas);
    r.Banda(TTipoBanda::Sumario, 10).Com(E::Rotulo(0, 0, 100, 5, "RESTO")).Paginas = TPaginasBanda::DaSegunda;
    const auto p = PreparaRelatorio(r);
    ASSERT_EQ(p.size(), paginasEsperadas);
    EXPECT_FALSE(TemTexto(p[0], "RESTO"));
    EXPECT_TRUE(TemTexto(p[1], "RESTO"));
  }
}

TEST(RelatorioPaginas, ChainedReportsNumberTheirOwnPages) {
  const TRelatorio a = Linhas(60), b = Linhas(2);
  const auto paginas = PreparaRelatorios({&a, &b, &a});
  const size_t na = PreparaRelatorio(a).size();
  ASSERT_EQ(paginas.size(), 2 * na + 1);
  EXPECT_TRUE(TemTexto(paginas[0], QStringLiteral("fl. 1/%1").arg(na)));
  EXPECT_TRUE(TemTexto(paginas[na - 1], QStringLiteral("fl. %1/%1").arg(na)));
  EXPECT_TRUE(TemTexto(paginas[na], "fl. 1/1"));
  EXPECT_TRUE(TemTexto(paginas[na], "CANHOTO"));  // page 1 of its own report
  EXPECT_TRUE(TemTexto(paginas[na + 1], QStringLiteral("fl. 1/%1").arg(na)));
}

TEST(RelatorioPaginas, TheWatermarkLiesBehindThePageBodyCentredInIt) {
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::gray);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  TRelatorio r = Linhas(60);
  r.MarcaDagua = png;
  r.LarguraMarcaDagua = 100, r.AlturaMarcaDagua = 50;
  const auto paginas = PreparaRelatorio(r);
  // Page 1 body: from 10 + 30 to 297 - 10 - 60; page 2: from 10 + 15 to 287.
  const std::vector<double> centros = {(40 + 227) / 2.0, (25 + 287) / 2.0};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TItemPagina& m = paginas[i].Itens.front();
    ASSERT_EQ(m.Tipo, TTipoItem::Imagem);
    EXPECT_DOUBLE_EQ(m.X, 10 + (190 - 100) / 2.0);
    EXPECT_NEAR(m.Y + m.Altura / 2, centros[i], 1e-9);
  }
}

TEST(RelatorioPaginas, ATextIsCutWhereItsBoxIsFull) {
  TFonte f;
  f.Familia = "Arial";
  f.Pontos = 8;
  const double linha = AlturaTexto("X", f, 50);
  QStringList palavras;
  for (int i = 0; i < 200; ++i) palavras << QStringLiteral("palavra%1").arg(i);
  const QString inteiro = palavras.join(u' ');

  struct Caso {
    const char* nome;
    QString texto;
    double altura;
    bool corta;
  };
  const std::vector<Caso> casos = {
      {"cabe", "curto", 3 * linha, false},
      {"tres linhas", inteiro, 3 * linha + 0.01, true},
      {"quebras de linha", "um\r\ndois\r\ntres\r\nquatro", 2 * linha + 0.01, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QString caixa = c.texto;
    const QString resto = CortaTextoQueCabe(caixa, f, 50, c.altura);
    if (!c.corta) {
      EXPECT_EQ(caixa, c.texto);
      EXPECT_TRUE(resto.isEmpty());
      continue;
    }
    EXPECT_LE(AlturaTexto(caixa, f, 50), c.altura);
    EXPECT_FALSE(resto.isEmpty());
    // Nothing lost and nothing doubled: the box and the rest are the text
    // around one blank or line break.
    EXPECT_TRUE(c.texto == caixa + " " + resto || c.texto == caixa + "\r\n" + resto) << caixa.toStdString();
    // The longest start that fits: one more word would not.
    const int proximo = resto.indexOf(QRegularExpression("[ \r\n]"));
    const QString mais = caixa + c.texto.mid(caixa.size(), c.texto.size() - caixa.size() - resto.size()) +
                         (proximo < 0 ? resto : resto.left(proximo));
    EXPECT_GT(AlturaTexto(mais, f, 50), c.altura);
  }
}

TEST(RelatorioPaginas, ASidePanelOnPageOneNarrowsItAndLaterPagesWidenAtTheDividingLine) {
  for (const bool direita : {false, true}) {
    SCOPED_TRACE(direita);
    TRelatorio r;
    r.Formatador = &FormatadorTeste();
    r.Papel = TPapel::A4Paisagem;
    auto d = std::make_shared<TDadosMemoria>(QStringList{"n"});
    for (int i = 1; i <= 40; ++i) d->Adiciona({i});
    r.Dados = d;
    r.Painel.Largura = 30;
    r.Painel.Direita = direita;
    r.Painel.Elementos.push_back(E::Rotulo(1, 5, 10, 100, "CANHOTO").Girado(90));
    // A row of three cells on a 247 mm page-1 body: the middle one stretches.
    TBandaRelatorio& b = r.Banda(TTipoBanda::Mestre, 10);
    b.Divisa = 100;
    b.Com(E::Retangulo(0, 0, 50, 10)).Com(E::Retangulo(50, 0, 100, 10)).Com(E::Retangulo(150, 0, 97, 10));
    const auto paginas = PreparaRelatorio(r);
    ASSERT_GE(paginas.size(), 2u);
    const auto caixas = [](const TPaginaRelatorio& p) {
      std::vector<std::pair<double, double>> c;
      for (const TItemPagina& i : p.Itens)
        if (i.Tipo == TTipoItem::Caixa && c.size() < 3) c.emplace_back(i.X, i.Largura);
      return c;
    };
    const double x1 = direita ? 10 : 40;
    EXPECT_EQ(caixas(paginas[0]), (std::vector<std::pair<double, double>>{{x1, 50}, {x1 + 50, 100}, {x1 + 150, 97}}));
    EXPECT_EQ(caixas(paginas[1]), (std::vector<std::pair<double, double>>{{10, 50}, {60, 130}, {190, 97}}));
    // The panel prints on page 1 only, in its strip.
    const auto canhoto = [](const TPaginaRelatorio& p) -> const TItemPagina* {
      for (const TItemPagina& i : p.Itens)
        if (i.Texto == "CANHOTO") return &i;
      return nullptr;
    };
    ASSERT_NE(canhoto(paginas[0]), nullptr);
    EXPECT_DOUBLE_EQ(canhoto(paginas[0])->X, (direita ? 297 - 10 - 30 : 10) + 1);
    EXPECT_DOUBLE_EQ(canhoto(paginas[0])->Y, 10 + 5);
    EXPECT_EQ(canhoto(paginas[1]), nullptr);
  }
}
