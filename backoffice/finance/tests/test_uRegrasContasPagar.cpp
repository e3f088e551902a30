// The payables' rules on a real database: the note launched as instalments,
// the edit, the payment from the register or a bank account, the reversal, and
// what happens when a write fails halfway or another station gets there first.
#include <QSqlQuery>

#include "BaseFinanceiro.h"
#include "EstacaoConcorrente.h"
#include "Transacao.h"
#include "uRegrasContasPagar.h"

namespace {

// Takes payables through their whole life on a real database: launched, edited, paid from register
// 2 or bank account 4, and reversed. In id_situacao, 4 is open, 7 is paid (or closed, for a
// register) and 2 is cancelled. Conta inserts an open payable, Pagamento prepares the payment
// object as its dialog would, and Confirma writes it. The tests then read the tables back through
// Linhas, which joins columns with a slash and rows with a semicolon, so an extra or missing row
// changes the text.
class ContasPagar : public BaseFinanceiro {
 protected:
  // The base set-up has to run first, since it prepares the database these rows go into. Payments
  // in cash need register 2 open.
  void SetUp() override {
    BaseFinanceiro::SetUp();
    // Register 1 is an earlier one, closed; register 2 is the one open now.
    tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, sit_001) values"
             " (1, 1, 'DINHEIRO', 1, false, 4);"
             "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values"
             " (1, 1, 6, 'B', 7), (2, 1, 5, 'A', 4);");
  }
  // An open payable of supplier 3, account 1.
  int Conta(const char* documento, double valor) {
    // The situation is left to the column's default, which is open. The returned id is what the
    // payment and reversal calls take.
    QSqlQuery q(db);
    q.prepare("insert into cpagar (id_empresa, id_fornecedor, id_conta, nota, documento, valor, data_vencimento,"
              " descricao) values (1, 3, 1, 10, ?, ?, date '2026-03-10', 'COMPRA') returning id_cpagar");
    q.addBindValue(QString::fromLatin1(documento));
    q.addBindValue(valor);
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0).toInt();
  }
  // The payment dialog for `ids`, every payable at its proposed value.
  TRegrasContasPagarPagamento Pagamento(const std::vector<int>& ids, bool caixa, QSqlDatabase conexao = {}) {
    // Without a connection of its own the payment runs on the fixture's; the concurrency test
    // passes another to act as a second station. Register 0 means that no register is open.
    TRegrasContasPagarPagamento p(conexao.isValid() ? conexao : db, 1, 5, caixa ? 2 : 0);
    EXPECT_EQ(p.Carrega(ids), "");
    p.caixa = caixa;
    p.id_formapgto = 1;
    // The bank account is set only for a bank payment. The full total then goes into the amount of
    // the chosen method, because Confirma refuses a cash amount that differs from it.
    p.cod_conta_corrente = caixa ? 0 : 4;
    (caixa ? p.valor_caixa : p.valor_banco) = p.TotalPago();
    p.observacao = QStringLiteral("PAGO");
    return p;
  }
  // A failed ASSERT here ends this helper but not the test that called it, so the checks after the
  // call still run.
  void Paga(const std::vector<int>& ids, bool caixa) {
    TRegrasContasPagarPagamento p = Pagamento(ids, caixa);
    ASSERT_EQ(p.Confirma().mensagem, "");
  }
  // Makes writes to cpagar fail for payable `id` (a failure halfway through).
  void FalhaEm(const char* tabela, const QString& condicao) {
    // The condition is SQL over the new row, tested for each row before it is written. The
    // function and trigger names are fixed, so a test that calls this twice must drop both in
    // between.
    tdb.Exec(("create function falha() returns trigger language plpgsql as $$ begin if " + condicao.toStdString() +
              " then raise exception 'falha injetada'; end if; return new; end $$;"
              "create trigger falha before insert or update on " + std::string(tabela) +
              " for each row execute function falha();"));
  }
};

// ---- entry

