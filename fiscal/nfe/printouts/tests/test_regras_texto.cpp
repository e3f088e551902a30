// The DANFE text rules, the payment description, column spreading and the logo.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "VURuDFeReportFortes.h"
#include "VURuNFe.h"
#include "VURuNFeDANFCeFortes.h"

TEST(RegrasTexto, MantemCodigoUnidadesQuantidadesEDocumento) {
  TVURuNFeDANFCeFortes d;
  d.ImprimeCodigoEan = true;
  EXPECT_EQ(d.ManterCodigo("SEM GTIN", " P1 "), "P1");
  EXPECT_EQ(d.ManterCodigo(" 7891000315507 ", "P1"), "7891000315507");
  EXPECT_EQ(d.ManterUnidades(" UN ", " KG "), "UN\r\nKG");
  EXPECT_EQ(d.ManterQuantidades(2, 0), "2,00");
  EXPECT_EQ(d.ManterQuantidades(2, 1.5), "2,00\r\n1,50");
  EXPECT_EQ(d.TrataDocumento("12345678909"), " CPF: 123.456.789-09");
  EXPECT_EQ(d.TrataDocumento("11222333000181"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(d.ManterVprod(10, 2.5), "7,50");
  d.ImprimeTotalLiquido = false;
  EXPECT_EQ(d.ManterVprod(10, 2.5), "10,00");

  TNFe n;
  n.InfAdic.infAdFisco = "ISENTO";
  n.InfAdic.infCpl = "MESA 7";
  EXPECT_EQ(d.ManterInfAdFisco(n), "ISENTO; ");
  n.InfAdic.infAdFisco = "ISENTO;";
  EXPECT_EQ(d.ManterInfAdFisco(n), "ISENTO;");
  for (const char* p : {"123", "456"}) {
    auto* r = n.InfAdic.procRef.New();
    r->nProc = p;
  }
  EXPECT_EQ(d.ManterProcreferenciado(n), "PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;"
                                         "PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: SEFAZ; ");
}

TEST(RegrasTexto, DescricaoDosPagamentos) {
  TVURuNFeDANFCeFortes d;
  TpagCollectionItem dinheiro, debito;
  debito.tPag = fpCartaoDebito;
  debito.cAut = "A1B2";
  debito.tBand = bcMasterCard;
  d.DescricaoPagamentos = {icaTipo, icaBandeira, icaAutorizacao};
  EXPECT_EQ(d.ManterDescricaoPagamentos(dinheiro), "Dinheiro  ");
  EXPECT_EQ(d.ManterDescricaoPagamentos(debito), "Cartão de Débito MasterCard - Aut: A1B2");
  d.SetImprimeEmUmaLinha(true);
  d.SetImprimeEmDuasLinhas(true);
  EXPECT_FALSE(d.ImprimeEmUmaLinha());
  EXPECT_EQ(d.LarguraBobina, 302);
  EXPECT_EQ(d.EspacoFinal, 38);
}

TEST(RegrasTexto, EspacejarFicaAbaixoDaLarguraECarregarLogo) {
  TFonte f;
  f.Familia = "Arial";
  f.Pontos = 6.75;
  for (int largura : {120, 250, 400}) {
    const std::string t = TDFeReportFortes::EspacejarTextoGrafico("#|Cód|Descrição|Qtd", largura, f);
    EXPECT_LT(LarguraTexto(QString::fromStdString(t), f), PxParaMm(largura)) << largura;
    EXPECT_EQ(t.find('|'), std::string::npos);
  }
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  QByteArray logo;
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(logo, png.toStdString()));
  EXPECT_EQ(logo, png);
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(logo, "/nao/existe.bmp"));
  EXPECT_TRUE(logo.isEmpty());
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(logo, "   "));
}
