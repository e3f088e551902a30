// The NFC-e built from a sale's values: fixture sales signed, valid against the
// official schema and verified by xmlsec1; the interstate-destination group and
// its CFOP list; the payment and card tables; refusals before anything is sent;
// the actions against the local tax authority and the receipt printed, its QR
// code read back from what reached the queue.
#include <cups/cups.h>

#include <QFile>
#include <QSqlDatabase>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "CupsPrivado.h"
#include "EstacaoNFCe.h"
#include "Funcao_DB.h"
#include "PdfTeste.h"
#include "TestDatabase.h"
#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuNFeDANFCeFortes.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "autoridade_nfe_teste.h"
#include "uAutorizarNFCe.h"

using namespace estacao_nfce;
namespace fs = std::filesystem;

namespace {

// Rounds to the nearest raw unit instead of truncating, so a value binary cannot hold exactly,
// such as 33.33, still gives the intended amount.
Currency M(double v) { return Currency::FromRaw(std::llround(v * Currency::kScale)); }

// One unit of an item taxed on its whole price. Cases that need something else, such as a reduced
// base, overwrite the fields afterwards, and nothing is recomputed when they do.
TProdutoNFCe Produto(const char* descricao, double total, const char* cst, double aliquota = 0,
                     const char* cfop = "5102") {
  TProdutoNFCe p;
  p.codigo = "1";
  p.descricao = descricao;
  p.NCM = "21069090";
  p.CFOP = cfop;
  p.unidade = "UN";
  p.quantidade = M(1);
  p.unitario = total;
  p.arredTrunc = "A";
  p.total_item = M(total);
  p.ICMS_Origem = "0";
  p.ICMS_CSTCSOSN = cst;
  p.ICMS_Perc = M(aliquota);
  p.ICMS_vBC = M(total);
  // The rate is a percentage, so total times rate is already in cents: 100 at 12 gives 1200,
  // rounded there and divided to 12.00.
  p.ICMS_Valor = M(std::round(total * aliquota) / 100);
  p.PIS_CST = "49";
  p.COFINS_CST = "49";
  return p;
}

class NFCeVenda : public EstacaoNFCe {
 protected:
  // The station is configured before the connection opens, and the same connection is then
  // registered as the main one, so the note under test and code that asks for the main connection
  // see one database.
  void SetUp() override {
    EstacaoNFCe::SetUp();
    ConfiguraEstacao();
    db = tdb.Open(QStringLiteral("conexao_autorizar"));
    DefineConexaoPrincipal(db);
  }
  // Order matters: Qt wants no QSqlDatabase handle left when removeDatabase runs. The note, built
  // on the connection, goes first, then the registered main connection, then the fixture's own
  // handle; only after that is the name removed and the base torn down.
  void TearDown() override {
    a.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_autorizar"));
    EstacaoNFCe::TearDown();
  }
  // A sale of the test company, regime 1 (Simples) or 3, numbered n.
  AutorizarNFCe& Venda(int regime, int n = 123) {
    // Replaces the note of the previous call, so a reference returned earlier is dangling from
    // here on. Tests that loop over cases take a new reference on each turn.
    a = std::make_unique<AutorizarNFCe>(db);
    AutorizarNFCe& v = *a;
    v.emit_CNPJ = "12345678000195";
    v.emit_uf = "SP";
    // The first two digits, 35, are the state code that Chave() puts in the access key by default;
    // a test that moves the issuer to another state has to change both.
    v.emit_cod_municip = "3550308";
    v.emit_InscEst = "110042490114";
    v.emit_razao_social = "RESTAURANTE EXEMPLO LTDA";
    v.emit_fantasia = "CANTINA EXEMPLO";
    v.emit_fone = "1133334444";
    v.emit_cep = "01001000";
    v.emit_logradouro = "RUA DAS FLORES";
    v.emit_numero = "100";
    v.emit_bairro = "CENTRO";
    v.emit_cidade = "SAO PAULO";
    v.emit_RegTrib = regime;
    v.numero_nfce = n;
    // The code is obtained at run time and is part of the access key, so a test that needs the key
    // in advance reads it back from the note, as Chave() does.
    v.numero_cnf = SortearCodigoNumerico(n);
    v.serie_nfce = 1;
    // Starts with no address at all. Cases with a consumer call this again with theirs, and the
    // later call is the one that counts.
    v.addLocalEntrega("", "", "", "", "", "", "");
    return v;
  }
  // The note built and signed with the action that touches nothing outside.
  std::string Assinada(AutorizarNFCe& v) {
    // Returns the signed XML, or whatever was filled in before a failure. The failure is recorded
    // with EXPECT because GoogleTest's fatal assertions cannot be used in a function that returns
    // a value; callers that go on to parse the result check for empty first.
    int cod = 0;
    QString msg, chave, xml;
    // This same action prints when a DANFE component is attached, as the contingency test further
    // down shows; detaching it keeps the signing free of any printer.
    v.FVURuNFe().SetDANFE(nullptr);
    EXPECT_NO_THROW(v.transmitir(cod, msg, chave, xml, taEvNFCeSugOffLine));
    return xml.toStdString();
  }
  bool AssinaturaConfere(const std::string& xml) {
    const std::string arquivo = pasta + "assinado.xml";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before xmlsec1 opens it.
    std::ofstream(arquivo, std::ios::binary) << xml;
    // The signature refers to infNFe through its Id attribute. Without a DTD xmlsec1 does not know
    // that attribute is an identifier, so it has to be named here with its namespace or the
    // reference would not resolve. The chain is checked against the test authority's certificate.
    const std::string cmd = "xmlsec1 --verify --trusted-pem '" + AC().CA() +
                            "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + arquivo +
                            "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  // Gives an empty string for a valid note and xmllint's messages for an invalid one, so comparing
  // the result with "" puts the reason in the test's output. The tool runs a second time, to
  // capture its text, only after the first run fails.
  std::string ErroSchema(const std::string& xml) {
    const std::string arquivo = pasta + "nota.xml";
    std::ofstream(arquivo, std::ios::binary) << xml;
    const std::string cmd = "xmllint --noout --schema '" + std::string(QUORVI_SCHEMAS_NFE) +
                            "/nfe_v4.00.xsd' '" + arquivo + "' 2>&1";
    if (std::system((cmd + " >/dev/null").c_str()) == 0) return std::string();
    return teste::SaidaDe({"sh", "-c", cmd});
  }
  // Members are destroyed in reverse order: the note, then the connection, then the database, the
  // same dependency that TearDown follows.
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  std::unique_ptr<AutorizarNFCe> a;
};

// Each case fills a new note, signs it and puts the same XML through three checks: the schema, the
// signature and the literal fragments in contem. The fragments must match the serialised form
// exactly, decimals included.
TEST_F(NFCeVenda, FixtureSalesGiveSignedNotesValidAgainstTheSchema) {
  struct Caso {
    const char* nome;
    int regime;
    std::function<void(AutorizarNFCe&)> prepara;
    std::vector<std::string> contem;
  };
  const Caso casos[] = {
      {"simples, cash", 1,
       [](AutorizarNFCe& v) {
         v.addProduto(Produto("PRATO EXECUTIVO", 25, "102"));
         v.addFormasPagto(1, M(25), 999, "", "", "", 0, "");
         v.addTotais({}, {}, {}, M(25), {}, {}, {});
       },
       {"<CSOSN>102</CSOSN>", "<tPag>01</tPag>", "<vNF>25.00</vNF>"}},
      {"normal regime, CST 20 with reduction, TEF receipt, credit card", 3,
       [](AutorizarNFCe& v) {
         TProdutoNFCe p = Produto("PICANHA", 100, "20", 18);
         // A reduction of 33.33 % leaves 66.67 of the 100.00 as base, and 18 % of that is 12.0006,
         // so 12.00. Produto() had set the base to 100.00 and the tax to 18.00, hence the three
         // overrides. The percentage is written with four decimals, the amounts with two.
         p.ICMS_pRedBC = M(33.33);
         p.ICMS_vBC = M(66.67);
         p.ICMS_Valor = M(12);
         v.addProduto(p);
         // The brand letter "V" must come out as tBand 01, and the 1 after the authorisation code
         // as tpIntegra.
         v.addFormasPagto(3, M(100), 999, "60701190000104", "V", "123456", 1, "");
         v.addTotais({}, {}, {}, M(100), {}, {}, {});
         v.InfTransTef = "COMPROVANTE TEF VIA CLIENTE";
         v.infAdicCFe = "Federal R$ 1,00";
       },
       {"<CST>20</CST>", "<pRedBC>33.3300</pRedBC>", "<vBC>66.67</vBC>", "<vICMS>12.00</vICMS>", "<tBand>01</tBand>",
        "<cAut>123456</cAut>", "<tpIntegra>1</tpIntegra>", "COMPROVANTE TEF VIA CLIENTE"}},
      {"debit X not integrated, code 10 with its name, consumer with full address", 1,
       [](AutorizarNFCe& v) {
         v.addProduto(Produto("SUCO", 8, "102"));
         v.addProduto(Produto("BOLO", 12, "500"));
         // Brand "X" with integration 2 must leave a card group holding tpIntegra alone: the CNPJ
         // and the code 999 given here do not reach the XML. The two items, 8.00 and 12.00, and
         // the two payments of 10.00 both come to 20.00.
         v.addFormasPagto(4, M(10), 999, "60701190000104", "X", "999", 2, "");
         v.addFormasPagto(10, M(10), 999, "", "", "", 0, "PIX DA CASA");
         v.addTotais(M(1), M(1), {}, M(20), {}, {}, {});
         v.dest_CNPJCPF = "52998224725";
         v.dest_Nome = "ANA SOUZA";
         v.addLocalEntrega("RUA A", "10", "", "CENTRO", "SAO PAULO", "SP", "3550308");
       },
       {"<tPag>04</tPag><vPag>10.00</vPag><card><tpIntegra>2</tpIntegra></card>", "<xPag>PIX DA CASA</xPag>", "<CPF>52998224725</CPF>",
        "<enderDest><xLgr>RUA A</xLgr>"}},
      {"consumer without a full address", 1,
       [](AutorizarNFCe& v) {
         v.addProduto(Produto("CAFE", 5, "102"));
         v.addFormasPagto(1, M(5), 999, "", "", "", 0, "");
         v.addTotais({}, {}, {}, M(5), {}, {}, {});
         v.dest_CNPJCPF = "52998224725";
         v.dest_Nome = "ANA SOUZA";
         // The empty number is what makes this address incomplete; the empty complement does not,
         // since the case above lacks it too and still gets its enderDest.
         v.addLocalEntrega("RUA A", "", "", "CENTRO", "SAO PAULO", "SP", "3550308");
       },
       {"<CPF>52998224725</CPF>"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    AutorizarNFCe& v = Venda(c.regime);
    c.prepara(v);
    const std::string xml = Assinada(v);
    // Fatal, because the checks below would only repeat the failure on an empty document.
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(ErroSchema(xml), "");
    EXPECT_TRUE(AssinaturaConfere(xml));
    for (const std::string& s : c.contem) EXPECT_NE(xml.find(s), std::string::npos) << s << "\n" << xml;
    // Without a full address the consumer keeps only the issuer's state.
    if (std::string(c.nome) == "consumer without a full address") {
      EXPECT_TRUE(v.logradouro.isEmpty());
      EXPECT_EQ(v.estado, "SP");
    }
    // Only this case sets both texts. The additional information has to come before the TEF
    // receipt, although the case assigns them the other way round.
    if (c.regime == 3) {
      EXPECT_LT(xml.find("Federal R$ 1,00"), xml.find("COMPROVANTE TEF"));
    }
  }
}

// With a total of 100.00 the expected amounts read as percentages: 2.00 for the fund in both
// states, and 18.00 for SP against 22.00 for RJ. The second follows the consumer's state and not
// the 12 % set on the item.
TEST_F(NFCeVenda, InterstateDestinationGroupOfTheNormalRegime) {
  struct Caso {
    int regime;
    const char* cst;
    const char* cfop;
    const char* uf;  // the consumer's state
    const char* fcp;     // vFCPUFDest; nullptr: no group
    const char* remet;   // vICMSUFRemet
  };
  // The first two rows give the group. The others take it away one condition at a time: the CST
  // (40, 41), the CFOP (5902, 6929, 1414) and last the tax regime.
  for (const Caso c : {Caso{3, "00", "5102", "SP", "2.00", "18.00"}, {3, "00", "5405", "RJ", "2.00", "22.00"},
                       {3, "40", "5102", "SP", nullptr, nullptr}, {3, "41", "5102", "SP", nullptr, nullptr},
                       {3, "00", "5902", "SP", nullptr, nullptr}, {3, "00", "6929", "SP", nullptr, nullptr},
                       {3, "00", "1414", "SP", nullptr, nullptr}, {1, "102", "5102", "SP", nullptr, nullptr}}) {
    SCOPED_TRACE(std::string(c.cst) + "/" + c.cfop + "/" + c.uf);
    AutorizarNFCe& v = Venda(c.regime);
    TProdutoNFCe p = Produto("ITEM", 100, c.cst, 12, c.cfop);
    v.addProduto(p);
    v.addFormasPagto(1, M(100), 999, "", "", "", 0, "");
    v.addTotais({}, {}, {}, M(100), {}, {}, {});
    v.dest_CNPJCPF = "52998224725";
    v.dest_Nome = "ANA SOUZA";
    v.addLocalEntrega("RUA A", "10", "", "CENTRO", "CIDADE", c.uf, "3304557");
    const std::string xml = Assinada(v);
    if (c.fcp) {
      EXPECT_NE(xml.find(std::string("<vFCPUFDest>") + c.fcp + "</vFCPUFDest>"), std::string::npos) << xml;
      EXPECT_NE(xml.find(std::string("<vICMSUFRemet>") + c.remet + "</vICMSUFRemet>"), std::string::npos);
    } else {
      EXPECT_EQ(xml.find("<vFCPUFDest>2.00"), std::string::npos);
    }
    // The list depends on the CFOP alone, so it is checked on every row, including those where the
    // CST or the regime removes the group while 5102 itself would allow it.
    EXPECT_EQ(CFOPSemDifal(c.cfop), std::string(c.cfop) != "5102" && std::string(c.cfop) != "5405");
  }
}

// A note of many items to another state's consumer sends no more statements
// than one of a single item: the state's internal rate is read once.
TEST_F(NFCeVenda, TheConsumersStateRateIsReadOnceForAllItems) {
  // Returns how many statements signing one note takes, for a given number of equal items.
  const auto consultas = [&](int itens) {
    AutorizarNFCe& v = Venda(3);
    for (int i = 0; i < itens; ++i) v.addProduto(Produto("ITEM", 100, "00", 12, "5405"));
    v.addFormasPagto(1, M(100 * itens), 999, "", "", "", 0, "");
    v.addTotais({}, {}, {}, M(100 * itens), {}, {}, {});
    v.dest_CNPJCPF = "52998224725";
    v.dest_Nome = "ANA SOUZA";
    v.addLocalEntrega("RUA A", "10", "", "CENTRO", "CIDADE", "RJ", "3304557");
    // Read after the note is built, so that statements run while preparing it are left out of the
    // difference.
    const long long antes = ConsultasExecutadas();
    const std::string xml = Assinada(v);
    // Shows that the group was really calculated, and so that the rate was needed. Without it, two
    // equal counts could also mean that no rate was ever looked up.
    if (itens == 1) {
      EXPECT_NE(xml.find("<vICMSUFRemet>22.00</vICMSUFRemet>"), std::string::npos);
    }
    return ConsultasExecutadas() - antes;
  };
  EXPECT_EQ(consultas(3), consultas(1));
}

TEST_F(NFCeVenda, RefusalsBeforeAnythingIsSent) {
  struct Caso {
    const char* nome;
    std::function<void(AutorizarNFCe&)> prepara;
    std::string mensagem;
  };
  // Each change breaks a note that is otherwise complete, so the message can only come from that
  // field. Code 102 is accepted under regime 1 and refused under regime 2, which is treated here
  // as the normal regime. The state case also switches to regime 3 and CST 00, the combination for
  // which the consumer's state rate is wanted.
  const Caso casos[] = {
      {"payment code 12", [](AutorizarNFCe& v) { v.aPagto[0].formaPagto = 12; },
       "Forma de Pagamento não cadastrado [12]."},
      {"payment code 0", [](AutorizarNFCe& v) { v.aPagto[0].formaPagto = 0; },
       "Forma de Pagamento não cadastrado [0]."},
      {"origin", [](AutorizarNFCe& v) { v.aProdutos[0].ICMS_Origem = "9"; }, "Origem do Produto não cadastrado [9]."},
      {"CSOSN in the normal regime", [](AutorizarNFCe& v) { v.emit_RegTrib = 2; v.aProdutos[0].ICMS_CSTCSOSN = "102"; },
       "CST/CSOSN do Produto não cadastrado [102]."},
      {"PIS", [](AutorizarNFCe& v) { v.aProdutos[0].PIS_CST = "77"; }, "PIS CST do Produto não cadastrado [77]."},
      {"COFINS", [](AutorizarNFCe& v) { v.aProdutos[0].COFINS_CST = "77"; },
       "COFINS CST do Produto não cadastrado [77]."},
      // The state becomes part of a column name: refused before any SQL.
      {"state", [](AutorizarNFCe& v) { v.emit_RegTrib = 3; v.aProdutos[0].ICMS_CSTCSOSN = "00"; v.estado = "SP; drop table aliquotas"; },
       "UF do consumidor inválida [SP; drop table aliquotas]."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    AutorizarNFCe& v = Venda(1);
    v.addProduto(Produto("ITEM", 10, "102", 18));
    v.addFormasPagto(1, M(10), 999, "", "", "", 0, "");
    v.addTotais({}, {}, {}, M(10), {}, {}, {});
    c.prepara(v);
    const long long antes = ConsultasExecutadas();
    // Starts at a value transmitir would not leave by chance, so the -1 checked below proves that
    // the code was reset before the refusal was raised.
    int cod = 7;
    QString msg, chave, xml;
    try {
      v.transmitir(cod, msg, chave, xml, taEvNFCeNormal);
      ADD_FAILURE() << "sent";
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.mensagem);
    }
    // An unchanged counter means the refusal came before any database statement, not merely before
    // the transmission.
    EXPECT_EQ(ConsultasExecutadas(), antes);
    EXPECT_EQ(cod, -1);
  }
}

// ---- Actions against the local tax authority, printing to a private queue ----

class NFCeAcoes : public TCupsPrivado {
 protected:
  // On a skip the station is never created, which is why TearDown tests the pointer. The queue
  // gets the name that Venda() writes in the station's settings.
  void SetUp() override {
    TCupsPrivado::SetUp();
    if (IsSkipped()) return;
    estacao = std::make_unique<Estacao>();
    estacao->SetUp();
    NovaFila("Caixa");
  }
  void TearDown() override {
    if (estacao) estacao->TearDown();
    estacao.reset();
    TCupsPrivado::TearDown();
  }
  // The sale fixture is held as an object because this class already derives from another fixture,
  // and inheriting both would bring in two test bases. The using declarations open its protected
  // members to the code here.
  struct Estacao : NFCeVenda {
    // GoogleTest leaves TestBody pure virtual, so the struct could not be instantiated without
    // this empty body.
    void TestBody() override {}
    using NFCeVenda::SetUp;
    using NFCeVenda::TearDown;
    using NFCeVenda::Venda;
    using NFCeVenda::pasta;
  };
  // Points the station at the private queue and asks for two copies, the number the tests later
  // read back from the job. The sale is one item of 25.00, paid in cash, under note number 321.
  AutorizarNFCe& Venda() {
    GravaConfigTexto("CAMIMPCAIXA", "Caixa");
    GravaConfigInteiro("edNFCeNumeroVias", 2);
    AutorizarNFCe& v = estacao->Venda(1, 321);
    v.addProduto(Produto("PRATO EXECUTIVO", 25, "102"));
    v.addFormasPagto(1, M(25), 999, "", "", "", 0, "");
    v.addTotais({}, {}, {}, M(25), {}, {}, {});
    return v;
  }
  // The key the note will have (issued now, number 321, series 1).
  static std::string Chave(const AutorizarNFCe& v, int tpEmis = 1, int cUF = 35) {
    // The scripted replies must carry the note's own key, so it is composed beforehand from the
    // same parts. The key holds the year and month of issue but not the time, so calling Now()
    // here and again when the note is issued still agrees.
    return MontarChaveAcesso(cUF, "12345678000195", 1, Now(), 321, tpEmis, v.numero_cnf, 65);
  }
  // The copies each job sent to the queue asked for, in the order sent. The
  // receipt is handed to the scheduler before transmitir returns, so an empty
  // list right after it means nothing was printed.
  static std::vector<int> Copias(const std::string& fila) {
    ipp_t* pedido = ippNewRequest(IPP_OP_GET_JOBS);
    const std::string uri = "ipp://localhost/printers/" + fila;
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    // Without this, Get-Jobs lists only jobs not yet completed, and a receipt already printed
    // would be missing.
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    const char* atributos[] = {"job-id", "copies"};
    // The number of copies is not among the attributes a server returns by default, so it has to
    // be requested by name.
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, atributos);
    // cupsDoRequest frees the request itself, so only the response is deleted further down.
    ipp_t* resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    // One group of attributes per job, in no fixed order, groups apart by a separator.
    std::vector<std::pair<int, int>> trabalhos;  // job id, copies
    // A job that does not report its copies counts as one.
    std::pair<int, int> atual{0, 1};
    bool emTrabalho = false;
    // The loop has no end condition because the end of the list is handled like a separator: the
    // job being collected is stored first, and only then does the loop stop. For job 5 with 2
    // copies, (5, 2) is pushed when the next separator or the end arrives.
    for (ipp_attribute_t* a = ippFirstAttribute(resposta);; a = ippNextAttribute(resposta)) {
      // A separator has no name, and attributes of the operation group describe the reply and not
      // a job; both close whatever job was open.
      if (!a || !ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB) {
        if (emTrabalho) trabalhos.push_back(atual);
        atual = {0, 1};
        emTrabalho = false;
        if (!a) break;
        continue;
      }
      emTrabalho = true;
      const std::string nome = ippGetName(a);
      if (nome == "job-id") atual.first = ippGetInteger(a, 0);
      if (nome == "copies") atual.second = ippGetInteger(a, 0);
    }
    ippDelete(resposta);
    // Job ids grow as jobs are created, so sorting by id restores the order of sending.
    std::sort(trabalhos.begin(), trabalhos.end());
    std::vector<int> r;
    for (const auto& t : trabalhos) r.push_back(t.second);
    return r;
  }
  // The note's QR code as its XML holds it.
  static std::string QRCodeDaNota(const std::string& xml) {
    const auto i = xml.find("<qrCode>"), f = xml.find("</qrCode>");
    if (i == std::string::npos || f == std::string::npos) return {};
    // 8 is the length of the opening tag. The CDATA wrapper, when present, takes 9 characters in
    // front and 3 behind, hence the 12 removed from the length.
    std::string q = xml.substr(i + 8, f - i - 8);
    if (q.starts_with("<![CDATA[") && q.ends_with("]]>")) q = q.substr(9, q.size() - 12);
    return q;
  }
  // Must follow Venda(), since it configures that note's component. The authority starts first
  // because the services table is written from it; the parameters are then cleared and reloaded so
  // that no address from the earlier table stays in use.
  void Iniciar(AutorizarNFCe& v, const teste::AutoridadeNFe::Roteiro& r) {
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    TNFCe& n = v.FVURuNFe();
    n.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(estacao->pasta));
    n.Configuracoes().WebServices().Params().Clear();
    n.CarregarParamsServicos();
  }
  std::unique_ptr<Estacao> estacao;
  // Not reset in TearDown, so it is still there while the station that talks to it is taken down.
  std::unique_ptr<teste::AutoridadeNFe> aut;
};

TEST_F(NFCeAcoes, NormalIsAuthorisedWithItsProtocolAndPrintsTheCopies) {
  AutorizarNFCe& v = Venda();
  const std::string chave = Chave(v);
  Iniciar(v, {{teste::AutoridadeNFe::Responder(
                 teste::kAutorizacao,
                 teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(chave, "", "135240000000321")))}});
  int cod = 0;
  QString msg, ch, xml;
  ASSERT_TRUE(v.transmitir(cod, msg, ch, xml, taEvNFCeNormal));
  EXPECT_EQ(cod, 100);
  EXPECT_EQ(msg, "Motivo: Autorizado o uso da NF-e\r\nMensagem: Autorizado o uso da NF-e(100)\r\n"
                 "Protocolo: 135240000000321");
  EXPECT_EQ(ch.toStdString(), chave);
  EXPECT_NE(xml.toStdString().find("<qrCode>"), std::string::npos);
  EXPECT_TRUE(v.NomeArq.contains("NFCeVenda")) << v.NomeArq.toStdString();
  // Two copies of the receipt on the queue.
  const std::string job = Saida("Caixa", 4000);
  EXPECT_EQ(job.substr(0, 4), "%PDF");
  // One job asking for two copies, not two jobs of one.
  EXPECT_EQ(Copias("Caixa"), std::vector<int>{2});
  // What reached the queue is the receipt's PDF; its QR code is the note's.
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
  const std::string pdf = estacao->pasta + "fila.pdf";
  std::ofstream(pdf, std::ios::binary) << job;
  const std::string qr = QRCodeDaNota(xml.toStdString());
  // If the note had no code, a PDF whose code could not be read would compare equal to it.
  ASSERT_FALSE(qr.empty());
  EXPECT_NE(qr.find(chave), std::string::npos) << qr;
  // The code is decoded from the page that reached the queue and compared whole with the XML, so
  // an error in layout, rendering or escaping shows up here.
  EXPECT_EQ(pdfteste::QRDoPDF(pdf).toStdString(), qr);
}

TEST_F(NFCeAcoes, ARejectionRaisesWithTheAuthoritysText) {
  AutorizarNFCe& v = Venda();
  const std::string chave = Chave(v);
  // The batch itself is processed (104); the refusal, 539, is in the note's own protocol, and that
  // is the one whose text must reach the exception.
  Iniciar(v, {{teste::AutoridadeNFe::Responder(
                 teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado",
                                                        teste::ProtNFe(chave, "", "", 539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso")))}});
  int cod = 0;
  QString msg, ch, xml;
  try {
    v.transmitir(cod, msg, ch, xml, taEvNFCeNormal);
    FAIL() << "authorised";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Rejeição: Duplicidade de NF-e"), std::string::npos) << e.what();
  }
  // The key and the XML are filled in even though the call throws, so the caller can still tell
  // which note was refused.
  EXPECT_EQ(ch.toStdString(), chave);
  EXPECT_FALSE(xml.isEmpty());
}

TEST_F(NFCeAcoes, ContingencySignsValidatesAndPrintsWithNoTraffic) {
  AutorizarNFCe& v = Venda();
  // An empty script: the authority is running but expects nothing, and its request log serves to
  // prove that nothing was sent.
  Iniciar(v, {});
  int cod = 0;
  QString msg, ch, xml;
  // Issued off line by the station's choice, the business rules run first, and
  // São Paulo takes no off-line contingency for consumer notes.
  try {
    v.transmitir(cod, msg, ch, xml, taEvNFCeOffLine);
    ADD_FAILURE() << "issued";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("712-Rejeição: NF-e com contingência off-line"), std::string::npos);
  }
  // Off line after a connection failure: no rules, signed, validated, printed.
  ASSERT_TRUE(v.transmitir(cod, msg, ch, xml, taEvNFCeSugOffLine));
  // Covers both calls above, the refused one and the one that succeeded on the same note. The
  // status code stays at -1 because no authority has answered.
  EXPECT_TRUE(aut->Requisicoes(teste::kAutorizacao).empty());
  EXPECT_EQ(cod, -1);
  EXPECT_NE(xml.toStdString().find("<tpEmis>9</tpEmis>"), std::string::npos);
  EXPECT_NE(xml.toStdString().find("<xJust>Problemas com a conexão de internet</xJust>"), std::string::npos);
  EXPECT_TRUE(v.NomeArq.contains("NFCeContingencia")) << v.NomeArq.toStdString();
  EXPECT_TRUE(QFile::exists(v.NomeArq));
  EXPECT_EQ(Saida("Caixa", 2000).substr(0, 4), "%PDF");
}

TEST_F(NFCeAcoes, ConsultaAsksTheAuthorityByTheKeyAndPrints) {
  AutorizarNFCe& v = Venda();
  const std::string chave = Chave(v);
  // Only the query is scripted; the note is signed again but never submitted for authorisation.
  Iniciar(v, {.consulta = {teste::AutoridadeNFe::Responder(
                  teste::kConsulta, teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave,
                                                         teste::ProtNFe(chave, "", "135240000000777")))}});
  // The authority holds the note (sent before, the answer lost): it is the
  // one signed for the query.
  TNFCe& n = v.FVURuNFe();
  // The signed XML exists only inside transmitir, so it is handed to the authority at the moment
  // the component announces the query. The count is checked first because Items(0) needs a note to
  // be loaded.
  n.OnStatusChange = [&](TObject*) {
    if (n.Status() == stNFeConsulta && n.NotasFiscais().Count() > 0)
      aut->Conhecer(n.NotasFiscais().Items(0).XMLAssinado());
  };
  int cod = 0;
  QString msg, ch, xml;
  ASSERT_TRUE(v.transmitir(cod, msg, ch, xml, taEvNFCeConsulta));
  EXPECT_EQ(cod, 100);
  EXPECT_EQ(msg, "Motivo: Autorizado o uso da NF-e\r\nMensagem: Autorizado o uso da NF-e(100)\r\n"
                 "Protocolo: 135240000000777");
  EXPECT_EQ(ch.toStdString(), chave);
  EXPECT_TRUE(aut->Requisicoes(teste::kAutorizacao).empty());
  const auto consultas = aut->Requisicoes(teste::kConsulta);
  // Fatal, since the next line reads the first element.
  ASSERT_EQ(consultas.size(), 1u);
  EXPECT_NE(consultas[0].corpo.find("<chNFe>" + chave + "</chNFe>"), std::string::npos) << consultas[0].corpo;
  // The authority's protocol is the note's now.
  EXPECT_NE(xml.toStdString().find("<nProt>135240000000777</nProt>"), std::string::npos) << xml.toStdString();
  EXPECT_EQ(Saida("Caixa", 2000).substr(0, 4), "%PDF");
  EXPECT_EQ(Copias("Caixa"), std::vector<int>{2});
}

TEST_F(NFCeAcoes, ConsultaOfANoteTheAuthorityDoesNotHaveFailsAndPrintsNothing) {
  AutorizarNFCe& v = Venda();
  const std::string chave = Chave(v);
  Iniciar(v, {.consulta = {teste::AutoridadeNFe::Responder(
                  teste::kConsulta,
                  teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", chave))}});
  // As with a rejection, the call throws but still fills in the code, the message and the key; the
  // protocol in the message stays empty.
  int cod = 0;
  QString msg, ch, xml;
  try {
    v.transmitir(cod, msg, ch, xml, taEvNFCeConsulta);
    ADD_FAILURE() << "printed as issued";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Rejeição: NF-e não consta na base de dados da SEFAZ");
  }
  EXPECT_EQ(cod, 217);
  EXPECT_EQ(msg, "Motivo: Rejeição: NF-e não consta na base de dados da SEFAZ\r\n"
                 "Mensagem: Rejeição: NF-e não consta na base de dados da SEFAZ(217)\r\nProtocolo: ");
  EXPECT_EQ(ch.toStdString(), chave);
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_TRUE(Copias("Caixa").empty());
}

TEST_F(NFCeAcoes, XmlOffLineSendsTheContingencyNoteWithoutPrinting) {
  // São Paulo refuses consumer notes issued off line (rule 712): a station of
  // Rio de Janeiro, whose authority the local one stands for.
  GravaConfigTexto("CBNFCEUF", "RJ");
  AutorizarNFCe& v = Venda();
  // State, municipality, postcode and registration move together, and the key is built with 33,
  // the first two digits of the new municipality code.
  v.emit_uf = "RJ";
  v.emit_cod_municip = "3304557";
  v.emit_cidade = "RIO DE JANEIRO";
  v.emit_cep = "20010000";
  v.emit_InscEst = "12345674";
  // Checks the test's own data first, so that a bad registration number is not mistaken for a
  // failed transmission.
  ASSERT_TRUE(InscEstadualValida(v.emit_InscEst.toStdString(), "RJ"));
  const std::string chave = Chave(v, 9, 33);
  Iniciar(v, {{teste::AutoridadeNFe::Responder(
                 teste::kAutorizacao,
                 teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(chave, "", "133240000000321")))}});
  {
    // The table of the local authority under Rio de Janeiro's sections too.
    TNFCe& n = v.FVURuNFe();
    const std::string arquivo = n.Configuracoes().Arquivos().GetIniServicos();
    std::ifstream f(arquivo);
    std::string ini((std::istreambuf_iterator<char>(f)), {});
    // Both section prefixes are 9 characters long. The position is not advanced after a
    // replacement, but the new text no longer matches, so the search moves on and ends when no SP
    // section is left.
    for (std::size_t p = 0; (p = ini.find("[NFCe_SP_", p)) != std::string::npos;) ini.replace(p, 9, "[NFCe_RJ_");
    std::ofstream(arquivo) << ini;
    // Iniciar() had already loaded the table as it was before the rename, so the parameters are
    // read again.
    n.Configuracoes().WebServices().Params().Clear();
    n.CarregarParamsServicos();
  }
  int cod = 0;
  QString msg, ch, xml;
  ASSERT_TRUE(v.transmitir(cod, msg, ch, xml, taEvNFCeXmlOffLine)) << msg.toStdString();
  EXPECT_EQ(cod, 100);
  EXPECT_EQ(msg, "Motivo: Autorizado o uso da NF-e\r\nMensagem: Autorizado o uso da NF-e(100)\r\n"
                 "Protocolo: 133240000000321");
  EXPECT_EQ(ch.toStdString(), chave);
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
  EXPECT_NE(xml.toStdString().find("<tpEmis>9</tpEmis>"), std::string::npos);
  EXPECT_TRUE(v.NomeArq.contains("NFCeContingencia")) << v.NomeArq.toStdString();
  // The note is kept in the contingency file like one issued off line, yet no job may reach the
  // queue: this action only transmits.
  EXPECT_TRUE(Copias("Caixa").empty());
}

}  // namespace
