/*
 * Builds the texts of a DANFE that depend on the note's contents and the print settings: item
 * details, tax percentages, discounts and the additional information block. ManterinfAdProd
 * gathers the pieces of one item and ManterInformacoesDadosAdicionais those of the whole note. The
 * helpers return an empty text when they have nothing to show, so the gatherers join them without
 * checks. Semicolons serve as line breaks within the additional block and are turned into real
 * ones as its last step.
 */
#include "VURuNFeDANFEClass.h"

#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuDinheiro.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace textos_danfe {

std::string Vc2(double v) { return FormatarFloatBrasil(v, ",0.00"); }
std::string Vc3(double v) { return FormatarFloatBrasil(v, ",0.000"); }
std::string Vc4(double v) { return FormatarFloatBrasil(v, ",0.0000"); }

std::string TrocarTodosDc(std::string s, const std::string& de, const std::string& para) {
  // The position moves past the inserted text, so the loop ends even when the replacement contains
  // what is searched for.
  for (std::size_t i = 0; (i = s.find(de, i)) != std::string::npos; i += para.size()) s.replace(i, de.size(), para);
  return s;
}

// One kind of referenced document: the title once, then each value in brackets.
void IncluirReferencia(bool condicao, std::string& texto, const std::string& titulo, const std::string& valor) {
  // The title is looked for in the whole text so far, which is what keeps it from being repeated.
  // Two NF-e keys A and B followed by a CT-e key C give "NFe Ref.:(A), (B), CTe Ref.:(C)". Callers
  // build valor even when condicao is false, so it has to be computable from empty fields.
  if (!condicao) return;
  if (texto.empty())
    texto = titulo;
  else if (texto.find(titulo) != std::string::npos)
    texto += ", ";
  else
    texto += ", " + titulo;
  texto += "(" + valor + ")";
}

std::string DescricaoModeloReferenciado(const std::string& chave) {
  // The model is the 21st and 22nd digits of an access key, hence offset 20. A key too short to
  // hold them skips substr and ends in the "NFe Ref.:" default, as do other models.
  const std::string modelo = chave.size() >= 22 ? chave.substr(20, 2) : "";
  if (modelo == "59") return "CFe-SAT Ref.:";
  if (modelo == "65") return "NFCe Ref.:";
  return "NFe Ref.:";
}

// Guards the item helpers, so an index outside the note yields an empty text instead of an access
// out of range.
bool ValidoItem(const TNFe& n, int i) { return i >= 0 && i < n.Det.Count(); }

}  // namespace textos_danfe

using namespace textos_danfe;

void TVURuNFeDANFEClass::SetTributosPercentual(TVURuPercentualTributos Value) {
  FTributosPercentual = Value;
  // Leaving the custom mode clears its percentage, so an old value cannot return when the mode is
  // chosen again.
  if (Value != ptPersonalizado) FTributosPercentualPersonalizado = 0;
}

void TVURuNFeDANFEClass::SetTributosPercentualPersonalizado(double Value) {
  // Set the mode to ptPersonalizado before the value: in another mode the value given is discarded
  // and zero stored.
  FTributosPercentualPersonalizado = FTributosPercentual == ptPersonalizado ? Value : 0;
}

// The order of the calls is the order of the printed text: the inherited item text, the
// approximate taxes, then the specific details if they are switched on.
std::string TVURuNFeDANFEClass::ManterinfAdProd(const TNFe& aNFE, int inItem) {
  std::string r = TVURuDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
  if (ImprimeDetalhamentoEspecifico)
    r += ManterVeiculos(aNFE, inItem) + ManterMedicamentos(aNFE, inItem) + ManterRastro(aNFE, inItem) +
         ManterArma(aNFE, inItem) + ManterCombustivel(aNFE, inItem);
  return r;
}

