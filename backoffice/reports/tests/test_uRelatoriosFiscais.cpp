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

#include "BaseClientes.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioVendas.h"
#include "uRelatoriosFiscais.h"

namespace {

// March 2021: SAT sales closed (201, 207 at midnight after the month), cancelled
// with a key (202) and without one (203), closed without a key (205), one
// before the month (210); an NFC-e written in lower case (206), an ECF coupon
// (208), an MF-e cancelled (209); company 2's SAT sale. Outgoing notes
// authorised, cancelled and of another status, one the day after the month.
const char kSQLFiscal[] =
    "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
    "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'ANA', 'ana');"
    "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
    "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS');"
    "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, cat_001, uni_001, sit_001, cso_codigo) values"
    " (1, 1, 'A1', 'CHOPP', 10, 1, 1, 4, 102), (2, 1, 'S2', 'SUCO', 5, 1, 1, 4, 500);"
    "insert into clientes (cli_001, emp_001, cli_002) values (1, 1, 'ALICE'), (2, 1, 'BRUNO'), (1, 2, 'ALHEIO');"
    "insert into venda (ven_001, emp_001, numero_cupom, cli_001, sit_001, ven_024, tipofiscal, ven_037, ven_038,"
    " ven_034, ven_009) values"
    " (201, 1, 11, 1, 1, 'B', 'SAT', '2021-03-05 10:00', 'K201', null, 30),"
    " (202, 1, 12, 1, 2, 'B', 'SAT', '2021-03-06 11:00', 'K202', 'C202', 20),"
    " (203, 1, 13, null, 2, 'B', 'SAT', '2021-03-06 12:00', 'K203', '', 9),"
    " (205, 1, 15, null, 1, 'B', 'SAT', '2021-03-07 12:00', null, null, 8),"
    " (206, 1, 16, 2, 1, 'B', 'nfce', '2021-03-07 13:00', 'K206', null, 15),"
    " (207, 1, 17, null, 1, 'B', 'SAT', '2021-04-01 00:00', 'K207', null, 40),"
    " (208, 1, 18, null, 1, 'B', 'ECF', '2021-03-08 09:00', 'K208', null, 5),"
    " (209, 1, 19, null, 2, 'B', 'MFE', '2021-03-09 09:00', 'K209', 'C209', 7),"
    " (210, 1, 20, null, 1, 'B', 'SAT', '2021-02-28 23:59:59', 'K210', null, 66),"
    " (211, 1, 21, null, 1, 'B', 'SAT', '2021-04-01 00:00:01', 'K211', null, 77),"
    " (201, 2, 11, 1, 1, 'B', 'SAT', '2021-03-05 10:00', 'K', null, 500);"
    "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
    " (1, 201, 1, 1, 2, 10, 20, 4), (1, 201, 2, 2, 2, 5, 10, 4), (1, 201, 3, 1, 1, 99, 99, 2),"
    " (1, 207, 1, 1, 4, 10, 40, 1), (1, 203, 1, 2, 1, 9, 9, 4), (1, 202, 1, 1, 2, 10, 20, 4);"
    "insert into cfop (cfop_codigo, cfop_descricao) values ('5102', 'Venda'), ('5405', 'Venda ST')"
    " on conflict (cfop_codigo) do nothing;"
    "insert into nota_saida (id_empresa, id_cliente, id_usuario, id_situacao, numero, serie, cfop, valor_total,"
    " data_emissao, data_saida) values"
    " (1, 1, 1, 11, 1001, 1, '5102', 100, '2021-03-10', '2021-03-11'),"
    " (1, 2, 1, 11, 1002, 1, '5405', 50, '2021-03-31', null),"
    " (1, 1, 1, 11, 1003, 1, '5102', 70, '2021-04-01', null),"
    " (1, 1, 1, 2, 1004, 1, '5102', 30, '2021-03-15', null),"
    " (1, 1, 1, 0, 1005, 1, '5102', 12, '2021-03-16', null),"
    " (2, 1, 1, 11, 1001, 1, '5102', 999, '2021-03-10', null);";

class RelatoriosFiscais : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(kSQLFiscal);
    db = tdb.Open(QStringLiteral("conexao_fiscais"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fiscais"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  TRegrasRelatorioVendas Marco() {
    TRegrasRelatorioVendas r(db, 1);
    r.filtros.inicio = QDate(2021, 3, 1);
    r.filtros.fim = QDate(2021, 3, 31);
    return r;
  }
  static QStringList Coluna(const std::shared_ptr<TDadosMemoria>& d, const QString& campo) {
    QStringList r;
    if (!d) return r;
    const int k = d->Coluna(campo);
    for (int l = 0; l < d->Linhas(); ++l) r << d->Valor(l, k).toString();
    return r;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(RelatoriosFiscais, EachReportListsTheDocumentsOfItsKindAndStatusInThePeriod) {
  const struct {
    int indice;
    const char* tipo;
    QStringList documentos;
  } casos[] = {
      // Closed with a key, midnight after the month in; the cancelled ones and
      // the one without a key out.
      {6, "SAT", {"11", "17"}},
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
  EXPECT_EQ(Coluna(r.Dados(MontaSqlDocumentosVenda(1, "SAT")), "cliente"), QStringList({"ALICE", ""}));

  // The products per CSOSN of the uncancelled sales, lines of status 1 and 4;
  // for the cancelled report, of the cancelled sales without a key.
  auto emitidos = r.Dados(MontaSqlCsosn(1, "SAT"));
  EXPECT_EQ(Coluna(emitidos, "csosn"), QStringList({"102", "500"}));
  EXPECT_EQ(Coluna(emitidos, "total_produtos"), QStringList({"60", "10"}));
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
      // 30 + 40; the products per CSOSN.
      {6, "SAT",
       {"RELATÓRIO DE CFe EMITIDOS (SAT)", "01/03/2021 a 31/03/2021", "Nº CUPOM VALOR DT. EMISSÃO CLIENTE",
        "11 30,00 05/03/2021 10:00:00 ALICE", "17 40,00 01/04/2021 00:00:00", "TOTAL 70,00",
        "VALORES DE PRODUTOS POR CSOSN", "CSOSN TOTAL PRODUTOS", "102 60,00", "500 10,00"}},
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
