#pragma once
// The 44-digit access key of the electronic fiscal documents (NF-e 55, NFC-e 65,
// CF-e 59 and the other national models): building it with its random numeric
// code and check digit, checking it, reading its parts and printing it in groups.
//
// Positions (1-based):            models 55, 65, ...      model 59 (CF-e)
//   1-2   issuer's state (IBGE)   same
//   3-6   emission YYMM            same
//   7-20  issuer's CNPJ, or "000" + CPF (CPF at 10-20)
//   21-22 model                    "59"
//   23-25 series                   23-31 SAT equipment serial (9)
//   26-34 number                   32-37 document number (6)
//   35    emission type            -
//   36-43 numeric code             38-43 numeric code (6)
//   44    check digit: module 11, weights 2..9 from the right; 0 for a
//         remainder of 0 or 1.
// None of these routines raises.

#include <cstdint>
#include <string>

#include "VURuTypes.h"

// Numeric code -1 or 0: one is drawn; below -1: 0.
std::string MontarChaveAcesso(int CodigoUF, const std::string& CNPJCPF, int Serie, TDateTime Emissao,
                              std::int64_t Numero, int TipoEmissao, std::int64_t CodigoNumerico, int Modelo);
// A random code in [0, 99999999) that CodigoNumericoValido accepts.
int SortearCodigoNumerico(std::int64_t Numero);
// Neither the document number nor one of the twenty trivial codes (0, a digit
// repeated eight times, a run of consecutive digits, 1234567).
bool CodigoNumericoValido(std::int64_t CodigoNumerico, std::int64_t Numero);
// The check digit over the digits of the text (others dropped); false, digit 0,
// unless exactly 43 digits remain.
bool CalcularDigitoChave(const std::string& Chave43, int& Digito);
bool ChaveAcessoValida(const std::string& Chave);
bool AnoMesChaveValido(const std::string& AnoMes);
std::string SepararChaveEmBlocos(const std::string& Chave);

// Parts of a key written as its 44 digits.
int CodigoUFDaChave(const std::string& Chave);
std::string ModeloDaChave(const std::string& Chave);
int SerieDaChave(const std::string& Chave);
int TipoEmissaoDaChave(const std::string& Chave);
int CodigoNumericoDaChave(const std::string& Chave);
int DigitoDaChave(const std::string& Chave);
// The CPF (11 characters from position 10) for models 55 and 65 with series 910
// to 969 and model 58 with series 920 to 969; otherwise the CNPJ (14 from 7).
std::string CNPJCPFEmitenteDaChave(const std::string& Chave);
