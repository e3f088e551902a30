/* The exports of the libraries the FiscNET printers' makers ship, all in one
   fake: the tests copy it under each library's file name ("DLLG2_Gerador.dll",
   "Elgin.dll", "Leitura.dll", "ATO17.dll"), so each copy is a library of its
   own with its own script and record. A function that writes a file writes
   the contents scripted for it (none: no file). */
#include "fake_ecf_lib.h"

/* Shared by the three exports that take the same five arguments. Nome has to match the export's
   name, because the tests script answers and file contents by it. Saida is passed twice: as a
   recorded argument and as the file to write. */
static int Periodo(const char* Nome, const char* Porta, const char* Modelo, const char* Saida, const char* Inicial,
                   const char* Final) {
  const char* a[] = {Porta, Modelo, Saida, Inicial, Final};
  return FakeECFChamar(Nome, 5, a, NULL, 0, Saida);
}

int Gera_AtoCotepe1704_Periodo_MFD(const char* Porta, const char* Modelo, const char* Saida, const char* Inicial,
                                   const char* Final) {
  return Periodo("Gera_AtoCotepe1704_Periodo_MFD", Porta, Modelo, Saida, Inicial, Final);
}
int Gera_AtoCotepe1704_Periodo_MF(const char* Porta, const char* Modelo, const char* Saida, const char* Inicial,
                                  const char* Final) {
  return Periodo("Gera_AtoCotepe1704_Periodo_MF", Porta, Modelo, Saida, Inicial, Final);
}
int Gera_PAF(const char* Porta, const char* Modelo, const char* Saida, const char* Inicial, const char* Final) {
  return Periodo("Gera_PAF", Porta, Modelo, Saida, Inicial, Final);
}

int DLLReadLeMemorias(const char* Porta, const char* Binario, const char* Serie, char Flag) {
  /* The record holds strings, so the single character is given a terminator; the tests see it as
     "1". */
  const char f[] = {Flag, 0};
  const char* a[] = {Porta, Binario, Serie, f};
  return FakeECFChamar("DLLReadLeMemorias", 4, a, NULL, 0, Binario);
}
int DLLATO17GeraArquivo(const char* Binario, const char* Saida, const char* Inicial, const char* Final, char Periodo,
                        const char* Um, const char* Leitura) {
  const char p[] = {Periodo, 0};
  const char* a[] = {Binario, Saida, Inicial, Final, p, Um, Leitura};
  /* The count must equal the length of the array above. Binario is merely recorded as an argument,
     and Saida is the file written. */
  return FakeECFChamar("DLLATO17GeraArquivo", 7, a, NULL, 0, Saida);
}

/* Takes no port, so the tests look for it in ELGIN.ini instead. They also script -4 and then 1
   here to see the driver open a second time. */
int Elgin_AbrePortaSerial(void) { return FakeECFChamar("Elgin_AbrePortaSerial", 0, NULL, NULL, 0, NULL); }
int Elgin_FechaPortaSerial(void) { return FakeECFChamar("Elgin_FechaPortaSerial", 0, NULL, NULL, 0, NULL); }
int Elgin_DownloadMFD(const char* Arquivo, const char* Tipo, const char* Inicial, const char* Final,
                      const char* Usuario) {
  const char* a[] = {Arquivo, Tipo, Inicial, Final, Usuario};
  return FakeECFChamar("Elgin_DownloadMFD", 5, a, NULL, 0, Arquivo);
}
/* Entrada is passed on as a recorded argument only; the scripted contents go to Saida. */
int Elgin_FormatoDadosMFD(const char* Entrada, const char* Saida, const char* Formato, const char* Tipo,
                          const char* Inicial, const char* Final, const char* Usuario) {
  const char* a[] = {Entrada, Saida, Formato, Tipo, Inicial, Final, Usuario};
  return FakeECFChamar("Elgin_FormatoDadosMFD", 7, a, NULL, 0, Saida);
}
int Elgin_LeMemoriasBinario(const char* Binario, const char* Serie, int Flag) {
  /* Flag is an int here and a char in DLLReadLeMemorias, yet both are recorded as the text "1". */
  const char* a[] = {Binario, Serie, FakeECFInt(Flag)};
  return FakeECFChamar("Elgin_LeMemoriasBinario", 3, a, NULL, 0, Binario);
}
int Elgin_GeraArquivoATO17Binario(const char* Binario, const char* Saida, const char* Inicial, const char* Final,
                                  char Periodo, const char* Usuario, const char* Leitura) {
  /* For a range of dates the tests expect 'D' in this argument, where DLLATO17GeraArquivo gets
     'M'. */
  const char p[] = {Periodo, 0};
  const char* a[] = {Binario, Saida, Inicial, Final, p, Usuario, Leitura};
  return FakeECFChamar("Elgin_GeraArquivoATO17Binario", 7, a, NULL, 0, Saida);
}
