/*
 * Turns the bytes sent to a receipt printer into a list of items (text, commands, alignments,
 * cuts, stored data and printed symbols) that tests can query. Decodificar runs a Leitor once over
 * the buffer: runs of printable bytes become text, and any other byte goes to the command reader
 * of the chosen grammar. A handler either consumes a whole command and records it, or returns
 * false with a reason and leaves the position alone, so the unread remainder starts exactly at the
 * command that failed. Data stored by one command is kept until a later one prints it. The
 * Decodificado methods then search the finished list.
 */
#include "DecodificadorEscPos.h"

#include <algorithm>
#include <cstdint>

namespace escpos_teste {

namespace {

constexpr unsigned char ESC = 0x1B, GS = 0x1D, FS = 0x1C;

// Reads one buffer from front to back and is good for a single Ler, which moves the result out. i_
// is the start of the current command, and the offsets given to U, LE2 and the helpers count from
// there.
class Leitor {
 public:
  Leitor(std::string_view b, Gramatica g) : b_(b), g_(g) {}

  Decodificado Ler() {
    while (i_ < b_.size()) {
      const unsigned char c = U(0);
      // Bytes from 0x80 up are text too, since code-page letters live there; they stay undecoded.
      // Only control bytes and 0x7F can start a command.
      if (c >= 0x20 && c != 0x7F) {
        std::size_t f = i_;
        while (f < b_.size() && static_cast<unsigned char>(b_[f]) >= 0x20 && static_cast<unsigned char>(b_[f]) != 0x7F)
          ++f;
        Empilhar(Tipo::Texto, "", std::string(b_.substr(i_, f - i_)));
        i_ = f;
        continue;
      }
      // Every successful command consumes at least one byte, so the loop ends. On failure nothing
      // after this point is read, because without the command's length the next boundary is
      // unknown.
      if (!Comando()) {
        r_.pendente = std::string(b_.substr(i_));
        break;
      }
    }
    return std::move(r_);
  }

 private:
  // There is no bounds check here or in LE2: Tem must have confirmed the bytes first. The cast
  // keeps bytes above 0x7F from turning negative.
  unsigned char U(std::size_t k) const { return static_cast<unsigned char>(b_[i_ + k]); }
  bool Tem(std::size_t n) const { return i_ + n <= b_.size(); }
  // Low byte first: 2C 01 is 0x2C + 0x01 * 256 = 300.
  std::size_t LE2(std::size_t k) const { return U(k) | (static_cast<std::size_t>(U(k + 1)) << 8); }
  // False when fewer bytes remain than the pattern has, so it may be called without a Tem before
  // it.
  bool Eh(std::initializer_list<unsigned char> p) const {
    if (!Tem(p.size())) return false;
    std::size_t k = 0;
    for (unsigned char c : p)
      if (U(k++) != c) return false;
    return true;
  }
  void Empilhar(Tipo t, std::string nome, std::string dados, int simbologia = -1) {
    r_.itens.push_back(Item{t, std::move(nome), std::move(dados), simbologia});
  }
  // Always false, so that a handler can record the reason and give up in one return statement.
  bool Falta(const char* nome) {
    r_.motivo = std::string("comando incompleto: ") + nome;
    return false;
  }
  // A command of `prefixo` bytes and `n` parameter bytes.
  bool Fixo(std::size_t prefixo, std::size_t n, const char* nome, Tipo t = Tipo::Comando) {
    // The parameters are recorded without the prefix: 1B 33 20 read with prefix 2 and one
    // parameter gives the single byte 20 and advances by three.
    if (!Tem(prefixo + n)) return Falta(nome);
    Empilhar(t, nome, std::string(b_.substr(i_ + prefixo, n)));
    i_ += prefixo + n;
    return true;
  }
  // The `n` bytes after `prefixo`, or nothing when they are not all there.
  bool Corpo(std::size_t prefixo, std::size_t n, std::string& corpo) {
    // Sets no reason on failure; the caller names the command. On success i_ has already moved on,
    // so header bytes must be read before the call.
    if (!Tem(prefixo + n)) return false;
    corpo = std::string(b_.substr(i_ + prefixo, n));
    i_ += prefixo + n;
    return true;
  }
  // Data up to a NUL byte from `prefixo` on; the NUL is consumed.
  bool AteNulo(std::size_t prefixo, std::string& dados) {
    // A search that starts past the end just finds nothing, so a truncated header and a missing
    // NUL both fail without moving i_.
    const std::size_t f = b_.find('\0', i_ + prefixo);
    if (!Tem(prefixo) || f == std::string_view::npos) return false;
    dados = std::string(b_.substr(i_ + prefixo, f - i_ - prefixo));
    i_ = f + 1;
    return true;
  }
  // Alignment may come as a digit or as a plain number: '1' (0x31) and 0x01 both give 1.
  static int Alinhado(unsigned char n) { return n >= '0' ? n - '0' : n; }

