#pragma once
// The in-memory CF-e (the SAT's sale document, model 59): one object per group of
// the layout, four owning lists (items, item observations, payment means, tax
// authority observations), the signature of the signed document and the text of
// the last XML read or produced. The model holds data only: it validates and
// computes nothing. The application fills what it sends; the device's own values
// (numbering, item and tax values, totals, change) come back in the signed
// document and are read into the same object.
//
// Its classes share names with the NF-e model and the cancellation document, so
// they live in their own namespace.

#include <string>

#include "VURuBase.h"        // TVURuObjectList
#include "VURuConversao.h"   // the fiscal enumerations
#include "VURuGerador.h"     // TSignature
#include "VURuTypes.h"

namespace VURuCFe {

// An owning list: New (and Add, the same) appends an item with its cleared
// defaults and returns it; Clear frees every item.
template <class T>
class TCFeLista : public TVURuObjectList<T> {
  using Base = TVURuObjectList<T>;

 public:
  TCFeLista() : Base(true) {}
  T* New() {
    T* item = new T();
    Base::Add(item);
    return item;
  }
  T* Add() { return New(); }
  T* GetItem(int Index) const { return Base::Items(Index); }
  void SetItem(int Index, T* Value) { Base::SetItems(Index, Value); }
};

class TInfCFe {
 public:
  // The layout the writer and the reader both follow where groups moved between
  // versions (the CEST, the tax authority's observations): the version of the
  // data sent, the one the application (and the INI import) sets.
  std::int64_t VersaoLayout() const { return versaoDadosEnt.raw; }
  Currency versao;          // layout of the signed document
  Currency versaoDadosEnt;  // layout of the data the application sends
  int versaoSB = 0;         // device's basic software
  std::string ID;           // read from a signed document: the 44-digit key
  void Clear() { *this = TInfCFe(); }
};

class Tide {
 public:
  int cUF = 0;
  int cNF = 0;
  int modelo = 0;
  int nserieSAT = 0;
  int nCFe = 0;
  int cDV = 0;
  TVURuTipoAmbiente tpAmb = taHomologacao;
  std::string CNPJ;  // of the developer of the commercial application
  std::string signAC;
  std::string assinaturaQRCODE;
  int numeroCaixa = 0;

  // The emission moment is stored once; dEmi and hEmi are its date and its time.
  // Setting one replaces only its own part.
  TDateTime dEmi() const;
  TDateTime hEmi() const;
  void SetdEmi(TDateTime Value);
  void SethEmi(TDateTime Value);
  TDateTime DataHoraEmissao() const { return FEmissao; }

  void Clear() { *this = Tide(); }
  // The part that changes with every sale.
  void ClearSessao();

