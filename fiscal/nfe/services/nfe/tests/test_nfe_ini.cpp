// A whole note as INI text: every writer fixture written, read into a new note
// and written again; the losses other programs rely on; hand-written texts from
// other programs (fallback keys, letter case, empty against absent, list ends);
// the failures that stop a reading; a note read from INI signed and verified.

#include <cstdlib>

#include "VURuConversao.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "apoio_nfe.h"

using namespace apoio_nfe;

namespace {

// Runs the external xmlsec1 tool, which must be on the PATH, so the signature is judged by code
// other than the library's own. Its output is discarded: a bad signature, an untrusted certificate
// and a tool that cannot start all come back as the same false.
bool Xmlsec1Verifica(const std::string& xml) {
  const std::string pasta = teste::PastaTemporaria();
  const std::string arquivo = pasta + "/assinado.xml";
  // The unnamed stream is destroyed at the semicolon, so the file is flushed and closed before
  // xmlsec1 opens it. Binary mode keeps the bytes as they were signed.
  std::ofstream(arquivo, std::ios::binary) << xml;
  // The signature refers to infNFe by its Id. Without a DTD xmlsec1 does not know that this
  // attribute is an identifier, so --id-attr names it; otherwise the reference would not resolve
  // and a good note would fail.
  const std::string cmd = "xmlsec1 --verify --trusted-pem '" + AC().CA() +
                          "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + arquivo + "' >/dev/null 2>&1";
  const bool ok = std::system(cmd.c_str()) == 0;
  std::filesystem::remove_all(pasta);
  return ok;
}

// The lines of one section of an INI text, "key=value" each.
std::vector<std::string> Secao(const std::string& ini, const std::string& nome) {
  // An absent section and one without keys both give an empty list. Names are compared with their
  // letter case, and two sections of the same name would have their lines joined.
  std::vector<std::string> r;
  bool dentro = false;
  std::size_t i = 0;
  while (i < ini.size()) {
    std::size_t f = ini.find("\r\n", i);
    // A last line without a line end is taken up to the end of the text; i then passes the size
    // and the loop stops.
    if (f == std::string::npos) f = ini.size();
    const std::string l = ini.substr(i, f - i);
    i = f + 2;
    // Each header sets the state again, so the next header closes the section wanted. The test for
    // an empty line must come first, as front() on an empty string is undefined.
    if (!l.empty() && l.front() == '[') dentro = l == "[" + nome + "]";
    else if (dentro) r.push_back(l);
  }
  return r;
}
bool TemSecao(const std::string& ini, const std::string& nome) {
  // The brackets and the line end belong to the search, so a longer section name that merely
  // contains this one does not count.
  return ini.find("[" + nome + "]\r\n") != std::string::npos;
}
bool Tem(const std::vector<std::string>& linhas, const std::string& linha) {
  return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
}
bool TemChave(const std::vector<std::string>& linhas, const std::string& chave) {
  // rfind from position 0 is a prefix test, and the "=" closes the key: asking for "vTroco" does
  // not accept a longer key that begins the same way.
  for (const std::string& l : linhas)
    if (l.rfind(chave + "=", 0) == 0) return true;
  return false;
}

// What the layout does not carry, applied to a copy of the source so that the
// read-back note's XML can be compared with it.
void AplicarPerdas(TNFe& n) {
  // The reader can fill autXML from hand-written texts, but a note that went through the writer
  // comes back without it.
  n.autXML.Clear();
  // xNEmp decides for the whole group: without it the other purchase fields are lost too, so the
  // group is reset and not just one field.
  if (n.compra.xNEmp.empty()) n.compra = TCompra();
  for (TDetCollectionItem* d : n.Det) {
    TICMS& i = d->Imposto.ICMS;
    // The Part and Rep variants come back as the plain code, so a note holding cstPart10 is
    // expected to return with cst10.
    if (i.CST == cstPart10) i.CST = cst10;
    if (i.CST == cstPart90) i.CST = cst90;
    if (i.CST == cstRep41) i.CST = cst41;
    if (i.CST == cstRep60) i.CST = cst60;
  }
  n.signature() = TSignature();
  n.infNFeSupl = TinfNFeSupl();
}

class NFeIni : public ::testing::Test {
 protected:
  void SetUp() override { Configurar(nfe); }

