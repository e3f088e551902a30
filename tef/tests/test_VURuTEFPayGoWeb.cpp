// The PayGo Web library interface against the fake library: binding, start-up,
// the transaction with its parameters and result data, pending transactions,
// the idle calls and the PIN-pad's own calls.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "VURuPlataforma.h"
#include "pgweb_teste.h"

using namespace pgwebteste;

TEST(TabelasPGWeb, NamesForTheLogAndNumbersForTheUnnamed) {
  EXPECT_EQ(PWRETParaString(-2491), "PWRET_CANCEL");
  EXPECT_EQ(PWRETParaString(-2448), "PWOFF_OFFMAXTABERR");
  // A code without a name gives its family prefix and the decimal number, sign included, so a log
  // line still tells which code came.
  EXPECT_EQ(PWRETParaString(-1), "PWRET_-1");
  EXPECT_EQ(PWINFOParaString(193), "PWINFO_CARDFULLPAN");
  EXPECT_EQ(PWINFOParaString(7), "PWINFO_7");
  EXPECT_EQ(PWOPERParaString(252), "PWOPER_VERSION");
  EXPECT_EQ(PWCNFParaString(0x43131), "PWCNF_REV_ABORT");
  EXPECT_EQ(PWDPINParaString(14), "PWDPIN_REDIGITE_O_CNPJ");
  EXPECT_EQ(PWDATParaString(4), "PWDAT_4");
  EXPECT_EQ(PWVALParaString(6), "PWVAL_DuplaDigitacao");
  EXPECT_EQ(PWTYPParaString(7), "PWTYP_AlfaNumEsp");
  // Pins the size of the table: adding or removing a named code means changing this number too.
  EXPECT_EQ(PWINFOCodigosComNome().size(), 158u);
}

TEST(MascaraPGWeb, CardKeepsItsLastFourDigitsSecretsShowNothing) {
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_CARDFULLPAN, "4111111111111111"), "************1111");
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_CARDEXPDATE, "1226"), "****");
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_PPPPWD, "314159"), "****");
  // One character and the six digits above both give four stars, so the length of a secret does
  // not show.
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_AUTHTECHUSER, "x"), "****");
  // The last argument hides a value that its code alone would leave readable, as the next line
  // shows.
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_TOTAMNT, "1500", true), "****");
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_TOTAMNT, "1500"), "1500");
  // An empty value stays empty, so the log can tell "nothing came" from "hidden".
  EXPECT_EQ(MascararDadoPGWeb(PWINFO_CARDFULLPAN, ""), "");
}

// ---- Binding and start-up ----

class PGWebSemRequerida : public PGWebTeste {
 protected:
  // Points the fixture at a build of the fake library that lacks one required export,
  // PW_iTransactionInquiry.
  PGWebSemRequerida() : PGWebTeste(QUORVI_FAKE_PGWEB_SEM_REQUERIDA_DIR) {}
};
class PGWebSemOpcional : public PGWebTeste {
 protected:
  // The same, with a build that lacks only the optional PW_iPPDataConfirmation.
  PGWebSemOpcional() : PGWebTeste(QUORVI_FAKE_PGWEB_SEM_OPCIONAL_DIR) {}
};

TEST_F(PGWebSemRequerida, AMissingRequiredExportFailsTheStart) {
  const std::string nome = lib.Pasta() + "/PGWebLib.dll";
  EXPECT_EQ(api.NomeBiblioteca(), nome);
  try {
    api.Inicializar();
    FAIL() << "started without PW_iTransactionInquiry";
  } catch (const EVURuTEFPayGoWeb& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao carregar a função: PW_iTransactionInquiry de: " + nome);
  }
  // A failed binding leaves nothing half loaded, and PW_iInit is not reached because the exports
  // are bound before the library is started.
  EXPECT_FALSE(api.Carregada());
  EXPECT_FALSE(api.Inicializada());
  EXPECT_TRUE(lib.Chamadas("PW_iInit").empty());
}

TEST_F(PGWebSemOpcional, AMissingOptionalExportIsOnlyLogged) {
  api.Inicializar();
  EXPECT_TRUE(api.Carregada());
  EXPECT_TRUE(api.Inicializada());
  EXPECT_TRUE(dono.Logou("     Função não requerida: PW_iPPDataConfirmation não encontrada em: " + lib.Pasta() +
                         "/PGWebLib.dll"));
  EXPECT_TRUE(dono.Logou("   PW_iGetOperationsEx"));  // binding went on to the last export
}

