// The Sweda STX document and report operations on the scripted printer:
// every frame's command text checked.

#include <gtest/gtest.h>

#include "SwedaSTXTeste.h"
#include "VURuPlataforma.h"

namespace swedastx_documentos {

using swedastx_teste::Bloco;
using swedastx_teste::BlocoImpressora;

// Tests fill imp.secoes first and then call Protocolo, because activation is the moment the driver
// reads the protocol letter. They compare Impressos rather than the raw log, so a change in how
// often the driver polls leaves them passing.
class SwedaSTXDocumentos : public swedastx_teste::SwedaSTXPty {
 protected:
  // Activates on a printer of protocol Letra.
  void Protocolo(char Letra) {
    // One test may run through several letters, and a new letter counts only when activation reads
    // I1 again.
    if (d->GetAtivo()) d->Desativar();
    // The letter stands after 81 characters, so it is the 82nd of section I1.
    imp.secoes["I1"] = std::string(81, ' ') + Letra;
    Ativar();
  }
  // What was sent, the status polls and section reads left out.
  std::vector<std::string> Impressos() {
    std::vector<std::string> r;
    // The bare "34" is the status poll and "34|" starts a section read; rfind with position 0
    // tests the prefix alone.
    for (const auto& c : imp.Comandos())
      if (c != "34" && c.rfind("34|", 0) != 0) r.push_back(c);
    return r;
  }
};

TEST_F(SwedaSTXDocumentos, VendeItemConformeOProtocolo) {
  // Four digits per rate with two decimals: "1800" is the first rate, so T01 goes out as T18,00%.
  imp.secoes["D4"] = "1800";
  struct Caso {
    char protocolo;
    bool arredonda;
    const char* aliquota;
    std::string comando;
    bool arredondaDepois;
  };
  // Protocol D sends no rounding letter and the sale turns ArredondaItemMFD off. Protocol E ends
  // the command with A to round or T to truncate and leaves the property as it was. F1 is passed
  // on as it stands, with no percentage.
  const std::vector<Caso> casos = {
      {'D', true, "T01", "02|1,000|789|2,500|UN|T18,00%|ARROZ", false},
      {'E', false, "T01", "02|1,000|789|2,500|UN|T18,00%|ARROZ|T", false},
      {'E', true, "F1", "02|1,000|789|2,500|UN|F1|ARROZ|A", true},
  };
  for (const auto& c : casos) {
    Protocolo(c.protocolo);
    // Set before each sale, since the sale itself can change the property.
    d->ArredondaItemMFD = c.arredonda;
    d->VendeItem("789", "ARROZ", c.aliquota, 1, 2.5, 0, "UN", "$", "D", 0);
    EXPECT_EQ(Impressos(), (std::vector<std::string>{c.comando})) << c.protocolo << c.aliquota;
    EXPECT_EQ(d->ArredondaItemMFD, c.arredondaDepois) << c.protocolo;
  }
  imp.Limpar();
  try {
    d->VendeItem("789", "ARROZ", "T01", 10000, 2.5, 0, "UN", "$", "D", 0);
    FAIL() << "sem erro";
  } catch (const EVURuECFCMDInvalido& e) {
    EXPECT_STREQ(e.what(), "Quantidade deve ser inferior a 9999.");
  }
  // The quantity is checked before any traffic: not even a status poll or section read goes out.
  EXPECT_TRUE(imp.Comandos().empty());
}

TEST_F(SwedaSTXDocumentos, CortaPapelConformeOProtocolo) {
  Protocolo('D');
  d->CortaPapel(true);
  Protocolo('E');
  d->CortaPapel(true);
  d->CortaPapel(false);
  // On protocol E, true gives "62|1" and false gives "62|2".
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"62|1", "62|2"}));
}

TEST_F(SwedaSTXDocumentos, ReducaoZLimitaORelogioETentaUmaVezAposCancelar) {
  // The printer's clock caps the time asked for: 22:20 is more than five minutes past 22:00, so
  // 22:05:00 is sent.
  imp.secoes["I8"] = "05/03/2026 22:00:00";
  Protocolo('E');
  imp.Script([](const std::string& c) -> std::optional<std::vector<BlocoImpressora>> {
    // Both attempts are refused, so the driver sends 16, cancels with 08, repeats the same 16 and
    // then raises the second refusal. Other commands keep their ordinary reply.
    if (c.rfind("16", 0) == 0) return std::vector<BlocoImpressora>{Bloco('-', "0058")};
    return std::nullopt;
  });
  try {
    d->ReducaoZ(EncodeDateTime(2026, 3, 5, 22, 20, 0, 0));
    FAIL() << "sem erro";
  } catch (const EVURuECFSemResposta& e) {
    EXPECT_NE(std::string(e.what()).find("Erro (0058)"), std::string::npos);
  }
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"16|05/03/2026|22:05:00", "08", "16|05/03/2026|22:05:00"}));

  imp.Script(nullptr);
  imp.Limpar();
  // 21:58 is under the cap and goes unchanged; a zero date sends the bare "16", with neither date
  // nor time.
  d->ReducaoZ(EncodeDateTime(2026, 3, 5, 21, 58, 0, 0));
  d->ReducaoZ(0);
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"16|05/03/2026|21:58:00", "16"}));
}

