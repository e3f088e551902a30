// The D-TEF back end against a fake client library: the amounts and documents it
// sends, the response it builds from the receipt file and the logs, the
// administrative menu and prints, the confirmations, and an approval that cannot
// be read; and the Cappta back end's binding.
#include "FakeDTEFLib.h"
#include "VURuTEFDCappta.h"
#include "VURuTEFDCliDTEF.h"
#include "tef_teste.h"

namespace tefteste {
namespace {

// A plain log of the last transaction: the kind at 11-13, the day at 14-21
// (ddmmyyyy), the time at 22-27, the financing at 112-113, the withdrawal at
// 215-226.
std::string Log(const std::string& tipo, const std::string& financiamento = "AV",
                const std::string& saque = "000000000000", const std::string& data = "25122024",
                const std::string& hora = "153010") {
  std::string l(240, ' ');
  auto poe = [&](std::size_t pos, const std::string& v) { l.replace(pos - 1, v.size(), v); };
  poe(1, "0000000001");
  poe(11, tipo);
  poe(14, data);
  poe(22, hora);
  poe(112, financiamento);
  poe(215, saque);
  return l;
}
// The extended log with the network's discount at 51-62.
std::string LogEstendido(const std::string& desconto = "000000000000") {
  std::string l(80, ' ');
  l.replace(50, 12, desconto);
  return l;
}

std::string Recibo(int linhas, int marca) {
  std::string r;
  for (int i = 1; i <= linhas; ++i) r += (i == marca ? "NSU D-TEF 123456" : "LINHA " + std::to_string(i)) + "\r\n";
  return r;
}

class DTEF : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-dtef-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta + "/resp");
    lib.Pasta(pasta + "/resp/", "T001");
    lib.Recibo(Recibo(30, 12).c_str());
    lib.Log(Log("CCR"), LogEstendido());
  }
  void TearDown() override {
    tef.reset();
    fs::remove_all(pasta);
  }
  // A component on the D-TEF back end (a new run of the program each time).
  TVURuTEFDCliDTEF& Componente(bool iniciar = true) {
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpCliDTEF);
    auto& d = dynamic_cast<TVURuTEFDCliDTEF&>(tef->TEF());
    d.SetArqResp(pasta + "/resp/");
    d.NumeroTerminal = "T001";
    d.ArqLOG = pasta + "/tef.log";
    d.EsperaMinimaImpressaoMs = 0;
    d.OnObtemInformacao = [this](int& tipo) {
      tipos.push_back(tipo);
      tipo = tipoCartao;
    };
    d.OnExibeMenu = [this](const std::string& titulo, const TStringList& opcoes, int& item, bool& voltar) {
      menus.push_back(titulo + ":" + std::to_string(opcoes.Count()));
      if (escolhas.empty()) return;
      item = escolhas.front().first;
      voltar = escolhas.front().second;
      escolhas.pop_front();
    };
    if (iniciar) {
      tef->Inicializar(gpCliDTEF);
      lib.Limpar();
      lib.Pasta(pasta + "/resp/", "T001");
      lib.Recibo(Recibo(30, 12).c_str());
      lib.Log(Log("CCR"), LogEstendido());
    }
    return d;
  }
  int Backups() const {
    int n = 0;
    if (fs::exists(pasta + "/backup"))
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }
  // The pending response the last payment left.
  TVURuTEFResp& Pendente() { return *tef->RespostasPendentes()[tef->RespostasPendentes().Count() - 1]; }
  std::string Linha(int id, int seq = 0) { return tef->Resp().LeInformacao(id, seq).GetAsString(); }

  FakeDTEFLib lib;
  std::string pasta;
  std::unique_ptr<TVURuTEFD> tef;
  Host host;
  int tipoCartao = 1;
  std::vector<int> tipos;
  std::vector<std::string> menus;
  std::deque<std::pair<int, bool>> escolhas;
};

