/* The exports of the Epson maker's library ("InterfaceEpson.dll") the driver
   binds, over the fake libraries' scripting core. A command's scripted text is
   the printer's answer as the library gives it: the status header, "|:|" and
   the fields; the export splits it into its two buffers. */
#include <string.h>

#include "fake_ecf_lib.h"

int EPSON_Serial_Abrir_Porta(int Velocidade, int Porta) {
  const char* a[] = {FakeECFInt(Velocidade), FakeECFInt(Porta)};
  return FakeECFChamar("EPSON_Serial_Abrir_Porta", 2, a, NULL, 0, NULL);
}

int EPSON_Serial_Fechar_Porta(void) { return FakeECFChamar("EPSON_Serial_Fechar_Porta", 0, NULL, NULL, 0, NULL); }

int EPSON_Config_Habilita_EAD(int Habilita) {
  const char* a[] = {FakeECFInt(Habilita)};
  return FakeECFChamar("EPSON_Config_Habilita_EAD", 1, a, NULL, 0, NULL);
}

int EPSON_Send_From_FileEXX(const char* Comando, char* Status, char* Campos) {
  char resposta[8192] = {0};
  const char* a[] = {Comando};
  const int r = FakeECFChamar("EPSON_Send_From_FileEXX", 1, a, resposta, sizeof resposta, NULL);
  const char* sep = strstr(resposta, "|:|");
  const size_t nStatus = sep ? (size_t)(sep - resposta) : strlen(resposta);
  const size_t cabe = nStatus < 20 ? nStatus : 20;
  memcpy(Status, resposta, cabe);
  Status[cabe] = '\0';
  if (sep) {
    strncpy(Campos, sep + 3, 4096);
    Campos[4096] = '\0';
  } else {
    Campos[0] = '\0';
  }
  return r;
}

/* The file a mirror or fiscal-file call writes: the prefix with the kind's
   suffix (file kind 0: the mirror "_ESP.txt", any other: "_CTP.txt"). */
int EPSON_Obter_Dados_MF_MFD(const char* Inicio, const char* Fim, int TipoFaixa, int Documentos, int TipoArquivo,
                             int Extra, const char* Prefixo) {
  char arquivo[4096];
  const char* a[] = {Inicio, Fim, FakeECFInt(TipoFaixa), FakeECFInt(Documentos), FakeECFInt(TipoArquivo),
                     FakeECFInt(Extra), Prefixo};
  strncpy(arquivo, Prefixo ? Prefixo : "", sizeof arquivo - 16);
  arquivo[sizeof arquivo - 16] = '\0';
  strcat(arquivo, TipoArquivo == 0 ? "_ESP.txt" : "_CTP.txt");
  return FakeECFChamar("EPSON_Obter_Dados_MF_MFD", 7, a, NULL, 0, arquivo);
}

int EPSON_Obter_Arquivos_Binarios(const char* Inicio, const char* Fim, int TipoFaixa, const char* ArquivoMF,
                                  const char* ArquivoMFD) {
  const char* a[] = {Inicio, Fim, FakeECFInt(TipoFaixa), ArquivoMF, ArquivoMFD};
  return FakeECFChamar("EPSON_Obter_Arquivos_Binarios", 5, a, NULL, 0, ArquivoMFD);
}

int EPSON_Obter_Arquivo_Binario_MF(const char* Arquivo) {
  const char* a[] = {Arquivo};
  return FakeECFChamar("EPSON_Obter_Arquivo_Binario_MF", 1, a, NULL, 0, Arquivo);
}

int EPSON_Obter_Arquivo_Binario_MFD(const char* Arquivo) {
  const char* a[] = {Arquivo};
  return FakeECFChamar("EPSON_Obter_Arquivo_Binario_MFD", 1, a, NULL, 0, Arquivo);
}

/* The ESC/ECF driver's library transport: one command text, its reply
   written into the caller's buffer (65537 bytes). */
int EPSON_Send_From_FileEX(const char* Comando, char* Resposta) {
  const char* a[] = {Comando};
  return FakeECFChamar("EPSON_Send_From_FileEX", 1, a, Resposta, 65537, NULL);
}
