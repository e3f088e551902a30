#include "VURuCFeR.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "VURuCFe.h"
#include "VURuDinheiro.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace VURuCFe;

namespace {

constexpr std::string_view kInicioItemCFe = "<det nItem=";
constexpr std::string_view kFimItemCFe = "</det>";


// The typed readings of the current group of one scanner.
class TLeituraCFe {
 public:
  explicit TLeituraCFe(TLeitor& l) : L(l) {}
  TLeitor& L;

  bool Grupo(int nivel, std::string_view tag, int item = 1) { return !L.rExtrai(nivel, tag, "", item).empty(); }
  std::string Str(std::string_view tag) { return L.rCampo(tcStr, tag).AsString(); }
  std::string Esp(std::string_view tag) { return L.rCampo(tcEsp, tag).AsString(); }
  int Int(std::string_view tag) { return static_cast<int>(L.rCampo(tcInt, tag).AsInteger()); }
  Currency De2(std::string_view tag) { return CurrencyDigitado(L.rCampo(tcDe2, tag).AsFloat()); }
  Currency De4(std::string_view tag) { return CurrencyDigitado(L.rCampo(tcDe4, tag).AsFloat()); }
  double De10(std::string_view tag) { return L.rCampo(tcDe10, tag).AsFloat(); }
  // A code through its code-to-value conversion: an absent or unknown code gives
  // the first value of the table.
  template <class E>
  E Cod(E (*conversao)(bool&, std::string_view), std::string_view codigo) {
    bool ok = false;
    return conversao(ok, codigo);
  }
  template <class E>
  E CodTag(E (*conversao)(bool&, std::string_view), std::string_view tag) {
    return Cod(conversao, Str(tag));
  }
};

// A decimal attribute ('.' or ',' as separator); the current value when the
// attribute is absent or not a version number (0 to 100).
Currency VersaoAtributo(TLeitor& l, std::string_view nome, Currency atual) {
  const std::string t = Trim(l.rAtributo(nome).AsString());
  if (t.empty()) return atual;
  const double v = TextoParaFloatPadrao(t, std::numeric_limits<double>::quiet_NaN());
  return v >= 0 && v < 100 ? CurrencyDigitado(v) : atual;
}

void LerIde(TLeituraCFe& r, Tide& i) {
  i.cUF = r.Int("cUF");
  i.cNF = r.Int("cNF");
  i.modelo = r.Int("mod");
  i.nserieSAT = r.Int("nserieSAT");
  i.nCFe = r.Int("nCFe");
  i.SetdEmi(r.L.rCampo(tcDatCFe, "dEmi").AsDateTime());
  i.SethEmi(r.L.rCampo(tcHorCFe, "hEmi").AsDateTime());
  i.cDV = r.Int("cDV");
  i.tpAmb = r.CodTag(CodigoParaTipoAmbiente, "tpAmb");
  i.CNPJ = r.L.rCampoCNPJCPF();  // the developer's CNPJ, or CPF
  i.signAC = r.Str("signAC");
  i.assinaturaQRCODE = r.Str("assinaturaQRCODE");
  i.numeroCaixa = r.Int("numeroCaixa");
}

void LerEmit(TLeituraCFe& r, TEmit& e) {
  // The issuer's identity is configuration: an application-form text that lacks
  // it leaves the configured values alone.
  auto manter = [](std::string& campo, std::string lido) {
    if (!TrimView(lido).empty()) campo = std::move(lido);
  };
  manter(e.CNPJ, r.L.rCampoCNPJCPF());
  manter(e.xNome, r.Str("xNome"));
  manter(e.xFant, r.Str("xFant"));
  manter(e.IE, r.Str("IE"));
  manter(e.IM, r.Str("IM"));
  if (const std::string c = r.Str("cRegTrib"); !c.empty()) e.cRegTrib = r.Cod(CodigoParaRegTrib, c);
  if (const std::string c = r.Str("cRegTribISSQN"); !c.empty())
    e.cRegTribISSQN = r.Cod(CodigoParaRegTribISSQN, c);
  if (const std::string c = r.Str("indRatISSQN"); !c.empty()) e.indRatISSQN = r.Cod(CodigoParaIndRatISSQN, c);
  if (r.Grupo(2, "enderEmit")) {
    TenderEmit& a = e.EnderEmit;
    a.xLgr = r.Str("xLgr");
    a.nro = r.Str("nro");
    a.xCpl = r.Str("xCpl");
    a.xBairro = r.Str("xBairro");
    a.xMun = r.Str("xMun");
    a.CEP = r.Int("CEP");
  }
}

void LerProd(TLeituraCFe& r, TProd& p, bool comCEST) {
  p.cProd = r.Str("cProd");
  p.cEAN = r.Str("cEAN");
  p.xProd = r.Str("xProd");
  p.NCM = r.Str("NCM");
  if (comCEST) p.CEST = r.Str("CEST");
  p.CFOP = r.Esp("CFOP");
  p.uCom = r.Str("uCom");
  p.qCom = r.De4("qCom");
  p.vUnCom = r.De10("vUnCom");
  p.vProd = r.De2("vProd");
  p.indRegra = r.CodTag(CodigoParaIndRegra, "indRegra");
  p.vDesc = r.De2("vDesc");
  p.vOutro = r.De2("vOutro");
  p.vItem = r.De2("vItem");
  p.vRatDesc = r.De2("vRatDesc");
  p.vRatAcr = r.De2("vRatAcr");
  p.EhCombustivel = p.indRegra == irTruncamento;
  for (int k = 1; r.Grupo(3, "obsFiscoDet", k); ++k) {
    TobsFiscoDetCollectionItem& o = *p.obsFiscoDet.New();
    o.xCampoDet = r.L.rAtributo("xCampoDet").AsString();
    o.xTextoDet = r.Str("xTextoDet");
  }
}

void LerImposto(TLeituraCFe& r, TImposto& i) {
  i.vItem12741 = r.De2("vItem12741");
  if (r.Grupo(3, "ICMS")) {
    i.ICMS.orig = r.CodTag(CodigoParaOrigemMercadoria, "Orig");
    const std::string cst = r.Str("CST");
    i.ICMS.CST = cst.empty() ? cstVazio : r.Cod(CodigoParaCSTIcms, cst);
    i.ICMS.CSOSN = r.Cod(CodigoParaCSOSNIcms, std::to_string(r.Int("CSOSN")));
    i.ICMS.pICMS = r.De2("pICMS");
    i.ICMS.vICMS = r.De2("vICMS");
  }
  if (r.Grupo(3, "PIS")) {
    TPIS& p = i.PIS;
    p.CST = r.CodTag(CodigoParaCstPis, "CST");
    p.vBC = r.De2("vBC");
    p.pPIS = r.De4("pPIS");
    p.vPIS = r.De2("vPIS");
    p.qBCProd = r.De4("qBCProd");
    p.vAliqProd = r.De4("vAliqProd");
  }
  if (r.Grupo(3, "PISST")) {
    TPISST& p = i.PISST;
    p.vBc = r.De2("vBC");
    p.pPis = r.De4("pPIS");
    p.qBCProd = r.De4("qBCProd");
    p.vAliqProd = r.De4("vAliqProd");
    p.vPIS = r.De2("vPIS");
  }
  if (r.Grupo(3, "COFINS")) {
    TCOFINS& c = i.COFINS;
    c.CST = r.CodTag(CodigoParaCstCofins, "CST");
    c.vBC = r.De2("vBC");
    c.pCOFINS = r.De4("pCOFINS");
    c.qBCProd = r.De4("qBCProd");
    c.vAliqProd = r.De4("vAliqProd");
    c.vCOFINS = r.De2("vCOFINS");
  }
  if (r.Grupo(3, "COFINSST")) {
    TCOFINSST& c = i.COFINSST;
    c.vBC = r.De2("vBC");
    c.pCOFINS = r.De4("pCOFINS");
    c.qBCProd = r.De4("qBCProd");
    c.vAliqProd = r.De4("vAliqProd");
    c.vCOFINS = r.De2("vCOFINS");
  }
  if (r.Grupo(3, "ISSQN")) {
    TISSQN& s = i.ISSQN;
    s.vDeducISSQN = r.De2("vDeducISSQN");
    s.vBC = r.De2("vBC");
    s.vAliq = r.De2("vAliq");
    s.vISSQN = r.De2("vISSQN");
    s.cMunFG = r.Int("cMunFG");
    s.cListServ = r.Str("cListServ");
    s.cServTribMun = r.Str("cServTribMun");
    s.cNatOp = r.Int("cNatOp");
    s.indIncFisc = r.Cod(CodigoParaIndIncentivo, std::to_string(r.Int("indIncFisc")));
  }
}

// The items, each cut out of the block between the first item and the totals and
// read by a scanner of its own, so a field of one item is never found in the
// next. Each entry appended is the one filled, whatever the list held before.
void LerItens(TCFe& cfe, const std::string& texto, char aspaDocumento) {
  const std::size_t inicio = texto.find(kInicioItemCFe);
  const std::size_t fimBloco = texto.find("<total");
  if (inicio == std::string::npos || fimBloco == std::string::npos || fimBloco < inicio) return;
  const std::string_view bloco = std::string_view(texto).substr(inicio, fimBloco - inicio);
  const bool comCEST = cfe.infCFe.VersaoLayout() >= 800;

  TLeitor leitorItem;
  TLeituraCFe r(leitorItem);
  std::size_t pos = 0;
  while ((pos = bloco.find(kInicioItemCFe, pos)) != std::string_view::npos) {
    std::size_t fim = bloco.find(kFimItemCFe, pos);
    fim = fim == std::string_view::npos ? bloco.size() : fim + kFimItemCFe.size();
    const std::string_view elemento = bloco.substr(pos, fim - pos);
    pos = fim;

    // The number sits between the quotes after nItem=; an item quoted with the
    // other kind of quote than the document's versao is still found.
    const std::size_t q1 = kInicioItemCFe.size();
    char aspa = aspaDocumento;
    if (q1 < elemento.size() && (elemento[q1] == '"' || elemento[q1] == '\'')) aspa = elemento[q1];
    const std::size_t q2 = elemento.find(aspa, q1 + 1);
    const std::string numero(q2 == std::string_view::npos ? elemento.substr(std::min(q1 + 1, elemento.size()))
                                                          : elemento.substr(q1 + 1, q2 - q1 - 1));
    const int nItem = StrToInt(numero);

    std::string arquivo = "Item ";
    arquivo += elemento;
    leitorItem.SetArquivo(std::move(arquivo));
    std::string tag = "det nItem=";
    tag += aspa;
    tag += numero;
    tag += aspa;
    leitorItem.rExtrai(1, tag, "det");
    TDetCollectionItem& d = *cfe.Det.New();
    d.nItem = nItem;
    d.infAdProd = r.Str("infAdProd");
    if (r.Grupo(2, "prod")) LerProd(r, d.Prod, comCEST);
    if (r.Grupo(2, "imposto")) LerImposto(r, d.Imposto);
  }
}

void LerObsFisco(TLeituraCFe& r, int nivel, TobsFiscoCollection& destino, TobsFiscoCollection* copia) {
  for (int k = 1; r.Grupo(nivel, "obsFisco", k); ++k) {
    TobsFiscoCollectionItem& o = *destino.New();
    o.xCampo = r.L.rAtributo("xCampo").AsString();
    o.xTexto = r.Str("xTexto");
    if (copia) *copia->New() = o;
  }
}

}  // namespace

