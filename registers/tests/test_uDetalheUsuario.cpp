// Users and rights on a real database: a user created with a hashed password
// that the login accepts, logins unique without regard to case, the password kept
// on an edit without one, the copy of another user's rights, and the user list.
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>

#include "BaseRegistros.h"
#include "uBuscaRegistro.h"
#include "uConsUsuarios.h"
#include "uConsultaSQL.h"
#include "uDetalheUsuario.h"
#include "uLogin.h"

namespace {

// Exercises the user register and the user list through their windows, then checks the usuarios
// table, the recorded messages and the session. Autoriza sets the credentials for the
// authorization that opening a user asks for, so it comes before Cria; empty ones stand for a
// cancelled request. Answers and dialog handlers are likewise queued in msgs before the click that
// needs them, since a modal dialog would otherwise wait for input.
class Usuarios : public BaseRegistros {
 protected:
  // The base SetUp goes first because it opens the database used here. User 7 is active (sit_001
  // 4) and user 8 inactive (3), and their rights differ so that a copy can be traced. The password
  // 'x' serves as a marker that must not turn up in another user.
  void SetUp() override {
    BaseRegistros::SetUp();
    tdb.Exec(
        "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, b_funcao_garcom, b_cancelamento_mesa,"
        " b_acesso_caixa, b_funcao_vendedor) values"
        " (7, 'CARLOS GARCOM', 'carlos', 'x', 4, true, true, false, true),"
        " (8, 'DORA INATIVA', 'dora', 'x', 3, true, true, true, false);");
  }
  // Right boxes are found by object name, "ck_" plus the column, as in ck_b_acesso_caixa.
  // findChild gives nullptr for an unknown name, so a caller that uses the result directly must
  // pass an existing right.
  QCheckBox* Direito(TfrmDetalheUsuario& frm, const char* coluna) {
    return frm.findChild<QCheckBox*>(QStringLiteral("ck_") + QLatin1String(coluna));
  }
};

TEST_F(Usuarios, ANewUserIsSavedWithAHashThatTheLoginAcceptsAndLoginsAreUniqueIgnoringCase) {
  Autoriza("", "");
  EXPECT_EQ(TfrmDetalheUsuario::Cria(nullptr, 0), nullptr);  // cancelled: no window
  Autoriza("ana", "ana1");
  auto frm = TfrmDetalheUsuario::Cria(nullptr, 0);
  ASSERT_TRUE(frm);
  frm->show();
  // The next number after user 8, the highest one, is already shown before the first save.
  EXPECT_EQ(frm->edID->text(), "9");
  // The count changes with the set of rights, so adding or removing one means updating it here.
  EXPECT_EQ(frm->ckDireitos.size(), 40u);
  for (QCheckBox* ck : frm->ckDireitos) EXPECT_FALSE(ck->isChecked());
  EXPECT_EQ(frm->edSenha->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(frm->btCopiarPermissoes->isEnabled());

  frm->edNome->setText("eva");  // kept in capitals
  // Password and login are both empty here and the message is about the password; the login is
  // asked for once that is filled, and its uniqueness is checked last.
  frm->btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "O campo senha deve ser preenchido!");
  frm->edSenha->setText("s3gredo");
  frm->btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "O campo login deve ser preenchido!");
  frm->edLogin->setText("CARLOS");
  frm->btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Já existe usuário com o login informado!"));
  // None of the refused saves inserted a row: the four are the two users of the base fixture and
  // the two added in SetUp.
  EXPECT_EQ(Linha("select count(*) from usuarios"), "4");
  // The login loses its outer blanks but keeps its letters, giving "Eva", whereas the name is
  // stored as "EVA".
  frm->edLogin->setText(" Eva ");
  Direito(*frm, "b_acesso_caixa")->setChecked(true);
  frm->btSalvar->click();
  ASSERT_EQ(frm->qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(Linha("select usu_002 || '/' || usu_003 || '/' || sit_001 || '/' || b_acesso_caixa || '/' ||"
                  " b_acesso_produtos from usuarios where usu_001 = 9"),
            "EVA/Eva/4/true/false");
  const QString hash = Linha("select usu_004 from usuarios where usu_001 = 9");
  EXPECT_NE(hash, "s3gredo");
  EXPECT_TRUE(EhHashSenha(hash));
  EXPECT_TRUE(VerificaHashSenha("s3gredo", hash));
  // The field is emptied after the save, so the next edit starts without a password and leaves the
  // hash alone.
  EXPECT_EQ(frm->edSenha->text(), "");

  // The login accepts the new user by any case of the login.
  TfrmLogin login;
  EXPECT_TRUE(login.Valida_Usuario("EVA", "s3gredo"));
  EXPECT_EQ(SessaoAtual.iUsuario, 9);
  // Only the login ignores case; the password must match exactly.
  EXPECT_FALSE(login.Valida_Usuario("eva", "S3GREDO"));

  // Editing without a password keeps it; typing one replaces it, with a fresh hash.
  frm->btEditar->click();
  frm->edNome->setText("EVA MARIA");
  frm->btSalvar->click();
  EXPECT_EQ(Linha("select usu_004 from usuarios where usu_001 = 9"), hash);
  frm->btEditar->click();
  frm->edLogin->setText("ana");  // another user's login in other letters
  frm->btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Já existe usuário com o login informado!"));
  // The refused save left the window in editing, so the fields are corrected in place. The
  // uniqueness check has to skip the user's own row, where "Eva" equals "EVA" without regard to
  // case.
  frm->edLogin->setText("EVA");  // its own login in other letters is fine
  frm->edSenha->setText("nova");
  frm->btSalvar->click();
  const QString novo = Linha("select usu_004 from usuarios where usu_001 = 9");
  EXPECT_NE(novo, hash);
  EXPECT_TRUE(VerificaHashSenha("nova", novo));
}

// The salesperson role is kept like the other roles: shown as the user has it
// and saved as checked, so the sale screens' salesperson pickers find the user.
TEST_F(Usuarios, TheSalespersonRoleIsShownAndSaved) {
  Autoriza("ana", "ana1");
  auto frm = TfrmDetalheUsuario::Cria(nullptr, 7);
  ASSERT_TRUE(frm);
  frm->show();
  QCheckBox* vendedor = Direito(*frm, "b_funcao_vendedor");
  ASSERT_NE(vendedor, nullptr);
  EXPECT_EQ(vendedor->text(), QStringLiteral("Vendedor"));
  EXPECT_TRUE(vendedor->isChecked());
  frm->btEditar->click();
  // The role is turned off first because it starts on: saving it unchanged would pass even if the
  // column were never written.
  vendedor->setChecked(false);
  frm->btSalvar->click();
  EXPECT_EQ(Linha("select b_funcao_vendedor::text from usuarios where usu_001 = 7"), "false");
  frm->btEditar->click();
  vendedor->setChecked(true);
  frm->btSalvar->click();
  EXPECT_EQ(Linha("select b_funcao_vendedor::text from usuarios where usu_001 = 7"), "true");
}

TEST_F(Usuarios, CopyingRightsTakesOnlyTheBooleanColumnsOfAnActiveOtherUser) {
  Autoriza("ana", "ana1");
  auto frm = TfrmDetalheUsuario::Cria(nullptr, 5);
  ASSERT_TRUE(frm);
  frm->show();
  EXPECT_FALSE(frm->btCopiarPermissoes->isEnabled());
  frm->btEditar->click();
  QStringList oferecidos;
  // Runs when the search dialog opens. The ids are read in grid order, so the position of "7" in
  // the list is also its row. The reference cast throws if some other dialog appears.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
    for (int i = 0; i < busca.qrBusca->rowCount(); ++i) oferecidos << busca.qrBusca->Valor(i, 0).toString();
    busca.cxGrid1->setCurrentIndex(busca.cxGrid1->model()->index(oferecidos.indexOf("7"), 1));
    busca.btConfirma->click();
  });
  msgs.respostas.push_back(true);
  frm->btCopiarPermissoesClick();
  // Sorted only now, after the row was picked by position, as the order of the offer is not under
  // test.
  oferecidos.sort();
  EXPECT_EQ(oferecidos, (QStringList{"6", "7"}));  // neither itself nor the inactive user
  EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8("Deseja copiar as permissões do usuário CARLOS GARCOM?"));
  EXPECT_TRUE(Direito(*frm, "b_funcao_garcom")->isChecked());
  EXPECT_FALSE(Direito(*frm, "b_acesso_produtos")->isChecked());
  EXPECT_EQ(frm->edNome->text(), "ANA");
  EXPECT_EQ(Linha("select b_funcao_garcom::text from usuarios where usu_001 = 5"), "false");  // nothing saved yet
  frm->btSalvar->click();
  // Name and login stay ANA's, the five rights are those of user 7, and the final false shows that
  // his password 'x' was not copied.
  EXPECT_EQ(Linha("select usu_002 || '/' || usu_003 || '/' || b_funcao_garcom || '/' || b_cancelamento_mesa || '/' ||"
                  " b_acesso_produtos || '/' || b_acesso_usuarios || '/' || b_funcao_vendedor || '/' ||"
                  " (usu_004 = 'x') from usuarios where usu_001 = 5"),
            "ANA/ana/true/true/false/false/true/false");  // the salesperson role comes with the others
  // Column names are matched without regard to case, and the password column is not among the
  // rights that may be copied.
  EXPECT_TRUE(frm->TemEsseCampoAi("B_FUNCAO_GARCOM"));
  EXPECT_FALSE(frm->TemEsseCampoAi("usu_004"));
}

