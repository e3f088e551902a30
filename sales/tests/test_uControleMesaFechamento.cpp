// The table closing window: its rules without widgets (fee, couvert, discount,
// per-person share, line merging, refusals) and the window driven offscreen on
// a real database with recording fakes of fiscal issuing and of the card
// component, committing through the closing commit.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "VURuDinheiro.h"
#include "uConexaoPrincipal.h"
#include "ConsultaTeste.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uBuscaRegistro.h"
#include "uCaixaStatus.h"
#include "uConfiguracao.h"
#include "uConsultaSQL.h"
#include "uControleMesaFechamento.h"
#include "uFechamentoCupom.h"
#include "uMenu.h"
#include "uServicosVenda.h"
#include "uTecladoTouch.h"

namespace {

class EmissorMesa final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int, const QString&) override {
    QSqlDatabase c = ConexaoPrincipal();
    vendas.push_back(id_venda);
    TResultadoFiscal r;
    r.emitido = !recusa;
    r.codigoRet = 1999;
    r.mensagem = recusa ? QStringLiteral("Rejeição") : QString();
    if (r.emitido) r.aviso = aviso;
    if (r.emitido) {
      QSqlQuery q(c);
      q.prepare(QStringLiteral("update venda set tipofiscal = ?, numero_cupom = 91 where ven_001 = ?"));
      q.addBindValue(TipoFiscal(documento));
      q.addBindValue(id_venda);
      q.exec();
    }
    return r;
  }
  std::vector<int> vendas;
  bool recusa = false;
  QString aviso;
};

class TefMesa final : public TTefCartao {
 public:
  void BloquearMouseTeclado(bool) override {}
  bool Inicializado(int) override { return true; }
  void Inicializar(int) override {}
  TTransacaoTef CRT(double valor, const QString&, const QString&, int) override {
    cobrancas.push_back(valor);
    TTransacaoTef t;
    t.aprovada = !recusa;
    t.valor = CurrencyDinheiro(aprovado.value_or(valor));  // the amount asked, unless told
    t.autorizacao = QStringLiteral("TEF%1").arg(cobrancas.size());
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

class ControleMesaFechamento : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_fechamento_mesa"));
    DefineConexaoPrincipal(db);
    cfg.FileName = dir.path() + QStringLiteral("/CONFIGURACAO.XML");
    DefineConfiguracaoAtual(&cfg);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sUsuario = QStringLiteral("Pedro");
    DefineEmissorFiscal(&emissor);
    DefineTefCartao(&tef);
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 1, 'Chopp', 1), (2, 1, 'Pastel', 1);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, cnpjcred,"
        " bandeira_cartao, tipo_integracao, emite_fiscal, tipo_fiscal) values"
        " (1, 1, 'Dinheiro', 1, false, null, false, null, null, 2, false, 0),"
        " (2, 1, 'Visa Crédito', 3, false, null, true, '1234', 'V', 1, true, 1),"
        " (4, 1, 'Master Débito', 4, false, null, false, '1234', 'M', 1, false, 0),"
        " (5, 1, 'Vale', 9, false, null, false, null, null, 2, false, 0);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'Mesa 1', 1);"
        // sale 10: table 1, 80.00 in active items, couvert for 2 men, 4 people
        "insert into venda (ven_001, emp_001, ven_024, ven_025, ven_029, sit_001, nro_couvert_m, nro_pessoas,"
        " tx_servico) values (10, 1, 'M', 1, 510, 21, 2, 4, true);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
        " (1, 10, 1, 1, 2, 25, 50, 4), (1, 10, 2, 2, 1, 30, 30, 4), (1, 10, 3, 2, 1, 9, 9, 2);"
        // sale 11: a newer table sale of another station
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (11, 1, 'C', 511, 21);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
        " (1, 11, 1, 1, 1, 25, 25, 4);");
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    DefineTefCartao(nullptr);
    DefineConfiguracaoAtual(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fechamento_mesa"));
    SessaoAtual = Projeto{};
  }

  // 10 % service fee and a couvert of 5.00 per man.
  static TConfigFechamentoMesa Config() {
    TConfigFechamentoMesa c;
    c.b_taxa_adicional = true;
    c.vl_Ad = 0.10;
    c.b_couvert = true;
    c.valor_couvert_masc = 5;
    c.emite_fiscal = true;
    return c;
  }

  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }

  static void Paga(TfrmControleMesaFechamento& f, const QString& valor, QPushButton* botao) {
    f.edValorPagamento->setText(valor);
    botao->click();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir dir;
  TConfiguracaoXML cfg;
  GravadorMensagens msgs;
  EmissorMesa emissor;
  TefMesa tef;
};

