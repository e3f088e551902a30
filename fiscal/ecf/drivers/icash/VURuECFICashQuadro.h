#pragma once
// The ICash printer's bytes, without a port: the frame (STX, command, ETX, a
// 16-bit sum high byte first), the check of a reply's data block, the result
// cut from a reply, the texts of the two status bytes as data, and the
// fixed-width fields the commands carry.

#include <string>
#include <vector>

#include "VURuTypes.h"

namespace icash {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char FF = 0x0C;
constexpr char NAK = 0x15;

AnsiString MontaQuadro(const AnsiString& Comando);
// The result of a reply: from its sixth byte, without the last three.
AnsiString Resultado(const AnsiString& Resposta);
// Does the printer answer this command with a data block (the register
// readings, the receipt's subtotal, an item sold with its number)?
bool RespondeComDados(const AnsiString& Comando);
// A normal reply with its data block whole (more than 8 bytes, ETX third
// from the end)?
bool BlocoCompleto(const AnsiString& Recebido);
// Does the data block of a whole reply carry its right sum?
bool BlocoConfere(const AnsiString& Recebido);
// A serial dump ends with FF and the two status bytes.
bool DumpCompleto(const AnsiString& Recebido);
std::string TextoST1(unsigned char ST1, const std::string& Modelo);
// Empty for a blank ST2 (success).
std::string TextoST2(unsigned char ST2, const std::string& Modelo);
// The consumer's document field, 32 characters: a CPF (fewer than 12 digits)
// as 18 blanks + ddd.ddd.ddd-dd, a CNPJ as dd.ddd.ddd/dddd-dd + 14 blanks.
std::string CampoDocumento(const std::string& Documento);
// Four line slots ("0" + 48 columns) from Linhas[Primeira..Primeira+3].
std::string BlocoLinhas(const std::vector<std::string>& Linhas, std::size_t Primeira);

}  // namespace icash
