// The Epson formatting tags and barcodes; see the header.

#include "VURuECFEpsonTags.h"

#include <algorithm>

#include "VURuECF.h"
#include "VURuECFClass.h"
#include "VURuUtilBytes.h"

// Turns formatting tags, barcodes and QR codes into escape sequences, which are returned to the
// caller and not sent from here. An attribute tag changes one of the three flags below, but its
// sequence carries all three, so the bytes depend on the tags that came before. The block tags
// neither read nor change these flags; they choose a builder by tag name and take barcode sizes
// from the component's configuration.
bool EpsonTagNegrito = false;
bool EpsonTagSublinhado = false;
bool EpsonTagExpandido = false;

AnsiString EpsonTraduzirTag(const AnsiString& ATag, const TVURuECFClass* ECF) {
  const std::string tag = LowerCase(ATag);
  if (tag == "<n>" || tag == "</n>")
    EpsonTagNegrito = tag == "<n>";
  else if (tag == "<s>" || tag == "</s>")
    EpsonTagSublinhado = tag == "<s>";
  else if (tag == "<e>" || tag == "</e>")
    EpsonTagExpandido = tag == "<e>";
  else
    return "";
  // "<n>" followed by "<s>" gives 1 and then 3; a later "</n>" leaves 2, so underline survives the
  // end of bold.
  int a = (EpsonTagNegrito ? 1 : 0) + (EpsonTagExpandido ? 4 : 0) + (EpsonTagSublinhado ? 2 : 0);
  if (a == 0 && ECF && ECF->Device() && ECF->Device()->IsDLLPort()) a = 0x20;
  return std::string{'\x1B', static_cast<char>(a)};
}

AnsiString EpsonCodigoBarras(char Tipo, const AnsiString& Dados, const TVURuECFConfigBarras& Config, bool EscECF) {
  // Zero is tested before the clamp, which would otherwise turn it into a height of 1; 300 becomes
  // 255.
  const int altura = Config.Altura == 0 ? 32 : std::clamp(Config.Altura, 1, 255);
  const int largura = std::clamp(Config.LarguraLinha, 2, 6);
  AnsiString r{'\x1B', '\x80', Tipo, static_cast<char>(altura), static_cast<char>(largura),
               Config.MostrarCodigo ? '2' : '0', '0'};
  r += Dados;
  if (EscECF) r += '\0';
  return r;
}

AnsiString EpsonQRCode(const AnsiString& Dados) {
  AnsiString r{'\x1B', '\x40', '\xB1'};
  // 300 bytes of data give the length bytes 0x2C 0x01.
  r += InteiroParaBytesLE(static_cast<std::int64_t>(Dados.size()), 2);
  r += std::string{'2', '\x03', '0'};
  return r + Dados;
}

AnsiString EpsonTraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo, const TVURuECFClass* ECF,
                                 bool EscECF) {
  // Stands in when there is no driver or component; being static, it outlives the reference taken
  // below.
  static const TVURuECFConfigBarras kSemConfig;
  TVURuECF* c = ECF ? ComponenteECFDoDriver(ECF) : nullptr;
  const TVURuECFConfigBarras& config = c ? c->ConfigBarras() : kSemConfig;
  const std::string tag = LowerCase(ATag);
  struct Barra {
    const char* tag;
    char tipo;
  };
  static const Barra kBarras[] = {{"<ean8>", 'D'},    {"<ean13>", 'C'}, {"<inter>", 'F'}, {"<code39>", 'E'},
                                  {"<code93>", 'H'},  {"<code128>", 'I'}, {"<upca>", 'A'}, {"<codabar>", 'G'}};
  // For the ESC/ECF driver only code 128 content is prefixed: "123" goes out as "{B123".
  for (const Barra& b : kBarras)
    if (tag == b.tag)
      return EpsonCodigoBarras(b.tipo, b.tipo == 'I' && EscECF ? "{B" + Conteudo : Conteudo, config, EscECF);
  if (tag == "<qrcode>") return EpsonQRCode(Conteudo);
  return Conteudo;
}
