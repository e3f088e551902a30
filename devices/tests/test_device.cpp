// The device component: port-text deduction, line parameters and their text,
// type and port rules, time-outs, column printing, the null and hook back ends
// and the log.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DeviceTesteUtil.h"
#include "FakeSpooler.h"
#include "VURuDevice.h"
#include "VURuMapaPortas.h"

namespace fs = std::filesystem;

// The result depends on the text and, for plain names and \\server\share paths, on the list of
// installed printers. The device has no port set and is never opened, so one instance serves all
// rows.
TEST(DeduzirTipoPorta, Tabela) {
  SpoolerDeTeste spooler;
  // Three rows of the table lean on this list: "cozinha" and \\SRV\Balcao are printers because
  // they stand in it, and \\SRV\Outra is a path because it does not. Change the list and those
  // rows together.
  spooler.fake->lista = {"Cozinha", "\\\\SRV\\Balcao"};
  struct Caso {
    const char* porta;
    TVURuDeviceType tipo;
  };
  // The extension matters only for .txt: "saida.TXT" is a file with no folder at all, while
  // "saida.prn" names nothing until a folder or the FILE: prefix comes with it. Prefixes and port
  // names match in any case.
  const Caso casos[] = {
      {"*", dtRawPrinter},
      {"NULL", dtNenhum},
      {"null:qualquer", dtNenhum},
      {"tcp:10.0.0.5", dtTCP},
      {"TCP:impressora:9101", dtTCP},
      {"RAW:Cozinha", dtRawPrinter},
      {"raw:*", dtRawPrinter},
      {"BTH:Impressora", dtBlueTooth},
      {"C:\\temp\\saida.txt", dtFile},
      {"saida.TXT", dtFile},
      {"FILE:/tmp/saida.prn", dtFile},
      {"LPT1", dtParallel},
      {"lpt2", dtParallel},
      {"COM3", dtSerial},
      {"Com3", dtSerial},
      {"\\\\.\\COM10", dtSerial},
      {"/dev/lp0", dtParallel},
      {"/dev/usb/lp1", dtParallel},
      {"/dev/ttyUSB0", dtSerial},
      {"/dev/ttyS1", dtSerial},
      {"/dev/serial/by-id/usb-FTDI_232-if00", dtSerial},
      {"/dev/pts/3", dtSerial},
      {"DLL", dtHook},
      {"USB", dtUSB},
      {"USB:Elgin i9", dtUSB},
      {"\\\\?\\usb#vid_0519&pid_2013", dtUSB},
      {"cozinha", dtRawPrinter},            // an installed printer, any case
      {"\\\\SRV\\Balcao", dtRawPrinter},    // a shared printer installed here
      {"\\\\SRV\\Outra", dtFile},           // one that is not: a path
      {"/tmp/saida.prn", dtFile},
      {"saida.prn", dtNenhum},
      {"", dtNenhum},
  };
  TVURuDevice d;
  // EXPECT lets the loop go on after a mismatch, so one run lists each failing row. The port text
  // in the message is what tells the rows apart.
  for (const auto& c : casos) EXPECT_EQ(d.DeduzirTipoPorta(c.porta), c.tipo) << "porta \"" << c.porta << "\"";
}

