// The Epson non-fiscal voucher, reports, the day's readings and the printer
// actions on the scripted printer; the tags and barcodes as bytes.

#include <gtest/gtest.h>

#include "EpsonTeste.h"
#include "VURuECFEpsonTags.h"
#include "VURuPlataforma.h"

namespace epson_teste::documentos {

using P = std::vector<std::string>;

using EpsonDocumentos = EpsonPty;

// The promotional message cannot be printed: the voucher closes without it.
TEST_F(EpsonDocumentos, NaoFiscalCompletoFechaSemObservacaoCom0A27) {
  Ativar();
  // The script answers 0A22 with refusal 0A27, and the driver has to treat that as non-fatal:
  // 0E06/0001 must still follow, or the voucher would stay open. The one line of text also goes
  // out padded with blanks to eight parameters.
  imp.Define("0A22", Resp{{}, "0A27"});
  // Values travel as whole hundredths, so 25.5 is sent as 2550, once for the item and once for the
  // payment.
  d->NaoFiscalCompleto("03", 25.5, "01", "OBRIGADO", 0);
  const std::vector<std::pair<std::string, P>> esperado{
      {"0E01/0000", {""}},
      {"0E15/0000", {"03", "2550"}},
      {"0E1A/0000", {"01", "2550", "", ""}},
      {"0A22/0000", {"OBRIGADO", "", "", "", "", "", "", ""}},
      {"0E06/0001", {}},
  };
  EXPECT_EQ(Enviados(), esperado);
}

TEST_F(EpsonDocumentos, ComprovanteComConsumidorDescontoEFechamento) {
  Ativar();
  // The consumer's 0A20 has to precede 0E01, which opens the voucher.
  d->AbreNaoFiscal("12345678909", "Fulano", "");
  // The item's description does not reach the printer: 0E15 carries just the code and 1000
  // hundredths.
  d->RegistraItemNaoFiscal("02", 10, "ignorada");
  // The sign picks the command and the amount goes unsigned: -1 becomes 0E16/0006 with 100.
  d->SubtotalizaNaoFiscal(-1, "");
  d->EfetuaPagamentoNaoFiscal("01", 9, "", false);
  // An empty closing text sends no 0A22 at all, just the close.
  d->FechaNaoFiscal("", 0);
  const std::vector<std::pair<std::string, P>> esperado{
      {"0A20/0001", {"12345678909", "Fulano", "", ""}},
      {"0E01/0000", {""}},
      {"0E15/0000", {"02", "1000"}},
      {"0E16/0006", {"100"}},
      {"0E1A/0000", {"01", "900", "", ""}},
      {"0E06/0001", {}},
  };
  EXPECT_EQ(Enviados(), esperado);
}

TEST_F(EpsonDocumentos, NaoFiscalCompletoRecusadoCancelaOComprovante) {
  Ativar();
  // The first 0E15 is the command, the second the return code it gets; they merely share digits.
  imp.Define("0E15", Resp{{}, "0E15"});
  EXPECT_EQ(ErroDe<EVURuECFEpsonRecusa>([&] { d->NaoFiscalCompleto("09", 1, "01", "", 0); }),
            "Erro retornado pela Impressora: Epson\r\n\r\nErro: 0E15 - Operação Não-Fiscal não cadastrada.");
  // The cancellation goes out before the refusal reaches the caller, so no half-made voucher is
  // left behind.
  EXPECT_EQ(imp.Comandos().back(), "0E18/0008");
}

TEST_F(EpsonDocumentos, EstornoDeCCDSoDepoisDeUmCCD) {
  Ativar();
  // Type 24 is not a CCD, so the call returns 0 after the 0908 query alone; 27, below, is one.
  imp.Define("0908", {{"24"}});
  EXPECT_EQ(d->EstornaCCD(true), 0);
  EXPECT_EQ(imp.Comandos(), std::vector<std::string>{"0908/0000"});

  imp.Define("0908", {{"27"}});
  std::vector<std::string> coo(13, "");
  // The count comes from field 0 minus field 12 of 0907: 20 - 17 = 3 vouchers to reverse. The
  // scripted counters stay put, so the last call still finds 3 after one has been reversed.
  coo[0] = "20";
  coo[12] = "17";
  imp.Define("0907", {coo});
  imp.Define("0810", Resp{{""}, "0000", 0xC002});
  imp.Limpar();
  // One at a time when not all are asked for.
  EXPECT_EQ(d->EstornaCCD(false), 1);
  EXPECT_EQ(imp.Contar("0E30/0001"), 1);
  EXPECT_EQ(d->EstornaCCD(true), 3);
}

TEST_F(EpsonDocumentos, LeituraXConformeOEstado) {
  Ativar();
  // Field "3" with status 0xC000 is the state that requires an X, answered with 0805; the free
  // state takes 0802 instead.
  imp.Define("0810", Resp{{"3"}, "0000", 0xC000});
  d->LeituraX();
  imp.Define("0810", Resp{{""}, "0000", 0xC000});
  d->LeituraX();
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"0810/0000", "0805/0000", "0810/0000", "0802/0000"}));
}

