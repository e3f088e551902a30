// The delivery closing on a real database with the recording fakes of fiscal
// issuing and TEF: the payment plan and its refusals, and the final closing of
// a delivered order in cash, card and credit with every row it writes; a
// declined card and a fiscal refusal that leave nothing, and the retry that
// charges and debits nothing twice. Also the order's receipt.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "Relatorio.h"
#include "delivery_fixture.h"
#include "uControleDeliveryFechamento.h"
#include "uControleMesaFechamento.h"
#include "uCupomPOS.h"
#include "uRegrasDeliveryFechamento.h"
#include "uRelatorioDelivery.h"
#include "uVendaFiadoCrediario.h"

namespace {

using namespace delivery_teste;

// Sets up orders that are ready to be paid and reads back, each as one string, the closing, its
// payment lines and the register entries. Tests compare those strings whole, so an extra or absent
// row fails as surely as a wrong value.
class DeliveryFechamento : public DeliveryBase {
 protected:
  void SetUp() override {
    DeliveryBase::SetUp();
    // Form 5 is integrated but has no acquirer (cnpjcred null), which one refusal needs. The term
    // has three instalments at 30, 60 and 90 days for the credit sales.
    tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_tef, tipo_integracao, cnpjcred) values"
             " (5, 1, 'Vale', 9, true, 1, null);"
             "insert into condicaopagamento (id_condicaopagamento, id_empresa, descricao, periodicidade_inicio)"
             " values (1, 1, '30/60/90', 0);"
             "insert into condicaopagamentoparcela (id_condicaopagamento, id_empresa, nro_parcela, dias_prazo)"
             " values (1, 1, 1, 30), (1, 1, 2, 60), (1, 1, 3, 90);");
  }
  // The stored plan of order 100: (form, value) rows.
  void Plano(std::initializer_list<std::pair<int, double>> linhas) {
    // One insert per pair keeps the order given, which later decides the line numbers of the
    // closing. QString::arg writes the value with a decimal point whatever the locale, as SQL
    // needs.
    for (const auto& [forma, valor] : linhas)
      tdb.Exec(QStringLiteral("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor)"
                              " values (100, 1, %1, %2)")
                   .arg(forma)
                   .arg(valor)
                   .toStdString());
  }
  // The final closing as the finish window runs it, courier Caio.
  std::unique_ptr<TfrmControleDeliveryFechamento> Final(TConfigFechamentoDelivery c = {}) {
    // The true selects the final closing; with false the same window only records the plan. The
    // courier is filled in from outside and is the one offered the change.
    auto f = std::make_unique<TfrmControleDeliveryFechamento>(nullptr, 100, true, nullptr, c);
    f->id_entregador = 8;
    f->nome_entregador = QStringLiteral("Caio");
    return f;
  }
  // The instalment window: the three instalments of the term, confirmed.
  void Parcelas() {
    // Only queues the answer, so it has to be called before the confirmation that opens the
    // instalment window, and again for a retry.
    msgs.dialogos.push_back([](QDialog& d) {
      auto& p = dynamic_cast<TfrmVendaFiadoCrediario&>(d);
      // The customer comes from the order and cannot be exchanged while the credit is being split.
      EXPECT_FALSE(p.edCliente->isEnabled());
      p.btGerarParcelas->click();
      p.btConfirmar->click();
    });
  }
  // Starts with the closing's total, fee and ven_cpfconsum at the end; a null document shows as an
  // empty text.
  QString Fechamento() {
    return Um("select h.enc_003, h.enc_006, h.enc_007, h.for_001, h.cli_001, h.sit_001, coalesce(h.ven_cpfconsum, '')"
              " from encerravenda h where h.ven_001 = 100");
  }
  // Sorted by line number and joined through the closing, so only payments belonging to order 100
  // are read.
  QString LinhasFechamento() {
    return Um("select e.ite_001, e.id_formapgto, e.ite_003, e.troco_dinheiro, coalesce(e.autorizacao, '')"
              " from encerravendaitem e join encerravenda h using (emp_001, enc_001) where h.ven_001 = 100"
              " order by 1");
  }
  // Read straight from the register's entries and not through the closing, so an entry left behind
  // without a closing would show too.
  QString Caixa() {
    return Um("select id_caixa, id_formapgto, tipo_movimento, classificacao, valor, antecipado, item_encerravenda"
              " from caixaitem where id_venda = 100 order by item");
  }
};

