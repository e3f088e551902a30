// The counter and PDV closing: its rules without widgets (discount and
// surcharge kinds, the slots, the refusals of the confirmation, the change
// slot, returns mode, the reprint) and the window driven offscreen on a real
// database with recording fakes of fiscal issuing and of the card component,
// committing through the closing commit.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>

#include "VURuDinheiro.h"
#include "uConexaoPrincipal.h"
#include "ConsultaTeste.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "UGerenciaTef.h"
#include "uConfiguracao.h"
#include "uMenu.h"
#include "uPDVFechamento.h"
#include "uServicosVenda.h"
#include "uVendaFiadoCrediario.h"

// Googletest finds this overload by argument-dependent lookup, so it is declared at global scope,
// where QString lives, and not in the anonymous namespace below. With it a failed comparison
// prints the text itself.
void PrintTo(const QString& s, std::ostream* os);

namespace {

// Fake of the fiscal issuer. The flags set by a test choose the answer: recusa refuses the
// document, semImpressao issues it but reports the print as failed, and aviso travels only with an
// issued one. An issued document is also written to the sale, so a test can tell from the venda
// row whether issuing happened.
class EmissorPDV final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int, const QString& tef) override {
    QSqlDatabase c = ConexaoPrincipal();
    // Recorded before the answer is decided, so refused attempts count as well: one refusal
    // followed by one success on sale 30 leaves {30, 30}.
    vendas.push_back(id_venda);
    textoTef = tef;
    TResultadoFiscal r;
    r.emitido = !recusa;
    r.mensagem = recusa ? QStringLiteral("Rejeição 999") : QString();
    // The issuer's own answer when the print queue refused the receipt.
    if (r.emitido) r.aviso = aviso;
    // Issuing and printing are separate results: emitido stays true here, and the caller has to
    // close the sale and still tell the cashier about the paper.
    if (r.emitido && semImpressao) {
      r.impresso = false;
      r.erroImpressao = QStringLiteral("A fila Caixa recusou o trabalho");
    }
    if (r.emitido) {
      QSqlQuery q(c);
      // Runs on the main connection, the one the closing tests read back. A refusal skips it,
      // which is why a refused sale 30 still shows a null numero_cupom.
      q.prepare(QStringLiteral("update venda set tipofiscal = ?, numero_cupom = 4321 where ven_001 = ?"));
      q.addBindValue(TipoFiscal(documento));
      q.addBindValue(id_venda);
      q.exec();
    }
    return r;
  }
  std::vector<int> vendas;
  QString textoTef;
  bool recusa = false;
  bool semImpressao = false;
  QString aviso;
};

// Fake of the card component. It keeps the amount of each charge and the authorisation of each
// cancellation, so the tests can prove that a retry does not charge twice and that a cancelled
// closing undoes its approvals.
class TefPDV final : public TTefCartao {
 public:
  void BloquearMouseTeclado(bool) override {}
  bool Inicializado(int) override { return true; }
  void Inicializar(int) override {}
  TTransacaoTef CRT(double valor, const QString&, const QString&, int) override {
    // The list is also the counter behind the texts below. A refused charge takes a number too, so
    // after one refusal the first approval is TEF2 with COMPROVANTE 2.
    cobrancas.push_back(valor);
    TTransacaoTef t;
    t.aprovada = !recusa;
    t.valor = CurrencyDinheiro(aprovado.value_or(valor));  // the amount asked, unless told
    t.autorizacao = QStringLiteral("TEF%1").arg(cobrancas.size());
    t.comprovante = QStringLiteral("COMPROVANTE %1").arg(cobrancas.size());
    return t;
  }
  void ImprimirTransacoesPendentes() override {}
  bool Cancelar(const TTransacaoTef& t, double) override {
    canceladas << t.autorizacao;
    return true;
  }
  std::vector<double> cobrancas;
  QStringList canceladas;
  bool recusa = false;
  std::optional<double> aprovado;  // what the card pays, when not the amount asked
};

// Ids of the formapgto rows inserted in SetUp; both must change together. What sets them apart:
// Visa goes through the card component (b_tef) and asks for a fiscal document, the debit card has
// a CNPJ but no b_tef and so needs a typed authorisation, form 7 has no CNPJ, and form 6 is a
// second cash form with the same sfi_codigo as form 1.
constexpr int kPdvDinheiro = 1, kPdvVisa = 2, kPdvFiado = 3, kPdvDebito = 4, kPdvDevolucao = 5, kPdvDinheiro2 = 6, kPdvSemCnpj = 7;

