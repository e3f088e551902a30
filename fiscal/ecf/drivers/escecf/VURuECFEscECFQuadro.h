#pragma once
// The ESC/ECF wire as pure functions over bytes: the command object and its
// frame, the raw-command parser, the reply (short 6-byte replies and full SOH
// replies whose data fields accumulate over the blocks of one answer), the four
// status bytes, the category and reason texts, and the look-up of a total in
// the fields of a Z-reduction register. Nothing here touches a port.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VURuTypes.h"

namespace escecf {
inline constexpr char SOH = 0x01, ENQ = 0x05, ACK = 0x06, DC1 = 0x11, NAK = 0x15, SYN = 0x16;
// The parameter text of one frame never passes this many bytes.
inline constexpr std::size_t kMaxParametros = 512;
}  // namespace escecf

// The four status bytes of a reply.
class TVURuECFEscECFRET : public TObject {
 public:
  std::uint8_t ECF() const { return fsECF; }  // the reason within the category
  std::uint8_t Fisco() const { return fsFisco; }
  std::uint8_t SPR() const { return fsSPR; }
  std::uint8_t Fabricante() const { return fsFabricante; }  // maker-specific flags
  const AnsiString& GetRET() const { return fsRET; }
  // Splits the first four bytes; EVURuECFErro for fewer than four.
  void SetRET(const AnsiString& Value);
  void Clear();

 private:
  std::uint8_t fsECF = 0, fsFisco = 0, fsSPR = 0, fsFabricante = 0;
  AnsiString fsRET;
};

// One command: code, extension, sequence and parameters kept escaped
// ("\xHH" for control and high bytes) so a parameter list reads as text.
class TVURuECFEscECFComando : public TObject {
 public:
  std::uint8_t GetCMD() const { return fsCMD; }
  // Starts a new command: EXT and TimeOut back to 0, the parameters cleared.
  void SetCMD(std::uint8_t Value);
  std::uint8_t GetEXT() const { return fsEXT; }
  void SetEXT(std::uint8_t Value) { fsEXT = Value; }
  std::uint8_t GetSEQ() const { return fsSEQ; }
  void SetSEQ(std::uint8_t Value) { fsSEQ = Value; }
  // Seconds the reply may take at least; 0 = the port's time-out.
  int GetTimeOut() const { return fsTimeOut; }
  void SetTimeOut(int Value) { fsTimeOut = Value; }
  TStringList& Params() { return fsParams; }
  const TStringList& Params() const { return fsParams; }

  // Escaped, without trailing blanks.
  void AddParamString(const AnsiString& AString);
  void AddParamInteger(std::int64_t AInteger);
  // The value times 10^Decimais, truncated (12.345 with 2 gives 1234).
  void AddParamDouble(double ADouble, std::uint8_t Decimais);
  // 'D' ddmmyyyy, 'H' or 'T' hhnnss, anything else both; FlagHV appended.
  void AddParamDateTime(TDateTime ADateTime, char Tipo = 'D', const std::string& FlagHV = "");

  // SOH, SEQ, CMD, EXT, length (2 bytes, low first), the parameters each
  // followed by "|" and cut at 512 bytes, and the sum of the bytes after SOH.
  // EVURuECFErro for CMD 255 without EXT.
  AnsiString GetComando() const;
  // A raw command (CMD byte, EXT byte, parameters one per line) into this
  // object; returns its frame. EVURuECFErro for a malformed one.
  AnsiString AnalisaComando(const AnsiString& Bruto);

 private:
  std::uint8_t fsCMD = 0, fsEXT = 0, fsSEQ = 0;
  int fsTimeOut = 0;
  TStringList fsParams;
};

// The last reply. Assigning Resposta parses it; Params keeps the fields of the
// earlier blocks of the same answer until Clear(true).
class TVURuECFEscECFResposta : public TObject {
 public:
  TVURuECFEscECFResposta() { Clear(true); }

  const AnsiString& GetResposta() const { return fsResposta; }
  // A busy (DC1) or refusal (NAK) reply of exactly 6 bytes, or a full SOH
  // reply of exactly TBR + 12 bytes whose check byte matches; anything else
  // raises EVURuECFCMDInvalido (the reader drops the block and asks again).
  void SetResposta(const AnsiString& Value);
  void Clear(bool ClearParams);
  // The data of a reply that came as text (the maker's library) rather than
  // as a frame.
  void DefinirDados(const AnsiString& BRS) {
    fsBRS = BRS;
    fsTBR = static_cast<int>(BRS.size());
  }

  std::uint8_t SEQ() const { return fsSEQ; }
  std::uint8_t CMD() const { return fsCMD; }
  std::uint8_t EXT() const { return fsEXT; }
  std::uint8_t CAT() const { return fsCAT; }  // 0 = success
  const TVURuECFEscECFRET& RET() const { return fsRET; }
  int TBR() const { return fsTBR; }
  const AnsiString& BRS() const { return fsBRS; }
  std::uint8_t CHK() const { return fsCHK; }
  TStringList& Params() { return fsParams; }
  const TStringList& Params() const { return fsParams; }

 private:
  AnsiString fsResposta;
  std::uint8_t fsSEQ = 5, fsCMD = 0, fsEXT = 0, fsCAT = 0, fsCHK = 0;
  TVURuECFEscECFRET fsRET;
  int fsTBR = 0;
  AnsiString fsBRS;
  TStringList fsParams;
};

// Is this SOH reply whole (its header read and TBR + 12 bytes in)?
bool RespostaEscECFCompleta(const AnsiString& Retorno);

// The maker's own text of a category-16 reason (an empty one adds none).
using TVURuECFTextoFabricante = std::function<std::string(const TVURuECFEscECFRET& RET)>;
// "Categoria: n-name" CR LF "Motivo: m[-text]" of a reply's CAT and RET.ECF;
// category 16 asks the maker's text function when one is given.
std::string DescricaoErroEscECF(std::uint8_t CAT, const TVURuECFEscECFRET& RET,
                                const TVURuECFTextoFabricante& TextoFabricante = nullptr);

// A total in the fields of a Z-reduction register: the field after Codigo is
// the rate (1800 or 18.00) and the next one the total; on a Daruma asked for
// rate 0 the field after the code is the total itself. -1 when not found; a
// total that is not a number gives -1 too.
double ValorTotalizadorRZ(const TStringList& Campos, const std::string& Codigo, double Aliquota, bool Daruma);

// The printers' date texts: "ddmmyyyy" and "ddmmyyyyhhnnss"; EConvertError on
// a text that is not one.
TDateTime DataEscECF(const std::string& Texto);
TDateTime DataHoraEscECF(const std::string& Texto);

// A report text cut into the pieces of command 9: at most 512 bytes each,
// ending after the piece's last LF, or at the largest multiple of Colunas
// without one. A 512-byte piece ending in LF drops that LF; a piece of
// exactly one line without its LF skips the LF that starts the rest.
std::vector<AnsiString> PedacosRelatorio(const AnsiString& Texto, int Colunas);
