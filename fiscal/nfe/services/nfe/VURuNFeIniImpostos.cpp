// The tax sections of an item in the NF-e INI layout: ICMS, the destination
// state's share, IPI, import tax, PIS and COFINS with their substitution groups,
// and ISSQN. A group is read only when its test key holds a value; one whose
// test fails keeps what the model held.

#include <set>

#include "VURuConversao.h"
#include "VURuNFeIniTabela.h"

namespace VURuNFeIni {
namespace {

using I = Col<TImposto>;

// The rows are built on the first call and then shared, so LerImpostos and GravarImpostos work
// from the same list: a row added or changed here affects the reading and the writing alike.
// Spellings after a '|' are further names under which the value may arrive. CST and CSOSN are
// separate rows, because LerImpostos accepts a section that holds either one.
const Tabela<TImposto>& TabelaICMS() {
  static const Tabela<TImposto> t = {
      I::Codigo("orig|Origem", CAMPO(ICMS.orig), CodigoParaOrigemMercadoria, OrigemMercadoriaParaCodigo, "0"),
      // The reader knows "10part", "90part", "41rep" and "60rep"; the writer
      // writes their plain codes, so only "SN" reads back as it was.
      I::Codigo("CST", CAMPO(ICMS.CST), CodigoParaCSTIcms, CSTIcmsParaCodigo, "00"),
      I::Codigo("CSOSN", CAMPO(ICMS.CSOSN), CodigoParaCSOSNIcms, CSOSNIcmsParaCodigo, ""),
      I::Codigo("modBC|Modalidade", CAMPO(ICMS.modBC), CodigoParaDeterminacaoBaseIcms,
                DeterminacaoBaseIcmsParaCodigo, "0"),
      I::Decimal("pRedBC|PercentualReducao", CAMPO(ICMS.pRedBC)),
      I::Decimal("vBC|ValorBase", CAMPO(ICMS.vBC)),
      I::Decimal("pICMS|Aliquota", CAMPO(ICMS.pICMS)),
      I::Decimal("vICMS|Valor", CAMPO(ICMS.vICMS)),
      I::Decimal("vBCFCP|ValorBaseFCP", CAMPO(ICMS.vBCFCP)),
      I::Decimal("pFCP|PercentualFCP", CAMPO(ICMS.pFCP)),
      I::Decimal("vFCP|ValorFCP", CAMPO(ICMS.vFCP)),
      I::Codigo("modBCST|ModalidadeST", CAMPO(ICMS.modBCST), CodigoParaDeterminacaoBaseIcmsST,
                DeterminacaoBaseIcmsSTParaCodigo, "0"),
      I::Decimal("pMVAST|PercentualMargemST", CAMPO(ICMS.pMVAST)),
      I::Decimal("pRedBCST|PercentualReducaoST", CAMPO(ICMS.pRedBCST)),
      I::Decimal("vBCST|ValorBaseST", CAMPO(ICMS.vBCST)),
      I::Decimal("pICMSST|AliquotaST", CAMPO(ICMS.pICMSST)),
      I::Decimal("vICMSST|ValorST", CAMPO(ICMS.vICMSST)),
      I::Decimal("vBCFCPST|ValorBaseFCPST", CAMPO(ICMS.vBCFCPST)),
      I::Decimal("pFCPST|PercentualFCPST", CAMPO(ICMS.pFCPST)),
      I::Decimal("vFCPST|ValorFCPST", CAMPO(ICMS.vFCPST)),
      I::Texto("UFST", CAMPO(ICMS.UFST)),
      I::Decimal("pBCOp", CAMPO(ICMS.pBCOp)),
      I::Decimal("vBCSTRet", CAMPO(ICMS.vBCSTRet)),
      I::Decimal("pST", CAMPO(ICMS.pST)),
      I::Decimal("vICMSSTRet", CAMPO(ICMS.vICMSSTRet)),
      I::Decimal("vBCFCPSTRet|ValorBaseFCPSTRes", CAMPO(ICMS.vBCFCPSTRet)),
      I::Decimal("pFCPSTRet|PercentualFCPSTRet", CAMPO(ICMS.pFCPSTRet)),
      I::Decimal("vFCPSTRet|ValorFCPSTRet", CAMPO(ICMS.vFCPSTRet)),
      I::Codigo("motDesICMS", CAMPO(ICMS.motDesICMS), CodigoParaMotivoDesoneracaoICMS,
                MotivoDesoneracaoICMSParaCodigo, "0"),
      I::Decimal("pCredSN", CAMPO(ICMS.pCredSN)),
      I::Decimal("vCredICMSSN", CAMPO(ICMS.vCredICMSSN)),
      I::Decimal("vBCSTDest", CAMPO(ICMS.vBCSTDest)),
      I::Decimal("vICMSSTDest", CAMPO(ICMS.vICMSSTDest)),
      I::Decimal("vICMSDeson", CAMPO(ICMS.vICMSDeson)),
      I::Decimal("vICMSOp", CAMPO(ICMS.vICMSOp)),
      I::Decimal("pDif", CAMPO(ICMS.pDif)),
      I::Decimal("vICMSDif", CAMPO(ICMS.vICMSDif)),
      I::Decimal("pRedBCEfet", CAMPO(ICMS.pRedBCEfet)),
      I::Decimal("vBCEfet", CAMPO(ICMS.vBCEfet)),
      I::Decimal("pICMSEfet", CAMPO(ICMS.pICMSEfet)),
      I::Decimal("vICMSEfet", CAMPO(ICMS.vICMSEfet)),
      I::Decimal("vICMSSubstituto", CAMPO(ICMS.vICMSSubstituto)),
      I::Decimal("vICMSSTDeson", CAMPO(ICMS.vICMSSTDeson)),
      I::Codigo("motDesICMSST", CAMPO(ICMS.motDesICMSST), CodigoParaMotivoDesoneracaoICMS,
                MotivoDesoneracaoICMSParaCodigo, "0"),
      I::Decimal("pFCPDif", CAMPO(ICMS.pFCPDif)),
      I::Decimal("vFCPDif", CAMPO(ICMS.vFCPDif)),
      I::Decimal("vFCPEfet", CAMPO(ICMS.vFCPEfet)),
  };
  return t;
}

// LerImpostos opens this group on vBCUFDest alone. A section that holds the rates or the shares
// but lacks that base is passed over, and the model keeps its earlier figures.
const Tabela<TImposto>& TabelaICMSUFDest() {
  static const Tabela<TImposto> t = {
      I::Decimal("vBCUFDest", CAMPO(ICMSUFDest.vBCUFDest)),
      I::Decimal("vBCFCPUFDest", CAMPO(ICMSUFDest.vBCFCPUFDest)),
      I::Decimal("pICMSUFDest", CAMPO(ICMSUFDest.pICMSUFDest)),
      I::Decimal("pICMSInter", CAMPO(ICMSUFDest.pICMSInter)),
      I::Decimal("pICMSInterPart", CAMPO(ICMSUFDest.pICMSInterPart)),
      I::Decimal("vICMSUFDest", CAMPO(ICMSUFDest.vICMSUFDest)),
      I::Decimal("vICMSUFRemet", CAMPO(ICMSUFDest.vICMSUFRemet)),
      I::Decimal("pFCPUFDest", CAMPO(ICMSUFDest.pFCPUFDest)),
      I::Decimal("vFCPUFDest", CAMPO(ICMSUFDest.vFCPUFDest)),
  };
  return t;
}

// The CST is read apart: an unknown one skips every other key.
const Tabela<TImposto>& TabelaIPI() {
  // The CST row takes part in writing only. LerImpostos converts the code itself before it uses
  // this table, because the result of that conversion decides whether the remaining rows are read
  // at all.
  static const Tabela<TImposto> t = {
      I::SoEscrita("CST", [](const TImposto& i) { return CstIpiParaCodigo(i.IPI.CST); }),
      I::Texto("cEnq|CodigoEnquadramento", CAMPO(IPI.cEnq)),
      I::Texto("clEnq|ClasseEnquadramento", CAMPO(IPI.clEnq)),
      I::Texto("CNPJProd|CNPJProdutor", CAMPO(IPI.CNPJProd)),
      I::Texto("cSelo|CodigoSeloIPI", CAMPO(IPI.cSelo)),
      I::Inteiro("qSelo|QuantidadeSelos", CAMPO(IPI.qSelo)),
      I::Decimal("vBC|ValorBase", CAMPO(IPI.vBC)),
      I::Decimal("qUnid|Quantidade", CAMPO(IPI.qUnid)),
      I::Decimal("vUnid|ValorUnidade", CAMPO(IPI.vUnid)),
      I::Decimal("pIPI|Aliquota", CAMPO(IPI.pIPI)),
      I::Decimal("vIPI|Valor", CAMPO(IPI.vIPI)),
  };
  return t;
}

// The base arrives as vBC or ValorBase but goes out as "vBc", since Escrever sets the written key
// apart from the ones that are read.
const Tabela<TImposto>& TabelaII() {
  static const Tabela<TImposto> t = {
      I::Decimal("vBC|ValorBase", CAMPO(II.vBc)).Escrever("vBc"),
      I::Decimal("vDespAdu|ValorDespAduaneiras", CAMPO(II.vDespAdu)),
      I::Decimal("vII|ValorII", CAMPO(II.vII)),
      I::Decimal("vIOF|ValorIOF", CAMPO(II.vIOF)),
  };
  return t;
}

// GravarImpostos does not write all these rows: it compares the written key of each one with the
// set from ChavesDoCST. Renaming a key here without renaming it there would silently drop the
// value from the output.
const Tabela<TImposto>& TabelaPIS() {
  static const Tabela<TImposto> t = {
      I::SoEscrita("CST", [](const TImposto& i) { return CstPisParaCodigo(i.PIS.CST); }),
      I::Decimal("vBC|ValorBase", CAMPO(PIS.vBC)),
      I::Decimal("pPIS|Aliquota", CAMPO(PIS.pPIS)),
      I::Decimal("qBCProd|Quantidade", CAMPO(PIS.qBCProd)),
      I::Decimal("vAliqProd|ValorAliquota", CAMPO(PIS.vAliqProd)),
      I::Decimal("vPIS|Valor", CAMPO(PIS.vPIS)),
  };
  return t;
}

// Same shape as the PIS table, with pCOFINS and vCOFINS as the two keys that differ. Those names
// are passed to ChavesDoCST and must stay equal to the written keys of these rows.
const Tabela<TImposto>& TabelaCOFINS() {
  static const Tabela<TImposto> t = {
      I::SoEscrita("CST", [](const TImposto& i) { return CstCofinsParaCodigo(i.COFINS.CST); }),
      I::Decimal("vBC|ValorBase", CAMPO(COFINS.vBC)),
      I::Decimal("pCOFINS|Aliquota", CAMPO(COFINS.pCOFINS)),
      I::Decimal("qBCProd|Quantidade", CAMPO(COFINS.qBCProd)),
      I::Decimal("vAliqProd|ValorAliquota", CAMPO(COFINS.vAliqProd)),
      I::Decimal("vCOFINS|Valor", CAMPO(COFINS.vCOFINS)),
  };
  return t;
}

// No CST here: TesteST decides whether the group is read. The two rates are easy to mix up:
// AliquotaPerc fills pPis, while AliquotaValor fills vAliqProd, the rate that goes with the
// quantity.
const Tabela<TImposto>& TabelaPISST() {
  static const Tabela<TImposto> t = {
      I::Decimal("vBC|ValorBase", CAMPO(PISST.vBc)).Escrever("vBc"),
      I::Decimal("pPis|AliquotaPerc", CAMPO(PISST.pPis)),
      I::Decimal("qBCProd|Quantidade", CAMPO(PISST.qBCProd)),
      I::Decimal("vAliqProd|AliquotaValor", CAMPO(PISST.vAliqProd)),
      I::Decimal("vPIS|ValorPISST", CAMPO(PISST.vPIS)),
      I::Codigo("indSomaPISST", CAMPO(PISST.indSomaPISST), CodigoParaIndSomaPISST, IndSomaPISSTParaCodigo, ""),
  };
  return t;
}

// Mirrors the PIS substitution table, but the base is written as "vBC" and not as "vBc", so no
// Escrever is needed.
const Tabela<TImposto>& TabelaCOFINSST() {
  static const Tabela<TImposto> t = {
      I::Decimal("vBC|ValorBase", CAMPO(COFINSST.vBC)),
      I::Decimal("pCOFINS|AliquotaPerc", CAMPO(COFINSST.pCOFINS)),
      I::Decimal("qBCProd|Quantidade", CAMPO(COFINSST.qBCProd)),
      I::Decimal("vAliqProd|AliquotaValor", CAMPO(COFINSST.vAliqProd)),
      I::Decimal("vCOFINS|ValorCOFINSST", CAMPO(COFINSST.vCOFINS)),
      I::Codigo("indSomaCOFINSST", CAMPO(COFINSST.indSomaCOFINSST), CodigoParaIndSomaCOFINSST,
                IndSomaCOFINSSTParaCodigo, ""),
  };
  return t;
}

// vBC is taken from the test; a missing city of the taxable event stops the reading.
const Tabela<TImposto>& TabelaISSQN() {
  // The vBC row is marked NaoLido because LerImpostos has already stored the base it tested. The
  // row stays in the table so that the base is still written.
  static const Tabela<TImposto> t = {
      I::Decimal("vBC", CAMPO(ISSQN.vBC)).NaoLido().Escrever("vBC"),
      I::Decimal("vAliq|Aliquota", CAMPO(ISSQN.vAliq)),
      I::Decimal("vISSQN|ValorISSQN", CAMPO(ISSQN.vISSQN)),
      I::Estrito("cMunFG|MunicipioFatoGerador", CAMPO(ISSQN.cMunFG)),
      I::Texto("cListServ|CodigoServico", CAMPO(ISSQN.cListServ)),
      I::Codigo("cSitTrib", CAMPO(ISSQN.cSitTrib), CodigoParaISSQNcSitTrib, ISSQNcSitTribParaCodigo, ""),
      I::Decimal("vDeducao|ValorDeducao", CAMPO(ISSQN.vDeducao)),
      I::Decimal("vOutro|ValorOutro", CAMPO(ISSQN.vOutro)),
      I::Decimal("vDescIncond|ValorDescontoIncondicional", CAMPO(ISSQN.vDescIncond)),
      I::Decimal("vDescCond|vDescontoCondicional", CAMPO(ISSQN.vDescCond)),
      I::Decimal("vISSRet|ValorISSRetido", CAMPO(ISSQN.vISSRet)),
      I::Codigo("indISS", CAMPO(ISSQN.indISS), CodigoParaIndISS, IndISSParaCodigo, ""),
      I::Texto("cServico", CAMPO(ISSQN.cServico)),
      I::Inteiro("cMun", CAMPO(ISSQN.cMun)),
      I::Inteiro("cPais", CAMPO(ISSQN.cPais), 1058),
      I::Texto("nProcesso", CAMPO(ISSQN.nProcesso)),
      I::Codigo("indIncentivo", CAMPO(ISSQN.indIncentivo), CodigoParaIndIncentivo, IndIncentivoParaCodigo, ""),
  };
  return t;
}

// The keys written with a PIS or COFINS situation: the rate form, the quantity
// form, both, or none.
std::set<std::string> ChavesDoCST(const std::string& cst, const char* aliquota, const char* valor) {
  // Rate form: for PIS with "01" the result is CST, vBC, pPIS and vPIS. The quantity keys stay
  // out, even if the model holds values for them.
  if (cst == "01" || cst == "02") return {"CST", "vBC", aliquota, valor};
  // Quantity form: for COFINS with "03" the result is CST, qBCProd, vAliqProd and vCOFINS, with
  // neither the base nor the percentage rate.
  if (cst == "03") return {"CST", "qBCProd", "vAliqProd", valor};
  if (cst == "99") return {"CST", "vBC", aliquota, "qBCProd", "vAliqProd", valor};
  // Any other code, "04" or "49" for instance, leaves the CST as the only key of the section,
  // whatever amounts the model holds.
  return {"CST"};
}

// The substitution groups have no single test key: the base and the quantity,
// under either spelling, are tried together.
bool TesteST(const TMemIniFile& ini, const std::string& s) {
  // The two defaults join to "FIM" only when both keys are missing. With ValorBase=100 and no
  // quantity the text is "100IM", and with only Quantidade=5 it is "F5", so either key alone opens
  // the group.
  std::string t = ini.ReadString(s, "ValorBase", "F") + ini.ReadString(s, "Quantidade", "IM");
  // The second spelling is tried only when both keys of the first are missing. The defaults are
  // split the same way, so a section with none of the four keys still ends as "FIM".
  if (t == "FIM") t = ini.ReadString(s, "vBC", "F") + ini.ReadString(s, "qBCProd", "IM");
  return !Fim(t);
}

}  // namespace

// Reads the tax groups of one item into d.Imposto. The text n is the item's number as LerItem
// formatted it, and it completes each section name. The groups are tested one by one, so a missing
// or unknown group does not keep the later ones from being read.
void LerImpostos(const TMemIniFile& ini, TDetCollectionItem& d, const std::string& n) {
  TImposto& i = d.Imposto;
  const std::string si = "ICMS" + n;
  // Either code opens the section: CST is looked up first and CSOSN only when that gives nothing.
  // An item with just a CSOSN is therefore read through the same table.
  std::string teste = ini.ReadString(si, "CST", "FIM");
  if (Fim(teste)) teste = ini.ReadString(si, "CSOSN", "FIM");
  if (!Fim(teste)) LerSecao(ini, si, TabelaICMS(), i);

  if (!Fim(ini.ReadString("ICMSUFDest" + n, "vBCUFDest", "FIM")))
    LerSecao(ini, "ICMSUFDest" + n, TabelaICMSUFDest(), i);

  const std::string sp = "IPI" + n;
  if (const std::string cst = ini.ReadString(sp, "CST", "FIM"); !Fim(cst)) {
    bool ok = false;
    // The converter's result is stored before ok is checked. An unknown code therefore still
    // replaces the CST in the model, while the other IPI fields keep what they held.
    i.IPI.CST = CodigoParaCstIpi(ok, cst);
    if (ok) LerSecao(ini, sp, TabelaIPI(), i);
  }
  // Valor is used here because the base may stand under either spelling; a plain ReadString would
  // look for one key only.
  if (!Fim(Valor(ini, "II" + n, "vBC|ValorBase", "FIM"))) LerSecao(ini, "II" + n, TabelaII(), i);

  if (const std::string cst = ini.ReadString("PIS" + n, "CST", "FIM"); !Fim(cst)) {
    bool ok = false;
    // Same order as for IPI: the code is converted and stored first, and the rest of the section
    // is read only if it was recognised.
    i.PIS.CST = CodigoParaCstPis(ok, cst);
    if (ok) LerSecao(ini, "PIS" + n, TabelaPIS(), i);
  }
  // Tested apart from the PIS section, so a substitution group is read even when the item has no
  // PIS CST or an unknown one.
  if (TesteST(ini, "PISST" + n)) LerSecao(ini, "PISST" + n, TabelaPISST(), i);
  if (const std::string cst = ini.ReadString("COFINS" + n, "CST", "FIM"); !Fim(cst)) {
    bool ok = false;
    i.COFINS.CST = CodigoParaCstCofins(ok, cst);
    if (ok) LerSecao(ini, "COFINS" + n, TabelaCOFINS(), i);
  }
  if (TesteST(ini, "COFINSST" + n)) LerSecao(ini, "COFINSST" + n, TabelaCOFINSST(), i);

  const std::string ss = "ISSQN" + n;
  std::string base = Valor(ini, ss, "ValorBase|vBC", "FIM");
  if (base == "FIM") base = ini.ReadString(ss, "vBC", "FIM");
  // Presence is not enough here: the base must also be above zero. With vBC=0 the whole section is
  // skipped, so the strict city key is not demanded from an item that carries an empty service tax
  // group.
  if (!Fim(base) && DecimalDe(base).raw > 0) {
    // Stored before LerSecao because the table does not read vBC; without this line the base would
    // be lost.
    i.ISSQN.vBC = DecimalDe(base);
    LerSecao(ini, ss, TabelaISSQN(), i);
  }
}

// Writes the groups that LerImpostos reads, under the same item number. ICMS, the destination
// share, PIS and COFINS are passed to GravarSecao for every item, while the other groups need an
// amount, or for IPI a certain code, to appear.
void GravarImpostos(TMemIniFile& ini, const TDetCollectionItem& d, const std::string& n) {
  const TImposto& i = d.Imposto;
  GravarSecao(ini, "ICMS" + n, TabelaICMS(), i);
  GravarSecao(ini, "ICMSUFDEST" + n, TabelaICMSUFDest(), i);
  // One positive amount is enough: base, quantity or tax. The code "999" in cEnq also brings the
  // section out when all three are zero, so the CST and the code itself are not lost.
  if (i.IPI.vBC.raw > 0 || i.IPI.qUnid.raw > 0 || i.IPI.vIPI.raw > 0 || i.IPI.cEnq == "999")
    GravarSecao(ini, "IPI" + n, TabelaIPI(), i);
  if (i.II.vBc.raw > 0) GravarSecao(ini, "II" + n, TabelaII(), i);

  // The set is built once from the model's CST and captured by reference, so it has to outlive the
  // GravarSecao call that runs the filter on each row.
  const std::set<std::string> pis = ChavesDoCST(CstPisParaCodigo(i.PIS.CST), "pPIS", "vPIS");
  GravarSecao<TImposto>(ini, "PIS" + n, TabelaPIS(), i, [&](const Linha<TImposto>& l) { return pis.count(l.Escrita) > 0; });
  if (i.PISST.vBc.raw > 0) GravarSecao(ini, "PISST" + n, TabelaPISST(), i);
  const std::set<std::string> cof = ChavesDoCST(CstCofinsParaCodigo(i.COFINS.CST), "pCOFINS", "vCOFINS");
  GravarSecao<TImposto>(ini, "COFINS" + n, TabelaCOFINS(), i,
                        [&](const Linha<TImposto>& l) { return cof.count(l.Escrita) > 0; });
  if (i.COFINSST.vBC.raw > 0) GravarSecao(ini, "COFINSST" + n, TabelaCOFINSST(), i);
  // The same condition as in LerImpostos, a base above zero, so a section written here passes the
  // test when it is read again.
  if (i.ISSQN.vBC.raw > 0) GravarSecao(ini, "ISSQN" + n, TabelaISSQN(), i);
}

}  // namespace VURuNFeIni