TEST_F(ControleMesaFechamento, AmountsFeeCouvertDiscountAndPerPerson) {
  TRegrasFechamentoMesa r(db, 1, 1, Config());
  ASSERT_TRUE(r.Carrega(10));
  // 80.00 + fee 8.00 + couvert 10.00
  EXPECT_EQ(r.resumo.descricao_mesa, QStringLiteral("Mesa 1"));
  EXPECT_DOUBLE_EQ(r.resumo.valor_tx, 8);
  EXPECT_DOUBLE_EQ(r.resumo.total_couvert, 10);
  EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, 98);
  EXPECT_DOUBLE_EQ(r.resumo.valor_pessoa, 24.5);
  // 10 % discount on the whole (98.00 less nothing): 9.80; the fee keeps its base.
  r.resumo.desconto_percent = 10;
  r.AplicaDesconto(1);
  EXPECT_DOUBLE_EQ(r.resumo.desconto, 9.8);
  EXPECT_DOUBLE_EQ(r.resumo.valor_tx, 8);
  EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, 88.2);
  // Ticking and unticking the box recomputes the fee on the sale less the discount.
  r.DefineIgnoraTaxa(true);
  EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, 80.2);
  r.DefineIgnoraTaxa(false);
  EXPECT_NEAR(r.resumo.valor_tx, 7.02, 1e-9);
  EXPECT_DOUBLE_EQ(r.resumo.valor_total_venda, 87.22);
  r.resumo.desconto = 5;
  r.AplicaDesconto(2);
  EXPECT_NEAR(r.resumo.desconto_percent, 5.0 / 97.02 * 100, 1e-9);

  // A sale without active items has nothing to close.
  tdb.Exec("update vendaitem set sit_001 = 2 where ven_001 = 11");
  EXPECT_FALSE(r.Carrega(11));
}

TEST_F(ControleMesaFechamento, PaymentLinesMergeRefuseAndCover) {
  tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (10, 1, 1, 10)");
  TConfigFechamentoMesa c;
  TRegrasFechamentoMesa r(db, 1, 1, c);
  ASSERT_TRUE(r.Carrega(10));
  ASSERT_EQ(r.linhas.size(), 1u);
  EXPECT_EQ(r.linhas[0].desc_formapag, QStringLiteral("Dinheiro (ANTECIPADO)"));
  EXPECT_DOUBLE_EQ(r.resumo.valor_restante, 70);
  EXPECT_EQ(r.PodeRemover(0), QStringLiteral("Não é possível excluir um pagamento antecipado!"));

  EXPECT_EQ(r.InsereParcela(1, QStringLiteral("Dinheiro"), 0, {}, true, false, false), QStringLiteral("Valor inválido!"));
  // Two cash posts make one new line (the advance stays apart); two card posts two.
  EXPECT_FALSE(r.InsereParcela(1, QStringLiteral("Dinheiro"), 10, {}, true, false, false));
  EXPECT_FALSE(r.InsereParcela(1, QStringLiteral("Dinheiro"), 10, {}, true, false, false));
  EXPECT_EQ(r.InserePorMenu(4, QStringLiteral("Débito "), QStringLiteral("&Master Card"), 20, {}),
            QStringLiteral("Informe a Autorização de Operação!"));
  EXPECT_FALSE(r.InserePorMenu(4, QStringLiteral("Débito "), QStringLiteral("&Master Card"), 20, QStringLiteral("A1")));
  EXPECT_FALSE(r.InserePorMenu(4, QStringLiteral("Débito "), QStringLiteral("Master Card"), 29.99, QStringLiteral("A2")));
  ASSERT_EQ(r.linhas.size(), 4u);
  EXPECT_DOUBLE_EQ(r.linhas[1].valor, 20);
  EXPECT_EQ(r.linhas[2].desc_formapag, QStringLiteral("Débito Master Card"));

  // One cent short is refused; covering it passes with no change.
  TDadosEncerramento d;
  EXPECT_EQ(r.VerificaPagamento(d), QStringLiteral("O valor recebido é inferior ao valor da venda!"));
  EXPECT_FALSE(r.InsereParcela(5, QStringLiteral("Vale"), 0.01, {}, false, false, false));
  ASSERT_FALSE(r.VerificaPagamento(d));
  EXPECT_EQ(d.linha_troco, -1);
  EXPECT_DOUBLE_EQ(d.valor_total_venda, 80);

  // Change above the cash is refused without the company flag.
  r.Remove(4);
  EXPECT_FALSE(r.InsereParcela(5, QStringLiteral("Vale"), 30, {}, false, false, false));
  EXPECT_EQ(r.VerificaPagamento(d),
            QStringLiteral("Não é possivel devolver troco pois o valor recebido em dinheiro é insuficiente!"));

  EXPECT_EQ(ViasInformadas(QStringLiteral(" 3 ")), 3);
  EXPECT_EQ(ViasInformadas(QStringLiteral("4")), 0);
  EXPECT_EQ(ViasInformadas(QStringLiteral("x")), 0);
}