// The window and the rules reach the database, settings, session, issuer and card component
// through globals. The fixture installs its own objects there before each test and takes them out
// afterwards, so no test sees the state of another.
class PDVFechamento : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_fechamento_pdv"));
    DefineConexaoPrincipal(db);
    // The settings point at a file in the fixture's temporary directory before they become
    // current, and the GravaConfigInteiro call further down relies on that order.
    cfg.FileName = dir.path() + QStringLiteral("/CONFIGURACAO.XML");
    DefineConfiguracaoAtual(&cfg);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    // Register 1 is the row that user 7 holds in the seed, and the payments of a closing land in
    // it. Setting this to 0 is how a test plays a user with no open register.
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sUsuario = QStringLiteral("Pedro");
    AtivaSATCartao = false;
    // Receipts go to the POS printer, which these tests do not have.
    GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
    DefineEmissorFiscal(&emissor);
    DefineTefCartao(&tef);
    // The asserted totals come from these rows: sale 20 is 2 x 25 + 30 = 80, sale 30 is 3 x 30 =
    // 90, and the advance of 20 on sale 40 sits in register 2, not in the session's register. Only
    // sale 30 has a client, so the tests that touch a client's balance close that one.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4),"
        " (8, 'Vera', 'vera', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 1, 'Chopp', 1), (2, 1, 'Pastel', 1);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, cnpjcred,"
        " bandeira_cartao, tipo_integracao, emite_fiscal, tipo_fiscal, b_devolucao) values"
        " (1, 1, 'Dinheiro', 1, false, null, false, null, null, 2, false, 0, false),"
        " (2, 1, 'Visa Crédito', 3, false, null, true, '1234', 'V', 1, true, 3, false),"
        " (3, 1, 'Fiado', 5, true, 5, false, null, null, 2, false, 0, false),"
        " (4, 1, 'Master Débito', 4, false, null, false, '1234', 'M', 1, false, 0, false),"
        " (5, 1, 'Devolução', 9, false, null, false, null, null, 2, false, 0, true),"
        " (6, 1, 'Dinheiro Caixa 2', 1, false, null, false, null, null, 2, false, 0, false),"
        " (7, 1, 'Elo Débito', 4, false, null, false, null, 'O', 1, false, 0, false);"
        "insert into clientes (cli_001, emp_001, cli_002, saldo_atual, limite_credito, b_limite_fiado)"
        " values (1, 1, 'Ana', 0, 0, false);"
        "insert into condicaopagamento (id_condicaopagamento, id_empresa, descricao, periodicidade_inicio)"
        " values (1, 1, '30/60', 0);"
        "insert into condicaopagamentoparcela (id_condicaopagamento, id_empresa, nro_parcela, dias_prazo)"
        " values (1, 1, 1, 30), (1, 1, 2, 60);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4),"
        " (2, 1, 8, 'B', 1);"
        // sale 20: a counter sale of 80.00 sold by Vera (a cancelled line left out)
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, id_vendedor, dat_001_1)"
        " values (20, 1, 'B', 520, 0, 8, '2026-03-14 12:00');"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001, ite_006)"
        " values (1, 20, 1, 1, 2, 25, 50, 4, 'sem gelo'), (1, 20, 2, 2, 1, 30, 30, 4, null),"
        " (1, 20, 3, 2, 1, 9, 9, 2, null);"
        // sale 30: a PDV sale of 90.00
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, cli_001) values (30, 1, 'P', 530, 0, 1);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
        " values (1, 30, 1, 2, 3, 30, 90, 4);"
        // sale 40: tab 12 taken over by the PDV sale 30, with 20.00 paid in advance in register 2
        "insert into venda (ven_001, emp_001, ven_024, ven_026, ven_029, sit_001) values (40, 1, 'C', 12, 540, 8);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
        " values (1, 40, 1, 2, 1, 30, 30, 4);"
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_formapgto, id_venda, antecipado)"
        " values (1, 2, 1, 'E', 20, 1, 40, true);"
        "insert into venda_pag_antecipado (id_venda_pag_antecipado, id_venda, id_empresa, id_formapgto, valor,"
        " id_caixa, id_caixaitem) values (900, 40, 1, 1, 20, 2, 1);");
  }
  // The globals hold pointers to members of this fixture, which die right after this method, so
  // each is cleared before that.
  void TearDown() override {
    DefineEscolhaDocumentoFiscal(nullptr);
    DefineEmissorFiscal(nullptr);
    DefineTefCartao(nullptr);
    DefineConfiguracaoAtual(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    // Qt wants no live handle on a connection that is being removed and warns if there is one. The
    // main connection and the db member are therefore emptied first.
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fechamento_pdv"));
    SessaoAtual = Projeto{};
    AtivaSATCartao = false;
  }

  // Settings shared by most tests: discount allowed and fiscal issuing on, the rest at its
  // defaults. A test that needs a rule switched the other way changes its own copy.
  static TConfigPDVFechamento Config() {
    TConfigPDVFechamento c;
    c.permite_desconto = true;
    c.emite_fiscal = true;
    return c;
  }

  // Gives a query's result as one line of text: columns parted by a blank, rows by " | ", booleans
  // as true or false. An empty last column leaves no trailing blank, so a cash line without
  // authorisation reads "1 1 50 0".
  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  // One row per closing line: number, form, amount, change, authorisation. The amount is net of
  // the change, so 50 handed over with 10 given back reads "40 10".
  QString Linhas(int venda) {
    return Um(QStringLiteral("select e.ite_001, e.id_formapgto, e.ite_003, e.troco_dinheiro, e.autorizacao"
                             " from encerravendaitem e join encerravenda h using (emp_001, enc_001)"
                             " where h.ven_001 = %1 order by 1").arg(venda));
  }
  // Ordered by register first, so an advance taken in register 2 comes after the items of the
  // closing in register 1, whatever order they were written in.
  QString Caixa(int venda) {
    return Um(QStringLiteral("select id_caixa, id_formapgto, tipo_movimento, valor, item_encerravenda, antecipado,"
                             " coalesce(observacao, '') from caixaitem where id_venda = %1 order by id_caixa, item")
                  .arg(venda));
  }
  // The closing lines add up to the sale's total to the cent.
  void ConfereTotal(int venda) {
    // The sums are compared inside the database, on its own numeric values, so no floating-point
    // rounding gets in. A sale that has no closing produces no group and no "true", and the check
    // fails.
    EXPECT_EQ(Um(QStringLiteral("select sum(e.ite_003) = v.ven_009 and h.enc_003 = v.ven_009"
                                " from encerravendaitem e join encerravenda h using (emp_001, enc_001)"
                                " join venda v on v.ven_001 = h.ven_001 and v.emp_001 = h.emp_001"
                                " where h.ven_001 = %1 group by v.ven_009, h.enc_003").arg(venda)),
              QStringLiteral("true"));
  }

  // Fills a slot of the window as a cashier would: form, amount, then authorisation. Setting the
  // text from code raises neither editingFinished nor textEdited, so both are emitted by hand;
  // without them the window's handlers for typed input would not run. A form missing from the list
  // gives index -1, which clears the choice.
  static void Slot(TfrmPDVFechamento& f, int i, int forma, const QString& valor, const QString& aut = {}) {
    f.cbFormaPgto[i]->setCurrentIndex(f.cbFormaPgto[i]->findData(forma));
    f.edValorPagamento[i]->setText(valor);
    emit f.edValorPagamento[i]->editingFinished();
    if (!aut.isEmpty()) {
      f.edtAut[i]->setText(aut);
      emit f.edtAut[i]->textEdited(aut);
    }
  }
  // The same for the rules alone. The whole slot is replaced, then the sums are recalculated,
  // because writing to the array does not by itself update what is paid, left or due as change.
  static void Slot(TRegrasPDVFechamento& r, int i, int forma, double valor, const QString& aut = {}) {
    r.resumo.pagamentos[size_t(i)] = {forma, valor, aut, 0};
    r.CalculaValorPago();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir dir;
  TConfiguracaoXML cfg;
  // Records the message boxes and hands each dialog that opens to the next queued callback, so the
  // windows can be driven without a person. A callback has to be queued before the click that
  // opens its dialog.
  GravadorMensagens msgs;
  EmissorPDV emissor;
  TefPDV tef;
};

TEST_F(PDVFechamento, DiscountAndSurchargeKinds) {
  TRegrasPDVFechamento r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(20));
  EXPECT_DOUBLE_EQ(r.resumo.total_itens, 80);
  EXPECT_EQ(r.resumo.nome_vendedor, QStringLiteral("Vera"));
  EXPECT_EQ(r.resumo.tipo_desconto, TTipoDescontoAcrescimo::Nenhum);
  EXPECT_EQ(r.resumo.pagamentos[0].cod_pag, kPdvDinheiro);  // the first form of slot 1
  struct Caso {
    TTipoDescontoAcrescimo tipo;
    double valor, desconto, acrescimo, total;
  };
  // Each percentage applies to the 80.00 of the items and is rounded to the cent: 12.345% of 80 is
  // 9.876, so 9.88 comes off and 70.12 is left.
  const Caso casos[] = {
      {TTipoDescontoAcrescimo::DescontoPercentual, 10, 8, 0, 72},
      {TTipoDescontoAcrescimo::DescontoPercentual, 12.345, 9.88, 0, 70.12},
      {TTipoDescontoAcrescimo::DescontoValor, 5, 5, 0, 75},
      {TTipoDescontoAcrescimo::AcrescimoPercentual, 10, 0, 8, 88},
      {TTipoDescontoAcrescimo::AcrescimoValor, 2.5, 0, 2.5, 82.5},
  };
  for (const Caso& c : casos) {
    // The same object goes through all the cases, so each call must replace the previous kind and
    // not add to it: after the discounts, the surcharge of 10% has to show a discount of 0 and a
    // total of 88.
    r.DefineTipoDesconto(c.tipo, c.valor);
    EXPECT_DOUBLE_EQ(r.resumo.desconto, c.desconto) << int(c.tipo);
    EXPECT_DOUBLE_EQ(r.resumo.acrescimo, c.acrescimo) << int(c.tipo);
    EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, c.total) << int(c.tipo);
    EXPECT_DOUBLE_EQ(r.resumo.valor_restante, c.total) << int(c.tipo);
  }
  // A sale that carries a discount or a surcharge opens with it as an amount.
  tdb.Exec("update venda set ven_007 = 4 where ven_001 = 20; update venda set ven_008 = 3 where ven_001 = 30");
  // Loading again drops the surcharge of 2.50 left by the last case and reads the sale's own
  // values: 80 - 4 = 76, and 90 + 3 = 93 for sale 30.
  ASSERT_TRUE(r.Carrega(20));
  EXPECT_EQ(r.resumo.tipo_desconto, TTipoDescontoAcrescimo::DescontoValor);
  EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, 76);
  ASSERT_TRUE(r.Carrega(30));
  EXPECT_EQ(r.resumo.tipo_desconto, TTipoDescontoAcrescimo::AcrescimoValor);
  EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, 93);
}