TEST_F(ContasPagar, EntryRefusalsInOrder) {
  // When gera is false the refusal must already come from Gera. When it is true Gera passes and
  // the message, if there is one, is expected from Confirma.
  struct Caso {
    int quantidade;
    double valor;
    int fornecedor, conta;
    const char* nota;
    bool gera;
    const char* mensagem;
    TRecusaContasPagar::Campo campo;
  };
  // Quantity and amount are checked when generating; supplier, account and note when confirming. A
  // note of blanks counts as missing, and 9999999999 is refused although it is all digits, since
  // it exceeds 2147483647, the largest 32-bit integer.
  const Caso casos[] = {
      {0, 100, 3, 1, "5", false, "Quantidade de parcelas inválida!", TRecusaContasPagar::Quantidade},
      {1, 0, 3, 1, "5", false, "Valor inválido!", TRecusaContasPagar::Valor},
      {1, 100, 3, 1, "5", true, "", TRecusaContasPagar::Nenhum},
      {2, 100, 0, 1, "5", true, "Não foi informado o fornecedor!", TRecusaContasPagar::Fornecedor},
      {2, 100, 3, 0, "5", true, "Não foi informada a conta!", TRecusaContasPagar::Conta},
      {2, 100, 3, 1, "  ", true, "Não foi informado o número da nota!", TRecusaContasPagar::Nota},
      {2, 100, 3, 1, "9999999999", true, "'9999999999' não é um número inteiro válido", TRecusaContasPagar::Nota},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    TRegrasContasPagarInclusao e(db, 1, 5);
    e.emissao = QDateTime(QDate(2026, 1, 31), QTime(9, 0));
    e.quantidade = c.quantidade;
    e.valor_nota = c.valor;
    e.cod_fornecedor = c.fornecedor;
    e.cod_conta = c.conta;
    e.nota = QString::fromUtf8(c.nota);
    const TRecusaContasPagar g = e.Gera();
    if (!c.gera) {
      EXPECT_EQ(g.mensagem, QString::fromUtf8(c.mensagem));
      EXPECT_EQ(g.campo, c.campo);
      continue;
    }
    ASSERT_TRUE(g.Vazia());
    if (!*c.mensagem) continue;
    const TRecusaContasPagar r = e.Confirma();
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.campo, c.campo);
    // A refused confirmation keeps the generated instalments, so the user can correct the field
    // and confirm again.
    EXPECT_EQ(e.parcelas.size(), 2u);
  }
  TRegrasContasPagarInclusao vazia(db, 1, 5);
  EXPECT_EQ(vazia.Confirma().mensagem, "Não foi gerada nenhuma parcela!");
  // The amount changes after the instalments were generated, without generating them again. One
  // cent, 100,01 against 100,00, is enough for a refusal.
  TRegrasContasPagarInclusao diferente(db, 1, 5);
  diferente.emissao = QDateTime::currentDateTime();
  diferente.valor_nota = 100;
  diferente.cod_fornecedor = 3;
  diferente.cod_conta = 1;
  diferente.nota = "5";
  ASSERT_TRUE(diferente.Gera().Vazia());
  diferente.valor_nota = 100.01;
  EXPECT_EQ(diferente.Confirma().mensagem, "O valor informado é diferente do total das parcelas!");
  // Several cases above got as far as Confirma, and none may leave a row behind.
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "0");
}