// Works on the rules without a window. The insert methods return a refusal text or nothing, which
// is why an accepted payment is checked with EXPECT_FALSE.
TEST_F(DeliveryFechamento, ThePaymentLinesMergeAsThePlanNeedsAndTheChecksRefuseWhatDoesNotPay) {
  Pedido(100, 100);
  Plano({{kDinheiro, 30}});
  TRegrasDeliveryFechamento r(db, 1, 1, {});
  ASSERT_TRUE(r.Carrega(100));
  // 35.5 of items and 7 of fee make the 42.5 that the payments have to reach.
  EXPECT_DOUBLE_EQ(r.venda.valor_venda, 35.5);
  EXPECT_DOUBLE_EQ(r.venda.valor_total_venda, 42.5);
  ASSERT_EQ(r.linhas.size(), 1u);
  // Marks a line that came from the stored plan, as opposed to one added now.
  EXPECT_TRUE(r.linhas[0].antecipado);
  // More cash goes onto the plan's cash line; credit onto its form's line.
  EXPECT_FALSE(r.InsereParcela(kDinheiro, QStringLiteral("DINHEIRO"), 20, {}, true, false));
  EXPECT_FALSE(r.InsereParcela(kFiado, QStringLiteral("FIADO"), 1, {}, false, true));
  EXPECT_FALSE(r.InsereParcela(kFiado, QStringLiteral("FIADO"), 1, {}, false, true));
  ASSERT_EQ(r.linhas.size(), 2u);
  EXPECT_DOUBLE_EQ(r.linhas[0].valor, 50);
  EXPECT_DOUBLE_EQ(r.linhas[1].valor, 2);
  // Credit carries the account it will be charged to, 5 here.
  EXPECT_EQ(r.linhas[1].id_conta, 5);
  EXPECT_EQ(r.InsereParcela(kDinheiro, QStringLiteral("DINHEIRO"), 0, {}, true, false), QStringLiteral("Valor inválido!"));
  // A card taken by authorisation needs it; a form integrated so needs its acquirer.
  EXPECT_EQ(r.InserePorMenu(kDebito, QStringLiteral("Débito "), QStringLiteral("&Master Card"), 10, {}),
            QStringLiteral("Informe a Autorização de Operação!"));
  EXPECT_EQ(r.InserePorMenu(5, {}, QStringLiteral("Vale"), 10, QStringLiteral("1")),
            QStringLiteral("CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!"));
  EXPECT_FALSE(r.InserePorMenu(kDebito, QStringLiteral("Débito "), QStringLiteral("&Master Card"), 10,
                               QStringLiteral("778899")));
  // The name is put together from the prefix and the menu caption, without the "&" that marks the
  // shortcut key.
  EXPECT_EQ(r.linhas.back().desc_formapag, "Débito Master Card");

  // Against a total of 42.5: a cent short is refused, and a card alone may not exceed it. Cash 5
  // with card 45 would need 7.5 of change from only 5 in cash, so it is refused, while cash 50 can
  // give the same 7.5.
  const struct {
    std::vector<std::pair<int, double>> linhas;
    const char* recusa;
  } casos[] = {
      {{{kDinheiro, 40}}, "O valor recebido é inferior ao valor da venda!"},
      {{{kDinheiro, 42.49}}, "O valor recebido é inferior ao valor da venda!"},
      {{{kDebito, 50}}, "O valor recebido é superior ao valor da venda!"},
      {{{kDinheiro, 5}, {kDebito, 45}}, "Não é possivel devolver troco pois o valor recebido em dinheiro é insuficiente!"},
      {{{kDinheiro, 50}}, nullptr},
      {{{kDebito, 20}, {kDinheiro, 22.5}}, nullptr},
  };
  for (const auto& c : casos) {
    // Emptied on every round, or payments of the case before would count towards this one.
    r.linhas.clear();
    for (const auto& [forma, valor] : c.linhas)
      r.InsereParcela(forma, QStringLiteral("x"), valor, {}, forma == kDinheiro, false);
    const auto recusa = r.VerificaPagamento();
    // Both sides turn "no refusal" into an empty text, so one comparison serves accepted and
    // refused cases.
    EXPECT_EQ(recusa.value_or(QString()), c.recusa ? QString::fromUtf8(c.recusa) : QString()) << c.linhas.size();
  }
}