std::string TVURuNFeDANFEClass::ManterVeiculos(const TNFe& aNFE, int inItem) {
  if (!ValidoItem(aNFE, inItem)) return "";
  const TveicProd& v = aNFE.Det.Items(inItem)->Prod.veicProd;
  // An empty chassis marks an item that isn't a vehicle.
  if (v.chassi.empty()) return "";
  const std::string S = SeparadorDetalhamentos();
  const auto n = [](int x) { return std::to_string(x); };
  // The order of this table is the print order, whatever the order in DetVeiculos. The values are
  // all worked out before the filter below runs, including those not selected.
  const std::pair<TDetVeiculo, std::pair<const char*, std::string>> campos[] = {
      {dv_tpOp, {"TIPO DA OPERAÇÃO: ", TipoOperacaoParaDescricao(v.tpOP)}},
      {dv_chassi, {"CHASSI: ", v.chassi}},
      {dv_cCor, {"CÓDIGO DA COR: ", v.cCor}},
      {dv_xCor, {"NOME DA COR: ", v.xCor}},
      {dv_pot, {"POTÊNCIA DO MOTOR: ", v.pot}},
      {dv_cilin, {"CILINDRADAS: ", v.Cilin}},
      {dv_pesoL, {"PESO LÍQUIDO: ", v.pesoL}},
      {dv_pesoB, {"PESO BRUTO: ", v.pesoB}},
      {dv_nSerie, {"NÚMERO DE SÉRIE: ", v.nSerie}},
      {dv_tpComb, {"COMBUSTÍVEL: ", CombustivelVeiculoParaDescricao(v.tpComb)}},
      {dv_nMotor, {"NÚMERO DO MOTOR: ", v.nMotor}},
      {dv_CMT, {"CAP. MÁX. TRAÇÃO: ", v.CMT}},
      {dv_dist, {"DISTÂNCIA ENTRE EIXOS: ", v.dist}},
      {dv_anoMod, {"ANO DO MODELO: ", n(v.anoMod)}},
      {dv_anoFab, {"ANO DE FABRICAÇÃO: ", n(v.anoFab)}},
      {dv_tpPint, {"TIPO DE PINTURA: ", v.tpPint}},
      {dv_tpVeic, {"TIPO DE VEÍCULO: ", TipoVeiculoParaDescricao(v.tpVeic)}},
      {dv_espVeic, {"ESPÉCIE DO VEÍCULO: ", EspecieVeiculoParaDescricao(v.espVeic)}},
      {dv_VIN, {"VIN (CHASSI): ", CondicaoVINParaDescricao(v.VIN)}},
      {dv_condVeic, {"CONDIÇÃO DO VEÍCULO: ", CondicaoVeiculoParaDescricao(v.condVeic)}},
      {dv_cMod, {"CÓDIGO MARCA MODELO: ", v.cMod}},
      {dv_cCorDENATRAN, {"CÓDIGO COR DENATRAN: ", CorDENATRANParaDescricao(v.cCorDENATRAN)}},
      {dv_lota, {"CAPACIDADE MÁXIMA DE LOTAÇÃO: ", n(v.lota)}},
      {dv_tpRest, {"RESTRIÇÃO: ", RestricaoVeiculoParaDescricao(v.tpRest)}},
  };
  // Starts with a separator and adds one after each entry, so the details stand apart from the
  // texts on both sides. With only chassis and colour name chosen, it reads separator, "CHASSI:
  // ...", separator, "NOME DA COR: ...", separator.
  std::string r = S;
  for (const auto& [membro, c] : campos)
    if (DetVeiculos.count(membro)) r += c.first + c.second + S;
  return r;
}

std::string TVURuNFeDANFEClass::ManterMedicamentos(const TNFe& aNFE, int inItem) {
  if (!ValidoItem(aNFE, inItem)) return "";
  const TmedCollection& meds = aNFE.Det.Items(inItem)->Prod.med;
  if (meds.Count() == 0) return "";
  const std::string S = SeparadorDetalhamentos();
  std::string r = S;
  for (const TmedCollectionItem* m : meds) {
    // From layout version 4 the ANVISA code is printed, whatever DetMedicamentos holds, in place
    // of lot, quantity and dates. Lots can still be printed from the item's rastro group by
    // ManterRastro. The maximum price below applies to both branches.
    if (aNFE.infNFe.Versao() >= 4) {
      r += "C.P. ANVISA " + m->cProdANVISA + S;
    } else {
      if (DetMedicamentos.count(dm_nLote)) r += "LOTE: " + m->nLote + S;
      if (DetMedicamentos.count(dm_qLote)) r += "QTD: " + Vc3(DoubleDeCurrency(m->qLote)) + S;
      if (DetMedicamentos.count(dm_dFab)) r += "FAB: " + DateToStr(m->dFab) + S;
      if (DetMedicamentos.count(dm_dVal)) r += "VAL: " + DateToStr(m->dVal) + S;
    }
    if (DetMedicamentos.count(dm_vPMC) && m->vPMC.raw > 0) r += "PMC: R$" + Vc2(DoubleDeCurrency(m->vPMC)) + S;
  }
  return r;
}

