// The PDV rules on a real database: what a product entry asks for (price labels,
// "quantity*code"), the lookup's refusals, the new sale's number, and tabs taken
// over, held, resumed on another station and closed once through the closing
// commit; the layout scaling.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>

#include "FalsosFechamento.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uEncerramentoVenda.h"
#include "uMenu.h"
#include "uPDVFechamento.h"
#include "uRegrasPDV.h"

namespace {

// Helpers Um and Linhas read the rows back by plain SQL instead of asking TRegrasPDV, so a test
// checks what was stored and not only what the object remembers. SetUp and TearDown also set and
// clear process-wide state (session, main connection, fiscal emitter) around each test.
class RegrasPDV : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_regras_pdv"));
    DefineConexaoPrincipal(db);
    // Reset first, so that no field set by an earlier test survives. The ids then given must match
    // the company, user and cash register rows inserted below.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    // The emitter is registered by address and belongs to the fixture, so TearDown has to
    // unregister it before the fixture is destroyed.
    DefineEmissorFiscal(&emissor);
    // The expectations depend on these rows. In materiais, mat_008 is the unit price, and sit_001
    // tells a product on sale (4) from an inactive one (3) and from one the lookup reports as not
    // found (2). b_exporta_peso_balanca decides whether a price label is accepted for the product:
    // 125 has it false, so its label is read as a plain code. Inserts follow the references
    // between tables, companies and units before products, sales before their lines.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Quilo', 'KG'), (2, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, sit_001, b_exporta_peso_balanca)"
        " values (1, 1, 'Queijo', '123', 30, 1, 4, true), (2, 1, 'Bala', '124', 10, 2, 4, true),"
        " (3, 1, 'Pão', '125', 3, 1, 4, false), (4, 1, 'Velho', '126', 5, 2, 3, false),"
        " (5, 1, 'Sumido', '127', 5, 2, 2, false), (6, 1, 'Chopp', '200', 5, 2, 4, false),"
        " (7, 1, 'Porção', '201', 8.5, 2, 4, false), (8, 1, 'Brinde', '202', 0, 2, 4, false),"
        " (9, 1, 'Terço', '128', 3, 1, 4, true);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef) values"
        " (1, 1, 'Dinheiro', 1, false, false);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);"
        // tab 12 (2 x 5.00 and 1 x 8.50, one line cancelled), tab 15 held after its bill (status 21)
        "insert into venda (ven_001, emp_001, ven_024, ven_026, ven_029, sit_001) values"
        " (50, 1, 'C', 12, 50, 8), (51, 1, 'C', 15, 51, 21), (52, 1, 'C', 16, 52, 8);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001, desconto) values"
        " (1, 50, 1, 6, 2, 5, 10, 4, 0), (1, 50, 2, 7, 1, 8.5, 8.5, 4, 0), (1, 50, 3, 6, 1, 5, 5, 2, 0),"
        " (1, 51, 1, 6, 1, 5, 4, 4, 1),"
        // tab 16 has a line the PDV refuses (no price) after a good one
        " (1, 52, 1, 6, 1, 5, 5, 4, 0), (1, 52, 2, 8, 1, 0, 0, 4, 0);");
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    // Qt wants no QSqlDatabase copy left on a connection when removeDatabase is called, so both
    // the main connection and db are replaced by empty objects first.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_regras_pdv"));
    SessaoAtual = Projeto{};
  }

  // With these widths 2000123015007 splits into 2, 000123, 01500 and 7: product 123 and 15.00. The
  // amount gets the 5 digits left over, 13 - 1 - 6 - 1.
  static TConfigPDV Config() {
    TConfigPDV c;
    c.largura_etiqueta = 13;
    c.largura_codigo = 6;
    c.digito_inicial = 2;
    return c;
  }
  // Each call builds an independent object, which stands for one station. The stations of a test
  // differ in their terminal name but share the connection db, so what one writes the next one
  // reads at once.
  TRegrasPDV Regras(const QString& terminal) { return TRegrasPDV(db, 1, 7, Config(), terminal); }
  // Gives the first column of the first row. A failed statement and an empty result both give
  // "<nada>", which keeps them apart from a stored empty or null value, read as an empty string.
  QString Um(const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) return QStringLiteral("<nada>");
    return q.value(0).toString();
  }
  QString Linhas(int venda) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("select ite_001, mat_001, ite_002::float8, ite_003::float8, ite_005::float8 from vendaitem"
                          " where emp_001 = 1 and ven_001 = %1 and sit_001 = 4 order by ite_001").arg(venda));
    QStringList s;
    while (q.next())
      s << QStringLiteral("%1:%2 %3x%4=%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                q.value(3).toString(), q.value(4).toString());
    return s.join(QStringLiteral(" | "));
  }
  // Closes the PDV sale in cash for its total, as the closing window does.
  TResultadoEncerramento Fecha(const TVendaFechamentoPDV& v, double total) {
    TDadosEncerramento d;
    d.id_venda = v.id_venda;
    d.tipo_venda = QStringLiteral("P");
    // NovoRegistro stores the sale's own id as its number (ven_029 = ven_001), so the id serves
    // for both.
    d.nro_venda = v.id_venda;
    d.id_caixa = 1;
    // The one payment line below carries this same amount, so there is neither change nor an
    // unpaid rest.
    d.valor_total_venda = total;
    d.modo_pdv = true;
    TLinhaPagamento l;
    l.id_formapgto = 1;
    l.valor = total;
    l.dinheiro = true;
    d.linhas = {l};
    // These are the tabs the closing commit must check and then delete together with closing the
    // PDV sale.
    d.vendas_importadas = v.vendas_importadas;
    return TEncerramentoVenda(db, 1, 7).Encerra(d);
  }

  // Declared before db and therefore destroyed after it, once the connection handle is gone.
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  quorvi::test::EmissorGravador emissor;
  GravadorMensagens msgs;
};

