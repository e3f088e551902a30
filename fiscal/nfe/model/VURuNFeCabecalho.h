#pragma once
// The groups of an NF-e or NFC-e that stand before the items: the identification
// (B) with its referenced documents, the emitter (C), the issuing tax office of a
// note the authority issues (D), the recipient (E), the pick-up and delivery
// places (F, G) and the parties authorised to obtain the XML (GA).
//
// Dates are TDateTime (days since 30 December 1899, 0 for none). CNPJCPF fields
// hold either document; the writer tells them apart by length.

#include <string>

#include "VURuConversaoNFe.h"
#include "VURuNFeLista.h"

// The infNFe element: its Id and the layout version.
class TInfNFe : public TGrupoNFe<TInfNFe> {
 public:
  std::string ID;  // "NFe" followed by the 44-digit access key

  // A version never set (0 or below) reads as 2.
  double Versao() const { return FVersao <= 0 ? 2 : FVersao; }
  void SetVersao(double Value) { FVersao = Value; }
  // The root element's attribute text: versao="4.00".
  std::string VersaoStr() const;

  // Copies the version through its reading, so an unset one arrives as 2.
  void Assign(const TInfNFe& Source) {
    ID = Source.ID;
    FVersao = Source.Versao();
  }

 private:
  double FVersao = 0;
};

// A referenced paper note (model 1 or 1A).
struct TRefNF : TGrupoNFe<TRefNF> {
  int cUF = 0;
  std::string AAMM;  // YYMM
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
};

// A referenced rural producer's note.
struct TRefNFP : TGrupoNFe<TRefNFP> {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;
  int serie = 0;
  int nNF = 0;
};

// A referenced fiscal-printer coupon.
struct TRefECF : TGrupoNFe<TRefECF> {
  TVURuECFModRef modelo = ECFModRefVazio;
  std::string nECF;
  std::string nCOO;
};

// BA01: one referenced document; the filled member tells its kind.
struct TNFrefCollectionItem : TGrupoNFe<TNFrefCollectionItem> {
  std::string refNFe;  // key of an NF-e
  std::string refCTe;  // key of a CT-e
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;
};
using TNFrefCollection = TNFeLista<TNFrefCollectionItem>;

// B: identification.
struct TIde : TGrupoNFe<TIde> {
  int cUF = 0;
  int cNF = 0;  // numeric code of the key
  std::string natOp;
  TVURuIndicadorPagamento indPag = ipVista;  // before 4.00 only; later per payment
  int modelo = 0;                            // 55 or 65
  int serie = 0;
  int nNF = 0;
  // Emission date and time: dEmi before layout 3.00, dhEmi from it on.
  TDateTime dEmi = 0;
  // Exit or entry date (with its time from 3.00 on, dhSaiEnt) ...
  TDateTime dSaiEnt = 0;
  // ... and the separate exit time of the layouts before 3.00.
  TDateTime hSaiEnt = 0;
  TVURuTipoNFe tpNF = tnEntrada;
  TVURuDestinoOperacao idDest = doInterna;
  int cMunFG = 0;
  TNFrefCollection NFref;
  TVURuTipoImpressao tpImp = tiSemGeracao;
  TVURuTipoEmissao tpEmis = teNormal;
  int cDV = 0;  // check digit of the key
  TVURuTipoAmbiente tpAmb = taProducao;
  TVURuFinalidadeNFe finNFe = fnNormal;
  TVURuConsumidorFinal indFinal = cfNao;
  TVURuPresencaComprador indPres = pcNao;
  TindIntermed indIntermed = iiSemOperacao;
  TVURuProcessoEmissao procEmi = peAplicativoContribuinte;
  std::string verProc;
  TDateTime dhCont = 0;  // when contingency began ...
  std::string xJust;     // ... and why
};

// The address of the emitter or of the recipient.
struct TEnderecoNFe {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;  // IBGE city code
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
};

struct TenderEmit : TEnderecoNFe, TGrupoNFe<TenderEmit> {};
struct TenderDest : TEnderecoNFe, TGrupoNFe<TenderDest> {};

// C: emitter.
struct TEmit : TGrupoNFe<TEmit> {
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TVURuCRT CRT = crtRegimeNormal;  // the normal regime, not the first member
};

// D: the tax office that issued the note.
struct TAvulsa : TGrupoNFe<TAvulsa> {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;
};

// E: recipient.
struct TDest : TGrupoNFe<TDest> {
  std::string CNPJCPF;
  std::string idEstrangeiro;  // a foreign recipient's identification
  std::string xNome;
  TenderDest EnderDest;
  TVURuindIEDest indIEDest = inContribuinte;
  std::string IE;
  std::string ISUF;  // SUFRAMA registration
  std::string IM;
  std::string Email;
};

// A pick-up or delivery place; its country starts at 0, not Brazil.
struct TLocalNFe {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;
};

struct TRetirada : TLocalNFe, TGrupoNFe<TRetirada> {};
struct TEntrega : TLocalNFe, TGrupoNFe<TEntrega> {};

// GA: a party authorised to obtain the XML.
struct TautXMLCollectionItem : TGrupoNFe<TautXMLCollectionItem> {
  std::string CNPJCPF;
};
using TautXMLCollection = TNFeLista<TautXMLCollectionItem>;