TEST_F(PGWebTeste, TheStartNeedsTheFourRequiredEvents) {
  api.OnAguardaPinPad = nullptr;
  try {
    api.Inicializar();
    FAIL();
  } catch (const EVURuTEFPayGoWeb& e) {
    EXPECT_STREQ(e.what(), "Evento OnAguardaPinPad não atribuido");
  }
  api.OnExibeQRCode = nullptr;
  api.ExibicaoQRCode = qreExibirNoCheckOut;
  // Ligar() connects the handlers again, which brings OnAguardaPinPad back for the start below;
  // the QR code event is therefore cleared after it.
  dono.Ligar(api);
  api.OnExibeQRCode = nullptr;
  api.Inicializar();
  EXPECT_EQ(api.ExibicaoQRCode, qreExibirNoPinPad);  // no checkout display to show it on
}

// PWRET_INTERNALERR shows the library's last message when there is one and its own constant name
// when there is not. PWRET_WRITERR has a text of its own, which names the working folder.
TEST_F(PGWebTeste, InitAnswers) {
  struct Caso {
    int ret;
    const char* mensagem;   // the library's last message
    const char* esperado;   // "" when the start succeeds
  } casos[] = {
      {PWRET_OK, "", ""},
      {PWRET_INVCALL, "", ""},  // already initialised by another process of the station
      {PWRET_WRITERR, "", "Falha de gravação no diretório %s"},
      {PWRET_INTERNALERR, "ERRO INTERNO 12", "ERRO INTERNO 12"},
      {PWRET_INTERNALERR, "", "PWRET_INTERNALERR"},  // never a silent success
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ret);
    // Each case takes a new interface object, since one that has started would carry its state
    // into the next.
    TVURuTEFPGWebAPI a;
    Dono d;
    d.Ligar(a);
    // Replaces the waiting function, so no case spends real time in it.
    a.Esperar = [](int) {};
    a.SetPathLib(lib.Pasta());
    a.SetDiretorioTrabalho(trabalho.string());
    lib.Limpar();
    lib.Retorno("PW_iInit", c.ret);
    lib.Resultado(PWINFO_RESULTMSG, c.mensagem);
    std::string erro;
    try {
      a.Inicializar();
    } catch (const EVURuTEFPayGoWeb& e) {
      erro = e.what();
    }
    std::string esperado = c.esperado;
    // The working folder is known only at run time, so the table holds %s and the path is put in
    // here.
    if (esperado.find("%s") != std::string::npos) esperado.replace(esperado.find("%s"), 2, trabalho.string());
    EXPECT_EQ(erro, esperado);
    EXPECT_EQ(a.Inicializada(), esperado.empty());
    // One entry means one call: a failed start is not tried again, and the working folder is the
    // argument passed.
    EXPECT_EQ(lib.Chamadas("PW_iInit"), std::vector<std::string>{trabalho.string()});
    EXPECT_TRUE(fs::is_directory(trabalho));  // made before the library was asked to use it
    if (!esperado.empty()) {
      EXPECT_TRUE(d.Logou("EVURuTEFPayGoWeb: " + esperado));
    }
  }
}

// Versions compare group by group from the left. 0003.0009.0099.0099 is too old despite its larger
// later groups, 0004.0001.0000.0000 is accepted despite its smaller ones, and the minimum itself
// passes.
TEST_F(PGWebTeste, AnOldLibraryIsRefusedAfterItsStart) {
  struct Caso {
    const char* versao;
    bool aceita;
  } casos[] = {{"0004.0000.0082.0002", false}, {"0003.0009.0099.0099", false}, {"0004.0000.0082.0003", true},
               {"0004.0001.0000.0000", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.versao);
    TVURuTEFPGWebAPI a;
    Dono d;
    d.Ligar(a);
    a.SetPathLib(lib.Pasta());
    a.SetDiretorioTrabalho(trabalho.string());
    lib.Limpar();
    lib.Versao(c.versao);
    std::string erro;
    try {
      a.Inicializar();
    } catch (const EVURuTEFPayGoWeb& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, c.aceita ? "" : "Biblioteca " + lib.Pasta() + "/PGWebLib.dll tem versão " + c.versao +
                                        ", inferior a 0004.0000.0082.0003");
    // The version is asked through a transaction of the started library, operation 252, so a
    // refusal for age comes when the interface already counts as started.
    EXPECT_TRUE(a.Inicializada());
    EXPECT_EQ(lib.Chamadas("PW_iNewTransac"), std::vector<std::string>{"252"});
  }
}