// Labels: first digit 2, product code in 6 digits, the amount in cents, a check digit.
TEST_F(RegrasPDV, EntryGivesCodeAndQuantityPriceLabelsChargeTheirAmount) {
  struct Caso {
    const char* entrada;
    bool valida;
    const char* codigo;
    double quantidade;
    bool direto;
    const char* mensagem;
  };
  // A label's quantity is its amount divided by the product's price: 01000 is 10.00, and over 3.00
  // it gives 3.333..., kept unrounded. A malformed quantity before "*" is refused with a message
  // and quantity 0, while an empty entry is invalid without any message, so the cashier is not
  // disturbed by a bare Enter.
  const Caso casos[] = {
      {"2000123015007", true, "123", 0.5, true, ""},       // KG at 30.00, label 15.00
      {"2000124005007", true, "124", 0.5, true, ""},       // UN at 10.00, label 5.00: half a unit, not 500
      {"2000128010003", true, "128", 10.0 / 3.0, true, ""},  // 10.00 of a 3.00 product
      {"2000125015007", true, "2000125015007", 1, false, ""},  // product without price labels: a plain code
      {"3000123015007", true, "3000123015007", 1, false, ""},  // another first digit
      {"200012301500", true, "200012301500", 1, false, ""},    // another length
      {"3*123", true, "123", 3, true, ""},
      {"1,5*125", true, "125", 1.5, true, ""},
      {"*123", false, "", 0, false, "Informações inválidas!"},
      {"x*123", false, "", 0, false, "Informações inválidas!"},
      {"  124 ", true, "124", 1, false, ""},
      {"", false, "", 1, false, ""},
  };
  // One object reads all the entries with no sale open: reading an entry does not need one.
  TRegrasPDV r = Regras(QStringLiteral("A"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrada);
    const TEntradaPDV e = r.LeEntrada(QString::fromUtf8(c.entrada));
    EXPECT_EQ(e.valida, c.valida);
    EXPECT_EQ(e.codigo, QString::fromUtf8(c.codigo));
    EXPECT_NEAR(e.quantidade, c.quantidade, 1e-9);
    EXPECT_EQ(e.inserir_diretamente, c.direto);
    EXPECT_EQ(e.mensagem, QString::fromUtf8(c.mensagem));
  }
}

