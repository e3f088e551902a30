#include "VURuECFSchalter.h"

TVURuECFSchalter::TVURuECFSchalter(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetParity(pEven);
    fpDevice->SetHandShake(hsRTS_CTS);
  }
  fpColunas = 48;
  fpModeloStr = "Schalter";
  fpRFDID = "SC";
}
