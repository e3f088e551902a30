// The Bematech driver's files through a fake Bemafi32.dll built by the test,
// with the port handed over; its readings over the line; cheques on the bank
// layouts, built in or read from the library's settings file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeECFLib.h"
#include "ImpressoraBematech.h"
#include "VURuCHQClass.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;
using namespace bematech_teste;

namespace {

// A folder of its own for one test, removed afterwards.
struct PastaTemporaria {
  // The process id keeps test programs running side by side out of each other's folders.
  explicit PastaTemporaria(const std::string& Nome)
      : p(fs::temp_directory_path() / ("quorvi-bema-" + Nome + "-" + std::to_string(::getpid()))) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~PastaTemporaria() {
    // The overload with an error code does not throw, which a destructor must not do.
    std::error_code e;
    fs::remove_all(p, e);
  }
  std::string Arquivo(const std::string& Nome) const { return (p / Nome).string(); }
  fs::path p;
};

// The program's folder pointed at a folder for one test.
struct PastaDoPrograma {
  // The folder is state of the whole process, so this object has to live in a named variable for
  // as long as the folder is needed; the destructor sets it back for the tests that follow.
  explicit PastaDoPrograma(const fs::path& p) { quorvi::internal::DefinirPastaAplicacao(p.string() + "/"); }
  ~PastaDoPrograma() { quorvi::internal::DefinirPastaAplicacao(""); }
};

// What the scripted printer had received when the library was called.
PtyTeste* gBemaPty = nullptr;
// One entry per library call, so equal first and last entries mean that the printer received
// nothing in between.
std::vector<std::size_t> gBemaBytes;
bool gBemaAtivo = false;
TVURuDevice* gBemaPorta = nullptr;
void AoChamarBemafi(const char* Funcao) {
  // The version is asked while the driver still holds the port, so counting that call would report
  // the port as shared when it is not.
  if (std::string(Funcao) == "Bematech_FI_VersaoDll") return;
  gBemaBytes.push_back(gBemaPty->Pedidos().size());
  // Sticky: one library call made with the driver's port open leaves it true until SetUp clears
  // it.
  gBemaAtivo = gBemaAtivo || gBemaPorta->GetAtivo();
}

class BematechMemoria : public BematechPty {
 protected:
  // The globals must point at this test's objects before the callback is registered, and the
  // version must be scripted before an operation loads the library.
  void SetUp() override {
    BematechPty::SetUp();
    // A copy of the library for each test, because the driver writes the settings file beside it
    // and that must not reach the build folder or another test.
    fs::copy_file(fs::path(QUORVI_FAKE_ECF_BEMAFI_DIR) / "Bemafi32.dll", pasta.p / "Bemafi32.dll");
    fake = std::make_unique<FakeECFLib>(pasta.p.string(), "Bemafi32.dll");
    fake->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
    gBemaPty = &pty;
    gBemaPorta = &dono.device;
    gBemaBytes.clear();
    gBemaAtivo = false;
    fake->DefinirAoChamar(AoChamarBemafi);
    PrinterFS(impressora);
    d->SetPathDLL(pasta.p.string());
    Ativar();
  }
  // The fake is dropped by hand while the folder holding its library still exists; the folders go
  // later, with the fixture's members.
  void TearDown() override {
    BematechPty::TearDown();
    fake.reset();
  }
  // The library's calls other than the version and INI reload.
  std::vector<std::string> Chamadas() {
    // rfind with position 0 is a test for a prefix, needed because a recorded call carries its
    // arguments after the name.
    std::vector<std::string> r;
    for (const auto& c : fake->Chamadas())
      if (c.rfind("Bematech_FI_VersaoDll", 0) != 0 && c.rfind("Bematech_FI_ReloadINIFile", 0) != 0) r.push_back(c);
    return r;
  }
  PastaTemporaria pasta{"dll"};
  PastaTemporaria saida{"saida"};
  std::unique_ptr<FakeECFLib> fake;
};

TEST_F(BematechMemoria, VersaoDaBibliotecaConferidaAntesDeAbrirAPorta) {
  // Commas are accepted as separators and shown as dots in the message. Parts are compared from
  // the left, so the short 6.2 is newer than 6.1.1.6.
  struct Caso {
    std::string versao;
    bool aceita;
  } casos[] = {{"6,1,1,5", false}, {"6.1.1.6", true}, {"6.2", true}};
  for (const auto& c : casos) {
    // Limpar forgets the scripted answers too, so the version has to be given again each time.
    fake->Limpar();
    fake->Responder("Bematech_FI_VersaoDll", 1, c.versao);
    fake->Arquivo("Bematech_FI_DownloadMF", "MF");
    const std::string f = saida.Arquivo("mf.bin");
    const std::string erro = ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(f); });
    if (c.aceita) {
      EXPECT_EQ(erro, "(nada)") << c.versao;
      EXPECT_EQ(LerArquivo(f), "MF");
    } else {
      EXPECT_EQ(erro, "A versão de Bemafi32.dll é: 6.1.1.5\r\nVocê deve atualizar para no mímimo: 6.1.1.6");
      EXPECT_EQ(Chamadas(), std::vector<std::string>{}) << "a porta foi aberta por uma biblioteca antiga";
    }
    EXPECT_TRUE(d->GetAtivo()) << c.versao;
  }
}