// Follows a label through the whole path: LeEntrada gives code and quantity, ProdutoDaEntrada the
// product and its price, and InsereVendaItem stores the line.
TEST_F(RegrasPDV, PriceLabelLineChargesTheLabelAmount) {
  TRegrasPDV r = Regras(QStringLiteral("A"));
  r.NovoRegistro();
  for (const char* etiqueta : {"2000123015007", "2000124005007", "2000128010003"}) {
    const TEntradaPDV e = r.LeEntrada(QString::fromLatin1(etiqueta));
    QString recusa;
    const std::optional<TProdutoPDV> p = r.ProdutoDaEntrada(e, recusa);
    // Ends the test before p is dereferenced when the product was refused, and shows the reason
    // given.
    ASSERT_TRUE(p) << recusa.toStdString();
    // An empty string means the line went in; otherwise the result is the text of the refusal.
    EXPECT_EQ(r.InsereVendaItem(p->id_material, e.quantidade, p->valor_unit, e.quantidade * p->valor_unit,
                                p->tamanho_padrao, p->venda_tamanho, 0),
              QString());
  }
  const std::vector<TLinhaPDV> l = r.Linhas();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_DOUBLE_EQ(l[0].valor_total, 15.00);
  EXPECT_DOUBLE_EQ(l[1].valor_total, 5.00);
  EXPECT_DOUBLE_EQ(l[1].qtdevenda, 0.5);
  // 10.00 / 3.00 has no exact decimal, yet multiplied by the price again it must charge the 10.00
  // printed on the label.
  EXPECT_DOUBLE_EQ(l[2].valor_total, 10.00);
  EXPECT_DOUBLE_EQ(r.Total(), 30.00);
}

TEST_F(RegrasPDV, LookupRefusesInactiveAndUnknownProductsAndBadLines) {
  TRegrasPDV r = Regras(QStringLiteral("A"));
  QString recusa;
  EXPECT_FALSE(r.BuscaProduto(QStringLiteral("126"), recusa));
  EXPECT_EQ(recusa, QStringLiteral("Não foi possível fazer a venda desse produto, pois se encontra inativo!"));
  // Product 127 exists in the table with status 2, but gets the same answer as 999, which has no
  // row.
  EXPECT_FALSE(r.BuscaProduto(QStringLiteral("127"), recusa));
  EXPECT_EQ(recusa, QStringLiteral("Produto não encontrado!"));
  EXPECT_FALSE(r.BuscaProduto(QStringLiteral("999"), recusa));
  EXPECT_EQ(recusa, QStringLiteral("Produto não encontrado!"));

  const int id = r.NovoRegistro();
  // The conditions are joined in SQL, so a column left null makes the whole result null and not
  // "true".
  EXPECT_EQ(Um(QStringLiteral("select ven_029 = ven_001 and ven_024 = 'P' and sit_001 = 0 and terminal_abertura = 'A'"
                              " from venda where ven_001 = %1").arg(id)),
            QStringLiteral("true"));
  // The two quantities lie on either side of the accepted range, as do the two prices after them.
  // Each call breaks one rule only, so the message shows which check refused it.
  EXPECT_EQ(r.InsereVendaItem(6, 0.0009, 5, 0, {}, false, 0), QStringLiteral("Quantidade inválida!"));
  EXPECT_EQ(r.InsereVendaItem(6, 1000000, 5, 0, {}, false, 0), QStringLiteral("Quantidade inválida!"));
  EXPECT_EQ(r.InsereVendaItem(6, 1, 0, 0, {}, false, 0), QStringLiteral("Valor unitário inválido!"));
  EXPECT_EQ(r.InsereVendaItem(6, 1, 100000000, 0, {}, false, 0), QStringLiteral("Valor unitário inválido!"));
  EXPECT_FALSE(r.TemItens());
  // Two sales opened one after the other never share an id.
  EXPECT_NE(Regras(QStringLiteral("B")).NovoRegistro(), id);
}

