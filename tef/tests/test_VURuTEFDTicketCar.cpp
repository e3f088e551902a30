// The TicketCar back end against a fake manager that the back end starts for
// each request: the sale item's fields of a card payment, the price update with
// the host's own lines, refusals in the status file, quoted receipt lines, a
// missing answer, and what needs the host's data when the host gives none.
#include <chrono>

#include "VURuTEFDTicketCar.h"
#include "tef_teste.h"

namespace tefteste {
namespace {

using nlohmann::json;

class TicketCar : public TEFComGerenciador {
 protected:
  TVURuTEFD& Componente(const json& roteiro = json::array()) {
    tc = std::make_unique<teste::GerenciadorTicketCar>(pasta, roteiro);
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpTicketCar);
    TVURuTEFDTicketCar& g = T();
    g.SetArqReq(tc->ArqReq());
    g.SetArqTemp(tc->ArqTemp());
    g.SetArqResp(tc->ArqResp());
    g.SetArqSTS(tc->ArqSTS());
    g.SetGPExeName(tc->Programa());
    g.ArqLOG = pasta + "/tef.log";
    g.NumLoja = 12;
    g.NumCaixa = 3;
    return *tef;
  }
  TVURuTEFDTicketCar& T() { return dynamic_cast<TVURuTEFDTicketCar&>(tef->GP(gpTicketCar)); }
  // A card payment of 10,00 with the example's sale item, the manager
  // answering by its script; each case starts on an empty folder.
  TVURuTEFD& Pagamento(const json& roteiro) {
    tef.reset();
    tc.reset();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    host = Host();
    TVURuTEFD& t = Componente(roteiro);
    host.ecf.total = 10;
    t.SetAutoFinalizarCupom(false);
    t.Inicializar(gpTicketCar);
    DadosDoExemplo();
    return t;
  }
  void DadosDoExemplo() {
    T().OnObtemDadosVenda = [](TVURuTEFDadosVendaTicketCar& d) {
      EXPECT_EQ(d.QuantProduto, 0);  // every value starts zeroed
      EXPECT_EQ(d.CodTCS, "");
      d.NumGNF = 7;
      d.NumCOO = 1234;
      d.NumCNF = 8;
      d.CodProduto = 55;
      d.IndProdServ = 1;
      d.IndISS = 0;
      d.PosTotalizador = 2;
      d.CodTCS = "GAS";
      d.DescricaoProduto = "GASOLINA";
      d.QuantProduto = 1.5;
      d.VlrDesconto = 0.50;
      d.VlrUnitario = 6.666;
    };
  }

  std::unique_ptr<teste::GerenciadorTicketCar> tc;
};

TEST(TicketCarLayout, PadroesDoGerenciador) {
  TVURuTEFD t;
  auto& g = dynamic_cast<TVURuTEFDTicketCar&>(t.GP(gpTicketCar));
  EXPECT_EQ(g.Name, "TicketCar");
  EXPECT_EQ(g.ArqTemp(), CaminhoTrocaTEF(R"(C:\TCS\TX\INTTCS.tmp)"));
  EXPECT_EQ(g.ArqReq(), CaminhoTrocaTEF(R"(C:\TCS\TX\INTTCS.001)"));
  EXPECT_EQ(g.ArqSTS(), CaminhoTrocaTEF(R"(C:\TCS\RX\INTTCS.RET)"));
  EXPECT_EQ(g.ArqResp(), CaminhoTrocaTEF(R"(C:\TCS\RX\INTTCS.001)"));
  EXPECT_EQ(g.GPExeName(), R"(C:\TCS\tcs.exe)");
  g.SetGPExeName(" C:\\TCS\\tcs.exe ");
  EXPECT_EQ(g.GPExeName(), " C:\\TCS\\tcs.exe ");  // stored as given
  EXPECT_THROW(g.AtivarGP(), EVURuTEFDErro);
}

TEST_F(TicketCar, PagamentoDoExemploComOItemDaVenda) {
  TVURuTEFD& t = Componente({{{"linhas", {"TICKETCAR LTDA", "\"ASPAS\" DENTRO", "TOTAL 10,00"}}}});
  host.ecf.total = 10;
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpTicketCar);
  DadosDoExemplo();
  ASSERT_TRUE(t.CRT(10, "03", "COO 1234"));
  const auto reqs = tc->Requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  auto c = reqs[0].campos;
  EXPECT_EQ(c["500-000"], "CRT");
  EXPECT_EQ(c["502-000"], "3");
  EXPECT_EQ(c["503-000"], "7");
  EXPECT_EQ(c["504-000"], "1234");
  EXPECT_EQ(c["505-000"], "12");
  EXPECT_EQ(c["506-000"], "GAS");
  EXPECT_EQ(c["507-000"], "150");
  EXPECT_EQ(c["508-000"], "50");
  EXPECT_EQ(c["509-000"], "55");
  EXPECT_EQ(c["509-001"], "GASOLINA");
  EXPECT_EQ(c["510-000"], "1000");
  EXPECT_EQ(c["518-000"], "1");
  EXPECT_EQ(c["519-000"], "6666");
  EXPECT_EQ(c["520-000"], "0");
  EXPECT_EQ(c["521-000"], "8");
  EXPECT_EQ(c["522-000"], "2");
  EXPECT_EQ(c["_linhas"].back(), "999-999 = 0");
  EXPECT_EQ(c["_linhas"].size(), 18u);
  EXPECT_EQ(c["_args"], json::array());
  int segundos = 0;
  ASSERT_TRUE(TryStrToInt(c["501-000"].get<std::string>(), segundos));
  EXPECT_TRUE(segundos >= 0 && segundos < 86400);
  for (const std::string& f : {tc->ArqReq(), tc->ArqResp(), tc->ArqSTS()}) EXPECT_FALSE(fs::exists(f)) << f;

