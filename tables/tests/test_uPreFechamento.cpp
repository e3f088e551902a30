// The pre-bill of a table or tab read from a real database: its receipt text at
// 48 and 42 columns against golden files (tests/data/prefechamento), equal lines
// grouped, its report as a PDF read back with pdftotext, the fee and couvert
// rules of the settings as a table, the question before printing a pre-billed
// sale again, and the pre-bill of the map and the launch window ending with the
// sale at status 21.
//
// After a wanted change of the layout, QUORVI_ATUALIZA_GOLDEN=1 rewrites the
// golden files; check them line by line before committing.
#include <QRadioButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

#include "ImpressoraTCP.h"
#include "MesasFixture.h"
#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "VURuPosPrinter.h"
#include "uConfirmacaoSenha.h"
#include "uControleMesa.h"
#include "uControleMesaRelatorios.h"
#include "uControlemesalancamento.h"
#include "uCupomPOS.h"
#include "uFechamentoMesaComanda.h"
#include "uHashSenha.h"
#include "uFormatoBR.h"
#include "uPerfilImpressora.h"

namespace {

const QString kPastaGoldenPre = QStringLiteral(QUORVI_TEST_DATA_DIR "/prefechamento/");

void ConfereGoldenPre(const QString& nome, const QString& texto) {
  const QString caminho = kPastaGoldenPre + nome + QStringLiteral(".txt");
  if (qEnvironmentVariableIsSet("QUORVI_ATUALIZA_GOLDEN")) {
    QDir().mkpath(kPastaGoldenPre);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    return;
  }
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
  EXPECT_EQ(texto.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << "golden " << nome.toStdString();
}

// The station's fee rate is a real number.
void GravaReal(const char* chave, double valor) {
  TArquivoConfiguracao f(ArquivoConfiguracao());
  f.Carrega();
  f.GravaReal(QString::fromLatin1(chave), valor);
  f.Salva();
}

class PreFechamento : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    if (HasFatalFailure()) return;
    tdb.Exec(
        "update empresas set cep_004 = 'Rua da Praia', emp_007 = '12', cep_003 = 'Centro',"
        " emp_013 = '(51) 3333-4444' where emp_001 = 1;"
        "update usuarios set usu_004 = '" + GeraHashSenha("rui1").toStdString() +
        "', b_permite_prefechamento_mesa_comanda = true where usu_001 = 9;"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1), (2, 1, 'PIX', 9);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor, tipo) values"
        " (1, 1, 'Bacon', 6, 0), (2, 1, 'Borda recheada', 4, 1);");
    // Table 2: a line with an extra, two equal lines and one like them with a
    // discount, a sized line, a line at 0.01, a cancelled line, and a fractional
    // item of two halves with the same extra on both; 50.00 advanced, 20.00 voided.
    Venda(20, "M", 2, 8, "null", 232.41);
    tdb.Exec(
        "update venda set ven_027 = 'Família Silva', dat_001_1 = '2026-03-14 19:05', nro_pessoas = 3,"
        " nro_couvert_m = 2, nro_couvert_f = 1 where ven_001 = 20;"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, acrescimo,"
        " b_venda_tamanho, tamanho, item_fracionado, sit_001) values"
        " (1, 20, 1, 10, 1, 59.9, 65.9, 0, 6, false, null, null, 4),"
        " (1, 20, 2, 11, 2, 18, 34, 2, 0, false, null, null, 4),"
        " (1, 20, 3, 11, 1, 18, 18, 0, 0, false, null, null, 4),"
        " (1, 20, 4, 11, 1, 18, 18, 0, null, false, null, null, 4),"
        " (1, 20, 5, 12, 1, 55, 55, 0, 0, true, 'G', null, 4),"
        " (1, 20, 6, 14, 1, 0.01, 0.01, 0, 0, false, null, null, 4),"
        " (1, 20, 7, 15, 1, 90, 90, 0, 0, false, null, null, 2),"
        " (1, 20, 8, 12, 0.5, 45, 24.5, 0, 2, true, 'M', 1, 4),"
        " (1, 20, 9, 16, 0.5, 30, 17, 0, 2, false, null, 1, 4);"
        "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values"
        " (20, 1, 1, 1), (20, 1, 8, 2), (20, 1, 9, 2);"
        "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_situacao) values"
        " (20, 1, 1, 50, 4), (20, 1, 2, 20, 2);");
    GravaReal("EDTXMESA", 10);
    GravaConfigLogico(QStringLiteral("CKCOUVERTMESA"), true);
    GravaReal("EDVALORCOUVERTMASC", 10);
    GravaReal("EDVALORCOUVERTFEM", 8);
    GravaConfigTexto(QStringLiteral("EDMENSAGEMCOUVERTMESA"), QStringLiteral("Couvert artístico (+):"));
    GravaConfigTexto(QStringLiteral("EDMENSAGEMTXSERVICO"), QStringLiteral("Taxa de serviço opcional"));
  }

  // The receipt printer of the "CAIXA" profile on a loopback socket.
  void PerfilCaixa(int colunas) {
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QString::fromStdString(impressora.Endereco());
    p.Colunas = colunas;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(QStringLiteral("CAIXA")));
  }

  // The receipt text the pre-bill hands to the printer, at a fixed moment.
  QString Cupom(int venda, int colunas) {
    TfrmControleMesaRelatorios r(*s);
    TPreFechamento p = r.LePreFechamento(venda);
    p.cupom.dsVenda.data_atual = QDateTime(QDate(2026, 3, 14), QTime(21, 40));
    return MontaCupomPOS(p.cupom, r.OpcoesCupom(p.cupom.dsVenda.tipo_venda, false), p.empresa,
                         {QStringLiteral("Ana"), QStringLiteral("Quorvi Sistemas"), QStringLiteral("1.0"), false},
                         colunas);
  }

  static GravadorMensagens::RoteiroDialogo Autoriza(const char* login, const char* senha) {
    return [=](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      dlg.edUsuario->setText(QString::fromLatin1(login));
      dlg.edSenha->setText(QString::fromLatin1(senha));
      dlg.btConfirma->click();
    };
  }

  ImpressoraTCP impressora;
};