TEST_F(PDVFechamento, SlotsFillTheRestAndMoveOn) {
  TRegrasPDVFechamento r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(20));
  // Entering an amount field offers what is still unpaid, here the whole 80.
  r.EntraValor(0);
  EXPECT_DOUBLE_EQ(r.resumo.pagamentos[0].valor, 80);
  // The answer says which slots to open and where the focus goes. With nothing left to pay, slot 2
  // stays shut and the focus jumps to the confirm button.
  TSeguimentoSlot s = r.ValidaValor(0);
  EXPECT_FALSE(s.slot2);
  EXPECT_EQ(s.foco, QStringLiteral("btConfirma"));
  r.resumo.pagamentos[0].valor = 50;
  // 50 of 80 leaves 30, so slot 2 opens and its form list takes the focus; slot 3 waits until slot
  // 2 also falls short.
  s = r.ValidaValor(0);
  EXPECT_TRUE(s.slot2);
  EXPECT_FALSE(s.slot3);
  EXPECT_EQ(s.foco, QStringLiteral("cbFormaPgto2"));
  r.resumo.pagamentos[1].cod_pag = kPdvDebito;
  r.EntraValor(1);
  EXPECT_DOUBLE_EQ(r.resumo.pagamentos[1].valor, 30);
  s = r.ValidaValor(1);
  EXPECT_FALSE(s.slot3);
  EXPECT_EQ(s.foco, QStringLiteral("edtAut2"));  // a debit card needs its authorisation
  EXPECT_TRUE(r.MostraAutorizacao(1));
  // A slot left without a form pays nothing.
  r.resumo.pagamentos[1].cod_pag = 0;
  // Leaving the form list with no form chosen drops the 30 that the slot held, so those 30 are
  // left to pay again.
  r.SaiForma(1);
  EXPECT_DOUBLE_EQ(r.resumo.valor_restante, 30);
  EXPECT_EQ(r.FormasSlot(0).size(), 6u);  // no returns form outside returns mode
}