// 100,00 in three gives 33,33 twice and 33,34 last, so the sum stays exact. From 31 January the
// due dates are cut to the length of each month: 28 February, 31 March, 30 April.
TEST_F(ContasPagar, EntryWritesEveryInstalmentOfTheNote) {
  TRegrasContasPagarInclusao e(db, 1, 5);
  e.emissao = QDateTime(QDate(2026, 1, 31), QTime(9, 0));
  e.quantidade = 3;
  e.valor_nota = 100;
  e.cod_fornecedor = 3;
  e.cod_conta = 1;
  // The blanks around the number must be dropped before it is stored as the integer 77.
  e.nota = " 77 ";
  e.historico = "GAS";
  e.especie = 2;
  e.conta_fixa = true;
  ASSERT_TRUE(e.Gera().Vazia());
  EXPECT_DOUBLE_EQ(e.Total(), 100);
  ASSERT_TRUE(e.Confirma().Vazia());
  // Success empties the list, so a second confirmation would find nothing to write. The failure
  // test below expects the opposite.
  EXPECT_TRUE(e.parcelas.empty());
  EXPECT_EQ(Linhas("select nota, parcela_nota, valor, valor_nota, data_vencimento, especie, conta_fixa, id_usuario,"
                   " id_situacao, valor_pago, data::date from cpagar order by parcela_nota"),
            "77/1/33.33/100.00/2026-02-28/2/true/5/4/0.00/2026-01-31;"
            "77/2/33.33/100.00/2026-03-31/2/true/5/4/0.00/2026-01-31;"
            "77/3/33.34/100.00/2026-04-30/2/true/5/4/0.00/2026-01-31");
}

// A failure at the second instalment leaves none of the note and keeps the list,
// so the user can try again (and is asked before leaving).
TEST_F(ContasPagar, EntryFailingHalfwayWritesNothing) {
  // The first instalment gets past the trigger and the second raises, so a count of zero requires
  // the whole note to be written in one transaction.
  FalhaEm("cpagar", "new.parcela_nota = 2");
  TRegrasContasPagarInclusao e(db, 1, 5);
  e.emissao = QDateTime::currentDateTime();
  e.quantidade = 3;
  e.valor_nota = 90;
  e.cod_fornecedor = 3;
  e.cod_conta = 1;
  e.nota = "8";
  ASSERT_TRUE(e.Gera().Vazia());
  EXPECT_ANY_THROW(e.Confirma());
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "0");
  EXPECT_EQ(e.parcelas.size(), 3u);
}

// ---- edit

TEST_F(ContasPagar, EditChecksAndLockedRecheck) {
  const int id = Conta("D1", 100);
  // Launched at 18:00 and due on the same day: the check has to compare dates alone, or the due
  // date would seem to precede the launch.
  TContaPagarEdicao c{id, QDateTime(QDate(2026, 3, 10), QTime(18, 0)), 3, 1, 10, "NOVO", QDate(2026, 3, 10),
                      "D1", 1, 80};
  EXPECT_TRUE(SalvaEdicaoContaPagar(db, 1, c).Vazia()) << "due on the launch day is allowed";
  EXPECT_EQ(Linhas("select valor, descricao from cpagar"), "80.00/NOVO");

  // This check takes no connection, so it judges the fields alone; the state of the row is
  // examined when saving.
  TContaPagarEdicao zero = c;
  zero.valor = 0;
  EXPECT_EQ(VerificaEdicaoContaPagar(zero).mensagem, "Valor inválido!");
  TContaPagarEdicao antes = c;
  antes.data_vencimento = QDate(2026, 3, 9);
  EXPECT_EQ(VerificaEdicaoContaPagar(antes).campo, TRecusaContasPagar::Vencimento);

  // Another station pays or cancels it after the window read it.
  const std::pair<const char*, const char*> mudancas[] = {
      {"update cpagar set id_situacao = 7", "Não é possivel editar conta paga!"},
      {"update cpagar set id_situacao = 2", "Não é possivel editar uma conta cancelada!"},
  };
  for (const auto& [mudanca, mensagem] : mudancas) {
    tdb.Exec(mudanca);
    // The edit object still holds what the window read, so the refusal must come from reading the
    // row again. The stored 80,00 shows that the 55 was not written.
    c.valor = 55;
    EXPECT_EQ(SalvaEdicaoContaPagar(db, 1, c).mensagem, QString::fromUtf8(mensagem));
    EXPECT_EQ(Linhas("select valor from cpagar"), "80.00");
  }
  // A row another station holds is refused at once.
  tdb.Exec("update cpagar set id_situacao = 4");
  // The second connection holds the row lock in an open transaction. The save has to fail instead
  // of waiting, because the rollback that frees the row comes later in this same thread and would
  // never be reached.
  QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
  QSqlQuery(b).exec("begin");
  QSqlQuery(b).exec("select 1 from cpagar for update");
  EXPECT_ANY_THROW(SalvaEdicaoContaPagar(db, 1, c));
  QSqlQuery(b).exec("rollback");
  // The handle must be let go before the connection is removed, or Qt reports it as still in use.
  b = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
}