TEST_F(PGWebTeste, PathsAreFrozenOnceStarted) {
  api.Inicializar();
  // The refused setters change nothing: the library path is still the old one afterwards.
  EXPECT_THROW(api.SetPathLib("/outra"), EVURuTEFPayGoWeb);
  EXPECT_THROW(api.SetDiretorioTrabalho("/outra"), EVURuTEFPayGoWeb);
  EXPECT_EQ(api.PathLib(), lib.Pasta());
  // Leaving the started state also unloads the library, and only then can the path be set again.
  api.SetInicializada(false);
  EXPECT_FALSE(api.Carregada());
  // A closing slash is accepted and not doubled in the library's full name.
  api.SetPathLib(lib.Pasta() + "/");
  EXPECT_EQ(api.NomeBiblioteca(), lib.Pasta() + "/PGWebLib.dll");
}

TEST_F(PGWebTeste, SettersCleanTheirValues) {
  // Blanks are trimmed before the cut to 50 characters. Cutting first would keep the two leading
  // blanks and leave only 48 letters.
  api.SetSoftwareHouse("  " + std::string(60, 'S') + "  ");
  EXPECT_EQ(api.SoftwareHouse(), std::string(50, 'S'));
  // Punctuation is dropped first, then the 14 digits left are cut to the first 11.
  api.SetPontoCaptura("12.345-678/901234");
  EXPECT_EQ(api.PontoCaptura(), "12345678901");
  api.SetCNPJEstabelecimento("11.222.333/0001-81");
  EXPECT_EQ(api.CNPJEstabelecimento(), "11222333000181");
  try {
    // The last check digit is wrong here (82 for 81), so the number is refused and the one set
    // before stays.
    api.SetCNPJEstabelecimento("11.222.333/0001-82");
    FAIL();
  } catch (const EVURuTEFPayGoWeb& e) {
    EXPECT_EQ(std::string(e.what()).rfind("SetCNPJEstabelecimento: ", 0), 0u);
  }
  EXPECT_EQ(api.CNPJEstabelecimento(), "11222333000181");
}

// ---- Transaction parameters ----

TEST_F(PGWebTeste, CapabilityNumber) {
  // The default is 256 + 128 + 8 + 4. Each setting below adds or removes one bit: withdrawal 1,
  // discount 2, separate copies 8, reduced copy 16, voucher balance 32, card removal 64, checkout
  // messages 128, QR code 256. The 4 stays on in every case, and all nine bits together give 511.
  EXPECT_EQ(api.Capacidades(), 396);
  struct Caso {
    std::function<void(TVURuTEFPGWebAPI&)> mudar;
    int esperado;
  } casos[] = {
      {[](TVURuTEFPGWebAPI& a) { a.SuportaSaque = true; }, 397},
      {[](TVURuTEFPGWebAPI& a) { a.SuportaDesconto = true; }, 398},
      {[](TVURuTEFPGWebAPI& a) { a.SuportaViasDiferenciadas = false; }, 388},
      {[](TVURuTEFPGWebAPI& a) { a.ImprimeViaClienteReduzida = true; }, 412},
      {[](TVURuTEFPGWebAPI& a) { a.UtilizaSaldoTotalVoucher = true; }, 428},
      {[](TVURuTEFPGWebAPI& a) { a.RemocaoCartaoPinPad = true; }, 460},
      {[](TVURuTEFPGWebAPI& a) { a.ExibeMensagemCheckout = false; }, 268},
      {[](TVURuTEFPGWebAPI& a) { a.ExibicaoQRCode = qreNaoSuportado; }, 140},
      {[](TVURuTEFPGWebAPI& a) {
         a.SuportaSaque = a.SuportaDesconto = a.ImprimeViaClienteReduzida = a.UtilizaSaldoTotalVoucher =
             a.RemocaoCartaoPinPad = true;
       },
       511},
  };
  for (const Caso& c : casos) {
    // A new object per case keeps the bits of one change out of the next total.
    TVURuTEFPGWebAPI a;
    c.mudar(a);
    EXPECT_EQ(a.Capacidades(), c.esperado);
  }
}

