// The fiscal document reports: which sales each kind and status lists, the
// products per CSOSN, the outgoing notes with their filters; the PDF written by
// GeraRelatorioCFe from a selector never shown, read back; and the selector's
// entries running them.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>

#include "BaseFiscais.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioVendas.h"
#include "uRelatoriosFiscais.h"

namespace {

using RelatoriosFiscais = BaseFiscais;

TEST_F(RelatoriosFiscais, EachReportListsTheDocumentsOfItsKindAndStatusInThePeriod) {
  const struct {
    int indice;
    const char* tipo;
    QStringList documentos;
  } casos[] = {
      // Closed with a key; the one at midnight after the month is April's; the
      // cancelled ones and the one without a key out.
      {6, "SAT", {"11"}},
      // Cancelled with a cancellation key only.
      {7, "SAT", {"12"}},
      {8, "NFCE", {"16"}},
      {9, "NFCE", {}},
      {10, "ECF", {"18"}},
      {23, "MFE", {}},
      {24, "MFE", {"19"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.indice);
    TRegrasRelatorioVendas r = Marco();
    const TRelatorioFiscal* f = RelatorioFiscalDe(c.indice);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(QString::fromLatin1(f->tipo), c.tipo);
    EXPECT_EQ(Coluna(r.Dados(MontaSqlDocumentosVenda(f->situacao, c.tipo)), "nro_cupom"), c.documentos);
  }
  // The customer's name, none for a sale without one.
  TRegrasRelatorioVendas r = Marco();
  EXPECT_EQ(Coluna(r.Dados(MontaSqlDocumentosVenda(1, "SAT")), "cliente"), QStringList({"ALICE"}));

  // The products per CSOSN of the uncancelled sales, lines of status 1 and 4;
  // for the cancelled report, of the cancelled sales without a key.
  auto emitidos = r.Dados(MontaSqlCsosn(1, "SAT"));
  EXPECT_EQ(Coluna(emitidos, "csosn"), QStringList({"102", "500"}));
  EXPECT_EQ(Coluna(emitidos, "total_produtos"), QStringList({"20", "10"}));
  auto cancelados = r.Dados(MontaSqlCsosn(2, "SAT"));
  EXPECT_EQ(Coluna(cancelados, "csosn"), QStringList({"500"}));
  EXPECT_EQ(Coluna(cancelados, "total_produtos"), QStringList({"9"}));
}

TEST_F(RelatoriosFiscais, TheOutgoingNotesTakeTheirStatusCustomerAndCfopAsValues) {
  const struct {
    int indice;
    int cliente;
    const char* cfop;
    QStringList numeros;
  } casos[] = {
      // Authorised in the month; the day after it is out.
      {15, 0, "0", {"1001", "1002"}},
      {16, 0, "0", {"1004"}},
      {15, 2, "0", {"1002"}},
      {15, 0, "5102", {"1001"}},
      {15, 0, "5102' or '1'='1", {}},
      // Any other index: every status.
      {99, 0, "0", {"1001", "1004", "1005", "1002"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.indice);
    SCOPED_TRACE(c.cfop);
    TRegrasRelatorioVendas r = Marco();
    auto d = r.Dados(MontaSqlNotasSaida(c.indice, c.cliente, QString::fromLatin1(c.cfop)));
    EXPECT_EQ(Coluna(d, "numero"), c.numeros);
    if (c.indice == 15 && c.cliente == 0 && QLatin1String(c.cfop) == QLatin1String("0")) {
      EXPECT_EQ(Coluna(d, "situacao"), QStringList({"A", "A"}));
      EXPECT_EQ(Coluna(d, "cli_002"), QStringList({"ALICE", "BRUNO"}));
    }
  }
}

TEST_F(RelatoriosFiscais, AHiddenSelectorWritesEachReportAsAPdfWithItsTotals) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  TfrmRelatorioVendas selecao(nullptr, 6);
  const QString pdf = pasta.filePath("CFeVenda/2021/03/Enviados_03_2021.pdf");
  const struct {
    int indice;
    const char* tipo;
    QStringList linhas;
  } casos[] = {
      // 30 (the sale at midnight after the month is April's); the products per CSOSN.
      {6, "SAT",
       {"RELATÓRIO DE CFe EMITIDOS (SAT)", "01/03/2021 a 31/03/2021", "Nº CUPOM VALOR DT. EMISSÃO CLIENTE",
        "11 30,00 05/03/2021 10:00:00 ALICE", "TOTAL 30,00", "VALORES DE PRODUTOS POR CSOSN",
        "CSOSN TOTAL PRODUTOS", "102 20,00", "500 10,00"}},
      {7, "SAT", {"RELATÓRIO DE CFe CANCELADOS (SAT)", "TOTAL 20,00", "500 9,00"}},
      {8, "NFCE", {"RELATÓRIO DE CFe EMITIDOS (NFCE)", "TOTAL 15,00"}},
      // The CFOP "0": the header's CFOP is empty.
      {15, "", {"RELATÓRIO DE NOTA FISCAL DE SAÍDA", "SITUAÇÃO: Autorizadas", "CFOP:", "PERÍODO: 01/03/2021 a 31/03/2021",
                "1001 10/03/2021 11/03/2021 ALICE 1 5102 100,00 A", "QUANTIDADE 2 TOTAL 150,00"}},
      {16, "", {"SITUAÇÃO: Canceladas", "QUANTIDADE 1 TOTAL 30,00"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.indice);
    // The same path every time: overwritten without a question.
    ASSERT_TRUE(selecao.GeraRelatorioCFe(c.indice, QDate(2021, 3, 1), QDate(2021, 3, 31),
                                         QString::fromLatin1(c.tipo), true, pdf, "0"));
    const QStringList linhas = pdfteste::LinhasPDF(pdf.toStdString());
    for (const QString& l : c.linhas)
      EXPECT_TRUE(linhas.contains(l)) << l.toStdString() << "\n" << linhas.join('\n').toStdString();
  }
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(QDir(QFileInfo(pdf).path()).entryList(QDir::Files), QStringList{"Enviados_03_2021.pdf"});

  // A month without documents writes nothing and says so to the caller.
  const QString vazio = pasta.filePath("CFeCanc/2021/03/Cancelados_03_2021.pdf");
  EXPECT_FALSE(selecao.GeraRelatorioCFe(9, QDate(2021, 3, 1), QDate(2021, 3, 31), "NFCE", true, vazio, "0"));
  EXPECT_FALSE(QFileInfo::exists(vazio));
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
}

TEST_F(RelatoriosFiscais, TheSelectorsEntriesPreviewTheirReport) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  TfrmRelatorioVendas f(nullptr, 8);
  f.show();
  QCoreApplication::processEvents();
  f.dtpDataInicial->setDate(QDate(2021, 3, 1));
  f.dtpDataFinal->setDate(QDate(2021, 3, 31));
  QStringList linhas;
  msgs.dialogos.push_back([&](QDialog& d) {
    dynamic_cast<TfrmPreviewRelatorio&>(d).SalvaComoPDF(pasta.filePath("previa.pdf"));
    linhas = pdfteste::LinhasPDF(pasta.filePath("previa.pdf").toStdString());
  });
  f.btImprimir->click();
  EXPECT_TRUE(linhas.contains("RELATÓRIO DE CFe EMITIDOS (NFCE)")) << linhas.join('\n').toStdString();
  EXPECT_TRUE(linhas.contains("TOTAL 15,00"));
  // An empty month: the selector's message.
  f.cbRelatorio->setCurrentIndex(9);
  f.btImprimir->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados no período selecionado!");
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
}

}  // namespace
