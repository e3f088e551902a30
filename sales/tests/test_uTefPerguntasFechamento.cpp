// The closing's card sale on a client that asks its questions at the till,
// against the fake client library: the menu and the typed card number are
// answered in the question window (scripted here through the message service),
// the card is approved, recorded and confirmed once the closing commits. And
// over every client's fake: what the approval covers is what the sale books.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <filesystem>

#include "EncerramentoFixture.h"
#include "FakeCliSiTefLib.h"
#include "FakeDTEFLib.h"
#include "FakePGWebLib.h"
#include "VURuTEFDCliDTEF.h"
#include "VURuTEFDCliSiTef.h"
#include "VURuTEFDPayGoWeb.h"
#include "VURuTEFDTicketCar.h"
#include "VURuTEFDVeSPague.h"
#include "TefCartaoTeste.h"
#include "gerenciador_tef.h"
#include "cliente_vespague.h"
#include "uDinheiro.h"
#include "uPerguntaTef.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

// Sixteen digits, so it passes the 13 to 19 limits that the CliSiTef script sets for the field,
// while the four digits of "4111" typed before it do not.
const std::string kCartaoSiTef = "4111111111111111";

// Builds one line of the fake library's dialogue. PassoSiTef(30, 512, "Digite o numero do cartao",
// 13, 19) gives "10000|30|512|13|19|Digite o numero do cartao". Lines are joined with a newline,
// and a line of zeros ends the dialogue.
std::string PassoSiTef(int comando, int tipo, const std::string& buffer, int min = 0, int max = 0) {
  return "10000|" + std::to_string(comando) + "|" + std::to_string(tipo) + "|" + std::to_string(min) + "|" +
         std::to_string(max) + "|" + buffer;
}
// A step with command 0 hands a value over and opens no window: the type slot carries the field's
// id and both lengths are zero. CampoSiTef(134, "555") gives "10000|0|134|0|0|555".
std::string CampoSiTef(int id, const std::string& valor) { return "10000|0|" + std::to_string(id) + "|0|0|" + valor; }

