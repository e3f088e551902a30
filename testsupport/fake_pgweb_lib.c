/* A stand-in for the PayGo Web client library, built as "PGWebLib.dll" in a
   folder of its own. The test scripts it through the FakePGWeb* functions
   (FakePGWebLib.h):
   - PW_iExecTransac plays rounds: each round gives a result code and, with
     PWRET_MOREDATA, the request records copied into the caller's array; a round
     may also set result values when it is played. With no round left it
     answers PWRET_OK. A PWOPER_VERSION transaction answers at once with the
     version as PWINFO_RESULTMSG.
   - PW_iGetResult answers from a table of values (PWRET_NODATA when absent);
     every PW_iAddParam also lands there, as the library keeps what it was given.
   - PW_iPPEventLoop plays a queue of (result, display text), PWRET_OK when empty.
   - Every other export answers the next result code queued for it, 0 when none.
   Every call is recorded as one line "name|arg|arg...".
   Built again without PW_iPPDataConfirmation (FAKE_PGWEB_SEM_OPCIONAL) and
   without PW_iTransactionInquiry (FAKE_PGWEB_SEM_REQUERIDA). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TAM_REGISTRO 12500
#define MAX_RODADAS 64
#define MAX_EVENTOS 64
#define MAX_RETORNOS 16
#define MAX_FUNCOES 32
#define MAX_VALORES_RODADA 8

#define PWRET_OK 0
#define PWRET_NODATA (-2496)
#define PWRET_MOREDATA (-2497)
#define PWINFO_RESULTMSG 66
#define PWOPER_VERSION 252

typedef struct {
  int16_t ret;
  int n;
  unsigned char* registros;
  int nValores;
  uint16_t codigos[MAX_VALORES_RODADA];
  char* valores[MAX_VALORES_RODADA];
} Rodada;

typedef struct {
  int16_t ret;
  char* tela;
} Evento;

typedef struct {
  char nome[40];
  int16_t rets[MAX_RETORNOS];
  int n;
} Retornos;

static char* resultados[65536];
static int16_t rejeicoes[65536];
static Rodada rodadas[MAX_RODADAS];
static int nRodadas = 0, proximaRodada = 0;
static Evento eventos[MAX_EVENTOS];
static int nEventos = 0, proximoEvento = 0;
static Retornos retornos[MAX_FUNCOES];
static int nRetornos = 0;
static char* chamadas = NULL;
static size_t tamChamadas = 0;
static char versao[64] = "0004.0000.0082.0003";
static char dadoPinPad[256] = "";
static uint8_t operacao = 0;

static char* duplicar(const char* s) {
  size_t n = strlen(s) + 1;
  char* r = malloc(n);
  memcpy(r, s, n);
  return r;
}

static void anexar(const char* s) {
  size_t n = strlen(s);
  chamadas = realloc(chamadas, tamChamadas + n + 1);
  memcpy(chamadas + tamChamadas, s, n + 1);
  tamChamadas += n;
}

static void registrar(const char* nome, const char* args) {
  anexar(nome);
  if (args && *args) {
    anexar("|");
    anexar(args);
  }
  anexar("\n");
}

static void definirValor(uint16_t codigo, const char* valor) {
  free(resultados[codigo]);
  resultados[codigo] = valor ? duplicar(valor) : NULL;
}

static int16_t retorno(const char* nome) {
  for (int i = 0; i < nRetornos; ++i) {
    if (strcmp(retornos[i].nome, nome) != 0 || retornos[i].n == 0) continue;
    int16_t r = retornos[i].rets[0];
    memmove(retornos[i].rets, retornos[i].rets + 1, (size_t)(retornos[i].n - 1) * sizeof(int16_t));
    --retornos[i].n;
    return r;
  }
  return PWRET_OK;
}

/* ---- The test's side ---- */

void FakePGWebLimpar(void) {
  for (int i = 0; i < 65536; ++i) {
    free(resultados[i]);
    resultados[i] = NULL;
    rejeicoes[i] = 0;
  }
  for (int i = 0; i < nRodadas; ++i) {
    free(rodadas[i].registros);
    for (int k = 0; k < rodadas[i].nValores; ++k) free(rodadas[i].valores[k]);
  }
  nRodadas = proximaRodada = 0;
  for (int i = 0; i < nEventos; ++i) free(eventos[i].tela);
  nEventos = proximoEvento = 0;
  nRetornos = 0;
  free(chamadas);
  chamadas = NULL;
  tamChamadas = 0;
  strcpy(versao, "0004.0000.0082.0003");
  dadoPinPad[0] = '\0';
  operacao = 0;
}

