#pragma once
// The MIME message of the e-mail component: a header (sender, recipients,
// subject, custom lines) and a tree of parts, encoded as the lines an SMTP
// server takes. Every leaf goes out in Base64, so no line of a body can break
// the message apart; header texts outside ASCII go out as encoded words in the
// declared charset.
//
// Texts reach the message as the program's native text. They pass through the
// component's source charset (the code page the stations' texts were kept in)
// and, when the declared charset differs, are converted to it; a character the
// source charset lacks therefore becomes its look-alike or "?".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VURuTypes.h"

enum TMimeChar : std::uint8_t {
  US_ASCII, ISO_8859_1, ISO_8859_2, ISO_8859_15, CP437, CP850, CP852, CP860, CP1250, CP1251, CP1252, UTF_8
};

// The charset's name in a MIME header ("UTF-8", "windows-1252") and its code page.
std::string NomeCharsetMime(TMimeChar Charset);
int PaginaCodigoMime(TMimeChar Charset);
// The native text as bytes of Destino, taken through Origem (see above).
AnsiString TextoParaCharsetMime(const std::string& Texto, TMimeChar Origem, TMimeChar Destino);

enum TMessPriority : std::uint8_t { MP_unknown, MP_low, MP_normal, MP_high };

// The MIME type of a file by its extension; "application/octet-stream" for the
// ones we do not know.
std::string TipoMimeDoArquivo(const std::string& NomeArquivo);

// The message header. Address lists hold one entry per line: a bare address or
// a name in double quotes followed by the address in angle brackets.
struct TCabecalhoMime {
  std::string De;
  std::string Assunto;
  TStringList ResponderPara;
  TStringList Para;
  TStringList CC;
  TStringList Extras;  // whole "Name: value" lines, written as given
  std::string Organizacao;
  TDateTime Data = 0;  // 0: the moment the message is encoded
  std::string Mailer;
  TMessPriority Prioridade = MP_unknown;
  TMimeChar Charset = UTF_8;         // declared
  TMimeChar CharsetOrigem = CP1252;  // of the texts handed in

  void Clear();
};

class TParteMime {
 public:
  std::string Tipo = "text/plain";  // "multipart/mixed", "text/html", "application/pdf", ...
  std::string Charset;               // declared charset name; empty for binary parts
  std::string Descricao;
  std::string Disposicao;   // "inline", "attachment" or empty
  std::string NomeArquivo;  // bare name, native text
  std::string IdConteudo;   // "<name>" or empty
  AnsiString Conteudo;      // the leaf's bytes, already in its charset

  TParteMime* AdicionarParte();
  const std::vector<std::unique_ptr<TParteMime>>& Partes() const { return fPartes; }
  bool Multipart() const { return Tipo.starts_with("multipart/"); }

 private:
  std::vector<std::unique_ptr<TParteMime>> fPartes;
};

class TMensagemMime {
 public:
  TCabecalhoMime Cabecalho;
  TParteMime Raiz;

  // Empties the header and the part tree.
  void Clear();
  // The whole message: header lines, a blank line and the body, each line ended
  // by CR LF.
  std::string Codificar() const;
};