  bool Comando() {
    const unsigned char c = U(0);
    // These three are read before the grammar is looked at, so they work in all of them; in the
    // plain-text grammar they are the only control bytes accepted.
    if (c == 0x0A) return Fixo(1, 0, "LF");
    if (c == 0x0D) return Fixo(1, 0, "CR");
    if (c == 0x0C) return Fixo(1, 0, "FF");
    switch (g_) {
      case Gramatica::Texto: break;
      case Gramatica::EscPos: return EscPos();
      case Gramatica::EpsonP2: return EpsonP2();
      case Gramatica::Bematech:
      case Gramatica::Elgin: return Bematech();
      case Gramatica::Daruma: return Daruma();
    }
    return Desconhecido();
  }

  bool Desconhecido() {
    r_.motivo = "byte sem comando na gramática";
    return false;
  }

  // ---- ESC/POS ----

  bool EscPos() {
    // One-byte commands come before the two-byte check, otherwise one at the very end of the
    // buffer would be reported as incomplete.
    const unsigned char c = U(0);
    if (c == 0x0F) return Fixo(1, 0, "SI");
    if (c == 0x12) return Fixo(1, 0, "DC2");
    if (c == 0x07) return Fixo(1, 0, "BEL");
    if (!Tem(2)) return Falta("prefixo");
    const unsigned char d = U(1);
    if (c == ESC) {
      switch (d) {
        case '@': return Fixo(2, 0, "ESC @");
        case '2': return Fixo(2, 0, "ESC 2");
        case '3': return Fixo(2, 1, "ESC 3");
        case '!': return Fixo(2, 1, "ESC !");
        case 'M': return Fixo(2, 1, "ESC M");
        case 'E': return Fixo(2, 1, "ESC E");
        case '-': return Fixo(2, 1, "ESC -");
        case '4': return Fixo(2, 0, "ESC 4");
        case '5': return Fixo(2, 0, "ESC 5");
        case 'a': return Alinhar(2, "ESC a");
        case 't': return Fixo(2, 1, "ESC t");
        case 'p': return Fixo(2, 3, "ESC p");
        case 'L': return Fixo(2, 0, "ESC L");
        case 'S': return Fixo(2, 0, "ESC S");
        case 0x0C: return Fixo(2, 0, "ESC FF");
        case 'T': return Fixo(2, 1, "ESC T");
        case 'W': return Fixo(2, 8, "ESC W");
        case '$': return Fixo(2, 2, "ESC $");
        case 'i': return Fixo(2, 0, "ESC i", Tipo::Corte);
        case 'm': return Fixo(2, 0, "ESC m", Tipo::Corte);
        case 'B': return Fixo(2, 2, "ESC B");
        case GS: return Fixo(2, 4, "ESC GS");  // BEL n1 n2 n3
        case '*': return ImagemColunas();
        case '(':
          if (Eh({ESC, '(', 'A'})) return ComprimentoLE2(3, "ESC ( A");
          if (Eh({ESC, '(', 'k'})) return FuncaoQR(3, "ESC ( k");
          break;
        case 'Z': {  // 00 e s LE2(n) data
          std::string q;
          // The header is seven bytes with the length at offset 5. Tem(7) has to be tested first,
          // because LE2(5) is evaluated before Corpo can check anything.
          if (!Tem(7) || !Corpo(7, LE2(5), q)) return Falta("ESC Z");
          Empilhar(Tipo::Simbolo, "QR", q);
          return true;
        }
        default: break;
      }
      return Desconhecido();
    }
    if (c == GS) {
      switch (d) {
        case '!': return Fixo(2, 1, "GS !");
        case 'B': return Fixo(2, 1, "GS B");
        case 'V': return Corte();
        case 'w': return Fixo(2, 1, "GS w");
        case 'h': return Fixo(2, 1, "GS h");
        case 'H': return Fixo(2, 1, "GS H");
        case '$': return Fixo(2, 2, "GS $");
        case 'S': return Fixo(2, 1, "GS S");
        case 'k': return Barras();
        case 'v': return Raster();
        case '0': return Fixo(2, 2, "GS 0", Tipo::Simbolo);  // '9' n: a stored logo
        case 'Q': {  // 06 s e LE2(n) data
          std::string q;
          if (!Tem(7) || !Corpo(7, LE2(5), q)) return Falta("GS Q");
          Empilhar(Tipo::Simbolo, "QR", q);
          return true;
        }
        case '(':
          if (Eh({GS, '(', 'k'})) return FuncaoQR(3, "GS ( k");
          if (Eh({GS, '(', 'L'})) return Grafico(3, 2, "GS ( L");
          break;
        case '8':
          if (Eh({GS, '8', 'L'})) return Grafico(3, 4, "GS 8 L");
          break;
        default: break;
      }
      return Desconhecido();
    }
    if (c == FS) return LogoFS();
    return Desconhecido();
  }

