// The sections that follow the items in the NF-e INI layout: totals, transport
// with trailers, volumes and seals, billing, payments, the intermediary,
// additional information, export, purchase, sugar cane, the technical contact
// and, written only, the authorisation protocol.

#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuNFeIniTabela.h"

namespace VURuNFeIni {
namespace {

using C = Col<TNFe>;

// Like the other tables here, this one is built on the first call and then shared by reference.
// The first key in a row is tried first when reading and is also the one written: a file holding
// just "ValorNota" fills vNF and is written back as "vNF". Decimal rows default to "0", so reading
// a missing section sets these totals to zero instead of leaving them as they were.
const Tabela<TNFe>& TabelaTotal() {
  static const Tabela<TNFe> t = {
      C::Decimal("vBC|BaseICMS", CAMPO(Total.ICMSTot.vBC)),
      C::Decimal("vICMS|ValorICMS", CAMPO(Total.ICMSTot.vICMS)),
      C::Decimal("vICMSDeson", CAMPO(Total.ICMSTot.vICMSDeson)),
      C::Decimal("vFCP|ValorFCP", CAMPO(Total.ICMSTot.vFCP)),
      C::Decimal("vICMSUFDest", CAMPO(Total.ICMSTot.vICMSUFDest)),
      C::Decimal("vICMSUFRemet", CAMPO(Total.ICMSTot.vICMSUFRemet)),
      C::Decimal("vFCPUFDest", CAMPO(Total.ICMSTot.vFCPUFDest)),
      C::Decimal("vBCST|BaseICMSSubstituicao", CAMPO(Total.ICMSTot.vBCST)),
      C::Decimal("vST|ValorICMSSubstituicao", CAMPO(Total.ICMSTot.vST)),
      C::Decimal("vFCPST|ValorFCPST", CAMPO(Total.ICMSTot.vFCPST)),
      C::Decimal("vFCPSTRet|ValorFCPSTRet", CAMPO(Total.ICMSTot.vFCPSTRet)),
      C::Decimal("vProd|ValorProduto", CAMPO(Total.ICMSTot.vProd)),
      C::Decimal("vFrete|ValorFrete", CAMPO(Total.ICMSTot.vFrete)),
      C::Decimal("vSeg|ValorSeguro", CAMPO(Total.ICMSTot.vSeg)),
      C::Decimal("vDesc|ValorDesconto", CAMPO(Total.ICMSTot.vDesc)),
      C::Decimal("vII|ValorII", CAMPO(Total.ICMSTot.vII)),
      C::Decimal("vIPI|ValorIPI", CAMPO(Total.ICMSTot.vIPI)),
      C::Decimal("vIPIDevol|ValorIPIDevol", CAMPO(Total.ICMSTot.vIPIDevol)),
      C::Decimal("vPIS|ValorPIS", CAMPO(Total.ICMSTot.vPIS)),
      C::Decimal("vCOFINS|ValorCOFINS", CAMPO(Total.ICMSTot.vCOFINS)),
      C::Decimal("vOutro|ValorOutrasDespesas", CAMPO(Total.ICMSTot.vOutro)),
      C::Decimal("vNF|ValorNota", CAMPO(Total.ICMSTot.vNF)),
      C::Decimal("vTotTrib", CAMPO(Total.ICMSTot.vTotTrib)),
  };
  return t;
}

// Several keys, such as vBC, vPIS and vOutro, also appear in TabelaTotal; the section name is what
// keeps the two sets apart. A missing dCompet takes "0", which reads as no date, and a missing
// cRegTrib takes code "1".
const Tabela<TNFe>& TabelaISSQNtot() {
  static const Tabela<TNFe> t = {
      C::Decimal("vServ|ValorServicos", CAMPO(Total.ISSQNtot.vServ)),
      C::Decimal("vBC|ValorBaseISS", CAMPO(Total.ISSQNtot.vBC)),
      C::Decimal("vISS|ValorISSQN", CAMPO(Total.ISSQNtot.vISS)),
      C::Decimal("vPIS|ValorPISISS", CAMPO(Total.ISSQNtot.vPIS)),
      C::Decimal("vCOFINS|ValorCONFINSISS", CAMPO(Total.ISSQNtot.vCOFINS)),
      C::DataHora("dCompet", CAMPO(Total.ISSQNtot.dCompet)),
      C::Decimal("vDeducao", CAMPO(Total.ISSQNtot.vDeducao)),
      C::Decimal("vOutro", CAMPO(Total.ISSQNtot.vOutro)),
      C::Decimal("vDescIncond", CAMPO(Total.ISSQNtot.vDescIncond)),
      C::Decimal("vDescCond", CAMPO(Total.ISSQNtot.vDescCond)),
      C::Decimal("vISSRet", CAMPO(Total.ISSQNtot.vISSRet)),
      C::Codigo("cRegTrib", CAMPO(Total.ISSQNtot.cRegTrib), CodigoParaRegTribISSQN, RegTribISSQNParaCodigo, "1"),
  };
  return t;
}

const Tabela<TNFe>& TabelaRetTrib() {
  static const Tabela<TNFe> t = {
      C::Decimal("vRetPIS", CAMPO(Total.retTrib.vRetPIS)),       C::Decimal("vRetCOFINS", CAMPO(Total.retTrib.vRetCOFINS)),
      C::Decimal("vRetCSLL", CAMPO(Total.retTrib.vRetCSLL)),     C::Decimal("vBCIRRF", CAMPO(Total.retTrib.vBCIRRF)),
      C::Decimal("vIRRF", CAMPO(Total.retTrib.vIRRF)),           C::Decimal("vBCRetPrev", CAMPO(Total.retTrib.vBCRetPrev)),
      C::Decimal("vRetPrev", CAMPO(Total.retTrib.vRetPrev)),
  };
  return t;
}

// One section holds four parts of the transport group: freight mode, carrier, retained tax and
// vehicle. The keys must therefore stay distinct among all of them, which is why the vehicle's
// state is "UFPlaca" beside the carrier's "UF", and why bare fallbacks such as "Valor" and
// "Aliquota" are already taken by the retained tax.
const Tabela<TNFe>& TabelaTransportador() {
  static const Tabela<TNFe> t = {
      C::Codigo("modFrete|FretePorConta", CAMPO(Transp.modFrete), CodigoParaModalidadeFrete,
                ModalidadeFreteParaCodigo, "0"),
      C::Texto("CNPJCPF", CAMPO(Transp.Transporta.CNPJCPF)),
      C::Texto("xNome|NomeRazao", CAMPO(Transp.Transporta.xNome)),
      C::Texto("IE", CAMPO(Transp.Transporta.IE)),
      C::Texto("xEnder|Endereco", CAMPO(Transp.Transporta.xEnder)),
      C::Texto("xMun|Cidade", CAMPO(Transp.Transporta.xMun)),
      C::Texto("UF", CAMPO(Transp.Transporta.UF)),
      C::Decimal("vServ|ValorServico", CAMPO(Transp.retTransp.vServ)),
      C::Decimal("vBCRet|ValorBase", CAMPO(Transp.retTransp.vBCRet)),
      C::Decimal("pICMSRet|Aliquota", CAMPO(Transp.retTransp.pICMSRet)),
      C::Decimal("vICMSRet|Valor", CAMPO(Transp.retTransp.vICMSRet)),
      C::Texto("CFOP", CAMPO(Transp.retTransp.CFOP)),
      C::Inteiro("cMunFG|CidadeCod", CAMPO(Transp.retTransp.cMunFG)),
      C::Texto("Placa", CAMPO(Transp.veicTransp.placa)),
      C::Texto("UFPlaca", CAMPO(Transp.veicTransp.UF)),
      C::Texto("RNTC", CAMPO(Transp.veicTransp.RNTC)),
      C::Texto("vagao", CAMPO(Transp.vagao)),
      C::Texto("balsa", CAMPO(Transp.balsa)),
  };
  return t;
}

const Tabela<TreboqueCollectionItem>& TabelaReboque() {
  using T = Col<TreboqueCollectionItem>;
  static const Tabela<TreboqueCollectionItem> t = {T::Texto("placa", CAMPO(placa)), T::Texto("UF", CAMPO(UF)),
                                                   T::Texto("RNTC", CAMPO(RNTC))};
  return t;
}

// LerVolumes repeats these keys in its test for whether a volume exists. A row added here alone
// would be read for volumes opened by another key, but could not open one by itself.
const Tabela<TVolCollectionItem>& TabelaVolume() {
  using T = Col<TVolCollectionItem>;
  static const Tabela<TVolCollectionItem> t = {
      T::Inteiro("qVol|Quantidade", CAMPO(qVol)),
      T::Texto("esp|Especie", CAMPO(esp)),
      T::Texto("Marca", CAMPO(marca)).Escrever("marca"),
      T::Texto("nVol|Numeracao", CAMPO(nVol)),
      T::Decimal("pesoL|PesoLiquido", CAMPO(pesoL)),
      T::Decimal("pesoB|PesoBruto", CAMPO(pesoB)),
  };
  return t;
}

const Tabela<TNFe>& TabelaFatura() {
  static const Tabela<TNFe> t = {
      C::Texto("nFat|Numero", CAMPO(Cobr.Fat.nFat)),
      C::Decimal("vOrig|ValorOriginal", CAMPO(Cobr.Fat.vOrig)),
      C::Decimal("vDesc|ValorDesconto", CAMPO(Cobr.Fat.vDesc)),
      C::Decimal("vLiq|ValorLiquido", CAMPO(Cobr.Fat.vLiq)),
  };
  return t;
}

// dVenc accepts a time when read but is written as the date alone, so a due date of 10/05/2024
// 14:30:00 goes out as 10/05/2024.
const Tabela<TDupCollectionItem>& TabelaDuplicata() {
  using T = Col<TDupCollectionItem>;
  static const Tabela<TDupCollectionItem> t = {T::Texto("nDup|Numero", CAMPO(nDup)),
                                               T::Data("dVenc|DataVencimento", CAMPO(dVenc)),
                                               T::Decimal("vDup|Valor", CAMPO(vDup))};
  return t;
}

// The "" default of tpag is not reached from LerPagamentos, which stops before this table when
// tpag is missing or empty. For indPag and tpIntegra a missing key does send the empty text to the
// converter. vTroco has no row because it is a field of the list, not of one payment.
const Tabela<TpagCollectionItem>& TabelaPagamento() {
  using T = Col<TpagCollectionItem>;
  static const Tabela<TpagCollectionItem> t = {
      T::Codigo("tpag", CAMPO(tPag), CodigoParaFormaPagamento, FormaPagamentoParaCodigo, "").Escrever("tPag"),
      T::Texto("xPag", CAMPO(xPag)),
      T::Decimal("vPag", CAMPO(vPag)),
      T::Codigo("indPag", CAMPO(indPag), CodigoParaIndicadorPagamento, IndicadorPagamentoParaCodigo, ""),
      T::Codigo("tpIntegra", CAMPO(tpIntegra), CodigoParaTpIntegra, TpIntegraParaCodigo, ""),
      T::Texto("CNPJ", CAMPO(CNPJ)),
      T::Codigo("tBand", CAMPO(tBand), CodigoParaBandeiraCartao, BandeiraCartaoParaCodigo, "99"),
      T::Texto("cAut", CAMPO(cAut)),
  };
  return t;
}

const Tabela<TNFe>& TabelaIntermediador() {
  static const Tabela<TNFe> t = {C::Texto("CNPJ", CAMPO(infIntermed.CNPJ)),
                                 C::Texto("idCadIntTran", CAMPO(infIntermed.idCadIntTran))};
  return t;
}

const Tabela<TNFe>& TabelaDadosAdicionais() {
  static const Tabela<TNFe> t = {C::Texto("infAdFisco|Fisco", CAMPO(InfAdic.infAdFisco)),
                                 C::Texto("infCpl|Complemento", CAMPO(InfAdic.infCpl))};
  return t;
}

// Serves both the obsCont and obsFisco lists, so a change to a row affects the two of them in both
// directions.
const Tabela<TObservacaoNFe>& TabelaObservacao() {
  using T = Col<TObservacaoNFe>;
  static const Tabela<TObservacaoNFe> t = {T::Texto("xCampo|Campo", CAMPO(xCampo)),
                                           T::Texto("xTexto|Texto", CAMPO(xTexto))};
  return t;
}

const Tabela<TprocRefCollectionItem>& TabelaProcesso() {
  using T = Col<TprocRefCollectionItem>;
  static const Tabela<TprocRefCollectionItem> t = {
      T::Texto("nProc", CAMPO(nProc)),
      T::Codigo("indProc", CAMPO(indProc), CodigoParaIndicadorProcesso, IndicadorProcessoParaCodigo, "0"),
  };
  return t;
}

const Tabela<TNFe>& TabelaExporta() {
  static const Tabela<TNFe> t = {
      C::Texto("UFembarq", CAMPO(exporta.UFembarq)),       C::Texto("xLocEmbarq", CAMPO(exporta.xLocEmbarq)),
      C::Texto("UFSaidaPais", CAMPO(exporta.UFSaidaPais)), C::Texto("xLocExporta", CAMPO(exporta.xLocExporta)),
      C::Texto("xLocDespacho", CAMPO(exporta.xLocDespacho)),
  };
  return t;
}

const Tabela<TNFe>& TabelaCompra() {
  static const Tabela<TNFe> t = {C::Texto("xNEmp", CAMPO(compra.xNEmp)), C::Texto("xPed", CAMPO(compra.xPed)),
                                 C::Texto("xCont", CAMPO(compra.xCont))};
  return t;
}

// The quantities are plain doubles and keep the places they were read with, while the money values
// are Currency and round to four.
const Tabela<TNFe>& TabelaCana() {
  static const Tabela<TNFe> t = {
      C::Texto("safra", CAMPO(cana.safra)),         C::Texto("ref", CAMPO(cana.ref)),
      C::Flutuante("qTotMes", CAMPO(cana.qTotMes)), C::Flutuante("qTotAnt", CAMPO(cana.qTotAnt)),
      C::Flutuante("qTotGer", CAMPO(cana.qTotGer)), C::Decimal("vFor", CAMPO(cana.vFor)),
      C::Decimal("vTotDed", CAMPO(cana.vTotDed)),   C::Decimal("vLiqFor", CAMPO(cana.vLiqFor)),
  };
  return t;
}

// The day is strict: a text that is not an integer raises the conversion error and stops the
// reading, where an Inteiro row would have fallen back to its default. The quantity has no such
// check.
const Tabela<TForDiaCollectionItem>& TabelaForDia() {
  using T = Col<TForDiaCollectionItem>;
  static const Tabela<TForDiaCollectionItem> t = {T::Estrito("dia", CAMPO(dia)), T::Decimal("qtde", CAMPO(qtde))};
  return t;
}

const Tabela<TDeducCollectionItem>& TabelaDeducao() {
  using T = Col<TDeducCollectionItem>;
  static const Tabela<TDeducCollectionItem> t = {T::Texto("xDed", CAMPO(xDed)), T::Decimal("vDed", CAMPO(vDed))};
  return t;
}

const Tabela<TNFe>& TabelaRespTec() {
  static const Tabela<TNFe> t = {C::Texto("CNPJ", CAMPO(infRespTec.CNPJ)),
                                 C::Texto("xContato", CAMPO(infRespTec.xContato)),
                                 C::Texto("email", CAMPO(infRespTec.email)), C::Texto("fone", CAMPO(infRespTec.fone))};
  return t;
}

// Written for the other program's information; never read back.
const Tabela<TNFe>& TabelaProtocolo() {
  // NaoLido() clears the read keys after the builder has copied the first one into Escrita, so
  // each row still has a name to be written under, and LerSecao would skip it.
  static const Tabela<TNFe> t = {
      C::Codigo("tpAmb", CAMPO(procNFe.tpAmb), CodigoParaTipoAmbiente, TipoAmbienteParaCodigo, "").NaoLido(),
      C::Texto("verAplic", CAMPO(procNFe.verAplic)).NaoLido(),
      C::Texto("chNFe", CAMPO(procNFe.chNFe)).NaoLido(),
      C::DataHora("dhRecbto", CAMPO(procNFe.dhRecbto)).NaoLido(),
      C::Texto("nProt", CAMPO(procNFe.nProt)).NaoLido(),
      C::Texto("digVal", CAMPO(procNFe.digVal)).NaoLido(),
      C::Inteiro("cStat", CAMPO(procNFe.cStat)).NaoLido(),
      C::Texto("xMotivo", CAMPO(procNFe.xMotivo)).NaoLido(),
  };
  return t;
}

// A list whose entries are numbered sections, each read while its end key holds
// a value other than "FIM".
template <class L, class G>
void LerLista(const TMemIniFile& ini, const std::string& Prefixo, std::string_view Fim_, L& Lista,
              const Tabela<G>& T) {
  // Numbering starts at 001 and must have no gaps: with Reboque001 and Reboque003 present, the
  // missing 002 ends the list after one trailer.
  for (int i = 1;; ++i) {
    const std::string s = Prefixo + Num(i);
    // "FIM" as the default makes a missing section end the loop just as an explicit mark does. The
    // test has to come before New(), or each list would gain a blank entry at its end.
    if (Fim(Valor(ini, s, Fim_, "FIM"))) break;
    // G is deduced from the table and L from the list, and naming G here lets the entry be of any
    // type that converts to G&.
    LerSecao<G>(ini, s, T, *Lista.New());
  }
}

// Position 0 goes to section 001, matching where LerLista starts. Entries are written whatever
// they hold, so one with an empty end key, such as a trailer without a plate, will end the list
// when the text is read again.
template <class L, class G>
void GravarLista(TMemIniFile& ini, const std::string& Prefixo, const L& Lista, const Tabela<G>& T) {
  for (int i = 0; i < Lista.Count(); ++i) GravarSecao<G>(ini, Prefixo + Num(i + 1), T, *Lista.Items(i));
}

// A volume has no single required key, so any non-empty value among its six fields opens one.
// "FIM" has no special meaning in this test, and "0" counts as a value: since the writer always
// gives qVol a number, a written volume is found again even when its other fields are blank.
void LerVolumes(const TMemIniFile& ini, TNFe& n) {
  for (int i = 1;; ++i) {
    // The name is chosen anew for each number, so Volume001 may be followed by vol002. If both
    // names exist for one number, the first is used even when it is empty.
    const std::string s = SecaoOu(ini, "Volume" + Num(i), "vol" + Num(i));
    bool algum = false;
    for (const char* c : {"qVol|Quantidade", "esp|Especie", "Marca", "nVol|Numeracao", "pesoL|PesoLiquido",
                          "pesoB|PesoBruto"})
      algum = algum || !Valor(ini, s, c, "").empty();
    if (!algum) break;
    TVolCollectionItem& v = *n.Transp.Vol.New();
    LerSecao(ini, s, TabelaVolume(), v);
    // Seal numbers restart for each volume and follow the volume's own number: the first seal of
    // the second volume is in "Lacre002001". Both parts need their three digits, or volume 1 with
    // seal 11 and volume 11 with seal 1 would share a name.
    for (int m = 1;; ++m) {
      const std::string sl = SecaoOu(ini, "lacres" + Num(i) + Num(m), "Lacre" + Num(i) + Num(m));
      const std::string lacre = ini.ReadString(sl, "nLacre", "FIM");
      if (Fim(lacre)) break;
      v.Lacres.New()->nLacre = lacre;
    }
  }
}

void LerPagamentos(const TMemIniFile& ini, TNFe& n) {
  for (int i = 1;; ++i) {
    const std::string s = "pag" + Num(i);
    if (Fim(ini.ReadString(s, "tpag", "FIM"))) break;
    LerSecao(ini, s, TabelaPagamento(), *n.pag.New());
    // The change belongs to the whole list: the last positive value wins.
    const Currency troco = DecimalDe(ini.ReadString(s, "vTroco", "0"));
    // A zero or missing vTroco leaves the earlier value alone: with 5,00 in pag001 and nothing in
    // pag002, the change stays 5,00.
    if (troco.raw > 0) n.pag.vTroco = troco;
  }
}

}  // namespace

// Sections read without a test overwrite their fields with defaults when absent; the groups behind
// a test (exporta, compra, infRespTec) keep what n already held. None of the list readers empties
// its list first, so n should arrive with these lists empty.
void LerFechamento(const TMemIniFile& ini, TNFe& n) {
  LerSecao(ini, "Total", TabelaTotal(), n);
  LerSecao(ini, "ISSQNtot", TabelaISSQNtot(), n);
  LerSecao(ini, "retTrib", TabelaRetTrib(), n);
  // The choice is for the whole section: once "Transportador" exists, no key is looked up in
  // "transp".
  LerSecao(ini, SecaoOu(ini, "Transportador", "transp"), TabelaTransportador(), n);
  LerLista(ini, "Reboque", "placa", n.Transp.Reboque, TabelaReboque());
  LerVolumes(ini, n);
  LerSecao(ini, SecaoOu(ini, "Fatura", "fat"), TabelaFatura(), n);
  // Written out because LerLista takes one prefix, while here each number may be under either of
  // two names.
  for (int i = 1;; ++i) {
    const std::string s = SecaoOu(ini, "Duplicata" + Num(i), "dup" + Num(i));
    if (Fim(Valor(ini, s, "nDup|Numero", "FIM"))) break;
    LerSecao(ini, s, TabelaDuplicata(), *n.Cobr.Dup.New());
  }
  LerPagamentos(ini, n);
  LerSecao(ini, "infIntermed", TabelaIntermediador(), n);
  LerSecao(ini, SecaoOu(ini, "DadosAdicionais", "infAdic"), TabelaDadosAdicionais(), n);
  for (int i = 1;; ++i) {
    // The second name is the one GravarFechamento writes. Its number keeps it apart from the
    // unnumbered "infAdic" section read just above.
    const std::string s = SecaoOu(ini, "obsCont" + Num(i), "InfAdic" + Num(i));
    if (Fim(Valor(ini, s, "xCampo|Campo", "FIM"))) break;
    LerSecao<TObservacaoNFe>(ini, s, TabelaObservacao(), *n.InfAdic.obsCont.New());
  }
  LerLista(ini, "obsFisco", "xCampo|Campo", n.InfAdic.obsFisco, TabelaObservacao());
  LerLista(ini, "procRef", "nProc", n.InfAdic.procRef, TabelaProcesso());
  // The writer always writes UFembarq, empty when only the country exit is
  // known, so an empty UFembarq falls back to UFSaidaPais for the test.
  std::string embarque = ini.ReadString("exporta", "UFembarq", "");
  // With UFembarq empty and UFSaidaPais "SP" the group is read; with both missing the default
  // "FIM" leaves it out.
  if (embarque.empty()) embarque = ini.ReadString("exporta", "UFSaidaPais", "FIM");
  if (!Fim(embarque)) LerSecao(ini, "exporta", TabelaExporta(), n);
  // Any one of the three keys is enough here, which is wider than the writer's test: a purchase
  // holding just xPed is read but not written back.
  if (!ini.ReadString("compra", "xNEmp", "").empty() || !ini.ReadString("compra", "xPed", "").empty() ||
      !ini.ReadString("compra", "xCont", "").empty())
    LerSecao(ini, "compra", TabelaCompra(), n);
  LerSecao(ini, "cana", TabelaCana(), n);
  LerLista(ini, "forDia", "dia", n.cana.fordia, TabelaForDia());
  LerLista(ini, "deduc", "xDed", n.cana.deduc, TabelaDeducao());
  // Existence alone is tested, so a section with no keys still sets the four fields to empty text.
  if (ini.SectionExists("infRespTec")) LerSecao(ini, "infRespTec", TabelaRespTec(), n);
}

// Uses the first key of each row and one fixed name per section, so a file read with older
// spellings comes out with a single set. Nothing is removed from ini: if it already holds dup or
// pag sections beyond the new count, a later read would run on into them.
void GravarFechamento(TMemIniFile& ini, const TNFe& n) {
  GravarSecao(ini, "Total", TabelaTotal(), n);
  GravarSecao(ini, "ISSQNtot", TabelaISSQNtot(), n);
  GravarSecao(ini, "retTrib", TabelaRetTrib(), n);
  GravarSecao(ini, "Transportador", TabelaTransportador(), n);
  GravarLista(ini, "Reboque", n.Transp.Reboque, TabelaReboque());
  for (int i = 0; i < n.Transp.Vol.Count(); ++i) {
    const TVolCollectionItem& v = *n.Transp.Vol.Items(i);
    // The volume and its seals are numbered from the same index, and the reader relies on that to
    // match them.
    GravarSecao(ini, "Volume" + Num(i + 1), TabelaVolume(), v);
    for (int m = 0; m < v.Lacres.Count(); ++m)
      ini.WriteString("Lacre" + Num(i + 1) + Num(m + 1), "nLacre", v.Lacres.Items(m)->nLacre);
  }
  GravarSecao(ini, "Fatura", TabelaFatura(), n);
  GravarLista(ini, "Duplicata", n.Cobr.Dup, TabelaDuplicata());
  GravarLista(ini, "pag", n.pag, TabelaPagamento());
  // Written once, into the last payment's section.
  if (n.pag.Count() > 0) ini.WriteString("pag" + Num(n.pag.Count()), "vTroco", TextoDecimal(n.pag.vTroco));
  GravarSecao(ini, "infIntermed", TabelaIntermediador(), n);
  GravarSecao(ini, "DadosAdicionais", TabelaDadosAdicionais(), n);
  for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i)
    GravarSecao<TObservacaoNFe>(ini, "InfAdic" + Num(i + 1), TabelaObservacao(), *n.InfAdic.obsCont.Items(i));
  for (int i = 0; i < n.InfAdic.obsFisco.Count(); ++i)
    GravarSecao<TObservacaoNFe>(ini, "ObsFisco" + Num(i + 1), TabelaObservacao(), *n.InfAdic.obsFisco.Items(i));
  GravarLista(ini, "procRef", n.InfAdic.procRef, TabelaProcesso());
  // Either state is enough, the same pair the reader tests. With just UFSaidaPais set, UFembarq is
  // written empty and the reader falls back to the other key.
  if (!n.exporta.UFembarq.empty() || !n.exporta.UFSaidaPais.empty()) GravarSecao(ini, "Exporta", TabelaExporta(), n);
  // A purchase without a commitment note is left out, whatever else it holds.
  if (!n.compra.xNEmp.empty()) GravarSecao(ini, "Compra", TabelaCompra(), n);
  // Written without a test, so a note with no sugar cane data still gets this section with zeros
  // and empty texts.
  GravarSecao(ini, "cana", TabelaCana(), n);
  GravarLista(ini, "forDia", n.cana.fordia, TabelaForDia());
  GravarLista(ini, "deduc", n.cana.deduc, TabelaDeducao());
  // All four rows are written even when empty, so the reader's existence test holds for any text
  // produced here.
  GravarSecao(ini, "infRespTec", TabelaRespTec(), n);
  GravarSecao(ini, "procNFe", TabelaProtocolo(), n);
}

}  // namespace VURuNFeIni
