// ESC/ECF documents outside the coupon, the Z reduction's recoveries, the
// fiscal-memory readings, tags, the XML capture and the memory files handed
// to the maker's driver.

#include <gtest/gtest.h>

#include <atomic>

#include "ImpressoraEscECF.h"
#include "VURuECFBematechTags.h"
#include "VURuECFDarumaProtocolo.h"
#include "VURuPlataforma.h"

namespace escecf_teste {

class EscECFDocumentos : public EscECFPty {
 protected:
  // Refuses command CMD with (CAT, reason) the given number of times.
  void Recusar(int CMD, std::uint8_t CAT, int Motivo, int Vezes) {
    auto resta = std::make_shared<int>(Vezes);
    imp.roteiro = [=, this](const Quadro& q) {
      if (q.CMD == CMD && *resta > 0) {
        --*resta;
        Atendimento a;
        a.AoStatus.push_back({"", CAT, Ret(Motivo)});
        return a;
      }
      return imp.Padrao(q);
    };
  }
};

TEST(EscECFPedacos, RelatorioEmPedacosDe512) {
  const std::vector<AnsiString> semLF = PedacosRelatorio(std::string(600, 'x'), 48);
  ASSERT_EQ(semLF.size(), 2u);
  EXPECT_EQ(semLF[0].size(), 480u);
  EXPECT_EQ(semLF[1].size(), 120u);

  // 1000 bytes of 48-column lines: the first cut at 490 (ten whole lines).
  std::string linhas;
  for (int i = 0; i < 20; ++i) linhas += std::string(48, 'a') + "\n";
  linhas += std::string(19, 'b') + "\n";
  ASSERT_EQ(linhas.size(), 1000u);
  const std::vector<AnsiString> p = PedacosRelatorio(linhas, 48);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_LE(p[0].size(), 512u);
  EXPECT_EQ(p[0].back(), '\n') << "o corte cai numa quebra de linha";
  EXPECT_EQ(p[0] + p[1], linhas);
}

TEST_F(EscECFDocumentos, RelatorioLongoEmDoisComandos) {
  Ativar("DARUMA");
  std::string texto;
  for (int i = 0; i < 20; ++i) texto += std::string(48, static_cast<char>('a' + i)) + "\n";
  texto += std::string(19, 'z') + "\n";
  d->LinhaRelatorioGerencial(texto, 0);
  const auto q = imp.QuadrosDe(9);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_LE(q[0].Texto.size(), 513u);
  std::string enviado;
  for (const auto& k : q) enviado += k.Texto.substr(0, k.Texto.size() - 1);
  texto.back() = '\0';  // the final LF of a wrapped text goes as NUL
  EXPECT_EQ(enviado, texto);

  // ESC LF survives the wrapping; a Bematech gets it as a plain LF.
  const std::string ESC(1, '\x1B');
  imp.Limpar();
  d->LinhaRelatorioGerencial("a" + ESC + "\nb", 0);
  EXPECT_EQ(imp.QuadrosDe(9)[0].Texto, "a" + ESC + "\nb" + std::string(1, '\0') + "|");
  d->Desativar();
  Ativar("BEMATECH");
  d->LinhaRelatorioGerencial("a" + ESC + "\nb", 0);
  EXPECT_EQ(imp.QuadrosDe(9)[0].Texto.substr(0, 3), "a\nb");
}

TEST_F(EscECFDocumentos, SangriaComDezLinhasEnviaOito) {
  Ativar();
  std::string obs;
  for (int i = 1; i <= 10; ++i) obs += "linha " + std::to_string(i) + "\n";
  d->Sangria(12.34, obs, "", "", 0);
  const auto q = imp.QuadrosDe(23);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].Params[0], "2");
  EXPECT_EQ(q[0].Params[1], "1234");
  const std::string& o = q[0].Params[2];
  EXPECT_EQ(std::count(o.begin(), o.end(), '\n'), 7);
  EXPECT_EQ(o.back(), '\0');
  EXPECT_EQ(o.find("linha 9"), std::string::npos);
  d->Suprimento(1, "", "", "", 0);
  EXPECT_EQ(imp.QuadrosDe(23)[1].Params[0], "1");
}

