// The frame of the NF-e reader (identification of infNFe, the order of the
// parts) and the groups that stand before the items.

#include "VURuNFeR.h"

#include <cmath>
#include <limits>

#include "VURuGerador.h"  // TSignature
#include "VURuNFeRLeitura.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

namespace VURuNFeR {

// The value is held in 64 bits and compared with the limits of int before the cast. A written
// 3000000000 exceeds 2147483647, so it raises an exception that names the tag instead of being
// stored as another number.
int TLeitura::Int(std::string_view tag) {
  const std::int64_t v = L.rCampo(TVURuTipoCampo::tcInt, tag).AsInteger();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw Exception("Tag <" + UpperCase(std::string(tag)) + "> com conteúdo inválido. " + std::to_string(v));
  return static_cast<int>(v);
}

// A value of 12.34 becomes the raw count 123400. A tie such as 0.03125 scales to 312.5 and is
// stored as 312, that is 0.0312.
Currency TLeitura::Dec(std::string_view tag) {
  // The model's four-place decimal; ties to even, as the platform's assignment
  // of a real to a currency value.
  return Currency::FromRaw(std::llrint(L.rCampo(TVURuTipoCampo::tcDe4, tag).AsFloat() * 10000.0));
}

namespace {

// The address of the emitter or the recipient: a country left out is Brazil.
void LerEnderecoNFe(TLeitura& r, TEnderecoNFe& e) {
  e.xLgr = r.Str("xLgr");
  e.nro = r.Str("nro");
  e.xCpl = r.Str("xCpl");
  e.xBairro = r.Str("xBairro");
  e.cMun = r.Int("cMun");
  e.xMun = r.Str("xMun");
  e.UF = r.Str("UF");
  e.CEP = r.Int("CEP");
  e.cPais = r.Int("cPais");
  if (e.cPais == 0) e.cPais = 1058;
  e.xPais = r.Str("xPais");
  if (e.xPais.empty()) e.xPais = "BRASIL";
  e.fone = r.Str("fone");
}

// A pick-up or delivery place: no country default.
void LerLocalNFe(TLeitura& r, TLocalNFe& l) {
  l.CNPJCPF = r.CNPJCPF();
  l.xNome = r.Str("xNome");
  l.xLgr = r.Str("xLgr");
  l.nro = r.Str("nro");
  l.xCpl = r.Str("xCpl");
  l.xBairro = r.Str("xBairro");
  l.cMun = r.Int("cMun");
  l.xMun = r.Str("xMun");
  l.UF = r.Str("UF");
  l.CEP = r.Int("CEP");
  l.cPais = r.Int("cPais");
  l.xPais = r.Str("xPais");
  l.fone = r.Str("fone");
  l.Email = r.Str("email");
  l.IE = r.Str("IE");
}

void LerReferencias(TLeitura& r) {
  TNFrefCollection& lista = r.N.Ide.NFref;
  lista.Clear();
  for (int i = 1; r.Grupo(2, "NFref", i); ++i) {
    TNFrefCollectionItem& ref = *lista.New();
    // These fields are read while NFref itself is selected. Once refNF or refNFP is selected
    // below, reads look inside that sub-group instead.
    ref.refNFe = r.Esp("refNFe");
    ref.refCTe = r.Str("refCTe");
    // The first mod of the group, whatever kind of reference it belongs to:
    // for any other kind the ECF model is a code it does not know.
    ref.RefECF.modelo = r.Cod(CodigoParaECFModRef, "mod");
    ref.RefECF.nECF = r.Str("nECF");
    ref.RefECF.nCOO = r.Str("nCOO");
    // A sub-group holding nothing but blanks counts as absent, and RefNF keeps its initial values.
    if (r.Grupo(3, "refNF") && !TrimView(r.L.Grupo()).empty()) {
      TRefNF& nf = ref.RefNF;
      nf.cUF = r.Int("cUF");
      nf.AAMM = r.Str("AAMM");
      nf.CNPJ = r.Str("CNPJ");
      nf.modelo = r.Int("mod");
      nf.serie = r.Int("serie");
      nf.nNF = r.Int("nNF");
    }
    if (r.Grupo(3, "refNFP") && !TrimView(r.L.Grupo()).empty()) {
      TRefNFP& p = ref.RefNFP;
      p.cUF = r.Int("cUF");
      p.AAMM = r.Str("AAMM");
      p.CNPJCPF = r.CNPJCPF();
      p.IE = r.Str("IE");
      p.modelo = IntToStr(r.Int("mod"));  // a written 04 becomes 4
      p.serie = r.Int("serie");
      p.nNF = r.Int("nNF");
    }
  }
}

void LerIde(TLeitura& r) {
  if (!r.Grupo(1, "ide")) return;
  TIde& ide = r.N.Ide;
  const double v = r.Versao();
  ide.cUF = r.Int("cUF");
  ide.cNF = r.Int("cNF");
  // A code read as 0 is stored as -2, so cNF is never 0 once ide has been read.
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = r.Str("natOp");
  ide.indPag = r.Cod(CodigoParaIndicadorPagamento, "indPag");
  ide.modelo = r.Int("mod");
  ide.serie = r.Int("serie");
  ide.nNF = r.Int("nNF");
  // Layout 3.10 takes date and time together from dhEmi and dhSaiEnt and leaves hSaiEnt untouched;
  // layout 2.00 reads the exit time on its own.
  if (v >= 3) {
    ide.dEmi = r.DatHor("dhEmi");
    ide.dSaiEnt = r.DatHor("dhSaiEnt");
  } else {
    ide.dEmi = r.Dat("dEmi");
    ide.dSaiEnt = r.Dat("dSaiEnt");
    ide.hSaiEnt = r.Hor("hSaiEnt");
  }
  ide.tpNF = r.Cod(CodigoParaTipoNFe, "tpNF");
  if (v >= 3) ide.idDest = r.Cod(CodigoParaDestinoOperacao, "idDest");
  ide.cMunFG = r.Int("cMunFG");
  ide.tpImp = r.Cod(CodigoParaTipoImpressao, "tpImp");
  ide.tpEmis = r.Cod(CodigoParaTipoEmissao, "tpEmis");
  ide.cDV = r.Int("cDV");
  ide.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
  ide.finNFe = r.Cod(CodigoParaFinalidadeNFe, "finNFe");
  if (v >= 3) {
    ide.indFinal = r.Cod(CodigoParaConsumidorFinal, "indFinal");
    ide.indPres = r.Cod(CodigoParaPresencaComprador, "indPres");
  }
  if (v >= 4) ide.indIntermed = r.Cod(CodigoParaIndIntermed, "indIntermed");
  ide.procEmi = r.Cod(CodigoParaProcessoEmissao, "procEmi");
  ide.verProc = r.Str("verProc");
  ide.dhCont = r.DatHor("dhCont");
  ide.xJust = r.Str("xJust");
  // Comes last because it selects groups below ide: an ide field read after it would be looked for
  // inside a reference.
  LerReferencias(r);
}

void LerEmit(TLeitura& r) {
  if (!r.Grupo(1, "emit")) return;
  TEmit& e = r.N.Emit;
  e.CNPJCPF = r.CNPJCPF();
  e.xNome = r.Str("xNome");
  e.xFant = r.Str("xFant");
  e.IE = r.Str("IE");
  e.IEST = r.Str("IEST");
  e.IM = r.Str("IM");
  e.CNAE = r.Str("CNAE");
  e.CRT = r.Cod(CodigoParaCRT, "CRT");
  // The address follows the emitter's own fields, since selecting enderEmit moves later reads into
  // it.
  if (r.Grupo(2, "enderEmit")) LerEnderecoNFe(r, e.EnderEmit);
}

void LerAvulsa(TLeitura& r) {
  if (!r.Grupo(1, "avulsa")) return;
  TAvulsa& a = r.N.Avulsa;
  a.CNPJ = r.Str("CNPJ");
  a.xOrgao = r.Str("xOrgao");
  a.matr = r.Str("matr");
  a.xAgente = r.Str("xAgente");
  a.fone = r.Str("fone");
  a.UF = r.Str("UF");
  a.nDAR = r.Str("nDAR");
  a.dEmi = r.Dat("dEmi");
  a.vDAR = r.Dec("vDAR");
  a.repEmi = r.Str("repEmi");
  a.dPag = r.Dat("dPag");
}

void LerDest(TLeitura& r) {
  TDest& d = r.N.Dest;
  if (!r.Grupo(1, "dest")) {
    // Without a recipient, as on a consumer note that names no buyer, the indicator must be set
    // here: a fresh document starts with inContribuinte.
    d.indIEDest = inNaoContribuinte;
    return;
  }
  const double v = r.Versao();
  d.CNPJCPF = r.CNPJCPF();
  if (v >= 3) d.idEstrangeiro = r.Str("idEstrangeiro");
  d.xNome = r.Str("xNome");
  if (v >= 3) d.indIEDest = r.Cod(CodigoParaIndIEDest, "indIEDest");
  d.IE = r.Str("IE");
  d.ISUF = r.Str("ISUF");
  if (v >= 3) d.IM = r.Str("IM");
  d.Email = r.Str("email");
  if (r.Grupo(2, "enderDest")) LerEnderecoNFe(r, d.EnderDest);
}

void LerAutXML(TLeitura& r) {
  TautXMLCollection& lista = r.N.autXML;
  // Emptied even when the note has no autXML, so parties from an earlier reading do not remain.
  lista.Clear();
  for (int i = 1; r.Grupo(1, "autXML", i); ++i) lista.New()->CNPJCPF = r.CNPJCPF();
}

}  // namespace

// LerIde and LerDest choose elements by the layout version, so LerXml stores it in infNFe before
// calling this.
void TLeitura::Cabecalho() {
  LerIde(*this);
  LerEmit(*this);
  LerAvulsa(*this);
  LerDest(*this);
  if (Grupo(1, "retirada")) LerLocalNFe(*this, N.Retirada);
  if (Grupo(1, "entrega")) LerLocalNFe(*this, N.Entrega);
  LerAutXML(*this);
}

}  // namespace VURuNFeR

