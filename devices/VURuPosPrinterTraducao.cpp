// The POS printer's own translation of the tags a dialect leaves to it: styles,
// resets, lines, cuts, drawer, page mode, the settings blocks, images and
// barcodes (whose data is first fitted to what each symbology takes).

#include <openssl/evp.h>

#include <algorithm>
#include <functional>

#include "VURuPosImagem.h"
#include "VURuPosPrinter.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// A boolean setting written in a tag: 0/1 (any number) or true/false; anything
// else leaves the default.
bool TextoParaBoolPadrao(const std::string& Texto, bool Padrao) {
  // The words are tried before the number, in any case and with blanks around them: " TRUE " is
  // true and "2" is true as well.
  const std::string t = LowerCase(Trim(Texto));
  if (t == "true") return true;
  if (t == "false") return false;
  std::int32_t n = 0;
  if (TryStrToInt(t, n)) return n != 0;
  return Padrao;
}

// Many callers pass the current setting as the default, so text that is not a number leaves that
// setting unchanged.
int NumeroPadrao(const AnsiString& Texto, int Padrao) { return StrToIntDef(Trim(Texto), Padrao); }

bool EhTagCodBarras(const std::string& Tag) {
  // The comparison is exact, so the tag must already be in lower case. "<qrcode>" is not in this
  // list because its content is not fitted like barcode data.
  static const char* const tags[] = {"<ean8>",  "<ean13>",   "<std>",  "<inter>",    "<code11>",
                                     "<code39>", "<code93>", "<code128>", "<upca>",   "<upce>",
                                     "<codabar>", "<msi>",   "<code128a>", "<code128b>", "<code128c>"};
  for (const char* t : tags)
    if (Tag == t) return true;
  return false;
}

// Drops the refused bytes and keeps the others in order. The test gets each byte as 0 to 255, so a
// check such as c <= 127 refuses the upper half.
AnsiString SoCaracteres(const AnsiString& Texto, bool (*Aceito)(unsigned char)) {
  AnsiString r;
  r.reserve(Texto.size());
  for (char c : Texto)
    if (Aceito(static_cast<unsigned char>(c))) r.push_back(c);
  return r;
}

bool Digito(unsigned char c) { return c >= '0' && c <= '9'; }

AnsiString DecodificarBase64(const std::string& Texto) {
  // Base64 turns every 4 characters into 3 bytes, which is the room the decoder needs before the
  // padding is taken off.
  AnsiString r((Texto.size() / 4) * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(Texto.data()), static_cast<int>(Texto.size()));
  // Malformed input gives an empty string, not a partly decoded one.
  if (n < 0) return AnsiString();
  // "QQ==" decodes to n = 3, and its two "=" signs bring that down to the single real byte.
  std::size_t tam = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  for (std::size_t i = Texto.size(); i > 0 && Texto[i - 1] == '=' && tam > 0; --i) --tam;
  r.resize(tam);
  return r;
}

}  // namespace

// ---- Tag translation ----

AnsiString TVURuPosPrinter::ComandoFonteEstado(TVURuPosTipoFonte AFonte, bool Ligar) {
  // The command is built from the set before the change, so a dialect composing
  // one font byte sees the old styles plus the one being switched.
  AnsiString r = fPosPrinterClass->ComandoFonte(AFonte, Ligar);
  FonteStatus.Definir(AFonte, Ligar);
  return r;
}

void TVURuPosPrinter::EventoTraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida) {
  // A tag the model does not support produces no bytes and never reaches the default translation,
  // so it changes no printer state there.
  if (fPosPrinterClass->TagNaoSuportada(ATag)) {
    TagTraduzida.clear();
    return;
  }
  // When the dialect answers true its result is final, and neither the default translation nor the
  // log line below runs.
  if (fPosPrinterClass->TraduzirTag(ATag, TagTraduzida)) return;
  TagTraduzida = TraduzirTagPadrao(ATag);
  if (LogAtivo()) GravarLog("TraduzirTag(" + ATag + ") -> " + TraduzirNaoImprimiveis(TagTraduzida));
}