/* A value PW_iGetResult gives for the code; NULL removes it. */
void FakePGWebResultado(int codigo, const char* valor) { definirValor((uint16_t)codigo, valor); }

/* The next round of PW_iExecTransac: the result and n request records. */
void FakePGWebRodada(int ret, const void* registros, int n) {
  if (nRodadas >= MAX_RODADAS) return;
  Rodada* r = &rodadas[nRodadas++];
  memset(r, 0, sizeof *r);
  r->ret = (int16_t)ret;
  r->n = n;
  if (n > 0) {
    r->registros = malloc((size_t)n * TAM_REGISTRO);
    memcpy(r->registros, registros, (size_t)n * TAM_REGISTRO);
  }
}

/* A result value set when the last round added is played. */
void FakePGWebRodadaResultado(int codigo, const char* valor) {
  if (nRodadas == 0) return;
  Rodada* r = &rodadas[nRodadas - 1];
  if (r->nValores >= MAX_VALORES_RODADA) return;
  r->codigos[r->nValores] = (uint16_t)codigo;
  r->valores[r->nValores] = duplicar(valor ? valor : "");
  ++r->nValores;
}

void FakePGWebEventoPinPad(int ret, const char* tela) {
  if (nEventos >= MAX_EVENTOS) return;
  eventos[nEventos].ret = (int16_t)ret;
  eventos[nEventos].tela = duplicar(tela ? tela : "");
  ++nEventos;
}

/* The next result code of the export (queued in order). */
void FakePGWebRetorno(const char* funcao, int ret) {
  int i = 0;
  while (i < nRetornos && strcmp(retornos[i].nome, funcao) != 0) ++i;
  if (i == nRetornos) {
    if (nRetornos >= MAX_FUNCOES) return;
    snprintf(retornos[i].nome, sizeof retornos[i].nome, "%s", funcao);
    retornos[i].n = 0;
    ++nRetornos;
  }
  if (retornos[i].n < MAX_RETORNOS) retornos[i].rets[retornos[i].n++] = (int16_t)ret;
}

/* Every PW_iAddParam of the code answers ret (0 accepts again). */
void FakePGWebRejeitarParametro(int codigo, int ret) { rejeicoes[(uint16_t)codigo] = (int16_t)ret; }

void FakePGWebVersao(const char* v) { snprintf(versao, sizeof versao, "%s", v); }
void FakePGWebDadoPinPad(const char* v) { snprintf(dadoPinPad, sizeof dadoPinPad, "%s", v); }
const char* FakePGWebChamadas(void) { return chamadas ? chamadas : ""; }

/* ---- The library's exports ---- */

int16_t PW_iInit(const char* pszWorkingDir) {
  registrar("PW_iInit", pszWorkingDir);
  return retorno("PW_iInit");
}

int16_t PW_iGetResult(uint16_t iInfo, char* pszData, uint32_t ulDataSize) {
  if (ulDataSize > 0) pszData[0] = '\0';
  const char* v = resultados[iInfo];
  if (!v) return PWRET_NODATA;
  snprintf(pszData, ulDataSize, "%s", v);
  return PWRET_OK;
}

int16_t PW_iNewTransac(uint8_t bOper) {
  char b[8];
  snprintf(b, sizeof b, "%u", bOper);
  registrar("PW_iNewTransac", b);
  operacao = bOper;
  return retorno("PW_iNewTransac");
}

int16_t PW_iAddParam(uint16_t wParam, const char* pszValue) {
  char* b = malloc(strlen(pszValue) + 16);
  sprintf(b, "%u|%s", wParam, pszValue);
  registrar("PW_iAddParam", b);
  free(b);
  if (rejeicoes[wParam]) return rejeicoes[wParam];
  definirValor(wParam, pszValue);
  return retorno("PW_iAddParam");
}

int16_t PW_iExecTransac(unsigned char* vstParam, int16_t* piNumParam) {
  char b[16];
  snprintf(b, sizeof b, "%d", *piNumParam);
  registrar("PW_iExecTransac", b);
  if (operacao == PWOPER_VERSION) {
    definirValor(PWINFO_RESULTMSG, versao);
    *piNumParam = 0;
    return PWRET_OK;
  }
  if (proximaRodada >= nRodadas) {
    *piNumParam = 0;
    return PWRET_OK;
  }
  Rodada* r = &rodadas[proximaRodada++];
  for (int k = 0; k < r->nValores; ++k) definirValor(r->codigos[k], r->valores[k]);
  if (r->ret == PWRET_MOREDATA) {
    int n = r->n < *piNumParam ? r->n : *piNumParam;
    memcpy(vstParam, r->registros, (size_t)n * TAM_REGISTRO);
    *piNumParam = (int16_t)n;
  } else {
    *piNumParam = 0;
  }
  return r->ret;
}

