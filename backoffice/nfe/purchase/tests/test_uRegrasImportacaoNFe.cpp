// The NF-e import's loading and matching on PostgreSQL: supplier files the test
// writes read into the in-memory tables field by field, a file declaring an
// external entity read without it, and the items matched to products and raw
// materials with their fractions, costs and prices.
#include "ImportacaoFixture.h"
#include "VURuNFe.h"

namespace {

// Reads NF-e notes into a TImportacaoNFe and checks the import step by step: loading the tables in
// memory, matching supplier and carrier, matching the items, editing them and registering what is
// missing. Most tests start from the default NotaXml, change a few fields and get the loaded
// import back from Carrega. Later steps use what earlier ones left in the object: a search by
// supplier code needs the supplier's internal id, and registering products needs the type,
// fraction and margin set on the items.
class CarregaNFe : public ImportacaoFixture {};

TEST_F(CarregaNFe, ProcessedNormalRegimeNoteFillsTheFourTables) {
  // The default note already has one item, so cst00 becomes the second. Together they cover a CST
  // 60 item with a barcode and a CST 00 item without one.
  NotaXml n;
  ItemXml cst00;
  cst00.cProd = "B22";
  cst00.cEAN = "SEM GTIN";
  cst00.xProd = "GUARDANAPO";
  cst00.uCom = "PCT";
  cst00.qCom = "5.0000";
  cst00.vUnCom = "1.50";
  cst00.vProd = "7.50";
  cst00.vDesc = "0.50";
  cst00.cfop = "5102";
  cst00.icms = "<ICMS00><orig>2</orig><CST>00</CST><modBC>3</modBC><vBC>7.50</vBC><pICMS>18.00</pICMS>"
               "<vICMS>1.35</vICMS></ICMS00>";
  n.itens.push_back(cst00);
  TImportacaoNFe imp = Carrega(n);
  // The header can be unset, as after a refused file, so it is checked before being dereferenced.
  ASSERT_TRUE(imp.cdsNotaEntrada);
  const TNotaImportacao& h = *imp.cdsNotaEntrada;
  EXPECT_EQ(h.numero, 4321);
  EXPECT_EQ(h.serie, 1);
  EXPECT_EQ(h.chave_autorizacao, "35250322333444000155550010000043211000043212");
  EXPECT_EQ(h.cnpj_destinatario, "11111111000111");
  EXPECT_EQ(h.natureza_operacao, "COMPRA PARA REVENDA");
  EXPECT_EQ(h.data_emissao.date(), QDate(2025, 3, 10));
  EXPECT_EQ(h.cfop, "5405");  // the first item's
  // Compared as one vector with exact equality, which works because both sides are doubles read
  // from the same decimal texts. The order of the fields here must follow the order of the numbers
  // below.
  const std::vector<double> totais{h.valor_base_icms, h.valor_icms, h.valor_base_icms_sub, h.valor_icms_sub,
                                   h.valor_produtos, h.valor_frete, h.valor_seguro, h.valor_desconto,
                                   h.valor_ipi, h.valor_pis, h.valor_cofins, h.valor_despesas, h.valor_total};
  EXPECT_EQ(totais, (std::vector<double>{100, 18, 5, 1, 120, 3, 1, 2, 4, 1.98, 9.12, 0.5, 127.5}));
  EXPECT_EQ(h.info_complementar, "PEDIDO 77");
  EXPECT_EQ(QStringList({h.fornecedor_cnpj, h.fornecedor_razao, h.fornecedor_nome_fantasia, h.fornecedor_ie,
                         h.fornecedor_telefone, h.fornecedor_cep, h.fornecedor_logradouro, h.fornecedor_end_numero,
                         h.fornecedor_end_complemento, h.fornecedor_bairro, h.fornecedor_cidade, h.fornecedor_uf}),
            QStringList({"22333444000155", "DISTRIBUIDORA DE BEBIDAS SA", "DISTRIB", "123456789111", "1133334444",
                         "01310100", "RUA DAS FLORES", "100", "GALPAO 2", "CENTRO", "SAO PAULO", "SP"}));
  EXPECT_EQ(h.fornecedor_cod_ibge, 3550308);
  // 2 for this normal-regime issuer; the note with crt 1 in the next test gives 0.
  EXPECT_EQ(imp.regime_fornecedor, 2);
  EXPECT_EQ(QStringList({h.transportador_cnpj, h.transportador_razao, h.transportador_ie, h.transportador_endereco,
                         h.transportador_cidade, h.transportador_uf}),
            QStringList({"33444555000166", "TRANSPORTES LTDA", "987654", "AV B, 20", "Campinas", "SP"}));
  EXPECT_EQ(h.transp_quantidade_volumes, 2);
  EXPECT_EQ(QStringList({h.transp_especie, h.transp_marca, h.transp_numero_volumes}),
            QStringList({"CAIXA", "MX", "7"}));
  EXPECT_DOUBLE_EQ(h.transp_peso_liquido, 10.5);
  EXPECT_DOUBLE_EQ(h.transp_peso_bruto, 11.25);
  EXPECT_EQ(h.transp_modalidade, 0);
  EXPECT_TRUE(h.transp_placa.isEmpty() && h.transp_placa_uf.isEmpty() && h.transp_rntc.isEmpty());
  EXPECT_EQ(h.numero_fatura, "4321");

  ASSERT_EQ(imp.cdsNotaEntradaItem.size(), 2u);
  const TItemImportacao& a = imp.cdsNotaEntradaItem[0];
  EXPECT_EQ(a.item, 1);
  EXPECT_EQ(QStringList({a.codigo, a.codigo_ean, a.descricao, a.ncm, a.cfop, a.unidade, a.cest,
                         a.complemento_descricao}),
            QStringList({"A1", "7891234567895", "CERVEJA LATA 350ML", "22030000", "5405", "CX", "0302100",
                         "LOTE 9"}));
  EXPECT_DOUBLE_EQ(a.quantidade, 2);
  EXPECT_DOUBLE_EQ(a.valor_unitario, 60);
  EXPECT_DOUBLE_EQ(a.valor_total, 120);
  EXPECT_EQ(a.cst_icms, 60);
  // A normal-regime issuer states a CST, and the CSOSN is derived from it: 60 gives 500 here, and
  // 00 gives 102 for the second item.
  EXPECT_EQ(a.csosn, 500);
  EXPECT_EQ(a.cst_pis, 1);
  EXPECT_EQ(a.cst_cofins, 1);
  EXPECT_DOUBLE_EQ(a.pis_aliq, 1.65);
  EXPECT_DOUBLE_EQ(a.cofins_aliq, 7.6);
  // The fraction starts at 1, so the stock units equal the note's quantity and the cost is 120 /
  // (2 x 1) = 60 a unit.
  EXPECT_DOUBLE_EQ(a.fracao, 1);
  EXPECT_DOUBLE_EQ(a.qtde_frac, 2);
  EXPECT_DOUBLE_EQ(a.custonf, 120);
  EXPECT_DOUBLE_EQ(a.vlr_frac_custonf, 60);
  // Loading marks nothing as found and sets no type; both wait for VerificaProdutos.
  EXPECT_FALSE(a.flag_encontrado);
  EXPECT_TRUE(a.tipo_item.isEmpty());

  const TItemImportacao& b = imp.cdsNotaEntradaItem[1];
  EXPECT_EQ(b.codigo_ean, "B22");  // "SEM GTIN": the supplier's code
  // CST 00 is a real value here, kept apart from having no CST, which the Simples Nacional test
  // sees as an empty optional.
  EXPECT_EQ(b.cst_icms, 0);
  EXPECT_EQ(b.csosn, 102);
  EXPECT_EQ(b.icms_origem, 2);
  EXPECT_DOUBLE_EQ(b.icms_aliq, 18);
  EXPECT_DOUBLE_EQ(b.valor_icms, 1.35);
  EXPECT_DOUBLE_EQ(b.valor_base_icms, 7.5);
  EXPECT_DOUBLE_EQ(b.custonf, 7);  // without the company's taxes setting: product less discount
  // 7.50 - 0.50 = 7.00, over 5 units.
  EXPECT_DOUBLE_EQ(b.vlr_frac, 1.4);
  // Equal to the second item's code, not to the first one's 500.
  EXPECT_EQ(imp.CSOSN, "102");

  ASSERT_EQ(imp.cdsDocRef.size(), 2u);
  // The two kinds of reference fill different fields: an NF-e has its key, an ECF document has
  // numero_ecf and numero_cupom_ecf.
  EXPECT_EQ(imp.cdsDocRef[0].tipo_doc, "NFE");
  EXPECT_EQ(imp.cdsDocRef[0].chave_nfe, "35250111111111000111550010000000011000000010");
  EXPECT_EQ(imp.cdsDocRef[1].tipo_doc, "ECF");
  EXPECT_EQ(imp.cdsDocRef[1].numero_ecf, 3);
  EXPECT_EQ(imp.cdsDocRef[1].numero_cupom_ecf, 123);
  ASSERT_EQ(imp.cdsDuplicata.size(), 2u);
  // Index 1 checks that the second instalment has values of its own rather than the first one's.
  EXPECT_EQ(imp.cdsDuplicata[1].numero_duplicata, "002");
  EXPECT_EQ(imp.cdsDuplicata[1].data_vencimento, QDate(2025, 5, 10));
  EXPECT_DOUBLE_EQ(imp.cdsDuplicata[1].valor, 67.5);
}

TEST_F(CarregaNFe, SimplesNacionalNoteWithoutCarrierOrFreight) {
  NotaXml n;
  n.crt = "1";
  n.modFrete = "9";
  // Carrier, referenced documents and instalments are blocks that an NF-e may leave out; the
  // import must then give empty fields and lists, not an error.
  n.transporta.clear();
  n.refs.clear();
  n.cobr.clear();
  // A Simples Nacional issuer states the CSOSN itself, so it is taken as given and the item has no
  // CST at all.
  n.itens[0].icms = "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>";
  TImportacaoNFe imp = Carrega(n);
  const TNotaImportacao& h = *imp.cdsNotaEntrada;
  EXPECT_EQ(imp.regime_fornecedor, 0);
  EXPECT_EQ(imp.cdsNotaEntradaItem[0].csosn, 102);
  EXPECT_FALSE(imp.cdsNotaEntradaItem[0].cst_icms.has_value());
  EXPECT_EQ(h.transp_modalidade, 9);
  EXPECT_TRUE(h.transportador_cnpj.isEmpty() && h.transportador_razao.isEmpty());
  EXPECT_TRUE(imp.cdsDocRef.empty() && imp.cdsDuplicata.empty());
  // Never pending for a carrier it has not.
  EXPECT_FALSE(imp.CadastrosPendentes().transportador);
}

TEST_F(CarregaNFe, CostTakesTheItemsTaxesAndExpensesWhenTheCompanySaysSo) {
  // Set before loading, because the cost is already worked out when Carrega returns.
  tdb.Exec("update empresas set inserir_custos_impostos_importacao_nfe = true");
  NotaXml n;
  // A reference, so the assignments below change the note's own item and not a copy.
  ItemXml& i = n.itens[0];
  i.vFrete = "3.00";
  i.vOutro = "0.50";
  i.vSeg = "1.00";
  i.vDesc = "2.00";
  i.vIPI = "4.00";
  i.icms = "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100</vBC><pICMS>18</pICMS><vICMS>18</vICMS>"
           "<modBCST>4</modBCST><pMVAST>40</pMVAST><vBCST>5</vBCST><pICMSST>18</pICMSST><vICMSST>1.25</vICMSST>"
           "</ICMS10>";
  TImportacaoNFe imp = Carrega(n);
  const TItemImportacao& it = imp.cdsNotaEntradaItem[0];
  // Product, freight, other expenses, insurance, substitution ICMS and IPI, less the discount:
  // 127.75. The item's own ICMS of 18 is not added, since that tax is already inside the product's
  // price.
  EXPECT_DOUBLE_EQ(it.custonf, 120 + 3 + 0.5 + 1 + 1.25 + 4 - 2);
  // (120 - 2) / 2 = 59. The company's setting changes custonf and leaves vlr_frac without taxes
  // and expenses.
  EXPECT_DOUBLE_EQ(it.vlr_frac, 59);  // price per stock unit: product less discount
  EXPECT_EQ(it.csosn, 500);           // CST 10 of a normal-regime issuer
  EXPECT_DOUBLE_EQ(it.mvast, 40);
}

TEST_F(CarregaNFe, AnExternalEntityIsNeitherFetchedNorExpanded) {
  // The file exists and holds a marker, so the marker's absence later cannot be put down to a path
  // that did not open.
  QFile segredo(QDir(pasta.path()).filePath("segredo.txt"));
  segredo.open(QIODevice::WriteOnly);
  segredo.write("SEGREDO-DO-SERVIDOR");
  segredo.close();
  NotaXml n;
  // Two entities are declared: xxe points to the file on disk, eco is plain text inside the DTD.
  // They check separate things, fetching from outside and expanding within the document.
  n.prologo = "<!DOCTYPE nfeProc [<!ENTITY xxe SYSTEM \"file://" + segredo.fileName().toStdString() +
              "\"><!ENTITY eco \"EXPANDIDO\">]>";
  n.xNome = "FORNECEDOR &xxe;&eco;";
  // Signed as the entities stand: what is checked is the text, unexpanded.
  n.assinada = false;
  // Created here and not through Carrega, so that the test still holds the object after the
  // exception and can look at its header.
  TImportacaoNFe imp(db, 1, 5);
  std::string erro;
  try {
    // If no exception came, erro would stay empty and the search for 'assinatura' below would fail
    // the test.
    imp.CarregaArquivo(Escreve(n));
  } catch (const std::exception& e) {
    erro = e.what();
  }
  // Refused for its signature; nothing of the file was fetched or expanded.
  EXPECT_NE(erro.find("assinatura"), std::string::npos) << erro;
  EXPECT_EQ(erro.find("SEGREDO"), std::string::npos);
  EXPECT_EQ(erro.find("EXPANDIDO"), std::string::npos);
  // A refused file leaves no half-filled header behind.
  EXPECT_FALSE(imp.cdsNotaEntrada);
}

TEST_F(CarregaNFe, SupplierAndCarrierMatchByTheirExactCnpj) {
  // A stored CNPJ is compared as it stands: one that differs matches nothing,
  // an empty one never matches.
  CadastraFornecedor("22333444000199");
  // Supplier 8 has an empty CNPJ and 9 has the carrier's. The one registered above differs from
  // the note's supplier in its last two digits, 99 against 55.
  tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj,"
           " id_usuario_cadastro) values (8, 1, 'T', 'T', '', 5), (9, 1, 'T', 'T', '33444555000166', 5)");
  TImportacaoNFe imp = Carrega(NotaXml{});
  EXPECT_FALSE(imp.cdsNotaEntrada->id_fornecedor_interno);
  EXPECT_EQ(imp.cdsNotaEntrada->id_transportador_interno, 9);
  // Registering adds the supplier only, from the note's data.
  imp.ImportaFornecedorTransportador();
  // The match is run again so that the id of the new row is in the header, from where the query
  // below takes it.
  imp.VerificaFornecedorTransportador();
  ASSERT_TRUE(imp.cdsNotaEntrada->id_fornecedor_interno);
  EXPECT_EQ(Linhas("select nome_fantasia, razao_social, cnpj, inscricao_estadual, endereco_cep, endereco_uf,"
                   " codigo_ibge, tipo_pessoa, id_situacao, id_usuario_cadastro, observacoes from fornecedor"
                   " where id_fornecedor = " + QString::number(*imp.cdsNotaEntrada->id_fornecedor_interno)),
            "DISTRIB/DISTRIBUIDORA DE BEBIDAS SA/22333444000155/123456789111/01310100/SP/3550308/J/4/5/"
            "Fornecedor cadastrado através de importação de NFe");
  // Four rows were there before, so five means one was added: the carrier already matched to 9 is
  // not registered a second time.
  EXPECT_EQ(Linhas("select count(*) from fornecedor"), "5");
}

