// The answers to the PayGo Web library's data-capture requests against the fake
// library: a scripted sale through menu, typed field, card, PIN-pad, QR code and
// checkout message; the field rules; the automatic answers; the PIN-pad steps;
// and no card number, expiry or password in clear in the log or the results.
#include <gtest/gtest.h>

#include "pgweb_teste.h"

using namespace pgwebteste;

namespace {

// Builds a definition that carries one validation rule and its failure text; the other fields keep
// the struct's defaults. The default text "INVALIDO" differs from the built-in "DADO INVALIDO", so
// the table below can tell which of the two was returned.
TVURuTEFPGWebAPIDefinicaoCampo Regra(std::uint8_t Validacao, const std::string& Msg = "INVALIDO") {
  TVURuTEFPGWebAPIDefinicaoCampo d;
  d.ValidacaoDado = Validacao;
  d.MsgValidacao = Msg;
  return d;
}

// Range rule for digits. The two bounds have different texts, so a failing case also shows which
// bound was broken: with 10 to 100, "101" gives "VALOR ALTO" and "9" gives "VALOR BAIXO".
TVURuTEFPGWebAPIDefinicaoCampo Numerico(std::uint32_t Min, std::uint32_t Max) {
  TVURuTEFPGWebAPIDefinicaoCampo d;
  d.TiposEntradaPermitidos = PWTYP_Numerico;
  d.ValorMinimo = Min;
  d.ValorMaximo = Max;
  d.MsgDadoMaior = "VALOR ALTO";
  d.MsgDadoMenor = "VALOR BAIXO";
  return d;
}

// The same fixture pointed at another library directory, used by the test in which the PIN-pad
// data confirmation has no export to call.
class PGWebSemOpcionalDados : public PGWebTeste {
 protected:
  PGWebSemOpcionalDados() : PGWebTeste(QUORVI_FAKE_PGWEB_SEM_OPCIONAL_DIR) {}
};

}  // namespace

// Runs each rule directly, without starting the library. For Modulo10, 4111111111111111 passes
// because doubling every second digit from the right gives 8 + 14 + 8 = 30, a multiple of 10;
// ending it in 2 gives 31 and fails. For the dates, 29/02 is accepted for year 24 and refused for
// year 25, so the day is checked against the leap year as well as the month.
TEST(CampoPGWeb, ValidationRules) {
  struct Caso {
    TVURuTEFPGWebAPIDefinicaoCampo campo;
    std::string resposta;
    std::string mensagem;     // "" passes
    std::string depois;       // the answer as the caller sees it afterwards
  } casos[] = {
      {Regra(PWVAL_Modulo10), "4111111111111111", "", "4111111111111111"},
      {Regra(PWVAL_Modulo10), "4111111111111112", "INVALIDO", "4111111111111112"},
      {Regra(PWVAL_Modulo10), "4111 1111 1111 1111", "", "4111111111111111"},
      {Regra(PWVAL_Modulo10), "", "INVALIDO", ""},
      {Regra(PWVAL_CPF_CNPJ), "529.982.247-25", "", "52998224725"},
      {Regra(PWVAL_CPF_CNPJ), "529.982.247-26", "INVALIDO", "52998224726"},
      {Regra(PWVAL_CPF_CNPJ), "11.222.333/0001-81", "", "11222333000181"},
      {Regra(PWVAL_CPF_CNPJ), "11.222.333/0001-80", "INVALIDO", "11222333000180"},
      {Regra(PWVAL_MMAA), "12/26", "", "1226"},
      {Regra(PWVAL_MMAA), "13/26", "INVALIDO", "1326"},
      {Regra(PWVAL_MMAA), "00/26", "INVALIDO", "0026"},
      {Regra(PWVAL_MMAA), "1/26", "INVALIDO", "126"},
      {Regra(PWVAL_DDMMAA), "29/02/24", "", "290224"},
      {Regra(PWVAL_DDMMAA), "29/02/25", "INVALIDO", "290225"},
      {Regra(PWVAL_DDMMAA), "31/12/25", "", "311225"},
      {Regra(PWVAL_NaoVazio), "", "INVALIDO", ""},
      {Regra(PWVAL_NaoVazio), "X", "", "X"},
      {Regra(PWVAL_Nenhuma), "", "", ""},
      {Numerico(10, 100), "50", "", "50"},
      {Numerico(10, 100), "101", "VALOR ALTO", "101"},
      {Numerico(10, 100), "9", "VALOR BAIXO", "9"},
      {Numerico(0, 100), "ABC", "VALOR BAIXO", "ABC"},  // letters count as -1
      // A failed rule without a message from the library still fails.
      {Regra(PWVAL_Modulo10, ""), "4111111111111112", "DADO INVALIDO", "4111111111111112"},
  };
  TVURuTEFPGWebAPI api;
  for (Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    // ValidarRespostaCampo rewrites its argument, so it works on a copy that is compared
    // afterwards. The separators go even when the rule fails: "529.982.247-26" is refused and
    // still comes back as "52998224726".
    std::string r = c.resposta;
    EXPECT_EQ(api.ValidarRespostaCampo(r, c.campo), c.mensagem);
    EXPECT_EQ(r, c.depois);
  }
}

