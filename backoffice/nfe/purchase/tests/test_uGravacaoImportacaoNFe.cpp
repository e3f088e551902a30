// "Importar NFe" apart from its window, on PostgreSQL: the reviewed note written
// as a purchase invoice with the tax profile of its products and posted at once;
// a failure at the last instalment leaves nothing; a second import, two
// stations at once and a note addressed to another company are refused.
#include <functional>

#include "EstacaoConcorrente.h"
#include "ImportacaoFixture.h"
#include "Migrator.h"
#include "Transacao.h"

namespace {

using Situacao = TResultadoGravacaoImportacao::Situacao;

class GravaImportacao : public ImportacaoFixture {
 protected:
  void SetUp() override {
    ImportacaoFixture::SetUp();
    CadastraFornecedor();
    tdb.Exec(
        "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj, id_usuario_cadastro)"
        " values (9, 1, 'TRANSP', 'TRANSPORTES LTDA', '33444555000166', 5);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_008, mat_012, mat_018,"
        " fracao, cat_001, sit_001, utiliza_combo) values"
        " (20, 1, 'CERVEJA LATA', '7891234567895', 1, 1, 0, 0, 30, 12, 1, 4, false),"
        " (23, 1, 'AGUA', '7890000000031', 1, 1, 3, 1, 0, 1, 1, 4, false);"
        "update materiais set cfop_consumidor = '5949', cst_consumidor = 90, cso_codigo = 900, orm_codigo = 1,"
        " pis_codigo_saida = 99, cof_codigo_saida = 99;");
  }
  // The note of 2 boxes at 120.00 matched to product 20 (margin 30), with the
  // fraction 12 typed: ready to import.
  TImportacaoNFe Pronta(const NotaXml& n = NotaXml{}, QSqlDatabase conexao = {}) {
    TImportacaoNFe imp = Carrega(n, conexao);
    EXPECT_TRUE(imp.cdsNotaEntradaItem[0].flag_encontrado);
    imp.AlteraFracao(0, 12);
    return imp;
  }
  // Everything an import writes, table by table.
  QStringList Gravado() {
    return {Linhas("select id_nota_entrada, numero, serie, id_situacao from nota_entrada where id_nota_entrada > 1"
                   " order by 1"),
            Linhas("select id_material, quantidade from movimentoestoque order by 1"),
            Linhas("select documento from cpagar order by 1"),
            Linhas("select cfop_codigo from cfop where cfop_codigo = '5401'"),
            Linhas("select mat_001, cfop_consumidor, cst_consumidor, cso_codigo from materiais where mat_001 in"
                   " (20, 23) order by 1")};
  }
};

TEST_F(GravaImportacao, TheNoteIsWrittenInStockUnitsAndPostedWithStockAndPayables) {
  NotaXml n;
  n.itens[0].cfop = "5401";  // not in table cfop yet
  TImportacaoNFe imp = Pronta(n);
  const TResultadoGravacaoImportacao r = imp.GravaNota();
  ASSERT_EQ(r.situacao, TResultadoGravacaoImportacao::Importada);
  EXPECT_EQ(r.id_nota, 101);
  EXPECT_EQ(imp.id_nota, 101);
  EXPECT_TRUE(r.aviso_lancamento.isEmpty());
  EXPECT_EQ(Linhas("select id_empresa, id_fornecedor, id_usuario, id_situacao, numero, serie, data_emissao, cfop,"
                   " valor_base_icms, valor_icms, valor_base_icms_sub, valor_icms_sub, valor_produtos, valor_frete,"
                   " valor_seguro, valor_desconto, valor_ipi, valor_despesas, valor_pis, valor_cofins, valor_total,"
                   " valor_icms_retido, chave_autorizacao, info_complementar, numero_fatura, id_transportador,"
                   " transp_quantidade_volumes, transp_especie, transp_marca, transp_numero_volumes,"
                   " transp_peso_liquido, transp_peso_bruto, transp_modalidade, data_entrada = current_date"
                   " from nota_entrada where id_nota_entrada = 101"),
            "1/7/5/1/4321/1/2025-03-10/5401/100.00/18.00/5.00/1.00/120.00/3.00/1.00/2.00/4.00/0.50/1.98/9.12/"
            "127.50/0.00/35250322333444000155550010000043211000043212/PEDIDO 77/4321/9/2/CAIXA/MX/7/10.5000/"
            "11.2500/0/true");
  EXPECT_EQ(Linhas("select cfop_descricao, cfop_descritivonf from cfop where cfop_codigo = '5401'"),
            "COMPRA PARA REVENDA/COMPRA PARA REVENDA");
  // 2 boxes of 12: 24 units at 5.00, the sale price from the margin of 30.
  EXPECT_EQ(Linhas("select item, id_material, id_composicao, tipo_item, codigo_fornecedor, descricao_fornecedor,"
                   " codigo_ean, cst, csosn, cfop, unidade, quantidade, valor_unitario, valor_total, margem,"
                   " valor_venda, cst_pis, cst_cofins, ncm, cest, complemento_descricao, id_situacao"
                   " from nota_entrada_item where id_nota_entrada = 101"),
            "1/20//M/A1/CERVEJA LATA 350ML/7891234567895/60/500/5401/CX/24.0000/5.0000/120.00/30.0000/6.5000/1/1/"
            "22030000/0302100/LOTE 9/4");
  EXPECT_EQ(Linhas("select item, tipo_doc, chave_nfe, numero_ecf, numero_cupom_ecf from"
                   " nota_entrada_doc_referenciado where id_nota_entrada = 101 order by item"),
            "1/NFE/35250111111111000111550010000000011000000010//;2/ECF//3/123");
  EXPECT_EQ(Linhas("select item, numero_duplicata, data_vencimento, valor from nota_entrada_duplicata"
                   " where id_nota_entrada = 101 order by item"),
            "1/001/2025-04-10/60.00;2/002/2025-05-10/67.50");
  // Posted: stock in stock units, the product's cost and price, one payable
  // per instalment.
  EXPECT_EQ(Linhas("select id_material, quantidade, observacao from movimentoestoque"), "20/24.0000/Nota: 101");
  EXPECT_EQ(Linhas("select mat_012, mat_008 from materiais where mat_001 = 20"), "5.00/6.50");
  EXPECT_EQ(Linhas("select documento, valor, id_fornecedor from cpagar order by documento"),
            "4321/1/60.00/7;4321/2/67.50/7");
}

// The tax profile for sale each product of the note takes, by the issuer's
// regime; a product outside the note keeps its own.
struct CasoRegime {
  const char* nome;
  const char* crt;
  const char* icms;
  const char* perfil;  // mat_001/orm/cfop/cst/csosn/pis/cofins of products 20 and 23
};
void PrintTo(const CasoRegime& c, std::ostream* os) { *os << c.nome; }

class PerfilPorRegime : public GravaImportacao, public ::testing::WithParamInterface<CasoRegime> {};

TEST_P(PerfilPorRegime, EveryProductOfTheNoteTakesTheIssuersProfile) {
  const CasoRegime& c = GetParam();
  NotaXml n;
  n.crt = c.crt;
  n.itens[0].icms = c.icms;
  n.itens.push_back(ItemXml{});
  n.itens[1].cProd = "AG1";
  n.itens[1].cEAN = "7890000000031";
  n.itens[1].icms = c.icms;
  n.cobr.clear();  // no instalments: posted without payables and without a word
  TImportacaoNFe imp = Pronta(n);
  imp.AlteraValorVenda(1, 100);
  const TResultadoGravacaoImportacao r = imp.GravaNota();
  ASSERT_EQ(r.situacao, TResultadoGravacaoImportacao::Importada);
  EXPECT_TRUE(r.aviso_lancamento.isEmpty());
  EXPECT_EQ(Linhas("select mat_001, orm_codigo, cfop_consumidor, cst_consumidor, cso_codigo, pis_codigo_saida,"
                   " cof_codigo_saida from materiais where mat_001 in (10, 20, 23) order by 1"),
            QStringLiteral("10/1/5949/90/900/99/99;") + QString::fromUtf8(c.perfil));
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "0");
  EXPECT_EQ(Linhas("select id_situacao from nota_entrada where id_nota_entrada = 101"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Regimes, PerfilPorRegime,
    ::testing::Values(CasoRegime{"SimplesNacional", "1", "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>",
                                 "20/0/5102/0/102/49/49;23/0/5102/0/102/49/49"},
                      CasoRegime{"SimplesAcimaDoLimite", "2",
                                 "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500>",
                                 "20/0/5102/0/102/49/49;23/0/5102/0/102/49/49"},
                      CasoRegime{"RegimeNormal", "3", "<ICMS00><orig>1</orig><CST>00</CST><modBC>3</modBC>"
                                 "<vBC>120</vBC><pICMS>18</pICMS><vICMS>21.60</vICMS></ICMS00>",
                                 "20/0/5405/60/500/49/49;23/0/5405/60/500/49/49"}),
    [](const ::testing::TestParamInfo<CasoRegime>& i) { return std::string(i.param.nome); });

TEST_F(GravaImportacao, AFailureAtTheLastInstalmentLeavesNothing) {
  NotaXml n;
  n.itens[0].cfop = "5401";
  TImportacaoNFe imp = Pronta(n);
  const QStringList antes = Gravado();
  tdb.Exec("create function falha_duplicata() returns trigger language plpgsql as $$"
           " begin if new.item = 2 then raise exception 'disco cheio'; end if; return new; end $$;"
           "create trigger falha before insert on nota_entrada_duplicata for each row"
           " execute function falha_duplicata();");
  EXPECT_THROW(imp.GravaNota(), EDatabaseError);
  EXPECT_EQ(imp.id_nota, 0);
  // Nothing told while the rows were locked: the failed statement's listing
  // waits for the window.
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_TRUE(imp.erro_sql.startsWith("linhas : [{")) << imp.erro_sql.toStdString();
  EXPECT_EQ(Gravado(), antes);
  EXPECT_EQ(Linhas("select count(*) from nota_entrada_item where id_nota_entrada > 1"), "0");
  EXPECT_EQ(Linhas("select count(*) from nota_entrada_doc_referenciado"), "0");
  // Once the fault is gone the same note imports.
  tdb.Exec("drop trigger falha on nota_entrada_duplicata");
  EXPECT_EQ(imp.GravaNota().situacao, TResultadoGravacaoImportacao::Importada);
}

// A second write of the note, or one the company may not write, is refused
// with nothing written.
struct CasoRecusa {
  const char* nome;
  std::function<void(NotaXml&)> nota;      // the note of the second attempt
  bool primeira;                           // the default note imported first
  const char* preparo;                     // SQL before the second attempt
  Situacao esperado;
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

class Recusas : public GravaImportacao, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(Recusas, RefusedOrAcceptedAsTheRulesSay) {
  const CasoRecusa& c = GetParam();
  if (c.primeira) {
    TImportacaoNFe primeira = Pronta();
    ASSERT_EQ(primeira.GravaNota().situacao, TResultadoGravacaoImportacao::Importada);
  }
  NotaXml n;
  c.nota(n);
  TImportacaoNFe imp = Pronta(n);
  if (*c.preparo) tdb.Exec(c.preparo);
  const QStringList antes = Gravado();
  const bool repetida = imp.NotaJaCadastrada();
  const TResultadoGravacaoImportacao r = imp.GravaNota();
  EXPECT_EQ(r.situacao, c.esperado);
  EXPECT_EQ(repetida, c.esperado == TResultadoGravacaoImportacao::JaCadastrada);
  if (c.esperado != TResultadoGravacaoImportacao::Importada) {
    EXPECT_EQ(Gravado(), antes);
    EXPECT_EQ(imp.id_nota, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Recusas,
    ::testing::Values(
        CasoRecusa{"AMesmaNotaOutraVez", [](NotaXml&) {}, true, "", TResultadoGravacaoImportacao::JaCadastrada},
        CasoRecusa{"MesmoNumeroESerieNoMesmoAno",
                   [](NotaXml& n) {
                     n.dhEmi = "2025-12-30T10:00:00-03:00";
                     n.chave = "35251222333444000155550010000043211000043211";
                   },
                   true, "", TResultadoGravacaoImportacao::JaCadastrada},
        CasoRecusa{"AMesmaChaveComOutroNumero", [](NotaXml& n) { n.nNF = "4322"; }, true, "",
                   TResultadoGravacaoImportacao::JaCadastrada},
        CasoRecusa{"MesmoNumeroEmOutroAno",
                   [](NotaXml& n) {
                     n.dhEmi = "2026-01-05T10:00:00-03:00";
                     n.chave = "35260122333444000155550010000043211000043217";
                   },
                   true, "", TResultadoGravacaoImportacao::Importada},
        CasoRecusa{"OutraSerie",
                   [](NotaXml& n) {
                     n.serie = "2";
                     n.chave = "35250322333444000155550020000043211000043219";
                   },
                   true, "", TResultadoGravacaoImportacao::Importada},
        CasoRecusa{"DestinadaAOutraEmpresa", [](NotaXml& n) { n.destCNPJ = "99888777000166"; }, false, "",
                   TResultadoGravacaoImportacao::OutroDestinatario},
        CasoRecusa{"FornecedorExcluidoDepoisDeCarregar", [](NotaXml&) {}, false,
                   "delete from fornecedor where id_fornecedor = 7",
                   TResultadoGravacaoImportacao::FornecedorNaoEncontrado}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

TEST_F(GravaImportacao, TwoStationsImportingTheSameNoteWriteItOnce) {
  TImportacaoNFe a = Pronta();
  // The first station's import held open: its supplier lock stays until the
  // commit, and the second station waits on it.
  std::optional<TransacaoBanco> t(std::in_place, db);
  ASSERT_EQ(a.GravaNota().situacao, TResultadoGravacaoImportacao::Importada);
  const QString arquivo = Escreve(NotaXml{}, QStringLiteral("estacao_b.xml"));
  std::optional<Situacao> segunda;
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        TImportacaoNFe imp(b, 1, 5);
        imp.CarregaArquivo(arquivo);
        imp.AlteraFracao(0, 12);
        segunda = imp.GravaNota().situacao;
      },
      [&] {
        t->Commit();
        t.reset();
      },
      esperou);
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(esperou);
  EXPECT_EQ(segunda, TResultadoGravacaoImportacao::JaCadastrada);
  EXPECT_EQ(Linhas("select count(*), sum(quantidade) from movimentoestoque"), "1/24.0000");
  EXPECT_EQ(Linhas("select count(*) from nota_entrada where chave_autorizacao <> ''"), "1");
}

TEST_F(GravaImportacao, TwoSupplierRowsOfOneIssuerStillImportTheNoteOnce) {
  // The issuer registered twice and each station matched another row, so
  // their supplier locks never meet: the unique key of the notes does.
  tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj,"
           " id_usuario_cadastro) values (10, 1, 'DISTRIB', 'DISTRIBUIDORA', '22333444000155', 5)");
  TImportacaoNFe a = Pronta();
  ASSERT_EQ(a.cdsNotaEntrada->id_fornecedor_interno, 7);
  std::optional<TransacaoBanco> t(std::in_place, db);
  ASSERT_EQ(a.GravaNota().situacao, TResultadoGravacaoImportacao::Importada);
  const QString arquivo = Escreve(NotaXml{}, QStringLiteral("estacao_b.xml"));
  std::optional<Situacao> segunda;
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        TImportacaoNFe imp(b, 1, 5);
        imp.CarregaArquivo(arquivo);
        imp.cdsNotaEntrada->id_fornecedor_interno = 10;
        imp.AlteraFracao(0, 12);
        segunda = imp.GravaNota().situacao;
      },
      [&] {
        t->Commit();
        t.reset();
      },
      esperou);
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(esperou);
  EXPECT_EQ(segunda, TResultadoGravacaoImportacao::JaCadastrada);
  EXPECT_EQ(Linhas("select id_fornecedor from nota_entrada where chave_autorizacao <> ''"), "7");
  EXPECT_EQ(Linhas("select count(*) from movimentoestoque"), "1");
}

TEST_F(GravaImportacao, TheAccessKeyIsUniqueAmongTheCompanysNotes) {
  // Even past the import's own check (another supplier row with the same
  // key), the database refuses a second note of the key.
  ASSERT_EQ(Pronta().GravaNota().situacao, TResultadoGravacaoImportacao::Importada);
  EXPECT_THROW(tdb.Exec("insert into nota_entrada (id_empresa, id_fornecedor, id_usuario, numero, cfop,"
                        " chave_autorizacao) values (1, 1, 5, 1, '1102',"
                        " '35250322333444000155550010000043211000043212')"),
               std::exception);
  // Notes typed without a key are not concerned.
  tdb.Exec("insert into nota_entrada (id_empresa, id_fornecedor, id_usuario, numero, cfop, chave_autorizacao)"
           " values (1, 1, 5, 2, '1102', ''), (1, 1, 5, 3, '1102', ''), (1, 1, 5, 4, '1102', null)");
}

TEST_F(GravaImportacao, ADatabaseHoldingARepeatedKeyUpgradesAndKeepsItsNotes) {
  // Before the unique key: one key typed on two notes, one of them posted.
  tdb.Exec("drop index nota_entrada_chave_autorizacao;"
           "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop,"
           " chave_autorizacao, id_situacao) values (50, 1, 1, 5, 1, '1102', 'K1', 1),"
           " (51, 1, 1, 5, 2, '1102', 'K1', 0)");
  std::string sql;
  for (const quorvi::db::Migration& m : quorvi::db::LoadMigrations())
    if (m.version == "0176_nota_entrada_chave_unica") sql = m.sql;
  ASSERT_FALSE(sql.empty());
  tdb.Exec(sql);
  EXPECT_EQ(Linhas("select id_nota_entrada from nota_entrada where chave_autorizacao = 'K1' order by 1"), "50;51");
  // The notes written from now on are held to it all the same.
  tdb.Exec("insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop,"
           " chave_autorizacao) values (60, 1, 1, 5, 3, '1102', 'K2')");
  EXPECT_THROW(tdb.Exec("insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero,"
                        " cfop, chave_autorizacao) values (61, 1, 1, 5, 4, '1102', 'K2')"),
               std::exception);
}

}  // namespace