// The life of two tabs across three stations: A imports and holds, C is refused, B resumes and
// pays. The steps build on each other, since each station works on the rows the previous one left.
TEST_F(RegrasPDV, TabHeldAndResumedElsewhereIsClosedOnceWithTheSale) {
  TRegrasPDV a = Regras(QStringLiteral("A"));
  ASSERT_EQ(a.Importa(QStringLiteral("C"), 12), QString());
  // No NovoRegistro was called: the import itself opened the sale.
  const int pdv = a.id_venda();
  ASSERT_GT(pdv, 0);
  // The tab's third line is cancelled and is not copied. The total is therefore 10.00 + 8.50 =
  // 18.50.
  EXPECT_EQ(Linhas(pdv), QStringLiteral("1:6 2x5=10 | 2:7 1x8.5=8.5"));
  EXPECT_DOUBLE_EQ(a.Total(), 18.50);
  // A tab held after its bill (status 21) can be imported like an open one (status 8), and its
  // line continues the numbering at 3.
  ASSERT_EQ(a.Importa(QStringLiteral("C"), 15), QString());
  // A line discount of the tab is in its stored total; the copy carries no discount.
  EXPECT_EQ(Linhas(pdv), QStringLiteral("1:6 2x5=10 | 2:7 1x8.5=8.5 | 3:6 1x5=4"));
  ASSERT_EQ(a.Importadas().size(), 2u);
  EXPECT_EQ(a.Importadas()[0].comanda, 12);
  EXPECT_EQ(a.Importadas()[0].venda, 50);
  EXPECT_EQ(a.Importadas()[1].venda, 51);
  // The tabs stay open until the PDV sale is paid.
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 in (50, 51) and sit_001 in (8, 21)")),
            QStringLiteral("2"));

  // Holding detaches the sale from the object, hence id 0, while its rows and its links to the
  // tabs stay in the database.
  a.Segura();
  EXPECT_EQ(a.id_venda(), 0);
  // Held: no other PDV sale can take the same tab.
  TRegrasPDV c = Regras(QStringLiteral("C"));
  EXPECT_EQ(c.Importa(QStringLiteral("C"), 12), QStringLiteral("Esta venda já foi importada em outra venda do PDV!"));
  // Kept to prove further down that an import finding nothing leaves station C's current sale as
  // it was.
  const int vazia = c.id_venda();

  TRegrasPDV b = Regras(QStringLiteral("B"));
  const std::vector<TVendaEsperaPDV> espera = b.VendasEmEspera();
  ASSERT_EQ(espera.size(), 1u);
  EXPECT_EQ(espera[0].id_venda, pdv);
  EXPECT_EQ(espera[0].terminal, QStringLiteral("A"));
  QString recusa;
  // Resuming takes the sale out of the held state, so a second attempt, even by the station that
  // held it, is refused.
  ASSERT_TRUE(b.Retoma(pdv, recusa)) << recusa.toStdString();
  // Station A cannot resume it as well.
  EXPECT_FALSE(a.Retoma(pdv, recusa));
  EXPECT_EQ(recusa, QStringLiteral("Esta venda já foi retomada em outra estação!"));
  // The resumed sale knows its tabs on the other station.
  ASSERT_EQ(b.Importadas().size(), 2u);
  EXPECT_TRUE(b.Importando());

  std::optional<TVendaFechamentoPDV> v = b.DadosFechamento(recusa);
  ASSERT_TRUE(v) << recusa.toStdString();
  EXPECT_EQ(v->vendas_importadas, (std::vector<int>{50, 51}));
  // 18.50 from tab 12 plus 4.00 from tab 15, whose line of 5.00 had a discount of 1.00.
  const TResultadoEncerramento r = Fecha(*v, 22.50);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  // Called after the commit succeeded, to let the object drop the sale that is now closed.
  b.Fechada();
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 in (50, 51)")), QStringLiteral("0"));
  EXPECT_EQ(Um(QStringLiteral("select count(*) from vendaitem where ven_001 in (50, 51)")), QStringLiteral("0"));
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda_pdv_importada")), QStringLiteral("0"));
  EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = %1").arg(pdv)), QStringLiteral("1"));
  // Three sales were involved, but one closing is recorded: the tabs leave none of their own.
  EXPECT_EQ(Um(QStringLiteral("select count(*) from encerravenda")), QStringLiteral("1"));
  // The tab is gone: importing it again finds nothing.
  EXPECT_EQ(c.Importa(QStringLiteral("C"), 12), QString());
  // Importa answers with an empty string both when it imported and when there was no open tab, so
  // the id and the list of imports tell the two apart.
  EXPECT_EQ(c.id_venda(), vazia);
  EXPECT_TRUE(c.Importadas().empty());
}