  bool Alinhar(std::size_t prefixo, const char* nome) {
    if (!Tem(prefixo + 1)) return Falta(nome);
    // Stored as one byte holding the number itself, not a digit; AlinhamentoAntes returns that
    // byte as an int.
    Empilhar(Tipo::Alinhamento, nome, std::string(1, static_cast<char>(Alinhado(U(prefixo)))));
    i_ += prefixo + 1;
    return true;
  }

  bool ComprimentoLE2(std::size_t prefixo, const char* nome) {
    std::string corpo;
    // For ESC ( A with length 04 00 the body is four bytes and the command takes 3 + 2 + 4 = 9.
    if (!Tem(prefixo + 2) || !Corpo(prefixo + 2, LE2(prefixo), corpo)) return Falta(nome);
    Empilhar(Tipo::Comando, nome, corpo);
    return true;
  }

  // GS ( k / ESC ( k: cn fn and the function's bytes; 31 50 m stores the data
  // that follows, 31 51 m prints what was stored.
  bool FuncaoQR(std::size_t prefixo, const char* nome) {
    std::string corpo;
    if (!Tem(prefixo + 2) || !Corpo(prefixo + 2, LE2(prefixo), corpo)) return Falta(nome);
    // The length counts cn, fn and m as well, so storing "ABC" announces 6 and the data begins at
    // offset 3. It is recorded as stored, not as printed.
    if (corpo.size() >= 3 && corpo[0] == '1' && corpo[1] == 'P') {
      qr_ = corpo.substr(3);
      Empilhar(Tipo::Guarda, "QR", qr_);
    } else if (corpo.size() >= 2 && corpo[0] == '1' && corpo[1] == 'Q') {
      // The print command carries no data, so the symbol gets what was stored last. qr_ is not
      // cleared: printing twice gives two equal symbols, and printing before any store gives an
      // empty one.
      Empilhar(Tipo::Simbolo, "QR", qr_);
    } else {
      Empilhar(Tipo::Comando, nome, corpo);
    }
    return true;
  }

