// The makers' USB printer hooks over a fake library: which brand a "DLL" port
// picks by the files beside the program, how the Epson hook turns ESC/POS status
// and information requests into library calls and answers, and the failures of
// each step of the hook's life.

#include <pty.h>

#include <gtest/gtest.h>

#include <string>

#include "DeviceTesteUtil.h"
#include "FakePosPrinterLib.h"
#include "VURuPosPrinterHook.h"
#include "VURuPosPrinterHookUSB.h"

using namespace fake_posprinter;

// A fresh PastaBibliotecas per row keeps the cases apart. The {true, true} row shows that
// registration order decides a tie, so with both files present ELGIN wins.
TEST(PosPrinterHookRegistro, MarcaEscolhidaPelosArquivosPresentes) {
  struct Caso {
    bool Elgin, Epson;
    const char* Esperada;  // nullptr: no library, no brand
  } casos[] = {
      {false, false, nullptr},
      {false, true, "EPSON"},  // Elgin is registered first but its file is missing
      {true, false, "ELGIN"},
      {true, true, "ELGIN"},
  };
  for (const Caso& c : casos) {
    PastaBibliotecas pasta;
    if (c.Elgin) pasta.Copiar(kElgin);
    if (c.Epson) pasta.Copiar(kEpson);
    const TVURuPosPrinterHookClass* classe = PrimeiroPosPrinterHookDisponivel();
    if (!c.Esperada) {
      EXPECT_EQ(classe, nullptr);
    } else {
      ASSERT_NE(classe, nullptr);
      EXPECT_EQ(classe->Brand(), c.Esperada);
    }
  }
  // By now the loop's folders are out of scope and this test has no library copied, so a look-up
  // by brand is expected to find the class without its file. An unknown brand gives nullptr.
  ASSERT_NE(PosPrinterHookDaMarca("EPSON"), nullptr);
  EXPECT_EQ(PosPrinterHookDaMarca("EPSON")->ClassName, "TEpsonUSBPrinter");
  EXPECT_EQ(PosPrinterHookDaMarca("ELGIN")->ClassName, "TElginUSBPrinter");
  EXPECT_EQ(PosPrinterHookDaMarca("BEMATECH"), nullptr);
}

TEST(PosPrinterHookRegistro, RegistrarDeNovoNaoDuplica) {
  const auto antes = PosPrinterHooksRegistrados().size();
  // Guards the indexing of entries 0 and 1 below; an ASSERT stops the test here instead of reading
  // past the end.
  ASSERT_GE(antes, 2u);
  EXPECT_EQ(PosPrinterHooksRegistrados()[0].ClassName, "TElginUSBPrinter");
  EXPECT_EQ(PosPrinterHooksRegistrados()[1].ClassName, "TEpsonUSBPrinter");
  // Registering a class already in the list must leave the size alone. The order matters too,
  // since the first available entry is the one picked.
  RegistrarPosPrinterHook(TEpsonUSBPrinter::Classe());
  EXPECT_EQ(PosPrinterHooksRegistrados().size(), antes);
}

TEST(EpsonUSBPrinter, StatusRespondidoPelasChamadasDaBiblioteca) {
  struct Caso {
    // Third byte of the DLE EOT request. It decides how the same library result is read: a
    // Le_Status of 32 becomes 0x20 for request 2 but 0x40 for request 4, and 9 becomes 0x04 for
    // request 2 but 0x00 for request 4.
    int Pedido;
    const char* Funcao;  // what the fake answers, nullptr for none
    int Retorno;
    // Text behind request 5. Over the fixed 0x06, "111 " adds 0x08 and gives 0x0E, "010 " adds
    // 0x40 and gives 0x46, and four blanks add 0x20 and 0x40 and give 0x66.
    const char* Slip;
    int Byte;
  } casos[] = {
      {1, "Le_Status_Gaveta", 2, "", 0x04},  // drawer flag
      {1, "Le_Status_Gaveta", 0, "", 0x00},
      {2, "Le_Status", 0, "", 0x40},
      {2, "Le_Status", 9, "", 0x04},
      {2, "Le_Status", 32, "", 0x20},
      {2, "Le_Status", 7, "", 0x00},
      {4, "Le_Status", 5, "", 0x04},
      {4, "Le_Status", 32, "", 0x40},
      {4, "Le_Status", 9, "", 0x00},
      {5, nullptr, 0, "111 ", 0x0E},  // bits 1 and 2 always, 3 for the first "1"
      {5, nullptr, 0, "010 ", 0x46},
      {5, nullptr, 0, "    ", 0x66},
      {3, nullptr, 0, "", 0x00},
  };
  for (const Caso& c : casos) {
    // Labels a failure by row, such as 2032 for request 2 with return 32. The three rows of
    // request 5 share 5000.
    SCOPED_TRACE(c.Pedido * 1000 + c.Retorno);
    PastaBibliotecas pasta;
    pasta.Copiar(kEpson);
    Fake fake(pasta, kEpson);
    if (c.Funcao) fake.DefinirRetorno(c.Funcao, c.Retorno);
    fake.DefinirTexto(kSlip, c.Slip);
    TEpsonUSBPrinter h;
    h.Init();
    h.Open("USB");
    h.WriteData(AnsiString("\x10\x04", 2) + static_cast<char>(c.Pedido));
    // An answer of 0x00 is still a string of one byte, so it differs from the empty string that
    // means nothing is waiting.
    EXPECT_EQ(h.ReadData(1, 500), AnsiString(1, static_cast<char>(c.Byte)));
    EXPECT_EQ(h.ReadData(1, 500), "");  // one answer per request
    // Status requests are answered by the hook itself and must not reach the printer as print
    // data.
    EXPECT_EQ(fake.Chamadas("ComandoTX"), 0);
  }
}

