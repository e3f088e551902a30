// The edit-form base driven offscreen against a real database, through a units
// form declared as the registers declare theirs: a new record, the required
// field, save with the key from the insert, edit, and a delete that a foreign key
// refuses, offered as an inactivation.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uMenu.h"
#include "uModeloCadastroSimples.h"

namespace {

class TfrmCadUnidade : public TfrmModeloCadastroSimples {
 public:
  explicit TfrmCadUnidade(int id, bool permite = true)
      : TfrmModeloCadastroSimples(nullptr, "uni_001", "sit_001", id, permite, permite, permite) {
    qrCadastro->SQL =
        "select uni_001, emp_001, uni_002, uni_003, sit_001 from unidades "
        "where uni_001 = :uni_001 and emp_001 = :id_empresa";
    qrCadastro->SQLInsert =
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values ("
        "(select coalesce(max(uni_001), 0) + 1 from unidades where emp_001 = :id_empresa), "
        ":id_empresa, :uni_002, :uni_003) returning uni_001, emp_001, sit_001";
    qrCadastro->SQLUpdate =
        "update unidades set uni_002 = :uni_002, uni_003 = :uni_003, sit_001 = :sit_001 "
        "where uni_001 = :OLD_uni_001 and emp_001 = :OLD_emp_001";
    qrCadastro->SQLDelete = "delete from unidades where uni_001 = :OLD_uni_001 and emp_001 = :OLD_emp_001";
    qrCadastro->SQLLock =
        "select * from unidades where uni_001 = :OLD_uni_001 and emp_001 = :OLD_emp_001 "
        "FOR UPDATE NOWAIT";
    qrCadastro->DefineCampo("uni_002", "Descrição", true);
    qrCadastro->DefineCampo("uni_003", "Sigla", true);
    edDescricao = new QLineEdit(pnPrincipal);
    edSigla = new QLineEdit(pnPrincipal);
    LigaCampo(edDescricao, "uni_002");
    LigaCampo(edSigla, "uni_003");
    Abre();
  }
  QLineEdit* edDescricao;
  QLineEdit* edSigla;
};

class CadastroSimples : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_cadastro"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 3;
    tdb.Exec(
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values"
        " (1, 3, 'Quilo', 'KG'), (2, 3, 'Litro', 'LT'), (7, 4, 'Outra', 'OT');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 3, 'Arroz', 1);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_cadastro"));
    SessaoAtual = Projeto{};
  }

  // Enabled buttons, in a fixed order.
  static QString Botoes(const TfrmModeloCadastroSimples& f) {
    QString s;
    for (auto [b, n] : {std::pair{f.btNovo, "N"}, {f.btEditar, "E"}, {f.btExcluir, "X"},
                        {f.btSalvar, "S"}, {f.btCancelar, "C"}})
      if (b->isEnabled()) s += n;
    return s;
  }
  QString Unidade(int id) {
    QString s;
    BuscaString(s,
                "select uni_002 || '/' || uni_003 || '/' || sit_001 from unidades "
                "where emp_001 = 3 and uni_001 = :ID",
                {}, false, {id});
    return s;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(CadastroSimples, ANewRecordStartsInInsertAndSavesWithTheKeyOfTheInsert) {
  TfrmCadUnidade frm(0);
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
  EXPECT_EQ(Botoes(frm), "SC");
  EXPECT_FALSE(frm.edDescricao->isReadOnly());

  frm.edSigla->setText("CX");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"O campo obrigatório Descrição não foi preenchido!"});
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Inserindo);

  frm.edDescricao->setText("Caixa");
  frm.btSalvar->click();
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(frm.qrCadastro->Value("uni_001").toInt(), 3);  // highest of the company + 1
  EXPECT_EQ(Unidade(3), "Caixa/CX/4");
  EXPECT_EQ(frm.edDescricao->text(), "Caixa");
  EXPECT_EQ(Botoes(frm), "NEX");
  EXPECT_TRUE(frm.edDescricao->isReadOnly());
}