// The manager's request brings no prompt and gets the built-in title, while the technician's own
// prompt is kept. Both are the same kind of request, so the identifier alone decides between
// ValidacaoDado 100 and 101.
TEST(CampoPGWeb, PasswordsOfManagerAndTechnicianAreTypedHidden) {
  Pedido gerente(PWINFO_AUTHMNGTUSER, PWDAT_USERAUTH);
  Pedido tecnico(PWINFO_AUTHTECHUSER, PWDAT_USERAUTH, "SENHA DO TECNICO");
  const auto g = DefinicaoCampoDe(*gerente.d);
  const auto t = DefinicaoCampoDe(*tecnico.d);
  EXPECT_EQ(g.Titulo, "INFORME A SENHA DO GERENTE");
  EXPECT_EQ(g.ValidacaoDado, 100);
  EXPECT_EQ(t.Titulo, "SENHA DO TECNICO");
  EXPECT_EQ(t.ValidacaoDado, 101);
  for (const auto& d : {g, t}) {
    EXPECT_TRUE(d.OcultarDadosDigitados);
    EXPECT_EQ(d.TiposEntradaPermitidos, PWTYP_AlfaNumEsp);
  }
}

// ---- A scripted sale ----

TEST_F(PGWebTeste, ASaleThroughEveryKindOfRequest) {
  // The script cancels the card read on the PIN-pad. Without this flag that cancel would end the
  // sale instead of leading to the typed card.
  api.PerguntarCartaoDigitadoAposCancelarLeitura = true;
  Iniciar();

  Pedido menu(PWINFO_CARDTYPE, PWDAT_MENU, "TIPO DE CARTAO");
  menu.Opcao("CREDITO", "1").Opcao("DEBITO", "2");
  // Makes the menu captions numbered: "CREDITO" reaches the owner as "1 - CREDITO". Menus that
  // leave it unset show the plain captions.
  menu->bTeclasDeAtalho = 1;
  Rodada(lib, {&menu});

  Pedido valor(PWINFO_TOTAMNT, PWDAT_TYPED, "VALOR");
  valor->bTiposEntradaPermitidos = PWTYP_Numerico;
  // With this range the first scripted answer, 150000, exceeds 100000 and the field is asked
  // again; 1500 is then accepted. That is why "VALOR" appears twice among the titles.
  valor->ulValorMinimo = 1;
  valor->ulValorMaximo = 100000;
  Texto(valor->szMsgDadoMaior, "VALOR ACIMA DO LIMITE");
  Pedido cartao(PWINFO_CARDFULLPAN, PWDAT_CARDINF, "DIGITE O CARTAO");
  // 3 allows both reading on the PIN-pad and typing, so the request starts with PW_iPPGetCard and
  // can still end in a typed number.
  cartao->ulTipoEntradaCartao = 3;
  cartao->bValidacaoDado = PWVAL_Modulo10;
  Texto(cartao->szMsgValidacao, "CARTAO INVALIDO");
  Rodada(lib, {&valor, &cartao});  // two requests in one round: the card is entry 1

  Pedido senha(PWINFO_AUTHMNGTUSER, PWDAT_USERAUTH);
  Pedido pin(0, PWDAT_PPENCPIN);
  Rodada(lib, {&senha, &pin});

  Pedido qr(PWINFO_AUTHPOSQRCODE, PWDAT_DSPQRCODE);
  Rodada(lib, {&qr});
  // The QR request above is given no code text. The text the owner shows, "qr:QRPIX-0001", comes
  // from this result.
  lib.RodadaResultado(PWINFO_AUTHPOSQRCODE, "QRPIX-0001");

  Pedido checkout(PWINFO_DSPCHECKOUT1, PWDAT_DSPCHECKOUT, "APROVADA");
  Pedido remover(0, PWDAT_PPREMCRD);
  Rodada(lib, {&checkout, &remover});
  lib.RodadaResultado(PWINFO_RCPTFULL, "VENDA APROVADA");

  // The card read is cancelled on the PIN-pad, then the card is typed; the PIN
  // step shows two screens before it ends.
  lib.EventoPinPad(PWRET_DISPLAY, "\rINSIRA OU PASSE O CARTAO");
  // PIN-pad events form one queue shared by all the steps, so their order must follow the
  // requests: the first display and this cancel belong to the card, the next three to the PIN, and
  // the last to the removal.
  lib.EventoPinPad(PWRET_CANCEL);
  lib.EventoPinPad(PWRET_DISPLAY, "DIGITE A SENHA");
  // The only PWRET_NOTHING in the script, matched by the single 300 expected in pausas. Adding
  // another idle event here would change that expectation too.
  lib.EventoPinPad(PWRET_NOTHING);
  lib.EventoPinPad(PWRET_OK);
  lib.EventoPinPad(PWRET_OK);  // the card removal

  // An index into the options, not the number shown: 0 picks "1 - CREDITO" and sends its value,
  // giving "41=1".
  dono.escolhas = {0};
  // Taken one per question, in order. 150000 is over the limit and 13/26 has no such month, so
  // each is followed by the answer that replaces it; six answers therefore match six titles.
  dono.respostas = {"150000", "1500", "4111111111111111", "13/26", "12/26", "S3nh@Gerente"};

  api.IniciarTransacao(PWOPER_SALE);
  ASSERT_TRUE(api.ExecutarTransacao());

  EXPECT_EQ(dono.menus, (std::vector<std::vector<std::string>>{{"1 - CREDITO", "2 - DEBITO"}}));
  EXPECT_EQ(dono.titulosCampo,
            (std::vector<std::string>{"VALOR", "VALOR", "DIGITE O CARTAO", "VENCIMENTO CARTAO", "VENCIMENTO CARTAO",
                                      "INFORME A SENHA DO GERENTE"}));
  // Refused answers are never sent, and 12/26 goes out as 1226. The QR code and the checkout
  // message are confirmed with empty values, the last two entries. The PIN-pad steps have
  // identifier 0 and add no parameter.
  const std::vector<std::string> esperados = {
      "41=1",      "37=1500",         "193=4111111111111111", "194=1226", "245=S3nh@Gerente",
      "8055=", "32535=",
  };
  auto p = Parametros();
  // Needs at least five recorded parameters. The ASSERT above leaves the test before this point if
  // the sale fails.
  p.erase(p.begin(), p.begin() + 5);  // the mandatory data of the start
  EXPECT_EQ(p, esperados);
  // The argument is the request's position in its own round, counted from zero. The card and the
  // PIN each come second in their rounds, so both calls receive 1.
  EXPECT_EQ(lib.Chamadas("PW_iPPGetCard"), std::vector<std::string>{"1"});
  EXPECT_EQ(lib.Chamadas("PW_iPPGetPIN"), std::vector<std::string>{"1"});
  EXPECT_EQ(lib.Chamadas("PW_iPPRemoveCard").size(), 1u);
  EXPECT_EQ(pausas, std::vector<int>{300});

  const std::vector<std::string> mensagens = {
      "msg:tmOperador:5000:VALOR ACIMA DO LIMITE",
      "msg:tmOperador:-1:INSIRA OU PASSE O CARTAO",
      "msg:tmOperador:5000:CARTAO INVALIDO",  // 13/26 fails with the card request's message
      "msg:tmOperador:-1:DIGITE A SENHA",
      "qr:QRPIX-0001",
      "msg:tmCliente:-1:APROVADA",
      "msg:tmOperador:-1:REMOVER O CARTAO",
      "qr:",  // the QR code leaves the screen at the end
  };
  // The owner records other events as well, such as "pinpad:ppGetPIN". Keeping just messages and
  // QR codes lets their exact order be compared.
  std::vector<std::string> vistos;
  for (const auto& e : dono.eventos)
    if (e.rfind("msg:", 0) == 0 || e.rfind("qr:", 0) == 0) vistos.push_back(e);
  EXPECT_EQ(vistos, mensagens);
  EXPECT_TRUE(dono.Viu("pinpad:ppGetPIN"));
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(PWINFO_RCPTFULL), "VENDA APROVADA");

  // Nothing typed for the card or the password is readable afterwards.
  const std::string log = Juntar(dono.log);
  const std::string dados = api.DadosDaTransacao().Text();
  // The expiry is searched both as typed and as sent, since validation turns 12/26 into 1226 and
  // either form could leak.
  for (const char* segredo : {"4111111111111111", "1226", "12/26", "S3nh@Gerente"}) {
    EXPECT_EQ(log.find(segredo), std::string::npos) << segredo;
    EXPECT_EQ(dados.find(segredo), std::string::npos) << segredo;
  }
  EXPECT_TRUE(dono.Logou("PW_iAddParam( PWINFO_CARDFULLPAN, ************1111 )"));
  EXPECT_TRUE(dono.Logou("PW_iAddParam( PWINFO_CARDEXPDATE, **** )"));
  // The mask keeps the card's last four digits: sixteen digits become twelve asterisks and 1111.
  // The twelve-character password becomes four asterisks, so not even its length shows.
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(PWINFO_CARDFULLPAN), "************1111");
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(PWINFO_AUTHMNGTUSER), "****");
}

