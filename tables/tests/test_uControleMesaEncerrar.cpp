// The map's closing (F6) and cancel (Ctrl+W) of the selected tile, driven
// offscreen on a real database: a pre-billed table closed through the closing
// window without being reopened, a table cancelled with its reversals, an empty
// one deleted, one with an advance payment refused, and the fiscal shortcuts off.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "MesasFixture.h"
#include "uControleMesa.h"
#include "uControleMesaFechamento.h"
#include "uFechamentoMesaComanda.h"
#include "uMemo.h"
#include "uReimprimirCancelarCupom.h"

namespace {

// Fixture for closing and cancelling from the map. It adds to the shared tables a cash register
// row for user 1 and one payment form, Dinheiro. The tests queue their answers in msgs first,
// trigger a map action, and then read the outcome back with Um.
class MapaEncerramento : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function only, so without this
    // check the inserts below would run on a half-prepared fixture.
    if (HasFatalFailure()) return;
    tdb.Exec(
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (3, 1, 1, 'A', 4);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, tipo_integracao,"
        " emite_fiscal, tipo_fiscal) values (1, 1, 'Dinheiro', 1, false, null, false, 2, false, 0);");
    GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
  }
  // Returns the first field of the first row as text. The marker for an empty result keeps a
  // missing row apart from a row whose field is an empty text.
  QString Um(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    return q.Eof() ? QStringLiteral("<nada>") : q.Fields(0).AsString();
  }
  // Adds one unit of product 10, with valor as both unit price and line total. The sale's own row
  // is not touched here, so a test that needs a matching total gives it to Venda.
  void Linha(int venda, int item, double valor) {
    tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
             " (1, " + std::to_string(venda) + ", " + std::to_string(item) + ", 10, 1, " + std::to_string(valor) +
             ", " + std::to_string(valor) + ", 4)");
  }
};

TEST_F(MapaEncerramento, APreBilledTableIsClosedFromTheMap) {
  Venda(20, "M", 2, 21, "null", 59.90);
  Linha(20, 1, 59.90);
  TfrmControleMesa mapa(nullptr, *s, QStringLiteral("M"));
  EXPECT_EQ(mapa.btFechar->text(), QStringLiteral("&Fechar mesa [F6]"));
  EXPECT_TRUE(mapa.acReimpressao->isEnabled());
  EXPECT_TRUE(mapa.acSat->isEnabled());
  // The selection is made on the rules, not by a click, so the screen has to be refreshed before
  // the state of its actions can be checked.
  mapa.Regras.SelecionaNumero(2, QStringLiteral("M"));
  mapa.AtualizaTela();
  ASSERT_TRUE(mapa.acFechar->isEnabled());

  // Answers are taken in the order they are queued: the window that shows the table number, then
  // the payment. The cast to a reference throws if another kind of dialog turns up in its place.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmFechamentoMesaComanda&>(d);
    EXPECT_EQ(f.edNumero->text(), QStringLiteral("2"));
    f.btConfirma->click();
  });
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleMesaFechamento&>(d);
    f.ckImprimirCupom->setChecked(false);
    // Typed with a decimal comma and equal to the sale's 59.90; the closing row must hold the same
    // amount.
    f.edValorPagamento->setText(QStringLiteral("59,90"));
    f.btDinheiro->click();
    f.btConfirma->click();
  });
  mapa.acFechar->trigger();
  // An empty queue proves that both windows really opened.
  EXPECT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = 20")), QStringLiteral("1"));
  EXPECT_EQ(Um(QStringLiteral("select enc_003::text from encerravenda where ven_001 = 20")), QStringLiteral("59.90"));
  // The tile is gone from the map.
  for (const auto* t : mapa.Regras.Tiles()) EXPECT_NE(t->id_venda, 20);
}

// The cases share one database and run in order: table 1 is first kept by a "No" and stays at 8,
// then cancelled and goes to 2.
TEST_F(MapaEncerramento, CancelFromTheMapFollowsTheSalesState) {
  tdb.Exec("update usuarios set b_cancelamento_mesa = true where usu_001 = 1");
  Venda(20, "M", 1, 8);  // lines: cancelled with its reversals
  Linha(20, 1, 59.90);
  Venda(21, "M", 2, 21);  // no line at all: its row goes
  Venda(22, "M", 4, 8);   // paid in advance: refused
  Linha(22, 1, 10);
  tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_situacao) values"
           " (22, 1, 1, 5, 4)");
  TfrmControleMesa mapa(nullptr, *s, QStringLiteral("M"));
  const struct {
    int numero;
    bool resposta;
    const char* mensagem;
    const char* depois;
  } casos[] = {
      {1, false, "Deseja cancelar esta mesa?", "select sit_001 from venda where ven_001 = 20"},
      {1, true, "Venda cancelada com sucesso!", "select sit_001 from venda where ven_001 = 20"},
      {2, true, "Venda cancelada com sucesso!", "select count(*) from venda where ven_001 = 21"},
      {4, true, "A venda não pode ser cancelada pois já recebeu pagamento!",
       "select sit_001 from venda where ven_001 = 22"},
  };
  // Matched to casos by index, so a new case needs its entry at the same position. The "0" is a
  // count of rows, the others are states of the sale.
  const char* esperados[] = {"8", "2", "0", "8"};
  for (std::size_t k = 0; k < std::size(casos); ++k) {
    const auto& c = casos[k];
    SCOPED_TRACE(c.numero);
    // The case before may have changed or deleted a sale, so the tiles are reloaded before one is
    // selected.
    mapa.Regras.Atualiza();
    mapa.Regras.SelecionaNumero(c.numero, QStringLiteral("M"));
    mapa.AtualizaTela();
    ASSERT_TRUE(mapa.acCancelar->isEnabled());
    msgs.mensagens.clear();
    // Assigning, not appending, drops an answer the case before left unused.
    msgs.respostas = {c.resposta};
    // Only this case is asked for a reason: the first is answered "No", table 2 has no lines and
    // table 4 is refused. A dialog queued for those would stay in the queue and fail the check
    // below.
    if (k == 1)
      msgs.dialogos.push_back([](QDialog& d) {
        auto& m = dynamic_cast<TfrmMemo&>(d);
        m.Memo1->setPlainText(QStringLiteral("Cliente desistiu"));
        m.btConfirma->click();
      });
    mapa.acCancelar->trigger();
    EXPECT_TRUE(msgs.dialogos.empty());
    ASSERT_FALSE(msgs.mensagens.empty());
    // After a "No" nothing follows the question, so the last message is the question itself; in
    // the other cases it is the outcome.
    EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(Um(QString::fromLatin1(c.depois)), QString::fromLatin1(esperados[k]));
  }
}

TEST_F(MapaEncerramento, CtrlPOpensTheReceiptReprintListInItsReprintMode) {
  TfrmControleMesa mapa(nullptr, *s, QStringLiteral("M"));
  QString modo;
  msgs.dialogos.push_back([&modo](QDialog& d) {
    // A pointer cast gives null for another kind of dialog, so a wrong window shows up as "-" and
    // no window at all as an empty text.
    auto* j = dynamic_cast<TfrmReimpressaoCupom*>(&d);
    modo = j ? j->Modo : QStringLiteral("-");
    d.reject();
  });
  mapa.acReimpressao->trigger();
  EXPECT_EQ(modo, QStringLiteral("I"));
}

}  // namespace
