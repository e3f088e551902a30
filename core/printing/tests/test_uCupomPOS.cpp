// Receipts and pre-bills: the tag text of every sale type at 48 and 42 columns
// against golden files (tests/data/cupom), the bytes that reach a printer on a
// file port, data fields that hold tags, and the refusals.
//
// The golden files were checked line by line against the layout; after a wanted
// change of the layout, QUORVI_ATUALIZA_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuPosPrinter.h"
#include "uCaminhos.h"
#include "uCupomPOS.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"

namespace {

// The two literals are joined by the compiler, so QUORVI_TEST_DATA_DIR must be defined as a quoted
// string.
const QString kPastaGolden = QStringLiteral(QUORVI_TEST_DATA_DIR "/cupom/");

// The same values as the row SetUp inserts into empresas, so receipts built directly and receipts
// printed through the services show the same company. Change both together.
TCupomEmpresa EmpresaCupom() {
  return {QStringLiteral("Bar do Porto"), QStringLiteral("Rua das Flores"), QStringLiteral("123"),
          QStringLiteral("Centro"), QStringLiteral("(11) 3333-4444"), QStringLiteral("(11) 98888-7777")};
}

// The user and the contact text repeat what SetUp puts in SessaoAtual.
TCupomSistema SistemaCupom() {
  return {QStringLiteral("Maria"), QStringLiteral("Quorvi Sistemas - (11) 4000-0000"), QStringLiteral("1.2.3.4"), false};
}

// One sale with everything a receipt shows: two items (a long description that
// wraps, an extra), two fractional groups (the first with an extra), a customer,
// two payments and an instalment.
TDadosCupomPOS VendaCompleta(const QString& tipo) {
  TDadosCupomPOS d;
  TCupomVenda& v = d.dsVenda;
  v.tipo_venda = tipo;
  v.nro_venda = QStringLiteral("1234");
  v.numero_cupom = QStringLiteral("567");
  // Fixed times keep the golden files independent of the clock. The second one is the closing time
  // that the table receipt prints as 14/03/2026 21:40.
  v.data_abertura = QDateTime(QDate(2026, 3, 14), QTime(19, 5, 30));
  v.data_atual = QDateTime(QDate(2026, 3, 14), QTime(21, 40, 10));
  v.descricao_mesa = QStringLiteral("MESA 12");
  v.nome_vendedor = QStringLiteral("João");
  v.b_taxa_entrega = false;
  v.nome_cliente = QStringLiteral("Ana Souza");
  v.endereco = QStringLiteral("Av. Brasil, 500");
  v.observacoes = QStringLiteral("Sem cebola");
  v.total_couvert = 20;
  v.nro_pessoas = 2;
  // The figures are typed in, not calculated, so a change to one needs its partners changed by
  // hand. This is the total for two people: 146.90 / 2 = 73.45.
  v.valor_pessoa = 73.45;
  v.total_itens = 121.9;
  v.valor_desconto_itens = 1.5;
  v.desconto = 5;
  v.acrescimo = 3;
  // Ten per cent of total_itens: 121.90 gives 12.19. It differs from acrescimo on purpose of the
  // touch check, which tells the two apart by their amounts.
  v.valor_tx = 12.19;
  v.valor_total_venda = 146.9;
  v.nro_itens = 4;
  // The two payments below less the total: 100 + 50 - 146.90 = 3.10.
  v.valor_troco = 3.1;
  d.dsDadosCliente = TCupomCliente{QStringLiteral("Ana Souza"),   QStringLiteral("Av. Brasil"), QStringLiteral("500"),
                                   QStringLiteral("Apto 21"),     QStringLiteral("Perto da praça"),
                                   QStringLiteral("Jardim"),      QStringLiteral("Santos"),
                                   QStringLiteral("1133334444"),  QStringLiteral("1144445555"),
                                   QStringLiteral("11999998888"), QStringLiteral("123.456.789-09")};
  d.dsVendaItem = {
      {QStringLiteral("Picanha na chapa com fritas e farofa da casa"), 89.9, 1, 89.9, {QStringLiteral("Queijo extra")}},
      {QStringLiteral("Refrigerante lata"), 6, 2, 12, {}},
  };
  // The leading number ties the parts of one group together: the two halves are group 1, the
  // quarter is group 2. Each part's value is its full price times its fraction, e.g. 44 x 1/4 =
  // 11.
  d.dsVendaItemFracionadoRep = {
      {1, QStringLiteral("Pizza Calabresa"), 40, QStringLiteral("1/2"), 20, {QStringLiteral("Borda recheada")}},
      {1, QStringLiteral("Pizza Marguerita"), 36, QStringLiteral("1/2"), 18, {}},
      {2, QStringLiteral("Pizza Portuguesa"), 44, QStringLiteral("1/4"), 11, {}},
  };
  d.dsParcelasPagamentos = {{QStringLiteral("DINHEIRO"), 100}, {QStringLiteral("CARTÃO DE CRÉDITO"), 50}};
  d.dsCreceberFiado = {{QStringLiteral("1234/1"), QDate(2026, 4, 14), 46.9}};
  return d;
}

// A file that cannot be opened gives a text with its path instead of an empty string, so the
// comparison fails and its message shows which file was wanted.
QString LeArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem arquivo %1>").arg(caminho);
  return QString::fromUtf8(f.readAll());
}