// Each row parses a text, checks every getter, reads the short text back and feeds that to a
// second device. The short text names only what differs from the defaults (9600, 8, no parity, one
// stop bit, no handshake).
TEST(ParamsString, IdaEVolta) {
  struct Caso {
    const char* entrada;
    int baud, data;
    TVURuSerialParity paridade;
    TVURuSerialStop stop;
    TVURuHandShake hs;
    // Both flags follow the handshake: hard goes with RTS/CTS, soft with XON/XOFF, and DTR/DSR
    // leaves both false.
    bool hard, soft;
    const char* texto;  // ParamsString read back
  };
  // A value that cannot be understood falls back to the default without raising: "BAUD=abc" gives
  // 9600 and therefore reads back as an empty text. A number outside its range is another matter
  // and raises, as BAUD=20 does further down.
  const Caso casos[] = {
      {"", 9600, 8, pNone, s1, hsNenhum, false, false, ""},
      {"baud=19200 parity=e handshake=rts/cts", 19200, 8, pEven, s1, hsRTS_CTS, true, false,
       "BAUD=19200 PARITY=E HANDSHAKE=RTS/CTS HARDFLOW"},
      {"BAUD=4800 DATA=7 PARITY=O STOP=2", 4800, 7, pOdd, s2, hsNenhum, false, false,
       "BAUD=4800 DATA=7 PARITY=O STOP=2"},
      {"STOP=1,5 HANDSHAKE=XON/XOFF", 9600, 8, pNone, s1eMeio, hsXON_XOFF, false, true,
       "STOP=1,5 HANDSHAKE=XON/XOFF SOFTFLOW"},
      {"HANDSHAKE=DTR/DSR", 9600, 8, pNone, s1, hsDTR_DSR, false, false, "HANDSHAKE=DTR/DSR"},
      {"HARDFLOW", 9600, 8, pNone, s1, hsRTS_CTS, true, false, "HANDSHAKE=RTS/CTS HARDFLOW"},
      {"SOFTFLOW DATA=5", 9600, 5, pNone, s1, hsXON_XOFF, false, true, "DATA=5 HANDSHAKE=XON/XOFF SOFTFLOW"},
      // The handshake key comes after the flags and wins over them.
      {"HARDFLOW HANDSHAKE=XON/XOFF", 9600, 8, pNone, s1, hsXON_XOFF, false, true,
       "HANDSHAKE=XON/XOFF SOFTFLOW"},
      {"BAUD=abc", 9600, 8, pNone, s1, hsNenhum, false, false, ""},
      {"PARITY=X STOP=3 HANDSHAKE=NADA", 9600, 8, pNone, s1, hsNenhum, false, false, ""},
      {"  parity = mark  baud = 115200 ", 115200, 8, pMark, s1, hsNenhum, false, false, "BAUD=115200 PARITY=M"},
      {"PARITY=SPACE", 9600, 8, pSpace, s1, hsNenhum, false, false, "PARITY=S"},
      {"SENDBYTESCOUNT=10 SENDBYTESINTERVAL=50", 9600, 8, pNone, s1, hsNenhum, false, false,
       "SENDBYTESCOUNT=10 SENDBYTESINTERVAL=50"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    // A fresh device per row is needed because parsing does not reset SENDBYTESCOUNT and
    // SENDBYTESINTERVAL; a shared one would carry 10 and 50 into any row placed after the one that
    // sets them.
    TVURuDevice d;
    d.SetParamsString(c.entrada);
    EXPECT_EQ(d.GetBaud(), c.baud);
    EXPECT_EQ(d.GetData(), c.data);
    EXPECT_EQ(d.GetParity(), c.paridade);
    EXPECT_EQ(d.GetStop(), c.stop);
    EXPECT_EQ(d.GetHandShake(), c.hs);
    EXPECT_EQ(d.GetHardFlow(), c.hard);
    EXPECT_EQ(d.GetSoftFlow(), c.soft);
    EXPECT_EQ(d.GetParamsString(), c.texto);
    // The text read back sets up another device the same way.
    TVURuDevice outro;
    outro.SetParamsString(d.GetParamsString());
    // The full form is compared because it spells out all eight keys, so a setting wrongly left
    // out of the short text shows up as a difference.
    EXPECT_EQ(outro.DeviceToString(false), d.DeviceToString(false));
  }
}

TEST(ParamsString, FormaCompletaEBandaDoBackEnd) {
  TVURuDevice d;
  // The argument false asks for the full form, where defaults are written too and an absent
  // handshake is an empty value after its key.
  EXPECT_EQ(d.DeviceToString(false),
            "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0");
  // The bandwidth belongs to the selected back end: the null one forgets it.
  d.SetMaxBandwidth(1200);
  EXPECT_EQ(d.GetMaxBandwidth(), 0);
  // The port has to be set before the parameters: that selects a back end which keeps the
  // bandwidth, so the 1200 survives this time.
  d.SetPorta("COM1");
  d.SetParamsString("MAXBANDWIDTH=1200 BAUD=2400");
  EXPECT_EQ(d.GetMaxBandwidth(), 1200);
  // The text is written in a fixed key order, whatever the order of the input: BAUD came second
  // and is read back first.
  EXPECT_EQ(d.GetParamsString(), "BAUD=2400 MAXBANDWIDTH=1200");
}

// Reading a text starts by putting the line parameters back to their defaults, even when the text
// is empty. The send pacing (count and interval) is outside that reset and keeps its 5 and 20.
TEST(ParamsString, ResetaAntesDeLerEPreservaRitmo) {
  TVURuDevice d;
  d.SetData(7);
  d.SetSendBytesCount(5);
  d.SetSendBytesInterval(20);
  d.SetParamsString("");
  EXPECT_EQ(d.GetData(), 8);
  EXPECT_EQ(d.GetSendBytesCount(), 5);
  EXPECT_EQ(d.GetSendBytesInterval(), 20);

  d.SetData(7);
  // DATA=7 stands first in the text, yet the data bits end at 8, so the baud is applied before the
  // data bits whatever the order. The 20 is below the minimum of 50 and stops the parse, leaving
  // the defaults in place.
  EXPECT_EQ(Mensagem([&] { d.SetParamsString("DATA=7 BAUD=20"); }),
            "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600");
  EXPECT_EQ(d.GetData(), 8);  // reset before the baud failed
  EXPECT_EQ(d.GetBaud(), 9600);
}

TEST(ParametrosSerial, FaixasEFluxo) {
  TVURuDevice d;
  // Values one past the top are refused, here 4000001 and then 9 data bits; the two ends of the
  // baud range, 50 and 4000000, are accepted.
  EXPECT_EQ(Mensagem([&] { d.SetBaud(4000001); }),
            "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600");
  EXPECT_EQ(Mensagem([&] { d.SetData(9); }),
            "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8");
  d.SetBaud(50);
  d.SetBaud(4000000);
  EXPECT_EQ(d.GetBaud(), 4000000);

  d.SetHardFlow(true);
  EXPECT_TRUE(d.GetHardFlow());
  EXPECT_EQ(d.GetHandShake(), hsRTS_CTS);
  d.SetSoftFlow(false);  // not the XON/XOFF handshake: nothing changes
  EXPECT_EQ(d.GetHandShake(), hsRTS_CTS);
  EXPECT_TRUE(d.GetHardFlow());
  // Only one handshake is held at a time, so switching soft flow on replaces RTS/CTS and hard flow
  // goes off with it. Switching it off again leaves no handshake and does not bring RTS/CTS back.
  d.SetSoftFlow(true);
  EXPECT_EQ(d.GetHandShake(), hsXON_XOFF);
  EXPECT_FALSE(d.GetHardFlow());
  d.SetSoftFlow(false);
  EXPECT_EQ(d.GetHandShake(), hsNenhum);
  d.SetHandShake(hsDTR_DSR);
  EXPECT_FALSE(d.GetHardFlow());
  EXPECT_FALSE(d.GetSoftFlow());

  d.SetParity(pMark);
  d.SetStop(s1eMeio);
  // At this point baud, parity, stop bits and handshake all differ from their defaults; an empty
  // short text shows that every one of them was put back.
  d.SetDefaultValues();
  EXPECT_EQ(d.GetParamsString(), "");
}

TEST(Porta, NomesTiposEPortaAberta) {
  TVURuDevice d;
  // Blanks around the text are dropped and a COM name is stored in capitals.
  d.SetPorta("  Com3 ");
  EXPECT_EQ(d.GetPorta(), "COM3");
  EXPECT_EQ(d.GetDeviceType(), dtSerial);
  d.SetPorta("tcp:Impressora");
  EXPECT_EQ(d.GetPorta(), "tcp:Impressora");  // other texts keep their case
  EXPECT_EQ(d.GetDeviceType(), dtTCP);

  d.SetPorta("COM1");
  // The type deduced from the port can be overridden, within limits: COM1 may be driven as a file
  // or as a parallel port, but not as TCP. A refused type raises and the previous one, dtFile,
  // stays.
  d.SetDeviceType(dtFile);  // a serial port written as a file
  EXPECT_TRUE(d.IsTXTFilePort());
  EXPECT_EQ(Mensagem([&] { d.SetDeviceType(dtTCP); }), "Tipo de dispositivo informado não condiz com o valor da Porta");
  EXPECT_EQ(d.GetDeviceType(), dtFile);
  d.SetDeviceType(dtParallel);
  EXPECT_TRUE(d.IsParallelPort());

  d.SetPorta("NULL");
  d.Ativar();
  EXPECT_TRUE(d.GetAtivo());
  d.SetPorta("NULL");  // its own text: accepted silently
  // A different port is refused while the device is active, and the old text is kept. The calls
  // after this one rely on the null port still being open: it drops what is sent, reads as empty
  // or 0, and reports itself on line.
  EXPECT_EQ(Mensagem([&] { d.SetPorta("COM2"); }), "Não é possível mudar a Porta com o Dispositivo Ativo");
  EXPECT_EQ(d.GetPorta(), "NULL");
  d.EnviaString("descartado");
  EXPECT_EQ(d.LeString(10), "");
  EXPECT_EQ(d.LeByte(10), 0);
  EXPECT_EQ(d.BytesParaLer(), 0);
  EXPECT_TRUE(d.EmLinha(0));
  d.Limpar();
  d.SetAtivo(false);
  EXPECT_FALSE(d.GetAtivo());
}

// An empty port and a text that names no device fail with the same message at activation, not when
// the port is set. The device stays inactive and the text is kept as given.
TEST(Porta, SemPortaNaoAbre) {
  TVURuDevice d;
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Porta não definida");
  d.SetPorta("saida.prn");  // nothing this text names
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Porta não definida");
  EXPECT_FALSE(d.GetAtivo());
  EXPECT_EQ(d.GetPorta(), "saida.prn");
}

// The value is kept in milliseconds and the seconds are a rounded view of it. The seconds setter
// lifts 0 to 1 s, the milliseconds setter accepts 0, and the seconds getter rounds down but never
// below 1: 2500 reads as 2 and 0 as 1.
TEST(Porta, TempoLimite) {
  TVURuDevice d;
  EXPECT_EQ(d.GetTimeOutMilissegundos(), 3000);
  EXPECT_EQ(d.GetTimeOut(), 3);
  d.SetTimeOut(0);
  EXPECT_EQ(d.GetTimeOutMilissegundos(), 1000);
  d.SetTimeOutMilissegundos(0);
  EXPECT_EQ(d.GetTimeOutMilissegundos(), 0);
  EXPECT_EQ(d.GetTimeOut(), 1);
  d.SetTimeOutMilissegundos(2500);
  EXPECT_EQ(d.GetTimeOut(), 2);
}

TEST(Porta, NomeDocumentoECopia) {
  TVURuDevice a, b;
  // With no title set, the class name serves as the document name.
  EXPECT_EQ(a.GetNomeDocumento(), "TVURuDevice");
  a.SetNomeDocumento("  Cupom 12 ");
  EXPECT_EQ(a.GetNomeDocumento(), "Cupom 12");

  a.SetPorta("COM4");
  a.SetParamsString("BAUD=19200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS MAXBANDWIDTH=960");
  a.SetSendBytesCount(32);
  a.SetProcessMessages(false);
  int chamadas = 0;
  a.SetHookEnviaString([&](const AnsiString&) { ++chamadas; });
  // The target needs a real port before the copy, because the bandwidth lives in the back end and
  // the null one would drop the 960.
  b.SetPorta("COM5");
  // Assign copies the line parameters, the pacing, the message flag and the hooks, but neither the
  // port nor the document name. HARDFLOW appears in the copy's text although it was not typed,
  // since RTS/CTS implies it.
  b.Assign(&a);
  EXPECT_EQ(b.GetParamsString(), "BAUD=19200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS HARDFLOW MAXBANDWIDTH=960 SENDBYTESCOUNT=32");
  EXPECT_FALSE(b.GetProcessMessages());
  EXPECT_EQ(b.GetPorta(), "COM5");
  EXPECT_EQ(b.GetNomeDocumento(), "TVURuDevice");
  ASSERT_TRUE(b.GetHookEnviaString());
  b.GetHookEnviaString()("x");
  EXPECT_EQ(chamadas, 1);
}

TEST(BackEnd, DonoPrecisaSerDevice) {
  TStringList outro;
  // The owner is checked during construction, so a wrong or null owner raises before any back end
  // object exists.
  EXPECT_EQ(Mensagem([&] { TVURuDeviceClass c(&outro); }), "Dono de TVURuDeviceClass deve ser TVURuDevice");
  EXPECT_EQ(Mensagem([&] { TVURuDeviceSerial c(nullptr); }), "Dono de TVURuDeviceClass deve ser TVURuDevice");
}

TEST(Hook, CallbacksRecebemTudo) {
  TVURuDevice d;
  std::vector<std::string> chamadas;
  AnsiString enviado;
  d.SetHookAtivar([&](const std::string& p, const std::string& params) { chamadas.push_back("ativar " + p + " " + params); });
  d.SetHookDesativar([&](const std::string& p) { chamadas.push_back("desativar " + p); });
  // Sends are appended, because strings and single bytes arrive through this same callback: byte
  // 10 ends up as the line feed after "abc".
  d.SetHookEnviaString([&](const AnsiString& s) { enviado += s; });
  d.SetPorta("DLL");
  d.SetBaud(19200);
  d.Ativar();
  d.EnviaString("\x1b@abc");
  d.EnviaByte(10);
  d.Desativar();
  // ASSERT stops the test here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[0],
            "ativar DLL BAUD=19200 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0");
  EXPECT_EQ(chamadas[1], "desativar DLL");
  EXPECT_EQ(enviado, "\x1b@abc\n");

  // Without callbacks the port opens, drops what it is sent and reads nothing.
  TVURuDevice vazio;
  vazio.SetPorta("DLL");
  vazio.Ativar();
  vazio.EnviaString("nada");
  EXPECT_EQ(vazio.LeString(50, 3), "");
  vazio.Limpar();
  vazio.Desativar();
}