  ASSERT_EQ(t.RespostasPendentes().Count(), 1);
  auto& r = *dynamic_cast<TVURuTEFDResp*>(t.RespostasPendentes()[0]);
  EXPECT_NE(dynamic_cast<const TVURuTEFDRespTicketCar*>(&r), nullptr);
  EXPECT_EQ(r.TipoGP, gpTicketCar);
  EXPECT_EQ(r.Header, "CRT");
  EXPECT_DOUBLE_EQ(r.ValorTotal, 10.0);
  EXPECT_EQ(r.NSU.size(), 6u);
  EXPECT_TRUE(r.CNFEnviado());
  // Each line without the quotes that enclose it, inner quotes kept.
  EXPECT_EQ(r.ImagemComprovante1aVia().Text(), "TICKETCAR LTDA\r\n\"ASPAS\" DENTRO\r\nTOTAL 10,00\r\n");
  // The manager's answer stays in the record.
  EXPECT_EQ(r.LeInformacao(514, 0).GetAsInteger(), 3);
  EXPECT_EQ(Backups(), 1);

  t.FinalizarCupom();
  t.ImprimirTransacoesPendentes();
  EXPECT_EQ(tc->Requisicoes().size(), 1u);  // no confirmation for this manager
  EXPECT_EQ(Backups(), 0);
}

// The manager's answer states no amount: the record is the request's, and no
// line of the answer, a field of the record's own or one that reads as it,
// changes the amount, the document or the payment's state.
TEST_F(TicketCar, ARespostaNaoMudaOPedido) {
  for (const std::string& extra : LinhasInternasDeFora()) {
    SCOPED_TRACE(extra);
    host = Host();
    TVURuTEFD& t = Componente({{{"extras", {extra}}}});
    host.ecf.total = 60;
    t.SetAutoFinalizarCupom(false);
    t.Inicializar(gpTicketCar);
    DadosDoExemplo();
    ASSERT_TRUE(t.CRT(50, "03", "COO 1234"));
    TVURuTEFDRespTicketCar lida;
    SoOPedidoNoRegistro(t, lida, pasta + "/backup", 50, "COO 1234", "03", true);
    tef.reset();
    tc.reset();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
}

TEST_F(TicketCar, AtualizacaoDePrecosComAsLinhasDoHost) {
  TVURuTEFD& t = Componente({{{"linhas", {"PRECOS ATUALIZADOS"}}}});
  t.Inicializar(gpTicketCar);
  host.ecf.estado = 'L';
  T().AtualizaPrecos = true;
  EXPECT_THROW(t.ADM(), EVURuTEFDErro);  // no list from the host
  EXPECT_EQ(tc->Requisicoes().size(), 0u);
  const std::vector<std::string> lista = {"500-000 = ADM", "600-001 = 7894900011517;GASOLINA;6,666",
                                          "600-002 = 7894900011524;ETANOL;4,399", "999-999 = 0"};
  T().OnObtemListaProdutos = [&](TStringList& l) {
    for (const auto& s : lista) l.Add(s);
  };
  ASSERT_TRUE(t.ADM());
  auto reqs = tc->Requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].campos["_linhas"], json(lista));
  EXPECT_EQ(reqs[0].campos["_args"], json::array({"/A"}));
  EXPECT_EQ(host.Eventos("via"), "via:trGerencial:1:PRECOS ATUALIZADOS");
  EXPECT_EQ(host.Eventos("ecf:"), "ecf:opeAbreGerencial | ecf:opeFechaGerencial");

  // A printer that fails once: the report is closed, the operator asked, and
  // the receipt printed again on a free printer.
  host.eventos.clear();
  host.ecf.falhasVia = 1;
  host.respostas = {mrYes};
  ASSERT_TRUE(t.ADM());
  EXPECT_EQ(host.Eventos("ecf:") + " / " + host.Eventos("via"),
            "ecf:opeAbreGerencial | ecf:opeFechaGerencial | ecf:opeAbreGerencial | ecf:opeFechaGerencial"
            " / via-falhou | via:trGerencial:1:PRECOS ATUALIZADOS");
  EXPECT_TRUE(host.Houve("msg:opmYesNo:Impressora não responde\r\nDeseja imprimir novamente ?"));

  // Without the update: the three lines of the administrative request.
  T().AtualizaPrecos = false;
  ASSERT_TRUE(t.ADM());
  reqs = tc->Requisicoes();
  ASSERT_EQ(reqs.size(), 3u);
  const auto linhas = reqs[2].campos["_linhas"];
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0], "500-000 = ADM");
  EXPECT_EQ(linhas[1].get<std::string>().rfind("501-000 = ", 0), 0u);
  EXPECT_EQ(linhas[2], "999-999 = 0");
  EXPECT_EQ(reqs[2].campos["_args"], json::array());
  EXPECT_EQ(Backups(), 0);
}