TEST_F(PDVFechamento, ConfirmationRefusalsInOrder) {
  struct Caso {
    const char* nome;
    // Puts the loaded sale into the state to be refused. Each setup passes the checks that come
    // before its own, so the message shows which check stopped it.
    std::function<void(TRegrasPDVFechamento&)> prepara;
    bool troco_todas;
    const char* mensagem;
    // Name of the field that gets the focus, or empty when the refusal points at no single field.
    const char* foco;
  };
  const Caso casos[] = {
      {"desconto", [](TRegrasPDVFechamento& r) {
         // 75 pays exactly the 80 less the discount of 5, so the amounts agree and the forbidden
         // discount is the only thing left to refuse.
         Slot(r, 0, kPdvDinheiro, 75);
         r.DefineTipoDesconto(TTipoDescontoAcrescimo::DescontoValor, 5);
       }, false, "Não é permitido desconto na venda!", ""},
      {"sem forma", [](TRegrasPDVFechamento& r) { Slot(r, 0, 0, 80); }, false, "Selecione a forma de pagamento!",
       "cbFormaPgto1"},
      {"valor sem forma", [](TRegrasPDVFechamento& r) {
         // The two amounts add up to 80, so the sale is covered and the refusal comes from the
         // missing form of slot 2.
         Slot(r, 0, kPdvDinheiro, 40);
         Slot(r, 1, 0, 40);
       }, false, "Forma de pagamento não informada!", "cbFormaPgto2"},
      {"sem autorização", [](TRegrasPDVFechamento& r) { Slot(r, 0, kPdvDebito, 80); }, false,
       "Informe a Autorização de Operação!", "edtAut1"},
      {"sem credenciadora", [](TRegrasPDVFechamento& r) { Slot(r, 0, kPdvSemCnpj, 80, QStringLiteral("A1")); }, false,
       "CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!", ""},
      {"repetida", [](TRegrasPDVFechamento& r) {
         // What counts is the form, not its kind: the same cash form twice is refused, while two
         // different cash forms are accepted in the change test below.
         Slot(r, 0, kPdvDinheiro, 40);
         Slot(r, 1, kPdvDinheiro, 40);
       }, false, "Forma de pagamento informada mais de uma vez!", ""},
      {"um centavo", [](TRegrasPDVFechamento& r) { Slot(r, 0, kPdvDinheiro, 79.99); }, false,
       "O valor recebido é inferior ao valor da venda!", ""},
      {"troco sem dinheiro", [](TRegrasPDVFechamento& r) { Slot(r, 0, kPdvDebito, 90, QStringLiteral("A1")); }, false,
       "O valor recebido é superior ao valor da venda!", ""},
      {"dinheiro insuficiente", [](TRegrasPDVFechamento& r) {
         // 5 + 85 = 90 asks for 10 of change on a sale of 80, more than the 5 received in cash.
         Slot(r, 0, kPdvDinheiro, 5);
         Slot(r, 1, kPdvDebito, 85, QStringLiteral("A1"));
       }, false, "Não é possível devolver troco pois o valor recebido em dinheiro é insuficiente!", ""},
      {"nenhuma cobre", [](TRegrasPDVFechamento& r) {
         // 3 x 45 = 135 asks for 55 of change. Change comes out of a single slot and none holds
         // 55, so it is refused even with change allowed in every form. The Visa slot needs no
         // typed authorisation, since its approval comes from the card component.
         Slot(r, 0, kPdvDebito, 45, QStringLiteral("A1"));
         Slot(r, 1, kPdvVisa, 45);
         Slot(r, 2, kPdvDinheiro, 45);
       }, true, "Não é possível devolver troco em nenhuma forma de pagamento informada!", ""},
  };
  for (const Caso& c : casos) {
    TConfigPDVFechamento config = Config();
    config.permite_desconto = false;
    config.b_permite_troco_todas_formas = c.troco_todas;
    // A new object for each case, and nothing is committed, so sale 20 is open and untouched every
    // time.
    TRegrasPDVFechamento r(db, 1, 1, config);
    ASSERT_TRUE(r.Carrega(20));
    c.prepara(r);
    TDadosEncerramento d;
    const std::optional<TRecusaPDV> recusa = r.Verifica(d);
    ASSERT_TRUE(recusa.has_value()) << c.nome;
    EXPECT_EQ(recusa->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
    EXPECT_EQ(recusa->foco, QString::fromLatin1(c.foco)) << c.nome;
  }
}

TEST_F(PDVFechamento, ChangeComesFromTheLastCashSlotAndLinesMakeTheTotal) {
  TRegrasPDVFechamento r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(30));
  Slot(r, 0, kPdvDinheiro, 50);
  Slot(r, 1, kPdvDinheiro2, 50);
  TDadosEncerramento d;
  // Verifica does two jobs: it returns a refusal, or returns none and fills the closing data that
  // Encerra then commits.
  ASSERT_FALSE(r.Verifica(d).has_value());
  EXPECT_EQ(d.linha_troco, 1);
  EXPECT_DOUBLE_EQ(d.valor_troco, 10);
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
  EXPECT_EQ(Linhas(30), QStringLiteral("1 1 50 0 | 2 6 40 10"));
  ConfereTotal(30);

  // With change in every form, a card above the change gives it when cash cannot.
  TConfigPDVFechamento c = Config();
  c.b_permite_troco_todas_formas = true;
  TRegrasPDVFechamento t(db, 1, 1, c);
  ASSERT_TRUE(t.Carrega(20));
  Slot(t, 0, kPdvDinheiro, 5);
  Slot(t, 1, kPdvDebito, 85, QStringLiteral("A1"));
  // The 5 in cash cannot give the change of 10, so it moves to the debit slot of 85. These are the
  // amounts that the refusal test sees turned down without this setting.
  ASSERT_FALSE(t.Verifica(d).has_value());
  EXPECT_EQ(d.linha_troco, 1);
}