TEST_F(EscECFDocumentos, ReducaoZERecuperacoes) {
  Ativar();
  std::atomic<int> tempoDaZ{0};
  imp.roteiro = [&](const Quadro& q) {
    if (q.CMD == 21) tempoDaZ = d->GetTimeOut();
    return imp.Padrao(q);
  };
  d->ReducaoZ(0);
  auto z = imp.QuadrosDe(21);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].Params, (std::vector<std::string>{"", "", "0"}));
  EXPECT_GE(tempoDaZ, 120);
  EXPECT_EQ(d->GetTimeOut(), 2) << "o tempo do comando não fica na porta";

  // A clock refusal: again without date and time.
  imp.Limpar();
  Recusar(21, 13, 3, 1);
  d->ReducaoZ(EncodeDateTime(2026, 12, 18, 23, 0, 0, 0));
  z = imp.QuadrosDe(21);
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0].Params, (std::vector<std::string>{"18122026", "230000", "0"}));
  EXPECT_EQ(z[1].Params, (std::vector<std::string>{"", "", "0"}));

  // An open coupon: cancelled, then the Z again.
  imp.Limpar();
  Recusar(21, 5, 1, 1);
  d->ReducaoZ(0);
  ASSERT_GE(imp.Quadros().size(), 3u);
  EXPECT_EQ(imp.Quadros()[0].CMD, 21);
  EXPECT_EQ(imp.Quadros()[1].CMD, 31);
  EXPECT_EQ(imp.Quadros()[2].CMD, 21);

  // The repeated Z refused the same way: raised, not repeated again.
  imp.Limpar();
  Recusar(21, 13, 3, 10);
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->ReducaoZ(0); }).find("Categoria: 13-"), std::string::npos);
  EXPECT_EQ(imp.QuadrosDe(21).size(), 2u);
}

TEST_F(EscECFDocumentos, OperadorEPAF) {
  imp.Registro("99|05", "0|1|MARIA|");
  Ativar("BEMATECH");
  d->IdentificaOperador("MARIA");
  EXPECT_TRUE(imp.QuadrosDe(154).empty()) << "o nome já está na impressora";
  d->IdentificaOperador("JOSE DA SILVA SAURO JUNIOR");
  EXPECT_EQ(imp.QuadrosDe(154)[0].Params[0], "JOSE DA SILVA SAURO") << "20 caracteres, sem o branco final";

  const std::string md5(32, 'F');
  d->IdentificaPAF("PAF 1.0", md5);
  const std::string esperado = md5 + std::string(16, ' ') + " PAF 1.0";
  EXPECT_EQ(d->GetPAF(), esperado);
  EXPECT_EQ(imp.QuadrosDe(24)[0].Params[0], esperado);
}

TEST_F(EscECFDocumentos, MemoriaFiscalEXML) {
  Ativar();
  d->LeituraMemoriaFiscal(10, 12, true);
  EXPECT_EQ(imp.QuadrosDe(22)[0].Params, (std::vector<std::string>{"0", "2", "2", "10", "12"}));
  d->LeituraMemoriaFiscal(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), false);
  EXPECT_EQ(imp.QuadrosDe(22)[1].Params, (std::vector<std::string>{"0", "1", "1", "01122026", "18122026"}));

  imp.roteiro = [](const Quadro& q) {
    Atendimento a;
    if (q.CMD == 22 || q.CMD == 150) {
      a.AoStatus = {{"<a>um\r\ndo|", 0, Ret(0)}, {"is</a>|", 0, Ret(1)}};
      return a;
    }
    return a;
  };
  TStringList linhas;
  d->LeituraMemoriaFiscalSerial(10, 12, linhas, false);
  EXPECT_EQ(linhas.Lines, (std::vector<std::string>{"<a>um", "dois</a>"}));
  EXPECT_EQ(d->CapturaXMLCupom("1", "2", 0), "<a>um\r\ndois</a>");
  EXPECT_EQ(imp.QuadrosDe(150)[0].Params, (std::vector<std::string>{"0", "1", "2"}));
}

