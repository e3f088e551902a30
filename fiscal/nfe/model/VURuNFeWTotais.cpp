// What follows the items in the NF-e XML: totals, transport, billing,
// payments, intermediary, additional information, export, purchase, sugar-cane
// supply and the technical responsible.

#include "VURuCodigosFiscais.h"
#include "VURuDFeUtil.h"
#include "VURuNFeWEscrita.h"
#include "VURuUtilTexto.h"

namespace {

// Shared text for the alerts on state codes, municipality codes and state registrations that fail
// their check. These alerts come beside the field, which is still handed to the writer.
constexpr std::string_view kMsgInvalidoTot = "Conteúdo inválido";

// A text made only of blanks counts as not filled in, so it can't open an optional group: "" and "
// " both give false, " A " gives true. The group guards below use it, while some inner checks use
// a plain empty() on the raw text.
bool PreenchidoNaNota(const std::string& s) { return !TrimView(s).empty(); }

}  // namespace

// Copies amounts that are already in N.Total and adds nothing up, so the totals must be filled in
// before this runs. ICMSTot is written for every note, even with all amounts at zero, while
// ISSQNtot and retTrib appear only when one of their deciding amounts is positive.
void TNFeWEscrita::Total() {
  const TICMSTot& t = N.Total.ICMSTot;
  G.wGrupo("total", "W01");
  G.wGrupo("ICMSTot", "W02");
  Money("W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
  Money("W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
  // The V tests sit between the fields instead of being gathered at the end because the NF-e
  // schema fixes the order of the tags. A field added for a newer layout has to go in at its place
  // in the sequence.
  if (V >= 310) {
    Money("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
    Money("W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
    Money("W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
    Money("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
  }
  if (V >= 400) Money("W04h", "vFCP", 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  Money("W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
  Money("W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
  if (V >= 400) {
    Money("W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
    Money("W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
  }
  Money("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  Money("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
  Money("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
  Money("W10", "vDesc", 1, t.vDesc, "Valor do desconto");
  Money("W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
  Money("W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
  if (V >= 400) Money("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
  Money("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
  Money("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
  Money("W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
  Money("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
  Money("W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
  G.wGrupo("/ICMSTot");

  const TISSQNtot& s = N.Total.ISSQNtot;
  // Only these five amounts open the group. The deductions, discounts and withheld ISS written for
  // V >= 310 don't count here, so a note with just vISSRet = 10 gets no ISSQNtot.
  if (Positivo(s.vServ) || Positivo(s.vBC) || Positivo(s.vISS) || Positivo(s.vPIS) || Positivo(s.vCOFINS)) {
    G.wGrupo("ISSQNtot", "W17");
    Money("W18", "vServ", 0, s.vServ,
          "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    Money("W19", "vBC", 0, s.vBC, "Valor da BC do ICMS");
    Money("W20", "vISS", 0, s.vISS, "Valor do Imposto sobre Serviço");
    Money("W21", "vPIS", 0, s.vPIS, "Valor do PIS");
    Money("W22", "vCOFINS", 0, s.vCOFINS, "Valor do COFINS");
    if (V >= 310) {
      C(tcDat, "W22a", "dCompet", 10, 10, 1, s.dCompet, "Data da Prestação do Serviço");
      Money("W22b", "vDeducao", 0, s.vDeducao, "Valor da Dedução");
      Money("W22c", "vOutro", 0, s.vOutro, "Valor Outras Deduções");
      Money("W22d", "vDescIncond", 0, s.vDescIncond, "Valor Desconto Incondicionado");
      Money("W22e", "vDescCond", 0, s.vDescCond, "Valor Desconto Condicionado");
      Money("W22f", "vISSRet", 0, s.vISSRet, "Valor Retenção ISS");
      // RTISSNenhum means there is no regime to report, so the conversion to a code is skipped and
      // no tag is requested.
      if (s.cRegTrib != RTISSNenhum)
        C(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNParaCodigo(s.cRegTrib),
          "Código do Regime Especial de Tributação");
    }
    G.wGrupo("/ISSQNtot");
  }

  const TretTrib& r = N.Total.retTrib;
  // One positive amount among the seven is enough. With vRetPIS = 5 and the rest at zero the group
  // opens, and the other six still go through Money as optional fields.
  if (Positivo(r.vRetPIS) || Positivo(r.vRetCOFINS) || Positivo(r.vRetCSLL) || Positivo(r.vBCIRRF) ||
      Positivo(r.vIRRF) || Positivo(r.vBCRetPrev) || Positivo(r.vRetPrev)) {
    G.wGrupo("retTrib", "W23");
    Money("W24", "vRetPIS", 0, r.vRetPIS, "Valor Retido do PIS");
    Money("W25", "vRetCOFINS", 0, r.vRetCOFINS, "Valor Retido do COFINS");
    Money("W26", "vRetCSLL", 0, r.vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
    Money("W27", "vBCIRRF", 0, r.vBCIRRF, "Base de Cálculo do IRRF");
    Money("W28", "vIRRF", 0, r.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
    Money("W29", "vBCRetPrev", 0, r.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    Money("W30", "vRetPrev", 0, r.vRetPrev, "Valor da Retenção da Previdência Social");
    G.wGrupo("/retTrib");
  }
  G.wGrupo("/total");
}

// Shared by the towing vehicle and the trailers, which have the same three fields under different
// group names and field ids. The caller decides whether the group is wanted, since this opens and
// closes it unconditionally.
void TNFeWEscrita::Veiculo(std::string_view grupo, std::string_view idGrupo, const TVeiculoNFe& v,
                           std::string_view idPlaca, std::string_view idUF, std::string_view idRNTC) {
  G.wGrupo(grupo, idGrupo);
  C(tcStr, idPlaca, "placa", 6, 7, 1, v.placa, "Placa do Veículo");
  C(tcStr, idUF, "UF", 2, 2, 0, v.UF, "Sigla da UF");
  // An empty UF is allowed and raises nothing; only a filled one has to be a known state code.
  if (!v.UF.empty() && !SiglaUFValida(v.UF)) Alerta(idUF, "UF", "Sigla da UF", kMsgInvalidoTot);
  C(tcStr, idRNTC, "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
  // The view is copied into a std::string because + doesn't join a char literal with a
  // string_view.
  G.wGrupo("/" + std::string(grupo));
}

// The transp group and modFrete are written for every note. The carrier, the withheld ICMS and the
// vehicle each have their own guard, while trailers and volumes simply follow their lists, so an
// empty list writes nothing.
void TNFeWEscrita::Transp() {
  const TTransp& t = N.Transp;
  G.wGrupo("transp", "X01");
  C(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteParaCodigo(t.modFrete), "Modalidade do Frete");

  const TTransporta& c = t.Transporta;
  if (PreenchidoNaNota(c.CNPJCPF) || PreenchidoNaNota(c.xNome) || PreenchidoNaNota(c.IE) || PreenchidoNaNota(c.xEnder) ||
      PreenchidoNaNota(c.xMun) || PreenchidoNaNota(c.UF)) {
    G.wGrupo("transporta", "X03");
    if (!c.CNPJCPF.empty()) G.wCampoCNPJCPF("X04", "X05", c.CNPJCPF);
    C(tcStr, "X06", "xNome", 1, 60, 0, c.xNome, "Razão Social ou Nome");
    // The word ISENTO needs its own branch: the digit filter in the other one would strip all its
    // letters and leave the field empty.
    if (TrimView(c.IE) == "ISENTO") {
      C(tcStr, "X07", "IE", 2, 14, 0, c.IE, "Inscrição Estadual");
    } else {
      C(tcStr, "X07", "IE", 2, 14, 0, FiltrarDigitos(c.IE), "Inscrição Estadual");
      // The registration is checked together with the carrier's UF, as each state has its own
      // check-digit rule. The check runs only when the option is on and there is something to
      // check.
      if (O.ValidarInscricoes && !c.IE.empty() && !InscEstadualValida(c.IE, c.UF))
        Alerta("X07", "IE", "Inscrição Estadual", kMsgInvalidoTot);
    }
    C(tcStr, "X08", "xEnder", 1, 60, 0, c.xEnder, "Endereço Completo");
    C(tcStr, "X09", "xMun", 1, 60, 0, c.xMun, "Nome do Município");
    if (!c.UF.empty()) {
      C(tcStr, "X10", "UF", 1, 2, 0, c.UF, "Sigla da UF");
      if (!SiglaUFValida(c.UF)) Alerta("X10", "UF", "Sigla da UF", kMsgInvalidoTot);
    }
    G.wGrupo("/transporta");
  }

  const TretTransp& r = t.retTransp;
  // Any positive amount, a CFOP or a municipality code opens the group, and then all six fields
  // are written as required ones. With only vServ = 100 filled, the other amounts are still sent
  // to the writer as they stand.
  if (Positivo(r.vServ) || Positivo(r.vBCRet) || Positivo(r.pICMSRet) || Positivo(r.vICMSRet) ||
      PreenchidoNaNota(r.CFOP) || r.cMunFG > 0) {
    G.wGrupo("retTransp", "X11");
    Money("X12", "vServ", 1, r.vServ,
          "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    Money("X13", "vBCRet", 1, r.vBCRet, "BC da Retenção do ICMS");
    C(tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
    Money("X15", "vICMSRet", 1, r.vICMSRet, "Valor do ICMS Retido");
    C(tcEsp, "X16", "CFOP", 4, 4, 1, FiltrarDigitos(r.CFOP), "CFOP");
    C(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
    if (!CodigoMunicipioValido(r.cMunFG)) Alerta("X17", "cMunFG", "Código do Município FG", kMsgInvalidoTot);
    G.wGrupo("/retTransp");
  }

  const TveicTransp& v = t.veicTransp;
  if (PreenchidoNaNota(v.placa) || PreenchidoNaNota(v.UF) || PreenchidoNaNota(v.RNTC))
    Veiculo("veicTransp", "X18", v, "X19", "X20", "X21");
  // Going past the limit raises an alert but cuts nothing: with six trailers the alert comes first
  // and the loop below still writes all six.
  if (t.Reboque.Count() > 5) AlertaMaximo("X22", "reboque", 5, "Reboque");
  for (const TreboqueCollectionItem* b : t.Reboque) Veiculo("reboque", "X22", *b, "X23", "X24", "X25");
  C(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  C(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");

  for (const TVolCollectionItem* vol : t.Vol) {
    G.wGrupo("vol", "X26");
    C(tcInt, "X27", "qVol", 1, 15, 1, vol->qVol, "Quantidade de volumes transportados");
    C(tcStr, "X28", "esp", 1, 60, 0, vol->esp, "Espécie dos volumes transportados");
    C(tcStr, "X29", "marca", 1, 60, 0, vol->marca, "Marca dos volumes transportados");
    C(tcStr, "X30", "nVol", 1, 60, 0, vol->nVol, "Numeração dos volumes transportados");
    C(tcDe3, "X31", "pesoL", 1, 15, 0, vol->pesoL, "Peso Líquido (em kg)");
    C(tcDe3, "X32", "pesoB", 1, 15, 0, vol->pesoB, "Peso Bruto (em kg)");
    // Seals belong to their volume, so each lacres group is nested inside the vol that is still
    // open.
    for (const TLacresCollectionItem* l : vol->Lacres) {
      G.wGrupo("lacres", "X33");
      C(tcStr, "X34", "nLacre", 1, 60, 1, l->nLacre, "Número dos Lacres");
      G.wGrupo("/lacres");
    }
    G.wGrupo("/vol");
  }
  G.wGrupo("/transp");
}

// Writes the invoice and its instalments, either of which may be missing. With neither, the method
// leaves before opening cobr, so no empty group is produced.
void TNFeWEscrita::Cobr() {
  const TCobr& c = N.Cobr;
  const TFat& f = c.Fat;
  const bool fat = PreenchidoNaNota(f.nFat) || Positivo(f.vOrig) || Positivo(f.vDesc) || Positivo(f.vLiq);
  if (!fat && c.Dup.Count() == 0) return;
  G.wGrupo("cobr", "Y01");
  if (fat) {
    // The invoice fields become required only when both the option is set and V is at least 400.
    // With the option set and V = 310, oc stays 0.
    const int oc = O.CamposFatObrigatorios && V >= 400 ? 1 : 0;
    G.wGrupo("fat", "Y02");
    C(tcStr, "Y03", "nFat", 1, 60, oc, f.nFat, "Número da fatura");
    Money("Y04", "vOrig", oc, f.vOrig, "Valor Original da Fatura");
    Money("Y05", "vDesc", oc, f.vDesc, "Valor do desconto");
    Money("Y06", "vLiq", oc, f.vLiq, "Valor Líquido da Fatura");
    G.wGrupo("/fat");
  }
  // Unlike the invoice fields, number and due date of an instalment depend on V alone; the option
  // has no say. The amount vDup is required in both cases.
  const int ocDup = V >= 400 ? 1 : 0;
  for (const TDupCollectionItem* d : c.Dup) {
    G.wGrupo("dup", "Y07");
    C(tcStr, "Y08", "nDup", 1, 60, ocDup, d->nDup, "Número da duplicata");
    C(tcDat, "Y09", "dVenc", 10, 10, ocDup, d->dVenc, "Data de vencimento");
    Money("Y10", "vDup", 1, d->vDup, "Valor da duplicata");
    G.wGrupo("/dup");
  }
  // Counted once after the loop, so 121 instalments are all written and give a single alert.
  if (c.Dup.Count() > 120) AlertaMaximo("Y07", "dup", 120, "Numero do item");
  G.wGrupo("/cobr");
}

// Writes the same payment fields in two nestings chosen by V. Three payments give one pag holding
// three detPag from 400 on, and three separate pag groups below that.
void TNFeWEscrita::Pag() {
  const TpagCollection& lista = N.pag;
  const bool v4 = V >= 400;
  // Holds only the fields of one payment and opens no outer group, so each caller below must wrap
  // it in the group its layout needs. It captures by reference and is used only within this
  // method.
  auto pagamento = [&](const TpagCollectionItem& p) {
    if (v4)
      C(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoParaCodigo(p.indPag),
        "Indicador da forma de pagamento");
    C(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoParaCodigo(p.tPag), "Forma de Pagamento");
    C(tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento");
    Money("YA03", "vPag", 1, p.vPag, "Valor do Pagamento");
    const bool cartao = p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito;
    // Card data needs a credit or debit payment plus either a CNPJ or a stated integration type. A
    // debit payment with tpIntegra set and no CNPJ gives a card group holding tpIntegra alone;
    // with neither, no card group is written.
    if (cartao && (!p.CNPJ.empty() || p.tpIntegra != tiNaoInformado)) {
      G.wGrupo("card", "YA04");
      C(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraParaCodigo(p.tpIntegra),
        "Tipo de Integração para pagamento");
      // Brand and authorisation number go out only along with the CNPJ; without it they are left
      // out even if filled in.
      if (!p.CNPJ.empty()) {
        C(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
        C(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoParaCodigo(p.tBand), "Bandeira da Operadora de Cartão");
        C(tcStr, "YA07", "cAut", 1, 20, 0, p.cAut, "Número da Autorização");
      }
      G.wGrupo("/card");
    }
  };
  if (v4) {
    G.wGrupo("pag", "YA01");
    for (const TpagCollectionItem* p : lista) {
      G.wGrupo("detPag", "YA01a");
      pagamento(*p);
      G.wGrupo("/detPag");
    }
    // The change belongs to the payments as a whole, so it is written once after the last detPag.
    // The layout below 400 has a pag per payment and doesn't write it.
    Money("YA09", "vTroco", 0, lista.vTroco, "Valor do Pagamento");
    G.wGrupo("/pag");
  } else {
    for (const TpagCollectionItem* p : lista) {
      G.wGrupo("pag", "YA01");
      pagamento(*p);
      G.wGrupo("/pag");
    }
  }
  if (lista.Count() > 100) AlertaMaximo("YA01", "pag", 100, "");
}

// One filled field is enough to open the group, and both are then written as required.
void TNFeWEscrita::InfIntermed() {
  const TinfIntermed& i = N.infIntermed;
  if (!PreenchidoNaNota(i.CNPJ) && !PreenchidoNaNota(i.idCadIntTran)) return;
  G.wGrupo("infIntermed", "YB01");
  C(tcStr, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação");
  C(tcStr, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
    "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
  G.wGrupo("/infIntermed");
}

// Serves both observation lists, whose item types differ: a list needs Count() and iteration over
// pointers, and its items need xCampo and xTexto. The body stands in this .cpp, so a call from
// another source file would not find it to instantiate.
template <class Lista>
void TNFeWEscrita::Observacoes(const Lista& lista, std::string_view grupo, std::string_view id,
                               std::string_view idCampo, std::string_view idTexto, std::string_view desc,
                               bool aparar) {
  if (lista.Count() > 10) AlertaMaximo(id, grupo, 10, desc);
  std::string abertura;
  for (const auto* o : lista) {
    // The attribute value is a text like any other: escaped, so a quote in
    // it cannot end the attribute early.
    abertura.assign(grupo);
    // The attribute is made part of the group name given to wGrupo, so the opening text differs
    // from item to item. The closing call must use the bare group name, as an XML end tag carries
    // no attributes.
    abertura += " xCampo=\"";
    AcrescentarTextoXml(abertura, aparar ? TrimView(o->xCampo) : std::string_view(o->xCampo));
    abertura += '"';
    G.wGrupo(abertura, id);
    // Measured on the trimmed text, so a name of blanks only counts as length 0 and raises the
    // second alert. Twenty characters pass and 21 raise the first; the group is written either
    // way.
    const std::size_t tamanho = TrimView(o->xCampo).size();
    if (tamanho > 20)
      Alerta(idCampo, "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
    else if (tamanho == 0)
      Alerta(idCampo, "xCampo", "Identificação do Campo", "Nenhum valor informado");
    C(tcStr, idTexto, "xTexto", 1, 60, 1, o->xTexto, "Conteúdo do Campo");
    G.wGrupo("/" + std::string(grupo));
  }
}

// Two texts and three lists share one group, which is left out only when all five are empty.
void TNFeWEscrita::InfAdic() {
  const TInfAdic& a = N.InfAdic;
  if (!PreenchidoNaNota(a.infAdFisco) && !PreenchidoNaNota(a.infCpl) && a.obsCont.Count() == 0 &&
      a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
    return;
  G.wGrupo("infAdic", "Z01");
  C(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações adicionais de interesse do Fisco");
  C(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl, "Informações complementares de interesse do contribuinte");
  // The last argument decides whether xCampo is trimmed before it goes into the attribute:
  // taxpayer observations keep their outer blanks, those for the tax authority lose them.
  Observacoes(a.obsCont, "obsCont", "Z04", "ZO5", "Z06", "Observações de interesse do contribuite", false);
  Observacoes(a.obsFisco, "obsFisco", "Z07", "ZO8", "Z09", "Observações de interesse do fisco", true);
  for (const TprocRefCollectionItem* p : a.procRef) {
    G.wGrupo("procRef", "Z10");
    C(tcStr, "Z11", "nProc", 1, 60, 1, p->nProc, "Identificador do processo ou ato concessório");
    C(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoParaCodigo(p->indProc), "Indicador da origem do processo");
    G.wGrupo("/procRef");
  }
  G.wGrupo("/infAdic");
}

// V picks which pair of model fields is read as well as the tag names: UFembarq and xLocEmbarq
// below 310, UFSaidaPais and xLocExporta from 310 on. Filling only the pair of the other layout
// writes nothing.
void TNFeWEscrita::Exporta() {
  const TExporta& e = N.exporta;
  constexpr std::string_view kDescUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  if (V < 310) {
    if (!PreenchidoNaNota(e.UFembarq) && !PreenchidoNaNota(e.xLocEmbarq)) return;
    G.wGrupo("exporta", "ZA01");
    C(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, kDescUF);
    if (!SiglaUFValida(e.UFembarq)) Alerta("ZA02", "UFEmbarq", kDescUF, kMsgInvalidoTot);
    C(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, "Local onde ocorrerá o embarque dos produtos");
  } else {
    // xLocDespacho doesn't open the group by itself; it is written only when the exit state or the
    // export place is filled.
    if (!PreenchidoNaNota(e.UFSaidaPais) && !PreenchidoNaNota(e.xLocExporta)) return;
    G.wGrupo("exporta", "ZA01");
    C(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, kDescUF);
    if (!SiglaUFValida(e.UFSaidaPais)) Alerta("ZA02", "UFSaidaPais", kDescUF, kMsgInvalidoTot);
    C(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, "Local onde ocorrerá o embarque dos produtos");
    C(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
  }
  G.wGrupo("/exporta");
}

void TNFeWEscrita::Compra() {
  const TCompra& c = N.compra;
  if (!PreenchidoNaNota(c.xNEmp) && !PreenchidoNaNota(c.xPed) && !PreenchidoNaNota(c.xCont)) return;
  G.wGrupo("compra", "ZB01");
  C(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
  C(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
  C(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
  G.wGrupo("/compra");
}

void TNFeWEscrita::Cana() {
  const TCana& c = N.cana;
  // The monthly quantities and the amounts don't take part in this decision. Once the group does
  // open, they are all written as required fields, even at zero.
  if (!PreenchidoNaNota(c.safra) && !PreenchidoNaNota(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0) return;
  G.wGrupo("cana", "ZC01");
  C(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  C(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  // Same as more than 31, one entry for each possible day of a month: 31 entries pass, 32 raise
  // the alert, and all are still written.
  if (c.fordia.Count() >= 32) AlertaMaximo("ZC04", "forDia", 31, "Grupo de Fornecimento diário de cana");
  std::string abertura;
  for (const TForDiaCollectionItem* f : c.fordia) {
    // The day is a number turned into digits, so it needs no escaping, unlike the free text in
    // Observacoes. For day 5 the opening is forDia dia="5", and the group is again closed by its
    // bare name.
    abertura = "forDia dia=\"" + std::to_string(f->dia) + "\"";
    G.wGrupo(abertura, "ZC04");
    C(tcDe10, "ZC06", "qtde", 11, 21, 1, f->qtde, "Quantidade");
    G.wGrupo("/forDia");
  }
  C(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
  C(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
  C(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
  if (c.deduc.Count() > 10) AlertaMaximo("ZC10", "deduc", 10, "Grupo de Deduções – Taxas e Contribuições");
  for (const TDeducCollectionItem* d : c.deduc) {
    G.wGrupo("deduc", "ZC10");
    C(tcStr, "ZC11", "xDed", 1, 60, 1, d->xDed, "Descrição da Dedução");
    Money("ZC12", "vDed", 1, d->vDed, "Valor da Dedução");
    G.wGrupo("/deduc");
  }
  Money("ZC13", "vFor", 1, c.vFor, "Valor dos Fornecimentos");
  Money("ZC14", "vTotDed", 1, c.vTotDed, "Valor Total da Dedução");
  Money("ZC15", "vLiqFor", 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
  G.wGrupo("/cana");
}

// The CNPJ alone decides whether the group exists; contact, email and phone without it are
// dropped.
void TNFeWEscrita::InfRespTec() {
  const TinfRespTec& r = N.infRespTec;
  if (r.CNPJ.empty()) return;
  G.wGrupo("infRespTec", "#081");
  G.wCampoCNPJ("#82", r.CNPJ, 1058, true);
  C(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
  C(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
  C(tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // Identifier and hash go out as a pair or not at all, so both the id and the code must be set.
  // The hash is computed here from the code and FChave, which must therefore already hold its
  // final value when this method runs.
  if (FIdCSRT != 0 && !FCSRT.empty()) {
    C(tcInt, "#086", "idCSRT", 2, 2, 1, FIdCSRT, "Identificador CSRT - Código de Segurança do Responsável Técnico");
    C(tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(FCSRT, FChave),
      "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  G.wGrupo("/infRespTec");
}