TEST_F(PDVFechamento, ReturnsModePaysTheCreditOnTheCreditForm) {
  {
    TRegrasPDVFechamento r(db, 1, 1, Config());
    // The third argument switches on returns mode and the fourth is the credit to use. Slot 1 then
    // offers the returns form alone, already filled with the credit but capped at the sale: 120
    // becomes 90.
    ASSERT_TRUE(r.Carrega(30, true, 120));
    ASSERT_EQ(r.FormasSlot(0).size(), 1u);
    EXPECT_EQ(r.resumo.pagamentos[0].cod_pag, kPdvDevolucao);
    EXPECT_DOUBLE_EQ(r.resumo.pagamentos[0].valor, 90);  // no more than the total
  }
  TRegrasPDVFechamento r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(30, true, 30));
  EXPECT_DOUBLE_EQ(r.resumo.pagamentos[0].valor, 30);
  // The credit of 30 leaves 60 of the 90, which slot 2 offers.
  r.EntraValor(1);
  EXPECT_DOUBLE_EQ(r.resumo.pagamentos[1].valor, 60);
  r.resumo.pagamentos[1].cod_pag = kPdvDinheiro;
  TDadosEncerramento d;
  ASSERT_FALSE(r.Verifica(d).has_value());
  EXPECT_FALSE(r.CreditoComParcelas());
  EXPECT_DOUBLE_EQ(d.valor_fiado, 30);
  EXPECT_EQ(d.id_conta_fiado, 5);
  // The slot carries the returns form, but the closing line is written on the credit form, with
  // that form's account 5. The client's balance moves by 30 with no instalments, so creceber stays
  // empty.
  EXPECT_EQ(d.linhas.front().id_formapgto, kPdvFiado);
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
  EXPECT_EQ(Linhas(30), QStringLiteral("1 3 30 0 | 2 1 60 0"));
  EXPECT_EQ(Um("select saldo_atual from clientes where cli_001 = 1"), QStringLiteral("-30"));
  EXPECT_EQ(Um("select count(*) from creceber"), QStringLiteral("0"));
  ConfereTotal(30);
}

TEST_F(PDVFechamento, WindowClosesCounterSaleInCashAndDebitWithEveryRow) {
  // Saved as true before the window is built, so the box must start ticked. It is unticked below,
  // and the read at the end uses a default of true, so only a value really saved as false passes.
  GravaConfigLogico(QStringLiteral("PRE_FECHAMENTOPDVCKIMPCUPOM"), true);
  TfrmPDVFechamento f(nullptr, 20, false, 0, nullptr, {}, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  EXPECT_TRUE(f.ckImprimirCupom->isChecked());
  f.ckImprimirCupom->setChecked(false);
  // 50 of 80 falls short, which is what enables the second slot checked below.
  Slot(f, 0, kPdvDebito, QStringLiteral("50,00"), QStringLiteral("D77"));
  EXPECT_TRUE(f.edtAut[0]->isVisibleTo(&f));
  EXPECT_TRUE(f.cbFormaPgto[1]->isEnabled());
  Slot(f, 1, kPdvDinheiro, QStringLiteral("40,00"));
  // 50 + 40 - 80 = 10. The change comes off the cash, so both the closing line and the register
  // item show 30 and not 40.
  EXPECT_EQ(f.lbTroco->text(), QStringLiteral("10,00"));
  f.edCpfCliente->setText(QStringLiteral("111.444.777-35"));
  f.btConfirma->click();
  // Tag is 1 once the sale is closed and stays 0 while it is not. On failure the last box shown is
  // printed, which usually names the refusal.
  ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
  EXPECT_EQ(Linhas(20), QStringLiteral("1 4 50 0 D77 | 2 1 30 10"));
  EXPECT_EQ(Um("select for_001, enc_003, enc_006, enc_007, ven_cpfconsum from encerravenda where ven_001 = 20"),
            QStringLiteral("4 80 0 0 111.444.777-35"));
  // The counter's cash items carry no note.
  EXPECT_EQ(Caixa(20), QStringLiteral("1 4 E 50 1 false | 1 1 E 30 2 false"));
  EXPECT_EQ(Um("select sit_001, ven_009, ven_008, ven_007, cpf_cliente, numero_cupom > 0"
               " from venda where ven_001 = 20"),
            QStringLiteral("1 80 0 0 111.444.777-35 true"));
  // Only the two live lines move stock, 2 of material 1 and 1 of material 2. The cancelled third
  // line moves nothing, yet the next check finds it marked like the others.
  EXPECT_EQ(Um("select id_material, quantidade from movimentoestoque order by 1"), QStringLiteral("1 2 | 2 1"));
  EXPECT_EQ(Um("select string_agg(ite_012, '' order by ite_001) from vendaitem where ven_001 = 20"),
            QStringLiteral("SSS"));
  EXPECT_FALSE(LerConfigLogico(QStringLiteral("PRE_FECHAMENTOPDVCKIMPCUPOM"), true));
  EXPECT_TRUE(emissor.vendas.empty());  // no fiscal choice installed
  ConfereTotal(20);
}

// The counter with "Emite Fiscal" off at a station that issues NFC-e: the sale
// closes with no fiscal document, and the window says so, so no one hands the
// customer a receipt as if a note stood behind it. Without NFC-e it says nothing.
TEST_F(PDVFechamento, AClosingWithoutAFiscalDocumentAtAStationThatIssuesNFCeSaysSo) {
  const QString semDocumento = QStringLiteral("Venda encerrada sem documento fiscal: nenhuma NFC-e foi emitida.");
  for (const bool nfce : {false, true}) {
    SCOPED_TRACE(nfce);
    GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), nfce);
    msgs.mensagens.clear();
    TConfigPDVFechamento c = Config();
    c.emite_fiscal = false;
    // Each pass closes its sale for good, so the two passes need different ones: sale 20 at 80.00
    // without NFC-e, sale 30 at 90.00 with it.
    TfrmPDVFechamento f(nullptr, nfce ? 30 : 20, false, 0, nullptr, {}, c);
    ASSERT_TRUE(f.Valida());
    f.show();
    f.ckImprimirCupom->setChecked(false);
    Slot(f, 0, kPdvDinheiro, nfce ? QStringLiteral("90,00") : QStringLiteral("80,00"));
    f.btConfirma->click();
    ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
    EXPECT_TRUE(emissor.vendas.empty());
    // The full list of boxes is compared, so an extra message fails the test just as a missing one
    // does.
    EXPECT_EQ(msgs.Textos(), nfce ? std::vector<QString>{semDocumento} : std::vector<QString>{});
  }
}

