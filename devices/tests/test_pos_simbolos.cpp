// Alignment blocks around symbols and styled text. A QR code, a barcode and an
// image inside <ce> go through every dialect to a file port and the bytes are
// read back with the printers' grammar: each symbol arrives whole, placed by
// the printer's own alignment, and nothing is left pending. Text in a block
// takes the columns of its printable characters only.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DialetosEscPos.h"
#include "PosTesteUtil.h"
#include "VURuPosPrinter.h"

using namespace escpos_teste;

namespace {

struct Porta {
  std::filesystem::path pasta = std::filesystem::temp_directory_path() /
                                ("pos_simbolos_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  Porta() { std::filesystem::create_directories(pasta); }
  ~Porta() { std::filesystem::remove_all(pasta); }
  std::string Arquivo() const { return (pasta / "porta.txt").string(); }
  std::string Bytes() const {
    std::ifstream f(pasta / "porta.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static inline int n = 0;
};

// A consultation address as long as the notes' (over 100 bytes, more than any
// roll has columns).
const std::string kUrl =
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35240111222333000181650010000000011000000019|2|2|1|"
    "3A9F0C4D5E6B7A8C9D0E1F2A3B4C5D6E7F8A9B0C";

std::string Imprimir(TVURuPosPrinterModelo modelo, const std::string& texto, int colunas = 48) {
  Porta porta;
  TVURuPosPrinter p;
  p.SetModelo(modelo);
  p.SetPorta(porta.Arquivo());
  p.ColunasFonteNormal = colunas;
  p.OnGravarLog = [](const std::string&, bool& t) { t = true; };
  p.Ativar();
  p.Imprimir(texto);
  p.Desativar();
  return porta.Bytes();
}

}  // namespace

TEST(PosPrinterSimbolos, SymbolsInACentredBlockArriveWholeOnEveryDialect) {
  const std::string texto = "</zera>texto\n<ce><qrcode>" + kUrl + "</qrcode></ce>\nfim\n<ce><code128>ABC123</code128></ce>\n"
                            "<ce><bmp>0111111111111110\n0100000000000010</bmp></ce>\n</corte_total>";
  for (const Dialeto& dialeto : TodosOsDialetos()) {
    SCOPED_TRACE(dialeto.nome);
    const Decodificado d = Decodificar(Imprimir(dialeto.modelo, texto), dialeto.gramatica);
    EXPECT_EQ(d.pendente, "") << d.motivo;
    if (!dialeto.simbolos) {
      // The data prints as text, never cut to the columns.
      EXPECT_NE(d.Texto().find(kUrl + "\nfim\n"), std::string::npos) << d.Texto();
      EXPECT_NE(d.Texto().find("ABC123"), std::string::npos);
      continue;
    }
    EXPECT_EQ(d.Simbolos("QR"), std::vector<std::string>{kUrl});
    const std::vector<std::string> barras = d.Simbolos("BARRAS");
    ASSERT_EQ(barras.size(), 1u);
    EXPECT_EQ(CaracteresCode128(barras[0]), "ABC123");
    const int qr = d.Indice(Tipo::Simbolo, "QR");
    const int fim = d.Indice(Tipo::Texto, "", qr);
    ASSERT_GE(fim, 0);
    EXPECT_EQ(d.itens[static_cast<std::size_t>(fim)].dados, "fim");
    // Centred by the printer, and back to the left for the text after it.
    EXPECT_EQ(d.AlinhamentoAntes(qr), 1);
    EXPECT_EQ(d.AlinhamentoAntes(fim), 0);
    EXPECT_EQ(d.AlinhamentoAntes(d.Indice(Tipo::Simbolo, "BARRAS")), 1);
    // The 16 x 2 dots image: raster rows of two bytes, or one slice of 16
    // columns of three bytes (Daruma's set prints no image).
    if (dialeto.modelo != ppEscDaruma) {
      const std::vector<std::string> imagens = d.Simbolos("IMAGEM");
      ASSERT_EQ(imagens.size(), 1u);
      EXPECT_TRUE(imagens[0].size() == 4 || imagens[0].size() == 48) << imagens[0].size();
      EXPECT_EQ(d.AlinhamentoAntes(d.Indice(Tipo::Simbolo, "IMAGEM")), 1);
    }
    EXPECT_GT(d.Indice(Tipo::Corte, "", qr), qr);
  }
}

TEST(PosPrinterSimbolos, ASymbolCommandThatCarriesItsAlignmentTakesTheBlocks) {
  // Diebold's QR code names its own alignment; inside <ce> it is the centre.
  const Decodificado d = Decodificar(Imprimir(ppEscDiebold, "<ce><qrcode>Q</qrcode></ce><qrcode>R</qrcode>"),
                                     Gramatica::EscPos);
  ASSERT_EQ(d.pendente, "") << d.motivo;
  std::vector<std::string> alinhamentos;
  for (const Item& i : d.itens)
    if (i.nome == "ESC ( k" && i.dados.substr(0, 2) == "1B") alinhamentos.push_back(i.dados.substr(2));
  EXPECT_EQ(alinhamentos, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(d.Simbolos("QR"), (std::vector<std::string>{"Q", "R"}));
}

TEST(PosPrinterSimbolos, TextInABlockTakesTheColumnsOfItsPrintableCharacters) {
  struct Caso {
    const char* nome;
    TVURuPosPaginaCodigo pagina;
    const char* texto;
    AnsiString esperado;
  } casos[] = {
      {"styles take no column", pc850, "<ce><n>ab</n></ce>", Hx("'    ' 1B 21 08 'ab' 1B 21 00 '    '")},
      {"cut to the columns, the style still switched off", pc850, "<ce><n>abcdefghijkl</n></ce>",
       Hx("1B 21 08 'abcdefghij' 1B 21 00")},
      {"a data field's escaped '<' is one character", pc850, "<ad><ignorar_tags><</ignorar_tags>x</ad>",
       "        <x"},
      {"UTF-8 counts characters, not bytes", pcUTF8, "<ce>Pão</ce>", "   P\xC3\xA3o    "},
      {"one byte per character in 850", pc850, "<ae>Pão</ae>|", "P\xC6o       |"},
      {"a symbol block restores the alignment in force", pc850, "</ad><ce><qrcode>A</qrcode></ce>",
       Hx("1B 61 02 1B 61 01 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30"
          "1D 28 6B 04 00 31 50 30 'A' 1D 28 6B 03 00 31 51 30 1B 61 02")},
      {"a reset leaves the printer on the left", pc850, "</ce></zera><ce><qrcode>A</qrcode></ce>",
       Hx("1B 61 01 1B 40 1B 32 1B 74 02 1B 61 01 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04"
          "1D 28 6B 03 00 31 45 30 1D 28 6B 04 00 31 50 30 'A' 1D 28 6B 03 00 31 51 30 1B 61 00")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Porta porta;
    TVURuPosPrinter p;
    p.SetModelo(ppEscPosEpson);
    p.SetPorta(porta.Arquivo());
    p.ColunasFonteNormal = 10;
    p.PaginaDeCodigo = c.pagina;
    p.Ativar();
    const AnsiString inicio = p.PosPrinter()->ComandoInicializa();
    p.Imprimir(inicio, false, false, false);  // initialised: only the job's bytes follow
    p.Imprimir(c.texto);
    p.Desativar();
    EXPECT_EQ(HexDe(porta.Bytes()), HexDe(inicio + c.esperado));
  }
}

TEST(PosPrinterSimbolos, TheDecoderKeepsWhatNoWholeCommandExplains) {
  struct Caso {
    const char* nome;
    Gramatica g;
    AnsiString bytes;
    std::string pendente;
  } casos[] = {
      {"a QR store declaring more than follows", Gramatica::EscPos,
       Hx("1D 28 6B 20 00 31 50 30 'https' 1D 56 00"), Hx("1D 28 6B 20 00 31 50 30 'https' 1D 56 00")},
      {"a barcode cut short", Gramatica::EscPos, Hx("'a' 1D 6B 49 05 'AB'"), Hx("1D 6B 49 05 'AB'")},
      {"a byte no command starts", Gramatica::EscPos, Hx("'a' 0A 1B 01 'b'"), Hx("1B 01 'b'")},
      {"ESC W is a region on ESC/POS", Gramatica::EscPos, Hx("1B 57 01 'x'"), Hx("1B 57 01 'x'")},
      {"and expanded print on Bematech", Gramatica::Bematech, Hx("1B 57 01 'x'"), ""},
      {"a text printer takes no command", Gramatica::Texto, Hx("'a' 1B 40"), Hx("1B 40")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Decodificado d = Decodificar(c.bytes, c.g);
    EXPECT_EQ(HexDe(d.pendente), HexDe(c.pendente));
    EXPECT_EQ(d.motivo.empty(), c.pendente.empty());
  }
}