AnsiString TVURuPosPrinter::TraduzirTagPadrao(const std::string& t) {
  // Several branches change the printer's remembered state as well as returning bytes. Tags must
  // therefore be translated once and in text order, or later commands are built from the wrong
  // state.
  TVURuPosPrinterClass& d = *fPosPrinterClass;
  const TVURuPosComandos& c = d.Cmd;
  // The feed comes before the cut and is returned even when CortaPapel is off, so only the cut
  // itself is optional.
  const auto corte = [&](bool Parcial) {
    AnsiString r = d.ComandoPuloLinhas(LinhasEntreCupons);
    if (CortaPapel) r += Parcial ? c.CorteParcial : c.CorteTotal;
    return r;
  };
  // The switches run from "<e>" (3) to "</in>" (5). Other tags of that length, such as "</fn>" or
  // "<mp>", match no row and go on to the tests below.
  if (t.size() >= 3 && t.size() <= 5) {
    // The style switches: <x> on, </x> off.
    static const struct {
      // The last row pairs two closing-style tags: font A is simply font B switched off, so
      // "</fb>" is the on side and "</fa>" the off side.
      const char* Liga;
      const char* Desliga;
      TVURuPosTipoFonte Fonte;
    } estilos[] = {{"<e>", "</e>", ftExpandido}, {"<a>", "</a>", ftAlturaDupla}, {"<n>", "</n>", ftNegrito},
                   {"<s>", "</s>", ftSublinhado}, {"<c>", "</c>", ftCondensado}, {"<i>", "</i>", ftItalico},
                   {"<in>", "</in>", ftInvertido}, {"</fb>", "</fa>", ftFonteB}};
    for (const auto& e : estilos) {
      if (t == e.Liga) return ComandoFonteEstado(e.Fonte, true);
      if (t == e.Desliga) return ComandoFonteEstado(e.Fonte, false);
    }
  }
  if (t == "</fn>") {
    // Replaces the whole style set, because this command ends all styles at once. The alignment is
    // not touched.
    FonteStatus = TVURuPosFonte{ftNormal};
    return c.FonteNormal;
  }
  if (t == "</zera>") {
    // The initialization command is sent along with the reset here, so the printer counts as
    // initialized. "</reset>" sends the reset alone and clears the flag instead.
    fInicializada = true;
    VoltarEstilosPadrao();
    return c.Zera + d.ComandoInicializa();
  }
  if (t == "</reset>") {
    fInicializada = false;
    VoltarEstilosPadrao();
    return c.Zera;
  }
  // A negative column count converted to size_t would ask for a huge string, so it is raised to 0
  // and gives an empty line.
  if (t == "</linha_simples>") return AnsiString(static_cast<std::size_t>(std::max(0, Colunas())), '-');
  if (t == "</linha_dupla>") return AnsiString(static_cast<std::size_t>(std::max(0, Colunas())), '=');
  if (t == "</pular_linhas>") return d.ComandoPuloLinhas(LinhasEntreCupons);
  if (t == "</corte_parcial>") return corte(true);
  if (t == "</corte_total>") return corte(false);
  // Any setting other than ctParcial gives the total cut.
  if (t == "</corte>") return corte(TipoCorte == ctParcial);
  if (t == "</abre_gaveta>") return d.ComandoGaveta(1);
  if (t == "</beep>") return c.Beep;
  if (t == "</logo>") return ConfigLogo.IgnorarLogo ? AnsiString() : d.ComandoLogo();
  if (t == "</lf>") return d.ComandoPuloLinhas(1);
  if (t == "</cr>") return AnsiString(1, '\r');
  if (t == "</ae>") {
    // The alignment is remembered as well as sent, because AlinharBloco sends it again after a
    // block that holds a symbol.
    Alinhamento = alEsquerda;
    return c.AlinhadoEsquerda;
  }
  if (t == "</ce>") {
    Alinhamento = alCentro;
    return c.AlinhadoCentro;
  }
  if (t == "</ad>") {
    Alinhamento = alDireita;
    return c.AlinhadoDireita;
  }
  if (t == "<mp>") {
    fModoPagina = true;
    return c.LigaModoPagina;
  }
  if (t == "</mp>") {
    fModoPagina = false;
    // Leaving page mode prints the page first. "</mp_imprimir>" prints it too, but stays in page
    // mode.
    return c.ImprimePagina + c.DesligaModoPagina;
  }
  if (t == "</mp_imprimir>") return c.ImprimePagina;
  if (t == "</mp_configurar>") return d.ComandoConfiguraModoPagina();
  // A tag with no branch here vanishes from the output.
  return AnsiString();
}

