/* The exports of the maker's library (CONVECF.DLL) that only the STX printers'
   driver calls: the connection opened on the settings file and the CAT 52
   registers of one day. The rest of the library (port closing, downloads and
   the memory reproduced) is the same fake the other Sweda family's tests use,
   built into the same library. */
#include <stdio.h>

#include "fake_ecf_lib.h"

int ECF_AbreConnectC(int Modo, const char* Pasta) {
  char m[16];
  snprintf(m, sizeof m, "%d", Modo);
  const char* a[] = {m, Pasta};
  return FakeECFChamar("ECF_AbreConnectC", 2, a, NULL, 0, NULL);
}

int ECF_GeraRegistrosCAT52MFD(const char* Binario, const char* Dia) {
  const char* a[] = {Binario, Dia};
  return FakeECFChamar("ECF_GeraRegistrosCAT52MFD", 2, a, NULL, 0, NULL);
}
