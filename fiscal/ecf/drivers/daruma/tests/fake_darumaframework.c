/* The exports of a fake DarumaFrameWork.dll: its settings store (the folder
   it writes to comes from START\LocalArquivos, as the maker's library does),
   the mirror, the legal report files, the raw downloads and the bitmap. Each
   call is recorded and answered by the fake core's script. */
#include <stdio.h>
#include <string.h>

#include "fake_ecf_lib.h"

static char gPasta[1024];

static const char* Caminho(const char* Nome) {
  static char c[2048];
  snprintf(c, sizeof c, "%s%s", gPasta, Nome);
  return c;
}

int eDefinirModoRegistro_Daruma(const char* Modo) {
  const char* a[] = {Modo};
  return FakeECFChamar("eDefinirModoRegistro_Daruma", 1, a, NULL, 0, NULL);
}

int eDefinirProduto(const char* Produto) {
  const char* a[] = {Produto};
  return FakeECFChamar("eDefinirProduto", 1, a, NULL, 0, NULL);
}

int regAlterarValor_Daruma(const char* Chave, const char* Valor) {
  const char* a[] = {Chave, Valor};
  const int r = FakeECFChamar("regAlterarValor_Daruma", 2, a, NULL, 0, NULL);
  if (r == 1 && strcmp(Chave, "START\\LocalArquivos") == 0) snprintf(gPasta, sizeof gPasta, "%s", Valor);
  return r;
}

int rGerarEspelhoMFD_ECF_Daruma(const char* Tipo, const char* Inicial, const char* Final) {
  const char* a[] = {Tipo, Inicial, Final};
  return FakeECFChamar("rGerarEspelhoMFD_ECF_Daruma", 3, a, NULL, 0, Caminho("Espelho_MFD.txt"));
}

static const char* SaidaRelatorio(const char* Finalidade, const char* Tipo) {
  static char n[256];
  if (strcmp(Finalidade, "SPED") == 0) snprintf(n, sizeof n, "SPED_DRM.TXT");
  else if (strcmp(Finalidade, "SINTEGRA") == 0) snprintf(n, sizeof n, "SINTEGRA.TXT");
  else snprintf(n, sizeof n, "ATO_%s_%s.TXT", Finalidade, strcmp(Tipo, "DATAM") == 0 ? "DATA" : Tipo);
  return Caminho(n);
}

int rGerarRelatorio_ECF_Daruma(const char* Finalidade, const char* Tipo, const char* Inicial, const char* Final) {
  const char* a[] = {Finalidade, Tipo, Inicial, Final};
  return FakeECFChamar("rGerarRelatorio_ECF_Daruma", 4, a, NULL, 0, SaidaRelatorio(Finalidade, Tipo));
}

int rGerarRelatorioOffline_ECF_Daruma(const char* Finalidade, const char* Tipo, const char* Inicial, const char* Final,
                                      const char* MF, const char* MFD, const char* INF) {
  const char* a[] = {Finalidade, Tipo, Inicial, Final, MF, MFD, INF};
  return FakeECFChamar("rGerarRelatorioOffline_ECF_Daruma", 7, a, NULL, 0, SaidaRelatorio(Finalidade, Tipo));
}

int rEfetuarDownloadMF_ECF_Daruma(const char* Arquivo) {
  const char* a[] = {Arquivo};
  return FakeECFChamar("rEfetuarDownloadMF_ECF_Daruma", 1, a, NULL, 0, Caminho(Arquivo));
}

int rEfetuarDownloadMFD_ECF_Daruma(const char* Tipo, const char* Inicial, const char* Final, const char* Arquivo) {
  const char* a[] = {Tipo, Inicial, Final, Arquivo};
  return FakeECFChamar("rEfetuarDownloadMFD_ECF_Daruma", 4, a, NULL, 0, Caminho(Arquivo));
}

int eCarregarBitmapPromocional_ECF_Daruma(const char* Arquivo, const char* Posicao, const char* Alinhamento) {
  const char* a[] = {Arquivo, Posicao, Alinhamento};
  return FakeECFChamar("eCarregarBitmapPromocional_ECF_Daruma", 3, a, NULL, 0, NULL);
}