TEST_F(PreFechamento, TheReceiptTextAtBothWidthsMatchesItsGolden) {
  ConfereGoldenPre(QStringLiteral("M48"), Cupom(20, 48));
  ConfereGoldenPre(QStringLiteral("M42"), Cupom(20, 42));
  // Grouping on: the equal lines without extras summed by product, price and
  // discount ahead of the rest; the line with an extra alone with it.
  GravaConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISIMPRESSAOMESA"), true);
  ConfereGoldenPre(QStringLiteral("M48_agrupado"), Cupom(20, 48));
}

TEST_F(PreFechamento, TheReportPrintsFeeCouvertPerPersonAndWhatIsStillToPay) {
  TfrmControleMesaRelatorios r(*s);
  const TPreFechamento p = r.LePreFechamento(20);
  // 232.40 in lines, 10 % fee, couvert of 2 men and 1 woman, 50.00 advanced.
  EXPECT_DOUBLE_EQ(p.cupom.dsVenda.total_itens, 232.4);
  EXPECT_DOUBLE_EQ(p.cupom.dsVenda.valor_tx, 23.24);
  EXPECT_DOUBLE_EQ(p.cupom.dsVenda.total_couvert, 28);
  EXPECT_DOUBLE_EQ(p.cupom.dsVenda.valor_total_venda, 283.64);
  EXPECT_DOUBLE_EQ(p.cupom.dsVenda.valor_pessoa, 77.88);
  EXPECT_DOUBLE_EQ(p.valor_pendente, 205.64);

  QTemporaryDir tmp;
  const QString pdf = tmp.filePath(QStringLiteral("conta.pdf"));
  const TRelatorio rel = r.RelatorioVenda(20);
  EXPECT_EQ(rel.Papel, TPapel::Bobina80);
  SalvaRelatorioPDF(rel, pdf);
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  QProcess pt;
  pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(pt.waitForFinished(30000));
  const QString texto = QString::fromUtf8(pt.readAllStandardOutput());
  const char* linhas[] = {
      "CUPOM PARA SIMPLES CONFERENCIA", "MESA 02", "Cliente: Família Silva",
      "Filé à parmegiana\\s+59,90\\s+1,000\\s+65,90", "Opcional: Bacon \\(Valor: 6,00\\)",
      "Pizza \\(Grande\\)\\s+55,00\\s+1,000\\s+55,00", "Item Fracionado",
      "Pizza \\(Média\\)\\s+45,00\\s+1/2\\s+24,50", "Opcional: Borda recheada \\(Valor: 4,00\\)",
      "Sub Total:\\s+232,40", "Desconto nos itens \\(-\\):\\s+2,00", "Taxa de Serviço \\(\\+\\):\\s+23,24",
      "Couvert artístico \\(\\+\\):\\s+28,00", "Total:\\s+283,64", "Qtde. de Pessoas:\\s+3",
      "Total por pessoa:\\s+77,88", "DINHEIRO\\s+50,00", "PAGAMENTO PENDENTE\\s+205,64", "Taxa de serviço opcional"};
  for (const char* l : linhas)
    EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(l)))) << l << "\n" << texto.toStdString();
  // Neither the voided payment, the cancelled line nor the line at 0.01.
  for (const char* fora : {"PIX", "Vinho", "Pão de queijo"})
    EXPECT_FALSE(texto.contains(QString::fromUtf8(fora))) << fora;
}