TEST_F(BematechMemoria, SemINIOErroMenos4GravaOArquivoETentaDeNovo) {
  // The answers are used up in order: the first opening gets -4, the second gets 1 and the
  // download goes on.
  fake->Responder("Bematech_FI_AbrePortaSerial", -4);
  fake->Responder("Bematech_FI_AbrePortaSerial", 1);
  fake->Arquivo("Bematech_FI_DownloadMFD", "MFD");
  const std::string f = saida.Arquivo("mfd.bin");
  // A COO range goes to the library as type 2 with six-digit numbers; the CAT52 test shows type 1
  // with dates.
  d->ArquivoMFD_Binario_DLL(tdmfdCOO, f, "000010", "000020");
  EXPECT_EQ(Chamadas(), (std::vector<std::string>{"Bematech_FI_AbrePortaSerial", "Bematech_FI_AbrePortaSerial",
                                                  "Bematech_FI_DownloadMFD|" + f + "|2|000010|000020|1",
                                                  "Bematech_FI_FechaPortaSerial"}));
  // Written beside the library, with the port the driver was using. Path is the folder of the
  // requested file, ending in a slash.
  TMemIniFile ini(pasta.Arquivo("BemaFi32.INI"));
  EXPECT_EQ(ini.ReadString("Sistema", "Porta", ""), pty.Caminho());
  EXPECT_EQ(ini.ReadString("Sistema", "ControlePorta", ""), "1");
  EXPECT_EQ(ini.ReadString("Sistema", "Path", ""), saida.p.string() + "/");
  EXPECT_EQ(ini.ReadString("Sistema", "ProtocoloUnico", ""), "0");
  // Refused twice: the library's text.
  fake->Limpar();
  fake->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
  fake->Responder("Bematech_FI_AbrePortaSerial", -5);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(f); }),
            "Erro em Bematech_FI_AbrePortaSerial\r\nCod.: -5 - Erro ao Abrir a Porta de Comunicação");
  // A refused opening must still give the port back to the driver, or the next printer command
  // would find it closed.
  EXPECT_TRUE(d->GetAtivo());
}

// Each file operation: the old file deleted first, the printer left alone
// while the library holds the port, the driver active again afterwards,
// also when the library made no file.
TEST_F(BematechMemoria, OperacoesDeArquivoComAPortaEntregue) {
  const std::string f = saida.Arquivo("arquivo.txt");
  const TDateTime ini = EncodeDate(2026, 12, 1), fim = EncodeDate(2026, 12, 17);
  // Each key is one repeated letter, which makes it easy to search for in the log at the end.
  d->SetChavesMFD(std::string(256, 'A'), std::string(256, 'B'));
  d->ArqLOG = saida.Arquivo("ecf.log");
  struct Caso {
    std::string funcao;
    std::function<void()> operacao;
    std::string erroSemArquivo;
  } casos[] = {
      {"Bematech_FI_EspelhoMFD", [&] { d->EspelhoMFD_DLL(ini, fim, f, {}); },
       "Erro na execução de Bematech_FI_EspelhoMFD.\r\nArquivo: \"" + f + "\" não gerado"},
      {"Bematech_FI_EspelhoMFD", [&] { d->EspelhoMFD_DLL(10, 20, f, {}); },
       "Erro na execução de Bematech_FI_EspelhoMFD.\r\nArquivo: \"" + f + "\" não gerado"},
      {"Bematech_FI_ArquivoMFDPath", [&] { d->ArquivoMFD_DLL(ini, fim, f, {}, finMFD); },
       "Erro na execução de xBematech_FI_ArquivoMFDPath.\r\nArquivo: \"" + f + "\" não gerado"},
      {"Bematech_FI_ArquivoMFDPath", [&] { d->ArquivoMFD_DLL(3, 5, f, {}, finRZ, tpcCRZ); },
       "Erro na execução de xBematech_FI_ArquivoMFDPath.\r\nArquivo: \"" + f + "\" não gerado"},
      {"Bematech_FI_GeraRegistrosSpedCompleto", [&] { d->ArquivoMFD_DLL(ini, fim, f, {}, finSPED); },
       "Erro na execução de xBematech_FI_GeraRegistrosSpedCompleto.\r\nArquivo: \"" + f + "\" não gerado"},
  };
  for (const auto& c : casos) {
    // The second round scripts no file. With the old one left in place, its content would pass for
    // the library's result, so the driver has to delete it before the call.
    for (bool gera : {true, false}) {
      fake->Limpar();
      fake->DefinirAoChamar(AoChamarBemafi);
      fake->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
      if (gera) fake->Arquivo(c.funcao, "CONTEUDO");
      { std::ofstream(f) << "ANTIGO"; }
      gBemaBytes.clear();
      // Empties the record just before the operation, so the first count taken in the callback
      // must be 0.
      pty.LimparPedidos();
      if (gera) {
        c.operacao();
        EXPECT_EQ(LerArquivo(f), "CONTEUDO") << c.funcao;
      } else {
        EXPECT_EQ(ErroDe<EVURuECFErro>(c.operacao), c.erroSemArquivo) << c.funcao;
        EXPECT_FALSE(fs::exists(f)) << "o arquivo antigo ficou";
      }
      ASSERT_FALSE(gBemaBytes.empty());
      EXPECT_EQ(gBemaBytes.front(), 0u) << "a impressora recebeu bytes com a porta entregue";
      EXPECT_EQ(gBemaBytes.back(), gBemaBytes.front());
      EXPECT_FALSE(gBemaAtivo);
      EXPECT_TRUE(d->GetAtivo());
      // Closing is the last call in both rounds, also when the operation ends in an exception.
      EXPECT_EQ(Chamadas().back(), "Bematech_FI_FechaPortaSerial");
    }
  }
  // Limpar runs in each round, so these are the calls of the last one, the SPED case without a
  // file.
  const auto mfd = fake->Chamadas();
  EXPECT_NE(std::find(mfd.begin(), mfd.end(),
                      "Bematech_FI_GeraRegistrosSpedCompleto||" + f +
                          "|01/12/2026|17/12/2026|T|5102| |00,00|00,00|TESTE|1234567"),
            mfd.end());
  // The keys reach the library and never the log.
  EXPECT_EQ(LerArquivo(saida.Arquivo("ecf.log")).find(std::string(256, 'A')), std::string::npos);
}