TEST_F(EpsonDocumentos, ReducaoZComADataPresaACincoMinutosDoRelogio) {
  Ativar();
  // With the clock at 10:00:00, a requested 10:10 is pulled back to 10:05 and 09:00 is raised to
  // 09:55. A zero date skips the clock query and uses extension 0000 with blank parameters.
  imp.Define("0502", {{"18122026", "100000"}});
  d->ReducaoZ(EncodeDateTime(2026, 12, 18, 10, 10, 0, 0));
  d->ReducaoZ(EncodeDateTime(2026, 12, 18, 9, 0, 0, 0));
  d->ReducaoZ(0);
  const std::vector<std::pair<std::string, P>> esperado{
      {"0502/0000", {}}, {"0801/0001", {"18122026", "100500"}}, {"0502/0000", {}},
      {"0801/0001", {"18122026", "095500"}}, {"0801/0000", {"", ""}},
  };
  EXPECT_EQ(Enviados(), esperado);
}

struct CasoZ {
  const char* nome;
  std::vector<Resp> respostas;  // the printer's answers to 0801, in turn
  std::vector<std::string> comandos;
  const char* erro;             // the code raised, or "" for success
};

// Each refusal a repeat can mend is mended once; a printer that goes on
// refusing ends in its refusal instead of an endless repeat.
TEST_F(EpsonDocumentos, ReducaoZRepeteUmaVezPorRecuperacao) {
  Ativar();
  imp.Define("0502", {{"18122026", "100000"}});
  imp.Define("0810", {{""}});
  const CasoZ casos[] = {
      {"data recusada, depois aceita", {Resp{{}, "0107"}, Resp{}},
       {"0502/0000", "0801/0001", "0801/0000"}, ""},
      {"data recusada sempre", {Resp{{}, "0503"}}, {"0502/0000", "0801/0001", "0801/0000"}, "0503"},
      {"documento aberto sempre",
       {Resp{{}, "0102"}},
       {"0502/0000", "0801/0001", "0A18/0008", "0502/0000", "0801/0001"},
       "0102"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    imp.Sequencia("0801/0001", c.respostas);
    // Each extension has its own script, so the retry without a date, 0801/0000, is given the
    // case's last answer: acceptance in the first case, the same refusal in the second. The third
    // never gets there, since it cancels the open document and repeats 0801/0001 with a fresh
    // clock reading.
    imp.Sequencia("0801/0000", c.respostas.size() > 1 ? std::vector<Resp>{c.respostas.back()} : c.respostas);
    // This empties the recorded commands but keeps the scripted answers.
    imp.Limpar();
    std::string erro;
    try {
      d->ReducaoZ(EncodeDateTime(2026, 12, 18, 10, 0, 0, 0));
    } catch (const EVURuECFEpsonRecusa& e) {
      erro = e.Retorno;
    }
    EXPECT_EQ(erro, c.erro);
    EXPECT_EQ(imp.Comandos(), c.comandos);
  }
}

TEST_F(EpsonDocumentos, RelatorioSemLinhasFechaELevantaARecusa) {
  Ativar();
  imp.Define("0E02", Resp{{}, "0E01"});
  imp.Define("0810", Resp{{""}, "0000", 0xC002});
  d->AbreRelatorioGerencial(0);
  try {
    d->LinhaRelatorioGerencial("UMA LINHA", 0);
    ADD_FAILURE() << "aceito";
  } catch (const EVURuECFEpsonRecusa& e) {
    EXPECT_EQ(e.Retorno, "0E01");
  }
  // After the refused line the driver reads the state, finds the report open (0xC002) and closes
  // it, then raises the line's own refusal.
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"0E01/0004", "0E02/0000", "0810/0000", "0E06/0001"}));
  // Report index 0 is sent as "1".
  EXPECT_EQ(imp.Pedidos()[0].params, P{"1"});
}

TEST_F(EpsonDocumentos, VinculadoExigeAFormaDePagamento) {
  Ativar();
  imp.Define("0901/0000", {{"1"}});
  imp.Define("050D", {{"CARTAO", "S"}});
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreCupomVinculado("", "07", "", 10); }),
            "Forma de Pagamento: 07 não foi cadastrada.");
  // The second call sends 0E30 alone, because the payment forms read by the first are still
  // cached.
  imp.Limpar();
  d->AbreCupomVinculado("", "1", "", 10);
  EXPECT_EQ(Enviados(), (std::vector<std::pair<std::string, P>>{{"0E30/0000", {"1", "1000", "1", ""}}}));
}

