// The A4 portrait DANFE printed to PDF from fixture notes and read back: the
// status titles, protocol and sheet numbers (pdftotext), the key's and the
// contingency key's barcodes (zbarimg); notes chained into one job, one PDF
// per note, events paired with their notes, the layout's column and font
// rules, a print reaching a private CUPS queue and the preview offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "CupsPrivado.h"
#include "RelatorioPreview.h"
#include "VURuDFeReportFortes.h"
#include "VURuChaveAcesso.h"
#include "VURuEnvEventoNFe.h"
#include "VURuNFeDANFeRL.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "PdfTeste.h"
#include "apoio_nfe.h"
#include "danfe_a4_apoio.h"

using namespace apoio_nfe;
using namespace pdfteste;
using namespace danfe_a4;

namespace {

// Each test gets a fresh component already attached to its own nfe, with the preview off so that
// printing never waits for a window to be closed. Members are destroyed in reverse order, so
// pasta, declared first, outlives both objects that print into it.
class DANFe : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp returns from it at once and keeps the test body from running, so no
    // test sees a half-configured nfe.
    if (!TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
    Configurar(nfe);
    danfe.MostraPreview = false;
    danfe.Sistema = "Quorvi Retaguarda";
    nfe.SetDANFE(&danfe);
  }
  // Passing the note limits the run to it, so ArquivoPDF comes back as a single path that can be
  // opened as it is. A run over several notes would return several paths joined by line breaks.
  std::string PDF(TNFe& n) {
    danfe.ImprimirDANFEPDF(&n);
    return danfe.ArquivoPDF();
  }
  PastaPrograma pasta;
  TVURuNFe nfe;
  TVURuNFeDANFeRL danfe;
};

}  // namespace