TEST_F(CadastroSimples, EditSavesAndCancelGoesBack) {
  TfrmCadUnidade frm(2);
  EXPECT_EQ(frm.edDescricao->text(), "Litro");
  EXPECT_EQ(Botoes(frm), "NEX");
  frm.btEditar->click();
  EXPECT_EQ(Botoes(frm), "SC");
  frm.edDescricao->setText("Litros");
  frm.btCancelar->click();
  EXPECT_EQ(frm.edDescricao->text(), "Litro");
  EXPECT_EQ(Unidade(2), "Litro/LT/4");

  frm.btEditar->click();
  frm.edDescricao->setText("Litros");
  frm.btSalvar->click();
  EXPECT_EQ(Unidade(2), "Litros/LT/4");
  EXPECT_EQ(frm.edDescricao->text(), "Litros");

  // Another company's row is not this form's to open.
  TfrmCadUnidade outra(7);
  EXPECT_TRUE(outra.qrCadastro->IsEmpty());
  EXPECT_EQ(Botoes(outra), "N");
}

TEST_F(CadastroSimples, ARowInUseIsInactivatedOnlyWhenTheUserAgrees) {
  TfrmCadUnidade frm(1);
  msgs.respostas = {true, false};  // delete? yes; inactivate? no
  frm.btExcluir->click();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Confirma a exclusão do registro? Esta ação não pode ser desfeita");
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);
  EXPECT_EQ(msgs.mensagens[1].texto,
            "Erro ao excluir o registro. A exclusão não é possível caso o item já tenha sido "
            "usado no sistema. Gostaria de inativar o item?");
  EXPECT_EQ(msgs.mensagens[1].icone, IconeMensagem::Erro);
  EXPECT_EQ(msgs.mensagens[1].titulo, "Atenção");
  EXPECT_EQ(Unidade(1), "Quilo/KG/4");

  msgs.respostas = {true, true};
  frm.btExcluir->click();
  EXPECT_EQ(Unidade(1), "Quilo/KG/3");
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);

  // Not confirmed: nothing happens.
  msgs.respostas = {false};
  frm.btExcluir->click();
  EXPECT_EQ(Unidade(1), "Quilo/KG/3");
}

TEST_F(CadastroSimples, AnUnusedRowIsDeletedAndTheFormLeftWithNew) {
  TfrmCadUnidade frm(2);
  msgs.respostas = {true};
  frm.btExcluir->click();
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(Unidade(2), "");
  EXPECT_FALSE(frm.qrCadastro->Active());
  EXPECT_EQ(Botoes(frm), "N");
  frm.btNovo->click();
  EXPECT_EQ(Botoes(frm), "SC");
}

// Another station deletes or re-keys the record while it is on screen: the save
// and the delete say so and reload instead of reporting success.
TEST_F(CadastroSimples, ASaveOrDeleteThatReachesNoRowIsReportedAndReloads) {
  const QString aviso =
      "O registro foi excluído ou alterado em outra estação e não pôde ser gravado. "
      "Os dados foram recarregados.";
  TfrmCadUnidade frm(2);
  frm.btEditar->click();
  frm.edDescricao->setText("Litros");
  tdb.Exec("update unidades set uni_001 = 9 where emp_001 = 3 and uni_001 = 2");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{aviso});
  EXPECT_EQ(Unidade(9), "Litro/LT/4");
  EXPECT_TRUE(frm.qrCadastro->IsEmpty());  // reloaded: key 2 is gone
  EXPECT_EQ(frm.edDescricao->text(), "");

  TfrmCadUnidade outro(9);
  tdb.Exec("delete from unidades where emp_001 = 3 and uni_001 = 9");
  msgs.mensagens.clear();
  msgs.respostas = {true};
  outro.btExcluir->click();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[1].texto, aviso);
  EXPECT_TRUE(outro.qrCadastro->IsEmpty());
}

TEST_F(CadastroSimples, ButtonsFollowThePermissions) {
  TfrmCadUnidade frm(1, false);
  EXPECT_TRUE(frm.btNovo->isHidden());
  EXPECT_TRUE(frm.btEditar->isHidden());
  EXPECT_TRUE(frm.btExcluir->isHidden());
  EXPECT_EQ(Botoes(frm), "");
  EXPECT_THROW(frm.btEditarClick(), EAbort);  // a disabled button's handler aborts
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
}

}  // namespace
