// The CF-e filled from an INI document: the text interface of programs that build
// a sale without the object model. Keys name the fields by their layout tag or by
// a plainer alias, tried in order; the first key present wins.

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "VURuCFe.h"
#include "VURuCodigosFiscais.h"
#include "VURuConversao.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace VURuCFe {
namespace {

// Section suffix of three digits: 1 gives "001", so the first product is looked for in
// [Produto001].
std::string IniNumero(int n) { return InteiroParaTextoComZeros(n, 3); }

// The readings of one INI document.
class TLeituraIni {
 public:
  // Only a reference is kept: the INI must outlive the reader, as it does in LoadFromIni, where it
  // is declared first.
  explicit TLeituraIni(const TMemIniFile& ini) : Ini(ini) {}

  // The first key of the chain present in the section.
  const char* Chave(const std::string& secao, std::initializer_list<const char*> chaves) const {
    // Presence decides, not content: once a key is found, later aliases are not looked at,
    // whatever its value.
    for (const char* c : chaves)
      if (Ini.ValueExists(secao, c)) return c;
    return nullptr;
  }
  // The value of the first key of the chain present in the section.
  std::optional<std::string> Valor(const std::string& secao, std::initializer_list<const char*> chaves) const {
    // An absent key gives nullopt, so callers can tell it from a key that is present with an empty
    // value.
    if (const char* c = Chave(secao, chaves)) return Ini.ReadString(secao, c, "");
    return std::nullopt;
  }
  bool Tem(const std::string& secao, const char* chave) const { return Ini.ValueExists(secao, chave); }

  std::string Str(const std::string& secao, std::initializer_list<const char*> chaves,
                  const std::string& padrao = "") const {
    // The default replaces an absent key only; a key that is present returns its text as read,
    // even when empty.
    return Valor(secao, chaves).value_or(padrao);
  }
  int Int(const std::string& secao, std::initializer_list<const char*> chaves, int padrao = 0) const {
    const auto v = Valor(secao, chaves);
    std::int32_t r = 0;
    // Here the default serves both cases, an absent key and a text that does not convert.
    return v && TryStrToInt(Trim(*v), r) ? r : padrao;
  }
  // A number of a layout field of at most `digitos` digits: a negative or wider
  // one refuses the import (written into the field it would become another
  // number, "-1" as "0-1"). Text that is no integer gives the default.
  int Num(const std::string& secao, std::initializer_list<const char*> chaves, int digitos, int padrao = 0) const {
    const auto v = Valor(secao, chaves);
    std::int32_t r = 0;
    if (!v || !TryStrToInt(Trim(*v), r)) return padrao;
    // The limit is 10 to the power of digitos, exclusive: with 3 digits it is 1000, so 999 passes
    // and 1000 is refused. It is kept in 64 bits because ten digits would already overflow 32.
    std::int64_t limite = 1;
    for (int i = 0; i < digitos; ++i) limite *= 10;
    // The exception ends the whole import: LoadFromIni catches it, clears the model and keeps this
    // text as the error.
    if (r < 0 || r >= limite)
      throw EConvertError("[" + secao + "] " + Chave(secao, chaves) + "=" + Trim(*v) + " não é um número de até " +
                          std::to_string(digitos) + " dígitos");
    return r;
  }
  // '.' and ',' both separate decimals, only the last one counting.
  double Real(const std::string& secao, std::initializer_list<const char*> chaves) const {
    const auto v = Valor(secao, chaves);
    return v ? TextoParaFloatPadrao(Trim(*v), 0) : 0;
  }
  Currency Dec(const std::string& secao, std::initializer_list<const char*> chaves) const {
    // Currency counts ten-thousandths, so "1,5" becomes 15000. Rounding to the nearest matters
    // because the product of a decimal fraction may land just below the whole number, and
    // truncation would then lose one unit.
    return Currency::FromRaw(std::llround(Real(secao, chaves) * 10000.0));
  }
  // The first present among keys of several sections.
  Currency DecEntre(std::initializer_list<std::pair<const char*, const char*>> chaves) const {
    // The order of the pairs is the priority. A key that is present wins even when its value is
    // zero, and with none present the result is zero.
    for (const auto& [secao, chave] : chaves)
      if (Ini.ValueExists(secao, chave)) return Dec(secao, {chave});
    return Currency();
  }
  template <class E>
  E Cod(E (*conversao)(bool&, std::string_view), const std::string& codigo) const {
    // The flag is required by the conversion's signature and not consulted: an unknown code does
    // not stop the import, and the field takes whatever the conversion returns for it.
    bool ok = false;
    return conversao(ok, Trim(codigo));
  }

