// The PayGo Web back end in the TEF component against the fake PGWebLib: what
// each operation passes to the library, confirmations and undos, the PIN-pad
// prompts, the pending transaction a host reports, and the start's settlement
// of the backups a previous run left. No test leaves a card number, an expiry
// date or a password in a backup or in the log.
#include <chrono>
#include <fstream>
#include <iterator>

#include "FakePGWebLib.h"
#include "VURuTEFDPayGoWeb.h"
#include "tef_teste.h"

namespace pgwebbackend {
namespace {

using tefteste::ErroTEF;
using tefteste::Host;
using tefteste::NadaPago;
using tefteste::PagoPeloValorInformado;
namespace fs = std::filesystem;

const std::string kCartao = "5500000000000004";
const std::string kValidade = "1137";
const std::string kSenha = "S3nh4T3c";

std::string Ler(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class PayGoWebBackEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-pgwebd-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta + "/backup");
  }
  void TearDown() override {
    tef.reset();
    SemDadosSigilosos();
    fs::remove_all(pasta);
  }

  // A new component (a new run of the program) with the back end on the fake.
  TVURuTEFD& Componente() {
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpPayGoWeb);
    b = dynamic_cast<TVURuTEFDPayGoWeb*>(&tef->TEF());
    b->SetPathDLL(lib.Pasta());
    b->SetDiretorioTrabalho(pasta + "/pgweb");
    b->ArqLOG = pasta + "/pgweb.log";
    b->PGWebAPI().Esperar = [](int) {};
    b->OnExibeMenu() = [](const std::string&, TStringList&, int&, bool& cancelado) { cancelado = true; };
    b->OnObtemCampo() = [](const TVURuTEFPGWebAPIDefinicaoCampo&, std::string&, bool&, bool& cancelado) {
      cancelado = true;
    };
    b->OnExibeMensagem() = [this](const std::string& m, TVURuTEFPGWebAPITerminalMensagem t, int) {
      if (!m.empty()) host.eventos.push_back("pgweb:" + NomeTerminalMensagem(t) + ":" + m);
    };
    b->OnAguardaPinPad() = [](TVURuTEFPGWebAPIOperacaoPinPad, bool&) {};
    return *tef;
  }
  // Started, with the record of the library's calls and its values cleared.
  TVURuTEFD& Iniciado(double total = 0) {
    host.ecf.total = total;
    TVURuTEFD& t = Componente();
    t.Inicializar(gpPayGoWeb);
    lib.Limpar();
    host.eventos.clear();
    return t;
  }
  // What the library returns for an approved card payment.
  // Without receipts (a printed receipt keeps the operator's message up for
  // five seconds).
  void AprovadaSemComprovante(const std::string& nsu, const char* cnfreq = "1") {
    Aprovada(nsu, cnfreq);
    lib.Resultado(PWINFO_RCPTCHOLDER, nullptr);
    lib.Resultado(PWINFO_RCPTMERCH, nullptr);
  }
  void Aprovada(const std::string& nsu, const char* cnfreq = "1") {
    lib.Resultado(PWINFO_AUTHSYST, "CIELO");
    lib.Resultado(PWINFO_VIRTMERCH, "LOJA9");
    lib.Resultado(PWINFO_REQNUM, ("70" + nsu).c_str());
    lib.Resultado(PWINFO_CNFREQ, cnfreq);
    lib.Resultado(PWINFO_AUTLOCREF, ("L" + nsu).c_str());
    lib.Resultado(PWINFO_AUTEXTREF, nsu.c_str());
    lib.Resultado(PWINFO_AUTHCODE, ("A" + nsu).c_str());
    lib.Resultado(PWINFO_DATETIME, "20261217101500");
    lib.Resultado(PWINFO_CARDTYPE, "1");
    lib.Resultado(PWINFO_CARDNAME, "MASTERCARD");
    lib.Resultado(PWINFO_RCPTCHOLDER, ("VIA CLIENTE\r\nNSU " + nsu).c_str());
    lib.Resultado(PWINFO_RCPTMERCH, ("VIA LOJA\r\nNSU " + nsu + "\r\n" + kCartao.substr(12)).c_str());
    lib.Resultado(PWINFO_CARDFULLPAN, kCartao.c_str());
    lib.Resultado(PWINFO_CARDEXPDATE, kValidade.c_str());
    lib.Resultado(PWINFO_AUTHTECHUSER, kSenha.c_str());
    lib.Resultado(PWINFO_RESULTMSG, "APROVADA");
  }
  std::vector<std::string> Parametros() const {
    std::vector<std::string> r;
    for (std::string c : lib.Chamadas("PW_iAddParam")) r.push_back(c.replace(c.find('|'), 1, "="));
    return r;
  }
  bool Passou(const std::string& p) const {
    const auto v = Parametros();
    return std::find(v.begin(), v.end(), p) != v.end();
  }
  bool PassouCodigo(std::uint16_t c) const {
    for (const auto& p : Parametros())
      if (p.rfind(std::to_string(c) + "=", 0) == 0) return true;
    return false;
  }
  std::vector<std::string> Confirmacoes() const { return lib.Chamadas("PW_iConfirmation"); }
  int Backups() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }
  // Every backup and log of the test, as a person would grep them.
  void SemDadosSigilosos() const {
    if (!fs::exists(pasta)) return;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
      if (!e.is_regular_file()) continue;
      const std::string t = Ler(e.path().string());
      EXPECT_EQ(t.find(kCartao), std::string::npos) << e.path();
      EXPECT_EQ(t.find(kCartao.substr(0, 12)), std::string::npos) << e.path();
      EXPECT_EQ(t.find(kValidade), std::string::npos) << e.path();
      EXPECT_EQ(t.find(kSenha), std::string::npos) << e.path();
    }
  }

  FakePGWebLib lib;
  std::string pasta;
  std::unique_ptr<TVURuTEFD> tef;
  TVURuTEFDPayGoWeb* b = nullptr;
  Host host;
};

