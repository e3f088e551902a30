#pragma once
// The payment managers that talk only through the plain exchange files. Each
// back end just sets its manager's defaults (the four files, the executable, its
// name and kind); the owner may point them elsewhere afterwards. The Auttar
// manager also wants to be told when a card is not the coupon's first.

#include "VURuTEFDClass.h"

// The defaults one file-exchange manager starts with.
struct TVURuTEFDPadraoTXT {
  TVURuTEFDTipo Tipo;
  const char* Classe;
  const char* Nome;
  const char* ArqReq;
  const char* ArqResp;
  const char* ArqSTS;
  const char* ArqTemp;
  const char* GPExeName;  // empty for Auttar: looked up when it is created
};

// The ten managers, in the order of their kinds.
const TVURuTEFDPadraoTXT* PadroesTEFTXT(int& Quantidade);
// The defaults of a kind, or nullptr when it is not a plain file-exchange manager.
const TVURuTEFDPadraoTXT* PadraoTEFTXT(TVURuTEFDTipo Tipo);

class TVURuTEFDGerenciadorTXT : public TVURuTEFDClassTXT {
 public:
  TVURuTEFDGerenciadorTXT(TComponent* AOwner, const TVURuTEFDPadraoTXT& P);
  const char* NomeClasse() const override { return fClasse; }

 private:
  const char* fClasse;
};

class TVURuTEFDAuttar : public TVURuTEFDGerenciadorTXT {
 public:
  explicit TVURuTEFDAuttar(TComponent* AOwner);
  void FinalizarRequisicao() override;
};

// The Auttar manager's program: under "ProgramFiles(x86)", else "ProgramFiles",
// else the usual 32-bit folder.
std::string ExecutavelAuttar();