// As a cashier pays with keyboard and mouse: a first amount below the total and
// Tab drop the second list down, once; a click on a form chooses it, the list
// stays closed, and the dialog goes on answering (the amount takes the rest).
// Escape on a list that dropped down closes it for good too.
TEST_F(PDVFechamento, TheSecondListDropsDownOnceAndAClickChoosesTheForm) {
  // The list ignores a release this soon after it opened (the opening click's own).
  const int intervalo = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(10);
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "click");
    // A new window for each pass. Neither pass confirms the closing, so sale 20 can serve both.
    TfrmPDVFechamento f(nullptr, 20, false, 0, nullptr, {}, Config());
    ASSERT_TRUE(f.Valida());
    f.show();
    QApplication::setActiveWindow(&f);
    // Focus changes and Tab only work in the active window, so nothing is typed before it is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edValorPagamento[0]->setFocus();
    f.edValorPagamento[0]->selectAll();
    QTest::keyClicks(f.edValorPagamento[0], "30,00");
    QTest::keyClick(f.edValorPagamento[0], Qt::Key_Tab);
    QComboBox* c = f.cbFormaPgto[1];
    QAbstractItemView* lista = c->view();
    EXPECT_EQ(QApplication::focusWidget(), c);
    // The list opens through the event loop and may not be there when the Tab call returns, so the
    // test waits for it, up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista->isVisible(); }, 2000));
    if (escape) {
      QTest::keyClick(lista, Qt::Key_Escape);
      QCoreApplication::processEvents();
      EXPECT_FALSE(lista->isVisible());
      // Escape closes the list without choosing: the index stays at -1, meaning no form.
      EXPECT_EQ(c->currentIndex(), -1);
      continue;
    }
    // Longer than the 10 ms interval set above, so the list takes the coming click as a choice.
    QTest::qWait(30);
    const QModelIndex debito = lista->model()->index(c->findData(kPdvDebito), 0);
    // An item view receives its mouse events on the viewport, and visualRect gives the row's place
    // in those same coordinates.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(debito).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(c->currentData().toInt(), kPdvDebito);
    EXPECT_FALSE(lista->isVisible());
    // The dialog answers the keyboard: Tab reaches the amount, which offers the rest.
    QTest::keyClick(c, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(f.edValorPagamento[1]->text(), QStringLiteral("50,00"));
  }
  QApplication::setDoubleClickInterval(intervalo);
}

TEST_F(PDVFechamento, WindowClosesOnCreditWithInstalments) {
  TfrmPDVFechamento f(nullptr, 30, false, 0, nullptr, {}, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  Slot(f, 0, kPdvDinheiro, QStringLiteral("60,00"));
  Slot(f, 1, kPdvFiado, QStringLiteral("30,00"));
  // Queued before the confirm click because the instalments dialog opens inside it. The cast to a
  // reference throws if some other dialog opens first, so a wrong window cannot pass unnoticed.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmVendaFiadoCrediario&>(d);
    p.btGerarParcelas->click();
    p.btConfirmar->click();
  });
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
  EXPECT_EQ(Linhas(30), QStringLiteral("1 1 60 0 | 2 3 30 0"));
  // The condition 30/60 splits the credit of 30 into two rows of 15, each carrying the full 30 as
  // valor_nota, the credit form's account 5 and the sale's number 530.
  EXPECT_EQ(Um("select valor, valor_nota, id_conta, descricao, id_cliente from creceber order by data_vencimento"),
            QStringLiteral("15 30 5 Venda 530 1 | 15 30 5 Venda 530 1"));
  EXPECT_EQ(Um("select saldo_atual from clientes where cli_001 = 1"), QStringLiteral("-30"));
  ConfereTotal(30);
}

// The card pays part of its slot: the slot keeps what the card paid and is
// locked, the rest is left to pay and the cashier told; another slot pays the
// rest and the sale closes on one charge.
TEST_F(PDVFechamento, CartaoAprovadoEmParteDeixaORestanteAPagar) {
  TfrmPDVFechamento f(nullptr, 30, false, 0, nullptr, {}, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  tef.aprovado = 30;
  Slot(f, 0, kPdvVisa, QStringLiteral("90,00"));
  f.btConfirma->click();
  // The charge went through in part, so the window stays open with the sale unclosed.
  EXPECT_EQ(f.Tag, 0);
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto,
            QStringLiteral("O cartão aprovou R$ 30,00 do pagamento de R$ 90,00. Falta pagar R$ 60,00."));
  EXPECT_EQ(f.edValorPagamento[0]->text(), QStringLiteral("30,00"));
  EXPECT_FALSE(f.edValorPagamento[0]->isEnabled());
  EXPECT_EQ(f.lbTotalPagar->text(), QStringLiteral("60,00"));
  EXPECT_TRUE(f.cbFormaPgto[1]->isEnabled());
  EXPECT_TRUE(f.edValorPagamento[1]->isEnabled());
  Slot(f, 1, kPdvDinheiro, QStringLiteral("60,00"));
  // The second confirmation must reuse the approval held by the locked slot. A new charge would
  // show up as a second entry in tef.cobrancas, which has to stay at the single 90.
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(tef.cobrancas, (std::vector<double>{90}));
  EXPECT_EQ(Linhas(30), QStringLiteral("1 2 30 0 TEF1 | 2 1 60 0"));
  ConfereTotal(30);
}