TEST_F(PreFechamento, FeeAndCouvertFollowTheSettingsOfTheSaleType) {
  // One line of 100.00 on table 4 and on tab 45.
  Venda(30, "M", 4, 8, "null", 100);
  Venda(31, "C", 45, 8, "null", 100);
  tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (1, 30, 1, 10, 1, 100, 100, 4), (1, 31, 1, 10, 1, 100, 100, 4)");
  GravaReal("EDTXCOMANDA", 5);
  GravaConfigLogico(QStringLiteral("CKCOUVERTCOMANDA"), false);
  GravaReal("EDVALORCOUVERTMASCCOMANDA", 7);
  GravaReal("EDVALORCOUVERTFEMCOMANDA", 3);
  struct Caso {
    const char* nome;
    int venda;
    bool tx_servico;
    const char *couvert_m, *couvert_f, *pessoas;  // SQL values, null when missing
    double adiantado;
    double tx, couvert, total, pessoa, pendente;
  };
  const Caso casos[] = {
      {"table: 10 % fee, couvert by the table keys", 30, true, "2", "1", "2", 0, 10, 28, 138, 69, 110},
      {"fee not charged on the sale", 30, false, "2", "1", "2", 0, 0, 28, 128, 64, 100},
      {"people and counts missing: divide by one, the advance off the share", 30, true, "null", "null", "null", 20,
       10, 0, 110, 90, 90},
      {"tab: the tab keys (5 %, couvert off) whatever the table keys say", 31, true, "2", "1", "3", 0, 5, 0, 105, 35,
       105},
      {"tab couvert on (12.5 %): 1 man at 7.00 and 2 women at 3.00", 31, true, "1", "2", "3", 12.5, 12.5, 13, 125.5,
       37.67, 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string v = std::to_string(c.venda);
    tdb.Exec("update venda set tx_servico = " + std::string(c.tx_servico ? "true" : "false") +
             ", nro_couvert_m = " + c.couvert_m + ", nro_couvert_f = " + c.couvert_f + ", nro_pessoas = " +
             c.pessoas + " where ven_001 = " + v + "; delete from venda_pag_antecipado where id_venda = " + v);
    if (c.adiantado > 0)
      tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (" + v +
               ", 1, 1, " + std::to_string(c.adiantado) + ")");
    if (c.venda == 31 && c.couvert > 0) {
      GravaConfigLogico(QStringLiteral("CKCOUVERTCOMANDA"), true);
      GravaReal("EDTXCOMANDA", 12.5);
    }
    const TPreFechamento p = TfrmControleMesaRelatorios(*s).LePreFechamento(c.venda);
    const TCupomVenda& cv = p.cupom.dsVenda;
    EXPECT_DOUBLE_EQ(cv.valor_tx, c.tx);
    EXPECT_DOUBLE_EQ(cv.total_couvert, c.couvert);
    EXPECT_DOUBLE_EQ(cv.valor_total_venda, c.total);
    EXPECT_DOUBLE_EQ(cv.valor_pessoa, c.pessoa);
    EXPECT_DOUBLE_EQ(p.valor_pendente, c.pendente);
    EXPECT_EQ(p.cupom.dsParcelasPagamentos.back().desc_formapag, QStringLiteral("PAGAMENTO PENDENTE"));
  }
  // The receipt's messages follow the type too; a blank couvert message prints as
  // "Couvert (+):".
  TfrmControleMesaRelatorios r(*s);
  EXPECT_EQ(r.OpcoesCupom(QStringLiteral("M"), false).mensagem_couvert, QStringLiteral("Couvert artístico (+):"));
  EXPECT_EQ(r.OpcoesCupom(QStringLiteral("C"), false).mensagem_couvert, QStringLiteral("Couvert (+):"));
  EXPECT_EQ(r.OpcoesCupom(QStringLiteral("M"), false).mensagem_final, QStringLiteral("Taxa de serviço opcional"));
  EXPECT_EQ(r.OpcoesCupom(QStringLiteral("C"), false).mensagem_final, QString());
}

TEST_F(PreFechamento, APreBilledSaleAsksBeforePrintingAgainButAMobileRequestNever) {
  GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
  PerfilCaixa(48);
  int impressos = 0;
  const TVisualizaTextoPOS anterior = DefineVisualizacaoTextoPOS([&](const QString&, const QString&) { ++impressos; });
  tdb.Exec("update venda set sit_001 = 21 where ven_001 = 20");
  TfrmControleMesaRelatorios r(*s);
  msgs.respostas = {false, true};
  r.ImprimeVenda(20, true);
  EXPECT_EQ(impressos, 0);
  r.ImprimeVenda(20, true);
  EXPECT_EQ(impressos, 1);
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{QStringLiteral("Esta venda já está fechada, gostaria de reimprimir?"),
                                                 QStringLiteral("Esta venda já está fechada, gostaria de reimprimir?")}));
  // A mobile request (taken off the sale by the production poll, or still on it).
  msgs.mensagens.clear();
  r.ImprimeVenda(20, true, true);
  tdb.Exec("update venda set imprimir_prefechamento_mobile = true where ven_001 = 20");
  r.ImprimeVenda(20, true);
  EXPECT_EQ(impressos, 3);
  EXPECT_TRUE(msgs.mensagens.empty());
  DefineVisualizacaoTextoPOS(anterior);
}

