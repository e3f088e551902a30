#pragma once
// Checks and small conversions the fiscal layout writers and readers apply to
// field values (state, country, service and municipality codes, SUFRAMA,
// export, drawback and RECOPI numbers, NVE) and the Boolean wrappers of the
// document validator. None of them raises: invalid input gives false, 0, -1 or "".

#include <cstdint>
#include <string>
#include <string_view>

#include "VURuTypes.h"

// States (IBGE codes and abbreviations; 90 and 91 are DF too, "EX" has no code).
bool CodigoUFValido(int Codigo);
bool SiglaUFValida(std::string_view Sigla);
std::string CodigoUFParaSigla(int Codigo);
int SiglaParaCodigoUF(std::string_view Sigla);

// 1 a listed country code, 0 an unlisted one whose check digit fits, -1 otherwise.
int SituacaoCodigoPais(int Codigo);
bool CodigoServicoValido(int Codigo);
bool CodigoMunicipioValido(int Codigo);
bool InscSUFRAMAValida(std::string_view Inscricao);
bool ModeloRefNFValido(int Modelo, double VersaoLayout);
bool NumeroRegistroExportacaoValido(std::string_view Numero);
bool NumeroDrawbackValido(std::string_view Numero);
bool NumeroRECOPIValido(std::string_view Numero);
bool CodigoNVEValido(std::string_view Codigo);

bool CNPJValido(std::string_view Documento);
bool CPFValido(std::string_view Documento);
bool CNPJouCPFValido(std::string_view Documento);
bool GTINValido(std::string_view Documento);
bool PrefixoGTINValido(std::string_view Documento);
bool InscEstadualValida(std::string_view InscricaoEstadual, std::string_view UF);

bool TextoNumerico(std::string_view Texto);
std::string InteiroParaTextoComZeros(std::int64_t Valor, int Tamanho);
std::string DataHoraParaTextoISO(TDateTime DataHora);
std::string AjustarNumeroEndereco(bool Ajustar, std::string_view Numero);
template <class T>
T EscolherValor(bool Condicao, const T& Valor1, const T& Valor2) {
  return Condicao ? Valor1 : Valor2;
}
bool IniciaComItemLista(std::string_view Tag, std::string_view Lista);
int PosicaoDesde(std::string_view SubTexto, std::string_view Texto, int Inicio = 1);
