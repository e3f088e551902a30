// MIME encoding of the e-mail component's messages.

#include "VURuMailMime.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <ctime>

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

struct CharsetMime {
  TMimeChar valor;
  const char* nome;
  int paginaCodigo;
};

constexpr CharsetMime kCharsetsMime[] = {
    {US_ASCII, "US-ASCII", 20127},   {ISO_8859_1, "ISO-8859-1", 28591},     {ISO_8859_2, "ISO-8859-2", 28592},
    {ISO_8859_15, "ISO-8859-15", 28605}, {CP437, "IBM437", 437},            {CP850, "IBM850", 850},
    {CP852, "IBM852", 852},          {CP860, "IBM860", 860},                {CP1250, "windows-1250", 1250},
    {CP1251, "windows-1251", 1251},  {CP1252, "windows-1252", CP_WINDOWS1252}, {UTF_8, "UTF-8", CP_UTF8},
};

const CharsetMime& DadosCharsetMime(TMimeChar c) {
  for (const auto& d : kCharsetsMime)
    if (d.valor == c) return d;
  return kCharsetsMime[std::size(kCharsetsMime) - 1];
}

std::string Base64Mime(std::string_view dados) {
  std::string r(4 * ((dados.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(dados.data()), static_cast<int>(dados.size()));
  r.resize(static_cast<std::size_t>(n));
  return r;
}

// Base64 in lines of 76 characters, each ended by CR LF.
void AcrescentarBase64EmLinhas(std::string& saida, std::string_view dados) {
  const std::string b = Base64Mime(dados);
  saida.reserve(saida.size() + b.size() + b.size() / 38 + 2);
  for (std::size_t i = 0; i < b.size(); i += 76) {
    saida.append(b, i, 76);
    saida += "\r\n";
  }
}

// A header value never carries a line break of its own: it would end the header
// and let the text write further header lines.
std::string SemQuebrasMime(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

bool AsciiImprimivelMime(std::string_view s) {
  for (unsigned char c : s)
    if (c < 32 || c > 126) return false;
  return true;
}

// Encoded words (RFC 2047, "B" form) of bytes in the charset, each at most 75
// characters and never splitting a UTF-8 sequence, folded onto continuation lines.
std::string PalavrasCodificadasMime(std::string_view bytes, const std::string& charset, bool utf8) {
  const std::string prefixo = "=?" + charset + "?B?";
  // 75 characters per word: prefix, "?=" and the Base64 of at most this many bytes.
  const std::size_t maxBytes = (75 - prefixo.size() - 2) / 4 * 3;
  std::string r;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t n = std::min(maxBytes, bytes.size() - i);
    if (utf8)
      while (n > 0 && i + n < bytes.size() && (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80) --n;
    if (n == 0) n = std::min(maxBytes, bytes.size() - i);
    if (!r.empty()) r += "\r\n ";
    r += prefixo + Base64Mime(bytes.substr(i, n)) + "?=";
    i += n;
  }
  return r;
}

// A header text: as it is when it is printable ASCII of a sensible length,
// encoded words otherwise.
std::string TextoCabecalhoMime(const std::string& texto, const TCabecalhoMime& c) {
  const std::string limpo = SemQuebrasMime(texto);
  if (AsciiImprimivelMime(limpo) && limpo.size() <= 900) return limpo;
  return PalavrasCodificadasMime(TextoParaCharsetMime(limpo, c.CharsetOrigem, c.Charset), NomeCharsetMime(c.Charset),
                                 c.Charset == UTF_8);
}

std::string StringCitadaMime(std::string_view s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') r.push_back('\\');
    r.push_back(c);
  }
  return r + "\"";
}

// One address entry: "Name" <address>, Name <address> or a bare address.
std::string EnderecoCabecalhoMime(const std::string& entrada, const TCabecalhoMime& c) {
  const std::string e = Trim(SemQuebrasMime(entrada));
  const std::size_t a = e.rfind('<');
  if (a == std::string::npos || e.find('>', a) == std::string::npos) return e;
  std::string nome = Trim(std::string_view(e).substr(0, a));
  const std::string endereco = e.substr(a);
  if (nome.size() >= 2 && nome.front() == '"' && nome.back() == '"') nome = nome.substr(1, nome.size() - 2);
  if (nome.empty()) return endereco;
  if (!AsciiImprimivelMime(nome))
    return PalavrasCodificadasMime(TextoParaCharsetMime(nome, c.CharsetOrigem, c.Charset), NomeCharsetMime(c.Charset),
                                   c.Charset == UTF_8) +
           " " + endereco;
  return StringCitadaMime(nome) + " " + endereco;
}

std::string ListaEnderecosMime(const TStringList& lista, const TCabecalhoMime& c) {
  std::string r;
  for (const std::string& e : lista) {
    if (Trim(e).empty()) continue;
    if (!r.empty()) r += ",\r\n ";
    r += EnderecoCabecalhoMime(e, c);
  }
  return r;
}

std::string DataMime(TDateTime data) {
  static const char* dias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  if (data == 0) {
    const std::time_t agora = std::time(nullptr);
    localtime_r(&agora, &t);
  } else {
    int a, m, d, h, n, s, z;
    DecodeDateTime(data, a, m, d, h, n, s, z);
    t.tm_year = a - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = n;
    t.tm_sec = s;
    t.tm_isdst = -1;
    std::mktime(&t);  // fills the week day and the offset
  }
  const long off = t.tm_gmtoff / 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", dias[t.tm_wday], t.tm_mday,
                meses[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, off < 0 ? '-' : '+',
                (off < 0 ? -off : off) / 60, (off < 0 ? -off : off) % 60);
  return buf;
}

std::string FronteiraMime() {
  static std::atomic<unsigned> contador{0};
  unsigned char r[8];
  if (RAND_bytes(r, sizeof r) != 1)
    for (auto& b : r) b = static_cast<unsigned char>(std::rand());
  static const char* h = "0123456789abcdef";
  // "=_" cannot occur in Base64, and every leaf is Base64: no body line can
  // match a boundary.
  std::string s = "=_Quorvi_";
  for (unsigned char b : r) {
    s.push_back(h[b >> 4]);
    s.push_back(h[b & 15]);
  }
  return s + "_" + std::to_string(++contador);
}

// A file name parameter: quoted ASCII, or RFC 2231 for anything else.
std::string ParametroNomeMime(const std::string& param, const std::string& nome) {
  const std::string limpo = SemQuebrasMime(nome);
  if (AsciiImprimivelMime(limpo)) return "; " + param + "=" + StringCitadaMime(limpo);
  static const char* h = "0123456789ABCDEF";
  std::string r = "; " + param + "*=UTF-8''";
  for (unsigned char c : limpo) {
    if (CaractereLetraDigito(c) || c == '.' || c == '-' || c == '_') {
      r.push_back(static_cast<char>(c));
    } else {
      r.push_back('%');
      r.push_back(h[c >> 4]);
      r.push_back(h[c & 15]);
    }
  }
  return r;
}

void CodificarParteMime(const TParteMime& p, std::string& saida, const TCabecalhoMime& c) {
  std::string tipo = "Content-Type: " + p.Tipo;
  if (!p.Charset.empty()) tipo += "; charset=" + p.Charset;
  if (!p.NomeArquivo.empty() && !p.Multipart()) tipo += ParametroNomeMime("name", p.NomeArquivo);
  std::string fronteira;
  if (p.Multipart()) {
    fronteira = FronteiraMime();
    tipo += ";\r\n boundary=\"" + fronteira + "\"";
  }
  saida += tipo + "\r\n";
  if (!p.Multipart()) saida += "Content-Transfer-Encoding: base64\r\n";
  if (!p.Descricao.empty()) saida += "Content-Description: " + TextoCabecalhoMime(p.Descricao, c) + "\r\n";
  if (!p.Disposicao.empty()) {
    saida += "Content-Disposition: " + p.Disposicao;
    if (!p.NomeArquivo.empty()) saida += ParametroNomeMime("filename", p.NomeArquivo);
    saida += "\r\n";
  }
  if (!p.IdConteudo.empty()) saida += "Content-ID: " + SemQuebrasMime(p.IdConteudo) + "\r\n";
  saida += "\r\n";
  if (!p.Multipart()) {
    AcrescentarBase64EmLinhas(saida, p.Conteudo);
    return;
  }
  saida += "This is a multi-part message in MIME format.\r\n";
  for (const auto& f : p.Partes()) {
    saida += "\r\n--" + fronteira + "\r\n";
    CodificarParteMime(*f, saida, c);
  }
  saida += "\r\n--" + fronteira + "--\r\n";
}

}  // namespace

std::string NomeCharsetMime(TMimeChar Charset) { return DadosCharsetMime(Charset).nome; }
int PaginaCodigoMime(TMimeChar Charset) { return DadosCharsetMime(Charset).paginaCodigo; }

AnsiString TextoParaCharsetMime(const std::string& Texto, TMimeChar Origem, TMimeChar Destino) {
  const AnsiString origem = WideParaPaginaCodigo(Texto, PaginaCodigoMime(Origem));
  if (Origem == Destino) return origem;
  return ConverterPaginaCodigo(origem, PaginaCodigoMime(Destino), PaginaCodigoMime(Origem));
}

std::string TipoMimeDoArquivo(const std::string& NomeArquivo) {
  static const struct {
    const char* ext;
    const char* tipo;
  } tipos[] = {
      {"pdf", "application/pdf"}, {"xml", "application/xml"},  {"txt", "text/plain"},     {"htm", "text/html"},
      {"html", "text/html"},      {"csv", "text/csv"},         {"ini", "text/plain"},     {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},     {"png", "image/png"},        {"gif", "image/gif"},      {"bmp", "image/bmp"},
      {"svg", "image/svg+xml"},   {"zip", "application/zip"},  {"gz", "application/gzip"},
      {"7z", "application/x-7z-compressed"},                   {"json", "application/json"},
      {"xls", "application/vnd.ms-excel"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"doc", "application/msword"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
  };
  const std::size_t p = NomeArquivo.find_last_of("./\\");
  if (p == std::string::npos || NomeArquivo[p] != '.') return "application/octet-stream";
  const std::string ext = LowerCase(std::string_view(NomeArquivo).substr(p + 1));
  for (const auto& t : tipos)
    if (ext == t.ext) return t.tipo;
  return "application/octet-stream";
}

void TCabecalhoMime::Clear() { *this = TCabecalhoMime(); }

TParteMime* TParteMime::AdicionarParte() {
  fPartes.push_back(std::make_unique<TParteMime>());
  return fPartes.back().get();
}

void TMensagemMime::Clear() {
  Cabecalho.Clear();
  Raiz = TParteMime();
}

std::string TMensagemMime::Codificar() const {
  const TCabecalhoMime& c = Cabecalho;
  std::string s;
  if (!c.De.empty()) s += "From: " + EnderecoCabecalhoMime(c.De, c) + "\r\n";
  const std::string para = ListaEnderecosMime(c.Para, c);
  if (!para.empty()) s += "To: " + para + "\r\n";
  const std::string cc = ListaEnderecosMime(c.CC, c);
  if (!cc.empty()) s += "CC: " + cc + "\r\n";
  const std::string responder = ListaEnderecosMime(c.ResponderPara, c);
  if (!responder.empty()) s += "Reply-To: " + responder + "\r\n";
  s += "Subject: " + TextoCabecalhoMime(c.Assunto, c) + "\r\n";
  s += "Date: " + DataMime(c.Data) + "\r\n";
  if (!c.Organizacao.empty()) s += "Organization: " + TextoCabecalhoMime(c.Organizacao, c) + "\r\n";
  switch (c.Prioridade) {
    case MP_low: s += "X-Priority: 5\r\n"; break;
    case MP_normal: s += "X-Priority: 3\r\n"; break;
    case MP_high: s += "X-Priority: 1\r\n"; break;
    case MP_unknown: break;
  }
  if (!c.Mailer.empty()) s += "X-Mailer: " + TextoCabecalhoMime(c.Mailer, c) + "\r\n";
  for (const std::string& l : c.Extras) {
    const std::string linha = SemQuebrasMime(l);
    if (Trim(linha).empty()) continue;
    const std::size_t dois = linha.find(':');
    if (AsciiImprimivelMime(linha) || dois == std::string::npos) {
      s += linha + "\r\n";
      continue;
    }
    // A value outside ASCII is encoded; an address keeps its address readable.
    const std::string valor = Trim(std::string_view(linha).substr(dois + 1));
    const bool endereco = valor.find('<') != std::string::npos && valor.back() == '>';
    s += linha.substr(0, dois) + ": " + (endereco ? EnderecoCabecalhoMime(valor, c) : TextoCabecalhoMime(valor, c)) +
         "\r\n";
  }
  s += "MIME-Version: 1.0\r\n";
  CodificarParteMime(Raiz, s, c);
  return s;
}