void TVURuPosPrinter::EventoTraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco,
                                             AnsiString& BlocoTraduzido) {
  // An unsupported block loses only its tags: its content, already decoded, is still printed.
  BlocoTraduzido = ConteudoBloco;
  if (fPosPrinterClass->TagNaoSuportada(ATag)) return;
  if (fPosPrinterClass->TraduzirTagBloco(ATag, ConteudoBloco, BlocoTraduzido)) return;
  BlocoTraduzido = TraduzirTagBlocoPadrao(ATag, ConteudoBloco);
  if (LogAtivo()) {
    GravarLog("TraduzirTagBloco(" + ATag + ", " + TraduzirNaoImprimiveis(ConteudoBloco) + ") -> " +
              TraduzirNaoImprimiveis(BlocoTraduzido));
  }
}

// The settings blocks store their value and return nothing, so they print nothing and affect only
// the commands that come after them. A width or height has to stand before the barcode it is meant
// for.
AnsiString TVURuPosPrinter::TraduzirTagBlocoPadrao(const std::string& t, const AnsiString& b) {
  TVURuPosPrinterClass& d = *fPosPrinterClass;
  // A negative value means the tag is not an alignment block, and the tests go on below.
  if (const int al = AlinhamentoDoBloco(t); al >= 0) return AlinharBloco(static_cast<TVURuPosTipoAlinhamento>(al), b);
  // Content that is not a number opens drawer 1.
  if (t == "<abre_gaveta>") return d.ComandoGaveta(NumeroPadrao(b, 1));
  if (t == "<qrcode_tipo>") {
    ConfigQRCode.SetTipo(NumeroPadrao(b, ConfigQRCode.Tipo()));
    return AnsiString();
  }
  if (t == "<qrcode_largura>") {
    ConfigQRCode.SetLarguraModulo(NumeroPadrao(b, ConfigQRCode.LarguraModulo()));
    return AnsiString();
  }
  if (t == "<qrcode_error>") {
    ConfigQRCode.SetErrorLevel(NumeroPadrao(b, ConfigQRCode.ErrorLevel()));
    return AnsiString();
  }
  // The command is built inside the callback, so that it is made while the surrounding block's
  // alignment is in force.
  if (t == "<qrcode>") return NoAlinhamentoDoBloco([&] { return d.ComandoQrCode(b); });
  if (t == "<bmp>") return NoAlinhamentoDoBloco([&] { return ComandoBMP(b); });
  if (t == "<mp_direcao>") {
    // Text that is not a number counts as 0 here, while most settings blocks around it keep their
    // current value.
    const int v = NumeroPadrao(b, 0);
    // Only the four directions the printers know; another number keeps the last.
    if (v >= dirEsquerdaParaDireita && v <= dirBaixoParaTopo) ConfigModoPagina.Direcao = static_cast<TVURuPosDirecao>(v);
    return AnsiString();
  }
  if (t == "<mp_esquerda>") {
    ConfigModoPagina.Esquerda = NumeroPadrao(b, ConfigModoPagina.Esquerda);
    return AnsiString();
  }
  if (t == "<mp_topo>") {
    ConfigModoPagina.Topo = NumeroPadrao(b, ConfigModoPagina.Topo);
    return AnsiString();
  }
  if (t == "<mp_largura>") {
    ConfigModoPagina.Largura = NumeroPadrao(b, ConfigModoPagina.Largura);
    return AnsiString();
  }
  if (t == "<mp_altura>") {
    ConfigModoPagina.Altura = NumeroPadrao(b, ConfigModoPagina.Altura);
    return AnsiString();
  }
  if (t == "<mp_espaco>") {
    // The field is a single byte, so 0 to 255 is the range that is stored as written.
    ConfigModoPagina.EspacoEntreLinhas =
        static_cast<std::uint8_t>(NumeroPadrao(b, ConfigModoPagina.EspacoEntreLinhas));
    return AnsiString();
  }
  if (t == "<mp_pos>") {
    // "10,20" gives X = 10 and Y = 20. Without a comma v is npos: the whole text becomes X, and Y
    // must be set to 0 explicitly, since v + 1 would wrap to 0 and read the same text again.
    const std::size_t v = b.find(',');
    TVURuPonto p;
    p.X = NumeroPadrao(b.substr(0, v), 0);
    p.Y = v == AnsiString::npos ? 0 : NumeroPadrao(b.substr(v + 1), 0);
    return d.ComandoPosicionaModoPagina(p);
  }
  if (t == "<barra_mostrar>") {
    ConfigBarras.MostrarCodigo = TextoParaBoolPadrao(b, ConfigBarras.MostrarCodigo);
    return AnsiString();
  }
  if (t == "<barra_largura>") {
    ConfigBarras.LarguraLinha = NumeroPadrao(b, ConfigBarras.LarguraLinha);
    return AnsiString();
  }
  if (t == "<barra_altura>") {
    ConfigBarras.Altura = NumeroPadrao(b, ConfigBarras.Altura);
    return AnsiString();
  }
  if (t == "<logo_imprimir>") {
    // The tag says whether to print and the field says whether to skip, so both the value and its
    // default are inverted. "0" sets IgnorarLogo to true, and unreadable text leaves it as it was.
    ConfigLogo.IgnorarLogo = !TextoParaBoolPadrao(b, !ConfigLogo.IgnorarLogo);
    return AnsiString();
  }
  if (t == "<logo_kc1>") {
    ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.KeyCode1));
    return AnsiString();
  }
  if (t == "<logo_kc2>") {
    ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.KeyCode2));
    return AnsiString();
  }
  if (t == "<logo_fatorx>") {
    ConfigLogo.FatorX = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.FatorX));
    return AnsiString();
  }
  if (t == "<logo_fatory>") {
    ConfigLogo.FatorY = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.FatorY));
    return AnsiString();
  }
  // Only the barcode tags are matched without regard to case; the tests above need lower case.
  const std::string tagMinuscula = LowerCase(t);
  if (EhTagCodBarras(tagMinuscula))
    return NoAlinhamentoDoBloco([&] { return d.ComandoCodBarras(tagMinuscula, AjustarCodBarras(b, tagMinuscula)); });
  // A block with no translation of its own gives back its content.
  return b;
}

