// The CliSiTef back end against the fake library playing scripted dialogues:
// start-up and its parameters, the restrictions of each operation, the command
// table, the finalisation of each document, the response mapping and the
// recovery of backups at start-up.
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "FakeCliSiTefLib.h"
#include "VURuTEFDCliSiTef.h"
#include "tef_teste.h"

namespace clisitefteste {
namespace {

using tefteste::Host;
namespace fs = std::filesystem;

// The first number of a step is the library's status. The helpers below start with 10000, which
// keeps the dialogue going; this step starts with 0, which ends it as a success. A script that
// must end in a refusal closes with "-2|0|0|0|0|" instead.
const char* const kFim = "0|0|0|0|0|";
// The tests look for this number, digit by digit, in logs and backups, and for "************1111"
// in its place. Another number here needs the masked texts below changed to the same length and
// the same last four digits.
const std::string kCartao = "4111111111111111";

// Reads in binary so that "\r\n" and bytes above 127 arrive as they were written. A file that
// cannot be opened gives an empty text.
std::string Ler(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A dialogue step: a field the library hands back (command 0).
std::string Campo(int id, const std::string& valor) { return "10000|0|" + std::to_string(id) + "|0|0|" + valor; }
// Builds one script line in the order status, command, field, minimum, maximum, buffer: Passo(30,
// 512, "Digite", 13, 19) is "10000|30|512|13|19|Digite". A field handed back by Campo has the same
// layout with command 0 and zero lengths.
std::string Passo(int comando, int tipo, const std::string& buffer, int min = 0, int max = 0) {
  return "10000|" + std::to_string(comando) + "|" + std::to_string(tipo) + "|" + std::to_string(min) + "|" +
         std::to_string(max) + "|" + buffer;
}
// Joins steps with one line break between them and none at the end, so whoever appends a second
// script adds the "\n" itself.
std::string Linhas(std::initializer_list<std::string> l) {
  std::string s;
  for (const auto& x : l) s += (s.empty() ? "" : "\n") + x;
  return s;
}

// The fields of an approved card payment, typed card number included.
std::string Aprovada(const std::string& nsu, const std::string& valorCentavos = "") {
  // The first step asks for the card number, so a test that uses this reply puts a value in campos
  // first; with the queue empty the field would be abandoned. The "\\n" in the receipts is a
  // backslash and an n, which keeps the step on one script line; the back end turns it into the
  // line break that makes a receipt of two lines. Without an amount, field 157 stands where 130,
  // the withdrawal, would be, and the total stays the request's.
  return Linhas({Passo(30, 512, "Digite o numero do cartao", 13, 19), Campo(29, "1"), Campo(100, "0200"),
                 Campo(105, "20261217101500"), Campo(133, "T" + nsu), Campo(134, nsu), Campo(135, "AUT" + nsu),
                 Campo(156, "REDE"), Campo(121, "VIA CLIENTE\\nNSU " + nsu),
                 Campo(122, "VIA LOJA\\nNSU " + nsu), valorCentavos.empty() ? Campo(157, "LOJA1") : Campo(130, valorCentavos),
                 kFim});
}

// Holds the fake library, the component under test and the scripted operator: menus and campos
// feed the back end's two events, while host answers the component's questions and records what
// happened in host.eventos. The folder outlives a component, so a second component made in the
// same test finds the backups the first one left. The pointer s belongs to tef and is valid only
// until tef is reset or replaced.
class CliSiTef : public ::testing::Test {
 protected:
  // The process number and the test's name give each test a folder of its own, so test processes
  // running side by side do not count each other's backups. It is emptied first in case an earlier
  // process with the same number left something there.
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-clisitef-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    fake = std::make_unique<FakeCliSiTefLib>();
  }
  // The component goes first because its back end was pointed at the fake's folder and may still
  // call the library while it is destroyed. The folder goes last, once nothing is writing a log or
  // a backup into it.
  void TearDown() override {
    tef.reset();
    fake.reset();
    fs::remove_all(pasta);
  }

  // A new component (a new run of the program) with the back end on the fake.
  TVURuTEFD& Componente() {
    // Replacing tef destroys the previous component with the handlers and settings made on it, so
    // a test that changes s repeats the change after each call of this method.
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpCliSiTef);
    // TEF() gives the current back end, so this has to follow SetGPAtual. The cast is of a
    // pointer: another back end would give null here instead of an exception.
    s = dynamic_cast<TVURuTEFDCliSiTef*>(&tef->TEF());
    s->SetPathDLL(fake->Pasta());
    s->ArqLOG = pasta + "/clisitef.log";
    // The values in menus are positions counted from 0 in the list shown: 0 picks "1:Crédito" from
    // "1:Crédito,2:Débito". With the queue empty, item and voltar stay as the back end set them
    // before the call.
    s->OnExibeMenu = [this](const std::string& titulo, const TStringList& opcoes, int& item, bool& voltar) {
      std::string o;
      for (const auto& x : opcoes) o += (o.empty() ? "" : ",") + x;
      host.eventos.push_back("menu:" + titulo + ":" + o);
      if (menus.empty()) return;
      if (menus.front() == -9) voltar = true;
      else item = menus.front();
      menus.pop_front();
    };
    // The event is recorded before the answer is changed, so its last part is the answer the back
    // end proposed, not the text typed. An empty queue clears digitado, which the back end takes
    // as a field abandoned by the operator.
    s->OnObtemCampo = [this](const std::string& titulo, int min, int max, int tipo, TVURuTEFDCliSiTefOperacaoCampo op,
                             std::string& resposta, bool& digitado, bool&) {
      host.eventos.push_back("campo:" + titulo + ":" + std::to_string(min) + "-" + std::to_string(max) + ":" +
                             std::to_string(tipo) + ":" + std::to_string(op) + ":" + resposta);
      if (campos.empty()) {
        digitado = false;
        return;
      }
      if (campos.front() != "=") resposta = campos.front();
      campos.pop_front();
    };
    return *tef;
  }
  // The coupon's total is set before the component starts because Inicializar already deals with
  // the backups it finds. A test that needs another coupon state for that recovery sets
  // host.ecf.estado before calling this.
  TVURuTEFD& Iniciado(double total = 0) {
    host.ecf.total = total;
    TVURuTEFD& t = Componente();
    t.Inicializar(gpCliSiTef);
    return t;
  }
  // The answers the dialogue sent back, one per ContinuaFuncaoSiTefInterativo:
  // "Continua:buffer".
  std::vector<std::string> Respostas() const {
    // The recorded call is split at the bars: "ContinuaFuncaoSiTefInterativo|0|1|20001" gives
    // "0:1". A null buffer and an empty one both become empty text. The first entry is the opening
    // call, made before any step was read, so the answer to step n is at index n.
    std::vector<std::string> r;
    for (const std::string& c : fake->Chamadas("ContinuaFuncaoSiTefInterativo")) {
      std::vector<std::string> p;
      std::stringstream ss(c);
      for (std::string x; std::getline(ss, x, '|');) p.push_back(x);
      r.push_back(p.at(1) + ":" + (p.at(2) == "(null)" ? std::string() : p.at(2)));
    }
    return r;
  }
  std::vector<std::string> Finalizacoes() const {
    std::vector<std::string> r;
    for (const std::string& c : fake->Chamadas("FinalizaFuncaoSiTefInterativo")) {
      // Name, flag and document; date and time apart.
      std::stringstream ss(c);
      // The result is "1:000123" for a confirmation and "0:000123" for an undo. Unlike in
      // Respostas, a null document stays as "(null)", so the tests can tell that no document was
      // sent.
      std::string nome, flag, doc;
      std::getline(ss, nome, '|');
      std::getline(ss, flag, '|');
      std::getline(ss, doc, '|');
      r.push_back(flag + ":" + doc);
    }
    return r;
  }
  // The line break after each call lets a test anchor the last parameter: finding "|[10]\n" proves
  // that the restrictions are exactly [10], with nothing after them.
  std::string Inicias() const {
    std::string r;
    for (const std::string& c : fake->Chamadas("IniciaFuncaoSiTefInterativo")) r += c + "\n";
    return r;
  }
  // The folder may not exist before the first backup is written, and that counts as none. Only the
  // extension ".tef" is counted.
  int Backups() const {
    int n = 0;
    if (fs::exists(pasta + "/backup"))
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }
  // Reads files of any extension, unlike Backups, so a card number left in a file of another kind
  // would be seen too.
  std::string TodosOsBackups() const {
    std::string t;
    if (fs::exists(pasta + "/backup"))
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) t += Ler(e.path().string());
    return t;
  }

