// The taxes of one item other than the ICMS itself: the imposto frame, IPI, II,
// PIS, PIS ST, COFINS, COFINS ST, ISSQN, ICMSUFDest and the returned-goods group.

#include "VURuCodigosFiscais.h"
#include "VURuNFeWEscrita.h"
#include "VURuPlataforma.h"

namespace {

// Writes the tax part of one item as nested groups, with Imposto as the entry point that decides
// which tax methods run and in what order. An item goes down either the service path or the goods
// path, and PIS, COFINS and their ST variants follow on both. The methods take their amounts from
// the item's Imposto data and test for themselves whether there is anything to write, except
// ICMSUFDest and ImpostoDevol, whose callers make that test. Tags come out in call order, so
// moving a call moves the tag. IPI is the one method here that changes the item, by filling in an
// empty cEnq.
constexpr std::string_view kMsgInvalidoImp = "Conteúdo inválido";

// Compares the raw amount with zero exactly, so a negative amount counts as filled in. The IPI,
// PIS and COFINS methods use it to recognise a tax nobody entered.
bool ValorZero(Currency v) { return v.raw == 0; }

}  // namespace

// Takes the item by non-const reference because IPI may store a default in it. Everything between
// the opening and closing imposto group must stay inside this method; the returned-goods group is
// a sibling written later by Det.
void TNFeWEscrita::Imposto(TDetCollectionItem& d) {
  const TImposto& im = d.Imposto;
  G.wGrupo("imposto", "M01");
  Money("M02", "vTotTrib", 0, im.vTotTrib, "Valor Aproximado Total de Tributos");
  // An item is a service when cSitTrib is set, or when V is above 300 and a service list code
  // exists. With V 310 and cListServ "14.01" the item takes the service path; with V 200 and the
  // same code but no cSitTrib it is treated as goods.
  const bool servico =
      im.ISSQN.cSitTrib != ISSQNcSitTribVazio || (V > 300 && !im.ISSQN.cListServ.empty());
  if (servico) {
    // A service item carries no ICMS or II group, but from V 300 it may still carry IPI, which has
    // to come before ISSQN.
    if (V >= 300) IPI(d);
    ISSQN(d);
  } else {
    ICMS(d);
    IPI(d);
    II(d);
  }
  PIS(d);
  PISST(d);
  COFINS(d);
  COFINSST(d);
  // The share percentage alone decides whether this group exists. ICMSUFDest has no test of its
  // own, so if pICMSInterPart is zero its other amounts are not written, even when filled.
  if (Positivo(im.ICMSUFDest.pICMSInterPart)) ICMSUFDest(d);
  G.wGrupo("/imposto");
}