TEST_F(CarregaNFe, AMissingCarrierIsRegisteredWithItsCityLookedUp) {
  // The country and the state may already be in the database, hence the on conflict. The city
  // takes est_001 from the row found by 'SP' rather than a fixed 26, so it hangs on whatever id
  // the state has.
  tdb.Exec("insert into paises (pai_001, pai_002) values (1058, 'BRASIL') on conflict do nothing;"
           "insert into estados (est_001, est_002, est_003, pai_001) values (26, 'SAO PAULO', 'SP', 1058)"
           " on conflict do nothing;"
           "insert into cidades (cid_001, cid_002, cid_003, est_001) select 9001, 'CAMPINAS', '3509502', est_001"
           " from estados where est_003 = 'SP';");
  CadastraFornecedor();
  TImportacaoNFe imp = Carrega(NotaXml{});
  // The supplier was registered with the note's own CNPJ, so the carrier alone is left pending.
  const TImportacaoNFe::TPendencias p = imp.CadastrosPendentes();
  EXPECT_FALSE(p.fornecedor);
  EXPECT_TRUE(p.transportador);
  imp.ImportaFornecedorTransportador();
  imp.VerificaFornecedorTransportador();
  EXPECT_TRUE(imp.cdsNotaEntrada->id_transportador_interno);
  // The note gives the carrier's city as 'Campinas' and the table has 'CAMPINAS', so the lookup is
  // not put off by case; id 9001 and code 3509502 come from that row. An NF-e has no trade name
  // for a carrier, so its razao_social fills both names. The address stays in one piece, number
  // included.
  EXPECT_EQ(Linhas("select nome_fantasia, razao_social, id_cidade, codigo_ibge, endereco_logradouro,"
                   " endereco_cidade, endereco_uf from fornecedor where cnpj = '33444555000166'"),
            "TRANSPORTES LTDA/TRANSPORTES LTDA/9001/3509502/AV B, 20/Campinas/SP");
}

