// The rejection rules over the items, the totals the items add up to and the
// payments.

#include "VURuCodigosFiscais.h"
#include "VURuDinheiro.h"
#include "VURuNFeRegrasTabelas.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace regras_negocio {

namespace {

using C = const TContexto&;
using D = const TDetCollectionItem&;

// The national code of liquefied petroleum gas, whose blend must be declared.
constexpr int kGLP = 210203001;
// An item without a barcode has to carry this text: a blank cEAN is rejected by rule 889, while
// this text passes it and also keeps the item out of the check digit and prefix rules.
constexpr std::string_view kSemGTIN = "SEM GTIN";
// The CFOPs an NFC-e may carry.
constexpr std::string_view kCFOPsNFCe = "XXXX,5101,5102,5103,5104,5115,5405,5656,5667,5933";

// Either sign is enough: an NCM of exactly "00" or a filled ISSQN service list. The answer is used
// twice, so a change here moves both uses: it exempts the item from the eight-character NCM rule
// 777, and in Acumular it decides which sums receive the item's product value, PIS and COFINS.
bool ItemDeServico(D d) {
  return TrimView(d.Prod.NCM) == "00" || !TrimView(d.Imposto.ISSQN.cListServ).empty();
}
// Looks only at the first character, so 3102 counts and 5102 does not; an empty CFOP counts as not
// imported. It serves rule 743 and also raises the Importacao flag that turns off the note total
// check.
bool CFOPImportacao(D d) { return !d.Prod.CFOP.empty() && d.Prod.CFOP[0] == '3'; }
bool ComGTIN(std::string_view g) { return !TrimView(g).empty() && g != kSemGTIN; }
// Blank and the "SEM GTIN" text count the same here. Rules 885 and 886 use it to demand that cEAN
// and cEANTrib are either both given or both absent.
bool SemGTIN(std::string_view g) { return TrimView(g).empty() || TrimView(g) == kSemGTIN; }

// Each predicate returns true when the item breaks the rule, so a new entry must test for the
// fault and not for the good case. The messages end in an open "[nItem: " that the suffix built in
// RegrasItens closes; an entry without that ending would give a garbled text.
const TRegra<TDetCollectionItem> kItem[] = {
    {777, TEscopo::Todas, [](C, D d) { return !ItemDeServico(d) && TrimView(d.Prod.NCM).size() < 8; },
     "777-Rejeição: Obrigatória a informação do NCM completo [nItem: "},
    {725, TEscopo::NFCe, [](C, D d) { return kCFOPsNFCe.find(FiltrarDigitos(d.Prod.CFOP)) == std::string_view::npos; },
     "725-Rejeição: NFC-e com CFOP inválido [nItem: "},
    {774, TEscopo::NFCe, [](C, D d) { return d.Prod.IndTot == itNaoSomaTotalNFe; },
     "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: "},
    {736, TEscopo::NFCe, [](C, D d) { return Definido(d.Prod.veicProd.chassi); },
     "736-Rejeição: NFC-e com grupo de Veículos novos [nItem: "},
    {737, TEscopo::NFCe, [](C, D d) { return d.Prod.med.Count() > 0; },
     "737-Rejeição: NFC-e com grupo de Medicamentos [nItem: "},
    {738, TEscopo::NFCe, [](C, D d) { return d.Prod.arma.Count() > 0; },
     "738-Rejeição: NFC-e com grupo de Armamentos [nItem: "},
    {348, TEscopo::NFCe, [](C, D d) { return Definido(d.Prod.nRECOPI); },
     "348-Rejeição: NFC-e com grupo RECOPI [nItem: "},
    {766, TEscopo::NFCe, [](C, D d) { return d.Imposto.ICMS.CST == cst50; },
     "766-Rejeição: NFC-e com CST 50-Suspensão [nItem: "},
    {740, TEscopo::NFCe, [](C, D d) { return d.Imposto.ICMS.CST == cst51; },
     "740-Rejeição: NFC-e com CST 51-Diferimento [nItem: "},
    {741, TEscopo::NFCe, [](C, D d) { return d.Imposto.ICMS.CST == cstPart10 || d.Imposto.ICMS.CST == cstPart90; },
     "741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: "},
    {742, TEscopo::NFCe,
     [](C, D d) {
       const TIPI& i = d.Imposto.IPI;
       // Tests for not zero instead of positive, so a negative amount also counts as a filled
       // group. The cEnq code alone is enough, even with every amount at zero.
       return Definido(i.cEnq) || !Zero(i.vBC) || !Zero(i.qUnid) || !Zero(i.vUnid) || !Zero(i.pIPI) || !Zero(i.vIPI);
     },
     "742-Rejeição: NFC-e com grupo do IPI [nItem: "},
    {743, TEscopo::NFCe,
     [](C, D d) {
       const TII& i = d.Imposto.II;
       // An import CFOP breaks the rule by itself, even when all four II amounts are zero.
       return Positivo(i.vBc) || Positivo(i.vDespAdu) || Positivo(i.vII) || Positivo(i.vIOF) || CFOPImportacao(d);
     },
     "743-Rejeição: NFC-e com grupo do II [nItem: "},
    {746, TEscopo::NFCe,
     [](C, D d) {
       const TPISST& i = d.Imposto.PISST;
       // The group is judged by its amounts, since the structure is always there: one filled with
       // zeros counts as not informed. The COFINS-ST rule below works the same way.
       return Positivo(i.vBc) || Positivo(i.pPis) || Positivo(i.qBCProd) || Positivo(i.vAliqProd) || Positivo(i.vPIS);
     },
     "746-Rejeição: NFC-e com grupo do PIS-ST [nItem: "},
    {749, TEscopo::NFCe,
     [](C, D d) {
       const TCOFINSST& i = d.Imposto.COFINSST;
       return Positivo(i.vBC) || Positivo(i.pCOFINS) || Positivo(i.qBCProd) || Positivo(i.vAliqProd) ||
              Positivo(i.vCOFINS);
     },
     "749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: "},
    {856, TEscopo::NFeDe4, [](C, D d) { return d.Prod.comb.cProdANP == kGLP && !Positivo(d.Prod.comb.vPart); },
     "856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: "},
    {528, TEscopo::Todas,
     [](C c, D d) {
       const TICMS& i = d.Imposto.ICMS;
       // Only these four CST values have their ICMS recomputed from base and rate; an item with
       // another CST passes whatever its vICMS is.
       const bool proprio = i.CST == cst00 || i.CST == cst10 || i.CST == cst20 || i.CST == cst70;
       // The rate is a percentage, hence the division by 100. A base of 1000.00 at 18.00 gives
       // 180.00, so a vICMS of 181.00 is rejected, while the 0.01 tolerance absorbs the rounding
       // of the product to cents. Notes whose finNFe is not fnNormal skip the check.
       return proprio && c.N.Ide.finNFe == fnNormal &&
              CompararComTolerancia(DoubleDeCurrency(i.vBC) * DoubleDeCurrency(i.pICMS) / 100,
                                    DoubleDeCurrency(i.vICMS), 0.01) != 0;
     },
     "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "},
    {625, TEscopo::Todas, [](C c, D d) { return d.Imposto.ICMS.motDesICMS == mdiSuframa && !Definido(c.N.Dest.ISUF); },
     "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: "},
    {530, TEscopo::Todas,
     [](C c, D d) {
       const TISSQN& s = d.Imposto.ISSQN;
       // One filled ISSQN field is enough to require the issuer's IM. cMunFG is a number, so zero
       // means it was not informed.
       return !Definido(c.N.Emit.IM) && (Positivo(s.vBC) || Positivo(s.vAliq) || Positivo(s.vISSQN) ||
                                         s.cMunFG > 0 || Definido(s.cListServ));
     },
     "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: "},
    {287, TEscopo::Todas,
     [](C, D d) { return d.Imposto.ISSQN.cMunFG > 0 && !CodigoMunicipioValido(d.Imposto.ISSQN.cMunFG); },
     "287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: "},
    {611, TEscopo::De4, [](C, D d) { return ComGTIN(d.Prod.cEAN) && !GTINValido(d.Prod.cEAN); },
     "611-Rejeição: GTIN (cEAN) inválido [nItem: "},
    {882, TEscopo::De4, [](C, D d) { return ComGTIN(d.Prod.cEAN) && !PrefixoGTINValido(d.Prod.cEAN); },
     "882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: "},
    {885, TEscopo::De4, [](C, D d) { return ComGTIN(d.Prod.cEAN) && SemGTIN(d.Prod.cEANTrib); },
     "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: "},
    {612, TEscopo::De4, [](C, D d) { return ComGTIN(d.Prod.cEANTrib) && !GTINValido(d.Prod.cEANTrib); },
     "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: "},
    {884, TEscopo::De4, [](C, D d) { return ComGTIN(d.Prod.cEANTrib) && !PrefixoGTINValido(d.Prod.cEANTrib); },
     "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: "},
    {886, TEscopo::De4, [](C, D d) { return ComGTIN(d.Prod.cEANTrib) && SemGTIN(d.Prod.cEAN); },
     "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: "},
    {889, TEscopo::De4, [](C, D d) { return TrimView(d.Prod.cEAN).empty(); },
     "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: "},
    {879, TEscopo::De4, [](C, D d) { return d.Prod.indEscala == ieNaoRelevante && !Definido(d.Prod.CNPJFab); },
     "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: "},
    {489, TEscopo::De4, [](C, D d) { return Definido(d.Prod.CNPJFab) && !CNPJValido(d.Prod.CNPJFab); },
     "489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: "},
    {854, TEscopo::De4, [](C, D d) { return d.Prod.comb.cProdANP == kGLP && UpperCase(d.Prod.uTrib) != "KG"; },
     "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: "},
};

// These rules run once for each rastro entry of an item, so an item without entries triggers none
// of them. The comparisons are strict: a dFab equal to dEmi or to dVal is accepted.
const TRegra<TDetCollectionItem, TRastroCollectionItem> kRastro[] = {
    {877, TEscopo::De4, [](C c, D, const TRastroCollectionItem& r) { return r.dFab > c.N.Ide.dEmi; },
     "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: "},
    {870, TEscopo::De4, [](C, D, const TRastroCollectionItem& r) { return r.dFab > r.dVal; },
     "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: "},
};

// Tested for each med entry, but the traceability it asks for belongs to the item: one rastro
// entry satisfies the rule for all its medicines.
const TRegra<TDetCollectionItem, TmedCollectionItem> kMedicamento[] = {
    {873, TEscopo::De4,
     [](C, D d, const TmedCollectionItem& m) { return Definido(m.cProdANVISA) && d.Prod.rastro.Count() == 0; },
     "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: "},
};

// The two rules split on kGLP: other products may not carry any of the three percentages, and kGLP
// itself must have them add up to 100.
const TRegra<TDetCollectionItem> kItemCombustivel[] = {
    {461, TEscopo::De4,
     [](C, D d) {
       const TComb& k = d.Prod.comb;
       return k.cProdANP != kGLP && (Positivo(k.pGLP) || Positivo(k.pGNn) || Positivo(k.pGNi));
     },
     "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
     "[nItem: "},
    {855, TEscopo::De4,
     [](C, D d) {
       const TComb& k = d.Prod.comb;
       // raw holds the value multiplied by Currency::kScale, so 100 percent is 100 * kScale and
       // the comparison is exact. Shares of 60, 25 and 15 pass; 60, 25 and 14.99 are rejected, and
       // so are three zeros.
       return k.cProdANP == kGLP && (k.pGLP + k.pGNn + k.pGNi).raw != 100 * Currency::kScale;
     },
     "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: "},
};

// Adds one item to the running sums in c.S, which the totals rules later compare with the declared
// totals. It only adds and never clears, so each item must pass through here once per context. A
// new total needs a line here as well as a rule in kTotais.
void Acumular(TContexto& c, D d) {
  TSomas& s = c.S;
  const TImposto& i = d.Imposto;
  const bool servico = ItemDeServico(d);
  s.vBC += i.ICMS.vBC;
  s.vICMS += i.ICMS.vICMS;
  s.vICMSDeson += i.ICMS.vICMSDeson;
  s.vBCST += i.ICMS.vBCST;
  s.vST += i.ICMS.vICMSST;
  // A service item stays out of vProd and enters the note's total through vBCServ instead. Goods
  // of 100 and a service with an ISSQN base of 50 give vProd 100 and vBCServ 50. On an fnAjuste
  // note the service's product value is added to vProd too.
  if (!servico || c.N.Ide.finNFe == fnAjuste) s.vProd += d.Prod.vProd;
  s.vFrete += d.Prod.vFrete;
  s.vSeg += d.Prod.vSeg;
  s.vDesc += d.Prod.vDesc;
  s.vII += i.II.vII;
  s.vIPI += i.IPI.vIPI;
  // PIS and COFINS are kept in two pairs because the note declares them in two places: rules 602
  // and 603 compare the goods pair with ICMSTot, 608 and 609 the service pair with ISSQNtot.
  if (servico) {
    s.vPISServ += i.PIS.vPIS;
    s.vCOFINSServ += i.COFINS.vCOFINS;
  } else {
    s.vPIS += i.PIS.vPIS;
    s.vCOFINS += i.COFINS.vCOFINS;
  }
  s.vOutro += d.Prod.vOutro;
  s.vFCP += i.ICMS.vFCP;
  s.vFCPST += i.ICMS.vFCPST;
  // Summed only for its own comparison in rule 859; like vTotTrib, vFCP, vPIS and vCOFINS, it
  // takes no part in TotalComposto.
  s.vFCPSTRet += i.ICMS.vFCPSTRet;
  s.vIPIDevol += d.vIPIDevol;
  s.vTotTrib += i.vTotTrib;
  s.vBCServ += i.ISSQN.vBC;
}

// Kept apart from the item rules because it reads UFConsumoDiferente, which any item may set.
// Tested inside the loop, it could reject a note before a later item raised the flag.
const TRegra<> kDepoisDosItens[] = {
    {772, TEscopo::Todas,
     [](C c) {
       // Comparing only the digits makes punctuation in the two documents irrelevant. When they
       // match, sender and recipient are the same and an interstate operation within one UF is not
       // rejected.
       return !c.UFConsumoDiferente && c.N.Ide.idDest == doInterestadual &&
              c.N.Dest.EnderDest.UF == c.N.Emit.EnderEmit.UF &&
              FiltrarDigitos(c.N.Dest.CNPJCPF) != FiltrarDigitos(c.N.Emit.CNPJCPF);
     },
     "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"},
};

// The note's total as the items compose it.
Currency TotalComposto(C c) {
  const TSomas& s = c.S;
  // Products of 1000, freight of 50, ST of 30 and a discount of 100 give 1050, then 1080, then
  // 980. With direct billing the ST is left out and the result is 950.
  Currency t = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + s.vBCServ;
  // A vehicle billed directly leaves its ST, FCP-ST and returned IPI out of the note.
  if (!c.FaturamentoDireto) t = t + s.vST + s.vFCPST + s.vIPIDevol;
  return t - (s.vDesc + s.vICMSDeson);
}

// The totals declared in the note, as opposed to c.S, which holds what the items add up to.
const TICMSTot& T(C c) { return c.N.Total.ICMSTot; }

// The comparisons are exact, with no tolerance, so a difference of one cent rejects the note.
// Items left out of the sums by their IndTot must also be left out of the declared totals.
const TRegra<> kTotais[] = {
    {531, TEscopo::Todas, [](C c) { return c.S.vBC != T(c).vBC; },
     "531-Rejeição: Total da BC ICMS difere do somatório dos itens"},
    {532, TEscopo::Todas, [](C c) { return c.S.vICMS != T(c).vICMS; },
     "532-Rejeição: Total do ICMS difere do somatório dos itens"},
    {795, TEscopo::Todas, [](C c) { return c.S.vICMSDeson != T(c).vICMSDeson; },
     "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
    {533, TEscopo::Todas, [](C c) { return c.S.vBCST != T(c).vBCST; },
     "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
    {534, TEscopo::Todas, [](C c) { return c.S.vST != T(c).vST; },
     "534-Rejeição: Total do ICMS-ST difere do somatório dos itens"},
    {564, TEscopo::Todas, [](C c) { return c.S.vProd != T(c).vProd; },
     "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
    {535, TEscopo::Todas, [](C c) { return c.S.vFrete != T(c).vFrete; },
     "535-Rejeição: Total do Frete difere do somatório dos itens"},
    {536, TEscopo::Todas, [](C c) { return c.S.vSeg != T(c).vSeg; },
     "536-Rejeição: Total do Seguro difere do somatório dos itens"},
    {537, TEscopo::Todas, [](C c) { return c.S.vDesc != T(c).vDesc; },
     "537-Rejeição: Total do Desconto difere do somatório dos itens"},
    {601, TEscopo::Todas, [](C c) { return c.S.vII != T(c).vII; },
     "601-Rejeição: Total do II difere do somatório dos itens"},
    {538, TEscopo::Todas, [](C c) { return c.S.vIPI != T(c).vIPI; },
     "538-Rejeição: Total do IPI difere do somatório dos itens"},
    {602, TEscopo::Todas, [](C c) { return c.S.vPIS != T(c).vPIS; },
     "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
    {603, TEscopo::Todas, [](C c) { return c.S.vCOFINS != T(c).vCOFINS; },
     "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"},
    {604, TEscopo::Todas, [](C c) { return c.S.vOutro != T(c).vOutro; },
     "604-Rejeição: Total do vOutro difere do somatório dos itens"},
    {608, TEscopo::Todas, [](C c) { return c.S.vPISServ != c.N.Total.ISSQNtot.vPIS; },
     "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"},
    {609, TEscopo::Todas, [](C c) { return c.S.vCOFINSServ != c.N.Total.ISSQNtot.vCOFINS; },
     "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"},
    {861, TEscopo::Todas, [](C c) { return c.S.vFCP != T(c).vFCP; },
     "861-Rejeição: Total do FCP difere do somatório dos itens"},
    {862, TEscopo::NFe, [](C c) { return c.S.vFCPST != T(c).vFCPST; },
     "862-Rejeição: Total do FCP ST difere do somatório dos itens"},
    {859, TEscopo::NFe, [](C c) { return c.S.vFCPSTRet != T(c).vFCPSTRet; },
     "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens"},
    {863, TEscopo::NFe, [](C c) { return c.S.vIPIDevol != T(c).vIPIDevol; },
     "863-Rejeição: Total do IPI devolvido difere do somatório dos itens"},
    {610, TEscopo::Todas,
     [](C c) {
       const Currency t = TotalComposto(c);
       // Two totals are accepted, with the exempted ICMS deducted or not. Products of 1000 with
       // vICMSDeson of 180 compose 820, and a vNF of either 820 or 1000 passes. One import item on
       // the note turns the check off.
       return !c.Importacao && T(c).vNF != t && T(c).vNF != t + c.S.vICMSDeson;
     },
     "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
    {685, TEscopo::Todas, [](C c) { return c.S.vTotTrib != T(c).vTotTrib; },
     "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
};

// Adds the payments as informed, without taking off vTroco; rule 869 subtracts it itself. The loop
// relies on a new Currency starting at zero, which is also the result for a note without payments.
Currency SomaPagamentos(C c) {
  Currency s;
  for (const TpagCollectionItem* p : c.N.pag) s += p->vPag;
  return s;
}

// Rules 865, 866 and 869 cover the cases of payment against total. For a vNF of 95 and payments of
// 100, a vTroco of zero breaks 866, 4 breaks 869 because 100 - 4 is 96, and 5 passes. Payments of
// 90 break 865.
const TRegra<> kPagamento[] = {
    {767, TEscopo::NFCeAntes4, [](C c) { return SomaPagamentos(c) != T(c).vNF; },
     "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"},
    {899, TEscopo::NFCeDe4Normal,
     [](C c) {
       // A single fpSemPagamento entry is enough, even next to real payments; a note with no
       // entries does not break this rule.
       for (const TpagCollectionItem* p : c.N.pag)
         if (p->tPag == fpSemPagamento) return true;
       return false;
     },
     "899-Rejeição: Informado incorretamente o campo meio de pagamento"},
    {865, TEscopo::NFCeDe4Normal, [](C c) { return T(c).vNF > SomaPagamentos(c); },
     "865-Rejeição: Total dos pagamentos menor que o total da nota"},
    {866, TEscopo::De4Normal, [](C c) { return Zero(c.N.pag.vTroco) && SomaPagamentos(c) > T(c).vNF; },
     "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"},
    {869, TEscopo::De4Normal,
     [](C c) { return Positivo(c.N.pag.vTroco) && T(c).vNF != SomaPagamentos(c) - c.N.pag.vTroco; },
     "869-Rejeição: Valor do troco incorreto"},
};

// The reverse of rule 899, which rejects fpSemPagamento where this one requires it. Their scopes
// must not overlap, or no payment could satisfy both.
const TRegra<TpagCollectionItem> kPagamentoDevolucao[] = {
    {871, TEscopo::De4Devolucao, [](C, const TpagCollectionItem& p) { return p.tPag != fpSemPagamento; },
     "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"},
};

}  // namespace

// Must run before RegrasTotais: besides applying the item rules, it fills c.S and raises the
// FaturamentoDireto and Importacao flags that the totals rules read. The rules themselves receive
// the context as const, so it is this loop that changes those values.
void RegrasItens(TContexto& c) {
  std::string sufixo;
  for (const TDetCollectionItem* d : c.N.Det) {
    // Closes the bracket left open in the item messages: for item 3 the suffix is "3]", which
    // completes "[nItem: 3]". The number is the item's own nItem, not its position in the list.
    sufixo = std::to_string(d->Prod.nItem) + "]";
    Aplicar(c, kItem, sufixo, *d);
    for (const TRastroCollectionItem* r : d->Prod.rastro) Aplicar(c, kRastro, sufixo, *d, *r);
    for (const TmedCollectionItem* m : d->Prod.med) Aplicar(c, kMedicamento, sufixo, *d, *m);
    Aplicar(c, kItemCombustivel, sufixo, *d);
    // An item that does not take part in the total adds nothing at all, taxes included, though it
    // has already gone through every item rule above.
    if (d->Prod.IndTot == itSomaTotalNFe) Acumular(c, *d);
    // The three flags describe the whole note: one item is enough to raise them and no later item
    // lowers them, so one directly billed vehicle changes the composed total for all items.
    if (d->Prod.veicProd.tpOP == toFaturamentoDireto) c.FaturamentoDireto = true;
    if (CFOPImportacao(*d)) c.Importacao = true;
    // An undefined UFcons says nothing about where the fuel is consumed, so it must not raise the
    // flag; without that test a blank would differ from the issuer's UF and silence rule 772.
    if (c.De4() && Definido(d->Prod.comb.UFcons) && d->Prod.comb.UFcons != c.N.Emit.EnderEmit.UF)
      c.UFConsumoDiferente = true;
  }
  // These messages concern the whole note and are already complete, hence the empty suffix.
  Aplicar(c, kDepoisDosItens, "");
}

// Only reads what RegrasItens has gathered; called first, it would compare the declared totals
// with sums not yet filled.
void RegrasTotais(TContexto& c) { Aplicar(c, kTotais, ""); }

// Compares the payments with the declared vNF and not with the sums of the items, so it does not
// depend on RegrasItens having run.
void RegrasPagamento(TContexto& c) {
  Aplicar(c, kPagamento, "");
  for (const TpagCollectionItem* p : c.N.pag) Aplicar(c, kPagamentoDevolucao, "", *p);
}

}  // namespace regras_negocio