// This identifier is an ordinary data field, so the hiding has to come from bOcultarDadosDigitados
// alone.
TEST_F(PGWebTeste, AnyFieldTypedHiddenStaysHidden) {
  Iniciar();
  Pedido codigo(PWINFO_MERCHADDDATA1, PWDAT_TYPED, "CODIGO DE SEGURANCA");
  codigo->bOcultarDadosDigitados = 1;
  Rodada(lib, {&codigo});
  // Refusing the parameter forces the error message that would normally quote the value, the place
  // where a hidden answer could slip out.
  lib.RejeitarParametro(PWINFO_MERCHADDDATA1, PWRET_INVPARAM);
  dono.respostas = {"987321"};
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_FALSE(api.ExecutarTransacao());
  // Refused by the library: its message names the parameter, not the value.
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:Valor **** Inválido para parâmetro PWINFO_MERCHADDDATA1"));
  EXPECT_EQ(Juntar(dono.log).find("987321"), std::string::npos);
  EXPECT_EQ(lib.Chamadas("PW_iAddParam").back(), "240|987321");  // the library itself got it
}

// A mismatch repeats only the confirmation. 1234 is kept as the first answer, 9999 differs and is
// reported, and the second 1234 matches, so "NOVA SENHA" is asked once and "REDIGITE A SENHA"
// twice.
TEST_F(PGWebTeste, DoubleEntryAsksAgainUntilBothAnswersMatch) {
  Iniciar();
  Pedido nova(PWINFO_MERCHADDDATA2, PWDAT_TYPED, "NOVA SENHA");
  nova->bValidacaoDado = PWVAL_DuplaDigitacao;
  Texto(nova->szMsgConfirmacao, "REDIGITE A SENHA");
  Texto(nova->szMsgValidacao, "SENHAS DIFERENTES");
  Rodada(lib, {&nova});
  dono.respostas = {"1234", "9999", "1234"};
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.ExecutarTransacao());
  EXPECT_EQ(dono.titulosCampo, (std::vector<std::string>{"NOVA SENHA", "REDIGITE A SENHA", "REDIGITE A SENHA"}));
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:SENHAS DIFERENTES"));
  EXPECT_EQ(lib.Chamadas("PW_iAddParam").back(), "241|1234");
}