  // GS ( L / GS 8 L: m fn and the function's bytes. "0p0" 01 01 '1' LE2(w)
  // LE2(h) raster stores an image to print, '0' '2' prints it, '0' 'E' prints a
  // stored logo.
  bool Grafico(std::size_t prefixo, std::size_t bytesTamanho, const char* nome) {
    if (!Tem(prefixo + bytesTamanho)) return Falta(nome);
    std::size_t n = 0;
    // The size field is two bytes in the short form and four in the long one, low byte first in
    // both; this loop serves either.
    for (std::size_t k = 0; k < bytesTamanho; ++k) n |= static_cast<std::size_t>(U(prefixo + k)) << (8 * k);
    if (!Tem(prefixo + bytesTamanho + n)) return Falta(nome);
    const std::string corpo(b_.substr(i_ + prefixo + bytesTamanho, n));
    if (corpo.size() >= 2 && corpo[1] == 'p') {
      const auto u = [&](std::size_t k) { return static_cast<std::size_t>(static_cast<unsigned char>(corpo[k])); };
      // Rows are padded to whole bytes and ten bytes precede the raster. An image 384 wide and 24
      // high needs 48 * 24 = 1152 bytes, so the body must have 1162. The check comes before i_
      // moves, which leaves a bad image at the start of the unread remainder.
      if (corpo.size() < 10 || corpo.size() - 10 != ((u(6) | (u(7) << 8)) + 7) / 8 * (u(8) | (u(9) << 8))) {
        r_.motivo = std::string(nome) + ": a imagem não tem os bytes de sua largura e altura";
        return false;
      }
    }
    i_ += prefixo + bytesTamanho + n;
    if (corpo.size() >= 2 && corpo[1] == 'p') {
      imagem_ = corpo.substr(10);
      Empilhar(Tipo::Guarda, "IMAGEM", imagem_);
    } else if (corpo.size() >= 2 && corpo[1] == '2') {
      Empilhar(Tipo::Simbolo, "IMAGEM", imagem_);
    } else if (corpo.size() >= 2 && corpo[1] == 'E') {
      Empilhar(Tipo::Simbolo, "LOGO", corpo.substr(2, 2));
    } else {
      Empilhar(Tipo::Comando, nome, corpo);
    }
    return true;
  }

  // GS v 0 m LE2(bytes per row) LE2(rows) raster.
  bool Raster() {
    // With fewer than eight bytes left the command counts as incomplete, whatever its third byte;
    // otherwise a third byte other than '0' makes it unknown.
    if (!Tem(8) || U(2) != '0') return Tem(8) ? Desconhecido() : Falta("GS v 0");
    std::string dados;
    // The width is already in bytes, unlike in GS ( L: 48 bytes per row and 200 rows make 9600
    // bytes.
    if (!Corpo(8, LE2(4) * LE2(6), dados)) return Falta("GS v 0");
    Empilhar(Tipo::Simbolo, "IMAGEM", dados);
    return true;
  }

  // ESC * m LE2(columns) data: one byte per column in 8-dot modes, three in
  // 24-dot ones.
  bool ImagemColunas() {
    if (!Tem(5)) return Falta("ESC *");
    // Modes 0 and 1 use one byte per column, 32 and 33 use three. With mode 33 and 300 columns,
    // 900 bytes follow the five-byte header.
    const std::size_t porColuna = U(2) >= 32 ? 3 : 1;
    std::string dados;
    if (!Corpo(5, LE2(3) * porColuna, dados)) return Falta("ESC *");
    Empilhar(Tipo::Simbolo, "IMAGEM", dados);
    return true;
  }

  bool Corte() {
    if (!Tem(3)) return Falta("GS V");
    // From 65 on, m is followed by a feed amount: 1D 56 00 is three bytes long, 1D 56 42 00 is
    // four. Reading the wrong length would leave a stray byte or swallow the next one.
    return Fixo(2, U(2) >= 65 ? 2 : 1, "GS V", Tipo::Corte);
  }

