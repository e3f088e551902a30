/*
 * Builds sales in a TCFe model and checks the XML written from them, field by field, with XPath.
 * GerarXML(true) gives the application form, without the values filled in by the device, and
 * GerarXML(false) gives the full form. Both return only the text, so a test that also needs the
 * alerts builds a TCFeW over the model, runs GerarXml, and then reads text and alerts from its
 * Gerador(). Except for the first test, each starts from cfeteste::PreencherVenda, which supplies
 * one item and one payment, and then changes what it wants to study.
 */
#include <gtest/gtest.h>

#include <functional>

#include "VURuCFeW.h"
#include "VURuGerador.h"
#include "cfe_apoio.h"

using namespace VURuCFe;
using cfeteste::M;
using cfeteste::Xml;

namespace {

// The alerts belong to the generator inside the writer, so they are worth reading only after
// GerarXml has run on that same writer.
std::string Alertas(TCFeW& w) { return w.Gerador().ListaDeAlertasTexto(); }

// An empty model must still give the fixed skeleton: number fields come out padded with zeros to
// their full width (14 for CNPJ, 3 for numeroCaixa), and groups with no content, such as pgto,
// appear as empty tags. The entrega group, by contrast, is left out.
TEST(CFeW, ModeloNovoNaFormaDoAplicativo) {
  TCFe c;
  // The whole text is compared, so the order of tags, the XML declaration and the two ways of
  // writing an empty tag (<signAC/> but <IE></IE>) are all pinned here.
  EXPECT_EQ(c.GerarXML(true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.00\"><ide>"
            "<CNPJ>00000000000000</CNPJ><signAC/><numeroCaixa>000</numeroCaixa></ide><emit>"
            "<CNPJ>00000000000000</CNPJ><IE></IE><indRatISSQN>S</indRatISSQN></emit><dest></dest>"
            "<total><vCFeLei12741>0.00</vCFeLei12741></total><pgto></pgto></infCFe></CFe>");
  // A second pass over the same model through TCFeW, because the string returned above carries no
  // alerts.
  TCFeW w(c);
  w.GerarXml(true);
  const std::string a = Alertas(w);
  EXPECT_NE(a.find("signAC"), std::string::npos) << a;
  // An alert names its field as ID:code/tag(description). Searching for the tag with its slash and
  // parenthesis keeps a longer tag that starts with IE from matching. An empty signAC is reported
  // and an empty IE is not.
  EXPECT_EQ(a.find("/IE("), std::string::npos) << a;
}

// The full form of a complete sale: first the order of children in each group, then single values
// by XPath.
TEST(CFeW, VendaCompletaCampoACampo) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  const std::string xml = c.GerarXML(false);
  // ErrosXml returns an empty text when the parser has no complaint. It comes before the XPath
  // checks so that a malformed document shows the parser's message.
  EXPECT_EQ(cfeteste::ErrosXml(xml), "");
  Xml x(xml);
  ASSERT_TRUE(x.Ok());
  // Filhos lists the names of the child elements in document order, parted by blanks, so a
  // missing, extra or moved tag fails the comparison.
  EXPECT_EQ(x.Filhos("/CFe/infCFe"), "ide emit dest det total pgto infAdic");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/ide"),
            "cUF cNF mod nserieSAT nCFe dEmi hEmi cDV tpAmb CNPJ signAC assinaturaQRCODE numeroCaixa");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/emit"), "CNPJ xNome xFant enderEmit IE IM cRegTrib cRegTribISSQN indRatISSQN");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/det/prod"),
            "cProd cEAN xProd NCM CFOP uCom qCom vUnCom vProd indRegra vDesc vItem vRatDesc obsFiscoDet");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/total"), "ICMSTot vCFe DescAcrEntr vCFeLei12741");
  // The values show the formatting rules. Codes are padded with zeros (numeroCaixa 001, nro 007,
  // cAdmC 005) and dates and times lose their separators (20150821, 140509). The number of
  // decimals depends on the field: qCom has four (2.0000), vUnCom two (5.50), pICMS two (18.00)
  // and pPIS four (0.0165). A zero total such as vPISST is written as 0.00 and not dropped.
  struct Caso { const char* xpath; const char* esperado; } casos[] = {
      {"string(/CFe/infCFe/@versao)", "0.07"},
      {"string(/CFe/infCFe/@versaoSB)", "010203"},
      {"string(/CFe/infCFe/@Id)", "CFe35150811111111111111591234567890001234567891"},
      {"string(//ide/cNF)", "000123"},
      {"string(//ide/nCFe)", "000042"},
      {"string(//ide/dEmi)", "20150821"},
      {"string(//ide/hEmi)", "140509"},
      {"string(//ide/tpAmb)", "2"},
      {"string(string-length(//ide/assinaturaQRCODE))", "344"},
      {"string(//ide/numeroCaixa)", "001"},
      {"string(//enderEmit/nro)", "007"},
      {"string(//enderEmit/CEP)", "01310100"},
      {"string(//emit/IE)", "111111111111"},
      {"string(//emit/cRegTrib)", "3"},
      {"string(//emit/cRegTribISSQN)", "6"},
      {"string(//emit/indRatISSQN)", "N"},
      {"string(//dest/CPF)", "11144477735"},
      {"string(//det/@nItem)", "1"},
      {"string(//prod/CFOP)", "5102"},
      {"string(//prod/qCom)", "2.0000"},
      {"string(//prod/vUnCom)", "5.50"},
      {"string(//prod/indRegra)", "A"},
      {"string(//obsFiscoDet/@xCampoDet)", "Cod.Prod"},
      {"string(//ICMS00/pICMS)", "18.00"},
      {"string(//PISAliq/pPIS)", "0.0165"},
      {"string(//COFINSAliq/vCOFINS)", "0.76"},
      {"string(//ICMSTot/vPISST)", "0.00"},
      {"string(//MP/cMP)", "03"},
      {"string(//MP/cAdmC)", "005"},
      {"string(//pgto/vTroco)", "10.50"},
      {"string(//infAdic/infCpl)", "Mesa 4  -  obrigado"},
      {"string(//infAdic/obsFisco/@xCampo)", "xCampo1"},
  };
  // The expression goes into the failure message, since all rows share this one line.
  for (const auto& k : casos) EXPECT_EQ(x.S(k.xpath), k.esperado) << k.xpath;
}

