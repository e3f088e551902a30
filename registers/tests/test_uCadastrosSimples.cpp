// The eight small registers driven offscreen on a real database: new rows with
// the next code, the registers' own refusals, deletes that fall back to an
// inactivation, the reserved stock sectors, the city's default state, the extras'
// type switch, the category picture and a list opening its edit window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCadastrosSimples.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConsCadastros.h"
#include "uConsultaSQL.h"
#include "uMenu.h"

namespace {

class CadastrosSimples : public ::testing::Test {
 protected:
  // The program folder, the main connection and the session are global state, so they are all set
  // before a window is built. The material uses unit 1 and tare 1, which makes those two
  // undeletable, while unit 2 and sector 2 stay free for the deletes that must succeed.
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // temporary folder.
    ASSERT_TRUE(pasta.isValid());
    QDir(pasta.path()).mkpath(QStringLiteral("CONF"));
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_cadsimples"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    // User 9 is the value the tests later expect in usu_001_1 of the saved rows.
    SessaoAtual.iUsuario = 9;
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Quilo', 'KG'), (2, 1, 'Litro', 'LT');"
        "insert into tara (tar_001, emp_001, descricao, peso) values (1, 1, 'Pote', 0.2);"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, tar_001) values (1, 1, 'Arroz', 1, 1);"
        "insert into setor_estoque (id_setor, id_empresa, descricao) values (2, 1, 'Bar');");
  }
  // Qt wants no QSqlDatabase copy left when a connection is removed by name. The main connection
  // and the member are therefore replaced by empty handles before removeDatabase; the folder and
  // session are then reset so that nothing carries over to the next test.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_cadsimples"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }

  // Members are destroyed in reverse order, so the connection handle goes before the test database
  // and the temporary folder goes last.
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

// An empty fee and a fee of zero are different things here: the first is refused, the second is
// stored as 0.00. The saved row also gets status 4 and the session's user.
TEST_F(CadastrosSimples, NeighbourhoodNeedsAFeeButTakesZero) {
  TfrmDetalheBairro frm(nullptr, 0);
  EXPECT_EQ(frm.edCodigo->text(), "1");
  frm.edBairro->setText("Centro");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Taxa não informada!"});
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  frm.edTaxa->setText("0");
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select bai_002 || '/' || bai_003 || '/' || sit_001 || '/' || usu_001_1 from bairro "
                  "where emp_001 = 1 and bai_001 = 1"),
            "Centro/0.00/4/9");
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);

  // Starts a second record in the same window, without reopening it.
  frm.btNovoClick();
  EXPECT_EQ(frm.edCodigo->text(), "2");  // the next code at once
  // The fee is read in Brazilian notation, with a dot for thousands and a comma for decimals:
  // "1.234,5" becomes 1234.50. It is typed before the name, so the value checked at the end has
  // also survived a refused save.
  frm.edTaxa->setText("1.234,5");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Descrição não informada!");
  frm.edBairro->setText("Norte");
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select bai_003::text from bairro where bai_001 = 2"), "1234.50");
}

TEST_F(CadastrosSimples, ANewCityStartsInTheCompanysStateAndAUsedOneIsOnlyReported) {
  {
    TfrmDetalheCidade frm(nullptr, 0);
    EXPECT_EQ(frm.qrCadastro->Value("est_001").toInt(), 26);  // the company has no city yet
  }
  // Company 1 now points to city 1, whose state is 18, so the next new city starts there instead
  // of at 26. The postcode row refers to the same city and is what makes its delete fail below.
  tdb.Exec("insert into cidades values (1, 'Curitiba', '4106902', 18); update empresas set cid_001 = 1;"
           "insert into ceps (cep_001, cep_002, cid_001) values (1, '80000-000', 1)");
  TfrmDetalheCidade frm(nullptr, 0);
  EXPECT_EQ(frm.edCodigo->text(), "2");
  EXPECT_EQ(frm.cbUF->currentText(), "PR");
  frm.edCidade->setText("Londrina");
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select cid_002 || '/' || est_001 from cidades where cid_001 = 2"), "Londrina/18");

  TfrmDetalheCidade usada(nullptr, 1);
  // One answer is enough: a used city gets the delete question and then an error, with no second
  // question offering inactivation as units and tares have.
  msgs.respostas = {true};
  usada.btExcluir->click();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[1].texto,
            "Erro ao excluir o registro. A exclusão não é possível caso o item já tenha sido usado no sistema!");
  EXPECT_EQ(msgs.mensagens[1].icone, IconeMensagem::Erro);
  EXPECT_EQ(Linha("select cid_002 from cidades where cid_001 = 1"), "Curitiba");
}

