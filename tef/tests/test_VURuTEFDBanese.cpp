// The Banese back end against a fake client over temporary folders: the payment
// line, approvals turned into exchange-file fields with the receipt sliced in 40
// characters, refusals, the three administrative choices with their backup
// files, and the cheque and cancellation that the client does not take.
#include <chrono>

#include "VURuTEFDBanese.h"
#include "VURuTEFDCliDTEF.h"
#include "VURuUtilArquivos.h"
#include "tef_teste.h"

namespace tefteste {
namespace {

using nlohmann::json;

std::string LerBanese(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class Banese : public TEFComGerenciador {
 protected:
  TVURuTEFD& Componente(const json& roteiro = json::object()) {
    gerenciador = std::make_unique<teste::GerenciadorTEF>(
        pasta, roteiro,
        teste::ArquivosTEF{pasta + "/bcard/req/pergunta.txt", pasta + "/bcard/req/pergunta.tmp",
                           pasta + "/bcard/resp/resposta.txt", pasta + "/bcard/resp/status.txt"},
        QUORVI_CLIENTE_BANESE);
    host.gerenciador = gerenciador.get();
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpBanese);
    TVURuTEFDBanese& b = B();
    b.SetArqReq(gerenciador->ArqReq());
    b.SetArqTemp(gerenciador->ArqTemp());
    b.SetArqResp(gerenciador->ArqResp());
    b.SetArqSTS(gerenciador->ArqSTS());
    b.SetArqRespBkp(pasta + "/bcard/resposta.txt");
    b.SetArqRespMovBkp(pasta + "/bcard/copiamovimento.txt");
    // Long enough for the fake client to take the confirmation on a busy machine.
    b.PausaConfirmacao = 25;
    b.ArqLOG = pasta + "/tef.log";
    return *tef;
  }
  TVURuTEFDBanese& B() { return dynamic_cast<TVURuTEFDBanese&>(tef->GP(gpBanese)); }
  std::string Linha(int i) { return gerenciador->Requisicoes().at(static_cast<std::size_t>(i)).campos["linha"]; }
};

TEST(BaneseLayout, PedidoDePagamentoEFatiasDoComprovante) {
  struct Pedido {
    double valor;
    const char* linha;
  } pedidos[] = {{12.50, "SP0001TTTTC000000001250"}, {0.01, "SP0001TTTTC000000000001"},
                 {1234.567, "SP0001TTTTC000000123457"}, {100, "SP0001TTTTC000000010000"}};
  for (const Pedido& p : pedidos) EXPECT_EQ(RequisicaoPagamentoBanese(p.valor), p.linha) << p.valor;

  const std::string cabeca(24, 'x');
  const std::string a(40, 'A'), b(40, 'B');
  struct Fatia {
    std::string linha;
    std::vector<std::string> pedacos;
  } fatias[] = {
      {cabeca, {}},
      {cabeca + "1", {"1"}},
      {cabeca + a + b, {a, b}},
      {cabeca + a + b + "C", {a, b, "C"}},
      {"curta", {}},
  };
  for (const Fatia& f : fatias) {
    SCOPED_TRACE(f.linha.size());
    EXPECT_EQ(FatiarComprovanteBanese(f.linha), f.pedacos);
  }
}

TEST(BaneseLayout, PadroesDoCliente) {
  TVURuTEFD t;
  auto& b = dynamic_cast<TVURuTEFDBanese&>(t.GP(gpBanese));
  EXPECT_EQ(b.Name, "Banese");
  EXPECT_EQ(b.ArqTemp(), CaminhoTrocaTEF(R"(C:\bcard\req\pergunta.tmp)"));
  EXPECT_EQ(b.ArqReq(), CaminhoTrocaTEF(R"(C:\bcard\req\pergunta.txt)"));
  EXPECT_EQ(b.ArqSTS(), CaminhoTrocaTEF(R"(C:\bcard\resp\status.txt)"));
  EXPECT_EQ(b.ArqResp(), CaminhoTrocaTEF(R"(C:\bcard\resp\resposta.txt)"));
  EXPECT_EQ(b.ArqRespBkp(), CaminhoTrocaTEF(R"(C:\bcard\resposta.txt)"));
  EXPECT_EQ(b.ArqRespMovBkp(), CaminhoTrocaTEF(R"(C:\bcard\copiamovimento.txt)"));
  EXPECT_EQ(b.GPExeName(), "");
  b.SetArqReq("  /x/pergunta.txt ");
  b.SetArqRespMovBkp(" /x/mov.txt ");
  EXPECT_EQ(b.ArqReq(), "/x/pergunta.txt");
  EXPECT_EQ(b.ArqRespMovBkp(), "/x/mov.txt");
  // The component's exchange names are the base's, which this client does not use.
  t.SetGPAtual(gpBanese);
  EXPECT_EQ(t.ArqReq(), "");
  EXPECT_THROW(b.AtivarGP(), EVURuTEFDErro);
}

TEST_F(Banese, PagamentoAprovadoConfirmadoNaHoraComComprovanteEmFatias) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 12.50;
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpBanese);
  ASSERT_TRUE(t.CRT(12.50, "01", "COO 55"));
  EXPECT_EQ(gerenciador->Headers(), "C CF");
  EXPECT_EQ(Linha(0), "SP0001TTTTC000000001250");
  EXPECT_EQ(Linha(1), "CF0000TTTT00");
  // The answer is kept for the reprint; the exchange files are gone.
  EXPECT_EQ(LerBanese(pasta + "/bcard/resposta.txt").substr(18, 2), "00");
  for (const std::string& f : {gerenciador->ArqReq(), gerenciador->ArqResp(), gerenciador->ArqSTS()})
    EXPECT_FALSE(fs::exists(f)) << f;

