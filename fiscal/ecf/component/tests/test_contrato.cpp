// The driver contract: the slot list and its defaults, the owners a driver
// accepts, activation and freeing, and the coupon-opening test.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuPlataforma.h"

namespace {

using Chamada = std::function<void(TVURuECFClass&)>;

// Calls an operation with default values of its parameters.
template <class R, class... A>
Chamada Chamador(R (TVURuECFClass::*pm)(A...)) {
  return [pm](TVURuECFClass& d) {
    std::tuple<std::decay_t<A>...> args{};
    std::apply([&](auto&... a) { (void)(d.*pm)(a...); }, args);
  };
}

struct Slot {
  int slot;
  const char* nome;
  char tipo;  // 'D' default, 'C' composed default, 'N' not implemented
  const char* ni;
  Chamada chamar;
};

#define SLOT_PD(n, R, Nome, P) {n, #Nome, 'D', "", Chamador(static_cast<R (TVURuECFClass::*) P>(&TVURuECFClass::Nome))},
#define SLOT_PC(n, R, Nome, P) {n, #Nome, 'C', "", Chamador(static_cast<R (TVURuECFClass::*) P>(&TVURuECFClass::Nome))},
#define SLOT_NI(n, R, Nome, P, T) {n, #Nome, 'N', T, Chamador(static_cast<R (TVURuECFClass::*) P>(&TVURuECFClass::Nome))},
const std::vector<Slot> kSlots = {VURU_ECF_SLOTS(SLOT_PD, SLOT_PC, SLOT_NI)};

TEST(ContratoECF, OsSlotsVemEmOrdemSemFalta) {
  ASSERT_EQ(kSlots.size(), static_cast<std::size_t>(kSlotsECF));
  for (int i = 0; i < kSlotsECF; ++i) EXPECT_EQ(kSlots[static_cast<std::size_t>(i)].slot, i);
}

// Every slot of the list on a driver that overrides nothing: the refusals name
// the slot's own text and the model, the defaults give their values.
TEST(ContratoECF, CadaSlotDaSeuPadraoOuRecusaComONomeDaLista) {
  DonoSemPorta dono;
  TDriverSoConstrutor d(&dono);
  const std::string m = "SoConstrutor";
  const auto ni = [&](const char* nome) {
    return [&, nome](TVURuECFClass& x, const Chamada& c) {
      EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { c(x); }), NaoImplementado(nome, m));
    };
  };
  const auto texto = [](std::string (TVURuECFClass::*pm)(), std::string v) {
    return [pm, v](TVURuECFClass& x, const Chamada&) { EXPECT_EQ((x.*pm)(), v); };
  };
  const auto zero = [](double (TVURuECFClass::*pm)()) {
    return [pm](TVURuECFClass& x, const Chamada&) { EXPECT_EQ((x.*pm)(), 0.0); };
  };
  const auto logico = [](bool (TVURuECFClass::*pm)(), bool v) {
    return [pm, v](TVURuECFClass& x, const Chamada&) { EXPECT_EQ((x.*pm)(), v); };
  };
  const auto agora = [](TDateTime (TVURuECFClass::*pm)()) {
    return [pm](TVURuECFClass& x, const Chamada&) { EXPECT_LT(std::fabs((x.*pm)() - Now()), 5.0 / 86400); };
  };
  const auto recusa = [&](std::string msg) {
    return [msg](TVURuECFClass& x, const Chamada& c) { EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { c(x); }), msg); };
  };
  using C = TVURuECFClass;
  std::map<int, std::function<void(TVURuECFClass&, const Chamada&)>> padroes = {
      {0, texto(&C::GetModeloStr, m)}, {1, agora(&C::GetDataHora)}, {2, texto(&C::GetNumCupom, "")},
      {3, texto(&C::GetNumECF, "001")}, {4, texto(&C::GetNumLoja, "001")}, {5, texto(&C::GetNumSerie, "")},
      {6, texto(&C::GetNumSerieMFD, "")}, {7, texto(&C::GetNumVersao, "")}, {8, zero(&C::GetSubtotal)},
      {9, zero(&C::GetTotalPago)}, {11, texto(&C::GetCNPJ, "")}, {12, texto(&C::GetIE, "")},
      {13, texto(&C::GetIM, "")}, {14, texto(&C::GetCliche, "")}, {15, texto(&C::GetUsuarioAtual, "")},
      {17, texto(&C::GetSubModeloECF, "")}, {18, texto(&C::GetPAF, "")}, {19, agora(&C::GetDataMovimento)},
      {20, [](C& x, const Chamada&) { EXPECT_EQ(x.GetDataHoraUltimaReducaoZ(), 0.0); }},
      {21, zero(&C::GetGrandeTotal)}, {22, texto(&C::GetNumCRO, "001")}, {23, texto(&C::GetNumCCF, "")},
      {24, texto(&C::GetNumGNF, "")}, {25, texto(&C::GetNumGRG, "")}, {26, texto(&C::GetNumCDC, "")},
      {27, texto(&C::GetNumCFC, "")}, {28, texto(&C::GetNumGNFC, "")}, {29, texto(&C::GetNumCRZ, "00000")},
      {30, texto(&C::GetNumCFD, "")}, {31, texto(&C::GetNumNCN, "")}, {32, texto(&C::GetNumCCDC, "")},
      {33, zero(&C::GetVendaBruta)}, {34, zero(&C::GetTotalTroco)}, {35, zero(&C::GetTotalAcrescimos)},
      {36, zero(&C::GetTotalCancelamentos)}, {37, zero(&C::GetTotalCancelamentosEmAberto)},
      {38, zero(&C::GetTotalDescontos)}, {39, zero(&C::GetTotalSubstituicaoTributaria)},
      {40, zero(&C::GetTotalNaoTributado)}, {41, zero(&C::GetTotalIsencao)},
      {43, zero(&C::GetTotalAcrescimosISSQN)}, {44, zero(&C::GetTotalCancelamentosISSQN)},
      {45, zero(&C::GetTotalCancelamentosEmAbertoISSQN)}, {46, zero(&C::GetTotalDescontosISSQN)},
      {47, zero(&C::GetTotalIsencaoISSQN)}, {48, zero(&C::GetTotalNaoTributadoISSQN)},
      {49, zero(&C::GetTotalSubstituicaoTributariaISSQN)}, {50, zero(&C::GetTotalAcrescimosOPNF)},
      {51, zero(&C::GetTotalCancelamentosOPNF)}, {52, zero(&C::GetTotalDescontosOPNF)},
      {53, texto(&C::GetNumCOOInicial, "")},
      {54, [](C& x, const Chamada&) { EXPECT_EQ(x.GetNumUltItem(), 0); }},
      {57, [](C& x, const Chamada&) { EXPECT_EQ(x.GetEstado(), estNaoInicializada); }},
      {58, logico(&C::GetGavetaAberta, false)}, {59, logico(&C::GetPoucoPapel, false)},
      {60, logico(&C::GetHorarioVerao, false)}, {61, logico(&C::GetArredonda, false)},
      {62, logico(&C::GetChequePronto, true)}, {63, logico(&C::GetParamDescontoISSQN, false)},
      {64, [](C& x, const Chamada&) { EXPECT_EQ(x.GetTipoUltimoDocumento(), docNenhum); }},
      {65, [](C& x, const Chamada&) { x.SetDecimaisPreco(2); EXPECT_EQ(x.DecimaisPreco(), 2); }},
      {66, [](C& x, const Chamada&) { x.SetDecimaisQtd(1); EXPECT_EQ(x.DecimaisQtd(), 1); }},
      // Without a port there is nothing to read, send or wait for.
      {68, [](C& x, const Chamada& c) { c(x); EXPECT_EQ(x.RespostaComando(), ""); }},
      {69, [](C& x, const Chamada&) { EXPECT_TRUE(x.TransmitirComando("x")); }},
      {70, [&](C& x, const Chamada& c) {
         EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c(x); }), "Erro Function VerificaFimLeitura não implementada em " + m + " ");
       }},
      {71, [](C& x, const Chamada&) { TVURuECFPrazo t{}; EXPECT_TRUE(x.VerificaFimImpressao(t)); }},
      {72, [](C& x, const Chamada& c) { EXPECT_NO_THROW(c(x)); }},
      {75, [](C& x, const Chamada&) { x.Ativar(); EXPECT_TRUE(x.GetAtivo()); EXPECT_EQ(x.GetEstado(), estDesconhecido); }},
      {76, [](C& x, const Chamada&) { x.Desativar(); EXPECT_FALSE(x.GetAtivo()); EXPECT_EQ(x.GetEstado(), estNaoInicializada); }},
      {77, [](C& x, const Chamada& c) { c(x); ASSERT_NE(x.ListaAliquotas(), nullptr); EXPECT_EQ(x.ListaAliquotas()->Count(), 0); }},
      {86, [](C& x, const Chamada& c) { c(x); ASSERT_NE(x.ListaFormasPagamento(), nullptr); EXPECT_EQ(x.ListaFormasPagamento()->Count(), 0); }},
      {91, [](C& x, const Chamada& c) { c(x); ASSERT_NE(x.ListaRelatoriosGerenciais(), nullptr); EXPECT_EQ(x.ListaRelatoriosGerenciais()->Count(), 0); }},
      {96, [](C& x, const Chamada& c) { c(x); ASSERT_NE(x.ListaComprovantesNaoFiscais(), nullptr); EXPECT_EQ(x.ListaComprovantesNaoFiscais()->Count(), 0); }},
      {102, [](C& x, const Chamada& c) { c(x); ASSERT_NE(x.ListaUnidadesMedida(), nullptr); EXPECT_EQ(x.ListaUnidadesMedida()->Count(), 0); }},
      {106, [](C& x, const Chamada&) { EXPECT_TRUE(x.EmLinha(1)); }},
      // The non-fiscal receipt runs as a coupon, so it refuses with the coupon's name.
      {125, ni("SubtotalizaCupom")}, {126, ni("EfetuaPagamento")}, {127, ni("FechaCupom")},
      {128, ni("CancelaCupom")},
      {133, recusa("A Impressora " + m + " não manipula Gavetas")},
      {146, recusa("Rotina de Impressão de Cheques não implementada para Impressora " + m + " ")},
      {148, recusa("Rotina de Leitura de CMC7 de Cheques não implementada para Impressora " + m + " ")},
      {154, recusa("A Impressora " + m + " não permite ajustar o Impacto das Agulhas")},
      {168, [](C& x, const Chamada& c) { EXPECT_NO_THROW(c(x)); }},
      {171, [](C& x, const Chamada& c) { EXPECT_NE(ErroDe<EVURuECFCMDInvalido>([&] { c(x); }), "(nada)"); }},
      {174, [](C& x, const Chamada&) { EXPECT_EQ(x.TraduzirTag("<n>"), ""); }},
      // The defaults on the tables and readings: with nothing loaded nothing is
      // found, and the readings refuse with the operation they need.
      {10, ni("LeituraXSerial")}, {16, ni("LeituraMemoriaFiscalSerial")},
      {42, zero(&C::GetTotalNaoFiscal)},
      {56, [](C& x, const Chamada&) { EXPECT_NE(x.GetDadosReducaoZ(), ""); }},
      {79, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaICMSAliquota(18.0, 'T'), nullptr); }},
      {80, recusa("Aliquota inválida: ")},
      {81, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaICMSIndice("01"), nullptr); }},
      {83, [](C& x, const Chamada& c) { c(x); EXPECT_EQ(x.TotalizadoresNaoTributados().Count(), 3); }},
      {84, [](C& x, const Chamada& c) { EXPECT_NO_THROW(c(x)); }},
      {85, [](C& x, const Chamada&) { EXPECT_NE(x.AchaTotalizadorNaoTributadoIndice("f1"), nullptr); }},
      {88, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaFPGDescricao("Dinheiro", false, true, false), nullptr); }},
      {89, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaFPGIndice("01"), nullptr); }},
      {93, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaRGDescricao("TEF", false, true), nullptr); }},
      {94, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaRGIndice("01"), nullptr); }},
      {98, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaCNFDescricao("SANGRIA", false, true), nullptr); }},
      {99, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaCNFIndice("01"), nullptr); }},
      {100, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaCNFFormaPagamento("01"), nullptr); }},
      {103, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaUMDDescricao("UN"), nullptr); }},
      {104, [](C& x, const Chamada&) { EXPECT_EQ(x.AchaUMDIndice("01"), nullptr); }},
      {167, ni("ArquivoMFD_DLL")},
      {175, [](C& x, const Chamada&) { EXPECT_EQ(x.TraduzirTagBloco("<ce>", "texto"), "texto"); }},
      {176, [](C& x, const Chamada&) {
         EXPECT_TRUE(x.PossuiTagCodBarra("a<qrcode>b</qrcode>"));
         EXPECT_FALSE(x.PossuiTagCodBarra("<QRCODE>"));
       }},
      {177, [](C& x, const Chamada&) { EXPECT_EQ(x.CodificarPaginaDeCodigoECF("Ação"), "Acao"); }},
      {178, [](C& x, const Chamada&) { EXPECT_EQ(x.DecodificarPaginaDeCodigoECF("\xC7"), "Ç"); }},
  };
  for (const Slot& s : kSlots) {
    SCOPED_TRACE(std::to_string(s.slot) + " " + s.nome);
    if (s.tipo == 'N') {
      ni(s.ni)(d, s.chamar);
    } else if (s.tipo == 'D') {
      auto it = padroes.find(s.slot);
      ASSERT_NE(it, padroes.end()) << "slot com padrão sem verificação";
      it->second(d, s.chamar);
    }
    // 'C': the defaults built on the tables and reports are tested with them.
  }
}

