// The manufacturer's library drivers: binding by name and folder, what each
// export receives, and secrets kept out of the log.
#include "sat_apoio.h"

namespace {

using namespace satteste;

// Runs f and returns the text of the component's error, or a marker that matches no real message
// when nothing was thrown. Other exception types pass through and fail the test.
std::string Erro(const std::function<void()>& f) {
  try {
    f();
  } catch (const EVURuSATErro& e) {
    return e.what();
  }
  return "<aceitou>";
}

// Adds nothing to the shared fixture. The tests call Inicializar themselves, because binding is
// often the very step under test.
class Driver : public SATTeste {};

TEST_F(Driver, ALibraryLackingAnExportStopsThereNamingIt) {
  // A build of the fake library without the ExtrairLogs export, so the file loads but binding
  // fails at that name.
  FakeSATLib semLogs(QUORVI_FAKE_SAT_LIB_SEM_LOGS);
  sat.SetNomeDLL(semLogs.Caminho());
  EXPECT_EQ(Erro([&] { sat.Inicializar(); }),
            "Erro ao carregar a função: ExtrairLogs na Biblioteca: " + semLogs.Caminho());
  EXPECT_FALSE(sat.Inicializado());
}

TEST_F(Driver, NoLibraryConfiguredSaysWhichSettingIsEmpty) {
  // A component whose library was never named, as a station that left
  // "Caminho DLL" empty.
  TVURuSAT novo;
  // A model is chosen so that the failure comes from the missing library name and not from the
  // missing model.
  novo.SetModelo(satDinamico_cdecl);
  const std::string e = Erro([&] { novo.Inicializar(); });
  EXPECT_NE(e.find("nenhuma biblioteca do SAT configurada (\"Caminho DLL\" está vazio)"), std::string::npos) << e;
  EXPECT_FALSE(novo.Inicializado());
}

TEST_F(Driver, AFolderWithoutTheLibraryIsReportedAndABoundDriverBindsOnlyAgainAfterUnbinding) {
  // A name ending in a slash is taken as a folder, and SAT.DLL is appended to it.
  sat.SetNomeDLL(pasta.raiz.string() + "/");
  const std::string nome = pasta.raiz.string() + "/SAT.DLL";
  EXPECT_EQ(sat.NomeDLL(), nome);
  EXPECT_EQ(Erro([&] { sat.Inicializar(); }), "Arquivo não encontrado: " + nome);

  fs::copy_file(QUORVI_FAKE_SAT_LIB, nome);
  // Calls go straight to the driver from here on, so only its own binding is exercised.
  sat.SAT()->Inicializar();
  // The loaded library stays mapped after its file is removed, which lets the next call show that
  // a bound driver does not look for the file.
  fs::remove(nome);
  sat.SAT()->Inicializar();  // all bound: the missing file is not looked at
  sat.SAT()->DesInicializar();
  // Every reference the binding took was given back: the library is gone.
  EXPECT_EQ(dlopen(nome.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(Erro([&] { sat.SAT()->Inicializar(); }), "Arquivo não encontrado: " + nome);
}

// Drivers that come and go without binding must not release a reference that
// another user of the same library holds (here the test's own).
TEST_F(Driver, ADriverThatNeverBoundLeavesTheLibraryToItsOtherUsers) {
  // Each change of model replaces the driver, and none of these was ever initialised.
  sat.SetModelo(satDinamico_stdcall);
  sat.SetModelo(satDinamico_cdecl);
  sat.SetModelo(satNenhum);
  lib.Responder("ConsultarSAT", "1|08000|ok|||");
  EXPECT_TRUE(lib.Chamadas().empty());
  // A successful RTLD_NOLOAD call takes a reference too, hence the dlclose below.
  void* h = dlopen(lib.Caminho().c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(h, nullptr);
  if (h) dlclose(h);
}

TEST_F(Driver, BothConventionsKeepTheirNames) {
  EXPECT_EQ(sat.ModeloStr(), "Emulador_SAT_Dinamico_cdecl");
  sat.SetModelo(satDinamico_stdcall);
  EXPECT_EQ(sat.ModeloStr(), "Emulador_SAT_Dinamico");
  sat.SetModelo(satNenhum);
  EXPECT_EQ(sat.ModeloStr(), "Não Definido");
  // The component refuses to start without a model, while the driver called directly below answers
  // that the command is not implemented.
  EXPECT_EQ(Erro([&] { sat.Inicializar(); }), "Modelo de SAT não definido");
  EXPECT_EQ(Erro([&] { sat.SAT()->ConsultarSAT(); }),
            "Procedure: ConsultarSAT \r\n não implementada para o SAT: Não Definido\r\n\r\n"
            "Ajude no desenvolvimento do VURuSAT. \r\nAcesse nosso Forum em: " +
                std::string(kVURuForum));
}

// Each command reaches its export with the session first, the configured
// activation code where the export takes one, then its own arguments in order.
TEST_F(Driver, EveryExportReceivesItsArgumentsInOrder) {
  sat.Inicializar();
  const std::string c = kCodigo;
  struct Caso {
    std::function<void(TVURuSAT&)> comando;
    std::string chamada;
  };
  // The CNPJ reaches the device as digits only and the key is trimmed. For a change of code, an
  // empty first argument stands for the configured code, while "EMERG-1" is sent as given. The new
  // code goes twice, as value and confirmation.
  const std::vector<Caso> casos = {
      {[](TVURuSAT& s) { s.AssociarAssinatura("11.111.111/1111-11", "ASSIN"); },
       "AssociarAssinatura|4242|" + c + "|11111111111111|ASSIN"},
      {[](TVURuSAT& s) { s.AtivarSAT(1, "11.111.111/1111-11", 35); }, "AtivarSAT|4242|1|" + c + "|11111111111111|35"},
      {[](TVURuSAT& s) { s.AtualizarSoftwareSAT(); }, "AtualizarSoftwareSAT|4242|" + c},
      {[](TVURuSAT& s) { s.BloquearSAT(); }, "BloquearSAT|4242|" + c},
      {[](TVURuSAT& s) { s.CancelarUltimaVenda(" CFe123 ", "<CFeCanc/>"); },
       "CancelarUltimaVenda|4242|" + c + "|CFe123|<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc/>"},
      {[](TVURuSAT& s) { s.ComunicarCertificadoICPBRASIL("CERT"); }, "ComunicarCertificadoICPBRASIL|4242|" + c + "|CERT"},
      {[](TVURuSAT& s) { s.ConsultarNumeroSessao(77); }, "ConsultarNumeroSessao|4242|" + c + "|77"},
      {[](TVURuSAT& s) { s.ConsultarSAT(); }, "ConsultarSAT|4242"},
      {[](TVURuSAT& s) { s.ConsultarStatusOperacional(); }, "ConsultarStatusOperacional|4242|" + c},
      {[](TVURuSAT& s) { s.DesbloquearSAT(); }, "DesbloquearSAT|4242|" + c},
      {[](TVURuSAT& s) { s.EnviarDadosVenda("<CFe/>"); },
       "EnviarDadosVenda|4242|" + c + "|<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe/>"},
      {[](TVURuSAT& s) {
         std::stringstream st;
         s.ExtrairLogs(st);
       },
       "ExtrairLogs|4242|" + c},
      {[](TVURuSAT& s) { s.TesteFimAFim("<CFe/>"); }, "TesteFimAFim|4242|" + c + "|<CFe/>"},
      {[](TVURuSAT& s) { s.TrocarCodigoDeAtivacao("", 1, "Novo@999"); },
       "TrocarCodigoDeAtivacao|4242|" + c + "|1|Novo@999|Novo@999"},
      {[](TVURuSAT& s) { s.TrocarCodigoDeAtivacao("EMERG-1", 2, "Novo@999"); },
       "TrocarCodigoDeAtivacao|4242|EMERG-1|2|Novo@999|Novo@999"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.chamada);
    // Counting before and after shows that each command makes exactly one call, with no hidden
    // query.
    const std::size_t antes = lib.Chamadas().size();
    k.comando(sat);
    const auto chamadas = lib.Chamadas();
    ASSERT_EQ(chamadas.size(), antes + 1);
    EXPECT_EQ(chamadas.back(), k.chamada);
  }
}

TEST_F(Driver, ActivationCodesAndNetworkSecretsNeverReachTheLog) {
  sat.Inicializar();
  sat.AtivarSAT(1, "11111111111111", 35);
  sat.TrocarCodigoDeAtivacao("", 1, "Novo@999");
  sat.TrocarCodigoDeAtivacao("EMERG-1", 2, "Novo@999");
  // A reference to the component's own settings, from which ConfigurarInterfaceDeRede without
  // arguments builds what it sends.
  TRede& r = sat.Rede();
  r.tipoInter = infWIFI;
  r.SSID = "Salao";
  r.seg = segWPA2;
  r.codigo = "frase-wifi-secreta";
  r.tipoLan = lanPPPoE;
  r.usuario = "cliente";
  r.senha = "senha-pppoe-secreta";
  r.proxy = 1;
  r.proxy_ip = "10.0.0.2";
  r.proxy_porta = 3128;
  r.proxy_user = "proxy";
  r.proxy_senha = "senha-proxy-secreta";
  sat.ConfigurarInterfaceDeRede();
  sat.DesInicializar();

  // The device got them...
  std::string todas;
  // Proves that each secret was really used; otherwise its absence from the log would mean
  // nothing.
  for (const auto& l : lib.Chamadas()) todas += l + "\n";
  for (const char* s : {kCodigo, "Novo@999", "EMERG-1", "frase-wifi-secreta", "senha-pppoe-secreta",
                        "senha-proxy-secreta"})
    EXPECT_NE(todas.find(s), std::string::npos) << s;
  // ...the log file never.
  const std::string arquivo = cfeteste::LerArquivo(sat.ArqLOG);
  // The commands must be in the log, masked where they carry a code, so the search below does not
  // pass on an empty file.
  ASSERT_NE(arquivo.find("TrocarCodigoDeAtivacao(********, 1, ******** )"), std::string::npos);
  ASSERT_NE(arquivo.find("ConfigurarInterfaceDeRede( "), std::string::npos);
  for (const char* s : {kCodigo, "Novo@999", "EMERG-1", "frase-wifi-secreta", "senha-pppoe-secreta",
                        "senha-proxy-secreta"})
    EXPECT_EQ(arquivo.find(s), std::string::npos) << s;
}

}  // namespace