TEST(EpsonUSBPrinter, InformacoesDaImpressora) {
  PastaBibliotecas pasta;
  pasta.Copiar(kEpson);
  Fake fake(pasta, kEpson);
  // The padding blanks here, and those on both sides of the serial number, must be gone from the
  // answers below.
  fake.DefinirTexto(kModelo, "TM-H6000IV                      ");
  fake.DefinirTexto(kSerie, "  X5KS012345  ");
  TEpsonUSBPrinter h;
  h.Init();
  h.Open("USB");
  const auto pedir = [&](const AnsiString& cmd) {
    h.WriteData(cmd);
    return h.ReadData(0, 500);
  };
  EXPECT_EQ(pedir("\x1DI2"), "\x0A");  // the slip-station model
  EXPECT_EQ(pedir("\x1DI" "A"), "A");
  EXPECT_EQ(pedir("\x1DI" "B"), "_EPSON");
  EXPECT_EQ(pedir("\x1DI" "C"), "TM-H6000IV");
  EXPECT_EQ(pedir("\x1DI" "D"), "X5KS012345");
  EXPECT_EQ(pedir("\x1DI"), "");   // no request byte: nothing waits
  // The literal is split because "b" is a hex digit: written together, the compiler would take it
  // as part of the \x1C escape.
  EXPECT_EQ(pedir("\x1C" "b"), "");  // FS b has no library call
  // Both the "2" and the "C" requests above need the model, yet the library is asked once.
  EXPECT_EQ(fake.Chamadas("LeModelo"), 1);  // read once, then reused
  // Unlike the model, the serial number is not served from the earlier read: once the library call
  // returns 0 the answer is empty, although "X5KS012345" was read before.
  fake.DefinirRetorno("LeNumeroSerie", 0);
  EXPECT_EQ(pedir("\x1DI" "D"), "");
  EXPECT_EQ(fake.Chamadas("ComandoTX"), 0);

  // A status request waiting goes before an information request.
  h.WriteData("\x1DI" "B");
  h.WriteData(AnsiString("\x10\x04\x01", 3));
  EXPECT_EQ(h.ReadData(1, 500), AnsiString(1, '\0'));
  // The earlier request was kept, not overwritten by the status one. All six characters come back
  // although 1 was asked for, so the first argument does not cap the answer.
  EXPECT_EQ(h.ReadData(1, 500), "_EPSON");
}

TEST(EpsonUSBPrinter, TipoDeOutroModeloEDadosComuns) {
  PastaBibliotecas pasta;
  pasta.Copiar(kEpson);
  Fake fake(pasta, kEpson);
  fake.DefinirTexto(kModelo, "TM-T20");
  TEpsonUSBPrinter h;
  h.Init();
  h.Open("USB");
  h.WriteData("\x1DI2");
  EXPECT_EQ(h.ReadData(1, 500), "\x02");
  // Anything else is print data for ComandoTX, sent whole.
  h.WriteData(AnsiString("\x1B@Texto\n\x1DV\x00", 11));
  // The explicit length of 11 keeps the final zero byte, which a plain C string would lose.
  EXPECT_EQ(fake.Enviado(), AnsiString("\x1B@Texto\n\x1DV\x00", 11));
  // For this library 0 means failure, the reverse of the Elgin calls further down.
  fake.DefinirRetorno("ComandoTX", 0);
  EXPECT_EQ(Mensagem([&] { h.WriteData("x"); }), "Erro ao Enviar Dados para porta USB da impressora EPSON");
}