TEST(Hook, LeituraPorPedacos) {
  struct Caso {
    int numBytes;
    const char* terminador;
    std::vector<std::string> pedacos;
    std::string esperado;
    int chamadas;
  };
  // Traced for the third row: "12" and "34" make the four bytes asked for, so "56" is never
  // requested. In the last row the data so far ends in "4", not in the terminator, so a second
  // piece is fetched.
  const Caso casos[] = {
      {0, "\r", {"123", "45\r"}, "123", 1},        // one byte was wanted: the first piece does
      {10, "\r", {"123", "45\r"}, "12345", 2},     // the terminator ends the read, cut off
      {4, "", {"12", "34", "56"}, "1234", 2},
      {10, "\r", {"12\r34", "5\r"}, "12\r345", 2},  // a terminator inside a piece stays
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    TVURuDevice d;
    std::size_t i = 0;
    std::vector<int> pedidos;
    d.SetHookLeString([&](int n, int, AnsiString& r) {
      pedidos.push_back(n);
      // Once the pieces run out the hook answers empty, so a reader that asks too often shows up
      // in the call count.
      r = i < c.pedacos.size() ? c.pedacos[i++] : "";
    });
    d.SetPorta("DLL");
    d.Ativar();
    EXPECT_EQ(d.LeString(200, c.numBytes, c.terminador), c.esperado);
    EXPECT_EQ(static_cast<int>(pedidos.size()), c.chamadas);
    // A request for 0 bytes reaches the hook as 1.
    EXPECT_EQ(pedidos[0], std::max(c.numBytes, 1));
  }
}

