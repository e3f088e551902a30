// The NF-e reader on hand-made notes: the signed NFC-e fixture bare and inside
// nfeProc, the quirks of the text scanner (quotes, item order, the item text
// ending at <total), the version thresholds, the ICMS and IPI special cases,
// and bad input that must raise the right message or be read without a crash.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "VURuGerador.h"  // TSignature
#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "VURuNFeR.h"
#include "VURuPlataforma.h"

namespace {

// Read in binary so that line breaks arrive as they are in the file. A file that cannot be opened
// gives an empty string, not an error.
std::string LerDadoTeste(const std::string& nome) {
  std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/" + nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Reads the text into the caller's note, which the reader only refers to, so values placed in the
// note beforehand can show what the reader leaves alone. Exceptions from LerXml pass through to
// the test.
void Ler(TNFe& n, const std::string& xml) {
  TNFeR r(n);
  r.Leitor().SetArquivo(xml);
  ASSERT_TRUE(r.LerXml());
}

// Rounds to the nearest ten-thousandth instead of cutting off: a product such as 1.23 * 10000 may
// fall just beside 12300 in binary and must still give 12300.
Currency Dec4(double v) { return Currency::FromRaw(std::llrint(v * 10000.0)); }

// The same key as in the signed fixture; its last digit, 6, is the cDV expected there.
constexpr const char* kId = "NFe35240112345678000195650010000000011000000016";

// A note of the given version around the given groups (after infNFe's start).
std::string Nota(const std::string& versao, const std::string& corpo) {
  return std::string("<NFe><infNFe versao=\"") + versao + "\" Id=\"" + kId + "\">" + corpo +
         "</infNFe></NFe>";
}

// Builds one det whose start tag has nItem as its first attribute, the form the scanner looks for.
// The total is not included: a note whose items are to be read needs kTotal after them.
std::string Item(int n, const std::string& imposto, const std::string& prod = "<cProd>1</cProd>") {
  return "<det nItem=\"" + std::to_string(n) + "\"><prod>" + prod + "</prod><imposto>" + imposto +
         "</imposto></det>";
}

// Besides carrying an amount, this marks the end of the item text: without a <total after the
// items the reader finds none of them.
constexpr const char* kTotal = "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>";

// Follows one complete note through all the groups it has, so a failure here with the smaller
// tests passing points at how the groups work together.
TEST(LeitorNFe, SignedNFCeFixtureFillsEveryGroupItCarries) {
  TNFe n;
  Ler(n, LerDadoTeste("nfce-assinada.xml"));

  EXPECT_EQ(n.infNFe.ID, kId);
  EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 4.0);
  EXPECT_EQ(n.Ide.cUF, 35);
  EXPECT_EQ(n.Ide.cNF, 1);
  EXPECT_EQ(n.Ide.natOp, "VENDA");
  EXPECT_EQ(n.Ide.modelo, 65);
  EXPECT_EQ(n.Ide.nNF, 1);
  // The local time as written; the offset is dropped.
  EXPECT_DOUBLE_EQ(n.Ide.dEmi, EncodeDateTime(2024, 1, 15, 12, 30, 0, 0));
  EXPECT_EQ(n.Ide.tpNF, tnSaida);
  EXPECT_EQ(n.Ide.tpImp, tiNFCe);
  EXPECT_EQ(n.Ide.tpAmb, taHomologacao);
  EXPECT_EQ(n.Ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(n.Ide.cDV, 6);
  EXPECT_EQ(n.Ide.verProc, "Quorvi 1.0");

  EXPECT_EQ(n.Emit.CNPJCPF, "12345678000195");
  EXPECT_EQ(n.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(n.Emit.EnderEmit.cMun, 3550308);
  // The postal code is held as a number, so a leading zero in the text is not kept.
  EXPECT_EQ(n.Emit.EnderEmit.CEP, 1001000);
  EXPECT_EQ(n.Emit.EnderEmit.xPais, "BRASIL");
  // An NFC-e without recipient.
  EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);

  ASSERT_EQ(n.Det.Count(), 1);
  const TDetCollectionItem& d = *n.Det.Items(0);
  EXPECT_EQ(d.Prod.nItem, 1);
  EXPECT_EQ(d.Prod.cEAN, "SEM GTIN");  // as written, not turned back into empty
  EXPECT_EQ(d.Prod.CFOP, "5102");
  // Quantities and totals are Currency with four decimals, while the unit price below is a double,
  // hence the different comparisons.
  EXPECT_EQ(d.Prod.qCom, Dec4(1));
  EXPECT_DOUBLE_EQ(d.Prod.vUnCom, 25.0);
  EXPECT_EQ(d.Prod.vProd, Dec4(25));
  EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosn102);
  EXPECT_EQ(d.Imposto.PIS.CST, pis07);
  EXPECT_EQ(d.Imposto.COFINS.CST, cof07);

  EXPECT_EQ(n.Total.ICMSTot.vNF, Dec4(25));
  EXPECT_EQ(n.Transp.modFrete, mfSemFrete);
  ASSERT_EQ(n.pag.Count(), 1);
  EXPECT_EQ(n.pag.Items(0)->tPag, fpDinheiro);
  EXPECT_EQ(n.pag.Items(0)->vPag, Dec4(30));
  EXPECT_EQ(n.pag.vTroco, Dec4(5));

  // A result of 0 from rfind limited to position 0 means that the text starts with this address;
  // with the two checks below it shows that the CDATA wrapper is taken off the value.
  EXPECT_EQ(n.infNFeSupl.qrCode.rfind("https://www.homologacao", 0), 0u);
  EXPECT_EQ(n.infNFeSupl.qrCode.find("CDATA"), std::string::npos);
  EXPECT_EQ(n.infNFeSupl.qrCode.find("]]>"), std::string::npos);
  EXPECT_EQ(n.signature().URI, std::string("#") + kId);
  EXPECT_EQ(n.signature().DigestValue, "c2VtIGFzc2luYXR1cmEgcmVhbCE=");
  EXPECT_EQ(n.signature().X509Certificate, "Y2VydGlmaWNhZG8gZGUgdGVzdGU=");
  // A note that is only signed has no protocol, so these fields must stay at their defaults.
  EXPECT_TRUE(n.procNFe.nProt.empty());
}

// Reads the same note twice, bare and wrapped in nfeProc with a protocol, and expects equal groups
// from both. The wrapper has its own versao attribute ahead of the one in infNFe.
TEST(LeitorNFe, ProcessedNoteFillsTheSameGroupsAndTheProtocol) {
  const std::string nota = LerDadoTeste("nfce-assinada.xml");
  // The XML declaration may stand only at the start of a document, so it is cut off before the
  // note is placed inside the wrapper, which brings its own.
  const std::string semDeclaracao = nota.substr(nota.find("<NFe"));
  const std::string proc =
      "<?xml version=\"1.0\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
      semDeclaracao +
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
      "<chNFe>35240112345678000195650010000000011000000016</chNFe>"
      "<dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
      "<digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
  TNFe bare, processada;
  Ler(bare, nota);
  Ler(processada, proc);

  EXPECT_EQ(processada.infNFe.ID, bare.infNFe.ID);
  EXPECT_EQ(processada.Ide.dEmi, bare.Ide.dEmi);
  EXPECT_EQ(processada.Emit.xNome, bare.Emit.xNome);
  EXPECT_EQ(processada.Det.Count(), bare.Det.Count());
  EXPECT_EQ(processada.Total.ICMSTot.vNF, bare.Total.ICMSTot.vNF);
  EXPECT_EQ(processada.signature().SignatureValue, bare.signature().SignatureValue);

  const TProcNFe& p = processada.procNFe;
  EXPECT_EQ(p.nProt, "135240000000001");
  EXPECT_EQ(p.cStat, 100);
  EXPECT_EQ(p.tpAmb, taHomologacao);
  EXPECT_EQ(p.chNFe, "35240112345678000195650010000000011000000016");
  // The offset -03:00 is dropped here as in the issue date: the time stays 12:30:05.
  EXPECT_DOUBLE_EQ(p.dhRecbto, EncodeDateTime(2024, 1, 15, 12, 30, 5, 0));
  EXPECT_EQ(p.xMotivo, "Autorizado o uso da NF-e");
  EXPECT_TRUE(p.Versao.empty());  // not the reader's to set
  EXPECT_TRUE(bare.procNFe.nProt.empty());
}

// The first item in the text is number 2 and stays at index 0. The position in the list comes from
// the document, and nItem is only stored, so code looking for an item by number must not use it as
// an index.
TEST(LeitorNFe, SingleQuotesAndItemsInDocumentOrderWhateverTheirNumbers) {
  std::string xml = "<NFe><infNFe versao='4.00' Id='" + std::string(kId) + "'>" +
                    "<det nItem='2'><prod><cProd>B</cProd></prod></det>\r\n"
                    "<det nItem='1'><prod><cProd>A</cProd></prod></det>" +
                    kTotal + "</infNFe></NFe>";
  TNFe n;
  Ler(n, xml);
  EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 4.0);
  ASSERT_EQ(n.Det.Count(), 2);
  EXPECT_EQ(n.Det.Items(0)->Prod.nItem, 2);
  EXPECT_EQ(n.Det.Items(0)->Prod.cProd, "B");
  EXPECT_EQ(n.Det.Items(1)->Prod.nItem, 1);
  EXPECT_EQ(n.Det.Items(1)->Prod.cProd, "A");
}