// ---- matching

struct CasoCasamento {
  const char* nome;
  const char* preparo;    // SQL run before the note is loaded
  bool fornecedor;        // the issuer registered as supplier 7
  const char* cEAN;
  const char* cProd;
  const char* tipo;       // the item's type before matching ("" none)
  const char* esperado;   // tipo/cod_ref_interno/flag/valor_venda/margem
};
// Shows the case's name in failure messages.
void PrintTo(const CasoCasamento& c, std::ostream* os) { *os << c.nome; }

class Casamento : public ImportacaoFixture, public ::testing::WithParamInterface<CasoCasamento> {};

TEST_P(Casamento, FindsTheRegisterTheRulesSay) {
  const CasoCasamento& c = GetParam();
  // Product 20 has a 13-digit barcode and a margin of 30; 21 and 22 have codes of 7 and 14 digits;
  // 23 is priced at 8, below the cost of 10 used here. Raw material 5 has a 13-digit reference.
  // The rows are there in each case, so an item that must stay unmatched does so by the rule and
  // not for want of a candidate.
  tdb.Exec(
      "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_018, fracao, cat_001)"
      " values (20, 1, 'CERVEJA', '7891234567895', 1, 0, 30, 12, 1), (21, 1, 'CURTO', '1234567', 1, 5, 0, 1, 1),"
      " (22, 1, 'LONGO', '12345678901234', 1, 5, 0, 1, 1), (23, 1, 'BARATO', 'P8', 1, 8, 0, 1, 1);"
      "insert into composicao (id_composicao, id_empresa, descricao, codigo_ref, id_unidade, id_setor, fracao)"
      " values (5, 1, 'MALTE', '7890000000017', 1, 1, 2);");
  // Runs after the base rows because several cases link a supplier code to product 21 or 23 or to
  // raw material 5.
  tdb.Exec(c.preparo);
  if (c.fornecedor) CadastraFornecedor();
  NotaXml n;
  n.itens[0].cEAN = c.cEAN;
  n.itens[0].cProd = c.cProd;
  // 2 boxes of 120.00: 60.00 a box before any fraction; one box is the unit
  // here, so the cost per stock unit is 60.00, or 10.00 with the 6-piece case.
  n.itens[0].qCom = "12.0000";
  TImportacaoNFe imp(db, 1, 5);
  // The note goes in as an object and not as a file. nfe is static because the lambda returns a
  // reference to it: a local one would be gone before CarregarNFe read it. SetXMLString gives it
  // the new text in each case.
  imp.CarregarNFe([&] {
    static TNFe nfe;
    nfe.SetXMLString(n.Texto());
    return std::cref(nfe);
  }());
  // Has to come before VerificaProdutos: supplier codes are looked up under the supplier's
  // internal id, which is filled in here.
  imp.VerificaFornecedorTransportador();
  // An empty tipo leaves the item untyped, so that products and raw materials can both be
  // searched.
  if (*c.tipo) imp.cdsNotaEntradaItem[0].tipo_item = QString::fromLatin1(c.tipo);
  imp.VerificaProdutos(false);
  const TItemImportacao& it = imp.cdsNotaEntradaItem[0];
  EXPECT_EQ(QStringLiteral("%1/%2/%3/%4/%5")
                .arg(it.tipo_item, it.cod_ref_interno, it.flag_encontrado ? "S" : "N")
                .arg(it.valor_venda, 0, 'f', 2)
                .arg(it.margem, 0, 'f', 2),
            QString::fromUtf8(c.esperado));
}