// The same sale as in the previous test, written in the application form. Comparing the child
// lists of the two tests shows which fields the flag removes: vProd, vItem and vRatDesc in prod,
// vICMS in ICMS00, vCFe in total, vTroco in pgto.
TEST(CFeW, FormaDoAplicativoDeixaDeForaOsValoresDoEquipamento) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  const std::string xml = c.GerarXML(true);
  EXPECT_EQ(cfeteste::ErrosXml(xml), "");
  Xml x(xml);
  // The one attribute left is versaoDadosEnt. Id, versao and versaoSB belong to the full form, so
  // a test about them has to call GerarXML(false).
  EXPECT_EQ(x.S("count(/CFe/infCFe/@*)"), "1");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/ide"), "CNPJ signAC numeroCaixa");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/emit"), "CNPJ IE IM cRegTribISSQN indRatISSQN");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/det/prod"), "cProd cEAN xProd NCM CFOP uCom qCom vUnCom indRegra vDesc obsFiscoDet");
  EXPECT_EQ(x.Filhos("//ICMS00"), "Orig CST pICMS");
  EXPECT_EQ(x.Filhos("//PISAliq"), "CST vBC pPIS");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/total"), "DescAcrEntr vCFeLei12741");
  EXPECT_EQ(x.Filhos("/CFe/infCFe/pgto"), "MP");
  // At data version 0.07 the fixture's obsFisco goes inside infAdic in the full form, but is not
  // written in this one.
  EXPECT_EQ(x.Filhos("/CFe/infCFe/infAdic"), "infCpl");
}

// One item changed per case; the item's imposto (or another part) checked by XPath.
struct CasoItem {
  const char* nome;
  // Receives the whole model besides its first item, since some cases change the issuer, the
  // recipient, the delivery address or the data version. It runs on a sale already filled in, so
  // what a case leaves alone keeps the fixture's value.
  std::function<void(TCFe&, TDetCollectionItem&)> preparar;
  // Pairs of an XPath expression and the text it must give. Counts are compared as text too, so
  // "0" stands for an absent tag.
  std::vector<std::pair<const char*, const char*>> esperado;
  const char* alerta;  // a text the alerts must hold, or nullptr for none of the item's
};

