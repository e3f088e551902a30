// The tab joining and closing screen's rules on a real database: three tabs
// joined into one bill (the golden tag text and the totals), the refusals of the
// tab fields, the service fee by the station's rate and the sale's own flag, the
// merge into the main tab's sale and a merge that fails halfway leaving every
// tab as it was.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <vector>

#include "FalsosFechamento.h"
#include "ItensMesaFixture.h"
#include "uConfiguracao.h"
#include "uBloqueiocomanda.h"
#include "uCupomPOS.h"
#include "uJuncaoefechamentocomanda.h"
#include "uRegrasJuncaoComanda.h"
#include "uControleMesaFechamento.h"
#include "uServicosFechamento.h"
#include "uVendaTouchInsercao.h"

namespace {

void JunGravaReal(const char* chave, double valor) {
  TArquivoConfiguracao f(ArquivoConfiguracao());
  f.Carrega();
  f.GravaReal(QString::fromLatin1(chave), valor);
  f.Salva();
}

class JuncaoComanda : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    tdb.Exec(
        "insert into comanda (com_001, emp_001, com_003, sit_001) values (3, 1, 47, 4), (4, 1, 48, 4);"
        "update empresas set cep_004 = 'Rua do Cais', emp_007 = '120', cep_003 = 'Centro',"
        " emp_013 = '(21) 3333-4444' where emp_001 = 1;"
        "update materiais set mat_003 = 'Pão de queijo mineiro tradicional' where mat_001 = 14");
    Venda(1, "C", 45, 8);
    Item(1, 1, 11, 2, 18, 36);
    Item(1, 2, 12, 0.5, 40, 20, 3);
    Item(1, 3, 12, 0.5, 40, 20, 3);
    Venda(2, "C", 47, 8);
    Item(2, 1, 10, 1, 59.9, 59.9, 0, 4, 2);
    Item(2, 2, 11, 1, 18, 18, 0, 2);
    Item(2, 3, 12, 0.5, 50, 25, 1);
    Item(2, 4, 12, 0.5, 50, 25, 1);
    Opcional(2, 3, 1);
    Antecipado(2, 15);
    tdb.Exec("update vendaitem set justificativa_cancelamento = 'Cliente desistiu' where ven_001 = 2 and ite_001 = 2");
    Venda(3, "C", 48, 21);
    Item(3, 1, 14, 4, 2.5, 10);
    for (int v : {1, 2, 3}) Recalcula(v);
    GravaConfigLogico(QStringLiteral("TAXAADICIONALCOMANDA"), true);
    JunGravaReal("EDTXCOMANDA", 10);
    GravaConfigTexto(QStringLiteral("EDMENSAGEMTXSERVICOCOMANDA"), QStringLiteral("Taxa opcional da casa"));
  }
  // The main tab 45 with 47 and 48 joined.
  TRegrasJuncaoComanda TresComandas() {
    TRegrasJuncaoComanda r(db, 1);
    EXPECT_TRUE(r.CarregaPrincipal(45));
    EXPECT_TRUE(r.JuntaComanda(47));
    EXPECT_TRUE(r.JuntaComanda(48));
    return r;
  }
  QString Ultima() const { return msgs.mensagens.empty() ? QString() : msgs.mensagens.back().texto; }
};

