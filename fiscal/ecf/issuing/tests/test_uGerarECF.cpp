// The coupon of a sale closed by the real closing, printed on the emulated
// printer attached where the program attaches none.
#include "GerarECFTeste.h"

namespace {

using ecfteste::GerarECFTeste;

TEST_F(GerarECFTeste, VendaEmDinheiroViraUmCupomComOCOOGravadoNaVenda) {
  const int antes = COO();
  // Each line is product, quantity and line total, not unit price: {1, 2, 10.00} sells two units
  // for 10.00 together.
  const TResultadoEncerramento r = Fecha(10, {{1, 2, 10.00}, {2, 1, 3.50}});
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  const int coo = COO();
  EXPECT_EQ(coo, antes + 1);
  // In SQL a null in any part makes the whole concatenation null, so this one comparison also
  // fails if a single column was left unfilled.
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal || '|' || ven_038 || '|' || sit_001"
               " from venda where ven_001 = 10"),
            QStringLiteral("%1|ECF|%1|1").arg(coo));
  // Both limits come from the database's clock, in the same query that reads the stored time.
  EXPECT_EQ(Um("select ven_037 between localtimestamp - interval '1 minute' and localtimestamp from venda"
               " where ven_001 = 10"),
            QStringLiteral("true"));
  // The reservation row lasts only while a closing is under way; a finished one leaves none
  // behind.
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
}

TEST_F(GerarECFTeste, TaxasAusentesNoECFListamCadaProdutoENaoAbremCupom) {
  const int antes = COO();
  // Products 3 and 4 have rates the printer lacks, product 1 does not. One message names both, so
  // the operator need not retry to learn of the second.
  const TResultadoEncerramento r = Fecha(11, {{3, 1, 20.00}, {4, 1, 30.00}, {1, 1, 5.00}});
  EXPECT_FALSE(r.fiscal.emitido);
  EXPECT_EQ(r.fiscal.mensagem.toStdString(),
            "Aliquota 25.00 do produto Vinho não encontrada no ECF!\r\n"
            "Aliquota 12.00 do produto Licor não encontrada no ECF!");
  // An unchanged COO shows that the rates are checked before the coupon is opened, so there is
  // nothing to cancel.
  EXPECT_EQ(COO(), antes);
  EXPECT_EQ(Um("select coalesce(numero_cupom, 0) || coalesce(tipofiscal, '-') from venda where ven_001 = 11"),
            QStringLiteral("0-"));
}

TEST_F(GerarECFTeste, RecusaNoMeioDoCupomCancelaEORetornoEmiteUmSo) {
  // The printer refuses the item after the coupon is already open, so the issuer has to cancel it
  // before reporting the error.
  falharNaVenda = true;
  const TResultadoEncerramento r = Fecha(12, {{1, 1, 10.00}});
  EXPECT_FALSE(r.fiscal.emitido);
  EXPECT_NE(r.fiscal.mensagem.indexOf(QStringLiteral("Erro : Papel acabou\r\nStatus do ECF: ")), -1)
      << r.fiscal.mensagem.toStdString();
  {
    // The block ends this printer object before the retry below creates its own.
    TECF e;
    EXPECT_EQ(e.GetEstado(), estLivre);
  }
  // Read after the cancellation, so whatever numbers the failed coupon used are already counted
  // and the retry must take exactly the next one.
  const int cancelado = COO();
  EXPECT_EQ(Um("select coalesce(numero_cupom, 0) || '|' || sit_001 from venda where ven_001 = 12"),
            QStringLiteral("0|0"));
  // The retry prints one coupon, the next COO.
  falharNaVenda = false;
  const TResultadoEncerramento again = Refecha(12, 10);
  ASSERT_TRUE(again.fiscal.emitido) << again.fiscal.mensagem.toStdString() << again.recusa.toStdString();
  EXPECT_EQ(COO(), cancelado + 1);
  EXPECT_EQ(Um("select numero_cupom || '|' || sit_001 from venda where ven_001 = 12"),
            QStringLiteral("%1|1").arg(cancelado + 1));
}

TEST_F(GerarECFTeste, PrecoRefeitoComDuasCasasNaoMudaOTotalDoCupom) {
  // 3 x 3.34 = 10.02 for a line of 10.01: the subtotal takes the cent back.
  const TResultadoEncerramento r = Fecha(13, {{1, 3, 10.01}});
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  TECF e;
  // 10.01 / 3 is 3.3367, printed as 3.34; the extra cent shows up as a subtotal discount of 0.01,
  // so the customer still pays 10.01.
  EXPECT_DOUBLE_EQ(e.GetTotalDescontos(), 0.01);
}

