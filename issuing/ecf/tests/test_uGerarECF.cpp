// The coupon of a sale closed by the real closing, printed on the emulated
// printer attached where the program attaches none.
#include "GerarECFTeste.h"

namespace {

using ecfteste::GerarECFTeste;

TEST_F(GerarECFTeste, VendaEmDinheiroViraUmCupomComOCOOGravadoNaVenda) {
  const int antes = COO();
  const TResultadoEncerramento r = Fecha(10, {{1, 2, 10.00}, {2, 1, 3.50}});
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  const int coo = COO();
  EXPECT_EQ(coo, antes + 1);
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal || '|' || ven_038 || '|' || sit_001"
               " from venda where ven_001 = 10"),
            QStringLiteral("%1|ECF|%1|1").arg(coo));
  EXPECT_EQ(Um("select ven_037 between localtimestamp - interval '1 minute' and localtimestamp from venda"
               " where ven_001 = 10"),
            QStringLiteral("true"));
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
}

TEST_F(GerarECFTeste, TaxasAusentesNoECFListamCadaProdutoENaoAbremCupom) {
  const int antes = COO();
  const TResultadoEncerramento r = Fecha(11, {{3, 1, 20.00}, {4, 1, 30.00}, {1, 1, 5.00}});
  EXPECT_FALSE(r.fiscal.emitido);
  EXPECT_EQ(r.fiscal.mensagem.toStdString(),
            "Aliquota 25,00 do produto Vinho não encontrada no ECF!\r\n"
            "Aliquota 12,00 do produto Licor não encontrada no ECF!");
  EXPECT_EQ(COO(), antes);
  EXPECT_EQ(Um("select coalesce(numero_cupom, 0) || coalesce(tipofiscal, '-') from venda where ven_001 = 11"),
            QStringLiteral("0-"));
}

TEST_F(GerarECFTeste, RecusaNoMeioDoCupomCancelaEORetornoEmiteUmSo) {
  falharNaVenda = true;
  const TResultadoEncerramento r = Fecha(12, {{1, 1, 10.00}});
  EXPECT_FALSE(r.fiscal.emitido);
  EXPECT_NE(r.fiscal.mensagem.indexOf(QStringLiteral("Erro : Papel acabou\r\nStatus do ECF: ")), -1)
      << r.fiscal.mensagem.toStdString();
  {
    TECF e;
    EXPECT_EQ(e.GetEstado(), estLivre);
  }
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
  EXPECT_DOUBLE_EQ(e.GetTotalDescontos(), 0.01);
}

TEST_F(GerarECFTeste, CancelarSoOUltimoCupomDoECF) {
  ASSERT_TRUE(Fecha(14, {{1, 1, 10.00}}).fiscal.emitido);
  {
    GerarECF g;
    ASSERT_TRUE(g.Cancelar(14, 1)) << g.mensagem.toStdString();
  }
  EXPECT_EQ(Um("select ven_034 = cast(numero_cupom as varchar) from venda where ven_001 = 14"), QStringLiteral("true"));
  ASSERT_TRUE(Fecha(15, {{1, 1, 10.00}}).fiscal.emitido);
  ASSERT_TRUE(Fecha(16, {{1, 1, 12.00}}).fiscal.emitido);
  GerarECF g;
  EXPECT_FALSE(g.Cancelar(15, 1));
  EXPECT_EQ(g.mensagem.left(30), QStringLiteral("Não é possível cancelar pois o"));
}

TEST(RegrasECF, TextoDaAliquotaPorSituacao) {
  const struct {
    const char* situacao;
    double perc;
    const char* texto;
  } casos[] = {{"40", 0, "II"}, {"400", 0, "II"}, {"41", 0, "NN"}, {"300", 0, "NN"},
               {"60", 0, "FF"}, {"500", 0, "FF"}, {"00", 18, "18,00"}, {"102", 7, "7,00"}};
  for (const auto& c : casos)
    EXPECT_EQ(GerarECF::AliquotaVenda(QString::fromLatin1(c.situacao), c.perc).toStdString(), c.texto) << c.situacao;
}

}  // namespace

namespace {

struct Morte {};

// The station dies right after the printer closed the coupon, before anything
// was written: the next attempt asks the printer and records that coupon.
TEST_F(GerarECFTeste, EstacaoMortaAposFecharOCupomRegistraOMesmoCupomNoRetorno) {
  const int antes = COO();
  emissor.OnCriar = [](GerarECF& g) { g.OnCupomFechado = [](int) { throw Morte{}; }; };
  EXPECT_THROW(Fecha(20, {{1, 1, 10.00}}), Morte);
  EXPECT_EQ(COO(), antes + 1);
  EXPECT_EQ(Um("select ecf_coo from encerramento_reserva where id_venda = 20"), QString::number(antes + 1));
  // Its connection goes with it.
  Reinicia();
  emissor.OnCriar = [](GerarECF&) {};
  const TResultadoEncerramento r = Refecha(20, 10);
  EXPECT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(COO(), antes + 1);
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal || '|' || sit_001 from venda where ven_001 = 20"),
            QStringLiteral("%1|ECF|1").arg(antes + 1));
}

}  // namespace