TEST_F(JuncaoComanda, ThreeTabsMakeOneBillWithABlockPerTab) {
  TRegrasJuncaoComanda r = TresComandas();
  EXPECT_EQ(r.venda_principal, 1);
  EXPECT_TRUE(r.TemOutraComanda());
  EXPECT_EQ(r.Lista.size(), 8u);          // the cancelled line is held
  EXPECT_EQ(r.LinhasAtivas().size(), 7u);  // but never listed
  const TTotaisJuncao t = r.Totais();
  EXPECT_DOUBLE_EQ(t.produtos, 195.90);
  EXPECT_DOUBLE_EQ(t.descontos, 2.00);
  EXPECT_DOUBLE_EQ(t.servicos, 19.59);
  EXPECT_DOUBLE_EQ(t.total, 215.49);

  TCupomEmpresa emp{QStringLiteral("Bar do Porto"), QStringLiteral("Rua do Cais"), QStringLiteral("120"),
                    QStringLiteral("Centro"), QStringLiteral("(21) 3333-4444"), QString()};
  const QStringList esperado = {
      "</zera>",
      "</ce><n>*** CUPOM PARA SIMPLES CONFERENCIA ***",
      "</ce>*** NAO É DOCUMENTO FISCAL *** </n>",
      "</ae>",
      "Bar do Porto",
      "Rua do Cais                             120     ",
      "Centro                                          ",
      "FONE: (21) 3333-4444                          ",
      "</linha_simples>",
      "Descrição do item          Valor  Qtde.    Total",
      "</linha_simples>",
      "</ce><n>*** COMANDA 45 ***</n>",
      "</ae>",
      "Caipirinha                 18,00  2,000    36,00",
      "Pizza                      40,00  0,500    20,00",
      "Pizza                      40,00  0,500    20,00",
      "Total comanda..........................    76,00",
      "</ce><n>*** COMANDA 47 ***</n>",
      "</ae>",
      "Filé à parmegiana          59,90  1,000    59,90",
      "Pizza                      50,00  0,500    25,00",
      "Pizza                      50,00  0,500    25,00",
      "Total comanda..........................   109,90",
      "</ce><n>*** COMANDA 48 ***</n>",
      "</ae>",
      "Pão de queijo mineiro t     2,50  4,000    10,00",
      "radicional                                      ",
      "Total comanda..........................    10,00",
      "</linha_simples>",
      "Sub total..............................   195,90",
      "    Desconto nos itens: 2,00",
      "Taxa de serviço (+)....................    19,59",
      "                                 _______________",
      "<n><e>TOTAL PEDIDO   R$ 215,49</e></n>",
      "</linha_simples>",
      "Qtde. de itens: 7",
      "</linha_simples>",
      "</ce><n>Taxa opcional da casa</n>",
      "</linha_simples>",
      "</ce>Quorvi Sistemas",
      "Versão 1.2.3",
      "</linha_simples>",
      "",
      "</corte_total>"};
  EXPECT_EQ(r.TextoConta(emp, QStringLiteral("Quorvi Sistemas"), QStringLiteral("1.2.3")).split(QStringLiteral("\r\n")),
            esperado);
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(JuncaoComanda, TabFieldsRefuseUnknownRepeatedAndEarlyJoins) {
  TRegrasJuncaoComanda r(db, 1);
  EXPECT_FALSE(r.JuntaComanda(47));
  EXPECT_EQ(Ultima(), QStringLiteral("Informe a comanda antes de juntar!"));
  // no open or pre-billed sale: a free tab, a table's number, a closed tab
  Venda(9, "C", 50, 1, "null");
  Item(9, 1, 11, 1, 18, 18);
  for (int n : {46, 1, 50}) {
    EXPECT_FALSE(r.CarregaPrincipal(n));
    EXPECT_EQ(Ultima(), QStringLiteral("Essa comanda não possui consumo!"));
  }
  ASSERT_TRUE(r.CarregaPrincipal(45));
  EXPECT_FALSE(r.CarregaPrincipal(45));
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda já informada!"));
  EXPECT_EQ(msgs.mensagens.back().titulo, QStringLiteral("Alerta"));
  EXPECT_FALSE(r.TemOutraComanda());
  EXPECT_TRUE(r.JuntaComanda(47));
  EXPECT_FALSE(r.JuntaComanda(47));
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda já selecionada!"));
  EXPECT_FALSE(r.JuntaComanda(45));
  EXPECT_EQ(Ultima(), QStringLiteral("Comanda já selecionada!"));
  EXPECT_FALSE(r.JuntaComanda(50));
  EXPECT_EQ(Ultima(), QStringLiteral("Essa comanda não possui consumo!"));

  // another main tab replaces the list only when confirmed
  msgs.respostas = {false};
  EXPECT_FALSE(r.CarregaPrincipal(48));
  EXPECT_EQ(r.venda_principal, 1);
  msgs.respostas = {true};
  EXPECT_TRUE(r.CarregaPrincipal(48));
  EXPECT_EQ(r.venda_principal, 3);
  EXPECT_EQ(r.Lista.size(), 1u);
}

TEST_F(JuncaoComanda, ServiceFeeFollowsTheStationRateAndTheSalesFlag) {
  struct Caso {
    bool ligada;
    bool tx_servico;
    double taxa;
    double servicos;
  };
  const std::vector<Caso> casos = {
      {true, true, 10, 19.59}, {true, true, 12.5, 24.49}, {false, true, 10, 0}, {true, false, 10, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.taxa);
    GravaConfigLogico(QStringLiteral("TAXAADICIONALCOMANDA"), c.ligada);
    JunGravaReal("EDTXCOMANDA", c.taxa);
    tdb.Exec(std::string("update venda set tx_servico = ") + (c.tx_servico ? "true" : "false") +
             " where ven_001 = 1");
    TRegrasJuncaoComanda r = TresComandas();
    const TTotaisJuncao t = r.Totais();
    EXPECT_DOUBLE_EQ(t.servicos, c.servicos);
    EXPECT_NEAR(t.total, 195.90 + c.servicos, 1e-9);
  }
}

TEST_F(JuncaoComanda, SavingMergesTheJoinedTabsIntoTheMainSale) {
  TRegrasJuncaoComanda r = TresComandas();
  r.SalvaVenda();
  EXPECT_EQ(Linhas(1), QStringList({"1:11 2x18=36 NN", "2:12 0.5x40=20 f3 NN", "3:12 0.5x40=20 f3 NN",
                                    "4:10 1x59.9=59.9 d2 NN", "5:11 1x18=18 x2 NN", "6:12 0.5x50=25 f4 NN+1*1",
                                    "7:12 0.5x50=25 f4 NN", "8:14 4x2.5=10 NN"}));
  EXPECT_EQ(Texto(QStringLiteral("select justificativa_cancelamento || ':' || ite_012 from vendaitem"
                                 " where ven_001 = 1 and ite_001 = 5")),
            QStringLiteral("Cliente desistiu:N"));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 in (2, 3)")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 in (2, 3)")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitemopcional where id_venda = 2")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select id_venda from venda_pag_antecipado")), 1);
  EXPECT_EQ(Inteiro(QStringLiteral("select id_venda from caixaitem where antecipado")), 1);
  EXPECT_NEAR(Total(1), 195.90, 1e-9);
  // the screen holds the main tab alone again, with the same totals
  EXPECT_EQ(r.venda_principal, 1);
  EXPECT_FALSE(r.TemOutraComanda());
  EXPECT_EQ(r.LinhasAtivas().size(), 7u);
  EXPECT_DOUBLE_EQ(r.Totais().total, 215.49);
}

