#pragma once
// Bytes, bits, hexadecimal text, escapes and checksums of the device protocols.

#include <cstdint>
#include <string>
#include <string_view>

#include "VURuTypes.h"

// ---- Bits and digit texts ----
bool BitLigado(std::int32_t Valor, int Bit);  // bit (Bit mod 32), 0 = least significant
void LigarBit(std::int32_t& Valor, int Bit);
std::string InteiroParaTextoBinario(std::int64_t Valor, int Largura);
std::int32_t TextoBinarioParaInteiro(const std::string& Texto);
std::string BytesBCDParaDigitos(const AnsiString& Bytes);

// ---- Integers and bytes (1 <= N <= 4; negatives as two's complement) ----
AnsiString InteiroParaBytesLE(std::int64_t Valor, int N);
AnsiString InteiroParaBytesBE(std::int64_t Valor, int N);
std::int32_t BytesLEParaInteiro(const AnsiString& Bytes);  // EConvertError above 4 bytes
std::int32_t BytesBEParaInteiro(const AnsiString& Bytes);

// ---- Hexadecimal and escapes ----
AnsiString HexaParaBytes(const std::string& Texto);  // EConvertError on a bad pair
bool TentarHexaParaBytes(const std::string& Texto, AnsiString& Saida);
AnsiString HexaParaBytesPadrao(const std::string& Texto, const AnsiString& Padrao = "");
std::string BytesParaHexa(const AnsiString& Bytes);
// Base64 of the standard alphabet (RFC 4648, "=" padding) back to its bytes;
// blanks and line breaks between the groups are skipped. A text that is not
// Base64 (a foreign character, a cut group) raises EConvertError.
AnsiString Base64ParaBytes(const std::string& Texto);
// The bytes as standard Base64 ("=" padding), one line without breaks.
std::string BytesParaBase64(std::string_view Bytes);
std::string BytesParaTextoEscapado(const AnsiString& Bytes);
AnsiString TextoEscapadoParaBytes(const std::string& Texto);
std::string BytesParaListaCodigos(const AnsiString& Bytes);
void CodigoParaCaractere(AnsiString& Item);
AnsiString ListaCodigosParaBytes(const std::string& Texto);
std::string TraduzirNaoImprimiveis(const AnsiString& Bytes);

// ---- Sums and check digits ----
std::int64_t SomaBytes(const AnsiString& Bytes);
// CRC-16/ARC: reflected polynomial 0x8005, bytes fed least significant bit first.
void AtualizarCRC16(std::uint8_t Byte, std::uint16_t& CRC);
std::uint16_t CRC16Texto(const AnsiString& Bytes);
std::string DigitoEAN13(const std::string& Texto);
bool ConferirEAN13(const std::string& Texto);
AnsiString CifrarXor(const AnsiString& Dados, const AnsiString& Chave);