TEST(EpsonUSBPrinter, PortaSempreUSBParaTextosUSBeDLL) {
  struct Caso {
    const char* Porta;
    const char* NaBiblioteca;
  } casos[] = {{"USB", "USB"}, {"usb001", "USB"}, {"DLL", "USB"}, {"dll:EPSON", "USB"}, {"LPT1", "LPT1"}};
  for (const Caso& c : casos) {
    PastaBibliotecas pasta;
    pasta.Copiar(kEpson);
    Fake fake(pasta, kEpson);
    TEpsonUSBPrinter h;
    h.Init();
    h.Open(c.Porta);
    EXPECT_STREQ(fake.UltimaPorta(), c.NaBiblioteca);
    // Port() reports the name handed to the library, not the text given to Open: "usb001" reads
    // back as "USB", while "LPT1" passes unchanged.
    EXPECT_EQ(h.Port(), c.NaBiblioteca);
    h.Open("outra");  // already connected: nothing
    EXPECT_EQ(fake.Chamadas("IniciaPorta"), 1);
  }
}

TEST(EpsonUSBPrinter, FalhasDeCadaPasso) {
  PastaBibliotecas pasta;
  pasta.Copiar(kEpson);
  Fake fake(pasta, kEpson);
  TEpsonUSBPrinter h;
  // Open checks for Init first and names the class; WriteData after Init but before Open complains
  // of the connection and names the brand.
  EXPECT_EQ(Mensagem([&] { h.Open("USB"); }), "TEpsonUSBPrinter não foi inicializada");
  h.Init();
  EXPECT_EQ(Mensagem([&] { h.WriteData("x"); }), "Não conectado a impressora EPSON");
  EXPECT_THROW(h.ReadData(1, 1), EVURuPosPrinterHook);

  fake.DefinirRetorno("IniciaPorta", 0);
  EXPECT_EQ(Mensagem([&] { h.Open("USB"); }), "Erro ao Abrir porta USB da impressora EPSON");
  EXPECT_FALSE(h.Connected());
  // A failed Open leaves no port name or connection behind, so the same object can simply try
  // again, as it does next.
  EXPECT_EQ(h.Port(), "");

  fake.DefinirRetorno("IniciaPorta", 1);
  h.Open("USB");
  fake.DefinirRetorno("FechaPorta", 0);
  EXPECT_EQ(Mensagem([&] { h.Close(); }), "Erro ao Fechar a porta USB da impressora EPSON");
  // A failed Close keeps the hook connected, which lets the second Close below reach the library
  // again instead of being skipped.
  EXPECT_TRUE(h.Connected());
  fake.DefinirRetorno("FechaPorta", 1);
  h.Close();
  EXPECT_FALSE(h.Connected());
  EXPECT_EQ(h.Port(), "");
}

TEST(EpsonUSBPrinter, BibliotecaInvalidaNaoInicializa) {
  PastaBibliotecas pasta;
  pasta.Lixo(kEpson);
  // Availability looks only at the file's presence, so a file that cannot be used is discovered in
  // Init.
  EXPECT_TRUE(TEpsonUSBPrinter::CanInitilize());  // the file is there
  TEpsonUSBPrinter h;
  try {
    h.Init();
    FAIL() << "Init should fail";
  } catch (const EVURuPosPrinterHook& e) {
    EXPECT_STREQ(e.what(), "Erro ao carregar a função: IniciaPorta na Biblioteca: InterfaceEpsonNF.dll");
  }
  EXPECT_FALSE(h.Initialized());
}

// A library that lacks a function the hook needs is not left loaded by the
// failed look-up.
TEST(EpsonUSBPrinter, FuncaoAusenteNaoDeixaBibliotecaCarregada) {
  PastaBibliotecas pasta;
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&openpty), &info), 0);  // a real library without the maker's functions
  fs::copy_file(info.dli_fname, pasta.Caminho(kEpson));
  const std::string caminho = pasta.Caminho(kEpson);
  {
    // The check runs while h is still alive, so it is the failed Init, not the destructor, that
    // must have released the library.
    TEpsonUSBPrinter h;
    EXPECT_THROW(h.Init(), EVURuPosPrinterHook);
    EXPECT_FALSE(h.Initialized());
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is already resident. Such
    // a handle adds a reference, hence the dlclose.
    void* aberta = dlopen(caminho.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (aberta) dlclose(aberta);
    EXPECT_EQ(aberta, nullptr);
  }
}