TEST_F(CadastrosSimples, UsedRowsAreInactivatedAndUnusedOnesDeleted) {
  TfrmDetalheUnidade unidade(nullptr, 1);
  // The first yes confirms the delete, which the material using unit 1 prevents; the second
  // accepts the inactivation, which sets sit_001 to 3 and keeps the row.
  msgs.respostas = {true, true};
  unidade.btExcluir->click();
  EXPECT_EQ(Linha("select sit_001 from unidades where uni_001 = 1"), "3");

  TfrmDetalheTara tara(nullptr, 1);
  tara.show();
  msgs.respostas = {true, true};
  tara.btExcluir->click();
  EXPECT_EQ(msgs.mensagens.back().texto.left(24), "Erro ao excluir o regist");
  EXPECT_EQ(Linha("select sit_001 from tara where tar_001 = 1"), "3");

  // Nothing refers to unit 2, so a single yes deletes it, and the window's query is closed because
  // its record no longer exists.
  TfrmDetalheUnidade livre(nullptr, 2);
  msgs.respostas = {true};
  livre.btExcluir->click();
  EXPECT_EQ(Linha("select count(*) from unidades where uni_001 = 2"), "0");
  EXPECT_FALSE(livre.qrCadastro->Active());
}

// A delete the database refuses for any other reason than a row referring to
// this one is shown as the error it is: no inactivation is offered, nothing changes.
TEST_F(CadastrosSimples, ADeleteRefusedForAnotherReasonIsShownNotInactivated) {
  // The triggers raise an exception of their own, not a foreign key violation. Unit 2, tare 2 and
  // city 1 are referred to by no other row in this test, so the trigger is the only possible
  // reason for the refusal.
  tdb.Exec(
      "create function recusa_exclusao() returns trigger language plpgsql as"
      " $$ begin raise exception 'exclusão bloqueada pela auditoria'; end $$;"
      "create trigger recusa before delete on unidades for each row execute function recusa_exclusao();"
      "create trigger recusa before delete on tara for each row execute function recusa_exclusao();"
      "create trigger recusa before delete on cidades for each row execute function recusa_exclusao();"
      "insert into cidades values (1, 'Curitiba', '4106902', 18);"
      "insert into tara (tar_001, emp_001, descricao, peso) values (2, 1, 'Bandeja', 0.1);");
  const struct {
    // The three windows have different classes, so the factory returns a plain QWidget and the
    // button is found by its object name.
    std::function<std::unique_ptr<QWidget>()> abre;
    const char* sql;
  } casos[] = {
      {[] { return std::make_unique<TfrmDetalheUnidade>(nullptr, 2); },
       "select uni_002 || coalesce(sit_001, 0) from unidades where uni_001 = 2"},
      {[] { return std::make_unique<TfrmDetalheTara>(nullptr, 2); },
       "select descricao || coalesce(sit_001, 0) from tara where tar_001 = 2"},
      {[] { return std::make_unique<TfrmDetalheCidade>(nullptr, 1); }, "select cid_002 from cidades where cid_001 = 1"},
  };
  for (const auto& c : casos) {
    const QString antes = Linha(QString::fromLatin1(c.sql));
    // An empty snapshot would equal an empty result afterwards and the comparison would prove
    // nothing, so the row must be found first.
    ASSERT_FALSE(antes.isEmpty()) << c.sql;
    auto frm = c.abre();
    frm->show();
    msgs.mensagens.clear();
    msgs.respostas = {true};  // the delete's question only
    frm->findChild<QPushButton*>(QStringLiteral("btExcluir"))->click();
    // Exactly the question and the error. An offer to inactivate would be a further message.
    ASSERT_EQ(msgs.mensagens.size(), 2u) << c.sql;
    EXPECT_TRUE(msgs.mensagens[1].texto.contains(QStringLiteral("exclusão bloqueada pela auditoria"))) << c.sql;
    EXPECT_FALSE(msgs.mensagens[1].texto.contains(QStringLiteral("inativar"))) << c.sql;
    EXPECT_EQ(Linha(QString::fromLatin1(c.sql)), antes) << c.sql;
  }
}

// Sectors 0 and 1 are expected in the database although SetUp inserts only sector 2. Deleting
// sector 1 must end at the refusal, before any question, while sector 2 is deleted after one yes.
TEST_F(CadastrosSimples, ReservedStockSectorsNeverReachTheDatabase) {
  EXPECT_TRUE(SetorReservado(0));
  TfrmDetalheSetor frm(nullptr, 1);
  EXPECT_EQ(frm.edDescricao->text(), "ESTOQUE GERAL");
  frm.btExcluir->click();  // no question is answered: none may be asked
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"Este registro é reservado pelo sistema e não pode ser excluído!"});
  EXPECT_EQ(Linha("select count(*) from setor_estoque where id_empresa = 1 and id_setor in (0, 1)"), "2");
  TfrmDetalheSetor bar(nullptr, 2);
  msgs.respostas = {true};
  bar.btExcluir->click();
  EXPECT_EQ(Linha("select count(*) from setor_estoque where id_setor = 2"), "0");
}

