// The house summary on a register of company 1: the figures per sale type, the
// movements, discounts and payments per kind of its most recent register, the
// open service, the grand figure; a company without any register; the window.
//
// Register 2 (closed, the company's newest; register 1 is older) opened with
// 100 in cash and holds:
//   sale 50 table: 40 cash + 30 credit card (closing 50), and a reversal of 10
//     of the card payment
//   sale 51 delivery: 25 debit card (closing 51)
//   sale 52 counter: 10 cheque, 5 meal voucher, 7 on the store-credit form
//   sale 53 an open tab: an advance of 20 in cash, reversed
//   sale 54 PDV: 15 in cash whose closing was cancelled
//   a supply of 50, a withdrawal of 30, another credit of 12, another debit of 4
// Open: two tables (40, 1060), a delivery (25), the tab (15), a counter sale (9).
// Company 2 has a newer register, company 3 none.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "BaseRelatorios.h"  // PrintTo of QString
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uRegrasResumodacasa.h"
#include "uResumodacasa.h"
#include "uSessao.h"

namespace {

constexpr char kCasa[] = R"SQL(
insert into empresas (emp_001, emp_002, emp_003) values (1, 'Casa', 'Casa'), (2, 'Outra', 'Outra'), (3, 'Nova', 'Nova');
insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado) values
  (1, 1, 'DINHEIRO', 1, false), (2, 1, 'CRÉDITO', 3, false), (3, 1, 'DÉBITO', 4, false), (4, 1, 'CHEQUE', 2, false),
  (5, 1, 'VALE', 10, false), (6, 1, 'FIADO', 5, true), (1, 2, 'DINHEIRO', 1, false);
insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, valor_inicial, valor_informado_dinheiro,
                   valor_informado_cartao, valor_informado_cheque, valor_informado_outros) values
  (1, 1, 1, 1, 0, null, null, null, null), (2, 1, 1, 1, 100, 150, 45, 10, null), (3, 2, 1, 4, 0, null, null, null, null);
insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_007, ven_008, ven_009, nro_pessoas,
                   nro_couvert_f, nro_couvert_m, valor_couvert_f, valor_couvert_m) values
  (49, 1, 'M', 1, '2024-06-09 12:00', null, null, 999, null, null, null, null, null),
  (50, 1, 'M', 1, '2024-06-10 12:00', 2, 13, 70, 4, 1, 1, 5, 3),
  (51, 1, 'D', 1, '2024-06-10 13:00', 0, 3, 25, 1, null, null, null, null),
  (52, 1, 'B', 1, '2024-06-10 14:00', 1, null, 22, null, null, null, null, null),
  (53, 1, 'C', 8, '2024-06-10 15:00', null, null, 15, null, null, null, null, null),
  (54, 1, 'P', 1, '2024-06-10 16:00', null, null, 15, null, null, null, null, null),
  (60, 1, 'M', 8, '2024-06-10 17:00', null, null, 40, null, null, null, null, null),
  (61, 1, 'M', 8, '2024-06-10 17:00', null, null, 1060, null, null, null, null, null),
  (62, 1, 'D', 8, '2024-06-10 17:00', null, null, 25, null, null, null, null, null),
  (63, 1, 'B', 8, '2024-06-10 17:00', null, null, 9, null, null, null, null, null),
  (64, 1, 'M', 2, '2024-06-10 17:00', null, null, 33, null, null, null, null, null),
  (50, 2, 'M', 1, '2024-06-10 12:00', 9, 9, 5000, 9, null, null, null, null),
  (51, 2, 'M', 8, '2024-06-10 12:00', null, null, 700, null, null, null, null, null),
  (70, 3, 'M', 8, '2024-06-10 12:00', null, null, 10, null, null, null, null, null),
  (71, 3, 'C', 8, '2024-06-10 12:00', null, null, 5.5, null, null, null, null, null);
insert into vendaitem (emp_001, ven_001, ite_001, ite_002, ite_003, ite_005, desconto) values
  (1, 50, 1, 1, 40, 39, 1), (1, 50, 2, 1, 30.5, 30, 0.5), (1, 51, 1, 1, 25, 25, 0), (1, 52, 1, 1, 22.25, 22, 0.25),
  (2, 50, 1, 1, 5000, 4000, 1000);
insert into encerravenda (enc_001, emp_001, ven_001, enc_002, enc_003, sit_001) values
  (50, 1, 50, '2024-06-10 12:30', 70, 1), (51, 1, 51, '2024-06-10 13:30', 25, 1),
  (52, 1, 52, '2024-06-10 14:30', 22, 1), (54, 1, 54, '2024-06-10 16:30', 15, 2),
  (49, 1, 49, '2024-06-09 12:30', 999, 1), (50, 2, 50, '2024-06-10 12:30', 5000, 1);
insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values
  (1, 50, 1, 40, 1), (1, 50, 2, 30, 2), (1, 51, 1, 25, 3), (1, 52, 1, 10, 4), (1, 52, 2, 5, 5), (1, 52, 3, 7, 6),
  (1, 54, 1, 15, 1), (1, 49, 1, 999, 1), (2, 50, 1, 5000, 1);
insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto, id_venda,
                       id_encerravenda, item_encerravenda, antecipado) values
  (1, 1, 1, 'E', 'V', 999, 1, 49, 49, 1, false),
  (1, 2, 1, 'E', null, 100, 1, null, null, null, false),
  (1, 2, 2, 'E', 'V', 40, 1, 50, 50, 1, false),
  (1, 2, 3, 'E', 'V', 30, 2, 50, 50, 2, false),
  (1, 2, 4, 'E', 'V', 25, 3, 51, 51, 1, false),
  (1, 2, 5, 'E', 'V', 10, 4, 52, 52, 1, false),
  (1, 2, 6, 'E', 'V', 5, 5, 52, 52, 2, false),
  (1, 2, 7, 'E', 'V', 7, 6, 52, 52, 3, false),
  (1, 2, 8, 'E', 'V', 20, 1, 53, null, null, true),
  (1, 2, 9, 'S', 'E', 20, 1, 53, null, null, true),
  (1, 2, 10, 'E', 'V', 15, 1, 54, 54, 1, false),
  (1, 2, 11, 'S', 'E', 10, 2, 50, null, null, false),
  (1, 2, 12, 'E', 'S', 50, 1, null, null, null, false),
  (1, 2, 13, 'S', 'R', 30, 1, null, null, null, false),
  (1, 2, 14, 'E', 'C', 12, 1, null, null, null, false),
  (1, 2, 15, 'S', 'D', 4, 1, null, null, null, false),
  (2, 3, 1, 'E', 'V', 5000, 1, 50, 50, 1, false);
)SQL";