  ASSERT_EQ(t.RespostasPendentes().Count(), 1);
  const auto& r = *dynamic_cast<TVURuTEFDResp*>(t.RespostasPendentes()[0]);
  EXPECT_NE(dynamic_cast<const TVURuTEFDRespBanese*>(&r), nullptr);
  EXPECT_EQ(r.TipoGP, gpBanese);
  EXPECT_EQ(r.Header, "CRT");
  EXPECT_EQ(r.DocumentoVinculado, "COO 55");
  EXPECT_DOUBLE_EQ(r.ValorTotal, 12.50);
  EXPECT_EQ(r.NSU.size(), 6u);  // the request's time, HHNNSS
  EXPECT_EQ(r.ModalidadePagtoDescrita, "T.E.F.");
  EXPECT_EQ(r.IndiceFPG_ECF(), "01");
  // Settled at the client already: nothing to confirm, and nothing the program may undo.
  EXPECT_TRUE(r.CNFEnviado());
  ASSERT_EQ(r.ImagemComprovante1aVia().Count(), 2);
  EXPECT_EQ(r.ImagemComprovante1aVia()[0], "COMPROVANTE BANESE C                    ");
  EXPECT_EQ(r.ImagemComprovante1aVia()[1], "VALOR APROVADO                          ");
  EXPECT_EQ(r.ImagemComprovante2aVia().Count(), 2);  // the customer's lines after its own (none)
  EXPECT_EQ(Backups(), 1);

  // A restart reads the backup as this client's answer.
  TVURuTEFDRespBanese lida;
  TStringList lista;
  ListarArquivos(pasta + "/backup/*.tef", lista);
  ASSERT_EQ(lista.Count(), 1);
  lida.LeArquivo(lista[0]);
  EXPECT_EQ(lida.ImagemComprovante1aVia().Text(), r.ImagemComprovante1aVia().Text());
  EXPECT_TRUE(lida.CNFEnviado());
  EXPECT_EQ(lida.IndiceFPG_ECF(), "01");

  t.FinalizarCupom();
  t.ImprimirTransacoesPendentes();
  EXPECT_EQ(gerenciador->Headers(), "C CF");  // no second confirmation
  EXPECT_TRUE(host.Houve("via:trVinculado:1:COMPROVANTE BANESE C                    ")) << host.Eventos("via");
  EXPECT_EQ(Backups(), 0);
}

// The answer states no amount: the record is the request's, and nothing in the
// answer, in its receipt text or in lines after its first, changes the amount,
// the document or the payment's state.
TEST_F(Banese, ARespostaNaoMudaOPedido) {
  std::string juntas;
  for (const std::string& l : LinhasInternasDeFora()) juntas += l + " ";
  const json respostas[] = {{{"extras", LinhasInternasDeFora()}}, {{"texto", juntas}}};
  for (const json& r : respostas) {
    SCOPED_TRACE(r.dump());
    host = Host();
    TVURuTEFD& t = Componente({{"C", {r}}});
    host.ecf.total = 60;
    t.SetAutoFinalizarCupom(false);
    t.Inicializar(gpBanese);
    ASSERT_TRUE(t.CRT(50, "01", "COO 55"));
    TVURuTEFDRespBanese lida;
    SoOPedidoNoRegistro(t, lida, pasta + "/backup", 50, "COO 55", "01", true);
    tef.reset();
    gerenciador.reset();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
}

TEST_F(Banese, PagamentoNoCupomDaImpressoraQuandoOComponenteOFaz) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 12.50;
  host.ecf.falhasPagamento = 1;
  host.respostas = {mrYes};  // the printer failed once: try again
  t.SetAutoEfetuarPagamento(true);
  t.Inicializar(gpBanese);
  ASSERT_TRUE(t.CRT(12.50, "01", "55"));
  EXPECT_EQ(host.Eventos("pag"), "pag-falhou | pag:01:12,50");
  EXPECT_TRUE(host.Houve("msg:opmYesNo:Impressora não responde\r\nDeseja imprimir novamente ?"));
  // Paid in full: the coupon closed and the receipt printed, its backup gone.
  EXPECT_TRUE(host.Houve("ecf:opeFechaCupom"));
  EXPECT_TRUE(host.Houve("vinculado:55:01:12,50")) << host.Eventos("v");
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
  EXPECT_EQ(gerenciador->Headers(), "C CF");
}

