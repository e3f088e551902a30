#pragma once
// The Yanco printer's bytes, without a port: the frame (STX, four-digit
// sequence, command, ETX, a 16-bit sum high byte first), the reply's data and
// return code, when a reply is whole, and the return-code texts as data.

#include <string>

#include "VURuTypes.h"

namespace yanco {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char DC4 = 0x14;
constexpr char NAK = 0x15;

// The next sequence number: 1 to 9999, then 1 again.
int ProximaSequencia(int Seq);
AnsiString MontaQuadro(int Seq, const AnsiString& Comando);
// The data of a reply: from its eighth byte up to the ETX.
AnsiString Dados(const AnsiString& Resposta);
// "EE" when the reply is not for the frame sent (its STX and sequence
// differ), the data when it is two characters, else "00".
std::string CodigoRetorno(const AnsiString& Quadro, const AnsiString& Resposta);
// The text of a return code; empty for "00".
std::string MensagemRetorno(const std::string& Codigo);
bool RespostaCompleta(const AnsiString& Recebido);

}  // namespace yanco