TEST_F(PreFechamento, TheMapsPreBillAsksTheDialogPrintsAndLeavesTheSaleAt21) {
  GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHAPREFECHAMENTOMESA"), true);
  PerfilCaixa(48);
  TfrmControleMesa mapa(nullptr, *s, QStringLiteral("M"));
  mapa.Regras.SelecionaNumero(2, QStringLiteral("M"));
  mapa.AtualizaTela();
  ASSERT_TRUE(mapa.acPreFechamento->isEnabled());
  EXPECT_TRUE(mapa.acPagamentoParcial->isEnabled());
  EXPECT_TRUE(mapa.btClientes->isEnabled());

  msgs.dialogos.push_back(Autoriza("rui", "rui1"));
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmFechamentoMesaComanda&>(d);
    EXPECT_EQ(f.edNumero->text(), QStringLiteral("2"));
    EXPECT_EQ(f.edPessoas->value(), 3);
    EXPECT_FALSE(f.ckNaoCobrarTx->isChecked());
    f.edPessoas->setValue(4);
    f.edCouvertM->setText(QStringLiteral("1"));
    f.edCouvertF->setText(QStringLiteral("0"));
    f.ckNaoCobrarTx->setChecked(true);
    f.btConfirma->click();
  });
  mapa.acPreFechamento->trigger();
  ASSERT_TRUE(msgs.dialogos.empty());
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.at(0).texto.toStdString();
  const std::string b = impressora.Bytes();
  EXPECT_NE(b.find("CUPOM PARA SIMPLES CONFERENCIA"), std::string::npos);
  EXPECT_NE(b.find("MESA 02"), std::string::npos);
  EXPECT_NE(b.find("Qtde. de pessoas: 4"), std::string::npos);
  // Fee left off and one man's couvert: 232.40 + 10.00, less 50.00 in four.
  EXPECT_NE(b.find("TOTAL PEDIDO   R$ 242,40"), std::string::npos);
  EXPECT_NE(b.find("Total por pessoa: R$48,10"), std::string::npos);
  EXPECT_NE(b.find("PAGAMENTO PENDENTE                        182,40"), std::string::npos);
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || ' ' || usu_001_2 || ' ' || (dat_001_2 is not null) || ' ' ||"
                                 " nro_pessoas || ' ' || nro_couvert_m || ' ' || nro_couvert_f || ' ' || tx_servico"
                                 " from venda where ven_001 = 20")),
            QStringLiteral("21 1 true 4 1 0 false"));
  ASSERT_NE(mapa.Regras.Selecionada(), nullptr);
  EXPECT_EQ(mapa.Regras.Selecionada()->status, 21);
}

