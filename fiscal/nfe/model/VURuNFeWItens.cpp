// The items of the NF-e XML: det, prod with its lists and special groups
// (import, export, traceability, vehicle, medicine, weapon, fuel) and the
// item's closing infAdProd.

#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuNFeWEscrita.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

namespace {

// Writes the items of the note: Det walks the list and, for each item, calls Prod, then Imposto,
// then ImpostoDevol if goods were returned, and ends with infAdProd. Prod writes the plain product
// fields and hands over to ProdListas for the repeated and special groups, which in turn calls
// Comb for fuel. Tags appear in the order of the calls, and V selects which tags, sizes and groups
// apply. Checks that find a bad value or too long a list raise an alert beside the normal writing.
// Blank barcodes may be replaced in the item itself, so the note is not left untouched.
constexpr std::string_view kMsgInvalidoItem = "Conteúdo inválido";
// Serves twice in Prod: as the text stored for a missing barcode, and as the value that is exempt
// from barcode validation.
constexpr std::string_view kSemGTIN = "SEM GTIN";

}  // namespace

// Writes items in list order, taking the number from Prod.nItem and not from the position in the
// list. An empty list writes nothing.
void TNFeWEscrita::Det() {
  std::string abertura;
  for (TDetCollectionItem* d : N.Det) {
    // The attribute is part of the opening name, giving det nItem="1" for item 1; the group is
    // closed further down with the bare name.
    abertura = "det nItem=\"" + std::to_string(d->Prod.nItem) + "\"";
    G.wGrupo(abertura, "H01");
    Prod(*d);
    Imposto(*d);
    // Must follow Imposto, since impostoDevol is a sibling of imposto inside det. It stays out
    // unless the returned percentage is positive.
    if (Positivo(d->pDevol)) ImpostoDevol(*d);
    // The calls above opened groups under other ids, so the level is put back to H01 before
    // infAdProd, which belongs directly to det.
    G.SetIDNivel("H01");
    C(tcStr, "V01", "infAdProd", 1, 500, 0, d->infAdProd, "Informações adicionais do Produto");
    G.wGrupo("/det");
  }
  // Counted once after the loop, so the alert for 991 items comes when they have all been written;
  // nothing is cut off. The other list limits below work the same way.
  if (N.Det.Count() > 990) AlertaMaximo("H02", "nItem", 990, "Numero do item");
}