  // GS k m: function A (m 0..6) ends in NUL, function B (m 65..) carries its
  // length; Bematech's QR code (m 'Q') and Elgin's (m 0B) are read here too.
  bool Barras() {
    if (!Tem(3)) return Falta("GS k");
    const unsigned char m = U(2);
    std::string dados;
    // Must come before the general rule: 'Q' is 81, so it would pass as function B and the byte at
    // offset 3 would be taken for the data length.
    if ((g_ == Gramatica::Bematech || g_ == Gramatica::Elgin) && m == 'Q') {  // e s 00 01 LE2(n) data
      if (!Tem(9) || !Corpo(9, LE2(7), dados)) return Falta("GS k Q");
      Empilhar(Tipo::Simbolo, "QR", dados);
      return true;
    }
    // 0x0B falls in the gap between the two barcode forms and is unknown in the other grammars.
    // Six bytes precede the data, which runs to a NUL.
    if (g_ == Gramatica::Elgin && m == 0x0B) {  // e 'A' ',' data 00
      if (!AteNulo(6, dados)) return Falta("GS k 0B");
      Empilhar(Tipo::Simbolo, "QR", dados);
      return true;
    }
    if (m <= 6) {
      if (!AteNulo(3, dados)) return Falta("GS k A");
    } else if (m >= 65) {
      if (!Tem(4) || !Corpo(4, U(3), dados)) return Falta("GS k B");
    } else {
      return Desconhecido();
    }
    // m is kept as sent, not mapped from one form to the other, so a test has to expect the number
    // of the form that was used.
    Empilhar(Tipo::Simbolo, "BARRAS", dados, m);
    return true;
  }

  // FS p n m prints stored logo n; FS q n stores n images, each LE2(x) LE2(y)
  // and x * y * 8 bytes.
  bool LogoFS() {
    if (!Tem(2)) return Falta("FS");
    if (U(1) == 'p') return Fixo(2, 2, "LOGO", Tipo::Simbolo);
    if (U(1) != 'q') return Desconhecido();
    if (!Tem(3)) return Falta("FS q");
    std::size_t k = 3;
    // k walks over the images without touching i_, so a truncated one fails with the whole command
    // unread. An image with x = 2 and y = 3 has 48 bytes and moves k by 52. The pixels are
    // skipped, not recorded.
    for (unsigned n = U(2); n > 0; --n) {
      if (!Tem(k + 4)) return Falta("FS q");
      const std::size_t tam = LE2(k) * LE2(k + 2) * 8;
      k += 4 + tam;
      if (!Tem(k)) return Falta("FS q");
    }
    return Fixo(k, 0, "FS q");
  }

  // ---- Epson P2 (dot matrix) ----

  bool EpsonP2() {
    // The same letter can have another length in another grammar: ESC W takes one byte here and
    // eight in ESC/POS. That is why each family has its own table.
    const unsigned char c = U(0);
    if (c == 0x0F) return Fixo(1, 0, "SI");
    if (c == 0x12) return Fixo(1, 0, "DC2");
    if (c != ESC) return Desconhecido();
    if (!Tem(2)) return Falta("ESC");
    switch (U(1)) {
      case '@': return Fixo(2, 0, "ESC @");
      case '2': return Fixo(2, 0, "ESC 2");
      case '0': return Fixo(2, 1, "ESC 0");
      case 'G': return Fixo(2, 0, "ESC G");
      case 'H': return Fixo(2, 0, "ESC H");
      case 'W': return Fixo(2, 1, "ESC W");
      case '-': return Fixo(2, 1, "ESC -");
      case '4': return Fixo(2, 0, "ESC 4");
      case '5': return Fixo(2, 0, "ESC 5");
      default: return Desconhecido();
    }
  }

  // ---- Bematech and Elgin ----

