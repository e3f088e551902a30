#pragma once
// The CF-e cancellation document (root CFeCanc): what the application sends the
// SAT device to cancel its last sale, and what the device returns signed when it
// accepts. A much smaller document than the sale: the key being cancelled, the
// application's identity and, in the signed form, the device's numbering, the
// issuer and the total.
//
// Its group classes share names with the sale document's, but are other, smaller
// types: they live in their own namespace and are never mixed with the sale's.

#include <string>

#include "VURuBase.h"     // TVURuObjectList
#include "VURuGerador.h"  // TSignature
#include "VURuTypes.h"

namespace VURuCFeCanc {

class TobsFiscoCollectionItem {
 public:
  std::string xCampo;  // at most 20 characters, written as an attribute
  std::string xTexto;
};

// An owning list: New (and Add, the same) appends an empty item and returns it.
class TobsFiscoCollection : public TVURuObjectList<TobsFiscoCollectionItem> {
  using Base = TVURuObjectList<TobsFiscoCollectionItem>;

 public:
  TobsFiscoCollection() : Base(true) {}
  TobsFiscoCollectionItem* New() {
    auto* item = new TobsFiscoCollectionItem();
    Base::Add(item);
    return item;
  }
  TobsFiscoCollectionItem* Add() { return New(); }
  TobsFiscoCollectionItem* GetItem(int Index) const { return Base::Items(Index); }
  void SetItem(int Index, TobsFiscoCollectionItem* Value) { Base::SetItems(Index, Value); }
};

// The emission moment is stored once; dEmi and hEmi are its date and its time,
// and setting one replaces only its own part.
class TMomentoEmissao {
 public:
  TDateTime dEmi() const;
  TDateTime hEmi() const;
  void SetdEmi(TDateTime Value);
  void SethEmi(TDateTime Value);

 protected:
  TDateTime FEmissao = 0;
};

class TInfCFe : public TMomentoEmissao {
 public:
  Currency versao;
  std::string ID;      // read from a signed document: the 44-digit key
  std::string chCanc;  // the key of the sale being cancelled
  // The moment is left alone: it belongs to the cancellation being prepared.
  void Clear() {
    versao = Currency();
    ID.clear();
    chCanc.clear();
  }
};

class Tide : public TMomentoEmissao {
 public:
  int cUF = 0;
  int cNF = 0;
  int modelo = 0;
  int nserieSAT = 0;
  int nCFe = 0;
  int cDV = 0;
  std::string CNPJ;  // of the developer of the commercial application
  std::string signAC;
  std::string assinaturaQRCODE;
  int numeroCaixa = 0;

  void Clear();
  // The part the device fills for each cancellation.
  void ClearSessao();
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
  void Clear() { *this = TEmit(); }
};

class TDest {
 public:
  std::string CNPJCPF;  // a CPF when 11 digits or fewer
};

class TTotal {
 public:
  Currency vCFe;
};

class TInfAdic {
 public:
  TobsFiscoCollection obsFisco;
};

class TCFeCanc {
 public:
  TCFeCanc();
  TCFeCanc(const TCFeCanc&) = delete;
  TCFeCanc& operator=(const TCFeCanc&) = delete;

  TInfCFe infCFe;
  Tide ide;
  TEmit Emit;
  TDest Dest;
  TTotal Total;
  TInfAdic InfAdic;
  TSignature signature;

  // Writer options, never touched by Clear.
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  int TamanhoIdentacao = 3;

  std::string NomeArquivo;

  // The XML last read (unchanged) or last produced by GerarXML.
  const AnsiString& XMLOriginal() const { return FXMLOriginal; }
  // XMLOriginal when set, else the complete document.
  AnsiString AsXMLString();
  void SetAsXMLString(const AnsiString& Value) { SetXMLString(Value); }

  void Clear();
  void ClearSessao();

  // The application form (what is sent to the device) or the complete document;
  // it becomes XMLOriginal.
  AnsiString GerarXML(bool ApenasTagsAplicacao);
  // Reads the text into the model and keeps it, unchanged, as XMLOriginal. A
  // conversion error of the reader escapes, XMLOriginal keeping its previous text.
  void SetXMLString(const AnsiString& AValue);
  bool LoadFromFile(const std::string& AFileName);
  // The file is replaced; its folder is not created.
  bool SaveToFile(const std::string& AFileName);

 private:
  AnsiString FXMLOriginal;
};

}  // namespace VURuCFeCanc