  std::string pasta;
  std::unique_ptr<FakeCliSiTefLib> fake;
  std::unique_ptr<TVURuTEFD> tef;
  TVURuTEFDCliSiTef* s = nullptr;
  Host host;
  std::deque<int> menus;            // the item chosen in each menu; -9 goes back
  std::deque<std::string> campos;  // the value typed in each field; "=" keeps the pre-set answer
};

// ---- Start-up

TEST_F(CliSiTef, InicializarExigeOsEventosDoBackEnd) {
  // Each pass needs a new component because the handler taken away in one must be back in the
  // other.
  for (int falta = 0; falta < 2; ++falta) {
    Componente();
    if (falta == 0)
      s->OnExibeMenu = nullptr;
    else
      s->OnObtemCampo = nullptr;
    try {
      tef->Inicializar(gpCliSiTef);
      ADD_FAILURE();
    } catch (const EVURuTEFDErro& e) {
      EXPECT_EQ(std::string(e.what()),
                falta == 0 ? "Evento \"OnExibeMenu\" não programado" : "Evento \"OnObtemCampo\" não programado");
    }
    EXPECT_FALSE(s->Inicializado());
  }
  // Both refusals come before the library is called at all: even the configuration call is not
  // recorded.
  EXPECT_TRUE(fake->Chamadas().empty());
}

// Pins how the additional parameters are merged. A port of 3 replaces a PortaPinPad line already
// there, or is added after the others, and port 0 adds none. A VersaoAutomacaoCielo line written
// by the user is kept as it is, even with the software house filled in. The two CNPJs form a
// bracket group of their own, and with nothing to send the text is "[]".
TEST_F(CliSiTef, TextoDeParametrosDaConfiguracao) {
  struct Caso {
    std::vector<std::string> linhas;
    int porta;
    bool cielo, cnpjs;
    const char* texto;
  } casos[] = {
      {{}, 0, false, false, "[]"},
      {{"PortaPinPad=1"}, 3, false, false, "[PortaPinPad=3]"},
      {{"Outro=x"}, 3, false, false, "[Outro=x;PortaPinPad=3]"},
      {{}, 0, true, true, "[VersaoAutomacaoCielo=QUORVI  10][ParmsClient=1=11222333000181;2=44555666000172]"},
      {{"VersaoAutomacaoCielo=X"}, 0, true, false, "[VersaoAutomacaoCielo=X]"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    fake->Limpar();
    Componente();
    for (const auto& l : c.linhas) s->ParametrosAdicionais().Add(l);
    s->PortaPinPad = c.porta;
    s->EnderecoIP = "10.0.0.9";
    s->CodigoLoja = "00000000";
    s->NumeroTerminal = "SE000001";
    if (c.cielo) {
      tef->Identificacao().SetSoftwareHouse("QUORVI");
      // The Cielo cases fill in both the software house and this subtotal handler; the expected
      // texts with a Cielo part hold for that combination.
      tef->OnComandaECFSubtotaliza = [](double, int& r) { r = 1; };
    }
    if (c.cnpjs) {
      s->CNPJEstabelecimento = "11222333000181";
      s->CNPJSoftwareHouse = "44555666000172";
    }
    tef->Inicializar(gpCliSiTef);
    EXPECT_TRUE(s->Inicializado());
    const auto conf = fake->Chamadas("ConfiguraIntSiTefInterativoEx");
    ASSERT_EQ(conf.size(), 1u);
    EXPECT_EQ(conf[0], std::string("ConfiguraIntSiTefInterativoEx|10.0.0.9|00000000|SE000001|0|") + c.texto);
    tef.reset();
  }
}

// One component goes through the statuses in turn. A refused start leaves it not initialised, so
// the next call of Inicializar configures the library again instead of returning early.
TEST_F(CliSiTef, StatusDeConfiguracaoQueRecusamOInicio) {
  const std::pair<int, const char*> casos[] = {
      {1, "Endereço IP inválido ou não resolvido"},
      {2, "Código da loja inválido"},
      {3, "Código de terminal inválido"},
      {6, "Erro na inicialização do TCP/IP"},
      {7, "Falta de memória"},
      {8, "Não encontrou a CliSiTef ou ela está com problemas"},
      {10, "Erro de acesso na pasta CliSiTef (possível falta de permissão para escrita) \r\nou o PinPad não está "
           "devidamente configurado no arquivo CliSiTef.ini \r\nou parâmetros IdLoja e IdTerminal inválidos"},
      {11, "Dados inválidos passados pela automação."},
      {12, "Modo seguro não ativo (possível falta de configuração no servidor SiTef do arquivo .cha)."},
      {13, "Caminho da DLL inválido (o caminho completo das bibliotecas está muito grande)."},
  };
  Componente();
  for (const auto& [sts, texto] : casos) {
    fake->Status("ConfiguraIntSiTefInterativoEx", sts);
    try {
      s->Inicializar();
      ADD_FAILURE() << sts;
    } catch (const EVURuTEFDErro& e) {
      EXPECT_EQ(std::string(e.what()), texto);
    }
    EXPECT_FALSE(s->Inicializado());
  }
  // Any other status is accepted.
  fake->Status("ConfiguraIntSiTefInterativoEx", 4);
  s->Inicializar();
  EXPECT_TRUE(s->Inicializado());
}

TEST_F(CliSiTef, PropriedadesERecusasDoBackEnd) {
  Componente();
  // The number of copies is fixed for this back end: neither the component's setting nor a direct
  // call moves it from 2.
  tef->SetNumVias(1);
  EXPECT_EQ(s->NumVias(), 2);
  s->SetNumVias(3);
  EXPECT_EQ(s->NumVias(), 2);
  EXPECT_EQ(s->Name, "CliSiTef");
  try {
    s->AtivarGP();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_EQ(std::string(e.what()), "CliSiTef não pode ser ativado localmente");
  }
  // An operation asked for before Inicializar is refused with an error, not started on demand.
  try {
    s->ADM();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_EQ(std::string(e.what()), "CliSiTEF não inicializado");
  }
  EXPECT_THROW(s->ExigirRequisicaoIniciada(), EVURuTEFDErro);
  // The document while none is set: the time of day.
  EXPECT_EQ(s->DocumentoFiscal().size(), 6u);
}

// ---- Dialogues

TEST_F(CliSiTef, VendaACreditoPeloMenuComCartaoDigitadoConfirmadaUmaVez) {
  // With the automatic closing off, the approved payment stays pending with its backup on disk.
  // This is what lets the second card join the same coupon and what makes the backup readable
  // halfway through the test.
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoFinalizarCupom(false);
  s->Operador = "OP1";
  s->LogDebug = true;  // the whole response goes to the log too
  // The literal is split after \xE9 because a hexadecimal escape takes as many hexadecimal digits
  // as follow, and the d of "dito" is one of them. The bytes are Latin-1; the menu event checked
  // below holds the same words in UTF-8.
  fake->Dialogo(Linhas({Passo(4, 0, "Forma de pagamento"), Passo(21, 0, "1:Cr\xE9" "dito;2:D\xE9" "bito;"),
                        Passo(20, 0, "Confirma 50,00?")}) +
                "\n" + Aprovada("123456"));
  menus = {0};
  campos = {kCartao};
  host.respostas = {mrYes};
  ASSERT_TRUE(t.CRT(50, "03", "000123"));

  EXPECT_TRUE(host.Houve("menu:Forma de pagamento:1:Crédito,2:Débito"));
  EXPECT_TRUE(host.Houve("msg:opmYesNo:Confirma 50,00?"));
  EXPECT_TRUE(host.Houve("campo:Digite o numero do cartao:13-19:512:0:"));
  const std::vector<std::string> respostas = Respostas();
  // Stops the test on a short dialogue, since begin() + 5 would then be past the end of the
  // vector.
  ASSERT_GE(respostas.size(), 5u);
  // The menu's "1:Crédito" answers "1", Yes answers "0", the typed number goes to the library.
  EXPECT_EQ(std::vector<std::string>(respostas.begin(), respostas.begin() + 5),
            (std::vector<std::string>{"0:", "0:", "0:1", "0:0", "0:" + kCartao}));
  const std::string inicia = Inicias();
  // The cut ends right after "|000123|", which is 8 characters long, and so leaves out the date
  // and time that change on each run. The next line checks the operator and the restrictions that
  // follow them.
  EXPECT_EQ(inicia.substr(0, inicia.find("|000123|") + 8), "IniciaFuncaoSiTefInterativo|0|50,00|000123|");
  EXPECT_NE(inicia.find("|OP1|[10]\n"), std::string::npos);

  const TVURuTEFDResp& r = t.Resp();
  EXPECT_EQ(r.NSU, "123456");
  EXPECT_DOUBLE_EQ(r.ValorTotal, 50);
  EXPECT_TRUE(r.Credito);
  EXPECT_TRUE(r.Digitado);
  EXPECT_EQ(r.TipoOperacao, opAvista);
  EXPECT_EQ(r.QtdLinhasComprovante, 2);
  EXPECT_EQ(t.RespostasPendentes().Count(), 1);
  ASSERT_EQ(Backups(), 1);
  // The typed card number reaches neither the backup nor the log.
  const std::string backup = TodosOsBackups(), log = Ler(pasta + "/clisitef.log");
  EXPECT_EQ(backup.find(kCartao), std::string::npos);
  EXPECT_NE(backup.find("512-000 = ************1111"), std::string::npos);
  EXPECT_EQ(log.find(kCartao), std::string::npos);
  EXPECT_NE(log.find("Buffer = ************1111"), std::string::npos);
  EXPECT_NE(log.find("512-000 = ************1111"), std::string::npos);
  // Approval alone does not finalise: the library is told nothing until the coupon closes.
  EXPECT_TRUE(Finalizacoes().empty());

  // A second card on the same coupon: its document is finalised once for both.
  fake->Dialogo(Aprovada("123457"));
  campos = {kCartao};
  // The coupon grows to 80 so that 30 is still owed after the 50 already paid.
  host.ecf.total = 80;
  ASSERT_TRUE(t.CRT(30, "03", "000123"));
  t.FinalizarCupom();
  t.ImprimirTransacoesPendentes();
  EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"1:000123"});
  EXPECT_EQ(Backups(), 0);
  EXPECT_TRUE(host.Houve("via:trVinculado:1:VIA CLIENTE"));
  EXPECT_EQ(Ler(pasta + "/clisitef.log").find(kCartao), std::string::npos);
}