// The cost is 120.00 / 12 = 10.00, and a margin of 30 gives 13.00. The stored price of 8.00 is
// below the cost, so it is raised to 10.00 with margin 0. Codes of 7 and 14 digits are not
// searched as barcodes, though the 7-digit product is still found by its supplier code. With no
// type the search reaches raw materials and sets C; with M given it stops at products. An
// unmatched item has its cost as sale price.
INSTANTIATE_TEST_SUITE_P(
    Casos, Casamento,
    ::testing::Values(
        // 12 units of 120.00: cost 10.00 per stock unit.
        CasoCasamento{"ProdutoPorBarrasMargem30", "", false, "7891234567895", "X", "", "M/7891234567895/S/13.00/30.00"},
        CasoCasamento{"PrecoAbaixoDoCustoSobeAoCusto", "insert into materiais_fornecedor values (23, 1, 7, 'P-8')",
                      true, "SEM GTIN", "P-8", "", "M/P8/S/10.00/0.00"},
        CasoCasamento{"Barras7NaoPesquisa", "", false, "1234567", "X", "", "//N/10.00/0.00"},
        CasoCasamento{"Barras14NaoPesquisa", "", false, "12345678901234", "X", "", "//N/10.00/0.00"},
        CasoCasamento{"Barras7MasCodigoDoFornecedor", "insert into materiais_fornecedor values (21, 1, 7, 'F21')",
                      true, "1234567", "F21", "", "M/1234567/S/10.00/0.00"},
        CasoCasamento{"SemTipoAchaMateriaPrima", "", false, "7890000000017", "X", "", "C/7890000000017/S/10.00/0.00"},
        CasoCasamento{"TipoProdutoNaoOlhaMateriaPrima", "", false, "7890000000017", "X", "M", "M//N/10.00/0.00"},
        CasoCasamento{"MateriaPrimaPorCodigoDoFornecedor",
                      "insert into composicao_fornecedor values (5, 1, 7, 'MALTE-1')", true, "SEM GTIN", "MALTE-1",
                      "C", "C/7890000000017/S/10.00/0.00"},
        CasoCasamento{"CodigoDoFornecedorSoComFornecedor",
                      "insert into materiais_fornecedor values (21, 1, 7, 'F21')", false, "SEM GTIN", "F21", "",
                      "//N/10.00/0.00"},
        CasoCasamento{"OutraEmpresaNaoCasa",
                      "insert into empresas (emp_001) values (2); insert into unidades values (1, 2, 'UN', 'UN');"
                      "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001) values"
                      " (1, 2, 'ALHEIO', '7899999999994', 1)",
                      false, "7899999999994", "X", "", "//N/10.00/0.00"}),
    [](const ::testing::TestParamInfo<CasoCasamento>& i) { return std::string(i.param.nome); });