// The plan is saved while the order is still open: payments and totals are written, but the status
// stays 8.
TEST_F(DeliveryFechamento, ThePlanReplacesTheStoredPaymentsAndSendsTheUnprintedLinesToProduction) {
  Pedido(100, 100);
  Plano({{kVisa, 99}});
  TRegrasDeliveryFechamento r(db, 1, 1, {});
  ASSERT_TRUE(r.Carrega(100));
  // Drops the stored Visa line of 99 in memory; GravaPlano then has to remove it from the table
  // too.
  r.linhas.clear();
  r.InsereParcela(kDinheiro, QStringLiteral("DINHEIRO"), 50, {}, true, false);
  r.venda.cpf_cliente = QStringLiteral("52998224725");
  r.GravaPlano();
  EXPECT_EQ(Um("select id_formapgto, valor, id_situacao from venda_pag_antecipado where id_venda = 100"), "1 50 4");
  // ven_009 is the 42.5 of the order and not the 50 offered in cash.
  EXPECT_EQ(Um("select ven_007, ven_009, cpf_cliente, sit_001 from venda where ven_001 = 100"), "0 42.5 52998224725 8");
  // The drink was not printed yet; the pizza was.
  EXPECT_EQ(Um("select ite_001, ite_011 from vendaitem where ven_001 = 100 order by 1"), "1 N | 2 S");

  // Puts both flags back to N, so the next save shows that bNaoImprimirCozinha leaves the lines
  // alone.
  tdb.Exec("update vendaitem set ite_011 = 'N' where ven_001 = 100");
  TConfigFechamentoDelivery semCozinha;
  semCozinha.bNaoImprimirCozinha = true;
  TRegrasDeliveryFechamento s(db, 1, 1, semCozinha);
  ASSERT_TRUE(s.Carrega(100));
  s.GravaPlano();
  EXPECT_EQ(Um("select string_agg(ite_011, '') from vendaitem where ven_001 = 100"), "NN");
  // Saving again what was loaded still leaves one row of 50: the rows are replaced and not added
  // to.
  EXPECT_EQ(Um("select count(*), sum(valor) from venda_pag_antecipado where id_venda = 100"), "1 50");
}

// Cash 50 for an order of 42.5 leaves 7.5 of change, which the courier takes along. The test then
// follows that amount through each table.
TEST_F(DeliveryFechamento, AFinalClosingInCashWritesEveryRowAndCanGiveTheChangeToTheCourier) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kDinheiro, 50}});
  TConfigFechamentoDelivery c;
  c.bCederTrocoEntregador = true;
  auto f = Final(c);
  ASSERT_TRUE(f->Valida());
  // The answer to the question about the change; without the option bCederTrocoEntregador this
  // test would have no such question to answer.
  msgs.respostas = {true};
  f->btConfirmaClick();
  EXPECT_EQ(f->Tag, 1);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Deseja ceder o troco de RS 7,50 ao entregador Caio?"});
  EXPECT_EQ(Fechamento(), "42.5 7 0 1 0 1 529.982.247-25");
  // The cash line less the change, and the register's entry of what stays.
  EXPECT_EQ(LinhasFechamento(), "1 1 42.5 7.5");
  EXPECT_EQ(Caixa(), "1 1 E V 42.5 false 1");
  EXPECT_EQ(Um("select sit_001, ven_009, ven_008, ven_007, numero_cupom > 0 from venda where ven_001 = 100"),
            "1 42.5 7 0 true");
  EXPECT_EQ(Um("select string_agg(ite_012, '') from vendaitem where ven_001 = 100"), "SS");
  // One outgoing movement for each of the two lines, quantity 1 each.
  EXPECT_EQ(Um("select id_material, quantidade, tipo_movimento from movimentoestoque where id_venda = 100"
               " order by id_material"),
            "1 1 S | 2 1 S");
  // The change is booked against register 1 and user 8, the id given to the courier.
  EXPECT_EQ(Um("select id_caixa, id_usuario, valor from trocogarcom where id_venda = 100"), "1 8 7.5");
  // The plan stays; a second confirmation does not close again.
  EXPECT_EQ(Conta("venda_pag_antecipado where id_venda = 100"), 1);
  msgs.mensagens.clear();
  // A new window for the same order, as if a second station confirmed it. The counts show that
  // neither closing nor stock movements were written again.
  auto outra = Final();
  outra->btConfirmaClick();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta venda já foi encerrada!"});
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 1);
  EXPECT_EQ(Conta("movimentoestoque where id_venda = 100"), 2);
}

