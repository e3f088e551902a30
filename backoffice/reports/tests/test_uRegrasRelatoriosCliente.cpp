// The customer reports' rows against the rows the fixture wrote: the sales
// history by situation, kind and customer, summed per customer, its totals and
// the lines of the sales; the period buttons; the manual account movements; the
// birthdays of a month with the last sale.
#include "BaseClientes.h"
#include "uRegrasRelatoriosCliente.h"

namespace {

class RegrasClientes : public BaseClientes {
 protected:
  TRegrasHistoricoVendasCliente Historico() {
    TRegrasHistoricoVendasCliente r(db, 1);
    r.filtros.inicio = QDate(2024, 6, 10);
    r.filtros.fim = QDate(2024, 6, 11);
    return r;
  }
};

const QStringList kColunasVenda = {"ven_001", "numero", "cliente", "telefone1", "usuario", "tipo", "data",
                                   "total_venda", "desconto", "acrescimo", "situacao", "vendedor"};

TEST_F(RegrasClientes, TheHistoryListsTheSalesOfTheSituationKindAndCustomer) {
  struct Caso {
    const char* caso;
    std::function<void(TFiltrosHistorico&)> filtra;
    QStringList colunas;
    QStringList linhas;
  };
  const auto situacao = [](TSituacaoHistorico s) { return [=](TFiltrosHistorico& f) { f.situacao = s; }; };
  const std::vector<Caso> casos = {
      // Open, pre-closed, in transit and closed, never the cancelled one; the
      // period's last second in, the midnight after it out; no customer: an
      // empty name.
      {"all", [](TFiltrosHistorico&) {}, kColunasVenda,
       {"101|1|ALICE|1111|ANA|MESA 01|10/06 12:00|100.00|5.00|10.00|EM ABERTO|BETO",
        "102|2|ALICE|1111|ANA|COMANDA 7|10/06 13:00|50.00|0.00|0.00|PRÉ-FECHAMENTO|",
        "103|3|BRUNO|3333|BETO|Delivery|11/06 20:00|30.00|0.00|3.00|EM TRÂNSITO|",
        "104|4|||ANA|Balcão|11/06 21:00|20.00|2.00|0.00|ENCERRADO|",
        "105|5|||ANA|PDV|11/06 23:59|15.00|0.00|0.00|ENCERRADO|"}},
      {"open", situacao(TSituacaoHistorico::EmAberto), {"ven_001"}, {"101", "102", "103"}},
      {"closed", situacao(TSituacaoHistorico::Encerradas), {"ven_001"}, {"104", "105"}},
      {"tables", [](TFiltrosHistorico& f) { f.tipo_venda = 1; }, {"ven_001", "tipo"}, {"101|MESA 01"}},
      {"tabs", [](TFiltrosHistorico& f) { f.tipo_venda = 4; }, {"ven_001"}, {"102"}},
      {"PDV", [](TFiltrosHistorico& f) { f.tipo_venda = 5; }, {"ven_001"}, {"105"}},
      {"customer 1", [](TFiltrosHistorico& f) { f.cod_cliente = 1; }, {"ven_001"}, {"101", "102"}},
      {"customer 2 by counter", [](TFiltrosHistorico& f) {
         f.cod_cliente = 2;
         f.tipo_venda = 3;
       }, {"ven_001"}, {}},
      // Per customer, smallest sum first; the two sales without a customer under
      // one empty name.
      {"summed", [](TFiltrosHistorico& f) { f.relatorio = THistoricoVendas::Somatoria; },
       {"cliente", "telefone1", "total_venda", "desconto", "acrescimo"},
       {"BRUNO|3333|30.00|0.00|3.00", "||35.00|2.00|0.00", "ALICE|1111|150.00|5.00|10.00"}},
      {"summed open", [](TFiltrosHistorico& f) {
         f.relatorio = THistoricoVendas::Somatoria;
         f.situacao = TSituacaoHistorico::EmAberto;
       }, {"cliente", "total_venda"}, {"BRUNO|30.00", "ALICE|150.00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    TRegrasHistoricoVendasCliente r = Historico();
    c.filtra(r.filtros);
    auto q = r.Abre(r.MontaSqlVendas());
    EXPECT_EQ(Linhas(*q, c.colunas), c.linhas);
  }
}

TEST_F(RegrasClientes, TheConditionsTakeTheLineOfTheQueryTheyAreGivenAndTheTotalsSumTheSales) {
  TRegrasHistoricoVendasCliente r = Historico();
  r.filtros.cod_cliente = 1;
  r.filtros.tipo_venda = 1;
  const QStringList linhas = r.MontaSqlVendas().Linhas();
  ASSERT_GE(linhas.size(), 3);
  EXPECT_EQ(linhas.mid(1, 3), QStringList({"and v.ven_024 = :tipo_venda", "and v.cli_001 = :cod_cliente",
                                           "and v.sit_001 in (1, 8, 21, 6)"}));
  EXPECT_EQ(r.MontaSqlVendas().Valores().value("tipo_venda").toString(), "M");

  const struct {
    TSituacaoHistorico situacao;
    THistoricoVendas relatorio;
    const char* totais;
  } casos[] = {{TSituacaoHistorico::Todas, THistoricoVendas::Resumido, "215.00|7.00|13.00"},
               {TSituacaoHistorico::EmAberto, THistoricoVendas::Resumido, "180.00|5.00|13.00"},
               {TSituacaoHistorico::Todas, THistoricoVendas::Somatoria, "215.00|7.00|13.00"}};
  for (const auto& c : casos) {
    TRegrasHistoricoVendasCliente t = Historico();
    t.filtros.situacao = c.situacao;
    t.filtros.relatorio = c.relatorio;
    auto q = t.Abre(t.MontaSqlTotais());
    EXPECT_EQ(Linhas(*q, {"total", "total_desconto", "total_acrescimo"}), QStringList{c.totais});
  }
}

TEST_F(RegrasClientes, TheLinesOfTheSalesComeOnlyWhileFlaggedWithoutCancelledOnes) {
  TRegrasHistoricoVendasCliente r = Historico();
  auto q = r.Abre(r.MontaSqlItens(true));
  // The size's name after a line sold by size; a line at zero has no discount
  // share instead of a division by zero.
  EXPECT_EQ(Linhas(*q, {"ven_001", "item", "descricao", "quantidade", "unitario", "desconto", "acrescimo", "total",
                        "garcom", "perc_desconto", "fracionado"}),
            QStringList({"101|1|CHOPP|2.00|10.00|0.00|0.00|20.00|BETO|0.00|N",
                         "101|2|PIZZA (GRANDE)|1.00|80.00|10.00|5.00|75.00|BETO|11.76|N",
                         "101|4|CHOPP|0.00|0.00|0.00|0.00|0.00|BETO|0.00|N",
                         "104|1|CHOPP|2.00|10.00|2.00|0.00|18.00|ANA|10.00|N"}));
  auto nenhum = r.Abre(r.MontaSqlItens(false));
  EXPECT_TRUE(nenhum->Eof());
}

TEST(PeriodoRapido, EachButtonGivesItsDays) {
  const struct {
    TPeriodoRapido periodo;
    QDate hoje, inicio, fim;
  } casos[] = {
      {TPeriodoRapido::Hoje, {2025, 1, 15}, {2025, 1, 15}, {2025, 1, 15}},
      {TPeriodoRapido::Ontem, {2025, 3, 1}, {2025, 2, 28}, {2025, 2, 28}},
      {TPeriodoRapido::Ontem, {2025, 1, 1}, {2024, 12, 31}, {2024, 12, 31}},
      {TPeriodoRapido::MesAtual, {2024, 2, 10}, {2024, 2, 1}, {2024, 2, 29}},
      {TPeriodoRapido::MesAtual, {2025, 12, 31}, {2025, 12, 1}, {2025, 12, 31}},
      // January's previous month is December of the year before.
      {TPeriodoRapido::MesAnterior, {2025, 1, 15}, {2024, 12, 1}, {2024, 12, 31}},
      {TPeriodoRapido::MesAnterior, {2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}},
  };
  for (const auto& c : casos) {
    const auto [inicio, fim] = PeriodoRapido(c.periodo, c.hoje);
    EXPECT_EQ(inicio, c.inicio) << c.hoje.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(fim, c.fim) << c.hoje.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(RegrasClientes, AccountMovementsAreTheManualOnesOfThePeriodByCustomerKindAndDate) {
  const QStringList colunas = {"cliente", "tipo", "valor", "data", "observacao", "usuario", "saldo_atual",
                               "limite_credito"};
  const struct {
    int cliente;
    QStringList linhas;
  } casos[] = {
      // The debit written by a sale is not listed, nor what falls outside the
      // period or belongs to the other company.
      {0,
       {"ALICE|Crédito|100.00|10/06 09:00|DEPÓSITO|ANA|50.00|200.00",
        "ALICE|Débito|30.00|11/06 23:59|AJUSTE|ANA|50.00|200.00", "BRUNO|Crédito|25.00|11/06 10:00|PIX|BETO|-20.00|100.00"}},
      {2, {"BRUNO|Crédito|25.00|11/06 10:00|PIX|BETO|-20.00|100.00"}},
      {3, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cliente);
    auto q = AbreRelatorioCliente(db, MontaSqlMovimentoContaCliente(c.cliente), 1, QDate(2024, 6, 10),
                                  QDate(2024, 6, 11));
    if (c.linhas.isEmpty()) {
      EXPECT_EQ(q, nullptr);
      continue;
    }
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Linhas(*q, colunas), c.linhas);
  }
}

TEST_F(RegrasClientes, BirthdaysComeByDayOfTheMonthWhateverTheYearWithTheLastSale) {
  const QStringList colunas = {"cli_001", "cli_002", "data_nascimento", "ultima_compra", "observacao", "email"};
  const struct {
    int mes;
    QStringList linhas;
  } casos[] = {
      // The last sale of any status, of this company only.
      {3,
       {"2|BRUNO|01/03/2001|12/06 00:00||", "1|ALICE|15/03/1960|20/06 18:30|VIP|alice@x.br",
        "3|CARLA|20/03/1950|||"}},
      {4, {"4|DANI|01/04/1990|||"}},
      {5, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mes);
    auto q = AbreRelatorioCliente(db, MontaSqlAniversariantes(c.mes), 1);
    if (c.linhas.isEmpty()) {
      EXPECT_EQ(q, nullptr);
      continue;
    }
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Linhas(*q, colunas), c.linhas);
  }
}

}  // namespace
