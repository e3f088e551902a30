// The items of the NF-e reader: how each det is cut out of the document, its
// product with the special product groups, and its taxes.

#include <string.h>

#include <string>
#include <string_view>

#include "VURuNFeRLeitura.h"
#include "VURuPlataforma.h"

namespace VURuNFeR {

namespace {

constexpr std::string_view kInicioItem = "<det nItem=";
constexpr std::string_view kFimItem = "</det>";

// The first s in t from desde, npos when none. memmem skips through markup;
// string_view::find stops at every "<" of a search that starts with one.
std::size_t Achar(std::string_view t, std::string_view s, std::size_t desde = 0) {
  if (desde > t.size()) return std::string_view::npos;
  const void* p = memmem(t.data() + desde, t.size() - desde, s.data(), s.size());
  return p ? std::size_t(static_cast<const char*>(p) - t.data()) : std::string_view::npos;
}

// The first CR LF pair of t from desde, npos when none: a CR is rare, and
// memchr finds it faster than memmem finds the pair.
std::size_t AcharQuebra(std::string_view t, std::size_t desde = 0) {
  while (desde < t.size()) {
    const void* p = memchr(t.data() + desde, '\r', t.size() - desde);
    if (!p) break;
    const std::size_t i = std::size_t(static_cast<const char*>(p) - t.data());
    if (i + 1 < t.size() && t[i + 1] == '\n') return i;
    desde = i + 1;
  }
  return std::string_view::npos;
}

// t with every CR LF pair taken out.
std::string SemQuebras(std::string_view t) {
  std::string r;
  r.reserve(t.size());
  std::size_t i = 0;
  while (i < t.size()) {
    const std::size_t j = AcharQuebra(t, i);
    if (j == std::string_view::npos) {
      r.append(t.substr(i));
      break;
    }
    r.append(t.substr(i, j - i));
    i = j + 2;
  }
  return r;
}

// True when every CR LF pair of t stands outside the tags: the last '<' or '>'
// before it is a '>' (t starts with a '<'). Taking the pairs out then moves the
// tags but changes none of them, so each tag the reader looks for is found in
// t where it would be found in t without them.
bool QuebrasForaDasEtiquetas(std::string_view t) {
  std::size_t visto = 0;  // up to here every pair was outside
  for (std::size_t j = AcharQuebra(t); j != std::string_view::npos; j = AcharQuebra(t, j + 2)) {
    for (std::size_t k = j; k > visto;) {
      const char c = t[--k];
      if (c == '>') break;
      if (c == '<') return false;
    }
    visto = j + 2;
  }
  return true;
}

void LerNVE(TLeitura& r, TProd& p) {
  p.NVE.Clear();
  for (int i = 1; r.Grupo(3, "NVE", i); ++i) p.NVE.New()->NVE = r.Str("NVE");
}

void LerDI(TLeitura& r, TProd& p) {
  p.DI.Clear();
  for (int i = 1; r.Grupo(3, "DI", i); ++i) {
    TDICollectionItem& di = *p.DI.New();
    di.nDi = r.Str("nDI");
    di.dDi = r.Dat("dDI");
    di.xLocDesemb = r.Str("xLocDesemb");
    di.UFDesemb = r.Str("UFDesemb");
    di.dDesemb = r.Dat("dDesemb");
    di.tpViaTransp = r.Cod(CodigoParaTipoViaTransp, "tpViaTransp");
    di.vAFRMM = r.Dec("vAFRMM");
    di.tpIntermedio = r.Cod(CodigoParaTipoIntermedio, "tpIntermedio");
    di.CNPJ = r.CNPJCPF();
    di.UFTerceiro = r.Str("UFTerceiro");
    di.cExportador = r.Str("cExportador");
    di.adi.Clear();
    for (int j = 1; r.Grupo(4, "adi", j); ++j) {
      TAdiCollectionItem& a = *di.adi.New();
      a.nAdicao = r.Int("nAdicao");
      a.nSeqAdi = r.Int("nSeqAdic");
      a.cFabricante = r.Str("cFabricante");
      a.vDescDI = r.Dec("vDescDI");
      a.nDraw = r.Str("nDraw");
    }
  }
}

void LerDetExport(TLeitura& r, TProd& p) {
  p.detExport.Clear();
  for (int i = 1; r.Grupo(3, "detExport", i); ++i) {
    TdetExportCollectionItem& e = *p.detExport.New();
    e.nDraw = r.Str("nDraw");
    if (r.Grupo(4, "exportInd")) {
      e.nRE = r.Str("nRE");
      e.chNFe = r.Str("chNFe");
      e.qExport = r.Dec("qExport");
    }
  }
}

void LerRastro(TLeitura& r, TProd& p) {
  p.rastro.Clear();
  for (int i = 1; r.Grupo(3, "rastro", i); ++i) {
    TRastroCollectionItem& x = *p.rastro.New();
    x.nLote = r.Str("nLote");
    x.qLote = r.Dec("qLote");
    x.dFab = r.Dat("dFab");
    x.dVal = r.Dat("dVal");
    x.cAgreg = r.Str("cAgreg");
  }
}

void LerVeiculo(TLeitura& r, TveicProd& v) {
  v.tpOP = r.Cod(CodigoParaTipoOperacao, "tpOp");
  v.chassi = r.Str("chassi");
  v.cCor = r.Str("cCor");
  v.xCor = r.Str("xCor");
  v.pot = r.Str("pot");
  v.Cilin = r.Str("cilin");
  v.pesoL = r.Str("pesoL");
  v.pesoB = r.Str("pesoB");
  v.nSerie = r.Str("nSerie");
  v.tpComb = r.Str("tpComb");
  v.nMotor = r.Str("nMotor");
  v.CMT = r.Str("CMT");
  v.dist = r.Str("dist");
  v.anoMod = r.Int("anoMod");
  v.anoFab = r.Int("anoFab");
  v.tpPint = r.Str("tpPint");
  v.tpVeic = r.Int("tpVeic");
  v.espVeic = r.Int("espVeic");
  v.VIN = r.Str("VIN");
  v.condVeic = r.Cod(CodigoParaCondicaoVeiculo, "condVeic");
  v.cMod = r.Str("cMod");
  v.cCorDENATRAN = r.Str("cCorDENATRAN");
  v.lota = r.Int("lota");
  v.tpRest = r.Int("tpRest");
}

void LerMed(TLeitura& r, TProd& p) {
  p.med.Clear();
  for (int i = 1; r.Grupo(3, "med", i); ++i) {
    TmedCollectionItem& m = *p.med.New();
    m.cProdANVISA = r.Str("cProdANVISA");
    m.xMotivoIsencao = r.Str("xMotivoIsencao");
    m.nLote = r.Str("nLote");
    m.qLote = r.Dec("qLote");
    m.dFab = r.Dat("dFab");
    m.dVal = r.Dat("dVal");
    m.vPMC = r.Dec("vPMC");
  }
}

void LerArma(TLeitura& r, TProd& p) {
  p.arma.Clear();
  for (int i = 1; r.Grupo(3, "arma", i); ++i) {
    TarmaCollectionItem& a = *p.arma.New();
    a.tpArma = r.Cod(CodigoParaTipoArma, "tpArma");
    a.nSerie = r.Str("nSerie");
    a.nCano = r.Str("nCano");
    a.descr = r.Str("descr");
  }
}

void LerComb(TLeitura& r, TComb& c) {
  c.cProdANP = r.Int("cProdANP");
  c.pMixGN = r.Dec("pMixGN");
  c.descANP = r.Str("descANP");
  c.pGLP = r.Dec("pGLP");
  c.pGNn = r.Dec("pGNn");
  c.pGNi = r.Dec("pGNi");
  c.vPart = r.Dec("vPart");
  c.CODIF = r.Esp("CODIF");
  c.qTemp = r.Dec("qTemp");
  c.UFcons = r.Str("UFCons");
  c.ICMSCons.UFcons = c.UFcons;
  if (r.Grupo(4, "CIDE")) {
    c.CIDE.qBCProd = r.Dec("qBCProd");
    c.CIDE.vAliqProd = r.Dec("vAliqProd");
    c.CIDE.vCIDE = r.Dec("vCIDE");
  }
  if (r.Grupo(4, "encerrante")) {
    c.encerrante.nBico = r.Int("nBico");
    c.encerrante.nBomba = r.Int("nBomba");
    c.encerrante.nTanque = r.Int("nTanque");
    c.encerrante.vEncIni = r.Dec("vEncIni");
    c.encerrante.vEncFin = r.Dec("vEncFin");
  }
  if (r.Grupo(4, "ICMSComb")) {
    c.ICMS.vBCICMS = r.Dec("vBCICMS");
    c.ICMS.vICMS = r.Dec("vICMS");
    c.ICMS.vBCICMSST = r.Dec("vBCICMSST");
    c.ICMS.vICMSST = r.Dec("vICMSST");
  }
  if (r.Grupo(4, "ICMSInter")) {
    c.ICMSInter.vBCICMSSTDest = r.Dec("vBCICMSSTDest");
    c.ICMSInter.vICMSSTDest = r.Dec("vICMSSTDest");
  }
  if (r.Grupo(4, "ICMSCons")) {
    c.ICMSCons.vBCICMSSTCons = r.Dec("vBCICMSSTCons");
    c.ICMSCons.vICMSSTCons = r.Dec("vICMSSTCons");
    c.ICMSCons.UFcons = r.Str("UFCons");
  }
}

// Every element of the ICMS group by name, whatever sub-group holds it.
void LerICMS(TLeitura& r, TICMS& i) {
  i.orig = r.Cod(CodigoParaOrigemMercadoria, "orig");
  {
    // A CST the layout does not know has no group to be written in: taken as
    // the table's default it came back as a CST 90 without its base and value.
    bool ok = false;
    const std::string cst = r.Str("CST");
    i.CST = CodigoParaCSTIcms(ok, cst);
    if (!ok && !TrimView(cst).empty()) throw Exception("Tag <CST> com conteúdo inválido. " + cst);
  }
  {
    // Through its number, so an absent CSOSN is the empty code.
    bool ok = false;
    i.CSOSN = CodigoParaCSOSNIcms(ok, IntToStr(r.Int("CSOSN")));
  }
  i.modBC = r.Cod(CodigoParaDeterminacaoBaseIcms, "modBC");
  i.pRedBC = r.Dec("pRedBC");
  i.vBC = r.Dec("vBC");
  i.pICMS = r.Dec("pICMS");
  i.vICMS = r.Dec("vICMS");
  i.modBCST = r.Cod(CodigoParaDeterminacaoBaseIcmsST, "modBCST");
  i.pMVAST = r.Dec("pMVAST");
  i.pRedBCST = r.Dec("pRedBCST");
  i.vBCST = r.Dec("vBCST");
  i.pICMSST = r.Dec("pICMSST");
  i.vICMSST = r.Dec("vICMSST");
  i.UFST = r.Str("UFST");
  i.pBCOp = r.Dec("pBCOp");
  i.vBCSTRet = r.Dec("vBCSTRet");
  i.vICMSSTRet = r.Dec("vICMSSTRet");
  i.motDesICMS = r.Cod(CodigoParaMotivoDesoneracaoICMS, "motDesICMS");
  i.pCredSN = r.Dec("pCredSN");
  i.vCredICMSSN = r.Dec("vCredICMSSN");
  i.vBCSTDest = r.Dec("vBCSTDest");
  i.vICMSSTDest = r.Dec("vICMSSTDest");
  i.vICMSDeson = r.Dec("vICMSDeson");
  i.vICMSOp = r.Dec("vICMSOp");
  i.pDif = r.Dec("pDif");
  i.vICMSDif = r.Dec("vICMSDif");
  i.vBCFCP = r.Dec("vBCFCP");
  i.pFCP = r.Dec("pFCP");
  i.vFCP = r.Dec("vFCP");
  i.vBCFCPST = r.Dec("vBCFCPST");
  i.pFCPST = r.Dec("pFCPST");
  i.vFCPST = r.Dec("vFCPST");
  i.vBCFCPSTRet = r.Dec("vBCFCPSTRet");
  i.pFCPSTRet = r.Dec("pFCPSTRet");
  i.vFCPSTRet = r.Dec("vFCPSTRet");
  i.pST = r.Dec("pST");
  i.pRedBCEfet = r.Dec("pRedBCEfet");
  i.vBCEfet = r.Dec("vBCEfet");
  i.pICMSEfet = r.Dec("pICMSEfet");
  i.vICMSEfet = r.Dec("vICMSEfet");
  i.vICMSSubstituto = r.Dec("vICMSSubstituto");
  i.vICMSSTDeson = r.Dec("vICMSSTDeson");
  i.motDesICMSST = r.Cod(CodigoParaMotivoDesoneracaoICMS, "motDesICMSST");
  i.pFCPDif = r.Dec("pFCPDif");
  i.vFCPDif = r.Dec("vFCPDif");
  i.vFCPEfet = r.Dec("vFCPEfet");
  // The partition and the substitution-transfer groups share their CSTs with
  // ordinary groups: only the sub-group tells them apart.
  if (r.Grupo(4, "ICMSPart")) {
    if (i.CST == cst10) i.CST = cstPart10;
    else if (i.CST == cst90) i.CST = cstPart90;
  } else if (r.Grupo(4, "ICMSST")) {
    if (i.CST == cst41) i.CST = cstRep41;
    else if (i.CST == cst60) i.CST = cstRep60;
  } else if (i.CST == cst60 && r.Grupo(4, "ICMS60")) {
    // Below layout 4.00 the transfer with CST 60 is written as ICMS60 with the
    // destination's base and value, which an ordinary ICMS60 never carries.
    if (!r.Esp("vBCSTDest").empty() || !r.Esp("vICMSSTDest").empty()) i.CST = cstRep60;
  }
}

void LerIPI(TLeitura& r, TIPI& ipi) {
  ipi.clEnq = r.Str("clEnq");
  ipi.CNPJProd = r.Str("CNPJProd");
  ipi.cSelo = r.Str("cSelo");
  ipi.qSelo = r.Int("qSelo");
  ipi.cEnq = r.Str("cEnq");
  // Neither IPITrib nor IPINT: the CST the note's direction implies.
  ipi.CST = r.N.Ide.tpNF == tnEntrada ? ipi53 : ipi03;
  if (r.Grupo(3, "IPITrib")) {
    ipi.CST = r.Cod(CodigoParaCstIpi, "CST");
    ipi.vBC = r.Dec("vBC");
    ipi.qUnid = r.Dec("qUnid");
    ipi.vUnid = r.Dec("vUnid");
    ipi.pIPI = r.Dec("pIPI");
    ipi.vIPI = r.Dec("vIPI");
  }
  if (r.Grupo(3, "IPINT")) ipi.CST = r.Cod(CodigoParaCstIpi, "CST");
}

}  // namespace

void TLeitura::ItemProduto(TProd& p) {
  const double v = Versao();
  p.cProd = Str("cProd");
  p.cEAN = Str("cEAN");
  p.cBarra = Str("cBarra");
  p.xProd = Str("xProd");
  p.NCM = Str("NCM");
  p.CEST = Str("CEST");
  if (v >= 4) {
    p.indEscala = Cod(CodigoParaIndEscala, "indEscala");
    p.CNPJFab = Str("CNPJFab");
    p.cBenef = Str("cBenef");
  }
  p.EXTIPI = Str("EXTIPI");
  p.CFOP = Esp("CFOP");
  p.uCom = Str("uCom");
  p.qCom = Dec("qCom");
  p.vUnCom = Real("vUnCom");
  p.vProd = Dec("vProd");
  p.cEANTrib = Str("cEANTrib");
  p.cBarraTrib = Str("cBarraTrib");
  p.uTrib = Str("uTrib");
  p.qTrib = Dec("qTrib");
  p.vUnTrib = Real("vUnTrib");
  p.vFrete = Dec("vFrete");
  p.vSeg = Dec("vSeg");
  p.vDesc = Dec("vDesc");
  p.vOutro = Dec("vOutro");
  p.IndTot = Cod(CodigoParaIndicadorTotal, "indTot");
  p.xPed = Str("xPed");
  p.nItemPed = Str("nItemPed");
  p.nRECOPI = Str("nRECOPI");
  p.nFCI = Str("nFCI");

  LerNVE(*this, p);
  LerDI(*this, p);
  LerDetExport(*this, p);
  LerRastro(*this, p);
  if (Grupo(3, "veicProd")) LerVeiculo(*this, p.veicProd);
  LerMed(*this, p);
  LerArma(*this, p);
  if (Grupo(3, "comb")) LerComb(*this, p.comb);
}

void TLeitura::ItemImpostos(TDetCollectionItem& d) {
  TImposto& im = d.Imposto;
  if (Grupo(2, "imposto")) {
    im.vTotTrib = Dec("vTotTrib");
    if (Grupo(3, "ICMS")) LerICMS(*this, im.ICMS);
    if (Grupo(3, "ICMSUFDest")) {
      TICMSUFDest& u = im.ICMSUFDest;
      u.vBCUFDest = Dec("vBCUFDest");
      u.vBCFCPUFDest = Dec("vBCFCPUFDest");
      u.pFCPUFDest = Dec("pFCPUFDest");
      u.pICMSUFDest = Dec("pICMSUFDest");
      u.pICMSInter = Dec("pICMSInter");
      u.pICMSInterPart = Dec("pICMSInterPart");
      u.vFCPUFDest = Dec("vFCPUFDest");
      u.vICMSUFDest = Dec("vICMSUFDest");
      u.vICMSUFRemet = Dec("vICMSUFRemet");
    }
    if (Grupo(3, "IPI")) LerIPI(*this, im.IPI);
    if (Grupo(3, "II")) {
      im.II.vBc = Dec("vBC");
      im.II.vDespAdu = Dec("vDespAdu");
      im.II.vII = Dec("vII");
      im.II.vIOF = Dec("vIOF");
    }
    if (Grupo(3, "PIS")) {
      im.PIS.CST = Cod(CodigoParaCstPis, "CST");
      im.PIS.vBC = Dec("vBC");
      im.PIS.pPIS = Dec("pPIS");
      im.PIS.vPIS = Dec("vPIS");
      im.PIS.qBCProd = Dec("qBCProd");
      im.PIS.vAliqProd = Dec("vAliqProd");
    }
    if (Grupo(3, "PISST")) {
      im.PISST.vBc = Dec("vBC");
      im.PISST.pPis = Dec("pPIS");
      im.PISST.qBCProd = Dec("qBCProd");
      im.PISST.vAliqProd = Dec("vAliqProd");
      im.PISST.vPIS = Dec("vPIS");
      im.PISST.indSomaPISST = Cod(CodigoParaIndSomaPISST, "indSomaPISST");
    }
    if (Grupo(3, "COFINS")) {
      im.COFINS.CST = Cod(CodigoParaCstCofins, "CST");
      im.COFINS.vBC = Dec("vBC");
      im.COFINS.pCOFINS = Dec("pCOFINS");
      im.COFINS.qBCProd = Dec("qBCProd");
      im.COFINS.vAliqProd = Dec("vAliqProd");
      im.COFINS.vCOFINS = Dec("vCOFINS");
    }
    if (Grupo(3, "COFINSST")) {
      im.COFINSST.vBC = Dec("vBC");
      im.COFINSST.pCOFINS = Dec("pCOFINS");
      im.COFINSST.qBCProd = Dec("qBCProd");
      im.COFINSST.vAliqProd = Dec("vAliqProd");
      im.COFINSST.vCOFINS = Dec("vCOFINS");
      im.COFINSST.indSomaCOFINSST = Cod(CodigoParaIndSomaCOFINSST, "indSomaCOFINSST");
    }
    if (Grupo(3, "ISSQN")) {
      TISSQN& s = im.ISSQN;
      s.vBC = Dec("vBC");
      s.vAliq = Dec("vAliq");
      s.vISSQN = Dec("vISSQN");
      s.cMunFG = Int("cMunFG");
      s.cListServ = Str("cListServ");
      s.cSitTrib = Cod(CodigoParaISSQNcSitTrib, "cSitTrib");
      s.vDeducao = Dec("vDeducao");
      s.vOutro = Dec("vOutro");
      s.vDescIncond = Dec("vDescIncond");
      s.vDescCond = Dec("vDescCond");
      s.vISSRet = Dec("vISSRet");
      s.indISS = Cod(CodigoParaIndISS, "indISS");
      s.cServico = Str("cServico");
      s.cMun = Int("cMun");
      s.cPais = Int("cPais");
      s.nProcesso = Str("nProcesso");
      s.indIncentivo = Cod(CodigoParaIndIncentivo, "indIncentivo");
    }
  }
  if (Grupo(2, "impostoDevol")) {
    d.pDevol = Dec("pDevol");
    if (Grupo(3, "IPI")) d.vIPIDevol = Dec("vIPIDevol");
  }
}

void TLeitura::Item(TDetCollectionItem& d) {
  d.infAdProd = Str("infAdProd");
  if (Grupo(2, "prod")) ItemProduto(d.Prod);
  ItemImpostos(d);
}

void TLeitura::Itens(char aspa) {
  N.Det.Clear();
  // The items run from the first one to the first "<total", and are read as if
  // every CR LF pair of that part were taken out.
  const std::string_view doc(L.Arquivo());
  const std::size_t a = Achar(doc, kInicioItem);
  const std::size_t b = Achar(doc, "<total");
  if (a == std::string_view::npos || b == std::string_view::npos || b <= a) return;

  // Where no pair stands inside a tag, each item is read in place from the
  // document, through its index of tags, with the pairs taken out of each
  // field's content; otherwise from a copy of the part without them, each item
  // by a reader of its own whose text is that item alone.
  const bool noLugar = QuebrasForaDasEtiquetas(doc.substr(a, b - a));
  std::string copia;
  TLeitor leitorItem;
  TLeitura copiada(leitorItem, N);
  TLeitura& r = noLugar ? *this : copiada;
  if (!noLugar) copia = SemQuebras(doc.substr(a, b - a));
  struct SemQuebrasNosCampos {
    TLeitor& l;
    explicit SemQuebrasNosCampos(TLeitor& x, bool ligar) : l(x) { l.SetCamposSemQuebras(ligar); }
    ~SemQuebrasNosCampos() { l.SetCamposSemQuebras(false); }
  } semQuebras(L, noLugar);

  // Items are taken in order, the search for the next one starting where the
  // last one ended: one pass over the text, however many items there are.
  const std::string_view t = noLugar ? doc.substr(0, b) : std::string_view(copia);
  std::size_t pos = noLugar ? a : 0;
  // In place, the document's index of tags finds the ends and starts of the
  // items.
  auto achar = [&](std::string_view padrao, std::size_t desde) {
    return noLugar ? L.AcharNoArquivo(padrao, desde, t.size()) : Achar(t, padrao, desde);
  };
  while (pos != std::string_view::npos) {
    std::size_t fim = achar(kFimItem, pos);
    fim = fim == std::string_view::npos ? t.size() : fim + kFimItem.size();
    const std::string_view item = t.substr(pos, fim - pos);

    // The number: from the quote after nItem= to the next quote of the
    // document's kind.
    const std::size_t q1 = kInicioItem.size() + 1;
    const std::size_t q2 = q1 <= item.size() ? item.find(aspa, q1) : std::string_view::npos;
    const std::string_view textoNumero =
        q2 == std::string_view::npos ? item.substr(std::min(q1, item.size())) : item.substr(q1, q2 - q1);
    const std::string numero = noLugar ? SemQuebras(textoNumero) : std::string(textoNumero);
    const int nItem = StrToInt(numero);

    std::string tag = "det nItem=";
    tag.push_back(aspa);
    tag += numero;
    tag.push_back(aspa);
    TDetCollectionItem& d = *N.Det.New();
    d.Prod.nItem = nItem;
    bool achou;
    if (noLugar) {
      achou = !L.rExtraiTrecho(1, pos, fim - pos, tag, "det").empty();
    } else {
      leitorItem.SetArquivo(std::string(item));
      achou = !leitorItem.rExtrai(1, tag, "det").empty();
    }
    if (achou) r.Item(d);

    pos = achar(kInicioItem, fim);
  }
}

}  // namespace VURuNFeR
