#pragma once
// The groups that follow the items: totals (W), transport (X), billing (Y),
// payments (YA), intermediary (YB), additional information (Z), export (ZA),
// purchase (ZB), sugar-cane supply (ZC), the technical responsible (ZD) and the
// NFC-e supplement (ZX). The model computes no total: the caller fills them.

#include <string>

#include "VURuConversaoNFe.h"
#include "VURuNFeLista.h"

// W02: totals of ICMS and of the note.
struct TICMSTot : TGrupoNFe<TICMSTot> {
  Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST,
      vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS,
      vOutro, vNF, vTotTrib;
};

// W17: service totals.
struct TISSQNtot : TGrupoNFe<TISSQNtot> {
  Currency vServ, vBC, vISS, vPIS, vCOFINS;
  TDateTime dCompet = 0;
  Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
  TVURuRegTribISSQN cRegTrib = RTISSMicroempresaMunicipal;
};

// W23: withheld taxes.
struct TretTrib : TGrupoNFe<TretTrib> {
  Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

struct TTotal : TGrupoNFe<TTotal> {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
};

// The carrier.
struct TTransporta : TGrupoNFe<TTransporta> {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;
};

// ICMS withheld on the transport service.
struct TretTransp : TGrupoNFe<TretTransp> {
  Currency vServ, vBCRet, pICMSRet, vICMSRet;
  std::string CFOP;
  int cMunFG = 0;
};

// A vehicle or a trailer.
struct TVeiculoNFe {
  std::string placa;
  std::string UF;
  std::string RNTC;
};

struct TveicTransp : TVeiculoNFe, TGrupoNFe<TveicTransp> {};
struct TreboqueCollectionItem : TVeiculoNFe, TGrupoNFe<TreboqueCollectionItem> {};
using TreboqueCollection = TNFeLista<TreboqueCollectionItem>;

struct TLacresCollectionItem : TGrupoNFe<TLacresCollectionItem> {
  std::string nLacre;
};
using TLacresCollection = TNFeLista<TLacresCollectionItem>;

struct TVolCollectionItem : TGrupoNFe<TVolCollectionItem> {
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL, pesoB;
  TLacresCollection Lacres;
};
using TVolCollection = TNFeLista<TVolCollectionItem>;

struct TTransp : TGrupoNFe<TTransp> {
  TVURuModalidadeFrete modFrete = mfContaEmitente;
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection Vol;
  TreboqueCollection Reboque;
  std::string vagao;
  std::string balsa;
};

// The invoice.
struct TFat : TGrupoNFe<TFat> {
  std::string nFat;
  Currency vOrig, vDesc, vLiq;
};

// An instalment.
struct TDupCollectionItem : TGrupoNFe<TDupCollectionItem> {
  std::string nDup;
  TDateTime dVenc = 0;
  Currency vDup;
};
using TDupCollection = TNFeLista<TDupCollectionItem>;

struct TCobr : TGrupoNFe<TCobr> {
  TFat Fat;
  TDupCollection Dup;
};

// YA: one payment.
struct TpagCollectionItem : TGrupoNFe<TpagCollectionItem> {
  TVURuIndicadorPagamento indPag = ipNenhum;  // no indicator
  TVURuFormaPagamento tPag = fpDinheiro;
  std::string xPag;
  Currency vPag;
  TtpIntegra tpIntegra = tiNaoInformado;
  std::string CNPJ;  // of the card acquirer
  TVURuBandeiraCartao tBand = bcVisa;
  std::string cAut;  // authorisation code of the card transaction
};

// The payments and the change given; copying copies both.
class TpagCollection : public TNFeLista<TpagCollectionItem> {
 public:
  Currency vTroco;

  void Assign(const TpagCollection& Source) { *this = Source; }
};

// YB: the marketplace or intermediary of the sale.
struct TinfIntermed : TGrupoNFe<TinfIntermed> {
  std::string CNPJ;
  std::string idCadIntTran;  // the buyer's registration at the intermediary
};

// A free field for the taxpayer (obsCont) or for the tax office (obsFisco).
struct TObservacaoNFe {
  std::string xCampo;
  std::string xTexto;
};

struct TobsContCollectionItem : TObservacaoNFe, TGrupoNFe<TobsContCollectionItem> {};
using TobsContCollection = TNFeLista<TobsContCollectionItem>;
struct TobsFiscoCollectionItem : TObservacaoNFe, TGrupoNFe<TobsFiscoCollectionItem> {};
using TobsFiscoCollection = TNFeLista<TobsFiscoCollectionItem>;

// A referenced process.
struct TprocRefCollectionItem : TGrupoNFe<TprocRefCollectionItem> {
  std::string nProc;
  TVURuIndicadorProcesso indProc = ipSEFAZ;
};
using TprocRefCollection = TNFeLista<TprocRefCollectionItem>;

struct TInfAdic : TGrupoNFe<TInfAdic> {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

// ZA: export. The writer writes UFembarq and xLocEmbarq before layout 3.10, the
// other three from 3.10 on.
struct TExporta : TGrupoNFe<TExporta> {
  std::string UFembarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;
};

// ZB: purchase.
struct TCompra : TGrupoNFe<TCompra> {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

struct TForDiaCollectionItem : TGrupoNFe<TForDiaCollectionItem> {
  int dia = 0;
  Currency qtde;
};
using TForDiaCollection = TNFeLista<TForDiaCollectionItem>;

struct TDeducCollectionItem : TGrupoNFe<TDeducCollectionItem> {
  std::string xDed;
  Currency vDed;
};
using TDeducCollection = TNFeLista<TDeducCollectionItem>;

// ZC: sugar-cane supply. The monthly and grand totals are doubles, not decimals.
struct TCana : TGrupoNFe<TCana> {
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor, vTotDed, vLiqFor;
};

// ZD: the technical responsible for the issuing software. idCSRT and hashCSRT
// hold what the reader found; the writer takes the identifier and code from its
// settings and computes the hash itself.
struct TinfRespTec : TGrupoNFe<TinfRespTec> {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;
};

// ZX: the NFC-e supplement.
struct TinfNFeSupl : TGrupoNFe<TinfNFeSupl> {
  std::string qrCode;    // the whole QR-code content
  std::string urlChave;  // query address printed on the receipt
};