class ItensImportacao : public ImportacaoFixture {
 protected:
  // The base set-up comes first, as registering the supplier needs its database. With the supplier
  // in place, items can be matched by supplier code in the tests below.
  void SetUp() override {
    ImportacaoFixture::SetUp();
    CadastraFornecedor();
  }
};

TEST_F(ItensImportacao, MatchingSendsAsManyStatementsForTwentyItemsAsForTwo) {
  // Products by barcode for the even items, by supplier code for the odd ones.
  tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_018, cat_001)"
           " select 100 + g, 1, 'P' || g, cast(7890000000000 + g as text), 1, 10, 1 from generate_series(0, 19) g;"
           "insert into materiais_fornecedor select 100 + g, 1, 7, 'C' || g from generate_series(0, 19) g"
           " where g % 2 = 1;");
  // Counts the statements one VerificaProdutos call sends for a note of the given size. Loading
  // happens before the counter is first read, so its statements are left out.
  const auto consultas = [&](int itens) {
    NotaXml n;
    n.itens.clear();
    for (int k = 0; k < itens; ++k) {
      ItemXml i;
      i.cProd = "C" + std::to_string(k);
      // Barcodes and supplier codes alternate, so both searches take part even in the note of two
      // items.
      i.cEAN = k % 2 == 0 ? std::to_string(7890000000000LL + k) : "SEM GTIN";
      n.itens.push_back(i);
    }
    TImportacaoNFe imp = Carrega(n);
    const long long antes = ConsultasExecutadas();
    imp.VerificaProdutos(false);
    const long long enviadas = ConsultasExecutadas() - antes;
    // A matching that skipped items would also send few statements, so each item must have been
    // found.
    for (const TItemImportacao& it : imp.cdsNotaEntradaItem) EXPECT_TRUE(it.flag_encontrado) << it.codigo.toStdString();
    return enviadas;
  };
  const long long duas = consultas(2);
  // Guards against a counter that stays at 0, with which the comparison below would hold for no
  // reason.
  EXPECT_GT(duas, 0);
  // Equal counts mean the searches are made for the note as a whole; one query per item would send
  // more for 20.
  EXPECT_EQ(consultas(20), duas);
}