  // A fixture note with its key formed, ready to be written.
  NotaFiscal& Fixture(const NotaFixture& f) {
    // Tests go on using this reference after further notes are added, as the round trip does with
    // its source, so the collection must not move its notes when it grows.
    NotaFiscal& n = nfe.NotasFiscais().Add();
    f.montar(n.NFe());
    // The store trims every value: a text padded with blanks cannot come back.
    for (TobsFiscoCollectionItem* o : n.NFe().InfAdic.obsFisco) o->xCampo = Trim(o->xCampo);
    // GerarNFeIni refuses a note without a key, and generating the XML is what forms it. Changes
    // that affect the key must therefore be made before this call.
    n.GerarXML();
    return n;
  }
  NotaFiscal& Lida(const std::string& ini) {
    // Adds a note on each call and leaves the earlier ones in place, so the position of the note
    // read depends on how many the test has already added. If the reading throws, the added note
    // stays in the collection.
    NotaFiscal& n = nfe.NotasFiscais().Add();
    n.LerArqIni(ini);
    return n;
  }
  // The key formed, then the INI text of the note.
  std::string Ini(NotaFiscal& n) {
    n.GerarXML();
    return n.GerarNFeIni();
  }

  // Declared before nfe, so it is constructed first and destroyed last: the folder object outlives
  // the component.
  PastaPrograma pasta;
  TVURuNFe nfe;
};

TEST_F(NFeIni, EveryWriterFixtureWritesReadsAndWritesTheSameTextAndXml) {
  for (const NotaFixture& f : FixturesNFe()) {
    SCOPED_TRACE(f.nome);
    NotaFiscal& fonte = Fixture(f);
    const std::string ini = fonte.GerarNFeIni();
    // Has to stop the test here: on an empty text, size() - 2 below would wrap round to a huge
    // position and substr would throw.
    ASSERT_FALSE(ini.empty());
    EXPECT_EQ(ini.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(ini.substr(ini.size() - 2), "\r\n");

    NotaFiscal& lida = Lida(ini);
    // No GerarXML is needed on this note: reading an INI text already generates its XML, and with
    // it the key the writer asks for.
    EXPECT_EQ(lida.GerarNFeIni(), ini);

    TNFe esperada;
    // The losses are applied to a copy, so the source note keeps the state it was written from.
    esperada.Assign(fonte.NFe());
    AplicarPerdas(esperada);
    // Comparing the two texts cannot show a field the writer never writes, since both would lack
    // it alike. The XML comparison catches that: whatever is lost without being listed in
    // AplicarPerdas makes the two differ.
    EXPECT_EQ(XmlDaNota(lida.NFe()), XmlDaNota(esperada));
  }
}

// Every group the writer fixtures leave empty, filled once: a key written
// under a name the reader does not look for would lose its value on the way
// back and change the second text.
void PreencherGruposRaros(TNFe& n) {
  n.Ide.dSaiEnt = EncodeDateTime(2024, 1, 16, 8, 15, 30, 0);
  n.Ide.xJust = "SEFAZ FORA DO AR";
  TNFrefCollectionItem* nf = n.Ide.NFref.New();
  // Filled by position, so the values depend on the order in which the fields are declared; a
  // field inserted in that type would shift them.
  nf->RefNF = {{}, 35, "2401", "11222333000181", 1, 2, 345};
  TNFrefCollectionItem* nfp = n.Ide.NFref.New();
  nfp->RefNFP.cUF = 35;
  nfp->RefNFP.CNPJCPF = "12345678909";
  nfp->RefNFP.IE = "ISENTO";
  nfp->RefNFP.modelo = "04";
  nfp->RefNFP.nNF = 7;
  // Only nCOO is set, which is enough for this kind of reference to be written. As the third one
  // added it becomes NFRef003, with its modelo key present and empty.
  n.Ide.NFref.New()->RefECF.nCOO = "000123";
  n.Avulsa.CNPJ = "11222333000181";
  n.Avulsa.xOrgao = "SEFAZ";
  n.Avulsa.dEmi = EncodeDate(2024, 1, 10);
  // FromRaw takes ten-thousandths: 123456 is 12.3456, which uses the four decimals to the full and
  // would show any rounding on the way.
  n.Avulsa.vDAR = Currency::FromRaw(123456);
  n.Retirada.CNPJCPF = "11222333000181";
  n.Retirada.xLgr = "RUA DA COLETA";
  n.Retirada.cMun = 3550308;

  TDetCollectionItem& d = *n.Det.Items(0);
  TProd& p = d.Prod;
  p.NVE.New()->NVE = "AA0001";
  TRastroCollectionItem* r = p.rastro.New();
  r->nLote = "LOTE1";
  r->qLote = Currency::FromRaw(15000);
  r->dFab = EncodeDateTime(2023, 12, 1, 6, 0, 0, 0);
  r->dVal = EncodeDate(2024, 12, 1);
  TDICollectionItem* di = p.DI.New();
  di->nDi = "DI123";
  di->dDi = EncodeDate(2024, 1, 2);
  di->tpViaTransp = tvRodoviaria;
  di->vAFRMM = Currency::FromRaw(990000);  // not sea transport: not written
  di->tpIntermedio = tiContaOrdem;
  di->CNPJ = "11222333000181";
  di->UFTerceiro = "RJ";
  for (int k = 1; k <= 2; ++k) {
    TAdiCollectionItem* a = di->adi.New();
    a->nAdicao = k;
    // Numbers 1 and 2 get sequences 11 and 12, so a swap of the two fields or of the two additions
    // would be seen when the second is read back as 12.
    a->nSeqAdi = 10 + k;
    a->cFabricante = "FAB" + std::to_string(k);
  }
  p.veicProd.chassi = "9BWZZZ377VT004251";
  p.veicProd.anoMod = 2024;
  p.veicProd.condVeic = cvInacabado;
  TmedCollectionItem* m = p.med.New();
  m->cProdANVISA = "1234567890123";
  m->xMotivoIsencao = "ISENTO";
  m->vPMC = Currency::FromRaw(99900);
  p.arma.New()->nSerie = "ARM-1";
  p.comb.cProdANP = 210203001;
  p.comb.descANP = "GLP";
  p.comb.pGLP = Currency::FromRaw(1000000);
  // Also filled by position. The small numbers all differ, so an exchange shows: 2 must come back
  // as nBomba and 3 must be written as nTanque.
  p.comb.encerrante = {{}, 1, 2, 3, Currency::FromRaw(10000), Currency::FromRaw(20000)};
  p.comb.ICMSInter.vBCICMSSTDest = Currency::FromRaw(50000);
  d.Imposto.ISSQN.vBC = Currency::FromRaw(100000);
  // Needed together with vBC: once a base other than zero opens the ISSQN group, the reader
  // converts the city strictly and throws when there is none.
  d.Imposto.ISSQN.cMunFG = 3550308;
  d.Imposto.ISSQN.cListServ = "17.11";

  n.InfAdic.obsCont.New()->xCampo = "MESA";
  n.cana.safra = "2023/2024";
  // A double with seven decimals, more than the four of a Currency; passing through that type on
  // the way would change it.
  n.cana.qTotMes = 1234.5678912;
  n.cana.fordia.New()->dia = 5;
  n.cana.deduc.New()->xDed = "FRETE";
  n.compra.xNEmp = "EMP1";
}

TEST_F(NFeIni, RareGroupsWriteReadAndWriteTheSameText) {
  NotaFiscal& n = NovaNota(nfe, 55);
  PreencherGruposRaros(n.NFe());
  const std::string ini = Ini(n);
  EXPECT_FALSE(TemChave(Secao(ini, "DI001001"), "vAFRMM"));
  EXPECT_TRUE(Tem(Secao(ini, "encerrante001"), "nTanque=3"));
  EXPECT_TRUE(Tem(Secao(ini, "NFRef003"), "modelo="));

  const TNFe& l = Lida(ini).NFe();
  // The source is note 0 and the one just read is note 1, so no other note may be added to this
  // collection before this line.
  EXPECT_EQ(nfe.NotasFiscais()[1].GerarNFeIni(), ini);
  const TProd& p = l.Det.Items(0)->Prod;
  ASSERT_EQ(p.DI.Count(), 1);
  ASSERT_EQ(p.DI.Items(0)->adi.Count(), 2);
  EXPECT_EQ(p.DI.Items(0)->adi.Items(1)->nSeqAdi, 12);
  EXPECT_EQ(p.DI.Items(0)->vAFRMM, Currency());
  EXPECT_EQ(p.comb.encerrante.nBomba, 2);
  EXPECT_EQ(p.med.Count(), 1);
  EXPECT_EQ(p.veicProd.condVeic, cvInacabado);
  EXPECT_EQ(l.Ide.NFref.Count(), 3);
  EXPECT_EQ(l.Ide.NFref.Items(1)->RefNFP.CNPJCPF, "12345678909");
  EXPECT_EQ(l.Avulsa.vDAR, Currency::FromRaw(123456));
  EXPECT_DOUBLE_EQ(l.cana.qTotMes, 1234.5678912);
  EXPECT_EQ(l.Det.Items(0)->Imposto.ISSQN.cMunFG, 3550308);
}

TEST_F(NFeIni, HeaderWrittenFirstWithTheKeyAndThePtBrForms) {
  NotaFiscal& n = NovaNota(nfe, 65, 2);
  n.NFe().Det.Items(1)->Prod.vUnCom = 1.99;
  n.NFe().Det.Items(1)->Prod.qCom = Currency::FromRaw(25000);
  const std::string ini = Ini(n);
  // Takes everything before "Versao=", which pins the first section, its first key and their order
  // in a single comparison.
  EXPECT_EQ(ini.substr(0, ini.find("Versao=")), "[infNFe]\r\nID=" + n.NFe().infNFe.ID + "\r\n");
  // 47 is the prefix "NFe" plus the 44 digits of the key.
  EXPECT_EQ(n.NFe().infNFe.ID.size(), 47u);
  EXPECT_TRUE(Tem(Secao(ini, "infNFe"), "Versao=4"));
  const auto ide = Secao(ini, "Identificacao");
  EXPECT_EQ(ide.front(), "cUF=35");
  EXPECT_TRUE(Tem(ide, "dEmi=15/01/2024 12:30:00"));
  EXPECT_TRUE(Tem(ide, "tpemis=1"));
  const auto p = Secao(ini, "Produto002");
  EXPECT_EQ(p.front(), "nItem=2");
  EXPECT_TRUE(Tem(p, "vUnCom=1,99"));
  EXPECT_TRUE(Tem(p, "qCom=2,5"));
  EXPECT_TRUE(Tem(p, "IndTot=1"));
  EXPECT_TRUE(Tem(Secao(ini, "ICMS002"), "CSOSN=102"));
  EXPECT_TRUE(TemSecao(ini, "procNFe"));
}

// The documented asymmetries of the layout, each a mutation of a base note and
// what the written text and the note read back from it show.
struct Assimetria {
  const char* nome;
  // Changes a fresh note before its key is formed; the check then receives the text written from
  // it and the note read back from that text.
  std::function<void(TNFe&)> montar;
  std::function<void(const std::string& ini, const TNFe& lida)> conferir;
};

TEST_F(NFeIni, DocumentedAsymmetriesStay) {
  const Assimetria casos[] = {
      {"cMunFG written in the identification and read back from there",
       [](TNFe& n) { n.Ide.cMunFG = 3509502; },
       [](const std::string& ini, const TNFe& l) {
         EXPECT_TRUE(Tem(Secao(ini, "Identificacao"), "cMunFG=3509502"));
         EXPECT_EQ(l.Ide.cMunFG, 3509502);
       }},
      {"dhCont written as its date, read back at midnight",
       [](TNFe& n) { n.Ide.dhCont = EncodeDateTime(2024, 1, 15, 10, 45, 0, 0); },
       [](const std::string& ini, const TNFe& l) {
         EXPECT_TRUE(Tem(Secao(ini, "Identificacao"), "dhCont=15/01/2024"));
         EXPECT_EQ(l.Ide.dhCont, EncodeDate(2024, 1, 15));
       }},
      {"a reference without the tested fields takes no number, and the next one reads back",
       [](TNFe& n) {
         n.Ide.NFref.New()->refNFe = "35240112345678000195550010000001231123456780";
         n.Ide.NFref.New()->RefECF.nECF = "001";  // no nCOO: nothing is written
         n.Ide.NFref.New()->refCTe = "35240112345678000195570010000001231123456780";
       },
       [](const std::string& ini, const TNFe& l) {
         // The second reference writes nothing and uses up no number, so the third is written as
         // NFRef002. The reader, which counts upwards, meets no gap and returns both.
         EXPECT_TRUE(TemSecao(ini, "NFRef001"));
         EXPECT_TRUE(Tem(Secao(ini, "NFRef002"), "Tipo=CTe"));
         EXPECT_FALSE(TemSecao(ini, "NFRef003"));
         ASSERT_EQ(l.Ide.NFref.Count(), 2);
         EXPECT_EQ(l.Ide.NFref.Items(0)->refNFe, "35240112345678000195550010000001231123456780");
         EXPECT_EQ(l.Ide.NFref.Items(1)->refCTe, "35240112345678000195570010000001231123456780");
       }},
      {"medicines written for 3.10 carry no ANVISA code and read back as none",
       [](TNFe& n) {
         n.infNFe.SetVersao(3.10);
         TmedCollectionItem& m = *n.Det.Items(0)->Prod.med.New();
         m.cProdANVISA = "1234567890123";
         m.nLote = "L1";
         m.dFab = EncodeDateTime(2023, 5, 1, 8, 0, 0, 0);
         m.vPMC = Currency::FromRaw(123400);
       },
       [](const std::string& ini, const TNFe& l) {
         const auto med = Secao(ini, "Medicamento001001");
         // The whole section is compared, so an added key or another order fails too. An unset
         // date is day zero of TDateTime, hence 30/12/1899, and dFab loses its hour.
         EXPECT_EQ(med, (std::vector<std::string>{"nLote=L1", "qLote=0", "dFab=01/05/2023", "dVal=30/12/1899",
                                                  "vPMC=12,34"}));
         // The reader opens a medicine by its ANVISA code, which this version does not write, so
         // the list comes back empty although the section is there.
         EXPECT_EQ(l.Det.Items(0)->Prod.med.Count(), 0);
       }},
      {"export details without nDraw are not written and end the list",
       [](TNFe& n) {
         TProd& p = n.Det.Items(0)->Prod;
         p.detExport.New()->nDraw = "D1";
         p.detExport.New()->nRE = "RE2";
         p.detExport.New()->nDraw = "D3";
       },
       [](const std::string& ini, const TNFe& l) {
         // Unlike the NFRef sections, a skipped export detail keeps its number: 001 and 003 are
         // written, the reader stops at the gap left by 002, and D3 is lost.
         EXPECT_TRUE(TemSecao(ini, "detExport001001"));
         EXPECT_FALSE(TemSecao(ini, "detExport001002"));
         EXPECT_TRUE(TemSecao(ini, "detExport001003"));
         EXPECT_EQ(l.Det.Items(0)->Prod.detExport.Count(), 1);
       }},
      {"export details with only the country exit are written and read back",
       [](TNFe& n) { n.exporta.UFSaidaPais = "SP"; },
       [](const std::string& ini, const TNFe& l) {
         EXPECT_TRUE(Tem(Secao(ini, "Exporta"), "UFembarq="));
         EXPECT_EQ(l.exporta.UFSaidaPais, "SP");
         EXPECT_EQ(l.exporta.UFembarq, "");
       }},
      {"a purchase without xNEmp is not written",
       [](TNFe& n) {
         n.compra.xPed = "4711";
         n.compra.xCont = "C9";
       },
       [](const std::string& ini, const TNFe& l) {
         EXPECT_FALSE(TemSecao(ini, "Compra"));
         EXPECT_EQ(l.compra.xPed, "");
       }},
      {"vTroco only in the last payment",
       [](TNFe& n) {
         // Joins the payment the base note already has, giving two. The change belongs to the
         // payment list, not to one payment, and the writer puts it in the last section.
         n.pag.New()->vPag = Currency::FromRaw(100000);
         n.pag.vTroco = Currency::FromRaw(55000);
       },
       [](const std::string& ini, const TNFe& l) {
         EXPECT_FALSE(TemChave(Secao(ini, "pag001"), "vTroco"));
         EXPECT_TRUE(Tem(Secao(ini, "pag002"), "vTroco=5,5"));
         EXPECT_EQ(l.pag.vTroco, Currency::FromRaw(55000));
       }},
      {"procNFe written and never read",
       [](TNFe& n) {
         n.procNFe.nProt = "135240000000001";
         n.procNFe.cStat = 100;
       },
       [](const std::string& ini, const TNFe& l) {
         const auto p = Secao(ini, "procNFe");
         EXPECT_TRUE(Tem(p, "nProt=135240000000001"));
         EXPECT_TRUE(Tem(p, "cStat=100"));
         EXPECT_EQ(l.procNFe.nProt, "");
         EXPECT_EQ(l.procNFe.cStat, 0);
       }},
  };
  for (const Assimetria& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case gets its own note, so one change cannot reach the next. The notes pile up in nfe,
    // and nothing here refers to them by position.
    NotaFiscal& n = NovaNota(nfe);
    c.montar(n.NFe());
    const std::string ini = Ini(n);
    c.conferir(ini, Lida(ini).NFe());
  }
}

TEST_F(NFeIni, NoteWithoutPaymentsWritesNoChange) {
  NotaFiscal& n = NovaNota(nfe);
  n.NFe().pag.Clear();
  // The change is written inside the last payment's section; with no payment there is no section
  // to hold it, even when it has a value.
  n.NFe().pag.vTroco = Currency::FromRaw(10000);
  EXPECT_EQ(Ini(n).find("vTroco"), std::string::npos);
}

// A minimal note another program writes: enough for the writer to form a key.
const std::string kBase =
    "[Emitente]\nCNPJ=12345678000195\nxNome=RESTAURANTE EXEMPLO LTDA\nIE=111222333444\nUF=SP\ncMun=3550308\n"
    "[Produto001]\ncProd=1\nxProd=PRATO\nNCM=21069090\nCFOP=5102\nuCom=UN\nqCom=1\nvUnCom=10\nvProd=10\n"
    "[ICMS001]\nCSOSN=102\n[PIS001]\nCST=07\n[COFINS001]\nCST=07\n";

struct TextoLido {
  // The name only labels a failure. The text is a few sections joined to kBase, whose lines end in
  // a bare \n, unlike the \r\n the writer produces.
  const char* nome;
  std::string ini;
  std::function<void(const TNFe&)> conferir;
};

TEST_F(NFeIni, HandWrittenTextsFromOtherPrograms) {
  const TextoLido casos[] = {
      {"sections and keys in any letter case, the second section name",
       "[IDE]\nTPNF=0\nnatop=COMPRA\n" + kBase,
       [](const TNFe& n) {
         EXPECT_EQ(n.Ide.tpNF, tnEntrada);
         EXPECT_EQ(n.Ide.natOp, "COMPRA");
       }},
      {"the first section name wins over the second",
       "[ide]\nnatOp=DA IDE\n[Identificacao]\nnatOp=DA IDENTIFICACAO\n" + kBase,
       [](const TNFe& n) { EXPECT_EQ(n.Ide.natOp, "DA IDENTIFICACAO"); }},
      {"fallback keys in order, the first present wins even empty",
       "[Identificacao]\nModelo=55\nNaturezaOperacao=VENDA\nnatOp=\nEmissao=14-12-2020 10:30:00\n" + kBase,
       [](const TNFe& n) {
         EXPECT_EQ(n.Ide.modelo, 55);
         // natOp is looked for before NaturezaOperacao and is present, so its empty value is taken
         // and VENDA is never reached: presence decides, not content.
         EXPECT_EQ(n.Ide.natOp, "");
         EXPECT_EQ(n.Ide.dEmi, EncodeDateTime(2020, 12, 14, 10, 30, 0, 0));
       }},
      {"mod before Modelo; absent gives 65, the defaults of the settings",
       "[Identificacao]\nmod=65\nModelo=55\n" + kBase,
       [](const TNFe& n) {
         EXPECT_EQ(n.Ide.modelo, 65);
         EXPECT_EQ(n.Ide.tpAmb, taProducao);
         EXPECT_EQ(n.Ide.serie, 1);
         EXPECT_EQ(n.Ide.verProc, "VURuNFe");
         EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 4.0);
         // Neither value stands in the identification. Both agree with the emitter of kBase: 35 is
         // the code of SP, and 3550308 is its cMun.
         EXPECT_EQ(n.Ide.cUF, 35);
         EXPECT_EQ(n.Ide.cMunFG, 3550308);
       }},
      {"the first section name is read alone; Numero fills the number",
       "[Destinatario]\nNumero=12\n[dest]\nnro=99\n" + kBase,
       [](const TNFe& n) { EXPECT_EQ(n.Dest.EnderDest.nro, "12"); }},
      {"nro present and empty is taken when Numero has a value",
       "[Destinatario]\nnro=\nNumero=12\n" + kBase,
       [](const TNFe& n) { EXPECT_EQ(n.Dest.EnderDest.nro, ""); }},
      {"quantities with either separator; taxable values default to the commercial",
       kBase + "[Produto002]\nCodigo=2\nQuantidade=2,5\nvUnCom=1.99\nUnidade=KG\nValorTotal=1.234,56\n",
       [](const TNFe& n) {
         ASSERT_EQ(n.Det.Count(), 2);
         const TProd& p = n.Det.Items(1)->Prod;
         // The text gives no item number; the item takes that of its place, here the second.
         EXPECT_EQ(p.nItem, 2);
         EXPECT_EQ(p.qCom, Currency::FromRaw(25000));
         EXPECT_DOUBLE_EQ(p.vUnCom, 1.99);
         // With both separators present the dot groups thousands: 1.234,56 is 1234.56, raw
         // 12345600. A dot alone is the decimal separator, as in 1.99.
         EXPECT_EQ(p.vProd, Currency::FromRaw(12345600));
         EXPECT_EQ(p.uTrib, "KG");
         EXPECT_EQ(p.qTrib, Currency::FromRaw(25000));
         EXPECT_DOUBLE_EQ(p.vUnTrib, 1.99);
       }},
      {"an empty product code still adds an item; det is the second name",
       kBase + "[det002]\ncProd=\n[det003]\nxProd=SEM CODIGO\n",
       [](const TNFe& n) { EXPECT_EQ(n.Det.Count(), 2); }},
      {"FIM and empty values end lists; a reference of unknown kind is skipped and the list goes on",
       kBase + "[pag001]\ntpag=01\nvPag=10\nvTroco=3\n[pag002]\ntpag=03\nvTroco=0\n[pag003]\ntpag=FIM\n[pag004]\ntpag=04\n"
               "[Duplicata001]\nnDup=001\n[Duplicata002]\nnDup=\n[Duplicata003]\nnDup=003\n"
               "[NFref001]\nTipo=XYZ\n[NFref002]\nrefNFe=35240112345678000195550010000001231123456780\n",
       [](const TNFe& n) {
         // FIM in the third section ends the payments, so pag004 is not read although it is well
         // formed.
         EXPECT_EQ(n.pag.Count(), 2);
         // The 3 comes from the first payment; the zero in the second does not overwrite it.
         EXPECT_EQ(n.pag.vTroco, Currency::FromRaw(30000));
         // The empty nDup of the second section ends the list, so 003 is never reached.
         EXPECT_EQ(n.Cobr.Dup.Count(), 1);
         ASSERT_EQ(n.Ide.NFref.Count(), 1);
         EXPECT_EQ(n.Ide.NFref.Items(0)->refNFe, "35240112345678000195550010000001231123456780");
       }},
      {"two-digit autXML numbers; a section without digits ends the list",
       kBase + "[autXML01]\nCNPJ=11.222.333/0001-81\n[autXML02]\nCPF=123.456.789-09\n[autXML003]\nCNPJ=ABC\n",
       [](const TNFe& n) {
         ASSERT_EQ(n.autXML.Count(), 2);
         EXPECT_EQ(n.autXML.Items(0)->CNPJCPF, "11222333000181");
         EXPECT_EQ(n.autXML.Items(1)->CNPJCPF, "12345678909");
       }},
      {"optional groups open only on their test key",
       kBase + "[ICMS002]\norig=1\n[IPI001]\nCST=XX\nvIPI=10\n[PISST001]\nQuantidade=\n[COFINSST001]\nValorBase=\n"
               "Quantidade=\n[ISSQN001]\nvBC=0\ncMunFG=X\n[Volume001]\nPesoBruto=1,5\n[lacres001001]\nnLacre=A\n"
               "[Lacre001001]\nnLacre=B\n[vol002]\nesp=CX\n[Volume003]\n[compra]\nxCont=C1\n",
       [](const TNFe& n) {
         const TImposto& i = n.Det.Items(0)->Imposto;
         // XX is no known code, so the group stays closed and its vIPI=10 is dropped with it.
         EXPECT_EQ(i.IPI.CST, ipi00);
         EXPECT_EQ(i.IPI.vIPI, Currency());
         // A zero base keeps the ISSQN closed, and so cMunFG=X is never converted. With a base
         // other than zero that text would stop the reading.
         EXPECT_EQ(i.ISSQN.vBC, Currency());
         // Volume001 and vol002 are found under different names for the same list; Volume003 has
         // no keys and ends it.
         ASSERT_EQ(n.Transp.Vol.Count(), 2);
         EXPECT_EQ(n.Transp.Vol.Items(0)->pesoB, Currency::FromRaw(15000));
         // Both spellings of the seal section exist for the same number, and only the first name
         // is used: one seal, A, and B is ignored.
         ASSERT_EQ(n.Transp.Vol.Items(0)->Lacres.Count(), 1);
         EXPECT_EQ(n.Transp.Vol.Items(0)->Lacres.Items(0)->nLacre, "A");
         // Reading is more tolerant than writing: xCont alone opens the purchase here, while the
         // writer asks for xNEmp.
         EXPECT_EQ(n.compra.xCont, "C1");
       }},
      {"amounts beyond what four decimals hold, and texts that are no number, read as 0",
       kBase + "[Total]\nvNF=1e300\nvProd=abc\nvDesc=-1,5\n",
       [](const TNFe& n) {
         // 1e300 is far outside the range of a 64-bit count of ten-thousandths; it reads as 0
         // instead of throwing or wrapping. A negative amount within the range is kept.
         EXPECT_EQ(n.Total.ICMSTot.vNF, Currency());
         EXPECT_EQ(n.Total.ICMSTot.vProd, Currency());
         EXPECT_EQ(n.Total.ICMSTot.vDesc, Currency::FromRaw(-15000));
       }},
      {"CST present and empty against absent",
       kBase + "[Produto002]\ncProd=2\n[ICMS002]\nCSOSN=102\nCST=\n",
       [](const TNFe& n) {
         EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CST, cst00);  // absent: the default "00"
         bool ok = true;
         // The expected value is asked of the converter, not written out: the point is that the
         // empty text itself reaches it, in place of the default "00" used when the key is absent.
         EXPECT_EQ(n.Det.Items(1)->Imposto.ICMS.CST, CodigoParaCSTIcms(ok, ""));
         EXPECT_EQ(n.Det.Items(1)->Imposto.ICMS.CSOSN, csosn102);
       }},
  };
  for (const TextoLido& c : casos) {
    SCOPED_TRACE(c.nome);
    NotaFiscal& n = Lida(c.ini);
    c.conferir(n.NFe());
    // A reading that completes also generates the XML, so kBase has to hold enough for a key in
    // each case.
    EXPECT_FALSE(n.XMLOriginal().empty());
  }
}

