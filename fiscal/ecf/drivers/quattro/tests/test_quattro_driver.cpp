// The Quattro driver on the scripted printer: activation, refusals and paper
// as the operator sees them, the port's lines, the reports sent in parts,
// the state cascade and the register reads.

#include <gtest/gtest.h>

#include <chrono>

#include "ImpressoraQuattro.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"

namespace quattro_teste {

const std::string kErro = "Erro retornado pela Impressora: Quattro\r\n\r\n";

class QuattroDriver : public QuattroNaPorta {};

TEST_F(QuattroDriver, AtivaLendoAVersao) {
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(d->GetModeloStr(), "Quattro");
  EXPECT_EQ(d->Colunas(), 40);
  EXPECT_EQ(d->GetNumVersao(), "01.23");
  EXPECT_TRUE(impressora.Comandos().empty());  // cached by the activation
  d->Desativar();
  impressora.Roteiro("5604", {".+04}"});
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora Quattro");
  EXPECT_FALSE(d->GetAtivo());
}

// What the operator is told for each refusal.
TEST_F(QuattroDriver, RecusasDaImpressora) {
  struct Caso {
    const char* Resposta;
    std::string Mensagem;
  };
  const Caso casos[] = {
      {".-P002}", kErro + quattro::ComVerificacao("Comando não foi enviado a Impressora.")},
      {".-P000}", kErro + quattro::ComVerificacao("")},
      {".-0001ERRO:  028}", kErro + "O cupom não está aberto."},
      {".-0001NAO SEI  041}", kErro + "NAO SEI  041"},
  };
  for (const Caso& c : casos) {
    impressora.Roteiro("21", {c.Resposta});
    EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }), c.Mensagem) << c.Resposta;
  }
}

// Silence is the printer's "not answering" code; a reply cut short is a
// time-out.
TEST_F(QuattroDriver, SemResposta) {
  impressora.Roteiro("22", {""});
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->GetGavetaAberta(); }), kErro + "Impressora não está respondendo.");
  impressora.Roteiro("22", {".+00"});
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->GetGavetaAberta(); }), "Impressora Quattro não está respondendo");
}

// The paper status tells paper out from little paper by the sequence of the
// last good reply.
TEST_F(QuattroDriver, PapelAcabandoOuSemPapel) {
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  impressora.Roteiro("21", {".+0042}", ".-P005xx0043}", ".-P005xx0042}", ".-0001ERRO:  068}"});
  d->AbreGaveta();
  d->AbreGaveta();  // another sequence: a warning, the command done
  EXPECT_EQ(janelas.erros, std::vector<std::string>{"Papel acabando"});
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->AbreGaveta(); }), "FIM DE PAPEL");
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->AbreGaveta(); }), "FIM DE PAPEL");
  // The program's handler is told, but the command the printer refused
  // stays refused; only a station that ignores paper out goes on.
  int avisos = 0;
  d->OnErrorSemPapel = [&](TVURuECFClass*) { ++avisos; };
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->AbreGaveta(); }), "FIM DE PAPEL");
  EXPECT_EQ(avisos, 1);
  d->IgnorarErroSemPapel = true;
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->AbreGaveta(); }), "(nada)");
  EXPECT_EQ(avisos, 1);
}

// Bytes waiting on the line are old news to a command, but for "++" they
// are the next part of a report already on its way.
TEST_F(QuattroDriver, ProximaParteSemPurgar) {
  impressora.Roteiro("++", {""});
  pty.Enviar(".+0002PARTE}");
  EXPECT_EQ(d->EnviaComando("++"), ".+0002PARTE}");
  pty.Enviar(".+0009VELHA}");
  EXPECT_EQ(d->EnviaComando("28").find("VELHA"), std::string::npos);
}

TEST_F(QuattroDriver, CTSBaixoDerrubaRTS) {
  TBlockSerial* s = d->Device()->GetSerial();
  ASSERT_NE(s, nullptr);
  s->SetRTS(true);
  s->SetDTR(false);
  d->AbreGaveta();
  EXPECT_EQ(pty.SaidasModem() & (TIOCM_RTS | TIOCM_DTR), TIOCM_RTS | TIOCM_DTR);
  pty.LinhasModem(TIOCM_DSR | TIOCM_CAR);
  d->AbreGaveta();
  EXPECT_EQ(pty.SaidasModem() & (TIOCM_RTS | TIOCM_DTR), TIOCM_DTR);
  EXPECT_EQ(pty.PedidosInteiros().back(), "\x1b.21}");
}

// A printing command returns once the status poll says the printer is done.
TEST_F(QuattroDriver, EsperaOFimDaImpressao) {
  impressora.Roteiro("23", {".+0001}", ".+0003}", ".+0000}"});
  d->LeituraX();
  EXPECT_EQ(impressora.Polls(), 3);
  EXPECT_EQ(impressora.Comandos(), std::vector<std::string>{"13N"});
  EXPECT_FALSE(d->AguardaImpressao);
  // A command that does not print does not poll.
  d->AbreGaveta();
  EXPECT_EQ(impressora.Polls(), 3);
}