 private:
  TDateTime FEmissao = 0;
};

class TenderEmit {
 public:
  std::string xLgr, nro, xCpl, xBairro, xMun;
  int CEP = 0;
  void Clear() { *this = TenderEmit(); }
};

class TEmit {
 public:
  std::string CNPJ, xNome, xFant;
  TenderEmit EnderEmit;
  std::string IE, IM;
  TVURuRegTrib cRegTrib = RTSimplesNacional;
  TVURuRegTribISSQN cRegTribISSQN = RTISSNenhum;
  TVURuindRatISSQN indRatISSQN = irSim;
  void Clear() { *this = TEmit(); }
};

class TDest {
 public:
  std::string CNPJCPF;  // a CPF when 11 digits or fewer
  std::string xNome;
  void Clear() { *this = TDest(); }
};

class TEntrega {
 public:
  std::string xLgr, nro, xCpl, xBairro, xMun, UF;
  void Clear() { *this = TEntrega(); }
  bool Preenchido() const;  // any text, blanks counting
};

class TobsFiscoDetCollectionItem {
 public:
  std::string xCampoDet;
  std::string xTextoDet;
};
using TobsFiscoDetCollection = TCFeLista<TobsFiscoDetCollectionItem>;

class TProd {
 public:
  std::string cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
  bool EhCombustivel = false;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  TVURuindRegra indRegra = irArredondamento;
  Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
  TobsFiscoDetCollection obsFiscoDet;
  void Clear();
};

class TICMS {
 public:
  TVURuOrigemMercadoria orig = oeNacional;
  TVURuCSTIcms CST = cst00;
  TVURuCSOSNIcms CSOSN = csosnVazio;
  Currency pICMS, vICMS;
  void Clear() { *this = TICMS(); }
};

class TPIS {
 public:
  TVURuCstPis CST = pis01;
  Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
  void Clear() { *this = TPIS(); }
};

class TPISST {
 public:
  Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
  void Clear() { *this = TPISST(); }
};

class TCOFINS {
 public:
  TVURuCstCofins CST = cof01;
  Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
  void Clear() { *this = TCOFINS(); }
};

class TCOFINSST {
 public:
  Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
  void Clear() { *this = TCOFINSST(); }
};

class TISSQN {
 public:
  Currency vDeducISSQN, vBC, vAliq, vISSQN;
  int cMunFG = 0;
  std::string cListServ, cServTribMun;
  int cNatOp = 0;  // above 0: a service item, ISSQN in place of ICMS
  TVURuindIncentivo indIncFisc = iiNao;
  void Clear() { *this = TISSQN(); }
};

class TImposto {
 public:
  Currency vItem12741;
  TICMS ICMS;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  void Clear() { *this = TImposto(); }
};

class TDetCollectionItem {
 public:
  int nItem = 0;
  TProd Prod;
  TImposto Imposto;
  std::string infAdProd;
  void Clear();
};
using TDetCollection = TCFeLista<TDetCollectionItem>;

class TICMSTot {
 public:
  Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

class TISSQNtot {
 public:
  Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

class TDescAcrEntr {
 public:
  Currency vDescSubtot, vAcresSubtot;
};

class TTotal {
 public:
  TICMSTot ICMSTot;
  Currency vCFe;
  TISSQNtot ISSQNtot;
  TDescAcrEntr DescAcrEntr;
  Currency vCFeLei12741;
  void Clear() { *this = TTotal(); }
};

class TMPCollectionItem {
 public:
  TVURuCodigoMP cMP = mpDinheiro;
  Currency vMP;
  int cAdmC = 0;  // card acquirer; left out when 0
};

class TMPCollection : public TCFeLista<TMPCollectionItem> {
 public:
  Currency vTroco;
  void Clear() override {
    TCFeLista<TMPCollectionItem>::Clear();
    vTroco = Currency();
  }
};

class TobsFiscoCollectionItem {
 public:
  std::string xCampo;  // at most 20 characters, written as an attribute
  std::string xTexto;
};
using TobsFiscoCollection = TCFeLista<TobsFiscoCollectionItem>;

class TInfAdic {
 public:
  std::string infCpl;
  // The observations of layout 0.07 and earlier, which sit inside infAdic.
  TobsFiscoCollection obsFisco;
  void Clear() {
    infCpl.clear();
    obsFisco.Clear();
  }
};

class TCFe {
 public:
  TCFe();
  TCFe(const TCFe&) = delete;
  TCFe& operator=(const TCFe&) = delete;

  TInfCFe infCFe;
  Tide ide;
  TEmit Emit;
  TDest Dest;
  TEntrega Entrega;
  TDetCollection Det;
  TTotal Total;
  TMPCollection Pagto;
  TInfAdic InfAdic;
  // The observations of layout 0.08 and later, a top-level group.
  TobsFiscoCollection obsFisco;
  TSignature signature;

  // Writer options, set once here and never touched by Clear.
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  int TamanhoIdentacao = 3;
  bool AjustarTagNro = true;

  std::string NomeArquivo;

  // The XML last read (unchanged) or last produced by GerarXML.
  const AnsiString& XMLOriginal() const { return FXMLOriginal; }
  // XMLOriginal when set, else the complete document.
  AnsiString AsXMLString();
  void SetAsXMLString(const AnsiString& Value) { SetXMLString(Value); }

  void Clear();
  // Clears one sale and keeps the configuration (versions, the configuration part
  // of ide, the issuer).
  void ClearSessao();

  // The application form (what is sent to the device) or the complete document,
  // behind the UTF-8 declaration; it becomes XMLOriginal.
  AnsiString GerarXML(bool ApenasTagsAplicacao);
  // Reads the text into the model and keeps it as XMLOriginal. A conversion error
  // of the reader escapes, XMLOriginal then keeping its previous text.
  void SetXMLString(const AnsiString& AValue);
  bool LoadFromFile(const std::string& AFileName);
  bool SaveToFile(const std::string& AFileName);

  // Fills the model from an INI document (its text or the name of its file): one
  // section per group, numbered sections per item, payment and observation. It
  // does not clear first: what the INI leaves out keeps the model's value, and
  // the lists are appended to. A text that is not INI or a missing file raises
  // before anything changes; a failure during the import clears the model and
  // gives false, and ErroLoadFromIni then tells why.
  bool LoadFromIni(const std::string& IniArquivoOuString);
  // Why the last LoadFromIni gave false ("[Identificacao] numeroCaixa=-1 não é
  // um número de até 3 dígitos"); empty after one that ran to its end.
  const std::string& ErroLoadFromIni() const { return FErroLoadFromIni; }

 private:
  AnsiString FXMLOriginal;
  std::string FErroLoadFromIni;
};

}  // namespace VURuCFe
