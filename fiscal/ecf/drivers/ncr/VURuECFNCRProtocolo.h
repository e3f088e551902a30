#pragma once
// The NCR printer's bytes, without a port: the sequenced command frame (SOH,
// SEQ, CMD, LEN, the parameters each closed by '\', CHK), the cut of a reply
// (a data reply SOH ... CHK, or CAN with a group/code pair) into fields by
// the length table of its command, and the texts of the refusal codes.

#include <cstdint>
#include <string>
#include <vector>

#include "VURuTypes.h"

namespace ncr {

constexpr char SOH = 0x01;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char WAK = 0x11;
constexpr char NAK = 0x15;
constexpr char SYN = 0x16;
constexpr char CAN = 0x18;

// The lengths a command's reply data is cut into; empty for a command not in
// the table.
std::vector<int> TamanhosCampos(std::uint8_t Comando);
// The text of a refusal; empty for a pair without one.
std::string TextoRetorno(std::uint8_t Grupo, std::uint8_t Codigo);
// The low 8 bits of the sum of the bytes.
std::uint8_t SomaBytes(const AnsiString& Bytes);
// Is the reply read so far whole? A WAK or a NAK alone is; a CAN reply at its fifth
// byte; a data reply at its length + 6 bytes.
bool RespostaCompleta(const AnsiString& Recebido);

}  // namespace ncr

class TVURuECFNCRComando {
 public:
  // A new command takes the next sequence number (1 to 255, then 1 again)
  // and starts with no parameters and no time-out of its own.
  void SetComando(const std::string& Comando);
  const std::string& Comando() const { return fsComando; }
  void AddParam(const std::string& Param) { fsParams.push_back(Param); }
  const std::vector<std::string>& Params() const { return fsParams; }
  std::uint8_t Seq() const { return fsSeq; }
  void SetSeq(std::uint8_t Seq) { fsSeq = Seq; }
  int TimeOut() const { return fsTimeOut; }
  void SetTimeOut(int Segundos) { fsTimeOut = Segundos; }
  // The parameter area: every parameter followed by '\'.
  AnsiString AreaParametros() const;
  // The whole frame. LEN is one byte, so an area longer than 255 bytes cannot
  // be framed: it is refused with EVURuECFCMDInvalido.
  AnsiString PacoteEnvio() const;

 private:
  std::string fsComando;
  std::vector<std::string> fsParams;
  std::uint8_t fsSeq = 1;
  int fsTimeOut = 0;
};

class TVURuECFNCRResposta {
 public:
  // Parses a reply: an empty one only clears; the first byte must be SOH or
  // CAN; a data reply's check byte must match (EVURuECFErro otherwise).
  void SetResposta(const AnsiString& Resposta);
  const AnsiString& Resposta() const { return fsResposta; }
  std::uint8_t Seq() const { return fsSeq; }
  std::uint8_t Cmd() const { return fsCmd; }
  // A CAN reply's group and code bytes; empty otherwise.
  const AnsiString& Retorno() const { return fsRetorno; }
  std::string DescRetorno() const;
  const std::vector<std::string>& Params() const { return fsParams; }
  // Field N (1 based); EVURuECFErro when the reply has no such field.
  const std::string& Param(std::size_t N) const;
  const AnsiString& ChkSum() const { return fsChkSum; }

 private:
  AnsiString fsResposta;
  std::uint8_t fsSeq = 0;
  std::uint8_t fsCmd = 0;
  AnsiString fsRetorno;
  std::vector<std::string> fsParams;
  AnsiString fsChkSum;
};