TEST_F(GerarECFTeste, CancelarSoOUltimoCupomDoECF) {
  ASSERT_TRUE(Fecha(14, {{1, 1, 10.00}}).fiscal.emitido);
  {
    GerarECF g;
    ASSERT_TRUE(g.Cancelar(14, 1)) << g.mensagem.toStdString();
  }
  // The cancellation stores the coupon's number in ven_034 as text, hence the cast before
  // comparing.
  EXPECT_EQ(Um("select ven_034 = cast(numero_cupom as varchar) from venda where ven_001 = 14"), QStringLiteral("true"));
  ASSERT_TRUE(Fecha(15, {{1, 1, 10.00}}).fiscal.emitido);
  // Sale 16 takes the place of the last coupon, which is what makes the cancellation of sale 15
  // impossible.
  ASSERT_TRUE(Fecha(16, {{1, 1, 12.00}}).fiscal.emitido);
  GerarECF g;
  EXPECT_FALSE(g.Cancelar(15, 1));
  EXPECT_EQ(g.mensagem.left(30), QStringLiteral("Não é possível cancelar pois o"));
}

TEST(RegrasECF, TextoDaAliquotaPorSituacao) {
  // Two-digit and three-digit situation codes lead to the same texts, such as 40 and 400 to "II".
  // Taxed ones give the rate with a point and two decimals, 18 as "18.00".
  const struct {
    const char* situacao;
    double perc;
    const char* texto;
  } casos[] = {{"40", 0, "II"}, {"400", 0, "II"}, {"41", 0, "NN"}, {"300", 0, "NN"},
               {"60", 0, "FF"}, {"500", 0, "FF"}, {"00", 18, "18.00"}, {"102", 7, "7.00"}};
  for (const auto& c : casos)
    EXPECT_EQ(GerarECF::AliquotaVenda(QString::fromLatin1(c.situacao), c.perc).toStdString(), c.texto) << c.situacao;
}

}  // namespace

namespace {

// Not derived from std::exception, so a handler for ordinary errors does not catch it and the
// closing is cut off as by a crash.
struct Morte {};

// The station dies right after the printer closed the coupon, before anything
// was written: the next attempt asks the printer and records that coupon.
TEST_F(GerarECFTeste, EstacaoMortaAposFecharOCupomRegistraOMesmoCupomNoRetorno) {
  const int antes = COO();
  // The hook runs once the coupon is closed on the printer, the moment when paper and database
  // disagree.
  emissor.OnCriar = [](GerarECF& g) { g.OnCupomFechado = [](int) { throw Morte{}; }; };
  EXPECT_THROW(Fecha(20, {{1, 1, 10.00}}), Morte);
  EXPECT_EQ(COO(), antes + 1);
  // The reservation already holds the COO although the sale does not; the retry can recognise the
  // printed coupon by it.
  EXPECT_EQ(Um("select ecf_coo from encerramento_reserva where id_venda = 20"), QString::number(antes + 1));
  // Its connection goes with it.
  DefineConexaoPrincipal(QSqlDatabase());
  db.close();
  // Qt wants no live handle on a connection when it is removed by name, so the member is emptied
  // first.
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_ecf"));
  db = tdb.Open(QStringLiteral("conexao_ecf"));
  DefineConexaoPrincipal(db);
  // Without this reset the retry's issuer would get the same throwing hook.
  emissor.OnCriar = [](GerarECF&) {};
  const TResultadoEncerramento r = Refecha(20, 10);
  EXPECT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  // The COO has not moved since the first attempt: the retry recorded the printed coupon and did
  // not print a second one.
  EXPECT_EQ(COO(), antes + 1);
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal || '|' || sit_001 from venda where ven_001 = 20"),
            QStringLiteral("%1|ECF|1").arg(antes + 1));
}

}  // namespace

