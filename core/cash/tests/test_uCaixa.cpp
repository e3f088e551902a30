// The cash register against a real database: opening and its refusals, the blind
// closing and its refusals, supply and withdrawal, the status figures of a fixture
// register and the text statements.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "CaixaFixture.h"
#include "EstacaoConcorrente.h"
#include "Transacao.h"
#include "uFuncoesCaixa.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaixaAberturaFechamento.h"
#include "uCaixaLancaMovimento.h"
#include "uCaixaStatus.h"
#include "uCaminhos.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

// The registers are numbered per company: company 1 already has number 3 and company 2 number 7,
// so the next one of company 1 is 4 and not 8.
TEST_F(Caixa, OpeningWritesTheRegisterAndItsItemOneAndTheIdOfItsOwnRow) {
  // Another company's registers do not count for the numbering.
  tdb.Exec("insert into empresas (emp_001, emp_002) values (2, 'Outra');"
           "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao) values (7, 2, 1, 4), (3, 1, 2, 1);");
  // The arguments run: opening value, shift, user, note, terminal.
  const int id = regras->AbreCaixa(0, 2, 1, "troco inicial", "CAIXA01");
  EXPECT_EQ(id, 4);
  // Situation 4 is an open register and 1 a closed one; the closing tests below move a row from
  // one to the other.
  EXPECT_EQ(Inteiro("select count(*) from caixa where id_empresa=1 and id_caixa=4 and id_situacao=4 and id_usuario=1"
                    " and periodo_abertura=2 and terminal='CAIXA01' and valor_inicial=0"),
            1);
  // Item 1 is the opening itself, an entry with neither classification nor payment form. It is
  // written even for a value of zero, so the first movement of a register is item 2.
  EXPECT_EQ(Inteiro("select count(*) from caixaitem where id_empresa=1 and id_caixa=4 and item=1 and tipo_movimento='E'"
                    " and valor=0 and observacao='troco inicial' and classificacao is null and id_formapgto is null"),
            1);
  servicos->carregaCaixaUsuario();
  EXPECT_EQ(SessaoAtual.iIDCaixa, 4);
  // User 2's only register, number 3, is closed. The refusal comes from number 4, which user 1 has
  // just opened.
  EXPECT_EQ(regras->RecusaAbertura(2), "O caixa já encontra-se aberto!");
}

// RecusaAbertura only looks beforehand. AbreCaixa has to refuse by itself, returning 0, because
// two stations may both have looked before either one wrote.
TEST_F(Caixa, ASecondOpeningIsRefusedInsideTheInsertUnlessRegistersAreKeptPerStation) {
  ASSERT_GT(regras->AbreCaixa(50, 0, 1, {}, "CAIXA01"), 0);
  // Another station that checked before the first opening landed.
  EXPECT_EQ(regras->AbreCaixa(10, 0, 2, {}, "CAIXA02"), 0);
  // The refused call left no row behind, so the 0 is not just a return value.
  EXPECT_EQ(Inteiro("select count(*) from caixa"), 1);

  // From here on the open register is held per station: CAIXA01 is taken by user 1, while CAIXA02
  // is still free for user 2.
  tdb.Exec("update empresas set b_pdv_nao_coletivo=true");
  EXPECT_EQ(regras->AbreCaixa(10, 0, 2, {}, "CAIXA01"), 0);  // the same station
  EXPECT_GT(regras->AbreCaixa(10, 0, 2, {}, "CAIXA02"), 0);
  // A user holds one open register whatever the station.
  SessaoAtual.iIDCaixa = 0;
  // With no register in the session, the refusal names the terminal where user 1's register is
  // open.
  EXPECT_EQ(regras->RecusaAbertura(1), "O usuário já possui um caixa aberto no terminal CAIXA01 !");
}