// The card part goes to the terminal and the credit part to the instalment window, and both end up
// in one closing.
TEST_F(DeliveryFechamento, CardAndCreditAreChargedOnceWithTheirAuthorisationAndInstalments) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kVisa, 20}, {kFiado, 22.5}});
  auto f = Final();
  Parcelas();
  f->btConfirmaClick();
  // On failure the last message shown is printed, since a refusal there explains why Tag stayed 0.
  ASSERT_EQ(f->Tag, 1) << (msgs.mensagens.empty() ? std::string() : msgs.mensagens.back().texto.toStdString());
  // Only the 20 on the card is charged, not the order's 42.5, and the order's number goes along as
  // document.
  EXPECT_EQ(tef.cobrancas, std::vector<double>{20});
  EXPECT_EQ(tef.documentos, QStringList{"100"});
  EXPECT_TRUE(f->TransacaoComTef);
  EXPECT_EQ(LinhasFechamento(), "1 2 20 0 AUT1 | 2 3 22.5 0");
  EXPECT_EQ(Caixa(), "1 2 E V 20 false 1 | 1 3 E V 22.5 false 2");
  // The card's row points to the closing it paid for.
  EXPECT_EQ(Um("select situacao, enc_001 = (select enc_001 from encerravenda where ven_001 = 100) from venda_tef"),
            "1 true");
  // Three instalments, each naming the credit total.
  EXPECT_EQ(Um("select count(*), sum(valor), min(valor_nota), max(valor_nota), min(descricao), min(id_cliente),"
               " min(id_conta) from creceber where id_venda = 100"),
            "3 22.5 22.5 22.5 Venda 100 1 5");
  // Credit lowers the balance by its full amount at once, not instalment by instalment.
  EXPECT_EQ(Um("select saldo_atual from clientes where cli_001 = 1"), "-22.5");
  EXPECT_EQ(Conta("movimentocontacliente where id_venda = 100"), 1);
}

// The card is charged before the document is issued and before any row is written, so a refusal
// there ends the closing with nothing to undo: the issuer was not even called and the order keeps
// status 6.
TEST_F(DeliveryFechamento, ADeclinedCardStopsTheClosingWithNothingWritten) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kVisa, 42.5}});
  tef.recusa = true;
  auto f = Final();
  f->btConfirmaClick();
  EXPECT_EQ(f->Tag, 0);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Pagamento com cartão não aprovado!"});
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 0);
  EXPECT_EQ(Conta("caixaitem where id_venda = 100"), 0);
  EXPECT_EQ(Conta("venda_tef where id_venda = 100"), 0);
  EXPECT_TRUE(emissor.chamadas.empty());
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 100"), "6");
}