TEST_F(PDVFechamento, CardRefusalStopsFiscalRefusalLeavesNothingAndRetryChargesAndIssuesOnce) {
  GravaConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), true);
  GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), true);
  // The PDV sale takes over tab 12 and its 20.00 advance.
  QString pago;
  TfrmPDVFechamento f(nullptr, 30, false, 0, nullptr, {40}, Config());
  f.MostraPagamento = [&pago](const QString& t) { pago = t; };
  ASSERT_TRUE(f.Valida());
  f.show();
  EXPECT_EQ(f.lbAntecipado->text(), QStringLiteral("20,00"));
  // The advance of 20 taken over with tab 40 comes off the 90 of the sale, which leaves 70 for the
  // card.
  EXPECT_EQ(f.lbTotalPagar->text(), QStringLiteral("70,00"));
  f.cbFormaPgto[0]->setCurrentIndex(f.cbFormaPgto[0]->findData(kPdvVisa));
  f.edValorPagamento[0]->setText(QStringLiteral("70,00"));
  tef.recusa = true;
  f.btConfirma->click();
  EXPECT_EQ(f.Tag, 0);
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Pagamento com cartão não aprovado!"));
  // The text adds the advance to the slot, 70 + 20 = 90, and it is shown even though the card is
  // then refused.
  EXPECT_EQ(pago, QStringLiteral("VALOR PAGO R$ 90,00"));
  EXPECT_EQ(Um("select count(*) from encerravenda"), QStringLiteral("0"));
  EXPECT_TRUE(f.btConfirma->isEnabled());

  // Approved; the NFC-e the card form asks for is refused: nothing of the
  // closing stays and the tab is still there.
  tef.recusa = false;
  emissor.recusa = true;
  f.btConfirma->click();
  EXPECT_EQ(f.Tag, 0);
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Rejeição 999"));
  EXPECT_EQ(Um("select count(*) from encerravenda"), QStringLiteral("0"));
  EXPECT_EQ(Um("select count(*) from venda where ven_001 = 40"), QStringLiteral("1"));
  // Closing lines, register items and the removal of the tab stand or fall together. The card
  // approval is the exception: it outlives the undone closing, and the window keeps it for the
  // next try.
  EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 30"), QStringLiteral("0"));
  EXPECT_EQ(Um("select sit_001, numero_cupom is null from venda where ven_001 = 30"), QStringLiteral("0 true"));
  EXPECT_EQ(f.edtAut[0]->text(), QStringLiteral("TEF2"));
  // The approved slot keeps its form and amount until the closing ends or is cancelled.
  EXPECT_FALSE(f.cbFormaPgto[0]->isEnabled());
  EXPECT_FALSE(f.edValorPagamento[0]->isEnabled());

  emissor.recusa = false;
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << msgs.mensagens.back().texto.toStdString();
  // the refused charge and the approved one; the retry took the approval
  EXPECT_EQ(tef.cobrancas, (std::vector<double>{70, 70}));
  // The issuer is asked on both tries, unlike the card, because the first try left no document
  // behind.
  EXPECT_EQ(emissor.vendas, (std::vector<int>{30, 30}));
  EXPECT_EQ(emissor.textoTef, QStringLiteral("COMPROVANTE 2"));
  EXPECT_EQ(Linhas(30), QStringLiteral("1 2 70 0 TEF2 | 2 1 20 0"));
  // The tab is gone with the closing; its advance is this sale's advance line.
  EXPECT_EQ(Um("select count(*) from venda where ven_001 = 40"), QStringLiteral("0"));
  EXPECT_EQ(Um("select id_venda from venda_pag_antecipado"), QStringLiteral("30"));
  EXPECT_EQ(Caixa(30), QStringLiteral("1 2 E 70 1 false | 2 1 E 20 2 true"));
  EXPECT_EQ(Um("select sit_001, tipofiscal from venda where ven_001 = 30"), QStringLiteral("1 NFCE"));
  EXPECT_EQ(Um("select situacao from venda_tef"), QStringLiteral("1"));
  ConfereTotal(30);
}

TEST_F(PDVFechamento, ADocumentWhoseReceiptDidNotPrintIsToldWithWhereToPrintItAndTheSaleCloses) {
  GravaConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), true);
  GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), true);
  emissor.semImpressao = true;
  TfrmPDVFechamento f(nullptr, 30, false, 0, nullptr, {}, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  Slot(f, 0, kPdvVisa, QStringLiteral("90,00"));
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? std::string() : msgs.mensagens.back().texto.toStdString());
  EXPECT_EQ(Um("select sit_001, tipofiscal from venda where ven_001 = 30"), QStringLiteral("1 NFCE"));
  // Searched by its text, since other boxes may come before or after this one.
  const auto aviso = std::find_if(msgs.mensagens.begin(), msgs.mensagens.end(), [](const auto& m) {
    return m.texto.contains(QStringLiteral("não foi impresso"));
  });
  ASSERT_NE(aviso, msgs.mensagens.end());
  EXPECT_NE(aviso->texto.indexOf(QStringLiteral("A fila Caixa recusou o trabalho")), -1) << aviso->texto.toStdString();
  EXPECT_NE(aviso->texto.indexOf(QStringLiteral("Consulta de vendas Fiscais")), -1) << aviso->texto.toStdString();
}

// Off line and not printed: both told in one message, though the issuer
// recorded the note in full.
TEST_F(PDVFechamento, ANoteIssuedOffLineIsToldWithItsCauseBesideWhatElseFailed) {
  GravaConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), true);
  GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), true);
  emissor.semImpressao = true;
  emissor.aviso = QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\n"
                                 "Causa: Falha na comunicação com a SEFAZ: tempo esgotado");
  TfrmPDVFechamento f(nullptr, 30, false, 0, nullptr, {}, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  Slot(f, 0, kPdvVisa, QStringLiteral("90,00"));
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? std::string() : msgs.mensagens.back().texto.toStdString());
  const auto m = std::find_if(msgs.mensagens.begin(), msgs.mensagens.end(),
                              [](const auto& x) { return x.texto.contains(QStringLiteral("contingência")); });
  ASSERT_NE(m, msgs.mensagens.end());
  // The order inside the single message matters: the issuer's notice with its cause first, a blank
  // line, then the failed print.
  EXPECT_TRUE(m->texto.startsWith(emissor.aviso + QStringLiteral("\r\n\r\nO documento fiscal foi emitido, mas o "
                                                                 "comprovante não foi impresso: A fila Caixa")))
      << m->texto.toStdString();
}