// ---- Reports sent in parts ----

TEST_F(QuattroDriver, RelatorioEmPartes) {
  impressora.Roteiro("13|", {".+0001}"});
  impressora.Roteiro("++", {".+0002LINHA1}", ".+0003LINHA2}.]}"});
  d->Retentar = true;
  d->TempoInicioMsg = 2;
  TStringList linhas;
  linhas.Add("velha");
  d->LeituraXSerial(linhas);
  EXPECT_EQ(linhas.Lines, (std::vector<std::string>{"", "LINHA1", "LINHA2"}));
  EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{"13|", "++", "++"}));
  EXPECT_TRUE(d->Retentar);
  EXPECT_EQ(d->TempoInicioMsg, 2);
}

// A part that fails ends the transfer on the printer ("41") and the report
// is not handed on cut short: the failure goes to the caller, no lines.
TEST_F(QuattroDriver, ParteQueFalhaEncerraELevanta) {
  struct Caso {
    const char* Falha;
    std::string Erro;
  };
  for (const Caso& c : {Caso{"", kErro + "Impressora não está respondendo."},
                        Caso{".-0001ERRO:  019}", kErro + "A operação comandada não é permitida."},
                        Caso{".-P007xx}", "Erro. Resposta da Impressora Quattro inválida\r\n (.-P sem falha)"}}) {
    impressora.Limpar();
    impressora.Roteiro("15" "0001" "0003" "|", {".+0001A}"});
    impressora.Roteiro("++", {".+0002B}", ".+0003C}", c.Falha});
    TStringList linhas;
    linhas.Add("velha");
    EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->LeituraMemoriaFiscalSerial(1, 3, linhas, false); }), c.Erro)
        << c.Falha;
    EXPECT_EQ(linhas.Count(), 0) << c.Falha;
    EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{"1500010003|", "++", "++", "++", "41"})) << c.Falha;
    EXPECT_FALSE(d->Retentar);
  }
}

// A printer that answers "more to come" without end: within the report's
// time-out the operator is asked (with the caller's own retry setting), then
// "41" and the time-out; and more parts than any report has are an invalid
// reply, however fast they come.
TEST_F(QuattroDriver, RelatorioSemFimTemLimite) {
  impressora.Roteiro("13|", {".+0001A}"});
  impressora.Roteiro("++", {".+0002MAIS}"});
  std::vector<std::string> perguntas;
  int sim = 1;
  d->OnMsgRetentar = [&](const std::string& m, const std::string&, bool& r) {
    perguntas.push_back(m);
    r = sim-- > 0;
  };
  d->LimitaPartes(100000000);  // the time-out first, however fast the parts come
  TStringList linhas;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->ColetaRelatorioSerial("13|", linhas, 1); }),
            "Impressora Quattro não terminou a leitura");
  const auto passou = std::chrono::steady_clock::now() - inicio;
  EXPECT_GE(passou, std::chrono::seconds(2));  // a second period after the first "yes"
  EXPECT_LT(passou, std::chrono::seconds(4));
  EXPECT_EQ(perguntas, (std::vector<std::string>(2, "Impressora Quattro não terminou a leitura")));
  EXPECT_EQ(impressora.Comandos().back(), "41");
  EXPECT_EQ(linhas.Count(), 0);

  d->OnMsgRetentar = nullptr;
  d->LimitaPartes(5);
  impressora.Limpar();
  EXPECT_EQ(ErroDe<EVURuECFRespostaInvalida>([&] { d->ColetaRelatorioSerial("13|", linhas, 1); }),
            "Erro. Resposta da Impressora Quattro inválida\r\n (mais de 5 partes)");
  EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{"13|", "++", "++", "++", "++", "++", "41"}));
}

TEST_F(QuattroDriver, RelatorioRecusadoEncerraELevanta) {
  impressora.Roteiro("16010326310326|", {".-0001ERRO:  063}"});
  TStringList linhas;
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] {
              d->LeituraMemoriaFiscalSerial(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), linhas, false);
            }),
            kErro + "A data é inválida.");
  EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{"16010326310326|", "41"}));
}

// ---- State ----