TEST_F(Banese, ArquivoQueNaoSaiERequisicaoEmEspera) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 10;
  t.Inicializar(gpBanese);
  // A request file that cannot be deleted: nothing is sent.
  gerenciador->Parar();
  fs::create_directories(gerenciador->ArqReq() + "/ocupado");
  try {
    t.CRT(10, "01");
    FAIL() << "enviado sobre um arquivo que ficou";
  } catch (const EVURuTEFArquivo& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao apagar o arquivo:\r\n" + gerenciador->ArqReq());
  }
  fs::remove_all(gerenciador->ArqReq());
  // While a request waits for the client, another is refused.
  std::string erro;
  t.OnAguardaResp = [&](const std::string& arquivo, int segundos, bool& interromper) {
    EXPECT_EQ(arquivo, "");  // the component's own exchange names stay empty for this client
    if (segundos < 0) return;
    try {
      B().ADM();
    } catch (const EVURuTEFDErro& e) {
      erro = e.what();
    }
    // The waiting request's file is left alone by the refused one.
    EXPECT_TRUE(fs::exists(gerenciador->ArqReq()));
    interromper = true;
  };
  B().OnObtemInformacao = [](int& i) { i = 2; };
  EXPECT_THROW(t.CRT(10, "01"), Exception);  // interrupted: no answer to read
  EXPECT_EQ(erro, "Requisição anterior não concluida");
  EXPECT_FALSE(fs::exists(gerenciador->ArqReq()));
}

TEST_F(Banese, RecusaMostraOTextoESemConfirmacao) {
  TVURuTEFD& t = Componente({{"C", {{{"codigo", "51"}, {"texto", "SALDO INSUFICIENTE"}}}}});
  host.ecf.total = 30;
  t.Inicializar(gpBanese);
  EXPECT_FALSE(t.CRT(30, "01"));
  EXPECT_EQ(gerenciador->Headers(), "C");
  EXPECT_TRUE(host.Houve("msg:opmOK:SALDO INSUFICIENTE")) << host.Eventos("msg");
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
  EXPECT_EQ(Backups(), 0);
  EXPECT_FALSE(fs::exists(pasta + "/bcard/resposta.txt"));
  for (const std::string& f : {gerenciador->ArqReq(), gerenciador->ArqResp(), gerenciador->ArqSTS()})
    EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(Banese, AdministrativoComAsTresEscolhas) {
  TVURuTEFD& t = Componente({{"L", {{{"texto", std::string(40, 'L') + "FIM"}}}},
                             {"M", {{{"texto", std::string(40, 'M')}}}}});
  t.Inicializar(gpBanese);
  host.ecf.estado = 'L';
  // Without the host's choice there is nothing to do.
  EXPECT_THROW(t.ADM(), EVURuTEFDErro);

  int escolha = 0;
  B().OnObtemInformacao = [&](int& item) {
    EXPECT_EQ(item, -1);
    item = escolha;
  };
  escolha = 1;  // reprint, with nothing saved yet
  EXPECT_FALSE(t.ADM());
  EXPECT_TRUE(host.Houve("msg:opmOK:Não existe arquivo de resposta para imprimir"));
  EXPECT_EQ(gerenciador->Headers(), "");

  escolha = 2;
  host.eventos.clear();
  ASSERT_TRUE(t.ADM());
  EXPECT_EQ(gerenciador->Headers(), "L CF");
  EXPECT_EQ(Linha(0), "SP0001TTTTL");
  EXPECT_EQ(LerBanese(pasta + "/bcard/resposta.txt").substr(24, 43), std::string(40, 'L') + "FIM");
  EXPECT_EQ(host.Eventos("ecf:") + " / " + host.Eventos("via"),
            "ecf:opeAbreGerencial | ecf:opeFechaGerencial / via:trGerencial:1:" + std::string(40, 'L'));
  EXPECT_TRUE(host.Houve("msg:opmExibirMsgOperador:IMPRIMINDO..."));

  escolha = 3;  // the movement report: its own copy, no confirmation
  ASSERT_TRUE(t.ADM());
  EXPECT_EQ(gerenciador->Headers(), "L CF M");
  EXPECT_EQ(Linha(2), "SP0001TTTTM");
  EXPECT_EQ(LerBanese(pasta + "/bcard/copiamovimento.txt").substr(24, 40), std::string(40, 'M'));
  EXPECT_EQ(LerBanese(pasta + "/bcard/resposta.txt").substr(24, 43), std::string(40, 'L') + "FIM");

  escolha = 1;  // the last saved answer printed again, nothing sent
  host.eventos.clear();
  ASSERT_TRUE(t.ADM());
  EXPECT_EQ(gerenciador->Headers(), "L CF M");
  EXPECT_EQ(host.Eventos("via"), "via:trGerencial:1:" + std::string(40, 'L'));
  // Receipts of administrative calls leave no backup behind.
  EXPECT_EQ(Backups(), 0);
}

TEST_F(Banese, ChequeECancelamentoNaoSaoDoCliente) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 20;
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpBanese);
  EXPECT_FALSE(t.CHQ(20, "01"));
  EXPECT_EQ(gerenciador->Headers(), "");

  ASSERT_TRUE(t.CRT(20, "01"));
  const auto* r = dynamic_cast<TVURuTEFDResp*>(t.RespostasPendentes()[0]);
  const std::string nsu = r->NSU;
  EXPECT_FALSE(t.CNC(r->Rede, r->NSU, Now(), 20));
  EXPECT_TRUE(host.Houve("msg:opmOK:Esta transação TEF não pode ser cancelada pela automação.\r\nCancele-a no "
                         "CliBanese.\r\n\r\nNSU: " + r->NSU + "\r\nValor: 20,00"))
      << host.Eventos("msg");
  EXPECT_EQ(gerenciador->Headers(), "C CF");  // nothing sent for the cancellation
  EXPECT_EQ(Backups(), 1);

  // The start of the next run does not take the standing payment for undone:
  // the operator is told to cancel it in the client, and the backup stays.
  tef.reset();
  host = Host();
  TVURuTEFD& u = Componente();
  bool depois = false;
  u.OnDepoisCancelarTransacoes = [&](TVURuTEFDRespostasPendentes* canceladas) {
    depois = true;
    EXPECT_EQ(canceladas->Count(), 0);
  };
  u.Inicializar(gpBanese);
  EXPECT_TRUE(host.Houve("msg:opmOK:Esta transação TEF não pode ser cancelada pela automação.\r\nCancele-a no "
                         "CliBanese.\r\n\r\nNSU: " + nsu + "\r\nValor: 20,00"))
      << host.Eventos("msg");
  EXPECT_TRUE(depois);
  EXPECT_EQ(gerenciador->Headers(), "C CF");
  EXPECT_EQ(Backups(), 1);
}

