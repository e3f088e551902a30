#pragma once
// The items of an NF-e or NFC-e (group H, det) with their product data (group I,
// prod) and the product's special groups: import declarations, export details,
// batch traceability, new vehicle, medicine, weapon and fuel. The layout lets a
// product carry only one of vehicle, medicine, weapon, fuel or RECOPI; the model
// does not enforce it, the writer writes what is filled.
//
// Quantities are four-place decimals (Currency); the unit values vUnCom and
// vUnTrib are doubles, since the layout lets them carry ten decimals. CFOP, NCM,
// CEST and EXTIPI are texts so leading zeros stay.

#include <string>

#include "VURuConversaoNFe.h"
#include "VURuNFeImpostos.h"
#include "VURuNFeLista.h"

// I05a: nomenclature of value and origin.
struct TNVECollectionItem : TGrupoNFe<TNVECollectionItem> {
  std::string NVE;
};
using TNVECollection = TNFeLista<TNVECollectionItem>;

// I25: an addition of an import declaration.
struct TAdiCollectionItem : TGrupoNFe<TAdiCollectionItem> {
  int nAdicao = 0;
  int nSeqAdi = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;
};
using TAdiCollection = TNFeLista<TAdiCollectionItem>;

// I18: import declaration.
struct TDICollectionItem : TGrupoNFe<TDICollectionItem> {
  std::string nDi;
  TDateTime dDi = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TVURuTipoViaTransp tpViaTransp = tvMaritima;
  Currency vAFRMM;
  TVURuTipoIntermedio tpIntermedio = tiContaPropria;
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;
};
using TDICollection = TNFeLista<TDICollectionItem>;

// I50: export detail.
struct TdetExportCollectionItem : TGrupoNFe<TdetExportCollectionItem> {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  Currency qExport;
};
using TdetExportCollection = TNFeLista<TdetExportCollectionItem>;

// I80: batch traceability.
struct TRastroCollectionItem : TGrupoNFe<TRastroCollectionItem> {
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;
};
using TRastroCollection = TNFeLista<TRastroCollectionItem>;

// K: medicine.
struct TmedCollectionItem : TGrupoNFe<TmedCollectionItem> {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;
};
using TmedCollection = TNFeLista<TmedCollectionItem>;

// L: weapon.
struct TarmaCollectionItem : TGrupoNFe<TarmaCollectionItem> {
  TVURuTipoArma tpArma = taUsoPermitido;
  std::string nSerie;
  std::string nCano;
  std::string descr;
};
using TarmaCollection = TNFeLista<TarmaCollectionItem>;

// J: new vehicle.
struct TveicProd : TGrupoNFe<TveicProd> {
  TVURuTipoOperacao tpOP = toVendaConcessionaria;
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TVURuCondicaoVeiculo condVeic = cvAcabado;
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;

  // The fuel's text in the wording of the vehicle group (the DANFE's own wording
  // is CombustivelVeiculoParaDescricao); a code outside the table gives tpComb.
  std::string CombDescricao() const;
};

struct TCIDE : TGrupoNFe<TCIDE> {
  Currency qBCProd, vAliqProd, vCIDE;
};

struct TICMSComb : TGrupoNFe<TICMSComb> {
  Currency vBCICMS, vICMS, vBCICMSST, vICMSST;
};

struct TICMSInter : TGrupoNFe<TICMSInter> {
  Currency vBCICMSSTDest, vICMSSTDest;
};

struct TICMSCons : TGrupoNFe<TICMSCons> {
  Currency vBCICMSSTCons, vICMSSTCons;
  std::string UFcons;
};

// Pump meter readings.
struct Tencerrante : TGrupoNFe<Tencerrante> {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni, vEncFin;
};

// LA: fuel.
struct TComb : TGrupoNFe<TComb> {
  int cProdANP = 0;
  Currency pMixGN;
  std::string descANP;
  Currency pGLP, pGNn, pGNi, vPart;
  std::string CODIF;
  Currency qTemp;
  std::string UFcons;
  TCIDE CIDE;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
};

// I: product data.
struct TProd : TGrupoNFe<TProd> {
  std::string cProd;
  int nItem = 0;  // the item's number: the nItem attribute of det
  std::string cEAN;
  std::string cBarra;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  std::string cEANTrib;
  std::string cBarraTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete, vSeg, vDesc, vOutro;
  TVURuIndicadorTotal IndTot = itSomaTotalNFe;
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  TVURuIndEscala indEscala = ieNenhum;  // no indicator: nothing is written
  std::string CNPJFab;
  std::string cBenef;
};

// H: one item of the note.
struct TDetCollectionItem : TGrupoNFe<TDetCollectionItem> {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;     // percentage of the goods returned (impostoDevol)
  Currency vIPIDevol;  // IPI returned (impostoDevol)
  std::string infAdProd;
};
using TDetCollection = TNFeLista<TDetCollectionItem>;
