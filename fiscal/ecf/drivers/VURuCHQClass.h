#pragma once
// Where each bank's cheque form takes its fields: the columns and lines of
// the amount in figures and in words, the payee, the place and the date. The
// table is read from section "Formato" of a settings file in the layout the
// Bematech library uses ("BemaFi32.ini"); without the file a built-in table
// serves, kept in memory and never written. A bank without a row takes the
// row "000".

#include <cstdint>
#include <string>

#include "VURuBase.h"

class TVURuCHQModelo : public TObject {
 public:
  std::int32_t LinhaExtenso1 = 0;
  std::int32_t LinhaExtenso2 = 0;
  std::int32_t LinhaLocal = 0;
  std::int32_t LinhaValor = 0;
  std::int32_t LinhaFavorecido = 0;
  std::int32_t ColunaExtenso1 = 0;
  std::int32_t ColunaExtenso2 = 0;
  std::int32_t ColunaLocal = 0;
  std::int32_t ColunaMes = 0;
  std::int32_t ColunaValor = 0;
  std::int32_t ColunaDia = 0;
  std::int32_t ColunaFavorecido = 0;
  std::int32_t ColunaAno = 0;
  std::string Banco;
};

class TVURuCHQModelos : public TVURuObjectList<TVURuCHQModelo> {
 public:
  explicit TVURuCHQModelos(bool AOwnsObjects = true) : TVURuObjectList<TVURuCHQModelo>(AOwnsObjects) {}

  const std::string& GetArquivoBemaFiINI() const { return fsArquivoBemaFiINI; }
  // Loads the table from Value at once. A missing file raises "Arquivo %s não
  // encontrado." and changes nothing; a failing load puts the old name back.
  void SetArquivoBemaFiINI(const std::string& Value);

  // The layout of a bank (its code as a number, written with three digits);
  // the row "000" when the bank has none; nullptr when that is missing too.
  TVURuCHQModelo* AchaModeloBanco(const std::string& Banco);

  TVURuCHQModelo* GetObject(int Index) const { return (*this)[Index]; }
  void SetObject(int Index, TVURuCHQModelo* Item) { SetItems(Index, Item); }

 private:
  void CarregaModelos();
  std::string fsArquivoBemaFiINI;
};
