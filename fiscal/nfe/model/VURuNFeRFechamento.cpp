// The groups of the NF-e reader that follow the items: totals, transport,
// billing, payments, intermediary, additional information, export, purchase,
// sugar cane, technical responsible, signature, NFC-e supplement and protocol.

#include <string>
#include <string_view>

#include "VURuGerador.h"  // TSignature
#include "VURuNFeRLeitura.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace VURuNFeR {

namespace {

// An element's text as it stands in the document: each CDATA section taken
// as it is (a "]]>" in the value is written split across two sections), the
// text around them with its entities decoded.
std::string TextoComSecoesCDATA(std::string_view Bruto) {
  constexpr std::string_view abre = "<![CDATA[", fecha = "]]>";
  std::string r;
  // Each turn handles the text up to the next section and then that section. A value x]]>y written
  // as one section holding x]] and a second holding >y is joined back to x]]>y.
  for (std::size_t i = 0; i < Bruto.size();) {
    const std::size_t a = Bruto.find(abre, i);
    const std::string_view fora = Bruto.substr(i, a == std::string_view::npos ? std::string_view::npos : a - i);
    // Only text outside the sections is decoded; what looks like an entity inside a section is
    // data and must stay as written.
    if (!fora.empty()) r += RestaurarTextoXml(std::string(fora));
    if (a == std::string_view::npos) break;
    const std::size_t inicio = a + abre.size(), f = Bruto.find(fecha, inicio);
    r.append(Bruto.substr(inicio, f == std::string_view::npos ? std::string_view::npos : f - inicio));
    // A section that is never closed takes the rest of the text and ends the loop.
    if (f == std::string_view::npos) break;
    i = f + fecha.size();
  }
  return Trim(r);
}

void LerTotal(TLeitura& r) {
  if (!r.Grupo(1, "total")) return;
  TTotal& t = r.N.Total;
  if (r.Grupo(2, "ICMSTot")) {
    TICMSTot& i = t.ICMSTot;
    i.vBC = r.Dec("vBC");
    i.vICMS = r.Dec("vICMS");
    i.vICMSDeson = r.Dec("vICMSDeson");
    i.vFCPUFDest = r.Dec("vFCPUFDest");
    i.vICMSUFDest = r.Dec("vICMSUFDest");
    i.vICMSUFRemet = r.Dec("vICMSUFRemet");
    i.vFCP = r.Dec("vFCP");
    i.vBCST = r.Dec("vBCST");
    i.vST = r.Dec("vST");
    i.vFCPST = r.Dec("vFCPST");
    i.vFCPSTRet = r.Dec("vFCPSTRet");
    i.vProd = r.Dec("vProd");
    i.vFrete = r.Dec("vFrete");
    i.vSeg = r.Dec("vSeg");
    i.vDesc = r.Dec("vDesc");
    i.vII = r.Dec("vII");
    i.vIPI = r.Dec("vIPI");
    i.vIPIDevol = r.Dec("vIPIDevol");
    i.vPIS = r.Dec("vPIS");
    i.vCOFINS = r.Dec("vCOFINS");
    i.vOutro = r.Dec("vOutro");
    i.vNF = r.Dec("vNF");
    i.vTotTrib = r.Dec("vTotTrib");
  }
  // vBC, vPIS, vCOFINS and vOutro exist in ICMSTot too, so the values are told apart only by the
  // group selected when they are read.
  if (r.Grupo(2, "ISSQNtot")) {
    TISSQNtot& s = t.ISSQNtot;
    s.vServ = r.Dec("vServ");
    s.vBC = r.Dec("vBC");
    s.vISS = r.Dec("vISS");
    s.vPIS = r.Dec("vPIS");
    s.vCOFINS = r.Dec("vCOFINS");
    // Layouts below 3.00 leave these seven fields as they were.
    if (r.Versao() >= 3) {
      s.dCompet = r.Dat("dCompet");
      s.vDeducao = r.Dec("vDeducao");
      s.vOutro = r.Dec("vOutro");
      s.vDescIncond = r.Dec("vDescIncond");
      s.vDescCond = r.Dec("vDescCond");
      s.vISSRet = r.Dec("vISSRet");
      s.cRegTrib = r.Cod(CodigoParaRegTribISSQN, "cRegTrib");
    }
  }
  if (r.Grupo(2, "retTrib")) {
    TretTrib& x = t.retTrib;
    x.vRetPIS = r.Dec("vRetPIS");
    x.vRetCOFINS = r.Dec("vRetCOFINS");
    x.vRetCSLL = r.Dec("vRetCSLL");
    x.vBCIRRF = r.Dec("vBCIRRF");
    x.vIRRF = r.Dec("vIRRF");
    x.vBCRetPrev = r.Dec("vBCRetPrev");
    x.vRetPrev = r.Dec("vRetPrev");
  }
}

// Serves both the towing vehicle and each trailer, reading from whichever group the caller has
// selected.
void LerVeiculoNFe(TLeitura& r, TVeiculoNFe& v) {
  v.placa = r.Str("placa");
  v.UF = r.Str("UF");
  v.RNTC = r.Str("RNTC");
}

void LerTransp(TLeitura& r) {
  if (!r.Grupo(1, "transp")) return;
  TTransp& t = r.N.Transp;
  // Read before transporta or another sub-group is selected, because each selection moves the
  // reads that follow into it.
  t.modFrete = r.Cod(CodigoParaModalidadeFrete, "modFrete");
  t.vagao = r.Str("vagao");
  t.balsa = r.Str("balsa");
  if (r.Grupo(2, "transporta")) {
    t.Transporta.CNPJCPF = r.CNPJCPF();
    t.Transporta.xNome = r.Str("xNome");
    t.Transporta.IE = r.Str("IE");
    t.Transporta.xEnder = r.Str("xEnder");
    t.Transporta.xMun = r.Str("xMun");
    t.Transporta.UF = r.Str("UF");
  }
  if (r.Grupo(2, "retTransp")) {
    t.retTransp.vServ = r.Dec("vServ");
    t.retTransp.vBCRet = r.Dec("vBCRet");
    t.retTransp.pICMSRet = r.Dec("pICMSRet");
    t.retTransp.vICMSRet = r.Dec("vICMSRet");
    t.retTransp.CFOP = r.Str("CFOP");
    t.retTransp.cMunFG = r.Int("cMunFG");
  }
  if (r.Grupo(2, "veicTransp")) LerVeiculoNFe(r, t.veicTransp);
  // Trailers and volumes are emptied only once transp is found; a note without it leaves both
  // lists alone.
  t.Reboque.Clear();
  for (int i = 1; r.Grupo(2, "reboque", i); ++i) LerVeiculoNFe(r, *t.Reboque.New());
  t.Vol.Clear();
  for (int i = 1; r.Grupo(2, "vol", i); ++i) {
    TVolCollectionItem& v = *t.Vol.New();
    v.qVol = r.Int("qVol");
    v.esp = r.Str("esp");
    v.marca = r.Str("marca");
    v.nVol = r.Str("nVol");
    v.pesoL = r.Dec("pesoL");
    v.pesoB = r.Dec("pesoB");
    // The layout repeats lacres once per seal: a volume with three seals has three groups and gets
    // three items. The list needs no Clear because the volume was just created.
    for (int j = 1; r.Grupo(3, "lacres", j); ++j) v.Lacres.New()->nLacre = r.Str("nLacre");
  }
}

void LerCobr(TLeitura& r) {
  if (!r.Grupo(1, "cobr")) return;
  TCobr& c = r.N.Cobr;
  if (r.Grupo(1, "fat")) {
    c.Fat.nFat = r.Str("nFat");
    c.Fat.vOrig = r.Dec("vOrig");
    c.Fat.vDesc = r.Dec("vDesc");
    c.Fat.vLiq = r.Dec("vLiq");
  }
  // A cobr without dup leaves the list empty, whereas a note without cobr has returned above and
  // keeps the old instalments.
  c.Dup.Clear();
  for (int i = 1; r.Grupo(1, "dup", i); ++i) {
    TDupCollectionItem& d = *c.Dup.New();
    d.nDup = r.Str("nDup");
    d.dVenc = r.Dat("dVenc");
    d.vDup = r.Dec("vDup");
  }
}

void LerPagamento(TLeitura& r, TpagCollectionItem& p) {
  // The caller has selected one payment, a pag or a detPag depending on the layout. Its own fields
  // are read before card, which then becomes the group searched.
  p.indPag = r.Cod(CodigoParaIndicadorPagamento, "indPag");
  p.tPag = r.Cod(CodigoParaFormaPagamento, "tPag");
  p.xPag = r.Str("xPag");
  p.vPag = r.Dec("vPag");
  if (r.Grupo(2, "card")) {
    p.tpIntegra = r.Cod(CodigoParaTpIntegra, "tpIntegra");
    p.CNPJ = r.Str("CNPJ");
    p.tBand = r.Cod(CodigoParaBandeiraCartao, "tBand");
    p.cAut = r.Str("cAut");
  }
}

void LerPag(TLeitura& r) {
  const double v = r.Versao();
  if (v < 3) return;  // no payment groups before 3: the list stays as it was
  TpagCollection& lista = r.N.pag;
  lista.Clear();
  // From 4.00 the payments are the detPag of one pag, which holds the change.
  const char* tag = "pag";
  // Two payments in layout 3.10 are two pag groups; in 4.00 they are two detPag groups inside one
  // pag. Both give two items, but only 4.00 reads vTroco.
  if (v >= 4) {
    if (r.Grupo(1, "pag")) lista.vTroco = r.Dec("vTroco");
    tag = "detPag";
  }
  for (int i = 1; r.Grupo(1, tag, i); ++i) LerPagamento(r, *lista.New());
}

void LerInfAdic(TLeitura& r) {
  if (!r.Grupo(1, "infAdic")) return;
  TInfAdic& a = r.N.InfAdic;
  a.infAdFisco = r.Str("infAdFisco");
  a.infCpl = r.Str("infCpl");
  a.obsCont.Clear();
  for (int i = 1; r.Grupo(2, "obsCont", i); ++i) {
    TobsContCollectionItem& o = *a.obsCont.New();
    // xCampo is an attribute of the obsCont tag just selected, while xTexto is an element inside
    // it.
    o.xCampo = r.L.rAtributo("xCampo").AsString();
    o.xTexto = r.Str("xTexto");
  }
  a.obsFisco.Clear();
  for (int i = 1; r.Grupo(2, "obsFisco", i); ++i) {
    TobsFiscoCollectionItem& o = *a.obsFisco.New();
    o.xCampo = r.L.rAtributo("xCampo").AsString();
    o.xTexto = r.Str("xTexto");
  }
  a.procRef.Clear();
  for (int i = 1; r.Grupo(2, "procRef", i); ++i) {
    TprocRefCollectionItem& p = *a.procRef.New();
    p.nProc = r.Str("nProc");
    p.indProc = r.Cod(CodigoParaIndicadorProcesso, "indProc");
  }
}

void LerCana(TLeitura& r) {
  if (!r.Grupo(1, "cana")) return;
  TCana& c = r.N.cana;
  c.safra = r.Str("safra");
  c.ref = r.Str("ref");
  // Dec would round to four places, turning 1.23456 into 1.2346, so the three totals are read with
  // Real.
  c.qTotMes = r.Real("qTotMes");
  c.qTotAnt = r.Real("qTotAnt");
  c.qTotGer = r.Real("qTotGer");
  c.vFor = r.Dec("vFor");
  c.vTotDed = r.Dec("vTotDed");
  c.vLiqFor = r.Dec("vLiqFor");
  c.fordia.Clear();
  for (int i = 1; r.Grupo(2, "forDia", i); ++i) {
    TForDiaCollectionItem& d = *c.fordia.New();
    d.dia = static_cast<int>(r.L.rAtributo("dia").AsInteger());
    d.qtde = r.Dec("qtde");
  }
  c.deduc.Clear();
  for (int i = 1; r.Grupo(2, "deduc", i); ++i) {
    TDeducCollectionItem& d = *c.deduc.New();
    d.xDed = r.Str("xDed");
    d.vDed = r.Dec("vDed");
  }
}

}  // namespace

