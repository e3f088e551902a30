#include "VURuECFUrano.h"

TVURuECFUrano::TVURuECFUrano(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetHandShake(hsRTS_CTS);
  }
  fpModeloStr = "Urano";
  fpRFDID = "UR";
}