namespace {

// The closing's net discount or addition goes to the coupon's subtotal.
TEST_F(GerarECFTeste, DescontoEAcrescimoDoFechamentoSaoLiquidadosNoSubtotal) {
  const struct {
    // Only the net amount reaches the coupon: 5 off and 2 added is a discount of 3, while 4 and 4
    // cancel out and leave both totals alone.
    double desconto, acrescimo, noDesconto, noAcrescimo;
  } casos[] = {{5, 2, 3, 0}, {2, 5, 0, 3}, {4, 4, 0, 0}, {1.5, 0, 1.5, 0}};
  int venda = 30;
  for (const auto& c : casos) {
    // The printer's totals keep growing from one case to the next, so each case compares the
    // difference from before its sale.
    double d0, a0;
    {
      TECF e;
      d0 = e.GetTotalDescontos();
      a0 = e.GetTotalAcrescimos();
    }
    // A line of 20.00 for two units gives an exact price of 10.00, so no rounding cent mixes with
    // the amounts under test.
    const TResultadoEncerramento r = Fecha(venda++, {{1, 2, 20.00}}, c.desconto, c.acrescimo);
    ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString() << r.recusa.toStdString();
    TECF e;
    EXPECT_NEAR(e.GetTotalDescontos() - d0, c.noDesconto, 0.001) << c.desconto << " / " << c.acrescimo;
    EXPECT_NEAR(e.GetTotalAcrescimos() - a0, c.noAcrescimo, 0.001) << c.desconto << " / " << c.acrescimo;
  }
}

// The state programmes of the footer follow the company's state; the DF one
// credits the coupon's own ICMS.
TEST_F(GerarECFTeste, RodapeDoEstadoDaEmpresa) {
  // One city for each of the two states, numbered 9000 plus the state's id, lets the test move the
  // company by changing its city alone.
  tdb.Exec(
      "insert into cidades (cid_001, cid_002, est_001) select 9000 + e.est_001, 'Capital', e.est_001 from estados e"
      " where e.est_003 in ('DF', 'SP');");
  struct Visto {
    bool df = false, mania = false, minas = false, paraiba = false;
    // Starts at -1 so that a hook that never ran cannot be mistaken for a credit of zero.
    double icms = -1;
  } visto;
  emissor.OnCriar = [&visto](GerarECF& g) {
    TECF* e = g.FVURuECF.get();
    // Before the printer closes the coupon, which empties its own values.
    e->EventosFechaCupom.OnAntes = [e, &visto](const AnsiString&, int) {
      TVURuECFRodape& r = e->InfoRodapeCupom();
      // The whole struct is replaced at each closing, in the order its members are declared;
      // reordering Visto would silently mix up the flags.
      visto = {r.NotaLegalDF.Imprimir && r.NotaLegalDF.ProgramaDeCredito, r.CupomMania, r.MinasLegal,
               r.ParaibaLegal, r.NotaLegalDF.ValorICMS};
    };
  };
  tdb.Exec("update empresas set cid_001 = (select 9000 + est_001 from estados where est_003 = 'DF')");
  ASSERT_TRUE(Fecha(40, {{1, 1, 10.00}, {2, 1, 5.00}}).fiscal.emitido);
  EXPECT_TRUE(visto.df);
  EXPECT_DOUBLE_EQ(visto.icms, 1.80);  // 18 % of the 10.00 line; the exempt one carries none
  EXPECT_FALSE(visto.mania || visto.minas || visto.paraiba);
  tdb.Exec("update empresas set cid_001 = (select 9000 + est_001 from estados where est_003 = 'SP')");
  ASSERT_TRUE(Fecha(41, {{1, 1, 10.00}}).fiscal.emitido);
  // visto.df was true after the first coupon, so finding it false also proves that the hook ran
  // for this one.
  EXPECT_FALSE(visto.df || visto.mania || visto.minas || visto.paraiba);
}

}  // namespace

namespace {

// A card the closing charged (its approval taken from the card service) is
// registered on the printer as paid; nothing charges it again.
TEST_F(GerarECFTeste, CartaoCobradoNoFechamentoERegistradoSemNovaCobranca) {
  // The approved charge exists before the closing starts, as the row the issuer must find instead
  // of starting a new payment.
  tdb.Exec(
      "update formapgto set b_tef = true where for_001 = 2;"
      "insert into venda_tef (id_empresa, id_venda, id_formapgto, valor, autorizacao, nsu, situacao)"
      " values (1, 50, 2, 15.00, 'A123', '999', 4);");
  Gerenciador();
  emissor.OnCriar = [this](GerarECF& g) { Prepara(g); };
  const int antes = COO();
  // The last argument is the part paid by card: 15.00 of the 20.00, the same value as the approved
  // row.
  const TResultadoEncerramento r = Fecha(50, {{1, 2, 20.00}}, 0, 0, 15.00);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(gerenciador->Headers(), "");  // the payment manager was never asked
  EXPECT_EQ(COO(), antes + 1);
  // Still the one row inserted above: a second charge would have added another.
  EXPECT_EQ(Um("select count(*) from venda_tef where id_venda = 50"), QStringLiteral("1"));
}

}  // namespace
