// Non-fiscal vouchers, reports, X and Z and the printer's other commands of
// the Bematech driver on the scripted printer; the tag translations as a table.

#include <gtest/gtest.h>

#include "ImpressoraBematech.h"
#include "VURuECF.h"
#include "VURuECFBematechTags.h"
#include "VURuPlataforma.h"

using namespace bematech_teste;

namespace {

class BematechNaoFiscal : public BematechPty {};

TEST_F(BematechNaoFiscal, ComprovanteDoESCNumComandoSoQuandoInteiro) {
  PrinterESC(impressora);
  impressora.registros[32] = Bytes(1925, 2, "DINHEIRO");
  Ativar();
  d->AbreNaoFiscal("", "", "");
  d->RegistraItemNaoFiscal("01", 10, "");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->RegistraItemNaoFiscal("02", 1, ""); }),
            "Essa versão de ECF apenas permite o registro de 1 Item não Fiscal");
  d->SubtotalizaNaoFiscal(-2, "");
  d->EfetuaPagamentoNaoFiscal("01", 8, "", false);
  d->FechaNaoFiscal("", 0);
  auto pedidos = pty.PedidosInteiros();
  ASSERT_GE(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[pedidos.size() - 2], Q("\x19" "01" "00000000000800" + P("DINHEIRO", 16)));
  EXPECT_EQ(pedidos.back(), Status());

  // A voucher the printer would not print is refused, nothing goes out.
  struct Caso {
    double desconto;
    bool pagamento;
    std::string erro;
  } casos[] = {{0, false, "Comprovante não fiscal não impresso: falta a forma de pagamento"},
               {-10, true, "Comprovante não fiscal não impresso: falta um valor acima de zero"}};
  for (const auto& c : casos) {
    pty.LimparPedidos();
    d->AbreNaoFiscal("", "", "");
    d->RegistraItemNaoFiscal("01", 10, "");
    d->SubtotalizaNaoFiscal(c.desconto, "");
    if (c.pagamento) d->EfetuaPagamentoNaoFiscal("01", 10, "", false);
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->FechaNaoFiscal("", 0); }), c.erro);
    EXPECT_TRUE(pty.PedidosInteiros().empty());
  }
}

TEST_F(BematechNaoFiscal, SangriaESuprimentoPeloComponente) {
  struct Caso {
    bool fs;
    std::vector<std::string> esperado;
  } casos[] = {
      {true, {"M", "N2900000000001000", "Oa00000000000000", "H0100000000001000", "\"\n"}},
      {false, {"\x19SU00000000001000" + P("DINHEIRO", 16)}},
  };
  for (const auto& c : casos) {
    impressora.Mudar([&](Impressora& p) {
      c.fs ? PrinterFS(p) : PrinterESC(p);
      p.registros[49] = Bytes(620, 1, "DINHEIRO");
      p.registros[32] = Bytes(1925, 2, "DINHEIRO");
      p.dados['G'] = BCD("0001");
    });
    TVURuECF ecf;
    ecf.SetModelo(ecfBematech);
    ecf.SetPorta(pty.Caminho());
    ecf.SetTimeOut(1);
    ecf.SetReTentar(false);
    ecf.ECF()->IntervaloAposComando = 0;
    ecf.Ativar();
    pty.LimparPedidos();
    if (c.fs)
      ecf.Sangria(10, "", "Sangria", "DINHEIRO");
    else
      ecf.Suprimento(10, "", "Suprimento", "DINHEIRO");
    EXPECT_EQ(Comandos(pty.PedidosInteiros(), "MNOH\"\x19"), c.esperado) << c.fs;
  }
}

TEST_F(BematechNaoFiscal, RelatoriosXZEComandosDaImpressora) {
  PrinterFS(impressora);
  impressora.registros[51] = Bytes(570, 19 * 2 + 3, "VENDAS");  // report 03
  Ativar();
  d->AbreRelatorioGerencial(0);
  d->AbreRelatorioGerencial(3);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreRelatorioGerencial(7); }),
            "Relatório Gerencial: 07 não foi cadastrado.");
  d->FechaRelatorio();
  d->LeituraX();
  d->ReducaoZ(0);
  d->ReducaoZ(EncodeDateTime(2026, 12, 18, 23, 59, 30, 0));
  d->AbreGaveta();
  d->MudaArredondamento(true);
  d->IdentificaPAF("QUORVI 1.0", "0123456789ABCDEF");
  EXPECT_EQ(d->GetPAF(), P("0123456789ABCDEF", 42) + P("QUORVI 1.0", 42));
  EXPECT_EQ(Comandos(pty.PedidosInteiros(), "\x14S\x15\x06\x05\x16'>"),
            (std::vector<std::string>{"\x14", "S03", "\x15", "\x06", "\x05", "\x05" "181226235930", "\x16" "d",
                                      "'\x01", ">@" + d->GetPAF()}));
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ImpactoAgulhas(2); }),
            "Comando para aumentar o impacto das agulhas não disponível neste modelo de ECF.");
}

