// The store-credit receivables window and the manual entry driven offscreen as
// a cashier would: the filter, the ticks and the payment through the payment
// dialog; the pending ticket sent to a receipt printer on the loopback; the two
// period reports and the payment receipt saved as PDF from the preview and read
// back; and two stations confirming the same receivable at once.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>

#include "BaseContasReceberFiado.h"
#include "EstacaoConcorrente.h"
#include "ImpressoraTCP.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "Transacao.h"
#include "VURuPosPrinter.h"
#include "uConfiguracao.h"
#include "uContasReceberFiadoPagamento.h"
#include "uContasareceberinclusao.h"
#include "uControleContasReceberFiado.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uRegrasContasReceberFiado.h"

namespace {

class ContasReceberFiadoTelas : public ContasReceberFiadoJanela {
 protected:
  void SetUp() override {
    ContasReceberFiadoJanela::SetUp();
    SessaoAtual.iIDCaixa = 1;
    tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef) values"
             " (1, 1, 'Dinheiro', 1, false, false);"
             "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 5, 'A', 4);");
    servicos = std::make_unique<TServicosMenu>(db);
  }
  void TearDown() override {
    servicos.reset();
    ContasReceberFiadoJanela::TearDown();
  }

  // The window as the cashier gets it: BIA lacks the finance right, ANA
  // authorises; the period set to 2024 and filtered.
  std::unique_ptr<TfrmControleContasReceberFiado> Janela() {
    Autoriza(QStringLiteral("ana"), QStringLiteral("ana1"));
    auto j = std::make_unique<TfrmControleContasReceberFiado>(nullptr, servicos.get());
    j->show();
    j->edInicio->setDate({2024, 1, 1});
    j->edFim->setDate({2024, 12, 31});
    j->btPesquisar->click();
    return j;
  }
  void PerfilCaixa() {
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QString::fromStdString(impressora.Endereco());
    p.Colunas = 48;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(QStringLiteral("CAIXA")));
  }
  // The next dialog is a report preview: saved as `nome`.pdf and closed; the
  // PDF's lines come back in `linhas`.
  void SalvaPrevia(const QString& nome, QStringList& linhas) {
    const QString pdf = pasta.filePath(nome + QStringLiteral(".pdf"));
    msgs.dialogos.push_back([pdf, &linhas](QDialog& d) {
      auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
      p.SalvaComoPDF(pdf);
      linhas = pdfteste::LinhasPDF(pdf.toStdString());
      p.reject();
    });
  }
  static QStringList Coluna(QTableWidget* g, int coluna) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) r << (g->item(i, coluna) ? g->item(i, coluna)->text() : QString());
    return r;
  }

  std::unique_ptr<TServicosMenu> servicos;
  ImpressoraTCP impressora;
};

