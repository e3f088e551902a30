// The TEF component: the coupon walk and the receipts with a host printer that
// fails, the grouping of the pending payments, the printer's state answers and
// the settings' refusals.
#include "tef_teste.h"

namespace tefteste {
namespace {

// A pending response as a payment would leave it.
TVURuTEFDResp* Pendente(const std::string& header, const std::string& indice, int ordem, double valor,
                        const std::string& nsu, bool comprovante = true) {
  // Allocated with a bare new and returned raw. The tests below pass the result straight to
  // RespostasPendentes().Add and never delete it themselves.
  auto* r = new TVURuTEFDRespTXT();
  r->Header = header;
  r->ValorTotal = valor;
  r->Rede = "REDETESTE";
  r->NSU = nsu;
  r->TipoGP = gpTefDial;
  r->SetIndiceFPG_ECF(indice);
  r->SetOrdemPagamento(ordem);
  if (comprovante) {
    r->ImagemComprovante1aVia().Add(header + " " + nsu);
    r->ImagemComprovante2aVia().Add(header + " " + nsu);
  }
  return r;
}

// The closing of the coupon fails exactly once, so the operator's one answer decides the outcome.
// Yes retries, the second attempt succeeds and the payment stays pending with only CRT sent. No
// cancels the coupon, sends NCN for the payment and leaves the pending list empty. Both ways the
// printer must end in state 'L'.
TEST_F(TEFComGerenciador, FinalizarCupomComImpressoraQueFalhaUmaVez) {
  struct Caso {
    TModalResult resposta;
    const char* headers;
    bool cancelado;
  } casos[] = {{mrYes, "CRT", false}, {mrNo, "CRT NCN", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    Gerenciador();
    // Replaces the whole host, so events, answers and failure counters of the previous case are
    // gone. The manager pointer therefore has to be set after this line, not before.
    host = Host();
    host.gerenciador = gerenciador.get();
    TVURuTEFD& t = Iniciado(30);
    // With automatic closing off, CRT returns with the coupon still open, which leaves room to arm
    // the closing failure before FinalizarCupom is called explicitly.
    t.SetAutoFinalizarCupom(false);
    ASSERT_TRUE(t.CRT(30, "01"));
    host.ecf.falhasFechaCupom = 1;
    host.respostas = {c.resposta};
    t.FinalizarCupom();
    EXPECT_TRUE(host.Houve("msg:opmYesNo:Erro na impressão.\r\nDeseja tentar novamente ?"));
    EXPECT_EQ(host.Houve("ecf:opeCancelaCupom"), c.cancelado);
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    EXPECT_EQ(t.RespostasPendentes().Count(), c.cancelado ? 0 : 1);
    EXPECT_EQ(host.ecf.estado, 'L');
    tef.reset();
    gerenciador.reset();
    fs::remove_all(pasta + "/backup");
    fs::remove_all(pasta + "/resp");  // the first case left its payment unconfirmed
    fs::remove(pasta + "/log.jsonl");
  }
}

// One failed receipt copy, two ways out. After Yes, both copies come out again in a management
// report, including any that preceded the failure, and the payment is confirmed with CNF. After
// No, the coupon is cancelled and NCN undoes the payment. Neither path may leave a backup or a
// pending response behind.
TEST_F(TEFComGerenciador, ComprovanteQueFalhaReimprimeTudoEmGerencialOuDesfaz) {
  struct Caso {
    TModalResult resposta;
    const char* headers;
  } casos[] = {{mrYes, "CRT CNF"}, {mrNo, "CRT NCN"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    Gerenciador();
    host = Host();
    TVURuTEFD& t = Iniciado(30);
    host.ecf.falhasVia = 1;
    host.respostas = {c.resposta};
    t.CRT(30, "01", "77");
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    if (c.resposta == mrYes)
      EXPECT_EQ(host.Eventos("via"), "via-falhou | via:trGerencial:1:COMPROVANTE CRT | via:trGerencial:2:COMPROVANTE CRT");
    else
      EXPECT_TRUE(host.Houve("ecf:opeCancelaCupom"));
    EXPECT_EQ(Backups(), 0);
    EXPECT_EQ(t.RespostasPendentes().Count(), 0);
    tef.reset();
    gerenciador.reset();
    fs::remove(pasta + "/log.jsonl");
  }
}

// Groups are keyed by payment form and order together, then sorted by order alone. The two 01/1
// entries merge into 5 + 2.5 = 7,50, while 03 and 02 share order 2 yet stay apart and keep the
// sequence in which they were added. An unstable sort could swap those two.
TEST_F(TEFComGerenciador, GruposPorFormaEOrdemOrdenadosMantendoEmpates) {
  Gerenciador();
  TVURuTEFD& t = Componente();
  auto& p = t.RespostasPendentes();
  p.Add(Pendente("CRT", "03", 2, 10, "1"));
  p.Add(Pendente("CRT", "01", 1, 5, "2"));
  p.Add(Pendente("CRT", "02", 2, 7, "3"));
  p.Add(Pendente("CRT", "01", 1, 2.5, "4"));
  p.Add(Pendente("CHQ", "04", 999, 20, "5"));
  p.Add(Pendente("CRT", "05", 0, 1, "6"));
  TVURuTEFDArrayGrupoRespostasPendentes g;
  t.AgruparRespostasPendentes(g);
  std::string s;
  for (const auto& e : g) s += e.IndiceFPG_ECF + "/" + std::to_string(e.OrdemPagamento) + "/" + FormatFloat("0.00", e.Total, FormatoBrasileiro()) + " ";
  EXPECT_EQ(s, "05/0/1,00 01/1/7,50 03/2/10,00 02/2/7,00 04/999/20,00 ");
}

// The cheque is added first but must print last: order 999 sends it to the management report,
// after the linked receipt of order 1.
TEST_F(TEFComGerenciador, ChequeDeOrdem999SaiEmGerencialDepoisDosVinculados) {
  Gerenciador();
  TVURuTEFD& t = Iniciado();
  host.ecf.estado = 'L';
  t.RespostasPendentes().Add(Pendente("CHQ", "02", 999, 20, "9002"));
  t.RespostasPendentes().Add(Pendente("CRT", "01", 1, 30, "9001"));
  // One copy per response keeps the expected event string to a single via entry for each payment.
  t.TEF().SetNumVias(1);
  t.ImprimirTransacoesPendentes();
  EXPECT_EQ(host.Eventos("v") + " | " + host.Eventos("ecf:opeAbre") + " | " + host.Eventos("ecf:opeFecha"),
            "vinculado::01:30,00 | via:trVinculado:1:CRT 9001 | via:trGerencial:1:CHQ 9002 | "
            "ecf:opeAbreGerencial | ecf:opeFechaVinculado | ecf:opeFechaGerencial");
  // Eventos with a prefix filters the log, so the joined strings above lose the order between
  // different prefixes. Positions in the unfiltered log show that the linked receipt closes before
  // the report opens.
  EXPECT_LT(host.Eventos().find("ecf:opeFechaVinculado"), host.Eventos().find("ecf:opeAbreGerencial"));
  EXPECT_EQ(gerenciador->Headers(), "CNF CNF");
}

TEST_F(TEFComGerenciador, ReciboNaoFiscalPassaPorSubtotalPagamentoEFechamento) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(25);
  host.ecf.naoFiscal = true;
  t.SetAutoFinalizarCupom(false);
  ASSERT_TRUE(t.CRT(25, "01"));
  // Drops the events of the payment itself, so the comparison sees only what FinalizarCupom
  // causes.
  host.eventos.clear();
  t.FinalizarCupom();
  EXPECT_EQ(host.Eventos("ecf:") + " | " + host.Eventos("pag:"),
            "ecf:opeSubTotalizaCupom | ecf:opeFechaCupom | pag:01:25,00");
  EXPECT_LT(host.Eventos().find("pag:01"), host.Eventos().find("ecf:opeFechaCupom"));
  EXPECT_EQ(host.ecf.estado, 'L');
  EXPECT_EQ(t.RespostasPendentes()[0]->Header, "CRT");
}

TEST_F(TEFComGerenciador, RespostasDoEstadoDaImpressora) {
  Gerenciador();
  TVURuTEFD& t = Componente();
  // A lower-case answer is accepted and normalised to "L".
  host.respostasEstado = {"l"};
  EXPECT_EQ(t.EstadoECF(), "L");
  host.respostasEstado = {"X"};
  try {
    t.EstadoECF();
    FAIL();
  } catch (const EVURuTEFDECF& e) {
    EXPECT_NE(std::string(e.what()).find("Retorno de \"OnInfoEcf( ineEstadoECF, Retorno )\" deve ser:\r\n\"L\" = Livre"),
              std::string::npos);
  }
  // Answers that never come: the operator is asked, and No is a printer error.
  host.respostasEstado = {"", "", "", "", "", ""};
  host.respostas = {mrYes, mrNo};
  EXPECT_THROW(t.EstadoECF(), EVURuTEFDECF);
  EXPECT_EQ(host.Eventos("msg:opmYesNo:Impressora não responde."),
            "msg:opmYesNo:Impressora não responde.\r\nDeseja continuar ? | "
            "msg:opmYesNo:Impressora não responde.\r\nDeseja continuar ?");
  t.OnInfoECF = [](TVURuTEFDInfoECF, std::string& r) { r = "abc"; };
  EXPECT_THROW(t.InfoECFAsCurrency(ineSubTotal), EVURuTEFDErro);
  // The same unreadable "abc" that throws above yields zero here, for ineTotalAPagar with the
  // second argument true.
  EXPECT_EQ(t.InfoECFAsCurrency(ineTotalAPagar, true), Currency());
  // Raw amounts count ten-thousandths, so 6,50 is 65000. Comma and point both work as decimal
  // mark, and 0,125 is rounded up to 0,13, giving 1300.
  for (const auto& [texto, raw] : std::vector<std::pair<const char*, std::int64_t>>{
           {"6,50", 65000}, {"6.5", 65000}, {"10", 100000}, {"0,125", 1300}}) {
    t.OnInfoECF = [&texto](TVURuTEFDInfoECF, std::string& r) { r = texto; };
    EXPECT_EQ(t.InfoECFAsCurrency(ineSubTotal).raw, raw) << texto;
  }
  // A thousands separator, a lone sign and trailing letters are refused rather than partly read.
  for (const char* ilegivel : {"1.234,56", "-", "6,5x"}) {
    t.OnInfoECF = [&ilegivel](TVURuTEFDInfoECF, std::string& r) { r = ilegivel; };
    EXPECT_THROW(t.InfoECFAsCurrency(ineSubTotal), EVURuTEFDErro) << ilegivel;
  }

  // A host that states its amounts in fixed point is asked for them, not for
  // text; a printer that fails is asked about as for the text answers.
  t.OnInfoECF = [](TVURuTEFDInfoECF, std::string&) { ADD_FAILURE() << "text asked for an amount"; };
  int falhas = 1;
  // The counter is captured by reference: at 1 the first call throws and the next answers. Setting
  // it back to 1 later arms another failure without a new handler.
  t.OnInfoECFValor = [&falhas](TVURuTEFDInfoECF op, Currency& v) {
    if (falhas-- > 0) throw std::runtime_error("sem resposta");
    v = op == ineSubTotal ? Currency::FromRaw(123400) : Currency();
  };
  host.eventos.clear();
  host.respostas = {mrYes};
  EXPECT_EQ(t.InfoECFAsCurrency(ineSubTotal), Currency::FromRaw(123400));
  EXPECT_EQ(host.Eventos("msg:opmYesNo:"), "msg:opmYesNo:Impressora não responde.\r\nDeseja continuar ?");
  falhas = 1;
  host.respostas = {mrNo};
  EXPECT_THROW(t.InfoECFAsCurrency(ineSubTotal), EVURuTEFDECF);
}

TEST_F(TEFComGerenciador, RecusasDosSetters) {
  Gerenciador();
  TVURuTEFD& t = Componente();
  // 500 is the highest value accepted, since 501 throws.
  EXPECT_THROW(t.SetEsperaSleep(5), EVURuTEFDErro);
  EXPECT_THROW(t.SetEsperaSleep(501), EVURuTEFDErro);
  t.SetEsperaSleep(500);
  EXPECT_EQ(t.EsperaSleep(), 500);
  // A negative maximum is not refused but stored as zero.
  t.SetNumeroMaximoCartoes(-3);
  EXPECT_EQ(t.NumeroMaximoCartoes(), 0);
  t.RespostasPendentes().Add(Pendente("CRT", "01", 0, 5, "1"));
  try {
    t.SetMultiplosCartoes(true);
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Existem Respostas Pendentes. Não é possível alterar \"MultiplosCartoes\"");
  }
  EXPECT_FALSE(t.MultiplosCartoes());
  EXPECT_THROW(t.SetAutoEfetuarPagamento(true), EVURuTEFDErro);
  // gpNenhum keeps the back end that was current.
  t.SetGPAtual(gpNenhum);
  EXPECT_EQ(t.TEF().Name, "TEFTeste");
}

TEST_F(TEFComGerenciador, InicializarPedeOsEventosEGerenciadorAindaNaoFeito) {
  Gerenciador();
  TVURuTEFD& t = Componente();
  t.OnInfoECF = nullptr;
  try {
    t.Inicializar(gpTefDial);
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Evento \"OnInfoECF\" não programado");
  }
  // Restores the handler removed above, so that the next refusal can come only from the missing
  // OnAguardaResp.
  host.Ligar(t);
  t.OnAguardaResp = nullptr;
  EXPECT_THROW(t.Inicializar(gpCliSiTef), EVURuTEFDErro);
  EXPECT_FALSE(t.Inicializado(gpCliSiTef));
  t.Inicializar(gpTefDial);  // OnAguardaResp is needed only by CliSiTef
  EXPECT_TRUE(t.Inicializado());
  // Once a back end is initialised, the backup folder can no longer be changed.
  EXPECT_THROW(t.SetPathBackup(pasta + "/outra"), EVURuTEFDErro);
}

}  // namespace
}  // namespace tefteste
