#pragma once
// The component's back ends, one per payment manager, in the order the
// component creates them. A manager whose back end is not built yet answers its
// start with a clear refusal, so a station set to it is told at once rather
// than half-way through a payment.

#include "VURuTEFDClass.h"

struct TVURuTEFDGerenciador {
  TVURuTEFDTipo Tipo;
  const char* Nome;       // the back end's Name: log lines and backup file names
  const char* Classe;     // the class name the messages give
  bool TrocaArquivos;     // a file-exchange manager
};

// The 18 back ends in creation order: PayGo, PayGoWeb, Dial, Auttar, Disc,
// Hiper, CliSiTef, VeSPague, Gpu, Banese, GoodCard, FoxWin, CliDTEF,
// PetroCard, CrediShop, TicketCar, ConvCard, Cappta.
const TVURuTEFDGerenciador* GerenciadoresTEF(int& Quantidade);

// The back end of a manager whose implementation is still to come.
template <class Base>
class TVURuTEFDNaoImplementado : public Base {
 public:
  TVURuTEFDNaoImplementado(TComponent* AOwner, const TVURuTEFDGerenciador& G) : Base(AOwner), fClasse(G.Classe) {
    this->Name = G.Nome;
    this->SetTipo(G.Tipo);
  }
  const char* NomeClasse() const override { return fClasse; }
  void Inicializar() override {
    throw EVURuTEFDErro("Gerenciador Padrão " + this->Name + " ainda não está disponível nesta versão");
  }

 private:
  const char* fClasse;
};

TVURuTEFDClass* CriarGerenciadorTEF(TComponent* AOwner, const TVURuTEFDGerenciador& G);