TEST_F(ContasReceberFiadoTelas, WindowFiltersTicksAndPaysThroughThePaymentDialog) {
  auto j = Janela();
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmConfirmacaoSenha"});
  EXPECT_EQ(j->id_usuario_contas_pagar, 5);
  EXPECT_EQ(Coluna(j->grClientes, 1), (QStringList{"JOÃO", "MARIA"}));
  EXPECT_EQ(Coluna(j->grCReceber, 7), (QStringList{"50/1", "50/2"}));
  // The part-paid instalment shows its partial payment.
  j->grCReceber->setCurrentCell(0, 1);
  EXPECT_EQ(Coluna(j->grParcelas, 1), QStringList{"5,00"});

  // Typed name with a quote: no customer, and nothing else broke.
  j->edCliente->setText(QStringLiteral("jo' or '1'='1"));
  j->btPesquisar->click();
  EXPECT_EQ(j->grClientes->rowCount(), 0);
  j->edCliente->setText(QStringLiteral("joã"));
  j->btPesquisar->click();
  ASSERT_EQ(Coluna(j->grClientes, 1), QStringList{"JOÃO"});

  // Ticking a row by hand and the two select buttons keep the total in step.
  j->grCReceber->item(1, 0)->setCheckState(Qt::Checked);
  EXPECT_EQ(j->lbTotalSelecionado->text(), "Total selecionado: R$15,00");
  j->btNenhuma->click();
  EXPECT_EQ(j->lbTotalSelecionado->text(), "Total selecionado: R$0,00");
  msgs.mensagens.clear();
  j->btPagamento->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Nenhum item selecionado!"});
  j->btTodas->click();
  EXPECT_EQ(j->lbTotalSelecionado->text(), "Total selecionado: R$25,00");

  // Both ticked instalments paid in one confirmation; the receipt preview closed.
  std::vector<int> pagos;
  msgs.dialogos.push_back([&pagos](QDialog& d) {
    auto& p = dynamic_cast<TfrmContasReceberFiadoPagamento&>(d);
    for (const auto& c : p.regras->contas) pagos.push_back(c.id_creceber);
    p.edValorPagamentoCaixa->setText(QStringLiteral("25,00"));
    p.btConfirmaClick();
  });
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  j->btPagamento->click();
  EXPECT_EQ(pagos, (std::vector<int>{1, 2}));
  EXPECT_EQ(Linhas("select id_creceber, id_situacao, valor_pago from creceber where id_creceber in (1, 2)"
                   " order by id_creceber"),
            "1/7/15.00;2/7/15.00");
  EXPECT_EQ(Linhas("select count(*), sum(valor) from caixaitem"), "2/25.00");
  // The lists were read again: the customer stays current, both now paid.
  EXPECT_EQ(Coluna(j->grClientes, 1), QStringList{"JOÃO"});
  EXPECT_EQ(Coluna(j->grCReceber, 5), (QStringList{"15,00", "15,00"}));
  j->btTodas->click();
  EXPECT_EQ(j->lbTotalSelecionado->text(), "Total selecionado: R$0,00");
}

