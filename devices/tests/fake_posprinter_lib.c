/* A stand-in for the two makers' USB printer libraries: it exports every call the
   hooks make (Elgin's and Epson's) and a few Fake* functions through which a test
   scripts the answers and reads back what reached the "printer". Each test copies
   it under the maker's file name into a folder of its own, so every copy is a
   library loaded on its own with its own state. */
#include <stdint.h>
#include <string.h>

#define MAX_ENVIADO 65536

static int chamadas[32];         /* calls, by function number */
static unsigned char enviado[MAX_ENVIADO];
static int tamEnviado = 0;
static unsigned char resposta[2048];
static int tamResposta = 0;
static char textos[5][64];       /* slip status, model, serial number, last port, model created */
static int handleFalso = 1234;

enum {
  F_CREATOR, F_PORTOPEN, F_PORTCLOSE, F_DIRECTIO, F_INICIA, F_FECHA, F_TX, F_STATUS, F_SLIP,
  F_GAVETA, F_MODELO, F_SERIE, F_MICR, F_TOTAL
};
enum { T_SLIP, T_MODELO, T_SERIE, T_PORTA, T_CRIADO };

/* Scripted results, by function number: Elgin's calls succeed with 0, Epson's with 1. */
static int retornos[F_TOTAL] = {[F_INICIA] = 1, [F_FECHA] = 1, [F_TX] = 1, [F_MODELO] = 1, [F_SERIE] = 1};

static const char* const nomes[F_TOTAL] = {
  "PrtPrinterCreatorW", "PrtPortOpenW", "PrtPortClose", "PrtDirectIO", "IniciaPorta", "FechaPorta",
  "ComandoTX", "Le_Status", "Le_Status_Slip", "Le_Status_Gaveta", "LeModelo", "LeNumeroSerie", "LeMICR"};

static int numero(const char* funcao) {
  for (int i = 0; i < F_TOTAL; ++i)
    if (strcmp(nomes[i], funcao) == 0) return i;
  return -1;
}

static void anotar(const unsigned char* dados, int n) {
  if (n > MAX_ENVIADO - tamEnviado) n = MAX_ENVIADO - tamEnviado;
  if (n > 0) memcpy(enviado + tamEnviado, dados, (size_t)n);
  if (n > 0) tamEnviado += n;
}

static void copiarTexto(char* destino, int tamanho, int texto) {
  size_t n = strlen(textos[texto]);
  if (n > (size_t)tamanho) n = (size_t)tamanho;
  memcpy(destino, textos[texto], n);
}

/* ---- Script and inspection ---- */

void FakeDefinirRetorno(const char* funcao, int valor) {
  int i = numero(funcao);
  if (i >= 0) retornos[i] = valor;
}
int FakeChamadas(const char* funcao) {
  int i = numero(funcao);
  return i >= 0 ? chamadas[i] : -1;
}
/* 0 slip status, 1 model, 2 serial number. */
void FakeDefinirTexto(int texto, const char* valor) {
  strncpy(textos[texto], valor, sizeof textos[texto] - 1);
}
void FakeDefinirResposta(const char* dados, int n) {
  if (n > (int)sizeof resposta) n = (int)sizeof resposta;
  memcpy(resposta, dados, (size_t)n);
  tamResposta = n;
}
int FakeLerEnviado(char* destino, int tamanho) {
  int n = tamEnviado < tamanho ? tamEnviado : tamanho;
  memcpy(destino, enviado, (size_t)n);
  return n;
}
const char* FakeUltimaPorta(void) { return textos[T_PORTA]; }
const char* FakeModeloCriado(void) { return textos[T_CRIADO]; }

static void guardarUTF16(const uint16_t* texto, int destino) {
  int i = 0;
  for (; texto && texto[i] && i < 63; ++i) textos[destino][i] = (char)texto[i];
  textos[destino][i] = 0;
}

/* ---- Elgin ---- */

int PrtPrinterCreatorW(void** printer, const uint16_t* modelo) {
  ++chamadas[F_CREATOR];
  guardarUTF16(modelo, T_CRIADO);
  if (retornos[F_CREATOR] == 0) *printer = &handleFalso;
  return retornos[F_CREATOR];
}
int PrtPortOpenW(void* printer, const uint16_t* porta) {
  ++chamadas[F_PORTOPEN];
  if (printer != &handleFalso) return -99;
  guardarUTF16(porta, T_PORTA);
  return retornos[F_PORTOPEN];
}
int PrtPortClose(void* printer) {
  ++chamadas[F_PORTCLOSE];
  return printer == &handleFalso ? retornos[F_PORTCLOSE] : -99;
}
int PrtDirectIO(void* printer, const unsigned char* escrever, uint32_t tamEscrita, unsigned char* ler,
                uint32_t tamLeitura, uint32_t* lidos) {
  ++chamadas[F_DIRECTIO];
  if (printer != &handleFalso) return -99;
  if (escrever && tamEscrita) anotar(escrever, (int)tamEscrita);
  *lidos = 0;
  if (ler && tamLeitura) {
    uint32_t n = (uint32_t)tamResposta < tamLeitura ? (uint32_t)tamResposta : tamLeitura;
    memcpy(ler, resposta, n);
    *lidos = n;
    tamResposta = 0;
  }
  return 0;
}

/* ---- Epson (success is 1) ---- */

int32_t IniciaPorta(const char* porta) {
  ++chamadas[F_INICIA];
  strncpy(textos[T_PORTA], porta, sizeof textos[T_PORTA] - 1);
  return retornos[F_INICIA];
}
int32_t FechaPorta(void) {
  ++chamadas[F_FECHA];
  return retornos[F_FECHA];
}
int32_t ComandoTX(const char* dados, int32_t tamanho) {
  ++chamadas[F_TX];
  anotar((const unsigned char*)dados, tamanho);
  return retornos[F_TX];
}
int32_t Le_Status(void) {
  ++chamadas[F_STATUS];
  return retornos[F_STATUS];
}
int32_t Le_Status_Slip(char* buffer4) {
  ++chamadas[F_SLIP];
  copiarTexto(buffer4, 4, T_SLIP);
  return 1;
}
int32_t Le_Status_Gaveta(void) {
  ++chamadas[F_GAVETA];
  return retornos[F_GAVETA];
}
int32_t LeModelo(char* buffer32) {
  ++chamadas[F_MODELO];
  copiarTexto(buffer32, 32, T_MODELO);
  return retornos[F_MODELO];
}
int32_t LeNumeroSerie(char* buffer32) {
  ++chamadas[F_SERIE];
  copiarTexto(buffer32, 32, T_SERIE);
  return retornos[F_SERIE];
}
int32_t LeMICR(char* buffer) {
  ++chamadas[F_MICR];
  (void)buffer;
  return 0;
}
