// The people and pre-bill dialogs on a real database: which sale a number finds,
// switching numbers, a number without a sale, the counts written back, a sale
// with nothing to bill; the customer and CPF rules of the people dialog.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSpinBox>

#include "MesasFixture.h"
#include "uControleMesaPessoas.h"
#include "uFechamentoMesaComanda.h"

namespace {

class FechamentoMesaComanda : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    if (HasFatalFailure()) return;
    Venda(1, "M", 1, 8);     // table 1 open
    Venda(2, "M", 2, 21);    // table 2 pre-billed
    Venda(3, "M", 5, 8);     // table 5, inactive
    Venda(4, "C", 45, 8);    // tab 45 open
    Venda(5, "M", 4, 1, "1");  // table 4 closed, waiting for release
    for (int v : {1, 2, 3, 4, 5})
      tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
               " values (1, " + std::to_string(v) + ", 1, 11, 1, 18, 18, 4)");
    tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, cli_003, cli_004, sit_001) values"
             " (1, 1, 'Maria Souza', 'Maria', '12345678909', 4), (2, 1, 'José Lima', 'Zé', null, 4)");
  }
};

TEST_F(FechamentoMesaComanda, ANumberFindsTheOpenOrPreBilledSaleOfItsTableOrTab) {
  const struct {
    const char* tipo;
    int numero;
    int venda;  // 0: not found
  } casos[] = {
      {"M", 1, 1}, {"M", 2, 2}, {"C", 45, 4},
      {"M", 5, 0},   // its table is neither active nor reserved
      {"M", 4, 0},   // closed
      {"C", 1, 0},   // a tab number is no table number
      {"M", 45, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + std::to_string(c.numero));
    msgs.mensagens.clear();
    TRegrasFechamentoMesaComanda r(db, 1, QString::fromLatin1(c.tipo));
    EXPECT_EQ(r.BuscaNumero(c.numero), c.venda > 0);
    EXPECT_EQ(r.Venda ? r.Venda->ven_001 : 0, c.venda);
    EXPECT_EQ(msgs.Textos(), c.venda ? std::vector<QString>{}
                                     : std::vector<QString>{QStringLiteral("Mesa/Venda não encontrada!")});
  }
}

TEST_F(FechamentoMesaComanda, TheDialogSwitchesSalesByNumberAndWritesTheCounts) {
  tdb.Exec("update venda set nro_pessoas = 2, nro_couvert_m = 1, tx_servico = false where ven_001 = 1");
  TfrmFechamentoMesaComanda f(nullptr, *s, QStringLiteral("M"), 1);
  f.show();
  EXPECT_TRUE(f.rbMesa->isChecked());
  EXPECT_FALSE(f.rbMesa->isEnabled());
  EXPECT_EQ(f.edPessoas->value(), 2);
  EXPECT_EQ(f.edCouvertM->text(), QStringLiteral("1"));
  EXPECT_TRUE(f.ckNaoCobrarTx->isChecked());  // the sale does not charge the fee

  // Counts typed for table 1 are kept when the number field is entered again;
  // another number then switches to table 2's sale.
  f.edPessoas->setValue(6);
  f.edNumero->setFocus();
  f.edNumeroEnter();
  EXPECT_EQ(Inteiro(QStringLiteral("select nro_pessoas from venda where ven_001 = 1")), 6);
  f.edNumero->setText(QStringLiteral("2"));
  f.edNumeroExit();
  EXPECT_FALSE(f.ckNaoCobrarTx->isChecked());
  f.edPessoas->setValue(0);  // none given: written as one
  f.edCouvertF->setText(QStringLiteral("3"));
  f.ckNaoCobrarTx->setChecked(false);
  f.btConfirma->click();
  EXPECT_EQ(f.venda_retorno, 2);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Texto(QStringLiteral("select nro_pessoas || ' ' || coalesce(nro_couvert_m, 0) || ' ' || nro_couvert_f ||"
                                 " ' ' || tx_servico from venda where ven_001 = 2")),
            QStringLiteral("1 0 3 true"));
  EXPECT_TRUE(msgs.mensagens.empty());

  // A number typed that has no sale closes the dialog with nothing.
  TfrmFechamentoMesaComanda g(nullptr, *s, QStringLiteral("M"), 1);
  g.show();
  g.edNumero->setText(QStringLiteral("9"));
  g.edNumeroExit();
  EXPECT_FALSE(g.isVisible());
  EXPECT_EQ(g.venda_retorno, 0);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Mesa/Venda não encontrada!")});
}

