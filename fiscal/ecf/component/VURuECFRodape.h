#pragma once
// What the caller wants printed at the end of the next fiscal coupon: the PAF
// program's MD-5, the documents the coupon comes from, fuel dispensings, the
// restaurant bill, the state consumer programmes and the approximate taxes.
// Clear drops the per-coupon data and keeps the switches that hold for every
// coupon of the session.

#include <cstdint>
#include <string>

#include "VURuBase.h"

class TVURuECFRodapeRestaurante : public TObject {
 public:
  std::int32_t ECF = 0;  // printer that printed the bill
  std::int32_t CER = 0;  // report counter of the bill
  std::int32_t COO = 0;
  std::string Mesa;      // table or tab name
  bool Imprimir = false;
  bool ContaCliente = false;  // a customer tab instead of a table
};

class TVURuECFRodapeNotaLegalDF : public TObject {
 public:
  bool ProgramaDeCredito = false;
  double ValorICMS = 0;
  double ValorISS = 0;
  bool Imprimir = false;
};

class TVURuECFRodapeImposto : public TObject {
 public:
  double ValorAproximado = 0;
  double ValorAproximadoFederal = 0;
  double ValorAproximadoEstadual = 0;
  double ValorAproximadoMunicipal = 0;
  std::string Fonte;
  std::string Texto;  // a format text in place of the built-in wording
  bool ModoCompacto = false;
  std::string Chave;  // version of the tax table, printed after the source
};

class TVURURodapeAbastecimento : public TObject {
 public:
  double EI = 0;  // pump totaliser before
  std::int32_t Bico = 0;
  double Volume = 0;  // litres
  double EF = 0;  // pump totaliser after
  bool Automatico = false;
  bool Manual = false;
};

class TVURURodapeAbastecimentos : public TVURuObjectList<TVURURodapeAbastecimento> {
 public:
  TVURURodapeAbastecimentos() : TVURuObjectList(true) {}
  TVURURodapeAbastecimento* New() {
    auto* a = new TVURURodapeAbastecimento();
    Add(a);
    return a;
  }
  TVURURodapeAbastecimento* GetObject(int Index) const { return (*this)[Index]; }
  void SetObject(int Index, TVURURodapeAbastecimento* Item) { SetItems(Index, Item); }
  bool Imprimir = false;
};

class TVURuECFRodape : public TObject {
 public:
  TVURuECFRodape() { Clear(); }

  std::string PreVenda;
  std::string DavOs;
  const std::string& GetMD5() const { return fsMD5; }
  // Stored without its "MD-5:", "MD5:" or "MD5" prefix (any case).
  void SetMD5(const std::string& Value);
  std::string Dav;
  std::string DavFarm;
  std::string NF;
  std::string Placa;
  std::string QtdeKM;  // not printed
  TVURuECFRodapeRestaurante Restaurante;
  bool MinasLegal = false;
  bool CupomMania = false;
  TVURuECFRodapeNotaLegalDF NotaLegalDF;
  bool ParaibaLegal = false;
  TVURuECFRodapeImposto Imposto;
  TVURURodapeAbastecimentos PostoCombustivel;

  // Empties what belongs to one coupon; MD5, the vehicle, the programme switches,
  // the table name, the tax wording and the dispensings stay.
  void Clear();

 private:
  std::string fsMD5;
};
