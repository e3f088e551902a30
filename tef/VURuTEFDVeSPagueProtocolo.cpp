/*
 * Converts between three forms of the same data: wire bytes, the escaped lines a frame object
 * holds, and the typed properties of a payment response. The Add methods write held lines,
 * FrameEnvio turns them into bytes, SetFrameEnvio parses received bytes back into held lines, and
 * the Get methods decode a value each time it is read. The sequence number lives both in a cached
 * field and in a line of the frame, and starting a service counts on from the cached one. For a
 * final reply, AplicarRespostaVeSPague copies the fields into the response as keyed lines, and
 * ConteudoToProperty then maps those lines to properties.
 */
#include "VURuTEFDVeSPagueProtocolo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

const AnsiString kTerminadorVeSPague("\r\n\t\t\r\n\t\t\t\r\n\t\t\r\n\t", 16);

namespace {

// Takes at most one quote from each end, and each end on its own, so a";"b (already unquoted once)
// passes unchanged. The second emptiness test matters for a lone quote, which the first step has
// already reduced to nothing.
std::string SemAspas(std::string v) {
  if (!v.empty() && v.front() == '"') v.erase(0, 1);
  if (!v.empty() && v.back() == '"') v.pop_back();
  return v;
}

// The held form of a value: controls and bytes from 128 up as escapes, and the
// backslash too, so a value that holds the text "\x41" is not taken for the
// escape of "A".
std::string EscapadoBytes(const AnsiString& Bytes) {
  std::string r;
  r.reserve(Bytes.size());
  std::size_t inicio = 0;
  // The loop runs one step past the last byte so the piece after the last backslash is written
  // too. The text a\b becomes a, then \x5C, then b.
  for (std::size_t i = 0; i <= Bytes.size(); ++i)
    if (i == Bytes.size() || Bytes[i] == '\\') {
      r += BytesParaTextoEscapado(Bytes.substr(inicio, i - inicio));
      if (i < Bytes.size()) r += "\\x5C";
      inicio = i + 1;
    }
  return r;
}

std::string Escapado(const std::string& Texto) { return EscapadoBytes(TextoParaBytesAnsi(Texto)); }

// Held text as it goes on the wire: its bytes, except a backslash and the bytes
// that would end the line or the name early, which travel as escapes (in a
// value a double quote or a CR before a line feed; in a name "=", CR and LF).
// The reader takes the client's escapes by the same rule, so any value
// arrives as it was given.
AnsiString ParaFio(const std::string& Guardado, bool Nome) {
  // Decoding first means the choice below is made on real bytes, not on escapes. A held a\x0D\x0Ab
  // goes out as a, the text \x0D, a raw line feed and b: the CR must be escaped because
  // SetFrameEnvio folds CR LF into LF, while the line feed can travel raw inside quotes.
  const AnsiString b = TextoEscapadoParaBytes(Guardado);
  AnsiString r;
  r.reserve(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    const char c = b[i];
    const bool antesDeLF = i + 1 < b.size() && b[i + 1] == '\n';
    const bool escapa = c == '\\' || (Nome ? (c == '=' || c == '\r' || c == '\n')
                                           : ((c == '"' || c == '\r') && antesDeLF));
    if (escapa) {
      static constexpr char kHexa[] = "0123456789ABCDEF";
      const unsigned char u = static_cast<unsigned char>(c);
      r += "\\x";
      r += kHexa[u >> 4];
      r += kHexa[u & 0x0F];
    } else {
      r += c;
    }
  }
  return r;
}

bool SoDigitosTexto(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A fixed-width number at a 0-based position; false when it is not all digits.
bool Parte(const std::string& Texto, std::size_t Pos, std::size_t N, int& Valor) {
  // Testing Pos by itself first keeps substr from throwing on a short text. The digits test does
  // the same for stoi, which would also accept a sign or leading spaces.
  if (Pos > Texto.size() || Pos + N > Texto.size()) return false;
  const std::string s = Texto.substr(Pos, N);
  if (!SoDigitosTexto(s)) return false;
  Valor = std::stoi(s);
  return true;
}

}  // namespace

std::string ValorVeSPague(const std::string& Bruto) {
  // The order matters. Trimming before the quotes come off keeps spaces that stand inside them,
  // and decoding last keeps an escaped quote or line break at either end from being stripped as if
  // it were punctuation.
  return BytesAnsiParaTexto(TextoEscapadoParaBytes(SemAspas(Trim(Bruto))));
}

void ListaVeSPague(const std::string& Bruto, TStringList& Itens) {
  Itens.Clear();
  std::string t = Bruto;
  // A line feed can serve as the item separator because held text carries its own line breaks as
  // escapes. The caller must therefore pass the held form, not a decoded value.
  for (std::size_t p = 0; (p = t.find("\";\"", p)) != std::string::npos; p += 3) t.replace(p, 3, "\"\n\"");
  std::size_t inicio = 0;
  for (;;) {
    const std::size_t fim = t.find('\n', inicio);
    Itens.Add(TextoNativo(ValorVeSPague(t.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio))));
    // Leaving only after an item was added means an empty text yields one empty item, not an empty
    // list.
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
}

TDateTime DataHoraVeSPague(const std::string& Texto) {
  int ano = 0, mes = 0, dia = 0;
  bool ok = true;
  bool temData = false;
  // The presence of a dash or slash picks the layout; after that the parts are read by position
  // alone, and the separators between them are not compared. A text with neither is taken as a
  // time without a date.
  if (Texto.find('-') != std::string::npos) {
    temData = true;
    ok = Parte(Texto, 0, 4, ano) && Parte(Texto, 5, 2, mes) && Parte(Texto, 8, 2, dia);
  } else if (Texto.find('/') != std::string::npos) {
    temData = true;
    ok = Parte(Texto, 0, 2, dia) && Parte(Texto, 3, 2, mes) && Parte(Texto, 6, 4, ano);
  }
  if (!ok) return 0;
  TDateTime data = 0;
  if (temData && !TryEncodeDate(ano, mes, dia, data)) return 0;
  const std::size_t p = Texto.find(':');
  if (p == std::string::npos) return data;
  int hh = 0, nn = 0, ss = 0, zzz = 0;
  // Positions count from the first colon. In "2024-03-15 10:20:30.500" it is at 13, so the hour is
  // read at 11, minutes at 14, seconds at 17 and milliseconds at 20. The p < 2 test stops the
  // unsigned subtraction from wrapping.
  if (p < 2 || !Parte(Texto, p - 2, 2, hh) || !Parte(Texto, p + 1, 2, nn) || !Parte(Texto, p + 4, 2, ss) ||
      !Parte(Texto, p + 7, 3, zzz))
    return 0;
  TDateTime hora = 0;
  if (!TryEncodeTime(hh, nn, ss, zzz, hora)) return 0;
  return data + hora;
}

std::string MascararValorVeSPague(const std::string& Valor) {
  // Masking works on single-byte text so an accented letter counts as one character. "1234567890"
  // becomes "******7890", and "1225" becomes "****".
  AnsiString b = TextoParaBytesAnsi(Valor);
  const std::size_t manter = b.size() > 4 ? 4 : 0;
  for (std::size_t i = 0; i + manter < b.size(); ++i) b[i] = '*';
  return BytesAnsiParaTexto(b);
}

// ---- TVURuTEFDVeSPagueCmd

int TVURuTEFDVeSPagueCmd::IndiceParam(const std::string& ParamName) const {
  // Names are compared exactly, case included, and the first match wins, so a repeated name in a
  // received frame is read from its first line.
  for (int i = 0; i < fsParams.Count(); ++i)
    if (fsParams.Names(i) == ParamName) return i;
  return -1;
}

std::string TVURuTEFDVeSPagueCmd::ValorBruto(const std::string& ParamName) const {
  const int i = IndiceParam(ParamName);
  return i < 0 ? std::string() : fsParams.ValueFromIndex(i);
}

void TVURuTEFDVeSPagueCmd::GravarBruto(const std::string& ParamName, const std::string& Bruto) {
  const std::string linha = ParamName + "=" + Bruto;
  const int i = IndiceParam(ParamName);
  // An existing line is replaced where it stands, so setting a value again neither duplicates the
  // name nor changes the order of the lines sent.
  if (i >= 0)
    fsParams[i] = linha;
  else
    fsParams.Add(linha);
}

int TVURuTEFDVeSPagueCmd::Sequencial() const {
  // Zero means no number is cached. That is the state after Clear or a received frame, and the
  // number is then read from the frame's own line.
  return fsSequencial != 0 ? fsSequencial : GetParamInteger(NomeSequencial());
}

void TVURuTEFDVeSPagueCmd::SetSequencial(int Value) {
  fsSequencial = Value;
  AddParamInteger(NomeSequencial(), Value);
}

void TVURuTEFDVeSPagueCmd::SetServico(const std::string& Value) {
  fsParams.Clear();
  // Must precede the two setters below, since this flag decides whether they write the plain names
  // or the automacao_coleta_ ones. The cached sequence survives the emptied lines: after Clear,
  // the first service goes out with 1 and the next with 2.
  fsIsColeta = false;
  SetSequencial(fsSequencial + 1);
  SetRetorno(1);
  AddParamString("servico", Value);
}

void TVURuTEFDVeSPagueCmd::Clear() {
  fsParams.Clear();
  fsSequencial = 0;
  fsIsColeta = false;
}

AnsiString TVURuTEFDVeSPagueCmd::FrameEnvio() const {
  // Every line goes as name="value" whatever shape it was received in: the
  // value read from it (trimmed, one pair of quotes off) is what is sent.
  AnsiString t;
  for (const std::string& l : fsParams) {
    // The first "=" splits the line, so a value may contain more of them. A line without one is
    // sent as a bare name.
    const std::size_t igual = l.find('=');
    if (igual == std::string::npos)
      t += ParaFio(l, true);
    else
      t += ParaFio(l.substr(0, igual), true) + "=\"" + ParaFio(SemAspas(Trim(l.substr(igual + 1))), false) + "\"";
    t += "\r\n";
  }
  return t;
}

std::string TVURuTEFDVeSPagueCmd::FrameParaLog() const {
  std::string t;
  for (int i = 0; i < fsParams.Count(); ++i) {
    // The answer is decoded before masking so that an escape counts as one character, and escaped
    // again because the whole text is decoded once more at the end.
    if (fsParams.Names(i) == "automacao_coleta_informacao")
      t += fsParams.Names(i) + "=\"" + Escapado(MascararValorVeSPague(ValorVeSPague(fsParams.ValueFromIndex(i)))) +
           "\"\r\n";
    else
      t += fsParams[i] + "\r\n";
  }
  return BytesAnsiParaTexto(TextoEscapadoParaBytes(t));
}

void TVURuTEFDVeSPagueCmd::SetFrameEnvio(const AnsiString& Value) {
  fsParams.Clear();
  // Drops the cached number so that Sequencial reports the one just received.
  fsSequencial = 0;
  std::string t;
  t.reserve(Value.size());
  for (std::size_t i = 0; i < Value.size(); ++i) {
    // Without this the CR would stand between a closing quote and its line feed, and the end of
    // the value would not be recognised.
    if (Value[i] == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') continue;  // CR LF is LF
    t += Value[i];
  }
  // Read by the line's grammar, from its start: the name up to "=", then the
  // value. A quoted value ends at a double quote before a line feed that is not
  // its opening quote (so "QUJD=" ends where it should, and a value may begin
  // with a line break); any other line ends at its line feed. Every other
  // control or non-ASCII byte is escaped, so line breaks inside a value and
  // accented letters stay within their line.
  std::string s;
  s.reserve(t.size() + t.size() / 4);
  enum { Nome, InicioValor, Citado, Livre } estado = Nome;
  std::size_t abertura = 0;  // the opening quote of a quoted value
  for (std::size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    bool fimDeCampo = false;
    if (c == '\n') {
      // For a="" the closing quote lies after the opening one, so the line feed ends an empty
      // value. For a=" followed at once by a line feed, the quote before it is the opening one, so
      // the break belongs to the value and is escaped below.
      fimDeCampo = estado != Citado || (i - 1 > abertura && t[i - 1] == '"');
    } else if (estado == Nome && c == '=') {
      estado = InicioValor;
    } else if (estado == InicioValor) {
      estado = c == '"' ? Citado : Livre;
      abertura = i;
    }
    if (fimDeCampo) {
      s += "\r\n";
      estado = Nome;
    } else if (c < 32 || c >= 128)
      s += BytesParaTextoEscapado(AnsiString(1, static_cast<char>(c)));
    else
      s += static_cast<char>(c);
  }
  fsParams.SetText(s);
  // A positive collection sequence marks the frame as a question to the operator's side, and from
  // here Sequencial and Retorno use the collection names.
  fsIsColeta = GetParamInteger("automacao_coleta_sequencial") > 0;
}

void TVURuTEFDVeSPagueCmd::AddParamString(const std::string& ParamName, const std::string& AString) {
  // Escaping keeps each parameter on one line: a value of a, line feed, b is held as "a\x0Ab".
  GravarBruto(ParamName, "\"" + Escapado(AString) + "\"");
}

void TVURuTEFDVeSPagueCmd::AddParamInteger(const std::string& ParamName, std::int64_t AInteger) {
  AddParamString(ParamName, std::to_string(AInteger));
}

void TVURuTEFDVeSPagueCmd::AddParamDouble(const std::string& ParamName, double ADouble) {
  // The point is fixed as decimal separator, whatever the regional settings of the machine.
  AddParamString(ParamName, FloatParaTextoSeparador(ADouble, '.'));
}

void TVURuTEFDVeSPagueCmd::AddParamDateTime(const std::string& ParamName, TDateTime ADateTime, char Tipo) {
  const char t = static_cast<char>(UpCase(Tipo));
  // D gives the date, H or T the time, and other letters both, in either case. The time carries
  // milliseconds because DataHoraVeSPague refuses one without them.
  const char* formato = t == 'D' ? "yyyy-mm-dd" : (t == 'H' || t == 'T') ? "hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss.zzz";
  AddParamString(ParamName, FormatDateTime(formato, ADateTime));
}

void TVURuTEFDVeSPagueCmd::AddParamStrings(const std::string& ParamName, const TStringList& AStringList) {
  std::string v;
  for (int i = 0; i < AStringList.Count(); ++i) v += (i ? ";" : "") + ("\"" + Escapado(AStringList[i]) + "\"");
  GravarBruto(ParamName, "\"" + v + "\"");
}

std::string TVURuTEFDVeSPagueCmd::GetParamString(const std::string& ParamName) const {
  return ValorVeSPague(ValorBruto(ParamName));
}

int TVURuTEFDVeSPagueCmd::GetParamInteger(const std::string& ParamName) const {
  // An absent or non-numeric value reads as 0, so a caller cannot tell it from a stated zero.
  return StrToIntDef(GetParamString(ParamName), 0);
}

double TVURuTEFDVeSPagueCmd::GetParamDouble(const std::string& ParamName) const {
  return TextoParaFloatPadrao(GetParamString(ParamName), 0);
}

TDateTime TVURuTEFDVeSPagueCmd::GetParamDateTime(const std::string& ParamName) const {
  return DataHoraVeSPague(GetParamString(ParamName));
}

void TVURuTEFDVeSPagueCmd::GetParamStrings(const std::string& ParamName, TStringList& AStringList) const {
  AStringList.Clear();
  const std::string bruto = ValorBruto(ParamName);
  // Needed because ListaVeSPague would turn an absent value into one empty item.
  if (Trim(bruto).empty()) return;
  ListaVeSPague(bruto, AStringList);
}

// ---- TVURuTEFDRespVeSPague

void TVURuTEFDRespVeSPague::GravaInformacao(const std::string& PalavraChave, const std::string& Informacao) {
  // Decoding before escaping avoids doing it twice: a received \x0A would otherwise be stored as
  // \x5Cx0A and come back as literal text.
  Conteudo().GravaInformacao(PalavraChave, EscapadoBytes(TextoEscapadoParaBytes(SemAspas(Trim(Informacao)))));
}

bool CampoRespostaVeSPague(const std::string& Nome) {
  if (Nome.empty() || Nome[0] < 'a' || Nome[0] > 'z') return false;
  for (char c : Nome)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return Nome != "retorno" && Nome != "sequencial" && Nome != "servico";
}

void AplicarRespostaVeSPague(const TVURuTEFDVeSPagueCmd& Resposta, int Retorno, TVURuTEFDRespVeSPague& R) {
  const TStringList& campos = Resposta.Params();
  std::vector<std::string> copiados;
  bool comprovantes = false;
  for (int i = 0; i < campos.Count(); ++i) {
    const std::string nome = campos.Names(i);
    if (!CampoRespostaVeSPague(nome) || std::find(copiados.begin(), copiados.end(), nome) != copiados.end())
      continue;
    copiados.push_back(nome);
    comprovantes = comprovantes || nome.rfind("transacao_comprovante_", 0) == 0;
    R.GravaInformacao(nome, campos.ValueFromIndex(i));
  }
  // Has to happen before the mapping, which would otherwise read the 027-000 line into
  // Finalizacao. With another return code, or without receipt fields, that line stays.
  if (Retorno == 1 && comprovantes) R.Conteudo().GravaInformacao(27, 0, "");
  R.ConteudoToProperty();
}

void TVURuTEFDRespVeSPague::ConteudoToProperty() {
  // The amount, its flag and the receipts start afresh on each mapping; most other properties
  // change only when the response has a line for them.
  ValorTotal = 0;
  SetValorInformado(false);
  ImagemComprovante1aVia().Clear();
  ImagemComprovante2aVia().Clear();
  std::string parcelasValor, parcelasVencimento;
  bool temValor = false, temVencimento = false;
  TVURuTEFArquivo& c = Conteudo();
  for (int i = 0; i < c.Count(); ++i) {
    TVURuTEFLinha& linha = c.Linha(i);
    const std::string chave = LowerCase(linha.Chave());
    const std::string guardado = linha.Informacao().GetAsString();
    // Both forms are needed. Texts, numbers and dates use the decoded one, while the instalment
    // lists stay escaped until they are split, since a decoded line break would look like a
    // separator.
    const std::string v = BytesAnsiParaTexto(TextoEscapadoParaBytes(guardado));
    // The branches with empty bodies claim their keys on purpose: without them those lines would
    // fall through to ProcessarTipoInterno.
    if (chave == "transacao_administradora") NomeAdministradora = v;
    else if (chave == "transacao_autorizacao") CodigoAutorizacaoTransacao = guardado;
    else if (chave == "transacao_codigo_vespague") NumeroLoteTransacao = StrToInt64Def(Trim(v), 0);
    else if (chave == "transacao_comprovante_1via") ImagemComprovante1aVia().SetText(v);
    else if (chave == "transacao_comprovante_2via") ImagemComprovante2aVia().SetText(v);
    else if (chave == "transacao_comprovante_resumido") {}
    else if (chave == "transacao_data") DataHoraTransacaoComprovante = DataHoraVeSPague(v);
    else if (chave == "transacao_financiado") TipoParcelamento = LowerCase(v) == "estabelecimento" ? 0 : 1;
    else if (chave == "transacao_nsu") NSU = v;
    else if (chave == "transacao_pagamento") ModalidadePagto = v;
    else if (chave == "transacao_parcela") QtdParcelas = StrToIntDef(Trim(v), 0);
    else if (chave == "transacao_parcela_valor") { parcelasValor = guardado; temValor = true; }
    else if (chave == "transacao_parcela_vencimento") { parcelasVencimento = guardado; temVencimento = true; }
    else if (chave == "transacao_produto") ModalidadePagtoDescrita = v;
    else if (chave == "transacao_rede") Rede = v;
    else if (chave == "transacao_tipo_cartao") TipoTransacao = LowerCase(v) == "debito" ? 20 : 10;
    else if (chave == "transacao_valor") {
      // NaN as the default separates an unreadable amount from a stated zero: "0.00" counts as
      // informed with value 0, "abc" as not informed. The flag is what shows the difference,
      // because ValorTotal is 0 in both cases.
      const double valor = TextoParaFloatPadrao(v, std::nan(""));
      SetValorInformado(std::isfinite(valor));
      ValorTotal = ValorInformado() ? valor : 0;
    }
    else if (chave == "transacao_valor_ajuste") Desconto = TextoParaFloatPadrao(v, 0);
    else if (chave == "transacao_valor_saque") Saque = TextoParaFloatPadrao(v, 0);
    else if (chave == "transacao_valor_taxa_embarque" || chave == "transacao_valor_taxa_servico") {}
    else if (chave == "transacao_vencimento") DataVencimento = DataHoraVeSPague(v);
    else if (chave == "027-000") Finalizacao = v;
    else if (chave == "899-103") {}  // the amount asked: a record, not what was paid
    else ProcessarTipoInterno(linha);
  }
  // Counts the lines of the first copy, or of the second when the first is empty.
  QtdLinhasComprovante = ImagemComprovante1aVia().Count() > 0 ? ImagemComprovante1aVia().Count()
                                                              : ImagemComprovante2aVia().Count();
  // Waits until the loop is over because the two lists may come in either order. With only one of
  // them the existing instalments are left alone; with lists of different lengths they end up
  // empty. Three items in each list give two instalments, from indexes 1 and 2.
  if (temValor && temVencimento) {
    Parcelas().Clear();
    TStringList valores, vencimentos;
    ListaVeSPague(parcelasValor, valores);
    ListaVeSPague(parcelasVencimento, vencimentos);
    // The first item of each list is not an instalment.
    if (valores.Count() == vencimentos.Count())
      for (int i = 1; i < valores.Count(); ++i) {
        auto* p = new TVURuTEFRespParcela();
        p->Vencimento = DataHoraVeSPague(vencimentos[i]);
        p->Valor = TextoParaFloatPadrao(valores[i], 0);
        Parcelas().Add(p);
      }
  }
}