// Compares the text with its golden file, or writes the file when the variable is set. In that
// mode nothing is compared, so a run that rewrites the files says nothing about the layout. A
// failed ASSERT leaves this helper but not the calling test, which goes on to its next case.
void ConfereGolden(const QString& nome, const QString& texto) {
  const QString caminho = kPastaGolden + nome + QStringLiteral(".txt");
  if (qEnvironmentVariableIsSet("QUORVI_ATUALIZA_GOLDEN")) {
    QDir().mkpath(kPastaGolden);
    QFile f(caminho);
    // Opened without text mode, so the "\r\n" line ends of the receipt are stored as they are on
    // every platform.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    return;
  }
  EXPECT_EQ(texto, LeArquivo(caminho)) << "golden " << nome.toStdString();
}

TEST(CupomPOSTexto, EverySaleTypeAtBothWidthsMatchesItsGolden) {
  struct Caso {
    const char* nome;
    const char* tipo;
    int colunas;
    bool pre;
    int variacao;
    bool suprime;
    bool cliente;
  };
  // The first column is the golden file's name and must be unique, or two cases would share one
  // file. B42 passes a small "b", so it also covers a sale type in lower case.
  const Caso casos[] = {
      {"B48", "B", 48, false, 1, false, false},       {"B42", "b", 42, false, 1, false, false},
      {"B48_var2", "B", 48, false, 2, false, false},  {"B42_var2", "B", 42, false, 2, false, false},
      {"B48_cliente", "B", 48, false, 1, false, true}, {"P48", "P", 48, false, 1, false, false},
      {"P42", "P", 42, false, 1, false, false},       {"M48", "M", 48, false, 1, false, false},
      {"M42", "M", 42, false, 1, false, false},       {"M48_pre", "M", 48, true, 1, false, false},
      {"M42_pre", "M", 42, true, 1, false, false},    {"C48_pre", "C", 48, true, 2, false, false},
      {"C42", "C", 42, false, 1, false, false},       {"D48", "D", 48, false, 1, false, true},
      {"D42", "D", 42, false, 1, false, true},        {"D48_suprime", "D", 48, false, 1, true, true},
      {"D42_sem_cliente", "D", 42, false, 1, false, false}, {"B48_suprime", "B", 48, false, 1, true, false},
  };
  for (const Caso& c : casos) {
    // Each case starts from a fresh sale, so removing the customer in one case does not carry over
    // to the next.
    TDadosCupomPOS d = VendaCompleta(QString::fromLatin1(c.tipo));
    if (!c.cliente) d.dsDadosCliente.reset();
    TOpcoesCupomPOS op;
    op.variacao_relatorio = c.variacao;
    op.Pre_Fechamento = c.pre;
    op.suprimir_cabecalho_rodape_cupom = c.suprime;
    op.mensagem_couvert = QStringLiteral("Couvert artístico");
    op.mensagem_final = QStringLiteral("Obrigado pela preferência!");
    // The tab number and the courier are filled in for their own sale types alone; the other cases
    // leave them empty.
    op.mensagem_comanda = c.tipo[0] == 'C' ? QStringLiteral("COMANDA 45") : QString();
    op.entregador_delivery = c.tipo[0] == 'D' ? QStringLiteral("Carlos") : QString();
    ConfereGolden(QString::fromLatin1(c.nome), MontaCupomPOS(d, op, EmpresaCupom(), SistemaCupom(), c.colunas));
  }
}

