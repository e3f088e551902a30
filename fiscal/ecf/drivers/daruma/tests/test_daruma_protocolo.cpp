// The Daruma wire on bytes alone: frames, reply cuts, the codes a reply
// carries, the error texts, the model rows, tags and barcodes.

#include <gtest/gtest.h>

#include "VURuDevice.h"
#include "VURuECFDarumaProtocolo.h"

using namespace daruma;

namespace {

// Builds the bytes from numbers, so a zero byte is kept where a plain literal would end, and no
// hex escape can swallow the letter after it.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(DarumaQuadro, QuadrosDeReferencia) {
  // A command that begins with FS, and GS 0x06 too, ends with the XOR of its bytes: 0x1C ^ 0x46 ^
  // 0xC8 = 0x92. The other commands end with CR. In the FS case with 0x02 the XOR is 0x1D, which
  // would read as GS, so a zero byte follows it as well.
  struct Caso {
    std::string cmd, quadro;
  } casos[] = {
      {B({0x1C, 'F', 0xC8}), B({0x1C, 0x46, 0xC8, 0x92})},
      // XOR 0x1C: the check byte would read as FS, so 0x00 follows it.
      {B({0x1C, 'A', 'A'}), B({0x1C, 'A', 'A', 0x1C, 0x00})},
      {B({0x1C, 'A', 'B', 0x02}), B({0x1C, 'A', 'B', 0x02, 0x1D, 0x00})},
      {B({0x1B, 0xEB}), B({0x1B, 0xEB, 0x0D})},
      // GS 0x06 takes its XOR, but no stuffing: it does not begin with FS.
      {B({0x1D, 0x06}), B({0x1D, 0x06, 0x1B})},
      {B({0x1D, 0xFF}), B({0x1D, 0xFF, 0x0D})},
      {B({0x1D, 0x05}), B({0x1D, 0x05, 0x0D})},
      {B({0x1C, 'R', 0xC8}) + "005", B({0x1C, 'R', 0xC8, '0', '0', '5', 0x1C ^ 'R' ^ 0xC8 ^ '0' ^ '0' ^ '5'})},
      {"", ""},
  };
  // An empty command gives an empty frame, with neither a CR nor a check byte.
  for (const auto& c : casos) EXPECT_EQ(MontaQuadroComando(c.cmd), c.quadro);
}

TEST(DarumaQuadro, CorteDaResposta) {
  // The reply starts at its colon: noise before it is dropped, and of two colons in a row the
  // second counts. A CR inside does not end the cut. Without a colon, or without a CR after it,
  // the reply is not complete and the result is empty.
  struct Caso {
    std::string recebido, retorno;
  } casos[] = {
      {"lixo::abc\r", ":abc\r"},
      {"::01\rdepois\r", ":01\rdepois\r"},
      {"sem dois pontos\r", ""},
      {"\r:sem CR depois", ""},
      {":\r", ":\r"},
  };
  for (const auto& c : casos) EXPECT_EQ(ExtraiRetorno(c.recebido), c.retorno) << c.recebido;
}

TEST(DarumaQuadro, CodigosDaResposta) {
  // The function is given the framed command because the bytes sent decide how the reply is read:
  // the same digits are codes after one command and data after another.
  const std::string fsF = MontaQuadroComando(B({0x1C, 'F', 0xC8}));
  const std::string fsR = MontaQuadroComando(B({0x1C, 'R', 0xC8}) + "005");
  const std::string esc = MontaQuadroComando(B({0x1B, 0xEB}));
  // After an FS command the digits split into two for the error, three for the extended error and
  // two for the warning, so ":1007201" is 10, 072 and 01. A reply with E gives just the error, in
  // the two digits after it. Other ESC replies are data: ":1230000" holds no error.
  struct Caso {
    std::string quadro, resposta;
    bool fs2000;
    int erro, estendido, aviso;
  } casos[] = {
      {fsF, ":1007201\r", false, 10, 72, 1},
      {fsF, ":0000040\r", false, 0, 0, 40},
      // A register read carries the register's value, never codes.
      {fsR, ":\xC8" "005123456\r", false, 0, 0, 0},
      {fsR, ":E16\r", false, 16, 0, 0},
      {esc, ":E21\r", false, 21, 0, 0},
      {esc, ":1230000\r", false, 0, 0, 0},
      // The FS-2000 answers its error in positions 3-4; 08 is no error there.
      {esc, ":1300000\r", true, 30, 0, 0},
      {esc, ":1080000\r", true, 0, 0, 0},
      {esc, ":1000000\r", true, 0, 0, 0},
  };
  for (const auto& c : casos) {
    const TCodigosResposta r = CodigosResposta(c.quadro, c.resposta, c.fs2000);
    EXPECT_EQ(r.Erro, c.erro) << c.resposta;
    EXPECT_EQ(r.ErroSTD, c.estendido) << c.resposta;
    EXPECT_EQ(r.CodAviso, c.aviso) << c.resposta;
  }
}

