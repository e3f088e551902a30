// The bank statement's rules on a real database: choosing an account brings
// its balance up to date with what is due (once, whoever chooses it and however
// often), the list and forecast of a period, and the row actions against
// another station's changes.
#include "BaseLancamentocontas.h"
#include "EstacaoConcorrente.h"
#include "Transacao.h"
#include "uFuncoesCaixa.h"
#include "uRegrasContasPagar.h"
#include "uRegrasLancamentocontas.h"
#include "uRegrasLancamentocontasinclusao.h"

namespace {

class Extrato : public BaseLancamentocontas {
 protected:
  TRegrasLancamentocontas Escolhe(int dias = 0, QSqlDatabase conexao = {}) {
    TRegrasLancamentocontas r(conexao.isValid() ? conexao : db, 1);
    EXPECT_EQ(r.EscolheConta("4", hoje.addDays(dias)), "");
    return r;
  }
  // The row of the list with that identifier and id.
  int Linha(const TRegrasLancamentocontas& r, const char* ident, int id) {
    for (int i = 0; i < int(r.linhas.size()); ++i)
      if (r.linhas[size_t(i)].identificador == QLatin1String(ident) && r.linhas[size_t(i)].id_movimento == id) return i;
    return -1;
  }
  QString Estado(int id) {
    return Linhas("select compensado || '/' || id_situacao from tipo_movimento where id_movimento = " +
                  QString::number(id));
  }
};

TEST_F(Extrato, ChoosingAnAccountRefusals) {
  const std::pair<const char*, const char*> casos[] = {
      {"", ""},
      {"  ", ""},
      {"4x", "CODIGO DA CONTA CORRENTE INVALIDO"},
      {"1", "CONTA CORRENTE NÃO ENCONTRADA"},  // company 2's
      {"6", "CONTA CORRENTE NÃO ENCONTRADA"},  // inactive
      {"99", "CONTA CORRENTE NÃO ENCONTRADA"},
  };
  for (const auto& [texto, mensagem] : casos) {
    SCOPED_TRACE(texto);
    TRegrasLancamentocontas r(db, 1);
    EXPECT_EQ(r.EscolheConta(QString::fromUtf8(texto), hoje), QString::fromUtf8(mensagem));
    EXPECT_EQ(r.id_contacorrente, 0);
    EXPECT_EQ(r.Filtra(hoje, hoje), "PREENCHA A CONTA CORRENTE");
  }
  TRegrasLancamentocontas r = Escolhe();
  EXPECT_EQ(r.conta.banco, "BANCO X");
  EXPECT_EQ(r.conta.titular, "CASA");
  EXPECT_DOUBLE_EQ(r.conta.saldo, 100);
}

// Due pending entries enter the balance once; a future one waits for its day
// and is in the forecast meanwhile; a deleted one never counts; compensated
// ones and transfers are in the balance already.
TEST_F(Extrato, DueEntriesEnterTheBalanceOnceAndFutureOnesWait) {
  const int ontem = Movimento(0, -1, 30, 1);
  const int saida = Movimento(1, 0, 50, 1);
  const int amanha = Movimento(0, 1, 20, 1);
  const int excluida = Movimento(0, -1, 999, 1, 2);
  const int antiga = Movimento(0, -2, 7, 0);
  const int transferencia = Movimento(1, 0, 11, 2);
  const int semana = Movimento(0, 7, 5, 1);

  TRegrasLancamentocontas r = Escolhe();
  EXPECT_EQ(Saldo(), "80.00");
  EXPECT_DOUBLE_EQ(r.conta.saldo, 80);
  EXPECT_EQ(Estado(ontem), "0/4");
  EXPECT_EQ(Estado(saida), "0/4");
  EXPECT_EQ(Estado(amanha), "1/4");
  EXPECT_EQ(Estado(excluida), "1/2") << "a deleted entry is left alone";
  EXPECT_EQ(Estado(antiga), "0/4");
  EXPECT_EQ(Estado(transferencia), "0/4") << "marked, not added again";

  // Choosing it again the same day adds nothing.
  Escolhe();
  EXPECT_EQ(Saldo(), "80.00");

  // The list of yesterday..tomorrow: active entries only, outflows negated.
  ASSERT_EQ(r.Filtra(hoje.addDays(-1), hoje.addDays(1)), "");
  ASSERT_EQ(r.linhas.size(), 4u);
  const TLinhaExtrato& s = r.linhas[size_t(Linha(r, "M", saida))];
  EXPECT_DOUBLE_EQ(s.valor, 50);
  EXPECT_DOUBLE_EQ(s.ValorExibido(), -50);
  EXPECT_EQ(Linha(r, "M", excluida), -1);
  EXPECT_EQ(Linha(r, "M", semana), -1) << "outside the period";
  // The forecast counts tomorrow's pending entry, not next week's.
  EXPECT_DOUBLE_EQ(r.previsto, 100);
  EXPECT_EQ(r.TextoPrevisto(), "VALOR PREVISTO EM " + hoje.addDays(1).toString("dd/MM/yyyy") + " R$ 100,00");
  ASSERT_EQ(r.Filtra(hoje, hoje), "");
  EXPECT_DOUBLE_EQ(r.previsto, 80);

  // Tomorrow the account takes it in.
  Escolhe(1);
  EXPECT_EQ(Saldo(), "100.00");
  EXPECT_EQ(Estado(amanha), "0/4");
  EXPECT_EQ(Estado(excluida), "1/2");
  EXPECT_EQ(Estado(semana), "1/4");
}

TEST_F(Extrato, NothingPendingLeavesTheBalanceUntouched) {
  Movimento(0, -3, 40, 0);
  Movimento(1, 0, 40, 1, 2);
  Movimento(0, -1, 40, 1, 4, 5);  // another account's
  Cartao(1, 10, 2, 100, -40);
  tdb.Exec("update encerravendaitem set compensado = 0");
  TRegrasLancamentocontas r = Escolhe();
  EXPECT_DOUBLE_EQ(r.calculo_conta(hoje), 0);
  EXPECT_DOUBLE_EQ(r.calculo_cartao(hoje), 0);
  EXPECT_EQ(Saldo(), "100.00");
  EXPECT_EQ(Saldo(5), "0.00");
}

TEST_F(Extrato, OutflowShownNegatedAndCompensatedLowersTheBalance) {
  const int id = Movimento(1, 5, 50, 1);
  TRegrasLancamentocontas r = Escolhe();
  ASSERT_EQ(r.Filtra(hoje, hoje.addDays(10)), "");
  ASSERT_EQ(r.linhas.size(), 1u);
  EXPECT_DOUBLE_EQ(r.linhas[0].ValorExibido(), -50);
  EXPECT_DOUBLE_EQ(r.previsto, 50);
  EXPECT_EQ(r.RecusaEdicao(0), "");
  EXPECT_EQ(r.Compensa(0), "");
  EXPECT_EQ(Saldo(), "50.00");
  EXPECT_EQ(Estado(id), "0/4");
  // The list still shows it pending: compensating it again is refused by the
  // database's state, and the balance stays.
  EXPECT_EQ(r.Compensa(0), QString::fromUtf8("ESSE TÍTULO JÁ FOI COMPENSADO"));
  EXPECT_EQ(Saldo(), "50.00");
  ASSERT_EQ(r.Filtra(hoje, hoje.addDays(10)), "");
  EXPECT_EQ(r.RecusaEdicao(0), QString::fromUtf8("ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL ALTERAR"));
  EXPECT_EQ(r.Compensa(0), QString::fromUtf8("ESSE TÍTULO JÁ FOI COMPENSADO"));
}

// Between the list's read and the click, another station changes the entry:
// the action writes nothing and says what happened.
TEST_F(Extrato, RowActionsAgainstAnotherStationsChange) {
  struct Caso {
    const char* mudanca;
    bool exclui;  // else compensa
    const char* mensagem;
    const char* estado;
  };
  const Caso casos[] = {
      {"update tipo_movimento set compensado = 0", false, "ESSE TÍTULO JÁ FOI COMPENSADO", "0/4"},
      {"update tipo_movimento set id_situacao = 2", false, "ESSE TÍTULO JÁ FOI BAIXADO OU CANCELADO ANTERIORMENTE",
       "1/2"},
      {"delete from tipo_movimento", false, "NÃO EXISTE LANÇAMENTO A SER EXCLUÍDO", ""},
      {"update tipo_movimento set compensado = 0", true, "ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL EXCLUIR",
       "0/4"},
      {"update tipo_movimento set id_situacao = 2", true, "ESSE TÍTULO JÁ FOI BAIXADO OU CANCELADO ANTERIORMENTE",
       "1/2"},
      {"delete from tipo_movimento", true, "NÃO EXISTE LANÇAMENTO A SER EXCLUÍDO", ""},
      {"select 1", true, "", "1/2"},
      {"select 1", false, "", "0/4"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.mudanca) + (c.exclui ? " / excluir" : " / compensar"));
    tdb.Exec("delete from tipo_movimento; update contacorrente set saldo = 100");
    const int id = Movimento(0, 3, 25, 1);
    TRegrasLancamentocontas r = Escolhe();
    ASSERT_EQ(r.Filtra(hoje, hoje.addDays(3)), "");
    ASSERT_EQ(r.linhas.size(), 1u);
    {
      QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
      QSqlQuery(b).exec(QString::fromLatin1(c.mudanca));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
    EXPECT_EQ(c.exclui ? r.Exclui(0) : r.Compensa(0), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(Estado(id), QString::fromLatin1(c.estado));
    // Only a compensation that ran moves the balance, and by the stored value.
    EXPECT_EQ(Saldo(), !c.exclui && !*c.mensagem ? "125.00" : "100.00");
  }
}

// A card payment of 100,00 at 2,5 % and 30 days is listed 30 days later as
// 97,50 and enters the balance when the account is chosen on that day.
TEST_F(Extrato, CardReceiptNetOfTheFeeOnItsSettlementDay) {
  Cartao(1, 50, 2, 100, 0);     // paid today: settles in 30 days
  Cartao(2, 51, 2, 40, -30);    // paid 30 days ago: settles today
  Cartao(3, 52, 3, 12.34, 0);   // no fee, no settlement days: today
  Cartao(4, 53, 1, 500, -40);   // cash: no bank account
  Cartao(5, 54, 2, 300, -40, 1, 2);  // cancelled closing
  Cartao(1, 60, 2, 1000, -30, 2);    // company 2's closing 1 on its form 2

  TRegrasLancamentocontas r = Escolhe();
  // 39,00 (40 less 2,5 %) and 12,34 today; nothing of company 2.
  EXPECT_EQ(Saldo(), "151.34");
  EXPECT_EQ(Linhas("select enc_001 || '/' || compensado from encerravendaitem where emp_001 = 1 order by enc_001"),
            "1/1;2/0;3/0;4/1;5/1");
  EXPECT_EQ(Linhas("select compensado from encerravendaitem where emp_001 = 2"), "1");
  Escolhe();
  EXPECT_EQ(Saldo(), "151.34");

  ASSERT_EQ(r.Filtra(hoje.addDays(30), hoje.addDays(30)), "");
  ASSERT_EQ(r.linhas.size(), 1u);
  const TLinhaExtrato& l = r.linhas[0];
  EXPECT_EQ(l.identificador, "V");
  EXPECT_EQ(l.data_emissao, hoje.addDays(30));
  EXPECT_DOUBLE_EQ(l.valor, 97.5);
  EXPECT_EQ(l.documento, "1");
  EXPECT_EQ(l.observacao, QString::fromUtf8("VENDA: 50 CARTÃO VISA"));
  EXPECT_EQ(l.tipo, 0);
  EXPECT_EQ(l.compensado, 1);
  EXPECT_DOUBLE_EQ(r.previsto, 151.34 + 97.5);

  ASSERT_EQ(r.Filtra(hoje, hoje), "");
  ASSERT_EQ(r.linhas.size(), 2u);
  EXPECT_EQ(r.linhas[0].observacao, QString::fromUtf8("VENDA: 51 CARTÃO VISA"));
  EXPECT_EQ(r.linhas[1].observacao, QString::fromUtf8("VENDA: 52 CARTÃO MASTERCARD"));
  EXPECT_DOUBLE_EQ(r.previsto, 151.34) << "credited ones are in the balance, not pending";

  Escolhe(29);
  EXPECT_EQ(Saldo(), "151.34");
  Escolhe(30);
  EXPECT_EQ(Saldo(), "248.84");
}

TEST_F(Extrato, CardReceiptRefusedByEditCompensateAndDelete) {
  Cartao(1, 50, 2, 100, 0);
  TRegrasLancamentocontas r = Escolhe();
  ASSERT_EQ(r.Filtra(hoje, hoje.addDays(30)), "");
  ASSERT_EQ(r.linhas.size(), 1u);
  EXPECT_EQ(r.RecusaEdicao(0), QString::fromUtf8("NÃO É POSSÍVEL ALTERAR UMA VENDA"));
  EXPECT_EQ(r.Compensa(0), QString::fromUtf8("NÃO É POSSÍVEL COMPENSAR UMA VENDA"));
  EXPECT_EQ(r.Exclui(0), QString::fromUtf8("NÃO É POSSÍVEL EXCLUIR UMA VENDA, PARA EXCLUIR VÁ ATE O MENU - VENDAS - (CANCELAR CUPOM) "));
  EXPECT_EQ(Saldo(), "100.00");
  EXPECT_EQ(Linhas("select compensado from encerravendaitem"), "1");
  // An empty list: the actions do nothing.
  ASSERT_EQ(r.Filtra(hoje.addDays(-5), hoje.addDays(-5)), "");
  EXPECT_EQ(r.Compensa(0), "");
  EXPECT_EQ(r.Exclui(0), "");
  EXPECT_EQ(r.RecusaEdicao(0), "");
}

// Two stations choose the same account at once: the second waits for the
// first and finds nothing left to add.
TEST_F(Extrato, TwoStationsChoosingTheSameAccount) {
  Movimento(0, 0, 30, 1);
  Movimento(1, -1, 10, 1);
  Cartao(1, 50, 2, 100, -30);
  QString segunda = QStringLiteral("-");
  bool esperou = false;
  {
    TransacaoBanco primeira(db);
    TRegrasLancamentocontas a(db, 1);
    ASSERT_EQ(a.EscolheConta("4", hoje), "");
    const std::string erro = RodaSegundaEstacao(
        tdb,
        [&](QSqlDatabase b) {
          TRegrasLancamentocontas r(b, 1);
          segunda = r.EscolheConta("4", hoje);
        },
        [&] { primeira.Commit(); }, esperou);
    EXPECT_EQ(erro, "");
  }
  EXPECT_TRUE(esperou);
  EXPECT_EQ(segunda, "");
  EXPECT_EQ(Saldo(), "217.50");  // 100 + 30 − 10 + 97,50
  Escolhe();
  EXPECT_EQ(Saldo(), "217.50");
}

// Every way money enters or leaves an account leaves its line in the
// statement: the compensated lines of account 5 (which starts at 0,00) add up
// to its balance after each one, and the payable's payment is listed on its
// own day.
TEST_F(Extrato, EveryMovementOfTheBalanceHasItsStatementLine) {
  auto somaDoExtrato = [&] {
    TRegrasLancamentocontas r(db, 1);
    EXPECT_EQ(r.EscolheConta("5", hoje), "");
    EXPECT_EQ(r.Filtra(hoje.addDays(-400), hoje.addDays(400)), "");
    long long c = 0;
    for (const TLinhaExtrato& l : r.linhas)
      if (l.compensado != CompensadoMovimento::Pendente) c += (l.tipo == 0 ? 1 : -1) * EmCentavosPar(l.valor);
    return QString::number(double(c) / 100.0, 'f', 2);
  };
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("insert into cpagar (id_empresa, id_fornecedor, id_conta, nota, documento, valor,"
                     " data_vencimento, descricao) values (1, 3, 1, 10, 'NF10', 350, current_date, 'COMPRA')"
                     " returning id_cpagar") &&
              q.next());
  const int cpagar = q.value(0).toInt();

  TRegrasContasPagarPagamento p(db, 1, 5, 0);
  ASSERT_EQ(p.Carrega({cpagar}), "");
  p.caixa = false;
  p.cod_conta_corrente = 5;
  p.valor_banco = p.TotalPago();
  p.observacao = QStringLiteral("PAGO");
  ASSERT_TRUE(p.Confirma().Vazia());
  EXPECT_EQ(Saldo(5), "-350.00");
  EXPECT_EQ(somaDoExtrato(), "-350.00");
  {
    TRegrasLancamentocontas r(db, 1);
    ASSERT_EQ(r.EscolheConta("5", hoje), "");
    ASSERT_EQ(r.Filtra(hoje, hoje), "");
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].documento, QString::number(cpagar));
    EXPECT_EQ(r.linhas[0].valor, 350.0);
  }

  // A receivable paid into the account, by the cash routine.
  TRotinasCaixa(db, 1, 5).LancaMovimentoContaCorrente(1, 5, 5, 80, QStringLiteral("E"),
                                                      QStringLiteral("RECEBIMENTO"), {}, QVariant(), 7);
  EXPECT_EQ(Saldo(5), "-270.00");
  EXPECT_EQ(somaDoExtrato(), "-270.00");

  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 0, {cpagar}).Mensagem(), "Conta(s) estornada(s) com sucesso!");
  EXPECT_EQ(Saldo(5), "80.00");
  EXPECT_EQ(somaDoExtrato(), "80.00");

  ASSERT_TRUE(ConfirmaTransferenciaContas(db, 1, TTransferenciaConta{4, 5, 5, 20}, hoje).Vazia());
  ASSERT_TRUE(ConfirmaTransferenciaContas(db, 1, TTransferenciaConta{5, 4, 5, 45.5}, hoje).Vazia());
  EXPECT_EQ(Saldo(5), "54.50");
  EXPECT_EQ(somaDoExtrato(), "54.50");

  // A card receipt due today joins the balance when the account is chosen.
  tdb.Exec("update formapgto set id_contacorrente = 5 where for_001 = 3 and emp_001 = 1");
  Cartao(1, 50, 3, 10, 0);
  EXPECT_EQ(somaDoExtrato(), "64.50");
  EXPECT_EQ(Saldo(5), "64.50");
}

}  // namespace