// Each case sets the three company flags, builds the sales it needs, has Ana open a register and
// compares the whole refusal text. An empty text means that the closing may go on.
TEST_F(Caixa, ClosingRefusals) {
  struct Caso {
    const char* nome;
    bool outro_usuario, venda_aberta, pag_antecipado;  // company flags
    int usuario;                                        // who authorises the closing
    // V adds the two sales and P the advance payments on sale 10, so P is used only together with
    // V.
    const char* vendas;                                 // fixture
    QString recusa;
  } casos[] = {
      {"opener closes", false, false, false, 1, "", ""},
      {"another user", false, false, false, 2, "",
       "Não é possível fechar o caixa, somente o usuário de abertura tem permissão para fechar!\r\nUsuário de abertura: Ana"},
      {"another user allowed", true, false, false, 2, "", ""},
      {"open sale", false, false, false, 1, "V",
       "Não é possivel fechar este caixa pois existem vendas em aberto :\r\nVenda: 10 | Resp.: Bruno | Tipo: Mesa | "
       "Valor: R$ 35,50"},
      {"open sale allowed", false, true, false, 1, "V", ""},
      {"open sale paid in advance", false, true, false, 1, "VP",
       "Não é possivel fechar este caixa pois existem vendas em aberto que já receberam pagamento (pagamento parcial):"
       "\r\nVenda: 10 | Resp.: Bruno | Tipo: Mesa | Valor: R$ 35,50"},
      {"advance payments allowed", false, true, true, 1, "VP", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Payments go before sales, sales before tables and items before registers, so no row is
    // deleted while another still refers to it. Each case then starts with no sale or register
    // left from the one before.
    tdb.Exec("delete from venda_pag_antecipado; delete from venda; delete from mesa; delete from caixaitem; delete from caixa;");
    tdb.Exec(QStringLiteral("update empresas set b_permite_fechamento_caixa_outro_usuario=%1,"
                            " b_permite_fechamento_caixa_venda_aberta=%2,"
                            " b_permite_fechamento_caixa_venda_pag_antecipado=%3")
                 .arg(c.outro_usuario ? "true" : "false", c.venda_aberta ? "true" : "false",
                      c.pag_antecipado ? "true" : "false")
                 .toStdString());
    ASSERT_GT(regras->AbreCaixa(0, 0, 1, {}, "CAIXA01"), 0);
    // Sale 10 is the one the refusal lists. Sale 11, at situation 1, must not appear in it, though
    // it belongs to the same company and user.
    if (QString(c.vendas).contains('V'))
      tdb.Exec("insert into mesa (mes_001, emp_001, mes_003) values (5, 1, 12);"
               "insert into venda (ven_001, emp_001, ven_024, ven_025, ven_009, sit_001, usu_001_1) values"
               " (10, 1, 'M', 5, 35.5, 8, 2), (11, 1, 'B', null, 9, 1, 2);");
    // The expected refusal shows the sale's own 35,50, not the 10 or the 99 paid in advance.
    if (QString(c.vendas).contains('P'))
      tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_situacao) values"
               " (10, 1, 1, 10, 4), (10, 1, 1, 99, 2);");
    // RecusaFechamento works on the register in the session, so the one just opened must be loaded
    // first. Without this every case would get the answer of the last check below.
    servicos->carregaCaixaUsuario();
    EXPECT_EQ(regras->RecusaFechamento(c.usuario), c.recusa);
  }
  SessaoAtual.iIDCaixa = 0;
  // The last case's register is still open in the table. Clearing the session's number is enough
  // to get this refusal.
  EXPECT_EQ(regras->RecusaFechamento(1), "Não existe caixa aberto para o usuário Ana!");
}

// Two figures are kept apart: what the operator counted, stored as given, and the balance the
// closing works out from the register's own entries.
TEST_F(Caixa, TheBlindClosingStoresTheCountedValuesAndTheServerBalanceOnce) {
  const int id = regras->AbreCaixa(100, 0, 1, {}, "CAIXA01");
  // The balance becomes 100 of the opening + 20 in - 5.25 out = 114.75. Items start at 2 because
  // the opening took item 1.
  tdb.Exec("insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto) values"
           " (1, 1, 2, 'E', 'S', 20, 1), (1, 1, 3, 'S', 'R', 5.25, 1);");
  // The braces hold the counted cash, card, cheque and other values, in this order. They add up to
  // 142.60, which has no effect on the stored balance.
  EXPECT_TRUE(regras->FechaCaixa(id, {110.1, 30, 0, 2.5}, 2, 2, QStringLiteral("Falta troco de 5,25")));
  EXPECT_EQ(Inteiro("select count(*) from caixa where id_caixa=1 and id_situacao=1 and valor_total=114.75"
                    " and valor_informado_dinheiro=110.10 and valor_informado_cartao=30 and valor_informado_cheque=0"
                    " and valor_informado_outros=2.5 and periodo_fechamento=2 and id_usuario_fechamento=2"
                    " and data_fechamento is not null and hora_fechamento is not null"
                    " and observacao='Falta troco de 5,25'"),
            1);
  // A second closing (another station's window) changes nothing.
  EXPECT_FALSE(regras->FechaCaixa(id, {1, 1, 1, 1}, 0, 1));
  // The first count is still there, 110.1 and not 1, so the second closing was refused before it
  // wrote.
  EXPECT_DOUBLE_EQ(Valor("select valor_informado_dinheiro from caixa where id_caixa=1"), 110.1);
}