TEST_F(PreFechamento, ASaleWithNothingToBillIsRefusedAndStaysOpen) {
  Venda(40, "C", 45, 8, "null", 0);
  tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (1, 40, 1, 14, 1, 0.01, 0.01, 4), (1, 40, 2, 10, 1, 59.9, 59.9, 2)");
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmFechamentoMesaComanda&>(d);
    EXPECT_TRUE(f.rbComanda->isChecked());
    f.ckNaoCobrarTx->setChecked(true);
    f.btConfirma->click();
    EXPECT_TRUE(f.isVisible());  // stays open after the message
    f.btCancelar->click();
  });
  EXPECT_FALSE(ExecutaPreFechamento(nullptr, *s, QStringLiteral("C"), 45));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Esta venda não possui itens!")});
  // The fee choice was stored before the lines were counted.
  EXPECT_EQ(Texto(QStringLiteral("select sit_001 || ' ' || tx_servico from venda where ven_001 = 40")),
            QStringLiteral("8 false"));
}

TEST_F(PreFechamento, TheLaunchWindowsPreBillClosesItAndItsOtherActionsOpenTheirDialogs) {
  GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
  PerfilCaixa(42);
  TfrmControlemesalancamento l(nullptr, *s, 2, QStringLiteral("M"));
  l.show();
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });  // the people dialog
  l.btCliente->click();
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });  // the advance payments' supervisor
  l.btPagamentoParcial->click();
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmFechamentoMesaComanda&>(d).btConfirma->click(); });
  l.btPreFechamento->click();
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmControleMesaPessoas", "frmConfirmacaoSenha",
                                                           "frmFechamentoMesaComanda"}));
  EXPECT_EQ(l.result(), QDialog::Accepted);
  EXPECT_NE(impressora.Bytes().find("PAGAMENTO PENDENTE"), std::string::npos);
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 20")), 21);
}

}  // namespace

// An extra prints what its line was charged for it: the item actions put its
// value times its own quantity into the line's addition (4,00 on a 2-unit line,
// not 8,00); a launch charges it times the line's quantity inside the total.
TEST_F(PreFechamento, AnExtraPrintsWhatItsLineWasChargedForIt) {
  Venda(30, "M", 3, 8, "null", 0);
  tdb.Exec(
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, acrescimo,"
      " item_fracionado, sit_001) values"
      " (1, 30, 1, 10, 2, 10, 24, 0, 4, null, 4),"     // item actions: +4,00 once
      " (1, 30, 2, 11, 2, 10, 28, 0, null, null, 4),"  // touch launch: 2 x 4,00 in the total
      " (1, 30, 3, 12, 3, 10, 36, 0, 6, null, 4);"     // item actions, the extra twice: +6,00
      "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde) values"
      " (30, 1, 1, 2, 1), (30, 1, 2, 2, 1), (30, 1, 3, 1, 2);"
      "update opcional set valor = 3 where id_opcional = 1;");
  TfrmControleMesaRelatorios r(*s);
  const TPreFechamento p = r.LePreFechamento(30);
  ASSERT_EQ(p.cupom.dsVendaItem.size(), 3u);
  const QString esperados[] = {QStringLiteral("Opcional: Borda recheada (Valor: 4,00)"),
                               QStringLiteral("Opcional: Borda recheada (Valor: 8,00)"),
                               QStringLiteral("Opcional: Bacon (Valor: 6,00)")};
  double impresso = 0;
  for (size_t k = 0; k < 3; ++k) {
    const TCupomItem& l = p.cupom.dsVendaItem[k];
    ASSERT_EQ(l.opcionais.size(), 1) << k;
    EXPECT_EQ(l.opcionais.front(), esperados[k]);
    impresso += l.qtdevenda * l.vlrvenda +
                FormatoBR().LeNumero(l.opcionais.front().section(QStringLiteral("Valor: "), 1).chopped(1)).value_or(0);
  }
  // What the pre-bill shows adds up to what the sale charges.
  EXPECT_NEAR(impresso, 24 + 28 + 36, 0.001);
}