TEST_F(PGWebTeste, TheMandatoryDataOpenEveryTransaction) {
  api.SetNomeAplicacao("Quorvi");
  api.SetVersaoAplicacao("1.2");
  api.SetSoftwareHouse("Casa");
  Iniciar();
  // The QR code setting shows in two places: parameter 32592 is sent only for an explicit display,
  // 1 for the PIN-pad and 2 for the checkout, and "not supported" lowers parameter 36 from 396 to
  // 140.
  struct Caso {
    TVURuTEFPGWebAPIExibicaoQRCode qr;
    std::vector<std::string> esperado;
  } casos[] = {
      {qreAuto, {"21=Quorvi", "22=1.2", "23=Casa", "36=396", "243=VURuTEFPGWebAPI 1.0.1"}},
      {qreExibirNoPinPad, {"21=Quorvi", "22=1.2", "23=Casa", "36=396", "243=VURuTEFPGWebAPI 1.0.1", "32592=1"}},
      {qreExibirNoCheckOut, {"21=Quorvi", "22=1.2", "23=Casa", "36=396", "243=VURuTEFPGWebAPI 1.0.1", "32592=2"}},
      {qreNaoSuportado, {"21=Quorvi", "22=1.2", "23=Casa", "36=140", "243=VURuTEFPGWebAPI 1.0.1"}},
  };
  for (const Caso& c : casos) {
    lib.Limpar();
    api.ExibicaoQRCode = c.qr;
    api.IniciarTransacao(PWOPER_SALE);
    EXPECT_EQ(Parametros(), c.esperado);
    // Each transaction is run to its end, because a new one is refused while another is open.
    EXPECT_TRUE(api.ExecutarTransacao());
  }
}

TEST_F(PGWebTeste, ExtraParametersFilledBeforeTheStartReachTheFirstTransaction) {
  api.ParametrosAdicionais().SetValueInfo(PWINFO_TOTAMNT, "1500");
  api.ParametrosAdicionais().SetValueInfo(PWINFO_CURRENCY, "986");
  // The start runs a transaction of its own to ask the version; the parameters waiting for the
  // sale must survive it.
  api.Inicializar();
  // The version query did not take them.
  EXPECT_EQ(api.ParametrosAdicionais().Count(), 2);
  // Drops the calls of the version query, so that Parametros() shows those of the sale alone.
  lib.Limpar();
  api.IniciarTransacao(PWOPER_SALE);
  const auto p = Parametros();
  EXPECT_NE(std::find(p.begin(), p.end(), "37=1500"), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), "38=986"), p.end());
  EXPECT_EQ(api.ParametrosAdicionais().Count(), 0);  // they served this one transaction
  TStringList desta;
  desta.Add("40=CUPOM 12");
  api.ExecutarTransacao();
  // Lines passed with the call go to the library after the mandatory data, hence the check on the
  // last one.
  api.IniciarTransacao(PWOPER_SALE, &desta);
  EXPECT_EQ(Parametros().back(), "40=CUPOM 12");
}

TEST_F(PGWebTeste, ARejectedExtraParameterEndsTheStartAndANewTransactionWorks) {
  Iniciar();
  api.IniciarTransacao(PWOPER_SALE);
  try {
    api.IniciarTransacao(PWOPER_SALE);
    FAIL();
  } catch (const EVURuTEFPayGoWeb& e) {
    EXPECT_STREQ(e.what(), "Já foi iniciada uma Transação");
  }
  // The refused second start left the first transaction open, so it is ended here before the next
  // case.
  api.ExecutarTransacao();

  lib.RejeitarParametro(PWINFO_FISCALREF, PWRET_INVPARAM);
  api.ParametrosAdicionais().SetValueInfo(PWINFO_FISCALREF, "ABC");
  try {
    api.IniciarTransacao(PWOPER_SALE);
    FAIL();
  } catch (const EVURuTEFPayGoWeb& e) {
    EXPECT_STREQ(e.what(), "Valor ABC Inválido para parâmetro PWINFO_FISCALREF");
  }
  // A refused parameter closes the transaction that had just begun. If it stayed open, the start
  // below would fail as already started.
  EXPECT_FALSE(api.EmTransacao());
  lib.Limpar();
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.EmTransacao());
  // 40 is PWINFO_FISCALREF. The extra parameters are used up even when one is refused, or the same
  // bad line would block every later sale.
  for (const auto& p : Parametros()) EXPECT_NE(p.rfind("40=", 0), 0u) << "the refused line came back";
}