// A thermal report goes in pieces of at most 620 characters, each ending at
// a line end, each with a time-out of its lines divided by four.
TEST_F(BematechNaoFiscal, RelatorioTermicoEmPedacosAteFimDeLinha) {
  PrinterFS(impressora);
  Ativar();
  std::vector<int> timeOuts;
  d->OnAguardandoRespostaChange = [&](TVURuECFClass* D) {
    if (D->GetAguardandoResposta()) timeOuts.push_back(D->GetTimeOut());
  };
  d->SetTimeOut(1);
  std::string texto;
  for (int i = 0; i < 100; ++i) texto += std::string(47, static_cast<char>('A' + i % 26)) + "|\n";
  d->LinhaRelatorioGerencial(texto, 0);
  const auto pedacos = Comandos(pty.PedidosInteiros(), "\x14");
  std::string junto;
  for (const auto& p : pedacos) {
    EXPECT_LE(p.size() - 1, 620u);
    EXPECT_EQ(p.back(), '\n');
    junto += p.substr(1);
  }
  EXPECT_EQ(junto, texto);
  EXPECT_EQ(pedacos.size(), 9u);  // 12 lines of 49 characters a piece
  ASSERT_EQ(timeOuts.size(), pedacos.size());
  EXPECT_EQ(timeOuts.front(), 3);
  EXPECT_EQ(timeOuts.back(), 1);  // the last 4 lines: the port's own second
  // Pieces of more than three lines wait for the printing to end.
  const auto quadros = pty.PedidosInteiros();
  EXPECT_EQ(std::count(quadros.begin(), quadros.end(), Status()), 9);
}

TEST_F(BematechNaoFiscal, LeituraXSerialECorteComRecuoParaAvancoDeLinhas) {
  PrinterFS(impressora);
  impressora.registros[65] = "\x02";  // a report is open
  impressora.gancho = [](const std::string& c, bool) -> std::optional<Resposta> {
    if (c == "E") {
      Resposta r;
      r.bruta = std::string(4, '\0') + "LEITURA X\r\nTOTAL 10,00\r\n" + "\x03";
      return r;
    }
    // No cutter: the cut sequence is an unknown command.
    if (c == "\x14\x1bm\n") return Resposta{6, "", 0x04, 0, 1};
    return std::nullopt;
  };
  Ativar();
  TStringList linhas;
  d->LeituraXSerial(linhas);
  ASSERT_EQ(linhas.Count(), 2);
  EXPECT_EQ(linhas[0], "LEITURA X");
  EXPECT_EQ(linhas[1], "TOTAL 10,00");
  pty.LimparPedidos();
  d->CortaPapel(true);
  EXPECT_EQ(Comandos(pty.PedidosInteiros(), "\x14"), (std::vector<std::string>{"\x14\x1bm\n", "\x14\n\n\n"}));
}

TEST_F(BematechNaoFiscal, VinculadoLongoRecusadoAbreOCurto) {
  PrinterFS(impressora);
  impressora.registros[49] = Bytes(620, 17, "CARTAO");  // form 02
  impressora.gancho = [](const std::string& c, bool) -> std::optional<Resposta> {
    if (c.size() > 17 && c[0] == 'B') return Resposta{6, "", 0x01, 0, 3};
    return std::nullopt;
  };
  Ativar();
  d->AbreCupomVinculado("123", "02", "", 25.5);
  EXPECT_EQ(Comandos(pty.PedidosInteiros(), "B"),
            (std::vector<std::string>{"B" + P("CARTAO", 16) + "00000000002550" + "000123", "B" + P("CARTAO", 16)}));
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreCupomVinculado("1", "09", "", 1); }),
            "Forma de Pagamento: 09 não foi cadastrada.");
}

TEST_F(BematechNaoFiscal, ImpactoDasAgulhasNoESC) {
  PrinterESC(impressora);
  Ativar();
  d->ImpactoAgulhas(5);
  d->ImpactoAgulhas(0);
  EXPECT_EQ(Comandos(pty.PedidosInteiros(), "|"), (std::vector<std::string>{"|3", "|1"}));
}

TEST_F(BematechNaoFiscal, TagsDeFormatacaoECodigoDeBarras) {
  PrinterFS(impressora);
  Ativar();
  const std::string GS(1, 29);
  auto seq = [&](char tipo, const std::string& codigo) {
    return GS + "w\x02" + GS + "h\x32" + GS + "k\x84" + std::string(2, '\0') + GS + "H" + std::string(1, '\0') + GS +
           "k" + tipo + static_cast<char>(codigo.size()) + codigo;
  };
  struct Caso {
    std::string tag, conteudo, esperado;
  } casos[] = {
      {"<ean13>", "789", seq('C', "000000000789")}, {"<code39>", "ABC", seq('E', "*ABC*")},
      {"<ean8>", "123456789", seq('D', "1234567")}, {"<b>", "texto", "texto"},
  };
  for (const auto& c : casos) EXPECT_EQ(d->TraduzirTagBloco(c.tag, c.conteudo), c.esperado) << c.tag;
  EXPECT_EQ(d->TraduzirTag("<n>"), "\x1b" "E");
  EXPECT_EQ(d->TraduzirTag("</s>"), std::string("\x1b-\0", 3));
  EXPECT_EQ(d->TraduzirTag("<x>"), "");
  EXPECT_EQ(DelimitaCode39(" *A1* "), "*A1*");

  // The old firmware prints no Code 39.
  d->Desativar();
  impressora.Mudar([](Impressora& p) { PrinterESC(p); });
  Ativar();
  EXPECT_EQ(d->TraduzirTagBloco("<code39>", "ABC"), "");
}

}  // namespace
