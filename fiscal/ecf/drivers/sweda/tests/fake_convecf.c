/* The exports of the Sweda maker's library (CONVECF.DLL) as the driver calls
   them: the port opened and closed by the library, the MFD mirror, the binary
   fiscal memory and the file reproduced from it, each written to the name it
   is given when the test scripts its contents. */
#include "fake_ecf_lib.h"

int ECF_AbrePortaSerial(void) { return FakeECFChamar("ECF_AbrePortaSerial", 0, NULL, NULL, 0, NULL); }

int ECF_FechaPortaSerial(void) { return FakeECFChamar("ECF_FechaPortaSerial", 0, NULL, NULL, 0, NULL); }

int ECF_DownloadMFD(const char* Arquivo, const char* Tipo, const char* Inicio, const char* Fim, const char* Usuario) {
  const char* a[] = {Arquivo, Tipo, Inicio, Fim, Usuario};
  return FakeECFChamar("ECF_DownloadMFD", 5, a, NULL, 0, Arquivo);
}

int ECF_ReproduzirMemoriaFiscalMFD(const char* Tipo, const char* Inicio, const char* Fim, const char* Arquivo,
                                   const char* Binario) {
  const char* a[] = {Tipo, Inicio, Fim, Arquivo, Binario};
  return FakeECFChamar("ECF_ReproduzirMemoriaFiscalMFD", 5, a, NULL, 0, Arquivo);
}

int ECF_DownloadMF(const char* Arquivo) {
  const char* a[] = {Arquivo};
  return FakeECFChamar("ECF_DownloadMF", 1, a, NULL, 0, Arquivo);
}