// ---- Start-up and the back end's own refusals

TEST_F(PayGoWebBackEnd, InicioPropriedadesERecusas) {
  TVURuTEFD& t = Componente();
  t.Identificacao().SetSoftwareHouse("QUORVI SISTEMAS");
  t.Identificacao().SetNomeAplicacao("Quorvi");
  t.Identificacao().SetVersaoAplicacao("3.2");
  t.SuportaSaque = false;
  t.ImprimirViaClienteReduzida = true;
  b->SetArqReq("/tmp/qualquer/intpos.001");  // a station's folder setting: no files here
  b->SetConfirmarTransacoesPendentes(false);
  t.Inicializar(gpPayGoWeb);
  EXPECT_TRUE(b->Inicializado());
  EXPECT_EQ(b->Name, "PayGoWeb");
  EXPECT_EQ(b->ArqReq(), "");
  EXPECT_EQ(lib.Chamadas("PW_iInit"), std::vector<std::string>{pasta + "/pgweb"});
  const TVURuTEFPGWebAPI& a = b->PGWebAPI();
  EXPECT_EQ(a.SoftwareHouse(), "QUORVI SISTEMAS");
  EXPECT_EQ(a.NomeAplicacao(), "Quorvi");
  EXPECT_EQ(a.VersaoAplicacao(), "3.2");
  EXPECT_FALSE(a.SuportaSaque);
  EXPECT_TRUE(a.SuportaDesconto);
  EXPECT_TRUE(a.ImprimeViaClienteReduzida);
  EXPECT_FALSE(a.ConfirmarTransacoesPendentesNoHost);

  try {
    b->AtivarGP();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "AtivarGP não se aplica a PayGoWeb");
  }
  t.DesInicializar(gpPayGoWeb);
  EXPECT_FALSE(b->Inicializado());
  EXPECT_FALSE(b->PGWebAPI().Inicializada());
}

// ---- What each operation passes

