// The header sections of the NF-e INI layout: the version, the identification,
// the referenced documents, the emitter, the issuing tax office, the recipient,
// the pick-up and delivery places and the parties allowed to download the XML.

#include "VURuCodigosFiscais.h"
#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuNFeIniTabela.h"
#include "VURuUtilTexto.h"

namespace VURuNFeIni {
namespace {

using C = Col<TNFe>;

// Rows in the order they are written; the reading order within a section only
// matters for the defaults taken from rows read before.
Tabela<TNFe> TabelaIdentificacao(const Padroes& p) {
  // This table is rebuilt on each call because the defaults of tpAmb and tpEmis come from p; the
  // other tables take no argument and are kept as statics. cUF and cMunFG are write-only rows:
  // LerCabecalho reads them by itself, after the emitter's section has put its own values in the
  // same two fields.
  return {
      C::SoEscrita("cUF", [](const TNFe& n) { return std::to_string(n.Ide.cUF); }),
      C::Inteiro("cNF|Codigo", CAMPO(Ide.cNF)).Escrever("Codigo"),
      C::Texto("natOp|NaturezaOperacao", CAMPO(Ide.natOp)),
      C::Codigo("indPag|FormaPag", CAMPO(Ide.indPag), CodigoParaIndicadorPagamento, IndicadorPagamentoParaCodigo, "0"),
      C::Inteiro("mod|Modelo", CAMPO(Ide.modelo), 65).Escrever("Modelo"),
      C::Inteiro("Serie", CAMPO(Ide.serie), 1),
      C::Inteiro("nNF|Numero", CAMPO(Ide.nNF)),
      C::DataHora("dhEmi|dEmi|Emissao", CAMPO(Ide.dEmi)).Escrever("dEmi"),
      C::DataHora("dhSaiEnt|dSaiEnt|Saida", CAMPO(Ide.dSaiEnt)).Escrever("dSaiEnt"),
      C::DataHora("hSaiEnt", CAMPO(Ide.hSaiEnt)).NaoEscrito(),
      C::Codigo("tpNF|Tipo", CAMPO(Ide.tpNF), CodigoParaTipoNFe, TipoNFeParaCodigo, "1"),
      C::Codigo("idDest", CAMPO(Ide.idDest), CodigoParaDestinoOperacao, DestinoOperacaoParaCodigo, "1"),
      C::SoEscrita("cMunFG", [](const TNFe& n) { return std::to_string(n.Ide.cMunFG); }),
      C::Codigo("tpAmb", CAMPO(Ide.tpAmb), CodigoParaTipoAmbiente, TipoAmbienteParaCodigo, p.tpAmb),
      C::Codigo("tpImp", CAMPO(Ide.tpImp), CodigoParaTipoImpressao, TipoImpressaoParaCodigo, "1"),
      C::Codigo("tpEmis", CAMPO(Ide.tpEmis), CodigoParaTipoEmissao, TipoEmissaoParaCodigo, p.tpEmis)
          .Escrever("tpemis"),
      C::Codigo("finNFe|Finalidade", CAMPO(Ide.finNFe), CodigoParaFinalidadeNFe, FinalidadeNFeParaCodigo, "0"),
      C::Codigo("indFinal", CAMPO(Ide.indFinal), CodigoParaConsumidorFinal, ConsumidorFinalParaCodigo, "0"),
      C::Codigo("indPres", CAMPO(Ide.indPres), CodigoParaPresencaComprador, PresencaCompradorParaCodigo, "0"),
      C::Codigo("indIntermed", CAMPO(Ide.indIntermed), CodigoParaIndIntermed, IndIntermedParaCodigo, ""),
      C::Codigo("procEmi", CAMPO(Ide.procEmi), CodigoParaProcessoEmissao, ProcessoEmissaoParaCodigo, "0"),
      C::Texto("verProc", CAMPO(Ide.verProc), "VURuNFe"),
      // Written as its date: the time of day of a contingency start is lost.
      C::Data("dhCont", CAMPO(Ide.dhCont)),
      C::Texto("xJust", CAMPO(Ide.xJust)),
  };
}

// The last two rows fill the identification (Ide), not the emitter. They have to stay below UF and
// cMun, because their fallbacks are computed from what those rows have just read; placed higher,
// they would work from an emitter address not read yet.
const Tabela<TNFe>& TabelaEmitente() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers. The lambdas must depend on nothing but the note they are handed, since the same
  // rows serve every note.
  static const Tabela<TNFe> t = {
      C::Texto("CNPJ|CNPJCPF|CPF", CAMPO(Emit.CNPJCPF)).Escrever("CNPJCPF"),
      C::Texto("xNome|Razao", CAMPO(Emit.xNome)),
      C::Texto("xFant|Fantasia", CAMPO(Emit.xFant)),
      C::Texto("IE", CAMPO(Emit.IE)),
      C::Texto("IEST", CAMPO(Emit.IEST)),
      C::Texto("IM", CAMPO(Emit.IM)),
      C::Texto("CNAE", CAMPO(Emit.CNAE)),
      C::Codigo("CRT", CAMPO(Emit.CRT), CodigoParaCRT, CRTParaCodigo, "3"),
      C::Texto("xLgr|Logradouro", CAMPO(Emit.EnderEmit.xLgr)),
      C::Texto("nro|Numero", CAMPO(Emit.EnderEmit.nro)).SoQuandoTemValor(),
      C::Texto("xCpl|Complemento", CAMPO(Emit.EnderEmit.xCpl)).SoQuandoTemValor(),
      C::Texto("xBairro|Bairro", CAMPO(Emit.EnderEmit.xBairro)),
      C::Inteiro("cMun|CidadeCod", CAMPO(Emit.EnderEmit.cMun)),
      C::Texto("xMun|Cidade", CAMPO(Emit.EnderEmit.xMun)),
      C::Texto("UF", CAMPO(Emit.EnderEmit.UF)),
      C::Inteiro("CEP", CAMPO(Emit.EnderEmit.CEP)),
      C::Inteiro("cPais|PaisCod", CAMPO(Emit.EnderEmit.cPais), 1058),
      C::Texto("xPais|Pais", CAMPO(Emit.EnderEmit.xPais), "BRASIL"),
      C::Texto("Fone", CAMPO(Emit.EnderEmit.fone)),
      // The identification's state and city when the identification section
      // (which writes them) has none.
      C::Inteiro("cUF", CAMPO(Ide.cUF))
          .ComPadraoDe([](const TNFe& n) { return std::to_string(SiglaParaCodigoUF(n.Emit.EnderEmit.UF)); })
          .NaoEscrito(),
      C::Inteiro("cMunFG|CidadeCod", CAMPO(Ide.cMunFG))
          .ComPadraoDe([](const TNFe& n) { return std::to_string(n.Emit.EnderEmit.cMun); })
          .NaoEscrito(),
  };
  return t;
}

// No row here marks the section as optional; LerCabecalho and GravarCabecalho decide that by
// looking at CNPJ first, so a note without this group neither gains fields nor writes an empty
// section.
const Tabela<TNFe>& TabelaAvulsa() {
  static const Tabela<TNFe> t = {
      C::Texto("CNPJ", CAMPO(Avulsa.CNPJ)),       C::Texto("xOrgao", CAMPO(Avulsa.xOrgao)),
      C::Texto("matr", CAMPO(Avulsa.matr)),       C::Texto("xAgente", CAMPO(Avulsa.xAgente)),
      C::Texto("fone", CAMPO(Avulsa.fone)),       C::Texto("UF", CAMPO(Avulsa.UF)),
      C::Texto("nDAR", CAMPO(Avulsa.nDAR)),       C::Data("dEmi", CAMPO(Avulsa.dEmi)),
      C::Decimal("vDAR", CAMPO(Avulsa.vDAR)),     C::Texto("repEmi", CAMPO(Avulsa.repEmi)),
      C::Data("dPag", CAMPO(Avulsa.dPag)),
  };
  return t;
}

// IM is written for the recipient but not taken back on reading, so a note loaded from its own INI
// keeps whatever Dest.IM held before. The other rows go both ways, with the older key names
// accepted as alternatives.
const Tabela<TNFe>& TabelaDestinatario() {
  static const Tabela<TNFe> t = {
      C::Texto("idEstrangeiro", CAMPO(Dest.idEstrangeiro)).SoQuando([](const TNFe& n) {
        return !n.Dest.idEstrangeiro.empty();
      }),
      C::Texto("CNPJ|CNPJCPF|CPF", CAMPO(Dest.CNPJCPF)).Escrever("CNPJCPF"),
      C::Texto("xNome|NomeRazao", CAMPO(Dest.xNome)),
      C::Codigo("indIEDest", CAMPO(Dest.indIEDest), CodigoParaIndIEDest, IndIEDestParaCodigo, "1"),
      C::Texto("IE", CAMPO(Dest.IE)),
      C::Texto("ISUF", CAMPO(Dest.ISUF)),
      C::Texto("IM", CAMPO(Dest.IM)).NaoLido(),
      C::Texto("Email", CAMPO(Dest.Email)),
      C::Texto("xLgr|Logradouro", CAMPO(Dest.EnderDest.xLgr)),
      C::Texto("nro|Numero", CAMPO(Dest.EnderDest.nro)).SoQuandoTemValor(),
      C::Texto("xCpl|Complemento", CAMPO(Dest.EnderDest.xCpl)).SoQuandoTemValor(),
      C::Texto("xBairro|Bairro", CAMPO(Dest.EnderDest.xBairro)),
      C::Inteiro("cMun|CidadeCod", CAMPO(Dest.EnderDest.cMun)),
      C::Texto("xMun|Cidade", CAMPO(Dest.EnderDest.xMun)),
      C::Texto("UF", CAMPO(Dest.EnderDest.UF)),
      C::Inteiro("CEP", CAMPO(Dest.EnderDest.CEP)),
      C::Inteiro("cPais|PaisCod", CAMPO(Dest.EnderDest.cPais), 1058),
      C::Texto("xPais|Pais", CAMPO(Dest.EnderDest.xPais), "BRASIL"),
      C::Texto("Fone", CAMPO(Dest.EnderDest.fone)),
  };
  return t;
}

// Pick-up and delivery places: every key read is written, so a place reads
// back whole.
const Tabela<TLocalNFe>& TabelaLocal() {
  using L = Col<TLocalNFe>;
  // The rows point into TLocalNFe rather than into the note, which lets one table serve both
  // Retirada and Entrega; the caller picks the place by passing the object.
  static const Tabela<TLocalNFe> t = {
      L::Texto("CNPJ|CPF|CNPJCPF", CAMPO(CNPJCPF)).Escrever("CNPJCPF"),
      L::Texto("xNome", CAMPO(xNome)),
      L::Texto("xLgr", CAMPO(xLgr)),
      L::Texto("nro", CAMPO(nro)),
      L::Texto("xCpl", CAMPO(xCpl)),
      L::Texto("xBairro", CAMPO(xBairro)),
      L::Inteiro("cMun", CAMPO(cMun)),
      L::Texto("xMun", CAMPO(xMun)),
      L::Texto("UF", CAMPO(UF)),
      L::Inteiro("CEP", CAMPO(CEP)),
      L::Inteiro("cPais|PaisCod", CAMPO(cPais), 1058),
      L::Texto("xPais|Pais", CAMPO(xPais), "BRASIL"),
      L::Texto("Fone", CAMPO(fone)),
      L::Texto("Email", CAMPO(Email)),
      L::Texto("IE", CAMPO(IE)),
  };
  return t;
}

// ---- Referenced documents ----
using R = Col<TNFrefCollectionItem>;

// Shares the CNPJ key with the TabelaRefNFP layout. What separates the two when a section names no
// Tipo is IE, which this table does not have.
const Tabela<TNFrefCollectionItem>& TabelaRefNF() {
  static const Tabela<TNFrefCollectionItem> t = {
      R::Inteiro("cUF", CAMPO(RefNF.cUF)),     R::Texto("AAMM", CAMPO(RefNF.AAMM)),
      R::Texto("CNPJ", CAMPO(RefNF.CNPJ)),     R::Inteiro("mod|Modelo", CAMPO(RefNF.modelo)).Escrever("Modelo"),
      R::Inteiro("Serie", CAMPO(RefNF.serie)), R::Inteiro("nNF", CAMPO(RefNF.nNF)),
  };
  return t;
}

// The model is text here, while TabelaRefNF holds it as an integer. IE must remain one of these
// keys, because LerReferencias recognises this kind by it when Tipo is missing.
const Tabela<TNFrefCollectionItem>& TabelaRefNFP() {
  static const Tabela<TNFrefCollectionItem> t = {
      R::Inteiro("cUF", CAMPO(RefNFP.cUF)),
      R::Texto("AAMM", CAMPO(RefNFP.AAMM)),
      R::Texto("CNPJ|CPF|CNPJCPF", CAMPO(RefNFP.CNPJCPF)),
      R::Texto("IE", CAMPO(RefNFP.IE)),
      R::Texto("mod|Modelo", CAMPO(RefNFP.modelo)).Escrever("Modelo"),
      R::Inteiro("Serie", CAMPO(RefNFP.serie)),
      R::Inteiro("nNF", CAMPO(RefNFP.nNF)),
  };
  return t;
}

// The writer calls the model "modelo", a key the reader does not look at.
const Tabela<TNFrefCollectionItem>& TabelaRefECF() {
  static const Tabela<TNFrefCollectionItem> t = {
      R::Codigo("mod|ModECF", CAMPO(RefECF.modelo), CodigoParaECFModRef, ECFModRefParaCodigo, "")
          .Escrever("modelo"),
      R::Texto("nECF", CAMPO(RefECF.nECF)),
      R::Texto("nCOO", CAMPO(RefECF.nCOO)),
  };
  return t;
}

// A single key is enough, since the reference is just the other document's key. The same key name
// is what LerReferencias probes to recognise the kind without a Tipo.
const Tabela<TNFrefCollectionItem>& TabelaRefNFe() {
  static const Tabela<TNFrefCollectionItem> t = {R::Texto("refNFe", CAMPO(refNFe))};
  return t;
}
const Tabela<TNFrefCollectionItem>& TabelaRefCTe() {
  static const Tabela<TNFrefCollectionItem> t = {R::Texto("refCTe", CAMPO(refCTe))};
  return t;
}

// Walks the sections from number 1 and appends one reference for each recognised kind. It does not
// clear NFref first, so references already in the note stay ahead of those read here.
void LerReferencias(const TMemIniFile& ini, TNFe& n, std::vector<std::string>* Alertas) {
  for (int i = 1;; ++i) {
    const std::string s = "NFref" + Num(i);
    // The same key is read twice with different defaults: this copy, with the end marker as its
    // default, only tells whether a kind was given, while the next one, in upper case, is the kind
    // that gets compared.
    const std::string fim = ini.ReadString(s, "Tipo", "FIM");
    std::string tipo = UpperCase(ini.ReadString(s, "Tipo", "NFe"));
    if (Fim(fim)) {
      // No kind given: the keys that hold a value tell it.
      auto tem = [&](const char* c) { return !ini.ReadString(s, c, "").empty(); };
      // The order of these tests matters. A section with both IE and CNPJ must be taken as NFP, so
      // IE is tried before CNPJ; with CNPJ alone it is NF. When none of the five keys holds a
      // value the list ends: with sections 1 and 2 filled and 3 absent, the loop stops at 3.
      if (tem("refNFe")) tipo = "NFE";
      else if (tem("refCTe")) tipo = "CTE";
      else if (tem("nECF")) tipo = "ECF";
      else if (tem("IE")) tipo = "NFP";
      else if (tem("CNPJ")) tipo = "NF";
      else break;
    }
    // The kinds are compared in upper case, so "NFe", "nfe" and "NFE" in the text all choose the
    // same table. A null table means a kind was given but is not one of the five.
    const Tabela<TNFrefCollectionItem>* t = tipo == "NFE"   ? &TabelaRefNFe()
                                            : tipo == "NF"  ? &TabelaRefNF()
                                            : tipo == "NFP" ? &TabelaRefNFP()
                                            : tipo == "CTE" ? &TabelaRefCTe()
                                            : tipo == "ECF" ? &TabelaRefECF()
                                                            : nullptr;
    if (!t) {
      // An empty reference would be an NFref group the schema refuses; the
      // list goes on with the next section.
      if (Alertas)
        Alertas->push_back("[" + s + "] Tipo=" + ini.ReadString(s, "Tipo", "") +
                           ": referência de tipo desconhecido ignorada (NFe, NF, NFP, CTe ou ECF)");
      continue;
    }
    // The item is created only once its table is known, so a skipped section leaves no blank
    // reference in the note.
    LerSecao(ini, s, *t, *n.Ide.NFref.New());
  }
}

// Writes one section per reference, its kind judged by the first identifying field that is filled,
// in the order of the tests below. A reference with several of them filled is therefore written
// once, under the first kind that matches, and the fields of the others are left out.
void GravarReferencias(TMemIniFile& ini, const TNFe& n) {
  // The sections are numbered without gaps: the reader stops at the first
  // number missing, and would lose every reference after it.
  int numero = 0;
  for (int i = 0; i < n.Ide.NFref.Count(); ++i) {
    const TNFrefCollectionItem& r = *n.Ide.NFref.Items(i);
    auto gravar = [&](const char* tipo, const Tabela<TNFrefCollectionItem>& t) {
      // The number advances only when something is written. With three references of which the
      // second is blank, the first becomes section 1 and the third becomes section 2, so the
      // reader finds both.
      const std::string s = "NFRef" + Num(++numero);
      ini.WriteString(s, "Tipo", tipo);
      GravarSecao(ini, s, t, r);
    };
    // A reference of no known kind writes nothing and takes no number.
    if (!Trim(r.refNFe).empty()) gravar("NFe", TabelaRefNFe());
    else if (!Trim(r.RefNF.CNPJ).empty()) gravar("NF", TabelaRefNF());
    else if (!Trim(r.RefNFP.CNPJCPF).empty()) gravar("NFP", TabelaRefNFP());
    else if (!Trim(r.refCTe).empty()) gravar("CTe", TabelaRefCTe());
    else if (!Trim(r.RefECF.nCOO).empty()) gravar("ECF", TabelaRefECF());
  }
}

// Drops punctuation, so "12.3/4-5" becomes "12345". It also turns the "FIM" default used by
// LerAutXML into an empty string, which is how that loop notices a missing section.
std::string ApenasDigitos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r.push_back(c);
  return r;
}

