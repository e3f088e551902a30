// The Epson frames and replies as bytes; see the header.

#include "VURuECFKit.h"
#include "VURuECFEpsonProtocolo.h"

#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The set includes ESC (0x1B) and FS (0x1C) themselves. Escaping ESC too is what lets the escaping
// be undone without doubt.
bool EpsonEscapavel(unsigned char b) { return b == 0x02 || b == 0x03 || (b >= 0x1A && b <= 0x1F); }

// A command or extension: four hexadecimal digits become two escaped bytes,
// two characters stay as they are.
AnsiString EpsonBytesDoCodigo(const AnsiString& Value, const std::string& Erro) {
  const std::string v = Trim(Value);
  if (v.size() == 2) return v;
  if (v.size() != 4) throw EVURuECFErro(TextoNativo(Erro));
  // Escaping can make the code longer than two bytes: "0910" gives 09 10, but "0802" gives 08 1B
  // 02.
  return EpsonEscapeString(HexaParaBytes(v));
}

// Hexadecimal digits of the library's header, 0 when they are not.
int EpsonHexaOuZero(const std::string& Texto) {
  AnsiString bytes;
  if (Texto.empty() || !TentarHexaParaBytes(Texto, bytes)) return 0;
  return BytesBEParaInteiro(bytes);
}

}  // namespace

std::string EpsonCheckSum(const AnsiString& Dados) {
  // Eight digits are made first and leading zeros then dropped down to four. The bytes 02 80 03
  // add up to 0x85, so "00000085" ends as "0085".
  std::string r = BytesParaHexa(InteiroParaBytesBE(SomaBytes(Dados) & 0xFFFFFFFF, 4));
  while (r.size() > 4 && r[0] == '0') r.erase(0, 1);
  return UpperCase(r);
}

AnsiString EpsonEscapeString(const AnsiString& Dados) {
  AnsiString r;
  r.reserve(Dados.size());
  for (char c : Dados) {
    if (EpsonEscapavel(static_cast<unsigned char>(c))) r += epson::ESC;
    r += c;
  }
  return r;
}

AnsiString EpsonUnEscapeString(const AnsiString& Dados) {
  AnsiString r;
  r.reserve(Dados.size());
  for (std::size_t i = 0; i < Dados.size(); ++i) {
    // Stepping over the ESC and copying the next byte at once keeps an escaped ESC from opening
    // another pair: 1B 1B 1C gives 1B 1C. An ESC at the end, or before a byte that needs no
    // escape, stays as data.
    if (Dados[i] == epson::ESC && i + 1 < Dados.size() && EpsonEscapavel(static_cast<unsigned char>(Dados[i + 1]))) ++i;
    r += Dados[i];
  }
  return r;
}

double EpsonCentesimos(const std::string& Campo) {
  // An empty field holds no amount; anything but digits is no amount either.
  const std::string t = Trim(Campo);
  return t.empty() ? 0 : vuruecf::Decimal(t, 2);
}

bool EpsonRespostaCompleta(const AnsiString& Resposta) {
  // The length test also keeps size() - 5 from wrapping below zero. The shortest whole frame, the
  // seven bytes of kEpsonStatusTrabalhando, has its ETX at index 2.
  if (Resposta.size() < 7 || Resposta[0] != epson::STX) return false;
  return Resposta.rfind(epson::ETX) == Resposta.size() - 5;
}

// ---- The command ----

void TVURuECFEpsonComando::SetComando(const AnsiString& Value) {
  // Skipping from 0xFF to 0x81 keeps commands off 0x80, the sequence of kEpsonStatusTrabalhando.
  // The number advances even when the code is then refused.
  fsSeq = fsSeq == 0xFF ? 0x81 : static_cast<std::uint8_t>(fsSeq + 1);
  // Converted before anything is cleared, so a malformed code raises with the previous command,
  // extension and parameters still in place.
  const AnsiString bytes = EpsonBytesDoCodigo(Value, "Comando Epson deve ter 4 Caracteres em Hexadecimal");
  fsParams.Clear();
  fsExtensao = std::string(2, '\0');
  TimeOut = 0;
  fsComando = bytes;
}

void TVURuECFEpsonComando::SetExtensao(const AnsiString& Value) {
  fsExtensao = EpsonBytesDoCodigo(Value, "Extensao de Comando Epson deve ter 4 Caracteres em Hexadecimal");
}