TEST_F(JuncaoComanda, AFailedMergeLeavesEveryTabAsItWas) {
  // the second tab changes at another station after it was typed: a line gone
  // (found when its lines are copied, after the first tab's), or the sale closed
  const std::vector<const char*> mudancas = {"delete from vendaitem where ven_001 = 3",
                                             "update venda set sit_001 = 1 where ven_001 = 3"};
  for (const char* mudanca : mudancas) {
    SCOPED_TRACE(mudanca);
    TRegrasJuncaoComanda r = TresComandas();
    const QStringList antes1 = Linhas(1), antes2 = Linhas(2);
    tdb.Exec(mudanca);
    EXPECT_ANY_THROW(r.SalvaVenda());
    EXPECT_EQ(Linhas(1), antes1);
    EXPECT_EQ(Linhas(2), antes2);
    EXPECT_EQ(Inteiro(QStringLiteral("select id_venda from venda_pag_antecipado")), 2);
    EXPECT_EQ(Inteiro(QStringLiteral("select id_venda from caixaitem where antecipado")), 2);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 = 2")), 1);
    // put the second tab back for the next case
    tdb.Exec("delete from vendaitem where ven_001 = 3; update venda set sit_001 = 21 where ven_001 = 3");
    Item(3, 1, 14, 4, 2.5, 10);
  }
}

}  // namespace