std::string TVURuNFeDANFEClass::ManterArma(const TNFe& aNFE, int inItem) {
  if (!ValidoItem(aNFE, inItem)) return "";
  const TarmaCollection& armas = aNFE.Det.Items(inItem)->Prod.arma;
  // Without this return, an item that has no weapon would still get a lone separator.
  if (armas.Count() == 0) return "";
  const std::string S = SeparadorDetalhamentos();
  std::string r = S;
  for (const TarmaCollectionItem* a : armas) {
    if (DetArmamentos.count(da_tpArma)) r += "TIPO DE ARMA: " + TipoArmaParaDescricao(a->tpArma) + S;
    if (DetArmamentos.count(da_nSerie)) r += "No. SÉRIE ARMA: " + a->nSerie + S;
    if (DetArmamentos.count(da_nCano)) r += "No. SÉRIE CANO: " + a->nCano + S;
    if (DetArmamentos.count(da_descr)) r += "DESCRIÇÃO ARMA: " + a->descr + S;
  }
  return r;
}

std::string TVURuNFeDANFEClass::ManterCombustivel(const TNFe& aNFE, int inItem) {
  if (!ValidoItem(aNFE, inItem)) return "";
  const TComb& c = aNFE.Det.Items(inItem)->Prod.comb;
  // An ANP product code of zero or less means the item carries no fuel data.
  if (c.cProdANP <= 0) return "";
  const std::string S = SeparadorDetalhamentos();
  const auto tem = [&](TDetCombustivel m) { return DetCombustiveis.count(m) > 0; };
  std::string r = S;
  if (tem(dc_cProdANP)) r += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + S;
  if (tem(dc_CODIF) && !c.CODIF.empty()) r += "AUTORIZAÇÃO/CODIF: " + c.CODIF + S;
  if (tem(dc_qTemp) && c.qTemp.raw > 0) r += "QTD. FATURADA TEMP. AMBIENTE: " + Vc4(DoubleDeCurrency(c.qTemp)) + S;
  if (tem(dc_UFCons)) r += "UF DE CONSUMO: " + c.UFcons + S;
  // The CIDE lines hang on a positive quantity base; without it, neither rate nor amount appears
  // even if selected.
  if (c.CIDE.qBCProd.raw > 0) {
    if (tem(dc_qBCProd)) r += "BASE DE CÁLCULO CIDE: " + Vc4(DoubleDeCurrency(c.CIDE.qBCProd)) + S;
    if (tem(dc_vAliqProd)) r += "ALÍQUOTA CIDE: " + Vc4(DoubleDeCurrency(c.CIDE.vAliqProd)) + S;
    if (tem(dc_vCIDE)) r += "VALOR CIDE: " + Vc2(DoubleDeCurrency(c.CIDE.vCIDE)) + S;
  }
  const Tencerrante& e = c.encerrante;
  // The meter readings are not governed by DetCombustiveis: a positive nozzle number is enough.
  // The pump is left out when zero, while the tank is printed whatever its number.
  if (e.nBico > 0) {
    r += "ENCERRANTE" + S + "BICO: " + std::to_string(e.nBico) + S;
    if (e.nBomba > 0) r += "BOMBA: " + std::to_string(e.nBomba) + S;
    r += "TANQUE: " + std::to_string(e.nTanque) + S;
    r += "NO INÍCIO: " + Vc3(DoubleDeCurrency(e.vEncIni)) + S + "NO FINAL: " + Vc3(DoubleDeCurrency(e.vEncFin)) + S;
  }
  return r;
}

std::string TVURuNFeDANFEClass::ManterRastro(const TNFe& aNFE, int inItem) {
  // An empty selection returns here, otherwise an item with lots would print just the opening
  // separator.
  if (!ValidoItem(aNFE, inItem) || DetRastros.empty()) return "";
  const TRastroCollection& rastros = aNFE.Det.Items(inItem)->Prod.rastro;
  if (rastros.Count() == 0) return "";
  const std::string S = SeparadorDetalhamentos();
  std::string r = S;
  for (const TRastroCollectionItem* x : rastros) {
    if (DetRastros.count(dr_nLote)) r += "LOTE: " + x->nLote + S;
    if (DetRastros.count(dr_qLote)) r += "QTD: " + Vc2(DoubleDeCurrency(x->qLote)) + S;
    if (DetRastros.count(dr_dFab)) r += "FAB: " + FormatarDataBrasil(x->dFab) + S;
    if (DetRastros.count(dr_dVal)) r += "VAL: " + FormatarDataBrasil(x->dVal) + S;
    if (DetRastros.count(dr_cAgreg) && !x->cAgreg.empty()) r += "C.AGREGAÇÃO: " + x->cAgreg + S;
  }
  return r;
}

