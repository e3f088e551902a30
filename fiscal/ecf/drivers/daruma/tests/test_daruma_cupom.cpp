// The Daruma sale coupon on each family, checked by the commands the scripted
// printer receives: items by family and version, discounts, subtotal,
// payments, closing and cancellations.

#include <gtest/gtest.h>

#include "DarumaTeste.h"
#include "VURuUtilTexto.h"

using namespace daruma_teste;

namespace {


using DarumaCupom = DarumaPty<>;

// The commands without the status polls of the end-of-printing wait.
std::vector<std::string> SemStatus(const std::vector<std::string>& Comandos) {
  std::vector<std::string> r;
  for (const auto& c : Comandos)
    if (c != "\x1D\x06" && c != "\x1D\xFF" && c != "\x1D\x05") r.push_back(c);
  return r;
}

TEST_F(DarumaCupom, ItemDoFS700HByteAByte) {
  Ativa(MFD);
  impressora.Padrao(RespFS(0, 0, 0, "X001X00000000700"));
  pty.LimparPedidos();
  d->VendeItem("7891", "ARROZ", "01", 2, 3.50, 0, "UN", "$", "D", -1);
  const std::string cmd = "\x1C" "F\xCF" "01" "0002000" "00000350" + std::string(12, '0') + "18" + "7891" +
                          std::string(10, ' ') + "UN " + "T" + "ARROZ" + FF;
  ASSERT_EQ(impressora.Comandos(), std::vector<std::string>{cmd});
  EXPECT_EQ(pty.PedidosInteiros(), std::vector<std::string>{QuadroDe(cmd)});
  EXPECT_EQ(d->GetNumUltItem(), 1);
  EXPECT_EQ(d->RespostasComando().FieldByName("ValorLiquido")->GetAsString(), "00000000700");
}

TEST_F(DarumaCupom, QuantidadesDoFS345PorVersao) {
  Ativa(FS345);
  struct Caso {
    double qtd;
    std::string esperado;
  } casos[] = {
      // Two decimals at most: the pinned pt-BR text, comma kept, command 0xE1.
      {1.5, "\x1B\xE1" "01" "123          000" "10000" "000002000" "0001,5" "UN" "SAL" + FF},
      // More than two: thousandths in 8 digits, command 0xDF and a 10-digit price.
      {1.2346, "\x1B\xDF" "01" "123          " "10000" "0000002000" "00001235" "UN" "SAL" + FF},
  };
  for (const auto& c : casos) {
    impressora.LimparComandos();
    d->VendeItem("123", "SAL", "01", c.qtd, 2, 0, "UN", "$", "A", -1);
    EXPECT_EQ(impressora.Comandos(), std::vector<std::string>{c.esperado}) << c.qtd;
  }
  // A 1.00 discount on 10.00 is 10 percent; a zero discount is the marker and zeros.
  impressora.LimparComandos();
  d->VendeItem("1", "A", "01", 1, 10, 1.00, "UN", "$", "D", -1);
  d->VendeItem("1", "A", "01", 1, 10, 0, "UN", "$", "D", -1);
  const auto cmds = impressora.Comandos();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].substr(4 + 16, 5), "01000");
  EXPECT_EQ(cmds[1].substr(4 + 16, 5), "00000");
}

TEST_F(DarumaCupom, VersaoAbaixoDe345RecusaQuantidadeFracionada) {
  Ativa(FS340);
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "A", "01", 1.5, 2, 0, "UN", "$", "D", -1); }),
            "Quantidade fracionária não é aceita pela impressora Daruma versão 0340");
  EXPECT_TRUE(impressora.Comandos().empty());
  d->VendeItem("1", "A", "01", 2, 2, 0, "UN", "$", "D", -1);
  ASSERT_EQ(impressora.Comandos().size(), 1u);
  EXPECT_EQ(impressora.Comandos()[0], "\x1B\xD7" "01" "1            000" "00000" "000000200" "00002" "UN" +
                                          std::string("A") + std::string(29, ' '));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "A", "01", 100000, 2, 0, "UN", "$", "D", -1); }),
            "Quantidade deve ser inferior a 99999.");
}