TEST(CupomPOSTexto, TheMainLinesOfACounterReceiptStandWhereTheLayoutPutsThem) {
  // A few lines spelled out here, so a wrong golden cannot hide a wrong layout.
  TDadosCupomPOS d = VendaCompleta(QStringLiteral("B"));
  // Without the fractional items and the instalment the receipt is short enough to check line by
  // line.
  d.dsVendaItemFracionadoRep.clear();
  d.dsCreceberFiado.clear();
  const QString t = MontaCupomPOS(d, TOpcoesCupomPOS(), EmpresaCupom(), SistemaCupom(), 48);
  // Once split, contains() compares whole lines, so padding and alignment count as much as the
  // words.
  const QStringList l = t.split(QStringLiteral("\r\n"));
  EXPECT_TRUE(t.startsWith(QStringLiteral("</zera>\r\n</ce><n>*** CUPOM PARA SIMPLES CONFERENCIA ***\r\n"
                                          "</ce>*** NAO É DOCUMENTO FISCAL *** </n>\r\n</ae>Bar do Porto\r\n")));
  EXPECT_TRUE(l.contains(QStringLiteral("Venda: 1234 Cupom: 567")));
  // 23 + 9 + 7 + 9 columns; the rest of the description under its first piece.
  EXPECT_TRUE(l.contains(QStringLiteral("Picanha na chapa com fr    89,90  1,000    89,90")));
  EXPECT_TRUE(l.contains(QStringLiteral("itas e farofa da casa                           ")));
  EXPECT_TRUE(l.contains(QStringLiteral("<n>    Queijo extra                                </n>")));
  // After the colon the amount fills nine columns, aligned right: three blanks and "121,90" here,
  // five blanks and "5,00" for the discount.
  EXPECT_TRUE(l.contains(QStringLiteral("Sub total.............................:   121,90")));
  EXPECT_TRUE(l.contains(QStringLiteral("Desconto (-)..........................:     5,00")));
  EXPECT_TRUE(l.contains(QStringLiteral("Acréscimos (+)........................:     3,00")));
  // The text inside <e> is 24 characters, half of the 48 columns.
  EXPECT_TRUE(l.contains(QStringLiteral("<n><e>TOTAL PEDIDO   R$ 146,90</e></n>")));
  EXPECT_TRUE(l.contains(QStringLiteral("DINHEIRO                                  100,00")));
  EXPECT_TRUE(l.contains(QStringLiteral("<n><e>TROCO               3,10</e></n>")));
  EXPECT_TRUE(l.contains(QStringLiteral("Versão 1.2.3.4")));
  EXPECT_TRUE(t.endsWith(QStringLiteral("\r\n</corte_total>")));

  // In touch mode the counter's charges line shows the fee instead.
  TCupomSistema touch = SistemaCupom();
  // The sale has a charge of 3.00 and a fee of 12.19, so the amount on the line shows which of the
  // two was taken.
  touch.usa_touch = true;
  EXPECT_TRUE(MontaCupomPOS(d, TOpcoesCupomPOS(), EmpresaCupom(), touch, 48)
                  .contains(QStringLiteral("Acréscimos (+)........................:    12,19")));
  // Any other width gives no text.
  EXPECT_TRUE(MontaCupomPOS(d, TOpcoesCupomPOS(), EmpresaCupom(), SistemaCupom(), 40).isEmpty());
}