TEST_F(DeliveryFechamento, AFiscalRefusalRollsEverythingBackAndTheRetryChargesAndDebitsNothingTwice) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kVisa, 20}, {kFiado, 22.5}});
  TConfigFechamentoDelivery c;
  // With the menu hidden nobody is asked for the document type; it follows from the form of
  // payment.
  c.bOcultarMenuFiscal = true;  // the card's form issues an NFC-e
  c.bAtivarNFCe = true;
  emissor.recusa = true;
  auto f = Final(c);
  // The instalments are confirmed before the issuer refuses, so this answer is used up by the
  // first attempt.
  Parcelas();
  f->btConfirmaClick();
  EXPECT_EQ(f->Tag, 0);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Rejeição");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 0);
  EXPECT_EQ(Conta("caixaitem where id_venda = 100"), 0);
  // The receivables are gone as well, so the retry can create its three without leaving six.
  EXPECT_EQ(Conta("creceber where id_venda = 100"), 0);
  // The claim's debit was given back (the closing rows were committed before the
  // document was asked for): the account owes nothing for the order.
  EXPECT_EQ(Um("select coalesce(sum(case when tipo_movimento = 'S' then valor else -valor end), 0)"
               " from movimentocontacliente where id_venda = 100"), "0");
  EXPECT_EQ(Conta("movimentoestoque where id_venda = 100"), 0);
  EXPECT_EQ(Um("select v.sit_001, c.saldo_atual from venda v join clientes c on c.cli_001 = 1 and c.emp_001 = v.emp_001"
               " where v.ven_001 = 100"), "6 0");
  // The approval is kept for the retry.
  EXPECT_EQ(Um("select situacao, valor from venda_tef where id_venda = 100"), "4 20");

  // The same window tries again, now with an issuer that accepts. The instalment window opens a
  // second time and needs its answer again.
  emissor.recusa = false;
  Parcelas();
  f->btConfirmaClick();
  EXPECT_EQ(f->Tag, 1);
  // Still one charge after two attempts, whereas the issuer was called twice: the kept approval
  // pays for the second.
  EXPECT_EQ(tef.cobrancas.size(), 1u);
  EXPECT_EQ(emissor.chamadas, (std::vector<int>{100, 100}));
  // The text of the card receipt reaches the issuer even though the charge came from the earlier
  // attempt.
  EXPECT_EQ(emissor.tef, "COMPROVANTE");
  EXPECT_EQ(Um("select sit_001, tipofiscal, numero_cupom from venda where ven_001 = 100"), "1 NFCE 77");
  EXPECT_EQ(LinhasFechamento(), "1 2 20 0 AUT1 | 2 3 22.5 0");
  EXPECT_EQ(Um("select saldo_atual from clientes where cli_001 = 1"), "-22.5");
  // Debit 22.5, the return of 22.5 and the new debit of 22.5 leave 22.5 owed, in agreement with
  // the balance.
  EXPECT_EQ(Um("select sum(case when tipo_movimento = 'S' then valor else -valor end)"
               " from movimentocontacliente where id_venda = 100"), "22.5");
  EXPECT_EQ(Conta("creceber where id_venda = 100"), 3);
}

// A note issued off-line still counts as issued: the closing goes through with Tag 1, and the
// cause is shown as a warning and not as an error.
TEST_F(DeliveryFechamento, ANoteIssuedOffLineIsToldInTheWindowWithItsCause) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kVisa, 20}, {kFiado, 22.5}});
  TConfigFechamentoDelivery c;
  c.bOcultarMenuFiscal = true;
  c.bAtivarNFCe = true;
  emissor.aviso = QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\n"
                                 "Causa: tempo esgotado");
  auto f = Final(c);
  Parcelas();
  f->btConfirmaClick();
  ASSERT_EQ(f->Tag, 1);
  // Searched by its text because the position among the messages is not part of what is checked.
  // The iterator is tested against end before it is read.
  const auto m = std::find_if(msgs.mensagens.begin(), msgs.mensagens.end(),
                              [](const auto& x) { return x.texto.contains(QStringLiteral("contingência")); });
  ASSERT_NE(m, msgs.mensagens.end());
  EXPECT_EQ(m->texto, emissor.aviso);
  EXPECT_EQ(m->icone, IconeMensagem::Aviso);
}