TEST_F(Usuarios, WhateverTheAnswerToTheDeleteTheWindowEndsWithoutARecord) {
  // The "no" pass comes first because it leaves user 7 in place for the "yes" pass, which deletes
  // him.
  for (bool sim : {false, true}) {
    Autoriza("ana", "ana1");
    auto frm = TfrmDetalheUsuario::Cria(nullptr, 7);
    ASSERT_TRUE(frm);
    msgs.respostas.push_back(sim);
    frm->btExcluir->click();
    EXPECT_FALSE(frm->qrCadastro->Active()) << sim;
    EXPECT_TRUE(frm->btNovo->isEnabled()) << sim;
    EXPECT_FALSE(frm->btEditar->isEnabled()) << sim;
    EXPECT_EQ(Linha("select count(*) from usuarios where usu_001 = 7"), sim ? "0" : "1");
  }
}

TEST_F(Usuarios, TheListSearchesByNameOrLoginAndReloadsTheSessionAfterTheRegister) {
  TfrmConsUsuarios frm(nullptr);
  frm.show();
  EXPECT_EQ(frm.qrConsulta->rowCount(), 4);
  // Field 0 searches the name and 1 the login, but the names are returned in both cases, sorted so
  // that the grid order does not matter.
  auto busca = [&](int campo, const QString& texto, bool parcial) {
    frm.cbCampoFiltro->setCurrentIndex(campo);
    frm.edBusca->setText(texto);
    frm.ckTermoParcialBusca->setChecked(parcial);
    frm.btPesquisar->click();
    QStringList r;
    for (int i = 0; i < frm.qrConsulta->rowCount(); ++i) r << frm.qrConsulta->Valor(i, 1).toString();
    r.sort();
    return r;
  };
  // Without the partial mark the text must begin the field: "garcom" misses CARLOS GARCOM, while
  // "DO" finds the login dora in any case.
  EXPECT_EQ(busca(0, "garcom", false), QStringList{});
  EXPECT_EQ(busca(0, "garcom", true), QStringList{"CARLOS GARCOM"});
  EXPECT_EQ(busca(1, "DO", false), QStringList{"DORA INATIVA"});
  // An empty text lists everyone, which also brings back the four rows that the search for user 7
  // below walks through.
  EXPECT_EQ(busca(0, "", false).size(), 4);
  const int linhaCarlos = [&] {
    for (int i = 0; i < 4; ++i)
      if (frm.qrConsulta->Valor(i, 0).toInt() == 7) return i;
    return -1;
  }();
  EXPECT_EQ(frm.qrConsulta->Valor(linhaCarlos, 3).toString(), "SIM");
  EXPECT_EQ(frm.qrConsulta->Valor(linhaCarlos, 4).toString(), QString::fromUtf8("NÃO"));

  // The logged-in user renames herself; the session follows after the register.
  tdb.Exec("update usuarios set usu_002 = 'ANA PAULA' where usu_001 = 5");
  frm.cxGrid1->setCurrentIndex(frm.cxGrid1->model()->index(0, 1));
  // The cancelled authorization keeps the register from opening, yet the session is still
  // reloaded, so the new name shows up without any edit in the window.
  Autoriza("", "");
  frm.btAbrirRegistro->click();
  EXPECT_EQ(SessaoAtual.sUsuario, "ANA PAULA");
  EXPECT_EQ(SessaoAtual.sLoginUsuario, "ana");
}

}  // namespace