// The screens offscreen: tabs typed into the joining screen's fields, the totals
// and the buttons of each state, F7 merging; the blocking screen's field after
// each answer.
namespace {

void JunDigita(QLineEdit* campo, const QString& texto) {
  campo->setText(texto);
  emit campo->returnPressed();
}

TEST_F(JuncaoComanda, ScreenJoinsTabsTypedIntoItsFieldsAndSavesWithF7) {
  TfrmJuncaoefechamentocomanda frm(nullptr, *s);
  EXPECT_FALSE(frm.btSalvarVenda->isEnabled());
  EXPECT_FALSE(frm.btFecharConta->isEnabled());
  JunDigita(frm.edComanda, QStringLiteral("45"));
  EXPECT_EQ(frm.grItens->rowCount(), 3);
  EXPECT_TRUE(frm.btFecharConta->isEnabled());
  EXPECT_FALSE(frm.btSolicitacaoConta->isEnabled());
  JunDigita(frm.edComandaJuntar, QStringLiteral("47"));
  JunDigita(frm.edComandaJuntar, QStringLiteral("48"));
  EXPECT_EQ(frm.grItens->rowCount(), 7);
  EXPECT_TRUE(frm.edComandaJuntar->text().isEmpty());
  EXPECT_EQ(frm.lbProdutos->text(), QStringLiteral("R$ 195,90"));
  EXPECT_EQ(frm.lbServicos->text(), QStringLiteral("R$ 19,59"));
  EXPECT_EQ(frm.lbDescontos->text(), QStringLiteral("R$ 2,00"));
  EXPECT_EQ(frm.lbTotal->text(), QStringLiteral("R$ 215,49"));
  EXPECT_TRUE(frm.btSalvarVenda->isEnabled());
  EXPECT_FALSE(frm.btFecharConta->isEnabled());

  QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
  QCoreApplication::sendEvent(&frm, &f7);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 1);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = 1")), 8);
  EXPECT_EQ(frm.grItens->rowCount(), 7);
  EXPECT_FALSE(frm.btSalvarVenda->isEnabled());
  EXPECT_TRUE(frm.btFecharConta->isEnabled());

  // leaving with a tab loaded asks first
  msgs.respostas = {false};
  frm.btSair->click();
  EXPECT_TRUE(msgs.mensagens.back().pergunta);
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Deseja mesmo sair? Todas as alterações não salvas serão perdidas!"));
}

// F2 adds the touch insertion's order to the main tab, with the logged user as
// the waiter and the next order number; a tab another station closed between the
// load and the order takes nothing and says so. F8 opens the PDV screen.
TEST_F(JuncaoComanda, F2AddsTheTouchOrderToTheMainTabAndF8OpensThePdv) {
  TfrmJuncaoefechamentocomanda frm(nullptr, *s);
  EXPECT_FALSE(frm.btPesquisarProduto->isEnabled());
  EXPECT_TRUE(frm.btPDV->isEnabled());
  JunDigita(frm.edComanda, QStringLiteral("45"));
  ASSERT_TRUE(frm.btPesquisarProduto->isEnabled());
  const auto pede = [this](bool fecha_antes) {
    msgs.dialogos.push_back([this, fecha_antes](QDialog& d) {
      auto& ins = dynamic_cast<TfrmVendaTouchInsercao&>(d);
      ASSERT_TRUE(ins.Regras.Buscar(QStringLiteral("10")));
      ins.Regras.AdicionarProduto();
      if (fecha_antes) tdb.Exec("update venda set sit_001 = 1 where ven_001 = 1");
      ins.btConfirmar->click();
    });
  };
  pede(false);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QCoreApplication::sendEvent(&frm, &f2);
  EXPECT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(Texto(QStringLiteral("select ite_001 || ' ' || mat_001 || ' ' || trim_scale(ite_005) || ' g' || gar_001"
                                 " || ' p' || numero_pedido || ' ' || b_producao || ite_011 from vendaitem"
                                 " where ven_001 = 1 and ite_001 = 4")),
              QStringLiteral("4 10 59.9 g1 p1 trueS"));
  EXPECT_EQ(frm.grItens->rowCount(), 4);
  EXPECT_EQ(Texto(QStringLiteral("select trim_scale(ven_009)::text from venda where ven_001 = 1")), QStringLiteral("135.9"));

  pede(true);
  frm.btPesquisarProduto->click();
  EXPECT_EQ(Ultima(), QStringLiteral("Esta venda já foi encerrada!"));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = 1")), 4);
  EXPECT_FALSE(frm.Regras.Carregada());

  tdb.Exec("update usuarios set b_acesso_venda_pdv = true where usu_001 = 1");
  bool abriu = false;
  msgs.dialogos.push_back([&abriu](QDialog& d) {
    abriu = d.objectName() == QStringLiteral("frmPDV");
    d.reject();
  });
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QCoreApplication::sendEvent(&frm, &f8);
  EXPECT_TRUE(abriu);
}

