// The line, transfer and join actions as the map and the launch window run
// them: which supervisor right each one asks for and when, who becomes the
// acting user, and the map's transfer and join of the selected tile.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "ItensMesaFixture.h"
#include "uConfirmacaoSenha.h"
#include "uControleMesa.h"
#include "uControleMesaAcoes.h"
#include "uControleMesaItensAcoes.h"
#include "uControleMesaJuntar.h"
#include "uControleMesaJuntarTransferir.h"
#include "uHashSenha.h"
#include "uTransferenciaitem.h"

namespace {

class AcoesMesa : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    // Rui supervises: every right of these actions, a password.
    tdb.Exec("update usuarios set usu_004 = '" + GeraHashSenha(QStringLiteral("rui9")).toStdString() +
             "', b_cancelamento_mesa = true, b_permite_quantidade_mesa_comanda = true,"
             " b_permite_transferencia_item = true, b_transferencia_mesa = true,"
             " b_permite_juntar_mesa_comanda = true where usu_001 = 9");
    Venda(1, "M", 1, 8);
    Item(1, 1, 10, 2, 20, 40);
    Item(1, 2, 11, 1, 18, 18);
    Recalcula(1);
  }
  // The supervisor dialog, answered: Rui's login, or a cancel.
  void Supervisor(bool confirma, QString* campo = nullptr) {
    msgs.dialogos.push_back([confirma, campo](QDialog& d) {
      auto& s = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      if (campo) *campo = s.campo_permissao;
      if (!confirma) return s.btCancela->click();
      s.edUsuario->setText(QStringLiteral("rui"));
      s.edSenha->setText(QStringLiteral("rui9"));
      s.btConfirma->click();
    });
  }
};

TEST_F(AcoesMesa, LineActionsAskTheRightTheirModeOrSettingNeeds) {
  const struct {
    const char* caso;
    int modo;
    const char* chave;           // a setting turned on, or none
    const char* direito;         // the right asked for, or none
    int usuario;                 // the acting user passed to the dialog
  } casos[] = {
      {"a note needs none", 1, nullptr, nullptr, 1},
      {"a discount needs none", 2, nullptr, nullptr, 1},
      {"a cancellation without its setting", 3, nullptr, nullptr, 1},
      {"a cancellation with the table setting", 3, "CKEXIGIRSENHACANCELAMENTOITENS", "b_cancelamento_mesa", 9},
      {"a quantity always", 5, nullptr, "b_permite_quantidade_mesa_comanda", 9},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    GravaConfigLogico(QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENS"), c.chave != nullptr);
    msgs.dialogosExecutados.clear();
    QString campo;
    if (c.direito) Supervisor(true, &campo);
    int usuario = -1;
    msgs.dialogos.push_back([&usuario](QDialog& d) {
      usuario = dynamic_cast<TfrmControleMesaItensAcoes&>(d).Regras.id_usuario_acao;
      d.reject();
    });
    EXPECT_EQ(AcaoItensVenda(*s, nullptr, 1, QStringLiteral("M"), c.modo), 0);
    EXPECT_EQ(campo, c.direito ? QString::fromLatin1(c.direito) : QString());
    EXPECT_EQ(usuario, c.usuario);
    EXPECT_TRUE(msgs.dialogos.empty());
  }
  // A refused supervisor: no dialog.
  Supervisor(false);
  EXPECT_EQ(AcaoItensVenda(*s, nullptr, 1, QStringLiteral("M"), 5), 0);
  EXPECT_EQ(msgs.dialogosExecutados.back(), "frmConfirmacaoSenha");
  // A tab reads the tab's setting.
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENS"), true);
  Venda(2, "C", 45, 8);
  Item(2, 1, 11, 1, 18, 18);
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  EXPECT_EQ(AcaoItensVenda(*s, nullptr, 2, QStringLiteral("C"), 3), 0);
  EXPECT_EQ(msgs.dialogosExecutados.back(), "frmControleMesaItensAcoes");
  // A sale without lines has nothing to act on.
  Venda(3, "M", 2, 8);
  EXPECT_EQ(AcaoItensVenda(*s, nullptr, 3, QStringLiteral("M"), 1), 0);
  EXPECT_EQ(msgs.Textos().back(), "Esta venda não possui itens!");
}

TEST_F(AcoesMesa, TransfersAndJoinsAskTheirRights) {
  Venda(2, "M", 2, 8);
  int destino = 0, numero = 0;
  // The item transfer always asks; a refusal opens nothing.
  QString campo;
  Supervisor(false, &campo);
  EXPECT_FALSE(AcaoTransferenciaItens(*s, nullptr, 1, destino));
  EXPECT_EQ(campo, "b_permite_transferencia_item");
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);

  // The table transfer without its setting: the logged-in user's own right.
  EXPECT_FALSE(AcaoTransferenciaMesa(*s, 1, 1, destino, numero));
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Acesso negado para o usuário Ana!"));
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  // With it, the supervisor acts.
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHATRANSFMESA"), true);
  Supervisor(true, &campo);
  int usuario = 0;
  msgs.dialogos.push_back([&usuario](QDialog& d) {
    auto& t = dynamic_cast<TfrmControleMesaJuntarTransferir&>(d);
    usuario = t.Regras.id_usuario_acao;
    t.cbMesaDestino->setCurrentIndex(t.cbMesaDestino->findText(QStringLiteral("4 MESA 04")));
    t.btSalvar->click();
  });
  msgs.respostas.push_back(true);
  EXPECT_TRUE(AcaoTransferenciaMesa(*s, 1, 1, destino, numero));
  EXPECT_EQ(campo, "b_transferencia_mesa");
  EXPECT_EQ(usuario, 9);
  EXPECT_EQ(destino, 4);
  EXPECT_EQ(numero, 4);

  // The join asks only when its setting of the kind is on.
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHAJUNTARMESA"), true);
  Supervisor(false, &campo);
  EXPECT_FALSE(AcaoJuntarVendas(*s, nullptr, 1, QStringLiteral("M"), QStringLiteral("MESA 04"), 58));
  EXPECT_EQ(campo, "b_permite_juntar_mesa_comanda");
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHAJUNTARMESA"), false);
  msgs.dialogos.push_back([](QDialog& d) {
    auto& j = dynamic_cast<TfrmControleMesaJuntar&>(d);
    j.Regras.Vendas.at(0).selecionado = true;
    j.btConfirma->click();
  });
  msgs.respostas.push_back(true);
  EXPECT_TRUE(AcaoJuntarVendas(*s, nullptr, 1, QStringLiteral("M"), QStringLiteral("MESA 04"), 58));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 = 2")), 0);
}