// With two options, index 1 sends "B". Index 2 is past the end and -1 is before the start; both
// cancel just as the owner's own cancel does, and no parameter is sent.
TEST_F(PGWebTeste, MenuChoicesThatCancel) {
  Iniciar();
  struct Caso {
    std::deque<int> escolhas;  // empty: the owner cancels
    bool aprovada;
    std::string parametro;
  } casos[] = {{{1}, true, "41=B"}, {{2}, false, ""}, {{-1}, false, ""}, {{}, false, ""}};
  for (const Caso& c : casos) {
    // Drops the previous case's script and recorded calls; otherwise an earlier answer would still
    // be counted in Parametros().
    lib.Limpar();
    Pedido menu(PWINFO_CARDTYPE, PWDAT_MENU, "ESCOLHA");
    menu.Opcao("OPCAO A", "A").Opcao("OPCAO B", "B");
    Rodada(lib, {&menu});
    dono.escolhas = c.escolhas;
    api.IniciarTransacao(PWOPER_SALE);
    EXPECT_EQ(api.ExecutarTransacao(), c.aprovada);
    const auto p = Parametros();
    // The start always accounts for five parameters here, so a sixth means the menu was answered.
    EXPECT_EQ(p.size() > 5 ? p.back() : "", c.parametro);
  }
  EXPECT_EQ(dono.menus.back(), (std::vector<std::string>{"OPCAO A", "OPCAO B"}));  // not numbered
}