TEST_F(FechamentoMesaComanda, ANumberWithoutASaleAtCreationOpensTheDialogAndConfirmaGivesNothing) {
  TfrmFechamentoMesaComanda f(nullptr, *s, QStringLiteral("C"), 77);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Mesa/Venda não encontrada!")});
  f.show();
  EXPECT_FALSE(f.edPessoas->isEnabled());
  f.btConfirma->click();
  EXPECT_EQ(f.venda_retorno, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.Textos().size(), 2u);
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Mesa/Venda não encontrada!"));
}

TEST_F(FechamentoMesaComanda, ANegativeCouvertCountIsRefused) {
  EXPECT_EQ(TRegrasFechamentoMesaComanda::RecusaCouvert(-1),
            QStringLiteral("A quantidade de couvert não pode ser negativa!"));
  EXPECT_EQ(TRegrasFechamentoMesaComanda::RecusaCouvert(0), QString());
  TfrmFechamentoMesaComanda f(nullptr, *s, QStringLiteral("M"), 1);
  f.show();
  f.edCouvertM->clear();
  for (const QChar ch : QStringLiteral("-3x45")) {  // typed: digits only, two at most
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(f.edCouvertM, &tecla);
  }
  EXPECT_EQ(f.edCouvertM->text(), QStringLiteral("34"));
}

TEST_F(FechamentoMesaComanda, ThePeopleDialogFillsTheCpfOnlyWhenNoneWasTyped) {
  TfrmControleMesaPessoas p(nullptr, 1, 1);
  p.show();
  EXPECT_EQ(p.edPessoas->value(), 1);
  // A customer with a CPF: it comes with the customer while none was typed.
  p.edCliente->setText(QStringLiteral("1"));
  p.edClienteExit();
  EXPECT_EQ(p.lbNomeCliente->text(), QStringLiteral("Maria Souza"));
  EXPECT_EQ(p.edCPF->text(), QStringLiteral("12345678909"));
  // A CPF typed stays when another customer is chosen.
  p.edCPF->setText(QStringLiteral("98765432100"));
  p.edCliente->setText(QStringLiteral("2"));
  p.edClienteExit();
  EXPECT_EQ(p.lbNomeCliente->text(), QStringLiteral("José Lima"));
  EXPECT_EQ(p.edCPF->text(), QStringLiteral("98765432100"));
  // An unknown code is reported and cleared.
  p.edCliente->setText(QStringLiteral("99"));
  p.edClienteExit();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Cliente não encontrada(o)!")});
  EXPECT_EQ(p.edCliente->text(), QString());
  EXPECT_EQ(p.lbNomeCliente->text(), QString());

  p.edCliente->setText(QStringLiteral("2"));
  p.edPessoas->setValue(5);
  p.edCouvertM->setValue(2);
  p.edCouvertF->setValue(1);
  p.btSalvar->click();
  EXPECT_EQ(p.result(), QDialog::Accepted);
  EXPECT_EQ(Texto(QStringLiteral("select nro_pessoas || ' ' || nro_couvert_m || ' ' || nro_couvert_f || ' ' ||"
                                 " cpf_cliente || ' ' || cli_001 from venda where ven_001 = 1")),
            QStringLiteral("5 2 1 98765432100 2"));

  // Reopened, the customer's name shows without a warning; more than 99 people
  // is refused.
  msgs.mensagens.clear();
  TRegrasControleMesaPessoas r(db, 1, 1);
  ASSERT_TRUE(r.Carrega());
  EXPECT_EQ(r.Dados.nome_cliente, QStringLiteral("José Lima"));
  r.Dados.nro_pessoas = 120;
  EXPECT_FALSE(r.Salva());
  EXPECT_EQ(r.Dados.nro_pessoas, 99);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Número máximo de pessoas é 99!")});
  EXPECT_EQ(Inteiro(QStringLiteral("select nro_pessoas from venda where ven_001 = 1")), 5);
}

}  // namespace
