#pragma once
// The V&SPague client's wire: frames of lines name="value" in Windows-1252, the
// replies ended by a 16-byte terminator, list values as "a";"b", and the reply
// fields a transaction leaves in the response. Pure building and parsing, so
// the back end's dialogue is tested apart from them.
//
// Inside a frame object every value is kept as ASCII: bytes below 32 and from
// 128 up as backslash-x escapes of their Windows-1252 bytes. That is the form
// the reply decoding produces (a line break inside a value must not split the
// line), and sending turns the escapes back into bytes.

#include <string>

#include "VURuTEFComum.h"
#include "VURuTypes.h"

// The end of every reply: CR LF TAB TAB CR LF TAB TAB TAB CR LF TAB TAB CR LF TAB.
extern const AnsiString kTerminadorVeSPague;

class TVURuTEFDVeSPagueCmd {
 public:
  TVURuTEFDVeSPagueCmd() = default;
  TVURuTEFDVeSPagueCmd(const TVURuTEFDVeSPagueCmd&) = delete;
  TVURuTEFDVeSPagueCmd& operator=(const TVURuTEFDVeSPagueCmd&) = delete;

  bool IsColeta() const { return fsIsColeta; }
  void SetIsColeta(bool Value) { fsIsColeta = Value; }
  TStringList& Params() { return fsParams; }
  const TStringList& Params() const { return fsParams; }

  int Sequencial() const;
  void SetSequencial(int Value);
  std::string Servico() const { return GetParamString("servico"); }
  // Starts a service frame: lines emptied, sequence = the cached one + 1, return 1.
  void SetServico(const std::string& Value);
  int Retorno() const { return GetParamInteger(NomeRetorno()); }
  void SetRetorno(int Value) { AddParamInteger(NomeRetorno(), Value); }

  // The frame as sent: every line and CR LF, escapes turned into bytes.
  AnsiString FrameEnvio() const;
  // A received frame (without its terminator).
  void SetFrameEnvio(const AnsiString& Value);
  // The frame for the log: as sent, but the collected answer masked, since it
  // carries what the operator typed (a card number, its expiry, its code).
  std::string FrameParaLog() const;

  void Clear();

  void AddParamString(const std::string& ParamName, const std::string& AString);
  void AddParamInteger(const std::string& ParamName, std::int64_t AInteger);
  void AddParamDouble(const std::string& ParamName, double ADouble);
  void AddParamDateTime(const std::string& ParamName, TDateTime ADateTime, char Tipo = ' ');
  void AddParamStrings(const std::string& ParamName, const TStringList& AStringList);
  std::string GetParamString(const std::string& ParamName) const;
  int GetParamInteger(const std::string& ParamName) const;
  double GetParamDouble(const std::string& ParamName) const;
  TDateTime GetParamDateTime(const std::string& ParamName) const;
  void GetParamStrings(const std::string& ParamName, TStringList& AStringList) const;

 private:
  std::string NomeSequencial() const { return fsIsColeta ? "automacao_coleta_sequencial" : "sequencial"; }
  std::string NomeRetorno() const { return fsIsColeta ? "automacao_coleta_retorno" : "retorno"; }
  int IndiceParam(const std::string& ParamName) const;
  // The value after "=" as held (quoted, escaped); empty when absent.
  std::string ValorBruto(const std::string& ParamName) const;
  void GravarBruto(const std::string& ParamName, const std::string& Bruto);

  bool fsIsColeta = false;
  TStringList fsParams;
  int fsSequencial = 0;
};

// ---- Value texts ----
// A raw value trimmed, without one leading and one trailing double quote, its
// escapes turned into bytes, read as Windows-1252.
std::string ValorVeSPague(const std::string& Bruto);
// A list value "a";"b";"c" into its items.
void ListaVeSPague(const std::string& Bruto, TStringList& Itens);
// "yyyy-mm-dd[ hh:nn:ss.zzz]" or "dd/mm/yyyy[ hh:nn:ss.zzz]"; any part that is
// not a number, or an impossible date, gives 0 (a time without milliseconds too).
TDateTime DataHoraVeSPague(const std::string& Texto);
// All but the last four characters of a value as "*"; a value of four or fewer
// (an expiry date, a security code) wholly.
std::string MascararValorVeSPague(const std::string& Valor);

// ---- The response ----
// The amount paid is only ever the one the reply states (transacao_valor): the
// amount asked, kept in 899-103 for the record, never stands in for it.
class TVURuTEFDRespVeSPague : public TVURuTEFDResp {
 public:
  TVURuTEFDRespVeSPague() { TipoGP = gpVeSPague; }
  bool TransacaoAprovada() const override { return true; }
  void ConteudoToProperty() override;
  // A reply field stored under its name: the value unquoted and kept escaped.
  void GravaInformacao(const std::string& PalavraChave, const std::string& Informacao);
};

// A reply field that is copied into a response: a name of the protocol's own
// form (lower-case letters, digits and "_", from a letter), other than the
// frame's own retorno, sequencial and servico. A key of the component's
// (899-103, 027-000) can never come from the client.
bool CampoRespostaVeSPague(const std::string& Nome);
// The fields of a final reply into the response (each name once, the first
// one, as GetParamString reads it), then mapped. A reply with return code 1
// that printed its receipts needs no confirmation: 027-000 is removed.
void AplicarRespostaVeSPague(const TVURuTEFDVeSPagueCmd& Resposta, int Retorno, TVURuTEFDRespVeSPague& R);