// ---- Alignment blocks ----

int TVURuPosPrinter::AlinhamentoDoBloco(const std::string& ATag) {
  // An int is returned instead of the enum so that -1 can say the tag is not an alignment block.
  if (ATag == "<ae>") return alEsquerda;
  if (ATag == "<ce>") return alCentro;
  if (ATag == "<ad>") return alDireita;
  return -1;
}

const AnsiString& TVURuPosPrinter::ComandoAlinhamento(TVURuPosTipoAlinhamento AAlinhamento) const {
  const TVURuPosComandos& c = fPosPrinterClass->Cmd;
  // Whatever is neither centre nor right falls back to the left command.
  return AAlinhamento == alCentro ? c.AlinhadoCentro : AAlinhamento == alDireita ? c.AlinhadoDireita : c.AlinhadoEsquerda;
}

AnsiString TVURuPosPrinter::NoAlinhamentoDoBloco(const std::function<AnsiString()>& Comando) {
  // A dialect whose symbol command carries its own alignment reads Alinhamento:
  // inside an alignment block it is the block's, for that command only.
  const std::vector<std::string>& abertos = fTagProcessor.BlocosAbertos();
  int al = -1;
  // Runs from the innermost open block outwards and stops at the first alignment, passing over
  // other kinds of block. With "<ce>" outside and "<ad>" inside, the result is right.
  for (auto it = abertos.rbegin(); it != abertos.rend() && al < 0; ++it) al = AlinhamentoDoBloco(*it);
  // Outside any alignment block the command uses the alignment the printer is already in.
  if (al < 0) return Comando();
  const TVURuPosTipoAlinhamento antes = Alinhamento;
  Alinhamento = static_cast<TVURuPosTipoAlinhamento>(al);
  // Restores the old alignment when the function ends, also when Comando throws. The returned
  // bytes are built before that happens.
  struct Volta {
    TVURuPosTipoAlinhamento& a;
    TVURuPosTipoAlinhamento v;
    ~Volta() { a = v; }
  } volta{Alinhamento, antes};
  return Comando();
}

AnsiString TVURuPosPrinter::AlinharBloco(TVURuPosTipoAlinhamento AAlinhamento, const AnsiString& b) {
  // The map is valid only while the block event runs, and it describes the content passed to that
  // event. This method must therefore be called from within it, with b unchanged.
  const TVURuMapaTexto& mapa = fTagProcessor.MapaDoBloco();
  // A symbol is never padded or cut: the printer aligns the block, and the
  // alignment in force before it comes back after it.
  if (mapa.TemSimbolo) return ComandoAlinhamento(AAlinhamento) + b + ComandoAlinhamento(Alinhamento);

  // The shared function takes the tag, not the enum, so the alignment is turned back into its tag
  // name.
  const char* tag = AAlinhamento == alCentro ? "<ce>" : AAlinhamento == alDireita ? "<ad>" : "<ae>";
  return AlinharTextoDoBloco(tag, b, mapa, Colunas(), PaginaDeCodigo == pcUTF8);
}