TEST_F(EpsonDocumentos, AcoesDaImpressora) {
  Ativar();
  d->LinhasEntreCupons = 7;
  // One drawer call yields two commands, 0707/0000 and 0707/0001.
  d->AbreGaveta();
  // Zero lines means the configured LinhasEntreCupons, here 7.
  d->PulaLinhas(0);
  d->PulaLinhas(3);
  d->CortaPapel(true);
  d->MudaHorarioVerao(true);
  EXPECT_EQ(Enviados(), (std::vector<std::pair<std::string, P>>{{"0707/0000", {}},
                                                                  {"0707/0001", {}},
                                                                  {"0701/0000", {"7"}},
                                                                  {"0701/0000", {"3"}},
                                                                  {"0702/0000", {}},
                                                                  {"0510/0000", {}}}));
}

TEST_F(EpsonDocumentos, OperadorTrocadoEsperaAImpressoraAteOTimeOut) {
  Ativar();
  // The comparison ignores padding and case, so " ana " already matches ANA and no change is sent.
  imp.Define("0551", {{" ana "}});
  d->IdentificaOperador("ANA");
  EXPECT_EQ(imp.Comandos(), std::vector<std::string>{"0551/0000"});

  imp.Define("0907", {{"000042"}});
  imp.Limpar();
  d->IdentificaOperador("BEATRIZ");
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"0551/0000", "0550/0001", "0907/0000"}));

  // A printer that never gives its number again: the wait ends.
  imp.Define("0907", {{""}});
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->IdentificaOperador("CARLA"); }),
            "Impressora Epson não está respondendo");
}

// ---- Tags and barcodes ----

TEST(EpsonTags, AtributosAcumuladosEEmBrancoNaPortaDaBiblioteca) {
  DonoComPorta dono;
  TVURuECFEpson biblioteca(&dono);
  dono.device.SetPorta("DLL");
  // The attributes are globals shared by all callers, so the test starts from a known state.
  EpsonTagNegrito = EpsonTagSublinhado = EpsonTagExpandido = false;
  // Order matters, as each tag changes the accumulated mask: bold 1, underline 2, expanded 4. Bold
  // plus expanded gives 5; dropping bold leaves 4, and underline makes it 6. Explicit lengths keep
  // the final zero byte.
  const std::pair<const char*, std::string> casos[] = {
      {"<n>", std::string("\x1B\x01", 2)},  {"<e>", std::string("\x1B\x05", 2)},
      {"<c>", ""},                          {"</n>", std::string("\x1B\x04", 2)},
      {"<s>", std::string("\x1B\x06", 2)},  {"</s>", std::string("\x1B\x04", 2)},
      {"</e>", std::string("\x1B\x00", 2)},
  };
  for (const auto& [tag, bytes] : casos) EXPECT_EQ(EpsonTraduzirTag(tag, nullptr), bytes) << tag;
  // On the library port an empty mask is sent as 0x20 instead of a zero byte.
  EXPECT_EQ(EpsonTraduzirTag("</e>", &biblioteca), std::string("\x1B\x20", 2));
  EXPECT_EQ(biblioteca.TraduzirTag("<n>"), std::string("\x1B\x01", 2));
  EpsonTagNegrito = false;
}

TEST(EpsonTags, CodigosDeBarrasEQRCode) {
  TVURuECFConfigBarras config;
  // Line width is held between 2 and 6, so 10 becomes 6 and 1 becomes 2; height 300 is capped at
  // 0xFF.
  config.LarguraLinha = 10;
  EXPECT_EQ(EpsonCodigoBarras('C', "789", config), std::string("\x1B\x80" "C\x20\x06" "00789", 10));
  config.Altura = 300;
  config.LarguraLinha = 1;
  config.MostrarCodigo = true;
  EXPECT_EQ(EpsonCodigoBarras('I', "X", config, true), std::string("\x1B\x80" "I\xFF\x02" "20X\x00", 9));
  const std::string dados(300, 'q');
  // The length goes low byte first: 300 is 0x012C, hence 2C 01.
  EXPECT_EQ(EpsonQRCode(dados), std::string("\x1B\x40\xB1\x2C\x01" "2\x03" "0", 8) + dados);
  // Blocks through the tags, without a component: the default settings.
  EXPECT_EQ(EpsonTraduzirTagBloco("<EAN13>", "123", nullptr), std::string("\x1B\x80" "C\x20\x02" "00123", 10));
  EXPECT_EQ(EpsonTraduzirTagBloco("<code128>", "A1", nullptr, true),
            std::string("\x1B\x80" "I\x20\x02" "00{BA1\x00", 12));
  // A block tag that is no barcode returns its content unchanged.
  EXPECT_EQ(EpsonTraduzirTagBloco("<b>", "texto", nullptr), "texto");
}

}  // namespace epson_teste::documentos
