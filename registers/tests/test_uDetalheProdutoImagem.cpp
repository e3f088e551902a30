// The picture and sales-chart pages of the product register: the monthly grouping
// of a product's sales on a fixture of cash registers and sales, the chart or its
// empty text, and the picture list, pick and display.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <map>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uDetalheProduto.h"
#include "uMenu.h"
#include "uRegrasImagemProduto.h"

namespace {

class ImagemProduto : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_imagem_produto"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos) values (5, 'ANA', true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'), (1, 2, 'UN', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (1, 2, 'BEBIDAS');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008) values"
        " (1, 1, 'SUCO', '1', 1, 1, 1, 5), (2, 1, 'AGUA', '2', 1, 1, 1, 3), (1, 2, 'SUCO DA OUTRA', '1', 1, 1, 1, 5);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_imagem_produto"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  std::string Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s.toStdString();
  }
  // A closed cash register of the company opened on `data`.
  void Caixa(int empresa, int id, const QDate& data) {
    tdb.Exec(QStringLiteral("insert into caixa (id_caixa, id_empresa, data_abertura, id_usuario, id_situacao) "
                            "values (%1, %2, '%3 10:00', 5, 1)")
                 .arg(id)
                 .arg(empresa)
                 .arg(data.toString(Qt::ISODate))
                 .toStdString());
  }
  // A sale with one line per (product, quantity, status), paid through `caixa`
  // with `movimentos` cash items (0: never through a register).
  void Venda(int empresa, int venda, int caixa, int movimentos,
             std::initializer_list<std::tuple<int, double, int>> linhas) {
    std::string sql = "insert into venda (ven_001, emp_001, ven_024, sit_001) values (" + std::to_string(venda) +
                      ", " + std::to_string(empresa) + ", 'B', 1);";
    int item = 0;
    for (const auto& [produto, quantidade, situacao] : linhas)
      sql += "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, sit_001) values (" +
             std::to_string(empresa) + ", " + std::to_string(venda) + ", " + std::to_string(++item) + ", " +
             std::to_string(produto) + ", " + std::to_string(quantidade) + ", " + std::to_string(situacao) + ");";
    for (int m = 0; m < movimentos; ++m)
      sql += "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_venda) values (" +
             std::to_string(empresa) + ", " + std::to_string(caixa) + ", " + std::to_string(venda * 10 + m) +
             ", 'E', 1, " + std::to_string(venda) + ");";
    tdb.Exec(sql);
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(ImagemProduto, SalesAreGroupedByTheOpeningMonthOfTheirCashRegister) {
  QString texto;
  ASSERT_TRUE(BuscaString(texto, QStringLiteral("select current_date::text")));
  const QDate hoje = QDate::fromString(texto, Qt::ISODate);
  const QDate inicio(hoje.year() - 1, hoje.month(), 1);
  const QDate janeiro(hoje.year(), 1, 15), dezembro(hoje.year() - 1, 12, 15);
  Caixa(1, 1, inicio);               // the first day counted
  Caixa(1, 2, inicio.addDays(-1));   // the day before is not
  Caixa(1, 3, janeiro);
  Caixa(1, 4, dezembro);
  Caixa(2, 1, janeiro);              // another company's register of the same number
  // Status 2 (cancelled) and 0 (not launched) lines, another product and a sale never
  // paid through a register stay out; a sale with two cash items counts once.
  Venda(1, 1, 1, 1, {{1, 2, 4}, {1, 1, 2}, {2, 5, 4}});
  Venda(1, 2, 2, 1, {{1, 7, 4}});
  Venda(1, 3, 3, 2, {{1, 1.5, 4}, {1, 9, 0}});
  Venda(1, 4, 3, 1, {{1, 0.5, 8}});
  Venda(1, 5, 4, 1, {{1, 4, 4}});
  Venda(1, 6, 0, 0, {{1, 30, 4}});
  Venda(2, 3, 1, 1, {{1, 50, 4}});

  std::map<std::string, double> esperado;  // ordered as bytes, as the "mm/yyyy" texts are
  const auto mes = [](const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")).toStdString(); };
  esperado[mes(inicio)] += 2;
  esperado[mes(janeiro)] += 2;
  esperado[mes(dezembro)] += 4;
  std::vector<std::pair<std::string, double>> lidos;
  for (const TVendaMensal& m : VendasMensaisProduto(db, 1, 1)) lidos.emplace_back(m.mesAno.toStdString(), m.quantidade);
  EXPECT_EQ(lidos, (std::vector<std::pair<std::string, double>>(esperado.begin(), esperado.end())));
  // January of this year comes before December of the last, as the texts sort.
  EXPECT_LT(std::find_if(lidos.begin(), lidos.end(), [&](auto& l) { return l.first == mes(janeiro); }),
            std::find_if(lidos.begin(), lidos.end(), [&](auto& l) { return l.first == mes(dezembro); }));

  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  EXPECT_EQ(frm.srVendas->count(), int(esperado.size()));
  EXPECT_FALSE(frm.chVendas->isHidden());
  EXPECT_TRUE(frm.lbSemDados->isHidden());
  tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008) "
           "values (3, 1, 'GELO', '3', 1, 1, 1, 2)");
  TfrmDetalheProduto nunca(nullptr, 3);
  nunca.show();
  EXPECT_EQ(nunca.srVendas->count(), 0);
  EXPECT_TRUE(nunca.chVendas->isHidden());
  EXPECT_FALSE(nunca.lbSemDados->isHidden());
  EXPECT_EQ(nunca.lbSemDados->text(), "<Sem dados para exibir>");
}