// Shift 0 runs from 6 to 11 hours, shift 1 from 12 to 18 and shift 2 from 19 to 5, across
// midnight. All 24 hours are tabled, so a moved boundary fails on the very hour it moved.
TEST_F(Caixa, ShiftsByHour) {
  const int esperado[24] = {2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int h = 0; h < 24; ++h) EXPECT_EQ(TRegrasCaixaAberturaFechamento::PeriodoDaHora(h), esperado[h]) << h;
}

TEST_F(Caixa, SupplyAndWithdrawalGoOnlyIntoARegisterStillOpen) {
  const int id = regras->AbreCaixa(0, 0, 1, {}, "CAIXA01");
  TRegrasCaixaLancaMovimento mov(db);
  const auto formas = mov.FormasPagamento(false);
  ASSERT_EQ(formas.size(), 3);  // active forms only
  // With true the list narrows to cash, the form the withdrawal window offers.
  const auto dinheiro = mov.FormasPagamento(true);
  ASSERT_EQ(dinheiro.size(), 1);
  EXPECT_EQ(dinheiro[0].nome, "DINHEIRO");

  // The category is the index in the window's list. Together with the direction it picks the
  // letter stored: S or C for money going in, R or D for money going out.
  struct Caso {
    bool entrada;
    int categoria;
    const char* tipo;
    const char* classe;
    const char* titulo;
  } casos[] = {{true, 0, "E", "S", "RELATÓRIO DE SUPRIMENTO DE CAIXA"},
               {true, 1, "E", "C", "RELATÓRIO DE SUPRIMENTO DE CAIXA"},
               {false, 0, "S", "R", "RELATÓRIO DE RETIRADA DE CAIXA"},
               {false, 1, "S", "D", "RELATÓRIO DE RETIRADA DE CAIXA"}};
  // Starts at the opening's item, so the four movements must land on items 2 to 5.
  int item = 1;
  for (const Caso& c : casos) {
    const TMovimentoCaixa m = TRegrasCaixaLancaMovimento::Movimento(c.entrada, c.categoria);
    EXPECT_EQ(m.tipo_movimento, c.tipo);
    EXPECT_EQ(m.classificacao, c.classe);
    EXPECT_EQ(m.titulo, c.titulo);
    // 12.345 goes in and 12.35 must be stored: the half cent rounds up.
    ASSERT_TRUE(mov.InsereMovimento(id, m, 12.345, 1, "troco", 2));
    ++item;
    // The item number needs an arg call of its own, since the call with several arguments takes
    // strings only. It fills %1 and leaves %2 and %3 for the next call.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from caixaitem where id_caixa=1 and item=%1 and tipo_movimento='%2'"
                                     " and classificacao='%3' and valor=12.35 and id_formapgto=1 and observacao='troco'"
                                     " and id_usuario=2 and data is not null")
                          .arg(item).arg(c.tipo, c.classe)),
              1);
  }
  ASSERT_TRUE(regras->FechaCaixa(id, {}, 0, 1));
  // Once the register is closed the insert reports false rather than throwing.
  EXPECT_FALSE(mov.InsereMovimento(id, TRegrasCaixaLancaMovimento::Movimento(true, 0), 5, 1, {}, 2));
  // The opening and the four movements; the refused 5 left nothing.
  EXPECT_EQ(Inteiro("select count(*) from caixaitem"), 5);
}