TEST(EpsonUSBPrinter, ShutdownFechaEDescarrega) {
  PastaBibliotecas pasta;
  pasta.Copiar(kEpson);
  const std::string caminho = pasta.Caminho(kEpson);
  const auto carregada = [&] {
    void* h = dlopen(caminho.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
  };
  {
    TEpsonUSBPrinter h;
    h.Init();
    // If this call took another reference, the single Shutdown below would leave the library
    // resident and the check after it would fail.
    h.Init();  // idempotent: no second set of references
    EXPECT_TRUE(carregada());
    h.Open("USB");
    h.Shutdown();
    EXPECT_FALSE(h.Initialized());
    EXPECT_FALSE(h.Connected());
    EXPECT_FALSE(carregada());
    h.Init();
    // The port is left open, so the destructor has to cope with a connected hook as well as unload
    // the library.
    h.Open("USB");
  }  // destruction shuts the hook down
  EXPECT_FALSE(carregada());
}

TEST(ElginUSBPrinter, CriaAbreEscreveLe) {
  PastaBibliotecas pasta;
  pasta.Copiar(kElgin);
  Fake fake(pasta, kElgin);
  TElginUSBPrinter h;
  EXPECT_FALSE(h.Initialized());
  h.Init();
  EXPECT_TRUE(h.Initialized());
  // The printer object is created during Init, before any port is opened.
  EXPECT_STREQ(fake.ModeloCriado(), "i7");
  h.Open("DLL:ELGIN");
  EXPECT_STREQ(fake.UltimaPorta(), "USB");
  h.WriteData(AnsiString("\x1B@abc\x00", 6));
  EXPECT_EQ(fake.Enviado(), AnsiString("\x1B@abc\x00", 6));
  fake.DefinirResposta("\x12\x00", 2);
  EXPECT_EQ(h.ReadData(1, 100), AnsiString("\x12\x00", 2));
  // The answer was consumed by the first read, zero byte included.
  EXPECT_EQ(h.ReadData(1, 100), "");
  h.Close();
  EXPECT_EQ(fake.Chamadas("PrtPortClose"), 1);
  h.Close();  // not connected: nothing
  EXPECT_EQ(fake.Chamadas("PrtPortClose"), 1);
}

TEST(ElginUSBPrinter, Falhas) {
  PastaBibliotecas pasta;
  pasta.Copiar(kElgin);
  Fake fake(pasta, kElgin);
  TElginUSBPrinter h;
  // Without Init, WriteData still reports the missing connection, while Open reports the missing
  // initialization.
  EXPECT_EQ(Mensagem([&] { h.WriteData("x"); }), "Não conectado a impressora ELGIN");

  // Here a nonzero return is the failure, and its value ends the message. Init leaves the hook
  // uninitialized, so it can be called again once the creator returns 0.
  fake.DefinirRetorno("PrtPrinterCreatorW", 5);
  EXPECT_EQ(Mensagem([&] { h.Init(); }), "Erro ao criar instância do Objeto da impressora ELGIN: 5");
  EXPECT_FALSE(h.Initialized());
  EXPECT_EQ(Mensagem([&] { h.Open("USB"); }), "TElginUSBPrinter não foi inicializada");

  fake.DefinirRetorno("PrtPrinterCreatorW", 0);
  h.Init();
  fake.DefinirRetorno("PrtPortOpenW", 3);
  EXPECT_EQ(Mensagem([&] { h.Open("USB"); }), "Erro ao Abrir porta USB da impressora ELGIN");
  EXPECT_FALSE(h.Connected());
  EXPECT_EQ(h.Port(), "");

  fake.DefinirRetorno("PrtPortOpenW", 0);
  h.Open("USB");
  fake.DefinirRetorno("PrtPortClose", 1);
  EXPECT_EQ(Mensagem([&] { h.Close(); }), "Erro ao Fechar a porta USB da impressora ELGIN");
  EXPECT_TRUE(h.Connected());
  // The hook is still connected and, as the last local declared, is destroyed before fake and
  // pasta. Restoring 0 lets a close at that point succeed.
  fake.DefinirRetorno("PrtPortClose", 0);
}