TCFeR::TCFeR(TCFe& AOwner) : FLeitor(std::make_unique<TLeitor>()), FCFe(AOwner) {}

TCFeR::~TCFeR() = default;

bool TCFeR::LerXml() {
  TLeitor& L = *FLeitor;
  TLeituraCFe r(L);
  TCFe& N = FCFe;
  const std::string original = L.Arquivo();

  const char aspa = original.find("versao='") != std::string::npos ? '\'' : '"';
  if (original.find("<nserieSAT>") != std::string::npos) N.Clear();

  if (r.Grupo(1, "infCFe")) {
    // The attributes of infCFe's own start tag, not of anything inside it.
    const std::string& g = L.Grupo();
    L.SetGrupo(g.substr(0, g.find('>')));
    // As the writer's code page holds it, so that reading what was written
    // gives the same key.
    N.infCFe.ID = RemoverOcorrencias("CFE", UpperCase(TextoViaAnsi(L.rAtributo("Id").AsString())));
    if (TemCaractereControle(N.infCFe.ID)) throw EConvertError("Id do CF-e com caractere de controle");
    N.infCFe.versao = VersaoAtributo(L, "versao", N.infCFe.versao);
    N.infCFe.versaoDadosEnt = VersaoAtributo(L, "versaoDadosEnt", N.infCFe.versaoDadosEnt);
    std::int32_t sb = 0;
    if (TryStrToInt(Trim(L.rAtributo("versaoSB").AsString()), sb)) N.infCFe.versaoSB = sb;
  }
  if (r.Grupo(1, "ide")) LerIde(r, N.ide);
  if (r.Grupo(1, "emit")) LerEmit(r, N.Emit);
  if (r.Grupo(1, "dest")) {
    N.Dest.CNPJCPF = L.rCampoCNPJCPF();
    N.Dest.xNome = r.Str("xNome");
  }
  if (r.Grupo(1, "entrega")) {
    TEntrega& e = N.Entrega;
    e.xLgr = r.Str("xLgr");
    e.nro = r.Str("nro");
    e.xCpl = r.Str("xCpl");
    e.xBairro = r.Str("xBairro");
    e.xMun = r.Str("xMun");
    e.UF = r.Str("UF");
  }

  // From the items on, the text as the station's code page holds it.
  L.SetArquivo(TextoViaAnsi(original));
  LerItens(N, L.Arquivo(), aspa);

  if (r.Grupo(1, "total")) {
    TTotal& t = N.Total;
    t.vCFe = r.De2("vCFe");
    t.vCFeLei12741 = r.De2("vCFeLei12741");
    if (r.Grupo(2, "ICMSTot")) {
      TICMSTot& i = t.ICMSTot;
      i.vICMS = r.De2("vICMS");
      i.vProd = r.De2("vProd");
      i.vDesc = r.De2("vDesc");
      i.vPIS = r.De2("vPIS");
      i.vCOFINS = r.De2("vCOFINS");
      i.vPISST = r.De2("vPISST");
      i.vCOFINSST = r.De2("vCOFINSST");
      i.vOutro = r.De2("vOutro");
    }
    if (r.Grupo(2, "ISSQNtot")) {
      TISSQNtot& s = t.ISSQNtot;
      s.vBC = r.De2("vBC");
      s.vISS = r.De2("vISS");
      s.vPIS = r.De2("vPIS");
      s.vCOFINS = r.De2("vCOFINS");
      s.vPISST = r.De2("vPISST");
      s.vCOFINSST = r.De2("vCOFINSST");
    }
    if (r.Grupo(2, "DescAcrEntr")) {
      t.DescAcrEntr.vDescSubtot = r.De2("vDescSubtot");
      t.DescAcrEntr.vAcresSubtot = r.De2("vAcresSubtot");
    }
  }
  if (r.Grupo(1, "pgto")) {
    N.Pagto.vTroco = r.De2("vTroco");
    for (int k = 1; r.Grupo(2, "MP", k); ++k) {
      TMPCollectionItem& mp = *N.Pagto.New();
      mp.cMP = r.CodTag(CodigoParaCodigoMP, "cMP");
      mp.vMP = r.De2("vMP");
      mp.cAdmC = r.Int("cAdmC");
    }
  }
  const bool ate007 = N.infCFe.VersaoLayout() <= 700;
  if (r.Grupo(1, "infAdic")) {
    N.InfAdic.infCpl = r.Str("infCpl");
    if (ate007) LerObsFisco(r, 2, N.InfAdic.obsFisco, &N.obsFisco);
  }
  if (N.infCFe.VersaoLayout() >= 800) LerObsFisco(r, 1, N.obsFisco, nullptr);

  L.SetGrupo(L.Arquivo());
  TSignature& s = N.signature;
  s.URI = L.rAtributo("Reference URI").AsString();
  s.DigestValue = r.Str("DigestValue");
  s.SignatureValue = r.Str("SignatureValue");
  s.X509Certificate = r.Str("X509Certificate");
  return true;
}