// ---- payment

TEST_F(ContasPagar, AmountHandlers) {
  // The three last numbers are the discount, addition and amount paid expected after the handler
  // has run.
  struct Caso {
    const char* campo;
    double valor;
    const char* recusa;
    double desconto, acrescimo, pago;
  };
  // The payable is worth 100, and the amount paid is kept at value - discount + addition. Paying
  // 90 thus sets a discount of 10, and paying 110 an addition of 10. A discount may reach the full
  // 100, leaving 0 to pay, but 120 is refused. A refusal leaves the proposed 0, 0 and 100 as they
  // were.
  const Caso casos[] = {
      {"pago", 90, "", 10, 0, 90},        {"pago", 110, "", 0, 10, 110},
      {"pago", 100, "", 0, 0, 100},       {"pago", -1, "Valor inválido!", 0, 0, 100},
      {"desconto", 120, "Valor inválido!", 0, 0, 100}, {"desconto", 100, "", 100, 0, 0},
      {"desconto", -5, "Valor inválido!", 0, 0, 100},  {"acrescimo", 7.5, "", 0, 7.5, 107.5},
      {"acrescimo", -1, "Valor inválido!", 0, 0, 100},
  };
  const int id = Conta("D1", 100);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.valor));
    // Loaded afresh for each case, since the handlers change the payable held in the object.
    TRegrasContasPagarPagamento p = Pagamento({id}, true);
    const std::string campo = c.campo;
    const QString r = campo == "pago"       ? p.AlteraValorPago(0, c.valor)
                      : campo == "desconto" ? p.AlteraDesconto(0, c.valor)
                                            : p.AlteraAcrescimo(0, c.valor);
    EXPECT_EQ(r, QString::fromUtf8(c.recusa));
    EXPECT_DOUBLE_EQ(p.contas[0].valor_desconto, c.desconto);
    EXPECT_DOUBLE_EQ(p.contas[0].valor_acrescimo, c.acrescimo);
    EXPECT_DOUBLE_EQ(p.contas[0].valor_pago, c.pago);
  }
  // Built by hand, because Pagamento expects the loading to succeed and here the empty selection
  // must be refused.
  TRegrasContasPagarPagamento p(db, 1, 5, 2);
  EXPECT_EQ(p.Carrega({}), "Nenhum item selecionado!");

  // The account of a payment: only an active one for payables of the company.
  TRegrasContasPagarPagamento c = Pagamento({id}, true);
  // Code 0 means that no account was given and has its own message; a code that exists but doesn't
  // qualify is reported as not found.
  EXPECT_EQ(c.AlteraConta(0, 0), "É necessário informar uma conta!");
  EXPECT_EQ(c.AlteraConta(0, 2), "Conta não encontrada(o)!") << "receivables only";
  EXPECT_EQ(c.AlteraConta(0, 3), "Conta não encontrada(o)!") << "inactive";
  // The three refusals leave the payable on its original account.
  EXPECT_EQ(c.contas[0].conta_desc, "ALUGUEL");
  tdb.Exec("insert into conta (id_conta, id_empresa, descricao, b_pagar, b_receber, id_situacao) values"
           " (5, 1, 'GÁS', true, false, 4)");
  EXPECT_EQ(c.AlteraConta(0, 5), "");
  c.valor_caixa = 100;
  ASSERT_TRUE(c.Confirma().Vazia());
  // The account chosen in the payment dialog reaches the payable only through the confirmation.
  EXPECT_EQ(Linhas("select id_conta from cpagar"), "5");
}