TEST_F(CliSiTef, CadaComandoDaTabela) {
  TVURuTEFD& t = Iniciado();
  host.ecf.estado = 'L';
  // ADM takes no document, so the one set here is what the finalisation at the end carries, as
  // "1:777".
  s->SetDocumentoFiscal("777");
  s->LogDebug = true;
  // The script has 26 steps before the end and 27 answers are expected, the first being the
  // opening call. The eighth step, the first menu, is therefore answered by the ninth entry of the
  // list below. Line breaks come in two spellings in these texts, "@" and "/n", and both reach the
  // host as "\r\n".
  fake->Dialogo(Linhas({
      Passo(4, 0, "MENU ADM"), Passo(1, 0, "OPERADOR@LINHA2"), Passo(2, 5005, "CLIENTE/nLINHA2"),
      Passo(3, 0, "AMBOS"), Passo(11, 0, ""), Passo(12, 0, ""), Passo(13, 0, ""),
      Passo(21, 0, "1:Reimpressao;2:Cancelamento;Sem dois pontos"), Passo(14, 0, ""), Passo(21, 0, "A:x;B:y"),
      Passo(20, 0, ""), Passo(22, 0, ""), Passo(23, 0, ""), Passo(30, 500, "Senha", 4, 8), Passo(31, 0, "CMC7"),
      Passo(34, 504, "Taxa"), Passo(35, 0, "Barras"), Passo(41, 0, "Mascara"), Passo(50, 0, "QR@DADOS"),
      Passo(51, 0, ""), Passo(52, 0, ""), Passo(5, 0, "X"), Passo(53, 0, "Y"), Campo(121, "ADM\\nRECIBO"),
      Campo(15, "qualquer"), Passo(30, 0, "Ultimo"), kFim}));
  // Position 2 is the third option, the one without a colon, so there is no code to send. In a
  // normal option the text before the colon is the answer. The -9 goes back in the second menu.
  menus = {2, -9};
  // The five values go, in order, to commands 30, 31, 34, 35 and 41. The money field of command 34
  // turns "12.5" into "12,50". The queue is then empty when the last field, "Ultimo", is asked
  // for, which is the abandoned field.
  campos = {"1234", "<12345678<0123456789>123456789012:", "12.5", "84690000001", "ABC"};
  host.respostas = {mrNo};
  ASSERT_TRUE(t.ADM());

  const std::vector<std::string> esperadas = {
      "0:", "0:", "0:", "0:", "0:", "0:", "0:", "0:",
      "0:",       // an option without ":" answers nothing
      "0:", "1:",  // back one step
      "0:1", "0:", "0:", "0:1234", "0:<12345678<0123456789>123456789012:", "0:12,50", "0:84690000001", "0:ABC",
      "0:", "0:", "0:", "0:", "0:", "0:", "0:",
      "-1:",  // a field left without an answer abandons
  };
  EXPECT_EQ(Respostas(), esperadas);
  for (const std::string& c : fake->Chamadas("ContinuaFuncaoSiTefInterativo"))
    EXPECT_EQ(c.substr(c.rfind('|')), "|20001");  // the whole buffer, every call
  for (const char* e : {"msg:opmExibirMsgOperador:OPERADOR\r\nLINHA2", "msg:opmExibirMsgCliente:CLIENTE\r\nLINHA2",
                        "msg:opmExibirMsgOperador:AMBOS", "msg:opmExibirMsgCliente:AMBOS",
                        "menu:MENU ADM:1:Reimpressao,2:Cancelamento,Sem dois pontos", "menu::A:x,B:y",
                        "msg:opmYesNo:CONFIRMA ?", "msg:opmOK:PRESSIONE <ENTER>", "campo:Senha:4-8:500:0:",
                        "campo:CMC7:0-0:0:2:", "campo:Taxa:0-0:504:1:", "campo:Barras:0-0:0:3:",
                        "campo:Mascara:0-0:0:4:", "msg:opmExibirMsgCliente:QRCODE=QR\r\nDADOS",
                        "msg:opmExibirMsgCliente:QRCODE=", "via:trGerencial:1:ADM"})
    EXPECT_TRUE(host.Houve(e)) << e;
  // Commands 11 and 13, the step back and the abandoned field each remove both messages (11 and 12 one each).
  int operador = 0, cliente = 0;
  for (const auto& e : host.eventos) {
    operador += e == "msg:opmRemoverMsgOperador:";
    cliente += e == "msg:opmRemoverMsgCliente:";
  }
  EXPECT_EQ(operador, 4);
  EXPECT_EQ(cliente, 4);
  // Field 30 keeps what was typed, 15 becomes "True"; 31 keeps nothing.
  EXPECT_EQ(t.Resp().LeInformacao(500, 0).GetAsString(), "1234");
  // The script sent "qualquer" in field 15: its arrival is what counts, and its text is not kept.
  EXPECT_EQ(t.Resp().LeInformacao(15, 0).GetAsString(), "True");
  // The receipt was printed and the dialogue's document confirmed.
  EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"1:777"});
  EXPECT_EQ(Backups(), 0);
  EXPECT_NE(Ler(pasta + "/clisitef.log").find("500-000 = 1234"), std::string::npos);
  EXPECT_FALSE(t.TecladoBloqueado());
  EXPECT_FALSE(t.AguardandoResposta());
}