TEST(DarumaErros, TextosDasTabelas) {
  EXPECT_EQ(MensagemErroImpressora(12), "Não existe documento a cancelar");
  EXPECT_EQ(MensagemErroImpressora(50), "Sem Papel");
  // An empty text means there is no refusal to report: 21 is low paper and 0 is success. A code
  // without a text of its own, such as 7, is still reported, with its number in two digits.
  EXPECT_EQ(MensagemErroImpressora(21), "");
  EXPECT_EQ(MensagemErroImpressora(0), "");
  EXPECT_EQ(MensagemErroImpressora(7), "Erro retornado pelo ECF: 07");
  EXPECT_EQ(DescricaoErroEstendido(1), "ECF com falha mecânica");
  EXPECT_EQ(DescricaoErroEstendido(72), "Fim do papel");
  EXPECT_EQ(DescricaoErroEstendido(184), "Parâmetro só pode ser \"A\" ou \"T\"");
  // The table has gaps, and 250 is one. Both ends are checked too: 0 lies before the first entry
  // and 302 just after the last.
  EXPECT_EQ(DescricaoErroEstendido(250), "Erro não documentado");
  EXPECT_EQ(DescricaoErroEstendido(301), "CFBP Inibido");
  EXPECT_EQ(DescricaoErroEstendido(0), "Erro não documentado");
  EXPECT_EQ(DescricaoErroEstendido(302), "Erro não documentado");
  // The extended code is shown with three digits, and with code 0 its whole line is left out.
  EXPECT_EQ(TextoRecusa("Daruma", "Documento sendo emitido", 78),
            "Erro retornado pela Impressora: Daruma\r\n\r\nDocumento sendo emitido\r\nErro estendido (078 -> CF aberto)");
  EXPECT_EQ(TextoRecusa("Daruma", "Numeric overflow", 0), "Erro retornado pela Impressora: Daruma\r\n\r\nNumeric overflow");
  // The ESC/ECF firmware's table: 72 is not in it, whatever the status byte.
  for (int status : {0, 1, 255}) EXPECT_EQ(TextoErroDaruma(static_cast<std::uint8_t>(status), 72), "Erro não catalogado!");
  // The same code has another wording here than in the reply table, where 82 reads "CF não
  // aberto", so the two tables cannot be swapped.
  EXPECT_EQ(TextoErroDaruma(0, 82), "CF não está aberto");
  EXPECT_EQ(TextoErroDaruma(0, 206), "Inibido por comando");
}

TEST(DarumaModelos, LinhasDaTabela) {
  struct Caso {
    std::string codigo;
    TVURuModelosDaruma modelo;
    std::string nome;
  } mfd[] = {{"010053", fs600, "FS-600"}, {"010054", fs2100T, "FS-2100T"}, {"010058", fs600USB, "FS-600 USB"},
             {"010059", fs700L, "FS-700L"}, {"010060", fs700H, "FS-700H"}, {"010061", fs700M, "FS-700M"},
             {"010063", fsMACH1, "MACH1"}, {"010064", fsMACH2, "MACH2"}, {"010062", fsMACH3, "MACH3"}};
  for (const auto& c : mfd) {
    const TModeloDaruma* m = ModeloMFD(c.codigo);
    // This stops the test before a missing row would be dereferenced.
    ASSERT_NE(m, nullptr) << c.codigo;
    EXPECT_EQ(m->Modelo, c.modelo);
    EXPECT_EQ(m->Nome, c.nome);
    // The order of the enum matters: every MFD model has to stay at or after fs600, so a new
    // old-family model must not be added behind it.
    EXPECT_GE(m->Modelo, fs600) << "um modelo MFD vem depois das famílias antigas";
  }
  // A null row means that the code is not in the table. The driver still treats such a printer as
  // MFD.
  EXPECT_EQ(ModeloMFD("010099"), nullptr);
  // The old families are looked up by the beginning of the ESC 0xC3 reply, colon included.
  EXPECT_EQ(std::string(ModeloAntigo(":10043")->Versao), "345");
  EXPECT_EQ(ModeloAntigo(":10033")->Modelo, fs315);
  EXPECT_EQ(ModeloAntigo(":10004")->Modelo, fs2000);
  EXPECT_EQ(ModeloAntigo(":10050"), nullptr);
}