TEST_F(ItensImportacao, AFractionDividesCostAndPricePerStockUnitAndZeroIsRefused) {
  TImportacaoNFe imp = Carrega(NotaXml{});  // 2 boxes, 120.00
  // The cost is still 60 a box, so the price becomes 90 until the fraction changes the cost.
  imp.AlteraMargem(0, 50);
  ASSERT_TRUE(imp.AlteraFracao(0, 12));
  // A reference into the vector, so the later calls show through it. Nothing in this test adds or
  // removes items, which could leave it dangling.
  const TItemImportacao& it = imp.cdsNotaEntradaItem[0];
  // 2 boxes x 12 = 24 units, 120 / 24 = 5 a unit, and 5 x 1.50 = 7.50.
  EXPECT_DOUBLE_EQ(it.qtde_frac, 24);
  EXPECT_DOUBLE_EQ(it.vlr_frac, 5);
  EXPECT_DOUBLE_EQ(it.vlr_frac_custonf, 5);
  EXPECT_DOUBLE_EQ(it.valor_venda, 7.5);  // the margin kept, the price follows
  // Typing the quantity in stock units gives the fraction back.
  ASSERT_TRUE(imp.AlteraQtdeFrac(0, 6));
  // 6 units over 2 boxes make 3 a box, and 120 / 6 = 20 a unit.
  EXPECT_DOUBLE_EQ(it.fracao, 3);
  EXPECT_DOUBLE_EQ(it.vlr_frac, 20);
  // Zero would divide by zero: refused, the item as it was.
  EXPECT_FALSE(imp.AlteraFracao(0, 0));
  EXPECT_FALSE(imp.AlteraQtdeFrac(0, 0));
  // One message for each refusal; the list is compared whole, so a message from the valid edits
  // before would fail here.
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{TextoFracaoInvalida(), TextoFracaoInvalida()}));
  EXPECT_DOUBLE_EQ(it.fracao, 3);
  EXPECT_DOUBLE_EQ(it.qtde_frac, 6);
  // A sale price typed gives the margin; below the cost it is raised to it;
  // with no cost there is no margin to compute.
  imp.AlteraValorVenda(0, 30);
  // 30 over a cost of 20 is a margin of 50.
  EXPECT_DOUBLE_EQ(it.margem, 50);
  imp.AlteraValorVenda(0, 15);
  EXPECT_DOUBLE_EQ(it.valor_venda, 20);
  EXPECT_DOUBLE_EQ(it.margem, 0);
  // Put straight into the item to get a cost of 0; the price of 4 typed next must not divide by
  // it.
  imp.cdsNotaEntradaItem[0].vlr_frac_custonf = 0;
  imp.AlteraValorVenda(0, 4);
  EXPECT_DOUBLE_EQ(it.margem, 0);
}

