// Moving a sale between a table and a tab on a real database: the refusals
// (empty, unknown, blocked, reserved, held), the move there and back keeping the
// sale's id, number, status, lines, advance payments and total, and the dialog
// offscreen.
#include <QLineEdit>
#include <QPushButton>

#include "ItensMesaFixture.h"
#include "uImportamesaecomanda.h"

namespace {

// Moves sales between tables and tabs through the rules class, and once through the dialog, and
// compares the sale's row before and after. A refusal must return its own result, show one message
// and leave the row as it was. A move must change just the type and the number, so lines, payments
// and totals are read again after going there and back. The type given to the constructor is the
// one the sale has now, and the destination is the opposite one.
class Importamesaecomanda : public ItensMesaFixture {
 protected:
  // Packs type, table, tab, status and sale number into one string, such as M|4|-|8|1. The
  // coalesce calls matter: the unused number is null, and a null would make the whole string null.
  QString Referencia(int venda) {
    return Texto(QStringLiteral("select ven_024 || '|' || coalesce(ven_025::text, '-') || '|' ||"
                                " coalesce(ven_026::text, '-') || '|' || sit_001 || '|' || ven_029 from venda"
                                " where ven_001 = %1")
                     .arg(venda));
  }
};

TEST_F(Importamesaecomanda, RefusalsLeaveTheSaleWhereItWas) {
  Venda(1, "M", 1, 8);
  Venda(2, "C", 45, 21);      // pre-billed tab: 45 is held
  Venda(3, "M", 2, 1, "1");   // table 2 waits for its release
  tdb.Exec("insert into comanda (com_001, emp_001, com_003, sit_001) values (3, 1, 47, 4)");
  Venda(4, "C", 47, 1, "1");  // tab 47 waits for its release
  using R = TRegrasImportamesaecomanda::TResultado;
  // A table sale is offered tab numbers and a tab sale table numbers, so the wording of the
  // message follows the destination. A blank of one space counts as empty, like no text at all.
  const struct {
    int venda;
    const char *tipo, *numero;
    R resultado;
    const char* mensagem;
  } casos[] = {
      {1, "M", "", R::Vazio, "Comanda não pode ser vazio, Por favor informe uma comanda válida"},
      {1, "M", "99", R::NaoExiste, "Comanda não existente, Por favor informe uma comanda válida"},
      {1, "M", "46", R::NaoExiste, "Comanda não existente, Por favor informe uma comanda válida"},  // blocked
      {1, "M", "45", R::Ocupada,
       "Está comanda já possui venda, só é permitido transferir quando a comanda não estiver aberta"},
      {1, "M", "47", R::Ocupada,
       "Está comanda já possui venda, só é permitido transferir quando a comanda não estiver aberta"},
      {2, "C", " ", R::Vazio, "Mesa não pode ser vazia, Por favor informe uma mesa válida"},
      {2, "C", "3", R::NaoExiste, "Mesa não existente, Por favor informe uma mesa válida"},  // reserved
      {2, "C", "5", R::NaoExiste, "Mesa não existente, Por favor informe uma mesa válida"},  // inactive
      {2, "C", "1", R::Ocupada,
       "Está Mesa já possui venda, só é permitido transferir quando a mesa não estiver aberta"},
      {2, "C", "2", R::Ocupada,
       "Está Mesa já possui venda, só é permitido transferir quando a mesa não estiver aberta"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    msgs.mensagens.clear();
    const QString antes = Referencia(c.venda);
    TRegrasImportamesaecomanda r(db, c.venda, QString::fromLatin1(c.tipo));
    EXPECT_EQ(r.Transfere(QString::fromLatin1(c.numero)), c.resultado);
    // This stops the test if the count is wrong, because the next checks index the first message.
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(msgs.mensagens[0].titulo, "alerta");
    EXPECT_EQ(Referencia(c.venda), antes);
  }
  // The reservation of table 3 was never touched.
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || nome_reserva from mesa where mes_001 = 3")), "19Família Souza");
}

TEST_F(Importamesaecomanda, TableToTabAndBackKeepsLinesPaymentsAndTotals) {
  Venda(1, "M", 1, 8);
  // The lines are worth 119.80 and 18, and an extra and an advance payment of 50 are added before
  // the total is calculated. That way the move has something of each kind to lose.
  Item(1, 1, 10, 2, 59.90, 119.80);
  Item(1, 2, 11, 1, 18, 18);
  Opcional(1, 1, 1);
  Antecipado(1, 50);
  CalculaTotalVenda(db, 1, 1);
  const QStringList linhas = Linhas(1);
  // While the sale is at table 1 it comes first in the occupancy list. At tab 45 or table 4 it
  // comes after the reserved table, hence index 1 further down.
  const double total = CarregaOcupacao(db, 1).at(0).valor_venda;
  ASSERT_GT(total, 0);

  TRegrasImportamesaecomanda ida(db, 1, QStringLiteral("M"));
  EXPECT_EQ(ida.Transfere(QStringLiteral("45")), TRegrasImportamesaecomanda::TResultado::Movida);
  EXPECT_EQ(msgs.mensagens.back().texto, "Transferência efetivada com sucesso");
  EXPECT_EQ(Referencia(1), "C|-|45|8|1");
  auto o = CarregaOcupacao(db, 1);
  ASSERT_EQ(o.size(), 2u);  // the reserved table and the tab
  EXPECT_EQ(o[1].tipo_venda, "C");
  EXPECT_EQ(o[1].nro_mesa, 45);
  EXPECT_DOUBLE_EQ(o[1].valor_venda, total);
  EXPECT_DOUBLE_EQ(o[1].valor_antecipado, 50);

  // The way back needs a new object built with type C, since the sale is now a tab.
  TRegrasImportamesaecomanda volta(db, 1, QStringLiteral("C"));
  EXPECT_EQ(volta.Transfere(QStringLiteral("4")), TRegrasImportamesaecomanda::TResultado::Movida);
  EXPECT_EQ(Referencia(1), "M|4|-|8|1");
  // Calculating again after both moves must give the same lines and the same total, so nothing the
  // calculation depends on was lost.
  CalculaTotalVenda(db, 1, 1);
  EXPECT_EQ(Linhas(1), linhas);
  o = CarregaOcupacao(db, 1);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[1].nro_mesa, 4);
  EXPECT_EQ(o[1].id_venda, 1);
  EXPECT_DOUBLE_EQ(o[1].valor_venda, total);
  // The advance payment still counts at the new table: what is pending is the total less 50.
  EXPECT_DOUBLE_EQ(o[1].valor_pendente, total - 50);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda_pag_antecipado where id_venda = 1 and id_situacao = 4")),
            1);
}

TEST_F(Importamesaecomanda, DialogClearsARefusedNumberAndClosesAfterTheMove) {
  Venda(1, "C", 45, 8);
  TfrmImportamesaecomanda dlg(nullptr, db, 1, QStringLiteral("C"));
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Trasnferência Mesa/ Comanda");
  // Table 3 is reserved, so it is refused: the field is emptied and the dialog waits for another
  // number.
  dlg.edNumero->setText(QStringLiteral("3"));
  dlg.btConfirma->click();
  EXPECT_TRUE(dlg.edNumero->text().isEmpty());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  // Table 2 has no sale in this test, so the same open dialog can finish the move and close.
  dlg.edNumero->setText(QStringLiteral("2"));
  dlg.btConfirma->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(Referencia(1), "M|2|-|8|1");
}

}  // namespace