// A read hook that has nothing yet is asked again in short steps until the
// time-out, not in a loop that holds a processor for the whole wait.
TEST(Hook, LeituraVaziaNaoOcupaOProcessador) {
  TVURuDevice d;
  int chamadas = 0;
  d.SetHookLeString([&](int, int, AnsiString& r) {
    ++chamadas;
    r.clear();
  });
  d.SetPorta("DLL");
  d.Ativar();
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(d.LeString(100, 4, ""), "");
  // The lower bound shows that the whole time-out was waited; at most 20 calls in 100 ms means a
  // pause of some 5 ms or more between them on average.
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(100));
  EXPECT_LE(chamadas, 20);
}

TEST(ImprimePos, AvancaLinhasEColunas) {
  TVURuDevice d;
  std::vector<AnsiString> envios;
  d.SetHookEnviaString([&](const AnsiString& s) { envios.push_back(s); });
  d.SetPorta("DLL");
  d.Ativar();
  // From position 0,0 this takes two line feeds and ten spaces in a single send. The column is
  // then 11: the ten skipped plus the one printed.
  d.ImprimePos(2, 10, "A");
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(envios[0], "\n\n          A");
  EXPECT_EQ(d.GetPosImp().X, 2);
  EXPECT_EQ(d.GetPosImp().Y, 11);
  // Row 1 lies above the current row 2 and paper cannot go back, so a form feed starts a new page
  // and one line feed reaches row 1. The carriage return takes the column from 11 back to 0.
  d.ImprimePos(1, 0, "B");
  ASSERT_EQ(envios.size(), 3u);
  EXPECT_EQ(envios[1], "\f");
  EXPECT_EQ(envios[2], "\n\rB");
  EXPECT_EQ(d.GetPosImp().X, 1);
  EXPECT_EQ(d.GetPosImp().Y, 1);
  // A negative row and an empty text both send nothing, not even the movement.
  d.ImprimePos(-1, 0, "C");
  d.ImprimePos(3, 3, "");
  EXPECT_EQ(envios.size(), 3u);
}

