/* The exports of the Sweda STX maker's library (CONVECF.DLL) as the driver
   calls them: the connection opened on the settings file and closed, the
   fiscal memory and detail tape downloaded, the memory reproduced and the
   CAT 52 registers of one day; each output is written to the name it is given
   when the test scripts its contents. */
#include <stdio.h>

#include "fake_ecf_lib.h"

int ECF_AbreConnectC(int Modo, const char* Pasta) {
  char m[16];
  snprintf(m, sizeof m, "%d", Modo);
  const char* a[] = {m, Pasta};
  return FakeECFChamar("ECF_AbreConnectC", 2, a, NULL, 0, NULL);
}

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

int ECF_GeraRegistrosCAT52MFD(const char* Binario, const char* Dia) {
  const char* a[] = {Binario, Dia};
  return FakeECFChamar("ECF_GeraRegistrosCAT52MFD", 2, a, NULL, 0, NULL);
}