TEST_F(ControleMesaFechamento, WindowClosesTableInCashAndDebitWithChange) {
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  EXPECT_FALSE(f.ckIgnorartaxagarcom->isChecked());
  EXPECT_EQ(f.edValorPagamento->text(), QStringLiteral("98,00"));
  EXPECT_TRUE(f.idMasterCard->isEnabled());
  EXPECT_FALSE(f.idVisa->isEnabled());
  f.edNroAutorizacao->setText(QStringLiteral("D1"));
  f.edValorPagamento->setText(QStringLiteral("48,00"));
  f.idMasterCard->trigger();
  Paga(f, QStringLiteral("60,00"), f.btDinheiro);
  ASSERT_EQ(f.grdPagamentos->rowCount(), 2);
  EXPECT_EQ(f.grdPagamentos->item(0, 0)->text(), QStringLiteral("Débito Master Card"));
  EXPECT_FALSE(f.btDinheiro->isEnabled());  // nothing left to pay
  EXPECT_EQ(f.regras->resumo.valor_troco, 10);

  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
  EXPECT_EQ(Um("select e.ite_001, e.id_formapgto, e.ite_003, e.troco_dinheiro, e.autorizacao"
               " from encerravendaitem e order by 1"),
            QStringLiteral("1 4 48 0 D1 | 2 1 50 10"));
  EXPECT_EQ(Um("select enc_003, enc_006, enc_007 from encerravenda where ven_001 = 10"), QStringLiteral("98 18 0"));
  EXPECT_EQ(Um("select sit_001, ven_009, ven_008, valor_couvert_m from venda where ven_001 = 10"),
            QStringLiteral("1 98 18 10"));
  EXPECT_EQ(Um("select sum(valor) from caixaitem where id_venda = 10"), QStringLiteral("98"));
  EXPECT_TRUE(emissor.vendas.empty());  // no fiscal choice installed: a non-fiscal receipt
  EXPECT_TRUE(LerConfigLogico(QStringLiteral("PRE_FECHAMENTOMESACKIMPCUPOM"), true) == false);
}