// Keeps a reference to the document, which must outlive the reader. The scanner is created here so
// that the text can be given to it before LerXml.
TNFeR::TNFeR(TNFe& AOwner) : FNFe(AOwner), FLeitor(std::make_unique<TLeitor>()) {}

// Defined here because destroying the unique_ptr needs the complete TLeitor, which the header only
// declares forward.
TNFeR::~TNFeR() = default;

bool TNFeR::LerXml() {
  TLeitor& l = *FLeitor;
  TNFe& n = FNFe;
  VURuNFeR::TLeitura r(l, n);

  // 1. The whole text, and the quote character its attributes are written with.
  l.SetGrupo(l.Arquivo());
  // Itens receives this character. A text that nowhere writes versao with a double quote is taken
  // to use single ones.
  const char aspa = l.Arquivo().find("versao=\"") != std::string::npos ? '"' : '\'';

  // 2, 3. The document must say which note it is and in which layout.
  n.infNFe.ID = l.rAtributo("Id", "infNFe").AsString();
  if (n.infNFe.ID.find_first_of("0123456789") == std::string::npos)
    throw Exception("Não encontrei o atributo: Id");
  std::string versao = l.rAtributo("versao", "infNFe").AsString();
  for (char& c : versao)
    if (c == '.') c = ',';  // point or comma: read with the comma settings
  double numero = 0;
  // A version of 4.00 has become 4,00 by now and gives 4. Text that is no number, or not a finite
  // one, counts as a missing version.
  if (!TryStrToFloat(versao, numero, FormatoBrasileiro()) || !std::isfinite(numero))
    throw Exception("Não encontrei o atributo: versao");
  // Set before any part is read, since the parts branch on it. A version of 0 reads back from
  // infNFe as 2.
  n.infNFe.SetVersao(numero);

  l.SetGrupo(std::string());

  // The parts write straight into the document, so an exception in one of them leaves what the
  // earlier ones stored.
  r.Cabecalho();
  r.Itens(aspa);
  r.Fechamento();
  return true;
}
