/* A stand-in for the D-TEF client library, built as "DPOSDRV.DLL" with its 24
   exports. The test scripts it through the FakeDTEF* functions (FakeDTEFLib.h):
   - each export answers the next result queued for it, 0 when none;
   - a card, cheque or administrative transaction writes the scripted receipt
     as "<folder><identification>.<terminal>", as the client does (nothing when
     no receipt is scripted);
   - the cancellations leave the scripted identification in their buffer;
   - ObtemLogUltimaTransacao answers the plain log, or the extended one when its
     buffer holds "LOGESTENDIDO".
   Every call is recorded as one line "name|arg|arg...". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Both limits are silent: a 17th result waiting for one name, or a 33rd distinct name, is dropped
   by FakeDTEFRetorno with no sign to the test. */
#define MAX_RETORNOS 16
#define MAX_FUNCOES 32

/* A queue of results for one export, oldest at rets[0], with n of them still waiting. An entry
   that runs empty keeps its place in the table, so later results for that name go back into it. */
typedef struct {
  char nome[48];
  int rets[MAX_RETORNOS];
  int n;
} Retornos;

static Retornos retornos[MAX_FUNCOES];
static int nRetornos = 0;
static char* chamadas = NULL;
static size_t tamChamadas = 0;
static char pasta[1024] = "";
static char terminal[64] = "";
static char* recibo = NULL;
static char logSimples[259] = "";
static char logEstendido[259] = "";
static char idCancelamento[16] = "";

static void Anotar(const char* linha) {
  size_t n = strlen(linha);
  /* The 2 extra bytes hold the line feed and the terminator. tamChamadas counts the line feed but
     not the terminator, so the next line starts over the old terminator and the record stays one C
     string. */
  char* novo = realloc(chamadas, tamChamadas + n + 2);
  if (!novo) return;
  chamadas = novo;
  memcpy(chamadas + tamChamadas, linha, n);
  chamadas[tamChamadas + n] = '\n';
  tamChamadas += n + 1;
  chamadas[tamChamadas] = '\0';
}

static int Proximo(const char* nome) {
  for (int i = 0; i < nRetornos; ++i)
    if (strcmp(retornos[i].nome, nome) == 0 && retornos[i].n > 0) {
      int r = retornos[i].rets[0];
      /* Shifts the rest down to keep the order of arrival: {5, 0, -1} answers 5 and leaves {0,
         -1}. With a single result the size is 0 and nothing moves. */
      memmove(retornos[i].rets, retornos[i].rets + 1, (size_t)(retornos[i].n - 1) * sizeof(int));
      --retornos[i].n;
      return r;
    }
  return 0;
}

static void GravarRecibo(const char* id) {
  if (!recibo) return;
  char nome[1200];
  /* Folder and identification are joined with no separator, so the folder given to FakeDTEFPasta
     must end in its own slash: "/tmp/t/", "000123" and "001" give "/tmp/t/000123.001". */
  snprintf(nome, sizeof nome, "%s%s.%s", pasta, id, terminal);
  /* Mode "wb" replaces an earlier receipt of the same name and keeps the scripted line ends as
     they are. */
  FILE* f = fopen(nome, "wb");
  if (!f) return;
  fputs(recibo, f);
  fclose(f);
}

/* Records the call before taking its result, so a call scripted to fail is in the record too. The
   name serves both as the start of the line and as the key of the queue. */
static int Chamada(const char* nome, const char* a1, const char* a2, const char* a3) {
  char linha[1024];
  /* A null argument loses its bar as well, while an empty one keeps it: "X", "10", "", NULL is
     recorded as "X|10|". */
  snprintf(linha, sizeof linha, "%s%s%s%s%s%s%s", nome, a1 ? "|" : "", a1 ? a1 : "", a2 ? "|" : "",
           a2 ? a2 : "", a3 ? "|" : "", a3 ? a3 : "");
  Anotar(linha);
  return Proximo(nome);
}

