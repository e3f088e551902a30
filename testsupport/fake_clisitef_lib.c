/* A stand-in for the CliSiTef payment client library: its ten exports, built as
   "CliSiTef32I.dll" in a folder of its own so the binding finds it by name.

   The interactive dialogue is a script the test writes with FakeCliSiTefDialogo:
   one line per call of ContinuaFuncaoSiTefInterativo, "sts|command|field id|
   minimum|maximum|buffer", played in order whatever the automation answers (the
   test scripts what the library would do next, going back or abandoning
   included). In a buffer, the two characters backslash and n stand for a line
   feed. When the script runs out the call returns -100.

   Every other export answers the status set with FakeCliSiTefStatus (0 until
   set; 1 for VerificaPresencaPinPad) and, for EnviaRecebeSiTefDireto and
   ObtemDadoPinPadDiretoEx, the bytes set with FakeCliSiTefDados.
   IniciaFuncaoSiTefInterativo starts at 10000, so the dialogue goes on.

   Every call is recorded as one line, its name and its arguments "|"-separated
   (a null text as "(null)"), read back with FakeCliSiTefChamadas. Built a second
   time without ObtemDadoPinPadDiretoEx (FAKE_CLISITEF_INCOMPLETA) to stand for a
   library that lacks an export. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_PASSOS 256

typedef struct {
  int sts, comando, tipoCampo, minimo, maximo;
  char* buffer;
} Passo;

static Passo passos[MAX_PASSOS];
static int nPassos = 0, proximo = 0;
static char* chamadas = NULL;
static size_t tamChamadas = 0;

enum { S_CONFIGURA, S_INICIA, S_MENSAGEM, S_PENDENTES, S_ENVIA, S_VALIDA, S_PRESENCA, S_OBTEM, S_TOTAL };
static const char* const nomesStatus[S_TOTAL] = {
    "ConfiguraIntSiTefInterativoEx", "IniciaFuncaoSiTefInterativo", "EscreveMensagemPermanentePinPad",
    "ObtemQuantidadeTransacoesPendentes", "EnviaRecebeSiTefDireto", "ValidaCampoCodigoEmBarras",
    "VerificaPresencaPinPad", "ObtemDadoPinPadDiretoEx"};
static int status[S_TOTAL];
static char* dadosEnvia = NULL;
static char* dadosObtem = NULL;

static void anexar(const char* s) {
  size_t n = strlen(s);
  chamadas = realloc(chamadas, tamChamadas + n + 1);
  memcpy(chamadas + tamChamadas, s, n + 1);
  tamChamadas += n;
}

static void arg(const char* s) {
  anexar("|");
  anexar(s ? s : "(null)");
}

static void argNumero(long v) {
  char b[24];
  snprintf(b, sizeof b, "%ld", v);
  arg(b);
}

static void inicio(const char* nome) { anexar(nome); }

static void fim(void) { anexar("\n"); }

static int indiceStatus(const char* funcao) {
  for (int i = 0; i < S_TOTAL; ++i)
    if (strcmp(nomesStatus[i], funcao) == 0) return i;
  return -1;
}

static char* copia(const char* s) {
  char* r = malloc(strlen(s) + 1);
  strcpy(r, s);
  return r;
}

/* ---- The test's side ---- */

void FakeCliSiTefLimpar(void) {
  for (int i = 0; i < nPassos; ++i) free(passos[i].buffer);
  nPassos = proximo = 0;
  free(chamadas);
  chamadas = NULL;
  tamChamadas = 0;
  for (int i = 0; i < S_TOTAL; ++i) status[i] = 0;
  status[S_PRESENCA] = 1;
  status[S_INICIA] = 10000;
  free(dadosEnvia);
  free(dadosObtem);
  dadosEnvia = dadosObtem = NULL;
}

void FakeCliSiTefStatus(const char* funcao, int sts) {
  int i = indiceStatus(funcao);
  if (i >= 0) status[i] = sts;
}

void FakeCliSiTefDados(const char* funcao, const char* dados) {
  char** d = strcmp(funcao, "EnviaRecebeSiTefDireto") == 0 ? &dadosEnvia : &dadosObtem;
  free(*d);
  *d = copia(dados);
}

/* Appends the lines of the script to what is still to be played. */
void FakeCliSiTefDialogo(const char* roteiro) {
  const char* p = roteiro;
  while (*p && nPassos < MAX_PASSOS) {
    const char* q = strchr(p, '\n');
    size_t n = q ? (size_t)(q - p) : strlen(p);
    char* linha = malloc(n + 1);
    memcpy(linha, p, n);
    linha[n] = 0;
    Passo* s = &passos[nPassos];
    memset(s, 0, sizeof *s);
    char* campo = linha;
    int k = 0;
    for (; k < 5; ++k) {
      char* bar = strchr(campo, '|');
      int v = atoi(campo);
      if (k == 0) s->sts = v;
      if (k == 1) s->comando = v;
      if (k == 2) s->tipoCampo = v;
      if (k == 3) s->minimo = v;
      if (k == 4) s->maximo = v;
      if (!bar) {
        campo = linha + n;
        break;
      }
      campo = bar + 1;
    }
    /* The buffer: what is left, with "\n" made a line feed. */
    s->buffer = malloc(strlen(campo) + 1);
    char* o = s->buffer;
    for (const char* c = campo; *c; ++c) {
      if (c[0] == '\\' && c[1] == 'n') {
        *o++ = '\n';
        ++c;
      } else {
        *o++ = *c;
      }
    }
    *o = 0;
    free(linha);
    ++nPassos;
    if (!q) break;
    p = q + 1;
  }
}