TEST_F(DarumaCupom, SubtotalESaldoDoMFD) {
  Ativa(MFD);
  struct Caso {
    double valor;
    std::string campo;
  } casos[] = {{-1.5, "1000000000150"}, {2, "3000000000200"}, {0, "1000000000000"}};
  impressora.Padrao(RespFS(0, 0, 0, "X000000001000"));
  for (const auto& c : casos) {
    impressora.LimparComandos();
    d->SubtotalizaCupom(c.valor, "");
    EXPECT_EQ(impressora.Comandos(), std::vector<std::string>{"\x1C" "F\xCE" + c.campo}) << c.valor;
  }
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 10.00);
  impressora.Padrao(RespFS(0, 0, 0, "X-000000000150"));
  d->EfetuaPagamento("01", 11.50, "", false, 0);
  EXPECT_EQ(d->RespostasComando().FieldByName("Saldo")->GetAsString(), "-150");
  impressora.Padrao(RespFS(0, 0, 0, "X+000000000150"));
  d->EfetuaPagamento("01", 8.50, "", false, 0);
  EXPECT_EQ(d->RespostasComando().FieldByName("Saldo")->GetAsString(), "000000000150");
}

TEST_F(DarumaCupom, CupomInteiroPorFamilia) {
  struct Familia {
    void (*roteiro)(ImpressoraDaruma&);
    std::vector<std::string> comandos;
  } familias[] = {
      {MFD,
       {"\x1C" "F\xC8" "12345678909" + FF + "ANA" + FF + "RUA A" + FF,
        "\x1C" "F\xCF" "01" "0001000" "00001000" + std::string(12, '0') + "18" "1" + std::string(13, ' ') + "UN " "T" "A" + FF,
        "\x1C" "F\xCA" "001" "100000000100",
        "\x1C" "F\xCE" "1000000000000", "\x1C" "F\xD1" "01" "000000000500" + FF,
        "\x1C" "F\xD1" "02" "000000000400" + FF, "\x1C" "F\xD2" "0" "OBRIGADO\r\n" + FF}},
      {FS345,
       {"\x1B\xC8", "\x1B\xE1" "01" "1            000" "01000" "000010000" "000001" "UN" "A" + FF,
        // The program's numeric form codes go as the letters this family indexes by.
        "\x1B\xF1" "1000000000000", "\x1B\xEF", "\x1B\xF2" "A" "000000000500" + FF, "\x1B\xF2" "B" "000000000400" + FF,
        "\x1B\xC9" + CompletarDireitaAnsi("ANA", 84) + CompletarDireitaAnsi("RUA A", 84) +
            CompletarDireitaAnsi("12345678909", 84),
        "\x1B\xF3" "OBRIGADO\r\n" + FF}},
      {FS2000,
       {"\x1B\xC8", "\x1B\xCA" "01" "1" + std::string(17, ' ') + "1000000100" "0000010000" "00001000" "UN" "A" + FF,
        "\x1B\xCE" "1000000000000", "\x1B\xEB", "\x1B\xCF" "01" "000000000500" + FF, "\x1B\xCF" "02" "000000000400" + FF,
        "\x1B\xD0" + CompletarDireitaAnsi(CompletarDireitaAnsi("12345678909", 27) + CompletarDireitaAnsi("ANA", 42) +
                                              CompletarDireitaAnsi("RUA A", 42),
                                          153),
        "\x1B\xD1" "OBRIGADO\r\n" + FF}},
  };
  for (const auto& f : familias) {
    Ativa(f.roteiro);
    if (d->MFD()) {
      // Wide enough for the closing reply's COO and net total too.
      impressora.Padrao(RespFS(0, 0, 0, "X001X00000001000" + std::string(12, ' ')));
      impressora.Responde("\x1C" "F\xCE" "1000000000000", RespFS(0, 0, 0, "X000000001000"));
      impressora.Responde("\x1C" "F\xD1" "01" "000000000500" + FF, RespFS(0, 0, 0, "X+000000000500"));
      impressora.Responde("\x1C" "F\xD1" "02" "000000000400" + FF, RespFS(0, 0, 0, "X+000000000000"));
      impressora.Registro(47, "000000001000");
    }
    d->Consumidor().AtribuiConsumidor("12345678909", "ANA", "RUA A");
    // The MFD sends the consumer when it opens; the others when they close.
    if (!d->MFD()) d->Consumidor().SetEnviado(false);
    d->AbreCupom();
    if (!d->MFD()) d->Consumidor().SetEnviado(false);
    d->VendeItem("1", "A", "01", 1, 10, 1.00, "UN", "$", "D", -1);
    d->SubtotalizaCupom(0, "");
    d->EfetuaPagamento("01", 5, "", false, 0);
    d->EfetuaPagamento("02", 4, "", false, 0);
    d->FechaCupom("OBRIGADO\n", 0);
    EXPECT_EQ(SemStatus(impressora.Comandos()), f.comandos) << d->GetSubModeloECF();
    d->Consumidor().Zera();
  }
}