// The reduction the printer's register 17 no longer holds, read off the
// fiscal-memory reading a Bematech returns.
TEST_F(EscECFDocumentos, DadosDaReducaoZPelaMemoriaFiscalNumBematech) {
  imp.Registro("1|4", "4|12|");
  imp.Registro("5|0", "01|T|1800|0|");
  imp.Registro("8|0", "17122026|0|000300|9876543|");
  imp.Registro("17|12", Campos({"11", "16122026", "17122026010203"}));
  auto metade = [](const std::string& s) { return s + std::string(24 - s.size(), ' '); };
  const std::string leitura = std::string("            LEITURA DA MEMORIA FISCAL\r\n") +
                              "CRZ  CRO  COO\r\n" + "0011       002  000000300  16/12/2026\r\n" +
                              "0012       003  000000400  17/12/2026         \r\n" + "----\r\n" +
                              "000005 1.234,56\r\n" + metade("DT=1,00") + metade("T18,00%=40,00") + "\r\n" +
                              metade("F1=2,50") + metade("CT=0,50") + "\r\n" + std::string(48, '-') + "\r\n" +
                              metade("DS=9,99") + "\r\n";
  Ativar("BEMATECH");
  imp.roteiro = [&](const Quadro& q) {
    if (q.CMD == 22) {
      Atendimento a;
      a.AoStatus.push_back({leitura + "|"});
      return a;
    }
    return imp.Padrao(q);
  };
  d->GetDadosUltimaReducaoZ();
  EXPECT_EQ(imp.QuadrosDe(22)[0].Params, (std::vector<std::string>{"1", "1", "2", "12", "12"}));
  TVURuECFDadosRZ& rz = d->DadosReducaoZClass();
  EXPECT_EQ(rz.CRZ, 12);
  EXPECT_EQ(rz.CRO, 3);
  EXPECT_EQ(rz.COO, 400);
  EXPECT_DOUBLE_EQ(rz.GetDataDoMovimento(), EncodeDate(2026, 12, 17));
  EXPECT_EQ(rz.CFC, 5);
  EXPECT_DOUBLE_EQ(rz.ValorVendaBruta, 1234.56);
  EXPECT_DOUBLE_EQ(rz.DescontoICMS, 1.00);
  EXPECT_DOUBLE_EQ(rz.CancelamentoICMS, 0.50);
  EXPECT_DOUBLE_EQ(rz.SubstituicaoTributariaICMS, 2.50);
  EXPECT_DOUBLE_EQ(rz.DescontoISSQN, -1) << "após a linha tracejada nada é lido";
  ASSERT_EQ(rz.TodasAliquotas().Count(), 1);
  EXPECT_DOUBLE_EQ(rz.TodasAliquotas()[0]->Total, 40.00);
  EXPECT_DOUBLE_EQ(rz.ValorGrandeTotal, 98765.43);
}

// A block tag that is no barcode leaves its content to the maker's function
// (the content itself); its control bytes go out escaped, but on a Daruma.
TEST_F(EscECFDocumentos, TagsDeCodigoDeBarrasEscapadas) {
  const std::string ESC(1, '\x1B');
  const AnsiString bloco = std::string("A\nB\rC") + '\0';
  struct Caso {
    std::string marca;
    AnsiString esperado;
  };
  for (const Caso& k : {Caso{"BEMATECH", "A" + ESC + "\nB\rC" + ESC + '\0'},
                        Caso{"EPSON", "A" + ESC + "\nB" + ESC + "\rC" + ESC + '\0'}, Caso{"DARUMA", bloco}}) {
    Ativar(k.marca);
    EXPECT_EQ(d->TraduzirTagBloco("<ad>", bloco), k.esperado) << k.marca;
    d->Desativar();
  }
}