TEST(ContratoECF, DataEContadorChamamSobrecargasDiferentes) {
  struct Driver : TDriverSoConstrutor {
    using TDriverSoConstrutor::TDriverSoConstrutor;
    std::string ultima;
    void LeituraMemoriaFiscal(TDateTime, TDateTime, bool) override { ultima = "data"; }
    void LeituraMemoriaFiscal(int, int, bool) override { ultima = "contador"; }
  };
  DonoSemPorta dono;
  Driver d(&dono);
  d.LeituraMemoriaFiscal(1, 10, false);
  EXPECT_EQ(d.ultima, "contador");
  d.LeituraMemoriaFiscal(Now() - 1, Now(), false);
  EXPECT_EQ(d.ultima, "data");
}

TEST(ContratoECF, ParamDescontoISSQNSegueAInscricaoMunicipal) {
  struct Driver : TDriverSoConstrutor {
    using TDriverSoConstrutor::TDriverSoConstrutor;
    std::string im;
    std::string GetIM() override { return im; }
  };
  DonoSemPorta dono;
  Driver d(&dono);
  for (auto [im, esperado] : std::vector<std::pair<std::string, bool>>{{"", false}, {"   ", false}, {" 123 ", true}, {"0", true}}) {
    d.im = im;
    EXPECT_EQ(d.GetParamDescontoISSQN(), esperado) << "[" << im << "]";
  }
}

