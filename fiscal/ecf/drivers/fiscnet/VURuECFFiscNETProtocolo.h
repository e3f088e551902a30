#pragma once
// The FiscNET protocol over bytes, without a port: a command is a named verb
// with named parameters in a braced frame that carries a counter and its own
// length; a reply carries the counter, a return code and named result values.
// One command object and one reply object live in the driver and are reused.

#include <cstdint>
#include <string>

#include "VURuECFTipos.h"
#include "VURuTypes.h"

class TVURuECFFiscNETComando {
 public:
  // Starts a new command: the counter moves on (1 to 250, then 1 again), the
  // time-out goes back to 0 and the parameters are emptied.
  void SetNomeComando(const std::string& Value);
  const std::string& GetNomeComando() const { return fsNomeComando; }
  std::uint8_t Cont() const { return fsCont; }
  // Seconds this command wants at least; 0: the component's time-out.
  int TimeOut = 0;
  TStringList& Params() { return fsParams; }
  const TStringList& Params() const { return fsParams; }

  // An empty text adds nothing; otherwise quotes and backslashes are escaped
  // (a caller's own \x escape is kept) and every byte outside printable ASCII
  // travels as \xHH, so the frame is plain ASCII.
  void AddParamString(const std::string& ParamName, const std::string& AString);
  void AddParamInteger(const std::string& ParamName, std::int64_t AInteger);
  // Rounded to 4 decimals, shortest form, "," as the decimal separator.
  void AddParamDouble(const std::string& ParamName, double ADouble);
  void AddParamBool(const std::string& ParamName, bool ABool);
  // Tipo 'H' or 'T': #hh:nn:ss#; otherwise #dd/mm/yyyy#.
  void AddParamDateTime(const std::string& ParamName, TDateTime ADateTime, char Tipo = 'D');

  // {Cont;Nome;params;length}, the length counting up to the parameters.
  AnsiString Comando() const;

 private:
  std::string fsNomeComando;
  std::uint8_t fsCont = 0;
  TStringList fsParams;
};

class TVURuECFFiscNETResposta {
 public:
  // Parses Value; EVURuECFErro when the counter or the return code is no number
  // (the fields read before it keep their values).
  void SetResposta(const AnsiString& Value);
  const AnsiString& Resposta() const { return fsResposta; }
  void Limpar();
  int Cont() const { return fsCont; }
  int CodRetorno() const { return fsCodRetorno; }
  int Tamanho() const { return fsTamanho; }
  // Name=Value, the values decoded.
  const TStringList& Params() const { return fsParams; }
  // A result by name, ignoring case; empty when absent.
  std::string Valor(const std::string& Nome) const;

 private:
  AnsiString fsResposta;
  int fsCont = 0;
  int fsCodRetorno = 0;
  int fsTamanho = 0;
  TStringList fsParams;
};

namespace fiscnet {
// Looks like a reply's end: "}" last and at least three ";".
bool FimAparente(const AnsiString& Bytes);
// Does the length after the last ";" count the bytes before it? A "}" inside
// a text value, or a reply that lost a byte, does not.
bool TamanhoConfere(const AnsiString& Bytes);
// A whole reply: its end, and the length it states.
bool RespostaCompleta(const AnsiString& Bytes);
// "\x" plus two hex digits turned into that byte.
std::string DecodificaHexa(const std::string& Texto);
}  // namespace fiscnet