// On a touch station the amount and the authorisation are typed on the window's
// keypad, which types into the focused field and keeps the focus there; a tap
// on a payment button gives the focus back to the amount. Esc puts the keypad
// away. The title names the kind of sale.
TEST_F(ControleMesaFechamento, OnTouchTheAmountIsTypedOnTheKeypad) {
  {
    TfrmControleMesaFechamento mesa(nullptr, 10, false, nullptr, Config());
    EXPECT_EQ(mesa.windowTitle(), QStringLiteral("Mesa - Fechamento"));
    EXPECT_EQ(mesa.grTecladoNumerico, nullptr);
  }
  TfrmControleMesaFechamento f(nullptr, 11, true, nullptr, Config());
  ASSERT_TRUE(f.Valida());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Comanda - Fechamento"));
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ASSERT_NE(f.kbTecladoNumerico, nullptr);
  EXPECT_TRUE(f.grTecladoNumerico->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), f.edValorPagamento);
  EXPECT_EQ(f.edValorPagamento->text(), QStringLiteral("27,50"));  // 25,00 and the fee
  const auto toca = [&](const char* teclas) {
    for (const QString& t : QString::fromLatin1(teclas).split(u' ')) {
      QToolButton* b = f.kbTecladoNumerico->Tecla(t);
      ASSERT_NE(b, nullptr) << t.toStdString();
      EXPECT_GE(b->width(), 60);
      EXPECT_GE(b->height(), 60);
      QTest::mouseClick(b, Qt::LeftButton);
    }
  };
  // The selected amount is replaced; "Del" takes the last digit back.
  toca("1 2 3 Del , 5");
  EXPECT_EQ(f.edValorPagamento->text(), QStringLiteral("12,5"));
  QTest::mouseClick(f.btDinheiro, Qt::LeftButton);
  ASSERT_EQ(f.regras->linhas.size(), 1u);
  EXPECT_DOUBLE_EQ(f.regras->linhas[0].valor, 12.5);
  EXPECT_EQ(QApplication::focusWidget(), f.edValorPagamento);
  toca("7 8 9 4 5 6 0");
  EXPECT_EQ(f.edValorPagamento->text(), QStringLiteral("7894560"));
  QTest::mouseClick(f.edNroAutorizacao, Qt::LeftButton);
  toca("4 2");
  EXPECT_EQ(f.edNroAutorizacao->text(), QStringLiteral("42"));
  QTest::keyClick(f.edNroAutorizacao, Qt::Key_Escape);
  EXPECT_FALSE(f.grTecladoNumerico->isVisible());
  EXPECT_TRUE(f.isVisible());
}

// With the setting on, the change may be left to a waiter: asked before the
// commit, the picked waiter's trocogarcom row is written with the closing and the
// cash report counts it as left on account; No, or no waiter picked, writes none.
TEST_F(ControleMesaFechamento, TheChangeLeftToAWaiterIsWrittenWithTheClosing) {
  tdb.Exec("update usuarios set b_funcao_garcom = true where usu_001 = 7;"
           "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_funcao_garcom) values"
           " (8, 'Rita', 'rita', 4, true), (9, 'Velho', 'velho', 3, true);");
  const struct {
    bool sim;
    const char* garcom;  // the waiter picked, nullptr: the picker is cancelled
    const char* linha;
  } casos[] = {{false, nullptr, ""}, {true, nullptr, ""}, {true, "Rita", "1 8 10 10"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.sim) + (c.garcom ? c.garcom : "-"));
    // Sale 10 as it was before any closing.
    tdb.Exec("delete from trocogarcom; delete from caixaitem; delete from encerravendaitem; delete from encerravenda;"
             "update venda set sit_001 = 21, ven_007 = null, ven_008 = null, ven_009 = null, valor_couvert_m = null,"
             " valor_couvert_f = null where ven_001 = 10;"
             "update vendaitem set ite_012 = 'N' where ven_001 = 10");
    TConfigFechamentoMesa config = Config();
    config.cede_troco_garcom = true;
    TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, config);
    ASSERT_TRUE(f.Valida());
    f.show();
    f.ckImprimirCupom->setChecked(false);
    f.edNroAutorizacao->setText(QStringLiteral("D1"));
    f.edValorPagamento->setText(QStringLiteral("48,00"));
    f.idMasterCard->trigger();
    Paga(f, QStringLiteral("60,00"), f.btDinheiro);  // 10,00 of change
    msgs.mensagens.clear();
    msgs.respostas = {c.sim};
    QStringList oferecidos;
    if (c.sim)
      msgs.dialogos.push_back([&](QDialog& d) {
        auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
        for (int i = 0; i < busca.qrBusca->rowCount(); ++i) oferecidos << busca.qrBusca->Valor(i, 1).toString();
        if (!c.garcom) return d.reject();
        busca.cxGrid1->setCurrentIndex(
            busca.cxGrid1->model()->index(int(oferecidos.indexOf(QString::fromLatin1(c.garcom))), 0));
        busca.btConfirma->click();
      });
    f.btConfirma->click();
    ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
    EXPECT_TRUE(msgs.dialogos.empty());
    ASSERT_FALSE(msgs.mensagens.empty());
    EXPECT_EQ(msgs.mensagens.front().texto, QStringLiteral("Deseja ceder o troco de RS 10,00 ao garçom?"));
    if (c.sim) {
      oferecidos.sort();
      EXPECT_EQ(oferecidos, (QStringList{"Pedro", "Rita"}));  // active waiters only
    }
    EXPECT_EQ(Um("select id_caixa, id_usuario, id_venda, valor from trocogarcom"), QString::fromLatin1(c.linha));
    EXPECT_DOUBLE_EQ(TRegrasCaixaStatus(db).DeixadoConta(1, 1), c.garcom ? 10 : 0);
  }
}