TEST_F(DANFe, FixtureNotesPrintTheirStatusProtocolSheetsAndBarcodes) {
  // About 5,500 characters, more than the additional data box holds. The closing word appears
  // once, at the very end, so finding it on paper shows that the continuation lost nothing of the
  // tail.
  const std::string longo = [] {
    std::string t;
    for (int i = 0; i < 400; ++i) t += "observacao" + std::to_string(i) + " ";
    return t + "FIMDOTEXTO";
  }();
  // montar changes the standard note, the component or both just before printing. Texts in
  // presentes must be read back and those in ausentes must not; contingencia tells whether the
  // second, 36-digit barcode is expected, and paginas is the exact sheet count. The last two have
  // defaults, so a plain one-page case leaves them out.
  struct Caso {
    const char* nome;
    std::function<void(TNFe&, TVURuNFeDANFeRL&)> montar;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
    bool contingencia = false;
    int paginas = 1;
  };
  const std::vector<Caso> casos = {
      {"autorizada", [](TNFe&, TVURuNFeDANFeRL&) {},
       {"DANFE", "DOCUMENTO AUXILIAR DA", "NOTA FISCAL ELETRÔNICA", "Nº 000000123", "SÉRIE 001", "fl. 1/1",
        "CHAVE DE ACESSO", "Consulta de autenticidade no portal nacional da NF-e", "www.nfe.fazenda.gov.br/portal",
        "ou no site da Sefaz Autorizadora", "PROTOCOLO DE AUTORIZAÇÃO DE USO",
        "135240000012345 15/01/2024 12:30:05", "VENDA DE MERCADORIA", "DESTINATÁRIO / REMETENTE",
        "CÁLCULO DO IMPOSTO", "TRANSPORTADOR / VOLUMES TRANSPORTADOS", "DADOS DO PRODUTO / SERVIÇOS",
        "DADOS ADICIONAIS", "RECEBEMOS DE RESTAURANTE EXEMPLO LTDA", "Quorvi Retaguarda"},
       {"CANCELADA", "DENEGADA", "HOMOLOGAÇÃO", "CONTINGÊNCIA", "Contingência", "DUPLICATAS"}},
      {"cancelada", [](TNFe& n, TVURuNFeDANFeRL&) { n.procNFe.cStat = 101; },
       {"NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"}, {"PROTOCOLO DE AUTORIZAÇÃO"}},
      {"cancelada pelo componente", [](TNFe&, TVURuNFeDANFeRL& d) { d.Cancelada = true; },
       {"NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"}, {}},
      {"denegada", [](TNFe& n, TVURuNFeDANFeRL&) { n.procNFe.cStat = 110; },
       {"NF-e DENEGADA", "PROTOCOLO DE DENEGAÇÃO DE USO"}, {"Consulta de autenticidade"}},
      {"rejeitada", [](TNFe& n, TVURuNFeDANFeRL&) {
         // A status that is neither authorised, cancelled nor denied prints its own reason as the
         // title, and no protocol heading of any kind.
         n.procNFe.cStat = 204;
         n.procNFe.xMotivo = "Rejeicao: Duplicidade de NF-e";
       },
       {"Rejeicao: Duplicidade de NF-e"}, {"PROTOCOLO DE"}},
      {"nao enviada", [](TNFe& n, TVURuNFeDANFeRL&) {
         SemProtocolo(n);
       },
       {"NF-E NÃO ENVIADA PARA SEFAZ"}, {"PROTOCOLO DE", "Consulta de autenticidade"}},
      {"fs-da", [](TNFe& n, TVURuNFeDANFeRL&) {
         // This note has no protocol either, like the one before it, but the emission type decides
         // first: it must print the contingency texts and not the "not sent" title. The date and
         // reason are read back joined in one line.
         n.Ide.tpEmis = teFSDA;
         n.Ide.dhCont = EncodeDateTime(2024, 1, 15, 11, 0, 0, 0);
         n.Ide.xJust = "SEFAZ FORA DO AR";
         SemProtocolo(n);
       },
       {"DADOS DA NF-E", "DANFE em Contingência - Impresso em decorrência de problemas técnicos",
        "Data / Hora da entrada em contingência: 15/01/2024 11:00:00 Motivo contingência: SEFAZ FORA DO AR",
        "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS"},
       {"NÃO ENVIADA", "Consulta de autenticidade"}, true},
      {"dpec", [](TNFe& n, TVURuNFeDANFeRL& d) {
         // The registration number is given to the component, not to the note, and must reach the
         // protocol box from there. Although this is a contingency too, contingencia stays false:
         // the second barcode must be absent here, unlike in the FS-DA case.
         n.Ide.tpEmis = teDPEC;
         SemProtocolo(n);
         d.Protocolo = "891240000000077";
       },
       {"DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil",
        "NÚMERO DE REGISTRO DO EPEC", "891240000000077", "Consulta de autenticidade no portal nacional da NF-e",
        "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA", "DATA/HORA INÍCIO:",
        "MOTIVO CONTINGÊNCIA:"},
       {"ou no site da Sefaz Autorizadora"}},
      {"homologacao", [](TNFe& n, TVURuNFeDANFeRL&) { n.Ide.tpAmb = taHomologacao; },
       {"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"}, {}},
      {"5 duplicatas", [](TNFe& n, TVURuNFeDANFeRL&) { Duplicatas(n, 5); },
       {"DUPLICATAS", "Nº DUPLICATA VENC. VALOR", "001 16/02/2024 10,00", "005 20/02/2024 10,00"}, {"006"}},
      {"61 duplicatas", [](TNFe& n, TVURuNFeDANFeRL&) { Duplicatas(n, 61); }, {"060", "057"}, {"061"}},
      {"3 volumes", [](TNFe& n, TVURuNFeDANFeRL&) {
         const char* especies[] = {"CAIXA", "PALETE", "FARDO"};
         for (int i = 0; i < 3; ++i) {
           TVolCollectionItem* v = n.Transp.Vol.New();
           v->qVol = i + 1;
           v->esp = especies[i];
           v->marca = "EXEMPLO";
           v->nVol = std::to_string(i + 1);
           // Weights print with three decimals and a thousands point: for the third volume 1250.5
           // + 2 gives "1.252,500".
           v->pesoB = M(1250.5 + i);
           v->pesoL = M(1200);
         }
       },
       {"1 CAIXA EXEMPLO 1 1.250,500 1.200,000", "2 PALETE EXEMPLO 2 1.251,500 1.200,000",
        "3 FARDO EXEMPLO 3 1.252,500 1.200,000"},
       {}},
      {"dados adicionais continuados", [&](TNFe& n, TVURuNFeDANFeRL&) { n.InfAdic.infCpl = longo; },
       {"fl. 1/2", "fl. 2/2", "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES", "observacao0", "FIMDOTEXTO"}, {},
       false, 2},
      {"60 itens", [](TNFe& n, TVURuNFeDANFeRL&) {
         // Adds 57 items, named PRODUTO 4 to PRODUTO 60. Looking for the last name shows that the
         // second sheet carries the table to its end.
         for (int i = 3; i < 60; ++i) AdicionarItem(n, "PRODUTO " + std::to_string(i + 1), 1);
       },
       {"fl. 1/2", "fl. 2/2", "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS", "PRODUTO 60"}, {}, false, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.NotasFiscais().Clear();
    // A new component for each case, because some cases set Cancelada or Protocolo on it and those
    // values would otherwise reach the next case.
    TVURuNFeDANFeRL d;
    d.MostraPreview = false;
    d.Sistema = "Quorvi Retaguarda";
    // One folder per case, so a PDF left by an earlier case can't be read in place of one that
    // failed to print.
    d.SetPathPDF(pasta.Pasta() + "pdf/" + c.nome + "/");
    nfe.SetDANFE(&d);
    TNFe& n = NotaA4(nfe);
    c.montar(n, d);
    d.ImprimirDANFEPDF(&n);
    const auto paginas = PaginasPDF(d.ArquivoPDF());
    ASSERT_EQ(static_cast<int>(paginas.size()), c.paginas);
    QStringList linhas;
    for (const QStringList& p : paginas) linhas << p;
    for (const char* t : c.presentes)
      EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
    for (const char* t : c.ausentes) EXPECT_FALSE(Contem(linhas, QString::fromUtf8(t))) << t;
    EXPECT_TRUE(Contem(linhas, QString::fromStdString(SepararChaveEmBlocos(Chave(n)))));

    const QStringList codigos = CodigosDoPDF(d.ArquivoPDF(), 90);  // the stub and the key box
    EXPECT_TRUE(codigos.contains(QString::fromStdString(Chave(n)))) << codigos.join(",").toStdString();
    // Worked out for every case, contingency or not, so the ordinary cases check the absence of a
    // real key and not of an empty text. The size is asserted first for the same reason.
    const std::string contingencia = TVURuNFe::GerarChaveContingencia(n);
    ASSERT_EQ(contingencia.size(), 36u);
    EXPECT_EQ(codigos.contains(QString::fromStdString(contingencia)), c.contingencia);
    if (c.contingencia) {
      EXPECT_TRUE(Contem(linhas, QString::fromStdString(SepararChaveEmBlocos(contingencia))));
    }
    // d ends with this iteration, so nfe is handed back the fixture's component before its pointer
    // goes stale.
    nfe.SetDANFE(&danfe);
  }
}

TEST_F(DANFe, TheContinuationStartsOnPageTwoUnlessAllowedOnPageOne) {
  TNFe& n = NotaA4(nfe, 1);
  std::string t;
  for (int i = 0; i < 300; ++i) t += "linha" + std::to_string(i) + " ";
  n.InfAdic.infCpl = t;
  // Lays the note out without writing a PDF and returns the sheet, counted from 1, where the
  // continuation title first appears, or 0 when there is none. It sets the first-page option on
  // each call, so a call doesn't depend on the one before; ExpandirDadosAdicionaisAuto below stays
  // on once set.
  const auto em = [&](bool primeira) {
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = primeira;
    std::vector<TPaginaRelatorio> p = PreparaRelatorio(danfe.MontarRelatorio(n));
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].Textos().contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"))) return static_cast<int>(i) + 1;
    return 0;
  };
  EXPECT_EQ(em(false), 2);
  EXPECT_EQ(em(true), 1);
  // Growing with its text, the box keeps it all.
  danfe.ExpandirDadosAdicionaisAuto = true;
  EXPECT_EQ(em(false), 0);
}

