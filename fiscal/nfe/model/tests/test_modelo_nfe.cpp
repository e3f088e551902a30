// The document model: its defaults, its lists and its deep copy.

#include <gtest/gtest.h>

#include <memory>

#include "VURuGerador.h"  // TSignature
#include "VURuNFe.h"

namespace {

// Takes the raw amount in ten-thousandths: C(12345) is 1.2345 and C(150000) is 15.00.
Currency C(std::int64_t decimosMilesimos) { return Currency::FromRaw(decimosMilesimos); }

// A note with something in every group, list and sub-group the document owns.
void PreencherNota(TNFe& n) {
  // The prefix NFe is followed by the 44 digits of the access key.
  n.infNFe.ID = "NFe35240112345678000195650010000000011000000019";
  n.infNFe.SetVersao(4);
  n.Ide.cUF = 35;
  n.Ide.nNF = 1;
  n.Ide.modelo = 65;
  // The date is a double with the time of day as its fraction, so .5 is noon. Half a day is exact
  // in binary, and the copy can be compared with plain equality.
  n.Ide.dEmi = 45300.5;
  n.Ide.finNFe = fnDevolucao;
  n.Ide.indIntermed = iiOperacaoComIntermediador;
  n.Ide.xJust = "sem rede";
  // New appends an item and hands back a pointer to it. The list remains the owner, so nothing
  // here is deleted.
  auto* ref = n.Ide.NFref.New();
  ref->refNFe = "35240112345678000195550010000000021000000020";
  ref->RefNF.nNF = 7;
  ref->RefNFP.IE = "123";
  ref->RefECF.modelo = ECFModRef2D;
  n.Emit.CNPJCPF = "12345678000195";
  n.Emit.EnderEmit.xLgr = "Rua A";
  n.Emit.CRT = crtSimplesNacional;
  n.Avulsa.vDAR = C(12345);
  n.Dest.xNome = "Cliente";
  n.Dest.EnderDest.cMun = 3550308;
  n.Dest.indIEDest = inNaoContribuinte;
  n.Retirada.xMun = "Santos";
  n.Entrega.CEP = 11000000;
  n.autXML.New()->CNPJCPF = "11144477735";

  auto* item = n.Det.New();
  item->infAdProd = "item 1";
  item->pDevol = C(1000000);
  item->Prod.cProd = "001";
  item->Prod.qCom = C(15000);            // 1.5
  item->Prod.vUnCom = 1.2345678901;      // ten decimals
  item->Prod.indEscala = ieNaoRelevante;
  item->Prod.NVE.New()->NVE = "AA0001";
  // A list inside a list item inside another list item: adi belongs to DI, which belongs to the
  // product. A copy that stopped at the first level would lose nAdicao.
  auto* di = item->Prod.DI.New();
  di->nDi = "DI1";
  di->adi.New()->nAdicao = 3;
  item->Prod.detExport.New()->qExport = C(20000);
  item->Prod.rastro.New()->nLote = "L1";
  item->Prod.veicProd.chassi = "9BW";
  item->Prod.med.New()->vPMC = C(99900);
  item->Prod.arma.New()->tpArma = taUsoRestrito;
  // Neighbouring amounts get different values, 1 to 5 ten-thousandths, so that a copy that swapped
  // two of these fields would show in ConferirNota.
  item->Prod.comb.pGLP = C(1);
  item->Prod.comb.pGNn = C(2);
  item->Prod.comb.pGNi = C(3);
  item->Prod.comb.vPart = C(4);
  item->Prod.comb.CIDE.vCIDE = C(5);
  item->Prod.comb.ICMSCons.UFcons = "SP";
  item->Prod.comb.encerrante.nBico = 2;
  item->Imposto.vTotTrib = C(300);
  item->Imposto.ICMS.CST = cst60;
  // These three continue the run of distinct values with 6, 7 and 8, for the same reason.
  item->Imposto.ICMS.pFCPDif = C(6);
  item->Imposto.ICMS.vFCPDif = C(7);
  item->Imposto.ICMS.vFCPEfet = C(8);
  item->Imposto.IPI.cEnq = "999";
  item->Imposto.II.vIOF = C(9);
  item->Imposto.PIS.CST = pis99;
  item->Imposto.PISST.pPis = C(10);
  item->Imposto.COFINS.vBCProd = C(11);
  item->Imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTCompoe;
  item->Imposto.ISSQN.cListServ = "14.01";
  item->Imposto.ICMSUFDest.vICMSUFRemet = C(12);
  // The second item makes both the count and the order of the list checkable: ConferirNota expects
  // "002" at index 1.
  n.Det.New()->Prod.cProd = "002";

  n.Total.ICMSTot.vNF = C(150000);
  n.Total.ISSQNtot.cRegTrib = RTISSMEI;
  n.Total.retTrib.vIRRF = C(13);
  n.Transp.modFrete = mfSemFrete;
  n.Transp.Transporta.xNome = "Transportes";
  n.Transp.retTransp.CFOP = "5353";
  n.Transp.veicTransp.placa = "ABC1D23";
  n.Transp.Reboque.New()->RNTC = "R1";
  auto* vol = n.Transp.Vol.New();
  vol->qVol = 2;
  vol->Lacres.New()->nLacre = "LAC1";
  n.Transp.balsa = "B1";
  n.Cobr.Fat.nFat = "F1";
  n.Cobr.Dup.New()->vDup = C(14);
  auto* pag = n.pag.New();
  pag->tPag = fpCartaoCredito;
  pag->vPag = C(150000);
  pag->tBand = bcElo;
  // The change is a field of the payment list itself, not of a payment, so a copy that only walked
  // the items would miss it.
  n.pag.vTroco = C(50000);
  n.infIntermed.idCadIntTran = "loja";
  n.InfAdic.infCpl = "obs";
  n.InfAdic.obsCont.New()->xCampo = "campo";
  n.InfAdic.obsFisco.New()->xTexto = "texto";
  n.InfAdic.procRef.New()->indProc = ipJusticaFederal;
  n.exporta.xLocDespacho = "Porto";
  n.compra.xPed = "P1";
  n.cana.safra = "2024";
  // Five decimals, one more than a Currency holds, so a copy passing through that type would
  // change the value.
  n.cana.qTotGer = 1234.56789;
  n.cana.fordia.New()->dia = 15;
  n.cana.deduc.New()->xDed = "frete";
  n.infNFeSupl.qrCode = "https://qr";
  n.signature().DigestValue = "digest";
  n.signature().X509Certificate = "cert";
  n.procNFe.nProt = "135240000000001";
  n.procNFe.cStat = 100;
  n.procNFe.dhRecbto = 45300.6;
  n.infRespTec.idCSRT = 1;
}

// The counterpart of PreencherNota: it expects the values written there, and a field added there
// needs a line here before its loss in a copy is noticed. A failing ASSERT_EQ leaves only this
// function; the calling test carries on.
void ConferirNota(const TNFe& n) {
  EXPECT_EQ(n.infNFe.ID, "NFe35240112345678000195650010000000011000000019");
  EXPECT_EQ(n.infNFe.Versao(), 4);
  EXPECT_EQ(n.Ide.cUF, 35);
  EXPECT_EQ(n.Ide.modelo, 65);
  EXPECT_EQ(n.Ide.dEmi, 45300.5);
  EXPECT_EQ(n.Ide.finNFe, fnDevolucao);
  EXPECT_EQ(n.Ide.indIntermed, iiOperacaoComIntermediador);
  EXPECT_EQ(n.Ide.xJust, "sem rede");
  // The count is asserted before the item is read, because an index outside the list raises an
  // exception that would hide the real difference.
  ASSERT_EQ(n.Ide.NFref.Count(), 1);
  EXPECT_EQ(n.Ide.NFref.Items(0)->refNFe, "35240112345678000195550010000000021000000020");
  EXPECT_EQ(n.Ide.NFref.Items(0)->RefNF.nNF, 7);
  EXPECT_EQ(n.Ide.NFref.Items(0)->RefNFP.IE, "123");
  EXPECT_EQ(n.Ide.NFref.Items(0)->RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(n.Emit.CNPJCPF, "12345678000195");
  EXPECT_EQ(n.Emit.EnderEmit.xLgr, "Rua A");
  // PreencherNota does not set the country, so 1058 is the emitter's default, which has to be
  // present in the copy as well.
  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(n.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(n.Avulsa.vDAR, C(12345));
  EXPECT_EQ(n.Dest.xNome, "Cliente");
  EXPECT_EQ(n.Dest.EnderDest.cMun, 3550308);
  EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(n.Retirada.xMun, "Santos");
  EXPECT_EQ(n.Entrega.CEP, 11000000);
  ASSERT_EQ(n.autXML.Count(), 1);
  EXPECT_EQ(n.autXML.Items(0)->CNPJCPF, "11144477735");

  ASSERT_EQ(n.Det.Count(), 2);
  const TDetCollectionItem& item = *n.Det.Items(0);
  EXPECT_EQ(item.infAdProd, "item 1");
  EXPECT_EQ(item.pDevol, C(1000000));
  EXPECT_EQ(item.Prod.qCom, C(15000));
  // Compared exactly, not within a tolerance: a copy rounded to four decimals would give 1.2346.
  EXPECT_EQ(item.Prod.vUnCom, 1.2345678901);
  EXPECT_EQ(item.Prod.indEscala, ieNaoRelevante);
  ASSERT_EQ(item.Prod.NVE.Count(), 1);
  EXPECT_EQ(item.Prod.NVE.Items(0)->NVE, "AA0001");
  ASSERT_EQ(item.Prod.DI.Count(), 1);
  EXPECT_EQ(item.Prod.DI.Items(0)->nDi, "DI1");
  ASSERT_EQ(item.Prod.DI.Items(0)->adi.Count(), 1);
  EXPECT_EQ(item.Prod.DI.Items(0)->adi.Items(0)->nAdicao, 3);
  EXPECT_EQ(item.Prod.detExport.Items(0)->qExport, C(20000));
  EXPECT_EQ(item.Prod.rastro.Items(0)->nLote, "L1");
  EXPECT_EQ(item.Prod.veicProd.chassi, "9BW");
  EXPECT_EQ(item.Prod.med.Items(0)->vPMC, C(99900));
  EXPECT_EQ(item.Prod.arma.Items(0)->tpArma, taUsoRestrito);
  EXPECT_EQ(item.Prod.comb.pGLP, C(1));
  EXPECT_EQ(item.Prod.comb.pGNn, C(2));
  EXPECT_EQ(item.Prod.comb.pGNi, C(3));
  EXPECT_EQ(item.Prod.comb.vPart, C(4));
  EXPECT_EQ(item.Prod.comb.CIDE.vCIDE, C(5));
  EXPECT_EQ(item.Prod.comb.ICMSCons.UFcons, "SP");
  EXPECT_EQ(item.Prod.comb.encerrante.nBico, 2);
  EXPECT_EQ(item.Imposto.vTotTrib, C(300));
  EXPECT_EQ(item.Imposto.ICMS.CST, cst60);
  EXPECT_EQ(item.Imposto.ICMS.pFCPDif, C(6));
  EXPECT_EQ(item.Imposto.ICMS.vFCPDif, C(7));
  EXPECT_EQ(item.Imposto.ICMS.vFCPEfet, C(8));
  EXPECT_EQ(item.Imposto.IPI.cEnq, "999");
  EXPECT_EQ(item.Imposto.II.vIOF, C(9));
  EXPECT_EQ(item.Imposto.PIS.CST, pis99);
  EXPECT_EQ(item.Imposto.PISST.pPis, C(10));
  EXPECT_EQ(item.Imposto.COFINS.vBCProd, C(11));
  EXPECT_EQ(item.Imposto.COFINSST.indSomaCOFINSST, iscCOFINSSTCompoe);
  EXPECT_EQ(item.Imposto.ISSQN.cListServ, "14.01");
  EXPECT_EQ(item.Imposto.ICMSUFDest.vICMSUFRemet, C(12));
  EXPECT_EQ(n.Det.Items(1)->Prod.cProd, "002");

  EXPECT_EQ(n.Total.ICMSTot.vNF, C(150000));
  EXPECT_EQ(n.Total.ISSQNtot.cRegTrib, RTISSMEI);
  EXPECT_EQ(n.Total.retTrib.vIRRF, C(13));
  EXPECT_EQ(n.Transp.modFrete, mfSemFrete);
  EXPECT_EQ(n.Transp.Transporta.xNome, "Transportes");
  EXPECT_EQ(n.Transp.retTransp.CFOP, "5353");
  EXPECT_EQ(n.Transp.veicTransp.placa, "ABC1D23");
  EXPECT_EQ(n.Transp.Reboque.Items(0)->RNTC, "R1");
  ASSERT_EQ(n.Transp.Vol.Count(), 1);
  EXPECT_EQ(n.Transp.Vol.Items(0)->qVol, 2);
  EXPECT_EQ(n.Transp.Vol.Items(0)->Lacres.Items(0)->nLacre, "LAC1");
  EXPECT_EQ(n.Transp.balsa, "B1");
  EXPECT_EQ(n.Cobr.Fat.nFat, "F1");
  EXPECT_EQ(n.Cobr.Dup.Items(0)->vDup, C(14));
  ASSERT_EQ(n.pag.Count(), 1);
  EXPECT_EQ(n.pag.Items(0)->tPag, fpCartaoCredito);
  EXPECT_EQ(n.pag.Items(0)->tBand, bcElo);
  // C(50000) is 5.00, the field held by the list beside its items.
  EXPECT_EQ(n.pag.vTroco, C(50000));
  EXPECT_EQ(n.infIntermed.idCadIntTran, "loja");
  EXPECT_EQ(n.InfAdic.infCpl, "obs");
  EXPECT_EQ(n.InfAdic.obsCont.Items(0)->xCampo, "campo");
  EXPECT_EQ(n.InfAdic.obsFisco.Items(0)->xTexto, "texto");
  EXPECT_EQ(n.InfAdic.procRef.Items(0)->indProc, ipJusticaFederal);
  EXPECT_EQ(n.exporta.xLocDespacho, "Porto");
  EXPECT_EQ(n.compra.xPed, "P1");
  EXPECT_EQ(n.cana.safra, "2024");
  EXPECT_EQ(n.cana.qTotGer, 1234.56789);
  EXPECT_EQ(n.cana.fordia.Items(0)->dia, 15);
  EXPECT_EQ(n.cana.deduc.Items(0)->xDed, "frete");
  EXPECT_EQ(n.infNFeSupl.qrCode, "https://qr");
  EXPECT_EQ(n.signature().DigestValue, "digest");
  EXPECT_EQ(n.signature().X509Certificate, "cert");
  EXPECT_EQ(n.procNFe.nProt, "135240000000001");
  EXPECT_EQ(n.procNFe.cStat, 100);
  EXPECT_EQ(n.procNFe.dhRecbto, 45300.6);
  EXPECT_EQ(n.infRespTec.idCSRT, 1);
}

}  // namespace

// Pins what a note holds before anything is written to it. Readers and writers that leave a field
// alone end up with these values, so changing a default changes the notes they handle.
TEST(ModeloNFe, ANewDocumentHasTheDefaults) {
  TNFe n;
  EXPECT_EQ(n.infNFe.Versao(), 2);
  EXPECT_EQ(n.infNFe.VersaoStr(), "versao=\"2.00\"");
  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(n.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(n.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(n.Retirada.cPais, 0);  // the places do not start in Brazil
  EXPECT_EQ(n.Entrega.cPais, 0);
  EXPECT_EQ(n.Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(n.Transp.modFrete, mfContaEmitente);
  EXPECT_EQ(n.Ide.indIntermed, iiSemOperacao);
  EXPECT_EQ(n.Det.Count(), 0);
  EXPECT_EQ(n.Ide.NFref.Count(), 0);
  EXPECT_EQ(n.autXML.Count(), 0);
  EXPECT_EQ(n.pag.Count(), 0);
  EXPECT_EQ(n.pag.vTroco, Currency());
  EXPECT_EQ(n.procNFe.cStat, 0);
  EXPECT_TRUE(n.procNFe.nProt.empty());

  // The number becomes a whole attribute with two decimals, 3.1 giving versao="3.10". The pair
  // with -1 has to stay last, because the check after the loop reads the version it leaves behind.
  const std::pair<double, const char*> versoes[] = {
      {4, "versao=\"4.00\""}, {3.1, "versao=\"3.10\""}, {-1, "versao=\"2.00\""}};
  for (const auto& [versao, texto] : versoes) {
    n.infNFe.SetVersao(versao);
    EXPECT_EQ(n.infNFe.VersaoStr(), texto) << versao;
  }
  EXPECT_EQ(n.infNFe.Versao(), 2);  // -1 reads as 2
}

// Covers items made by the lists themselves: each arrives with its sub-groups in place and its
// enumerations at their starting values, so callers can write to nested fields without creating
// anything first.
TEST(ModeloNFe, NewItemsComeWithTheirGroupsAndDefaults) {
  TNFe n;
  auto* ref = n.Ide.NFref.New();
  EXPECT_EQ(ref->RefECF.modelo, ECFModRefVazio);
  EXPECT_EQ(ref->RefNF.nNF, 0);

  auto* item = n.Det.Add();  // Add is New
  ASSERT_EQ(n.Det.Count(), 1);
  // The pointer returned is the stored item itself, not a copy of it, so writing through it
  // changes the note.
  EXPECT_EQ(n.Det.Items(0), item);
  EXPECT_EQ(item->Prod.indEscala, ieNenhum);
  EXPECT_EQ(item->Prod.IndTot, itSomaTotalNFe);
  // No count can be negative, so a sum of zero proves that all six product lists start empty.
  EXPECT_EQ(item->Prod.NVE.Count() + item->Prod.DI.Count() + item->Prod.detExport.Count() +
                item->Prod.rastro.Count() + item->Prod.med.Count() + item->Prod.arma.Count(),
            0);
  EXPECT_EQ(item->Prod.comb.encerrante.nBico, 0);
  EXPECT_EQ(item->Imposto.ICMS.CST, cst00);
  EXPECT_EQ(item->Imposto.ICMS.CSOSN, csosnVazio);
  EXPECT_EQ(item->Imposto.ICMS.orig, oeNacional);
  EXPECT_EQ(item->Imposto.ICMS.modBC, dbiMargemValorAgregado);
  EXPECT_EQ(item->Imposto.IPI.CST, ipi00);
  EXPECT_EQ(item->Imposto.PIS.CST, pis01);
  EXPECT_EQ(item->Imposto.COFINS.CST, cof01);
  EXPECT_EQ(item->Imposto.PISST.indSomaPISST, ispNenhum);
  EXPECT_EQ(item->Imposto.COFINSST.indSomaCOFINSST, iscNenhum);
  EXPECT_EQ(item->Imposto.ISSQN.cSitTrib, ISSQNcSitTribVazio);
  EXPECT_EQ(item->Imposto.ICMSUFDest.vICMSUFDest, Currency());

  auto* pag = n.pag.New();
  EXPECT_EQ(pag->indPag, ipNenhum);
  EXPECT_EQ(pag->tPag, fpDinheiro);
  EXPECT_EQ(pag->tpIntegra, tiNaoInformado);
  EXPECT_EQ(n.Transp.Vol.New()->Lacres.Count(), 0);

  // Replacing an item frees the old one; an index outside the list raises.
  auto* outro = new TDetCollectionItem();
  outro->Prod.cProd = "X";
  // The list takes over the new item, which is why the test never deletes it. From here on the
  // pointer item refers to a freed object and must not be used.
  n.Det.SetItems(0, outro);
  EXPECT_EQ(n.Det.Items(0)->Prod.cProd, "X");
  // The list has one item, so index 1 is the first one outside it.
  EXPECT_THROW(n.Det.Items(1), std::out_of_range);
  n.Det.Clear();
  EXPECT_EQ(n.Det.Count(), 0);
}

// A known code is filled to two digits and followed by its text, so "1" gives "01 - ALCOOL". A
// code without a text comes back exactly as written: "0" stays "0" without filling, "GNV" stays
// "GNV" and empty stays empty.
TEST(ModeloNFe, VehicleFuelText) {
  TveicProd v;
  const std::pair<const char*, const char*> casos[] = {
      {"02", "02 - GASOLINA"}, {"1", "01 - ALCOOL"}, {"18", "18 - GASOLINA/ELETRICO"},
      {"99", "99"},           {"", ""},             {"GNV", "GNV"}, {"0", "0"}};
  for (const auto& [codigo, texto] : casos) {
    v.tpComb = codigo;
    EXPECT_EQ(v.CombDescricao(), texto) << codigo;
  }
}

// Fills a source, copies it over a note that already has an item, and then changes and destroys
// things on one side to prove that the other side does not follow. The source lives on the heap so
// that it can be destroyed halfway through.
TEST(ModeloNFe, AssignCopiesEveryGroupDeeply) {
  auto origem = std::make_unique<TNFe>();
  PreencherNota(*origem);
  TNFe copia;
  copia.Det.New()->Prod.cProd = "velho";  // emptied before the copy
  copia.Assign(*origem);
  ConferirNota(copia);

  // Nothing is shared: items are the copy's own, and changing it leaves the source.
  EXPECT_NE(copia.Det.Items(0), origem->Det.Items(0));
  // The three changes touch a list item, a list nested in a list item and the signature, the
  // places where a shared pointer would let the change reach the source.
  copia.Det.Items(0)->Prod.cProd = "mudou";
  // The copy now has two seals, while the source must still count one.
  copia.Transp.Vol.Items(0)->Lacres.New();
  copia.signature().DigestValue = "outro";
  EXPECT_EQ(origem->Det.Items(0)->Prod.cProd, "001");
  EXPECT_EQ(origem->Transp.Vol.Items(0)->Lacres.Count(), 1);
  EXPECT_EQ(origem->signature().DigestValue, "digest");

  // The copy outlives its source.
  origem.reset();
  // Reading through three levels of lists after the source is gone would touch freed memory if any
  // level had been shared.
  EXPECT_EQ(copia.Det.Count(), 2);
  EXPECT_EQ(copia.Det.Items(0)->Prod.DI.Items(0)->adi.Items(0)->nAdicao, 3);

  // An unset version arrives as 2.
  TNFe semVersao, destino;
  // The target starts at 4 so that a result of 2 can only come from the assignment, not from the
  // target's own default.
  destino.infNFe.SetVersao(4);
  destino.Assign(semVersao);
  EXPECT_EQ(destino.infNFe.Versao(), 2);
  EXPECT_EQ(destino.Det.Count(), 0);
}

// The payment list differs from the other lists in carrying the change beside its items. The
// payments are 10.00 and 5.00 and the change is 5.00.
TEST(ModeloNFe, PaymentListCopiesChangeAndPayments) {
  auto origem = std::make_unique<TpagCollection>();
  origem->New()->vPag = C(100000);
  origem->New()->vPag = C(50000);
  origem->vTroco = C(50000);
  TpagCollection destino;
  // This payment has to disappear: if Assign appended instead of replacing, the count would be 3
  // and not 2.
  destino.New();
  destino.Assign(*origem);
  // The source is destroyed before anything is checked, so the values must live in the target's
  // own items.
  origem.reset();
  ASSERT_EQ(destino.Count(), 2);
  EXPECT_EQ(destino.Items(0)->vPag, C(100000));
  EXPECT_EQ(destino.Items(1)->vPag, C(50000));
  EXPECT_EQ(destino.vTroco, C(50000));

  // Setting a list property copies the list.
  TDetCollection itens;
  itens.New()->Prod.cProd = "A";
  TNFe n;
  // Assigning the list with = creates new items for the note; the two lists then hold different
  // objects with the same content, and each can free its own.
  n.Det = itens;
  EXPECT_EQ(n.Det.Count(), 1);
  EXPECT_NE(n.Det.Items(0), itens.Items(0));
}

// The fields are compared one by one, so a new field in the record needs a value and a comparison
// here to be covered. They are compared with the source rather than with literals, which is why
// each one gets a value that differs from an empty record.
TEST(ModeloNFe, ProtocolRecordAssignCopiesEveryField) {
  TProcNFe a;
  a.PathNFe = "n.xml";
  a.PathRetConsReciNFe = "r.xml";
  a.PathRetConsSitNFe = "s.xml";
  a.tpAmb = taHomologacao;
  a.verAplic = "SP_NFE_PL_009_V4";
  a.chNFe = "35240112345678000195650010000000011000000019";
  a.dhRecbto = 45300.25;
  a.nProt = "135240000000001";
  a.digVal = "abc=";
  a.cStat = 100;
  a.xMotivo = "Autorizado o uso da NF-e";
  a.Versao = "4.00";
  a.cMsg = 200;
  a.xMsg = "mensagem";
  a.XML_NFe = "<NFe/>";
  a.XML_prot = "<protNFe/>";
  TProcNFe b;
  b.Assign(a);
  EXPECT_EQ(b.PathNFe, a.PathNFe);
  EXPECT_EQ(b.PathRetConsReciNFe, a.PathRetConsReciNFe);
  EXPECT_EQ(b.PathRetConsSitNFe, a.PathRetConsSitNFe);
  EXPECT_EQ(b.tpAmb, a.tpAmb);
  EXPECT_EQ(b.verAplic, a.verAplic);
  EXPECT_EQ(b.chNFe, a.chNFe);
  EXPECT_EQ(b.dhRecbto, a.dhRecbto);
  EXPECT_EQ(b.nProt, a.nProt);
  EXPECT_EQ(b.digVal, a.digVal);
  EXPECT_EQ(b.cStat, a.cStat);
  EXPECT_EQ(b.xMotivo, a.xMotivo);
  EXPECT_EQ(b.Versao, a.Versao);
  EXPECT_EQ(b.cMsg, a.cMsg);
  EXPECT_EQ(b.xMsg, a.xMsg);
  EXPECT_EQ(b.XML_NFe, a.XML_NFe);
  EXPECT_EQ(b.XML_prot, a.XML_prot);
  // The generator is the exception to the copy: each record keeps its own, since a shared one
  // would mix the output of both.
  EXPECT_NE(&b.Gerador(), &a.Gerador());
}