TEST_F(BematechMemoria, NFPRecusadoSintegraDeDoisMesesRecusadoCAT52PorDia) {
  const std::string f = saida.Arquivo("nfp.txt");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] {
              d->ArquivoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 2), f, {}, finNFP);
            }),
            NaoImplementado("ArquivoMFD_DLL", "Bematech"));
  EXPECT_TRUE(Chamadas().empty());

  // Only eleven days, yet they touch two calendar months, and that is what is refused. The check
  // comes after the port was opened, hence the closing call that must follow.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              d->ArquivoMFD_DLL(EncodeDate(2026, 11, 25), EncodeDate(2026, 12, 5), f, {}, finSintegra);
            }),
            "Permitido somente o período de um mês.");
  EXPECT_EQ(Chamadas(), (std::vector<std::string>{"Bematech_FI_AbrePortaSerial", "Bematech_FI_FechaPortaSerial"}));
  EXPECT_TRUE(d->GetAtivo());

  fake->Limpar();
  fake->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
  const std::string dl = saida.p.string() + "/download.mfd";
  // One download covers the whole period, and the records are then made one day at a time: three
  // days, three calls on the same file.
  d->PafMF_GerarCAT52(EncodeDate(2026, 12, 16), EncodeDate(2026, 12, 18), saida.p.string(), "");
  EXPECT_EQ(Chamadas(), (std::vector<std::string>{"Bematech_FI_AbrePortaSerial",
                                                  "Bematech_FI_DownloadMFD|" + dl + "|1|16/12/2026|18/12/2026|1",
                                                  "Bematech_FI_GeraRegistrosCAT52MFD|" + dl + "|16/12/2026",
                                                  "Bematech_FI_GeraRegistrosCAT52MFD|" + dl + "|17/12/2026",
                                                  "Bematech_FI_GeraRegistrosCAT52MFD|" + dl + "|18/12/2026",
                                                  "Bematech_FI_FechaPortaSerial"}));
  fake->Limpar();
  fake->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
  // The failure is reported with the day it happened on, and the driver still takes the port back.
  fake->Responder("Bematech_FI_GeraRegistrosCAT52MFD", -2);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              d->PafMF_GerarCAT52(EncodeDate(2026, 12, 16), EncodeDate(2026, 12, 16), saida.p.string(), "");
            }),
            "Erro ao executar xBematech_FI_GeraRegistrosCAT52MFD.\r\nCod.: -2 - Parâmetro Inválido !\r\n"
            "Para a data de: \"16/12/2026\"");
  EXPECT_TRUE(d->GetAtivo());
}

