#include "VURuTEFDGerenciadores.h"

#include "VURuTEFDBanese.h"
#include "VURuTEFDCappta.h"
#include "VURuTEFDCliDTEF.h"
#include "VURuTEFDCliSiTef.h"
#include "VURuTEFDPayGo.h"
#include "VURuTEFDPayGoWeb.h"
#include "VURuTEFDTXT.h"
#include "VURuTEFDTicketCar.h"
#include "VURuTEFDVeSPague.h"

namespace {

const TVURuTEFDGerenciador kGerenciadores[] = {
    {gpPayGo, "PagGo", "TVURuTEFDPayGo", true},
    {gpPayGoWeb, "PayGoWeb", "TVURuTEFDPayGoWeb", false},
    {gpTefDial, "TEFDial", "TVURuTEFDDial", true},
    {gpTefAuttar, "TEFAuttar", "TVURuTEFDAuttar", true},
    {gpTefDisc, "TEFDisc", "TVURuTEFDDisc", true},
    {gpHiperTef, "TEFHiper", "TVURuTEFDHiper", true},
    {gpCliSiTef, "TEFCliSiTef", "TVURuTEFDCliSiTef", false},
    {gpVeSPague, "TEFVeSPague", "TVURuTEFDVeSPague", false},
    {gpTefGpu, "TEFGPU", "TVURuTEFDGpu", true},
    {gpBanese, "Banese", "TVURuTEFDBanese", true},
    {gpGoodCard, "TEFGood", "TVURuTEFDGoodCard", true},
    {gpFoxWin, "TEFFoxWin", "TVURuTEFDFoxWin", true},
    {gpCliDTEF, "TEFCliDTEF", "TVURuTEFDCliDTEF", false},
    {gpPetrocard, "TEFPetrocard", "TVURuTEFDPetroCard", true},
    {gpCrediShop, "TEFCrediShop", "TVURuTEFDCrediShop", true},
    {gpTicketCar, "TicketCar", "TVURuTEFDTicketCar", true},
    {gpConvCard, "TEFConvCard", "TVURuTEFDConvCard", true},
    {gpCappta, "TEFCappta", "TVURuTEFDCappta", false},
};

}  // namespace

const TVURuTEFDGerenciador* GerenciadoresTEF(int& Quantidade) {
  Quantidade = static_cast<int>(sizeof kGerenciadores / sizeof kGerenciadores[0]);
  return kGerenciadores;
}

TVURuTEFDClass* CriarGerenciadorTEF(TComponent* AOwner, const TVURuTEFDGerenciador& G) {
  switch (G.Tipo) {
    case gpTefAuttar: return new TVURuTEFDAuttar(AOwner);
    case gpPayGo: return new TVURuTEFDPayGo(AOwner);
    case gpPayGoWeb: return new TVURuTEFDPayGoWeb(AOwner);
    case gpBanese: return new TVURuTEFDBanese(AOwner);
    case gpTicketCar: return new TVURuTEFDTicketCar(AOwner);
    case gpCliSiTef: return new TVURuTEFDCliSiTef(AOwner);
    case gpCliDTEF: return new TVURuTEFDCliDTEF(AOwner);
    case gpCappta: return new TVURuTEFDCappta(AOwner);
    case gpVeSPague: return new TVURuTEFDVeSPague(AOwner);
    default: break;
  }
  if (const TVURuTEFDPadraoTXT* p = PadraoTEFTXT(G.Tipo)) return new TVURuTEFDGerenciadorTXT(AOwner, *p);
  if (G.TrocaArquivos) return new TVURuTEFDNaoImplementado<TVURuTEFDClassTXT>(AOwner, G);
  return new TVURuTEFDNaoImplementado<TVURuTEFDClass>(AOwner, G);
}
