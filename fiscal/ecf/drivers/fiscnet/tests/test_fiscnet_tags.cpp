// The FiscNET byte sequences as data: tags by model, the barcode command,
// the document kinds of a detail-tape reading and the cleaning of a reading.

#include <gtest/gtest.h>

#include "VURuECFFiscNETTags.h"

namespace fiscnet_tags_teste {

TEST(FiscNETTags, TagsPorModelo) {
  struct Caso {
    std::string tag, modelo, bytes;
  } casos[] = {
      {"<n>", "X5", "\x1b!\x08"},        {"<n>", "TPF2001", "\x1b" "E"},
      {"</n>", "ELGIN K", std::string("\x1b!\0", 3)}, {"</n>", "TPF2001", "\x1b" "F"},
      {"<e>", "3202DT", "\x1b! "},       {"<e>", "MP-7000", "\x0e"},
      {"</e>", "MP-7000", ""},           {"<s>", "X5", ""},
      {"<n>", "", "\x1b" "E"},
  };
  for (const Caso& k : casos) EXPECT_EQ(fiscnet::SequenciaTag(k.tag, k.modelo), k.bytes) << k.tag << " " << k.modelo;
}

TEST(FiscNETTags, CodigoDeBarras) {
  EXPECT_EQ(fiscnet::TipoCodigoBarras("<ean13>"), 2);
  EXPECT_EQ(fiscnet::TipoCodigoBarras("<codabar>"), 6);
  EXPECT_EQ(fiscnet::TipoCodigoBarras("<b>"), -1);
  const std::string gs = "\x1d";
  EXPECT_EQ(fiscnet::ComandoCodigoBarras(2, "7891234567895", false, 300, 1),
            gs + std::string("H\0", 2) + gs + "h\xff" + gs + "w\x02" + gs + "k\x02" + "7891234567895" +
                std::string(1, '\0'));
  EXPECT_EQ(fiscnet::ComandoCodigoBarras(4, "AB", true, 0, 9),
            gs + "H\x02" + gs + std::string("f\0", 2) + gs + "w\x06" + gs + "k\x04" + "AB" + std::string(1, '\0'));
}

TEST(FiscNETTags, TiposDeDocumento) {
  struct Caso {
    TVURuECFTipoDocumentoSet tipos;
    std::string codigos;
  } casos[] = {
      {{docCF, docCCD}, "3,12,13,14"},
      {{docTodos, docCF}, ""},
      {{docCNF, docSangria, docSuprimento}, "4,5,6"},
      {{docSangria}, "6"},
      {{docEstornoCCD, docLX, docCFCancelamento, docNenhum, docCFBP}, "1,7,8,17"},
      {{}, ""},
  };
  for (const Caso& k : casos) EXPECT_EQ(fiscnet::MontaTiposDocumento(k.tipos), k.codigos) << k.codigos;
}

TEST(FiscNETTags, LimpaTextoImpressao) {
  const std::string esc = "\x1b";
  const std::array<AnsiString, 11> seq = {esc + "E1", esc + "E0", esc + "E", esc + "F", esc + "!(", esc + "!\x01",
                                          esc + "!\x02", esc + "W1", esc + "W0", "\x1e", "\x0c"};
  // A 48-dash rule sets the width, even on a printer of 57 columns.
  const std::string texto = std::string(48, '-') + "\n" + esc + "E1" + std::string(60, 'A') + esc + "E0\n\x0c";
  EXPECT_EQ(fiscnet::LimpaTextoImpressao(texto, seq, 57),
            std::string(48, '-') + "\n" + std::string(48, 'A') + "\n" + std::string(12, 'A') + "\n");
  // Without a rule: the printer's columns.
  EXPECT_EQ(fiscnet::LimpaTextoImpressao(std::string(60, 'B') + "\n", seq, 57),
            std::string(57, 'B') + "\n" + std::string(3, 'B') + "\n");
}

}  // namespace fiscnet_tags_teste