TEST_F(PGWebTeste, KeyValueLinesThatPassNothing) {
  Iniciar();
  api.IniciarTransacao(PWOPER_SALE);
  lib.Limpar();
  // These lines are dropped without an error: no "=", no key, a letter in the key, a minus sign, a
  // leading blank, and a number too large for 16 bits.
  for (const char* linha : {"sem igual", "=5", "x1=2", "-1=3", " 4=3", "70000=1"}) api.AdicionarParametro(linha);
  EXPECT_TRUE(Parametros().empty());
  // The line splits at the first "=", so the value here is "a=b"; an empty value, as in the next
  // line, is still passed.
  api.AdicionarParametro("40=a=b");
  api.AdicionarParametro("41=");
  EXPECT_EQ(Parametros(), (std::vector<std::string>{"40=a=b", "41="}));
}

// ---- Transaction results ----

TEST_F(PGWebTeste, ACancelledMenuEndsFalseAndTellsTheOperatorWhy) {
  Iniciar();
  lib.Resultado(PWINFO_CNCDSPMSG, "OPERACAO CANCELADA");
  Pedido menu(PWINFO_CARDTYPE, PWDAT_MENU, "TIPO DE CARTAO");
  menu.Opcao("CREDITO", "1").Opcao("DEBITO", "2");
  Rodada(lib, {&menu});
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_FALSE(api.ExecutarTransacao());
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:OPERACAO CANCELADA"));
  // Key 0 of the results holds the last return code; -2491 is PWRET_CANCEL.
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(0), "-2491");
  EXPECT_FALSE(api.EmTransacao());
}

TEST_F(PGWebTeste, ResultValuesAreCollectedEscaped) {
  Iniciar();
  // A round with nothing to do makes the loop pause once, for 300, and ask again; the check on
  // pausas counts exactly that pause.
  lib.Rodada(PWRET_NOTHING);
  lib.Rodada(PWRET_OK);
  lib.RodadaResultado(PWINFO_RCPTFULL, "LINHA 1\r\nLINHA 2");
  lib.RodadaResultado(PWINFO_RCPTCHSHORT, "VIA CURTA");
  lib.RodadaResultado(PWINFO_CONFTRANSIDENT, "FORA");
  lib.RodadaResultado(PWINFO_PPINFO, "PINPAD");
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.ExecutarTransacao());
  EXPECT_EQ(pausas, std::vector<int>{300});
  auto& dados = api.DadosDaTransacao();
  // CR and LF are stored as the texts \x0D and \x0A, which keeps a whole receipt on one line of
  // the results.
  EXPECT_EQ(dados.GetValueInfo(PWINFO_RCPTFULL), "LINHA 1\\x0D\\x0ALINHA 2");
  EXPECT_EQ(dados.GetValueInfo(0), "0");
  EXPECT_EQ(dados.GetValueInfo(PWINFO_RCPTCHSHORT), "");  // the reduced receipt was not asked for
  EXPECT_TRUE(dono.Logou("    PWINFO_RCPTCHSHORT ignored, ImprimirViaClienteReduzida = False"));
  // These two codes were offered by the library but are left out of the collected results, and a
  // missing key reads as an empty text.
  EXPECT_EQ(dados.GetValueInfo(PWINFO_CONFTRANSIDENT), "");
  EXPECT_EQ(dados.GetValueInfo(PWINFO_PPINFO), "");

  // The option is looked at in each transaction: with the same library results, the short receipt
  // is now kept.
  api.ImprimeViaClienteReduzida = true;
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.ExecutarTransacao());
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(PWINFO_RCPTCHSHORT), "VIA CURTA");
}