// An interruption at command 23 is answered with -1, and the library then asks through field 5013
// whether to stop. No sends "0:1" and the payment goes on to approval. Yes sends "-1:0": the
// buffer is the usual 0 of a Yes, but the continuation becomes -1 and the dialogue is abandoned.
TEST_F(CliSiTef, Comando23InterrompidoE5013) {
  struct Caso {
    TModalResult resposta;
    bool aprovada;
    const char* depois;
  } casos[] = {{mrNo, true, "0:1"}, {mrYes, false, "-1:0"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    fake->Limpar();
    host = Host();
    TVURuTEFD& t = Iniciado(50);
    t.SetAutoFinalizarCupom(false);
    s->ExibirErroRetorno = true;
    host.interromperApos = 1;
    host.respostas = {c.resposta};
    fake->Dialogo(Linhas({Passo(23, 0, ""), Passo(20, 5013, "Interromper?")}) + "\n" +
                  (c.aprovada ? Aprovada("42") : std::string("-2|0|0|0|0|")));
    campos = {kCartao};
    EXPECT_EQ(t.CRT(50, "03", "9"), c.aprovada);
    const auto r = Respostas();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1], "-1:");  // the interruption
    EXPECT_EQ(r[2], c.depois);
    if (c.aprovada) {
      EXPECT_EQ(r[3], "0:" + kCartao);
    } else {
      EXPECT_TRUE(host.Houve("msg:opmOK:Operação cancelada pelo operador"));
    }
    EXPECT_EQ(Backups(), c.aprovada ? 1 : 0);
    // The component and its backup go before the next pass; otherwise the next Inicializar would
    // find the approved payment and try to settle it.
    tef.reset();
    fs::remove_all(pasta + "/backup");
  }
}

// The interruption is sent as -1, as for command 23, but here the back end also finalises with
// flag 0 by itself, although the dialogue ends in a refusal. The operator is then told to keep the
// coupon.
TEST_F(CliSiTef, Comando52InterrompidoDesfazNaBiblioteca) {
  TVURuTEFD& t = Iniciado(50);
  host.interromperApos = 1;
  fake->Dialogo(Linhas({Passo(52, 0, ""), "-2|0|0|0|0|"}));
  EXPECT_FALSE(t.CRT(50, "03", "55"));
  EXPECT_EQ(Respostas(), (std::vector<std::string>{"0:", "-1:"}));
  // Undone before the response is mapped: no document yet.
  EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"0:(null)"});
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação não efetuada.\r\nFavor reter o Cupom"));
  EXPECT_FALSE(host.Houve("msg:opmOK:Operação cancelada pelo operador"));  // ExibirErroRetorno off
}

// CNC turns its arguments into answers kept by field number: the value 10 becomes "10,00" for
// field 146, the date becomes "15122026" for 515 and the NSU goes to 516. Each "=" lets the
// operator accept the proposal, so these are the texts that reach the library.
TEST_F(CliSiTef, CancelamentoComRespostasPreDefinidasEConfirmacaoDoCampo110) {
  TVURuTEFD& t = Iniciado();
  fake->Dialogo(Linhas({Passo(30, 146, "Valor"), Passo(30, 515, "Data"), Passo(30, 516, "NSU"), Campo(110, "1"),
                        Campo(134, "999"), kFim}));
  campos = {"=", "=", "="};
  ASSERT_TRUE(t.CNC("REDE", "555", EncodeDate(2026, 12, 15), 10, "AUT"));
  EXPECT_EQ(Respostas(), (std::vector<std::string>{"0:", "0:10,00", "0:15122026", "0:555", "0:", "0:"}));
  EXPECT_TRUE(host.Houve("campo:NSU:0-0:516:0:555"));  // the pre-set answer is the host's starting value
  EXPECT_NE(Inicias().find("IniciaFuncaoSiTefInterativo|200|10,00|"), std::string::npos);
  EXPECT_NE(Inicias().find("|[10]\n"), std::string::npos);
  // Undoing a cancellation still confirms it in the library, and asks for a reprint.
  t.NCN("", "", "", 0, "888");
  EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"1:888"});
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n999\r\n(Para "
                         "Cielo utilizar os 6 últimos dígitos.)"));
  // No pre-set answer is left over, so a later dialogue that asks for field 146 or 516 cannot be
  // answered with this cancellation's data.
  EXPECT_EQ(s->Respostas().Count(), 0);
}

// Field 56 marks the dialogue as a reprint. The receipt still goes to the printer, but neither the
// end of ADM nor a direct call of FinalizarTransacao reaches the library, since a reprint made no
// new transaction to confirm.
TEST_F(CliSiTef, ReimpressaoNuncaEFinalizada) {
  TVURuTEFD& t = Iniciado();
  host.ecf.estado = 'L';
  fake->Dialogo(Linhas({Campo(56, "1"), Campo(121, "REIMPRESSAO"), kFim}));
  ASSERT_TRUE(t.ADM());
  EXPECT_TRUE(host.Houve("via:trGerencial:1:REIMPRESSAO"));
  EXPECT_TRUE(Finalizacoes().empty());
  s->FinalizarTransacao(false, "1");
  EXPECT_TRUE(Finalizacoes().empty());
}