TEST_F(ControleMesaFechamento, CardRefusalStopsAndRetryChargesOnce) {
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  f.icVisa->trigger();  // the whole 98.00 on the TEF card
  tef.recusa = true;
  f.btConfirma->click();
  EXPECT_EQ(f.Tag, 0);
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Pagamento com cartão não aprovado!"));
  EXPECT_EQ(Um("select count(*) from encerravenda"), QStringLiteral("0"));
  EXPECT_TRUE(f.btConfirma->isEnabled());

  // Approved, but the SAT chosen by the form refuses: nothing stays, the
  // approval is kept for the retry.
  tef.recusa = false;
  emissor.recusa = true;
  GravaConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), true);
  f.btConfirma->click();
  EXPECT_EQ(f.Tag, 0);
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Código erro SAT: 1999\r\nRejeição"));
  EXPECT_EQ(Um("select count(*) from encerravenda"), QStringLiteral("0"));
  EXPECT_EQ(tef.cobrancas.size(), 2u);

  emissor.recusa = false;
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1);
  EXPECT_EQ(tef.cobrancas.size(), 2u);  // the approval was taken, not charged again
  EXPECT_EQ(emissor.vendas, (std::vector<int>{10, 10}));
  EXPECT_EQ(Um("select ite_003, autorizacao from encerravendaitem"), QStringLiteral("98 TEF2"));
  EXPECT_EQ(Um("select situacao from venda_tef"), QStringLiteral("1"));
  EXPECT_EQ(Um("select sit_001, tipofiscal from venda where ven_001 = 10"), QStringLiteral("1 SAT"));
}

// The card pays part of its line: the line keeps what the card paid, the rest
// is left to pay (the cash button and the amount offer it) and the cashier
// told; cash pays the rest and the table closes on one charge.
TEST_F(ControleMesaFechamento, CartaoAprovadoEmParteDeixaORestanteAPagar) {
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  f.icVisa->trigger();  // the whole 98.00 on the TEF card
  tef.aprovado = 40;
  f.btConfirma->click();
  EXPECT_EQ(f.Tag, 0);
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto,
            QStringLiteral("O cartão aprovou R$ 40,00 do pagamento de R$ 98,00. Falta pagar R$ 58,00."));
  EXPECT_EQ(f.lbRestante->text(), QStringLiteral("Restante: 58,00"));
  EXPECT_EQ(f.edValorPagamento->text(), QStringLiteral("58,00"));
  EXPECT_TRUE(f.btDinheiro->isEnabled());
  f.btDinheiro->click();
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(tef.cobrancas, (std::vector<double>{98}));
  EXPECT_EQ(Um("select e.id_formapgto, e.ite_003, e.autorizacao from encerravendaitem e order by e.ite_001"),
            QStringLiteral("2 40 TEF1 | 1 58"));
  EXPECT_EQ(Um("select valor, situacao from venda_tef"), QStringLiteral("40 1"));
}

