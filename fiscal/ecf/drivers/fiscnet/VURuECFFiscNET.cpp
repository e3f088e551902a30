#include "VURuECFFiscNET.h"

TVURuECFFiscNET::TVURuECFFiscNET(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetHandShake(hsRTS_CTS);
    fpDevice->SetBaud(115200);
    fpDevice->SetParity(pEven);
  }
  fpModeloStr = "FiscNET";
  PaginaDeCodigo = 850;
  fpColunas = 57;
  fpMFD = true;
  fpTermica = true;
}
