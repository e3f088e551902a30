#pragma once
// Cheque layouts by bank: where the value, amount in words, payee, city, date and
// remark start on each bank's cheque, in millimetres from the cheque's corner.
// Read from "VURuPosCheque.ini" beside the program, or from the built-in table
// when that file is absent.

#include <string>

#include "VURuBase.h"
#include "VURuEscPos.h"

class TVURuPosCheque : public TObject {
 public:
  TVURuPosCheque() = default;
  void Clear() {
    CodBanco = 0;
    Nome.clear();
    Valor = Extenso = Favorecido = Cidade = Dia = Mes = Ano = Complemento = TVURuPonto();
  }

  int CodBanco = 0;  // 0: the generic layout
  std::string Nome;
  TVURuPonto Valor, Extenso, Favorecido, Cidade, Dia, Mes, Ano, Complemento;
};

class TVURuPosCheques : public TObject {
 public:
  // Empty arguments take the defaults: the program's folder + "VURuPosCheque.ini"
  // and the built-in "VURuPosCheque".
  explicit TVURuPosCheques(const std::string& APosChequeIni = "", const std::string& AResourceName = "");

  const std::string& FileName() const { return fFileName; }
  // A missing file raises "Arquivo: %s não encontrado"; a new name reloads on the
  // next search.
  void SetFileName(const std::string& Valor);
  std::string ResourceName = "VURuPosCheque";
  TVURuPonto Dimensao{154, 93};  // cheque size in millimetres, one for every bank
  int BancoPadrao = 0;

  void Load();
  // The layout of the bank; when it has none and UsaPadraoSeNaoAchar, the default
  // bank's (which can be none too).
  TVURuPosCheque* FindPosCheque(int ACodBanco, bool UsaPadraoSeNaoAchar = true);
  void Clear();
  int Add(TVURuPosCheque* ACheque);
  int Count() const { return fLista.Count(); }
  TVURuPosCheque* Objects(int Index) const { return fLista[Index]; }

  // The built-in layout text.
  static const char* TextoPadrao();

 private:
  void Interpretar(const std::string& Texto);
  std::string fFileName;
  bool fCarregado = false;
  TVURuObjectList<TVURuPosCheque> fLista{true};
};
