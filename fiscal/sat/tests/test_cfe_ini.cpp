/*
 * Feeds INI texts, and once a file path, to LoadFromIni and checks the model that each import
 * leaves. An import can end in three ways: it runs through and returns true; it returns false with
 * the reason in ErroLoadFromIni; or it throws and leaves the model as it was. Tests on what is
 * kept or refused start from Configurado, the others from a fresh TCFe. The full sale is compared
 * as generated XML with the fixture's. Dates are parsed by the global FormatSettings, which the
 * last test changes and restores.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VURuCFe.h"
#include "VURuPlataforma.h"
#include "cfe_apoio.h"

using namespace VURuCFe;
using cfeteste::M;

namespace {

namespace fs = std::filesystem;

// A configured model in the middle of a sale, so the test sees what the import
// keeps, overwrites and appends.
void Configurado(TCFe& c) {
  // Everything from here down to the address is what an import keeps when its key is absent, so
  // each value differs from zero or empty.
  c.infCFe.versaoDadosEnt = M(0.07);
  c.ide.cUF = 35;
  c.ide.cNF = 77;
  c.ide.modelo = 59;
  c.ide.nCFe = 5;
  c.ide.SetdEmi(EncodeDate(2020, 1, 2));
  c.ide.SethEmi(EncodeTime(3, 4, 5, 0));
  // Clear leaves taHomologacao, so finding production after an import proves that the value was
  // kept and not reset.
  c.ide.tpAmb = taProducao;
  c.ide.CNPJ = "16716114000172";
  c.ide.signAC = "assinatura";
  c.ide.numeroCaixa = 3;
  c.Emit.CNPJ = "11222333000181";
  c.Emit.xNome = "Bom Prato";
  c.Emit.cRegTrib = RTRegimeNormal;
  c.Emit.indRatISSQN = irNao;
  c.Emit.EnderEmit.CEP = 1310100;
  // From the recipient down the fields belong to a single sale: an import resets them even when
  // the INI has no section for them.
  c.Dest.CNPJCPF = "11144477735";
  c.Dest.xNome = "Maria";
  c.Total.vCFe = M(9);
  c.Total.ISSQNtot.vISS = M(1);
  c.Pagto.vTroco = M(2);
  c.InfAdic.infCpl = "antes";
}

// The smallest import, with one key in one section. An absent key has two possible effects:
// configuration and identification fields keep their value, while recipient, totals, change,
// additional information and the lists start again empty.
TEST(CFeIni, SoONumeroDoCupom) {
  TCFe c;
  Configurado(c);
  ASSERT_TRUE(c.LoadFromIni("[Identificacao]\nnCFe=12\n"));
  EXPECT_EQ(c.ide.nCFe, 12);
  // Kept.
  EXPECT_EQ(c.ide.cUF, 35);  // from the abbreviation of the current state
  EXPECT_EQ(c.ide.cNF, 77);
  EXPECT_EQ(c.ide.modelo, 59);
  // No date key is given, so the whole moment stays. It is the sum of a whole number of days and a
  // fraction of a day.
  EXPECT_EQ(c.ide.DataHoraEmissao(), EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 5, 0));
  EXPECT_EQ(c.ide.tpAmb, taProducao);
  EXPECT_EQ(c.ide.signAC, "assinatura");
  EXPECT_EQ(c.ide.numeroCaixa, 3);
  EXPECT_EQ(c.Emit.xNome, "Bom Prato");
  EXPECT_EQ(c.Emit.cRegTrib, RTRegimeNormal);
  EXPECT_EQ(c.Emit.indRatISSQN, irNao);
  EXPECT_EQ(c.Emit.EnderEmit.CEP, 1310100);
  EXPECT_EQ(c.infCFe.versaoDadosEnt, M(0.07));
  // Overwritten.
  EXPECT_EQ(c.Dest.CNPJCPF, "");
  EXPECT_EQ(c.Dest.xNome, "");
  EXPECT_EQ(c.Total.vCFe, Currency());
  EXPECT_EQ(c.Total.ISSQNtot.vISS, Currency());
  EXPECT_EQ(c.Pagto.vTroco, Currency());
  EXPECT_EQ(c.InfAdic.infCpl, "");
  EXPECT_EQ(c.Det.Count(), 0);
  EXPECT_EQ(c.Pagto.Count(), 0);
  // The version decides which of the two lists receives observations, so the sum shows in one
  // check that neither holds an entry.
  EXPECT_EQ(c.InfAdic.obsFisco.Count() + c.obsFisco.Count(), 0);
}

// One import per case into a cleared model, then what it should have set.
TEST(CFeIni, CasosDoImportador) {
  // conferir is a plain function pointer, so the lambdas cannot capture and see just the model
  // passed to them. A failed ASSERT inside one returns from that lambda alone, and the loop goes
  // on with the next case.
  struct Caso {
    const char* nome;
    const char* ini;
    void (*conferir)(const TCFe&);
  } casos[] = {
      {"um buraco encerra os itens",
       "[Produto001]\nCodigo=1\nDescricao=Cafe\n[Produto003]\ncProd=3\n",
       [](const TCFe& c) {
         // Sections are read by consecutive number: 002 is missing, so the search ends there and
         // 003 is not imported. The count is asserted first because Items(0) needs an entry.
         ASSERT_EQ(c.Det.Count(), 1);
         EXPECT_EQ(c.Det.Items(0)->nItem, 1);
         EXPECT_EQ(c.Det.Items(0)->Prod.cProd, "1");
         EXPECT_EQ(c.Det.Items(0)->Prod.xProd, "Cafe");
       }},
      {"data e hora juntas",
       "[Identificacao]\ndhEmi=10/03/2021 14:25:36\n",
       [](const TCFe& c) {
         EXPECT_EQ(c.ide.dEmi(), EncodeDate(2021, 3, 10));
         // A time is a fraction of a day, hence the tolerance: 1e-9 of a day is about 0.09
         // milliseconds.
         EXPECT_NEAR(c.ide.hEmi(), EncodeTime(14, 25, 36, 0), 1e-9);
       }},
      {"data e hora separadas",
       "[Identificacao]\ndEmi=10/03/2021\nhEmi=14:25:36\n",
       [](const TCFe& c) {
         EXPECT_EQ(c.ide.dEmi(), EncodeDate(2021, 3, 10));
         EXPECT_NEAR(c.ide.hEmi(), EncodeTime(14, 25, 36, 0), 1e-9);
       }},
      {"data que nao converte",
       "[Identificacao]\ndEmi=31/02/2021\nhEmi=25:00:00\n",
       [](const TCFe& c) { EXPECT_EQ(c.ide.DataHoraEmissao(), 0); }},
      {"ICMS sem CST nem CSOSN ignorado",
       "[Produto001]\ncProd=1\n[ICMS001]\npICMS=18\n",
       [](const TCFe& c) {
         // A rate alone does not open the ICMS group: pICMS=18 is dropped and the fields stay at
         // their cleared values, of which cst00 is one. CST therefore cannot tell an ignored
         // section from one with code 00; the zero rate does.
         const TICMS& i = c.Det.Items(0)->Imposto.ICMS;
         EXPECT_EQ(i.pICMS, Currency());
         EXPECT_EQ(i.CST, cst00);
         EXPECT_EQ(i.CSOSN, csosnVazio);
       }},
      {"ICMS pelo CSOSN",
       "[Produto001]\ncProd=1\n[ICMS001]\nCSOSN=102\nOrigem=2\nAliquota=1,5\n",
       [](const TCFe& c) {
         const TICMS& i = c.Det.Items(0)->Imposto.ICMS;
         EXPECT_EQ(i.CSOSN, csosn102);
         // CST stays at the cleared cst00 when the tax is given by CSOSN, so code that picks the
         // ICMS group has to look at CSOSN before relying on CST.
         EXPECT_EQ(i.CST, cst00);
         EXPECT_EQ(i.orig, oeEstrangeiraAdquiridaBrasil);
         EXPECT_EQ(i.pICMS, M(1.5));
       }},
      {"ISSQN sem indIncFisc",
       "[Produto001]\ncProd=1\n[Produto002]\ncProd=2\n[ISSQN001]\nvAliq=5\ncNatOp=1\n",
       [](const TCFe& c) {
         // Having the section is what turns the indicator to iiSim, though the key itself is
         // absent. Item 2 has no [ISSQN002] and shows the other outcome.
         EXPECT_EQ(c.Det.Items(0)->Imposto.ISSQN.indIncFisc, iiSim);
         EXPECT_EQ(c.Det.Items(0)->Imposto.ISSQN.vAliq, M(5));
         EXPECT_EQ(c.Det.Items(0)->Imposto.ISSQN.cNatOp, 1);
         EXPECT_EQ(c.Det.Items(1)->Imposto.ISSQN.indIncFisc, iiNao);  // no section: the cleared default
       }},
      {"versao 0.08 leva as observacoes ao topo",
       "[infCFe]\nversao=0.08\n[ObsFisco001]\nxCampo=a\nxTexto=1\n[ObsFisco002]\nCampo=b\nTexto=2\n"
       "[ObsFisco003]\nxCampo=\n",
       [](const TCFe& c) {
         EXPECT_EQ(c.infCFe.versaoDadosEnt, M(0.08));
         // The third section has an empty xCampo, which ends the list just as a missing section
         // would: two entries, not three. The second one arrives through the aliases Campo and
         // Texto.
         ASSERT_EQ(c.obsFisco.Count(), 2);
         EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0);
         EXPECT_EQ(c.obsFisco.Items(1)->xCampo, "b");
         EXPECT_EQ(c.obsFisco.Items(1)->xTexto, "2");
       }},
      {"versao 0.07 leva as observacoes ao infAdic",
       "[infCFe]\nversao=0,07\n[ObsFisco001]\nxCampo=a\nxTexto=1\n",
       [](const TCFe& c) {
         // The import fills one list only, unlike the XML reader, which puts the observations of a
         // 0.07 document in both. The version is accepted with a decimal comma as well.
         EXPECT_EQ(c.obsFisco.Count(), 0);
         ASSERT_EQ(c.InfAdic.obsFisco.Count(), 1);
         EXPECT_EQ(c.InfAdic.obsFisco.Items(0)->xTexto, "1");
       }},
      {"vPIS do total nos dois totais",
       "[Total]\nvPIS=1,50\nValorCOFINS=2.5\n[ISSQNtot]\nValorCONFINSISS=3\nValorISSQN=1.234,56\n",
       [](const TCFe& c) {
         EXPECT_EQ(c.Total.ICMSTot.vPIS, M(1.5));
         // [ISSQNtot] has no PIS key here, so the 1,50 of [Total] serves both totals. COFINS has
         // its own value in each section and stays apart, 2.5 and 3.
         EXPECT_EQ(c.Total.ISSQNtot.vPIS, M(1.5));
         EXPECT_EQ(c.Total.ICMSTot.vCOFINS, M(2.5));
         EXPECT_EQ(c.Total.ISSQNtot.vCOFINS, M(3));
         // With both signs present the dot groups thousands and the comma is the decimal sign, so
         // 1.234,56 is 1234.56; a dot alone, as in 2.5 above, is the decimal sign.
         EXPECT_EQ(c.Total.ISSQNtot.vISS, M(1234.56));
       }},
      {"pag sem cMP cai no Pagto",
       "[pag001]\nvMP=5\n[Pagto001]\ncMP=03\nvPag=7,25\ncAdmC=4\n[pag002]\ncMP=01\nvMP=1\n",
       [](const TCFe& c) {
         ASSERT_EQ(c.Pagto.Count(), 2);
         EXPECT_EQ(c.Pagto.Items(0)->cMP, mpCartaodeCredito);
         // [pag001] has no cMP, so its vMP=5 is not used either: the payment is taken from
         // [Pagto001], where vPag is the alias that gives 7.25. The choice is made for each
         // number, and [pag002] is read under its own name again.
         EXPECT_EQ(c.Pagto.Items(0)->vMP, M(7.25));
         EXPECT_EQ(c.Pagto.Items(0)->cAdmC, 4);
         EXPECT_EQ(c.Pagto.Items(1)->cMP, mpDinheiro);
       }},
      {"UF do emitente quando falta cUF",
       "[Emitente]\nUF=RJ\n",
       [](const TCFe& c) { EXPECT_EQ(c.ide.cUF, 33); }},
      {"numero que nao e numero mantem o atual",
       "[Identificacao]\nnumeroCaixa=abc\ncUF=xx\n",
       [](const TCFe& c) {
         // The model is fresh, so the current value that survives is zero; the refusal table
         // further down repeats this with a register already set to 3.
         EXPECT_EQ(c.ide.numeroCaixa, 0);
         EXPECT_EQ(c.ide.cUF, 0);
       }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    TCFe c;
    ASSERT_TRUE(c.LoadFromIni(k.ini));
    k.conferir(c);
  }
}

// Covers the alternative key names of the item and its taxes. An OBSFISCODET section carries two
// numbers of three digits, the item and then the observation: 001002 is the second observation of
// item 1.
TEST(CFeIni, ObservacoesDoItemEImpostosPorAlias) {
  TCFe c;
  ASSERT_TRUE(c.LoadFromIni("[Produto001]\nCodigo=9\nQuantidade=1,5\nValorUnitario=3,333\nCombustivel=1\n"
                            "vTotTrib=0,42\n[OBSFISCODET001001]\nxCampoDet=c1\nxTextoDet=t1\n"
                            "[OBSFISCODET001002]\nxCampoDet=c2\n[OBSFISCODET001004]\nxCampoDet=c4\n"
                            "[PIS001]\nCST=04\n[PISST001]\nValorBase=10\nAliquotaPerc=0,65\nValorPISST=0,07\n"
                            "[COFINS001]\nCST=49\nValorBase=10\nAliquota=3\nValor=0,30\n"
                            "[COFINSST001]\nqBCProd=2\nAliquotaValor=0,1\n"));
  const TDetCollectionItem& d = *c.Det.Items(0);
  EXPECT_EQ(d.Prod.qCom, M(1.5));
  // The unit price is a double and not a Currency, so it is compared as one and keeps its three
  // decimals.
  EXPECT_DOUBLE_EQ(d.Prod.vUnCom, 3.333);
  EXPECT_TRUE(d.Prod.EhCombustivel);
  // No key sets the rounding rule, so it has the value a newly added item starts with.
  EXPECT_EQ(d.Prod.indRegra, irArredondamento);
  // vTotTrib is written in the product's section but is stored with the item's taxes.
  EXPECT_EQ(d.Imposto.vItem12741, M(0.42));
  // Observation 003 is missing, so 004 is not reached and two remain. The second has no text key
  // and is accepted all the same.
  ASSERT_EQ(d.Prod.obsFiscoDet.Count(), 2);
  EXPECT_EQ(d.Prod.obsFiscoDet.Items(1)->xCampoDet, "c2");
  EXPECT_EQ(d.Imposto.PIS.CST, pis04);
  EXPECT_EQ(d.Imposto.PISST.vBc, M(10));
  EXPECT_EQ(d.Imposto.PISST.pPis, M(0.65));
  EXPECT_EQ(d.Imposto.PISST.vPIS, M(0.07));
  EXPECT_EQ(d.Imposto.COFINS.CST, cof49);
  EXPECT_EQ(d.Imposto.COFINS.vCOFINS, M(0.3));
  EXPECT_EQ(d.Imposto.COFINSST.qBCProd, M(2));
  // AliquotaValor is an amount per unit and goes with the quantity base qBCProd, whereas
  // AliquotaPerc above is a percentage and goes with ValorBase.
  EXPECT_EQ(d.Imposto.COFINSST.vAliqProd, M(0.1));
}

// The sale of the writer's fixture, as an integrating program would send it.
constexpr const char* kIniVenda = R"([infCFe]
versao=0.07
[Identificacao]
CNPJ=16716114000172
signAC=SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT
numeroCaixa=1
[Emitente]
CNPJCPF=11111111111111
IE=111.111.111.111
IM=12345
cRegTrib=3
cRegTribISSQN=6
indRatISSQN=N
[Destinatario]
CPF=111.444.777-35
NomeRazao=Maria Cliente
[Produto001]
Codigo=101
EAN=7891234567895
Descricao=Refrigerante lata
NCM=22021000
CFOP=5.102
Unidade=UN
Quantidade=2
ValorUnitario=5,50
ValorDesconto=1
vTotTrib=2,35
infAdProd=Gelado
[OBSFISCODET001001]
xCampoDet=Cod.Prod
xTextoDet=ABC
[ICMS001]
Origem=0
CST=00
Aliquota=18
[PIS001]
CST=01
ValorBase=10
Aliquota=0,0165
[COFINS001]
CST=01
ValorBase=10
Aliquota=0,076
[Total]
vDescSubtot=0,50
vCFeLei12741=2,35
[pag001]
cMP=03
vMP=20
cAdmC=5
[DadosAdicionais]
Complemento=Mesa 4  -  obrigado
[ObsFisco001]
xCampo=xCampo1
xTexto=xTexto1
)";

// Takes a whole sale from a file and expects the same application-form text as the fixture built
// in code, so a field lost or formatted differently on the way shows up as a text difference.
TEST(CFeIni, VendaImportadaGeraAFormaDoAplicativoEsperada) {
  TCFe esperado;
  cfeteste::PreencherVenda(esperado);

  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const fs::path arq = fs::temp_directory_path() / ("quorvi-cfe-ini-" + std::to_string(getpid()) + ".ini");
  cfeteste::GravarArquivo(arq, kIniVenda);
  TCFe c;
  // The same method takes a path or the INI text itself; here it is given the path.
  ASSERT_TRUE(c.LoadFromIni(arq.string()));
  fs::remove(arq);

  const std::string xml = c.GerarXML(true);
  // This comparison covers the entire document. The paths below single out values whose INI
  // spelling differs from the XML: IE and CPF lose their punctuation, 5,50 becomes 5.50 and 18
  // becomes 18.00. The double blanks in the additional information must survive.
  EXPECT_EQ(xml, esperado.GerarXML(true));
  cfeteste::Xml x(xml);
  const std::string det = "/CFe/infCFe/det[@nItem='1']";
  EXPECT_EQ(x.S("string(/CFe/infCFe/@versaoDadosEnt)"), "0.07");
  EXPECT_EQ(x.S("string(/CFe/infCFe/emit/IE)"), "111111111111");
  EXPECT_EQ(x.S("string(/CFe/infCFe/dest/CPF)"), "11144477735");
  EXPECT_EQ(x.S("string(" + det + "/prod/vUnCom)"), "5.50");
  EXPECT_EQ(x.S("string(" + det + "/prod/obsFiscoDet/@xCampoDet)"), "Cod.Prod");
  EXPECT_EQ(x.S("string(" + det + "/imposto/ICMS/ICMS00/pICMS)"), "18.00");
  EXPECT_EQ(x.S("string(/CFe/infCFe/pgto/MP/cMP)"), "03");
  EXPECT_EQ(x.S("string(/CFe/infCFe/infAdic/infCpl)"), "Mesa 4  -  obrigado");
}

// A number wider than its field, or negative, refuses the import: written into
// the field it would be another number ("-1" as "0-1", a CF-e the SAT refuses).
// The refusal names the section, the key and the value.
TEST(CFeIni, NumerosForaDoCampoRecusamAImportacao) {
  // One table holds both outcomes: a null caixa marks a refusal, and then erro is the exact
  // message expected. Width is judged on the number and not on the characters typed, so 0007
  // passes as 7 and is written as 007, while 1000 is refused.
  struct Caso {
    const char* ini;
    const char* caixa;  // numeroCaixa as written; null: refused
    const char* erro;   // why it was refused
  } casos[] = {
      {"[Identificacao]\nnumeroCaixa=-1\n", nullptr, "[Identificacao] numeroCaixa=-1 não é um número de até 3 dígitos"},
      {"[Identificacao]\nnumeroCaixa=1000\n", nullptr,
       "[Identificacao] numeroCaixa=1000 não é um número de até 3 dígitos"},
      {"[Identificacao]\nnCFe=1234567\n", nullptr, "[Identificacao] nCFe=1234567 não é um número de até 6 dígitos"},
      {"[Identificacao]\ncNF=-5\n", nullptr, "[Identificacao] cNF=-5 não é um número de até 6 dígitos"},
      {"[Identificacao]\nCodigo=-5\n", nullptr, "[Identificacao] Codigo=-5 não é um número de até 6 dígitos"},
      {"[Identificacao]\ncDV=10\n", nullptr, "[Identificacao] cDV=10 não é um número de até 1 dígitos"},
      {"[Emitente]\nCEP=123456789\n", nullptr, "[Emitente] CEP=123456789 não é um número de até 8 dígitos"},
      {"[pag001]\ncMP=03\ncAdmC=1000\n", nullptr, "[pag001] cAdmC=1000 não é um número de até 3 dígitos"},
      {"[Produto001]\nCodigo=1\n[ISSQN001]\ncMunFG=-3550308\n", nullptr,
       "[ISSQN001] cMunFG=-3550308 não é um número de até 7 dígitos"},
      {"[Identificacao]\nnumeroCaixa=999\n", "999", ""},
      {"[Identificacao]\nnumeroCaixa=0007\n", "007", ""},
      {"[Identificacao]\nnumeroCaixa=abc\n", "003", ""},  // no number: the current one
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.ini);
    TCFe c;
    // Register 3 is set beforehand, so the three outcomes can be told apart: 003 is kept, 999 or
    // 007 is imported, and 0 is what a refusal leaves.
    Configurado(c);
    const bool lida = c.LoadFromIni(k.ini);
    EXPECT_EQ(lida, k.caixa != nullptr);
    EXPECT_EQ(c.ErroLoadFromIni(), k.erro);
    if (!k.caixa) {
      // Holds even when the offending key is in another section, such as CEP or cAdmC: a refusal
      // does not hand back the previous register.
      EXPECT_EQ(c.ide.numeroCaixa, 0);  // cleared
      // The reason of a refusal does not stay past an import that runs to its end.
      EXPECT_TRUE(c.LoadFromIni("[Identificacao]\nnumeroCaixa=2\n"));
      EXPECT_EQ(c.ErroLoadFromIni(), "");
      continue;
    }
    cfeteste::Xml x(c.GerarXML(true));
    EXPECT_EQ(x.S("string(/CFe/infCFe/ide/numeroCaixa)"), k.caixa);
  }
}

// These inputs throw instead of returning false, and they do so before the model is touched. The
// two fields set first are the witnesses, because a cleared model would have neither.
TEST(CFeIni, TextoQueNaoEIniOuArquivoQueFaltaNaoMexemNoModelo) {
  TCFe c;
  c.ide.nCFe = 5;
  c.Dest.xNome = "Maria";
  EXPECT_THROW(c.LoadFromIni("[Identificacao] sem igual"), Exception);
  EXPECT_THROW(c.LoadFromIni("/nao/existe/venda.ini"), Exception);
  // Catches the exception once more to check its text, which EXPECT_THROW does not give access to.
  // The line before the try has already established that this call throws.
  try {
    c.LoadFromIni("/nao/existe/venda.ini");
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo: /nao/existe/venda.ini não encontrado.");
  }
  EXPECT_EQ(c.ide.nCFe, 5);
  EXPECT_EQ(c.Dest.xNome, "Maria");
}

}  // namespace

namespace {

// Dates follow the station's short date format, not a fixed order.
TEST(CFeIni, DataNoFormatoDaEstacao) {
  // FormatSettings is global to the process, so a copy is kept for the tests that run afterwards.
  const TFormatSettings antes = FormatSettings;
  FormatSettings.ShortDateFormat = "mm/dd/yyyy";
  TCFe c;
  const bool ok = c.LoadFromIni("[Identificacao]\ndhEmi=03/10/2021 14:25:36\n");
  // Restored before the assertion, because a failing ASSERT_TRUE leaves the function at once and
  // would pass the month-first format on to later tests.
  FormatSettings = antes;
  ASSERT_TRUE(ok);
  // 03/10/2021 is valid in either order, which makes it a real test: month first gives 10 March,
  // day first would give 3 October.
  EXPECT_EQ(c.ide.dEmi(), EncodeDate(2021, 3, 10));
}

}  // namespace