TEST_F(PDVFechamento, HandOverOpensTheWindowAndCancelUndoesApprovals) {
  TVendaFechamentoPDV v;
  v.id_venda = 20;
  // The opener's session decides the settings: the counter allows no discount here.
  msgs.dialogos.push_back([this](QDialog& d) {
    // Runs while FechaVendaPDV has the window open, so the global pointer must lead to this very
    // window; it has to be null again once the call returns.
    auto& f = dynamic_cast<TfrmPDVFechamento&>(d);
    EXPECT_EQ(frmPDVFechamento, &f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Venda - Fechamento"));
    EXPECT_FALSE(f.edDescontoValor->isEnabled());
    // An approval of the sale's card, as a confirmation left halfway makes it.
    std::vector<TLinhaPagamento> linhas(1);
    linhas[0].id_formapgto = kPdvVisa;
    linhas[0].valor = 80;
    // An empty result means that the card was approved. The approval is on record without any
    // closing, and that is what the cancel button then has to undo, through the card component and
    // in venda_tef.
    ASSERT_FALSE(TEncerramentoVenda(db, 1, 7).PagaCartoes(linhas, 20, 520).has_value());
    f.btCancela->click();
  });
  EXPECT_FALSE(FechaVendaPDV(nullptr, nullptr, v));
  EXPECT_EQ(frmPDVFechamento, nullptr);
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("TEF1")});
  EXPECT_EQ(Um("select situacao from venda_tef"), QStringLiteral("2"));

  // Nothing to close, or no open register: the box, and no window.
  v.id_venda = 99;
  EXPECT_FALSE(FechaVendaPDV(nullptr, nullptr, v));
  SessaoAtual.iIDCaixa = 0;
  v.id_venda = 20;
  EXPECT_FALSE(FechaVendaPDV(nullptr, nullptr, v));
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{QStringLiteral("Não é possível encerrar esta venda!"),
                                                 QStringLiteral("Não existe caixa aberto para o usuário Pedro!")}));
}

TEST_F(PDVFechamento, ReprintListsEachPaymentWithItsChangeAddedBack) {
  TRegrasPDVFechamento r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(30));
  Slot(r, 0, kPdvDinheiro, 50);
  Slot(r, 1, kPdvDinheiro2, 50);
  TDadosEncerramento d;
  ASSERT_FALSE(r.Verifica(d).has_value());
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);

  TRegrasPDVFechamento re(db, 1, 1, Config());
  // A new object, so the payments can only come from the database. A sale that is already closed
  // loads as well.
  ASSERT_TRUE(re.Carrega(30));
  const std::vector<TLinhaPagamento> linhas = re.CarregaReimpressao();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[1].desc_formapag, QStringLiteral("Dinheiro Caixa 2"));
  // Stored as 40 with 10 of change; the reprint shows the 50 that the customer handed over.
  EXPECT_DOUBLE_EQ(linhas[1].valor, 50);
  EXPECT_DOUBLE_EQ(re.resumo.valor_troco, 10);
  // Frozen: a later recalculation keeps the reprint's change.
  re.CalculaValorPago();
  EXPECT_DOUBLE_EQ(re.resumo.valor_troco, 10);
}

TEST_F(PDVFechamento, FiscalDocumentByThePaymentForms) {
  TRegrasPDVFechamento r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(20));
  struct Caso {
    int forma1;
    double valor1;
    int forma2;
    bool nfce, sat_cartao, fiado;
    TDocumentoFiscal doc;
    // The value that DocumentoPelasFormas must leave in its last argument, checked next to the
    // document it returns.
    bool marca;
  };
  const Caso casos[] = {
      {kPdvDinheiro, 80, 0, true, false, false, TDocumentoFiscal::Nenhum, true},
      {kPdvDinheiro, 40, kPdvVisa, true, false, false, TDocumentoFiscal::NFCe, true},
      {kPdvDinheiro, 40, kPdvVisa, false, false, false, TDocumentoFiscal::Nenhum, true},
      // slot 1's form counts even without an amount
      {kPdvVisa, 0, kPdvDinheiro, true, false, false, TDocumentoFiscal::NFCe, true},
      // the card SAT: a sale not paid on credit whose first form is not form 1
      {kPdvDebito, 80, 0, true, true, false, TDocumentoFiscal::SAT, true},
      {kPdvDinheiro, 80, 0, true, true, false, TDocumentoFiscal::Nenhum, true},
      {kPdvVisa, 40, kPdvFiado, true, true, true, TDocumentoFiscal::Nenhum, false},
  };
  for (const Caso& c : casos) {
    // All the slots are emptied first, since the object is shared and a form left by the previous
    // case would change the document chosen.
    r.resumo.pagamentos = {};
    r.resumo.pagamentos[0] = {c.forma1, c.valor1, {}, 0};
    // The second form takes the rest of the 80; with no second form the slot stays at 0.
    r.resumo.pagamentos[1] = {c.forma2, c.forma2 ? 80 - c.valor1 : 0, {}, 0};
    // Starts as false in each case, so a true can only have been set by the call.
    bool marca = false;
    EXPECT_EQ(r.DocumentoPelasFormas(c.nfce, c.sat_cartao, c.fiado, marca), c.doc) << c.forma1 << ' ' << c.forma2;
    EXPECT_EQ(marca, c.marca) << c.forma1 << ' ' << c.forma2;
  }
}

}  // namespace

namespace {

// The manager window's subtotal goes to the receipt memo of the closing open.
TEST_F(PDVFechamento, TheManagerWindowsSubtotalLandsInTheOpenClosingsReceiptMemo) {
  TFGerenciaTef gerenciador;
  EXPECT_EQ(gerenciador.Regras.TEF().ComandarECF(opeSubTotalizaCupom), 1);  // no closing open: nothing to do
  {
    TfrmPDVFechamento f(nullptr, 20, false, 0, nullptr, {}, Config());
    // Building the window is enough for the command to find it; neither Valida nor show has run.
    // The result is 1 with or without a window, so the memo text is what proves the delivery.
    EXPECT_EQ(gerenciador.Regras.TEF().ComandarECF(opeSubTotalizaCupom), 1);
    EXPECT_EQ(f.MemoCupomTEF->toPlainText(), "Sub Totaliza");
  }
  // The window is destroyed by now, so the command has to find no closing open and not reach for
  // the old one.
  EXPECT_EQ(gerenciador.Regras.TEF().ComandarECF(opeSubTotalizaCupom), 1);
}

}  // namespace
