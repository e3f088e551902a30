// The Daruma documents outside the coupon on the scripted printer: Z with an
// open coupon, reports in chunks, linked vouchers, cutter, cheque, text coding.

#include <gtest/gtest.h>

#include "DarumaTeste.h"

using namespace daruma_teste;

namespace {

void MACH1(ImpressoraDaruma& p) { RoteiroMFD(p, "010063"); }
void FS700L(ImpressoraDaruma& p) { RoteiroMFD(p, "010059"); }
void FS600v10300(ImpressoraDaruma& p) {
  RoteiroMFD(p, "010053");
  p.Registro(83, "010300");
}

// Only the commands of one kind, in order.
std::vector<std::string> Com(const std::vector<std::string>& Comandos, const std::string& Inicio) {
  std::vector<std::string> r;
  for (const auto& c : Comandos)
    if (c.rfind(Inicio, 0) == 0) r.push_back(c);
  return r;
}

// A driver whose report lines are as wide as a whole chunk, so the wrapping
// leaves the test's line breaks where they are.
class TDarumaLarga : public TVURuECFDaruma {
 public:
  explicit TDarumaLarga(TComponent* AOwner) : TVURuECFDaruma(AOwner) { fpColunas = 700; }
};

using DarumaDocumentos = DarumaPty<>;
using DarumaRelatorio = DarumaPty<TDarumaLarga>;

TEST_F(DarumaDocumentos, ReducaoZComCupomAbertoCancelaUmaVez) {
  Ativa(MFD);
  impressora.Registro(46, "1");
  impressora.Registro(50, "000100");
  impressora.Registro(26, "000100");
  const TDateTime quando = EncodeDateTime(2026, 12, 18, 23, 50, 0, 0);
  const std::string z = "\x1C" "F\xEA" "181226235000";
  // Extended error 78 (coupon open): cancelled, then the reduction goes through.
  impressora.Responde(z, {RespFS(10, 78), RespFS(0)});
  d->ReducaoZ(quando);
  EXPECT_EQ(impressora.Vezes(z), 2);
  EXPECT_EQ(impressora.Vezes("\x1C" "F\xD3"), 1);

  // Refused again after the cancellation: the refusal stands, no third try.
  impressora.LimparComandos();
  impressora.Responde(z, RespFS(10, 78));
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->ReducaoZ(quando); }),
            "Erro retornado pela Impressora: Daruma\r\n\r\nDocumento sendo emitido\r\nErro estendido (078 -> CF aberto)");
  EXPECT_EQ(impressora.Vezes(z), 2);
  EXPECT_EQ(impressora.Vezes("\x1C" "F\xD3"), 1);

  // Any other refusal is raised without cancelling anything.
  impressora.LimparComandos();
  impressora.Responde(z, RespFS(22, 89));
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->ReducaoZ(quando); }), "(nada)");
  EXPECT_EQ(impressora.Vezes("\x1C" "F\xD3"), 0);
}

TEST_F(DarumaDocumentos, LeiturasXPorFamilia) {
  Ativa(MFD);
  d->LeituraX();
  EXPECT_EQ(Com(impressora.Comandos(), "\x1C" "F"), std::vector<std::string>{"\x1C" "F\xEB" "0"});
  // The serial X ends in 0xFF CR; the print-control bytes are stripped from its text.
  impressora.Responde("\x1C" "F\xEB" "1", ":LEITURA X\r\n\x1BW1TOTAL\x1BW0\r\n\xFF\r");
  TStringList linhas;
  d->LeituraXSerial(linhas);
  ASSERT_GE(linhas.Count(), 2);
  EXPECT_EQ(linhas[0], ":LEITURA X");
  EXPECT_EQ(linhas[1], "TOTAL");
  Ativa(FS345);
  d->LeituraX();
  EXPECT_EQ(Com(impressora.Comandos(), "\x1B"), std::vector<std::string>{"\x1B\xCF"});
}

TEST_F(DarumaRelatorio, RelatorioEmPedacosDe619) {
  Ativa(MFD);
  impressora.Registro(56, "4");
  // 700 characters whose last line break is at 500: 500, then the 200 left.
  std::string texto;
  for (int i = 0; i < 10; ++i) texto += std::string(49, 'a' + i) + "\n";
  texto += std::string(200, 'z');
  d->LinhaRelatorioGerencial(texto, 0);
  const auto linhas = Com(impressora.Comandos(), "\x1C" "F\xE7");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "\x1C" "F\xE7" + texto.substr(0, 500) + FF);
  // The wrapping ends the text with a line break.
  EXPECT_EQ(linhas[1], "\x1C" "F\xE7" + texto.substr(500) + "\n" + FF);
  // Short enough: one command, whatever its line breaks.
  impressora.LimparComandos();
  d->LinhaRelatorioGerencial(std::string(200, 'x'), 0);
  EXPECT_EQ(Com(impressora.Comandos(), "\x1C" "F\xE7").size(), 1u);
}