TEST_F(CliSiTef, CadaDocumentoFinalizadoUmaVezPorDialogo) {
  TVURuTEFD& t = Iniciado();
  for (int dialogo = 0; dialogo < 2; ++dialogo) {
    fake->Dialogo(kFim);
    ASSERT_TRUE(t.PRE(10));
    // Five requests give three calls per dialogue: the repeated "123" and the second empty
    // document are dropped. The empty document is sent as null and counts as one document like any
    // other.
    for (const char* doc : {"123", "123", "12", "", ""}) s->FinalizarTransacao(true, doc);
  }
  // A document that is part of another one's number is still its own; a new
  // dialogue starts a new list.
  const std::vector<std::string> uma = {"1:123", "1:12", "1:(null)"};
  std::vector<std::string> duas = uma;
  duas.insert(duas.end(), uma.begin(), uma.end());
  EXPECT_EQ(Finalizacoes(), duas);
}

// The finalisation carries the receipt's date from field 105. A receipt from yesterday keeps its
// date, while one ten days old is sent with today's; the exact limit between the two is not fixed
// by this test.
TEST_F(CliSiTef, DataDoComprovanteAntigaETrocadaPelaAtual) {
  const TDateTime hoje = Date();
  struct Caso {
    TDateTime data;
    TDateTime esperada;
  } casos[] = {{hoje - 1, hoje - 1}, {hoje - 10, hoje}};
  TVURuTEFD& t = Iniciado();
  for (const Caso& c : casos) {
    fake->Limpar();
    fake->Dialogo(Linhas({Campo(105, FormatDateTime("yyyymmdd", c.data) + "101500"), kFim}));
    ASSERT_TRUE(t.PRE(10, "ignorado"));
    s->FinalizarTransacao(true, "1");
    const auto f = fake->Chamadas("FinalizaFuncaoSiTefInterativo");
    ASSERT_EQ(f.size(), 1u);
    // The inner rfind finds the last bar and the outer one the bar before it, so the last two
    // fields are cut. Name, flag, document and date are left to compare, without the time.
    EXPECT_EQ(f[0].substr(0, f[0].rfind('|', f[0].rfind('|') - 1)),
              "FinalizaFuncaoSiTefInterativo|1|1|" + FormatDateTime("yyyymmdd", c.esperada));
  }
}

// Checks what each operation sends when it opens a dialogue. CRT sends its own document, 12; the
// others send the 555 set on the back end, and PRE does so even though it is given "99". With
// Cielo on, {TipoTratamento=4} is added after the default restrictions of CRT and CHQ but not for
// ADM, and it is not added twice when Restricoes already holds it.
TEST_F(CliSiTef, RestricoesEDocumentoDeCadaOperacao) {
  struct Caso {
    bool cielo;
    std::string restricoes;
    std::string op;
    const char* enviado;
  } casos[] = {
      {false, "", "CRT", "|0|0,00|12|*|[10]"},       {false, "", "CNC", "|200|0,00|555|*|[10]"},
      {false, "", "CHQ", "|1|10,00|555|*|[15;25]"},   {false, "", "ADM", "|110|0,00|555|*|(null)"},
      {false, "", "PRE", "|115|7,50|555|*|(null)"},  {true, "", "CRT", "|0|0,00|12|*|[10]{TipoTratamento=4}"},
      {true, "", "CHQ", "|1|10,00|555|*|[15;25]{TipoTratamento=4}"}, {true, "", "ADM", "|110|0,00|555|*|(null)"},
      {true, "{TipoTratamento=4}", "CRT", "|0|0,00|12|*|{TipoTratamento=4}"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.op + " " + c.restricoes + (c.cielo ? " cielo" : ""));
    fake->Limpar();
    // A negative status ends the operation at the opening call, so no script is needed and only
    // the parameters are looked at.
    fake->Status("IniciaFuncaoSiTefInterativo", -5);
    Componente();
    if (c.cielo) {
      tef->Identificacao().SetSoftwareHouse("QUORVI");
      tef->OnComandaECFSubtotaliza = [](double, int& r) { r = 1; };
    }
    tef->Inicializar(gpCliSiTef);
    s->Restricoes = c.restricoes;
    s->SetDocumentoFiscal("555");
    bool ok = true;
    if (c.op == "CRT") ok = tef->CRT(0, "03", "12");
    if (c.op == "CNC") ok = tef->CNC("R", "1", 0, 0);
    if (c.op == "CHQ") ok = tef->CHQ(10, "03");
    if (c.op == "ADM") ok = tef->ADM();
    if (c.op == "PRE") ok = tef->PRE(7.5, "99");
    EXPECT_FALSE(ok);
    const auto i = fake->Chamadas("IniciaFuncaoSiTefInterativo");
    ASSERT_EQ(i.size(), 1u);
    // Function, value, document, (date, time, operator), restrictions.
    std::vector<std::string> p;
    std::stringstream ss(i[0]);
    for (std::string x; std::getline(ss, x, '|');) p.push_back(x);
    // The fields are name, function, value, document, date, time, operator and restrictions. The
    // operator may be empty and still takes its place, which keeps the restrictions at index 7.
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ("|" + p[1] + "|" + p[2] + "|" + p[3] + "|*|" + p[7], c.enviado);
    EXPECT_EQ(Backups(), 0);
    tef.reset();
  }
}

// The pre-set answer 517 starts with "1:" when the CMC7 was read and is sent as it came. Without
// it the answer starts with "0:" and is put together from the cheque's parts, filled with zeros to
// fixed widths: 001, 034, 0123, 4, 0012345678, 9, 123456 and 1. The person's document keeps only
// its digits, and 501 is 1 for a company and 0 for an individual.
TEST_F(CliSiTef, RespostasPreDefinidasDoCheque) {
  TVURuTEFD& t = Iniciado();
  // The refused opening keeps the dialogue from running, while the answers prepared for it can
  // still be read afterwards.
  fake->Status("IniciaFuncaoSiTefInterativo", -2);
  struct Caso {
    std::string cmc7;
    char pessoa;
    const char* r501;
    const char* r517;
  } casos[] = {
      {"", 'J', "1", "0:00103401234001234567891234561"},
      {"<00100123<0000000000>000000000000:", 'F', "0", "1:<00100123<0000000000>000000000000:"},
  };
  for (const Caso& c : casos) {
    t.CHQ(10, "03", "", c.cmc7, c.pessoa, " 12.345.678/0001-90 ", EncodeDate(2026, 12, 20), "34", "123", "4", "12345678",
          "9", "123456", "1", "1");
    EXPECT_EQ(s->Respostas().Values("501"), c.r501);
    EXPECT_EQ(s->Respostas().Values("502"), "12345678000190");
    EXPECT_EQ(s->Respostas().Values("506"), "20122026");
    EXPECT_EQ(s->Respostas().Values("517"), c.r517);
  }
}

TEST_F(CliSiTef, ExcecaoNoDialogoAindaFechaODialogo) {
  TVURuTEFD& t = Iniciado(50);
  fake->Dialogo(Linhas({Campo(133, "T1"), Passo(21, 0, "1:A")}));
  int backupsNoMenu = -1;
  // The exception is not one of the component's own types, as one raised by a screen of the host
  // would be. It has to reach the caller unchanged, after the dialogue was closed and the keyboard
  // released.
  s->OnExibeMenu = [&](const std::string&, const TStringList&, int&, bool&) {
    backupsNoMenu = Backups();
    throw std::runtime_error("tela");
  };
  EXPECT_THROW(t.CRT(50, "03", "1"), std::runtime_error);
  EXPECT_EQ(backupsNoMenu, 1);  // field 133 (the NSU) backed the dialogue up
  EXPECT_EQ(Backups(), 0);      // and that backup is gone with the dialogue
  EXPECT_FALSE(t.AguardandoResposta());
  EXPECT_FALSE(t.TecladoBloqueado());
  EXPECT_EQ(t.Resp().NSU_TEF, "T1");  // the response was mapped all the same
  fake->Status("IniciaFuncaoSiTefInterativo", -2);
  EXPECT_FALSE(t.CRT(50, "03", "1"));  // no dialogue is left waiting
}

