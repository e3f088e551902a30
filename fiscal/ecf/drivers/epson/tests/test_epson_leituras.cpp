// The Epson driver's readings on the scripted printer: the cached replies,
// the state from the status bits, the last document and the last Z.

#include <gtest/gtest.h>

#include "EpsonTeste.h"
#include "VURuPlataforma.h"

namespace epson_teste::leituras {

using EpsonLeituras = EpsonPty;

TEST_F(EpsonLeituras, ContadoresDeUmaSoLeituraAteLimparOCache) {
  Ativar();
  imp.Define("0907", {{"000123", "0045", "002", "", "", "", "", "000077"}});
  EXPECT_EQ(d->GetNumCupom(), "000123");
  EXPECT_EQ(d->GetNumCCF(), "000077");
  EXPECT_EQ(d->GetNumCRZ(), "0045");
  EXPECT_EQ(imp.Contar("0907"), 1);
  d->LimpaCache(false);
  EXPECT_EQ(d->GetNumCupom(), "000123");
  EXPECT_EQ(imp.Contar("0907"), 2);
}

// A command that may move the counters drops the cached ones before it goes,
// and so does any failure: after a refused item (the printer may have
// cancelled the coupon meanwhile) the counters are the printer's of now.
TEST_F(EpsonLeituras, ContadoresLidosDeNovoDepoisDeUmComandoQueOsMudaOuDeUmaFalha) {
  Ativar();
  imp.Define("0907", {{"000100"}});
  EXPECT_EQ(d->GetNumCupom(), "000100");
  for (const char* item : {"0A02", "0A12"}) imp.Define(item, Resp{{}, "0104"});
  EXPECT_THROW(d->VendeItem("1", "ITEM", "01", 1, 10, 0, "UN", "%", "D", 0), EVURuECFErro);
  imp.Define("0907", {{"000101"}});
  EXPECT_EQ(d->GetNumCupom(), "000101");
  EXPECT_EQ(imp.Contar("0907"), 2);
  // A reading between two readings leaves them cached.
  imp.Define("0502", {{"18122026", "090000"}});
  d->GetDataHora();
  EXPECT_EQ(d->GetNumCupom(), "000101");
  EXPECT_EQ(imp.Contar("0907"), 2);
  // A command that changes the printer drops them before it goes, whatever
  // its reply.
  imp.Define("0A20", Resp{{}});
  imp.Define("0907", {{"000102"}});
  d->EnviaComando(AnsiString("0A20") + kFS + "0000");
  EXPECT_EQ(d->GetNumCupom(), "000102");
}

TEST_F(EpsonLeituras, TotaisEmCentesimosEIdentidade) {
  Ativar();
  std::vector<std::string> t(21, "0");
  t[0] = "123456";
  t[14] = "250";
  imp.Define("0906", {t});
  imp.Define("0507", {{" CLICHE ", "", "", "", "", " 12.345.678/0001-90 ", "IE1", "IM1", "001", "LJ-0a7", "", " ANA "}});
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 1234.56);
  EXPECT_DOUBLE_EQ(d->GetTotalTroco(), 2.5);
  EXPECT_EQ(imp.Contar("0906"), 1);
  EXPECT_EQ(d->GetNumLoja(), "07");
  EXPECT_EQ(d->GetCNPJ(), "12.345.678/0001-90");
  EXPECT_EQ(d->GetUsuarioAtual(), "ANA");
  EXPECT_EQ(d->GetNumECF(), "001");
  EXPECT_EQ(imp.Contar("0507"), 1);
}

struct CasoEstado {
  int statusFiscal;
  std::string campo0810;
  std::string campo10;  // 0A0A's field 10, inside a coupon
  TVURuECFEstado estado;
};

TEST_F(EpsonLeituras, EstadoPelosBitsDoStatusFiscal) {
  Ativar();
  const CasoEstado casos[] = {
      {0x4000, "", "", estDesconhecido},   // bits 15 and 14 not both set
      {0xC000, "", "", estLivre},
      {0xC000, "2", "", estBloqueada},
      {0xC000, "3", "", estRequerX},
      {0xC000, "4", "", estRequerZ},
      {0xC001, "", "1", estVenda},
      {0xC001, "", "2", estPagamento},
      {0xC008, "", "", estNaoFiscal},
      {0xC002, "", "", estRelatorio},
      {0xC003, "", "", estRelatorio},
      {0xC004, "", "", estRelatorio},
      {0xC005, "", "", estDesconhecido},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.statusFiscal);
    imp.Define("0810", Resp{{c.campo0810}, "0000", c.statusFiscal});
    std::vector<std::string> pagamento(11, "");
    pagamento[10] = c.campo10;
    imp.Define("0A0A", {pagamento});
    imp.Limpar();
    EXPECT_EQ(d->GetEstado(), c.estado);
    // 0A0A only inside a coupon.
    EXPECT_EQ(imp.Contar("0A0A"), c.statusFiscal == 0xC001 ? 1 : 0);
  }
  imp.Define("0810", Resp{{}, "0106"});
  EXPECT_EQ(d->GetEstado(), estDesconhecido);
  d->Desativar();
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
}