// ---- Automatic answers ----

TEST_F(PGWebTeste, AutomaticAnswers) {
  // Each value set on the object answers its matching request. The address is given without a port
  // and goes out with 17502 appended, and the CNPJ loses its punctuation.
  api.SetEnderecoIP("127.0.0.1");
  api.SetPontoCaptura("1234");
  api.SetCNPJEstabelecimento("11.222.333/0001-81");
  api.SetNomeEstabelecimento("RESTAURANTE");
  // This one setting answers two requests: -1 picks "0" in the menu about using a PIN-pad, and is
  // itself sent as the port.
  api.PortaPinPad = -1;
  Iniciar();
  Pedido ip(PWINFO_DESTTCPIP, PWDAT_TYPED);
  Pedido pos(PWINFO_POSID, PWDAT_TYPED);
  Pedido cnpj(PWINFO_MERCHCNPJCPF, PWDAT_TYPED);
  Pedido nome(PWINFO_MERCHNAMEPDC, PWDAT_TYPED);
  Pedido usa(PWINFO_USINGPINPAD, PWDAT_MENU);
  usa.Opcao("SIM", "1").Opcao("NAO", "0");
  Pedido porta(PWINFO_PPCOMMPORT, PWDAT_TYPED);
  Pedido moeda(PWINFO_CURRENCY, PWDAT_TYPED);
  Rodada(lib, {&ip, &pos, &cnpj, &nome, &usa, &porta, &moeda});
  api.IniciarTransacao(PWOPER_SALE);
  api.ParametrosAdicionais().SetValueInfo(PWINFO_CURRENCY, "986");  // read while the requests come
  EXPECT_TRUE(api.ExecutarTransacao());
  auto p = Parametros();
  p.erase(p.begin(), p.begin() + 5);
  EXPECT_EQ(p, (std::vector<std::string>{"27=127.0.0.1:17502", "17=1234", "28=11222333000181", "7993=RESTAURANTE",
                                         "32513=0", "32514=-1", "38=986"}));
  EXPECT_EQ(api.PortaTCP(), "17502");
  EXPECT_TRUE(dono.titulosCampo.empty());  // nobody was asked
}