// The question window's answers: the option of a menu, the text of a field.
GravadorMensagens::RoteiroDialogo EscolheOpcao(int linha, QString* titulo = nullptr) {
  // The closure runs long after this function has returned, so the row is captured by copy. The
  // title goes through a pointer, and the QString behind it must outlive the dialogue.
  return [linha, titulo](QDialog& d) {
    // The cast to a reference throws when the open dialog is of another class, so an answer met by
    // the wrong window fails the test instead of clicking on.
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    if (titulo) *titulo = f.lbTitulo->text();
    // isVisibleTo asks whether the list would show along with its window, so the check does not
    // depend on the window being on screen. It tells a menu question from a typed one.
    EXPECT_TRUE(f.lstOpcoes->isVisibleTo(&f));
    f.lstOpcoes->setCurrentRow(linha);
    f.btConfirma->click();
  };
}
// The tests share one sequence: Estacao builds the card component, the client is pointed at its
// fake, Inicializar starts it, and the window answers are queued before PagaCartoes asks for them.
// PagaCartoes leaves the card at situation 4 and Encerra moves it to 1.
class TefPerguntasFechamento : public EncerramentoVenda {
 protected:
  void SetUp() override {
    EncerramentoVenda::SetUp();
    // The process id and the test's name keep runs side by side, and tests within one run, out of
    // each other's files.
    pasta = (fs::temp_directory_path() / ("quorvi-tefperguntas-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    // A process id can come round again, so a folder left by an interrupted run is emptied before
    // use.
    fs::remove_all(pasta);
    fs::create_directories(pasta + "/backup");
  }
  void TearDown() override {
    // DefineTefCartao was given a raw pointer, so it is cleared before the component dies. The
    // component was built on the fixture's db and therefore goes before the base class tears down.
    DefineTefCartao(nullptr);
    cartao.reset();
    fs::remove_all(pasta);
    EncerramentoVenda::TearDown();
  }
  // Returns the component configured but not started: the caller still sets the library path, the
  // port or the files and then calls cartao->Inicializar. The reference belongs to cartao and is
  // dead once cartao is reset or Estacao is called again.
  TVURuTEFD& Estacao(TVURuTEFDTipo gp) {
    SessaoAtual.dTEF_TIPO = gp;
    cartao = std::make_unique<TTefCartaoTEFD>(db);
    cartao->ConfiguraDaEstacao(gp, QString(), QString(), QStringLiteral("2"));
    TVURuTEFD& t = cartao->Componente();
    t.SetEsperaSleep(10);
    t.SetPathBackup(pasta + "/backup");
    t.EsperaMinimaMensagemFinal = 0;
    DefineTefCartao(cartao.get());
    return t;
  }
  // Joins the whole of venda_tef in id order as amount:situation, so one comparison checks the
  // amount, the situation and the number of rows: one pending card of 80,00 reads "80.00:4". With
  // no rows string_agg gives null, which the tests compare with an empty QString.
  QString Situacoes() {
    return Um("select string_agg(valor || ':' || situacao, ' ' order by id_venda_tef) from venda_tef");
  }
  // A station on D-TEF, started, its receipts in resp/ of terminal T001.
  void EstacaoDTEF(FakeDTEFLib& lib) {
    fs::create_directories(pasta + "/resp");
    TVURuTEFD& t = Estacao(gpCliDTEF);
    auto& d = dynamic_cast<TVURuTEFDCliDTEF&>(t.GP(gpCliDTEF));
    d.SetArqResp(pasta + "/resp/");
    d.NumeroTerminal = "T001";
    d.ArqLOG = pasta + "/tef.log";
    d.EsperaMinimaImpressaoMs = 0;
    cartao->Inicializar(gpCliDTEF);
    // Comes after Inicializar because the D-TEF test takes chamadas[0] to be the card transaction,
    // so calls made while starting must not stand in front of it.
    lib.Limpar();
    lib.Pasta(pasta + "/resp/", "T001");
  }

  std::string pasta;
  std::unique_ptr<TTefCartaoTEFD> cartao;
};

TEST_F(TefPerguntasFechamento, CliSiTefPerguntaNaJanelaECobraNaMesa) {
  FakeCliSiTefLib lib;
  TVURuTEFD& t = Estacao(gpCliSiTef);
  auto& s = dynamic_cast<TVURuTEFDCliSiTef&>(t.GP(gpCliSiTef));
  s.SetPathDLL(lib.Pasta());
  s.ArqLOG = pasta + "/clisitef.log";
  // The library folder and the log path are set before this call, since it starts the client with
  // them.
  cartao->Inicializar(gpCliSiTef);
  // Only two windows answer the first three steps: command 4 supplies the title that the menu of
  // command 21 then shows, and command 30 asks for the typed number. In the receipts the backslash
  // and n stay two characters, because a real newline would split the step in two.
  lib.Dialogo(PassoSiTef(4, 0, "Forma de pagamento") + "\n" + PassoSiTef(21, 0, "1:Credito;2:Debito;") + "\n" +
              PassoSiTef(30, 512, "Digite o numero do cartao", 13, 19) + "\n" + CampoSiTef(29, "1") + "\n" +
              CampoSiTef(100, "0200") + "\n" + CampoSiTef(105, "20261217101500") + "\n" + CampoSiTef(133, "T555") + "\n" +
              CampoSiTef(134, "555") + "\n" + CampoSiTef(135, "AUT555") + "\n" + CampoSiTef(156, "REDE") + "\n" +
              CampoSiTef(121, "VIA CLIENTE\\nNSU 555") + "\n" + CampoSiTef(122, "VIA LOJA\\nNSU 555") + "\n" +
              CampoSiTef(157, "LOJA1") + "\n0|0|0|0|0|");
  QString menu;
  bool oculto = false;
  msgs.dialogos.push_back(EscolheOpcao(0, &menu));
  // Too short first: the window refuses it and waits for the whole number.
  msgs.dialogos.push_back([&oculto](QDialog& d) {
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    oculto = f.edResposta->echoMode() == QLineEdit::Password;
    f.edResposta->setText(QStringLiteral("4111"));
    f.btConfirma->click();
    // A dialog's result stays at Rejected until it is accepted, so this shows that the click on a
    // short number did not close the window.
    EXPECT_EQ(f.result(), QDialog::Rejected);
    f.edResposta->setText(QString::fromStdString(kCartaoSiTef));
    f.btConfirma->click();
  });

  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  // PagaCartoes changes the lines it is given (the last test reads valor and id_venda_tef back
  // from them), so the same vector has to go on to Encerra. An empty optional means that nothing
  // was refused and nothing is left to pay.
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(menu, QStringLiteral("Forma de pagamento"));
  EXPECT_TRUE(oculto);  // the card number is typed hidden
  // An empty queue proves that both windows were really opened, since an unasked question would
  // leave its answer behind.
  EXPECT_TRUE(msgs.dialogos.empty());
  // The 13 in the text comes from the minimum length in the step of command 30, not from a rule of
  // the window.
  EXPECT_EQ(msgs.mensagens.at(0).texto, QStringLiteral("Digite no mínimo 13 caracteres."));
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  // Approval alone must not finish the transaction at the client. The call may appear only after
  // Encerra has succeeded, and then exactly once.
  EXPECT_TRUE(lib.Chamadas("FinalizaFuncaoSiTefInterativo").empty());
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  EXPECT_EQ(lib.Chamadas("FinalizaFuncaoSiTefInterativo").size(), 1u);
}


// The D-TEF client's plain log of the last transaction (the kind at 11-13, the
// day and time at 14-27) and its extended log.
std::string LogDTEF(const std::string& tipo) {
  // The positions are counted from 1, so poe subtracts one: the kind "CDB" lands on indexes 10 to
  // 12. Each replace swaps equal lengths, which keeps the log at 240 characters and the later
  // fields in place.
  std::string l(240, ' ');
  auto poe = [&](std::size_t pos, const std::string& v) { l.replace(pos - 1, v.size(), v); };
  poe(1, "0000000001");
  poe(11, tipo);
  poe(14, "17122026");
  poe(22, "101500");
  poe(112, "AV");
  poe(215, "000000000000");
  return l;
}

TEST_F(TefPerguntasFechamento, DTEFPerguntaOTipoDoCartaoNaJanela) {
  FakeDTEFLib lib;
  EstacaoDTEF(lib);
  lib.Recibo("LINHA 1\r\nNSU D-TEF 123456\r\nLINHA 3\r\n");
  std::string estendido(80, ' ');
  // Here the index counts from zero, unlike in LogDTEF, so the twelve digits fill positions 51 to
  // 62. The last two are cents: "000000000250" in the last test is 2,50.
  estendido.replace(50, 12, "000000000000");  // the network's discount
  lib.Log(LogDTEF("CDB"), estendido);
  QString titulo;
  msgs.dialogos.push_back(EscolheOpcao(1, &titulo));  // "Débito"

  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(titulo, QStringLiteral("Tipo do cartão"));
  const auto chamadas = lib.Chamadas();
  ASSERT_FALSE(chamadas.empty());
  // rfind with start 0 is a test for the beginning of the text, so only the function's name is
  // compared and not its arguments. The payment line is a credit one, which shows that the row
  // chosen in the window picks the D-TEF call.
  EXPECT_EQ(chamadas[0].rfind("TransacaoCartaoDebito|", 0), 0u) << chamadas[0];
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
}

// One data request of a PayGo Web round, zeroed but for what is named.
struct PedidoPGWeb {
  PW_GetData d{};
  PedidoPGWeb(std::uint16_t id, std::uint8_t tipo, const char* prompt) {
    // Starting from zero matters beyond tidiness: Opcao uses bNumOpcoesMenu as its first index,
    // and the texts rely on the zero bytes for their ending.
    std::memset(&d, 0, sizeof d);
    d.wIdentificador = id;
    d.bTipoDeDado = tipo;
    // Copies at most one byte less than the array, so the last byte keeps its zero and a prompt
    // that is too long is cut but still terminated.
    std::strncpy(d.szPrompt, prompt, sizeof d.szPrompt - 1);
  }
  // The option count doubles as the next free slot and grows after both texts are written, so
  // label and value always share an index. Returning the object lets the calls be chained.
  PedidoPGWeb& Opcao(const char* texto, const char* valor) {
    std::strncpy(d.vszTextoMenu[d.bNumOpcoesMenu], texto, sizeof d.vszTextoMenu[0] - 1);
    std::strncpy(d.vszValorMenu[d.bNumOpcoesMenu], valor, sizeof d.vszValorMenu[0] - 1);
    ++d.bNumOpcoesMenu;
    return *this;
  }
};

TEST_F(TefPerguntasFechamento, PayGoWebPerguntaMenuECampoNaJanela) {
  FakePGWebLib lib;
  lib.Resultado(PWINFO_AUTHSYST, "CIELO");
  lib.Resultado(PWINFO_VIRTMERCH, "LOJA9");
  lib.Resultado(PWINFO_REQNUM, "70333");
  // States that the transaction needs confirming, in line with the single PW_iConfirmation
  // expected after the closing.
  lib.Resultado(PWINFO_CNFREQ, "1");
  lib.Resultado(PWINFO_AUTLOCREF, "L333");
  lib.Resultado(PWINFO_AUTEXTREF, "333");
  lib.Resultado(PWINFO_AUTHCODE, "A333");
  lib.Resultado(PWINFO_DATETIME, "20261217101500");
  lib.Resultado(PWINFO_RCPTCHOLDER, "VIA CLIENTE\r\nNSU 333");
  TVURuTEFD& t = Estacao(gpPayGoWeb);
  auto& b = dynamic_cast<TVURuTEFDPayGoWeb&>(t.GP(gpPayGoWeb));
  b.SetPathDLL(lib.Pasta());
  b.SetDiretorioTrabalho(pasta + "/pgweb");
  b.ArqLOG = pasta + "/tef.log";
  // Replaces the interface's wait with one that returns at once, so the test spends no real time
  // in it.
  b.PGWebAPI().Esperar = [](int) {};
  cartao->Inicializar(gpPayGoWeb);
  PedidoPGWeb menu(PWINFO_CARDTYPE, PWDAT_MENU, "TIPO DE CARTAO");
  menu.Opcao("CREDITO", "1").Opcao("DEBITO", "2");
  PedidoPGWeb campo(PWINFO_MERCHADDDATA1, PWDAT_TYPED, "CODIGO DO VENDEDOR");
  // The answer "42" must satisfy every limit given here: digits only, one to six characters, and a
  // value from 1 to 999999.
  campo.d.bTiposEntradaPermitidos = PWTYP_Numerico;
  campo.d.bTamanhoMinimo = 1;
  campo.d.bTamanhoMaximo = 6;
  campo.d.ulValorMinimo = 1;
  campo.d.ulValorMaximo = 999999;
  // Both requests travel in one round and are asked in array order, which is why the menu's answer
  // is queued before the field's.
  PW_GetData rodada[2] = {menu.d, campo.d};
  lib.Rodada(PWRET_MOREDATA, rodada, 2);
  msgs.dialogos.push_back(EscolheOpcao(1));
  QString digitado;
  msgs.dialogos.push_back([&digitado](QDialog& d) {
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    digitado = f.lbTitulo->text();
    f.edResposta->setText(QStringLiteral("42"));
    f.btConfirma->click();
  });

  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(digitado, QStringLiteral("CODIGO DO VENDEDOR"));
  const auto params = lib.Chamadas("PW_iAddParam");
  // The calls are recorded as id|value. Row 1 of the menu is DEBITO, whose value is "2", so this
  // checks that the option's value is sent rather than its row or its label.
  const std::string tipo = std::to_string(PWINFO_CARDTYPE) + "|2";
  const std::string codigo = std::to_string(PWINFO_MERCHADDDATA1) + "|42";
  EXPECT_NE(std::find(params.begin(), params.end(), tipo), params.end());
  EXPECT_NE(std::find(params.begin(), params.end(), codigo), params.end());
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  EXPECT_EQ(lib.Chamadas("PW_iConfirmation").size(), 1u);
}


// A V&SPague question: its number, message and other fields.
nlohmann::json PerguntaVeSPague(int seq, const std::string& mensagem,
                                std::vector<std::pair<std::string, std::string>> outros, const char* quando = "coleta") {
  // The explicit array is needed: nlohmann reads a brace list of pairs that start with a string as
  // an object, while the script wants an ordered list of name and value.
  nlohmann::json r = nlohmann::json::array({{"automacao_coleta_sequencial", std::to_string(seq)},
                                            {"automacao_coleta_retorno", "0"},
                                            {"automacao_coleta_mensagem", mensagem}});
  // Because r is an array, the two braced strings are appended as one two-element array, the same
  // shape as the pairs above.
  for (const auto& c : outros) r.push_back({c.first, c.second});
  // Here the object reading is the wanted one, with quando and responde as keys. The first
  // question of a script passes "executar", as it answers the request itself; later ones keep
  // "coleta" and follow an answer.
  return {{"quando", quando}, {"responde", r}};
}

TEST_F(TefPerguntasFechamento, VeSPaguePerguntaMenuECampoNaJanela) {
  nlohmann::json final = nlohmann::json::array(
      {{"sequencial", "{seq}"}, {"retorno", "1"}, {"servico", "executar"}, {"transacao_nsu", "777"},
       {"transacao_rede", "REDEX"}, {"transacao_valor", "80,00"}, {"transacao_autorizacao", "AUT77"},
       {"transacao_tipo_cartao", "Credito"}});
  // The option text has quotation marks only between the options, none at its ends. Row 0 must
  // still come back as plain Credito, so the marks must be stripped when the menu is filled.
  teste::ClienteVeSPague cliente(
      pasta, {{"passos",
               {PerguntaVeSPague(12, "Modalidade", {{"automacao_coleta_opcao", "Credito\";\"Debito\";\"Voucher"}},
                                 "executar"),
                PerguntaVeSPague(13, "Numero do cartao",
                                 {{"automacao_coleta_tipo", "A"}, {"automacao_coleta_mascara", "9"}}),
                {{"quando", "coleta"}, {"responde", final}}}}});
  TVURuTEFD& t = Estacao(gpVeSPague);
  teste::LigaAoClienteVeSPague(dynamic_cast<TVURuTEFDVeSPague&>(t.GP(gpVeSPague)), cliente.Porta(),
                               pasta + "/tef.log");
  cartao->Inicializar(gpVeSPague);
  QString menu;
  msgs.dialogos.push_back(EscolheOpcao(0, &menu));
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    f.edResposta->setText(QString::fromStdString(kCartaoSiTef));
    f.btConfirma->click();
  });

  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(menu, QStringLiteral("Modalidade"));
  EXPECT_TRUE(msgs.dialogos.empty());
  std::string modalidade, numero;
  // An answer carries the sequence number of its question, so 12 finds the menu's choice and 13
  // the typed number, whatever other frames were exchanged.
  for (const auto& q : cliente.Quadros()) {
    if (q.Valor("automacao_coleta_sequencial") == "12") modalidade = q.Valor("automacao_coleta_informacao");
    if (q.Valor("automacao_coleta_sequencial") == "13") numero = q.Valor("automacao_coleta_informacao");
  }
  EXPECT_EQ(modalidade, "Credito");
  EXPECT_EQ(numero, kCartaoSiTef);
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
}


