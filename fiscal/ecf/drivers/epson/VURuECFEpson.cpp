#include "VURuECFEpson.h"

TVURuECFEpson::TVURuECFEpson(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetBaud(38400);
    fpDevice->SetParity(pNone);
    fpDevice->SetStop(s1);
    fpDevice->SetData(8);
    fpDevice->SetHandShake(hsDTR_DSR);
  }
  fpModeloStr = "Epson";
  fpRFDID = "EP";
  fpMFD = true;
  fpTermica = true;
}