TEST_F(DarumaDocumentos, BitmapVinculadoECorte) {
  Ativa(MFD);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->FechaNaoFiscal("obs", 6); }),
            "Indice do bitmap deve ser um valor entre 1 e 5, ou 0 para nenhum.");
  EXPECT_TRUE(impressora.Comandos().empty());
  d->FechaNaoFiscal("obs", 3);
  d->FechaNaoFiscal("<ean13>789</ean13>", 3);
  const auto fecha = Com(impressora.Comandos(), "\x1C" "F\xE2");
  ASSERT_EQ(fecha.size(), 2u);
  EXPECT_EQ(fecha[0], "\x1C" "F\xE2" "\x1B" "B3obs" + FF);
  EXPECT_EQ(fecha[1], "\x1C" "F\xE2" "<ean13>789</ean13>" + FF) << "nenhum bitmap acima de um código de barras";

  // Payment form B is the MFD's form 02.
  impressora.LimparComandos();
  d->AbreCupomVinculado("123", "B", "", 10);
  EXPECT_EQ(Com(impressora.Comandos(), "\x1C" "F\xD4"),
            std::vector<std::string>{"\x1C" "F\xD4" "02" "01" "000123" "000000001000" + FF + FF + FF});

  struct Corte {
    void (*roteiro)(ImpressoraDaruma&);
    bool parcial;
    std::vector<std::string> comandos;
  } cortes[] = {
      {MACH1, true, {"\x1C" "N\xCA"}},
      {MACH1, false, {"\x1C" "N\xCA\x01"}},
      // The FS-700L feeds three lines instead.
      {FS700L, false, {}},
  };
  for (const auto& c : cortes) {
    Ativa(c.roteiro);
    impressora.Registro(113, "1");
    d->CortaPapel(c.parcial);
    EXPECT_EQ(Com(impressora.Comandos(), "\x1C" "N"), c.comandos);
  }
  EXPECT_EQ(Com(impressora.Comandos(), "\x1C" "F\xE7"), std::vector<std::string>{"\x1C" "F\xE7" "\n\n\n" + FF});
}

TEST_F(DarumaDocumentos, ChequeRecusadoPeloAvisoDeEstado) {
  Ativa(FS345);
  std::vector<TVURuECFCHQEstado> estados;
  d->OnChequeEstado = [&](TVURuECFCHQEstado e, bool& Continuar) {
    estados.push_back(e);
    if (e == chqPosicione) Continuar = false;
  };
  d->ImprimeCheque("1", 10.5, "FULANO", "CIDADE", EncodeDate(2026, 12, 18), "");
  EXPECT_EQ(estados, (std::vector<TVURuECFCHQEstado>{chqIdle, chqPosicione}));
  const auto cmds = Com(impressora.Comandos(), "\x1B");
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.back(), "\x1BmE");
  EXPECT_EQ(Com(cmds, "\x1Bv").size(), 0u);
  EXPECT_EQ(Com(cmds, "\x1B" "b"), std::vector<std::string>{"\x1B" "b001"});
  // A bank code that is no number (or wider than the field) is refused
  // before anything is sent.
  for (const std::string banco : {"ABC", "", "1234"}) {
    impressora.LimparComandos();
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->ImprimeCheque(banco, 1, "", "", EncodeDate(2026, 12, 18), ""); }),
              "Código de banco inválido: " + banco);
    EXPECT_TRUE(impressora.Comandos().empty()) << banco;
  }
}

TEST_F(DarumaDocumentos, CodificacaoDeTextoPorFirmware) {
  Ativa(FS600v10300);
  std::string resposta;
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->DecodificaTexto('C', "abc", resposta); }),
            "Versão do Firmeware da Impressora não suporta este comando ! ");
  EXPECT_TRUE(impressora.Comandos().empty());
  Ativa(MFD);
  impressora.Responde("\x1C" "F\xF4" "Vabc" + FF, RespFS(0, 0, 0, "X0AB"));
  EXPECT_FALSE(d->DecodificaTexto('V', "abc", resposta));
  EXPECT_EQ(resposta, "0");
  Ativa(FS345);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->DecodificaTexto('C', "abc", resposta); }),
            "A Impressora não suporta este comando ! ");
}

TEST_F(DarumaDocumentos, CancelaItemNaoFiscalEmTodaFamilia) {
  for (auto roteiro : {MFD, FS345, FS2000}) {
    Ativa(roteiro);
    impressora.Responde("\x1C" "F\xDD" "007", RespFS(0));
    d->CancelaItemNaoFiscal(7);
    EXPECT_EQ(impressora.Comandos(), std::vector<std::string>{"\x1C" "F\xDD" "007"}) << d->GetSubModeloECF();
  }
}

}  // namespace