TEST(LeitorNFe, ItemsWithoutTotalGroupOrNotStartingExactlyAreNotRead) {
  TNFe semTotal;
  // The item is complete, but no <total follows, so the end of the item text is not found and the
  // list stays empty without an exception.
  Ler(semTotal, Nota("4.00", Item(1, "")));
  EXPECT_EQ(semTotal.Det.Count(), 0);

  // Another attribute before nItem: not the start tag the scanner looks for.
  TNFe outroInicio;
  outroInicio.Det.New();  // the list is emptied all the same
  Ler(outroInicio, Nota("4.00", "<det x=\"1\" nItem=\"1\"><prod/></det>" + std::string(kTotal)));
  EXPECT_EQ(outroInicio.Det.Count(), 0);
}

TEST(LeitorNFe, ElementsAreFoundInAnyLetterCaseAndFirstOccurrenceWins) {
  TNFe n;
  Ler(n, Nota("4.00", "<ide><NATOP>VENDA</NATOP><natOp>OUTRA</natOp><nNF>7</nNF></ide>"
                      "<emit><xnome>BAR</xnome></emit>"));
  // NATOP matches natOp, and because it comes first its value is taken; the correctly spelled
  // element after it is ignored.
  EXPECT_EQ(n.Ide.natOp, "VENDA");
  EXPECT_EQ(n.Ide.nNF, 7);
  EXPECT_EQ(n.Emit.xNome, "BAR");
}