TEST_F(DANFe, NotesWithoutAnArgumentPrintAsOneJobNumberedPerNote) {
  NotaA4(nfe, 60, 1);
  NotaA4(nfe, 1, 2);
  NotaA4(nfe, 1, 3);
  danfe.Impressora = "nenhuma-fila";  // the job is laid out before the queue refuses it
  // The exception is expected, and the pages of the failed job must still be there for
  // UltimaImpressao. Four of them: two sheets for the 60 items and one for each other note, the
  // sheet count starting again with each note.
  EXPECT_NE(MensagemDe([&] { danfe.ImprimirDANFE(); }), "");
  const auto& p = danfe.UltimaImpressao();
  ASSERT_EQ(p.size(), 4u);
  const char* folhas[] = {"fl. 1/2", "fl. 2/2", "fl. 1/1", "fl. 1/1"};
  const char* numeros[] = {"Nº 000000001", "Nº 000000001", "Nº 000000002", "Nº 000000003"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(p[i].Textos().contains(folhas[i]));
    EXPECT_TRUE(p[i].Textos().contains(numeros[i]));
  }
  // No notes: nothing printed and nothing raised.
  nfe.NotasFiscais().Clear();
  // Impressora still names a queue that doesn't exist, so returning without an exception shows
  // that an empty list ends the call before the printer is looked up.
  danfe.ImprimirDANFE();
  danfe.ImprimirDANFEPDF();
  EXPECT_EQ(danfe.ArquivoPDF(), "");
}