TEST_F(EpsonLeituras, TipoDoUltimoDocumento) {
  Ativar();
  const std::pair<const char*, TVURuECFTipoDocumento> casos[] = {
      {"29", docRG}, {"14", docRG}, {"4", docNenhum}, {"1", docCF}, {"2", docRZ}, {"27", docCCD}};
  for (const auto& [codigo, tipo] : casos) {
    imp.Define("0908", {{codigo}});
    EXPECT_EQ(d->GetTipoUltimoDocumento(), tipo) << codigo;
  }
  // A garbled type is an invalid reply: what the last document was is unknown.
  imp.Define("0908", {{"x"}});
  EXPECT_THROW(d->GetTipoUltimoDocumento(), EVURuECFRespostaInvalida);
}

TEST_F(EpsonLeituras, RecusasQueViramValores) {
  Ativar();
  imp.Define("0810", {{""}});
  imp.Define("0A03", Resp{{}, "0A13"});
  imp.Define("0A0A", Resp{{}, "0202"});
  imp.Define("0903", Resp{{}, "0102"});
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 0);
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 0);
  EXPECT_EQ(d->GetNumUltItem(), 0);
  // Any other refusal reaches the caller.
  imp.Define("0903", Resp{{}, "0101"});
  EXPECT_EQ(ErroDe<EVURuECFEpsonRecusa>([&] { d->GetNumUltItem(); }),
            "Erro retornado pela Impressora: Epson\r\n\r\nErro: 0101 - Comando inválido para estado atual.");
  // A subtotal once read is kept as a named value: no further command.
  imp.Define("0A03", {{"1050"}});
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 10.5);
  imp.Limpar();
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 10.5);
  EXPECT_TRUE(imp.Comandos().empty());
}

// The data of a Z: fields in hundredths, rate pairs matched against the
// loaded rates, and the movement date of a Z made the same day.
TEST_F(EpsonLeituras, DadosDaUltimaReducaoZDoMesmoDia) {
  Ativar();
  imp.Define("0542", {{"T01", "1800", "0", "S01", "500", "0"}});
  imp.Define("080A", {{"18122026", "090000", "", "", "", "", "", "100"}});
  imp.Define("0810", {{""}});
  imp.Define("0907", {{"000100", "0045"}});
  std::vector<std::string> z(25, "0");
  z[0] = "45";
  z[1] = "000099";
  z[3] = "10000";
  z[22] = "18122026";
  z[23] = "020000";
  z[24] = "99999";
  auto icms = z;
  icms.insert(icms.end(), {"1800", "6000", "1200", "100"});  // 12% is not loaded: skipped
  auto iss = z;
  iss.insert(iss.end(), {"500", "700"});
  imp.Define("090D", {icms});
  imp.Define("090D/0001", {iss});
  const std::string texto = d->GetDadosUltimaReducaoZ();
  const TVURuECFDadosRZ& dz = d->DadosReducaoZClass();
  EXPECT_EQ(dz.CRZ, 45);
  EXPECT_EQ(dz.COO, 99);
  EXPECT_DOUBLE_EQ(dz.ValorVendaBruta, 100);
  EXPECT_DOUBLE_EQ(dz.ValorGrandeTotal, 999.99);
  EXPECT_DOUBLE_EQ(dz.DataHoraEmissao, EncodeDateTime(2026, 12, 18, 2, 0, 0, 0));
  EXPECT_DOUBLE_EQ(dz.GetDataDoMovimento(), EncodeDate(2026, 12, 17));
  ASSERT_EQ(dz.ICMS().Count(), 1);
  EXPECT_DOUBLE_EQ(dz.ICMS()[0]->Total, 60);
  ASSERT_EQ(dz.ISSQN().Count(), 1);
  EXPECT_DOUBLE_EQ(dz.ISSQN()[0]->Total, 7);
  const auto p = imp.Pedidos();
  int n090D = 0;
  for (const auto& c : p)
    if (c.comando.rfind("090D", 0) == 0) {
      ++n090D;
      EXPECT_EQ(c.params, std::vector<std::string>{"0045"});
    }
  EXPECT_EQ(n090D, 2);
  EXPECT_FALSE(texto.empty());
}

TEST_F(EpsonLeituras, ZDeOutroDiaDaSuaPropriaDataEBloqueadaMantemOMovimento) {
  Ativar();
  imp.Define("0542", {{}});
  imp.Define("080A", {{"18122026", "090000"}});
  imp.Define("0907", {{"000100", "0045"}});
  std::vector<std::string> z(25, "0");
  z[22] = "16122026";
  z[23] = "230000";
  imp.Define("090D", {z});
  imp.Define("090D/0001", {z});
  imp.Define("0810", {{""}});
  d->GetDadosUltimaReducaoZ();
  EXPECT_DOUBLE_EQ(d->DadosReducaoZClass().GetDataDoMovimento(), EncodeDate(2026, 12, 16));
  imp.Define("0810", {{"2"}});
  d->GetDadosUltimaReducaoZ();
  EXPECT_DOUBLE_EQ(d->DadosReducaoZClass().GetDataDoMovimento(), EncodeDate(2026, 12, 18));
}

}  // namespace epson_teste::leituras