// Each row shows how a value in the model picks the group written. With cRegTrib at
// RTSimplesNacional the CSOSN decides: 102 gives ICMSSN102, 900 gives ICMSSN900, and 101 leaves
// ICMS empty. Otherwise the CST decides: 20 shares ICMS00, 40 and 60 share ICMS40, and 10 leaves
// ICMS empty. PIS and COFINS also pick their group by CST: 03 the Qtde group, 49 the SN group, 99
// for PIS and 50 for COFINS the Outr group.
TEST(CFeW, RegimesImpostosEItens) {
  // Conflicts and bad values raise an alert but do not stop the writing. In "PIS Outr em conflito"
  // the fixture's vBC meets a qBCProd of 3: the quantity is written, vBC is dropped and the alert
  // names both pairs. A UF of XX is written as it stands. The version rows set the limits for
  // obsFisco: inside infAdic at 0.07, last under infCFe at 0.08, and nowhere at 0.075. A CNPJCPF
  // of 13 digits is padded to 14 and goes out as CNPJ.
  const std::vector<CasoItem> casos = {
      {"SN 102", [](TCFe& c, TDetCollectionItem& d) { c.Emit.cRegTrib = RTSimplesNacional; d.Imposto.ICMS.CSOSN = csosn102; d.Imposto.ICMS.orig = oeEstrangeiraImportacaoDireta; },
       {{"name(//ICMS/*)", "ICMSSN102"}, {"string(//ICMSSN102/Orig)", "1"}, {"string(//ICMSSN102/CSOSN)", "102"}, {"count(//ICMSSN102/*)", "2"}}, nullptr},
      {"SN 900", [](TCFe& c, TDetCollectionItem& d) { c.Emit.cRegTrib = RTSimplesNacional; d.Imposto.ICMS.CSOSN = csosn900; },
       {{"name(//ICMS/*)", "ICMSSN900"}, {"string(//ICMSSN900/CSOSN)", "900"}, {"string(//ICMSSN900/pICMS)", "18.00"}, {"string(//ICMSSN900/vICMS)", "1.80"}}, nullptr},
      {"SN sem grupo", [](TCFe& c, TDetCollectionItem& d) { c.Emit.cRegTrib = RTSimplesNacional; d.Imposto.ICMS.CSOSN = csosn101; },
       {{"count(//ICMS/*)", "0"}, {"count(//ICMS)", "1"}}, nullptr},
      {"CST 20", [](TCFe&, TDetCollectionItem& d) { d.Imposto.ICMS.CST = cst20; },
       {{"name(//ICMS/*)", "ICMS00"}, {"string(//ICMS00/CST)", "20"}}, nullptr},
      {"CST 40", [](TCFe&, TDetCollectionItem& d) { d.Imposto.ICMS.CST = cst40; },
       {{"name(//ICMS/*)", "ICMS40"}, {"string(//ICMS40/CST)", "40"}, {"count(//ICMS40/*)", "2"}}, nullptr},
      {"CST 60", [](TCFe&, TDetCollectionItem& d) { d.Imposto.ICMS.CST = cst60; },
       {{"name(//ICMS/*)", "ICMS40"}, {"string(//ICMS40/CST)", "60"}}, nullptr},
      {"CST 10 sem grupo", [](TCFe&, TDetCollectionItem& d) { d.Imposto.ICMS.CST = cst10; },
       {{"count(//ICMS/*)", "0"}}, nullptr},
      {"combustível", [](TCFe&, TDetCollectionItem& d) { d.Prod.EhCombustivel = true; d.Prod.vUnCom = 4.4567; },
       {{"string(//prod/vUnCom)", "4.457"}, {"string(//prod/indRegra)", "T"}}, nullptr},
      {"serviço", [](TCFe&, TDetCollectionItem& d) {
         // A filled cNatOp turns the item into a service, so ICMS disappears even when there are
         // no amounts, as the next row shows with cNatOp 2 alone; ISSQN itself needs values as
         // well. The rate has three integer digits, so 2 becomes 002.00, and cNatOp has two, so 1
         // becomes 01.
         d.Imposto.ISSQN.cNatOp = 1; d.Imposto.ISSQN.vAliq = M(2); d.Imposto.ISSQN.vBC = M(10);
         // cMunFG must be a valid municipality code. The row "serviço município inválido" leaves
         // it unset, and there the tag is dropped and alert U06 raised while the rest of ISSQN is
         // still written.
         d.Imposto.ISSQN.vISSQN = M(0.2); d.Imposto.ISSQN.cMunFG = 3550308; d.Imposto.ISSQN.cListServ = "01.07";
         d.Imposto.ISSQN.indIncFisc = iiSim; },
       {{"count(//ICMS)", "0"}, {"string(//ISSQN/vAliq)", "002.00"}, {"string(//ISSQN/cNatOp)", "01"},
        {"string(//ISSQN/cMunFG)", "3550308"}, {"string(//ISSQN/indIncFisc)", "1"}}, nullptr},
      {"serviço sem valores", [](TCFe&, TDetCollectionItem& d) { d.Imposto.ISSQN.cNatOp = 2; },
       {{"count(//ICMS)", "0"}, {"count(//ISSQN)", "0"}}, nullptr},
      {"serviço município inválido", [](TCFe&, TDetCollectionItem& d) { d.Imposto.ISSQN.cNatOp = 1; d.Imposto.ISSQN.vAliq = M(5); },
       {{"string(//ISSQN/vAliq)", "005.00"}, {"count(//ISSQN/cMunFG)", "0"}}, "ID:U06/cMunFG"},
      {"PIS Qtde", [](TCFe&, TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis03; d.Imposto.PIS.qBCProd = M(2); d.Imposto.PIS.vAliqProd = M(0.5); d.Imposto.PIS.vPIS = M(1); },
       {{"name(//PIS/*)", "PISQtde"}, {"string(//PISQtde/qBCProd)", "2.0000"}, {"string(//PISQtde/vAliqProd)", "0.5000"}, {"string(//PISQtde/vPIS)", "1.00"}}, nullptr},
      {"PIS NT", [](TCFe&, TDetCollectionItem& d) { d.Imposto.PIS.CST = pis07; },
       {{"name(//PIS/*)", "PISNT"}, {"string(//PISNT/CST)", "07"}, {"count(//PISNT/*)", "1"}}, nullptr},
      {"PIS SN", [](TCFe&, TDetCollectionItem& d) { d.Imposto.PIS.CST = pis49; },
       {{"name(//PIS/*)", "PISSN"}, {"string(//PISSN/CST)", "49"}}, nullptr},
      {"PIS Outr por valor", [](TCFe&, TDetCollectionItem& d) { d.Imposto.PIS.CST = pis99; },
       {{"name(//PIS/*)", "PISOutr"}, {"string(//PISOutr/vBC)", "10.00"}, {"count(//PISOutr/qBCProd)", "0"}}, nullptr},
      {"PIS Outr em conflito", [](TCFe&, TDetCollectionItem& d) { d.Imposto.PIS.CST = pis99; d.Imposto.PIS.qBCProd = M(3); d.Imposto.PIS.vAliqProd = M(0.1); },
       {{"name(//PIS/*)", "PISOutr"}, {"string(//PISOutr/qBCProd)", "3.0000"}, {"count(//PISOutr/vBC)", "0"}},
       "ID:Q06/PISOutr(PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."},
      {"COFINS Qtde", [](TCFe&, TDetCollectionItem& d) { d.Imposto.COFINS = TCOFINS(); d.Imposto.COFINS.CST = cof03; d.Imposto.COFINS.qBCProd = M(2); d.Imposto.COFINS.vAliqProd = M(0.25); },
       {{"name(//COFINS/*)", "COFINSQtde"}, {"string(//COFINSQtde/vAliqProd)", "0.2500"}, {"string(//COFINSQtde/vCOFINS)", "0.00"}}, nullptr},
      {"COFINS NT e SN", [](TCFe&, TDetCollectionItem& d) { d.Imposto.COFINS.CST = cof06; d.Imposto.PIS.CST = pis49; },
       {{"name(//COFINS/*)", "COFINSNT"}, {"name(//PIS/*)", "PISSN"}}, nullptr},
      {"COFINS SN", [](TCFe&, TDetCollectionItem& d) { d.Imposto.COFINS.CST = cof49; },
       {{"name(//COFINS/*)", "COFINSSN"}}, nullptr},
      {"COFINS Outr em conflito", [](TCFe&, TDetCollectionItem& d) { d.Imposto.COFINS.CST = cof50; d.Imposto.COFINS.qBCProd = M(1); },
       {{"name(//COFINS/*)", "COFINSOutr"}, {"count(//COFINSOutr/qBCProd)", "1"}},
       "ID:S06/COFINSOutr(COFINS outras operações) - As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."},
      {"PISST e COFINSST", [](TCFe&, TDetCollectionItem& d) { d.Imposto.PISST.vBc = M(10); d.Imposto.PISST.pPis = M(0.01); d.Imposto.COFINSST.qBCProd = M(2); },
       {{"string(//PISST/vBC)", "10.00"}, {"string(//PISST/pPIS)", "0.0100"}, {"string(//PISST/vPIS)", "0.00"},
        {"string(//COFINSST/qBCProd)", "2.0000"}, {"count(//COFINSST/vCOFINS)", "0"}, {"count(//COFINSST/vBC)", "0"}}, nullptr},
      {"sem IM", [](TCFe& c, TDetCollectionItem&) { c.Emit.IM = "  "; },
       {{"count(//emit/IM)", "0"}, {"count(//emit/cRegTribISSQN)", "0"}}, nullptr},
      {"CPF de 13 dígitos vira CNPJ", [](TCFe& c, TDetCollectionItem&) { c.Dest.CNPJCPF = "1111111111111"; },
       {{"string(//dest/CNPJ)", "01111111111111"}, {"count(//dest/CPF)", "0"}}, nullptr},
      {"entrega", [](TCFe& c, TDetCollectionItem&) { c.Entrega.xLgr = "Av Brasil"; c.Entrega.nro = "12"; c.Entrega.xBairro = "Jardim"; c.Entrega.xMun = "Campinas"; c.Entrega.UF = "SP"; },
       {{"name(/CFe/infCFe/*[4])", "entrega"}, {"string(//entrega/nro)", "012"}, {"string(//entrega/UF)", "SP"}, {"count(//entrega/xCpl)", "0"}}, nullptr},
      {"entrega com UF inválida", [](TCFe& c, TDetCollectionItem&) { c.Entrega.xLgr = "Av Brasil"; c.Entrega.nro = "12"; c.Entrega.xBairro = "Jardim"; c.Entrega.xMun = "Campinas"; c.Entrega.UF = "XX"; },
       {{"string(//entrega/UF)", "XX"}}, "ID:G07/UF(UF da entrega) - Conteúdo inválido."},
      {"pagamento sem credenciadora", [](TCFe& c, TDetCollectionItem&) { c.Pagto.Items(0)->cAdmC = 0; c.Pagto.Items(0)->cMP = mpValeRefeicao; },
       {{"count(//MP/cAdmC)", "0"}, {"string(//MP/cMP)", "11"}}, nullptr},
      {"0.08: CEST e observações no topo", [](TCFe& c, TDetCollectionItem& d) { c.infCFe.versaoDadosEnt = M(0.08); d.Prod.CEST = "0300700"; },
       {{"string(//prod/CEST)", "0300700"}, {"name(//prod/*[5])", "CEST"}, {"count(//infAdic/obsFisco)", "0"},
        {"string(/CFe/infCFe/obsFisco/@xCampo)", "xCampo1"}, {"name(/CFe/infCFe/*[last()])", "obsFisco"}}, nullptr},
      {"0.07: sem CEST, observações em infAdic", [](TCFe&, TDetCollectionItem& d) { d.Prod.CEST = "0300700"; },
       {{"count(//prod/CEST)", "0"}, {"count(//infAdic/obsFisco)", "1"}, {"count(/CFe/infCFe/obsFisco)", "0"}}, nullptr},
      {"entre 0.07 e 0.08: nenhuma observação", [](TCFe& c, TDetCollectionItem&) { c.infCFe.versaoDadosEnt = M(0.075); },
       {{"count(//obsFisco)", "0"}, {"count(//infAdic)", "1"}}, nullptr},
      {"xCampo longo e vazio", [](TCFe& c, TDetCollectionItem&) { c.InfAdic.obsFisco.Items(0)->xCampo = std::string(21, 'x'); c.InfAdic.obsFisco.New()->xTexto = "t"; },
       {{"count(//infAdic/obsFisco)", "2"}, {"string(//infAdic/obsFisco[2]/@xCampo)", ""}},
       "ID:Z04/xCampo(Campo da observação do fisco) - Tamanho maior que o máximo permitido."},
  };
  // A fresh model for each row, so no change made by one case reaches the next.
  for (const auto& k : casos) {
    TCFe c;
    cfeteste::PreencherVenda(c);
    // The item is passed by reference to the one held in c.Det, so the changes are made in the
    // sale that is written below.
    k.preparar(c, *c.Det.Items(0));
    TCFeW w(c);
    w.GerarXml(false);
    const std::string xml = w.Gerador().ArquivoFormatoXML();
    // Holds for the rows that expect an alert too: invalid content must not cost the document its
    // well-formedness.
    EXPECT_EQ(cfeteste::ErrosXml(xml), "") << k.nome;
    Xml x(xml);
    for (const auto& [xpath, esperado] : k.esperado) EXPECT_EQ(x.S(xpath), esperado) << k.nome << ": " << xpath;
    const std::string a = Alertas(w);
    // With nullptr the check is just that no alert carries ID:Q06, the PISOutr conflict. Other
    // alerts may be present without failing the row.
    if (k.alerta) EXPECT_NE(a.find(k.alerta), std::string::npos) << k.nome << "\n" << a;
    else EXPECT_EQ(a.find("ID:Q06"), std::string::npos) << k.nome;
  }
}