TEST_F(PGWebTeste, AnErrorInsideTheLoopIsShownAndTheApprovalUndone) {
  Iniciar();
  lib.Resultado(PWINFO_CNCPPMSG, "CANCELADA");
  // Data type 4 has no handler, so asking for it raises an error in the middle of the loop.
  Pedido estranho(PWINFO_TOTAMNT, 4);
  Rodada(lib, {&estranho});
  // The library asks for a confirmation of this transaction, so leaving it without an answer is
  // not enough: it has to be undone.
  lib.RodadaResultado(PWINFO_CNFREQ, "1");
  lib.RodadaResultado(PWINFO_REQNUM, "R1");
  lib.RodadaResultado(PWINFO_AUTLOCREF, "L1");
  lib.RodadaResultado(PWINFO_AUTEXTREF, "E1");
  lib.RodadaResultado(PWINFO_VIRTMERCH, "V1");
  lib.RodadaResultado(PWINFO_AUTHSYST, "REDE");
  api.IniciarTransacao(PWOPER_SALE);
  // The error does not reach the caller as an exception; it comes back as false, with its text
  // shown to the operator.
  EXPECT_FALSE(api.ExecutarTransacao());
  EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:Não sei tratar Tipo de Dado: 4"));
  EXPECT_EQ(lib.Chamadas("PW_iPPDisplay"), std::vector<std::string>{"CANCELADA"});
  // 274737 is 0x43131, PWCNF_REV_ABORT. After it go the five identifiers in the order request
  // number, local reference, external reference, virtual merchant and network.
  EXPECT_EQ(lib.Chamadas("PW_iConfirmation"), std::vector<std::string>{"274737|R1|L1|E1|V1|REDE"});
  // The loop was left by the error, on the round that asked for more data.
  EXPECT_EQ(api.DadosDaTransacao().GetValueInfo(0), std::to_string(PWRET_MOREDATA));
  EXPECT_FALSE(api.EmTransacao());
}

TEST_F(PGWebTeste, PendingTransactionResolvedByTheEventOrTheDefault) {
  struct Caso {
    bool confirmarNoHost;
    bool comEvento;
    std::uint32_t esperado;
  } casos[] = {
      {true, false, PWCNF_CNF_MANU_AUT},
      {false, false, PWCNF_REV_MANU_AUT},
      {false, true, PWCNF_CNF_AUTO},  // the event decides, whatever the default
  };
  Iniciar();
  for (const Caso& c : casos) {
    lib.Limpar();
    api.ConfirmarTransacoesPendentesNoHost = c.confirmarNoHost;
    std::vector<std::string> vistos;
    if (c.comEvento)
      api.OnAvaliarTransacaoPendente = [&](std::uint32_t& s, const std::string& req, const std::string& loc,
                                           const std::string& ext, const std::string& vm, const std::string& as) {
        vistos = {req, loc, ext, vm, as};
        // The first argument is a reference, and what the handler leaves in it is sent. Without
        // the event this case would send PWCNF_REV_MANU_AUT.
        s = PWCNF_CNF_AUTO;
      };
    else
      api.OnAvaliarTransacaoPendente = nullptr;
    lib.Rodada(PWRET_FROMHOSTPENDTRN);
    // The PND results identify the older, pending transaction; these values, not those of the sale
    // being started, go into the confirmation.
    lib.RodadaResultado(PWINFO_PNDREQNUM, "0042");
    lib.RodadaResultado(PWINFO_PNDAUTLOCREF, "LOC9");
    lib.RodadaResultado(PWINFO_PNDAUTEXTREF, "EXT9");
    lib.RodadaResultado(PWINFO_PNDVIRTMERCH, "VM9");
    lib.RodadaResultado(PWINFO_PNDAUTHSYST, "REDE9");
    lib.RodadaResultado(PWINFO_RESULTMSG, "EXISTE TRANSACAO PENDENTE");
    api.IniciarTransacao(PWOPER_SALE);
    // The sale itself does not take place, so the answer is false even when the pending
    // transaction is confirmed.
    EXPECT_FALSE(api.ExecutarTransacao());
    EXPECT_EQ(lib.Chamadas("PW_iConfirmation"),
              std::vector<std::string>{std::to_string(c.esperado) + "|0042|LOC9|EXT9|VM9|REDE9"});
    if (c.comEvento) {
      EXPECT_EQ(vistos, (std::vector<std::string>{"0042", "LOC9", "EXT9", "VM9", "REDE9"}));
    }
    EXPECT_TRUE(dono.Viu("msg:tmOperador:5000:EXISTE TRANSACAO PENDENTE"));
  }
}