// Other programs number these sections with two digits as well as three.
void LerAutXML(const TMemIniFile& ini, TNFe& n) {
  // Both numberings are tried for each i, so a text may mix them: autXML001 followed by autXML02
  // gives two entries. The loop ends at the first number where neither name yields a digit, and
  // entries after such a gap are not read.
  for (int i = 1;; ++i) {
    std::string doc = ApenasDigitos(Valor(ini, "autXML" + Num(i), "CNPJ|CPF|CNPJCPF", "FIM"));
    if (doc.empty()) {
      const std::string dois = (i < 10 ? "0" : "") + std::to_string(i);
      doc = ApenasDigitos(Valor(ini, "autXML" + dois, "CNPJ|CPF|CNPJCPF", "FIM"));
    }
    if (doc.empty()) break;
    n.autXML.New()->CNPJCPF = doc;
  }
}

}  // namespace

// The order of the steps is part of the result: the identification comes first, the emitter then
// sets the state and city of the taxable event, and the identification's own values for those two
// are put back last.
void LerCabecalho(const TMemIniFile& ini, TNFe& n, const Padroes& p) {
  // The text is parsed as a fixed-point number and scaled back. The cast comes before the division
  // so that a version such as 3.10 keeps its fraction instead of being cut to 3. Without the key,
  // the configured version is used.
  n.infNFe.SetVersao(static_cast<double>(DecimalDe(ini.ReadString("infNFe", "versao", p.Versao)).raw) /
                     Currency::kScale);
  LerSecao(ini, SecaoOu(ini, "Identificacao", "ide"), TabelaIdentificacao(p), n);
  LerReferencias(ini, n, p.Alertas);
  LerSecao(ini, SecaoOu(ini, "Emitente", "emit"), TabelaEmitente(), n);
  // The state and the city of the taxable event are written with the
  // identification and read back from there; the emitter's section (where
  // other programs put them, or its own state and city) only when the
  // identification has none.
  const std::string ide = SecaoOu(ini, "Identificacao", "ide");
  // Runs after the emitter's section on purpose. With cUF=35 in the identification and UF=RJ in
  // the emitter, the emitter's pass leaves 33 and this line restores 35; if cUF is absent or
  // blank, the 33 stays. The city on the next line follows the same rule independently.
  if (const std::string v = Trim(ini.ReadString(ide, "cUF", "")); !v.empty()) n.Ide.cUF = InteiroOu(v, 0);
  if (const std::string v = Trim(ini.ReadString(ide, "cMunFG", "")); !v.empty()) n.Ide.cMunFG = InteiroOu(v, 0);
  if (!ini.ReadString("Avulsa", "CNPJ", "").empty()) LerSecao(ini, "Avulsa", TabelaAvulsa(), n);
  LerSecao(ini, SecaoOu(ini, "Destinatario", "dest"), TabelaDestinatario(), n);
  // A place is read only when it has a document number. Without this test an absent section would
  // still pick up the table's defaults, and the note would gain a place holding nothing but
  // country 1058 and "BRASIL".
  for (auto [secao, local] : {std::pair<const char*, TLocalNFe*>{"Retirada", &n.Retirada},
                              std::pair<const char*, TLocalNFe*>{"Entrega", &n.Entrega}})
    if (!Valor(ini, secao, "CNPJ|CPF|CNPJCPF", "").empty()) LerSecao(ini, secao, TabelaLocal(), *local);
  LerAutXML(ini, n);
}