TEST(Log, LinhasComHoraEBytesLegiveis) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path pasta = fs::temp_directory_path() / ("quorvi-devlog-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const fs::path log = pasta / "device.log";
  {
    // The inner block ends the device's life before the log is read; the "Destroy" line is written
    // only then.
    TVURuDevice d;
    d.SetArqLOG(log.string());
    EXPECT_TRUE(d.TemArqLog());
    d.SetPorta("NULL");
    d.Ativar();
    d.EnviaString("\x1b@Olá\r\n");
    EXPECT_EQ(Mensagem([&] { d.SetPorta("COM1"); }), "Não é possível mudar a Porta com o Dispositivo Ativo");
  }
  const std::string texto = Ler(log);
  const std::regex linha(R"(-- \d\d/\d\d \d\d:\d\d:\d\d:\d\d\d SetPorta\(NULL\)\r\n)");
  EXPECT_TRUE(std::regex_search(texto, linha)) << texto;
  EXPECT_NE(texto.find("DeduzirTipoPorta(NULL)\r\n"), std::string::npos);
  EXPECT_NE(texto.find("Ativar - Porta Nenhum: NULL\r\n"), std::string::npos);
  // 3000 is the default time-out in milliseconds.
  EXPECT_NE(texto.find("   TVURuDeviceClass.Conectar(NULL, 3000)\r\n"), std::string::npos);
  // Bytes spelled out: ESC, the two bytes of "á" in UTF-8, CR LF.
  EXPECT_NE(texto.find("EnviaString([ESC]@Ol[195][161][CR][LF])\r\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Exception: N\xe3o \xe9 poss\xedvel mudar a Porta com o Dispositivo Ativo\r\n"),
            std::string::npos);  // messages in the ANSI code page
  EXPECT_NE(texto.find(" Destroy\r\n"), std::string::npos);
  fs::remove_all(pasta);
}

