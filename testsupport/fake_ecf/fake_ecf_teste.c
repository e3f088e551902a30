/* The exports of the test family's maker library ("TesteECF.dll"), in the
   styles the makers' libraries use: a version into the caller's buffer, the
   port opened and closed by the library, a memory file written to the name
   given. A family's own fake is a file like this one with its maker's names
   and signatures. */
#include "fake_ecf_lib.h"

int Teste_VersaoDll(char* Versao) {
  return FakeECFChamar("Teste_VersaoDll", 0, NULL, Versao, 32, NULL);
}

int Teste_AbrePorta(const char* Porta, int Baud) {
  const char* a[] = {Porta, FakeECFInt(Baud)};
  return FakeECFChamar("Teste_AbrePorta", 2, a, NULL, 0, NULL);
}

int Teste_FechaPorta(void) { return FakeECFChamar("Teste_FechaPorta", 0, NULL, NULL, 0, NULL); }

int Teste_DownloadMFD(const char* Arquivo, const char* Inicio, const char* Fim) {
  const char* a[] = {Arquivo, Inicio, Fim};
  return FakeECFChamar("Teste_DownloadMFD", 3, a, NULL, 0, Arquivo);
}
