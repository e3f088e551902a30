/* A stand-in for a SAT manufacturer's library: the fifteen exports of the SAT
   command set, each answering from a script the test writes with FakeSATResponder
   (the reply texts, "|"-separated as the device writes them; the last one
   given repeats until the script adds another) and recording its
   arguments, read back with FakeSATChamadas. In a reply, "@SESSAO@" becomes the
   session number the call carried and "@CONSULTADA@" the session a
   ConsultarNumeroSessao asked about, so a script can answer any session.
   Built a second time without ExtrairLogs (FAKE_SAT_SEM_EXTRAIR_LOGS) to stand
   for a library that lacks an export.
   A test that needs a device with a memory (a sale signed from what it was
   sent, the session queried later, a slow answer) installs a reply function
   with FakeSATDefinirRetorno: it sees each call before the script and answers
   it, or returns NULL to leave it to the script. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_RESPOSTAS 16

enum {
  F_ASSOCIAR, F_ATIVAR, F_ATUALIZAR, F_BLOQUEAR, F_CANCELAR, F_CERTIFICADO, F_REDE, F_SESSAO, F_CONSULTAR,
  F_STATUS, F_DESBLOQUEAR, F_VENDA, F_LOGS, F_TESTE, F_TROCAR, F_TOTAL
};

static const char* const nomes[F_TOTAL] = {
  "AssociarAssinatura", "AtivarSAT", "AtualizarSoftwareSAT", "BloquearSAT", "CancelarUltimaVenda",
  "ComunicarCertificadoICPBRASIL", "ConfigurarInterfaceDeRede", "ConsultarNumeroSessao", "ConsultarSAT",
  "ConsultarStatusOperacional", "DesbloquearSAT", "EnviarDadosVenda", "ExtrairLogs", "TesteFimAFim",
  "TrocarCodigoDeAtivacao"};

/* Per export, the replies still to give; the last one repeats. */
static char* respostas[F_TOTAL][MAX_RESPOSTAS];
static int nRespostas[F_TOTAL];
static int usada[F_TOTAL]; /* the sole reply left was given at least once */
static char* chamadas = NULL;  /* one line per call: name|arg|arg... */
static size_t tamChamadas = 0;
static char* devolvida = NULL; /* the buffer the last call returned, owned here */
typedef const char* (*FakeSATRetorno)(const char* funcao, int sessao, const char* dados, int consultada);
static FakeSATRetorno retorno = NULL;

static int numero(const char* funcao) {
  for (int i = 0; i < F_TOTAL; ++i)
    if (strcmp(nomes[i], funcao) == 0) return i;
  return -1;
}

static void anexar(const char* s) {
  size_t n = strlen(s);
  chamadas = realloc(chamadas, tamChamadas + n + 1);
  memcpy(chamadas + tamChamadas, s, n + 1);
  tamChamadas += n;
}

static void anexarNumero(int v) {
  char b[16];
  snprintf(b, sizeof b, "%d", v);
  anexar(b);
}

/* Replaces every occurrence of marca in texto by valor; a new buffer. */
static char* trocar(const char* texto, const char* marca, int valor) {
  char v[16];
  snprintf(v, sizeof v, "%d", valor);
  size_t lm = strlen(marca), lv = strlen(v), n = 0;
  for (const char* p = strstr(texto, marca); p; p = strstr(p + lm, marca)) ++n;
  char* r = malloc(strlen(texto) + n * lv + 1);
  char* o = r;
  for (const char* p = texto;;) {
    const char* q = strstr(p, marca);
    if (!q) {
      strcpy(o, p);
      break;
    }
    memcpy(o, p, (size_t)(q - p));
    o += q - p;
    memcpy(o, v, lv);
    o += lv;
    p = q + lm;
  }
  return r;
}

static const char* responder(int f, int sessao, int consultada) {
  free(devolvida);
  devolvida = NULL;
  if (nRespostas[f] == 0) return "";
  char* a = trocar(respostas[f][0], "@SESSAO@", sessao);
  devolvida = trocar(a, "@CONSULTADA@", consultada);
  free(a);
  usada[f] = nRespostas[f] == 1;
  if (nRespostas[f] > 1) {
    free(respostas[f][0]);
    memmove(respostas[f], respostas[f] + 1, sizeof(char*) * (size_t)(nRespostas[f] - 1));
    --nRespostas[f];
  }
  return devolvida;
}

/* ---- Script and inspection ---- */

void FakeSATResponder(const char* funcao, const char* resposta) {
  int f = numero(funcao);
  if (f < 0 || nRespostas[f] >= MAX_RESPOSTAS) return;
  /* A reply already given and left to repeat gives way to a new script. */
  if (nRespostas[f] == 1 && usada[f]) {
    free(respostas[f][0]);
    nRespostas[f] = 0;
  }
  usada[f] = 0;
  respostas[f][nRespostas[f]++] = strdup(resposta);
}