TEST_F(RegrasPDV, ImportIsAllOrNothingAndCancellingReleasesTheTabs) {
  TRegrasPDV a = Regras(QStringLiteral("A"));
  a.NovoRegistro();
  // The first line of tab 16 is valid and the second has price 0. The refusal must also undo the
  // first, or the sale would hold half a tab.
  EXPECT_EQ(a.Importa(QStringLiteral("C"), 16), QStringLiteral("Valor unitário inválido!"));
  EXPECT_EQ(Linhas(a.id_venda()), QString());
  EXPECT_TRUE(a.Importadas().empty());
  EXPECT_EQ(a.Importa(QStringLiteral("C"), 99), QString());  // no open sale: nothing
  EXPECT_TRUE(a.Importadas().empty());

  ASSERT_EQ(a.Importa(QStringLiteral("C"), 12), QString());
  // A repeat within the same sale has its own message, different from the one for a tab taken by
  // another PDV sale.
  EXPECT_EQ(a.Importa(QStringLiteral("C"), 12), QStringLiteral("Esta venda já foi importada para a venda atual!"));
  ASSERT_TRUE(a.CancelaVenda(7));
  // Without its link the tab can be imported again. Cancelling touches the copy alone: the tab
  // keeps its status and lines.
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda_pdv_importada")), QStringLiteral("0"));
  EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = 50")), QStringLiteral("8"));
  EXPECT_EQ(Linhas(50), QStringLiteral("1:6 2x5=10 | 2:7 1x8.5=8.5"));

  // A PDV sale left without lines is deleted, its links with it.
  TRegrasPDV b = Regras(QStringLiteral("B"));
  b.NovoRegistro();
  const int id = b.id_venda();
  ASSERT_TRUE(b.CancelaVenda(7));
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 = %1").arg(id)), QStringLiteral("0"));
}

TEST_F(RegrasPDV, ClosingRefusedWhenAnImportedTabWasClosedElsewhere) {
  TRegrasPDV a = Regras(QStringLiteral("A"));
  ASSERT_EQ(a.Importa(QStringLiteral("C"), 12), QString());
  // Written straight to the table, as another station's closing would appear to this object, which
  // still lists the tab as imported.
  tdb.Exec("update venda set sit_001 = 1 where ven_001 = 50");
  QString recusa;
  // The tabs are read again before payment starts, and the message names tab number 12, not sale
  // id 50.
  EXPECT_FALSE(a.DadosFechamento(recusa));
  EXPECT_EQ(recusa, QStringLiteral("A comanda/mesa 12 importada nesta venda já foi encerrada em outra estação!"));
}