TEST(CupomPOSTexto, DataFieldsThatHoldTagsPrintAsTheirCharacters) {
  TDadosCupomPOS d = VendaCompleta(QStringLiteral("D"));
  // Tags are planted in three places that reach the text by different fields: the sale's notes,
  // the customer's district and an item description.
  d.dsVenda.observacoes = QStringLiteral("</corte_total>tocar <n>campainha");
  d.dsDadosCliente->bairro = QStringLiteral("</ce>Centro");
  d.dsVendaItem[0].descricao_item = QStringLiteral("X-Burguer </linha_dupla>");
  const QString t = MontaCupomPOS(d, TOpcoesCupomPOS(), EmpresaCupom(), SistemaCupom(), 48);
  // The one cut is the layout's own, at the end; no data "<" survives bare.
  EXPECT_EQ(t.count(QStringLiteral("</corte_total>")), 1);
  EXPECT_TRUE(t.endsWith(QStringLiteral("\r\n</corte_total>")));
  // These three look for the planted tags right where the layout would put them, still unchanged.
  // Finding one would mean the printer could obey it as a command.
  EXPECT_FALSE(t.contains(QStringLiteral("OBS.: </corte_total>")));
  EXPECT_FALSE(t.contains(QStringLiteral("</n></ce>Centro")));
  EXPECT_FALSE(t.contains(QStringLiteral("X-Burguer </linha_dupla>")));

  // On a printer the data prints as typed and the paper is cut once.
  QTemporaryDir pasta;
  // The first half shows that the tags are changed in the text; this half shows that the printer
  // turns them back into the characters typed.
  TVURuPosPrinter imp;
  imp.SetModelo(ppEscPosEpson);
  imp.SetPorta("FILE:" + pasta.filePath(QStringLiteral("p.bin")).toStdString());
  imp.Ativar();
  imp.Imprimir(t.toStdString(), false, true, true, 1);
  // The printer is closed before the file is read, so that everything sent is in it.
  imp.Desativar();
  QFile f(pasta.filePath(QStringLiteral("p.bin")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  EXPECT_TRUE(b.contains("</corte_total>tocar <n>campainha"));
  // "X-Burguer " is 10 characters and "</linha_dupla" 13, which fills the 23 columns; the closing
  // ">" goes to the next line and is left out of the search.
  EXPECT_TRUE(b.contains("X-Burguer </linha_dupla"));  // wrapped after 23 columns
  EXPECT_EQ(b.count("\x1D\x56"), 1);  // GS V: one cut
}

// ---- printing through the main window's services

class CupomPOS : public ::testing::Test {
 protected:
  // The order matters: the program folder is set before CONF is created in it, and the connection
  // and the company row exist before the services are made. Each test gets its own folder, so no
  // printer profile is left over from another.
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_cupom"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.sUsuario = QStringLiteral("Maria");
    SessaoAtual.sInfoDevSistema2 = QStringLiteral("Quorvi Sistemas - (11) 4000-0000");
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003, cep_004, emp_007, cep_003, emp_013, celular) values"
             " (1, 'Razão', 'Bar do Porto', 'Rua das Flores', '123', 'Centro', '(11) 3333-4444', '(11) 98888-7777');");
    s = std::make_unique<TServicosMenu>(db);
  }
  // Everything that holds the connection goes first: the services, the main connection and the
  // fixture's copy. Qt warns when removeDatabase is called on a connection still in use. The
  // folder and the session are globals and are put back for the next test.
  void TearDown() override {
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_cupom"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // Writes a printer profile whose port is the file Saida(). Calling it again with the same name
  // replaces the profile, which the width test uses to go from 40 to 48 columns.
  void Perfil(const QString& nome, int colunas) {
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QStringLiteral("FILE:") + Saida();
    p.Colunas = colunas;
    p.PaginaDeCodigo = pc850;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(nome));
  }
  QString Saida() const { return pasta.filePath(QStringLiteral("impressora.bin")); }
  // Deactivates the printer first, so that the file is complete when it is read. A file that was
  // never created gives an empty array, which is how the tests check that nothing was printed.
  QByteArray Bytes() {
    s->VURuPosPrinter1->Desativar();
    QFile f(Saida());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  // Collects the messages the program would show, so the tests can count them and compare their
  // text.
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> s;
};