// The same object is confirmed again after three refusals, so a refusal must leave it usable and
// write nothing.
TEST_F(ContasPagar, CashPaymentNeedsTheExactTotalAndWritesOneOutflowEach) {
  const int a = Conta("A", 100), b = Conta("B", 50);
  TRegrasContasPagarPagamento p = Pagamento({a, b}, true);
  EXPECT_DOUBLE_EQ(p.TotalPago(), 150);
  // One cent below, one cent above and zero: there is no tolerance around 150,00.
  for (double errado : {149.99, 150.01, 0.0}) {
    p.valor_caixa = errado;
    EXPECT_EQ(p.Confirma().mensagem,
              "O valor informado para pagamento é diferente do total informado nas contas a pagar!");
  }
  EXPECT_EQ(Linhas("select count(*) from caixaitem"), "0");
  p.valor_caixa = 150;
  ASSERT_TRUE(p.Confirma().Vazia());
  // The join needs both links to agree, the item's to the payable and the payable's to the item. A
  // broken link on either side would drop the row from the result.
  EXPECT_EQ(Linhas("select ci.item, ci.tipo_movimento, ci.classificacao, ci.valor, ci.id_formapgto, ci.observacao,"
                   " cp.documento, cp.id_situacao, cp.valor_pago, cp.id_caixa, cp.id_usuario_pagamento"
                   " from caixaitem ci join cpagar cp on cp.id_cpagar = ci.id_cpagar and cp.itemcaixaitem = ci.item"
                   " order by ci.item"),
            "1/S/D/100.00/1/PAGO/A/7/100.00/2/5;2/S/D/50.00/1/PAGO/B/7/50.00/2/5");
}

TEST_F(ContasPagar, BankPaymentAndItsReversalMoveTheBalance) {
  const int a = Conta("A", 30);
  TRegrasContasPagarPagamento p = Pagamento({a}, false);
  // Without a bank account the payment is refused, and the refusal names the field so the window
  // can point to it.
  p.cod_conta_corrente = 0;
  EXPECT_EQ(p.Confirma().campo, TRecusaContasPagar::ContaCorrente);
  p.cod_conta_corrente = 4;
  ASSERT_TRUE(p.Confirma().Vazia());
  // The balance goes from 100,00 to 70,00 with the payment of 30,00, in step with the movement
  // checked next.
  EXPECT_EQ(Linhas("select saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"), "70.00");
  EXPECT_EQ(Linhas("select m.tipo_movimento, m.valor from cpagar cp join movimentocontacorrente m"
                   " on m.id_movimento = cp.id_movimentocc and m.id_cpagar = cp.id_cpagar"),
            "S/30.00");

  // Register 0 will do here, because a bank payment is reversed in its bank account and needs no
  // open register.
  const TResultadoEstornoPagar r = EstornaContasPagar(db, 1, 5, 0, {a});
  EXPECT_EQ(r.Mensagem(), "Conta(s) estornada(s) com sucesso!");
  EXPECT_EQ(Linhas("select saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"), "100.00");
  // The outflow is kept and an inflow of the same amount is added beside it, both tied to the
  // payable.
  EXPECT_EQ(Linhas("select tipo_movimento, valor, observacao, id_cpagar = " + QString::number(a) +
                   " from movimentocontacorrente order by id_movimento"),
            "S/30.00/PAGO/true;E/30.00/Estorno de conta a pagar A/true");
  // The payable is open again with nothing paid, and the movement link and payment date are back
  // to null, which coalesce turns into 0 and a dash.
  EXPECT_EQ(Linhas("select id_situacao, valor_pago, coalesce(id_movimentocc, 0), coalesce(data_pagamento::text, '-')"
                   " from cpagar"),
            "4/0.00/0/-");
}