// Three saves give two messages, because each refusal leaves the window open with what was typed,
// and the third save has everything it needs. The NCM part follows the same pattern.
TEST_F(CadastrosSimples, TareAndNcmRefusals) {
  TfrmDetalheTara tara(nullptr, 0);
  tara.btSalvar->click();
  tara.edDescricao->setText("Copo");
  tara.btSalvar->click();
  // The decimal comma is accepted and the column keeps four places: "0,015" is stored as 0.0150.
  tara.edPeso->setText("0,015");
  tara.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Descrição não informada!", "Tara (Peso) não informada!"}));
  EXPECT_EQ(Linha("select descricao || '/' || peso from tara where tar_001 = 2"), "Copo/0.0150");

  msgs.mensagens.clear();
  TfrmDetalheIBPT ncm(nullptr, 0);
  ncm.btSalvar->click();
  ncm.edNCM->setText("21069090");
  ncm.btSalvar->click();
  ncm.edDescricao->setText("Preparações alimentícias");
  ncm.edEstadual->setText("18,5");
  ncm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Preencha o NCM!", "Preencha a Descrição!"}));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  // Only the state rate was typed. The national federal rate, left alone, is stored as zero and
  // not as null; a null would empty the whole joined text.
  EXPECT_EQ(Linha("select ncm || '/' || aliqestadual || '/' || aliqfednacional from ibpt where ibpt_001 = 1"),
            "21069090/18.5000/0.0000");
}

TEST_F(CadastrosSimples, ExtrasKeepTypeZeroWhenTypesAreOff) {
  {
    TfrmDetalheOpcional frm(nullptr, 0);
    // isHidden tells whether the widget itself was hidden. isVisible would be false for everything
    // here, since the window is never shown.
    EXPECT_TRUE(frm.rgTipo->isHidden());
    frm.btSalvar->click();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Preencha o campo descrição!"});
    frm.edDescricao->setText("Bacon");
    frm.edValor->setText("4,50");
    frm.btSalvar->click();
    // After the insert the query's parameter holds the new code, so the record can be read again
    // by it.
    EXPECT_EQ(frm.qrCadastro->Param("id_opcional").toInt(), 1);
  }
  EXPECT_EQ(Linha("select descricao || '/' || valor || '/' || tipo || '/' || id_situacao from opcional"),
            "Bacon/4.50/0/4");
  // The setting is written before the next window is built, and the type group then appears there.
  GravaConfigLogico("ckTrabalharTipoOpcionais", true);
  TfrmDetalheOpcional frm(nullptr, 0);
  EXPECT_FALSE(frm.rgTipo->isHidden());
  EXPECT_EQ(frm.edCodigo->text(), "2");
}

TEST_F(CadastrosSimples, CategoryPictureFromTheFolderAndAMissingOne) {
  // The pictures offered come from this folder under the program folder, so it must be filled
  // before the window opens.
  QDir(pasta.path()).mkpath("Imagens/categoria");
  const QString png = pasta.path() + "/Imagens/categoria/pizza.png";
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(png));
  {
    TfrmDetalheCategoria frm(nullptr, 0);
    ASSERT_EQ(frm.gdImagens->count(), 1);
    EXPECT_TRUE(frm.mmInformacao->toPlainText().contains("Dimensões ideais: 64 x 64"));
    frm.edDescricao->setText("Pizzas");
    frm.gdImagensClick(0);
    EXPECT_FALSE(frm.imgPreview->pixmap().isNull());
    frm.btSalvar->click();
  }
  // The full path of the chosen picture is stored, not its content.
  EXPECT_EQ(Linha("select arquivo_img || '/' || cat_003 || '/' || b_exibir_icone from categoria"),
            png + "/1/false");
  // With the file gone, the register still opens: the preview is empty, but the stored path stays
  // in the record instead of being cleared.
  QFile::remove(png);
  TfrmDetalheCategoria frm(nullptr, 1);
  EXPECT_TRUE(frm.imgPreview->pixmap().isNull());
  EXPECT_EQ(frm.qrCadastro->Value("arquivo_img").toString(), png);
}

TEST_F(CadastrosSimples, AListOpensTheEditWindowAndRefreshes) {
  TfrmConsUnidade lista(nullptr);
  EXPECT_EQ(lista.windowTitle(), "Unidades de Medida");
  EXPECT_EQ(lista.qrConsulta->rowCount(), 2);
  // The handler must be queued before the click, because the click runs the dialog and returns
  // only when it has closed. The cast to a reference throws if another window opens.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& frm = dynamic_cast<TfrmDetalheUnidade&>(d);
    frm.edUnidade->setText("Caixa");
    frm.edSigla->setText("CX");
    frm.btSalvar->click();
  });
  lista.btNovo->click();
  EXPECT_EQ(lista.qrConsulta->rowCount(), 3);
  // The refreshed list now has three rows. Row 2 is taken as the new unit, and the next handler
  // confirms it by the name in the window.
  lista.cxGrid1->setCurrentIndex(lista.qrConsulta->index(2, 0));
  msgs.dialogos.push_back([](QDialog& d) {
    EXPECT_EQ(dynamic_cast<TfrmDetalheUnidade&>(d).edUnidade->text(), "Caixa");
  });
  lista.btAbrirRegistro->click();
  // Both dialogs really opened; otherwise the checks inside the second handler would be skipped
  // unnoticed.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);
}

}  // namespace