TEST_F(CupomPOS, AReceiptReachesThePrinterAsTheDialectsBytesInTheProfilesCodePage) {
  Perfil(QStringLiteral("CAIXA"), 42);
  TDadosCupomPOS d = VendaCompleta(QStringLiteral("M"));
  TOpcoesCupomPOS op;
  // Lower case on purpose of the lookup: the profile was saved as "CAIXA" and must still be found.
  op.impressora = QStringLiteral("caixa");
  op.numero_vias = 2;
  ImprimeCupomPOS(*s, d, op);
  EXPECT_TRUE(msgs.mensagens.empty());
  const QByteArray b = Bytes();
  // Code page 850: "É" is 0x90, "ç" 0x87; ESC ! 8 / ESC ! 0 around bold text;
  // simple lines as 42 "-"; two copies, each cut.
  EXPECT_TRUE(b.contains("*** NAO \x90 DOCUMENTO FISCAL ***"));
  EXPECT_TRUE(b.contains("Taxa de servi\x87o (+)"));
  // The length is given because the sequence ends in a zero byte, which would otherwise be
  // dropped: 3 bytes to start bold, 7 for "MESA 12" and 3 to end it make 13.
  EXPECT_TRUE(b.contains(QByteArray("\x1B!\x08MESA 12\x1B!\x00", 13)));
  // Together the two checks fix the width of the line: a run of 42 dashes is there, a run of 43 is
  // not.
  EXPECT_TRUE(b.contains(QByteArray(42, '-')));
  EXPECT_FALSE(b.contains(QByteArray(43, '-')));
  EXPECT_FALSE(b.contains("<n>"));
  EXPECT_EQ(b.count("\x1D\x56"), 2);
  EXPECT_EQ(b.count("Bar do Porto"), 2);
  EXPECT_TRUE(b.contains("Fechamento: 14/03/2026 21:40"));

  // The same receipt's golden bytes (the translation of the golden text).
  const QString golden = kPastaGolden + QStringLiteral("M42.bin");
  // The checks above run in this mode too, so a rewrite with wrong bytes still reports them,
  // though the file is written all the same.
  if (qEnvironmentVariableIsSet("QUORVI_ATUALIZA_GOLDEN")) {
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
  } else {
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(b, f.readAll());
  }
}

TEST_F(CupomPOS, AMissingProfileOrAnUnknownWidthPrintsNothingAndSaysWhy) {
  TOpcoesCupomPOS op;
  // No profile has been saved yet and the options name no printer; the message shows that CAIXA is
  // the default.
  ImprimeCupomPOS(*s, VendaCompleta(QStringLiteral("B")), op);
  // ASSERT rather than EXPECT, because the next line reads the first message and would go out of
  // range on an empty list.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Erro ao iniciar a impressora! Detalhes:\r\n"
            "Configuração do modo ESC/POS da impressora CAIXA não encontrada!");

  // The profile now exists, so the refusal comes from the width alone.
  Perfil(QStringLiteral("CAIXA"), 40);
  ImprimeCupomPOS(*s, VendaCompleta(QStringLiteral("B")), op);
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[1].texto,
            "A impressora CAIXA está configurada com 40 colunas. O cupom é impresso em 42 ou 48 colunas: ajuste a "
            "configuração da impressora.");
  // Covers both refusals, since each of them would have written to the same file.
  EXPECT_TRUE(Bytes().isEmpty());

  // No copies, nothing printed.
  Perfil(QStringLiteral("CAIXA"), 48);
  op.numero_vias = 0;
  ImprimeCupomPOS(*s, VendaCompleta(QStringLiteral("B")), op);
  // The count is still two: zero copies is not an error and shows no message.
  EXPECT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_TRUE(Bytes().isEmpty());
}

TEST_F(CupomPOS, ThePreviewGetsTheTextAndTheProfileInsteadOfThePrinter) {
  Perfil(QStringLiteral("DELIVERY"), 48);
  QString texto, perfil;
  // The handler refers to the local strings, so the previous one is kept here and put back before
  // they go out of scope.
  auto anterior = DefineVisualizacaoTextoPOS([&](const QString& t, const QString& p) {
    texto = t;
    perfil = p;
  });
  TOpcoesCupomPOS op;
  op.impressora = QStringLiteral("delivery");
  op.pre_visualizar_relatorio = true;
  ImprimeCupomPOS(*s, VendaCompleta(QStringLiteral("D")), op);
  DefineVisualizacaoTextoPOS(anterior);
  // The options said "delivery"; the preview gets the name in capitals.
  EXPECT_EQ(perfil, "DELIVERY");
  EXPECT_TRUE(texto.contains(QStringLiteral("<n>PEDIDO:</n>1234")));
  // The profile is valid and points to the file, so an empty result means the preview took the
  // place of printing.
  EXPECT_TRUE(Bytes().isEmpty());
}

}  // namespace