TEST_F(QuattroDriver, EstadoEmCascata) {
  struct Caso {
    Status S;
    const char *R5608, *R5606, *R5605;
    TVURuECFEstado Estado;
    std::vector<std::string> Comandos;
  };
  const std::vector<std::string> todos{"28", "5608", "5606", "5605"};
  const Caso casos[] = {
      {{.Fase = 'F'}, ".+08SS}", "", "", estRequerZ, {"28"}},
      {{.RequerX = true}, ".+08SS}", "", "", estRequerX, {"28"}},
      {{.Fase = 'S'}, ".+08SS}", "", "", estBloqueada, {"28"}},
      {{}, ".+08NS}", "", "", estPagamento, {"28", "5608"}},
      {{}, ".+08NN}", ".+06SS}", "", estVenda, {"28", "5608", "5606"}},
      {{}, ".+08NN}", ".+06SNS}", "", estRelatorio, {"28", "5608", "5606"}},
      {{}, ".+08NN}", ".+06NSS}", ".+05S}", estRelatorio, todos},
      {{}, ".+08NN}", ".+06SNN}", ".+05N}", estLivre, todos},
  };
  for (const Caso& c : casos) {
    impressora.Limpar();
    impressora.MudaStatus(c.S);
    impressora.Roteiro("5608", {c.R5608});
    impressora.Roteiro("5606", {c.R5606});
    impressora.Roteiro("5605", {c.R5605});
    EXPECT_EQ(d->GetEstado(), c.Estado) << c.R5608 << c.R5606 << c.R5605;
    EXPECT_EQ(impressora.Comandos(), c.Comandos) << c.R5608 << c.R5606 << c.R5605;
  }
  // A reply that is no status keeps the state last read.
  impressora.Roteiro("28", {".+0000}"});
  EXPECT_EQ(d->GetEstado(), estLivre);
  d->Desativar();
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
}

TEST_F(QuattroDriver, TotalPagoSoNoPagamento) {
  impressora.MudaStatus({.Subtotal = 1000, .Restante = 250});
  impressora.Roteiro("5608", {".+08NN}"});
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 0);
  EXPECT_EQ(impressora.Comandos(), std::vector<std::string>{"5608"});
  impressora.Roteiro("5608", {".+08NS}"});
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 7.5);
  impressora.MudaStatus({.Subtotal = 1000, .Restante = 1200});
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 0);
}

TEST_F(QuattroDriver, LeiturasDeRegistro) {
  impressora.MudaStatus({.Subtotal = 1234, .HorarioVerao = true, .UltimoItem = 7});
  EXPECT_EQ(d->GetDataHora(), EncodeDate(2026, 12, 18) + EncodeTime(14, 30, 0, 0));
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 12.34);
  EXPECT_TRUE(d->GetHorarioVerao());
  EXPECT_EQ(d->GetNumUltItem(), 7);
  impressora.Roteiro("271", {Resposta(".+C", {{8, "311226"}, {20, InteiroComZeros(123456, 17)},
                                              {61, InteiroComZeros(100, 12)}, {77, InteiroComZeros(25, 12)},
                                              {121, "0042"}})});
  EXPECT_EQ(d->GetDataMovimento(), EncodeDate(2026, 12, 31));
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 1234.56);
  EXPECT_DOUBLE_EQ(d->GetTotalCancelamentos(), 1.25);
  EXPECT_EQ(d->GetNumCCF(), "000042");
  impressora.Roteiro("5609", {".-0001ERRO:  019}", ".+090321}"});
  EXPECT_THROW(d->GetNumCupom(), EVURuECFSemResposta);
  EXPECT_EQ(d->GetNumCupom(), "000321");
  impressora.Roteiro("5609", {".+0000}"});
  EXPECT_EQ(d->GetNumCupom(), "      ");
  impressora.Roteiro("271", {".+0000}"});
  EXPECT_EQ(d->GetDataMovimento(), Date());
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 0);
  impressora.Roteiro("22", {".+G000}", ".+G001}"});
  EXPECT_FALSE(d->GetGavetaAberta());
  EXPECT_TRUE(d->GetGavetaAberta());
}

// The owner's registration: the last field in use before a field of dashes.
TEST_F(QuattroDriver, CNPJEIEDoUltimoUsuario) {
  const std::string tracos(22, '-');
  impressora.Roteiro("29A", {Resposta(".+T", {{8, "11.111.111/0001-11"}, {30, "IE-A"}, {61, "22.222.222/0001-22"},
                                              {83, "IE-B"}})});
  impressora.Roteiro("29B", {".-0001ERRO:  019}"});
  impressora.Roteiro("29C", {".+0000}"});
  impressora.Roteiro("29D", {Resposta(".+T", {{8, "33.333.333/0001-33"}, {30, "IE-D"}, {61, tracos}, {83, tracos}})});
  EXPECT_THROW(d->GetCNPJ(), EVURuECFSemResposta);
  impressora.Roteiro("29B", {".+0000}"});
  EXPECT_EQ(d->GetCNPJ(), "33.333.333/0001-33");
  EXPECT_EQ(d->GetIE(), "IE-D");
  EXPECT_EQ(impressora.Comandos().back(), "29D");
}

}  // namespace quattro_teste