TEST(MapaPortas, PadroesESubstituicoes) {
  // The map is shared by the whole process, so it is cleared first, and again at the end so that
  // no other test inherits these entries.
  LimparMapaPortas();
  struct Caso {
    const char *porta, *caminho;
  };
  // Windows numbers start at 1 and Linux ones at 0, so com12 becomes ttyS11 and lpt3 becomes lp2.
  // COM0 has no counterpart and passes unchanged, like any text that is not a port name.
  const Caso padroes[] = {
      {"COM1", "/dev/ttyS0"},   {"com12", "/dev/ttyS11"}, {"\\\\.\\COM10", "/dev/ttyS9"},
      {"LPT1", "/dev/lp0"},     {"lpt3", "/dev/lp2"},     {"COM0", "COM0"},
      {"COMX", "COMX"},         {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"saida.prn", "saida.prn"},
  };
  for (const auto& c : padroes) EXPECT_EQ(CaminhoDispositivoPorta(c.porta), c.caminho) << c.porta;

  TStringList linhas;
  linhas.Add("COM3=/dev/ttyUSB0");
  linhas.Add("lpt1 = /dev/usb/lp0");
  CarregarMapaPortas(linhas);
  EXPECT_EQ(CaminhoDispositivoPorta("COM3"), "/dev/ttyUSB0");
  EXPECT_EQ(CaminhoDispositivoPorta("\\\\.\\com3"), "/dev/ttyUSB0");
  EXPECT_EQ(CaminhoDispositivoPorta("LPT1"), "/dev/usb/lp0");
  EXPECT_EQ(CaminhoDispositivoPorta("COM4"), "/dev/ttyS3");
  DefinirCaminhoPorta("COM3", "");  // back to the default
  EXPECT_EQ(CaminhoDispositivoPorta("COM3"), "/dev/ttyS2");
  LimparMapaPortas();
  EXPECT_EQ(CaminhoDispositivoPorta("LPT1"), "/dev/lp0");
}