const char* FakeCliSiTefChamadas(void) { return chamadas ? chamadas : ""; }

/* Steps of the script still to be played. */
int FakeCliSiTefPassosRestantes(void) { return nPassos - proximo; }

/* ---- The library's exports ---- */

int ConfiguraIntSiTefInterativoEx(const char* ip, const char* loja, const char* terminal, int16_t resultado,
                                  const char* parametros) {
  inicio("ConfiguraIntSiTefInterativoEx");
  arg(ip);
  arg(loja);
  arg(terminal);
  argNumero(resultado);
  arg(parametros);
  fim();
  return status[S_CONFIGURA];
}

int IniciaFuncaoSiTefInterativo(int modalidade, const char* valor, const char* cupom, const char* data,
                                const char* hora, const char* operador, const char* restricoes) {
  inicio("IniciaFuncaoSiTefInterativo");
  argNumero(modalidade);
  arg(valor);
  arg(cupom);
  arg(data);
  arg(hora);
  arg(operador);
  arg(restricoes);
  fim();
  /* A new dialogue starts from the status set (10000 goes on with the script). */
  return status[S_INICIA];
}

int ContinuaFuncaoSiTefInterativo(int16_t* proximoComando, int* tipoCampo, int16_t* tamMinimo, int16_t* tamMaximo,
                                  char* buffer, int tamMaxBuffer, int continua) {
  inicio("ContinuaFuncaoSiTefInterativo");
  argNumero(continua);
  arg(buffer);
  argNumero(tamMaxBuffer);
  fim();
  if (proximo >= nPassos) return -100;
  const Passo* s = &passos[proximo++];
  *proximoComando = (int16_t)s->comando;
  *tipoCampo = s->tipoCampo;
  *tamMinimo = (int16_t)s->minimo;
  *tamMaximo = (int16_t)s->maximo;
  size_t n = strlen(s->buffer);
  if (tamMaxBuffer > 0) {
    if (n > (size_t)tamMaxBuffer - 1) n = (size_t)tamMaxBuffer - 1;
    /* The library writes its text over what the automation left there. */
    memset(buffer, 0, (size_t)tamMaxBuffer);
    memcpy(buffer, s->buffer, n);
  }
  return s->sts;
}

void FinalizaFuncaoSiTefInterativo(int16_t confirma, const char* cupom, const char* data, const char* hora,
                                   const char* paramAdic) {
  inicio("FinalizaFuncaoSiTefInterativo");
  argNumero(confirma);
  arg(cupom);
  arg(data);
  arg(hora);
  arg(paramAdic);
  fim();
}

int EscreveMensagemPermanentePinPad(const char* mensagem) {
  inicio("EscreveMensagemPermanentePinPad");
  arg(mensagem);
  fim();
  return status[S_MENSAGEM];
}

int ObtemQuantidadeTransacoesPendentes(const char* data, const char* cupom) {
  inicio("ObtemQuantidadeTransacoesPendentes");
  arg(data);
  arg(cupom);
  fim();
  return status[S_PENDENTES];
}

int EnviaRecebeSiTefDireto(int16_t rede, int16_t funcao, int16_t offset, const char* dadosTx, int tamDadosTx,
                           char* dadosRx, int tamMaxRx, int16_t* codigoResposta, int16_t tempoEspera,
                           const char* cupom, const char* data, const char* hora, const char* operador,
                           int confirmar) {
  inicio("EnviaRecebeSiTefDireto");
  argNumero(rede);
  argNumero(funcao);
  argNumero(offset);
  arg(dadosTx);
  argNumero(tamDadosTx);
  argNumero(tamMaxRx);
  argNumero(tempoEspera);
  arg(cupom);
  arg(data);
  arg(hora);
  arg(operador);
  argNumero(confirmar);
  fim();
  *codigoResposta = 0;
  if (dadosEnvia && tamMaxRx > 0) {
    size_t n = strlen(dadosEnvia);
    if (n > (size_t)tamMaxRx) n = (size_t)tamMaxRx;
    memcpy(dadosRx, dadosEnvia, n);
  }
  return status[S_ENVIA];
}

int ValidaCampoCodigoEmBarras(const char* dados, int16_t* tipo) {
  inicio("ValidaCampoCodigoEmBarras");
  arg(dados);
  fim();
  *tipo = 2;
  return status[S_VALIDA];
}

int VerificaPresencaPinPad(void) {
  inicio("VerificaPresencaPinPad");
  fim();
  return status[S_PRESENCA];
}

#ifndef FAKE_CLISITEF_INCOMPLETA
int ObtemDadoPinPadDiretoEx(const char* chave, const char* identificador, const char* entrada, char* saida) {
  inicio("ObtemDadoPinPadDiretoEx");
  arg(chave);
  arg(identificador);
  arg(entrada);
  fim();
  if (dadosObtem) {
    size_t n = strlen(dadosObtem);
    if (n > 23) n = 23;
    memcpy(saida, dadosObtem, n);
  }
  return status[S_OBTEM];
}
#endif