TEST_F(ContasReceberFiadoTelas, PendingTicketReachesTheReceiptPrinterOnlyWithSaleInstalments) {
  auto j = Janela();
  // Not in ESC/POS mode: refused before anything is read.
  j->btPendentes->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Configure a impressora do CAIXA para ESC/POS!"});
  GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
  PerfilCaixa();

  // MARIA owes only manual receivables: no ticket, and the printer gets nothing.
  msgs.mensagens.clear();
  j->grClientes->setCurrentCell(1, 0);
  j->btPendentes->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Sem dados para exibir no relatório!"});

  j->grClientes->setCurrentCell(0, 0);
  j->btPendentes->click();
  const std::string b = impressora.Bytes();
  EXPECT_NE(b.find("**PAGAMENTOS PENDENTES**"), std::string::npos) << b;
  // One heading, both instalments of the note, its two valid items once, the
  // cancelled item left out.
  const auto conta = [&b](const std::string& t) {
    std::size_t n = 0;
    for (std::size_t p = b.find(t); p != std::string::npos; p = b.find(t, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(conta("Documento Vencimento"), 1u);
  EXPECT_EQ(conta("50/1"), 1u);
  EXPECT_EQ(conta("50/2"), 1u);
  EXPECT_EQ(conta("CHOPP"), 1u);
  EXPECT_EQ(conta("PASTEL"), 1u);
  EXPECT_EQ(conta("99,00"), 0u);
  EXPECT_NE(b.find("TOTAL PENDENTE: 25,00"), std::string::npos);
  // Tags became printer commands: none reaches the paper as text.
  EXPECT_EQ(b.find("</linha_simples>"), std::string::npos);
  EXPECT_EQ(b.find("<e>"), std::string::npos);
}

TEST_F(ContasReceberFiadoTelas, PeriodReportsAndReceiptPrintFromThePreviewWithTheTotalsOfTheirRows) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  tdb.Exec("update clientes set cli_003 = 'JOÃO COMÉRCIO LTDA' where cli_001 = 7;"
           "update empresas set emp_007 = '12', cep_004 = 'RUA DA PRAIA', cep_003 = 'CENTRO', emp_013 = '5133'"
           " where emp_001 = 1;"
           // A second sale, closed at the register, launched on the period's last
           // day: one instalment open, due next year, and one paid.
           "insert into venda (ven_001, emp_001, ven_024, ven_009, sit_001, ven_004) values"
           " (51, 1, 'B', 25, 1, '2024-12-31 22:00');"
           "insert into vendaitem (ven_001, emp_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (51, 1, 1, 2, 2.5, 10, 25, 4);"
           "insert into encerravenda (enc_001, emp_001, ven_001) values (1, 1, 51);"
           "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_formapgto, id_venda)"
           " values (1, 1, 1, 'E', 12.5, 1, 51);"
           "insert into creceber (id_creceber, id_empresa, id_cliente, id_venda, nota, documento, data, valor,"
           " valor_pago, data_vencimento, data_pagamento, id_situacao) values"
           " (5, 1, 7, 51, 51, '51/1', '2024-12-31 22:00', 12.5, 0, '2025-01-31', null, 4),"
           " (6, 1, 7, 51, 51, '51/2', '2024-12-31 22:00', 12.5, 12.5, '2024-06-30', '2024-06-20 14:30', 7),"
           // Sale 50 in three open instalments: still one sale of 30,00.
           " (7, 1, 7, 50, 50, '50/3', '2024-03-01 10:00', 10, 0, '2024-06-10', null, 4);"
           // Sale 51 carries a service fee: its total is not the sum of its lines.
           "update venda set ven_009 = 27 where ven_001 = 51;");
  auto j = Janela();
  j->grClientes->setCurrentCell(0, 0);

  // From the rows written: the open sales of the period are 50 (valid items 20,00
  // and 10,00, total 30,00, three instalments) and 51 (item 25,00, total 27,00).
  const double itens = 20 + 10 + 25;
  const double vendas = 30 + 27;
  const auto br = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };

  QStringList l;
  msgs.respostas.push_back(true);
  SalvaPrevia(QStringLiteral("agrupado"), l);
  j->RelConta->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "Deseja Agrupar itens?");
  EXPECT_TRUE(pdfteste::Contem(l, "Relatorio Agrupado por periodo"));
  EXPECT_TRUE(pdfteste::Contem(l, "JOÃO COMÉRCIO LTDA"));
  EXPECT_TRUE(pdfteste::Contem(l, "Total da Nota: " + br(itens))) << l.join('\n').toStdString();
  EXPECT_FALSE(pdfteste::Contem(l, "99,00"));

  msgs.respostas.push_back(false);
  SalvaPrevia(QStringLiteral("vendas"), l);
  j->RelConta->click();
  EXPECT_TRUE(pdfteste::Contem(l, "Relatório de vendas período"));
  EXPECT_TRUE(pdfteste::Contem(l, "Total do Mês: " + br(vendas))) << l.join('\n').toStdString();
  // Every item of the sales is listed, the cancelled one too, each once.
  EXPECT_TRUE(pdfteste::Contem(l, "99,00"));
  EXPECT_EQ(l.filter(QStringLiteral("CHOPP")).size(), 1) << l.join('\n').toStdString();

  // The payments report covers both customers, with the sums of the rows.
  SalvaPrevia(QStringLiteral("pagamentos"), l);
  j->btRelatorio->click();
  const QString listadas = QStringLiteral(" from creceber where data_vencimento < '2025-01-01'");
  const QString total = br(Linhas("select sum(valor)" + listadas).toDouble()) + " " +
                        br(Linhas("select sum(valor_pago)" + listadas).toDouble());
  EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE CONTAS A RECEBER - PAGAMENTOS"));
  EXPECT_TRUE(pdfteste::Contem(l, "Totais: " + total)) << total.toStdString();

  // Reprinting the paid instalment of the closed sale gives its payment receipt.
  ASSERT_EQ(Coluna(j->grCReceber, 7), (QStringList{"50/1", "50/2", "50/3", "51/2"}));
  j->grCReceber->item(3, 0)->setCheckState(Qt::Checked);
  SalvaPrevia(QStringLiteral("recibo"), l);
  j->btReimprimircupom->click();
  EXPECT_TRUE(pdfteste::Contem(l, "*** RECIBO DE PAGAMENTO ***")) << l.join('\n').toStdString();
  EXPECT_TRUE(pdfteste::Contem(l, "Fantasia"));
  EXPECT_TRUE(pdfteste::Contem(l, "RUA DA PRAIA, 12 - CENTRO"));
  EXPECT_TRUE(pdfteste::Contem(l, "Data do pagamento: 20/06/2024 14:30"));
  EXPECT_TRUE(pdfteste::Contem(l, "Cliente: JOÃO"));
  EXPECT_TRUE(pdfteste::Contem(l, "51/2 30/06/2024 12,50"));

  // The reprint's refusals: none ticked, two ticked, the sale cancelled since.
  msgs.mensagens.clear();
  j->btNenhuma->click();
  j->btReimprimircupom->click();
  j->grCReceber->item(0, 0)->setCheckState(Qt::Checked);
  j->grCReceber->item(3, 0)->setCheckState(Qt::Checked);
  j->btReimprimircupom->click();
  tdb.Exec("update venda set sit_001 = 2 where ven_001 = 51");
  j->grCReceber->item(0, 0)->setCheckState(Qt::Unchecked);
  j->btReimprimircupom->click();
  EXPECT_EQ(msgs.Textos(),
            (std::vector<QString>{"NENHUMA PARCELA SELECIONADA!",
                                  "SÓ É PERMITIDO IMPRIMIR UM CUPOM DE CADA VEZ, POR FAVOR SELECIONE UMA PARCELA DE"
                                  " CADA VEZ!",
                                  "Não é possível reimprimir este cupom pois a venda foi cancelada!"}));
  EXPECT_EQ(msgs.dialogos.size(), 0u);
}