TEST(ContratoECF, SoOsDonosDeDriverPodemCriarUm) {
  TComponent qualquer;
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { TDriverSoConstrutor d(&qualquer); }),
            "Essa Classe deve ser instanciada por TVURuECF");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { TDriverSoConstrutor d(nullptr); }),
            "Essa Classe deve ser instanciada por TVURuECF");
  DonoSemPorta semPorta;
  TDriverSoConstrutor d(&semPorta);
  EXPECT_EQ(d.Device(), nullptr);
  EXPECT_EQ(d.Owner(), &semPorta);
  EXPECT_EQ(d.GetTimeOut(), 0);
  d.SetTimeOut(9);  // no port: ignored
  EXPECT_EQ(d.GetTimeOut(), 0);
}

TEST(ContratoECF, OCriadoPeloComponenteVoltaAPortaAosPadroes) {
  DonoComPorta dono;
  dono.device.SetBaud(115200);
  TDriverSoConstrutor d(&dono);
  EXPECT_EQ(d.Device(), &dono.device);
  EXPECT_EQ(dono.device.GetBaud(), 9600);
  EXPECT_FALSE(d.GetAtivo());
  EXPECT_FALSE(d.GetAguardandoResposta());
  EXPECT_EQ(d.FormMsgEstado(), fmsNenhum);
  EXPECT_EQ(d.ListaAliquotas(), nullptr);  // created on first use
}