// The card is approved but the printer refuses the payment once, and the operator decides. Trying
// again registers it, closes the coupon and confirms the card with "1:321". Giving up cancels the
// coupon and undoes the card with "0:321". In both cases no backup and no pending response may be
// left.
TEST_F(CliSiTef, PagamentoRegistradoNoCupomOuDesfeito) {
  struct Caso {
    TModalResult tentarDeNovo;
    bool registrado;
    const char* finalizacao;
  } casos[] = {{mrYes, true, "1:321"}, {mrNo, false, "0:321"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.registrado);
    fake->Limpar();
    host = Host();
    TVURuTEFD& t = Iniciado(50);
    t.SetAutoEfetuarPagamento(true);
    host.ecf.falhasPagamento = 1;
    host.respostas = {c.tentarDeNovo};
    int ordem = -1;
    // The order is read inside this event because the pending list is already empty when CRT
    // returns.
    t.OnDepoisConfirmarTransacoes = [&](TVURuTEFDRespostasPendentes* p) {
      ordem = dynamic_cast<TVURuTEFDResp&>(*(*p)[0]).OrdemPagamento();
    };
    fake->Dialogo(Aprovada("77"));
    campos = {kCartao};
    // A payment the printer never took is not reported as made.
    EXPECT_EQ(t.CRT(50, "03", "321"), c.registrado);
    EXPECT_TRUE(host.Houve("msg:opmYesNo:Erro na impressão.\r\nDeseja tentar novamente ?"));
    EXPECT_EQ(host.Houve("pag:03:50,00"), c.registrado);
    EXPECT_EQ(host.Houve("ecf:opeCancelaCupom"), !c.registrado);
    // Registered, the coupon closes and the card is confirmed; else it is undone.
    EXPECT_EQ(Finalizacoes(), std::vector<std::string>{c.finalizacao});
    if (c.registrado) {
      EXPECT_EQ(ordem, 2);
    }
    EXPECT_EQ(Backups(), 0);
    EXPECT_EQ(t.RespostasPendentes().Count(), 0);
    tef.reset();
  }
}

// The library's counts and amounts are digits within their fields: a number
// of instalments past two digits (three million would build as many), or a
// withdrawal or discount with a sign, an exponent or more digits than cents
// stay exact for, makes the reply unreadable; the payment is undone at once
// and nothing is registered.
TEST_F(CliSiTef, ContagensEValoresForaDoCampoDesfazemOPagamento) {
  // Besides the refusals, two readable values, 3 instalments and a withdrawal of 1000 cents, show
  // that the check does not turn away ordinary replies. "5,00" is refused because the library's
  // amounts are cents in digits, without a separator.
  struct Caso {
    int id;
    const char* valor;
    const char* motivo;  // null: a readable reply, registered
  } casos[] = {
      {505, "3000000", "campo 505 = \"3000000\" não é uma quantidade de parcelas"},
      {511, "100", "campo 511 = \"100\" não é uma quantidade de parcelas"},
      {505, "-2", "campo 505 = \"-2\" não é uma quantidade de parcelas"},
      {130, "1e3", "campo 130 = \"1e3\" não é um valor"},
      {130, "12345678901234567", "campo 130 = \"12345678901234567\" não é um valor"},
      {4029, "-500", "campo 4029 = \"-500\" não é um valor"},
      {4029, "5,00", "campo 4029 = \"5,00\" não é um valor"},
      {505, "3", nullptr},
      {130, "1000", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.id) + " = " + c.valor);
    fake->Limpar();
    host = Host();
    fs::remove_all(pasta + "/backup");
    TVURuTEFD& t = Iniciado(60);
    t.SetAutoFinalizarCupom(false);
    fake->Dialogo(Linhas({Passo(30, 512, "Digite o numero do cartao", 13, 19), Campo(134, "77"),
                          Campo(121, "VIA CLIENTE"), Campo(c.id, c.valor), kFim}));
    campos = {kCartao};
    const auto inicio = std::chrono::steady_clock::now();
    if (c.motivo) {
      try {
        t.CRT(50, "03", "321");
        ADD_FAILURE() << "aceito";
      } catch (const EVURuTEFDErro& e) {
        // The message names the field, the text received and the NSU, so the operator can find the
        // transaction that was undone.
        EXPECT_EQ(std::string(e.what()), std::string("A resposta do gerenciador CliSiTef foi recusada; a transação foi "
                                                     "desfeita.\r\n") +
                                             c.motivo + "\r\nNSU: 77");
      }
      EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"0:321"});
      EXPECT_EQ(t.RespostasPendentes().Count(), 0);
      EXPECT_EQ(Backups(), 0);
    } else {
      EXPECT_TRUE(t.CRT(50, "03", "321"));
      EXPECT_EQ(t.RespostasPendentes().Count(), 1);
    }
    // The time limit shows that a count such as 3000000 is refused from its text, before any list
    // of that size is built.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
    tef.reset();
  }
}

// The library's result fields state no amount the record takes: the record is
// the request's, and neither a field numbered 899 nor a value holding line
// breaks (a line of its own in the backup) changes the amount, the document or
// the payment's state, as kept or as the next start reads it.
TEST_F(CliSiTef, OsCamposDaBibliotecaNaoMudamOPedido) {
  for (const std::string& extra : tefteste::LinhasInternasDeFora()) {
    SCOPED_TRACE(extra);
    fake->Limpar();
    host = Host();
    fs::remove_all(pasta + "/backup");
    TVURuTEFD& t = Iniciado(60);
    t.SetAutoFinalizarCupom(false);
    // The extra line has the form "field = value" used in the backup, so it must contain " = ".
    // The whole line is hidden inside field 156, and its value alone is also sent as field 899:
    // two ways by which the library's data could reach the request's own fields.
    const std::string valor = extra.substr(extra.find(" = ") + 3);
    fake->Dialogo(Linhas({Passo(30, 512, "Digite o numero do cartao", 13, 19), Campo(134, "77"),
                          Campo(156, "REDE\\n" + extra + "\\n"), Campo(899, valor), Campo(121, "VIA CLIENTE"),
                          kFim}));
    campos = {kCartao};
    ASSERT_TRUE(t.CRT(50, "03", "321"));
    // The breaks inside the text are kept, and the one at its end is dropped.
    EXPECT_EQ(t.RespostasPendentes()[0]->Rede, "REDE\n" + extra);
    TVURuTEFDRespCliSiTef lida;
    tefteste::SoOPedidoNoRegistro(t, lida, pasta + "/backup", 50, "321", "03", false);
    tef.reset();
  }
}