TEST_F(DANFe, EachNoteGetsItsOwnPDFAndItsLineInArquivoPDF) {
  // Both references are used after further notes are added, so the list must not move its notes
  // when it grows.
  TNFe& a = NotaA4(nfe, 1, 1);
  TNFe& b = NotaA4(nfe, 1, 2);
  const std::string pdf = pasta.Pasta() + "pdf/";
  struct Caso {
    const char* nome;
    std::string primeiro, segundo;
  };
  const std::vector<Caso> casos = {
      {"", pdf + Chave(a) + "-nfe.pdf", pdf + Chave(b) + "-nfe.pdf"},
      {"   ", pdf + Chave(a) + "-nfe.pdf", pdf + Chave(b) + "-nfe.pdf"},
      // A fixed name shared by two notes: each file keeps its key.
      {"danfe.pdf", pdf + "danfe-" + Chave(a) + ".pdf", pdf + "danfe-" + Chave(b) + ".pdf"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    danfe.SetNomeDocumento(c.nome);
    danfe.ImprimirDANFEPDF();
    // The paths come in the order of the notes, with a line break between them and none after the
    // last.
    EXPECT_EQ(danfe.ArquivoPDF(), c.primeiro + "\r\n" + c.segundo);
    for (const std::string& f : {c.primeiro, c.segundo}) {
      const QStringList linhas = LinhasPDF(f);
      EXPECT_TRUE(Contem(linhas, "DANFE")) << f;
    }
    // The number tells the two files apart: the check fails if the first note was written under
    // both names.
    EXPECT_TRUE(Contem(LinhasPDF(c.segundo), "Nº 000000002"));
  }
  // One note keeps the name it was given.
  danfe.SetNomeDocumento("danfe.pdf");
  danfe.ImprimirDANFEPDF(&b);
  EXPECT_EQ(danfe.ArquivoPDF(), pdf + "danfe.pdf");
  // The document title shows the number in nine digits grouped by points, so note 2 becomes
  // 000.000.002.
  EXPECT_TRUE(Ferramenta("pdfinfo", {QString::fromStdString(danfe.ArquivoPDF())})
                  .contains(QRegularExpression("Title:\\s+DANFE - Nota fiscal nº 000.000.002")));
}

TEST_F(DANFe, EventsArePairedWithTheirNotesByKey) {
  TNFe& a = NotaA4(nfe, 1, 1);
  TNFe& b = NotaA4(nfe, 1, 2);
  // An empty batch prints nothing.
  danfe.ImprimirEVENTO();
  danfe.ImprimirEVENTOPDF();
  // The first event belongs to the second note, so pairing by position would give the wrong
  // result. The other event's key, 44 nines, matches no note, and it must stay in the list with a
  // null note instead of being dropped.
  TInfEventoCollectionItem* doSegundo = nfe.EventoNFe().Evento.New();
  doSegundo->InfEvento.chNFe = Chave(b);
  TInfEventoCollectionItem* solto = nfe.EventoNFe().Evento.New();
  solto->InfEvento.chNFe = std::string(44, '9');

  auto pares = danfe.EventosParaImprimir(nullptr);
  ASSERT_EQ(pares.size(), 2u);
  EXPECT_EQ(pares[0].second, &b);
  EXPECT_EQ(pares[1].second, nullptr);
  pares = danfe.EventosParaImprimir(&a);  // a note given pairs every event with it
  EXPECT_EQ(pares[0].second, &a);
  EXPECT_EQ(pares[1].second, &a);
  // Copied before the notes are cleared: from there on a, b and the note pointers held in pares no
  // longer point to live notes.
  const std::string chave = Chave(b);
  nfe.NotasFiscais().Clear();
  EXPECT_EQ(danfe.EventosParaImprimir(nullptr)[0].second, nullptr);

  // Event PDFs by their Id, and a fixed name shared by several takes each Id.
  const std::string pdf = pasta.Pasta() + "pdf/";
  // The leading "ID" is dropped in file names. The last argument says that several events share
  // the run: with a fixed name it decides whether the Id is added, and with no fixed name the Id
  // is the name anyway.
  const std::string id = "ID110111" + chave + "01";
  EXPECT_EQ(danfe.NomeArquivoPDF(id, "-procEventoNFe.pdf", true), pdf + "110111" + chave + "01-procEventoNFe.pdf");
  danfe.SetNomeDocumento("evento.pdf");
  EXPECT_EQ(danfe.NomeArquivoPDF(id, "-procEventoNFe.pdf", false), pdf + "evento.pdf");
  EXPECT_EQ(danfe.NomeArquivoPDF(id, "-procEventoNFe.pdf", true), pdf + "evento-110111" + chave + "01.pdf");
  // Each event is its own job: laid out before the queue refuses it.
  danfe.Impressora = "nenhuma-fila";
  // The notes are gone by now, so this also lays out an event that has no note to go with it.
  EXPECT_EQ(MensagemDe([&] { danfe.ImprimirEVENTO(); }), "Impressora não encontrada [nenhuma-fila]");
  ASSERT_FALSE(danfe.UltimaImpressao().empty());
  EXPECT_TRUE(danfe.UltimaImpressao().front().Textos().contains("NOME DO EVENTO"));

  TVURuNFeDANFeRL solta;
  EXPECT_EQ(MensagemDe([&] { solta.ImprimirDANFE(); }), "Componente VURuNFe não atribuído");
}

TEST_F(DANFe, PrintTypeAndEANColumn) {
  // The order matters. The EAN column exists only in landscape: going to portrait turns it off,
  // setting it in portrait is ignored, and going back to landscape doesn't bring it back.
  danfe.SetTipoDANFE(tiPaisagem);
  danfe.SetExibeEAN(true);
  EXPECT_TRUE(danfe.ExibeEAN());
  danfe.SetTipoDANFE(tiRetrato);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetExibeEAN(true);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetTipoDANFE(tiPaisagem);
  EXPECT_FALSE(danfe.ExibeEAN());
  EXPECT_EQ(MensagemDe([&] { danfe.ImprimirDANFEResumido(); }),
            "ImprimirDANFEResumido não implementado em: TVURuNFeDANFeRL");
  // The other types print the portrait form.
  TNFe& n = NotaA4(nfe, 1);
  for (TVURuTipoImpressao t : {tiSemGeracao, tiNFCe, tiMsgEletronica}) {
    danfe.SetTipoDANFE(t);
    EXPECT_TRUE(Contem(LinhasPDF(PDF(n)), "DADOS DO PRODUTO / SERVIÇOS"));
  }
}

namespace {

// Searches the first page only and returns the first text that begins with inicio, or null. The
// pointer leads into p, so p must have a page and must outlive the result.
const TItemPagina* ItemCom(const std::vector<TPaginaRelatorio>& p, const QString& inicio) {
  for (const TItemPagina& i : p.front().Itens)
    if (i.Tipo == TTipoItem::Texto && i.Texto.startsWith(inicio)) return &i;
  return nullptr;
}

}  // namespace

TEST_F(DANFe, ColumnTitlesFontsAndShadedRowsFollowTheOptions) {
  TNFe& n = NotaA4(nfe, 3);
  // Each call lays the note out again, so it sees the options changed since the last one. The bar
  // between texts keeps a match from running over two neighbouring titles; a title's own line
  // break stays in it as "\n".
  const auto titulos = [&] {
    const auto p = PreparaRelatorio(danfe.MontarRelatorio(n));
    return p.front().Textos().join(u'|');
  };
  EXPECT_TRUE(titulos().contains("CÓDIGO DO PROD. / SERV."));
  EXPECT_TRUE(titulos().contains("VALOR\nDESCONTO"));
  danfe.LarguraCodProd = 120;
  EXPECT_TRUE(titulos().contains("CÓDIGO DO PRODUTO / SERVIÇO"));
  // Without the discount column the three value columns share its room.
  danfe.ImprimeDescAcrescItem = idaiNunca;
  danfe.ImprimeTotalLiquido = false;
  EXPECT_TRUE(titulos().contains("QUANTIDADE"));
  EXPECT_FALSE(titulos().contains("VALOR\nDESCONTO"));
  danfe.ImprimeDescAcrescItem = idaiSempre;
  danfe.ImprimeTotalLiquido = true;
  danfe.ImprimeDescPorPercentual = true;
  EXPECT_TRUE(titulos().contains("PERC.(%)"));
  // It was set to true just above, yet reads false after the layout: the percentage column and the
  // net total exclude each other, and the percentage wins.
  EXPECT_FALSE(danfe.ImprimeTotalLiquido);

  // The issuer's address at size 7 when none is set; the name at its own size.
  const auto p = PreparaRelatorio(danfe.MontarRelatorio(n));
  const TItemPagina* endereco = ItemCom(p, "RUA");
  ASSERT_NE(endereco, nullptr);
  EXPECT_EQ(endereco->Fonte.Pontos, 7);
  EXPECT_EQ(endereco->Fonte.Familia, "Times New Roman");
  danfe.Fonte().TamanhoFonteEndereco = 9;
  danfe.Fonte().Nome = nfArial;
  const auto p9 = PreparaRelatorio(danfe.MontarRelatorio(n));
  EXPECT_EQ(ItemCom(p9, "RUA")->Fonte.Pontos, 9);
  EXPECT_EQ(ItemCom(p9, "RUA")->Fonte.Familia, "Arial");

  // Only the second item's row is shaded.
  danfe.AlternaCoresProdutos = true;
  const auto s = PreparaRelatorio(danfe.MontarRelatorio(n));
  std::vector<double> fundos;
  for (const TItemPagina& i : s.front().Itens)
    if (i.Tipo == TTipoItem::Fundo) fundos.push_back(i.Y);
  ASSERT_EQ(fundos.size(), 1u);
  const TItemPagina* item2 = ItemCom(s, QString::fromStdString(n.Det.Items(1)->Prod.xProd));
  ASSERT_NE(item2, nullptr);
  // The background starts half a unit above the text of its row, which ties the single shaded band
  // to the second item and not to its neighbours.
  EXPECT_NEAR(fundos[0], item2->Y - 0.5, 1e-6);
}

TEST_F(DANFe, InstalmentGridsAndVolumeRowsGrowByTheirRows) {
  TNFe& n = NotaA4(nfe, 1);
  const double largura = 210 - danfe.MargemEsquerda() - danfe.MargemDireita();
  const double linha = danfe.AltLinhaComun / kPixelsPorMm;
  // Frames as wide as the page body, and the volume frames by their height.
  const auto alturas = [&](double w) {
    std::vector<double> r;
    const std::vector<TPaginaRelatorio> paginas = PreparaRelatorio(danfe.MontarRelatorio(n));
    for (const TItemPagina& i : paginas.front().Itens)
      if (i.Tipo == TTipoItem::Caixa && std::abs(i.Largura - w) < 0.01) r.push_back(i.Altura);
    return r;
  };
  const auto tem = [](const std::vector<double>& v, double h) {
    return std::any_of(v.begin(), v.end(), [&](double x) { return std::abs(x - h) < 0.01; });
  };
  struct Caso {
    int duplicatas;
    double unidades;  // the grid's frame: 27 units for a row, 13 for each next
  };
  // Four instalments fill a row: 5 need two rows, 27 + 13 = 40 units, and 60 need fifteen, 27 + 13
  // * 14 = 209. With 61 the frame stays at 209, as the grid stops at 60.
  for (const Caso& c : std::vector<Caso>{{1, 27}, {4, 27}, {5, 40}, {60, 27 + 13 * 14}, {61, 27 + 13 * 14}}) {
    SCOPED_TRACE(c.duplicatas);
    n.Cobr.Dup.Clear();
    Duplicatas(n, c.duplicatas);
    EXPECT_TRUE(tem(alturas(largura), c.unidades / kPixelsPorMm));
  }
  // The volume frames hold one row each volume after the first.
  EXPECT_TRUE(tem(alturas(22), linha));
  for (int i = 0; i < 3; ++i) n.Transp.Vol.New()->esp = "CAIXA";
  // Three volumes add two rows of 3.5 mm to the frame's first line, 7 mm in all.
  EXPECT_TRUE(tem(alturas(22), linha + 2 * 3.5));
}

TEST_F(DANFe, ThePreviewOpensOffscreenWithTheChainedPages) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "needs the widgets application";
  NotaA4(nfe, 60, 1);
  NotaA4(nfe, 1, 2);
  danfe.MostraPreview = true;
  int paginas = 0;
  // Queued before printing because the preview is modal and ImprimirDANFE doesn't return until it
  // closes. The timer fires inside the preview's own event loop, reads the page count and closes
  // it. If no preview is active, paginas stays 0 and the check below fails.
  QTimer::singleShot(0, [&] {
    auto* p = qobject_cast<TfrmPreviewRelatorio*>(QApplication::activeModalWidget());
    if (!p) return;
    paginas = p->Paginas();
    p->reject();
  });
  danfe.ImprimirDANFE();
  EXPECT_EQ(paginas, 3);
}