TEST_F(DarumaCupom, CancelamentoDoMFDEstornaOsVinculados) {
  Ativa(MFD);
  impressora.Registro(46, "1");
  impressora.Registro(50, "000100");
  impressora.Registro(26, "000102");
  d->CancelaCupom(0);
  const std::string D6 = "\x1C" "F\xD6";
  auto estorno = [](int n) { return "\x1C" "F\xDA" + InteiroComZeros(n, 6) + "\xFF\xFF\xFF"; };
  // The first command and the cancellation wait for the printing to end (GS 0x06).
  const std::string status = "\x1D\x06";
  std::vector<std::string> esperado = {CmdRegistro(46), status, CmdRegistro(50), CmdRegistro(26), D6, estorno(102), D6,
                                       D6, estorno(101), D6, "\x1C" "F\xD3", status, CmdRegistro(56)};
  EXPECT_EQ(impressora.Comandos(), esperado);

  // A reversal the printer refuses ends the reversals; the cancellation still goes.
  impressora.LimparComandos();
  impressora.Responde(estorno(102), RespFS(16));
  d->CancelaCupom(0);
  esperado = {CmdRegistro(46), status, CmdRegistro(50), CmdRegistro(26), D6, estorno(102), "\x1C" "F\xD3", status,
              CmdRegistro(56)};
  EXPECT_EQ(impressora.Comandos(), esperado);

  impressora.Registro(46, "0");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->CancelaCupom(0); }), "Não existe documento para cancelar.");
}

TEST_F(DarumaCupom, FamiliasAntigasRecusamOQueNaoTem) {
  Ativa(FS345);
  const std::string modelo = "Daruma";
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->EstornaPagamento("01", "02", 1, ""); }),
            NaoImplementado("EstornaPagamento", modelo));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->CancelaItemVendidoParcial(1, 1); }),
            NaoImplementado("CancelaItemVendidoParcial", modelo));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->CancelaDescontoAcrescimoItem(1, "D"); }),
            NaoImplementado("CancelaDescontoAcrescimoItem", modelo));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->CancelaDescontoAcrescimoSubTotal('D'); }),
            NaoImplementado("CancelaDescontoAcrescimoSubTotal", modelo));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->DescontoAcrescimoItemAnterior(1, "D", "$", 1); }),
            NaoImplementado("DescontoAcrescimoItemAnterior", modelo));
  TStringList linhas;
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->LeituraXSerial(linhas); }), NaoImplementado("LeituraXSerial", modelo));
  EXPECT_TRUE(impressora.Comandos().empty());
  Ativa(FS2000);
  EXPECT_EQ(d->GetTotalPago(), 0) << "antes de qualquer subtotal";
}

}  // namespace