TEST_F(Caixa, RegisterClosingAndCashItemsOfAnotherStationNeverInterleave) {
  // Opens with 10, so the closing's total tells whether it saw the sale's 25.
  const int id = regras->AbreCaixa(10, 0, 1, {}, "CAIXA01");
  // A sale's item in flight on station A: the closing on station B waits for it
  // and its total counts it.
  bool esperou = false;
  // Held by pointer so that the second callback below can commit and destroy it while the other
  // station is waiting.
  auto t = std::make_unique<TransacaoBanco>(db);
  // Written inside the open transaction: until the commit, no other connection can read this item.
  TRotinasCaixa(db, 1, 1).LancaItemCaixa(id, 1, "E", 25, "venda", 0, 0, 0, false, "V", 0, 0);
  std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        // The second station works on its own connection, with services and rules built over it,
        // as a separate program would.
        TServicosMenu s(b);
        // A closing that returns false is turned into an exception, or it would pass as done.
        if (!TRegrasCaixaAberturaFechamento(b, s).FechaCaixa(id, {}, 0, 1)) throw std::runtime_error("não fechou");
      },
      [&] {
        t->Commit();
        t.reset();
      },
      esperou);
  EXPECT_TRUE(esperou);
  EXPECT_EQ(erro, "");
  // 10 of the opening + 25 of the sale. A closing that had not waited would have stored 10.
  EXPECT_EQ(Inteiro("select valor_total::integer from caixa where id_caixa = 1"), 35);
  // Once closed, no item goes in, whichever station tries.
  EXPECT_THROW(TRotinasCaixa(db, 1, 1).LancaItemCaixa(id, 1, "E", 5, "venda", 0, 0, 0, false, "V", 0, 0),
               std::exception);
  // The opening and the sale's item. On a closed register LancaItemCaixa throws, where
  // InsereMovimento returns false, so a sale cannot carry on without noticing.
  EXPECT_EQ(Inteiro("select count(*) from caixaitem"), 2);
}

// Compares the slip character by character, printer tags and CR LF included, so any change of
// layout shows here.
TEST_F(Caixa, TheSlipOfAMovement) {
  TDadosReciboMovimento d;
  d.movimento = TRegrasCaixaLancaMovimento::Movimento(false, 0);
  d.usuario = "Bruno";
  d.id_caixa = 7;
  d.abertura = QDateTime(QDate(2026, 12, 16), QTime(8, 5));
  d.lancamento = QDateTime(QDate(2026, 12, 16), QTime(15, 30));
  d.valor = 1234.5;
  // 50 characters go in and 44 are expected in the slip: a longer note is cut, not wrapped.
  d.observacao = QString(50, 'x');
  // The slip is ruled at 42 columns. The title has 30 characters and gets 6 spaces on each side to
  // fill them.
  const QString r(42, '-');
  EXPECT_EQ(TRegrasCaixaLancaMovimento::TextoRecibo(d),
            "</zera>\r\n<n>      RELATÓRIO DE RETIRADA DE CAIXA      </n>\r\n" + r +
                "\r\nUSUARIO DO CAIXA: Bruno  CAIXA N: 7\r\nDATA ABERTURA:   16/12/2026 08:05\r\n"
                "DATA LANCAMENTO: 16/12/2026 15:30\r\nRetirada/Sangria: R$ 1234,50\r\n" +
                r + "\r\nOBSERVAÇÃO\r\n" + QString(44, 'x') + "\r\n\r\n\r\n\r\n" + r + "\r\nASSINATURA\r\n</corte_total>");
}