TEST_F(PGWebTeste, ConfirmationErrors) {
  Iniciar();
  lib.Retorno("PW_iConfirmation", PWRET_INVALIDTRN);
  EXPECT_THROW(
      {
        try {
          api.FinalizarTransacao(PWCNF_CNF_AUTO, "1", "2", "3", "4", "5");
        } catch (const EVURuTEFPayGoWeb& e) {
          EXPECT_STREQ(e.what(),
                       "A transação informada para confirmação não existe ou já foi confirmada anteriormente");
          // Thrown again after its text is checked, because EXPECT_THROW needs to see the
          // exception leave the block.
          throw;
        }
      },
      EVURuTEFPayGoWeb);
  lib.Retorno("PW_iConfirmation", PWRET_HOSTTIMEOUT);  // no message from the library: still a failure
  EXPECT_THROW(api.FinalizarTransacao(PWCNF_CNF_AUTO, "1", "2", "3", "4", "5"), EVURuTEFPayGoWeb);
  // The log names the confirmation code instead of giving its number, followed by the identifiers.
  EXPECT_TRUE(dono.Logou("PW_iConfirmation( PWCNF_CNF_AUTO, 1, 2, 3, 4, 5 ) "));
}

// ---- Idle calls ----

class PGWebOcioso : public PGWebTeste {
 protected:
  void SetUp() override {
    PGWebTeste::SetUp();
    // The interface reads this fixed clock instead of the real one, so intervals come out exact
    // and a test can move the time.
    api.Relogio = [this] { return agora; };
  }
  TDateTime agora = EncodeDateTime(2025, 12, 31, 23, 59, 58, 0);
};

TEST_F(PGWebOcioso, TheLibrarysIdleTimeIsScheduled) {
  Iniciar();
  lib.Rodada(PWRET_OK);
  // The text is two digits each of year, month, day, hour, minute and second: 2025-12-31 23:59:59,
  // one second after the fixed clock, hence an interval of 1000 ms.
  lib.RodadaResultado(PWINFO_IDLEPROCTIME, "251231235959");
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.ExecutarTransacao());
  EXPECT_DOUBLE_EQ(api.TempoOcioso(), EncodeDateTime(2025, 12, 31, 23, 59, 59, 0));
  EXPECT_TRUE(api.TimerOcioso().Enabled());
  EXPECT_EQ(api.TimerOcioso().Interval(), 1000);
  EXPECT_TRUE(lib.Chamadas("PW_iIdleProc").empty());
}

TEST_F(PGWebOcioso, AnIdleTimeInThePastRunsAtOnce) {
  Iniciar();
  lib.Rodada(PWRET_OK);
  // One second before the fixed clock.
  lib.RodadaResultado(PWINFO_IDLEPROCTIME, "251231235957");
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.ExecutarTransacao());
  // Run before the transaction returned, without waiting for the timer (the end
  // of the transaction reads the time again and, still past, calls once more).
  EXPECT_GE(lib.Chamadas("PW_iIdleProc").size(), 1u);
  EXPECT_FALSE(api.TimerOcioso().Enabled());
}

TEST_F(PGWebOcioso, AnIdleTimeThatIsNoDateSchedulesNothing) {
  Iniciar();
  lib.Rodada(PWRET_OK);
  // Month 13: the text has the right length but is no date, so it is dropped without an error and
  // the timer stays off.
  lib.RodadaResultado(PWINFO_IDLEPROCTIME, "251331235959");
  api.IniciarTransacao(PWOPER_SALE);
  EXPECT_TRUE(api.ExecutarTransacao());
  EXPECT_DOUBLE_EQ(api.TempoOcioso(), 0);
  EXPECT_FALSE(api.TimerOcioso().Enabled());
  EXPECT_TRUE(lib.Chamadas("PW_iIdleProc").empty());
}