TEST_F(TicketCar, RecusaNoStatusESemResposta) {
  TVURuTEFD& t = Componente({{{"recusa", {5, "CARTAO SEM SALDO"}}}, {{"resp", false}}});
  host.ecf.total = 10;
  t.Inicializar(gpTicketCar);
  DadosDoExemplo();
  try {
    t.CRT(10, "03");
    FAIL() << "uma recusa aceita";
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "");  // the manager's own message was shown
  }
  EXPECT_TRUE(host.Houve("msg:opmOK:CARTAO SEM SALDO")) << host.Eventos("msg");
  EXPECT_FALSE(fs::exists(tc->ArqSTS()));

  host.eventos.clear();
  EXPECT_THROW(t.CRT(10, "03"), EVURuTEFDErro);  // status 0, but no answer
  EXPECT_EQ(host.Eventos("via"), "");
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(tc->Requisicoes().size(), 2u);
  EXPECT_FALSE(fs::exists(tc->ArqReq()));
}

// Only a whole status file whose 517-000 is the digit 0 approves: an empty
// file, one cut short (even right after "0"), one without 517-000 or with a
// code that is no number registers nothing, and the operator is told.
TEST_F(TicketCar, SoOStatusZeroDeUmArquivoInteiroAprova) {
  const std::string naoInformou =
      "msg:opmOK:O gerenciador TicketCar não informou se aprovou a transação; o pagamento não foi aceito.\r\n"
      "Verifique a transação no gerenciador TicketCar.";
  struct Caso {
    const char* nome;
    std::string sts;
    bool aprova;
    std::string mensagem;
  } casos[] = {
      {"vazio", "", false, naoInformou},
      {"cortado", "517-0", false, naoInformou},
      {"cortado depois do zero", "517-000 = 0\r\n", false, naoInformou},
      {"sem 517", "517-001 = APROVADA\r\n999-999 = 0\r\n", false, naoInformou},
      {"517 vazio", "517-000 = \r\n999-999 = 0\r\n", false, naoInformou},
      {"517 letra", "517-000 = X\r\n517-001 = APROVADA\r\n999-999 = 0\r\n", false, naoInformou},
      {"517 com sinal", "517-000 = -0\r\n999-999 = 0\r\n", false, naoInformou},
      {"recusa", "517-000 = 5\r\n517-001 = CARTAO SEM SALDO\r\n999-999 = 0\r\n", false,
       "msg:opmOK:CARTAO SEM SALDO"},
      {"aprovada", "517-000 = 0\r\n517-001 = \r\n999-999 = 0\r\n", true, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TVURuTEFD& t = Pagamento({{{"sts_bruto", c.sts}, {"linhas", {"TICKETCAR", "TOTAL 10,00"}}}});
    const auto inicio = std::chrono::steady_clock::now();
    if (c.aprova) {
      EXPECT_TRUE(t.CRT(10, "03", "COO 1234"));
    } else {
      EXPECT_THROW(t.CRT(10, "03", "COO 1234"), EVURuTEFDErro);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
    EXPECT_EQ(t.RespostasPendentes().Count(), c.aprova ? 1 : 0);
    EXPECT_EQ(Backups(), c.aprova ? 1 : 0);
    EXPECT_EQ(host.Eventos("msg"), c.mensagem);
    EXPECT_FALSE(fs::exists(tc->ArqSTS()));
  }
}

// The receipt holds the lines the answer has, never more than 514-000 says
// nor more than are there, however large the count.
TEST_F(TicketCar, OComprovanteTemAsLinhasPresentes) {
  struct Caso {
    const char* qtd;
    const char* comprovante;
  } casos[] = {
      {"2", "LINHA 1\r\nLINHA 2\r\n"},
      {"1", "LINHA 1\r\n"},
      {"5", "LINHA 1\r\nLINHA 2\r\n"},
      {"2000000000", "LINHA 1\r\nLINHA 2\r\n"},
      {"99999999999999999999", "LINHA 1\r\nLINHA 2\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.qtd);
    TVURuTEFD& t = Pagamento({{{"qtd", c.qtd}, {"linhas", {"LINHA 1", "LINHA 2"}}}});
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.CRT(10, "03", "COO 1234"));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
    ASSERT_EQ(t.RespostasPendentes().Count(), 1);
    auto& r = *dynamic_cast<TVURuTEFDResp*>(t.RespostasPendentes()[0]);
    EXPECT_EQ(r.ImagemComprovante1aVia().Text(), c.comprovante);
  }
}

TEST_F(TicketCar, SemOsDadosDaVendaNadaEEnviado) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 10;
  t.Inicializar(gpTicketCar);
  try {
    t.CRT(10, "03");
    FAIL() << "um pagamento de zeros";
  } catch (const EVURuTEFDErro& e) {
    EXPECT_NE(std::string(e.what()).find("OnObtemDadosVenda"), std::string::npos) << e.what();
  }
  EXPECT_EQ(tc->Requisicoes().size(), 0u);
  EXPECT_FALSE(fs::exists(tc->ArqReq()));
  // Nor a cheque, nor an undo: the operator cancels in the manager.
  EXPECT_FALSE(t.CHQ(10, "03"));
  EXPECT_FALSE(t.CNC("R", "123", Now(), 10));
  EXPECT_TRUE(host.Houve("msg:opmOK:Esta transação TEF não pode ser cancelada pela automação.\r\nCancele-a no "
                         "gerenciador TicketCar.\r\n\r\nNSU: 123\r\nValor: 10,00"))
      << host.Eventos("msg");
  EXPECT_EQ(tc->Requisicoes().size(), 0u);
}

TEST(RespostaTicketCar, ValoresEscapadosE505E506ParaABase) {
  TVURuTEFDRespTicketCar r;
  r.GravaInformacao(121, std::string("LINHA \xC7\r\nDOIS"));  // a byte of the client's code page
  r.Conteudo().GravaInformacao(131, 0, "INST\\x41");
  r.Conteudo().GravaInformacao(505, 0, "3");
  r.Conteudo().GravaInformacao(134, 0, "101010");
  r.Conteudo().GravaInformacao(899, 130, "TEXTO");
  r.ConteudoToProperty();
  EXPECT_EQ(r.ImagemComprovante1aVia().Text(), "LINHA Ç\r\nDOIS\r\n");
  EXPECT_EQ(r.Instituicao, "INSTA");  // every value is decoded from its escapes
  EXPECT_EQ(r.QtdParcelas, 0);
  EXPECT_EQ(r.NSU, "101010");
  EXPECT_EQ(r.TextoEspecialOperador, "");

  TVURuTEFDRespBanese b;
  b.Conteudo().GravaInformacao(505, 0, "2");
  b.Conteudo().GravaInformacao(141, 1, "10012027");
  b.Conteudo().GravaInformacao(142, 1, "1500");
  b.Conteudo().GravaInformacao(141, 2, "10022027");
  b.Conteudo().GravaInformacao(142, 2, "1500");
  b.Conteudo().GravaInformacao(501, 0, "0");
  b.Conteudo().GravaInformacao(613, 0, "12345678901234567890ABCDEF123");
  b.Conteudo().GravaInformacao(899, 130, "TEXTO");
  b.Conteudo().GravaInformacao(130, 0, "500");
  b.ConteudoToProperty();
  EXPECT_EQ(b.QtdParcelas, 2);
  ASSERT_EQ(b.Parcelas().Count(), 2);
  EXPECT_DOUBLE_EQ(b.Parcelas()[1]->Valor, 15.0);
  EXPECT_EQ(b.TipoPessoa, 'J');
  EXPECT_EQ(b.Cheque, "ABCDEF");
  EXPECT_EQ(b.TextoEspecialOperador, "TEXTO");
  EXPECT_DOUBLE_EQ(b.Saque, 5.0);
  EXPECT_DOUBLE_EQ(b.ValorTotal, 5.0);
  EXPECT_TRUE(b.TransacaoAprovada());
}

}  // namespace
}  // namespace tefteste
