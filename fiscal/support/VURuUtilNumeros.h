#pragma once
// Numbers, rounding, dates and formats.
//
// Three rounding rules live here, each under its own name, and nothing else in the
// library rounds on its own:
//   ArredondarPara       half away from zero (the library's and the program's rule);
//   ArredondarNormaABNT  ABNT NBR 5891 (item totals of the fiscal printers);
//   ArredondarMeioPar    half to even (the runtime's cent roundings).
// All three round the value's shortest decimal form (the digits it prints with),
// not its binary approximation: 2.675 to cents is 2.68 half away from zero, as
// the operator typed it.
//
// Brazilian texts (comma decimal, dot thousands, dd/mm/yyyy) come from the pinned
// pt-BR settings through ConfiguracaoFormatoInicial, whatever the process-wide
// settings say later.

#include <cstdint>
#include <string>
#include <string_view>

#include "VURuTypes.h"

// ---- Integers and zero padding ----
std::string InteiroComZeros(std::int64_t Valor, int Largura);
std::string PreencherNumeroZeros(std::int64_t Valor, int Largura);
inline bool InteiroZero(std::int32_t Valor) { return Valor == 0; }
inline bool ValorZero(double Valor) { return Valor == 0.0; }
inline bool ValorNaoZero(double Valor) { return Valor != 0.0; }

// ---- Rounding and comparison (Digitos < 0: decimal places, -2 = hundredths) ----
double ArredondarPara(double Valor, int Digitos);
double ArredondarMeioPar(double Valor, int Digitos);
std::int64_t TruncarComCorrecao(double Valor);
double TruncarCasas(double Valor, int Digitos);
int CompararComTolerancia(double Valor1, double Valor2, double Tolerancia);
double ArredondarNormaABNT(double Valor, int Digitos, double Delta = 0.00001);
std::string FloatParaTextoInteiro(double Valor, int N);

// ---- Numbers from outside (a device's reply, a payment client's field) ----
// A number from outside is digits and, where its field has one, one decimal
// separator; nothing else: no blank, sign, exponent, thousands mark, "nan" or
// "inf", and at least one digit. More than 18 significant digits (leading
// zeros do not count) is unreadable too: no 64-bit count holds them.
struct TNumeroDigitos {
  std::int64_t Digitos = 0;  // the digits written, the separator left out
  int Casas = 0;             // how many of them follow the separator
};
// Separadores: the characters that may stand for the separator (any one of
// them, once); empty for a field of digits only.
bool LerNumeroDigitos(std::string_view Texto, std::string_view Separadores, TNumeroDigitos& Numero);
// Digits only, into a count.
bool LerInteiroDigitos(std::string_view Texto, std::int64_t& Valor);
// Digits only, at most Largura of them (the field's width), into a count.
bool LerInteiroDigitos(std::string_view Texto, int Largura, std::int64_t& Valor);

// ---- Number text ----
std::string MascaraFloat(int Decimais, bool Milhar);
std::string FormatarFloatBrasil(double Valor, const std::string& Mascara = "");
std::string FormatarValorPorMascara(double Valor, int IndiceMascara);
std::string FloatParaTextoSeparador(double Valor, char SeparadorDecimal = '.',
                                    const std::string& Mascara = "");
double TextoParaFloat(const std::string& Texto);  // EConvertError
double TextoParaFloatPadrao(const std::string& Texto, double Padrao = 0);

// ---- Dates and times ----
// The start-up copy of the format settings (filled from the pinned pt-BR object).
TFormatSettings ConfiguracaoFormatoInicial();
std::string FormatarDataHoraBrasil(TDateTime Valor,
                                   const std::string& Mascara = "DD/MM/YYYY hh:nn:ss");
std::string FormatarDataBrasil(TDateTime Valor, const std::string& Mascara = "DD/MM/YYYY");
std::string DataCompacta(TDateTime Valor);
std::string DataHoraCompacta(TDateTime Valor);
TDateTime LerDataHoraCompacta(const std::string& Texto);
TDateTime TextoParaDataHora(const std::string& Texto, const std::string& FormatoData = "");
TDateTime TextoParaDataHoraPadrao(const std::string& Texto, TDateTime Padrao,
                                  const std::string& FormatoData = "");

// ---- Versions ----
std::string NormalizarParteVersao(const std::string& Parte);
double CompararVersoes(const std::string& Versao1, const std::string& Versao2,
                       char Delimitador = '.');
