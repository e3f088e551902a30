// The closing receipt on the report engine: the counter and the table layouts as
// laid out, the receipt data read from a closed sale (merged lines, notes,
// fractional items with their extras), and a counter closing whose receipt and
// password-panel ticket reach the cash printer's queue of a private CUPS
// scheduler.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "CupsPrivado.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "Relatorio.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uCupomPOS.h"
#include "uEncerramentoVenda.h"
#include "uFechamentoCupom.h"
#include "uMenu.h"
#include "uPDVFechamento.h"
#include "uRelatorioFechamentoVenda.h"

namespace {

// `partes` appear in `textos` in this order (other texts may stand between).
::testing::AssertionResult NaOrdem(const QStringList& textos, const QStringList& partes) {
  // The position is kept from one part to the next and never moves back, which is what makes this
  // an order check and not a mere presence check.
  int i = 0;
  for (const QString& p : partes) {
    while (i < textos.size() && textos[i] != p) ++i;
    // The scan ran out of texts, so this part is absent or stands before the previous match. The
    // message prints the whole page, because the failure alone doesn't tell which of the two
    // happened.
    if (i == textos.size())
      return ::testing::AssertionFailure() << "missing or out of order: " << p.toStdString() << "\nin: "
                                           << textos.join(QStringLiteral(" / ")).toStdString();
    // Steps past the match so that a part listed twice needs two separate texts. The counter list
    // has "50,00" for the chopp line and again for the cash payment; without this step one text
    // would satisfy two equal parts in a row.
    ++i;
  }
  return ::testing::AssertionSuccess();
}

// One set of figures feeds both layouts. 80 is the chopp's 50 plus the half pizza's 30, and 77 is
// 80 - 5 + 2, which also equals the payments of 80 less 3 of change. The 46.5 per person is half
// of 80 - 5 + 8 + 10 = 93. The reports are expected to print these totals as given, so changing
// one here means changing the expected texts too.
TDadosCupomPOS DadosReciboFechamento() {
  TDadosCupomPOS d;
  TCupomVenda& v = d.dsVenda;
  v.tipo_venda = QStringLiteral("B");
  v.nro_venda = QStringLiteral("520");
  v.numero_cupom = QStringLiteral("31");
  v.descricao_mesa = QStringLiteral("MESA 05");
  v.data_abertura = QDateTime(QDate(2026, 3, 14), QTime(19, 5));
  v.data_atual = QDateTime(QDate(2026, 3, 14), QTime(21, 30, 12));
  v.nome_vendedor = QStringLiteral("Vera");
  v.total_itens = 80;
  v.valor_desconto_itens = 1.5;
  v.desconto = 5;
  v.acrescimo = 2;
  v.valor_tx = 8;
  v.total_couvert = 10;
  v.nro_pessoas = 2;
  v.valor_pessoa = 46.5;
  v.valor_total_venda = 77;
  v.valor_troco = 3;
  // The values go in as unit price, quantity and total, and print as "25,00", "2,000" and "50,00".
  d.dsVendaItem.push_back({QStringLiteral("Chopp"), 25, 2, 50, {QStringLiteral("Obs: sem gelo")}});
  // The full price of 60 is not among the texts expected below; the fraction and its share of 30
  // are.
  d.dsVendaItemFracionadoRep.push_back({1, QStringLiteral("Pizza calabresa"), 60, QStringLiteral("1/2"), 30,
                                        {QStringLiteral("Opcional: Borda (Valor: 4,00)")}});
  d.dsParcelasPagamentos.push_back({QStringLiteral("Dinheiro"), 50});
  d.dsParcelasPagamentos.push_back({QStringLiteral("Fiado"), 30});
  // The same 30 as the "Fiado" payment above, this time as a debt with its due date; the counter
  // receipt prints both.
  d.dsCreceberFiado.push_back({QStringLiteral("520-1"), QDate(2026, 4, 14), 30});
  TCupomCliente c;
  c.nome = QStringLiteral("Ana");
  c.cpf = QStringLiteral("111.444.777-35");
  d.dsDadosCliente = c;
  return d;
}

// Street and number are separate fields here, and the receipt is expected to join them as "Rua da
// Praia, 12".
TCupomEmpresa EmpresaRecibo() {
  TCupomEmpresa e;
  e.emp_003 = QStringLiteral("Bar do Porto");
  e.cep_004 = QStringLiteral("Rua da Praia");
  e.emp_007 = QStringLiteral("12");
  e.cep_003 = QStringLiteral("Centro");
  e.emp_013 = QStringLiteral("(51) 3333-4444");
  return e;
}

// Both layouts are prepared from the same data and compared as text, with no printer involved.
// What differs comes from the options and from the customer and credit data, which are taken out
// for the table.
TEST(RelatorioFechamentoVenda, CounterAndTableLayouts) {
  const TDadosCupomPOS d = DadosReciboFechamento();
  TOpcoesRelatorioFechamento o;
  o.balcao = true;
  o.sNomeOperador = QStringLiteral("Pedro");
  o.sMensagemTxServico = QStringLiteral("Volte sempre");
  o.sNroComanda = QStringLiteral("COMANDA: 520");
  o.sAcrescimo = 2;
  auto paginas = PreparaRelatorio(RelatorioFechamentoVenda(d, EmpresaRecibo(), o));
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_DOUBLE_EQ(paginas[0].Largura, 80);
  const QStringList balcao = paginas[0].Textos();
  EXPECT_TRUE(NaOrdem(balcao, {"*** CUPOM PARA SIMPLES CONFERENCIA *** ", "*** NAO É DOCUMENTO FISCAL ***",
                               "Bar do Porto", "Rua da Praia, 12", "Centro", "Fone.: (51) 3333-4444", "Venda: 520",
                               "Cupom: 31", "Cliente:", "Ana", "CPF:", "111.444.777-35", "Data:", "14/03/2026 21:30",
                               "Operador:", "Pedro", "Vendedor:", "Vera", "Descrição", "Valor", "Qtde.", "Total",
                               "Chopp", "25,00", "2,000", "50,00", "Obs: sem gelo",
                               "- - - - - - - - - - - - - - Item Fracionado - - - - - - - - - - - - - -",
                               "Pizza calabresa", "1/2", "30,00", "Opcional: Borda (Valor: 4,00)", "Sub Total:",
                               "80,00", "Desconto nos itens:", "1,50", "Desconto (-):", "5,00", "Acréscimo (+):",
                               "2,00", "Total:", "77,00", "Dinheiro", "50,00", "Fiado", "30,00", "Troco", "3,00",
                               "Documento", "Vencimento", "Valor", "520-1", "14/04/2026", "30,00",
                               "Assinatura do Cliente", "Volte sempre", "COMANDA: 520"}));
  // No table lines on the counter's receipt.
  for (const char* ausente : {"MESA 05", "Abertura:", "Taxa de Serviço (+):", "Total por pessoa:"})
    EXPECT_FALSE(balcao.contains(QString::fromUtf8(ausente))) << ausente;

  // `balcao` is left at its default, which gives the table layout. The operator's name and
  // `sAcrescimo` are not set either, and their lines are expected to be missing.
  TOpcoesRelatorioFechamento m;
  m.sMensagemTxServico = QStringLiteral("Taxa de serviço opcional");
  m.sMensagemCouvert = QStringLiteral("Couvert (+):");
  // Changes a copy. The customer and the credit instalments go together, and with them gone
  // neither "Cliente:" nor the signature line may appear.
  TDadosCupomPOS semCliente = d;
  semCliente.dsDadosCliente.reset();
  semCliente.dsCreceberFiado.clear();
  paginas = PreparaRelatorio(RelatorioFechamentoVenda(semCliente, EmpresaRecibo(), m));
  const QStringList mesa = paginas[0].Textos();
  EXPECT_TRUE(NaOrdem(mesa, {"MESA 05", "Cupom: 31", "Abertura:", "14/03/2026 19:05", "Fechamento:",
                             "14/03/2026 21:30", "Sub Total:", "80,00", "Desconto (-):", "5,00",
                             "Taxa de Serviço (+):", "8,00", "Couvert (+):", "10,00", "Total:", "77,00",
                             "Qtde. de Pessoas:", "2", "Total por pessoa:", "46,50", "Troco", "3,00",
                             "Taxa de serviço opcional"}));
  // The data still holds a surcharge of 2, so its absence here shows that the value in the data is
  // not enough to print the line.
  for (const char* ausente : {"Cliente:", "Assinatura do Cliente", "Operador:", "Acréscimo (+):"})
    EXPECT_FALSE(mesa.contains(QString::fromUtf8(ausente))) << ausente;

  // Takes the bare number and adds "COMANDA: " itself, while the receipt gets that text ready-made
  // in `sNroComanda`. The lists are compared for equality, so an extra text on the ticket fails
  // the test.
  const auto senha = PreparaRelatorio(RelatorioPainelSenha(QStringLiteral("Bar do Porto"), QStringLiteral("520")));
  EXPECT_EQ(senha[0].Textos(), (QStringList{"Bar do Porto", "COMANDA: 520"}));
}

class ReciboFechamento : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_recibo_fechamento"));
    DefineConexaoPrincipal(db);
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 1, 'Chopp', 1), (2, 1, 'Pizza', 1),"
        " (3, 1, 'Calabresa', 1);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor) values (1, 1, 'Borda', 4), (2, 1, 'Gelo', 0.5);"
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (20, 1, 'B', 520, 1);"
        // two equal chopps, one with an extra, one with a note, a pizza in halves, a cancelled line
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001, ite_006,"
        " item_fracionado) values"
        " (1, 20, 1, 1, 1, 10, 10, 4, null, null), (1, 20, 2, 1, 2, 10, 20, 4, null, null),"
        " (1, 20, 3, 1, 1, 10, 10, 4, null, null), (1, 20, 4, 1, 1, 10, 10, 4, 'sem gelo', null),"
        " (1, 20, 5, 2, 0.5, 60, 30, 4, null, 1), (1, 20, 6, 3, 0.5, 50, 25, 4, null, 1),"
        " (1, 20, 7, 1, 1, 10, 10, 2, null, null);"
        "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde) values"
        " (20, 1, 3, 2, 1), (20, 1, 5, 1, 1), (20, 1, 6, 1, 1);");
  }
  // The order matters: Qt expects no QSqlDatabase copy to be in use when a connection is removed,
  // so the main connection and `db` are both emptied first. The name must match the one opened in
  // SetUp.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_recibo_fechamento"));
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(ReciboFechamento, LinesMergedOrOneByOneWithNotesAndFractionalExtras) {
  TOpcoesDadosCupom agrupado;
  agrupado.agrupar = true;
  // The header and the payments are passed empty, as only the lines read from sale 20 are checked.
  TDadosCupomPOS d = DadosCupomFechamento(db, 1, 20, TCupomVenda{}, {}, agrupado);
  // Lines 1 and 2 merge; the line with an extra and the one with a note keep theirs.
  ASSERT_EQ(d.dsVendaItem.size(), 3u);
  EXPECT_DOUBLE_EQ(d.dsVendaItem[0].qtdevenda, 3);
  EXPECT_DOUBLE_EQ(d.dsVendaItem[0].valor_total, 30);
  EXPECT_DOUBLE_EQ(d.dsVendaItem[1].qtdevenda, 1);  // the line with a note, merged with none
  // Third in the sale but last here, after the line with the note, so grouping does not keep the
  // sale's order.
  EXPECT_EQ(d.dsVendaItem[2].opcionais, QStringList{QStringLiteral("Opcional: Gelo (Valor: 0,50)")});
  ASSERT_EQ(d.dsVendaItemFracionadoRep.size(), 2u);
  EXPECT_EQ(d.dsVendaItemFracionadoRep[0].qtd_fracao, QStringLiteral("1/2"));
  // "Borda" is stored on both halves, yet it is expected once, at 4,00 and not 8,00, with nothing
  // under the first half.
  EXPECT_TRUE(d.dsVendaItemFracionadoRep[0].opcionais.isEmpty());
  // The composition's extras summed under its last part.
  EXPECT_EQ(d.dsVendaItemFracionadoRep[1].opcionais, QStringList{QStringLiteral("Opcional: Borda (Valor: 4,00)")});

  TOpcoesDadosCupom balcao;
  balcao.observacoes = true;
  d = DadosCupomFechamento(db, 1, 20, TCupomVenda{}, {}, balcao);
  ASSERT_EQ(d.dsVendaItem.size(), 4u);
  EXPECT_EQ(d.dsVendaItem[3].opcionais, QStringList{QStringLiteral("Obs: sem gelo")});
}