// Each payment links its own item, and each reversal compensates that one.
TEST_F(ContasPagar, PayReversePayReverseFromOneRegister) {
  const int a = Conta("A", 40);
  Paga({a}, true);
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 2, {a}).estornadas.size(), 1u);
  Paga({a}, true);
  // The first payment took item 1 and its reversal item 2, so the new payment is item 3. The link
  // must move to it, or the next reversal would compensate item 1 again.
  EXPECT_EQ(Linhas("select itemcaixaitem from cpagar"), "3");
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 2, {a}).estornadas.size(), 1u);
  EXPECT_EQ(Linhas("select item, tipo_movimento, classificacao, valor, observacao from caixaitem order by item"),
            "1/S/D/40.00/PAGO;2/E/C/40.00/Estorno do movimento 1;3/S/D/40.00/PAGO;4/E/C/40.00/Estorno do movimento 3");
}

TEST_F(ContasPagar, ItemOfAnEarlierRegisterReversedIntoTheOpenOne) {
  const int a = Conta("A", 25);
  // The payment is written by hand because Pagamento always uses register 2, and this one has to
  // lie in the closed register 1, as item 4.
  tdb.Exec("insert into caixaitem (id_caixa, id_empresa, item, tipo_movimento, valor, observacao, id_formapgto,"
           " classificacao, id_cpagar) values (1, 1, 4, 'S', 25, 'PAGO', 1, 'D', " + std::to_string(a) + ");"
           "update cpagar set id_situacao = 7, valor_pago = 25, id_caixa = 1, itemcaixaitem = 4;");
  // With no register open there is nowhere to put the inflow, so the reversal of a cash payment is
  // refused.
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 0, {a}).recusa,
            "Não é possivel estornar a(s) conta(s) pois o método de pagamento selecionado de uma das conta foi CAIXA"
            " e não existe caixa aberto para receber o estorno!");
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 2, {a}).Mensagem(), "Conta(s) estornada(s) com sucesso!");
  // The inflow becomes item 1 of register 2, taking its amount and payment form from the old item.
  // Its note names the document, not the movement number used when both lie in the same register.
  EXPECT_EQ(Linhas("select id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto, observacao, id_cpagar = " +
                   QString::number(a) + " from caixaitem where id_caixa = 2"),
            "2/1/E/C/25.00/1/Estorno de conta a pagar A/true");
  EXPECT_EQ(Linhas("select id_situacao, coalesce(id_caixa, 0) from cpagar"), "4/0");
}

// A paid payable with neither a cash item nor a bank movement has nothing to
// compensate: it stays paid and the message names it, while the others go back.
TEST_F(ContasPagar, PayableWithNeitherLinkIsReportedNotReversed) {
  const int a = Conta("A", 10), b = Conta("SEMLINK", 20);
  Paga({a}, true);
  // Marks the payable as paid directly in the table, so it has neither of the two links.
  tdb.Exec("update cpagar set id_situacao = 7, valor_pago = 20 where documento = 'SEMLINK'");
  const TResultadoEstornoPagar r = EstornaContasPagar(db, 1, 5, 2, {a, b});
  EXPECT_EQ(r.estornadas, std::vector<int>{a});
  EXPECT_EQ(r.Mensagem(),
            "Conta(s) estornada(s) com sucesso!\n\nNão estornada(s), pois não há movimento de caixa nem de conta"
            " corrente do pagamento: SEMLINK");
  EXPECT_EQ(Linhas("select documento, id_situacao from cpagar order by documento"), "A/4;SEMLINK/7");
  // When nothing at all could be reversed, the message must not speak of success.
  const TResultadoEstornoPagar so = EstornaContasPagar(db, 1, 5, 2, {b});
  EXPECT_TRUE(so.estornadas.empty());
  EXPECT_FALSE(so.Mensagem().contains("sucesso"));
}