// Escaped on entry, so FrameEnvio can join the parameters with bare FS bytes and no data byte is
// mistaken for a separator.
void TVURuECFEpsonComando::AddParamString(const AnsiString& AString) { fsParams.Add(EpsonEscapeString(AString)); }

void TVURuECFEpsonComando::AddParamInteger(std::int64_t AInteger) { fsParams.Add(IntToStr(AInteger)); }

void TVURuECFEpsonComando::AddParamDouble(double ADouble, int CasasDecimais) {
  double escala = 1;
  for (int i = 0; i < CasasDecimais; ++i) escala *= 10;
  // 12.34 with two decimals goes as 1234, and 0.125 as 12, the half going to the even side. The
  // scaled value must fit 32 bits, which with two decimals means at most 21474836.47.
  fsParams.Add(IntToStr(static_cast<std::int32_t>(ArredondarMeioPar(ADouble * escala, 0))));
}

void TVURuECFEpsonComando::AddParamBool(bool ABool) { fsParams.Add(ABool ? "S" : "N"); }

void TVURuECFEpsonComando::AddParamDateTime(TDateTime ADateTime, char Tipo) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values.
  const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(Tipo)));
  fsParams.Add(FormatDateTime(t == 'H' || t == 'T' ? "hhnnss" : "ddmmyyyy", ADateTime));
}

AnsiString TVURuECFEpsonComando::FrameEnvio() const {
  AnsiString r;
  r += epson::STX;
  r += static_cast<char>(fsSeq);
  r += fsComando;
  r += epson::FS;
  r += fsExtensao;
  for (int i = 0; i < fsParams.Count(); ++i) {
    r += epson::FS;
    r += fsParams[i];
  }
  r += epson::ETX;
  // The sum runs from STX through ETX. A first command "0802" with extension "0001" and no
  // parameters is 02 82 08 1B 02 1C 00 01 03, followed by "00C9".
  return r + EpsonCheckSum(r);
}

std::string TVURuECFEpsonComando::FrameEnvioDLL() const {
  // The escapes belong to the serial line only, so they come off before the conversion: 08 1B 02
  // goes as "0802".
  std::string r = UpperCase(BytesParaHexa(EpsonUnEscapeString(fsComando))) + "|" +
                  UpperCase(BytesParaHexa(EpsonUnEscapeString(fsExtensao)));
  for (int i = 0; i < fsParams.Count(); ++i) {
    std::string p = EpsonUnEscapeString(fsParams[i]);
    for (char& c : p)
      if (c == '|') c = '/';
    r += "|" + p;
  }
  return r;
}

// ---- The reply ----

void TVURuECFEpsonResposta::Limpar() {
  // VerificaChecksum is a setting, not part of a reply, and is left alone.
  fsResposta.clear();
  fsSeq = 0;
  fsStatusPrinter = 0;
  fsStatusFiscal = 0;
  fsRetorno.clear();
  fsParams.Clear();
  fsChkSum.clear();
}

void TVURuECFEpsonResposta::SetResposta(const AnsiString& Value) {
  Limpar();
  if (Value.empty()) return;
  fsResposta = Value;
  // The length is tested first because compare throws when its start lies beyond the end of the
  // text.
  if (Value.size() >= 23 && Value.compare(20, 3, "|:|") == 0)
    ParseDLL(Value);
  else
    ParseSerial(Value);
}

void TVURuECFEpsonResposta::ParseDLL(const AnsiString& Value) {
  // Of the 20 header characters, 8 to 11 are the printer status, 12 to 15 the fiscal status and 16
  // to 19 the return code; the first eight are not read. This form sets no sequence or checksum,
  // so both stay cleared.
  fsStatusPrinter = EpsonHexaOuZero(Value.substr(8, 4));
  fsStatusFiscal = EpsonHexaOuZero(Value.substr(12, 4));
  fsRetorno = UpperCase(Value.substr(16, 4));
  const std::string campos = Value.substr(23);
  std::size_t ini = 0;
  // Empty fields between bars are kept, but a closing bar adds none: "a||b|" gives "a", "" and
  // "b".
  while (ini < campos.size()) {
    const std::size_t p = campos.find('|', ini);
    if (p == std::string::npos) {
      fsParams.Add(campos.substr(ini));
      break;
    }
    fsParams.Add(campos.substr(ini, p - ini));
    ini = p + 1;
  }
}