namespace {

// The closing's net discount or addition goes to the coupon's subtotal.
TEST_F(GerarECFTeste, DescontoEAcrescimoDoFechamentoSaoLiquidadosNoSubtotal) {
  const struct {
    double desconto, acrescimo, noDesconto, noAcrescimo;
  } casos[] = {{5, 2, 3, 0}, {2, 5, 0, 3}, {4, 4, 0, 0}, {1.5, 0, 1.5, 0}};
  int venda = 30;
  for (const auto& c : casos) {
    double d0, a0;
    {
      TECF e;
      d0 = e.GetTotalDescontos();
      a0 = e.GetTotalAcrescimos();
    }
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
  tdb.Exec(
      "insert into cidades (cid_001, cid_002, est_001) select 9000 + e.est_001, 'Capital', e.est_001 from estados e"
      " where e.est_003 in ('DF', 'SP');");
  struct Visto {
    bool df = false, mania = false, minas = false, paraiba = false;
    double icms = -1;
  } visto;
  emissor.OnCriar = [&visto](GerarECF& g) {
    TECF* e = g.FVURuECF.get();
    // Before the printer closes the coupon, which empties its own values.
    e->EventosFechaCupom.OnAntes = [e, &visto](const AnsiString&, int) {
      TVURuECFRodape& r = e->InfoRodapeCupom();
      visto = {r.NotaLegalDF.Imprimir && r.NotaLegalDF.ProgramaDeCredito, r.CupomMania, r.MinasLegal,
               r.ParaibaLegal, r.NotaLegalDF.ValorICMS};
    };
  };
  tdb.Exec("update empresas set cid_001 = (select 9000 + est_001 from estados where est_003 = 'DF')");
  ASSERT_TRUE(Fecha(40, {{1, 1, 10.00}, {2, 1, 5.00}}).fiscal.emitido);
  EXPECT_TRUE(visto.df);
  EXPECT_DOUBLE_EQ(visto.icms, 1.80);  // 18 % of the 10.00 line; the exempt one carries none
  EXPECT_FALSE(visto.mania || visto.minas || visto.paraiba);
  // With a subtotal discount of 1.50 the 10.00 line carries 1.00 of it (the
  // exempt 5.00 line the rest): 18 % of 9.00.
  ASSERT_TRUE(Fecha(42, {{1, 1, 10.00}, {2, 1, 5.00}}, 1.50).fiscal.emitido);
  EXPECT_DOUBLE_EQ(visto.icms, 1.62);
  tdb.Exec("update empresas set cid_001 = (select 9000 + est_001 from estados where est_003 = 'SP')");
  ASSERT_TRUE(Fecha(41, {{1, 1, 10.00}}).fiscal.emitido);
  EXPECT_FALSE(visto.df || visto.mania || visto.minas || visto.paraiba);
}

}  // namespace

namespace {

// A card the closing charged (its approval taken from the card service) is
// registered on the printer as paid; nothing charges it again.
TEST_F(GerarECFTeste, CartaoCobradoNoFechamentoERegistradoSemNovaCobranca) {
  tdb.Exec(
      "update formapgto set b_tef = true where for_001 = 2;"
      "insert into venda_tef (id_empresa, id_venda, id_formapgto, valor, autorizacao, nsu, situacao)"
      " values (1, 50, 2, 15.00, 'A123', '999', 4);");
  Gerenciador();
  emissor.OnCriar = [this](GerarECF& g) { Prepara(g); };
  const int antes = COO();
  const TResultadoEncerramento r = Fecha(50, {{1, 2, 20.00}}, 0, 0, 15.00);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(gerenciador->Headers(), "");  // the payment manager was never asked
  EXPECT_EQ(COO(), antes + 1);
  EXPECT_EQ(Um("select count(*) from venda_tef where id_venda = 50"), QStringLiteral("1"));
}

}  // namespace

namespace {

// Weighed lines: unit prices rebuilt at two decimals and the printer's own
// rounding of each item may each move the coupon a cent; whatever the
// printer summed, the coupon totals what the sale was paid, to the cent.
TEST_F(GerarECFTeste, LinhasPesadasFechamOCupomNoTotalDaVenda) {
  const struct {
    std::vector<std::tuple<int, double, double>> linhas;
    double total;
  } casos[] = {
      {{{1, 0.347, 12.47}, {1, 1.235, 30.00}}, 42.47},
      {{{1, 2.5, 10.01}, {1, 1.5, 1.01}, {1, 0.875, 9.99}}, 21.01},
      {{{1, 0.003, 5.00}, {1, 0.333, 7.77}, {1, 1.999, 19.99}}, 32.76},
  };
  double subtotal = -1, pago = -1;
  ObservaFechamento(subtotal, pago);
  int venda = 80;
  for (const auto& c : casos) {
    SCOPED_TRACE(venda);
    const TResultadoEncerramento r = Fecha(venda++, c.linhas);
    ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString() << r.recusa.toStdString();
    EXPECT_NEAR(subtotal, c.total, 0.001);
    EXPECT_NEAR(pago, c.total, 0.001);
  }
}

// The rate text each product sells with follows the company's regime: CST of
// the consumer under regime 3, the CSOSN otherwise. The printer is seen
// choosing its totalizer for each text: "07" its 18 % rate, I1 exempt ("II"),
// F1 substitution ("FF"), N1 not taxed ("NN").
TEST_F(GerarECFTeste, TextoDaAliquotaPeloRegimeDaEmpresa) {
  tdb.Exec(
      "update materiais set cst_consumidor = 60, cso_codigo = '300' where mat_001 = 3;"
      "update materiais set icms = 18, cso_codigo = '102' where mat_001 = 1;"
      "update materiais set cso_codigo = '500' where mat_001 = 2;"
      "update materiais set cst_consumidor = 41, cso_codigo = '400' where mat_001 = 4;");
  const struct {
    int regime;
    const char* textos;
  } casos[] = {{3, "07 I1 F1 N1"}, {1, "07 F1 N1 I1"}};
  std::string textos;
  emissor.OnCriar = [&textos](GerarECF& g) {
    g.FVURuECF->EventosVendeItem.OnAntes = [&textos](const std::string&, const std::string&,
                                                     const std::string& aliquota, auto&&...) {
      textos += (textos.empty() ? "" : " ") + aliquota;
    };
  };
  int venda = 90;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.regime);
    tdb.Exec(QStringLiteral("update empresas set crt_codigo = %1").arg(c.regime).toStdString());
    textos.clear();
    const TResultadoEncerramento r = Fecha(venda++, {{1, 1, 10.00}, {2, 1, 3.00}, {3, 1, 20.00}, {4, 1, 30.00}});
    ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
    EXPECT_EQ(textos, c.textos);
  }
}