  bool Bematech() {
    const unsigned char c = U(0);
    // A lone last byte is incomplete only if it could begin a command; any other is unknown.
    if (!Tem(2)) return c == ESC || c == GS || c == FS ? Falta("prefixo") : Desconhecido();
    const unsigned char d = U(1);
    if (c == ESC) {
      switch (d) {
        case '@': return Fixo(2, 0, "ESC @");
        case '2': return Fixo(2, 0, "ESC 2");
        case '3': return Fixo(2, 1, "ESC 3");
        case '!': return Fixo(2, 1, "ESC !");
        case 'H': return Fixo(2, 0, "ESC H");
        case '5': return Fixo(2, 0, "ESC 5");
        case '4': return Fixo(2, 0, "ESC 4");
        case 0x0F: return Fixo(2, 0, "ESC SI");
        case 'E': return Fixo(2, 0, "ESC E");
        case 'F': return Fixo(2, 0, "ESC F");
        case 'W': return Fixo(2, 1, "ESC W");
        case 'd': return Fixo(2, 1, "ESC d");
        case '-': return Fixo(2, 1, "ESC -");
        case 'a': return Alinhar(2, "ESC a");
        case 'w': return Fixo(2, 0, "ESC w", Tipo::Corte);
        case 'm': return Fixo(2, 0, "ESC m", Tipo::Corte);
        case 't': return Fixo(2, 1, "ESC t");
        // Elgin sends one byte more than Bematech for this command, and g_ decides how many to
        // take.
        case 'v': return g_ == Gramatica::Elgin ? Fixo(2, 2, "ESC v n") : Fixo(2, 1, "ESC v");
        case 0x80: return Fixo(2, 1, "ESC 80");
        case '*': return ImagemColunas();
        case '(':
          if (Eh({ESC, '(', 'A'})) return ComprimentoLE2(3, "ESC ( A");
          break;
        default: break;
      }
      return Desconhecido();
    }
    if (c == GS) {
      switch (d) {
        case 0xF9: return Fixo(2, 2, "GS F9");
        case 'w': return Fixo(2, 1, "GS w");
        case 'h': return Fixo(2, 1, "GS h");
        case 'H': return Fixo(2, 1, "GS H");
        case 'k': return Barras();
        case 'o':
          if (g_ == Gramatica::Elgin) return Fixo(2, 4, "GS o");
          break;
        default: break;
      }
      return Desconhecido();
    }
    if (c == FS) return LogoFS();
    return Desconhecido();
  }

  // ---- Daruma ----

  bool Daruma() {
    const unsigned char c = U(0);
    if (c == 0x12) return Fixo(1, 0, "DC2");
    if (c == 0x14) return Fixo(1, 0, "DC4");
    if (c == 0x07) return Fixo(1, 0, "BEL");
    // These four bytes together print the logo. They do not start with ESC, so they have to be
    // matched before the test that rejects other bytes.
    if (Eh({0x16, 0x08, 0x16, 0x09})) return Fixo(4, 0, "LOGO", Tipo::Simbolo);
    if (c != ESC) return Desconhecido();
    if (!Tem(2)) return Falta("ESC");
    std::string dados;
    switch (U(1)) {
      case '@': return Fixo(2, 0, "ESC @");
      case '2': return Fixo(2, 0, "ESC 2");
      case '3': return Fixo(2, 1, "ESC 3");
      case '!': return Fixo(2, 1, "ESC !");
      case 0x0F: return Fixo(2, 0, "ESC SI");
      case 'E': return Fixo(2, 0, "ESC E");
      case 'F': return Fixo(2, 0, "ESC F");
      case 'W': return Fixo(2, 1, "ESC W");
      case 'w': return Fixo(2, 1, "ESC w");
      case '-': return Fixo(2, 1, "ESC -");
      case '4': return Fixo(2, 1, "ESC 4");
      case 'j': return Alinhar(2, "ESC j");
      case 'm': return Fixo(2, 0, "ESC m", Tipo::Corte);
      case 'p': return Fixo(2, 0, "ESC p");
      case 0xC6: return Fixo(2, 40, "ESC C6");
      case 'b': {  // type w h p data 00
        if (!Tem(6)) return Falta("ESC b");
        // Read before AteNulo, which moves i_ past the command. The number is the one sent, so it
        // need not match the values GS k uses in other grammars.
        const int tipo = U(2);
        if (!AteNulo(6, dados)) return Falta("ESC b");
        Empilhar(Tipo::Simbolo, "BARRAS", dados, tipo);
        return true;
      }
      case 0x81: {  // LE2(n + 2) s e data
        // The announced length includes s and e: three bytes of text come as 05 00. A length under
        // 2 is refused, which also keeps the substr below within range.
        if (!Tem(4) || LE2(2) < 2 || !Corpo(4, LE2(2), dados)) return Falta("ESC 81");
        Empilhar(Tipo::Simbolo, "QR", dados.substr(2));
        return true;
      }
      default: return Desconhecido();
    }
  }