// A note issued off line is told when the window closes the table or the tab,
// though the issuer recorded it in full.
TEST_F(ControleMesaFechamento, ANoteIssuedOffLineIsToldWithItsCauseForATableAndATab) {
  DefineEscolhaDocumentoFiscal([](QWidget*) { return std::optional<TDocumentoFiscal>(TDocumentoFiscal::NFCe); });
  emissor.aviso = QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\n"
                                 "Causa: Falha na comunicação com a SEFAZ: tempo esgotado");
  for (const int venda : {10, 11}) {
    SCOPED_TRACE(venda);
    msgs.mensagens.clear();
    TfrmControleMesaFechamento f(nullptr, venda, false, nullptr, Config());
    ASSERT_TRUE(f.Valida());
    f.show();
    f.btDinheiro->click();
    f.btConfirma->click();
    ASSERT_EQ(f.Tag, 1) << (msgs.mensagens.empty() ? "" : msgs.mensagens.back().texto.toStdString());
    const auto m = std::find_if(msgs.mensagens.begin(), msgs.mensagens.end(),
                                [](const auto& x) { return x.texto.contains(QStringLiteral("contingência")); });
    ASSERT_NE(m, msgs.mensagens.end());
    EXPECT_EQ(m->texto, emissor.aviso);
  }
  DefineEscolhaDocumentoFiscal(nullptr);
}

// After a refusal the approved card line stays in the window; deleting it asks,
// undoes the approval and frees the amount for another form, so the customer
// is not left charged for a line the closing no longer has.
TEST_F(ControleMesaFechamento, DeletingAnApprovedCardLineUndoesItsApproval) {
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  f.icVisa->trigger();
  emissor.recusa = true;
  GravaConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), true);
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 0);
  ASSERT_EQ(f.regras->linhas.size(), 1u);
  ASSERT_GT(f.regras->linhas[0].id_venda_tef, 0);
  auto* excluir = f.grdPagamentos->findChild<QPushButton*>(QStringLiteral("btExcluiParcela0"));
  ASSERT_NE(excluir, nullptr);
  msgs.respostas = {false};  // kept
  excluir->click();
  EXPECT_EQ(f.regras->linhas.size(), 1u);
  EXPECT_TRUE(tef.canceladas.isEmpty());
  msgs.respostas = {true};
  f.grdPagamentos->findChild<QPushButton*>(QStringLiteral("btExcluiParcela0"))->click();
  EXPECT_TRUE(f.regras->linhas.empty());
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("TEF1")});
  EXPECT_EQ(Um("select situacao from venda_tef"), QStringLiteral("2"));

  // Paid in cash now: the closing takes no card and charges none.
  emissor.recusa = false;
  f.btDinheiro->click();
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(tef.cobrancas.size(), 1u);
  EXPECT_EQ(Um("select count(*) from encerravendaitem where autorizacao is not null and autorizacao <> ''"),
            QStringLiteral("0"));
}

TEST_F(ControleMesaFechamento, CancelUndoesApprovalsAndSatShortcutIssuesThisSale) {
  // Cancelar, and the title bar's close: either way out undoes the approval.
  for (const bool barra : {false, true}) {
    SCOPED_TRACE(barra);
    tdb.Exec("delete from venda_tef");
    tef.canceladas.clear();
    TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
    f.show();
    std::vector<TLinhaPagamento> linhas = f.regras->linhas;
    f.icVisa->trigger();
    linhas = f.regras->linhas;
    TEncerramentoVenda(db, 1, 7).PagaCartoes(linhas, 10, 510);
    if (barra)
      f.close();
    else
      f.btCancela->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.Tag, 0);
    EXPECT_EQ(tef.canceladas.size(), 1);
    EXPECT_EQ(Um("select situacao from venda_tef"), QStringLiteral("2"));
    EXPECT_EQ(Um("select count(*) from venda_cobranca_cartao"), QStringLiteral("0"));
  }
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  f.Action1->trigger();
  EXPECT_EQ(emissor.vendas, std::vector<int>{10});  // not sale 11, the newest
  f.Action2->trigger();
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Arquivo fiscal já emitido para esta venda"));
}

// A station died while the SAT issued sale 11's document (issued and recorded,
// the claim never removed): the next closing window of the house settles the
// claim, so the sale is no longer refused to every writer.
TEST_F(ControleMesaFechamento, OpeningTheWindowSettlesAClaimLeftByAStationThatIsGone) {
  tdb.Exec("insert into venda_documento_fiscal (id_empresa, id_venda, tipofiscal, numero_cupom) values (1, 11, 'SAT', 5);"
           "insert into encerramento_reserva (id_empresa, id_venda, enc_001, tipofiscal, pid, inicio_sessao, modo_pdv,"
           " aguarda_liberacao, valor_venda, acrescimos, descontos, somente_documento)"
           " values (1, 11, 0, 'SAT', 0, now(), false, false, 0, 0, 0, true)");
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  EXPECT_TRUE(f.Valida());
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
  EXPECT_EQ(Um("select count(*) from venda_documento_fiscal where id_venda = 11"), QStringLiteral("1"));
}

