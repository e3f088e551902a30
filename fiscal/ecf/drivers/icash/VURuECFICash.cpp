#include "VURuECFICash.h"

TVURuECFICash::TVURuECFICash(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetHandShake(hsNenhum);
  }
  fpModeloStr = "ICash";
  fpRFDID = "IC";
}