TEST_F(ItensImportacao, ApplyToAllSpreadsANonZeroMarginOnly) {
  NotaXml n;
  n.itens.push_back(ItemXml{});
  n.itens[1].cProd = "A2";
  n.itens[1].cEAN = "SEM GTIN";
  TImportacaoNFe imp = Carrega(n);
  imp.AlteraMargem(1, 20);
  imp.AplicarEmTodos(0);  // margin 0 on the current item: nothing
  EXPECT_DOUBLE_EQ(imp.cdsNotaEntradaItem[0].margem, 0);
  // Item 1 keeps its 20: spreading a 0 would have wiped the margins already typed.
  EXPECT_DOUBLE_EQ(imp.cdsNotaEntradaItem[1].margem, 20);
  imp.AplicarEmTodos(1);
  EXPECT_DOUBLE_EQ(imp.cdsNotaEntradaItem[0].margem, 20);
  // The price is worked out again along with the margin: 60 x 1.20 = 72.
  EXPECT_DOUBLE_EQ(imp.cdsNotaEntradaItem[0].valor_venda, 72);
}

TEST_F(ItensImportacao, ValidationListsWhatBlocksTheItems) {
  NotaXml n;
  n.itens.push_back(ItemXml{});
  n.itens[1].cProd = "A2";
  TImportacaoNFe imp = Carrega(n);
  EXPECT_FALSE(imp.ValidarItens());
  // While types are missing the message names that alone; price and category come up once the
  // items are typed. back() takes the newest message, as earlier ones stay in the list.
  EXPECT_EQ(msgs.Textos().back(), "Produtos sem tipo! \nFavor corrigir para continuar.");
  // A product whose price is its cost, and one without category.
  imp.AlteraTipoItem(0, "M");
  imp.AlteraTipoItem(1, "M");
  imp.AlteraCategoria(0, 1);
  imp.AlteraMargem(1, 10);
  EXPECT_FALSE(imp.ValidarItens());
  // Item 0 has a category but its price equals its cost; item 1 has a margin of 10 but no
  // category. The problems sit on different items and still come in one message.
  EXPECT_EQ(msgs.Textos().back(),
            "Produtos preço de venda! \nProdutos sem categoria! \nFavor corrigir para continuar.");
  // An inactive category is refused at once.
  msgs.mensagens.clear();
  // Category 2 is the inactive one. The message comes from this call and not from the validation,
  // and the item is left without a category.
  imp.AlteraCategoria(1, 2);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "ALTERTA");
  EXPECT_FALSE(imp.cdsNotaEntradaItem[1].id_categoria);
  // These two calls supply what was still lacking: a category for item 1 and a margin for item 0.
  imp.AlteraCategoria(1, 1);
  imp.AlteraMargem(0, 10);
  EXPECT_TRUE(imp.ValidarItens());
}