// Checks the figures the status window shows against the movements of the fixture, then the totals
// per payment form and the cash check derived from the same rows.
TEST_F(CaixaFixture, TheStatusFiguresOfARegister) {
  TRegrasCaixaStatus st(db);
  const auto lista = st.FiltraCaixaData(QDate(2026, 12, 16), QDate(2026, 12, 16), 1, false, 1);
  // Ana's registers of the day: the one opened at midnight of the next day belongs
  // to the next day, and Bruno's is not hers to see.
  ASSERT_EQ(lista.size(), 1);
  // True lifts the limit to the user's own registers, and Bruno's joins Ana's.
  EXPECT_EQ(st.FiltraCaixaData(QDate(2026, 12, 16), QDate(2026, 12, 16), 1, true, 1).size(), 2);
  EXPECT_EQ(st.FiltraCaixaData(QDate(2026, 12, 17), QDate(2026, 12, 17), 1, true, 1).size(), 1);
  const QVariantMap& c = lista[0];
  // Sums are left written out so that each addend can be matched to a movement of the fixture. The
  // balance comes to 162 and the cash payments to 130; the counted 160 is therefore 2 short.
  const std::pair<const char*, double> esperado[] = {
      {"total_mesa", 107},  // the cancelled sale's closing is not valid: only sale 1 counts
      {"total_balcao", 20},
      {"total_delivery", 0},
      {"qtde_vendas_mesa", 2},
      {"qtde_vendas_balcao", 1},
      {"total_desconto_item", 1},
      {"total_desconto_venda", 5},
      {"total_descontos", 6},
      {"acrescimo_venda", 10},
      {"valor_couvert", 2},
      {"total_suprimento", 25},
      {"total_retirada", 40},
      {"total_estorno", 30},
      {"total_pagamento_dinheiro", 50 + 60 + 20 + 30 - 30 + 25 - 25},  // receipts minus reversals, opening added
      {"total_pagamento_credito", 47},
      {"saldo", 50 + 60 + 47 + 20 + 30 - 30 + 25 - 40},
      {"total_informado", 160},
      {"diferenca", 160 - 162},  // counted minus system
  };
  // Sent to the message so that a failure tells which figure is wrong.
  for (const auto& [campo, v] : esperado) EXPECT_DOUBLE_EQ(c.value(campo).toDouble(), v) << campo;
  EXPECT_EQ(c.value("nome_usuario").toString(), "Ana");
  EXPECT_EQ(c.value("nome_usuario_fechamento").toString(), "Bruno");
  EXPECT_EQ(c.value("desc_status").toString(), "ENCERRADO");

  // The checks by position rest on the row order: credit card, then cash at the counter, then cash
  // at the tables. The card's 47 and the last row's 60 make the 107 of total_mesa.
  const auto formas = st.TotaisFormaPagamento(1, 1);
  ASSERT_EQ(formas.size(), 3);  // the cancelled sale's receipt is left out
  EXPECT_EQ(formas[0].value("desc_forma").toString(), "CARTAO CREDITO");
  EXPECT_EQ(formas[1].value("tipo_venda").toString(), "Balcão");
  EXPECT_DOUBLE_EQ(formas[2].value("total_forma").toDouble(), 60);
  EXPECT_EQ(formas[2].value("tipo_venda").toString(), "Mesa");

  const auto conf = st.Conferencia(1, 1);
  ASSERT_EQ(conf.size(), 2);
  EXPECT_EQ(conf[1].value("desc_forma").toString(), "DINHEIRO");
  // Comes to 115: opening, cash receipts and supply less withdrawals. The detailed statement sets
  // it against the counted 100 and prints -15,00.
  EXPECT_DOUBLE_EQ(conf[1].value("total_forma").toDouble(), 50 + 60 + 20 + 25 - 40);
}

// The statement takes its figures from the structure filled here, so the second half can leave the
// lists empty and reach the case without receipts.
TEST_F(CaixaFixture, TheDetailedStatementAddsUpAndDividesByNothingWhenThereAreNoReceipts) {
  TRegrasCaixaStatus st(db);
  TDadosRelatorioCaixa d;
  d.caixa = st.Caixa(1, 1);
  d.produtos = st.ProdutosVendidos(1, 1, false);
  d.produtos_faturamento = st.ProdutosVendidos(1, 1, true);
  d.totais_forma = st.TotaisFormaPagamento(1, 1);
  d.suprimentos = st.Suprimentos(1, 1);
  d.retiradas = st.Retiradas(1, 1);
  d.conferencia = st.Conferencia(1, 1);
  const QStringList linhas = RelatorioDetalhadoCaixa(d).split("\r\n");
  // Matches whole lines, so padding and column positions are checked along with the values.
  auto tem = [&](const QString& l) { return linhas.contains(l); };
  EXPECT_TRUE(tem("RESPONSAVEL CAIXA:Ana                   "));
  EXPECT_TRUE(tem("DATA ABERTURA:    16/12/2026  HRS:08:00 "));
  EXPECT_TRUE(tem("Produtos:                        R$ 120,00"));
  EXPECT_TRUE(tem("Faturamento Liquido:             R$ 112,00"));  // 120 + 10 + 25 + 2 - 5 - 40
  EXPECT_TRUE(tem("Total Caixa:                     R$ 162,00"));
  // The share of each form in the receipts: 80 / 127 = 62,99% here and 47 / 127 = 37,01% for the
  // card.
  EXPECT_TRUE(tem("DINHEIRO                   80,00    62,99%"));
  EXPECT_TRUE(tem("CARTAO CREDITO             47,00    37,01%"));
  EXPECT_TRUE(tem("TOTAL VENDA LIQUIDA:   R$ 127,00"));
  // Two sales for 107,00 give the average of 53,50 in the middle column.
  EXPECT_TRUE(tem("MESA               2    53,50       107,00"));
  EXPECT_TRUE(tem("BEBIDAS                4,0           40,00"));
  EXPECT_TRUE(tem("DINHEIRO        115,00    100,00    -15,00"));
  EXPECT_TRUE(tem("<n>DIFERENCA:        </n><e>R$ -2,00  </e>"));
  // The text ends in CR LF, so the split leaves an empty last piece and the paper cut is the one
  // before it.
  EXPECT_EQ(linhas.last(), "");
  EXPECT_EQ(linhas[linhas.size() - 2], "</corte_total>");

  // Only the register is filled in. The receipts then total zero, and the share must print as
  // 0,00% instead of being divided by it.
  TDadosRelatorioCaixa vazio;
  vazio.caixa = st.Caixa(2, 1);
  const QStringList l2 = RelatorioDetalhadoCaixa(vazio).split("\r\n");
  EXPECT_TRUE(l2.contains(QString(28, QLatin1Char(' ')) + "0,00     0,00%"));
}