// A counter closing on a station that prints receipts by report.
class ReciboFechamentoCups : public TCupsPrivado {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    // Points the program folder at the temporary directory before CONF is created and before the
    // settings below are saved.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_recibo_cups"));
    DefineConexaoPrincipal(db);
    // Starts from a blank session. The user 7, company 1 and cash register 1 set next must match
    // the rows inserted below.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sEmpFantasia = QStringLiteral("Bar do Porto");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar do Porto');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 1, 'Chopp', 1);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'Dinheiro', 1);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);"
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (20, 1, 'B', 520, 0);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
        " values (1, 20, 1, 1, 2, 25, 50, 4);");
    GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0);
    GravaConfigLogico(QStringLiteral("PRE_FECHAMENTOPDVCKIMPCUPOM"), true);
    GravaConfigLogico(QStringLiteral("CKUTILIZAPAINELSENHABALCAO"), true);
  }
  // GoogleTest calls this even when SetUp skipped or stopped early. Removing a connection that was
  // never opened does nothing in Qt, so that case needs no check.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_recibo_cups"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
    TCupsPrivado::TearDown();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
};

TEST_F(ReciboFechamentoCups, ReceiptAndPasswordTicketReachTheCashQueueAndAMissingQueueDoesNotUndoTheClosing) {
  // A queue that does not exist: the sale is closed all the same, the error shown.
  GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("Inexistente"));
  {
    // The inner scope destroys the window before the queue is created and the receipt is
    // reprinted.
    TfrmPDVFechamento f(nullptr, 20, false, 0);
    ASSERT_TRUE(f.Valida());
    // Pays the sale in full: 2 chopps at 25.
    f.edValorPagamento[0]->setText(QStringLiteral("50,00"));
    f.btConfirma->click();
    // click() runs the closing before it returns, so the result can be read at once. It is 1 even
    // though the printing failed.
    EXPECT_EQ(f.Tag, 1);
    ASSERT_FALSE(msgs.mensagens.empty());
    EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Impressora não encontrada [Inexistente]"));
  }

  // Created only now, so that the closing above really met a missing queue.
  NovaFila("Caixa");
  GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("Caixa"));
  // Drops the error from the first closing, which would otherwise fail the check that the reprint
  // shows no message.
  msgs.mensagens.clear();
  ReimprimeCupomVenda(nullptr, 20);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.front().texto.toStdString();
  const std::string job = Saida("Caixa", 1000);
  // A PDF file starts with these five characters, so the job is a rendered report; its contents
  // are not compared here.
  EXPECT_EQ(job.substr(0, 5), "%PDF-");
}

}  // namespace