TEST_F(PGWebOcioso, TheTimersTickRunsThroughTheDispatcher) {
  // The host's dispatcher: ticks are queued and run here, as the program's
  // event loop would run them on its user-interface thread.
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::function<void()>> fila;
  // Resets the global dispatcher even if an assertion leaves the test early. Being declared after
  // the mutex, the condition variable and the queue, it is destroyed before them, so the
  // dispatcher goes before the objects it refers to.
  struct Restaurar {
    ~Restaurar() { DefinirDespachanteTimer(nullptr); }
  } restaurar;
  DefinirDespachanteTimer([&](std::function<void()> t) {
    // The dispatcher is called on the timer's thread, so the queue it shares with the test is used
    // under the lock.
    std::lock_guard<std::mutex> l(m);
    fila.push_back(std::move(t));
    cv.notify_all();
  });
  Iniciar();
  // 50 ms before the scheduled second, which keeps the real wait for the tick short.
  agora = EncodeDateTime(2025, 12, 31, 23, 59, 58, 950);
  lib.Rodada(PWRET_OK);
  lib.RodadaResultado(PWINFO_IDLEPROCTIME, "251231235959");
  api.IniciarTransacao(PWOPER_SALE);
  api.ExecutarTransacao();
  EXPECT_EQ(api.TimerOcioso().Interval(), 50);
  std::function<void()> tarefa;
  {
    std::unique_lock<std::mutex> l(m);
    // The condition also covers a tick queued before the wait began; the five seconds only bound a
    // failure.
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(5), [&] { return !fila.empty(); }));
    // The task is taken out under the lock but run after it is released, so it could queue another
    // without blocking on this mutex.
    tarefa = std::move(fila.front());
    fila.pop_front();
  }
  EXPECT_TRUE(lib.Chamadas("PW_iIdleProc").empty());  // nothing ran on the timer's thread
  tarefa();
  EXPECT_EQ(lib.Chamadas("PW_iIdleProc").size(), 1u);
  EXPECT_FALSE(api.TimerOcioso().Enabled());
}

// ---- PIN-pad's own calls ----

TEST_F(PGWebTeste, PinPadDisplayAndTypedData) {
  Iniciar();
  api.ExibirMensagemPinPad("LINHA 1|LINHA 2");
  // The "|" between display lines reaches the library as a single CR.
  EXPECT_EQ(lib.Chamadas("PW_iPPDisplay"), std::vector<std::string>{"LINHA 1\rLINHA 2"});

  lib.DadoPinPad("12345678909");
  EXPECT_EQ(api.ObterDadoPinPad(PWDPIN_DIGITE_O_CPF, 11, 11, 30), "12345678909");
  // The arguments are the prompt's number (7), the minimum and maximum length and the time limit,
  // in that order.
  EXPECT_EQ(lib.Chamadas("PW_iPPGetUserData"), std::vector<std::string>{"7|11|11|30"});
  EXPECT_TRUE(dono.Logou("PW_iPPGetUserData( PWDPIN_DIGITE_O_CPF, 11, 11, 30 )"));
  // Cancelling or running out of time is no error: the caller gets an empty text and has to test
  // for it.
  for (int r : {PWRET_CANCEL, PWRET_TIMEOUT, PWRET_PPS_CANCEL, PWRET_PPS_TIMEOUT2}) {
    lib.Retorno("PW_iPPGetUserData", r);
    EXPECT_EQ(api.ObterDadoPinPad(PWDPIN_DIGITE_O_CPF, 11, 11, 30), "");
  }
  lib.Retorno("PW_iPPGetUserData", PWRET_INVCALL);
  try {
    api.ObterDadoPinPad(PWDPIN_DIGITE_O_CPF, 11, 11, 30);
    FAIL();
  } catch (const EVURuTEFPayGoWeb& e) {
    EXPECT_STREQ(e.what(), "Não é possível capturar dados em um PIN-pad não ABECS");
  }
  // A full-length answer fits with its terminating zero.
  lib.DadoPinPad(std::string(255, '7'));
  EXPECT_EQ(api.ObterDadoPinPad(PWDPIN_DIGITE_O_RG, 1, 255, 30), std::string(255, '7'));
}