// The same CST code means different things depending on the group around it: 90 inside ICMSPart
// gives cstPart90, inside ICMS90 it gives cst90, and 60 inside ICMSST gives cstRep60. A reader
// that looked only at the CST element would merge them.
TEST(LeitorNFe, IcmsPartitionAndSubstitutionTransferGroupsKeepTheirCst) {
  struct Caso {
    const char* icms;
    TVURuCSTIcms cst;
  };
  const Caso casos[] = {
      {"<ICMSPart><orig>0</orig><CST>90</CST><UFST>RJ</UFST></ICMSPart>", cstPart90},
      {"<ICMSPart><orig>0</orig><CST>10</CST></ICMSPart>", cstPart10},
      {"<ICMSST><orig>0</orig><CST>41</CST></ICMSST>", cstRep41},
      {"<ICMSST><orig>0</orig><CST>60</CST></ICMSST>", cstRep60},
      {"<ICMS90><orig>0</orig><CST>90</CST></ICMS90>", cst90},
      {"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", cst60},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.icms);
    TNFe n;
    Ler(n, Nota("4.00", Item(1, std::string("<ICMS>") + c.icms + "</ICMS>") + kTotal));
    ASSERT_EQ(n.Det.Count(), 1);
    EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CST, c.cst);
    // The notes carry a CST and no CSOSN, so the second code must stay at its empty value.
    EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CSOSN, csosnVazio);
  }
}

TEST(LeitorNFe, IcmsElementsAreReadByNameFromAnySubGroup) {
  TNFe n;
  // The names chosen are prefixes of one another, such as vBC and vBCST or modBC and modBCST, so a
  // search that did not match the whole tag name would pick up the wrong amount.
  Ler(n, Nota("4.00", Item(1, "<ICMS><ICMS10><orig>2</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
                              "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST>"
                              "<vBCST>120.00</vBCST><vICMSST>3.60</vICMSST><pFCPST>2.0000</pFCPST>"
                              "</ICMS10></ICMS><ICMSUFDest><vBCUFDest>100.00</vBCUFDest>"
                              "<vICMSUFRemet>1.50</vICMSUFRemet></ICMSUFDest>") +
                  kTotal));
  const TICMS& i = n.Det.Items(0)->Imposto.ICMS;
  EXPECT_EQ(i.orig, oeEstrangeiraAdquiridaBrasil);
  EXPECT_EQ(i.CST, cst10);
  EXPECT_EQ(i.modBC, dbiValorOperacao);
  EXPECT_EQ(i.vBC, Dec4(100));
  EXPECT_EQ(i.pICMS, Dec4(18));
  EXPECT_EQ(i.vICMS, Dec4(18));  // not confused with vICMSST
  EXPECT_EQ(i.vICMSST, Dec4(3.6));
  EXPECT_EQ(i.vBCST, Dec4(120));
  EXPECT_EQ(i.pFCPST, Dec4(2));
  // ICMSUFDest stands beside the ICMS group, not inside it, and fills its own object.
  EXPECT_EQ(n.Det.Items(0)->Imposto.ICMSUFDest.vBCUFDest, Dec4(100));
  EXPECT_EQ(n.Det.Items(0)->Imposto.ICMSUFDest.vICMSUFRemet, Dec4(1.5));
}