class ResumoCasa : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(kCasa);
    db = tdb.Open(QStringLiteral("conexao_resumo"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_resumo"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // The named fields as "name=value" (numbers with two decimals, null as "").
  static QStringList Campos(const QVariantMap& linha, const QStringList& nomes) {
    QStringList r;
    for (const QString& n : nomes) {
      const QVariant v = linha.value(n);
      r << n + u'=' + (v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2));
    }
    return r;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(ResumoCasa, TheNewestRegistersFiguresPerSaleTypeMovementAndPaymentKind) {
  const QVariantMap f = TRegrasResumodacasa(db, 1).Finalizados();
  EXPECT_EQ(f.value("id_caixa").toInt(), 2);
  // Sale 50 counts once for its two payments; the open tab's advance counts
  // the tab but adds nothing (no closing line), nor does sale 54's payment of
  // a cancelled closing.
  EXPECT_EQ(Campos(f, {"qtde_vendas_mesa", "qtde_vendas_delivery", "qtde_vendas_balcao", "qtde_vendas_comanda",
                       "qtde_vendas_pdv", "total_mesa", "total_delivery", "total_balcao", "total_comanda",
                       "total_pdv"}),
            (QStringList{"qtde_vendas_mesa=1.00", "qtde_vendas_delivery=1.00", "qtde_vendas_balcao=1.00",
                         "qtde_vendas_comanda=1.00", "qtde_vendas_pdv=1.00", "total_mesa=70.00",
                         "total_delivery=25.00", "total_balcao=22.00", "total_comanda=0.00", "total_pdv=0.00"}));
  EXPECT_EQ(Campos(f, {"total_suprimento", "total_retirada", "total_outros_creditos", "total_outros_debitos",
                       "total_estorno"}),
            (QStringList{"total_suprimento=50.00", "total_retirada=30.00", "total_outros_creditos=12.00",
                         "total_outros_debitos=4.00", "total_estorno=30.00"}));
  // Closed sales 50, 51, 52 and 54 (not the open tab).
  EXPECT_EQ(Campos(f, {"total_desconto_item", "total_desconto_venda", "total_descontos", "nro_pessoas",
                       "nro_couvert_f", "nro_couvert_m", "acrescimo_venda", "valor_couvert"}),
            (QStringList{"total_desconto_item=1.75", "total_desconto_venda=3.00", "total_descontos=4.75",
                         "nro_pessoas=5.00", "nro_couvert_f=1.00", "nro_couvert_m=1.00", "acrescimo_venda=8.00",
                         "valor_couvert=8.00"}));
  // The card reversal lowers the credit card; the advance's reversal leaves
  // the cash alone, which carries the opening amount.
  EXPECT_EQ(Campos(f, {"total_pagamento_debito", "total_pagamento_credito", "total_pagamento_dinheiro",
                       "total_pagamento_cheque", "total_pagamento_outra", "total_pagamento_fiado"}),
            (QStringList{"total_pagamento_debito=25.00", "total_pagamento_credito=20.00",
                         "total_pagamento_dinheiro=175.00", "total_pagamento_cheque=10.00",
                         "total_pagamento_outra=5.00", "total_pagamento_fiado=7.00"}));
  // Entries 314, exits 64; declared 150 + 45 + 10.
  EXPECT_EQ(Campos(f, {"saldo", "diferenca"}), (QStringList{"saldo=250.00", "diferenca=45.00"}));

  const QVariantMap a = TRegrasResumodacasa(db, 1).Atendimento();
  EXPECT_EQ(Campos(a, {"total_mesa", "total_delivery", "total_comanda", "total_geral"}),
            (QStringList{"total_mesa=1100.00", "total_delivery=25.00", "total_comanda=15.00", "total_geral=1140.00"}));
  EXPECT_EQ(TRegrasResumodacasa::TextoTotal(f, a), "R$1.390,00");

  // A newer register, open and still empty, is the one shown.
  tdb.Exec("insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, valor_inicial) values (4, 1, 2, 4, 80)");
  const QVariantMap novo = TRegrasResumodacasa(db, 1).Finalizados();
  EXPECT_EQ(novo.value("id_caixa").toInt(), 4);
  EXPECT_EQ(Campos(novo, {"qtde_vendas_mesa", "total_mesa", "total_pagamento_dinheiro", "saldo", "diferenca"}),
            (QStringList{"qtde_vendas_mesa=0.00", "total_mesa=0.00", "total_pagamento_dinheiro=80.00", "saldo=0.00",
                         "diferenca=0.00"}));
}

TEST_F(ResumoCasa, ACompanyWithoutARegisterShowsTheOpenSalesAlone) {
  const TRegrasResumodacasa r(db, 3);
  const QVariantMap f = r.Finalizados();
  EXPECT_TRUE(f.isEmpty());
  const QVariantMap a = r.Atendimento();
  EXPECT_EQ(Campos(a, {"total_mesa", "total_delivery", "total_comanda", "total_geral"}),
            (QStringList{"total_mesa=10.00", "total_delivery=0.00", "total_comanda=5.50", "total_geral=15.50"}));
  EXPECT_EQ(TRegrasResumodacasa::TextoTotal(f, a), "R$15,50");
  // Nothing open either.
  tdb.Exec("update venda set sit_001 = 1 where emp_001 = 3");
  EXPECT_EQ(TRegrasResumodacasa::TextoTotal(r.Finalizados(), r.Atendimento()), "R$0,00");
}

TEST_F(ResumoCasa, TheWindowShowsBothQueriesAndTheGrandFigure) {
  const struct {
    int empresa;
    const char* total;
    QStringList campos;  // "query_column=text"
  } casos[] = {
      {1, "R$1.390,00",
       {"qrFinalizados_qtde_vendas_mesa=1", "qrFinalizados_total_mesa=70,00", "qrFinalizados_qtde_vendas_comanda=1",
        "qrFinalizados_total_comanda=0,00", "qrFinalizados_total_balcao=22,00", "qrFinalizados_saldo=250,00",
        "qrAtendimento_total_mesa=1.100,00", "qrAtendimento_total_geral=1.140,00"}},
      {3, "R$15,50",
       {"qrFinalizados_qtde_vendas_mesa=", "qrFinalizados_total_mesa=", "qrFinalizados_saldo=",
        "qrAtendimento_total_mesa=10,00", "qrAtendimento_total_comanda=5,50", "qrAtendimento_total_geral=15,50"}},
  };
  for (const auto& c : casos) {
    SessaoAtual.iEmp = c.empresa;
    TfrmResumodacasa frm(nullptr);
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "RESUMO DA CASA");
    EXPECT_EQ(frm.lblTotal->text(), c.total) << c.empresa;
    for (const QString& campo : c.campos) {
      const QString nome = campo.section(u'=', 0, 0);
      const QLabel* l = frm.findChild<QLabel*>(nome);
      ASSERT_NE(l, nullptr) << nome.toStdString();
      EXPECT_EQ(nome + u'=' + l->text(), campo) << c.empresa;
    }
    frm.btSair->click();
    EXPECT_FALSE(frm.isVisible());
  }
  EXPECT_TRUE(msgs.mensagens.empty());
}

}  // namespace