TEST_F(DeliveryFechamento, AFiscalMenuClosedWithoutAChoiceWritesNothing) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kDinheiro, 42.5}});
  int escolhas = 0;
  // Replaces the menu for this test. An empty optional stands for a menu closed without a choice,
  // and the counter proves that it was asked once.
  const TEscolhaDocumentoFiscal anterior = DefineEscolhaDocumentoFiscal([&escolhas](QWidget*) {
    ++escolhas;
    return std::optional<TDocumentoFiscal>();
  });
  auto f = Final();
  f->btConfirmaClick();
  // Put back before the test ends because the lambda refers to the local escolhas, which would no
  // longer exist for a later caller.
  DefineEscolhaDocumentoFiscal(anterior);
  EXPECT_EQ(escolhas, 1);
  EXPECT_EQ(f->Tag, 0);
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 0);
  // Leaving the menu is the user's own decision, so no message is expected.
  EXPECT_TRUE(msgs.mensagens.empty());
}

// No instalment answer is queued here: the check comes before that window, and the empty list of
// dialogs confirms it.
TEST_F(DeliveryFechamento, CreditForACustomerListedWithTheBureauIsRefusedBeforeAnyWindow) {
  Pedido(100, 100, kDeliveryEmTransito);
  Plano({{kFiado, 42.5}});
  tdb.Exec("update clientes set id_situacao_spc = 4 where cli_001 = 1");
  auto f = Final();
  f->btConfirmaClick();
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"Não foi possível fazer a venda, cadastro do cliente está no SPC!"});
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 0);
}