TEST(ContratoECF, AtivarDuasVezesAbreEGravaUmaVez) {
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  DonoComPorta dono;
  std::vector<std::string> log;
  {
    TDriverSoConstrutor d(&dono);
    dono.device.SetPorta(pty.Caminho());
    d.OnGravarLog = [&](const std::string& l, bool& t) { log.push_back(l); t = true; };
    d.SetAtivo(true);
    d.SetAtivo(true);
    EXPECT_TRUE(dono.device.GetAtivo());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("ATIVAR - "), std::string::npos);
    // Freeing an active driver closes the port; the component's device lives on.
  }
  EXPECT_FALSE(dono.device.GetAtivo());
  EXPECT_EQ(dono.device.GetPorta(), pty.Caminho());
}

TEST(ContratoECF, TestaPodeAbrirCupomPorEstado) {
  DonoSemPorta dono;
  TDriverSoConstrutor d(&dono);
  const std::string m = "SoConstrutor";
  const std::pair<TVURuECFEstado, std::string> casos[] = {
      {estLivre, "(nada)"},
      {estNaoInicializada, "Impressora nao foi Inicializada (Ativo = false)"},
      {estVenda, "Cupom Fiscal aberto"},
      {estBloqueada, "Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"},
      {estRequerZ, "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender"},
      {estRequerX, "A impressora " + m + " requer Leitura X todo inicio de dia.\n Imprima uma Leitura X para poder vender"},
      {estDesconhecido, "Estado da impressora " + m + "  é \r\n estDesconhecido (não é Livre) "},
      {estPagamento, "Estado da impressora " + m + "  é \r\n estPagamento (não é Livre) "},
      {estRelatorio, "Estado da impressora " + m + "  é \r\n estRelatorio (não é Livre) "},
      {estNaoFiscal, "Estado da impressora " + m + "  é \r\n estNaoFiscal (não é Livre) "},
  };
  for (const auto& [estado, texto] : casos) {
    d.MudaEstado(estado);
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { EXPECT_TRUE(d.TestaPodeAbrirCupom()); }), texto) << NomeValor(estado);
  }
}