// Register 2 is passed each time, so a missing register can't be the reason for a refusal. One
// unpaid or cancelled payable in the selection is enough.
TEST_F(ContasPagar, ReversalRefusals) {
  const int aberta = Conta("A", 10), cancelada = Conta("C", 10);
  tdb.Exec("update cpagar set id_situacao = 2 where documento = 'C'");
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 2, {aberta}).recusa,
            "Não é possivel estornar a(s) conta(s) pois uma conta não paga foi selecionada!");
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 2, {cancelada}).recusa,
            "Não é possivel estornar a(s) conta(s) pois uma conta cancelada foi selecionada!");
  EXPECT_EQ(EstornaContasPagar(db, 1, 5, 2, {}).recusa, "Nenhum item selecionado!");
}

// ---- failures halfway and two stations

TEST_F(ContasPagar, PaymentFailingAtTheSecondPayableWritesNothing) {
  for (bool caixa : {true, false}) {
    SCOPED_TRACE(caixa ? "caixa" : "banco");
    // The second turn creates the trigger and function again under the same names, so those of the
    // first must go. The trigger goes first, because the function can't be dropped while a trigger
    // depends on it.
    tdb.Exec("drop trigger if exists falha on cpagar; drop function if exists falha(); delete from cpagar;");
    const int a = Conta("A", 100), b = Conta("B", 50);
    TRegrasContasPagarPagamento p = Pagamento({a, b}, caixa);
    // Asking for situation 7 as well makes the trigger strike when B is being marked as paid. A
    // raises no error, so whatever was written for it has to be undone.
    FalhaEm("cpagar", "new.documento = 'B' and new.id_situacao = 7");
    EXPECT_ANY_THROW(p.Confirma());
    EXPECT_EQ(Linhas("select count(*) from caixaitem"), "0");
    EXPECT_EQ(Linhas("select count(*) from movimentocontacorrente"), "0");
    EXPECT_EQ(Linhas("select saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"), "100.00");
    EXPECT_EQ(Linhas("select string_agg(id_situacao::text, ',') from cpagar"), "4,4");
  }
  // A register closed after the dialog opened refuses the whole payment too.
  tdb.Exec("drop trigger falha on cpagar; update caixa set id_situacao = 7 where id_caixa = 2;");
  // The payment still carries register 2, which has just been closed in the table, as a dialog
  // opened earlier would. This ends in an exception, not in a refusal message.
  TRegrasContasPagarPagamento p = Pagamento({Conta("X", 5)}, true);
  EXPECT_ANY_THROW(p.Confirma());
  EXPECT_EQ(Linhas("select count(*) from caixaitem"), "0");
}