  // A view, not a copy: the caller's bytes must last until Ler returns. The items hold their own
  // strings and do not depend on it.
  std::string_view b_;
  Gramatica g_;
  std::size_t i_ = 0;
  Decodificado r_;
  // What the last store commands left for a later print command, one slot for QR data and one for
  // an image.
  std::string qr_, imagem_;
};

}  // namespace

Decodificado Decodificar(std::string_view bytes, Gramatica gramatica) { return Leitor(bytes, gramatica).Ler(); }

// Gives the readable characters of Code 128 data. Data without a leading '{' comes back whole; a
// prefix such as {B is dropped and the rest kept. Only the prefix at the start is interpreted.
std::string CaracteresCode128(std::string_view dados) {
  if (dados.size() < 2 || dados[0] != '{') return std::string(dados);
  if (dados[1] != 'C') return std::string(dados.substr(2));
  std::string r;
  // In set C each byte is a pair of digits: bytes 12 and 5 give "1205". The values must be 0 to 99
  // for both characters to be digits.
  for (unsigned char c : dados.substr(2)) {
    r += static_cast<char>('0' + c / 10);
    r += static_cast<char>('0' + c % 10);
  }
  return r;
}

// Returns the data of printed symbols in print order. Stored data is another type of item, so
// something stored but never printed does not show up.
std::vector<std::string> Decodificado::Simbolos(std::string_view nome) const {
  std::vector<std::string> r;
  for (const Item& i : itens)
    if (i.tipo == Tipo::Simbolo && i.nome == nome) r.push_back(i.dados);
  return r;
}

// An empty name matches any item of the type and a negative start counts as 0. Passing the last
// result plus one finds the next match; -1 means there is none.
int Decodificado::Indice(Tipo tipo, std::string_view nome, int de) const {
  for (int k = std::max(de, 0); k < static_cast<int>(itens.size()); ++k)
    if (itens[static_cast<std::size_t>(k)].tipo == tipo && (nome.empty() || itens[static_cast<std::size_t>(k)].nome == nome))
      return k;
  return -1;
}

// The last alignment item before the given index wins, and the item at the index is not looked at.
// The result is -1 when no alignment was sent before it.
int Decodificado::AlinhamentoAntes(int indice) const {
  int al = -1;
  for (int k = 0; k < indice && k < static_cast<int>(itens.size()); ++k)
    if (itens[static_cast<std::size_t>(k)].tipo == Tipo::Alinhamento) al = itens[static_cast<std::size_t>(k)].dados[0];
  return al;
}

std::string Decodificado::Texto() const {
  std::string r;
  for (const Item& i : itens) {
    if (i.tipo == Tipo::Texto) r += i.dados;
    // Only LF breaks a line; CR, FF and the other commands leave no trace in the text.
    if (i.tipo == Tipo::Comando && i.nome == "LF") r += '\n';
  }
  return r;
}

}  // namespace escpos_teste