TEST_F(ItensImportacao, RegistersForMissingItemsAreCreatedTogetherAndMatchedAtOnce) {
  NotaXml n;
  n.itens[0].cEAN = "SEM GTIN";
  n.itens[0].cProd = "AB123";  // 5 characters: no barcode, the new id is the code
  n.itens[0].uCom = "fd";
  n.itens.push_back(ItemXml{});
  // This item has a barcode, so its reference code will be the barcode and not a new id.
  n.itens[1].cProd = "MP9";
  n.itens[1].cEAN = "7890000000024";
  TImportacaoNFe imp = Carrega(n);
  imp.AlteraTipoItem(0, "M");
  // 120 / (2 x 12) = 5.00 a unit; the margin of 40 set next makes the price 7.00.
  imp.AlteraFracao(0, 12);
  imp.AlteraMargem(0, 40);  // cost 5.00 a unit
  imp.AlteraTipoItem(1, "C");
  tdb.Exec("select setval(pg_get_serial_sequence('nota_entrada', 'id_nota_entrada'), 100)");
  // The items come out of this call already marked as found, with no VerificaProdutos after it.
  imp.ImportaProdutos();
  const TItemImportacao& p = imp.cdsNotaEntradaItem[0];
  ASSERT_TRUE(p.flag_encontrado);
  EXPECT_EQ(p.cod_ref_interno, QString::number(*p.id_produto_interno));
  // The unit 'fd' is stored as 'FD'. mat_004 repeats the new id, mat_008 is the price of 7.00 and
  // mat_012 the cost of 5.00. Codes 500 and 60 are those of the note's item. The join also
  // compares emp_001, because two companies can have units with the same id.
  EXPECT_EQ(Linhas("select mat_003, mat_004, mat_008, mat_012, mat_018, cat_001, u.uni_003, id_fornecedor, fracao,"
                   " cso_codigo, cst_consumidor, m.sit_001 from materiais m join unidades u on u.uni_001 = m.uni_001"
                   " and u.emp_001 = m.emp_001 where mat_001 = " + QString::number(*p.id_produto_interno)),
            QStringLiteral("CERVEJA LATA 350ML/%1/7.00/5.00/40.0000/1/FD/7/12.0000/500/60/4")
                .arg(*p.id_produto_interno));
  // The supplier's own code is linked to the new product, so a later note from supplier 7 can be
  // matched by AB123.
  EXPECT_EQ(Linhas("select codigo_fornecedor, id_fornecedor from materiais_fornecedor"), "AB123/7");
  const TItemImportacao& c = imp.cdsNotaEntradaItem[1];
  ASSERT_TRUE(c.flag_encontrado);
  EXPECT_EQ(c.tipo_item, "C");
  // The raw material's fraction stayed at 1, so its cost is 120 / 2 = 60.00.
  EXPECT_EQ(Linhas("select descricao, codigo_ref, valor_custo from composicao where codigo_ref = '7890000000024'"),
            "CERVEJA LATA 350ML/7890000000024/60.00");
  EXPECT_EQ(Linhas("select codigo_fornecedor from composicao_fornecedor"), "MP9");
  // A register failing halfway takes the click's others with it.
  tdb.Exec("delete from materiais_fornecedor; delete from composicao_fornecedor;"
           "delete from materiais where mat_001 > 11; delete from composicao where id_composicao > 1;"
           "create function falha_composicao() returns trigger language plpgsql as $$"
           " begin raise exception 'disco cheio'; end $$;"
           "create trigger falha before insert on composicao for each row execute function falha_composicao();");
  // The registers were just deleted, so this puts the items back to not found and gives the next
  // call something to create.
  imp.VerificaProdutos(false);
  EXPECT_THROW(imp.ImportaProdutos(), EDatabaseError);
  // The trigger stops the raw material, not the product, so a product left here would mean the two
  // were saved apart.
  EXPECT_EQ(Linhas("select count(*) from materiais where mat_001 > 11"), "0");
  // The unit was committed with the first click, so undoing the second one leaves it in place.
  EXPECT_EQ(Linhas("select count(*) from unidades where uni_003 = 'FD'"), "1");
}

}  // namespace