TEST_F(CliSiTef, DadoDoPinPadEMensagemPermanente) {
  TVURuTEFD& t = Iniciado();
  s->PinPadChaveAcesso = "CH";
  s->PinPadIdentificador = "ID";
  // The first four characters of the reply, "0011", come before the data and are not part of what
  // CDP returns.
  fake->Dados("ObtemDadoPinPadDiretoEx", "0011123.456.789-09");
  std::string r;
  EXPECT_TRUE(t.CDP("F", r));
  EXPECT_EQ(r, "123.456.789-09");
  fake->Status("ObtemDadoPinPadDiretoEx", 3);
  EXPECT_FALSE(t.CDP("C", r));
  const auto c = fake->Chamadas("ObtemDadoPinPadDiretoEx");
  ASSERT_EQ(c.size(), 2u);
  // The first 40 characters hold the name, the access key, the identifier and the start of the
  // request, ending within the text shown on the pinpad.
  EXPECT_EQ(c[1].substr(0, 40), "ObtemDadoPinPadDiretoEx|CH|ID|011111NUME");
  fake->Status("EscreveMensagemPermanentePinPad", -43);
  try {
    t.ExibirMensagemPinPad("QUORVI");
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_EQ(std::string(e.what()), "Falha no pinpad");
  }
  fake->Status("EscreveMensagemPermanentePinPad", -5);  // no text: nothing to say
  EXPECT_NO_THROW(t.ExibirMensagemPinPad("QUORVI"));
  EXPECT_TRUE(s->VerificaPresencaPinPad());
  EXPECT_NE(Ler(pasta + "/clisitef.log").find(" - VerificaPresencaPinpad"), std::string::npos);
}

// The same menu must reach the host whichever encoding the library uses: Latin-1 bytes are
// converted when UsaUTF8 is off, and UTF-8 bytes pass as they are when it is on.
TEST_F(CliSiTef, TextoDaBibliotecaEmUTF8) {
  struct Caso {
    bool utf8;
    const char* bytes;
    const char* menu;
  } casos[] = {
      {false, "1:Cr\\xE9" "dito", "menu::1:Crédito"},
      {true, "1:Cr\\xC3\\xA9" "dito;2:D\\xC3\\xA9" "bito", "menu::1:Crédito,2:Débito"},
  };
  for (const Caso& c : casos) {
    fake->Limpar();
    host = Host();
    TVURuTEFD& t = Iniciado();
    s->UsaUTF8 = c.utf8;
    std::string bytes;
    for (const char* p = c.bytes; *p; ++p) {
      // The table holds the escapes as plain text, so "\xE9" here is four characters. The loop
      // turns the two digits into one byte and steps over the rest: 3 here and 1 in the loop's own
      // increment.
      if (p[0] == '\\' && p[1] == 'x') {
        bytes += static_cast<char>(std::stoi(std::string(p + 2, 2), nullptr, 16));
        p += 3;
      } else {
        bytes += *p;
      }
    }
    fake->Dialogo(Linhas({Passo(21, 0, bytes), "-2|0|0|0|0|"}));
    menus = {0};
    EXPECT_FALSE(t.ADM());
    EXPECT_TRUE(host.Houve(c.menu)) << host.Eventos("menu");
    tef.reset();
  }
}

// ---- The response

// A response made of dialogue fields, as the loop stores them.
void Campos(TVURuTEFDRespCliSiTef& r, std::initializer_list<std::pair<int, std::string>> campos) {
  for (const auto& [id, v] : campos) r.GravaInformacao(id, v);
}

// The total is the request's amount, kept in cents at 899-103, plus the withdrawal in field 130
// and minus the discount in 4029: 50 + 10 - 5 = 55. An empty field counts as zero, so a discount
// alone gives -5.
TEST(CliSiTefResposta, ValorTotalSaqueEDesconto) {
  struct Caso {
    std::string valor, saque, desconto;
    double total, saqueEsperado, descontoEsperado;
  } casos[] = {
      {"5000", "", "", 50, 0, 0},
      {"5000", "1000", "", 60, 10, 0},
      {"5000", "1000", "500", 55, 10, 5},
      {"", "", "500", -5, 0, 5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor + "/" + c.saque + "/" + c.desconto);
    TVURuTEFDRespCliSiTef r;
    r.Conteudo().GravaInformacao(899, 103, c.valor);
    Campos(r, {{130, c.saque}, {4029, c.desconto}});
    r.ConteudoToProperty();
    EXPECT_NEAR(r.ValorTotal, c.total, 1e-9);
    EXPECT_NEAR(r.Saque, c.saqueEsperado, 1e-9);
    EXPECT_NEAR(r.Desconto, c.descontoEsperado, 1e-9);
  }
}

// With only a count in field 505, the total is divided and rounded down to cents, and the last
// instalment takes what is left: 33.33 + 33.33 + 33.34 = 100. Due dates fall 30, 60 and 90 days
// after the host's date, and the instalments share the payment's NSU.
TEST(CliSiTefResposta, ParcelasSemValoresDividemOTotal) {
  TVURuTEFDRespCliSiTef r;
  r.Conteudo().GravaInformacao(899, 103, "10000");
  Campos(r, {{505, "3"}, {105, "20261217101500"}, {134, "4455"}});
  r.ConteudoToProperty();
  ASSERT_EQ(r.Parcelas().Count(), 3);
  const double valores[] = {33.33, 33.33, 33.34};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(r.Parcelas()[i]->Valor, valores[i]) << i;
    EXPECT_DOUBLE_EQ(r.Parcelas()[i]->Vencimento, r.DataHoraTransacaoHost + 30 * (i + 1)) << i;
    EXPECT_EQ(r.Parcelas()[i]->NSUParcela, "4455");
  }
  EXPECT_DOUBLE_EQ(r.DataHoraTransacaoComprovante, EncodeDateTime(2026, 12, 17, 10, 15, 0, 0));
}

TEST(CliSiTefResposta, TitulosDeCorrespondenteBancario) {
  TVURuTEFDRespCliSiTef r;
  // Two titles, their fields repeated in the order the library hands them.
  Campos(r, {{600, "10012027"}, {601, "1500"}, {602, "1400"}, {611, "NSU-A"}, {624, "DOC-A"}, {607, "1"},
             {600, "11012027"}, {601, "2500"}, {611, "NSU-B"}, {607, "2"}, {609, "4000"},
             {610, "0"}});
  // A field that comes again gets the next sequence instead of overwriting the earlier one, which
  // is what lets the mapping tell the two titles apart.
  EXPECT_EQ(r.Conteudo().LeInformacao(600, 2).GetAsString(), "11012027");
  r.ConteudoToProperty();
  ASSERT_EQ(r.CorrespBancarios().Count(), 2);
  const TVURuTEFRespCB& a = *r.CorrespBancarios()[0];
  const TVURuTEFRespCB& b = *r.CorrespBancarios()[1];
  EXPECT_DOUBLE_EQ(a.DataVencimento, EncodeDate(2027, 1, 10));
  EXPECT_DOUBLE_EQ(a.ValorPago, 15);
  EXPECT_DOUBLE_EQ(a.ValorOriginal, 14);
  EXPECT_EQ(a.NSUTransacaoCB, "NSU-A");
  EXPECT_EQ(a.Documento, "DOC-A");
  EXPECT_DOUBLE_EQ(b.DataVencimento, EncodeDate(2027, 1, 11));
  EXPECT_DOUBLE_EQ(b.ValorPago, 25);
  EXPECT_EQ(b.NSUTransacaoCB, "NSU-B");
  EXPECT_DOUBLE_EQ(r.CorrespBancarios().TotalTitulos, 40);
  // Mapped again (a copy, a backup read back): the list is rebuilt, not doubled.
  r.ConteudoToProperty();
  EXPECT_EQ(r.CorrespBancarios().Count(), 2);
}