/* ---- The test's side ---- */
void FakeDTEFLimpar(void) {
  /* Resetting the count is enough to forget the queues, because FakeDTEFRetorno clears n when it
     takes an entry again. The folder and the terminal are not touched here and stay set from one
     script to the next. */
  nRetornos = 0;
  free(chamadas);
  chamadas = NULL;
  tamChamadas = 0;
  free(recibo);
  recibo = NULL;
  logSimples[0] = logEstendido[0] = idCancelamento[0] = '\0';
}
void FakeDTEFPasta(const char* p, const char* t) {
  snprintf(pasta, sizeof pasta, "%s", p);
  snprintf(terminal, sizeof terminal, "%s", t);
}
void FakeDTEFRecibo(const char* texto) {
  free(recibo);
  /* Keeps its own copy, so the caller may release its text. NULL goes back to writing no receipt. */
  recibo = texto ? strdup(texto) : NULL;
}
void FakeDTEFLog(const char* simples, const char* estendido) {
  snprintf(logSimples, sizeof logSimples, "%s", simples);
  snprintf(logEstendido, sizeof logEstendido, "%s", estendido);
}
void FakeDTEFIdCancelamento(const char* id) { snprintf(idCancelamento, sizeof idCancelamento, "%s", id); }
void FakeDTEFRetorno(const char* nome, int ret) {
  int i = 0;
  while (i < nRetornos && strcmp(retornos[i].nome, nome) != 0) ++i;
  /* The search ended without a match, so the name takes the next free entry. Its n must be zeroed,
     since the entry may still hold results from before FakeDTEFLimpar. */
  if (i == nRetornos) {
    if (nRetornos == MAX_FUNCOES) return;
    snprintf(retornos[i].nome, sizeof retornos[i].nome, "%s", nome);
    retornos[i].n = 0;
    ++nRetornos;
  }
  if (retornos[i].n < MAX_RETORNOS) retornos[i].rets[retornos[i].n++] = ret;
}
/* The text belongs to this library and is good only until the next recorded call or
   FakeDTEFLimpar, which may move or free it. */
const char* FakeDTEFChamadas(void) { return chamadas ? chamadas : ""; }

/* ---- The library's exports ---- */
static void Utf16(const unsigned short* w, char* saida, size_t max) {
  size_t i = 0;
  /* Each unit outside ASCII becomes one '?', a null pointer gives an empty text, and the result is
     cut to fit max with its terminator. */
  for (; w && w[i] && i + 1 < max; ++i) saida[i] = w[i] < 128 ? (char)w[i] : '?';
  saida[i] = '\0';
}

int IdentificacaoAutomacaoComercial(const char* nome, const char* versao, const char* tipo) {
  return Chamada("IdentificacaoAutomacaoComercial", nome, versao, tipo);
}
int TransacaoResgatePremio(const char* doc, const char* id) { return Chamada("TransacaoResgatePremio", doc, id, NULL); }
int TransacaoRecargaCelular(const unsigned short* a, const unsigned short* b, const char* id) {
  char sa[32], sb[32];
  Utf16(a, sa, sizeof sa);
  Utf16(b, sb, sizeof sb);
  int r = Chamada("TransacaoRecargaCelular", sa, sb, id);
  if (r == 0) GravarRecibo(id);
  return r;
}
int TransacaoCheque(const char* valor, const char* doc, const char* id, const char* a, const char* b, const char* c,
                    const char* d) {
  char resto[128];
  /* Chamada takes three arguments, so the remaining five are joined with bars here and the record
     reads as if each had been passed on its own. */
  snprintf(resto, sizeof resto, "%s|%s|%s|%s|%s", id, a, b, c, d);
  int r = Chamada("TransacaoCheque", valor, doc, resto);
  if (r == 0) GravarRecibo(id);
  return r;
}
/* #nome turns the export's name into text, so the recorded name and the queue key can't differ
   from the function. The receipt is written only on a result of 0. */