TEST_F(SwedaSTXDocumentos, RelatorioGerencialLinhasEBarras) {
  imp.secoes["F1"] = std::string("PADRAO") + std::string(20, ' ') + "CAIXA" + std::string(21, ' ');
  Protocolo('E');
  d->AbreRelatorioGerencial(1);
  std::string linhas;
  // Sixty rows of 11 bytes make 660 bytes, which still travel in one command 25.
  for (int i = 0; i < 60; ++i) linhas += "0123456789\n";
  imp.Limpar();
  d->LinhaRelatorioGerencial(linhas, 0);
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"25|" + linhas}));
  EXPECT_EQ(imp.Comandos().back(), "34") << "a long text waits for the end of printing";

  const AnsiString barras = d->TraduzirTagBloco("<ean13>", "789");
  // The code is padded with zeros to 12 digits and the command is wrapped in STX and ETX, the
  // marks by which the report text is later split. The literal is in two pieces because "\x0210"
  // would be read as a single hex escape.
  EXPECT_EQ(barras, "\x02" "10|C|000000000789|1|16|2|0|A|0\x03");
  EXPECT_EQ(d->TraduzirTagBloco("<code93>", "1"), "") << "code 93 needs a printer past protocol E";
  EXPECT_EQ(d->TraduzirTagBloco("<b>", "x"), "x");
  imp.Limpar();
  // The text is cut at the embedded command: what precedes it, the bar code and what follows
  // become three commands, in that order.
  d->LinhaRelatorioGerencial("abc\n" + barras + "def\n", 0);
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"25|abc\n", "10|C|000000000789|1|16|2|0|A|0", "25|def\n"}));
}

TEST_F(SwedaSTXDocumentos, RelatorioComIndice1AbreO02) {
  // Two rows of 26 characters, PADRAO and CAIXA. Index 1 picks the second, and its name is sent
  // cut to 15 characters.
  imp.secoes["F1"] = std::string("PADRAO") + std::string(20, ' ') + "CAIXA" + std::string(21, ' ');
  Protocolo('E');
  d->AbreRelatorioGerencial(1);
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"43|CAIXA" + std::string(10, ' ')}));
  try {
    // Two reports are registered, so 7 has no row; the message shows the index with two digits.
    d->AbreRelatorioGerencial(7);
    FAIL() << "sem erro";
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(), "Relatório Gerencial: 07 não foi cadastrado.");
  }
}

TEST_F(SwedaSTXDocumentos, LeituraCMC7DaSegundaResposta) {
  Protocolo('E');
  imp.Script([](const std::string& c) -> std::optional<std::vector<BlocoImpressora>> {
    if (c != "24|1|0|1000") return std::nullopt;
    // The "+" block carries no reading; the data come in the "!" block with code 0110 after it.
    // The result drops the seven characters before the first "<" and the 9 after the last.
    return std::vector<BlocoImpressora>{Bloco('+', "0000"), Bloco('!', "0110", "1234567<12345678<9")};
  });
  EXPECT_EQ(d->LeituraCMC7(), "<12345678<");
}

TEST_F(SwedaSTXDocumentos, CancelaCupomComDocumentosPendentes) {
  // L8 counts the pending documents: two of them give the sequence 07, 52, 07 twice before the 08
  // that cancels. With "0000" the 08 goes alone.
  imp.secoes["L8"] = "0002";
  Protocolo('E');
  d->CancelaCupom(0);
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"07|", "52", "07|", "07|", "52", "07|", "08"}));
}

TEST_F(SwedaSTXDocumentos, TagsDeFormatacao) {
  Protocolo('F');
  // Past protocol E the code 93 tag yields a command, with the data left unpadded.
  EXPECT_EQ(d->TraduzirTagBloco("<code93>", "1"), "\x02" "10|I|1|1|16|2|0|A|0\x03");
  EXPECT_EQ(d->TraduzirTag("<e>"), "\x16\xab");
  EXPECT_EQ(d->TraduzirTag("<c>"), "\x16" "A");
  EXPECT_EQ(d->TraduzirTag("</n>"), "\x16\xaf");
  EXPECT_EQ(d->TraduzirTag("<i>"), "");
}

}  // namespace swedastx_documentos

namespace swedastx_documentos {

TEST_F(SwedaSTXDocumentos, OperadorPeloProtocoloSemAGuarda) {
  Protocolo('E');
  // The operator's name (20 characters) goes straight through the protocol;
  // the other one-command operations alongside it.
  d->IdentificaOperador("JOAO DA SILVA SAURO PEREIRA");
  d->CancelaItemVendido(3);
  d->DescontoAcrescimoItemAnterior(1.5, "D", "%", 2);
  // The sign picks the command and is not sent: -2 becomes "55|2,00", and the same call then sends
  // 64.
  d->SubtotalizaCupom(-2, "");
  d->EfetuaPagamento("01", 10, "OBS", false, 0);
  EXPECT_EQ(Impressos(), (std::vector<std::string>{"56|JOAO DA SILVA SAURO ", "05|3", "04|1,50%|2", "55|2,00", "64",
                                                   "06|01|10,00|OBS"}));
}

}  // namespace swedastx_documentos
