/* The exports of the Bematech maker library ("Bemafi32.dll") the driver
   calls for its memory files, with the library's names and signatures. */
#include "fake_ecf_lib.h"

/* Versao is the only output buffer in this file: it is passed apart from the arguments, with 11
   beside it, and the argument count stays 0. The other exports pass NULL and 0 in that place. */
int Bematech_FI_VersaoDll(char* Versao) {
  return FakeECFChamar("Bematech_FI_VersaoDll", 0, NULL, Versao, 11, NULL);
}
int Bematech_FI_ReloadINIFile(void) { return FakeECFChamar("Bematech_FI_ReloadINIFile", 0, NULL, NULL, 0, NULL); }
int Bematech_FI_AbrePortaSerial(void) { return FakeECFChamar("Bematech_FI_AbrePortaSerial", 0, NULL, NULL, 0, NULL); }
int Bematech_FI_FechaPortaSerial(void) {
  return FakeECFChamar("Bematech_FI_FechaPortaSerial", 0, NULL, NULL, 0, NULL);
}
int Bematech_FI_EspelhoMFD(const char* Arquivo, const char* Inicio, const char* Fim, const char* Tipo,
                           const char* Usuario, const char* Chave1, const char* Chave2) {
  /* The arguments go on in the order of the signature. The count in the call below is written by
     hand, so it must change together with this list. */
  const char* a[] = {Arquivo, Inicio, Fim, Tipo, Usuario, Chave1, Chave2};
  return FakeECFChamar("Bematech_FI_EspelhoMFD", 7, a, NULL, 0, Arquivo);
}
int Bematech_FI_ArquivoMFDPath(const char* Origem, const char* Arquivo, const char* Inicio, const char* Fim,
                               const char* Tipo, const char* Usuario, int TipoArquivo, const char* Chave1,
                               const char* Chave2, int Unico) {
  /* The two integers are turned into text to fit the array. Both texts are in use at the same
     time, so FakeECFInt must not hand out the same storage for two calls in a row. */
  const char* a[] = {Origem, Arquivo, Inicio, Fim, Tipo, Usuario, FakeECFInt(TipoArquivo), Chave1, Chave2,
                     FakeECFInt(Unico)};
  /* The last argument is Arquivo, the second parameter here, and not Origem, which goes on only as
     an argument. */
  return FakeECFChamar("Bematech_FI_ArquivoMFDPath", 10, a, NULL, 0, Arquivo);
}
int Bematech_FI_RelatorioSintegraMFD(int Relatorios, const char* Arquivo, const char* Mes, const char* Ano,
                                     const char* Razao, const char* Endereco, const char* Numero,
                                     const char* Complemento, const char* Bairro, const char* Cidade,
                                     const char* CEP, const char* Telefone, const char* Fax, const char* Contato) {
  /* Relatorios comes first, as text, which puts Arquivo at index 1. Even so, Arquivo is again what
     the call below gets as its last argument. */
  const char* a[] = {FakeECFInt(Relatorios), Arquivo, Mes, Ano, Razao, Endereco, Numero, Complemento,
                     Bairro, Cidade, CEP, Telefone, Fax, Contato};
  return FakeECFChamar("Bematech_FI_RelatorioSintegraMFD", 14, a, NULL, 0, Arquivo);
}
int Bematech_FI_GeraRegistrosSpedCompleto(const char* Origem, const char* Arquivo, const char* Inicio,
                                          const char* Fim, const char* Perfil, const char* CFOP,
                                          const char* CodObs, const char* AliqPIS, const char* AliqCOFINS,
                                          const char* Nome, const char* Codigo) {
  const char* a[] = {Origem, Arquivo, Inicio, Fim, Perfil, CFOP, CodObs, AliqPIS, AliqCOFINS, Nome, Codigo};
  return FakeECFChamar("Bematech_FI_GeraRegistrosSpedCompleto", 11, a, NULL, 0, Arquivo);
}
int Bematech_FI_DownloadMFD(const char* Arquivo, const char* Tipo, const char* Inicio, const char* Fim,
                            const char* Usuario) {
  const char* a[] = {Arquivo, Tipo, Inicio, Fim, Usuario};
  return FakeECFChamar("Bematech_FI_DownloadMFD", 5, a, NULL, 0, Arquivo);
}
int Bematech_FI_DownloadMF(const char* Arquivo) {
  /* A single argument still travels in an array, so that the call has the same form as those with
     many. */
  const char* a[] = {Arquivo};
  return FakeECFChamar("Bematech_FI_DownloadMF", 1, a, NULL, 0, Arquivo);
}
int Bematech_FI_GeraRegistrosCAT52MFD(const char* Arquivo, const char* Data) {
  const char* a[] = {Arquivo, Data};
  /* Arquivo is handed on only among the arguments: the last one is NULL here, unlike in the other
     exports that take an Arquivo. */
  return FakeECFChamar("Bematech_FI_GeraRegistrosCAT52MFD", 2, a, NULL, 0, NULL);
}