TEST_F(ImagemProduto, APictureIsPickedFromTheFolderOnlyWhileEditing) {
  {
    // No folder: an empty grid, and the note still names the folder.
    TfrmDetalheProduto frm(nullptr, 1);
    EXPECT_EQ(frm.gdImagens->count(), 0);
    EXPECT_TRUE(frm.mmInformacao->toPlainText().endsWith(QDir::toNativeSeparators(PastaImagensProduto())));
    EXPECT_TRUE(frm.mmInformacao->toPlainText().startsWith("Formato obrigatório: PNG\nDimensões ideais: 64 x 64\n"
                                                           "Pasta de imagens:\n"));
  }
  const QString dir = CriaPastaPrograma(QStringLiteral("Imagens\\produto"));
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(dir + "/suco.png"));
  ASSERT_TRUE(img.save(dir + "/agua.png"));
  QFile outro(dir + "/leia.txt");
  ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
  outro.close();

  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  ASSERT_EQ(frm.gdImagens->count(), 2);
  EXPECT_FALSE(frm.gdImagens->isEnabled());
  const int suco = frm.imagens.indexOf(dir + "/suco.png");
  ASSERT_GE(suco, 0);
  frm.gdImagensClick(suco);
  EXPECT_TRUE(frm.imgSelecionada->pixmap().isNull());
  frm.btEditar->click();
  EXPECT_TRUE(frm.gdImagens->isEnabled());
  frm.gdImagensClick(suco);
  EXPECT_FALSE(frm.imgSelecionada->pixmap().isNull());
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select arquivo_img from materiais where mat_001 = 1 and emp_001 = 1"),
            (dir + "/suco.png").toStdString());

  // A stored picture whose file was deleted opens without a picture and keeps its path.
  ASSERT_TRUE(QFile::remove(dir + "/suco.png"));
  TfrmDetalheProduto depois(nullptr, 1);
  depois.show();
  EXPECT_TRUE(depois.imgSelecionada->pixmap().isNull());
  depois.btEditar->click();
  depois.btSalvar->click();
  EXPECT_EQ(Linha("select arquivo_img from materiais where mat_001 = 1 and emp_001 = 1"),
            (dir + "/suco.png").toStdString());
}

}  // namespace
