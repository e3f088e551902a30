#pragma once
// The taxes of one item of an NF-e or NFC-e (group M, imposto): one flat record
// per tax. Which layout group a record becomes (ICMS00 .. ICMSSN900, IPITrib or
// IPINT, PISAliq .. PISOutr, ...) the writer decides from the situation codes and
// the reader from the group it finds; the model holds values only.
//
// Decimals (Currency) carry four places; every amount starts at 0 and every
// situation code at its first member (CST cst00, CSOSN csosnVazio, ...): a caller
// that issues a note sets each code it needs. Property names keep the layout's
// letter case, which differs between like records (TPIS.vBC, TPISST.vBc).

#include "VURuConversao.h"
#include "VURuNFeLista.h"

struct TICMS : TGrupoNFe<TICMS> {
  TVURuOrigemMercadoria orig = oeNacional;
  TVURuCSTIcms CST = cst00;
  TVURuCSOSNIcms CSOSN = csosnVazio;  // none: the note is of the normal regime
  TVURuDeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
  Currency pRedBC, vBC, pICMS, vICMS;
  TVURuDeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
  Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
  std::string UFST;  // partition group
  Currency pBCOp;    // partition group
  Currency vBCSTRet, vICMSSTRet;
  TVURuMotivoDesoneracaoICMS motDesICMS = mdiTaxi;
  Currency pCredSN, vCredICMSSN;
  Currency vBCSTDest, vICMSSTDest;  // substitution transfer group
  Currency vICMSDeson;
  Currency vICMSOp, pDif, vICMSDif;
  Currency vBCFCP, pFCP, vFCP;
  Currency vBCFCPST, pFCPST, vFCPST;
  Currency vBCFCPSTRet, pFCPSTRet, vFCPSTRet;
  Currency pST;
  Currency pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet;
  Currency vICMSSubstituto;
  Currency vICMSSTDeson;
  TVURuMotivoDesoneracaoICMS motDesICMSST = mdiTaxi;
  Currency pFCPDif, vFCPDif, vFCPEfet;
};

struct TIPI : TGrupoNFe<TIPI> {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;  // legal framework code
  TVURuCstIpi CST = ipi00;
  Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

// Import tax.
struct TII : TGrupoNFe<TII> {
  Currency vBc, vDespAdu, vII, vIOF;
};

struct TPIS : TGrupoNFe<TPIS> {
  TVURuCstPis CST = pis01;
  Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST : TGrupoNFe<TPISST> {
  Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
  TIndSomaPISST indSomaPISST = ispNenhum;
};

struct TCOFINS : TGrupoNFe<TCOFINS> {
  TVURuCstCofins CST = cof01;
  Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

struct TCOFINSST : TGrupoNFe<TCOFINSST> {
  Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
  TIndSomaCOFINSST indSomaCOFINSST = iscNenhum;
};

struct TISSQN : TGrupoNFe<TISSQN> {
  Currency vBC, vAliq, vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  TVURuISSQNcSitTrib cSitTrib = ISSQNcSitTribVazio;
  Currency vDeducao, vOutro, vDescIncond, vDescCond;
  TVURuindISSRet indISSRet = iirSim;
  Currency vISSRet;
  TVURuindISS indISS = iiExigivel;
  std::string cServico;
  int cMun = 0;
  int cPais = 0;
  std::string nProcesso;
  TVURuindIncentivo indIncentivo = iiSim;
};

// ICMS owed to the destination state on a sale to a consumer in another state.
struct TICMSUFDest : TGrupoNFe<TICMSUFDest> {
  Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart,
      vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

struct TImposto : TGrupoNFe<TImposto> {
  Currency vTotTrib;  // approximate total of the item's taxes
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
};