// The payment-form index the printer is given: two digits or as stored.
TEST_F(GerarECFTeste, IndiceDaFormaDePagamentoComDuasCasasOuNao) {
  tdb.Exec("update formapgto set codigo_ecf = 3 where for_001 = 1");
  const struct {
    bool duasCasas;
    const char* indice;
  } casos[] = {{true, "03"}, {false, "3"}};
  int venda = 95;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.indice);
    Config(c.duasCasas);
    const TResultadoEncerramento r = Fecha(venda++, {{1, 1, 10.00}});
    EXPECT_FALSE(r.fiscal.emitido);
    // The printer knows no form 3: the pre-check names the index as it was sent.
    const QString esperada = QStringLiteral("Índice %1 da forma de pagamento Dinheiro não encontrada no ECF!")
                                 .arg(QString::fromLatin1(c.indice));
    EXPECT_NE(r.fiscal.mensagem.indexOf(esperada), -1) << r.fiscal.mensagem.toStdString();
  }
}

// The write-back of the COO fails once, after the printer closed the coupon:
// the coupon stands, the closing's finish records it, and it is printed once.
TEST_F(GerarECFTeste, GravacaoDoCupomQueFalhaDepoisDeFecharNaoImprimeOutro) {
  tdb.Exec(
      "create sequence falhas_cupom;"  // a sequence: the failed update does not roll it back
      "create function falha_cupom() returns trigger language plpgsql as $$ begin"
      " if new.numero_cupom is not null and old.numero_cupom is null and nextval('falhas_cupom') = 1 then"
      "  raise exception 'conexão perdida'; end if; return new; end $$;"
      "create trigger falha_cupom before update on venda for each row execute function falha_cupom();");
  const int antes = COO();
  const TResultadoEncerramento r = Fecha(97, {{1, 1, 10.00}});
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  EXPECT_TRUE(r.fiscal.emitido);
  EXPECT_EQ(COO(), antes + 1);
  EXPECT_EQ(Um("select numero_cupom || '|' || tipofiscal || '|' || sit_001 from venda where ven_001 = 97"),
            QStringLiteral("%1|ECF|1").arg(antes + 1));
}

// Another station changes the sale while its coupon prints: the write-back
// sets the coupon's columns only, and keeps what the other station wrote.
TEST_F(GerarECFTeste, OutraEstacaoMudandoAVendaDuranteOCupom) {
  QSqlDatabase outra = tdb.Open(QStringLiteral("outra_estacao"));
  emissor.OnCriar = [&outra](GerarECF& g) {
    g.OnCupomAberto = [&outra](const QString&, int, const TCanceladosECF&) {
      QSqlQuery q(outra);
      ASSERT_TRUE(q.exec(QStringLiteral("update venda set nome_cliente = 'Maria' where ven_001 = 98")));
    };
  };
  const TResultadoEncerramento r = Fecha(98, {{1, 1, 10.00}});
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(Um("select nome_cliente || '|' || tipofiscal || '|' || (numero_cupom > 0) from venda where ven_001 = 98"),
            QStringLiteral("Maria|ECF|true"));
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
}

}  // namespace
