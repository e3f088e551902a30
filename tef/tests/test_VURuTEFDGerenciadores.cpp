// The file-exchange managers: each talks to the fake on the file names it was
// created with, the Auttar manager marks the cards after the first, and finds
// its program from the environment.
#include <cstdlib>

#include "VURuTEFDTXT.h"
#include "VURuUtilArquivos.h"
#include "tef_teste.h"

namespace tefteste {
namespace {

// A manager's Windows path moved under the test's folder, its letter case kept.
// A manager's default, as this system names it under the program's folder, moved
// under the test's folder.
std::string SobPasta(const std::string& pasta, const std::string& windows) {
  const std::string padrao = CaminhoTrocaTEF(windows), raiz = PastaAplicacao() + "TEF/";
  return pasta + "/" + padrao.substr(raiz.size());
}

class GerenciadoresTXT : public TEFComGerenciador {
 protected:
  // A component on the real back end of `tipo`, its files moved under the folder.
  TVURuTEFD& ComponenteDe(TVURuTEFDTipo tipo) {
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(tipo);
    TVURuTEFDClass& gp = tef->TEF();
    gp.SetArqReq(SobPasta(pasta, gp.ArqReq()));
    gp.SetArqTemp(SobPasta(pasta, gp.ArqTemp()));
    gp.SetArqResp(SobPasta(pasta, gp.ArqResp()));
    gp.SetArqSTS(SobPasta(pasta, gp.ArqSTS()));
    gp.EsperaSTS = 3;
    gp.AutoAtivarGP = false;
    gp.ArqLOG = pasta + "/tef.log";
    return *tef;
  }
};

TEST_F(GerenciadoresTXT, CadaGerenciadorTrocaArquivosComSeusProprios) {
  struct Caso {
    TVURuTEFDTipo tipo;
    const char* nome;
    const char* req;
    const char* resp;
    const char* sts;
    const char* temp;
    const char* exe;
  } casos[] = {
      {gpTefDial, "TEF_DIAL", R"(C:\TEF_DIAL\req\intpos.001)", R"(C:\TEF_DIAL\resp\intpos.001)",
       R"(C:\TEF_DIAL\resp\intpos.sts)", R"(C:\TEF_DIAL\req\intpos.tmp)", R"(C:\TEF_DIAL\tef_dial.exe)"},
      {gpTefDisc, "TEF_Disc", R"(C:\TEF_Disc\req\intpos.001)", R"(C:\TEF_Disc\resp\intpos.001)",
       R"(C:\TEF_Disc\resp\intpos.sts)", R"(C:\TEF_Disc\req\intpos.tmp)", R"(C:\TEF_Disc\tef_Disc.exe)"},
      {gpHiperTef, "HiperTEF", R"(C:\HiperTEF\req\IntPos.001)", R"(C:\HiperTEF\resp\IntPos.001)",
       R"(C:\HiperTEF\resp\IntPos.sts)", R"(c:\HiperTEF\req\IntPos.tmp)", R"(C:\HiperTEF\HiperTEF.exe)"},
      {gpTefGpu, "TEF_GPU", R"(C:\TEF_GPU\req\intpos.001)", R"(C:\TEF_GPU\resp\intpos.001)",
       R"(C:\TEF_GPU\resp\intpos.sts)", R"(C:\TEF_GPU\req\intpos.tmp)", R"(C:\TEF_GPU\GPU.exe)"},
      {gpTefAuttar, "TEFAuttar", R"(C:\Auttar_TefIP\req\intpos.001)", R"(C:\Auttar_TefIP\resp\intpos.001)",
       R"(C:\Auttar_TefIP\resp\intpos.sts)", R"(C:\Auttar_TefIP\req\intpos.tmp)", nullptr},
      {gpGoodCard, "GoodCard", R"(C:\good\getreq.dat)", R"(C:\good\getresp.dat)", R"(C:\good\getstat.dat)",
       R"(C:\good\gettemp.dat)", R"(C:\good\GETGoodMed.exe)"},
      {gpFoxWin, "FwTEF", R"(C:\FwTEF\req\intpos.001)", R"(C:\FwTEF\rsp\intpos.001)", R"(C:\FwTEF\rsp\intpos.sts)",
       R"(C:\FwTEF\req\intpos.tmp)", R"(C:\FwTEF\bin\FwTEF.exe)"},
      {gpPetrocard, "PetroCard", R"(C:\CardTech\req\intpos.001)", R"(C:\CardTech\resp\intpos.001)",
       R"(C:\CardTech\resp\intpos.sts)", R"(C:\CardTech\req\intpos.tmp)", R"(C:\CardTech\sac.exe)"},
      {gpCrediShop, "CrediShop", R"(C:\tef_cshp\req\intpos.001)", R"(C:\tef_cshp\resp\intpos.001)",
       R"(C:\tef_cshp\resp\intpos.sts)", R"(C:\tef_cshp\req\intpos.tmp)", R"(C:\tef_cshp\vpos_tef.exe)"},
      {gpConvCard, "ConvCard", R"(C:\ger_convenio\tx\crtsol.001)", R"(C:\ger_convenio\rx\crtsol.001)",
       R"(C:\ger_convenio\rx\crtsol.ok)", R"(C:\ger_convenio\tx\crtsol.tmp)", R"(C:\ger_convcard\convcard.exe)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    {
      TVURuTEFD novo;
      TVURuTEFDClass& gp = novo.GP(c.tipo);
      EXPECT_EQ(gp.Tipo(), c.tipo);
      EXPECT_EQ(gp.Name, c.nome);
      EXPECT_EQ(gp.ArqReq(), CaminhoTrocaTEF(c.req));
      EXPECT_EQ(gp.ArqResp(), CaminhoTrocaTEF(c.resp));
      EXPECT_EQ(gp.ArqSTS(), CaminhoTrocaTEF(c.sts));
      EXPECT_EQ(gp.ArqTemp(), CaminhoTrocaTEF(c.temp));
      if (c.exe) {
        EXPECT_EQ(gp.GPExeName(), c.exe);
      }
    }
    // The fake answers only on this manager's own names.
    gerenciador = std::make_unique<teste::GerenciadorTEF>(
        pasta, nlohmann::json::object(),
        teste::ArquivosTEF{SobPasta(pasta, c.req), SobPasta(pasta, c.temp), SobPasta(pasta, c.resp),
                           SobPasta(pasta, c.sts)});
    host = Host();
    host.ecf.total = 10;
    TVURuTEFD& t = ComponenteDe(c.tipo);
    t.Inicializar(c.tipo);
    EXPECT_TRUE(t.CRT(10, "01", "5"));
    EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
    tef.reset();
    gerenciador.reset();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
}

TEST_F(GerenciadoresTXT, AuttarMarcaOsCartoesDepoisDoPrimeiro) {
  gerenciador = std::make_unique<teste::GerenciadorTEF>(
      pasta, nlohmann::json::object(),
      teste::ArquivosTEF{pasta + "/Auttar_TefIP/req/intpos.001", pasta + "/Auttar_TefIP/req/intpos.tmp",
                         pasta + "/Auttar_TefIP/resp/intpos.001", pasta + "/Auttar_TefIP/resp/intpos.sts"});
  host.ecf.total = 30;
  TVURuTEFD& t = ComponenteDe(gpTefAuttar);
  t.SetMultiplosCartoes(true);
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpTefAuttar);
  ASSERT_TRUE(t.ADM(gpTefAuttar));
  host.ecf.estado = 'V';  // the coupon of the sale
  ASSERT_TRUE(t.CRT(10, "01", "5"));
  ASSERT_TRUE(t.CRT(20, "01", "5"));
  std::string marcadas;
  for (const auto& r : gerenciador->Requisicoes())
    if (r.header != "ATV")
      marcadas += (marcadas.empty() ? "" : " ") + r.header + (r.campos.contains("099-000") ? "+1" : "");
  // The ADM and its confirmation are no card of the payment; the first card's
  // confirmation, demanded before the second card, and the second card are.
  EXPECT_EQ(marcadas, "ADM CNF CRT CNF+1 CRT+1");
  for (const auto& r : gerenciador->Requisicoes())
    if (r.campos.contains("099-000")) {
      EXPECT_EQ(r.campos["099-000"], "1");
    }
}

// The amount registered on the coupon is the one the manager's response states
// (003-000), never the one asked nor anything else the file says; an approval
// without it, or whose file the grammar refuses, is undone at the manager and
// refused. An approval kept is confirmed with the coupon.
TEST_F(TEFComGerenciador, OValorPagoEOQueOGerenciadorInforma) {
  struct Caso {
    const char* nome;
    nlohmann::json campos;  // the response's fields besides the fake's own
    std::vector<std::string> brutas;  // whole lines added after them
    const char* pago;                 // what the coupon gets; null: refused
    const char* erro;                 // the start of the refusal's message
  } casos[] = {
      {"another amount", {{"003-000", "4990"}}, {}, "pag:01:49,90", nullptr},
      {"reais with a comma", {{"003-000", "49,9"}}, {}, "pag:01:49,90", nullptr},
      {"none", {{"003-000", nullptr}}, {}, nullptr,
       "O gerenciador TEFTeste não informou o valor da transação; o pagamento não foi aceito."},
      {"the amount asked", {{"003-000", "4990"}, {"899-103", "500000"}}, {}, nullptr, "linha 14: 899-103"},
      {"confirmation sent", {{"003-000", "4990"}, {"899-001", "S"}}, {}, nullptr, "linha 14: 899-001"},
      {"the document asked", {{"003-000", "4990"}, {"899-102", "OUTRO"}}, {}, nullptr, "linha 14: 899-102"},
      {"another sequence", {{"003-000", "4990"}, {"003-080", "999999"}}, {}, nullptr, "linha 5: 003-080"},
      {"another document", {{"003-000", "4990"}, {"002-001", "OUTRO"}}, {}, nullptr, "linha 4: 002-001"},
      {"the amount twice", {{"003-000", "4990"}}, {"003-000 = 10,5"}, nullptr, "a chave 003-000"},
      {"no amount", {{"003-000", "1.2.3,4"}}, {}, nullptr, "linha 4: 003-000 = 1.2.3,4"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Gerenciador({{"CRT", {{{"campos", c.campos}, {"linhas_brutas", c.brutas}}}}});
    host = Host();
    host.gerenciador = gerenciador.get();
    TVURuTEFD& t = Iniciado(50);
    t.SetAutoEfetuarPagamento(true);
    t.SetAutoFinalizarCupom(false);
    const std::string erro = ErroTEF([&] { t.CRT(50, "01", "5"); });
    if (c.pago) {
      PagoPeloValorInformado(erro, host, t, c.pago, 49.90);
      EXPECT_EQ(Backups(), 1);
      EXPECT_NEAR(t.RespostasPendentes().SaldoRestante(), 0.10, 1e-9);
      t.ConfirmarTransacoesPendentes(true);
      EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
    } else {
      const std::string inicio = c.erro[0] == 'O' ? c.erro : "A resposta do gerenciador TEFTeste foi recusada";
      EXPECT_EQ(erro.rfind(inicio, 0), 0u) << erro;
      EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
      NadaPago(host, t);
      EXPECT_EQ(Backups(), 0);
      EXPECT_EQ(gerenciador->Headers(), "CRT NCN");
      EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
      EXPECT_NEAR(t.RespostasPendentes().SaldoRestante(), 50, 1e-9);
    }
    tef.reset();
    gerenciador.reset();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
}

TEST(ExecutavelAuttar, ProcuraNasPastasDeProgramasDoAmbiente) {
  struct Caso {
    const char* x86;
    const char* programas;
    const char* esperado;
  } casos[] = {
      {R"(D:\Prog86)", R"(D:\Prog)", R"(D:\Prog86\Auttar\IntegradorTEF-IP.exe)"},
      {"  ", R"(D:\Prog)", R"(D:\Prog\Auttar\IntegradorTEF-IP.exe)"},
      {nullptr, R"( D:\Prog )", R"(D:\Prog\Auttar\IntegradorTEF-IP.exe)"},
      {nullptr, nullptr, R"(C:\Program Files (x86)\Auttar\IntegradorTEF-IP.exe)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    if (c.x86) ::setenv("ProgramFiles(x86)", c.x86, 1); else ::unsetenv("ProgramFiles(x86)");
    if (c.programas) ::setenv("ProgramFiles", c.programas, 1); else ::unsetenv("ProgramFiles");
    EXPECT_EQ(ExecutavelAuttar(), c.esperado);
    TVURuTEFD t;
    EXPECT_EQ(t.GP(gpTefAuttar).GPExeName(), c.esperado);
  }
  ::unsetenv("ProgramFiles(x86)");
  ::unsetenv("ProgramFiles");
}

}  // namespace
}  // namespace tefteste