// Mirrors LerCabecalho, though not exactly: the ID is written here and not read back there, so a
// reloaded note does not get its key from this line.
void GravarCabecalho(TMemIniFile& ini, const TNFe& n) {
  ini.WriteString("infNFe", "ID", n.infNFe.ID);
  ini.WriteString("infNFe", "Versao", TextoFlutuante(n.infNFe.Versao()));
  // An empty Padroes is enough, because its contents are reading defaults and the values written
  // come from the note.
  GravarSecao(ini, "Identificacao", TabelaIdentificacao({}), n);
  GravarReferencias(ini, n);
  GravarSecao(ini, "Emitente", TabelaEmitente(), n);
  if (!n.Avulsa.CNPJ.empty()) GravarSecao(ini, "Avulsa", TabelaAvulsa(), n);
  GravarSecao(ini, "Destinatario", TabelaDestinatario(), n);
  // Uses the same condition as the reader, a filled document number, and the table writes it under
  // CNPJCPF, one of the names the reader checks before accepting the section.
  if (!n.Retirada.CNPJCPF.empty()) GravarSecao<TLocalNFe>(ini, "Retirada", TabelaLocal(), n.Retirada);
  if (!n.Entrega.CNPJCPF.empty()) GravarSecao<TLocalNFe>(ini, "Entrega", TabelaLocal(), n.Entrega);
  // The parties allowed to download the XML are not written.
}

}  // namespace VURuNFeIni