TEST(LeitorNFe, IpiCstWithoutSubGroupFollowsTheNoteDirection) {
  struct Caso {
    const char* tpNF;
    const char* ipi;
    TVURuCstIpi cst;
  };
  // Without a CST the code follows tpNF: 0 gives ipi53 and 1 gives ipi03. A CST written in IPINT
  // or IPITrib is taken as it stands, whatever the direction.
  const Caso casos[] = {
      {"0", "<IPI><cEnq>999</cEnq></IPI>", ipi53},
      {"1", "<IPI><cEnq>999</cEnq></IPI>", ipi03},
      {"1", "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", ipi52},
      {"0", "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI>"
            "<vIPI>0.50</vIPI></IPITrib></IPI>",
       ipi50},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ipi);
    TNFe n;
    // The direction is read from ide, so that group has to be in the note for the first two cases
    // to differ.
    Ler(n, Nota("4.00", std::string("<ide><tpNF>") + c.tpNF + "</tpNF></ide>" + Item(1, c.ipi) + kTotal));
    const TIPI& ipi = n.Det.Items(0)->Imposto.IPI;
    EXPECT_EQ(ipi.CST, c.cst);
    EXPECT_EQ(ipi.cEnq, "999");
  }
  TNFe n;
  Ler(n, Nota("4.00", Item(1, "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI>"
                              "<vIPI>0.50</vIPI></IPITrib></IPI>") +
                  kTotal));
  EXPECT_EQ(n.Det.Items(0)->Imposto.IPI.vIPI, Dec4(0.5));
  EXPECT_EQ(n.Det.Items(0)->Imposto.IPI.pIPI, Dec4(5));
}

TEST(LeitorNFe, PaymentsByVersion) {
  TNFe v4;
  // In 4.00 there is one pag group with a detPag for each payment, and the change stands beside
  // them: 10.00 plus 2.50 paid, with 2.50 returned.
  Ler(v4, Nota("4.00", "<pag><detPag><indPag>0</indPag><tPag>03</tPag><vPag>10.00</vPag>"
                       "<card><tpIntegra>1</tpIntegra><CNPJ>11222333000144</CNPJ><tBand>02</tBand>"
                       "<cAut>A1</cAut></card></detPag><detPag><tPag>01</tPag><vPag>2.50</vPag></detPag>"
                       "<vTroco>2.50</vTroco></pag>"));
  ASSERT_EQ(v4.pag.Count(), 2);
  EXPECT_EQ(v4.pag.vTroco, Dec4(2.5));
  EXPECT_EQ(v4.pag.Items(0)->indPag, ipVista);
  EXPECT_EQ(v4.pag.Items(0)->tPag, fpCartaoCredito);
  EXPECT_EQ(v4.pag.Items(0)->tBand, bcMasterCard);
  EXPECT_EQ(v4.pag.Items(0)->cAut, "A1");
  // The second payment has no indPag, so it must show the empty value and not the one read for the
  // first payment.
  EXPECT_EQ(v4.pag.Items(1)->indPag, ipNenhum);
  EXPECT_EQ(v4.pag.Items(1)->vPag, Dec4(2.5));

  TNFe v310;
  // In 3.10 the pag group itself repeats, one for each payment, so two groups give two items
  // although there is no detPag.
  Ler(v310, Nota("3.10", "<pag><tPag>01</tPag><vPag>5.00</vPag></pag><pag><tPag>02</tPag><vPag>6.00</vPag></pag>"));
  ASSERT_EQ(v310.pag.Count(), 2);
  EXPECT_EQ(v310.pag.Items(0)->indPag, ipNenhum);
  EXPECT_EQ(v310.pag.Items(1)->tPag, fpCheque);
  EXPECT_EQ(v310.pag.Items(1)->vPag, Dec4(6));

  // Before 3 the list is not touched.
  TNFe v200;
  // A recognisable payment is placed first: had the reader emptied or refilled the list, the text
  // ANTES would be gone.
  v200.pag.New()->xPag = "ANTES";
  Ler(v200, Nota("2.00", "<pag><tPag>01</tPag><vPag>5.00</vPag></pag>"));
  ASSERT_EQ(v200.pag.Count(), 1);
  EXPECT_EQ(v200.pag.Items(0)->xPag, "ANTES");
}