// TicketCar pays a sale item: one item of the amount charged, of the product
// the cashier gives in the window; the manager settles the card at once.
TEST_F(TefPerguntasFechamento, TicketCarPerguntaOProdutoNaJanela) {
  teste::GerenciadorTicketCar tc(pasta, nlohmann::json::array({{{"linhas", {"TICKETCAR", "TOTAL 80,00"}}}}));
  TVURuTEFD& t = Estacao(gpTicketCar);
  auto& g = dynamic_cast<TVURuTEFDTicketCar&>(t.GP(gpTicketCar));
  g.SetArqReq(tc.ArqReq());
  g.SetArqTemp(tc.ArqTemp());
  g.SetArqResp(tc.ArqResp());
  g.SetArqSTS(tc.ArqSTS());
  g.SetGPExeName(tc.Programa());
  g.ArqLOG = pasta + "/tef.log";
  g.NumLoja = 12;
  g.NumCaixa = 3;
  cartao->Inicializar(gpTicketCar);
  QString titulo;
  msgs.dialogos.push_back([&titulo](QDialog& d) {
    auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
    titulo = f.lbTitulo->text();
    f.btConfirma->click();  // nothing typed: refused, the window stays
    EXPECT_EQ(f.result(), QDialog::Rejected);
    f.edResposta->setText(QStringLiteral("REF"));
    f.btConfirma->click();
  });

  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(titulo, QStringLiteral("Código do produto TicketCar"));
  const auto reqs = tc.Requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  // A copy that is not const, so the fields can be looked up with square brackets.
  auto c = reqs[0].campos;
  EXPECT_EQ(c["500-000"], "CRT");
  EXPECT_EQ(c["504-000"], "510");    // the sale's number
  EXPECT_EQ(c["506-000"], "REF");    // the product typed
  EXPECT_EQ(c["507-000"], "100");    // one item ...
  // The fields differ in their decimals: one item is "100" with two, 80,00 is "80000" here with
  // three, and the total charged is "8000" with two.
  EXPECT_EQ(c["519-000"], "80000");  // ... of the amount charged
  EXPECT_EQ(c["510-000"], "8000");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
}