TEST_F(ContasReceberFiadoTelas, ManualEntryFormGeneratesRefusesAndConfirms) {
  TfrmContasareceberinclusao f(nullptr, 5);
  f.show();
  f.dtEmissao->setDateTime(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
  // Each empty field refused in turn, with the focus sent to it.
  const struct {
    const char* nota;
    const char* valor;
    const char* cliente;
    const char* mensagem;
    QWidget* foco;
  } recusas[] = {
      {"", "100,00", "7", "CAMPO NOTA NÃO PODE SER VAZIO", f.edNota},
      {"321", "0,00", "7", "O CAMPO VALOR DA NOTA NÃO PODE SER VAZIO", f.edValorNota},
      {"321", "100,00", "", "O CAMPO CLIENTE  NÃO PODE SER VAZIO", f.edCodcliente},
  };
  for (const auto& r : recusas) {
    SCOPED_TRACE(r.mensagem);
    msgs.mensagens.clear();
    f.edNota->setText(QString::fromUtf8(r.nota));
    f.edValorNota->setText(QString::fromUtf8(r.valor));
    f.edCodcliente->setText(QString::fromUtf8(r.cliente));
    f.campoCliente->Sai();
    f.btGerarParcelas->click();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(r.mensagem)});
    EXPECT_EQ(f.focusWidget(), r.foco);
    EXPECT_EQ(f.grParcelas->rowCount(), 0);
  }

  f.edCodcliente->setText(QStringLiteral("7"));
  f.campoCliente->Sai();
  EXPECT_EQ(f.lbCliente->text(), "JOÃO");
  f.edQtdPrestacoes->setValue(3);
  f.btGerarParcelas->click();
  EXPECT_EQ(Coluna(f.grParcelas, 0), (QStringList{"15/04/2024", "15/05/2024", "15/06/2024"}));
  EXPECT_EQ(Coluna(f.grParcelas, 1), (QStringList{"321/1", "321/2", "321/3"}));
  EXPECT_EQ(Coluna(f.grParcelas, 3), (QStringList{"33,33", "33,33", "33,34"}));
  EXPECT_EQ(f.lbTotal->text(), "100,00");

  // The value changed after generating: refused, nothing written, the form open.
  msgs.mensagens.clear();
  f.edValorNota->setText(QStringLiteral("90,00"));
  f.btConfirma->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"O valor informado é diferente do total das parcelas!"});
  EXPECT_EQ(Linha("select count(*) from creceber where nota = 321"), "0");
  EXPECT_TRUE(f.isVisible());

  msgs.mensagens.clear();
  f.edValorNota->setText(QStringLiteral("100,00"));
  f.btConfirma->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"PARCELAS INSERIDAS COM SUCESSO"});
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Linhas("select documento, valor, id_usuario from creceber where nota = 321 order by documento"),
            "321/1/33.33/5;321/2/33.33/5;321/3/33.34/5");
  EXPECT_EQ(Linhas("select saldo_atual from clientes where cli_001 = 7"), "-150.00");
}

