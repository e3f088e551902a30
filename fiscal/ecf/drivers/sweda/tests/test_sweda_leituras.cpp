// The Sweda driver's readings on the scripted printer: counters and totals
// cut from the register replies, the owner's records, a reading sent in
// parts, and the status as the contract's Estado.

#include <gtest/gtest.h>

#include <chrono>

#include "ImpressoraSweda.h"

using Relogio = std::chrono::steady_clock;

namespace sweda_teste {

class SwedaLeituras : public SwedaNaPorta {};

TEST_F(SwedaLeituras, ContadoresETotais) {
  Preparar('C', "1.2");
  impressora->Roteiro("271", {Registro('C', '1', {{8, "181226"}, {14, "0123"}, {20, "00000000001234567"},
                                                  {41, "0003"}, {45, "000000010000"}, {61, "000000000100"},
                                                  {77, "000000000050"}, {125, "C"}})});
  impressora->Roteiro("273", {Registro('C', '3', {{13, "SW1234567"}, {22, "-00000001000"}, {34, "000000000250"}})});
  impressora->Roteiro("27F", {Registro('C', 'F', {{4, "007"}, {12, "000000000075"}})});
  EXPECT_EQ(d->GetNumCRZ(), "0003");
  EXPECT_EQ(d->GetNumReducoesZRestantes(), "3690");
  EXPECT_EQ(d->GetNumCupom(), "000123");
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 12345.67);
  EXPECT_DOUBLE_EQ(d->GetVendaBruta(), 100);
  EXPECT_DOUBLE_EQ(d->GetTotalCancelamentos(), 1.5);
  EXPECT_DOUBLE_EQ(d->GetDataMovimento(), EncodeDate(2026, 12, 18));
  EXPECT_EQ(d->GetNumSerie(), "SW1234567");
  // A negative exempt total is none.
  EXPECT_DOUBLE_EQ(d->GetTotalIsencao(), 0);
  EXPECT_DOUBLE_EQ(d->GetTotalNaoTributado(), 2.5);
  EXPECT_EQ(d->GetNumECF(), "0007");
  EXPECT_DOUBLE_EQ(d->GetTotalAcrescimos(), 0.75);
  // The ECF number is read once.
  impressora->Limpar();
  EXPECT_EQ(d->GetNumECF(), "0007");
  EXPECT_TRUE(impressora->Comandos().empty());
}

TEST_F(SwedaLeituras, ContadorRelidoTresVezesQuandoARespostaNaoServe) {
  Preparar('C', "1.2");
  impressora->Roteiro("271", {".+X000}"});
  EXPECT_EQ(d->GetNumCupom(), "");
  EXPECT_EQ(impressora->Vezes("271"), 3);
  // A refused register read gives today's date for the day's movement.
  EXPECT_DOUBLE_EQ(d->GetDataMovimento(), Date());
  // Without MFD there is no GRG to ask for.
  impressora->Limpar();
  EXPECT_EQ(d->GetNumGRG(), "");
  EXPECT_TRUE(impressora->Comandos().empty());
  // A counter the reply garbles is no counter: never read as 0.
  impressora->Roteiro("271", {Registro('C', '1', {{41, "ABCD"}})});
  EXPECT_THROW(d->GetNumReducoesZRestantes(), EVURuECFRespostaInvalida);
  // Nor is a grand total with a sign: it only ever grows.
  impressora->Roteiro("271", {Registro('C', '1', {{20, "-0000000001234567"}})});
  EXPECT_THROW(d->GetGrandeTotal(), EVURuECFRespostaInvalida);
}

TEST_F(SwedaLeituras, UsuarioEIdentificacaoDoUltimoRegistroEmUso) {
  Preparar('C', "1.2");
  const std::string vazio = Registro('T', 'x', {});
  impressora->Roteiro("29H", {Registro('T', 'H', {{8, "11111111000111"}, {30, "IE-H"}})});
  impressora->Roteiro("29I", {vazio});
  impressora->Roteiro("29J", {Registro('T', 'J', {{8, "22222222000122"}, {30, "IE-J"}, {51, "IM-J"}})});
  impressora->Roteiro("29K", {vazio});
  impressora->Roteiro("29L", {vazio});
  EXPECT_EQ(d->GetUsuarioAtual(), "0003");
  EXPECT_EQ(Trim(d->GetCNPJ()), "22222222000122");
  EXPECT_EQ(Trim(d->GetIE()), "IE-J");
  EXPECT_EQ(Trim(d->GetIM()), "IM-J");
}