TEST_F(CaixaFixture, TheSummaryStatementFillsItsColumnsAndCarriesOnlyLabelsWithoutColumns) {
  TRegrasCaixaStatus st(db);
  const QVariantMap c = st.Caixa(1, 1);
  // 48 is the paper's width in characters; the label goes to the left edge and the value to the
  // right.
  const QStringList linhas = RelatorioResumidoCaixa(c, 48).split("\r\n");
  EXPECT_EQ(linhas[0], "</zera>************** INFORMACÕES CAIXA ***************");
  EXPECT_TRUE(linhas.contains("STATUS                                 ENCERRADO"));
  EXPECT_TRUE(linhas.contains("DIFERENÇA                               R$ -2,00"));
  EXPECT_TRUE(linhas.contains("QTD. VENDAS MESA                               2"));
  // Lines that begin with a printer tag and empty ones are left out, since tags are characters in
  // the text but take no column on paper. Every other line must fill the 48 exactly.
  for (const QString& l : linhas) {
    if (!l.startsWith("<") && !l.isEmpty() && !l.endsWith("</corte_total>")) {
      EXPECT_EQ(l.size(), 48) << l.toStdString();
    }
  }
  // With a width of 0 there is no column for the value, so the label stands alone on its line.
  const QStringList sem = RelatorioResumidoCaixa(c, 0).split("\r\n");
  EXPECT_TRUE(sem.contains("STATUS"));
}

// The printout joins what the operator typed with the totals read from the register, and both show
// up in the checks: the typed cash of 100,00 and the received 127,00.
TEST_F(CaixaFixture, TheClosingPrintoutListsThePaymentFormTotalsAndCutsLongTexts) {
  TDadosImpressaoCaixa d;
  d.titulo = "FECHAMENTO DE CAIXA";
  d.abertura = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
  d.usuario_abertura = "Ana";
  d.usuario_fechamento = "Bruno";
  d.terminal = "CAIXA01";
  d.observacao = "nota <corte> " + QString(40, 'n');
  d.valores = {100, 60, 0, 0};
  d.fechamento = true;
  // Read from the database beforehand; TextoImpressao only lays the data out.
  d.totais = TotaisFormaPagamento(db, 1, 1);
  d.agora = QDateTime(QDate(2026, 12, 16), QTime(23, 1));
  const QString t = TRegrasCaixaAberturaFechamento::TextoImpressao(d);
  const QStringList l = t.split("\r\n");
  EXPECT_TRUE(l.contains("DINHEIRO:             100,00"));
  EXPECT_TRUE(l.contains("CARTAO CREDITO   E  Mesa             47,00"));
  // 47 by card + 60 and 20 in cash. The typed 100 and 60 do not enter this total.
  EXPECT_TRUE(l.contains("TOTAL:                             127,00"));
  EXPECT_FALSE(t.contains("<corte>"));  // the note cannot become a printer command
  EXPECT_TRUE(t.endsWith("DATA: 16/12/2026 23:01\r\n</corte_total>"));

  // The totals are still in the structure, so it is the flag alone that keeps the block out of an
  // opening's printout.
  d.fechamento = false;
  EXPECT_FALSE(TRegrasCaixaAberturaFechamento::TextoImpressao(d).contains("TOTALIZADOR"));
}

}  // namespace
