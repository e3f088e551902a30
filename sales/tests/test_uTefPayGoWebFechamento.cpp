// The closing's card sales on a station set to PayGo Web, against the fake
// PGWebLib: the approval is recorded with the sale and confirmed at the library
// only once the closing committed; what a killed run left is settled at the
// next start by the sale's record, once.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "EncerramentoFixture.h"
#include "FakePGWebLib.h"
#include "VURuTEFDPayGoWeb.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

const std::string kCartao = "5500000000000004";
const std::string kValidade = "1137";

class TefPayGoWebFechamento : public EncerramentoVenda {
 protected:
  void SetUp() override {
    EncerramentoVenda::SetUp();
    pasta = (fs::temp_directory_path() / ("quorvi-tefpgweb-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta + "/backup");
    SessaoAtual.dTEF_TIPO = gpPayGoWeb;
    DadosDoCartao();
    Inicia();
  }
  void TearDown() override {
    DefineTefCartao(nullptr);
    cartao.reset();
    // Nothing the station wrote holds the card.
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
      if (!e.is_regular_file()) continue;
      std::ifstream f(e.path(), std::ios::binary);
      const std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      EXPECT_EQ(t.find(kCartao), std::string::npos) << e.path();
      EXPECT_EQ(t.find(kValidade), std::string::npos) << e.path();
    }
    fs::remove_all(pasta);
    EncerramentoVenda::TearDown();
  }
  // What the library answers for the card.
  void DadosDoCartao() {
    lib.Resultado(PWINFO_AUTHSYST, "CIELO");
    lib.Resultado(PWINFO_VIRTMERCH, "LOJA9");
    lib.Resultado(PWINFO_REQNUM, "70222");
    lib.Resultado(PWINFO_CNFREQ, "1");
    lib.Resultado(PWINFO_AUTLOCREF, "L222");
    lib.Resultado(PWINFO_AUTEXTREF, "222");
    lib.Resultado(PWINFO_AUTHCODE, "A222");
    lib.Resultado(PWINFO_DATETIME, "20261217101500");
    lib.Resultado(PWINFO_RCPTCHOLDER, "VIA CLIENTE\r\nNSU 222");
    lib.Resultado(PWINFO_CARDFULLPAN, kCartao.c_str());
    lib.Resultado(PWINFO_CARDEXPDATE, kValidade.c_str());
  }
  // A new run of the program: its start settles what the last one left.
  void Inicia() {
    DefineTefCartao(nullptr);
    cartao.reset();
    cartao = std::make_unique<TTefCartaoTEFD>(db);
    cartao->ConfiguraDaEstacao(gpPayGoWeb, QString(), QString(), QStringLiteral("2"));
    TVURuTEFD& t = cartao->Componente();
    t.SetPathBackup(pasta + "/backup");
    t.EsperaMinimaMensagemFinal = 0;
    auto& b = dynamic_cast<TVURuTEFDPayGoWeb&>(t.GP(gpPayGoWeb));
    b.SetPathDLL(lib.Pasta());
    b.SetDiretorioTrabalho(pasta + "/pgweb");
    b.ArqLOG = pasta + "/tef.log";
    b.PGWebAPI().Esperar = [](int) {};
    b.OnExibeMenu() = [](const std::string&, TStringList&, int&, bool& cancelado) { cancelado = true; };
    b.OnObtemCampo() = [](const TVURuTEFPGWebAPIDefinicaoCampo&, std::string&, bool&, bool& c) { c = true; };
    b.OnExibeMensagem() = [](const std::string&, TVURuTEFPGWebAPITerminalMensagem, int) {};
    b.OnAguardaPinPad() = [](TVURuTEFPGWebAPIOperacaoPinPad, bool&) {};
    DefineTefCartao(cartao.get());
    cartao->Inicializar(gpPayGoWeb);
  }
  QString Situacoes() {
    return Um("select string_agg(valor || ':' || situacao, ' ' order by id_venda_tef) from venda_tef");
  }
  int Backups() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }
  std::vector<std::string> Confirmacoes() const { return lib.Chamadas("PW_iConfirmation"); }

  FakePGWebLib lib;
  std::string pasta;
  std::unique_ptr<TTefCartaoTEFD> cartao;
};

TEST_F(TefPayGoWebFechamento, AprovadoRegistradoEConfirmadoDepoisDoEncerramento) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  const auto params = lib.Chamadas("PW_iAddParam");
  EXPECT_NE(std::find(params.begin(), params.end(), "37|8000"), params.end());
  EXPECT_NE(std::find(params.begin(), params.end(), "38|986"), params.end());
  // Recorded with the sale, its backup on disk, nothing confirmed yet.
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  EXPECT_EQ(Um("select nsu || '/' || rede from venda_tef"), QStringLiteral("222/CIELO"));
  EXPECT_EQ(Backups(), 1);
  for (const auto& e : fs::directory_iterator(pasta + "/backup")) {
    std::ifstream f(e.path(), std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(t.find("193-000 = 550000******0004"), std::string::npos) << t;
    EXPECT_EQ(t.find("194-000"), std::string::npos) << t;
  }
  EXPECT_TRUE(Confirmacoes().empty());

  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Confirmacoes(), std::vector<std::string>{"289|70222|L222|222|LOJA9|CIELO"});
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  EXPECT_EQ(Backups(), 0);
  Inicia();
  EXPECT_EQ(Confirmacoes().size(), 1u);
}

// Killed between the approval and the commit, the next start undoes the card;
// killed after the commit, before the confirmation, it confirms it. Once.
TEST_F(TefPayGoWebFechamento, ProcessoMortoAntesOuDepoisDoEncerramento) {
  struct Caso {
    bool encerrou;
    const char* confirmacao;
    const char* situacao;
  } casos[] = {{false, "602417|70222|L222|222|LOJA9|CIELO", "80.00:2"},
               {true, "289|70222|L222|222|LOJA9|CIELO", "80.00:1"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.encerrou);
    TEncerramentoVenda enc(db, 1, 7);
    std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
    ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
    if (c.encerrou) {
      // Committed by a run without the card component: no confirmation was sent.
      DefineTefCartao(nullptr);
      ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
    }
    cartao.reset();  // as if killed: the backup stays
    Inicia();
    EXPECT_EQ(Confirmacoes(), std::vector<std::string>{c.confirmacao});
    EXPECT_EQ(Situacoes(), QString::fromLatin1(c.situacao));
    EXPECT_EQ(Backups(), 0);
    Inicia();
    EXPECT_EQ(Confirmacoes().size(), 1u);
    tdb.Exec("delete from venda_tef; delete from venda_cobranca_cartao;"
             "delete from encerravendaitem; delete from encerravenda; delete from caixaitem where id_venda = 10;"
             "update venda set sit_001 = 21 where ven_001 = 10");
    lib.Limpar();
    DadosDoCartao();
  }
}

}  // namespace