#define PAGAMENTO(nome)                                          \
  int nome(const char* valor, const char* doc, const char* id) { \
    int r = Chamada(#nome, valor, doc, id);                      \
    if (r == 0) GravarRecibo(id);                                \
    return r;                                                    \
  }
PAGAMENTO(TransacaoCartaoCredito)
PAGAMENTO(TransacaoCartaoDebito)
PAGAMENTO(TransacaoCartaoVoucher)
PAGAMENTO(TransacaoCartaoFrota)
int TransacaoQRCode(const char* valor, const char* doc, const char* id, const char* vazio) {
  char resto[64];
  snprintf(resto, sizeof resto, "%s|%s", id, vazio);
  int r = Chamada("TransacaoQRCode", valor, doc, resto);
  if (r == 0) GravarRecibo(id);
  return r;
}
/* These exports take only an identification and never write a receipt, whatever their result. */
#define SO_ID(nome) \
  int nome(const char* id) { return Chamada(#nome, id, NULL, NULL); }
SO_ID(ConfirmaCartaoCredito)
SO_ID(ConfirmaCartaoDebito)
SO_ID(ConfirmaCartaoVoucher)
SO_ID(ConfirmaCartaoFrota)
SO_ID(ConfirmaCartao)
int TransacaoConsultaParcelas(const char* id) { return Chamada("TransacaoConsultaParcelas", id, NULL, NULL); }
int TransacaoResumoVendas(const char* id) {
  int r = Chamada("TransacaoResumoVendas", id, NULL, NULL);
  if (r == 0) GravarRecibo(id);
  return r;
}
int TransacaoCancelamentoPagamento(char* buf) {
  char entrada[16];
  /* The brackets show in the record what the caller left in the buffer, an empty text included:
     "[]". It is read before the identification is written over it. */
  snprintf(entrada, sizeof entrada, "[%s]", buf);
  int r = Chamada("TransacaoCancelamentoPagamento", entrada, NULL, NULL);
  /* Copies at most 6 characters, whatever the result, and adds no terminator; what follows them in
     the buffer is the caller's. */
  memcpy(buf, idCancelamento, strlen(idCancelamento) > 6 ? 6 : strlen(idCancelamento));
  if (r == 0) GravarRecibo(idCancelamento);
  return r;
}
int TransacaoPreAutorizacaoCartaoCredito(void) { return Chamada("TransacaoPreAutorizacaoCartaoCredito", NULL, NULL, NULL); }
int TransacaoReimpressaoCupom(void) { return Chamada("TransacaoReimpressaoCupom", NULL, NULL, NULL); }
int FinalizaTransacao(void) { return Chamada("FinalizaTransacao", NULL, NULL, NULL); }
int ObtemLogUltimaTransacao(char* buf) {
  /* The request and the answer share the buffer, so the request must be read before the log
     overwrites it. The buffer needs room for 259 bytes. */
  int estendido = strcmp(buf, "LOGESTENDIDO") == 0;
  int r = Chamada("ObtemLogUltimaTransacao", estendido ? "LOGESTENDIDO" : "", NULL, NULL);
  snprintf(buf, 259, "%s", estendido ? logEstendido : logSimples);
  return r;
}
int InicializaDPOS(void) { return Chamada("InicializaDPOS", NULL, NULL, NULL); }
int FinalizaDPOS(void) { return Chamada("FinalizaDPOS", NULL, NULL, NULL); }
int TransacaoCancelamentoPagamentoCompleta(char* b14, char* b8a, char* b8b, char* s3, char* q3) {
  char entrada[64];
  /* The first byte of each of the three buffers is recorded as a number: zeroed buffers with "A"
     and "B" give "000|A|B". */
  snprintf(entrada, sizeof entrada, "%d%d%d|%s|%s", b14[0], b8a[0], b8b[0], s3, q3);
  int r = Chamada("TransacaoCancelamentoPagamentoCompleta", entrada, NULL, NULL);
  /* The identification comes back in the third buffer, at most 8 characters with no terminator
     added. */
  memcpy(b8b, idCancelamento, strlen(idCancelamento) > 8 ? 8 : strlen(idCancelamento));
  if (r == 0) GravarRecibo(idCancelamento);
  return r;
}