// The modality code is read in two halves. The first gives debit for 01, credit for 02 and neither
// for 03. The second gives a single payment for 00, a post-dated one for 01, instalments by the
// shop for 02 or by the card for 03, and another kind for 99. A code with only the first half,
// such as "03", counts as a single payment.
TEST(CliSiTefResposta, ChequeModalidadeComprovanteETexto) {
  struct Modalidade {
    const char* codigo;
    bool debito, credito;
    TVURuTEFRespTipoOperacao operacao;
    TVURuTEFRespParceladoPor parcelado;
  } modalidades[] = {
      {"0100", true, false, opAvista, parcNenhum},   {"0201", false, true, opPreDatado, parcNenhum},
      {"0202", false, true, opParcelado, parcLoja},  {"0203", false, true, opParcelado, parcADM},
      {"0299", false, true, opOutras, parcNenhum},   {"03", false, false, opAvista, parcNenhum},
  };
  for (const Modalidade& m : modalidades) {
    SCOPED_TRACE(m.codigo);
    TVURuTEFDRespCliSiTef r;
    Campos(r, {{100, m.codigo}});
    r.ConteudoToProperty();
    EXPECT_EQ(r.Debito, m.debito);
    EXPECT_EQ(r.Credito, m.credito);
    EXPECT_EQ(r.TipoOperacao, m.operacao);
    EXPECT_EQ(r.ParceladoPor, m.parcelado);
  }

  const std::string cmc7 = "00100123400000000000987654321012";
  for (const auto& [codigo, pessoa] : {std::pair<const char*, char>{"1", 'J'}, {"0", 'F'}}) {
    TVURuTEFDRespCliSiTef r;
    Campos(r, {{501, codigo}, {502, "12345678000190"}, {613, cmc7}, {626, "001"}, {627, "0123"}, {628, "4"},
               {629, "0012345678"}, {630, "9"}, {506, "20122026"}, {131, "Instituição"},
               {121, "LINHA 1\nLINHA 2\nLINHA 3"}, {122, "VIA 2"}});
    r.ConteudoToProperty();
    EXPECT_EQ(r.TipoPessoa, pessoa) << codigo;
    EXPECT_EQ(r.DocumentoPessoa, "12345678000190");
    EXPECT_EQ(r.CMC7, cmc7);
    // No field in the list gives the cheque's number: it comes from characters 21 to 26 of the
    // CMC7.
    EXPECT_EQ(r.Cheque, "987654");
    EXPECT_EQ(r.Banco + "/" + r.Agencia + "-" + r.AgenciaDC + "/" + r.Conta + "-" + r.ContaDC,
              "001/0123-4/0012345678-9");
    EXPECT_DOUBLE_EQ(r.DataPreDatado, EncodeDate(2026, 12, 20));
    // Stored with its bytes escaped, read back as the same text.
    EXPECT_EQ(r.Conteudo().LeInformacao(131, 0).GetAsString(), "Institui\\xE7\\xE3o");
    EXPECT_EQ(r.Instituicao, "Instituição");
    EXPECT_EQ(r.ImagemComprovante1aVia().Count(), 3);
    EXPECT_EQ(r.ImagemComprovante1aVia()[2], "LINHA 3");
    EXPECT_EQ(r.QtdLinhasComprovante, 3);
    EXPECT_TRUE(r.Confirmar);
  }
}

// Fields 512, 513 and 514 show at most their last four characters, and a value of four or fewer is
// hidden whole, since showing its end would show all of it. Field 500 is not masked.
TEST(CliSiTefResposta, MascaraDosCamposDigitados) {
  const std::tuple<int, const char*, const char*> casos[] = {
      {512, "4111111111111111", "************1111"}, {513, "1228", "****"}, {514, "123", "***"},
      {512, "", ""}, {500, "1234", "1234"}, {512, "123", "***"},
  };
  for (const auto& [campo, valor, mascarado] : casos) EXPECT_EQ(MascararCampoCliSiTef(campo, valor), mascarado);
}

// ---- Start-up with backups

class CliSiTefRecuperacao : public CliSiTef {
 protected:
  // Two cards of one coupon left unconfirmed by a run that died; the second
  // one's backup is marked as confirmed when asked.
  void DuasVendasPendentes(bool segundaConfirmada) {
    TVURuTEFD& t = Iniciado(50);
    t.SetAutoFinalizarCupom(false);
    // Both approvals are one script: the end step of the first stops the first CRT, and the second
    // CRT goes on from the line after it.
    fake->Dialogo(Aprovada("111") + "\n" + Aprovada("222"));
    campos = {kCartao, kCartao};
    ASSERT_TRUE(t.CRT(30, "03", "000123"));
    ASSERT_TRUE(t.CRT(20, "03", "000123"));
    ASSERT_EQ(Backups(), 2);
    if (segundaConfirmada) {
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) {
        TVURuTEFDRespCliSiTef r;
        r.LeArquivo(e.path().string());
        // A directory is listed in no fixed order, so the second sale is found by its NSU and not
        // by its position.
        if (r.NSU != "222") continue;
        // The mark is set on the response and the content is then written over the same file, so
        // the next start reads the sale as already confirmed.
        r.SetCNFEnviado(true);
        r.Conteudo().GravarArquivo(e.path().string());
      }
    }
    EXPECT_EQ(TodosOsBackups().find(kCartao), std::string::npos);
    tef.reset();  // the crash
    // The recorded calls are dropped here, so what a test sees afterwards comes from the recovery
    // alone.
    fake->Limpar();
    host = Host();
  }
};

TEST_F(CliSiTefRecuperacao, CupomFechadoConfirmaCadaTransacao) {
  DuasVendasPendentes(false);
  // The state is set before Iniciado because the recovery runs inside Inicializar: a coupon that
  // is no longer open means the sale was completed, so its cards are confirmed and not undone.
  host.ecf.estado = 'L';
  Iniciado();
  EXPECT_TRUE(s->Inicializado());
  // One document: the library is told once.
  EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"1:000123"});
  EXPECT_EQ(Backups(), 0);
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\nNSU: 111\r\nNSU: "
                         "222\r\n\r\n(Para Cielo utilizar os 6 últimos dígitos.)"));
}

// With the coupon still open, the sale did not finish and both cards must be given back. The
// unconfirmed one is simply undone in the library with flag 0. The confirmed one, 222, needs a
// cancellation of its own: function 200 with its value, 20,00, and its NSU as pre-set answers.
TEST_F(CliSiTefRecuperacao, CupomAbertoDesfazONaoConfirmadoECancelaOConfirmado) {
  DuasVendasPendentes(true);
  host.ecf.estado = 'V';
  // The confirmed card's cancellation: a dialogue whose NSU and value come pre-set.
  fake->Dialogo(Linhas({Passo(30, 516, "NSU"), Passo(30, 146, "Valor"), Campo(110, "1"), kFim}));
  campos = {"=", "="};
  Iniciado();
  EXPECT_TRUE(s->Inicializado());
  EXPECT_EQ(Finalizacoes(), std::vector<std::string>{"0:000123"});
  const auto inicia = fake->Chamadas("IniciaFuncaoSiTefInterativo");
  ASSERT_EQ(inicia.size(), 1u);
  EXPECT_EQ(inicia[0].substr(0, 37), "IniciaFuncaoSiTefInterativo|200|20,00");
  EXPECT_EQ(Respostas(), (std::vector<std::string>{"0:", "0:222", "0:20,00", "0:"}));
  // No step is left, so the cancellation was followed to its end and not abandoned halfway.
  EXPECT_EQ(fake->PassosRestantes(), 0);
  EXPECT_EQ(Backups(), 0);  // the recovery ended
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação não efetuada.\r\nFavor reter o Cupom"));
  EXPECT_EQ(Ler(pasta + "/clisitef.log").find(kCartao), std::string::npos);
}

}  // namespace
}  // namespace clisitefteste