TEST_F(ControleMesaFechamento, NoOpenRegisterOrNothingToClose) {
  SessaoAtual.iIDCaixa = 0;
  {
    TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
    EXPECT_FALSE(f.Valida());
  }
  SessaoAtual.iIDCaixa = 1;
  TfrmControleMesaFechamento f(nullptr, 99, false, nullptr, Config());
  EXPECT_FALSE(f.Valida());
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{QStringLiteral("Não existe caixa aberto para o usuário Pedro!"),
                                                 QStringLiteral("Não é possível encerrar esta venda!")}));
}

TEST_F(ControleMesaFechamento, ReceiptDataAndCopies) {
  tdb.Exec(
      "insert into opcional (id_opcional, id_empresa, descricao, valor) values (1, 1, 'Queijo', 2);"
      "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values (10, 1, 2, 1);");
  TLinhaPagamento l;
  l.desc_formapag = QStringLiteral("Dinheiro");
  l.valor = 80;
  const TDadosCupomPOS d = DadosCupomFechamento(db, 1, 10, TCupomVenda{}, {l});
  ASSERT_EQ(d.dsVendaItem.size(), 2u);  // the cancelled line is left out
  EXPECT_EQ(d.dsVendaItem[1].opcionais, QStringList{QStringLiteral("Opcional: Queijo (Valor: 2,00)")});
  EXPECT_EQ(d.dsParcelasPagamentos.size(), 1u);
  EXPECT_FALSE(d.dsDadosCliente.has_value());
  struct Caso {
    int vias;
    bool fiscal, fiado;
    int esperado;
  };
  for (const Caso c : {Caso{2, false, false, 2}, Caso{1, true, false, 0}, Caso{2, true, false, 1},
                       Caso{1, true, true, 1}, Caso{3, true, true, 2}})
    EXPECT_EQ(ViasCupomFechamento(c.vias, c.fiscal, c.fiado), c.esperado) << c.vias << c.fiscal << c.fiado;
  // A typed name cannot inject printer commands.
  EXPECT_FALSE(TextoPainelSenha(QStringLiteral("</corte_total>"), QStringLiteral("5")).startsWith(
      QStringLiteral("</zera>\r\n</linha_dupla>\r\n</fn></ce><n></corte_total>")));
}

}  // namespace

namespace {

// An issuer that leaves the sale row alone: only the record of the issue can
// keep a second press, or the closing, from issuing again.
class EmissorSemLinha final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal, int id_venda, int, const QString&) override {
    vendas.push_back(id_venda);
    TResultadoFiscal r;
    r.emitido = true;
    r.numero = 55;
    return r;
  }
  std::vector<int> vendas;
};

TEST_F(ControleMesaFechamento, SatShortcutDocumentIsRecordedAndNeverIssuedAgain) {
  EmissorSemLinha sat;
  DefineEmissorFiscal(&sat);
  TfrmControleMesaFechamento f(nullptr, 10, false, nullptr, Config());
  ASSERT_TRUE(f.Valida());
  f.show();
  f.Action1->trigger();
  f.Action2->trigger();
  EXPECT_EQ(sat.vendas, std::vector<int>{10});
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Arquivo fiscal já emitido para esta venda"));
  EXPECT_EQ(Um("select id_venda, tipofiscal, numero_cupom from venda_documento_fiscal"), QStringLiteral("10 SAT 55"));

  // The closing takes the recorded document: nothing issued, the sale fiscal.
  GravaConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), true);
  f.icVisa->trigger();
  tef.recusa = false;
  f.btConfirma->click();
  ASSERT_EQ(f.Tag, 1) << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(sat.vendas, std::vector<int>{10});
  EXPECT_EQ(Um("select sit_001, tipofiscal, numero_cupom from venda where ven_001 = 10"), QStringLiteral("1 SAT 55"));
}

}  // namespace
