#pragma once
// The Epson printers' wire, as pure functions over bytes: the command being
// built (sequence byte, two command bytes, two extension bytes, parameters
// separated by FS, the sum of the bytes as four hexadecimal digits), the reply
// in its two forms (the serial frame, and the text the maker's library gives
// back: a 20-character status header, "|:|" and the fields separated by "|"),
// the escapes and the return codes' texts. Nothing here touches a port.

#include <cstdint>
#include <string>
#include <vector>

#include "VURuECFClass.h"
#include "VURuTypes.h"

namespace epson {
inline constexpr char STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15, ESC = 0x1B, FS = 0x1C;
}  // namespace epson

// A refusal of the printer: the message as the operator reads it, and the
// return code (four upper-case hexadecimal digits) that callers test.
class EVURuECFEpsonRecusa : public EVURuECFSemResposta {
 public:
  EVURuECFEpsonRecusa(const std::string& Mensagem, std::string ARetorno)
      : EVURuECFSemResposta(Mensagem), Retorno(std::move(ARetorno)) {}
  std::string Retorno;
};

// The text of a return code; group 0 code 0 clears Texto, a pair without a
// text leaves it as it was.
void DescricaoErroEpson(std::uint8_t Grupo, std::uint8_t Codigo, std::string& Texto);
// The sum of every byte as upper-case hexadecimal, at least four digits.
std::string EpsonCheckSum(const AnsiString& Dados);
// ESC before every STX, ETX and 0x1A to 0x1F; and the reverse.
AnsiString EpsonEscapeString(const AnsiString& Dados);
AnsiString EpsonUnEscapeString(const AnsiString& Dados);
// A serial reply is whole when it starts with STX, has at least 7 bytes and
// its last ETX stands right before the four checksum digits.
bool EpsonRespostaCompleta(const AnsiString& Resposta);
// A reply field read in hundredths: the field as a number (0 when it is
// not one) divided by 100, to the cent.
double EpsonCentesimos(const std::string& Campo);
// What the printer sends while it works (STX, sequence 0x80, ETX, "0085"):
// dropped ahead of the reply it precedes.
inline const AnsiString kEpsonStatusTrabalhando = std::string("\x02\x80\x03", 3) + "0085";

// A bank's cheque field positions: a line of 15 numbers whose commas are
// decoration, the characters taken by position (45 of them) and sent as
// the EE18 and EE1A parameters.
void CopiaPosicoes(char* Destino, int UltimoIndice, const std::string& Texto);
class TPosicaoCheque {
 public:
  explicit TPosicaoCheque(const std::string& Linha);
  char Posicao[45];
  std::vector<std::string> EE18() const;  // positions 24 to 41, 3 each
  std::vector<std::string> EE1A() const;  // positions 0 to 23
};
// The line of Banco (3 digits, "000" for a bank without one) in the
// positions file, or the built-in "000" line when the file has none.
TPosicaoCheque PosicaoChequeDoBanco(const std::string& Arquivo, const std::string& Banco);

class TVURuECFEpsonComando {
 public:
  // Advances the sequence (0x82 for the first command, 0x81 after 0xFF),
  // clears parameters, extension (two zero bytes) and TimeOut. Four
  // hexadecimal digits give two bytes (escaped); two characters are kept as
  // they stand; any other length raises EVURuECFErro.
  void SetComando(const AnsiString& Value);
  const AnsiString& Comando() const { return fsComando; }
  // The same rule; the sequence stays.
  void SetExtensao(const AnsiString& Value);
  const AnsiString& Extensao() const { return fsExtensao; }
  std::uint8_t Seq() const { return fsSeq; }
  // Each parameter as it goes on the wire (escaped).
  const TStringList& Params() const { return fsParams; }
  // Seconds this command may take; 0: the port's time-out.
  int TimeOut = 0;

  void AddParamString(const AnsiString& AString);
  void AddParamInteger(std::int64_t AInteger);
  // Round(ADouble x 10^CasasDecimais), halves to even.
  void AddParamDouble(double ADouble, int CasasDecimais);
  void AddParamBool(bool ABool);
  // 'H' or 'T': "hhnnss"; anything else "ddmmyyyy".
  void AddParamDateTime(TDateTime ADateTime, char Tipo = 'D');

  // STX, sequence, command, FS, extension, FS + each parameter, ETX, checksum.
  AnsiString FrameEnvio() const;
  // The library's text: command and extension in hexadecimal, then each
  // parameter un-escaped with "|" turned into "/", all separated by "|".
  std::string FrameEnvioDLL() const;

 private:
  AnsiString fsComando;
  AnsiString fsExtensao = std::string(2, '\0');
  TStringList fsParams;
  std::uint8_t fsSeq = 0x81;
};

class TVURuECFEpsonResposta {
 public:
  // Parses the reply (library or serial form); an empty text only clears.
  // A malformed serial frame raises EVURuECFErro with the reason.
  void SetResposta(const AnsiString& Value);
  const AnsiString& Resposta() const { return fsResposta; }
  void Limpar();
  std::uint8_t Seq() const { return fsSeq; }
  int StatusPrinter() const { return fsStatusPrinter; }
  int StatusFiscal() const { return fsStatusFiscal; }
  const std::string& Retorno() const { return fsRetorno; }
  // The fields after the return code, un-escaped.
  const TStringList& Params() const { return fsParams; }
  // Field Indice of the reply; a reply without it raises EVURuECFSemResposta
  // "Resposta da Impressora Epson inválida ...", never a bare range error.
  const std::string& Campo(int Indice) const;
  const std::string& ChkSum() const { return fsChkSum; }
  // The return code's text; empty for "0000" and for a code without one.
  std::string DescRetorno() const;
  // Check the four sum digits of every serial reply.
  bool VerificaChecksum = true;

 private:
  void ParseDLL(const AnsiString& Value);
  void ParseSerial(const AnsiString& Value);

  AnsiString fsResposta;
  std::uint8_t fsSeq = 0;
  int fsStatusPrinter = 0;
  int fsStatusFiscal = 0;
  std::string fsRetorno;
  TStringList fsParams;
  std::string fsChkSum;
};