void TVURuECFEpsonResposta::ParseSerial(const AnsiString& Value) {
  // Index 0 exists because SetResposta returns early on an empty text.
  if (Value[0] != epson::STX) throw EVURuECFErro(TextoNativo("Resposta inválida. Não inicia com STX (02)"));
  if (Value.size() < 5 || Value[Value.size() - 5] != epson::ETX)
    throw EVURuECFErro(TextoNativo("Resposta inválida. Não finaliza com ETX (03)"));
  const std::size_t etx = Value.size() - 5;
  if (VerificaChecksum) {
    fsChkSum = Value.substr(Value.size() - 4);
    // The sum includes the ETX, hence etx + 1. The comparison is of text, so the digits must come
    // in upper case.
    if (fsChkSum != EpsonCheckSum(Value.substr(0, etx + 1)))
      throw EVURuECFErro(TextoNativo("Resposta inválida. CheckSum da Resposta não está correto."));
  }
  fsSeq = Value.size() > 1 ? static_cast<std::uint8_t>(Value[1]) : 0;

  // Fields end at an FS that no ESC escapes; an escaped pair stays whole.
  std::vector<AnsiString> campos;
  AnsiString campo;
  for (std::size_t i = 2; i < etx; ++i) {
    // Splitting comes before un-escaping; the other way round, an FS inside the data would cut its
    // field. 41 1B 1C 42 1C 43 gives two fields, 41 1C 42 and 43.
    if (Value[i] == epson::ESC && i + 1 < etx) {
      campo += Value[i];
      campo += Value[++i];
    } else if (Value[i] == epson::FS) {
      campos.push_back(EpsonUnEscapeString(campo));
      campo.clear();
    } else {
      campo += Value[i];
    }
  }
  // The last field ends at the ETX, with no FS after it.
  campos.push_back(EpsonUnEscapeString(campo));
  if (campos.size() < 4) throw EVURuECFErro(TextoNativo("Resposta Incompleta"));

  // One to four bytes are accepted, big-endian. The EConvertError thrown for other lengths is
  // caught just below and comes out as EVURuECFErro, with the text saying which field failed.
  auto converter = [](const AnsiString& Bytes, const char* Erro) {
    try {
      if (Bytes.empty() || Bytes.size() > 4) throw EConvertError("'" + BytesParaHexa(Bytes) + "' não é um valor válido");
      return BytesBEParaInteiro(Bytes);
    } catch (const std::exception& e) {
      throw EVURuECFErro(TextoNativo(std::string(Erro) + "\r\n" + e.what()));
    }
  };
  fsStatusPrinter = converter(campos[0], "Resposta Inválida. Erro ao calcular Status da Impressora");
  fsStatusFiscal = converter(campos[1], "Resposta Inválida. Erro ao calcular Status Fiscal");
  // Called only for its check; the number is dropped, because the return code is kept as
  // hexadecimal text.
  converter(campos[3], "Resposta Inválida. Erro ao calcular Cod.Retorno");
  fsRetorno = UpperCase(BytesParaHexa(campos[3]));
  for (std::size_t i = 4; i < campos.size(); ++i) {
    // Only an empty field right after the return code is dropped, and the next one then becomes
    // parameter 0. Later empty fields stay, so that positions hold.
    if (i == 4 && campos[i].empty()) continue;
    fsParams.Add(campos[i]);
  }
}

const std::string& TVURuECFEpsonResposta::Campo(int Indice) const {
  if (Indice < 0 || Indice >= fsParams.Count())
    throw EVURuECFRespostaInvalida("Epson", std::to_string(fsParams.Count()) + " campos, falta o campo " +
                                                std::to_string(Indice));
  return fsParams[Indice];
}

std::string TVURuECFEpsonResposta::DescRetorno() const {
  std::string texto;
  AnsiString bytes;
  // Four digits guarantee the two bytes read below: "0207" is group 2, code 7. A return code of
  // any other length gives an empty text.
  if (fsRetorno.size() == 4 && TentarHexaParaBytes(fsRetorno, bytes))
    DescricaoErroEpson(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]), texto);
  return texto;
}
