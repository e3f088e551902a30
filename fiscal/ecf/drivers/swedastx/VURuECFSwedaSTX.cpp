#include "VURuECFSwedaSTX.h"

TVURuECFSwedaSTX::TVURuECFSwedaSTX(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetHandShake(hsDTR_DSR);
  }
  PaginaDeCodigo = 1252;
  fpModeloStr = "SWEDA";
  fpRFDID = "SW";
}