// The tags speak the maker's sequences: Bematech's formatting and barcodes
// (each LF of the barcode sent as ESC LF), Epson's attribute byte and its
// code 128 with "{B" before the data.
TEST_F(EscECFDocumentos, TagsPelasFuncoesDoFabricante) {
  const std::string ESC(1, '\x1B');
  Ativar("BEMATECH");
  EXPECT_EQ(d->TraduzirTag("<e>"), ConverteTagFormatacao("<e>"));
  EXPECT_FALSE(d->TraduzirTag("<e>").empty());
  const AnsiString bruto = ConverteTagCodBarras("<ean13>", "789123456789", *d);
  ASSERT_FALSE(bruto.empty());
  AnsiString escapado;
  for (const char c : bruto) {
    if (c == '\0' || c == '\n') escapado += ESC;
    escapado += c;
  }
  EXPECT_EQ(d->TraduzirTagBloco("<ean13>", "789123456789"), escapado);
  d->Desativar();

  Ativar("EPSON");
  EXPECT_EQ(d->TraduzirTag("<n>"), ESC + '\x01');
  EXPECT_EQ(d->TraduzirTag("</n>"), ESC + std::string(1, '\0'));
  EXPECT_NE(d->TraduzirTagBloco("<code128>", "ABC").find("{BABC"), std::string::npos);
  d->Desativar();

  // A Daruma barcode in its ESC/ECF form, left as the Daruma function built it.
  Ativar("DARUMA");
  EXPECT_EQ(d->TraduzirTag("<e>"), TraduzTagFormatacaoDaruma("<e>"));
  const AnsiString daruma = TraduzTagBlocoDaruma("<ean13>", "789123456789", TVURuECFConfigBarras(), true);
  ASSERT_NE(daruma, "789123456789");
  EXPECT_EQ(d->TraduzirTagBloco("<ean13>", "789123456789"), daruma);
  d->Desativar();
}

// ---- Memory files through the maker's driver ----

TEST_F(EscECFDocumentos, ArquivosPeloDriverDoFabricante) {
  // A brand without a maker's driver: not implemented, the port left open.
  Ativar("GENERICA");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->EspelhoMFD_DLL(1, 2, "x.txt", {}); }),
            NaoImplementado("EspelhoMFD_DLL", "GENERICA"));
  EXPECT_TRUE(dono.device.GetAtivo());
  EXPECT_TRUE(d->GetAtivo());

  // A maker's driver that fails (here its library is missing, or the model
  // is not its own): the failure comes after the port was given back (name
  // and parameters, speed included) and this driver is active.
  struct Caso {
    std::string marca, modelo;
  };
  for (const Caso& k : {Caso{"EPSON", "Epson"}, Caso{"DARUMA", "Daruma"}, Caso{"BEMATECH", "Bematech"}}) {
    d->Desativar();
    dono.device.SetBaud(19200);
    Ativar(k.marca);
    const std::string antes = dono.device.GetParamsString();
    const std::string erro = ErroDe<Exception>([&] { d->ArquivoMFD_DLL(1, 2, "x.txt", {}, finMFD, tpcCOO); });
    EXPECT_NE(erro, "(nada)") << k.marca;
    EXPECT_EQ(dono.device.GetPorta(), pty.Caminho()) << k.marca;
    EXPECT_EQ(dono.device.GetParamsString(), antes) << k.marca;
    EXPECT_EQ(dono.device.GetBaud(), 19200) << k.marca;
    EXPECT_TRUE(d->GetAtivo()) << k.marca;
    EXPECT_EQ(d->GetModeloStr(), k.marca) << "identificado de novo";
  }
}

}  // namespace escecf_teste