const char* FakeSATChamadas(void) { return chamadas ? chamadas : ""; }

/* The reply function (NULL: the script alone); kept by FakeSATLimpar. */
void FakeSATDefinirRetorno(FakeSATRetorno f) { retorno = f; }

void FakeSATLimpar(void) {
  for (int f = 0; f < F_TOTAL; ++f) {
    for (int i = 0; i < nRespostas[f]; ++i) free(respostas[f][i]);
    nRespostas[f] = 0;
    usada[f] = 0;
  }
  free(chamadas);
  chamadas = NULL;
  tamChamadas = 0;
}

/* ---- The SAT command set ---- */

static void registrar(int f, int sessao) {
  anexar(nomes[f]);
  anexar("|");
  anexarNumero(sessao);
}
static void texto(const char* s) {
  anexar("|");
  anexar(s ? s : "(null)");
}
static void inteiro(int v) {
  anexar("|");
  anexarNumero(v);
}
static const char* fimDados(int f, int sessao, const char* dados, int consultada) {
  anexar("\n");
  if (retorno) {
    const char* r = retorno(nomes[f], sessao, dados, consultada);
    if (r) {
      free(devolvida);
      devolvida = strdup(r);
      return devolvida;
    }
  }
  return responder(f, sessao, consultada);
}
static const char* fim(int f, int sessao, int consultada) { return fimDados(f, sessao, NULL, consultada); }

const char* AssociarAssinatura(int s, const char* cod, const char* cnpj, const char* assinatura) {
  registrar(F_ASSOCIAR, s); texto(cod); texto(cnpj); texto(assinatura);
  return fim(F_ASSOCIAR, s, 0);
}
const char* AtivarSAT(int s, int sub, const char* cod, const char* cnpj, int cuf) {
  registrar(F_ATIVAR, s); inteiro(sub); texto(cod); texto(cnpj); inteiro(cuf);
  return fim(F_ATIVAR, s, 0);
}
const char* AtualizarSoftwareSAT(int s, const char* cod) {
  registrar(F_ATUALIZAR, s); texto(cod);
  return fim(F_ATUALIZAR, s, 0);
}
const char* BloquearSAT(int s, const char* cod) {
  registrar(F_BLOQUEAR, s); texto(cod);
  return fim(F_BLOQUEAR, s, 0);
}
const char* CancelarUltimaVenda(int s, const char* cod, const char* chave, const char* dados) {
  registrar(F_CANCELAR, s); texto(cod); texto(chave); texto(dados);
  return fimDados(F_CANCELAR, s, dados, 0);
}
const char* ComunicarCertificadoICPBRASIL(int s, const char* cod, const char* certificado) {
  registrar(F_CERTIFICADO, s); texto(cod); texto(certificado);
  return fim(F_CERTIFICADO, s, 0);
}
const char* ConfigurarInterfaceDeRede(int s, const char* cod, const char* dados) {
  registrar(F_REDE, s); texto(cod); texto(dados);
  return fim(F_REDE, s, 0);
}
const char* ConsultarNumeroSessao(int s, const char* cod, int consultada) {
  registrar(F_SESSAO, s); texto(cod); inteiro(consultada);
  return fim(F_SESSAO, s, consultada);
}
const char* ConsultarSAT(int s) {
  registrar(F_CONSULTAR, s);
  return fim(F_CONSULTAR, s, 0);
}
const char* ConsultarStatusOperacional(int s, const char* cod) {
  registrar(F_STATUS, s); texto(cod);
  return fim(F_STATUS, s, 0);
}
const char* DesbloquearSAT(int s, const char* cod) {
  registrar(F_DESBLOQUEAR, s); texto(cod);
  return fim(F_DESBLOQUEAR, s, 0);
}
const char* EnviarDadosVenda(int s, const char* cod, const char* dados) {
  registrar(F_VENDA, s); texto(cod); texto(dados);
  return fimDados(F_VENDA, s, dados, 0);
}
#ifndef FAKE_SAT_SEM_EXTRAIR_LOGS
const char* ExtrairLogs(int s, const char* cod) {
  registrar(F_LOGS, s); texto(cod);
  return fim(F_LOGS, s, 0);
}
#endif
const char* TesteFimAFim(int s, const char* cod, const char* dados) {
  registrar(F_TESTE, s); texto(cod); texto(dados);
  return fim(F_TESTE, s, 0);
}
const char* TrocarCodigoDeAtivacao(int s, const char* cod, int opcao, const char* novo, const char* confirmacao) {
  registrar(F_TROCAR, s); texto(cod); inteiro(opcao); texto(novo); texto(confirmacao);
  return fim(F_TROCAR, s, 0);
}