TEST_F(ContasReceberFiadoTelas, TheWindowsIncludeButtonOpensTheEntryWithItsAuthorisingUserAndRefilters) {
  auto j = Janela();
  ASSERT_EQ(j->grClientes->rowCount(), 2);
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& f = dynamic_cast<TfrmContasareceberinclusao&>(d);
    f.dtEmissao->setDateTime(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    f.edCodcliente->setText(QStringLiteral("7"));
    f.campoCliente->Sai();
    f.edNota->setText(QStringLiteral("400"));
    f.edValorNota->setText(QStringLiteral("20,00"));
    f.btGerarParcelas->click();
    f.btConfirma->click();
  });
  j->btIncluir->click();
  EXPECT_EQ(Linhas("select documento, id_usuario from creceber where nota = 400"), "400/1/5");
  j->grClientes->setCurrentCell(0, 0);
  EXPECT_EQ(Coluna(j->grCReceber, 7), (QStringList{"50/1", "400/1", "50/2"}));
}

// Two stations confirm the same receivable at the same moment: both read it
// open, the second waits on the first's lock and then finds it changed.
TEST_F(ContasReceberFiadoTelas, TwoStationsConfirmingOneReceivableRecordOnePayment) {
  int pagas_b = -1;
  QStringList recusas_b;
  bool esperou = false;
  {
    TransacaoBanco t(db);
    TRegrasContasReceberFiado a(db, 1, 5);
    QString recusa;
    ASSERT_TRUE(a.Carrega({2}, recusa));
    a.valor_pagamento_caixa = 6;
    a.SaiValorPagamento();
    QStringList recusas;
    ASSERT_EQ(a.Confirma(1, 1, {}, recusas), 1);
    const std::string erro = RodaSegundaEstacao(
        tdb,
        [&](QSqlDatabase b) {
          TRegrasContasReceberFiado outra(b, 1, 5);
          QString r;
          if (!outra.Carrega({2}, r)) return;
          outra.valor_pagamento_caixa = 6;
          outra.SaiValorPagamento();
          pagas_b = outra.Confirma(1, 1, {}, recusas_b);
        },
        [&] { t.Commit(); }, esperou);
    EXPECT_EQ(erro, "");
  }
  EXPECT_TRUE(esperou);
  EXPECT_EQ(pagas_b, 0);
  EXPECT_EQ(recusas_b.size(), 1);
  EXPECT_EQ(Linhas("select count(*), sum(valor) from creceber_parcela where id_creceber = 2"), "1/6.00");
  EXPECT_EQ(Linhas("select count(*), sum(valor) from caixaitem"), "1/6.00");
  EXPECT_EQ(Linhas("select count(*), sum(valor) from movimentocontacliente"), "1/6.00");
  EXPECT_EQ(Linhas("select id_situacao, valor_pago from creceber where id_creceber = 2"), "4/6.00");
}

}  // namespace