// Writing the XML changes the model: for a fuel item the generator stores irTruncamento in
// indRegra, which is why the "combustível" row above reads T. Code that uses the model after
// GerarXML sees the new rule. The unit price of such an item has three decimals and is still
// rounded, 4.4567 giving 4.457.
TEST(CFeW, CombustivelMudaARegraDoModelo) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  c.Det.Items(0)->Prod.EhCombustivel = true;
  c.GerarXML(true);
  EXPECT_EQ(c.Det.Items(0)->Prod.indRegra, irTruncamento);
}

// One item and one payment over the limits of 500 and 10. Going over makes GerarXml return false,
// yet nothing is cut from the text.
TEST(CFeW, QuinhentosEUmItensEOnzePagamentos) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  // PreencherVenda has already added item 1, so the loop adds 500 more, numbered 2 to 501.
  for (int i = 2; i <= 501; ++i) {
    // New() appends the item to the collection and returns a pointer to it. The collection keeps
    // ownership, so nothing is deleted here.
    TDetCollectionItem& d = *c.Det.New();
    d.nItem = i;
    d.Prod.cProd = std::to_string(i);
    d.Prod.xProd = "Item";
    d.Prod.CFOP = "5102";
    d.Prod.uCom = "UN";
  }
  // Ten payments on top of the fixture's one make eleven.
  for (int i = 0; i < 10; ++i) c.Pagto.New()->vMP = M(1);
  TCFeW w(c);
  // The false result tells the caller there were problems. The text and the alerts stay available
  // in the generator.
  EXPECT_FALSE(w.GerarXml(false));
  Xml x(w.Gerador().ArquivoFormatoXML());
  EXPECT_EQ(x.S("count(//det)"), "501");
  // Position and nItem agree on the last item, so the items beyond the limit keep their order.
  EXPECT_EQ(x.S("string(//det[501]/@nItem)"), "501");
  EXPECT_EQ(x.S("count(//MP)"), "11");
  const std::string a = Alertas(w);
  // The limit is part of the message, so changing it in the generator means changing this text
  // too.
  EXPECT_NE(a.find("ID:H02/nItem(Número do item) - Número de ocorrências maior que o máximo permitido - Máximo 500."),
            std::string::npos) << a;
  EXPECT_NE(a.find("ID:WA02/MP(Meio de pagamento) - Número de ocorrências maior que o máximo permitido - Máximo 10."),
            std::string::npos) << a;
}

