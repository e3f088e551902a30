/* The three exports of the maker's InterfaceEpson.dll that the ESC/ECF
   driver's library transport calls: the port opened and closed by the
   library, and one command text sent with its reply written into the
   caller's buffer (65537 bytes). */
#include "fake_ecf_lib.h"

int EPSON_Serial_Abrir_Porta(int Velocidade, int Modo) {
  const char* a[] = {FakeECFInt(Velocidade), FakeECFInt(Modo)};
  return FakeECFChamar("EPSON_Serial_Abrir_Porta", 2, a, NULL, 0, NULL);
}

int EPSON_Serial_Fechar_Porta(void) { return FakeECFChamar("EPSON_Serial_Fechar_Porta", 0, NULL, NULL, 0, NULL); }

int EPSON_Send_From_FileEX(const char* Comando, char* Resposta) {
  const char* a[] = {Comando};
  return FakeECFChamar("EPSON_Send_From_FileEX", 1, a, Resposta, 65537, NULL);
}