TEST_F(NFeIni, AnUnconvertibleDateOrStrictIntegerStopsTheReadingKeepingWhatWasRead) {
  struct Caso {
    const char* nome;
    std::string ini;
    std::function<void(const TNFe&)> conferir;
  } casos[] = {
      {"a date of the identification", "[infNFe]\nversao=3.10\n[Identificacao]\nnatOp=VENDA\ndhEmi=31/02/2024\n" + kBase,
       [](const TNFe& n) {
         // The version was read before the date failed, and the emitter comes after the
         // identification: what precedes the bad value stays, what follows keeps its initial
         // state.
         EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 3.1);
         EXPECT_EQ(n.Emit.xNome, "");
       }},
      {"an ISSQN without its city", kBase + "[ISSQN001]\nvBC=100\n[Total]\nvNF=10\n",
       [](const TNFe& n) {
         // The emitter and the item precede the failing ISSQN and are kept; the totals are read
         // after the items, so vNF=10 never arrives.
         EXPECT_EQ(n.Emit.xNome, "RESTAURANTE EXEMPLO LTDA");
         EXPECT_EQ(n.Det.Count(), 1);
         EXPECT_EQ(n.Total.ICMSTot.vNF, Currency());
       }},
      {"an addition number", kBase + "[DI001001]\nnDi=123\n[LADI001001001]\nnAdicao=A1\n",
       [](const TNFe& n) { EXPECT_EQ(n.Det.Items(0)->Prod.DI.Count(), 1); }},
      {"a day of sugar-cane supply", kBase + "[forDia001]\ndia=x\n", [](const TNFe& n) { EXPECT_EQ(n.Det.Count(), 1); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Not done through Lida, because the exception would leave it before it returned, and the note
    // is still needed to check what was kept.
    NotaFiscal& n = nfe.NotasFiscais().Add();
    EXPECT_THROW(n.LerArqIni(c.ini), EConvertError);
    c.conferir(n.NFe());
    // The XML is generated only once the whole text has been read, so its absence tells a partly
    // read note from a complete one.
    EXPECT_EQ(n.XMLOriginal(), "");
  }
}

TEST_F(NFeIni, RefusalsOfTheTextAndOfANoteWithoutKey) {
  NotaFiscal& n = nfe.NotasFiscais().Add();
  EXPECT_EQ(MensagemDe([&] { n.LerArqIni(pasta.Pasta() + "nao-existe.ini"); }),
            "Arquivo: " + pasta.Pasta() + "nao-existe.ini não encontrado.");
  EXPECT_EQ(MensagemDe([&] { n.LerArqIni("<NFe>sem ini</NFe>"); }), "String INI informada não é válida.");
  // Both readings above were refused, so the note still has no key. The document name in the
  // message follows the configured model, which is why changing ModeloDF alone changes it.
  EXPECT_EQ(MensagemDe([&] { n.GerarNFeIni(); }), "NFCe Inconsistente para gerar INI. Chave Inválida.");
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  EXPECT_EQ(MensagemDe([&] { n.GerarNFeIni(); }), "NFe Inconsistente para gerar INI. Chave Inválida.");
}

TEST_F(NFeIni, CollectionLoadsFromIniTextOrFileAndWritesTheFirstNote) {
  EXPECT_EQ(nfe.NotasFiscais().GerarIni(), "");
  NotaFiscal& n = NovaNota(nfe);
  const std::string ini = Ini(n);
  // Destroys the note n refers to, so n must not be used from here on; the text was copied out
  // before.
  nfe.NotasFiscais().Clear();
  const std::string arquivo = pasta.Pasta() + "nota.ini";
  std::ofstream(arquivo, std::ios::binary) << ini;
  // The same method accepts a file path, as here, or the INI text itself.
  EXPECT_TRUE(nfe.NotasFiscais().LoadFromIni(arquivo));
  ASSERT_EQ(nfe.NotasFiscais().Count(), 1);
  EXPECT_EQ(nfe.NotasFiscais().GerarIni(), ini);
}

TEST_F(NFeIni, NoteReadFromIniIsSignedValidAndVerified) {
  NotaFiscal& fonte = Fixture(FixturesNFe().front());
  const std::string ini = fonte.GerarNFeIni();
  // Leaves the collection with only the note about to be read, so index 0 below is that one. The
  // reference fonte ends here.
  nfe.NotasFiscais().Clear();
  ASSERT_TRUE(nfe.NotasFiscais().LoadFromIni(ini));
  nfe.NotasFiscais().Assinar();
  NotaFiscal& n = nfe.NotasFiscais()[0];
  // Validar reports a failure by throwing; the note's full list of schema errors is added to the
  // test message only in that case.
  EXPECT_NO_THROW(nfe.NotasFiscais().Validar()) << n.ErroValidacaoCompleto();
  EXPECT_TRUE(Xmlsec1Verifica(n.XMLAssinado()));
}

}  // namespace
