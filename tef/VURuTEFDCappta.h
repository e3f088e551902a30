#pragma once
// The Cappta client back end: binds the library's nine functions when it starts
// and releases them when it stops; its payments are the base contract's.

#include <string>

#include "VURuTEFDClass.h"

class TVURuTEFDCappta : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDCappta(TComponent* AOwner);
  const char* NomeClasse() const override { return "TVURuTEFDCappta"; }
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override {}

  std::string PathDLL;
  // The library path a start binds from.
  std::string Biblioteca() const;
  // The nine functions, in binding order; nullptr until bound.
  static constexpr int kFuncoes = 9;
  static const char* const kNomesFuncoes[kFuncoes];
  void* Funcao(int I) const { return fFuncoes[I]; }

 private:
  void* fFuncoes[kFuncoes] = {};
  std::string fBibliotecaCarregada;
};