// The refusals the base reports (rather than not-implemented errors) go to
// OnMsgErro when it is set, and the operation goes on as its default says;
// without it they are raised as before.
TEST(ContratoECF, RecusasReportadasVaoAoOnMsgErroQuandoHa) {
  DonoSemPorta dono;
  TDriverSoConstrutor d(&dono);
  const std::string m = "SoConstrutor";
  struct Caso {
    std::string texto;
    std::function<void()> chamar;
  };
  const Caso casos[] = {
      {"A Impressora " + m + " não manipula Gavetas", [&] { d.AbreGaveta(); }},
      {"Rotina de Impressão de Cheques não implementada para Impressora " + m + " ",
       [&] { d.ImprimeCheque("001", 10, "Fulano", "Aracaju", 0, ""); }},
      {"Rotina de Leitura de CMC7 de Cheques não implementada para Impressora " + m + " ",
       [&] { EXPECT_EQ(d.LeituraCMC7(), ""); }},
      {"A Impressora " + m + " não permite ajustar o Impacto das Agulhas", [&] { d.ImpactoAgulhas(2); }},
      {"Cupom Fiscal aberto", [&] { d.MudaEstado(estVenda); EXPECT_FALSE(d.TestaPodeAbrirCupom()); }},
      {"Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00",
       [&] { d.MudaEstado(estBloqueada); d.CorrigeEstadoErro(false); }},
  };
  for (const auto& c : casos) {
    d.OnMsgErro = nullptr;
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>(c.chamar), c.texto);
    std::vector<std::string> recebidas;
    d.OnMsgErro = [&](const EVURuECFCMDInvalido& e) { recebidas.push_back(e.what()); };
    EXPECT_EQ(ErroDe<EVURuECFErro>(c.chamar), "(nada)") << c.texto;
    EXPECT_EQ(recebidas, std::vector<std::string>{c.texto});
  }
  // A not-implemented operation is no refusal to report: it raises anyway.
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d.LeituraX(); }), NaoImplementado("LeituraX", m));
}