std::string TVURuNFeDANFEClass::ManterValAprox(const TNFe& aNFE, int inItem) {
  if (!ExibeTotalTributosItem || !ValidoItem(aNFE, inItem)) return "";
  const TDetCollectionItem& it = *aNFE.Det.Items(inItem);
  const double trib = DoubleDeCurrency(it.Imposto.vTotTrib);
  if (trib == 0) return "";
  std::string r = SeparadorDetalhamentos() + "Val Aprox Tributos: " + Vc2(trib);
  const TProd& p = it.Prod;
  // The product value is the base unless ptValorNF is set, which also makes it the base for a
  // custom percentage. Taxes of 18 on a product of 100 print "18,00 (18,00%)"; with 20 of freight,
  // ptValorNF gives "18,00 (15,00%)".
  double base = DoubleDeCurrency(p.vProd);
  if (FTributosPercentual == ptValorNF) {
    // Summed on the raw amounts, so there is one conversion to double, after the sum.
    const Currency soma = Currency::FromRaw(p.vProd.raw + p.vFrete.raw + p.vOutro.raw + p.vSeg.raw +
                                            it.Imposto.IPI.vIPI.raw + it.Imposto.ICMS.vICMSST.raw);
    base = DoubleDeCurrency(soma);
  }
  // A zero base drops the percentage and keeps the amount, which avoids a division by zero.
  if (base != 0) r += " (" + Vc2(trib * 100 / base) + "%)";
  return r;
}

// Returns money or a percentage, depending on ImprimeDescPorPercentual. A discount of 5 on 2 units
// at 25 gives 5 * 100 / 50 = 10. In percentage mode, a zero discount, price or quantity gives 0
// and the division is not reached.
double TVURuNFeDANFEClass::ManterVDesc(Currency dvDesc, double dVUnCom, double dQCom) {
  if (!ImprimeDescPorPercentual) return DoubleDeCurrency(dvDesc);
  if (dvDesc.raw > 0 && dVUnCom > 0 && dQCom > 0) return DoubleDeCurrency(dvDesc) * 100 / (dVUnCom * dQCom);
  return 0;
}

// Tax of 30 on products of 200 gives 15; with ptValorNF and a note total of 240 it gives 12.5. A
// base that isn't positive gives 0, and the custom percentage is returned as set, without looking
// at the amounts.
double TVURuNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) {
  switch (FTributosPercentual) {
    case ptValorProdutos: return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case ptValorNF: return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case ptPersonalizado: return FTributosPercentualPersonalizado;
  }
  return 0;
}

bool TVURuNFeDANFEClass::ManterColunaDesconto(double Value) const {
  switch (ImprimeDescAcrescItem) {
    case idaiSempre: return true;
    case idaiNunca: return false;
    // Here the column depends on the value passed in, and a zero or negative one hides it.
    case idaiComValor: return Value > 0;
  }
  return true;
}

std::string TVURuNFeDANFEClass::ManterDocreferenciados(const TNFe& aNFE) {
  if (!ExibeDadosDocReferenciados || aNFE.Ide.NFref.Count() == 0) return "";
  std::string r;
  // A reference is tested for all five kinds and adds those whose identifying field is filled: the
  // key, the ECF model, the CNPJ or the number.
  for (const TNFrefCollectionItem* ref : aNFE.Ide.NFref) {
    IncluirReferencia(!ref->refNFe.empty(), r, DescricaoModeloReferenciado(ref->refNFe),
                      SepararChaveEmBlocos(ref->refNFe));
    IncluirReferencia(!ref->refCTe.empty(), r, "CTe Ref.:", SepararChaveEmBlocos(ref->refCTe));
    const TRefECF& ecf = ref->RefECF;
    IncluirReferencia(ecf.modelo != ECFModRefVazio, r, "ECF Ref.:",
                      "modelo: " + ECFModRefParaCodigo(ecf.modelo) + " ECF: " + ecf.nECF + " COO: " + ecf.nCOO);
    const TRefNF& nf = ref->RefNF;
    IncluirReferencia(!nf.CNPJ.empty(), r, "NF Ref.:",
                      "série: " + std::to_string(nf.serie) + " número: " + std::to_string(nf.nNF) +
                          " emit: " + AplicarMascaraCNPJouCPF(nf.CNPJ) + " modelo: " + std::to_string(nf.modelo));
    const TRefNFP& p = ref->RefNFP;
    IncluirReferencia(p.nNF > 0, r, "NFP Ref.:",
                      "série: " + std::to_string(p.serie) + " número: " + std::to_string(p.nNF) + " modelo: " +
                          p.modelo + " emit: " + AplicarMascaraCNPJouCPF(p.CNPJCPF) + " IE: " + p.IE +
                          " UF: " + CodigoIBGEParaSiglaUF(p.cUF));
  }
  // The closing separator is added only if a reference was written, so an entry with nothing
  // filled leaves no empty line.
  return r.empty() ? r : r + SeparadorDetalhamentos();
}