// Attribute values take a path of their own in the writer, so escaping is checked apart from
// element text. The full form is needed because the application form has no Id attribute.
TEST(CFeW, AtributosEscapados) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  // Holds each character with a meaning in markup, and a blank at both ends: attribute values are
  // not trimmed.
  c.Det.Items(0)->Prod.obsFiscoDet.Items(0)->xCampoDet = " a\"<b&'c ";
  c.InfAdic.obsFisco.Items(0)->xCampo = "x\"<y";
  // If the quotes were written as they are, Id would end after CFe and a second attribute named a
  // would begin. The count at the end of the test must therefore be zero.
  c.infCFe.ID = "CFe\" a=\"1&<";
  const std::string xml = c.GerarXML(false);
  ASSERT_EQ(cfeteste::ErrosXml(xml), "");
  Xml x(xml);
  // XPath gives the value already decoded, so it is compared with the raw text put into the model
  // and not with its escaped form.
  EXPECT_EQ(x.S("string(//obsFiscoDet/@xCampoDet)"), " a\"<b&'c ");
  EXPECT_EQ(x.S("string(//infAdic/obsFisco/@xCampo)"), "x\"<y");
  EXPECT_EQ(x.S("string(/CFe/infCFe/@Id)"), "CFe\" a=\"1&<");
  EXPECT_EQ(x.S("count(/CFe/infCFe/@a)"), "0");
}