// A waiter at another station changes the tab after the PDV took it over and
// before the PDV sale is paid: the commit finds it no longer as handed over,
// closes nothing and keeps the tab with its new line.
TEST_F(RegrasPDV, ATabChangedAfterItsImportIsNeitherDeletedNorClosed) {
  const struct {
    const char* caso;
    const char* outra_estacao;
  } casos[] = {
      {"line launched", "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                        " sit_001) values (1, 50, 9, 6, 1, 5, 5, 4)"},
      {"quantity changed", "update vendaitem set ite_002 = 3, ite_005 = 15 where ven_001 = 50 and ite_001 = 1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TRegrasPDV a = Regras(QStringLiteral("A"));
    ASSERT_EQ(a.Importa(QStringLiteral("C"), 12), QString());
    QString recusa;
    // Succeeds because the tab is still unchanged here. The change comes afterwards, which leaves
    // the check inside the closing commit as the one that must notice it.
    std::optional<TVendaFechamentoPDV> v = a.DadosFechamento(recusa);
    ASSERT_TRUE(v) << recusa.toStdString();
    const QString tab = Linhas(50);
    tdb.Exec(c.outra_estacao);
    // Read after the change, so the later comparison proves that the other station's work survived
    // the refused closing.
    const QString depois = Linhas(50);
    const TResultadoEncerramento r = Fecha(*v, 18.50);
    EXPECT_FALSE(r.encerrada);
    EXPECT_EQ(r.recusa, QStringLiteral("A comanda/mesa 12 importada nesta venda foi alterada em outra estação depois"
                                       " da importação. Nada foi encerrado: confira a comanda/mesa e importe-a"
                                       " novamente!"));
    EXPECT_EQ(Linhas(50), depois);
    EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = 50")), QStringLiteral("8"));
    EXPECT_EQ(Um(QStringLiteral("select count(*) from encerravenda")), QStringLiteral("0"));
    // The refusal leaves no trace of the payment either: no cash entry, and the PDV sale still
    // open with status 0.
    EXPECT_EQ(Um(QStringLiteral("select count(*) from caixaitem where id_venda = %1").arg(v->id_venda)),
              QStringLiteral("0"));
    EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = %1").arg(v->id_venda)),
              QStringLiteral("0"));
    // Put back as it was for the next case.
    ASSERT_TRUE(a.CancelaVenda(7));
    tdb.Exec("delete from vendaitem where ven_001 = 50 and ite_001 = 9;"
             "update vendaitem set ite_002 = 2, ite_005 = 10 where ven_001 = 50 and ite_001 = 1");
    // Confirms that the restored lines equal the starting ones, so the next case does not begin
    // from a changed tab.
    EXPECT_EQ(Linhas(50), tab);
  }
}

TEST_F(RegrasPDV, ResumeReplacesAnEmptyCurrentSaleAndUnfinishedSaleIsFoundAgain) {
  TRegrasPDV a = Regras(QStringLiteral("A"));
  a.NovoRegistro();
  ASSERT_EQ(a.InsereVendaItem(6, 1, 5, 5, {}, false, 0), QString());
  const int segura = a.id_venda();
  a.Segura();
  const int vazia = a.NovoRegistro();
  QString recusa;
  // The object holds an empty sale at this point. Resuming another removes it instead of leaving
  // an empty row behind.
  ASSERT_TRUE(a.Retoma(segura, recusa));
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 = %1").arg(vazia)), QStringLiteral("0"));
  EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = %1").arg(segura)), QStringLiteral("0"));

  // A new object with the same terminal name, as after a restart, finds the open sale by that
  // name. Terminal Z has none of its own and must not pick up A's.
  TRegrasPDV depois = Regras(QStringLiteral("A"));
  ASSERT_TRUE(depois.RetomaPendente());
  EXPECT_EQ(depois.id_venda(), segura);
  EXPECT_FALSE(Regras(QStringLiteral("Z")).RetomaPendente());
}

TEST(EscalaPosicaoPDV, ScalesByTheWindowRatioHalfToEven) {
  const TPosicaoPDV g{10, 20, 101, 41};
  // Each axis has its own ratio: 1600 / 800 doubles left and width, while 600 / 600 leaves top and
  // height alone.
  const TPosicaoPDV dobro = EscalaPosicao(g, 800, 600, 1600, 600);
  EXPECT_EQ(dobro.left, 20);
  EXPECT_EQ(dobro.width, 202);
  EXPECT_EQ(dobro.top, 20);
  EXPECT_EQ(dobro.height, 41);
  // 101 x 1.5 = 151.5 -> 152; 41 x 1.5 = 61.5 -> 62; 10 x 0.5 = 5; 5 x 1.5 = 7.5 -> 8; 7 x 1.5 = 10.5 -> 10
  const TPosicaoPDV meio = EscalaPosicao({5, 7, 101, 41}, 100, 100, 150, 150);
  EXPECT_EQ(meio.left, 8);
  // 10.5 goes down to 10 while 7.5 goes up to 8: an exact half goes to the even neighbour, where
  // rounding halves up would give 11.
  EXPECT_EQ(meio.top, 10);
  EXPECT_EQ(meio.width, 152);
  EXPECT_EQ(meio.height, 62);
}

}  // namespace