TEST(ContratoECF, PoucoPapelAvisaUmaVezPorIntervaloESemPapelRecusa) {
  DonoSemPorta dono;
  TDriverSoConstrutor d(&dono);
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  d.AvisaPoucoPapel();
  d.AvisaPoucoPapel("outra");
  ASSERT_EQ(janelas.erros.size(), 1u);  // the second falls inside the 30 s
  EXPECT_EQ(janelas.erros[0], "Detectado pouco papel");
  int avisos = 0;
  TDriverSoConstrutor e(&dono);
  e.OnMsgPoucoPapel = [&](TVURuECFClass*) { ++avisos; };
  e.MsgPoucoPapel = 0;  // only a warning within the same second is held back
  e.AvisaPoucoPapel();
  EXPECT_EQ(avisos, 1);
  e.MsgPoucoPapel = -1;
  e.AvisaPoucoPapel();
  EXPECT_EQ(avisos, 1);

  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d.TrataSemPapel(); }), "FIM DE PAPEL");
  d.IgnorarErroSemPapel = true;
  EXPECT_NO_THROW(d.TrataSemPapel());
  d.IgnorarErroSemPapel = false;
  int semPapel = 0;
  d.OnErrorSemPapel = [&](TVURuECFClass*) { ++semPapel; };
  EXPECT_NO_THROW(d.TrataSemPapel());
  EXPECT_EQ(semPapel, 1);
}

TEST(ContratoECF, LogSemArquivoOuTratadoNaoEscreve) {
  const auto pasta = std::filesystem::temp_directory_path() / ("quorvi-ecf-log-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  DonoSemPorta dono;
  TDriverSoConstrutor d(&dono);
  d.GravaLog("nada");  // no file, no hook: nothing anywhere
  d.ArqLOG = (pasta / "ecf.log").string();
  d.OnGravarLog = [](const std::string&, bool& t) { t = true; };
  d.GravaLog("tratado");
  EXPECT_FALSE(std::filesystem::exists(pasta / "ecf.log"));
  d.OnGravarLog = nullptr;
  d.GravaLog(std::string("\x02") + "A\x03", true);
  const std::string log = LerArquivo(pasta / "ecf.log");
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(-- \d\d/\d\d \d\d:\d\d:\d\d:\d{3} \[STX\]A\[ETX\]\r\n)"))) << log;
  d.ArqLOG = (pasta / "falta" / "ecf.log").string();  // a missing folder is not an error
  EXPECT_NO_THROW(d.GravaLog("x"));
  std::filesystem::remove_all(pasta);
}

}  // namespace