TEST(DarumaModelos, SelecaoDeDocumentos) {
  // The selection has 31 characters: one flag for each of 18 document types and then 13 that stay
  // at '1'. An empty set means all documents, as docTodos alone does. Next to a named type
  // docTodos is ignored, so docLMF with it sets just the eighteenth flag.
  struct Caso {
    TVURuECFTipoDocumentoSet docs;
    std::string selecao;
  } casos[] = {
      {TVURuECFTipoDocumentoSet{docTodos}, std::string(31, '1')},
      {TVURuECFTipoDocumentoSet{}, std::string(31, '1')},
      {TVURuECFTipoDocumentoSet{docRZ, docCF}, "101" + std::string(15, '0') + std::string(13, '1')},
      {TVURuECFTipoDocumentoSet{docLMF, docTodos}, std::string(17, '0') + "1" + std::string(13, '1')},
  };
  for (const auto& c : casos) EXPECT_EQ(MontaTiposDocumento(c.docs), c.selecao);
  EXPECT_EQ(DescricaoRetornoDLL(-6), "Impressora Desligada.");
  EXPECT_EQ(DescricaoRetornoDLL(-102), "Erro ao LER ou ESCREVER arquivo.");
  EXPECT_EQ(DescricaoRetornoDLL(-11), "Erro desconhecido.");
}

TEST(DarumaModelos, SequenciasDeImpressao) {
  const auto& s = ComandosImpressao();
  // Sequences are found by their position, so one inserted in the middle would shift those after
  // it. The size is asserted first because the indexes below are not checked.
  ASSERT_EQ(s.size(), 23u);
  // This is one zero byte, not an empty string.
  EXPECT_EQ(s[0], std::string(1, '\0'));
  EXPECT_EQ(s[13], B({0x1B, 'E', 0x00}));
  EXPECT_EQ(s[21], B({0x1B, 0x40, 0x18}));
  EXPECT_EQ(s[22], B({0x1B, 0x40}));
}

TEST(DarumaTags, Formatacao) {
  // Most pairs send the same command with 1 to switch on and 0 to switch off, but "</c>" is a
  // single byte of its own. Tags are matched exactly, with their brackets and in lower case.
  // Whatever has no command gives an empty text.
  struct Caso {
    std::string tag, bytes;
  } casos[] = {{"<e>", B({0x1B, 'W', 1})}, {"</e>", B({0x1B, 'W', 0})}, {"<n>", B({0x1B, 'G', 1})},
               {"</n>", B({0x1B, 'G', 0})}, {"<s>", B({0x1B, '-', 1})}, {"</s>", B({0x1B, '-', 0})},
               {"<c>", B({0x1B, 0x0F})},    {"</c>", B({0x12})},        {"<i>", ""},
               {"</i>", ""},                {"<E>", ""},                {"e", ""}};
  for (const auto& c : casos) EXPECT_EQ(TraduzTagFormatacaoDaruma(c.tag), c.bytes) << c.tag;
}

TEST(DarumaTags, CodigoDeBarrasNasDuasFormas) {
  TVURuECFConfigBarras cfg;
  cfg.Altura = 0;
  cfg.LarguraLinha = 3;
  cfg.MostrarCodigo = true;
  // The text form writes the numbers as digits and the binary form as bytes. Height 0 asks for the
  // default, which differs between them: "05" here and 0x32, that is 50, below. The binary form
  // also sends 0x16 and 0x12 after the closing zero byte.
  EXPECT_EQ(ComandoCodigoBarras(1, "789", cfg, false), "\x1B" "b" "01" "3" "05" "01" "789" + B({0}));
  EXPECT_EQ(ComandoCodigoBarras(1, "789", cfg, true), B({0x1B, 'b', 0x01, 0x03, 0x32, 0x01}) + "789" + B({0, 0x16, 0x12}));

  // Width is held between 2 and 5, so 9 becomes 5 and 0 becomes 2. Height is held between 5 and
  // 99, so 1 becomes "05" and 120 becomes "99", while 50 goes through as it is.
  struct Limite {
    int largura, altura;
    std::string larguraTexto, alturaTexto;
  } limites[] = {{9, 0, "5", "05"}, {0, 0, "2", "05"}, {3, 120, "3", "99"}, {3, 1, "3", "05"}, {4, 50, "4", "50"}};
  for (const auto& l : limites) {
    cfg.LarguraLinha = l.largura;
    cfg.Altura = l.altura;
    cfg.MostrarCodigo = false;
    // In "001" the first two digits say that the code is not printed as text, and the last 1 is
    // the content.
    EXPECT_EQ(ComandoCodigoBarras(2, "1", cfg, false), "\x1B" "b02" + l.larguraTexto + l.alturaTexto + "001" + B({0}))
        << l.largura << "/" << l.altura;
  }
  EXPECT_EQ(TipoCodigoBarras("<ean13>"), 1);
  EXPECT_EQ(TipoCodigoBarras("<code11>"), 11);
  // Type 0 marks a tag that is no barcode.
  EXPECT_EQ(TipoCodigoBarras("<qrcode>"), 0);
  // Any other block tag gives its content alone.
  const TVURuECFConfigBarras padrao;
  EXPECT_EQ(TraduzTagBlocoDaruma("<qrcode>", "abc", padrao, false), "abc");
  // Barcode tags are matched in lower case, so this one is treated as any other block tag.
  EXPECT_EQ(TraduzTagBlocoDaruma("<EAN13>", "abc", padrao, false), "abc");
}

}  // namespace
