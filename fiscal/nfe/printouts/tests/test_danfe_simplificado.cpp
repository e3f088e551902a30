// The simplified DANFE: the status line's precedence, the instalment band by
// its rows, the tax share of a zero total, page 2 without the key band, and
// one note printed to PDF on its 90 x 280 mm paper with its key's barcode.
#include <gtest/gtest.h>

#include "VURuChaveAcesso.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLSimplificado.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "PdfTeste.h"
#include "apoio_nfe.h"

using namespace apoio_nfe;
using namespace pdfteste;

namespace {

// Unlike the event tests, SetUp does not ask for the external tools: only the last test reads a
// PDF back, and it checks for them itself, so the layout tests run without them.
class Simplificado : public ::testing::Test {
 protected:
  void SetUp() override {
    Configurar(nfe);
    danfe.MostraPreview = false;
    danfe.SetTipoDANFE(tiSimplificado);
    danfe.SetPathPDF(pasta.Pasta() + "pdf/");
    nfe.SetDANFE(&danfe);
  }
  // An authorised note, with status 100, a protocol and its time. The key is built from the note's
  // own issue date, number and CNPJ, so key and fields agree; tests change the status afterwards.
  TNFe& Nota(int itens = 2) {
    TNFe& n = NovaNota(nfe, 55, itens).NFe();
    n.Ide.nNF = 1234;
    n.infNFe.ID = "NFe" + MontarChaveAcesso(35, "12345678000195", 1, n.Ide.dEmi, 1234, 1, 12345678, 55);
    n.procNFe.cStat = 100;
    n.procNFe.nProt = "135240000012345";
    n.procNFe.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
    return n;
  }
  PastaPrograma pasta;
  TVURuNFe nfe;
  TVURuNFeDANFeRL danfe;
};

}  // namespace

TEST_F(Simplificado, TheStatusLineTakesItsRulesInOrderContingencyLast) {
  // A note can count as cancelled in two ways, by the status in cStat or by the component's
  // Cancelada flag, so the table sets them apart.
  struct Caso {
    const char* nome;
    TVURuTipoAmbiente amb;
    int cStat;
    bool cancelada;
    TVURuTipoEmissao tpEmis;
    const char* linha;
  };
  const char* fsda = "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos";
  // The rows fix the precedence. Status 101 beats homologation, but with status 0 the flag alone
  // does not. An emission type of teFSDA or teContingencia overrides them all: even a note with
  // status 101 prints the contingency text.
  const std::vector<Caso> casos = {
      {"autorizada", taProducao, 100, false, teNormal, ""},
      {"homologacao", taHomologacao, 100, false, teNormal, "HOMOLOGAÇÂO - SEM VALOR FISCAL"},
      {"homologacao cancelada", taHomologacao, 101, false, teNormal, "NF-e CANCELADA"},
      {"cancelada pelo componente", taProducao, 100, true, teNormal, "NF-e CANCELADA"},
      {"cancelada 155", taProducao, 155, false, teNormal, "NF-e CANCELADA"},
      {"denegada", taProducao, 110, false, teNormal, "NF-e DENEGADA"},
      {"rejeitada", taProducao, 204, false, teNormal, "Rejeicao: Duplicidade"},
      {"sem protocolo em homologacao", taHomologacao, 0, true, teNormal, "HOMOLOGAÇÂO - SEM VALOR FISCAL"},
      {"cancelada em fs-da", taProducao, 101, false, teFSDA, fsda},
      {"contingencia", taHomologacao, 0, false, teContingencia, fsda},
  };
  // One note serves all rounds, so each round must set every field the rule reads; one left out
  // would keep the value of the row before.
  TNFe& n = Nota();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    n.Ide.tpAmb = c.amb;
    n.procNFe.cStat = c.cStat;
    // Present in every row, but only status 204 prints it, which shows the reason is not used for
    // the other states.
    n.procNFe.xMotivo = "Rejeicao: Duplicidade";
    n.Ide.tpEmis = c.tpEmis;
    danfe.Cancelada = c.cancelada;
    EXPECT_EQ(TfrlDANFeRLSimplificado(danfe, n).LinhaSituacao(), QString::fromUtf8(c.linha));
  }
}

