#pragma once
// The Bematech protocol over bytes, without a port: the frame of a command in
// both generations (ESC and FS prefix), the split of a reply into its data and
// status bytes, the error text the status bytes stand for, and the table of
// the printer's registers (length and whether the bytes are BCD).

#include <cstdint>
#include <string>

#include "VURuTypes.h"

namespace bematech {

inline constexpr char STX = 2, ETX = 3, ACK = 6, NAK = 21, ESC = 27, FS = 28;

// STX, length (body + 2) low and high, body, sum of the body's bytes low and
// high. The body is cmd with the generation's prefix (FS when FS, else ESC)
// unless cmd already begins with ESC or FS. An empty cmd gives "".
AnsiString EmpacotaComando(const AnsiString& cmd, bool FS);
// Whether Bytes hold one whole frame from their first byte (the scripted
// printer of the tests reads requests with it).
bool QuadroCompleto(const AnsiString& Bytes);
// The body of a whole frame (prefix included); "" when Bytes are no frame.
AnsiString CorpoDoQuadro(const AnsiString& Bytes);

// A number the printer sent (BCD turned into digits): digits only, 0 for a
// field left empty; anything else raises the invalid reply, never a value.
long long NumeroDaResposta(const std::string& Digitos);

// The acknowledgement bytes a printer sends for a command it took.
inline bool ACKValido(int b) { return b == 6 || b == 255; }

struct TRespostaBematech {
  AnsiString Dados;
  int ST1 = 0, ST2 = 0;
  int ST3 = 0;  // high byte times 256 plus low byte; 0 in the ESC protocol
};
// BytesResp >= 0: that many data bytes, then ST1, ST2 (and ST3 low, high in
// the FS protocol). BytesResp < 0: a reply of variable length with the status
// first and a last byte that is not data. A status byte the reply lacks is 0.
TRespostaBematech DividirResposta(const AnsiString& R, int BytesResp, bool FS);

// Whether a reply read so far is whole for a fixed length (BytesResp >= 0).
inline bool RespostaFixaCompleta(std::size_t Tamanho, int BytesResp, bool FS) {
  return Tamanho >= static_cast<std::size_t>(BytesResp + (FS ? 4 : 2));
}

// The 235 texts: the eight ST1 bits, the eight ST2 bits, then ST3 code n at
// 16 + n. Outside the table: "".
std::string TextoStatus(int Indice);
// The error lines (each ended by CR LF) the status bytes carry, "" when none.
// FS protocol: the ST3 text when ST3 is 1 to 218 and ST1 or ST2 is set.
// Otherwise (and always in the ESC protocol) the ST1 and ST2 texts bit by
// bit, never little paper (ST1 bit 6) and never "Cupom aberto" for the status
// command itself.
std::string ErrosDoStatus(int ST1, int ST2, int ST3, bool FS, bool ComandoStatus);
// Whether the status says the paper ran out (ST1 bit 7, or ST3 11).
inline bool FimDePapel(int ST1, int ST3) { return (ST1 & 0x80) != 0 || ST3 == 11; }

struct TRegistradorBematech {
  int Bytes;
  bool BCD;
};
// The data length of register Numero and whether its bytes are BCD digits.
TRegistradorBematech Registrador(int Numero);

}  // namespace bematech