TEST_F(PayGoWebBackEnd, ValorMoedaEDocumentoDoPagamento) {
  struct Caso {
    double valor;
    int moeda;
    const char* documento;
    std::vector<std::string> passados;
    std::vector<std::uint16_t> ausentes;
  } casos[] = {
      {12.34, 0, "000123", {"39=2", "37=1234", "38=986", "40=000123"}, {}},
      {0.29, 1, "", {"37=29", "38=840"}, {PWINFO_FISCALREF}},
      {1000.1, 2, " ", {"37=100010", "38=978"}, {PWINFO_FISCALREF}},
      {5, 32, "", {"38=32"}, {}},
      {0, 0, "77", {"40=77"}, {PWINFO_TOTAMNT, PWINFO_CURREXP, PWINFO_CURRENCY}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    TVURuTEFD& t = Iniciado(2000);
    t.SetAutoFinalizarCupom(false);
    // With no value the library asks for it, so the coupon is not checked:
    // a printer that is not in a sale does not refuse it.
    host.ecf.estado = c.valor == 0 ? 'L' : 'V';
    lib.Resultado(PWINFO_CNFREQ, "0");
    // The amount the library asked for, which it states as charged.
    if (c.valor == 0) lib.Resultado(PWINFO_TOTAMNT, "1500");
    ASSERT_TRUE(t.CRT(c.valor, "03", c.documento, c.moeda));
    EXPECT_EQ(lib.Chamadas("PW_iNewTransac"), std::vector<std::string>{"33"});
    for (const auto& p : c.passados) EXPECT_TRUE(Passou(p)) << p;
    for (auto a : c.ausentes) EXPECT_FALSE(PassouCodigo(a)) << a;
    EXPECT_EQ(t.Resp().Moeda, c.moeda);
  }
  // Values are refused as for every back end when there is one.
  TVURuTEFD& t = Iniciado(10);
  EXPECT_THROW(t.CRT(20, "03"), EVURuTEFDErro);
  EXPECT_TRUE(lib.Chamadas("PW_iNewTransac").empty());
}

TEST_F(PayGoWebBackEnd, OperacoesComSeusCodigosECabecalhos) {
  TVURuTEFD& t = Iniciado(100);
  t.SetAutoFinalizarCupom(false);
  b->OperacaoADM = 0x100 + PWOPER_REPRINT;  // only the low 8 bits reach the library
  lib.Resultado(PWINFO_RESULTMSG, "OK");
  ASSERT_TRUE(t.ADM(gpPayGoWeb));
  EXPECT_EQ(t.Resp().Header, "ADM");
  ASSERT_TRUE(t.PRE(15, "55"));
  EXPECT_EQ(t.Resp().Header, "PRE");
  // The cheque's fields belong to the library's own dialogue.
  ASSERT_TRUE(t.CHQ(30, "04", "9", "12345678901234567890123456789012", 'F', "11144477735", Date(), "001", "1234"));
  EXPECT_EQ(t.Resp().Header, "CHQ");
  EXPECT_EQ(lib.Chamadas("PW_iNewTransac"), (std::vector<std::string>{"16", "35", "36"}));
  EXPECT_TRUE(Passou("38=986"));
  for (const auto& p : Parametros())
    EXPECT_TRUE(p.find("12345678901234567890") == std::string::npos && p.find("11144477735") == std::string::npos)
        << p;
  // Each transaction's number and document identify the response.
  EXPECT_EQ(t.Resp().LeInformacao(899, 100).GetAsString(), "CHQ");
  EXPECT_EQ(t.Resp().LeInformacao(899, 102).GetAsString(), "9");
  EXPECT_EQ(t.Resp().ID + 0, std::stoi(t.Resp().LeInformacao(899, 101).GetAsString()));
}

// An approved card: the response mapped, the backup written before anything
// else, the receipt printed, then one confirmation, and the backup gone.
TEST_F(PayGoWebBackEnd, PagamentoAprovadoImpressoEConfirmadoUmaVez) {
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoFinalizarCupom(false);
  Aprovada("222");
  ASSERT_TRUE(t.CRT(50, "03", "000123"));
  const TVURuTEFDResp& r = t.Resp();
  EXPECT_EQ(r.NSU, "222");
  EXPECT_EQ(r.Rede, "CIELO");
  EXPECT_DOUBLE_EQ(r.ValorTotal, 50);
  EXPECT_EQ(r.NumeroLoteTransacao, 70222);
  EXPECT_TRUE(r.Confirmar);
  EXPECT_TRUE(r.Credito);
  EXPECT_EQ(r.BIN, "550000******0004");
  EXPECT_EQ(r.NFCeSAT().UltimosQuatroDigitos, "0004");
  EXPECT_EQ(r.NFCeSAT().DataExpiracao, "");
  // The network's web name finds it in the networks table.
  EXPECT_EQ(r.NFCeSAT().Bandeira, "CIELO");
  EXPECT_EQ(r.NFCeSAT().CNPJCredenciadora, "01.027.058/0001-91");
  EXPECT_EQ(r.NFCeSAT().CodCredenciadora, "012");
  EXPECT_EQ(r.ImagemComprovante1aVia().Count(), 2);
  EXPECT_EQ(r.TextoEspecialOperador, "APROVADA");
  ASSERT_EQ(Backups(), 1);
  SemDadosSigilosos();
  EXPECT_TRUE(Confirmacoes().empty());

  t.FinalizarCupom();
  t.ImprimirTransacoesPendentes();
  EXPECT_TRUE(host.Houve("via:trVinculado:1:VIA CLIENTE"));
  EXPECT_EQ(Confirmacoes(), std::vector<std::string>{"289|70222|L222|222|LOJA9|CIELO"});
  EXPECT_EQ(Backups(), 0);
}

// Two cards on one coupon, each confirmed with its own references: with
// multiple cards the first before the second is taken, else both once printed.
TEST_F(PayGoWebBackEnd, DoisCartoesConfirmadosCadaUmComSuasReferencias) {
  const std::string cnf111 = "289|70111|L111|111|LOJA9|CIELO", cnf222 = "289|70222|L222|222|LOJA9|CIELO";
  for (bool multiplos : {true, false}) {
    SCOPED_TRACE(multiplos);
    host = Host();
    TVURuTEFD& t = Iniciado(80);
    t.SetAutoFinalizarCupom(false);
    t.SetMultiplosCartoes(multiplos);
    Aprovada("111");
    ASSERT_TRUE(t.CRT(30, "03", "1"));
    Aprovada("222");
    ASSERT_TRUE(t.CRT(50, "03", "1"));
    EXPECT_EQ(Confirmacoes(), multiplos ? std::vector<std::string>{cnf111} : std::vector<std::string>{});
    t.FinalizarCupom();
    t.ImprimirTransacoesPendentes();
    EXPECT_EQ(Confirmacoes(), (std::vector<std::string>{cnf111, cnf222}));
    EXPECT_EQ(Backups(), 0);
    tef.reset();
  }
}

// A payment the host does not ask to confirm is settled at the approval: no
// confirmation is ever sent for it.
TEST_F(PayGoWebBackEnd, PagamentoSemConfirmacaoNuncaEConfirmado) {
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoFinalizarCupom(false);
  Aprovada("333", "0");
  ASSERT_TRUE(t.CRT(50, "03"));
  EXPECT_TRUE(t.Resp().CNFEnviado());
  t.FinalizarCupom();
  t.ImprimirTransacoesPendentes();
  EXPECT_TRUE(Confirmacoes().empty());
  EXPECT_EQ(Backups(), 0);
}

TEST_F(PayGoWebBackEnd, PagamentoRecusadoNaoDeixaNada) {
  TVURuTEFD& t = Iniciado(50);
  lib.Rodada(PWRET_CANCEL);
  lib.Resultado(PWINFO_CNCDSPMSG, "\rOPERACAO CANCELADA");
  EXPECT_FALSE(t.CRT(50, "03"));
  EXPECT_EQ(t.Resp().TextoEspecialOperador, "OPERACAO CANCELADA");
  EXPECT_EQ(t.Resp().LeInformacao(0, 0).GetAsInteger(), PWRET_CANCEL);
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
  EXPECT_EQ(Backups(), 0);
  EXPECT_TRUE(host.Houve("pgweb:tmOperador:OPERACAO CANCELADA"));
}

// The coupon gets the total the library states it charged, not the amount
// asked; a transaction without it is undone when it waits for its confirmation,
// else the operator is told to cancel it, and it is refused either way. The
// library's amounts are cents in digits (the request sends CURREXP 2) and its
// instalments two digits: a total of 0, or any other form of an amount or a
// count, approves nothing and is undone at once, however large the count.
TEST_F(PayGoWebBackEnd, OValorPagoEOTotalQueABibliotecaInforma) {
  const std::string desfeita = "A resposta do PayGo Web foi recusada; a transação foi desfeita.\r\n";
  const std::string semValor = "O PayGo Web não informou o valor da transação; o pagamento não foi aceito.\r\nNSU: 555";
  const std::vector<std::string> desfazimento = {"602417|70555|L555|555|LOJA9|CIELO"};
  struct Caso {
    const char* nome;
    const char* total;  // PWINFO_TOTAMNT as the transaction ends
    const char* cnfreq;
    const char* pago;  // null: refused
    std::string erro;
    std::vector<std::string> confirmacoes;
    std::vector<std::pair<std::uint16_t, const char*>> outros = {};  // further results
  } casos[] = {
      {"another amount", "4990", "1", "pag:03:49,90", "", {}},
      {"none", "", "1", nullptr, "O PayGo Web não informou o valor da transação; o pagamento não foi aceito.\r\nNSU: 555",
       {"602417|70555|L555|555|LOJA9|CIELO"}},
      {"none, settled already", "", "0", nullptr,
       "O PayGo Web não informou o valor da transação; o pagamento não foi aceito.\r\nCancele-a no PayGo Web.\r\n"
       "NSU: 555",
       {}},
      {"zero", "0", "1", nullptr, semValor, desfazimento},
      {"no digits", ",0", "1", nullptr, desfeita + "PWINFO_TOTAMNT = \",0\" não é um valor\r\nNSU: 555", desfazimento},
      {"a blank", " 6", "1", nullptr, desfeita + "PWINFO_TOTAMNT = \" 6\" não é um valor\r\nNSU: 555", desfazimento},
      {"a point", "10.5", "1", nullptr, desfeita + "PWINFO_TOTAMNT = \"10.5\" não é um valor\r\nNSU: 555",
       desfazimento},
      {"an exponent", "5e3", "1", nullptr, desfeita + "PWINFO_TOTAMNT = \"5e3\" não é um valor\r\nNSU: 555",
       desfazimento},
      {"wider than the field", "1234567890123", "1", nullptr,
       desfeita + "PWINFO_TOTAMNT = \"1234567890123\" não é um valor\r\nNSU: 555", desfazimento},
      {"discount with a sign", "5000", "1", nullptr,
       desfeita + "PWINFO_DISCOUNTAMT = \"-100\" não é um valor\r\nNSU: 555", desfazimento,
       {{PWINFO_DISCOUNTAMT, "-100"}}},
      {"withdrawal with an exponent", "5000", "1", nullptr,
       desfeita + "PWINFO_CASHBACKAMT = \"1e2\" não é um valor\r\nNSU: 555", desfazimento,
       {{PWINFO_CASHBACKAMT, "1e2"}}},
      {"three million instalments", "5000", "1", nullptr,
       desfeita + "PWINFO_INSTALLMENTS = \"3000000\" não é uma quantidade de parcelas\r\nNSU: 555", desfazimento,
       {{PWINFO_INSTALLMENTS, "3000000"}}},
      {"instalments with a sign", "5000", "1", nullptr,
       desfeita + "PWINFO_INSTALLMENTS = \"-3\" não é uma quantidade de parcelas\r\nNSU: 555", desfazimento,
       {{PWINFO_INSTALLMENTS, "-3"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host = Host();
    TVURuTEFD& t = Iniciado(50);
    t.SetAutoEfetuarPagamento(true);
    t.SetAutoFinalizarCupom(false);
    AprovadaSemComprovante("555", c.cnfreq);
    lib.Rodada(PWRET_OK);
    lib.RodadaResultado(PWINFO_TOTAMNT, c.total);
    for (const auto& [codigo, valor] : c.outros) lib.RodadaResultado(codigo, valor);
    const auto inicio = std::chrono::steady_clock::now();
    const std::string erro = ErroTEF([&] { t.CRT(50, "03", "9"); });
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
    EXPECT_TRUE(Passou("37=5000"));  // the amount asked
    EXPECT_EQ(Confirmacoes(), c.confirmacoes);
    if (c.pago) {
      PagoPeloValorInformado(erro, host, t, c.pago, 49.90);
      EXPECT_EQ(Backups(), 1);
    } else {
      EXPECT_EQ(erro, c.erro);
      NadaPago(host, t);
      EXPECT_EQ(Backups(), 0);
    }
    tef.reset();
    fs::remove_all(pasta + "/backup");
    fs::create_directories(pasta + "/backup");
  }
}

TEST_F(PayGoWebBackEnd, ConfirmacaoEDesfazimentoSoQuandoPedidos) {
  struct Caso {
    const char* cnfreq;
    bool confirma;
    std::vector<std::string> esperado;
  } casos[] = {
      {"1", true, {"289|70444|L444|444|LOJA9|CIELO"}},
      {"1", false, {"602417|70444|L444|444|LOJA9|CIELO"}},
      {"0", true, {}},
      {"0", false, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cnfreq) + (c.confirma ? " CNF" : " NCN"));
    Iniciado();
    AprovadaSemComprovante("444", c.cnfreq);
    ASSERT_TRUE(b->ADM());
    lib.Limpar();
    if (c.confirma)
      b->CNF();
    else
      b->NCN();
    EXPECT_EQ(Confirmacoes(), c.esperado);
  }
}

// The cancellation passes the original transaction; the references of our own
// last response go with it only when it is that transaction.
TEST_F(PayGoWebBackEnd, CancelamentoComAsReferenciasDaTransacaoOriginal) {
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoFinalizarCupom(false);
  AprovadaSemComprovante("555");
  lib.Resultado(PWINFO_MERCHCNPJCPF, "12345678000195");
  lib.Resultado(PWINFO_FINTYPE, "1");
  lib.Resultado(PWINFO_TOTAMNT, "5000");
  ASSERT_TRUE(t.CRT(50, "03"));
  const TDateTime quando = t.Resp().DataHoraTransacaoLocal;
  for (bool mesma : {true, false}) {
    SCOPED_TRACE(mesma);
    lib.Limpar();
    lib.Resultado(PWINFO_RESULTMSG, "CANCELADA");
    AprovadaSemComprovante("555");
    lib.Resultado(PWINFO_MERCHCNPJCPF, "12345678000195");
    lib.Resultado(PWINFO_FINTYPE, "1");
    lib.Resultado(PWINFO_TOTAMNT, "5000");
    if (mesma) {
      ASSERT_TRUE(b->CNC());
    } else {
      ASSERT_TRUE(t.CNC("CIELO", "999", quando, 50, ""));
    }
    EXPECT_EQ(lib.Chamadas("PW_iNewTransac"), std::vector<std::string>{"34"});
    EXPECT_TRUE(Passou("53=CIELO"));
    EXPECT_TRUE(Passou(std::string("88=") + (mesma ? "555" : "999")));
    EXPECT_TRUE(Passou("87=171226"));
    EXPECT_TRUE(Passou("115=101500"));
    EXPECT_TRUE(Passou("48909=20261217101500"));
    EXPECT_TRUE(Passou("96=5000"));
    EXPECT_TRUE(Passou("37=5000"));
    EXPECT_EQ(Passou("98=A555"), mesma);
    EXPECT_EQ(Passou("254=A555"), mesma);
    EXPECT_EQ(Passou("120=L555"), mesma);
    EXPECT_EQ(Passou("114=70555"), mesma);
    EXPECT_EQ(Passou("28=12345678000195"), mesma);
    EXPECT_EQ(Passou("54=LOJA9"), mesma);
    EXPECT_EQ(Passou("59=1"), mesma);
    EXPECT_EQ(Passou("41=1"), mesma);
    EXPECT_FALSE(PassouCodigo(PWINFO_AUTMERCHID));  // blank: not passed
    EXPECT_EQ(t.Resp().Header, "CNC");
    // Put the payment back as the current response for the next round.
    lib.Limpar();
    AprovadaSemComprovante("555");
    lib.Resultado(PWINFO_MERCHCNPJCPF, "12345678000195");
    lib.Resultado(PWINFO_FINTYPE, "1");
    lib.Resultado(PWINFO_TOTAMNT, "5000");
    ASSERT_TRUE(b->ADM());
  }
}

TEST_F(PayGoWebBackEnd, DadoDoClienteNoPinPad) {
  struct Caso {
    const char* entidade;
    const char* chamada;  // PW_iPPGetUserData's prompt|min|max|time-out
  } casos[] = {
      {"F", "7|11|11|30"}, {"X", "3|8|9|30"},  {"J", "13|14|14|30"}, {"1", "1|2|2|30"},  {"4", "4|8|9|30"},
      {"6", "6|10|11|30"}, {"8", "8|11|11|30"}, {"10", "10|5|11|30"}, {"11", "11|4|4|30"}, {"12", "12|3|5|30"},
      {"14", "14|14|14|30"},
  };
  Iniciado();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entidade);
    lib.Limpar();
    lib.DadoPinPad("12345678909");
    std::string resposta;
    EXPECT_TRUE(b->CDP(c.entidade, resposta));
    EXPECT_FALSE(resposta.empty());
    EXPECT_EQ(lib.Chamadas("PW_iPPGetUserData"), std::vector<std::string>{c.chamada});
  }
  lib.Limpar();
  std::string resposta = "x";
  EXPECT_FALSE(b->CDP("F", resposta));  // nothing typed
  EXPECT_EQ(resposta, "");
  for (const char* e : {"Z", "0", "15"}) {
    try {
      b->CDP(e, resposta);
      ADD_FAILURE() << e;
    } catch (const EVURuTEFDErro& erro) {
      EXPECT_EQ(std::string(erro.what()), std::string("Captura Tipo: ") + e + " não suportada por: TVURuTEFDPayGoWeb");
    }
  }
  b->ExibirMensagemPinPad("PASSE|O CARTAO");
  EXPECT_EQ(lib.Chamadas("PW_iPPDisplay"), std::vector<std::string>{"PASSE\rO CARTAO"});
}

// The host reports a transaction it left pending: the back end decides, the
// operator's event may change the decision, and the library is told.
TEST_F(PayGoWebBackEnd, TransacaoPendenteDoHost) {
  struct Caso {
    bool confirmarPendentes;
    bool comEvento;
    std::uint32_t esperado;
  } casos[] = {
      {true, false, PWCNF_CNF_MANU_AUT},
      {false, false, PWCNF_REV_MANU_AUT},
      {true, true, PWCNF_REV_DISP_AUT},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    TVURuTEFD& t = Iniciado(50);
    b->SetConfirmarTransacoesPendentes(c.confirmarPendentes);
    std::vector<std::string> avisos;
    std::uint32_t recebido = 0;
    if (c.comEvento)
      b->OnAvaliarTransacaoPendente = [&](std::uint32_t& s, const std::string& m, TVURuTEFDResp* r) {
        recebido = s;
        avisos.push_back(m);
        EXPECT_EQ(r, &t.Resp());
        s = PWCNF_REV_DISP_AUT;
      };
    lib.Rodada(PWRET_FROMHOSTPENDTRN);
    lib.Resultado(PWINFO_PNDAUTHSYST, "REDE");
    lib.Resultado(PWINFO_PNDVIRTMERCH, "LOJA1");
    lib.Resultado(PWINFO_PNDREQNUM, "81");
    lib.Resultado(PWINFO_PNDAUTLOCREF, "LOC81");
    lib.Resultado(PWINFO_PNDAUTEXTREF, "9981");
    EXPECT_FALSE(t.CRT(50, "03"));
    EXPECT_EQ(Confirmacoes(),
              std::vector<std::string>{std::to_string(c.esperado) + "|81|LOC81|9981|LOJA1|REDE"});
    if (c.comEvento) {
      EXPECT_EQ(recebido, PWCNF_CNF_MANU_AUT);
      EXPECT_EQ(avisos, std::vector<std::string>{"Transação Pendente.\r\nREDE\r\nNSU: 9981"});
    }
  }
}

// ---- The start's settlement of what a previous run left

// Two cards of one coupon, then the run dies: the first was confirmed when the
// second was taken, the second never was.
class PayGoWebRecuperacao : public PayGoWebBackEnd {
 protected:
  void DuasPendentes() {
    TVURuTEFD& t = Iniciado(1264.56);
    t.SetAutoFinalizarCupom(false);
    t.SetMultiplosCartoes(true);
    Aprovada("111");
    ASSERT_TRUE(t.CRT(30, "03", "1"));
    Aprovada("222");
    ASSERT_TRUE(t.CRT(1234.56, "03", "1"));
    ASSERT_EQ(Backups(), 2);
    SemDadosSigilosos();
    primeiraExecucao = Confirmacoes();
    tef.reset();  // the crash: the backups stay
    lib.Limpar();
    host = Host();
  }
  // The next run's start.
  void Reiniciar(bool confirmarPendentes) {
    Componente();
    b->SetConfirmarTransacoesPendentes(confirmarPendentes);
    if (avaliar) b->OnAvaliarTransacaoPendente = avaliar;
    tef->Inicializar(gpPayGoWeb);
  }
  // A third run starts with nothing left to settle.
  void NadaNaTerceira() {
    tef.reset();
    lib.Limpar();
    Componente();
    tef->Inicializar(gpPayGoWeb);
    EXPECT_TRUE(Confirmacoes().empty());
    EXPECT_EQ(lib.Chamadas("PW_iNewTransac"), std::vector<std::string>{std::to_string(PWOPER_VERSION)});
  }

  std::vector<std::string> primeiraExecucao;
  TVURuTEFDAvaliarTransacaoPendente avaliar;
};

TEST_F(PayGoWebRecuperacao, CadaPendenteResolvidaUmaVez) {
  const std::string cnf111 = "289|70111|L111|111|LOJA9|CIELO";
  struct Caso {
    const char* nome;
    bool confirmarPendentes;
    bool recusa111;           // the operator refuses the confirmed card at the start
    int retornoCancelamento;  // what the library answers to its cancellation
    std::vector<std::string> confirmacoes;
    bool cancelou111;
    const char* confirmadas;
    const char* canceladas;
  } casos[] = {
      {"confirma", true, false, PWRET_OK, {"12833|70222|L222|222|LOJA9|CIELO"}, false, "222\r\n111\r\n", ""},
      {"desfaz", false, false, PWRET_OK, {"536881|70222|L222|222|LOJA9|CIELO"}, true, "", "222\r\n111\r\n"},
      {"evento", true, true, PWRET_OK, {"12833|70222|L222|222|LOJA9|CIELO"}, true, "222\r\n", "111\r\n"},
      {"cancelamento recusado", true, true, PWRET_CANCEL, {"12833|70222|L222|222|LOJA9|CIELO"}, true,
       "222\r\n111\r\n", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    DuasPendentes();
    EXPECT_EQ(primeiraExecucao, std::vector<std::string>{cnf111});
    std::vector<std::string> avisos;
    avaliar = [&](std::uint32_t& status, const std::string& m, TVURuTEFDResp* r) {
      avisos.push_back(m);
      if (c.recusa111 && r->NSU == "111") status = PWCNF_REV_MANU_AUT;
    };
    // The cancellation's own answer.
    lib.Rodada(c.retornoCancelamento);
    lib.RodadaResultado(PWINFO_RESULTMSG, "CANCELAMENTO OK");
    Reiniciar(c.confirmarPendentes);
    EXPECT_TRUE(b->Inicializado());
    // The unconfirmed card first, then the confirmed one; each named to the operator.
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[0],
              "Transação Pendente.\r\n17/12/2026 10:15:00\r\nR$ 1.234,56\r\nCIELO\r\nNSU: 222 - Autorização: A222");
    EXPECT_EQ(avisos[1], "Transação Pendente.\r\n17/12/2026 10:15:00\r\nR$ 30,00\r\nCIELO\r\nNSU: 111 - Autorização: A111");
    EXPECT_EQ(Confirmacoes(), c.confirmacoes);
    const auto novas = lib.Chamadas("PW_iNewTransac");
    EXPECT_EQ(std::count(novas.begin(), novas.end(), std::to_string(PWOPER_SALEVOID)), c.cancelou111 ? 1 : 0);
    if (c.cancelou111) {
      EXPECT_TRUE(Passou("88=111"));
      EXPECT_TRUE(Passou("120=L111"));  // the backup's own references
    }
    EXPECT_EQ(host.Houve(std::string("msg:opmOK:Transação TEF Confirmada.\r\nFavor reimprimir último "
                                     "Comprovante.\r\n") + c.confirmadas),
              *c.confirmadas != 0);
    EXPECT_EQ(host.Houve(std::string("msg:opmOK:Transação TEF Cancelada.\r\n") + c.canceladas), *c.canceladas != 0);
    EXPECT_EQ(Backups(), 0);
    NadaNaTerceira();
    tef.reset();
    avaliar = nullptr;
  }
}

// Cancellations, administrative transactions and unconfirmed payments are
// settled before the confirmed payments, whatever order the folder lists them in.
TEST_F(PayGoWebRecuperacao, ConfirmadosPorUltimo) {
  struct Backup {
    const char* header;
    const char* nsu;
    bool confirmado;
  } backups[] = {{"CRT", "1", true}, {"ADM", "3", true}, {"CRT", "2", false}, {"CNC", "4", true}, {"CRT", "5", true}};
  int n = 0;
  for (const Backup& x : backups) {
    TVURuTEFDRespPayGoWeb r;
    r.Conteudo().GravaInformacao(899, 100, x.header);
    r.Conteudo().GravaInformacao(PWINFO_CNFREQ, 0, "1");
    r.Conteudo().GravaInformacao(PWINFO_AUTEXTREF, 0, x.nsu);
    r.Conteudo().GravaInformacao(PWINFO_REQNUM, 0, std::string("9") + x.nsu);
    r.SetCNFEnviado(x.confirmado);
    char nome[64];
    std::snprintf(nome, sizeof nome, "/backup/VURu_PayGoWeb_%03d.tef", ++n);
    r.Conteudo().GravarArquivo(pasta + nome);
  }
  std::vector<std::string> ordem;
  avaliar = [&](std::uint32_t&, const std::string&, TVURuTEFDResp* r) { ordem.push_back(r->NSU); };
  Reiniciar(true);
  ASSERT_EQ(ordem.size(), 5u);
  std::sort(ordem.begin(), ordem.begin() + 3);
  std::sort(ordem.begin() + 3, ordem.end());
  EXPECT_EQ(ordem, (std::vector<std::string>{"2", "3", "4", "1", "5"}));
  EXPECT_EQ(Confirmacoes(), std::vector<std::string>{"12833|92||2||"});  // only the unconfirmed one
  EXPECT_EQ(Backups(), 0);
}

// A host that takes the settled lists is given them instead of the messages.
TEST_F(PayGoWebRecuperacao, ListasParaOHostEmVezDasMensagens) {
  DuasPendentes();
  lib.Rodada(PWRET_OK);
  lib.RodadaResultado(PWINFO_RESULTMSG, "CANCELAMENTO OK");
  TVURuTEFD& t = Componente();
  b->SetConfirmarTransacoesPendentes(false);
  std::vector<std::string> canceladas;
  bool confirmadas = false;
  t.OnDepoisConfirmarTransacoes = [&](TVURuTEFDRespostasPendentes*) { confirmadas = true; };
  t.OnDepoisCancelarTransacoes = [&](TVURuTEFDRespostasPendentes* l) {
    for (int i = 0; i < l->Count(); ++i) canceladas.push_back(dynamic_cast<TVURuTEFDResp*>((*l)[i])->NSU);
  };
  t.Inicializar(gpPayGoWeb);
  EXPECT_FALSE(confirmadas);
  EXPECT_EQ(canceladas, (std::vector<std::string>{"222", "111"}));
  EXPECT_TRUE(host.Eventos("msg:opmOK:Transação TEF").empty());
  EXPECT_EQ(Backups(), 0);
}

// A confirmation the host refuses at the start keeps that backup for the next
// start, and the station still starts.
TEST_F(PayGoWebRecuperacao, ConfirmacaoRecusadaFicaParaOProximoInicio) {
  DuasPendentes();
  lib.Retorno("PW_iConfirmation", PWRET_HOSTCONNERR);
  Reiniciar(true);
  EXPECT_TRUE(b->Inicializado());
  EXPECT_EQ(Backups(), 1);
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação TEF Confirmada.\r\nFavor reimprimir último Comprovante.\r\n111\r\n"));
  EXPECT_NE(Ler(pasta + "/pgweb.log").find("VerificarTransacoesPendentesClass: " + pasta +
                                           "/backup/VURu_PayGoWeb_002.tef Erro: "),
            std::string::npos);
  tef.reset();
  lib.Limpar();
  host = Host();
  Reiniciar(true);
  EXPECT_EQ(Confirmacoes(), std::vector<std::string>{"12833|70222|L222|222|LOJA9|CIELO"});
  EXPECT_EQ(Backups(), 0);
}

// A response the host never asked to confirm needs nothing at the start.
TEST_F(PayGoWebRecuperacao, SemConfirmacaoPedidaSoSaiDaPasta) {
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoFinalizarCupom(false);
  Aprovada("333", "0");
  ASSERT_TRUE(t.CRT(50, "03"));
  ASSERT_EQ(Backups(), 1);
  tef.reset();
  lib.Limpar();
  std::vector<std::string> avisos;
  avaliar = [&](std::uint32_t&, const std::string& m, TVURuTEFDResp*) { avisos.push_back(m); };
  Reiniciar(true);
  EXPECT_TRUE(avisos.empty());
  EXPECT_TRUE(Confirmacoes().empty());
  EXPECT_EQ(Backups(), 0);
}

}  // namespace
}  // namespace pgwebbackend