namespace {
// TEST_F takes the suite's name from the class, so the empty subclass gives these tests a name of
// their own over the shared queue fixture.
class DANFeCups : public TCupsPrivado {};
}  // namespace

TEST_F(DANFeCups, TheNotesReachThePrivateQueueAsOneJob) {
  PastaPrograma pasta;
  TVURuNFe nfe;
  Configurar(nfe);
  TVURuNFeDANFeRL danfe;
  danfe.MostraPreview = false;
  nfe.SetDANFE(&danfe);
  NotaA4(nfe, 1, 1);
  NotaA4(nfe, 1, 2);
  NovaFila("Escritorio");
  danfe.Impressora = "Escritorio";
  danfe.ImprimirDANFE();
  const std::string job = Saida("Escritorio", 4000);
  ASSERT_GE(job.size(), 4000u);
  EXPECT_EQ(job.substr(0, 4), "%PDF");
  // Latin-1 turns each byte into one character, so the PDF's binary parts can't upset the search.
  const QString texto = QString::fromLatin1(job.data(), static_cast<qsizetype>(job.size()));
  // A single PDF header for two notes means one document. The pattern's [^s] leaves out the /Pages
  // node, so only the two sheets are counted, one for each note.
  EXPECT_EQ(texto.count("%PDF"), 1);
  EXPECT_EQ(texto.count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
}