  const TMemIniFile& Ini;
};

// Each field passes its current value as the default, so an INI that leaves out a key keeps what
// the application had already set in the model, such as its own signature or cash register number.
void IniIdentificacao(const TLeituraIni& r, TCFe& c) {
  const std::string s = "Identificacao";
  Tide& i = c.ide;
  // Without an explicit code the state comes from the issuer's UF. When that is absent too, the
  // current code is turned into its abbreviation and back, which keeps the default in the same
  // path.
  if (r.Tem(s, "cUF"))
    i.cUF = r.Num(s, {"cUF"}, 2, i.cUF);
  else
    i.cUF = SiglaParaCodigoUF(Trim(r.Str("Emitente", {"UF"}, CodigoUFParaSigla(i.cUF))));
  i.cNF = r.Num(s, {"cNF", "Codigo"}, 6, i.cNF);
  i.modelo = r.Num(s, {"mod", "Modelo"}, 2, i.modelo);
  i.nserieSAT = r.Num(s, {"nserieSAT"}, 9, i.nserieSAT);
  i.nCFe = r.Num(s, {"nCFe", "nNF"}, 6, i.nCFe);

  // Dates and times in the station's formats; a text that does not convert
  // leaves the current value.
  TDateTime t = 0;
  if (const auto v = r.Valor(s, {"dhEmi", "dEmi", "Emissao"}); v && TryStrToDateTime(*v, t, FormatSettings))
    i.SetdEmi(t);
  // A dhEmi that is present settles the time alone: hEmi is not tried even if dhEmi fails to
  // convert. The same text was already offered for the date above, so one key can set both parts.
  if (const auto v = r.Valor(s, {"dhEmi"})) {
    if (TryStrToDateTime(*v, t, FormatSettings)) i.SethEmi(t);
  } else if (const auto h = r.Valor(s, {"hEmi"}); h && TryStrToTime(*h, t, FormatSettings)) {
    i.SethEmi(t);
  }

  i.cDV = r.Num(s, {"cDV"}, 1, i.cDV);
  // The current value goes through its code and back, so that an absent key and a key that is
  // present share one conversion.
  i.tpAmb = r.Cod(CodigoParaTipoAmbiente, r.Str(s, {"tpAmb"}, TipoAmbienteParaCodigo(i.tpAmb)));
  i.CNPJ = r.Str(s, {"CNPJ"}, i.CNPJ);
  i.signAC = r.Str(s, {"signAC"}, i.signAC);
  i.assinaturaQRCODE = r.Str(s, {"assinaturaQRCODE"}, i.assinaturaQRCODE);
  i.numeroCaixa = r.Num(s, {"numeroCaixa"}, 3, i.numeroCaixa);
}

void IniEmitente(const TLeituraIni& r, TEmit& e) {
  const std::string s = "Emitente";
  e.CNPJ = r.Str(s, {"CNPJ", "CNPJCPF"}, e.CNPJ);
  e.xNome = r.Str(s, {"xNome", "Razao"}, e.xNome);
  e.xFant = r.Str(s, {"xFant", "Fantasia"}, e.xFant);
  e.IE = r.Str(s, {"IE"}, e.IE);
  e.IM = r.Str(s, {"IM"}, e.IM);
  e.cRegTrib = r.Cod(CodigoParaRegTrib, r.Str(s, {"cRegTrib"}, RegTribParaCodigo(e.cRegTrib)));
  e.cRegTribISSQN =
      r.Cod(CodigoParaRegTribISSQN, r.Str(s, {"cRegTribISSQN"}, RegTribISSQNParaCodigo(e.cRegTribISSQN)));
  e.indRatISSQN = r.Cod(CodigoParaIndRatISSQN, r.Str(s, {"indRatISSQN"}, IndRatISSQNParaCodigo(e.indRatISSQN)));
  TenderEmit& a = e.EnderEmit;
  a.xLgr = r.Str(s, {"xLgr", "Logradouro"}, a.xLgr);
  a.nro = r.Str(s, {"nro", "Numero"}, a.nro);
  a.xCpl = r.Str(s, {"xCpl", "Complemento"}, a.xCpl);
  a.xBairro = r.Str(s, {"xBairro", "Bairro"}, a.xBairro);
  a.xMun = r.Str(s, {"xMun", "Cidade"}, a.xMun);
  // The field is a number, so "01310100" is stored as 1310100. A code typed with a hyphen is no
  // integer and leaves the current value.
  a.CEP = r.Num(s, {"CEP"}, 8, a.CEP);
}

// The item has just been created, so there are no current values to keep: absent keys give empty
// text or zero, except indRegra, which falls back to "A".
void IniProduto(const TLeituraIni& r, const std::string& s, TProd& p) {
  p.cProd = r.Str(s, {"cProd", "Codigo"});
  p.cEAN = r.Str(s, {"cEAN", "EAN"});
  p.xProd = r.Str(s, {"xProd", "Descricao"});
  p.NCM = r.Str(s, {"NCM"});
  p.CEST = r.Str(s, {"CEST"});
  p.CFOP = r.Str(s, {"CFOP"});
  p.uCom = r.Str(s, {"uCom", "Unidade"});
  // Only the number 1 marks a fuel; any other number, or text that is no integer, reads as false.
  p.EhCombustivel = r.Int(s, {"Combustivel"}) == 1;
  p.qCom = r.Dec(s, {"qCom", "Quantidade"});
  // Read with Real rather than Dec, so the unit price is not rounded to four decimals here as the
  // other amounts are.
  p.vUnCom = r.Real(s, {"vUnCom", "ValorUnitario"});
  p.vProd = r.Dec(s, {"vProd", "ValorTotal"});
  p.indRegra = r.Cod(CodigoParaIndRegra, r.Str(s, {"indRegra"}, "A"));
  p.vDesc = r.Dec(s, {"vDesc", "ValorDesconto"});
  p.vOutro = r.Dec(s, {"vOutro"});
  p.vItem = r.Dec(s, {"vItem"});
  p.vRatDesc = r.Dec(s, {"vRatDesc"});
  p.vRatAcr = r.Dec(s, {"vRatAcr"});
}

void IniImpostos(const TLeituraIni& r, const std::string& n, TImposto& i) {
  // The suffix n ties each tax section to its product, as in [ICMS001]. A section without CST or
  // CSOSN is passed over, leaving the item's ICMS as created.
  if (const std::string s = "ICMS" + n; r.Tem(s, "CST") || r.Tem(s, "CSOSN")) {
    i.ICMS.orig = r.Cod(CodigoParaOrigemMercadoria, r.Str(s, {"orig", "Origem"}, "0"));
    // Both codes are assigned whichever key opened the block: a section with only CSOSN still gets
    // the CST of "00".
    i.ICMS.CST = r.Cod(CodigoParaCSTIcms, r.Str(s, {"CST"}, "00"));
    i.ICMS.CSOSN = r.Cod(CodigoParaCSOSNIcms, r.Str(s, {"CSOSN"}));
    i.ICMS.pICMS = r.Dec(s, {"pICMS", "Aliquota"});
    i.ICMS.vICMS = r.Dec(s, {"vICMS", "Valor"});
  }
  if (const std::string s = "PIS" + n; r.Tem(s, "CST")) {
    TPIS& p = i.PIS;
    p.CST = r.Cod(CodigoParaCstPis, r.Str(s, {"CST"}, "01"));
    p.vBC = r.Dec(s, {"vBC", "ValorBase"});
    p.pPIS = r.Dec(s, {"pPIS", "Aliquota"});
    p.qBCProd = r.Dec(s, {"qBCProd", "Quantidade"});
    p.vAliqProd = r.Dec(s, {"vAliqProd", "ValorAliquota"});
    p.vPIS = r.Dec(s, {"vPIS", "Valor"});
  }
  // The ST sections carry no CST to be recognised by, so a base or a quantity, under either name,
  // tells that the group was given.
  auto temST = [&r](const std::string& s) {
    return r.Tem(s, "ValorBase") || r.Tem(s, "Quantidade") || r.Tem(s, "vBC") || r.Tem(s, "qBCProd");
  };
  if (const std::string s = "PISST" + n; temST(s)) {
    TPISST& p = i.PISST;
    p.vBc = r.Dec(s, {"vBC", "ValorBase"});
    p.pPis = r.Dec(s, {"pPis", "AliquotaPerc"});
    p.qBCProd = r.Dec(s, {"qBCProd", "Quantidade"});
    p.vAliqProd = r.Dec(s, {"vAliqProd", "AliquotaValor"});
    p.vPIS = r.Dec(s, {"vPIS", "ValorPISST"});
  }
  if (const std::string s = "COFINS" + n; r.Tem(s, "CST")) {
    TCOFINS& c = i.COFINS;
    c.CST = r.Cod(CodigoParaCstCofins, r.Str(s, {"CST"}, "01"));
    c.vBC = r.Dec(s, {"vBC", "ValorBase"});
    c.pCOFINS = r.Dec(s, {"pCOFINS", "Aliquota"});
    c.qBCProd = r.Dec(s, {"qBCProd", "Quantidade"});
    c.vAliqProd = r.Dec(s, {"vAliqProd", "ValorAliquota"});
    c.vCOFINS = r.Dec(s, {"vCOFINS", "Valor"});
  }
  if (const std::string s = "COFINSST" + n; temST(s)) {
    TCOFINSST& c = i.COFINSST;
    c.vBC = r.Dec(s, {"vBC", "ValorBase"});
    c.pCOFINS = r.Dec(s, {"pCOFINS", "AliquotaPerc"});
    c.qBCProd = r.Dec(s, {"qBCProd", "Quantidade"});
    c.vAliqProd = r.Dec(s, {"vAliqProd", "AliquotaValor"});
    c.vCOFINS = r.Dec(s, {"vCOFINS", "ValorCOFINSST"});
  }
  // Here the existence of the section is enough, and whatever keys it lacks read as zero or empty.
  if (const std::string s = "ISSQN" + n; r.Ini.SectionExists(s)) {
    TISSQN& q = i.ISSQN;
    q.vDeducISSQN = r.Dec(s, {"vDeducISSQN"});
    q.vBC = r.Dec(s, {"vBC", "ValorBase"});
    q.vAliq = r.Dec(s, {"vAliq", "Aliquota"});
    q.vISSQN = r.Dec(s, {"vISSQN", "ValorISSQN"});
    q.cMunFG = r.Num(s, {"cMunFG", "MunicipioFatoGerador"}, 7);
    q.cListServ = r.Str(s, {"cListServ", "CodigoServico"});
    q.cServTribMun = r.Str(s, {"cServTribMun"});
    q.cNatOp = r.Num(s, {"cNatOp"}, 2);
    // "0" or nothing is no code of the table, which gives its first value: iiSim.
    q.indIncFisc = r.Cod(CodigoParaIndIncentivo, r.Str(s, {"indIncFisc"}, "0"));
  }
}

void IniItens(const TLeituraIni& r, TCFe& c) {
  // Numbering starts at 1 and must have no gap: with [Produto001] and [Produto003] only the first
  // is read. The number also becomes nItem and selects the tax sections.
  for (int n = 1;; ++n) {
    const std::string nnn = IniNumero(n);
    const std::string s = "Produto" + nnn;
    // The presence of the code key is what counts, so an item whose code is blank does not end the
    // list.
    if (!r.Tem(s, "Codigo") && !r.Tem(s, "cProd")) break;
    TDetCollectionItem& d = *c.Det.New();
    d.nItem = n;
    d.infAdProd = r.Str(s, {"infAdProd"});
    IniProduto(r, s, d.Prod);
    d.Imposto.vItem12741 = r.Dec(s, {"vItem12741", "vTotTrib"});
    for (int m = 1;; ++m) {
      // Item number and observation number are joined: the second observation of item 1 is
      // [OBSFISCODET001002]. Unlike products, an empty field name ends this list.
      const std::string so = "OBSFISCODET" + nnn + IniNumero(m);
      const std::string campo = r.Str(so, {"xCampoDet"});
      if (campo.empty()) break;
      TobsFiscoDetCollectionItem& o = *d.Prod.obsFiscoDet.New();
      o.xCampoDet = campo;
      o.xTextoDet = r.Str(so, {"xTextoDet"});
    }
    IniImpostos(r, nnn, d.Imposto);
  }
}

// The totals are taken as the INI states them and are not added up from the items; an absent one
// becomes zero, replacing any earlier value.
void IniTotal(const TLeituraIni& r, TCFe& c) {
  const std::string s = "Total";
  TTotal& t = c.Total;
  TICMSTot& i = t.ICMSTot;
  i.vICMS = r.Dec(s, {"vICMS", "ValorICMS"});
  i.vProd = r.Dec(s, {"vProd", "ValorProduto"});
  i.vDesc = r.Dec(s, {"vDesc", "ValorDesconto"});
  i.vPIS = r.Dec(s, {"vPIS", "ValorPIS"});
  i.vCOFINS = r.Dec(s, {"vCOFINS", "ValorCOFINS"});
  i.vPISST = r.Dec(s, {"vPISST", "ValorPISST"});
  i.vCOFINSST = r.Dec(s, {"vCOFINSST", "ValorCOFINSST"});
  i.vOutro = r.Dec(s, {"vOutro", "ValorOutrasDespesas"});
  t.vCFe = r.Dec(s, {"vCFe", "ValorNota"});
  t.vCFeLei12741 = r.Dec(s, {"vCFeLei12741", "vTotTrib"});
  // The short keys of [Total] set the service totals of the same names as well.
  TISSQNtot& q = t.ISSQNtot;
  // [ISSQNtot] is consulted only when the short key is missing from [Total]. With ValorPIS in
  // [Total] instead of vPIS, for example, the service total can still come from ValorPISISS.
  q.vBC = r.DecEntre({{"Total", "vBC"}, {"ISSQNtot", "ValorBaseISS"}});
  q.vISS = r.DecEntre({{"Total", "vISS"}, {"ISSQNtot", "ValorISSQN"}});
  q.vPIS = r.DecEntre({{"Total", "vPIS"}, {"ISSQNtot", "ValorPISISS"}});
  q.vCOFINS = r.DecEntre({{"Total", "vCOFINS"}, {"ISSQNtot", "ValorCONFINSISS"}});
  q.vPISST = r.DecEntre({{"Total", "vPISST"}, {"ISSQNtot", "ValorPISISSST"}});
  q.vCOFINSST = r.DecEntre({{"Total", "vCOFINSST"}, {"ISSQNtot", "ValorCONFINSISSST"}});
  t.DescAcrEntr.vAcresSubtot = r.DecEntre({{"Total", "vAcresSubtot"}, {"DescAcrEntr", "vAcresSubtot"}});
  t.DescAcrEntr.vDescSubtot = r.DecEntre({{"Total", "vDescSubtot"}, {"DescAcrEntr", "vDescSubtot"}});
  // The change belongs to the payment group in the model but is read from [Total].
  c.Pagto.vTroco = r.Dec(s, {"vTroco"});
}

void IniPagamentos(const TLeituraIni& r, TCFe& c) {
  for (int n = 1;; ++n) {
    const std::string nnn = IniNumero(n);
    // The two section names are tried again for each number, so [pag001] may be followed by
    // [Pagto002]. The list ends at the first number for which neither has a cMP with content.
    std::string s = "pag" + nnn;
    if (r.Str(s, {"cMP"}).empty()) {
      s = "Pagto" + nnn;
      if (r.Str(s, {"cMP"}).empty()) break;
    }
    TMPCollectionItem& mp = *c.Pagto.New();
    mp.cMP = r.Cod(CodigoParaCodigoMP, r.Str(s, {"cMP"}));
    mp.vMP = r.Dec(s, {"vMP", "vPag"});
    mp.cAdmC = r.Num(s, {"cAdmC"}, 3);
  }
}

// Must run after the version is set, since that picks the list: 0.07 is held as 700 and goes to
// InfAdic, 0.08 as 800 and goes to the separate group. Without a version in the INI, the one
// already in the model decides.
void IniObservacoes(const TLeituraIni& r, TCFe& c) {
  // From layout 0.08 on the observations are a group of their own.
  TobsFiscoCollection& destino = c.infCFe.versaoDadosEnt.raw > 700 ? c.obsFisco : c.InfAdic.obsFisco;
  for (int n = 1;; ++n) {
    const std::string s = "ObsFisco" + IniNumero(n);
    const std::string campo = r.Str(s, {"xCampo", "Campo"});
    if (campo.empty()) break;
    TobsFiscoCollectionItem& o = *destino.New();
    o.xCampo = campo;
    o.xTexto = r.Str(s, {"xTexto", "Texto"});
  }
}

}  // namespace