TEST_F(Banese, ReimpressaoDasPendentesConfirmaEApaga) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 20;
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpBanese);
  ASSERT_TRUE(t.CRT(20, "01"));
  const std::string nsu = t.RespostasPendentes()[0]->NSU;
  ASSERT_EQ(Backups(), 1);
  B().ConfirmarEReimprimirTransacoesPendentes();
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(gerenciador->Headers(), "C CF CF");
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação TEF efetuada.\r\nFavor Re-Imprimir Ultimo Cupom \r\nNSU: " + nsu));
}

// The instalments a backup or a manager's answer counts are two digits and
// no more than its lines: a count past them builds nothing and makes the
// answer unreadable; the D-TEF record reads its count the same way.
TEST(RespostaBanese, ParcelasForaDoCampoNaoSaoContadas) {
  struct Caso {
    const char* qtd;
    int parcelas;
    bool ilegivel;
  } casos[] = {{"2", 2, false}, {"3000000", 0, true}, {"-1", 0, true}, {"2e1", 0, true}, {"99", 0, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.qtd);
    const auto inicio = std::chrono::steady_clock::now();
    TVURuTEFDRespBanese b;
    TVURuTEFDRespCliDTEF d;
    for (TVURuTEFDResp* r : {static_cast<TVURuTEFDResp*>(&b), static_cast<TVURuTEFDResp*>(&d)}) {
      r->Conteudo().GravaInformacao(505, 0, c.qtd);
      r->Conteudo().GravaInformacao(141, 1, "10012027");
      r->Conteudo().GravaInformacao(142, 1, "1500");
      r->Conteudo().GravaInformacao(141, 2, "10022027");
      r->Conteudo().GravaInformacao(142, 2, "1500");
      r->ConteudoToProperty();
    }
    for (const TVURuTEFDResp* r : {static_cast<const TVURuTEFDResp*>(&b), static_cast<const TVURuTEFDResp*>(&d)}) {
      EXPECT_EQ(r->Parcelas().Count(), c.parcelas);
      EXPECT_EQ(r->Ilegivel().empty(), !c.ilegivel);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
  }
}

}  // namespace
}  // namespace tefteste