TEST(LeitorNFe, VersionThresholdsOfTheHeader) {
  // One header holding the elements of old and new layouts is read under three versions, so
  // differences in the result come from the version alone. The old dates are of 2010 and dhEmi is
  // of 2021, which shows which element was used.
  const std::string ide =
      "<ide><cNF>00000000</cNF><dEmi>2010-03-04</dEmi><dSaiEnt>2010-03-05</dSaiEnt><hSaiEnt>08:09:10</hSaiEnt>"
      "<dhEmi>2021-10-22T10:15:30+05:00</dhEmi><idDest>2</idDest><indFinal>1</indFinal>"
      "<indPres>1</indPres><indIntermed>1</indIntermed></ide>"
      "<dest><CPF>12345678909</CPF><idEstrangeiro>X1</idEstrangeiro><indIEDest>9</indIEDest>"
      "<IM>55</IM><email>a@b.c</email><enderDest><xLgr>RUA</xLgr></enderDest></dest>"
      "<retirada><CNPJ>11222333000144</CNPJ><xLgr>R</xLgr></retirada>";
  TNFe v2;
  Ler(v2, Nota("2.00", ide));
  // A cNF of only zeros is read as -2 and not as 0, which keeps it apart from a note where the
  // element is missing.
  EXPECT_EQ(v2.Ide.cNF, -2);
  EXPECT_DOUBLE_EQ(v2.Ide.dEmi, EncodeDate(2010, 3, 4));
  EXPECT_DOUBLE_EQ(v2.Ide.dSaiEnt, EncodeDate(2010, 3, 5));
  EXPECT_DOUBLE_EQ(v2.Ide.hSaiEnt, EncodeTime(8, 9, 10, 0));
  // idDest is 2 in the text, but version 2.00 does not read it, so the default remains; the same
  // holds for indFinal and indIEDest.
  EXPECT_EQ(v2.Ide.idDest, doInterna);
  EXPECT_EQ(v2.Ide.indFinal, cfNao);
  EXPECT_EQ(v2.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(v2.Dest.indIEDest, inContribuinte);
  EXPECT_TRUE(v2.Dest.IM.empty());
  EXPECT_TRUE(v2.Dest.idEstrangeiro.empty());
  EXPECT_EQ(v2.Dest.Email, "a@b.c");

  TNFe v310;
  Ler(v310, Nota("3.10", ide));
  // At 3.10 the date comes from dhEmi, and the +05:00 is dropped without shifting the hour.
  EXPECT_DOUBLE_EQ(v310.Ide.dEmi, EncodeDateTime(2021, 10, 22, 10, 15, 30, 0));
  EXPECT_EQ(v310.Ide.idDest, doInterestadual);
  EXPECT_EQ(v310.Ide.indFinal, cfConsumidorFinal);
  // indIntermed is written as 1, yet 3.10 ignores it; only the 4.00 reading below takes the value.
  EXPECT_EQ(v310.Ide.indIntermed, iiSemOperacao);
  EXPECT_EQ(v310.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(v310.Dest.IM, "55");
  EXPECT_EQ(v310.Dest.idEstrangeiro, "X1");
  // The recipient's address takes Brazil when no country is written; a
  // pick-up place does not.
  EXPECT_EQ(v310.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(v310.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(v310.Retirada.CNPJCPF, "11222333000144");
  EXPECT_EQ(v310.Retirada.cPais, 0);
  EXPECT_TRUE(v310.Retirada.xPais.empty());

  TNFe v4;
  Ler(v4, Nota("4.00", ide));
  EXPECT_EQ(v4.Ide.indIntermed, iiOperacaoComIntermediador);
}

// When the dest group is missing the reader does not clear the recipient, but it does set
// indIEDest. A note object used for a second document can therefore still hold the recipient of
// the first.
TEST(LeitorNFe, NoteWithoutRecipientKeepsTheRecipientButNotItsIndicator) {
  TNFe n;
  n.Dest.CNPJCPF = "99999999000191";
  Ler(n, Nota("4.00", "<ide><cNF>00012345</cNF></ide>"));
  EXPECT_EQ(n.Dest.CNPJCPF, "99999999000191");
  EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(n.Ide.cNF, 12345);
}

TEST(LeitorNFe, ReferencedDocuments) {
  TNFe n;
  // Three references of different kinds, each with its own mod, after the note's own mod of 55.
  // The note must keep 55, and each reference may fill only its own sub-group.
  Ler(n, Nota("4.00", "<ide><cUF>35</cUF><mod>55</mod><NFref><refNFe>3524</refNFe></NFref>"
                      "<NFref><refNFP><cUF>41</cUF><AAMM>2401</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
                      "<mod>04</mod><serie>1</serie><nNF>9</nNF></refNFP></NFref>"
                      "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>"
                      "</ide>"));
  EXPECT_EQ(n.Ide.modelo, 55);
  ASSERT_EQ(n.Ide.NFref.Count(), 3);
  EXPECT_EQ(n.Ide.NFref.Items(0)->refNFe, "3524");
  EXPECT_EQ(n.Ide.NFref.Items(0)->RefECF.modelo, ECFModRefVazio);
  const TRefNFP& p = n.Ide.NFref.Items(1)->RefNFP;
  EXPECT_EQ(p.cUF, 41);
  EXPECT_EQ(p.CNPJCPF, "12345678909");
  // The model is text here but loses its leading zero, 04 becoming "4", while nCOO further down
  // keeps all its digits.
  EXPECT_EQ(p.modelo, "4");
  EXPECT_EQ(p.nNF, 9);
  // refNFP has a cUF of 41; RefNF has a field of the same name, which must stay 0 because this
  // reference has no refNF group.
  EXPECT_EQ(n.Ide.NFref.Items(1)->RefNF.cUF, 0);
  EXPECT_EQ(n.Ide.NFref.Items(2)->RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(n.Ide.NFref.Items(2)->RefECF.nCOO, "000123");
}

TEST(LeitorNFe, ProductGroupsAndClosingGroups) {
  // The product repeats groups at two levels, two adi inside one DI, and has a CNPJ inside DI
  // beside a CNPJFab outside it.
  const std::string prod =
      "<cProd>7</cProd><CFOP>5102</CFOP><indEscala>N</indEscala><CNPJFab>11222333000144</CNPJFab>"
      "<NVE>AA0001</NVE><NVE>AA0002</NVE>"
      "<DI><nDI>123</nDI><dDI>2024-01-02</dDI><tpViaTransp>1</tpViaTransp><CNPJ>11222333000144</CNPJ>"
      "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>F</cFabricante></adi>"
      "<adi><nAdicao>2</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>G</cFabricante></adi></DI>"
      "<rastro><nLote>L1</nLote><qLote>2.500</qLote><dFab>2024-01-01</dFab><dVal>2025-01-01</dVal></rastro>"
      "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><UFCons>SP</UFCons>"
      "<encerrante><nBico>3</nBico><vEncIni>100.000</vEncIni></encerrante></comb>";
  // These groups come after the total, so they lie outside the item text and are read from the
  // whole note.
  const std::string fim =
      "<transp><modFrete>0</modFrete><transporta><CPF>12345678909</CPF><xNome>T</xNome></transporta>"
      "<vol><qVol>2</qVol><pesoL>1.250</pesoL><lacres><nLacre>L1</nLacre></lacres><lacres><nLacre>L2</nLacre>"
      "</lacres></vol><vol><qVol>1</qVol></vol></transp>"
      "<cobr><fat><nFat>F1</nFat><vLiq>9.00</vLiq></fat><dup><nDup>001</nDup><dVenc>2024-02-15</dVenc>"
      "<vDup>4.50</vDup></dup><dup><nDup>002</nDup><vDup>4.50</vDup></dup></cobr>"
      "<infAdic><infCpl>OBS &amp; MAIS</infCpl><obsCont xCampo=\"MESA\"><xTexto>12</xTexto></obsCont></infAdic>"
      "<cana><safra>2023/2024</safra><forDia dia=\"3\"><qtde>1.5000000000</qtde></forDia>"
      "<qTotMes>10.1234567891</qTotMes></cana>"
      "<infRespTec><CNPJ>11222333000144</CNPJ><idCSRT>01</idCSRT><hashCSRT>H</hashCSRT></infRespTec>";
  TNFe n;
  Ler(n, Nota("4.00", Item(1, "<vTotTrib>1.23</vTotTrib>", prod) + kTotal + fim));
  const TProd& p = n.Det.Items(0)->Prod;
  EXPECT_EQ(p.indEscala, ieNaoRelevante);
  ASSERT_EQ(p.NVE.Count(), 2);
  EXPECT_EQ(p.NVE.Items(1)->NVE, "AA0002");
  ASSERT_EQ(p.DI.Count(), 1);
  EXPECT_DOUBLE_EQ(p.DI.Items(0)->dDi, EncodeDate(2024, 1, 2));
  EXPECT_EQ(p.DI.Items(0)->CNPJ, "11222333000144");
  ASSERT_EQ(p.DI.Items(0)->adi.Count(), 2);
  EXPECT_EQ(p.DI.Items(0)->adi.Items(1)->cFabricante, "G");
  ASSERT_EQ(p.rastro.Count(), 1);
  EXPECT_EQ(p.rastro.Items(0)->qLote, Dec4(2.5));
  EXPECT_EQ(p.comb.cProdANP, 210203001);
  // The single UFCons element fills two places, the fuel group and its ICMSCons sub-group, so code
  // using either one finds the state.
  EXPECT_EQ(p.comb.UFcons, "SP");
  EXPECT_EQ(p.comb.ICMSCons.UFcons, "SP");
  EXPECT_EQ(p.comb.encerrante.nBico, 3);
  EXPECT_EQ(p.comb.encerrante.vEncIni, Dec4(100));
  EXPECT_EQ(n.Det.Items(0)->Imposto.vTotTrib, Dec4(1.23));

  EXPECT_EQ(n.Transp.Transporta.CNPJCPF, "12345678909");
  ASSERT_EQ(n.Transp.Vol.Count(), 2);
  EXPECT_EQ(n.Transp.Vol.Items(0)->Lacres.Count(), 2);
  EXPECT_EQ(n.Transp.Vol.Items(0)->pesoL, Dec4(1.25));
  // The second volume has no seals. A count of 0 shows that the search for lacres stays inside its
  // own vol and does not pick up the two seals of the first.
  EXPECT_EQ(n.Transp.Vol.Items(1)->Lacres.Count(), 0);
  EXPECT_EQ(n.Cobr.Fat.vLiq, Dec4(9));
  ASSERT_EQ(n.Cobr.Dup.Count(), 2);
  EXPECT_DOUBLE_EQ(n.Cobr.Dup.Items(0)->dVenc, EncodeDate(2024, 2, 15));
  // The entity &amp; in the text arrives as a plain ampersand.
  EXPECT_EQ(n.InfAdic.infCpl, "OBS & MAIS");
  ASSERT_EQ(n.InfAdic.obsCont.Count(), 1);
  // The field name comes from an attribute and the text from a child element; dia in forDia is an
  // attribute as well.
  EXPECT_EQ(n.InfAdic.obsCont.Items(0)->xCampo, "MESA");
  EXPECT_EQ(n.InfAdic.obsCont.Items(0)->xTexto, "12");
  EXPECT_EQ(n.cana.fordia.Items(0)->dia, 3);
  EXPECT_EQ(n.cana.fordia.Items(0)->qtde, Dec4(1.5));
  // The monthly total is a double and keeps its ten decimals, whereas the daily quantity above is
  // a Currency with four.
  EXPECT_DOUBLE_EQ(n.cana.qTotMes, 10.1234567891);
  EXPECT_EQ(n.infRespTec.idCSRT, 1);
  EXPECT_EQ(n.infRespTec.hashCSRT, "H");
}

TEST(LeitorNFe, DocumentsThatCannotBeIdentifiedRaiseTheirMessage) {
  struct Caso {
    std::string xml;
    const char* mensagem;
  };
  // An Id with nothing after NFe counts as missing, and so does a version that is not a number.
  // The empty text lacks both attributes and reports Id, so Id is checked before versao.
  const Caso casos[] = {
      {"<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"<NFe><infNFe versao=\"4.00\" Id=\"NFe\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"<NFe><infNFe Id=\"NFe3524\"><ide/></infNFe></NFe>", "Não encontrei o atributo: versao"},
      {"<NFe><infNFe versao=\"quatro\" Id=\"NFe3524\"><ide/></infNFe></NFe>", "Não encontrei o atributo: versao"},
      {"", "Não encontrei o atributo: Id"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    TNFe n;
    TNFeR r(n);
    r.Leitor().SetArquivo(c.xml);
    try {
      r.LerXml();
      // Reached only if LerXml returns normally; without it a document that was wrongly accepted
      // would pass the case unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // Compares the characters of the message, not the pointers, so the wording is part of what
      // callers can rely on.
      EXPECT_STREQ(e.what(), c.mensagem);
    }
    EXPECT_TRUE(n.Ide.natOp.empty());
  }
  // A comma as the decimal separator is a version too.
  TNFe n;
  Ler(n, "<NFe><infNFe versao=\"3,10\" Id=\"NFe3524\"></infNFe></NFe>");
  EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 3.1);
}

TEST(LeitorNFe, BadItemNumberOrDateRaisesTheConversionErrorAndKeepsTheDocumentText) {
  TNFe n;
  TNFeR r(n);
  const std::string xml = Nota("4.00", "<ide><natOp>VENDA</natOp></ide><det nItem=\"x1\"><prod/></det>" +
                                           std::string(kTotal));
  r.Leitor().SetArquivo(xml);
  // The number x1 cannot be converted, and the error reaches the caller instead of the item being
  // skipped.
  EXPECT_THROW(r.LerXml(), EConvertError);
  EXPECT_EQ(n.Ide.natOp, "VENDA");  // read before the item
  // After the exception the reader must still hold the complete document exactly as it was set,
  // not just the part it was working on.
  EXPECT_EQ(r.Leitor().Arquivo(), xml);

  TNFe d;
  TNFeR rd(d);
  rd.Leitor().SetArquivo(Nota("4.00", "<ide><dhEmi>22/10</dhEmi></ide>"));
  // 22/10 is not a date in the expected form; like the item number it raises instead of leaving
  // the field empty.
  EXPECT_THROW(rd.LerXml(), EConvertError);
}

TEST(LeitorNFe, TruncatedDocumentsNeverCrash) {
  // Every prefix of the fixture: either the document's own refusal or a note.
  const std::string xml = LerDadoTeste("nfce-assinada.xml");
  // With an empty fixture the loop would run once, on an empty text, and the test would pass
  // without having cut anything.
  ASSERT_FALSE(xml.empty());
  // The cuts fall at lengths 0, 7, 14 and so on, which places them inside tags, attributes and
  // values alike while keeping the number of readings down.
  for (std::size_t n = 0; n <= xml.size(); n += 7) {
    TNFe nota;
    TNFeR r(nota);
    r.Leitor().SetArquivo(xml.substr(0, n));
    try {
      // A prefix may be read as a note with fewer groups, so only the result is checked. An
      // Exception is accepted as a refusal; one of any other type leaves the loop and fails the
      // test.
      EXPECT_TRUE(r.LerXml());
    } catch (const Exception&) {
    }
  }
}

TEST(LeitorNFe, LargeDocumentWithManyItemsIsReadWhole) {
  std::string corpo = "<ide><mod>55</mod></ide>";
  const std::string texto(4800, 'x');
  for (int i = 1; i <= 990; ++i)
    corpo += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>" + std::to_string(i) +
             "</cProd><vProd>1.00</vProd></prod><imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS>"
             "</imposto><infAdProd>" + texto + "</infAdProd></det>\r\n";
  const std::string xml = Nota("4.00", corpo + kTotal);
  // Guards the size of the input itself: 990 items with 4800 characters of extra text each make
  // 4,752,000 characters before the tags are counted.
  ASSERT_GT(xml.size(), 4'700'000u);
  TNFe n;
  Ler(n, xml);
  ASSERT_EQ(n.Det.Count(), 990);
  // Indexes start at 0 and the numbers written start at 1, so index 989 holds item 990, the last
  // one.
  EXPECT_EQ(n.Det.Items(989)->Prod.nItem, 990);
  EXPECT_EQ(n.Det.Items(989)->Prod.cProd, "990");
  EXPECT_EQ(n.Det.Items(500)->infAdProd.size(), texto.size());
  EXPECT_EQ(n.Total.ICMSTot.vNF, Dec4(1));
}

// The items are read as if every CR LF pair between the first item and the
// total were taken out, whether they stand between tags, inside a field's text
// or inside a tag; the header and closing groups keep theirs.
TEST(LeitorNFe, LineBreaksInsideItemsAreReadAsIfTakenOut) {
  // An amount absent from an item, as in the last case, is expected as 0.
  struct Caso {
    const char* nome;
    std::string item;
    std::string xProd, infAdProd;
    double vProd;
  };
  // The pairs are removed, not replaced by a blank: LINHA, a break and DOIS give LINHADOIS, and an
  // amount broken after "2." is still 2.50. In the value starting with CR CR LF LF, taking out the
  // inner pair brings another CR and LF together, and the result expected is still just X.
  const Caso casos[] = {
      {"between tags", "<det nItem=\"1\">\r\n  <prod>\r\n<xProd>A</xProd><vProd>2.50</vProd></prod>\r\n</det>\r\n",
       "A", "", 2.5},
      {"inside texts",
       "<det nItem=\"1\"><prod><xProd>LINHA\r\nDOIS &amp;\r\n\r\nTRES</xProd><vProd>\r\n2.\r\n50</vProd></prod>"
       "<infAdProd>\r\r\n\nX\r\n</infAdProd></det>",
       "LINHADOIS &TRES", "X", 2.5},
      {"inside tags",
       "<det nItem=\"1\"><prod><xProd\r\n>B\r\nC</xProd><vP\r\nrod>3.00</vProd></prod><infAdProd>I\r\nJ</infAdProd>"
       "</d\r\net>",
       "BC", "IJ", 3.0},
      {"in the item's number", "<det nItem=\"\r\n1\"><prod><xProd>D</xProd></prod></det>", "D", "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The item under test stands between a header, a second item and a closing group that also
    // contain breaks. The second item shows that reading continues correctly after the first, and
    // the other two that their text is left as written.
    const std::string xml = Nota("4.00", "<ide><natOp>VENDA\r\nA PRAZO</natOp></ide>" + c.item +
                                             "<det nItem=\"2\"><prod><xProd>Z\r\n</xProd></prod></det>" + kTotal +
                                             "<infAdic><infCpl>L1\r\nL2</infCpl></infAdic>");
    TNFe n;
    Ler(n, xml);
    ASSERT_EQ(n.Det.Count(), 2);
    EXPECT_EQ(n.Det.Items(0)->Prod.nItem, 1);
    EXPECT_EQ(n.Det.Items(0)->Prod.xProd, c.xProd);
    EXPECT_EQ(n.Det.Items(0)->Prod.vProd, Dec4(c.vProd));
    EXPECT_EQ(n.Det.Items(0)->infAdProd, c.infAdProd);
    EXPECT_EQ(n.Det.Items(1)->Prod.xProd, "Z");
    // The break survives here because the header lies before the first item; the same goes for
    // infCpl, which lies after the total.
    EXPECT_EQ(n.Ide.natOp, "VENDA\r\nA PRAZO");
    EXPECT_EQ(n.InfAdic.infCpl, "L1\r\nL2");
    EXPECT_EQ(n.Total.ICMSTot.vNF, Dec4(1));
  }
}

TEST(LeitorNFe, SetXMLStringReadsTheText) {
  TNFe n;
  n.SetXMLString(LerDadoTeste("nfce-assinada.xml"));
  EXPECT_EQ(n.infNFe.ID, kId);
  EXPECT_EQ(n.Det.Count(), 1);
  // This text has no Id, so the refusal seen with LerXml also reaches callers who set the text
  // through the note.
  EXPECT_THROW(n.SetXMLString("<NFe/>"), Exception);
}

}  // namespace
