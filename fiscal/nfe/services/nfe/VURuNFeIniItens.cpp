// The item sections of the NF-e INI layout: the product of each item and its
// NVE codes, batches, import declarations with their additions, export details,
// returned-goods tax, vehicle, medicines, weapons and fuel. Every section of an
// item carries the item's number; its lists add the entry's number.

#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuNFeIniTabela.h"

namespace VURuNFeIni {
namespace {

using D = Col<TDetCollectionItem>;

// One table serves the "Produto" or "det" section in both directions. The number nItem is only
// written, because LerItens sets it from the section's own number. Keep uCom, qCom and vUnCom
// above uTrib, qTrib and vUnTrib: the defaults of the taxable fields are taken from the item being
// filled, so the commercial values have to be there first.
const Tabela<TDetCollectionItem>& TabelaProduto() {
  static const Tabela<TDetCollectionItem> t = {
      D::SoEscrita("nItem", [](const TDetCollectionItem& d) { return std::to_string(d.Prod.nItem); }),
      D::Texto("infAdProd", CAMPO(infAdProd)),
      D::Texto("cProd|Codigo", CAMPO(Prod.cProd)),
      D::Texto("cEAN|EAN", CAMPO(Prod.cEAN)).SoQuandoTemValor(),
      D::Texto("cBarra", CAMPO(Prod.cBarra)),
      D::Texto("xProd|Descricao", CAMPO(Prod.xProd)),
      D::Texto("NCM", CAMPO(Prod.NCM)),
      D::Texto("CEST", CAMPO(Prod.CEST)),
      D::Codigo("indEscala", CAMPO(Prod.indEscala), CodigoParaIndEscala, IndEscalaParaCodigo, ""),
      D::Texto("CNPJFab", CAMPO(Prod.CNPJFab)),
      D::Texto("cBenef", CAMPO(Prod.cBenef)),
      D::Texto("EXTIPI", CAMPO(Prod.EXTIPI)),
      D::Texto("CFOP", CAMPO(Prod.CFOP)),
      D::Texto("uCom|Unidade", CAMPO(Prod.uCom)),
      D::Decimal("qCom|Quantidade", CAMPO(Prod.qCom)),
      D::Flutuante("vUnCom|ValorUnitario", CAMPO(Prod.vUnCom)),
      D::Decimal("vProd|ValorTotal", CAMPO(Prod.vProd)),
      D::Texto("cEANTrib", CAMPO(Prod.cEANTrib)).SoQuandoTemValor(),
      D::Texto("cBarraTrib", CAMPO(Prod.cBarraTrib)),
      // The taxable unit, quantity and price default to the commercial ones.
      D::Texto("uTrib", CAMPO(Prod.uTrib)).ComPadraoDe([](const TDetCollectionItem& d) { return d.Prod.uCom; }),
      D::Decimal("qTrib", CAMPO(Prod.qTrib)).ComPadraoDe([](const TDetCollectionItem& d) {
        // The default is handed over as text, in the form the key itself would have had. With qCom
        // at 12 and no qTrib, the taxable quantity becomes 12 as well.
        return TextoDecimal(d.Prod.qCom);
      }),
      D::Flutuante("vUnTrib", CAMPO(Prod.vUnTrib)).ComPadraoDe([](const TDetCollectionItem& d) {
        return TextoFlutuante(d.Prod.vUnCom);
      }),
      D::Decimal("vFrete", CAMPO(Prod.vFrete)),
      D::Decimal("vSeg", CAMPO(Prod.vSeg)),
      D::Decimal("vDesc|ValorDesconto", CAMPO(Prod.vDesc)),
      D::Decimal("vOutro", CAMPO(Prod.vOutro)),
      D::Codigo("indTot", CAMPO(Prod.IndTot), CodigoParaIndicadorTotal, IndicadorTotalParaCodigo, "1")
          .Escrever("IndTot"),
      D::Texto("xPed", CAMPO(Prod.xPed)),
      D::Texto("nItemPed", CAMPO(Prod.nItemPed)),
      D::Texto("nFCI", CAMPO(Prod.nFCI)),
      D::Texto("nRECOPI", CAMPO(Prod.nRECOPI)),
      D::Decimal("pDevol", CAMPO(pDevol)),
      D::Decimal("vIPIDevol", CAMPO(vIPIDevol)),
      D::Decimal("vTotTrib", CAMPO(Imposto.vTotTrib)),
  };
  return t;
}

// Fills the same two fields as the last rows of the product table. LerItem reads this section
// after the product, so its values are applied on top of those.
const Tabela<TDetCollectionItem>& TabelaDevolucao() {
  static const Tabela<TDetCollectionItem> t = {D::Decimal("pDevol", CAMPO(pDevol)),
                                               D::Decimal("vIPIDevol", CAMPO(vIPIDevol))};
  return t;
}

// LerItem takes a non-empty nLote as the sign that a batch exists, so that row must stay readable
// for the list to be found.
const Tabela<TRastroCollectionItem>& TabelaRastro() {
  using T = Col<TRastroCollectionItem>;
  static const Tabela<TRastroCollectionItem> t = {
      T::Texto("nLote", CAMPO(nLote)),      T::Decimal("qLote", CAMPO(qLote)), T::DataHora("dFab", CAMPO(dFab)),
      T::DataHora("dVal", CAMPO(dVal)),     T::Texto("cAgreg", CAMPO(cAgreg)),
  };
  return t;
}

// Several rows depend on other fields of the same declaration: vAFRMM on the transport, CNPJ and
// UFTerceiro on the intermediation. The rows that set tpViaTransp and tpIntermedio stand above the
// ones that look at them.
const Tabela<TDICollectionItem>& TabelaDI() {
  using T = Col<TDICollectionItem>;
  static const Tabela<TDICollectionItem> t = {
      T::Texto("NumeroDI|nDi", CAMPO(nDi)).Escrever("nDi"),
      T::Data("dDi|DataRegistroDI", CAMPO(dDi)),
      T::Texto("xLocDesemb|LocalDesembaraco", CAMPO(xLocDesemb)),
      T::Texto("UFDesemb|UFDesembaraco", CAMPO(UFDesemb)),
      T::Data("dDesemb|DataDesembaraco", CAMPO(dDesemb)),
      T::Texto("cExportador|CodigoExportador", CAMPO(cExportador)),
      T::Codigo("tpViaTransp", CAMPO(tpViaTransp), CodigoParaTipoViaTransp, TipoViaTranspParaCodigo, "")
          .SoQuando([](const TDICollectionItem& d) { return !TipoViaTranspParaCodigo(d.tpViaTransp).empty(); }),
      // The merchant-marine fee exists for sea transport only.
      T::Decimal("vAFRMM", CAMPO(vAFRMM)).SoQuando([](const TDICollectionItem& d) {
        return d.tpViaTransp == tvMaritima;
      }),
      T::Codigo("tpIntermedio", CAMPO(tpIntermedio), CodigoParaTipoIntermedio, TipoIntermedioParaCodigo, "")
          .SoQuando([](const TDICollectionItem& d) { return !TipoIntermedioParaCodigo(d.tpIntermedio).empty(); }),
      T::Texto("CNPJ", CAMPO(CNPJ)).SoQuando([](const TDICollectionItem& d) {
        // The test excludes one value instead of listing the accepted ones, so CNPJ and UFTerceiro
        // take part for any tpIntermedio other than tiContaPropria.
        return d.tpIntermedio != tiContaPropria;
      }),
      T::Texto("UFTerceiro", CAMPO(UFTerceiro)).SoQuando([](const TDICollectionItem& d) {
        return d.tpIntermedio != tiContaPropria;
      }),
  };
  return t;
}

// The number nAdicao is read strictly, and LerItem also uses it to tell whether the addition
// exists. The sequence nSeqAdi is filled by LerItem after the table has been read.
const Tabela<TAdiCollectionItem>& TabelaAdicao() {
  using T = Col<TAdiCollectionItem>;
  static const Tabela<TAdiCollectionItem> t = {
      T::Estrito("nAdicao|NumeroAdicao", CAMPO(nAdicao)),
      T::Inteiro("nSeqAdi", CAMPO(nSeqAdi)).NaoLido(),  // its default is the addition's number
      T::Texto("cFabricante|CodigoFabricante", CAMPO(cFabricante)),
      T::Decimal("vDescDI|DescontoADI", CAMPO(vDescDI)),
      T::Texto("nDraw", CAMPO(nDraw)),
  };
  return t;
}

// LerItem accepts a detail that has any one of nRE, chNFe or nDraw. The first is read as "nRE" and
// written as "nRe".
const Tabela<TdetExportCollectionItem>& TabelaExportacao() {
  using T = Col<TdetExportCollectionItem>;
  static const Tabela<TdetExportCollectionItem> t = {
      T::Texto("nDraw", CAMPO(nDraw)),
      T::Texto("nRE", CAMPO(nRE)).Escrever("nRe"),
      T::Texto("chNFe", CAMPO(chNFe)),
      T::Decimal("qExport", CAMPO(qExport)),
  };
  return t;
}

// One vehicle per item, so the section name has no entry number. The chassis is the key that
// decides both the reading and the writing. Weights, power and displacement are text rows, unlike
// the years and the seat count, which are integers.
const Tabela<TveicProd>& TabelaVeiculo() {
  using T = Col<TveicProd>;
  static const Tabela<TveicProd> t = {
      T::Codigo("tpOP", CAMPO(tpOP), CodigoParaTipoOperacao, TipoOperacaoParaCodigo, "0"),
      T::Texto("Chassi", CAMPO(chassi)),
      T::Texto("cCor", CAMPO(cCor)),
      T::Texto("xCor", CAMPO(xCor)),
      T::Texto("pot", CAMPO(pot)),
      T::Texto("Cilin|CM3", CAMPO(Cilin)),
      T::Texto("pesoL", CAMPO(pesoL)),
      T::Texto("pesoB", CAMPO(pesoB)),
      T::Texto("nSerie", CAMPO(nSerie)),
      T::Texto("tpComb", CAMPO(tpComb)),
      T::Texto("nMotor", CAMPO(nMotor)),
      T::Texto("CMT|CMKG", CAMPO(CMT)),
      T::Texto("dist", CAMPO(dist)),
      T::Inteiro("anoMod", CAMPO(anoMod)),
      T::Inteiro("anoFab", CAMPO(anoFab)),
      T::Texto("tpPint", CAMPO(tpPint)),
      T::Inteiro("tpVeic", CAMPO(tpVeic)),
      T::Inteiro("espVeic", CAMPO(espVeic)),
      T::Texto("VIN", CAMPO(VIN)),
      T::Codigo("condVeic", CAMPO(condVeic), CodigoParaCondicaoVeiculo, CondicaoVeiculoParaCodigo, "1"),
      T::Texto("cMod", CAMPO(cMod)),
      T::Texto("cCorDENATRAN", CAMPO(cCorDENATRAN)),
      T::Inteiro("lota", CAMPO(lota)),
      T::Inteiro("tpRest", CAMPO(tpRest)),
  };
  return t;
}

// Rows marked "4" are written from layout 4.00 on, "3" below it.
struct LinhaMed {
  // Holds '4', '3' or a space; a space marks a row that belongs to both layouts.
  char Versao;
  Linha<TmedCollectionItem> L;
};
// Keeps the rows of both layouts in one list, in the order in which they are written. LinhasMed
// removes the marks, since LerSecao and GravarSecao take plain rows.
const std::vector<LinhaMed>& TabelaMedicamento() {
  using T = Col<TmedCollectionItem>;
  static const std::vector<LinhaMed> t = {
      {'4', T::Texto("cProdANVISA", CAMPO(cProdANVISA))},
      {'3', T::Texto("nLote", CAMPO(nLote))},
      {'4', T::Texto("xMotivoIsencao", CAMPO(xMotivoIsencao))},
      {'3', T::Decimal("qLote", CAMPO(qLote))},
      {'3', T::Data("dFab", CAMPO(dFab))},
      {'3', T::Data("dVal", CAMPO(dVal))},
      {' ', T::Decimal("vPMC", CAMPO(vPMC))},
  };
  return t;
}
// Picks the rows for one layout, or all of them when Versao is 0. For '4' the result is
// cProdANVISA, xMotivoIsencao and vPMC; for '3' it is nLote, qLote, dFab, dVal and vPMC. The zero
// is the number 0, not the character '0'. The rows are copied into a new table, so callers build
// it once before their loop.
Tabela<TmedCollectionItem> LinhasMed(char Versao) {
  Tabela<TmedCollectionItem> r;
  for (const LinhaMed& m : TabelaMedicamento())
    if (Versao == 0 || m.Versao == ' ' || m.Versao == Versao) r.push_back(m.L);
  return r;
}

// The reader ends the weapons at the first section without nSerie, while GravarItem writes every
// weapon in the collection.
const Tabela<TarmaCollectionItem>& TabelaArma() {
  using T = Col<TarmaCollectionItem>;
  static const Tabela<TarmaCollectionItem> t = {
      T::Codigo("tpArma", CAMPO(tpArma), CodigoParaTipoArma, TipoArmaParaCodigo, "0"),
      T::Texto("nSerie", CAMPO(nSerie)),
      T::Texto("nCano", CAMPO(nCano)),
      T::Texto("descr", CAMPO(descr)),
  };
  return t;
}

using F = Col<TComb>;
// The fuel data is spread over six sections, but the six tables all fill the same TComb. This one
// comes first, and its cProdANP decides whether the other five are looked at. UFCons here goes to
// the fuel's own field; the key of the same name in TabelaICMSCons goes to a different one.
const Tabela<TComb>& TabelaCombustivel() {
  static const Tabela<TComb> t = {
      F::Inteiro("cProdANP", CAMPO(cProdANP)), F::Decimal("pMixGN", CAMPO(pMixGN)),
      F::Texto("descANP", CAMPO(descANP)),     F::Decimal("pGLP", CAMPO(pGLP)),
      F::Decimal("pGNn", CAMPO(pGNn)),         F::Decimal("pGNi", CAMPO(pGNi)),
      F::Decimal("vPart", CAMPO(vPart)),       F::Texto("CODIF", CAMPO(CODIF)),
      F::Decimal("qTemp", CAMPO(qTemp)),       F::Texto("UFCons", CAMPO(UFcons)),
  };
  return t;
}
// Read and written whenever the item has fuel, without a test of its own. The same holds for the
// "encerrante" and "ICMSComb" sections.
const Tabela<TComb>& TabelaCIDE() {
  static const Tabela<TComb> t = {F::Decimal("qBCprod", CAMPO(CIDE.qBCProd)),
                                  F::Decimal("vAliqProd", CAMPO(CIDE.vAliqProd)),
                                  F::Decimal("vCIDE", CAMPO(CIDE.vCIDE))};
  return t;
}
const Tabela<TComb>& TabelaEncerrante() {
  static const Tabela<TComb> t = {
      F::Inteiro("nBico", CAMPO(encerrante.nBico)),     F::Inteiro("nBomba", CAMPO(encerrante.nBomba)),
      F::Inteiro("nTanque", CAMPO(encerrante.nTanque)), F::Decimal("vEncIni", CAMPO(encerrante.vEncIni)),
      F::Decimal("vEncFin", CAMPO(encerrante.vEncFin)),
  };
  return t;
}
const Tabela<TComb>& TabelaICMSComb() {
  static const Tabela<TComb> t = {
      F::Decimal("vBCICMS", CAMPO(ICMS.vBCICMS)),     F::Decimal("vICMS", CAMPO(ICMS.vICMS)),
      F::Decimal("vBCICMSST", CAMPO(ICMS.vBCICMSST)), F::Decimal("vICMSST", CAMPO(ICMS.vICMSST)),
  };
  return t;
}
// Unlike the three tables above, this group has its own test: vBCICMSSTDest must be present to be
// read and above zero to be written.
const Tabela<TComb>& TabelaICMSInter() {
  static const Tabela<TComb> t = {F::Decimal("vBCICMSSTDest", CAMPO(ICMSInter.vBCICMSSTDest)),
                                  F::Decimal("vICMSSTDest", CAMPO(ICMSInter.vICMSSTDest))};
  return t;
}
const Tabela<TComb>& TabelaICMSCons() {
  static const Tabela<TComb> t = {F::Decimal("vBCICMSSTCons", CAMPO(ICMSCons.vBCICMSSTCons)),
                                  F::Decimal("vICMSSTCons", CAMPO(ICMSCons.vICMSSTCons)),
                                  F::Texto("UFCons", CAMPO(ICMSCons.UFcons))};
  return t;
}

// The default "FIM" stands for a missing key, so a key whose stored text is literally "FIM" counts
// as absent too.
bool Presente(const TMemIniFile& ini, const std::string& s, const char* chave) {
  return !Fim(ini.ReadString(s, chave, "FIM"));
}

// Fills one item that LerItens has already added to the note. Each list below is numbered from 1
// and ends at the first number whose test key is missing, so a gap hides whatever follows it: with
// entries 1 and 3, only entry 1 is read. An entry is created after its test passes, which keeps
// blank ones out of the collections.
void LerItem(const TMemIniFile& ini, TNFe& n, TDetCollectionItem& d, int i, const std::string& secao) {
  const std::string ni = Num(i);
  LerSecao(ini, secao, TabelaProduto(), d);
  TProd& p = d.Prod;

  for (int m = 1;; ++m) {
    const std::string v = ini.ReadString("NVE" + ni + Num(m), "NVE", "");
    if (v.empty()) break;
    p.NVE.New()->NVE = v;
  }
  // The default is empty text, so a missing section and one with an empty nLote end the list
  // alike.
  for (int m = 1;; ++m) {
    const std::string s = "rastro" + ni + Num(m);
    if (ini.ReadString(s, "nLote", "").empty()) break;
    LerSecao(ini, s, TabelaRastro(), *p.rastro.New());
  }
  for (int m = 1;; ++m) {
    const std::string s = "DI" + ni + Num(m);
    if (Valor(ini, s, "NumeroDI|nDi", "").empty()) break;
    // The collection creates and keeps the entry; the reference is used to fill it and to attach
    // the additions read below.
    TDICollectionItem& di = *p.DI.New();
    LerSecao(ini, s, TabelaDI(), di);
    for (int k = 1;; ++k) {
      // An addition's section carries three numbers: the item's, the declaration's and its own.
      // The counter k starts again at 1 for each declaration.
      const std::string sufixo = ni + Num(m) + Num(k);
      const std::string sa = SecaoOu(ini, "LADI" + sufixo, "adi" + sufixo);
      if (Fim(Valor(ini, sa, "nAdicao|NumeroAdicao", "FIM"))) break;
      TAdiCollectionItem& a = *di.adi.New();
      LerSecao(ini, sa, TabelaAdicao(), a);
      // Done after LerSecao because the default depends on the position: the third addition
      // without nSeqAdi gets 3, while a number given in the file is kept.
      a.nSeqAdi = InteiroOu(ini.ReadString(sa, "nSeqAdi", ""), k);
    }
  }
  for (int m = 1;; ++m) {
    const std::string s = "detExport" + ni + Num(m);
    // The list ends only when all three keys are missing, so a detail known just by its chNFe is
    // still read.
    if (!Presente(ini, s, "nRE") && !Presente(ini, s, "chNFe") && !Presente(ini, s, "nDraw")) break;
    LerSecao(ini, s, TabelaExportacao(), *p.detExport.New());
  }
  if (Presente(ini, "impostoDevol" + ni, "pDevol")) LerSecao(ini, "impostoDevol" + ni, TabelaDevolucao(), d);

  // The section may carry either of two names. The chosen one is kept in sv so that the test and
  // the reading look at the same place.
  const std::string sv = SecaoOu(ini, "Veiculo" + ni, "veicProd" + ni);
  if (Presente(ini, sv, "Chassi")) LerSecao(ini, sv, TabelaVeiculo(), p.veicProd);

  // Rows of both layouts are read whatever the version of the note, so a section that holds batch
  // and ANVISA data together gives up both. The table is the same for each medicine and is built
  // once.
  const Tabela<TmedCollectionItem> med = LinhasMed(0);
  for (int m = 1;; ++m) {
    const std::string s = SecaoOu(ini, "Medicamento" + ni + Num(m), "med" + ni + Num(m));
    if (!Presente(ini, s, "cProdANVISA")) break;
    LerSecao(ini, s, med, *p.med.New());
  }
  for (int m = 1;; ++m) {
    const std::string s = "Arma" + ni + Num(m);
    if (!Presente(ini, s, "nSerie")) break;
    LerSecao(ini, s, TabelaArma(), *p.arma.New());
  }
  const std::string sc = SecaoOu(ini, "Combustivel" + ni, "comb" + ni);
  // Without cProdANP none of the fuel sections is read, even if "CIDE" or "encerrante" exists for
  // this item.
  if (Presente(ini, sc, "cProdANP")) {
    LerSecao(ini, sc, TabelaCombustivel(), p.comb);
    LerSecao(ini, "CIDE" + ni, TabelaCIDE(), p.comb);
    LerSecao(ini, "encerrante" + ni, TabelaEncerrante(), p.comb);
    LerSecao(ini, "ICMSComb" + ni, TabelaICMSComb(), p.comb);
    if (Presente(ini, "ICMSInter" + ni, "vBCICMSSTDest")) LerSecao(ini, "ICMSInter" + ni, TabelaICMSInter(), p.comb);
    if (Presente(ini, "ICMSCons" + ni, "vBCICMSSTCons")) LerSecao(ini, "ICMSCons" + ni, TabelaICMSCons(), p.comb);
  }
  // The taxes use the same number text as the sections above, so the tax groups and the product of
  // an item are tied together by name alone.
  LerImpostos(ini, d, ni);
  (void)n;
}

// Writes one item; i starts at 1 and gives the numbers of the section names, while the nItem key
// comes from the model. Entry numbers are the collection index plus one, matching the loops in
// LerItem that count from 1.
void GravarItem(TMemIniFile& ini, const TNFe& n, const TDetCollectionItem& d, int i) {
  const std::string ni = Num(i);
  const TProd& p = d.Prod;
  GravarSecao(ini, "Produto" + ni, TabelaProduto(), d);

  // Stops at the first empty code instead of skipping it, since the reader would stop there too.
  // With the codes "A", "" and "C" only "A" is written. Batches and import declarations follow the
  // same rule.
  for (int m = 0; m < p.NVE.Count() && !p.NVE.Items(m)->NVE.empty(); ++m)
    ini.WriteString("NVE" + ni + Num(m + 1), "NVE", p.NVE.Items(m)->NVE);
  for (int m = 0; m < p.rastro.Count() && !p.rastro.Items(m)->nLote.empty(); ++m)
    GravarSecao(ini, "Rastro" + ni + Num(m + 1), TabelaRastro(), *p.rastro.Items(m));
  for (int m = 0; m < p.DI.Count() && !p.DI.Items(m)->nDi.empty(); ++m) {
    const TDICollectionItem& di = *p.DI.Items(m);
    GravarSecao(ini, "DI" + ni + Num(m + 1), TabelaDI(), di);
    // The additions are written without a test, each under its position within the declaration.
    for (int k = 0; k < di.adi.Count(); ++k)
      GravarSecao(ini, "LADI" + ni + Num(m + 1) + Num(k + 1), TabelaAdicao(), *di.adi.Items(k));
  }
  // Only details with a drawback number are written, but every detail takes a
  // number: one without it leaves a gap that ends the list when read back.
  for (int m = 0; m < p.detExport.Count(); ++m)
    if (!p.detExport.Items(m)->nDraw.empty())
      GravarSecao(ini, "detExport" + ni + Num(m + 1), TabelaExportacao(), *p.detExport.Items(m));
  // Needs a percentage above zero; a returned tax value without one does not bring this section
  // out, though the product section also has a row for it.
  if (d.pDevol.raw > 0) GravarSecao(ini, "impostoDevol" + ni, TabelaDevolucao(), d);
  if (!p.veicProd.chassi.empty()) GravarSecao(ini, "Veiculo" + ni, TabelaVeiculo(), p.veicProd);

  // Below 4.00 a medicine is written with its batch and without the ANVISA
  // code, so reading it back ends the list there.
  const Tabela<TmedCollectionItem> med = LinhasMed(n.infNFe.Versao() >= 4 ? '4' : '3');
  for (int m = 0; m < p.med.Count(); ++m)
    GravarSecao(ini, "Medicamento" + ni + Num(m + 1), med, *p.med.Items(m));
  for (int m = 0; m < p.arma.Count(); ++m)
    GravarSecao(ini, "Arma" + ni + Num(m + 1), TabelaArma(), *p.arma.Items(m));
  // Mirrors the reader: the product code governs all the fuel sections, and the last two also need
  // a base above zero.
  if (p.comb.cProdANP > 0) {
    GravarSecao(ini, "Combustivel" + ni, TabelaCombustivel(), p.comb);
    GravarSecao(ini, "CIDE" + ni, TabelaCIDE(), p.comb);
    GravarSecao(ini, "encerrante" + ni, TabelaEncerrante(), p.comb);
    GravarSecao(ini, "ICMSComb" + ni, TabelaICMSComb(), p.comb);
    if (p.comb.ICMSInter.vBCICMSSTDest.raw > 0) GravarSecao(ini, "ICMSInter" + ni, TabelaICMSInter(), p.comb);
    if (p.comb.ICMSCons.vBCICMSSTCons.raw > 0) GravarSecao(ini, "ICMSCons" + ni, TabelaICMSCons(), p.comb);
  }
  GravarImpostos(ini, d, ni);
}

}  // namespace

// Adds an item for each numbered product section, starting at 1 and ending at the first number
// without a product code. Items already in the note are not cleared, so reading into a filled note
// appends to it.
void LerItens(const TMemIniFile& ini, TNFe& n) {
  for (int i = 1;; ++i) {
    const std::string s = SecaoOu(ini, "Produto" + Num(i), "det" + Num(i));
    // Only a section without a product code ends the items; an empty code does not.
    if (Valor(ini, s, "Codigo|cProd", "FIM") == "FIM") break;
    // The item is created only once its section is known to exist. Its number is set from the
    // loop, and the product table does not read nItem, so an nItem key in the file has no effect.
    TDetCollectionItem& d = *n.Det.New();
    d.Prod.nItem = i;
    LerItem(ini, n, d, i, s);
  }
}

// Numbers the items by position, from 1 without gaps, as LerItens needs in order to reach the last
// one.
void GravarItens(TMemIniFile& ini, const TNFe& n) {
  for (int i = 0; i < n.Det.Count(); ++i) GravarItem(ini, n, *n.Det.Items(i), i + 1);
}

}  // namespace VURuNFeIni
