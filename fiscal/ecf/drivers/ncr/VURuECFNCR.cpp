#include "VURuECFNCR.h"

TVURuECFNCR::TVURuECFNCR(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetBaud(115200);
    fpDevice->SetParity(pNone);
    fpDevice->SetStop(s1);
    fpDevice->SetData(8);
    fpDevice->SetHandShake(hsNenhum);
  }
  fpModeloStr = "NCR 7167/7197";
  fpMFD = true;
  fpTermica = true;
}
