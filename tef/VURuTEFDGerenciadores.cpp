#include "VURuTEFDGerenciadores.h"

#include "VURuTEFDTXT.h"
#include "VURuTEFDVeSPague.h"

namespace {

const TVURuTEFDGerenciador kGerenciadores[] = {
    {gpPayGo, "TEFPayGo", "TVURuTEFDPayGo", true},
    {gpPayGoWeb, "TEFPayGoWeb", "TVURuTEFDPayGoWeb", false},
    {gpTefDial, "TEFDial", "TVURuTEFDDial", true},
    {gpTefAuttar, "TEFAuttar", "TVURuTEFDAuttar", true},
    {gpTefDisc, "TEFDisc", "TVURuTEFDDisc", true},
    {gpHiperTef, "TEFHiper", "TVURuTEFDHiper", true},
    {gpCliSiTef, "TEFCliSiTef", "TVURuTEFDCliSiTef", false},
    {gpVeSPague, "TEFVeSPague", "TVURuTEFDVeSPague", false},
    {gpTefGpu, "TEFGPU", "TVURuTEFDGpu", true},
    {gpBanese, "TEFBanese", "TVURuTEFDBanese", true},
    {gpGoodCard, "TEFGood", "TVURuTEFDGoodCard", true},
    {gpFoxWin, "TEFFoxWin", "TVURuTEFDFoxWin", true},
    {gpCliDTEF, "TEFCliDTEF", "TVURuTEFDCliDTEF", false},
    {gpPetrocard, "TEFPetrocard", "TVURuTEFDPetroCard", true},
    {gpCrediShop, "TEFCrediShop", "TVURuTEFDCrediShop", true},
    {gpTicketCar, "TEFTicketCar", "TVURuTEFDTicketCar", true},
    {gpConvCard, "TEFConvCard", "TVURuTEFDConvCard", true},
    {gpCappta, "TEFCappta", "TVURuTEFDCappta", false},
};

}  // namespace

const TVURuTEFDGerenciador* GerenciadoresTEF(int& Quantidade) {
  Quantidade = static_cast<int>(sizeof kGerenciadores / sizeof kGerenciadores[0]);
  return kGerenciadores;
}

TVURuTEFDClass* CriarGerenciadorTEF(TComponent* AOwner, const TVURuTEFDGerenciador& G) {
  if (G.Tipo == gpTefAuttar) return new TVURuTEFDAuttar(AOwner);
  if (G.Tipo == gpVeSPague) return new TVURuTEFDVeSPague(AOwner);
  if (const TVURuTEFDPadraoTXT* p = PadraoTEFTXT(G.Tipo)) return new TVURuTEFDGerenciadorTXT(AOwner, *p);
  if (G.TrocaArquivos) return new TVURuTEFDNaoImplementado<TVURuTEFDClassTXT>(AOwner, G);
  return new TVURuTEFDNaoImplementado<TVURuTEFDClass>(AOwner, G);
}