// Builds the receipt's data, then its printed page and its POS text from the same data. The order
// has a drink with note and extra, a pizza of two halves and an amount in cash above its total.
TEST_F(DeliveryFechamento, TheReceiptListsFractionsExtrasPaymentsAndThePickupAtTheCounter) {
  Pedido(100, 100);
  tdb.Exec("update venda set b_taxa_entrega = false, ven_008 = 0, ven_027 = 'interfone 12' where ven_001 = 100;"
           "update vendaitem set ite_002 = 2, ite_005 = 11, ite_006 = 'gelada' where ven_001 = 100 and ite_001 = 2;"
           "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values (100, 1, 2, 1);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001,"
           " item_fracionado) values (1, 100, 3, 4, 0.5, 45, 22.5, 4, 1), (1, 100, 4, 5, 0.5, 40, 22.5, 4, 1);"
           "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values"
           " (100, 1, 3, 1), (100, 1, 4, 1);");
  Plano({{kDinheiro, 100}});
  TRegrasDeliveryFechamento r(db, 1, 1, {});
  ASSERT_TRUE(r.Carrega(100));
  // The time is fixed, so the receipt's content does not change with the clock.
  const TDadosCupomPOS d = DadosCupomDelivery(db, 1, r.venda, r.linhas, QDateTime(QDate(2026, 3, 14), QTime(20, 0)));
  // Whole lines and parts of a composition go into separate lists, two entries each, although all
  // four are lines of the same order.
  ASSERT_EQ(d.dsVendaItem.size(), 2u);
  // The figures agree with an extra of 6 a unit: 2 units give 12,00 here, and in the composition
  // two halves give 3 + 3 = 6,00.
  EXPECT_EQ(d.dsVendaItem[1].opcionais, (QStringList{"Obs: gelada", "Opcional: Borda (Valor: 12,00)"}));
  ASSERT_EQ(d.dsVendaItemFracionadoRep.size(), 2u);
  EXPECT_EQ(d.dsVendaItemFracionadoRep[0].qtd_fracao, "1/2");
  EXPECT_TRUE(d.dsVendaItemFracionadoRep[0].opcionais.isEmpty());
  // The composition's extras, summed, under its last part.
  EXPECT_EQ(d.dsVendaItemFracionadoRep[1].opcionais, QStringList{"Opcional: Borda (Valor: 6,00)"});
  // Quantities are stored as decimals; even 1/3, which has no exact one, must print as a fraction.
  EXPECT_EQ(FracaoDelivery(1.0 / 3), "1/3");
  EXPECT_EQ(FracaoDelivery(0.25), "1/4");

  TOpcoesCupomDelivery o;
  o.retirada = QStringLiteral("RETIRADA NO BALCÃO");
  o.mensagem_final = QStringLiteral("Obrigado!");
  TCupomEmpresa emp;
  emp.emp_003 = QStringLiteral("Pizzaria");
  const auto paginas = PreparaRelatorio(RelatorioCupomDelivery(d, emp, o));
  ASSERT_EQ(paginas.size(), 1u);
  const QStringList t = paginas[0].Textos();
  for (const char* esperado : {"Venda: 100 (DELIVERY)", "CLIENTE: Ana", "OBS.: interfone 12", "RETIRADA NO BALCÃO",
                               "Opcional: Borda (Valor: 12,00)", "1/2", "TOTAL EM Dinheiro", "100,00",
                               "TROCO SOLICITADO", "Obrigado!"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.join('\n').toStdString();
  // The order is paid in cash, and the receipt has no line for the customer to sign.
  EXPECT_FALSE(t.contains(QStringLiteral("Assinatura do Cliente")));
  // The heading stands three texts before the first fraction, so it opens the block of parts and
  // does not follow it.
  EXPECT_EQ(t.indexOf(QStringLiteral("- - - - - - - - - - - - - - Item Fracionado - - - - - - - - - - - - - -")),
            t.indexOf(QStringLiteral("1/2")) - 3);

  // The POS text of the same receipt.
  TCupomSistema s;
  // Written for a width of 48 columns; only the presence of the lines is checked, not their
  // layout.
  const QString pos = MontaCupomPOS(d, TOpcoesCupomPOS{}, emp, s, 48);
  EXPECT_TRUE(pos.contains(QStringLiteral("RETIRADA NO BALCÃO")));
  EXPECT_TRUE(pos.contains(QStringLiteral("TOTAL EM Dinheiro")));
  EXPECT_TRUE(pos.contains(QStringLiteral("TROCO SOLICITADO")));
}

// Uses the window's own controls from the first payment to the saved plan, including the removal
// of a payment.
TEST_F(DeliveryFechamento, ThePlanWindowTakesPaymentsByItsButtonsAndMenus) {
  Pedido(100, 100);
  TfrmControleDeliveryFechamento f(nullptr, 100, false);
  ASSERT_TRUE(f.Valida());
  EXPECT_EQ(f.edValorPagamento->text(), "42,50");
  EXPECT_TRUE(f.btDinheiro->isEnabled());
  EXPECT_TRUE(f.idMasterCard->isEnabled());
  EXPECT_TRUE(f.icVisa->isEnabled());
  // The amount is typed before the form is chosen, because choosing the form takes whatever stands
  // in the field. 20 and 30 make 50, so 7.5 is change.
  f.edValorPagamento->setText(QStringLiteral("20,00"));
  f.icVisa->trigger();
  f.edValorPagamento->setText(QStringLiteral("30,00"));
  f.btDinheiro->click();
  EXPECT_EQ(f.grdPagamentos->rowCount(), 2);
  EXPECT_EQ(f.grdPagamentos->item(0, 0)->text(), "Crédito Visa");
  EXPECT_EQ(f.lbTroco->text(), "7,50");
  // Nothing remains to pay: the payment buttons go off.
  EXPECT_FALSE(f.btDinheiro->isEnabled());
  // Answers the question asked before a payment is removed. Row 0 is the Visa payment of 20, so
  // 42.5 - 30 = 12.5 remains.
  msgs.respostas = {true};
  f.ExcluiParcela(0);
  EXPECT_EQ(f.grdPagamentos->rowCount(), 1);
  EXPECT_EQ(f.lbRestante->text(), "12,50");
  // No amount is typed this time: the field already proposes the 12.5 that remains.
  f.btDinheiro->click();
  f.btConfirma->click();
  EXPECT_EQ(f.Tag, 1);
  // The two cash payments are saved as two rows, in the order they were entered.
  EXPECT_EQ(Um("select id_formapgto, valor from venda_pag_antecipado where id_venda = 100"
               " order by id_venda_pag_antecipado"),
            "1 30 | 1 12.5");
  // Tag is 1 for a saved plan as well, so the absence of a closing is checked separately.
  EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 0);
}

}  // namespace
