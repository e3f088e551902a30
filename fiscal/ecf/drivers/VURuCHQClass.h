#pragma once
// Where each bank's cheque form takes its fields: the columns and lines of
// the amount in figures and in words, the payee, the place and the date. The
// table is read from section "Formato" of a settings file in the layout the
// Bematech library uses ("BemaFi32.ini"); without the file a built-in table
// serves, kept in memory and never written. A bank without a row takes the
// row "000".

#include <cstdint>
#include <string>
#include <vector>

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

// A bank's code as the cheque tables key it: digits (blanks around them
// allowed) written with three digits and leading zeros ("1" -> "001"). A code
// that is not a number, or of more than three digits when AteTresDigitos,
// raises EVURuECFCMDInvalido "Código de banco inválido: <Banco>"; without it
// a longer code is kept whole.
std::string CodigoBancoCheque(const std::string& Banco, bool AteTresDigitos);

// The cheque-layout file of a family whose printer takes a layout line per
// bank (the maker's text file, one line a bank): the file named by the
// driver's setting, else ArquivoPadrao in the program's folder, else the
// built-in lines. A named file that does not exist raises "Arquivo <nome> não
// encontrado. Valores padrões serão utilizados." and is forgotten, so the next
// load takes the default. Loaded at once by SetArquivo, else on first use.
class TVURuCHQArquivoLinhas {
 public:
  TVURuCHQArquivoLinhas(std::string ArquivoPadrao, std::vector<std::string> LinhasPadrao);
  const std::string& Arquivo() const { return fsArquivo; }
  void SetArquivo(const std::string& Arquivo);
  void Carrega();
  const TStringList& Linhas();

 private:
  std::string fsArquivoPadrao;
  std::vector<std::string> fsLinhasPadrao;
  std::string fsArquivo;
  TStringList fsLinhas;
};
