/* The scripting core of the fake maker libraries (see fake_ecf_lib.h). */
#include "fake_ecf_lib.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_FUNCOES 64
#define MAX_RESPOSTAS 16

typedef struct {
  int retorno;
  char* texto;
} Resposta;

typedef struct {
  char* nome;
  Resposta respostas[MAX_RESPOSTAS];
  int n;      /* answers still to give; the last one repeats */
  char* arquivo; /* contents of the file the call names, or NULL */
} Funcao;

static Funcao funcoes[MAX_FUNCOES];
static int nFuncoes = 0;
static char* chamadas = NULL; /* one line per call: name|arg|arg... */
static size_t tamChamadas = 0;
typedef void (*FakeECFAoChamarFn)(const char* Funcao);
static FakeECFAoChamarFn aoChamar = NULL;

static char* copia(const char* s) {
  size_t n = strlen(s ? s : "");
  char* r = malloc(n + 1);
  memcpy(r, s ? s : "", n + 1);
  return r;
}

static Funcao* achar(const char* nome, int criar) {
  for (int i = 0; i < nFuncoes; ++i)
    if (strcmp(funcoes[i].nome, nome) == 0) return &funcoes[i];
  if (!criar || nFuncoes == MAX_FUNCOES) return NULL;
  Funcao* f = &funcoes[nFuncoes++];
  memset(f, 0, sizeof *f);
  f->nome = copia(nome);
  return f;
}

static void anexar(const char* s) {
  size_t n = strlen(s);
  chamadas = realloc(chamadas, tamChamadas + n + 1);
  memcpy(chamadas + tamChamadas, s, n + 1);
  tamChamadas += n;
}

const char* FakeECFInt(int Valor) {
  static char buf[8][16];
  static int i = 0;
  i = (i + 1) % 8;
  snprintf(buf[i], sizeof buf[i], "%d", Valor);
  return buf[i];
}

int FakeECFChamar(const char* Nome, int nArgs, const char* const* Args, char* Saida, size_t TamSaida,
                  const char* Arquivo) {
  anexar(Nome);
  for (int i = 0; i < nArgs; ++i) {
    anexar("|");
    anexar(Args[i] ? Args[i] : "");
  }
  anexar("\n");
  if (aoChamar) aoChamar(Nome);
  Funcao* f = achar(Nome, 0);
  int retorno = 1;
  const char* texto = "";
  if (f && f->n > 0) {
    retorno = f->respostas[0].retorno;
    texto = f->respostas[0].texto;
  }
  if (Saida && TamSaida > 0) {
    strncpy(Saida, texto, TamSaida - 1);
    Saida[TamSaida - 1] = '\0';
  }
  /* The answer given is dropped only after its text was copied out. */
  if (f && f->n > 1) {
    free(f->respostas[0].texto);
    memmove(f->respostas, f->respostas + 1, (size_t)(f->n - 1) * sizeof(Resposta));
    --f->n;
  }
  if (Arquivo && f && f->arquivo) {
    FILE* a = fopen(Arquivo, "wb");
    if (a) {
      fwrite(f->arquivo, 1, strlen(f->arquivo), a);
      fclose(a);
    }
  }
  return retorno;
}

/* ---- Control exports, for the test ---- */

/* The next answer of the export: its return code and its output text. */
void FakeECFResponder(const char* Nome, int Retorno, const char* Texto) {
  Funcao* f = achar(Nome, 1);
  if (!f || f->n == MAX_RESPOSTAS) return;
  f->respostas[f->n].retorno = Retorno;
  f->respostas[f->n].texto = copia(Texto);
  ++f->n;
}

/* The contents the export writes to the file its call names. */
void FakeECFArquivo(const char* Nome, const char* Conteudo) {
  Funcao* f = achar(Nome, 1);
  if (!f) return;
  free(f->arquivo);
  f->arquivo = copia(Conteudo);
}

/* Called with the export's name at every call, after it is recorded and
   before it answers (a test looks at the port's state then); NULL: none. */
void FakeECFAoChamar(FakeECFAoChamarFn Funcao) { aoChamar = Funcao; }

const char* FakeECFChamadas(void) { return chamadas ? chamadas : ""; }

void FakeECFLimpar(void) {
  for (int i = 0; i < nFuncoes; ++i) {
    for (int j = 0; j < funcoes[i].n; ++j) free(funcoes[i].respostas[j].texto);
    free(funcoes[i].nome);
    free(funcoes[i].arquivo);
  }
  nFuncoes = 0;
  free(chamadas);
  chamadas = NULL;
  tamChamadas = 0;
  aoChamar = NULL;
}