// The extra parameter is checked against the option values, here "1" and "2". A 9 ends the
// transaction with an error and does not fall back to asking the operator.
TEST_F(PGWebTeste, AnExtraParameterOutsideTheMenusValuesStopsTheTransaction) {
  Iniciar();
  Pedido menu(PWINFO_INSTALLMENTS, PWDAT_MENU, "PARCELAS");
  menu.Opcao("1X", "1").Opcao("2X", "2");
  Rodada(lib, {&menu});
  api.IniciarTransacao(PWOPER_SALE);
  api.ParametrosAdicionais().SetValueInfo(PWINFO_INSTALLMENTS, "9");
  EXPECT_FALSE(api.ExecutarTransacao());
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:ParametrosAdicionais: Valor 9 é inválido para PWINFO_INSTALLMENTS"));
  EXPECT_TRUE(dono.menus.empty());
}

// ---- Cards and PIN-pad steps ----

TEST_F(PGWebTeste, ACardReadCancelledOnThePinPadAsksForTheTypedCardOnlyWhenSet) {
  Iniciar();
  struct Caso {
    std::uint32_t entrada;
    int leitura;  // what the PIN-pad's wait ends with
    bool perguntar;
    bool digitado;
  } casos[] = {
      {3, PWRET_CANCEL, true, true},  {3, PWRET_CANCEL, false, false}, {2, PWRET_CANCEL, true, false},
      {2, PWRET_FALLBACK, false, true}, {3, PWRET_FALLBACK, false, true}, {1, PWRET_OK, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.entrada) + "/" + std::to_string(c.leitura) + "/" + std::to_string(c.perguntar));
    lib.Limpar();
    dono.titulosCampo.clear();
    api.PerguntarCartaoDigitadoAposCancelarLeitura = c.perguntar;
    Pedido cartao(PWINFO_CARDFULLPAN, PWDAT_CARDINF, "CARTAO");
    cartao->ulTipoEntradaCartao = c.entrada;
    // Keeps the count of titles at one for a typed card; left unset, as in the sale above, the
    // expiry would add a second question.
    cartao->bCapturarDataVencCartao = 1;  // no expiry asked
    cartao->bValidacaoDado = PWVAL_Modulo10;
    Rodada(lib, {&cartao});
    // For entry type 1 this event is never read, because PW_iPPGetCard is not called; Limpar
    // discards it before a later case.
    lib.EventoPinPad(c.leitura);
    dono.respostas = {"5555555555554444"};
    api.IniciarTransacao(PWOPER_SALE);
    EXPECT_EQ(api.ExecutarTransacao(), c.digitado);
    EXPECT_EQ(dono.titulosCampo.size(), c.digitado ? 1u : 0u);
    EXPECT_EQ(lib.Chamadas("PW_iPPGetCard").size(), c.entrada == 1 ? 0u : 1u);
  }
}

TEST_F(PGWebTeste, APinPadStepAbortedByTheOwner) {
  Iniciar();
  lib.Resultado(PWINFO_CNCDSPMSG, "OPERACAO CANCELADA");
  Pedido pin(0, PWDAT_PPENCPIN);
  Rodada(lib, {&pin});
  lib.EventoPinPad(PWRET_DISPLAY, "DIGITE A SENHA");
  lib.EventoPinPad(PWRET_NOTHING);
  // The owner is consulted once per turn of the wait. False lets the step go on after the display,
  // and true stops it after the idle event, which gives two event-loop calls and one PW_iPPAbort.
  dono.cancelarPinPad = {false, true};
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_FALSE(api.ExecutarTransacao());
  EXPECT_EQ(lib.Chamadas("PW_iPPEventLoop").size(), 2u);
  EXPECT_EQ(lib.Chamadas("PW_iPPAbort").size(), 1u);
  EXPECT_TRUE(dono.Viu("msg:tmOperador:-1:DIGITE A SENHA"));
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:OPERACAO CANCELADA"));
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(0), "-2491");
}