TEST_F(SwedaLeituras, DataHoraEEstadoPeloStatusDoDocumento) {
  Preparar('C', "1.2");
  EXPECT_DOUBLE_EQ(d->GetDataHora(), EncodeDateTime(2026, 12, 18, 14, 30, 0, 0));
  struct Caso {
    Documento doc;
    TVURuECFEstado estado;
  };
  auto doc = [](char Letra, const std::string& Nome, long Subtotal = 0, long Restante = 0, long NaoFiscal = 0,
                char X = ' ', char Dia = ' ') {
    Documento d;
    d.Letra = Letra;
    d.Nome = Nome;
    d.Subtotal = Subtotal;
    d.Restante = Restante;
    d.NaoFiscal = NaoFiscal;
    d.RequerX = X;
    d.Dia = Dia;
    return d;
  };
  const Caso casos[] = {
      {doc('C', "VENDAS"), estLivre},
      {doc('E', "VENDAS", 0, 0, 0, ' ', 'S'), estBloqueada},
      {doc('C', "VENDAS", 0, 0, 0, ' ', 'F'), estRequerZ},
      {doc('C', "VENDAS", 0, 0, 0, 'F'), estRequerX},
      {doc('N', "N.FISCAL", 0, 0, 100), estNaoFiscal},
      {doc('N', "N.FISCAL"), estRelatorio},
      {doc('X', "LEIT. X"), estRelatorio},
      {doc('V', "VENDAS", 1000, 400), estPagamento},
      {doc('V', "VENDAS", 1000, 1000), estVenda},
      {doc('V', "OUTRO"), estDesconhecido},
  };
  for (const Caso& c : casos) {
    impressora->MudaDocumento(c.doc);
    EXPECT_EQ(d->GetEstado(), c.estado) << c.doc.Letra << " " << c.doc.Nome;
  }
  // Subtotalled through this driver: in payment whatever the printer shows.
  impressora->MudaDocumento(doc('V', "VENDAS"));
  d->SubtotalizaCupom(0, "");
  EXPECT_EQ(d->GetEstado(), estPagamento);
}

// A state never reached: the wait ends at its limit, without an error.
TEST_F(SwedaLeituras, EsperaPorEstadoTerminaNoLimite) {
  Preparar('C', "1.2");
  const auto inicio = Relogio::now();
  d->AguardaEstado({estRequerZ}, 500);
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(500));
  EXPECT_LT(Relogio::now() - inicio, std::chrono::milliseconds(3000));
}

TEST_F(SwedaLeituras, LeituraEmPartesAteOFim) {
  Preparar('C', "1.2");
  impressora->Roteiro("13|", {".+0001LINHA UM}"});
  impressora->Roteiro("++", {".+0002LINHA DOIS}", ".+0003LINHA TRES}.]}", ".+0004DEPOIS}"});
  TStringList linhas;
  d->ColetaLeituraSerial("13|", linhas);
  ASSERT_EQ(linhas.Count(), 3);
  EXPECT_EQ(linhas[0], "LINHA UM");
  EXPECT_EQ(linhas[2], "LINHA TRES");
  EXPECT_EQ(impressora->Comandos(), (std::vector<std::string>{"13|", "++", "++"}));
}

// A printer that says "more to come" for ever, however fast, is not
// answering the reading: it ends within its bound, the transfer stopped.
TEST_F(SwedaLeituras, LeituraEmPartesSemFimTemLimite) {
  Preparar('C', "1.2");
  d->EncurtaLeituraEmPartes(std::chrono::milliseconds(300));
  impressora->Roteiro("13|", {".+0001LINHA UM}"});
  impressora->Roteiro("++", {".+0002MAIS UMA}"});
  TStringList linhas;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(d->ColetaLeituraSerial("13|", linhas), EVURuECFTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));
  const auto cmds = impressora->Comandos();
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.back(), "41");
  EXPECT_EQ(linhas.Count(), 0);
}

// A part that fails ends the transfer on the printer, and the reading is
// not handed on incomplete.
TEST_F(SwedaLeituras, ParteQueFalhaEncerraELevanta) {
  Preparar('C', "1.2");
  d->Retentar = true;
  d->TempoInicioMsg = 3;
  impressora->Roteiro("13|", {".+0001LINHA UM}"});
  impressora->Roteiro("++", {".-0021ERRO NA TRANSFERENCIA}"});
  TStringList linhas;
  const std::string erro = ErroDe<EVURuECFSemResposta>([&] { d->ColetaLeituraSerial("13|", linhas); });
  EXPECT_NE(erro.find("ERRO NA TRANSFERENCIA"), std::string::npos) << erro;
  EXPECT_EQ(impressora->Comandos(), (std::vector<std::string>{"13|", "++", "41"}));
  EXPECT_EQ(linhas.Count(), 0);
  EXPECT_TRUE(d->Retentar);
  EXPECT_EQ(d->TempoInicioMsg, 3);
}

// Paper: a paper-end status with a new sequence is a warning and the reply
// stands; with the sequence of the last reply it is paper out.
TEST_F(SwedaLeituras, PoucoPapelEFimDePapel) {
  Preparar('C', "1.2");
  int avisos = 0;
  d->OnMsgPoucoPapel = [&](TVURuECFClass*) { ++avisos; };
  impressora->Roteiro("23", {".-P005xx0009}"});
  EXPECT_TRUE(d->GetPoucoPapel());
  EXPECT_EQ(avisos, 1);
  impressora->Roteiro("99", {".+0009}"});
  d->EnviaComando("99");
  impressora->Roteiro("98", {".-P005xx0009}"});
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->EnviaComando("98"); }), "FIM DE PAPEL");
}

TEST_F(SwedaLeituras, AtivarSemFamiliaDesativa) {
  ASSERT_TRUE(pty.Ok());
  ImpressoraSweda muda(' ', "1.0");
  muda.Ligar(pty);
  TVURuECFSweda drv(&dono);
  dono.device.SetPorta(pty.Caminho());
  drv.Retentar = false;
  drv.SetTimeOut(2);
  drv.IntervaloAposComando = 0;
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { drv.Ativar(); }), "Erro inicializando a impressora Sweda");
  EXPECT_FALSE(drv.GetAtivo());
  // The port must be a serial one.
  dono.device.SetPorta("/tmp/sweda.txt");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { drv.Ativar(); }),
            "A impressora: Sweda requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)");
}

}  // namespace sweda_teste