// The file name and the signature's URI both come from infCFe.ID without its CFe prefix. The
// second half crosses the four rules for the signature tag with signed and unsigned models.
TEST(CFeW, AssinaturaENomeDoArquivo) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  TCFeW w(c);
  EXPECT_EQ(w.ObterNomeArquivo(), "35150811111111111111591234567890001234567891-cfe.xml");
  // The writer reads the model at the time of the call, so this change shows although w was built
  // earlier. For the same reason the model must outlive the writer. With no ID just the suffix
  // remains.
  c.infCFe.ID.clear();
  EXPECT_EQ(w.ObterNomeArquivo(), "-cfe.xml");
  // Put back because the URI check in the loop depends on it.
  c.infCFe.ID = "CFe35150811111111111111591234567890001234567891";

  // taSempre writes the group even with no signature, and taNunca drops it even with one. The
  // other two rules look at whether the model is signed.
  struct Caso { TVURuTagAssinatura regra; bool assinada; bool escreve; } casos[] = {
      {taSomenteSeAssinada, true, true}, {taSomenteSeAssinada, false, false},
      {taSomenteParaNaoAssinada, false, true}, {taSomenteParaNaoAssinada, true, false},
      {taSempre, false, true}, {taNunca, true, false},
  };
  for (const auto& k : casos) {
    // The model is shared by all rows, so the values of an earlier signed row have to go before an
    // unsigned one.
    c.signature.Clear();
    if (k.assinada) {
      c.signature.DigestValue = "ZGln";
      c.signature.SignatureValue = "c2ln";
      c.signature.X509Certificate = "Y2Vy";
    }
    // The option stays set on the writer until changed, so each row sets its own.
    w.Opcoes().GerarTagAssinatura = k.regra;
    w.GerarXml(true);
    Xml x(w.Gerador().ArquivoFormatoXML());
    // Signature carries a namespace, and a plain /CFe/Signature in XPath matches only elements
    // without one. Comparing local-name() avoids having to register a prefix.
    EXPECT_EQ(x.S("count(/CFe/*[local-name()='Signature'])"), k.escreve ? "1" : "0") << int(k.regra);
    if (k.escreve) {
      EXPECT_EQ(x.Filhos("/CFe"), "infCFe Signature");
      // The URI is written even though this form leaves the Id attribute out of infCFe.
      EXPECT_EQ(x.S("string(//*[local-name()='Reference']/@URI)"), "35150811111111111111591234567890001234567891");
    }
  }
}

}  // namespace