TEST_F(DTEF, AmountsAndDocumentsAsTheLibraryGetsThem) {
  struct Caso {
    double valor;
    const char *documento, *valorEnviado, *documentoEnviado, *centavos;
  };
  const Caso casos[] = {{12.5, "123", "000000001250", "000123", "1250"},
                        {1234.56, "12345678", "000000123456", "123456", "123456"},
                        {10, "", "000000001000", "000000", "1000"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    host = Host();
    host.ecf.total = 5000;
    TVURuTEFDCliDTEF& d = Componente();
    ASSERT_TRUE(d.CRT(c.valor, "01", c.documento));
    const auto chamadas = lib.Chamadas();
    ASSERT_GE(chamadas.size(), 1u);
    const std::string esperado = std::string("TransacaoCartaoCredito|") + c.valorEnviado + "|" + c.documentoEnviado + "|";
    EXPECT_EQ(chamadas[0].substr(0, esperado.size()), esperado);
    EXPECT_EQ(Linha(899, 103), c.centavos);
    EXPECT_EQ(Linha(899, 104), "1");
    // An empty document is recorded as the request's sequence.
    EXPECT_EQ(Linha(899, 102), *c.documento ? c.documento : Linha(899, 101));
    EXPECT_EQ(tef->RespostasPendentes().Count(), 1);
    EXPECT_EQ(Backups(), 1);
    EXPECT_DOUBLE_EQ(Pendente().ValorTotal, c.valor);
    tef.reset();
    fs::remove_all(pasta + "/backup");
    lib.Limpar();
    lib.Pasta(pasta + "/resp/", "T001");
    lib.Recibo(Recibo(30, 12).c_str());
    lib.Log(Log("CCR"), LogEstendido());
  }
}

TEST_F(DTEF, TheResponseFromTheReceiptFileAndTheLogs) {
  struct Caso {
    const char* nome;
    std::string recibo, log, ext;
    int via1, via2;
    const char *modalidade, *descricao;
    double saque, desconto;
  };
  const Caso casos[] = {
      {"credit, instalments by the card", Recibo(30, 12), Log("CCR", "PC"), LogEstendido(), 12, 18, "0203",
       "Cartão de Crédito", 0, 0},
      {"unknown kind, no marker", Recibo(30, 0), Log("XYZ", "AV"), LogEstendido(), 30, 0, "9900", "Outros Cartões", 0,
       0},
      {"debit with withdrawal and discount", Recibo(4, 2), Log("CDB", "", "000000001000"),
       LogEstendido("000000000250"), 2, 2, "01", "Cartão de Débito", 10, 2.5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host = Host();
    host.ecf.total = 5000;
    TVURuTEFDCliDTEF& d = Componente();
    lib.Recibo(c.recibo.c_str());
    lib.Log(c.log, c.ext);
    ASSERT_TRUE(d.CRT(100, "01", "77"));
    TVURuTEFResp& p = Pendente();
    EXPECT_EQ(p.ImagemComprovante1aVia().Count(), c.via1);
    EXPECT_EQ(p.ImagemComprovante2aVia().Count(), c.via2);
    if (c.via1 == 12) {
      EXPECT_EQ(p.ImagemComprovante1aVia()[11], "NSU D-TEF 123456");
    }
    EXPECT_EQ(p.ModalidadePagto, c.modalidade);
    EXPECT_EQ(p.ModalidadePagtoExtenso, c.descricao);
    EXPECT_EQ(p.ModalidadePagtoDescrita, "T.E.F.");
    EXPECT_EQ(Linha(105), "20241225153010");
    EXPECT_DOUBLE_EQ(p.DataHoraTransacaoComprovante, EncodeDateTime(2024, 12, 25, 15, 30, 10, 0));
    EXPECT_DOUBLE_EQ(p.DataHoraTransacaoHost, p.DataHoraTransacaoComprovante);
    EXPECT_DOUBLE_EQ(p.Saque, c.saque);
    EXPECT_DOUBLE_EQ(p.Desconto, c.desconto);
    EXPECT_DOUBLE_EQ(p.ValorTotal, 100 + c.saque - c.desconto);
    EXPECT_EQ(Linha(135).empty(), c.desconto == 0);
    EXPECT_EQ(p.NSU, Linha(134));
    EXPECT_EQ(p.Rede, "1");
    tef.reset();
    fs::remove_all(pasta + "/backup");
  }
}

// A receipt or a log the program cannot read must not leave a charge behind:
// the approval is undone in the library and nothing is registered; when even
// the undo fails, the backup written at the approval is settled at the next start.
TEST_F(DTEF, AnApprovalThatCannotBeReadIsUndoneOrKeptForTheNextStart) {
  struct Caso {
    const char* nome;
    bool semRecibo;
    std::string log;
    int retornoDesfazer;
    std::string ext = LogEstendido();
  };
  // The log's amounts are cents in digits: an exponent or a sign is no amount.
  const Caso casos[] = {{"log amount not a number", false, Log("CDB", "AV", "ABCDEFGHIJKL"), 0},
                        {"log withdrawal with an exponent", false, Log("CDB", "AV", "0000000001e3"), 0},
                        {"log withdrawal with a sign", false, Log("CDB", "AV", "-00000001000"), 0},
                        {"log discount with an exponent", false, Log("CDB", "AV"), 0, LogEstendido("00008.9e+024")},
                        {"receipt file missing", true, Log("CCR"), 0},
                        {"undo refused", true, Log("CCR"), 5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host = Host();
    host.ecf.total = 5000;
    // Receipts stay on the disk; an earlier one of the same second would be read.
    fs::remove_all(pasta + "/resp");
    fs::create_directories(pasta + "/resp");
    TVURuTEFDCliDTEF& d = Componente();
    if (c.semRecibo) lib.Recibo(nullptr);
    lib.Log(c.log, c.ext);
    if (c.retornoDesfazer) lib.Retorno("FinalizaTransacao", c.retornoDesfazer);
    try {
      d.CRT(100, "01", "77");
      ADD_FAILURE() << "the payment was registered";
    } catch (const EVURuTEFDErro& e) {
      EXPECT_NE(std::string(e.what()).find(c.retornoDesfazer ? "resolvida ao reiniciar" : "foi desfeita"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(lib.Nomes().substr(0, 22), "TransacaoCartaoCredito");
    EXPECT_NE(lib.Nomes().find("FinalizaTransacao"), std::string::npos);
    EXPECT_EQ(tef->RespostasPendentes().Count(), 0);
    EXPECT_FALSE(host.Houve("pag:01:100,00"));
    EXPECT_EQ(Backups(), c.retornoDesfazer ? 1 : 0);

    if (c.retornoDesfazer) {
      const std::string aprovacao = lib.Chamadas()[0];
      const std::string id = aprovacao.substr(aprovacao.rfind('|') + 1);
      // The next start finds the approval's backup with no coupon open and
      // settles it through the library (card confirmation, then the closing).
      host.ecf.estado = 'L';
      lib.Limpar();
      Componente(false);
      tef->Inicializar(gpCliDTEF);
      const auto chamadas = lib.Chamadas();
      EXPECT_NE(std::find(chamadas.begin(), chamadas.end(), "ConfirmaCartaoCredito|" + id), chamadas.end())
          << lib.Nomes();
      EXPECT_EQ(Backups(), 0);
    }
    tef.reset();
    fs::remove_all(pasta + "/backup");
  }
}

// The log states no amount the record takes: the record is the request's, and
// a log text holding line breaks (the operator's name of a top-up at 81-120)
// neither adds a field to the backup nor changes the amount, the document or
// the payment's state when the next start reads it.
TEST_F(DTEF, TheLogDoesNotChangeTheRequest) {
  for (const std::string& extra : LinhasInternasDeFora()) {
    SCOPED_TRACE(extra);
    host = Host();
    host.ecf.total = 60;
    fs::remove_all(pasta + "/backup");
    TVURuTEFDCliDTEF& d = Componente();
    tef->SetAutoFinalizarCupom(false);
    std::string log = Log("CEL");
    const std::string operadora = "OPERADORA\r\n" + extra + "\r\n";
    log.replace(80, operadora.size(), operadora);
    lib.Log(log, LogEstendido());
    ASSERT_TRUE(d.CRT(50, "01", "77"));
    // The text kept as the log has it, up to 120 (the financing at 112 among it).
    const std::string nome = Trim(log.substr(80, 40));
    EXPECT_EQ(Pendente().NomeOperadoraCelular, nome);
    TVURuTEFDRespCliDTEF lida;
    SoOPedidoNoRegistro(*tef, lida, pasta + "/backup", 50, "77", "01", false);
    EXPECT_EQ(lida.NomeOperadoraCelular, nome);
    tef.reset();
  }
}

TEST_F(DTEF, CardTypesAndTheAdministrativeMenu) {
  host.ecf.total = 5000;
  TVURuTEFDCliDTEF& d = Componente();
  for (int tipo : {0, -3}) {
    tipoCartao = tipo;
    EXPECT_THROW(
        try { d.CRT(10, "01"); } catch (const EVURuTEFDErro& e) {
          EXPECT_STREQ(e.what(), "Tipo de cartão não informado");
          throw;
        },
        EVURuTEFDErro);
  }
  tipoCartao = 4;
  try {
    d.CRT(10, "01");
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Retorno DTEF -> -1");
  }
  EXPECT_EQ(lib.Nomes(), "");

  // A menu closed without a valid choice runs code 0; 30 with "back" ends it quietly.
  escolhas = {{-1, false}};
  try {
    d.ADM();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Retorno DTEF -> -1");
  }
  escolhas = {{3, true}, {30, true}};
  EXPECT_FALSE(d.ADM());
  EXPECT_EQ(menus.back(), "Selecione a operação desejada:7");
  EXPECT_EQ(lib.Nomes(), "");

  // Prize redemption: the call alone, no receipt and no closing.
  escolhas = {{4, false}};
  const std::string seq = Linha(899, 101);
  EXPECT_TRUE(d.ADM());
  EXPECT_EQ(lib.Nomes(), "TransacaoResgatePremio");
  EXPECT_EQ(lib.Chamadas()[0].substr(0, 30), "TransacaoResgatePremio|000000|");
  EXPECT_EQ(Linha(899, 101), seq);
}

TEST_F(DTEF, AdministrativeOperationsPrintAtOnceAndClose) {
  host.ecf.estado = 'L';
  TVURuTEFDCliDTEF& d = Componente();
  // A reprint without "ULTIMO.PRN" prints nothing and still closes.
  escolhas = {{2, false}};
  EXPECT_TRUE(d.ADM());
  EXPECT_EQ(lib.Nomes(), "TransacaoReimpressaoCupom ConfirmaCartaoCredito FinalizaTransacao");
  EXPECT_EQ(host.Eventos("via:"), "");

  // With it, the reprint goes to a management report and the file goes.
  lib.Limpar();
  {
    std::ofstream f(pasta + "/resp/ULTIMO.PRN", std::ios::binary);
    f << "REIMPRESSAO\r\nSEGUNDA\r\n";
  }
  escolhas = {{2, false}};
  EXPECT_TRUE(d.ADM());
  EXPECT_EQ(host.Eventos("via:"), "via:trGerencial:1:REIMPRESSAO");
  EXPECT_FALSE(fs::exists(pasta + "/resp/ULTIMO.PRN"));

  // A cancellation: the library names the transaction, its receipt is printed
  // and deleted, and the operation closes with that identification.
  lib.Limpar();
  lib.Pasta(pasta + "/resp/", "T001");
  lib.IdCancelamento("654321");
  lib.Recibo("CANCELAMENTO\r\n");
  host.eventos.clear();
  escolhas = {{0, false}};
  EXPECT_TRUE(d.ADM());
  const auto c = lib.Chamadas();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], "TransacaoCancelamentoPagamento|[]");
  EXPECT_EQ(c[1], "ConfirmaCartaoCredito|654321");
  EXPECT_EQ(c[2], "FinalizaTransacao");
  EXPECT_EQ(host.Eventos("via:"), "via:trGerencial:1:CANCELAMENTO");
  EXPECT_FALSE(fs::exists(pasta + "/resp/654321.T001"));
  EXPECT_EQ(Backups(), 0);
}

TEST_F(DTEF, ConfirmationsUndoAndCancellation) {
  host.ecf.total = 5000;
  TVURuTEFDCliDTEF& d = Componente();
  ASSERT_TRUE(d.CRT(10, "01"));
  ASSERT_TRUE(d.CRT(20, "01"));
  lib.Limpar();
  struct Caso {
    const char* nome;
    int tipo;
    const char* rede;
    int confirmadas;  // of the two pending responses, marked as confirmed
    const char* chamadas;
  };
  const Caso casos[] = {
      {"two unconfirmed: the card only", 1, "1", 0, "ConfirmaCartaoCredito"},
      {"one unconfirmed: card and closing", 2, "1", 1, "ConfirmaCartaoDebito FinalizaTransacao"},
      {"type 0", 0, "1", 1, "ConfirmaCartao FinalizaTransacao"},
      {"negative type", -5, "1", 1, "FinalizaTransacao FinalizaTransacao"},
      {"network 0", 1, "0", 1, ""},
      {"an unknown type", 7, "1", 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    lib.Limpar();
    tipoCartao = c.tipo;
    tef->RespostasPendentes()[0]->SetCNFEnviado(c.confirmadas > 0);
    d.CNF(c.rede, "123456", "", "DOC");
    EXPECT_EQ(lib.Nomes(), c.chamadas);
  }

  // Result 11 tells the operator and closes the transaction.
  lib.Limpar();
  tipoCartao = 1;
  lib.Retorno("ConfirmaCartaoCredito", 11);
  d.CNF("1", "123456", "", "");
  EXPECT_TRUE(host.Houve("msg:opmOK:Transação não efetuada."));
  EXPECT_EQ(lib.Nomes(), "ConfirmaCartaoCredito FinalizaTransacao");

  lib.Limpar();
  d.NCN("1", "123456", "", 10, "");
  EXPECT_EQ(lib.Nomes(), "FinalizaTransacao");

  // A card payment is cancelled through the library's own menu: the
  // cancellation answers false, calls nothing and keeps the backups.
  lib.Limpar();
  const int backups = Backups();
  EXPECT_FALSE(d.CNC("1", "123456", Now(), 10, "AUT"));
  EXPECT_FALSE(d.CNC());
  EXPECT_EQ(lib.Nomes(), "");
  EXPECT_TRUE(host.Houve(std::string("msg:opmOK:") + TVURuTEFDCliDTEF::kMensagemCancelarPeloMenu));
  EXPECT_EQ(Backups(), backups);
}

TEST_F(DTEF, StartUpRefusalsAndASecondStart) {
  TVURuTEFDCliDTEF& d = Componente(false);
  auto menu = d.OnExibeMenu;
  d.OnExibeMenu = nullptr;
  try {
    d.Inicializar();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Evento \"OnExibeMenu\" não programado");
  }
  d.OnExibeMenu = menu;
  auto info = d.OnObtemInformacao;
  d.OnObtemInformacao = nullptr;
  try {
    d.Inicializar();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Evento \"OnObtemInformacao\" não programado");
  }
  d.OnObtemInformacao = info;
  lib.Limpar();
  tef->Identificacao().SetNomeAplicacao("Quorvi");
  tef->Identificacao().SetVersaoAplicacao("3.1");
  d.Inicializar();
  d.Inicializar();
  EXPECT_EQ(lib.Nomes(), "InicializaDPOS IdentificacaoAutomacaoComercial");
  EXPECT_EQ(lib.Chamadas()[1], "IdentificacaoAutomacaoComercial|Quorvi|3.1|11");
  EXPECT_EQ(d.NumVias(), 2);
  try {
    d.AtivarGP();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "CliDTEF não pode ser ativado localmente");
  }
  d.DesInicializar();
  EXPECT_FALSE(d.Inicializado());
  EXPECT_EQ(lib.Nomes(), "InicializaDPOS IdentificacaoAutomacaoComercial FinalizaDPOS");
}

TEST(Cappta, BindsItsNineFunctionsFromItsFolderAndReleasesThem) {
  TVURuTEFD tef;
  tef.SetPathBackup((fs::temp_directory_path() / ("quorvi-cappta-" + std::to_string(::getpid()))).string());
  auto& c = dynamic_cast<TVURuTEFDCappta&>(tef.GP(gpCappta));
  EXPECT_EQ(c.Biblioteca(), "Cappta.Gp.Api.Com.dll");
  c.PathDLL = QUORVI_FAKE_CAPPTA_INCOMPLETA_DIR;
  EXPECT_EQ(c.Biblioteca(), std::string(QUORVI_FAKE_CAPPTA_INCOMPLETA_DIR) + "/Cappta.Gp.Api.Com.dll");
  try {
    c.Inicializar();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Erro ao carregar a função:ReimprimirUltimoCupom de: Cappta.Gp.Api.Com.dll");
  }
  EXPECT_FALSE(c.Inicializado());
  EXPECT_NE(c.Funcao(7), nullptr);  // bound before the missing one, kept
  EXPECT_EQ(c.Funcao(8), nullptr);
  c.DesInicializar();
  EXPECT_EQ(c.Funcao(0), nullptr);

  c.PathDLL = std::string(QUORVI_FAKE_CAPPTA_DIR) + "/";
  EXPECT_EQ(c.Biblioteca(), std::string(QUORVI_FAKE_CAPPTA_DIR) + "/Cappta.Gp.Api.Com.dll");
  c.Inicializar();
  EXPECT_TRUE(c.Inicializado());
  for (int i = 0; i < TVURuTEFDCappta::kFuncoes; ++i) EXPECT_NE(c.Funcao(i), nullptr) << i;
  c.DesInicializar();
  EXPECT_FALSE(c.Inicializado());
  for (int i = 0; i < TVURuTEFDCappta::kFuncoes; ++i) EXPECT_EQ(c.Funcao(i), nullptr) << i;
  c.Inicializar();  // binds again
  EXPECT_NE(c.Funcao(8), nullptr);
  try {
    c.AtivarGP();
    ADD_FAILURE();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Cappta não pode ser ativado localmente");
  }
  c.DesInicializar();
  fs::remove_all(tef.PathBackup());
}

}  // namespace
}  // namespace tefteste