AnsiString TVURuPosPrinter::ComandoBMP(const AnsiString& AConteudo) {
  // The content decides the kind of image, tried in a fixed order: ASCII art, Base64 data, then a
  // file path.
  const std::string c = Trim(AConteudo);
  if (c.empty()) return AnsiString();
  // Only the first 10 characters are examined. This test must come before the Base64 one, because
  // 0 and 1 are Base64 characters too.
  if (SoBinario(c.substr(0, 10))) {
    TStringList linhas;
    linhas.SetText(c);
    int w = 0, h = 0;
    AnsiString raster;
    AscIIToRasterStr(linhas, w, h, raster);
    // A drawing that gives no pixels produces no command at all.
    if (raster.empty() || w == 0 || h == 0) return AnsiString();
    return fPosPrinterClass->ComandoImprimirImagemRasterStr(raster, w, h);
  }
  if (EhBase64(c)) return fPosPrinterClass->ComandoImprimirImagemStream(DecodificarBase64(c));
  // Whatever is neither a drawing nor Base64 is taken as a path.
  return fPosPrinterClass->ComandoImprimirImagemArquivo(c);
}

AnsiString TVURuPosPrinter::AjustarCodBarras(const AnsiString& ABarCode, const std::string& ABarCodeTag) {
  const std::string tag = LowerCase(ABarCodeTag);
  AnsiString r;
  const auto digitos = [&] { return SoCaracteres(ABarCode, &Digito); };
  // Forces exactly n digits: a longer code keeps its first n and a shorter one gets zeros on the
  // left. With n = 12, "789" becomes "000000000789", and a full 13-digit EAN-13 loses its last
  // digit, the check digit.
  const auto digitosTamanho = [&](int n) {
    AnsiString d = digitos();
    if (static_cast<int>(d.size()) >= n) return d.substr(0, static_cast<std::size_t>(n));
    return AnsiString(static_cast<std::size_t>(n) - d.size(), '0') + d;
  };
  // The three fixed lengths, 11, 12 and 7, are one digit short of the printed code, because they
  // leave out the check digit.
  if (tag == "<upca>") {
    r = digitosTamanho(11);
  } else if (tag == "<ean13>") {
    r = digitosTamanho(12);
  } else if (tag == "<ean8>") {
    r = digitosTamanho(7);
  } else if (tag == "<upce>" || tag == "<code128c>" || tag == "<std>" || tag == "<code11>" || tag == "<msi>") {
    // Only the digits are kept, and the length is left as it comes.
    r = digitos();
  } else if (tag == "<inter>") {
    r = digitos();
    // This symbology encodes digits two at a time, so "123" becomes "0123".
    if (r.size() % 2 != 0) r.insert(0, 1, '0');  // interleaved pairs
  } else if (tag == "<code39>") {
    // Lower-case letters are dropped, not converted: "ab1C" becomes "1C".
    r = SoCaracteres(ABarCode, [](unsigned char c) {
      return c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' || c == '-' || c == '.' || c == '/' ||
             (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    });
  } else if (tag == "<code93>") {
    // The whole 7-bit range passes, control characters included; accented bytes are dropped.
    r = SoCaracteres(ABarCode, [](unsigned char c) { return c <= 127; });
  } else if (tag == "<codabar>") {
    // The letters A to D, in either case, are kept because this symbology uses them as start and
    // stop characters.
    r = SoCaracteres(ABarCode, [](unsigned char c) {
      return c == '$' || c == '+' || c == '-' || c == '.' || c == '/' || c == ':' || (c >= '0' && c <= '9') ||
             (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
    });
  } else {
    // Code 128 without a subset, its subsets A and B, and any unknown tag keep their data byte for
    // byte.
    r = ABarCode;
  }
  // The limit applies to every symbology, also to data passed through unchanged; the bytes after
  // the first 255 are dropped.
  if (r.size() > 255) r.resize(255);
  return r;
}