// Needs a non-const item because the barcode lambda may store text in cEAN and cEANTrib.
void TNFeWEscrita::Prod(TDetCollectionItem& d) {
  TProd& p = d.Prod;
  // From 4.00 an item without a barcode says so in words; the note keeps it.
  auto gtin = [&](std::string& valor, std::string_view id, std::string_view tag, std::string_view desc) {
    // Blank includes spaces alone. With V 400, "  " becomes "SEM GTIN" and skips the check below;
    // with V 310 an empty code stays empty and skips it too. Any other text is validated.
    if (V >= 400 && TrimView(valor).empty()) valor = kSemGTIN;
    C(tcStr, id, tag, 0, 14, 1, valor, desc);
    if (!valor.empty() && valor != kSemGTIN) {
      const std::string msg = MensagemValidacaoGTIN(valor);
      if (!msg.empty()) Alerta(id, tag, desc, msg);
    }
  };

  G.wGrupo("prod", "I01");
  C(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
  gtin(p.cEAN, "I03", "cEAN", "Código de Barra do Item");
  C(tcStr, "I03a", "cBarra", 3, 30, 0, p.cBarra, "Código de Barras próprio ou de terceiros");
  // For the item numbered 1 of a model 65 note in the test environment, the description is
  // replaced by a fixed notice. p.xProd keeps its own text, and items with other numbers are
  // written as usual.
  if (p.nItem == 1 && N.Ide.modelo == 65 && N.Ide.tpAmb == taHomologacao)
    C(tcStr, "I04", "xProd", 1, 120, 1, "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
      "Descrição do Produto ou Serviço");
  else
    C(tcStr, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço");
  C(tcStr, "I05", "NCM", 2, 8, V >= 200 ? 1 : 0, p.NCM, "Código NCM");
  // Counts digits only, so separators do not matter: "84713012" gives 8 and passes, "8471301"
  // gives 7 and raises the alert. A count of 2 is the other accepted length.
  const std::size_t digitosNCM = FiltrarDigitos(p.NCM).size();
  if (digitosNCM != 2 && digitosNCM != 8) Alerta("I05", "NCM", "Código NCM", kMsgInvalidoItem);
  for (const TNVECollectionItem* n : p.NVE) {
    C(tcStr, "I05a", "NVE", 6, 6, 0, n->NVE, "Nomenclatura de Valor Aduaneiro e Estatística");
    if (!CodigoNVEValido(n->NVE))
      Alerta("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística", kMsgInvalidoItem);
  }
  if (p.NVE.Count() > 8) AlertaMaximo("I05a", "NVE", 8, "Numero do item");
  // Punctuation is dropped before use, so "28.038.00" becomes "2803800", the seven characters the
  // tag takes. A value without digits counts as empty.
  const std::string cest = FiltrarDigitos(p.CEST);
  if (V >= 400) {
    // From V 400 the scale indicator and the manufacturer's CNPJ depend on CEST: without it
    // neither is written, even if filled. cBenef does not depend on it.
    if (!cest.empty()) {
      C(tcStr, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
      C(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaParaCodigo(p.indEscala),
        "Indicador de Escala de Produção");
      C(tcStr, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
    }
    C(tcStr, "I05f", "cBenef", 8, 10, 0, p.cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
  } else {
    C(tcStr, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
  }
  C(tcStr, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
  // Digits only, so "5.102" goes out as "5102".
  C(tcEsp, "I08", "CFOP", 4, 4, 1, FiltrarDigitos(p.CFOP), "CFOP");
  C(tcStr, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
  C(tcDe4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
  // Unit prices use tcDe10 from V 200 and tcDe4 before that. vUnTrib below follows the same rule,
  // and the two should stay in step.
  C(V >= 200 ? tcDe10 : tcDe4, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização");
  C(tcDe2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  gtin(p.cEANTrib, "I12", "cEANTrib", "Código de Barra do Item Tributação");
  C(tcStr, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib, "Código de Barras próprio ou de terceiros (Tributação)");
  C(tcStr, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
  C(tcDe4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
  C(V >= 200 ? tcDe10 : tcDe4, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação");
  C(tcDe2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
  C(tcDe2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
  C(tcDe2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
  C(tcDe2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
  if (V >= 200)
    C(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalParaCodigo(p.IndTot), "Indicador de soma no total da NFe");
  // Has to run before the closing tag, because the lists and special groups are children of prod.
  ProdListas(p);
  G.wGrupo("/prod");
}

// Handles import, export, order data, batches, vehicle, medicine, weapon, fuel and RECOPI, in that
// sequence. Groups kept in lists appear once per entry; the vehicle and the fuel are single
// objects, present when their key field is filled.
void TNFeWEscrita::ProdListas(TProd& p) {
  // Used for the additions of an import declaration. The export group repeats the check itself
  // because its tag carries another id. A blank number is accepted without validation.
  auto drawback = [&](const std::string& nDraw) {
    C(tcStr, "I29a", "nDraw", 1, 20, 0, nDraw, "Número do Drawback");
    if (!TrimView(nDraw).empty() && !NumeroDrawbackValido(nDraw))
      Alerta("I29a", "nDraw", "Número do Drawback", kMsgInvalidoItem);
  };

  for (const TDICollectionItem* di : p.DI) {
    G.wGrupo("DI", "I18");
    C(tcStr, "I19", "nDI", 1, 15, 1, di->nDi, "Numero do Documento de Importação DI/DSI/DA");
    C(tcDat, "I20", "dDI", 10, 10, 1, di->dDi, "Data de registro da DI/DSI/DA");
    C(tcStr, "I21", "xLocDesemb", 1, 60, 1, di->xLocDesemb, "Local de Desembaraço");
    C(tcStr, "I22", "UFDesemb", 2, 2, 1, di->UFDesemb, "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
    // The clearance state is checked even when empty, while UFTerceiro further down is checked
    // only if it was filled in.
    if (!SiglaUFValida(di->UFDesemb))
      Alerta("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", kMsgInvalidoItem);
    C(tcDat, "I23", "dDesemb", 10, 10, 1, di->dDesemb, "Data do Desembaraço Aduaneiro");
    if (V >= 300) {
      C(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspParaCodigo(di->tpViaTransp),
        "Via de Transporte Internacional");
      // The freight surcharge is flagged 1 for sea transport and 0 for other routes, so the
      // transport type decides how an empty amount is treated.
      Money("I23b", "vAFRMM", di->tpViaTransp == tvMaritima ? 1 : 0, di->vAFRMM, "Valor da AFRMM");
      C(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioParaCodigo(di->tpIntermedio),
        "Forma de Importação");
      C(tcStr, "I23d", "CNPJ", 14, 14, 0, di->CNPJ, "CNPJ(MF)");
      C(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di->UFTerceiro, "Sigla da UF");
      if (!di->UFTerceiro.empty() && !SiglaUFValida(di->UFTerceiro))
        Alerta("I23e", "UFTerceiro", "Sigla da UF", kMsgInvalidoItem);
    }
    C(tcStr, "I24", "cExportador", 1, 60, 1, di->cExportador, "Código do exportador");
    for (const TAdiCollectionItem* a : di->adi) {
      G.wGrupo("adi", "I25");
      C(tcInt, "I26", "nAdicao", 1, 3, 0, a->nAdicao, "Numero da Adição");
      C(tcInt, "I27", "nSeqAdic", 1, 5, 1, a->nSeqAdi, "Numero seqüencial do item dentro da adição");
      C(tcStr, "I28", "cFabricante", 1, 60, 1, a->cFabricante, "Fabricante");
      C(tcDe2, "I29", "vDescDI", 0, 15, 0, a->vDescDI, "Valor do desconto do item da DI – adição");
      drawback(a->nDraw);
      G.wGrupo("/adi");
    }
    // Sits inside the loop, so the limit of 999 applies to one declaration and not to the item as
    // a whole. The limit of 100 declarations is tested after the loop.
    if (di->adi.Count() > 999) AlertaMaximo("I25", "adi", 999, "Numero do item");
    G.wGrupo("/DI");
  }
  if (p.DI.Count() > 100) AlertaMaximo("I18", "DI", 100, "Numero do item");

  for (const TdetExportCollectionItem* x : p.detExport) {
    G.wGrupo("detExport", "I50");
    C(tcStr, "I51", "nDraw", 1, 20, 0, x->nDraw, "Número do Drawback");
    if (!TrimView(x->nDraw).empty() && !NumeroDrawbackValido(x->nDraw))
      Alerta("I51", "nDraw", "Número do Drawback", kMsgInvalidoItem);
    // Either value opens the group, and then both are written and checked. With just nRE filled,
    // chNFe still goes through its own tag and validation.
    if (!x->nRE.empty() || !x->chNFe.empty()) {
      G.wGrupo("exportInd", "I52");
      C(tcStr, "I53", "nRE", 0, 12, 1, x->nRE, "Número do Registro de Exportação");
      if (!NumeroRegistroExportacaoValido(x->nRE))
        Alerta("I53", "nRE", "Número do Registro de Exportação", kMsgInvalidoItem);
      C(tcEsp, "I54", "chNFe", 44, 44, 1, FiltrarDigitos(x->chNFe), "Chave de acesso das NF-e referenciadas");
      if (!ChaveAcessoValida(x->chNFe))
        Alerta("I54", "chNFe", "Chave de acesso das NF-e referenciadas", kMsgInvalidoItem);
      C(tcDe4, "I55", "qExport", 0, 15, 1, x->qExport, "Qtde Exportada");
      G.wGrupo("/exportInd");
    }
    G.wGrupo("/detExport");
  }
  if (p.detExport.Count() > 500) AlertaMaximo("I50", "detExport", 500, "Numero do item");

  C(tcStr, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
  C(tcStr, "I31", "nItemPed", 1, 6, 0, FiltrarDigitos(p.nItemPed), "Item do Pedido de Compra da DI – adição");
  C(tcStr, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");

  // From V 400 batch data lives here, for any product. Below that, the same lot, quantity and
  // dates are written inside med instead, and rastro entries are ignored.
  if (V >= 400) {
    for (const TRastroCollectionItem* r : p.rastro) {
      G.wGrupo("rastro", "I80");
      C(tcStr, "I81", "nLote", 1, 20, 1, r->nLote, "Número do Lote do medicamento");
      C(tcDe3, "I82", "qLote", 0, 11, 1, r->qLote, "Quantidade de produto no Lote do medicamento");
      C(tcDat, "I83", "dFab", 10, 10, 1, r->dFab, "Data de fabricação");
      C(tcDat, "I84", "dVal", 10, 10, 1, r->dVal, "Data de validade");
      C(tcStr, "I85", "cAgreg", 1, 20, 0, r->cAgreg, "Código de Agregação");
      G.wGrupo("/rastro");
    }
    if (p.rastro.Count() > 500) AlertaMaximo("I80", "rastro", 500, "Numero do item");
  }

  const TveicProd& v = p.veicProd;
  // The chassis number is the switch for the whole vehicle group: if it is blank, the other
  // vehicle fields are not written, whatever they hold.
  if (!TrimView(v.chassi).empty()) {
    G.wGrupo("veicProd", "J01");
    C(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoParaCodigo(v.tpOP), "Tipo da operação");
    C(tcStr, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
    C(tcStr, "J04", "cCor", 1, 4, 1, v.cCor, "Cor do Veículo");
    C(tcStr, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
    C(tcStr, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
    // One field, two tag names: v.Cilin goes out as cilin with one to four characters from V 200,
    // and as CM3 with exactly four before. CMT and CMKG below share v.CMT in the same way, with
    // nine characters fixed in the older form.
    if (V >= 200) C(tcStr, "J07", "cilin", 1, 4, 1, v.Cilin, "Cilindradas");
    else C(tcStr, "J07", "CM3", 4, 4, 1, v.Cilin, "Cilindradas");
    C(tcStr, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
    C(tcStr, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
    C(tcStr, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
    C(tcStr, "J11", "tpComb", 2, 2, 1, v.tpComb, "Tipo de combustível");
    C(tcStr, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
    if (V >= 200) C(tcStr, "J13", "CMT", 1, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    else C(tcStr, "J13", "CMKG", 9, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    C(tcStr, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
    C(tcInt, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
    C(tcInt, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
    C(tcStr, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
    C(tcInt, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
    C(tcInt, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
    C(tcStr, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
    C(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoParaCodigo(v.condVeic), "Condições do Veículo");
    C(tcStr, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
    // These three tags exist from V 200 and close the group, so they have to stay after cMod.
    if (V >= 200) {
      C(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
      C(tcInt, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
      C(tcInt, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
    }
    G.wGrupo("/veicProd");
  }

  for (const TmedCollectionItem* m : p.med) {
    G.wGrupo("med", "K01");
    if (V >= 400) {
      C(tcStr, "K01a", "cProdANVISA", 6, 13, 1, m->cProdANVISA, "Código de Produto da ANVISA");
      // A six-character code can only be the word "ISENTO", so "123456" raises the alert. The
      // comparison is exact, and "isento" in lower case is refused as well. Other lengths are left
      // to the 6 to 13 range given above.
      if (m->cProdANVISA.size() == 6 && m->cProdANVISA != "ISENTO")
        Alerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
      C(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m->xMotivoIsencao, "Código de Produto da ANVISA");
    } else {
      C(tcStr, "K02", "nLote", 1, 20, 1, m->nLote, "Número do Lote do medicamento");
      C(tcDe3, "K03", "qLote", 0, 11, 1, m->qLote, "Quantidade de produto no Lote do medicamento");
      C(tcDat, "K04", "dFab", 10, 10, 1, m->dFab, "Data de fabricação");
      C(tcDat, "K05", "dVal", 10, 10, 1, m->dVal, "Data de validade");
    }
    C(tcDe2, "K06", "vPMC", 0, 15, 1, m->vPMC, "Preço Máximo ao Consumidor");
    G.wGrupo("/med");
  }
  // The limit depends on V: a second medicine entry already raises the alert at V 400, while
  // earlier layouts allow 500, one entry per batch.
  const int maxMed = V >= 400 ? 1 : 500;
  if (p.med.Count() > maxMed) AlertaMaximo("K01", "med", maxMed, "Numero do item");

  for (const TarmaCollectionItem* a : p.arma) {
    G.wGrupo("arma", "L01");
    C(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaParaCodigo(a->tpArma), "Indicador do tipo de arma de fogo");
    C(tcStr, "L03", "nSerie", 1, 15, 1, a->nSerie, "Número de série");
    C(tcStr, "L04", "nCano", 1, 15, 1, a->nCano, "Numero de série do cano");
    C(tcStr, "L05", "descr", 1, 256, 1, a->descr, "Descrição completa");
    G.wGrupo("/arma");
  }
  if (p.arma.Count() > 500) AlertaMaximo("L01", "arma", 500, "Numero do item");

  // A product code above zero marks the item as fuel; without it none of the fuel data is written.
  if (p.comb.cProdANP > 0) Comb(p.comb);

  C(tcStr, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, "Número do RECOPI");
  // A blank number is normal and is not checked; the tag itself is offered with flag 0.
  if (!TrimView(p.nRECOPI).empty() && !NumeroRECOPIValido(p.nRECOPI))
    Alerta("L109", "nRECOPI", "Número do RECOPI", kMsgInvalidoItem);
}

// Writes the fuel group in one of two shapes, decided further down by V and by whether ICMS
// amounts are present. Product code, description and temperature quantity are common to both.
void TNFeWEscrita::Comb(const TComb& c) {
  // Shared by the fuel group itself and by ICMSCons, which each have their own state of
  // consumption. The state is checked even when empty.
  auto ufCons = [&](const std::string& uf) {
    C(tcStr, "L120", "UFCons", 2, 2, 1, uf, "Sigla da UF de consumo");
    if (!SiglaUFValida(uf)) Alerta("L120", "UFcons", "Sigla da UF de consumo", kMsgInvalidoItem);
  };
  // A lambda because CIDE has a different place in each shape: after UFCons in one, before
  // ICMSComb in the other. It writes nothing when none of its three values is positive.
  auto cide = [&] {
    const TCIDE& d = c.CIDE;
    if (!Positivo(d.qBCProd) && !Positivo(d.vAliqProd) && !Positivo(d.vCIDE)) return;
    G.wGrupo("CIDE", "L105");
    C(tcDe4, "L106", "qBCProd", 1, 16, 1, d.qBCProd, "BC da CIDE");
    C(tcDe4, "L107", "vAliqProd", 1, 15, 1, d.vAliqProd, "Valor da alíquota (em reais)");
    C(tcDe2, "L108", "vCIDE", 1, 15, 1, d.vCIDE, "Valor da CIDE");
    G.wGrupo("/CIDE");
  };
  // LPG blend shares: a share of exactly 100 is written with two decimals.
  auto percGLP = [&](std::string_view id, std::string_view tag, Currency v, std::string_view desc) {
    // Compared on the raw scaled amount, so only exactly 100 takes the first branch; 99.9999 goes
    // out with tcDe4. The occurrence flag changes too, 0 for exactly 100 and 1 otherwise.
    if (v.raw == 100 * Currency::kScale) C(tcDe2, id, tag, 1, 7, 0, v, desc);
    else C(tcDe4, id, tag, 1, 7, 1, v, desc);
  };

  G.wGrupo("comb", "L01");
  C(tcInt, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
  if (V >= 400) {
    C(tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
    // The three blend shares and the starting value are written for this one product code. For
    // another code they are left out even if filled.
    if (c.cProdANP == 210203001) {
      percGLP("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percGLP("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percGLP("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      C(tcDe2, "LA03d", "vPart", 1, 15, 1, c.vPart, "Valor de partida");
    }
  } else {
    C(tcDe4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
  }
  if (!TrimView(c.CODIF).empty())
    C(tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
  // Tests for non-zero rather than positive, so a negative quantity is written too.
  if (c.qTemp.raw != 0)
    C(tcDe4, "L104", "qTemp", 1, 16, 1, c.qTemp, "Quantidade de combustível faturada à temperatura ambiente.");

  // True if any of the eight ICMS amounts is positive. A filled k.UFcons does not count here, so a
  // consumption state on its own cannot select the older shape.
  const bool valoresICMS = Positivo(c.ICMS.vBCICMS) || Positivo(c.ICMS.vICMS) ||
                           Positivo(c.ICMS.vBCICMSST) || Positivo(c.ICMS.vICMSST) ||
                           Positivo(c.ICMSInter.vBCICMSSTDest) || Positivo(c.ICMSInter.vICMSSTDest) ||
                           Positivo(c.ICMSCons.vBCICMSSTCons) || Positivo(c.ICMSCons.vICMSSTCons);
  // From V 200 this branch is always taken and the ICMS amounts of the fuel are not written. Below
  // 200 it is taken only when those amounts are missing: V 110 with vICMS 5.00 goes to the other
  // branch, V 110 with no amounts stays here.
  if (V >= 200 || !valoresICMS) {
    ufCons(c.UFcons);
    cide();
    // The pump readings need a nozzle number above zero and exist in this shape only.
    if (c.encerrante.nBico > 0) {
      const Tencerrante& e = c.encerrante;
      G.wGrupo("encerrante", "LA11");
      C(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
      C(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
      C(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
      C(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
      C(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
      G.wGrupo("/encerrante");
    }
  } else {
    cide();
    // Always written in this shape, with zeros where needed, because valoresICMS may be true
    // through the interstate or consumption amounts alone.
    G.wGrupo("ICMSComb", "L109");
    Money("L110", "vBCICMS", 1, c.ICMS.vBCICMS, "BC do ICMS");
    Money("L111", "vICMS", 1, c.ICMS.vICMS, "Valor do ICMS");
    Money("L112", "vBCICMSST", 1, c.ICMS.vBCICMSST, "BC do ICMS ST retido");
    Money("L113", "vICMSST", 1, c.ICMS.vICMSST, "Valor do ICMS Substituição Tributaria");
    G.wGrupo("/ICMSComb");
    if (Positivo(c.ICMSInter.vBCICMSSTDest) || Positivo(c.ICMSInter.vICMSSTDest)) {
      G.wGrupo("ICMSInter", "L114");
      Money("L115", "vBCICMSSTDest", 1, c.ICMSInter.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
      Money("L116", "vICMSSTDest", 1, c.ICMSInter.vICMSSTDest,
            "Valor do ICMS Substituição Tributaria da UF de Destino");
      G.wGrupo("/ICMSInter");
    }
    const TICMSCons& k = c.ICMSCons;
    // Here the state alone is enough to open the group, since ICMSComb has already been chosen by
    // some other amount.
    if (Positivo(k.vBCICMSSTCons) || Positivo(k.vICMSSTCons) || !TrimView(k.UFcons).empty()) {
      G.wGrupo("ICMSCons", "L117");
      Money("L118", "vBCICMSSTCons", 1, k.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
      Money("L119", "vICMSSTCons", 1, k.vICMSSTCons, "Valor do ICMS Substituição Tributaria da UF de Consumo");
      ufCons(k.UFcons);
      G.wGrupo("/ICMSCons");
    }
  }
  G.wGrupo("/comb");
}
