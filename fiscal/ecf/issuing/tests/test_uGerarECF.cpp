// The coupon of a sale closed by the real closing, printed on the emulated
// printer attached where the program attaches none.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ConsultaTeste.h"
#include "TestDatabase.h"
#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uGerarECF.h"
#include "uSessao.h"

namespace {

using quorvi::test::TestDatabase;

class GerarECFTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString() + "/");
    QDir().mkpath(dir.path() + QStringLiteral("/CONF"));
    Config(true);  // the printer numbers its payment forms "01", "02"
    virt = std::make_unique<TVURuECFVirtual>();
    virt->SetNomeArqINI(dir.path().toStdString() + "/ecf.ini");
    DefinePreparaECF([this](TECF& e) {
      e.SetECFVirtual(virt.get());
      if (falharNaVenda) e.EventosVendeItem.OnAntes = [](auto&&...) { throw Exception("Papel acabou"); };
    });
    {
      TECF e;
      e.ProgramaAliquota(18, 'T');
      std::string cartao = "CARTAO";
      e.ProgramaFormaPagamento(cartao, true);
    }
    db = tdb.Open(QStringLiteral("conexao_ecf"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.sInfoDevSistema1 = QStringLiteral("Obrigado");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_004, emp_005, emp_006, crt_codigo, aliqmunicipalpadrao,"
        " aliqestadualpadrao, aliqfednacionalpadrao) values (1, 'Casa', '11.111.111/1111-11', '111', '1', 3, 1, 2, 3);"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, ncm, cst_consumidor, icms) values"
        " (1, 1, 'Refrigerante', 1, '22021000', 0, 18), (2, 1, 'Agua', 1, '22011000', 40, 0),"
        " (3, 1, 'Vinho', 1, '22042100', 0, 25), (4, 1, 'Licor', 1, '22089000', 0, 12);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef, codigo_ecf) values"
        " (1, 1, 'Dinheiro', 1, false, false, 1), (2, 1, 'Cartão', 3, false, false, 2);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
    emissor.OnCriar = [](GerarECF&) {};
    DefineEmissorFiscal(&emissor);
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    DefinePreparaECF({});
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ecf"));
    virt.reset();
    SessaoAtual = Projeto{};
    quorvi::internal::DefinePastaPrograma({});
    quorvi::internal::DefinirPastaAplicacao("");
  }

  void Config(bool duasCasas) {
    TArquivoConfiguracao a(dir.path() + QStringLiteral("/CONF/CONFIGURACAO.XML"));
    a.Carrega();
    a.GravaTexto(QStringLiteral("CBECFPORTA"), QStringLiteral("/dev/null"));
    a.GravaInteiro(QStringLiteral("CBECFMODELO"), ecfECFVirtual);
    a.GravaLogico(QStringLiteral("ckECFindiceFormaPagDuasCasas"), duasCasas);
    a.Salva();
  }

  // A counter sale of `linhas` (product, quantity, line total), closed in cash.
  TResultadoEncerramento Fecha(int venda, std::vector<std::tuple<int, double, double>> linhas, double desconto = 0,
                               double acrescimo = 0, double cartao = 0) {
    double total = 0;
    QString itens;
    int n = 0;
    for (auto [mat, qtd, valor] : linhas) {
      total += valor;
      const char* separador = n ? "," : "";
      ++n;
      itens += QStringLiteral("%1(1, %2, %3, %4, %5, %6, %7, 4)")
                   .arg(separador)
                   .arg(venda)
                   .arg(n)
                   .arg(mat)
                   .arg(qtd)
                   .arg(valor / qtd, 0, 'f', 4)
                   .arg(valor);
    }
    tdb.Exec(QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values"
                            " (%1, 1, 'B', %1, 0, %2);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values %3;")
                 .arg(venda)
                 .arg(total)
                 .arg(itens)
                 .toStdString());
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = total - desconto + acrescimo;
    d.acrescimos = acrescimo;
    d.desconto = desconto;
    d.modo_pdv = false;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = 1;
    dinheiro.valor = d.valor_total_venda - cartao;
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    if (cartao > 0) {
      TLinhaPagamento c;
      c.id_formapgto = 2;
      c.valor = cartao;
      d.linhas.push_back(c);
    }
    d.documento = TDocumentoFiscal::ECF;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    TEncerramentoVenda enc(db, 1, 7);
    // As the closing windows do: the cards first, with no transaction open.
    if (const auto recusa = enc.PagaCartoes(d.linhas, venda, venda)) {
      TResultadoEncerramento r;
      r.recusa = *recusa;
      return r;
    }
    return enc.Encerra(d);
  }

  // Closes again, in cash, a sale whose earlier closing did not finish.
  TResultadoEncerramento Refecha(int venda, double total) {
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = total;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = 1;
    dinheiro.valor = total;
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    d.documento = TDocumentoFiscal::ECF;
    return TEncerramentoVenda(db, 1, 7).Encerra(d);
  }

  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  int COO() {
    TVURuECF e;
    e.SetECFVirtual(virt.get());
    e.SetModelo(ecfECFVirtual);
    e.SetPorta("/dev/null");
    e.Ativar();
    return QString::fromStdString(e.GetNumCupom()).toInt();
  }

  QTemporaryDir dir;
  TestDatabase tdb;
  QSqlDatabase db;
  std::unique_ptr<TVURuECFVirtual> virt;
  TEmissorECF emissor;
  bool falharNaVenda = false;
};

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
            "Aliquota 25.00 do produto Vinho não encontrada no ECF!\r\n"
            "Aliquota 12.00 do produto Licor não encontrada no ECF!");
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
               {"60", 0, "FF"}, {"500", 0, "FF"}, {"00", 18, "18.00"}, {"102", 7, "7.00"}};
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
  DefineConexaoPrincipal(QSqlDatabase());
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_ecf"));
  db = tdb.Open(QStringLiteral("conexao_ecf"));
  DefineConexaoPrincipal(db);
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
  int cartoes = 0;
  emissor.OnCriar = [&cartoes](GerarECF& g) {
    g.OnCartao = [&cartoes](const TPagamentoECF&, int, double) {
      ++cartoes;
      return false;
    };
  };
  const int antes = COO();
  const TResultadoEncerramento r = Fecha(50, {{1, 2, 20.00}}, 0, 0, 15.00);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(cartoes, 0);
  EXPECT_EQ(COO(), antes + 1);
  EXPECT_EQ(Um("select count(*) from venda_tef where id_venda = 50"), QStringLiteral("1"));
}

}  // namespace