// 80,00 asked, and the client's approval covers another amount: the same part
// is booked and the rest stays to pay, the whole of it is booked, and nothing
// or more than asked pays nothing and is undone at the client. The clients
// that state no amount of their own (CliSiTef, D-TEF) cover what was asked,
// their withdrawal and discount apart.
TEST_F(TefPerguntasFechamento, OValorAprovadoPeloClienteEOQueAVendaRegistra) {
  // The order must match nomes below, which is indexed by this value for the trace text.
  enum Cliente { Gerenciador, PayGoWeb, VeSPague, CliSiTef, DTEF };
  struct Caso {
    Cliente cliente;
    // The format is the client's own: "3000" is 30,00 for the manager and PayGo Web, while
    // V&SPague writes "30,00". For CliSiTef and D-TEF it holds the withdrawal or the discount
    // instead of an approved amount.
    const char* aprovado;  // as the client states it
    const char* registrado;  // venda_tef, nullptr: nothing stands
    // A partial approval returns a text although its part is booked, so a text does not mean that
    // nothing was paid. In the cases with no registrado, nullptr only leaves the wording
    // unchecked; some refusal must still come back.
    const char* recusa;    // PagaCartoes' text, nullptr: none
  } casos[] = {
      {Gerenciador, "8000", "80.00", nullptr},
      {Gerenciador, "3000", "30.00", "O cartão aprovou R$ 30,00 do pagamento de R$ 80,00. Falta pagar R$ 50,00."},
      {Gerenciador, "5", "0.05", "O cartão aprovou R$ 0,05 do pagamento de R$ 80,00. Falta pagar R$ 79,95."},
      {Gerenciador, "0", nullptr, nullptr},
      {Gerenciador, "9000", nullptr, nullptr},
      {PayGoWeb, "8000", "80.00", nullptr},
      {PayGoWeb, "3000", "30.00", "O cartão aprovou R$ 30,00 do pagamento de R$ 80,00. Falta pagar R$ 50,00."},
      {PayGoWeb, "5", "0.05", "O cartão aprovou R$ 0,05 do pagamento de R$ 80,00. Falta pagar R$ 79,95."},
      {PayGoWeb, "0", nullptr, nullptr},
      {PayGoWeb, "9000", nullptr, nullptr},
      {VeSPague, "80,00", "80.00", nullptr},
      {VeSPague, "30,00", "30.00", "O cartão aprovou R$ 30,00 do pagamento de R$ 80,00. Falta pagar R$ 50,00."},
      {VeSPague, "0,05", "0.05", "O cartão aprovou R$ 0,05 do pagamento de R$ 80,00. Falta pagar R$ 79,95."},
      {VeSPague, "0", nullptr, nullptr},
      {VeSPague, "90,00", nullptr, nullptr},
      {CliSiTef, "1000", "80.00", nullptr},      // a withdrawal of 10,00 beside the purchase
      {DTEF, "000000000250", "80.00", nullptr},  // a discount of 2,50 the network gave
  };
  const char* const nomes[] = {"gerenciador", "PayGo Web", "V&SPague", "CliSiTef", "D-TEF"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(nomes[c.cliente]) + " " + c.aprovado);
    fs::remove_all(pasta);
    fs::create_directories(pasta + "/backup");
    // Declared outside the switch so that the fake in use lives through payment and closing. Only
    // the one for the current case is created, and it is destroyed after cartao is reset at the
    // end of the body.
    std::unique_ptr<teste::GerenciadorTEF> gerenciador;
    std::unique_ptr<teste::ClienteVeSPague> vesPague;
    std::unique_ptr<FakePGWebLib> pgWeb;
    std::unique_ptr<FakeCliSiTefLib> siTef;
    std::unique_ptr<FakeDTEFLib> dTef;
    // Whether the client saw the card undone, and confirmed.
    std::function<bool()> desfeito, confirmado;
    switch (c.cliente) {
      case Gerenciador: {
        gerenciador = std::make_unique<teste::GerenciadorTEF>(
            pasta, nlohmann::json{{"CRT", {{{"campos", {{"003-000", c.aprovado}}}}}}});
        // This client does not go through Estacao, so the station's type is set here before
        // CartaoTefDial builds the component.
        SessaoAtual.dTEF_TIPO = gpTefDial;
        cartao = quorvi::test::CartaoTefDial(db, pasta);
        // The whole list of requests is compared, so a CRT followed by both a confirmation and an
        // undo would match neither function.
        desfeito = [&] { return gerenciador->Headers() == "CRT NCN"; };
        confirmado = [&] { return gerenciador->Headers() == "CRT CNF"; };
        break;
      }
      case PayGoWeb: {
        pgWeb = std::make_unique<FakePGWebLib>();
        for (const auto& [codigo, valor] : std::vector<std::pair<int, const char*>>{
                 {PWINFO_AUTHSYST, "CIELO"}, {PWINFO_VIRTMERCH, "LOJA9"}, {PWINFO_REQNUM, "70444"},
                 {PWINFO_CNFREQ, "1"}, {PWINFO_AUTLOCREF, "L444"}, {PWINFO_AUTEXTREF, "444"},
                 {PWINFO_AUTHCODE, "A444"}, {PWINFO_DATETIME, "20261217101500"},
                 {PWINFO_RCPTCHOLDER, "VIA CLIENTE\r\nNSU 444"}})
          pgWeb->Resultado(codigo, valor);
        // The library's total, stated once the request's own amount was given.
        pgWeb->Rodada(PWRET_OK);
        pgWeb->RodadaResultado(PWINFO_TOTAMNT, c.aprovado);
        TVURuTEFD& t = Estacao(gpPayGoWeb);
        auto& b = dynamic_cast<TVURuTEFDPayGoWeb&>(t.GP(gpPayGoWeb));
        b.SetPathDLL(pgWeb->Pasta());
        b.SetDiretorioTrabalho(pasta + "/pgweb");
        b.ArqLOG = pasta + "/tef.log";
        b.PGWebAPI().Esperar = [](int) {};
        cartao->Inicializar(gpPayGoWeb);
        const auto finalizacao = [&](std::uint32_t status) {
          const auto f = pgWeb->Chamadas("PW_iConfirmation");
          // Exactly one finalisation is accepted, and the bar after the number keeps one status
          // from matching a longer one that begins with the same digits.
          return f.size() == 1 && f[0].rfind(std::to_string(status) + "|", 0) == 0;
        };
        // Captured by copy because finalizacao is gone when this case's block ends, while desfeito
        // runs after the switch. The copy still refers to pgWeb, which lives until the end of the
        // loop body.
        desfeito = [=] { return finalizacao(PWCNF_REV_FISC_AUT); };
        confirmado = [=] { return finalizacao(PWCNF_CNF_AUTO); };
        break;
      }
      case VeSPague: {
        nlohmann::json final = nlohmann::json::array(
            {{"sequencial", "{seq}"}, {"retorno", "1"}, {"servico", "executar"}, {"transacao_nsu", "778"},
             {"transacao_rede", "REDEX"}, {"transacao_valor", c.aprovado}, {"transacao_autorizacao", "AUT78"}});
        vesPague = std::make_unique<teste::ClienteVeSPague>(
            pasta, nlohmann::json{
                       {"passos",
                        {PerguntaVeSPague(13, "Numero do cartao",
                                          {{"automacao_coleta_tipo", "A"}, {"automacao_coleta_mascara", "9"}},
                                          "executar"),
                         {{"quando", "coleta"}, {"responde", final}}}}});
        msgs.dialogos.push_back([](QDialog& d) {
          auto& f = dynamic_cast<TfrmPerguntaTef&>(d);
          f.edResposta->setText(QString::fromStdString(kCartaoSiTef));
          f.btConfirma->click();
        });
        TVURuTEFD& t = Estacao(gpVeSPague);
        teste::LigaAoClienteVeSPague(dynamic_cast<TVURuTEFDVeSPague&>(t.GP(gpVeSPague)), vesPague->Porta(),
                                     pasta + "/tef.log");
        cartao->Inicializar(gpVeSPague);
        // The transaction's end: retorno 0 confirms it, 9 undoes it.
        const auto fim = [&](const char* retorno) {
          // Each matching frame adds one, as a true condition counts as 1. Requiring the transacao
          // field leaves out the other executar frames, and the total must be exactly one.
          int n = 0;
          for (const auto& q : vesPague->Quadros())
            n += q.Valor("servico") == "executar" && q.Valor("retorno") == retorno && q.Tem("transacao");
          return n == 1;
        };
        desfeito = [=] { return fim("9"); };
        confirmado = [=] { return fim("0"); };
        break;
      }
      case CliSiTef: {
        siTef = std::make_unique<FakeCliSiTefLib>();
        TVURuTEFD& t = Estacao(gpCliSiTef);
        auto& s = dynamic_cast<TVURuTEFDCliSiTef&>(t.GP(gpCliSiTef));
        s.SetPathDLL(siTef->Pasta());
        s.ArqLOG = pasta + "/clisitef.log";
        cartao->Inicializar(gpCliSiTef);
        siTef->Dialogo(CampoSiTef(100, "0200") + "\n" + CampoSiTef(105, "20261217101500") + "\n" +
                       CampoSiTef(130, c.aprovado) + "\n" + CampoSiTef(133, "T556") + "\n" + CampoSiTef(134, "556") +
                       "\n" + CampoSiTef(135, "AUT556") + "\n" + CampoSiTef(156, "REDE") + "\n" +
                       CampoSiTef(121, "VIA CLIENTE\\nNSU 556") + "\n" + CampoSiTef(122, "VIA LOJA\\nNSU 556") +
                       "\n0|0|0|0|0|");
        // A constant is enough, as the one case of this client is booked and never refused.
        desfeito = [] { return false; };
        confirmado = [&] { return siTef->Chamadas("FinalizaFuncaoSiTefInterativo").size() == 1; };
        break;
      }
      case DTEF: {
        dTef = std::make_unique<FakeDTEFLib>();
        EstacaoDTEF(*dTef);
        dTef->Recibo("LINHA 1\r\nNSU D-TEF 123457\r\nLINHA 3\r\n");
        std::string estendido(80, ' ');
        estendido.replace(50, 12, c.aprovado);
        dTef->Log(LogDTEF("CDB"), estendido);
        msgs.dialogos.push_back(EscolheOpcao(1));  // "Débito"
        // Both answers are constants for D-TEF, so its case rests on the database checks alone.
        desfeito = [] { return false; };
        confirmado = [] { return true; };
        break;
      }
    }

    TEncerramentoVenda enc(db, 1, 7);
    std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
    const std::optional<QString> recusa = enc.PagaCartoes(linhas, 10, 510);
    if (!c.registrado) {
      // Refused, told, nothing of it stands in the sale, the client undid it.
      EXPECT_TRUE(recusa.has_value());
      EXPECT_EQ(Situacoes(), QString());
      EXPECT_EQ(linhas[0].id_venda_tef, 0);
      EXPECT_TRUE(desfeito());
      // The line still asks for 80,00 on a card with no approval behind it, so the closing must
      // refuse it as well.
      EXPECT_FALSE(enc.Encerra(Mesa(linhas)).encerrada);
    } else {
      if (c.recusa)
        EXPECT_EQ(recusa, QString::fromUtf8(c.recusa));
      else
        EXPECT_EQ(recusa, std::nullopt);
      const double pago = QString::fromLatin1(c.registrado).toDouble();
      EXPECT_EQ(Situacoes(), QString::fromLatin1(c.registrado) + QStringLiteral(":4"));
      // Compared in whole cents, since doubles such as 0.05 need not be exact. PagaCartoes has
      // lowered the line from 80 to the approved part.
      EXPECT_EQ(EmCentavos(linhas[0].valor), EmCentavos(pago));
      // The rest is paid in cash, and the closing books the card's part.
      if (EmCentavos(pago) < 8000) linhas.push_back(Linha(kDinheiro, ArredondaDinheiro(80 - pago)));
      // The lines add up to 80,00 again by now: 30,00 approved leaves 50,00 in cash, 0,05 leaves
      // 79,95, and a full approval adds no cash line.
      const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
      ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
      EXPECT_EQ(Situacoes(), QString::fromLatin1(c.registrado) + QStringLiteral(":1"));
      // The comparison is made in SQL, so the number of decimals in the column does not matter.
      // The filter on the payment form leaves the cash line out.
      EXPECT_EQ(Um(QStringLiteral("select e.ite_003 = %1 from encerravendaitem e join encerravenda h"
                                  " using (emp_001, enc_001) where h.ven_001 = 10 and e.id_formapgto = %2")
                       .arg(QString::fromLatin1(c.registrado))
                       .arg(kCredito)),
                QStringLiteral("true"));
      ConfereTotal(10);
      EXPECT_TRUE(confirmado());
      EXPECT_FALSE(desfeito());
    }
    // The same order as in TearDown: the global pointer goes first, then the component, and only
    // then the fake it was talking to.
    DefineTefCartao(nullptr);
    cartao.reset();
    // Puts sale 10 back to the state in which it can be closed, for the next case. Situacoes reads
    // the whole of venda_tef, so a row left here would show up in the next comparison.
    tdb.Exec("delete from venda_tef; delete from venda_cobranca_cartao; delete from encerravendaitem;"
             " delete from encerravenda; delete from caixaitem where id_venda = 10;"
             " update venda set sit_001 = 21 where ven_001 = 10");
    msgs.mensagens.clear();
  }
}

}  // namespace