// Reads the INI over the model as it stands: nothing is cleared first, so products, payments and
// observations are appended to those already there. The result is false, with the reason in
// FErroLoadFromIni, when the content is refused.
bool TCFe::LoadFromIni(const std::string& IniArquivoOuString) {
  TMemIniFile ini;
  // Being outside the try, a failure to load reaches the caller as an exception, not as false, and
  // the previous error text remains.
  CarregarIni(IniArquivoOuString, ini);  // its errors leave before the model is touched
  const TLeituraIni r(ini);
  FErroLoadFromIni.clear();
  try {
    if (const auto v = r.Valor("infCFe", {"versao"})) {
      const double versao = TextoParaFloatPadrao(Trim(*v), 0);
      // Written as a negated range so that a NaN is refused too. The value 100 is already out,
      // while text that is no number reads as 0 and passes.
      if (!(versao >= 0 && versao < 100)) throw EConvertError("Versão do CF-e inválida: " + *v);
      infCFe.versaoDadosEnt = Currency::FromRaw(std::llround(versao * 10000.0));
    }
    IniIdentificacao(r, *this);
    IniEmitente(r, Emit);

    // Unlike the issuer, the recipient has no default from the model: absent keys empty it, so one
    // sale's customer is not carried into the next.
    Dest.CNPJCPF = r.Str("Destinatario", {"CNPJ", "CNPJCPF", "CPF"});
    Dest.xNome = r.Str("Destinatario", {"xNome", "NomeRazao"});
    // The street decides whether there is a delivery address at all; without it the other keys are
    // ignored and Entrega keeps its content.
    if (!r.Str("Entrega", {"xLgr"}).empty()) {
      Entrega.xLgr = r.Str("Entrega", {"xLgr"});
      Entrega.nro = r.Str("Entrega", {"nro"});
      Entrega.xCpl = r.Str("Entrega", {"xCpl"});
      Entrega.xBairro = r.Str("Entrega", {"xBairro"});
      Entrega.xMun = r.Str("Entrega", {"xMun"});
      Entrega.UF = r.Str("Entrega", {"UF"});
    }

    IniItens(r, *this);
    IniTotal(r, *this);
    IniPagamentos(r, *this);
    InfAdic.infCpl = r.Str("DadosAdicionais", {"infCpl", "Complemento"});
    IniObservacoes(r, *this);
    return true;
  } catch (const std::exception& e) {
    // A refusal halfway would leave some sections filled and others not, so the whole model is
    // emptied, including what it held before the call. The message is stored after Clear, so it
    // stands whatever Clear resets.
    Clear();
    FErroLoadFromIni = e.what();
    return false;
  } catch (...) {
    // Catches what does not derive from std::exception, so that nothing thrown while the sections
    // are read leaves the method.
    Clear();
    FErroLoadFromIni = "Erro desconhecido na importação do INI do CF-e.";
    return false;
  }
}

}  // namespace VURuCFe