// Each block selects its group before reading, and a read must stay beside its selection: CNPJ
// occurs in infIntermed, in infRespTec and in a payment's card, and the selected group decides
// which one is taken.
void TLeitura::Fechamento() {
  LerTotal(*this);
  LerTransp(*this);
  LerCobr(*this);
  LerPag(*this);
  if (Grupo(1, "infIntermed")) {
    N.infIntermed.CNPJ = Str("CNPJ");
    N.infIntermed.idCadIntTran = Str("idCadIntTran");
  }
  LerInfAdic(*this);
  if (Grupo(1, "exporta")) {
    N.exporta.UFembarq = Str("UFEmbarq");
    N.exporta.xLocEmbarq = Str("xLocEmbarq");
    N.exporta.UFSaidaPais = Str("UFSaidaPais");
    N.exporta.xLocExporta = Str("xLocExporta");
    N.exporta.xLocDespacho = Str("xLocDespacho");
  }
  if (Grupo(1, "compra")) {
    N.compra.xNEmp = Str("xNEmp");
    N.compra.xPed = Str("xPed");
    N.compra.xCont = Str("xCont");
  }
  LerCana(*this);
  if (Grupo(1, "infRespTec")) {
    TinfRespTec& t = N.infRespTec;
    t.CNPJ = Str("CNPJ");
    t.xContato = Str("xContato");
    t.email = Str("email");
    t.fone = Str("fone");
    t.idCSRT = Int("idCSRT");
    t.hashCSRT = Str("hashCSRT");
  }

  // The signature, from anywhere in the text.
  L.SetGrupo(L.Arquivo());
  TSignature& s = N.signature();
  // There is no test for presence here: the four values are assigned even when the note is
  // unsigned, whereas the optional groups above leave their fields alone.
  s.URI = L.rAtributo("URI", "Reference").AsString();
  s.DigestValue = Str("DigestValue");
  s.SignatureValue = Str("SignatureValue");
  s.X509Certificate = Str("X509Certificate");
  // Ends the whole-text selection, as LerXml does before the first part, so the groups below are
  // searched from the same starting state.
  L.SetGrupo(std::string());

  if (Grupo(1, "infNFeSupl")) {
    // The section markers go only when they wrap the whole value: a value that
    // merely holds them as text keeps them.
    std::string qr = TextoComSecoesCDATA(L.rCampo(tcEsp, "qrCode").AsString());
    constexpr std::string_view abre = "<![CDATA[", fecha = "]]>";
    // Markers still present after the sections were joined are characters of the value, for
    // instance ones written with entities. The length test comes first: the markers take 9 and 3
    // characters, so in a value shorter than 12 they could overlap, and below 3 the subtraction
    // would wrap. A value of exactly 12 becomes empty; one of 20 keeps the 8 characters from
    // position 9.
    if (qr.size() >= abre.size() + fecha.size() && qr.compare(0, abre.size(), abre) == 0 &&
        qr.compare(qr.size() - fecha.size(), fecha.size(), fecha) == 0)
      qr = qr.substr(abre.size(), qr.size() - abre.size() - fecha.size());
    N.infNFeSupl.qrCode = std::move(qr);
    N.infNFeSupl.urlChave = Str("urlChave");
  }

  // A bare NFe has no such group and leaves procNFe as it was. tpAmb also occurs in ide and chNFe
  // in the export details, so both need protNFe selected.
  if (Grupo(1, "protNFe")) {
    TProcNFe& p = N.procNFe;
    p.tpAmb = Cod(CodigoParaTipoAmbiente, "tpAmb");
    p.verAplic = Str("verAplic");
    p.chNFe = Str("chNFe");
    p.dhRecbto = DatHor("dhRecbto");
    p.nProt = Str("nProt");
    p.digVal = Str("digVal");
    p.cStat = Int("cStat");
    p.xMotivo = Str("xMotivo");
    p.cMsg = Int("cMsg");
    p.xMsg = Str("xMsg");
  }
}

}  // namespace VURuNFeR