int16_t PW_iConfirmation(uint32_t ulResult, const char* pszReqNum, const char* pszLocRef, const char* pszExtRef,
                         const char* pszVirtMerch, const char* pszAuthSyst) {
  char* b = malloc(strlen(pszReqNum) + strlen(pszLocRef) + strlen(pszExtRef) + strlen(pszVirtMerch) +
                   strlen(pszAuthSyst) + 32);
  sprintf(b, "%u|%s|%s|%s|%s|%s", ulResult, pszReqNum, pszLocRef, pszExtRef, pszVirtMerch, pszAuthSyst);
  registrar("PW_iConfirmation", b);
  free(b);
  return retorno("PW_iConfirmation");
}

int16_t PW_iIdleProc(void) {
  registrar("PW_iIdleProc", NULL);
  return retorno("PW_iIdleProc");
}

int16_t PW_iGetOperations(void) { return retorno("PW_iGetOperations"); }

int16_t PW_iPPEventLoop(char* pszDisplay, uint32_t ulDisplaySize) {
  registrar("PW_iPPEventLoop", NULL);
  if (ulDisplaySize > 0) pszDisplay[0] = '\0';
  if (proximoEvento >= nEventos) return PWRET_OK;
  Evento* e = &eventos[proximoEvento++];
  snprintf(pszDisplay, ulDisplaySize, "%s", e->tela);
  return e->ret;
}

int16_t PW_iPPAbort(void) {
  registrar("PW_iPPAbort", NULL);
  return retorno("PW_iPPAbort");
}

#define PASSO_PINPAD(nome)                 \
  int16_t nome(uint16_t uiIndex) {         \
    char b[8];                             \
    snprintf(b, sizeof b, "%u", uiIndex);  \
    registrar(#nome, b);                   \
    return retorno(#nome);                 \
  }

PASSO_PINPAD(PW_iPPGetCard)
PASSO_PINPAD(PW_iPPGetPIN)
PASSO_PINPAD(PW_iPPGetData)
PASSO_PINPAD(PW_iPPGoOnChip)
PASSO_PINPAD(PW_iPPFinishChip)
PASSO_PINPAD(PW_iPPConfirmData)
PASSO_PINPAD(PW_iPPGenericCMD)
PASSO_PINPAD(PW_iPPTestKey)
#ifndef FAKE_PGWEB_SEM_OPCIONAL
PASSO_PINPAD(PW_iPPDataConfirmation)
#endif

int16_t PW_iPPDisplay(const char* pszMsg) {
  registrar("PW_iPPDisplay", pszMsg);
  return retorno("PW_iPPDisplay");
}

int16_t PW_iPPGetUserData(uint16_t uiMessageId, uint8_t bMinLen, uint8_t bMaxLen, int16_t iToutSec, char* pszData) {
  char b[48];
  snprintf(b, sizeof b, "%u|%u|%u|%d", uiMessageId, bMinLen, bMaxLen, iToutSec);
  registrar("PW_iPPGetUserData", b);
  /* What a PIN-pad would answer: at most bMaxLen characters and the zero. */
  size_t n = strlen(dadoPinPad);
  if (n > bMaxLen) n = bMaxLen;
  memcpy(pszData, dadoPinPad, n);
  pszData[n] = '\0';
  return retorno("PW_iPPGetUserData");
}

int16_t PW_iPPWaitEvent(void) { return retorno("PW_iPPWaitEvent"); }

int16_t PW_iPPRemoveCard(void) {
  registrar("PW_iPPRemoveCard", NULL);
  return retorno("PW_iPPRemoveCard");
}

int16_t PW_iPPGetPINBlock(void) { return retorno("PW_iPPGetPINBlock"); }
#ifndef FAKE_PGWEB_SEM_REQUERIDA
int16_t PW_iTransactionInquiry(void) { return retorno("PW_iTransactionInquiry"); }
#endif
int16_t PW_iWaitConfirmation(void) { return retorno("PW_iWaitConfirmation"); }
int16_t PW_iGetOperationsEx(void) { return retorno("PW_iGetOperationsEx"); }