TEST_F(AcoesMesa, TheMapTransfersTheSelectedTableAndSelectsItsNewTile) {
  tdb.Exec("update usuarios set b_transferencia_mesa = true where usu_001 = 1");
  TfrmControleMesa frm(nullptr, *s, QStringLiteral("M"));
  frm.show();
  frm.TileClick(0);
  ASSERT_EQ(frm.Regras.Selecionada()->nro_mesa, 1);
  EXPECT_TRUE(frm.acTransferir->isEnabled());
  EXPECT_TRUE(frm.btJuntar->isEnabled());
  EXPECT_EQ(frm.acTransferir->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(frm.acJuntar->shortcut(), QKeySequence(Qt::Key_F9));
  msgs.dialogos.push_back([](QDialog& d) {
    auto& t = dynamic_cast<TfrmControleMesaJuntarTransferir&>(d);
    t.cbMesaDestino->setCurrentIndex(0);  // table 2
    t.btSalvar->click();
  });
  msgs.respostas.push_back(true);
  frm.acTransferir->trigger();
  EXPECT_EQ(frm.edNumero->text(), "2");
  ASSERT_NE(frm.Regras.Selecionada(), nullptr);
  EXPECT_EQ(frm.Regras.Selecionada()->nro_mesa, 2);
  EXPECT_EQ(frm.Regras.Selecionada()->id_venda, 1);

  // A tab: no transfer, a join.
  frm.rbComanda->click();
  Venda(5, "C", 45, 8);
  frm.tmAtualizaTimer();
  frm.TileClick(0);
  EXPECT_FALSE(frm.acTransferir->isEnabled());
  EXPECT_EQ(frm.btTransferir->text(), "Transferir comanda [F8]");
  EXPECT_EQ(frm.btJuntar->text(), "&Juntar comandas [F9]");
  EXPECT_TRUE(frm.acJuntar->isEnabled());
}

}  // namespace