// Covers a step that fails when it is started and one that fails while waiting. The same kind of
// code gets a text that fits the function that returned it.
TEST_F(PGWebTeste, PinPadStepErrors) {
  Iniciar();
  struct Caso {
    std::string funcao;
    int ret;
    std::string mensagem;  // shown to the operator
  } casos[] = {
      {"PW_iPPGetPIN", PWRET_INVPARAM,
       "O valor de uiIndex informado não corresponde a uma captura de dados deste tipo."},
      {"PW_iPPGetPIN", PWRET_DLLNOTINIT, "Biblioteca PGWebLib não foi inicializada"},
      {"PW_iPPEventLoop", PWRET_INVCALL, "Não há captura de dados no PIN-pad em curso."},
      {"PW_iPPEventLoop", PWRET_PPCOMERR, "Falha na comunicação com o PIN-pad."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    lib.Limpar();
    // Viu looks through everything recorded, so a message left from an earlier case could satisfy
    // this one.
    dono.eventos.clear();
    Pedido pin(0, PWDAT_PPENCPIN);
    Rodada(lib, {&pin});
    // The event loop takes its outcomes from the queued events, while the call that starts the
    // step has a fixed return value.
    if (c.funcao == "PW_iPPEventLoop")
      lib.EventoPinPad(c.ret);
    else
      lib.Retorno(c.funcao, c.ret);
    api.IniciarTransacao(PWOPER_SALE);
    EXPECT_FALSE(api.ExecutarTransacao());
    EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:" + c.mensagem));
  }
}

TEST_F(PGWebSemOpcionalDados, ADataConfirmationWithoutItsExport) {
  Iniciar();
  for (const char* mensagem : {"", "FUNCAO INDISPONIVEL"}) {
    SCOPED_TRACE(mensagem);
    lib.Limpar();
    dono.eventos.clear();
    lib.Resultado(PWINFO_RESULTMSG, mensagem);
    lib.Resultado(PWINFO_CNCDSPMSG, "CANCELADA");
    Pedido conf(0, PWDAT_PPDATAPOSCNF);
    Rodada(lib, {&conf});
    api.IniciarTransacao(PWOPER_SALE);
    EXPECT_FALSE(api.ExecutarTransacao());
    // Without a message the step ends as cancelled; with one, it is the error.
    EXPECT_TRUE(dono.Viu(std::string("msg:tmOperador:5000:") + (*mensagem ? mensagem : "CANCELADA")));
    // The step ends before any waiting begins, since no capture was started on the PIN-pad.
    EXPECT_TRUE(lib.Chamadas("PW_iPPEventLoop").empty());
  }
}

TEST_F(PGWebTeste, BarcodeAndAPreviousMessage) {
  Iniciar();
  Pedido boleto(PWINFO_BARCODE, PWDAT_BARCODE, "CODIGO DE BARRAS");
  boleto->bTipoEntradaCodigoBarras = 2;
  Texto(boleto->szMsgPrevia, "TENHA O BOLETO EM MAOS");
  Rodada(lib, {&boleto});
  dono.respostas = {"23790000000000000000000000000000000000000000"};
  api.IniciarTransacao(PWOPER_BILLPAYMENT);
  EXPECT_TRUE(api.ExecutarTransacao());
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:TENHA O BOLETO EM MAOS"));
  auto p = Parametros();
  // The barcode is followed by a second parameter telling how it was entered, so one answer
  // produces two entries, in this order.
  EXPECT_EQ(std::vector<std::string>(p.end() - 2, p.end()),
            (std::vector<std::string>{"234=23790000000000000000000000000000000000000000", "233=2"}));
}