// Leaves early in three cases: a model other than 55, a non-taxed CST when the option to write it
// is off, and an IPI that was never filled in. Past those, the CST picks one of two inner groups,
// IPINT with the CST alone or IPITrib with amounts.
void TNFeWEscrita::IPI(TDetCollectionItem& d) {
  if (!Modelo55()) return;
  TIPI& ipi = d.Imposto.IPI;
  // Two ranges of the enum are the non-taxed codes, 01 to 05 and 51 to 55. The test relies on the
  // declaration order of the enum, so a value inserted between these bounds would be taken as
  // non-taxed.
  const bool naoTributado = (ipi.CST >= ipi01 && ipi.CST <= ipi05) || (ipi.CST >= ipi51 && ipi.CST <= ipi55);
  if (naoTributado && !O.GerarTagIPIparaNaoTributado) return;
  // An IPI never filled in: nothing to say about it.
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && ValorZero(ipi.vBC) && ValorZero(ipi.qUnid) && ValorZero(ipi.vUnid) &&
      ValorZero(ipi.pIPI) && ValorZero(ipi.vIPI))
    return;

  G.wGrupo("IPI", "O01");
  if (V < 400) C(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
  C(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd, "CNPJ do produtor da mercadoria, quando diferente do emitente");
  C(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  C(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // Stored in the item itself, so the caller sees "999" afterwards. It must come after the
  // never-filled-in test above, which depends on cEnq still being empty.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";  // the code of "other" frameworks
  C(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  const std::string cst = CstIpiParaCodigo(ipi.CST);
  if (naoTributado) {
    G.wGrupo("IPINT", "O08");
    C(tcStr, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária");
    G.wGrupo("/IPINT");
  } else {
    // Adding the two values asks whether either is filled: a rate of 5 with a zero base gives 5
    // and counts as taxation by rate. The next line does the same for unit value and quantity.
    const bool porAliquota = Positivo(ipi.pIPI + ipi.vBC);
    const bool porQuantidade = Positivo(ipi.vUnid + ipi.qUnid);
    if (porAliquota && porQuantidade)
      Alerta("O07", "IPITrib", "IPI Tributável",
             "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
    G.wGrupo("IPITrib", "O07");
    C(tcStr, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária");
    // Quantity wins when both forms are filled, after the alert above. When neither is filled the
    // rate form is used, so IPITrib still gets vBC and pIPI with zeros.
    if (!porQuantidade) {
      Money("O10", "vBC", 1, ipi.vBC, "Valor da BC do ICMS");
      Perc("O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
    } else {
      C(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
        "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)");
      C(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    }
    Money("O14", "vIPI", 1, ipi.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    G.wGrupo("/IPITrib");
  }
  G.wGrupo("/IPI");
}

// Written for imports even when all amounts are zero, and for other items when at least one amount
// is positive. CFOP "3102" with no amounts gives a full group of zeros; "5102" with no amounts
// gives nothing.
void TNFeWEscrita::II(const TDetCollectionItem& d) {
  const TII& ii = d.Imposto.II;
  // The empty test must come first, since front() on an empty string is undefined.
  const bool importacao = !d.Prod.CFOP.empty() && d.Prod.CFOP.front() == '3';
  if (!importacao && !Positivo(ii.vBc) && !Positivo(ii.vDespAdu) && !Positivo(ii.vII) && !Positivo(ii.vIOF))
    return;
  G.wGrupo("II", "P01");
  Money("P02", "vBC", 1, ii.vBc, "Valor da BC do ICMS");
  Money("P03", "vDespAdu", 1, ii.vDespAdu, "Valor das despesas aduaneiras");
  Money("P04", "vII", 1, ii.vII, "Valor do Imposto de Importação");
  Money("P04", "vIOF", 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  G.wGrupo("/II");
}

// Model 55 always gets a PIS group. Other models drop it when all five values are zero, unless the
// CST is one of those listed in "sempre". So with another model and zero values, pis01 writes
// nothing while pis07 still writes PISNT with its CST.
void TNFeWEscrita::PIS(const TDetCollectionItem& d) {
  const TPIS& p = d.Imposto.PIS;
  const bool semValores = ValorZero(p.vBC) && ValorZero(p.pPIS) && ValorZero(p.vPIS) && ValorZero(p.qBCProd) && ValorZero(p.vAliqProd);
  const bool sempre = (p.CST >= pis04 && p.CST <= pis09) || p.CST == pis49 || p.CST == pis99;
  if (!Modelo55() && semValores && !sempre) return;

  const std::string cst = CstPisParaCodigo(p.CST);
  // The two lambdas hold the alternative bodies, by rate and by quantity, and both end with vPIS.
  // Keeping them apart lets PISOutr choose between the same bodies that PISAliq and PISQtde use.
  auto aliquota = [&] {
    Money("Q07", "vBC", 1, p.vBC, "Valor da BC do ICMS");
    Perc("Q08", "pPIS", 1, p.pPIS, "Alíquota do PIS (em percentual)");
    Money("Q09", "vPIS", 1, p.vPIS, "Valor do PIS");
  };
  auto quantidade = [&] {
    C(tcDe4, "Q10", "qBCProd", 1, 16, 1, p.qBCProd, "BC da CIDE");
    C(tcDe4, "Q11", "vAliqProd", 1, 15, 1, p.vAliqProd, "Valor da alíquota (em reais)");
    Money("Q09", "vPIS", 1, p.vPIS, "Valor do PIS");
  };
  G.wGrupo("PIS", "Q01");
  std::string_view grupo;
  std::string_view id;
  // The chain depends on enum order and on the order of the tests: pis01 and pis02 give PISAliq,
  // pis03 PISQtde, pis04 to pis09 PISNT, and whatever lies above falls to PISOutr. The name chosen
  // here also steers the body and the closing tag below.
  if (p.CST <= pis02) { grupo = "PISAliq"; id = "Q02"; }
  else if (p.CST == pis03) { grupo = "PISQtde"; id = "Q03"; }
  else if (p.CST <= pis09) { grupo = "PISNT"; id = "Q04"; }
  else { grupo = "PISOutr"; id = "Q05"; }
  const bool porAliquota = Positivo(p.pPIS + p.vBC);
  const bool porQuantidade = Positivo(p.vAliqProd + p.qBCProd);
  // The clash matters just for PISOutr, because the other groups have a fixed body. If both forms
  // are filled, quantity is the one written.
  if (grupo == "PISOutr" && porAliquota && porQuantidade)
    Alerta("Q05", "PISOutr", "Grupo PIS outras operações",
           "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
  G.wGrupo(grupo, id);
  C(tcStr, "Q06", "CST", 2, 2, 1, cst, "Código da situação tributária");
  // PISNT matches none of these branches on purpose of its form: it carries the CST and no
  // amounts.
  if (grupo == "PISAliq") aliquota();
  else if (grupo == "PISQtde") quantidade();
  else if (grupo == "PISOutr") porQuantidade ? quantidade() : aliquota();
  // The explicit std::string is needed because a literal and a string_view cannot be joined with
  // +.
  G.wGrupo("/" + std::string(grupo));
  G.wGrupo("/PIS");
}

// Has no CST, so the filled values alone decide the form. Nothing is written when none of the five
// values is positive.
void TNFeWEscrita::PISST(const TDetCollectionItem& d) {
  const TPISST& p = d.Imposto.PISST;
  if (!Positivo(p.vBc) && !Positivo(p.pPis) && !Positivo(p.qBCProd) && !Positivo(p.vAliqProd) &&
      !Positivo(p.vPIS))
    return;
  const bool porAliquota = Positivo(p.pPis + p.vBc);
  const bool porQuantidade = Positivo(p.vAliqProd + p.qBCProd);
  if (porAliquota && porQuantidade)
    Alerta("R01", "PISST", "Grupo PIS outras operações",
           "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
  // Placed last in either form. It needs V 400 or more and an indicator other than ispNenhum;
  // otherwise the tag is left out entirely.
  auto indSoma = [&] {
    if (V >= 400 && p.indSomaPISST != ispNenhum)
      C(tcStr, "R07", "indSomaPISST", 1, 1, 1, IndSomaPISSTParaCodigo(p.indSomaPISST),
        "Indica se o valor do PIS ST compõe o valor total da NF-e");
  };
  if (porAliquota) {
    G.wGrupo("PISST", "R01");
    Money("R02", "vBC", 1, p.vBc, "Valor da BC do ICMS");
    Perc("R03", "pPIS", 1, p.pPis, "Alíquota do PIS (em percentual)");
    Money("R06", "vPIS", 1, p.vPIS, "Valor do PIS");
    indSoma();
    G.wGrupo("/PISST");
  }
  if (porQuantidade) {
    G.wGrupo("PISST", "R01");
    C(tcDe4, "R04", "qBCProd", 1, 16, 1, p.qBCProd, "BC da CIDE");
    C(tcDe4, "R05", "vAliqProd", 1, 15, 1, p.vAliqProd, "Valor da alíquota (em reais)");
    Money("R06", "vPIS", 1, p.vPIS, "Valor do PIS");
    indSoma();
    G.wGrupo("/PISST");
  }
}

// Follows the same plan as PIS, with its own enum and ids, so a change to the rules of one usually
// has to be weighed for the other.
void TNFeWEscrita::COFINS(const TDetCollectionItem& d) {
  const TCOFINS& c = d.Imposto.COFINS;
  const bool semValores =
      ValorZero(c.vBC) && ValorZero(c.pCOFINS) && ValorZero(c.vCOFINS) && ValorZero(c.qBCProd) && ValorZero(c.vAliqProd);
  // These codes keep the group alive in models other than 55 when all values are zero: 04 to 09,
  // 49 and 99.
  const bool sempre = (c.CST >= cof04 && c.CST <= cof09) || c.CST == cof49 || c.CST == cof99;
  if (!Modelo55() && semValores && !sempre) return;

  const std::string cst = CstCofinsParaCodigo(c.CST);
  auto aliquota = [&] {
    Money("S07", "vBC", 1, c.vBC, "Valor da BC do ICMS");
    Perc("S08", "pCOFINS", 1, c.pCOFINS, "Alíquota da COFINS (em percentual)");
    Money("S11", "vCOFINS", 1, c.vCOFINS, "Valor do COFINS");
  };
  auto quantidade = [&] {
    C(tcDe4, "S09", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
    C(tcDe4, "S10", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    Money("S11", "vCOFINS", 1, c.vCOFINS, "Valor do COFINS");
  };
  G.wGrupo("COFINS", "S01");
  std::string_view grupo;
  std::string_view id;
  // Same cascade as in PIS: cof02 lands in COFINSAliq, cof03 in COFINSQtde, cof06 in COFINSNT, and
  // cof49 in COFINSOutr, where a filled quantity or unit rate selects the quantity body.
  if (c.CST <= cof02) { grupo = "COFINSAliq"; id = "S02"; }
  else if (c.CST == cof03) { grupo = "COFINSQtde"; id = "S03"; }
  else if (c.CST <= cof09) { grupo = "COFINSNT"; id = "S04"; }
  else { grupo = "COFINSOutr"; id = "S05"; }
  const bool porAliquota = Positivo(c.pCOFINS + c.vBC);
  const bool porQuantidade = Positivo(c.vAliqProd + c.qBCProd);
  if (grupo == "COFINSOutr" && porAliquota && porQuantidade)
    Alerta("S05", "COFINSOutr", "Grupo PIS outras operações",
           "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
  G.wGrupo(grupo, id);
  C(tcStr, "S06", "CST", 2, 2, 1, cst, "Código da situação tributária");
  if (grupo == "COFINSAliq") aliquota();
  else if (grupo == "COFINSQtde") quantidade();
  else if (grupo == "COFINSOutr") porQuantidade ? quantidade() : aliquota();
  G.wGrupo("/" + std::string(grupo));
  G.wGrupo("/COFINS");
}

// Counterpart of PISST: the form follows from the values, since there is no CST to choose it.
void TNFeWEscrita::COFINSST(const TDetCollectionItem& d) {
  const TCOFINSST& c = d.Imposto.COFINSST;
  if (!Positivo(c.vBC) && !Positivo(c.pCOFINS) && !Positivo(c.qBCProd) && !Positivo(c.vAliqProd) &&
      !Positivo(c.vCOFINS))
    return;
  const bool porAliquota = Positivo(c.pCOFINS + c.vBC);
  const bool porQuantidade = Positivo(c.vAliqProd + c.qBCProd);
  if (porAliquota && porQuantidade)
    Alerta("T01", "COFINSST", "Grupo de COFINS Substituição Tributária",
           "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
  auto indSoma = [&] {
    if (V >= 400 && c.indSomaCOFINSST != iscNenhum)
      C(tcStr, "T07", "indSomaCOFINSST", 1, 1, 1, IndSomaCOFINSSTParaCodigo(c.indSomaCOFINSST),
        "Indica se o valor da COFINS ST compõe o valor total da NF-e");
  };
  if (porAliquota) {
    G.wGrupo("COFINSST", "T01");
    Money("T02", "vBC", 1, c.vBC, "Valor da BC do ICMS");
    Perc("T03", "pCOFINS", 1, c.pCOFINS, "Alíquota da COFINS (em percentual)");
    Money("T06", "vCOFINS", 1, c.vCOFINS, "Valor do COFINS");
    indSoma();
    G.wGrupo("/COFINSST");
  }
  if (porQuantidade) {
    G.wGrupo("COFINSST", "T01");
    C(tcDe4, "T04", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
    C(tcDe4, "T05", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    Money("T06", "vCOFINS", 1, c.vCOFINS, "Valor do COFINS");
    indSoma();
    G.wGrupo("/COFINSST");
  }
}

// Reached from Imposto on the service path. Any positive base, rate or tax, a municipality code of
// 1 or more, or a list code is enough to write the group.
void TNFeWEscrita::ISSQN(const TDetCollectionItem& d) {
  const TISSQN& s = d.Imposto.ISSQN;
  if (!Positivo(s.vBC) && !Positivo(s.vAliq) && !Positivo(s.vISSQN) && s.cMunFG < 1 && s.cListServ.empty())
    return;
  G.wGrupo("ISSQN", "U01");
  Money("U02", "vBC", 1, s.vBC, "Valor da Base de Cálculo do ISSQN");
  Perc("U03", "vAliq", 1, s.vAliq, "Alíquota");
  Money("U04", "vISSQN", 1, s.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
  C(tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
  if (!CodigoMunicipioValido(s.cMunFG)) Alerta("U05", "cMunFG", "Código do Município FG", kMsgInvalidoImp);
  // The length differs because the dot is part of the code from V 310: "14.01" has five
  // characters, while the earlier form "1401" has three or four.
  if (V >= 310) C(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
  else C(tcStr, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
  if (O.ValidarListaServicos && !s.cListServ.empty()) {
    // From 3.10 the code is written "14.01"; the table knows it as 1401.
    std::string codigo = s.cListServ;
    // Takes characters 0-1 and 3-4, skipping the dot: "14.01" becomes "1401" and "01.05" becomes
    // "0105", hence 105. Two digits before the dot are assumed. The size test keeps substr from
    // starting past the end of a short code, which would throw.
    if (V >= 310) codigo = s.cListServ.substr(0, 2) + (s.cListServ.size() > 3 ? s.cListServ.substr(3, 2) : "");
    if (!CodigoServicoValido(StrToIntDef(codigo, 0)))
      Alerta("U06", "cListServ", "Lista Prestação de Serviços", kMsgInvalidoImp);
  }
  // cSitTrib is a tag of V 200 to 299 only, though Imposto uses the field at any V to recognise a
  // service.
  if (V >= 200 && V < 300)
    C(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribParaCodigo(s.cSitTrib), "Código de Tributação do ISSQN");
  // These tags exist from V 310. The deductions, discounts and retention pass 0 where indISS and
  // indIncentivo pass 1.
  if (V >= 310) {
    Money("U07", "vDeducao", 0, s.vDeducao, "Valor da Dedução");
    Money("U08", "vOutro", 0, s.vOutro, "Valor Outras Deduções");
    Money("U09", "vDescIncond", 0, s.vDescIncond, "Valor Desconto Incondicionado");
    Money("U10", "vDescCond", 0, s.vDescCond, "Valor Desconto Condicionado");
    Money("U12", "vISSRet", 0, s.vISSRet, "Valor Retenção ISS");
    C(tcStr, "U13", "indISS", 1, 1, 1, IndISSParaCodigo(s.indISS), "Indicador da Exigibilidade do ISS");
    C(tcStr, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
    C(tcInt, "U15", "cMun", 1, 7, 0, s.cMun, "Código do Município");
    C(tcInt, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
    C(tcStr, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
    C(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoParaCodigo(s.indIncentivo),
      "Indicador de Incentivo Fiscal");
  }
  G.wGrupo("/ISSQN");
}

// Relies on Imposto having checked pICMSInterPart; called directly, it would write the whole group
// for an item with no shared ICMS.
void TNFeWEscrita::ICMSUFDest(const TDetCollectionItem& d) {
  const TICMSUFDest& u = d.Imposto.ICMSUFDest;
  G.wGrupo("ICMSUFDest", "NA01");
  Money("NA03", "vBCUFDest", 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
  // The separate base for the poverty fund exists from V 400 and must sit between vBCUFDest and
  // the rates.
  if (V >= 400) Money("NA04", "vBCFCPUFDest", 1, u.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
  Perc("NA05", "pFCPUFDest", 1, u.pFCPUFDest, "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  Perc("NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
  // Goes out with fixed tcDe2 and size 5, unlike the neighbouring rates, which go through Perc.
  C(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
  Perc("NA11", "pICMSInterPart", 1, u.pICMSInterPart, "Percentual provisório de partilha entre os Estados");
  Money("NA13", "vFCPUFDest", 1, u.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  Money("NA15", "vICMSUFDest", 1, u.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
  Money("NA17", "vICMSUFRemet", 1, u.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
  G.wGrupo("/ICMSUFDest");
}

// Relies on Det having checked that pDevol is positive. The IPI group inside is not the one
// written by the IPI method: it holds just the returned amount, and is written even if that is
// zero.
void TNFeWEscrita::ImpostoDevol(const TDetCollectionItem& d) {
  G.wGrupo("impostoDevol", "U50");
  C(tcDe2, "U51", "pDevol", 1, 5, 1, d.pDevol, "Percentual da Mercadoria Devolvida");
  G.wGrupo("IPI", "U60");
  Money("U61", "vIPIDevol", 1, d.vIPIDevol, "Valor do IPI Devolvido");
  G.wGrupo("/IPI");
  G.wGrupo("/impostoDevol");
}