// Another station's change between the dialog's read and its confirmation
// refuses the whole confirmation.
TEST_F(ContasPagar, PaymentRefusedWholeWhenAnotherStationChangedOne) {
  // Each change touches only B. In the last one the amount entered still matches the 150,00 the
  // dialog knows, so the change to 60,00 shows up only by comparing with the stored row.
  const std::pair<const char*, const char*> mudancas[] = {
      {"update cpagar set id_situacao = 7 where documento = 'B'",
       "Não é possivel efetuar o pagamento pois uma conta já paga foi selecionada!"},
      {"update cpagar set id_situacao = 2 where documento = 'B'",
       "Não é possivel efetuar o pagamento pois uma conta cancelada foi selecionada!"},
      {"update cpagar set valor = 60 where documento = 'B'",
       "O valor da conta B foi alterado por outra estação para 60,00. Abra o pagamento novamente!"},
  };
  for (const auto& [mudanca, mensagem] : mudancas) {
    SCOPED_TRACE(mudanca);
    // Each turn needs A and B open with their first values, so what the previous one left is
    // removed.
    tdb.Exec("delete from cpagar");
    TRegrasContasPagarPagamento p = Pagamento({Conta("A", 100), Conta("B", 50)}, true);
    {
      // The change commits by itself, as no transaction is open on this connection. The block ends
      // before the connection is removed so that its handle is gone by then.
      QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
      QSqlQuery(b).exec(QString::fromLatin1(mudanca));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
    EXPECT_EQ(p.Confirma().mensagem, QString::fromUtf8(mensagem));
    EXPECT_EQ(Linhas("select count(*) from caixaitem"), "0");
    // A was not changed by the other station, yet it must stay unpaid along with B.
    EXPECT_EQ(Linhas("select count(*) from cpagar where id_situacao = 7 and documento = 'A'"), "0");
  }
}

TEST_F(ContasPagar, TwoStationsPayingAtOnce) {
  for (bool caixa : {true, false}) {
    SCOPED_TRACE(caixa ? "caixa" : "banco");
    tdb.Exec("delete from cpagar; delete from caixaitem; delete from movimentocontacorrente;");
    const int a = Conta("A", 30);
    TRecusaContasPagar segunda;
    bool esperou = false;
    // This outer transaction keeps the first payment uncommitted after Confirma returns, so the
    // second station runs into it.
    TransacaoBanco primeira(db);
    TRegrasContasPagarPagamento p = Pagamento({a}, caixa);
    ASSERT_TRUE(p.Confirma().Vazia());
    // The second station loads the payable while it still looks open, because the first payment
    // isn't committed. Its confirmation then has to wait, and after the commit it must read the
    // row again and find it paid.
    const std::string erro = RodaSegundaEstacao(
        tdb, [&](QSqlDatabase b) { segunda = Pagamento({a}, caixa, b).Confirma(); }, [&] { primeira.Commit(); },
        esperou);
    EXPECT_TRUE(esperou);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(segunda.mensagem, "Não é possivel efetuar o pagamento pois uma conta já paga foi selecionada!");
    // One record over the two tables means a single payment, whichever method the turn uses.
    EXPECT_EQ(Linhas("select (select count(*) from caixaitem) + (select count(*) from movimentocontacorrente)"), "1");
  }
  // Only the bank turn touches the balance, and only once: 100,00 - 30,00 = 70,00. Two payments
  // would leave 40,00.
  EXPECT_EQ(Linhas("select saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"), "70.00");
}

TEST_F(ContasPagar, TwoStationsReversingAtOnce) {
  for (bool caixa : {true, false}) {
    SCOPED_TRACE(caixa ? "caixa" : "banco");
    // The balance is set back as well, so each turn starts from 100,00 whatever the previous one
    // did.
    tdb.Exec("delete from cpagar; delete from caixaitem; delete from movimentocontacorrente;"
             "update contacorrente set saldo = 100 where id_contacorrente = 4 and id_empresa = 1");
    const int a = Conta("A", 30);
    // Paid before the outer transaction starts, so the payment is committed and both stations see
    // the payable as paid.
    Paga({a}, caixa);
    TResultadoEstornoPagar segunda;
    bool esperou = false;
    TransacaoBanco primeira(db);
    ASSERT_EQ(EstornaContasPagar(db, 1, 5, 2, {a}).estornadas.size(), 1u);
    const std::string erro = RodaSegundaEstacao(
        tdb, [&](QSqlDatabase b) { segunda = EstornaContasPagar(b, 1, 5, 2, {a}); }, [&] { primeira.Commit(); },
        esperou);
    EXPECT_TRUE(esperou);
    EXPECT_EQ(erro, "");
    // Once the first reversal commits, the second station finds the payable open again, which is
    // why the message speaks of an unpaid one.
    EXPECT_EQ(segunda.recusa, "Não é possivel estornar a(s) conta(s) pois uma conta não paga foi selecionada!");
    // The payment and one reversal make 2. A second reversal would make 3 and, in the bank turn,
    // lift the balance to 130,00.
    EXPECT_EQ(Linhas("select (select count(*) from caixaitem) + (select count(*) from movimentocontacorrente)"), "2");
    EXPECT_EQ(Linhas("select saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"), "100.00");
  }
}

}  // namespace