TEST_F(Simplificado, InstalmentsTaxShareAndPageTwoWithoutTheKey) {
  TNFe& n = Nota();
  // Captures by reference, so each call lays out the note as it stands at that moment.
  const auto paginas = [&] { return PreparaRelatorio(danfe.MontarRelatorio(n)); };
  // 22 units a row: 3 rows, and 20 instalments print 15.
  for (const auto& [quantas, impressas] : std::vector<std::pair<int, int>>{{3, 3}, {20, 15}}) {
    SCOPED_TRACE(quantas);
    n.Cobr.Dup.Clear();
    for (int k = 1; k <= quantas; ++k) {
      TDupCollectionItem* d = n.Cobr.Dup.New();
      // Three digits, because the list is searched for whole texts: "015" has to match the cell
      // exactly.
      d->nDup = CompletarEsquerda(std::to_string(k), 3, U'0');
      d->dVenc = EncodeDate(2024, 2, 1) + k;
      d->vDup = M(10);
    }
    // Texts of all pages are joined, so the check does not depend on which page the band falls.
    QStringList textos;
    for (const TPaginaRelatorio& p : paginas()) textos << p.Textos();
    EXPECT_TRUE(textos.contains(QString::fromStdString(CompletarEsquerda(std::to_string(impressas), 3, U'0'))));
    // The next number must be missing: 004 after three instalments, 016 when twenty are given.
    EXPECT_FALSE(textos.contains(QString::fromStdString(CompletarEsquerda(std::to_string(impressas + 1), 3, U'0'))));
  }
  // Finds the height of the first band holding the heading, or 0 when there is none.
  const auto linha = [](const TRelatorio& r) {
    for (const TBandaRelatorio& b : r.Bandas)
      for (const TElementoRelatorio& e : b.Elementos)
        if (e.Texto == "Nº DUPLICATA") return b.Altura;
    return 0.0;
  };
  n.Cobr.Dup.Clear();
  for (int k = 0; k < 3; ++k) n.Cobr.Dup.New()->nDup = "x";
  const double h3 = linha(danfe.MontarRelatorio(n));
  n.Cobr.Dup.New()->nDup = "x";
  // The fourth instalment opens a new row, so the band grows by exactly one row's height,
  // converted from 22 units to millimetres.
  EXPECT_NEAR(linha(danfe.MontarRelatorio(n)) - h3, 22 / kPixelsPorMm, 1e-9);

  // A total of zero must give a share of 0,00% instead of a division by zero; with 125 the same
  // 12,50 is 12.5 / 125, or 10,00%.
  n.Total.ICMSTot.vTotTrib = M(12.5);
  n.Total.ICMSTot.vNF = M(0);
  EXPECT_EQ(TfrlDANFeRLSimplificado(danfe, n).LinhaTributos(), "Valor aprox. dos tributos: 12,50(0,00%)(Fonte: IBPT)");
  n.Total.ICMSTot.vNF = M(125);
  EXPECT_EQ(TfrlDANFeRLSimplificado(danfe, n).LinhaTributos(), "Valor aprox. dos tributos: 12,50(10,00%)(Fonte: IBPT)");

  // A long note: page 2 repeats the general data, recipient and item titles.
  for (int i = 0; i < 60; ++i) AdicionarItem(n, "PRODUTO " + std::to_string(i), 1);
  const auto p = paginas();
  // Has to stop the test here, since the checks below index the second page.
  ASSERT_GE(p.size(), 2u);
  for (const char* t : {"EMISSÃO NORMAL", "DESTINATÁRIO", "Descrição do Produto"})
    EXPECT_TRUE(p[1].Textos().contains(QString::fromUtf8(t))) << t;
  EXPECT_TRUE(p[0].Textos().contains("DANFE Simplificado da NF-e"));
  EXPECT_FALSE(p[1].Textos().contains("DANFE Simplificado da NF-e"));
  EXPECT_FALSE(p[1].Textos().contains("CHAVE DE ACESSO"));
}

TEST_F(Simplificado, ANotePrintsOnItsNarrowPaperWithTheKeysBarcode) {
  if (!TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
  TNFe& n = Nota();
  n.Det.Items(0)->infAdProd = "Lote 42";
  danfe.ImprimirDANFEPDF(&n);
  const auto [w, h] = TamanhoPaginaMm(danfe.ArquivoPDF());
  EXPECT_NEAR(w, 90, 0.5);
  EXPECT_NEAR(h, 280, 0.5);
  const QStringList linhas = LinhasPDF(danfe.ArquivoPDF());
  for (const char* t : {"DANFE Simplificado da NF-e", "Protocolo de Autorização", "135240000012345 15/01/2024 12:30:05",
                        "Número: 000.001.234 - Série: 001", "InfAd: Lote 42", "Qtde Total de Itens"})
    EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
  // The ID carries the prefix NFe before the key, while the barcode holds the 44 digits alone, so
  // the prefix is stripped before comparing.
  EXPECT_TRUE(CodigosDoPDF(danfe.ArquivoPDF(), 40).contains(QString::fromStdString(FiltrarDigitos(n.infNFe.ID))));
}