// Normal emission gives nothing, and DPEC gives its own sentence with start time and reason, where
// a missing one becomes a space after its label. The other types share the general sentence.
std::string TVURuNFeDANFEClass::ManterContingencia(const TNFe& aNFE) {
  switch (aNFE.Ide.tpEmis) {
    case teNormal: return "";
    case teDPEC:
      return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
             "DATA/HORA INÍCIO: " +
             (aNFE.Ide.dhCont == 0 ? std::string(" ") : DateTimeToStr(aNFE.Ide.dhCont)) + ";" +
             "MOTIVO CONTINGÊNCIA: " + (aNFE.Ide.xJust.empty() ? std::string(" ") : aNFE.Ide.xJust) + ";";
    default: return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  }
}

std::string TVURuNFeDANFEClass::ManterProtocolo(const TNFe& aNFE) {
  // The protocol is printed for teContingencia and teFSDA alone, and only with status 100; a note
  // of another type returns an empty text here.
  if ((aNFE.Ide.tpEmis != teContingencia && aNFE.Ide.tpEmis != teFSDA) || aNFE.procNFe.cStat != 100) return "";
  return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + aNFE.procNFe.nProt + " " +
         FormatarDataHoraBrasil(aNFE.procNFe.dhRecbto) + ";";
}

std::string TVURuNFeDANFEClass::ManterSuframa(const TNFe& aNFE) {
  return aNFE.Dest.ISUF.empty() ? "" : "INSCRIÇÃO SUFRAMA: " + aNFE.Dest.ISUF + ";";
}

std::string TVURuNFeDANFEClass::ManterPagamentos(const TNFe& aNFE) {
  if (ExibeCampoDePagamento != eipAdicionais || aNFE.pag.Count() == 0) return "";
  const std::string titulo = "Pagamento(s): (";
  std::string r;
  for (const TpagCollectionItem* p : aNFE.pag) {
    const std::string item = FormaPagamentoParaDescricao(p->tPag, p->xPag) + " R$" + Vc2(DoubleDeCurrency(p->vPag));
    // The title opens the list before the first payment and a comma parts the later ones, as in
    // "Pagamento(s): (Dinheiro R$10,00, Pix R$5,00)".
    if (r.empty())
      r = titulo;
    else if (r.find(titulo) != std::string::npos)
      r += ", ";
    else
      r += ", " + titulo;
    r += item;
  }
  // The early return on an empty payment list ensures there is an opened bracket to close.
  return r + ")" + SeparadorDetalhamentos();
}

std::string TVURuNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& aNFE) {
  // The order here is the print order, with the authorisation protocol first and the taxpayer's
  // own texts last before the contingency sentence.
  std::string r = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterPagamentos(aNFE) +
                  ManterDocreferenciados(aNFE) + ManterInfAdFisco(aNFE) + ManterObsFisco(aNFE) +
                  ManterProcreferenciado(aNFE) + ManterInfContr(aNFE) + ManterInfCompl(aNFE);
  // The taxpayer's text rarely ends in ";": the contingency sentence starts
  // on a line of its own instead of running into its last word.
  const std::string contingencia = ManterContingencia(aNFE);
  if (!contingencia.empty() && !r.empty() && r.back() != ';' && r.back() != '\n') r += ";";
  r += contingencia;
  // Done once on the joined text, so semicolons typed by the taxpayer break lines just like those
  // the helpers add.
  return TrocarTodosDc(r, ";", "\r\n");
}