// The bill closed from this screen goes through the sale closing, which tells
// a note issued off line, with its cause, though the issuer recorded it in full.
TEST_F(JuncaoComanda, ABillClosedWithANoteIssuedOffLineIsTold) {
  tdb.Exec("update caixa set id_situacao = 4 where id_caixa = 3");
  quorvi::test::EmissorGravador emissor;
  emissor.aviso = QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\n"
                                 "Causa: Falha na comunicação com a SEFAZ: tempo esgotado");
  TEmissorFiscal* antes = DefineEmissorFiscal(&emissor);
  DefineEscolhaDocumentoFiscal([](QWidget*) { return std::optional<TDocumentoFiscal>(TDocumentoFiscal::NFCe); });
  TfrmJuncaoefechamentocomanda frm(nullptr, *s);
  JunDigita(frm.edComanda, QStringLiteral("45"));
  bool fechada = false;
  msgs.dialogos.push_back([&fechada](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleMesaFechamento&>(d);
    f.btDinheiro->click();
    f.btConfirma->click();
    fechada = f.Tag == 1;
  });
  frm.btFecharConta->click();
  DefineEscolhaDocumentoFiscal(nullptr);
  DefineEmissorFiscal(antes);
  ASSERT_TRUE(fechada) << Ultima().toStdString();
  EXPECT_EQ(emissor.emitidas, std::vector<int>{1});
  EXPECT_TRUE(std::any_of(msgs.mensagens.begin(), msgs.mensagens.end(),
                          [&](const auto& m) { return m.texto == emissor.aviso; }))
      << Ultima().toStdString();
}

TEST_F(JuncaoComanda, BlockingScreenClearsItsFieldUnlessTheAnswerIsNo) {
  TfrmBloqueiocomanda frm(nullptr);
  frm.edComanda->setText(QStringLiteral("47"));
  msgs.respostas = {false};
  frm.btBloquear->click();
  EXPECT_EQ(frm.edComanda->text(), QStringLiteral("47"));
  msgs.respostas = {true};
  frm.btBloquear->click();
  EXPECT_TRUE(frm.edComanda->text().isEmpty());
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from comanda where com_003 = 47")), 5);
  frm.edComanda->setText(QStringLiteral("47"));
  frm.btBloquear->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Comanda não cadastrada!"));
  EXPECT_TRUE(frm.edComanda->text().isEmpty());
  frm.edComanda->setText(QStringLiteral("47"));
  msgs.respostas = {true};
  frm.btDesbloquear->click();
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from comanda where com_003 = 47")), 4);
}

TEST_F(JuncaoComanda, ALineLaunchedOnAJoinedTabAfterItWasLoadedMovesToo) {
  TRegrasJuncaoComanda r = TresComandas();
  // A waiter launches on tab 48 at another station while the join is on screen.
  Item(3, 2, 11, 1, 18, 18);
  r.SalvaVenda();
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = 1 and mat_001 = 11"
                                   " and ite_002 = 1 and ite_005 = 18 and sit_001 = 4")),
            1);
  EXPECT_EQ(Linhas(1).size(), 9);
  EXPECT_NEAR(Total(1), 195.90 + 18, 1e-9);
}

}  // namespace