TEST_F(BematechMemoria, FuncaoQueFaltaEBibliotecaSoDaPastaDoPrograma) {
  // A library without the maker's exports.
  PastaTemporaria outra("outra");
  // A real library under the expected name, so loading works and it is the first function looked
  // up that fails.
  fs::copy_file(fs::path(QUORVI_FAKE_ECF_TESTE_DIR) / "TesteECF.dll", outra.p / "Bemafi32.dll");
  d->SetPathDLL(outra.p.string());
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(saida.Arquivo("mf.bin")); }),
            "Erro ao carregar a função:Bematech_FI_VersaoDll de: Bemafi32.dll");
  EXPECT_TRUE(d->GetAtivo());

  // Without PathDLL the library is the program folder's, and only that one.
  d->SetPathDLL("");
  {
    // This folder is never created, while the one above it and the one used before both hold a
    // Bemafi32.dll. The failure shows that neither is tried instead.
    PastaDoPrograma programa(outra.p / "vazia");
    EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(saida.Arquivo("mf.bin")); }).find("Erro ao carregar"),
              std::string::npos);
  }
  // Declared after the block above has ended; otherwise the inner object's destructor would undo
  // this setting.
  PastaDoPrograma programa(pasta.p);
  fake->Arquivo("Bematech_FI_DownloadMF", "MF");
  d->ArquivoMF_Binario_DLL(saida.Arquivo("mf.bin"));
  EXPECT_EQ(LerArquivo(saida.Arquivo("mf.bin")), "MF");
}

TEST_F(BematechMemoria, LeiturasDaMemoriaPelaLinha) {
  impressora.gancho = [](const std::string& c, bool) -> std::optional<Resposta> {
    if (c[0] == '\x08' || c[0] == '>') {
      Resposta r;
      // The answer is given raw, with four zero bytes in front and 0x03 as its end, because these
      // readings return text rather than a fixed number of bytes.
      r.bruta = std::string(4, '\0') + "LINHA\r\n" + "\x03";
      return r;
    }
    return std::nullopt;
  };
  std::vector<int> timeOuts;
  d->OnAguardandoRespostaChange = [&](TVURuECFClass* D) {
    // The event also fires when the wait ends; the time limit is noted only as it begins, giving
    // one entry per reading.
    if (D->GetAguardandoResposta()) timeOuts.push_back(D->GetTimeOut());
  };
  TStringList linhas;
  d->LeituraMFDSerial(1, 10, linhas, {});
  d->LeituraMFDSerial(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 11), linhas, {});
  d->LeituraMemoriaFiscalSerial(1, 5, linhas, true);
  // Three readings went into the same list and one line is left: each replaces the content instead
  // of adding to it.
  EXPECT_EQ(linhas.Count(), 1);
  EXPECT_EQ(Comandos(pty.PedidosInteiros()),
            (std::vector<std::string>{">EC0000010000101", ">ED011226111226", "\x08" "000001000005r"}));
  EXPECT_EQ(timeOuts, (std::vector<int>{48, 35, 32}));
}

TEST_F(BematechMemoria, ChequeNoModeloDoBanco) {
  PastaDoPrograma programa(saida.p);  // no BemaFi32.ini there: the built-in layouts
  pty.LimparPedidos();
  d->ImprimeCheque("1", 1234.56, "FULANO", "CURITIBA", EncodeDate(2026, 12, 18), "OBS");
  // A list of numbers makes a string of 13 bytes, one per value. They go into the frame as raw
  // bytes, not as digits.
  const std::string layout = {51, 10, 1, 6, 18, 50, 54, 71, 2, 5, 8, 10, 12};
  // The value is in cents over 14 digits, 1234.56 giving 123456, and the date has a four-digit
  // year, unlike the six-digit dates of the memory readings.
  EXPECT_EQ(pty.PedidosInteiros().at(0), Q("9" "00000000123456" + P("FULANO", 45) + std::string(19, ' ') +
                                           "CURITIBA" + "18122026" + layout + "OBS"));
  // A bank code that is no number names no layout: refused, never printed
  // on the "000" one.
  for (const std::string banco : {"ABC", ""}) {
    pty.LimparPedidos();
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->ImprimeCheque(banco, 1, "", "", EncodeDate(2026, 12, 18), ""); }),
              "Código de banco inválido: " + banco);
    // The code is checked before a byte goes out, so a refused cheque leaves nothing half printed.
    EXPECT_TRUE(pty.PedidosInteiros().empty()) << banco;
  }
  // 0x20 is bit 5 of the answer; with it set, the cheque counts as not ready.
  impressora.Mudar([](Impressora& p) { p.dados['>'] = std::string(1, '\x20'); });
  EXPECT_FALSE(d->GetChequePronto());
  EXPECT_FALSE(fs::exists(saida.p / "BemaFi32.ini")) << "os modelos padrão foram gravados";
}

}  // namespace
