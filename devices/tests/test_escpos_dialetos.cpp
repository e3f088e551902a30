// The other ESC/POS dialects. One sample receipt per dialect goes through the
// printer component to a file port and is compared byte for byte with what the
// makers' command references give for it; then each dialect's own sequences
// (status bits, identification, configuration, logo numbers) as table rows.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DeviceTesteUtil.h"
#include "PosTesteUtil.h"
#include "VURuEscBematech.h"
#include "VURuEscDaruma.h"
#include "VURuEscPosVariantes.h"
#include "VURuPosPrinter.h"

namespace {

// Centred title in bold, a price in expanded print, a Code 128, a QR code, the
// beep, the drawer and the full cut: what a counter receipt asks of a printer.
const char* const kAmostraDialeto =
    "</ce><n>Pão</n>\n"
    "</ae><e>R$ 5,00</e>\n"
    "<code128>AB12</code128>\n"
    "<qrcode>QR</qrcode>\n"
    "</beep></abre_gaveta></corte_total>";

// The same lines for every ESC/POS printer of the Epson family (code page 850:
// the "ã" is C6).
const std::string kEpsonInicio =
    "1B 32 1B 74 02 1B 61 01 1B 21 08 'P' C6 'o' 1B 21 00 0A 1B 61 00 1B 21 20 'R$ 5,00' 1B 21 00 0A ";
// The length byte of the Code 128 is 6, not 4: it counts the code set prefix "{B" along with AB12.
// Dialects that take no code set send 04 and the bare text.
const std::string kEpsonBarras = "1D 77 02 1D 68 32 1D 48 00 1D 6B 49 06 '{BAB12' 0A ";
// Each block carries its own length, low byte first. In the one that stores the data, 05 00 is the
// three bytes 31 50 30 plus the two of "QR", so a longer sample text changes that count too.
const std::string kEpsonQr =
    "1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30 "
    "1D 28 6B 05 00 31 50 30 'QR' 1D 28 6B 03 00 31 51 30 0A ";
// The two pulse times are 32 and C8 in hex, that is 50 and 200.
const std::string kEpsonGaveta = "1B 70 00 32 C8 ";
// Shared by the Bematech and Elgin rows, which switch bold with ESC E and ESC F and expanded print
// with ESC W, where the Epson family packs both into ESC !.
const std::string kBematechTexto =
    "1B 61 01 1B 45 'P' C6 'o' 1B 46 0A 1B 61 00 1B 57 01 'R$ 5,00' 1B 57 00 0A "
    "1D 77 02 1D 68 32 1D 48 00 1D 6B 49 04 'AB12' 0A ";

struct CasoDialeto {
  TVURuPosPrinterModelo Modelo;
  // The name the dialect reports about itself, which need not resemble the enumerator: ppEscVox
  // reports EscElgin.
  const char* ModeloStr;
  // Written as hex pairs with literal text in single quotes; Hx turns it into bytes.
  std::string Esperado;
};

// The rows are put together from the strings above when the program starts, so those must stay
// defined ahead of this table in the same file. An edit to one of them changes every row that uses
// it: kEpsonInicio alone is part of six.
const CasoDialeto kCasosDialeto[] = {
    // Dot-matrix set: no alignment, barcode, QR, beep, drawer or cut: those
    // tags vanish and the codes print as text.
    {ppEscEpsonP2, "EscEpsonP2", "1B 32 1B 47 'P' C6 'o' 1B 48 0A 1B 57 31 'R$ 5,00' 1B 57 30 0A 'AB12' 0A 'QR' 0A"},
    // GS F9 SP 0 puts the firmware in ESC/POS mode; Code 128 without code set;
    // GS k Q for QR; ESC v drawer; ESC w cut.
    {ppEscBematech, "EscBematech",
     "1D F9 20 00 1B 32 1B 74 02 " + kBematechTexto + "1D 6B 51 00 08 00 01 02 00 'QR' 0A " +
         "1B 28 41 04 00 01 02 01 00 1B 76 C8 1B 77"},
    {ppEscVox, "EscElgin",
     "1D F9 20 00 1B 32 1B 74 02 " + kBematechTexto + "1D 6F 00 04 00 02 1D 6B 0B 'L' 'A,' 'QR' 00 0A " +
         "1B 28 41 04 00 01 02 01 00 1B 76 6E C8 1B 77"},
    // On a port that cannot answer the settings record (mode '1') goes in front.
    {ppEscDaruma, "EscDaruma",
     "1B C6 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX1XXXXXXXXX' 1B 32 "
     "1B 6A 01 1B 45 'P' C6 'o' 1B 46 0A 1B 6A 00 1B 57 01 'R$ 5,00' 1B 57 00 0A "
     "1B 62 05 02 32 00 'AB12' 00 0A 1B 81 04 00 04 00 'QR' 0A 07 1B 70 1B 6D"},
    {ppEscDiebold, "EscDiebold",
     kEpsonInicio + "1D 77 02 1D 68 32 1D 48 00 1D 6B 49 04 'AB12' 0A " +
         "1B 28 6B 03 00 31 42 30 1B 28 6B 03 00 31 43 04 1B 28 6B 03 00 31 45 30 "
         "1B 28 6B 05 00 31 50 30 'QR' 1B 28 6B 03 00 31 51 30 0A " +
         "1B 28 41 05 00 61 64 01 32 32 " + kEpsonGaveta + "1D 56 00"},
    {ppCustomPos, "EscCustomPos",
     kEpsonInicio + kEpsonBarras +
         "1D 28 6B 03 00 31 41 00 1D 28 6B 03 00 31 42 04 1D 28 6B 03 00 31 45 00 "
         "1D 28 6B 05 00 31 50 31 'QR' 1D 28 6B 03 00 31 51 31 0A " +
         kEpsonGaveta + "1B 69"},
    {ppEscPosStar, "EscPosStar", kEpsonInicio + kEpsonBarras + kEpsonQr + "1B 1D 07 01 02 05 " + kEpsonGaveta + "1D 56 00"},
    {ppEscZJiang, "EscZJiang",
     kEpsonInicio + kEpsonBarras + "1B 5A 00 'L' 04 02 00 'QR' 0A 1B 42 01 03 " + kEpsonGaveta + "1D 56 01"},
    {ppEscGPrinter, "EscGPrinter", kEpsonInicio + kEpsonBarras + kEpsonQr + "1B 42 01 03 " + kEpsonGaveta + "1D 56 00"},
    {ppEscDatecs, "EscDatecs",
     kEpsonInicio + kEpsonBarras + "1D 53 00 1D 51 06 04 01 02 00 'QR' 0A 07 " + kEpsonGaveta + "1D 56 00"},
};

// Owns a temporary folder for as long as the object lives. Whatever writes into it should have
// closed its files before the object goes.
class PastaDialetos {
 public:
  PastaDialetos() {
    char modelo[] = "/tmp/quorvi-dialeto-XXXXXX";
    // mkdtemp writes the generated name over the X characters, which is why the template is a
    // writable array and not a pointer to a literal.
    fPasta = mkdtemp(modelo);
  }
  ~PastaDialetos() {
    std::error_code ec;
    // The overload with an error code is used because a destructor must not throw; a folder that
    // cannot be removed is simply left behind.
    std::filesystem::remove_all(fPasta, ec);
  }
  std::string Arquivo(const std::string& Nome) const { return fPasta + "/" + Nome; }

 private:
  std::string fPasta;
};

// Prints a text on a file port with a fresh printer of the model and returns
// the bytes that reached the file.
AnsiString ImprimirEmArquivo(TVURuPosPrinterModelo Modelo, const std::string& Texto) {
  // Declared ahead of the printer and so destroyed after it: the folder outlives the port that
  // writes into it.
  PastaDialetos pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  TVURuPosPrinter p;
  p.SetModelo(Modelo);
  p.SetPorta(arquivo);
  p.ColunasFonteNormal = 48;
  p.Ativar();
  p.Imprimir(Texto);
  // The port is closed before the file is read back, so the bytes returned are those of the
  // finished job.
  p.Desativar();
  return AnsiString(Ler(arquivo));
}

// A scripted printer on a port of the given kind, recording what a dialect
// sends straight to the port.
class ImpressoraNaPorta : public ImpressoraRoteirizada {
 public:
  // What the dialect is told about its port. The default, a file, is a kind that gives no answers,
  // so tests that expect a configuration must set another.
  TVURuDeviceType Tipo = dtFile;
  // One entry per call, in order, so a test can check how many direct sends there were as well as
  // their bytes.
  std::vector<AnsiString> Diretos;
  TVURuDeviceType TipoDaPorta() const override { return Tipo; }
  void EnviarDiretoParaPorta(const AnsiString& ABytes) override { Diretos.push_back(ABytes); }
};

}  // namespace

TEST(Dialetos, AmostraDeCupomEmBytesExatos) {
  for (const CasoDialeto& c : kCasosDialeto) {
    SCOPED_TRACE(c.ModeloStr);
    // This printer only supplies the name; the printing below builds its own, so nothing carries
    // over from one row to the next.
    TVURuPosPrinter p;
    p.SetModelo(c.Modelo);
    EXPECT_EQ(p.PosPrinter()->ModeloStr, c.ModeloStr);
    // Both sides are turned into hex text so that a mismatch can be read in the test output.
    EXPECT_EQ(HexDe(ImprimirEmArquivo(c.Modelo, kAmostraDialeto)), HexDe(Hx(c.Esperado)));
  }
}

TEST(Dialetos, SequenciasProprias) {
  // Bytes of a dialect operation after the settings a test row gives.
  struct Caso {
    const char* nome;
    TVURuPosPrinterModelo modelo;
    const char* texto;
    const char* esperado;  // after the first job's initialisation
  } casos[] = {
      {"Bematech Code 128 takes no code set", ppEscBematech, "<code128>ABC</code128>",
       "1D 77 02 1D 68 32 1D 48 00 1D 6B 49 03 'ABC'"},
      {"Bematech drawer 2", ppEscBematech, "<abre_gaveta>2</abre_gaveta>", "1B 80 C8"},
      {"Bematech Code 128 C prints its digits", ppEscBematech, "<code128c>1234</code128c>", "'1234'"},
      {"Elgin one drawer whatever the number", ppEscVox, "<abre_gaveta>2</abre_gaveta>", "1B 76 6E C8"},
      {"Diebold italic", ppEscDiebold, "<i>x</i>", "1B 34 'x' 1B 35"},
      {"CustomPos italic in ESC !", ppCustomPos, "<i>x</i>", "1B 21 40 'x' 1B 21 00"},
      {"CustomPos bold on italic", ppCustomPos, "<i><n>x", "1B 21 40 1B 21 48 'x'"},
      {"CustomPos has no beep", ppCustomPos, "</beep>x", "'x'"},
      {"ZJiang partial cut", ppEscZJiang, "</corte_parcial>", "1D 56 01"},
      {"ZJiang has no page mode", ppEscZJiang, "<mp>x</mp>", "'x'"},
      {"EpsonP2 normal font", ppEscEpsonP2, "</fn>", "0F"},
      {"EpsonP2 centre block unaligned", ppEscEpsonP2, "<ce>ab</ce>", "'ab'"},
      {"Daruma double height", ppEscDaruma, "<a>x</a>", "1B 77 01 'x' 1B 77 00"},
      {"Daruma EAN-13 with text, clamped bars", ppEscDaruma,
       "<barra_mostrar>1</barra_mostrar><barra_largura>9</barra_largura><barra_altura>20</barra_altura>"
       "<ean13>789</ean13>",
       "1B 62 01 05 32 01 '000000000789' 00"},
      {"Daruma stored logo", ppEscDaruma, "</logo>", "16 08 16 09"},
  };
  // Worked through the Daruma EAN-13 row: a bar width of 9 comes out as 05, a height of 20 as 32
  // hex (50), and the code 789 is filled with zeros on the left to twelve digits.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const AnsiString saida = ImprimirEmArquivo(c.modelo, c.texto);
    const AnsiString esperado = Hx(c.esperado);
    // Without this check a short output would make the subtraction below wrap around, and substr
    // would throw instead of giving a readable failure.
    ASSERT_GE(saida.size(), esperado.size()) << HexDe(saida);
    // Only the tail is compared, which keeps the initialisation each dialect sends first out of
    // the rows.
    EXPECT_EQ(HexDe(saida.substr(saida.size() - esperado.size())), HexDe(esperado)) << HexDe(saida);
  }
  // The feed of </corte> stays where no cut command exists.
  TVURuPosPrinter p;
  PastaDialetos pasta;
  p.SetModelo(ppEscEpsonP2);
  p.SetPorta(pasta.Arquivo("corte.txt"));
  // Two lines between receipts give the pair "20 0A" twice after the initialisation: each blank
  // line goes out as a space and a line feed.
  p.LinhasEntreCupons = 2;
  p.Ativar();
  p.Imprimir("</corte>");
  // The port has to be closed by hand here: the folder is declared after the printer, so it is
  // removed while the printer object still exists.
  p.Desativar();
  EXPECT_EQ(HexDe(Ler(pasta.Arquivo("corte.txt"))), "1B 32 20 0A 20 0A");
}

TEST(Dialetos, CodigosDePaginaEColunas) {
  ImpressoraRoteirizada imp;
  TVURuEscBematech bema(&imp);
  struct Caso {
    TVURuPosPaginaCodigo pc;
    // An empty string means that the dialect has no command for that code page, and nothing at all
    // is sent for it.
    const char* esperado;
  } casos[] = {{pc437, "1B 74 03"}, {pc850, "1B 74 02"}, {pc860, "1B 74 04"}, {pcUTF8, "1B 74 08"},
               {pc852, ""},         {pc1252, ""},        {pcNone, ""}};
  for (const auto& c : casos) EXPECT_EQ(HexDe(bema.ComandoPaginaCodigo(c.pc)), HexDe(Hx(c.esperado)));

  // Daruma's condensed font has 57 columns where the normal one has 48.
  TVURuPosPrinter p;
  p.SetModelo(ppEscDaruma);
  // The count is the normal width divided by the font's ratio: 48 / 0.8421 gives 57. The ZJiang
  // figure of 64 corresponds to a ratio of 0.75.
  EXPECT_EQ(p.GetColunasFonteCondensada(), 57);
  p.SetModelo(ppEscZJiang);
  EXPECT_EQ(p.GetColunasFonteCondensada(), 64);
}

TEST(Dialetos, StatusDasRespostas) {
  struct Caso {
    const char* nome;
    // A factory and not a ready object, because a dialect takes its printer in the constructor and
    // each row gets a new printer inside the loop.
    std::function<std::unique_ptr<TVURuPosPrinterClass>(TVURuPosPrinterBase*)> criar;
    // Request bytes mapped to the scripted answer. A request with no entry stands for a printer
    // that keeps silent.
    std::map<AnsiString, AnsiString> respostas;
    // A set bit is not by itself a condition: Elgin's 09 and Daruma's 10 have bits set and mean
    // ready. A short answer, or silence on a needed request, gives stErroLeitura alone.
    TVURuPosPrinterStatus esperado;
  } casos[] = {
      {"Bematech all clear",
       [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscBematech>(o); },
       {{Hx("1D F8 31"), Hx("00 90 00 00 00")}},
       {}},
      {"Bematech printing, off line, paper low, drawer open, cover open",
       [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscBematech>(o); },
       {{Hx("1D F8 31"), Hx("0C 02 00 00 00")}},
       {stImprimindo, stOffLine, stPoucoPapel, stGavetaAberta, stTampaAberta}},
      {"Bematech short answer",
       [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscBematech>(o); },
       {{Hx("1D F8 31"), Hx("00")}},
       {stErroLeitura}},
      {"Elgin ready", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscElgin>(o); },
       {{Hx("05"), Hx("09")}}, {}},
      {"Elgin off line, no paper, drawer open, cover open, paper low",
       [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscElgin>(o); },
       {{Hx("05"), Hx("16")}},
       {stOffLine, stSemPapel, stGavetaAberta, stTampaAberta, stPoucoPapel}},
      {"Elgin silent", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscElgin>(o); }, {}, {stErroLeitura}},
      {"Daruma ready", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscDaruma>(o); },
       {{Hx("05"), Hx("10")}, {Hx("1D 05"), Hx("10")}}, {}},
      {"Daruma both bytes",
       [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscDaruma>(o); },
       {{Hx("05"), Hx("A9")}, {Hx("1D 05"), Hx("CB")}},
       {stImprimindo, stErro, stSemPapel, stTampaAberta, stPoucoPapel, stOffLine, stGavetaAberta}},
      {"Daruma second request silent",
       [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscDaruma>(o); },
       {{Hx("05"), Hx("10")}},
       {stErroLeitura}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ImpressoraRoteirizada imp;
    imp.Respostas = c.respostas;
    auto d = c.criar(&imp);
    TVURuPosPrinterStatus s;
    d->LerStatus(s);
    // The sets are compared whole, so a flag too many fails the row just as one too few does.
    EXPECT_EQ(s.Bits(), c.esperado.Bits());
    // One reading activates the port once, even for Daruma, which needs two requests, and also
    // when nothing answers.
    EXPECT_EQ(imp.Ativacoes, 1);
  }
}

TEST(Dialetos, Identificacao) {
  {
    ImpressoraRoteirizada imp;
    // Model, serial and firmware each have their own request; the guillotine line has none and
    // draws on the answer to the status request, 1D F8 31.
    imp.Respostas = {{Hx("1D F9 27 00"), "MP-4200 TH"}, {Hx("1D F9 27 01"), "123456"},
                     {Hx("1D F9 27 03"), "010"}, {Hx("1D F8 31"), Hx("00 00 04 00 00")}};
    TVURuEscBematech d(&imp);
    EXPECT_EQ(d.LerInfo(), "Modelo=MP-4200 TH\r\nSerial=123456\r\nFirmware=010\r\nGuilhotina=0\r\n");
  }
  {
    ImpressoraRoteirizada imp;
    // Each answer starts with a byte that is not part of the value; ESC E5 has
    // the guillotine in byte 9, the width in byte 12 and the code page in 40.
    AnsiString cfg(40, '0');
    // The array counts from 0 and the byte numbers from 1, so byte 9 is cfg[8]. The '2' in byte 12
    // is a code for the paper width and comes out as 34 columns; a '1' there stands for 52.
    cfg[8] = '1';
    cfg[11] = '2';
    cfg[39] = '8';
    imp.Respostas = {{Hx("1B C7"), ":02.50"}, {Hx("1B C3"), ":700"}, {Hx("1B E5"), cfg}};
    TVURuEscDaruma d(&imp);
    EXPECT_EQ(d.LerInfo(),
              "Fabricante=Daruma\r\nFirmware=02.50\r\nModelo=700\r\nGuilhotina=1\r\nColunas=34\r\nCodPage=8\r\n");
  }
  {
    ImpressoraRoteirizada imp;
    // The model takes more than one answer: 8E sends the dialect on to a further request, and 02
    // 29 is what names the Q3X.
    imp.Respostas = {{Hx("1D 49 03"), "1.02"}, {Hx("1D 49 01"), Hx("8E")}, {Hx("1D 49 FF"), Hx("02 29")},
                     {Hx("1D 49 02"), Hx("02")}};
    TVURuEscCustomPos d(&imp);
    EXPECT_EQ(d.LerInfo(), "Fabricante=CUSTOM\r\nFirmware=1.02\r\nModelo=Q3X\r\nGuilhotina=1\r\n");
    // Assigning replaces the whole script, so firmware and guillotine now go unanswered: the first
    // leaves its key with an empty value, the second drops its line. The one-byte model answer 01
    // cannot be printed and is spelled out as [SOH].
    imp.Respostas = {{Hx("1D 49 01"), "_"}, {Hx("1D 49 05"), Hx("01")}};
    EXPECT_EQ(d.LerInfo(), "Fabricante=CUSTOM\r\nFirmware=\r\nModelo=[SOH]\r\n");
  }
  {
    ImpressoraRoteirizada imp;
    // One answer holds both model and firmware. The leading byte is dropped and the padding
    // between the two is trimmed away, as are the blanks around the serial number.
    imp.Respostas = {{Hx("1B 5A"), "_DPP-250              1.2"}, {Hx("1B 4E"), " 8842 "}};
    TVURuEscDatecs d(&imp);
    EXPECT_EQ(d.LerInfo(), "Fabricante=Datecs\r\nFirmware=1.2\r\nModelo=DPP-250\r\nSerial=8842\r\nGuilhotina=0\r\n");
    // Diebold reports its maker's name and nothing more, even on a printer that has answers
    // scripted.
    TVURuEscDiebold db(&imp);
    EXPECT_EQ(db.LerInfo(), "Fabricante=Diebold\r\n");
  }
}

// Activation on a port that can answer asks for the model and the settings, sends one settings
// record and takes the column count from the printer. File and parallel ports skip all of this and
// carry the record in front of the job.
TEST(Dialetos, DarumaConfiguraNaAtivacao) {
  AnsiString cfg(40, '0');
  cfg[8] = '1';
  // This code makes the columns 52 in the rows that configure; the rows that do not keep the 42
  // set below.
  cfg[11] = '1';
  struct Caso {
    TVURuDeviceType tipo;
    const char* modelo;
    bool configura;
    // The character passed on to ComandoConfiguracao. It follows the model: ":20001" gives '0' and
    // a condensed ratio of 0.75, the other two give '1' and 0.8421. Rows that do not configure
    // hold 0, which is never read.
    char modo;
    int colunas;
    double condensada;
  } casos[] = {
      {dtSerial, ":700", true, '1', 52, 0.8421},
      {dtTCP, ":20001", true, '0', 52, 0.75},
      {dtHook, ":800", true, '1', 52, 0.8421},
      {dtFile, ":800", false, 0, 42, 0.8421},
      {dtParallel, ":800", false, 0, 42, 0.8421},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(NomeDeviceType(c.tipo));
    ImpressoraNaPorta imp;
    imp.Tipo = c.tipo;
    imp.ColunasFonteNormal = 42;
    imp.Respostas = {{Hx("1B C3"), c.modelo}, {Hx("1B E5"), cfg}};
    TVURuEscDaruma d(&imp);
    d.Configurar();
    EXPECT_EQ(d.Configurado(), c.configura);
    EXPECT_EQ(imp.ColunasFonteNormal, c.colunas);
    EXPECT_DOUBLE_EQ(d.RazaoColunaFonte.Condensada, c.condensada);
    if (c.configura) {
      // ASSERT because the next line takes the first entry, which would not exist if nothing had
      // been sent.
      ASSERT_EQ(imp.Diretos.size(), 1u);
      EXPECT_EQ(imp.Diretos[0], TVURuEscDaruma::ComandoConfiguracao(c.modo));
      EXPECT_EQ(HexDe(d.ComandoInicializa()), "1B 32");  // the job needs no settings record now
    } else {
      EXPECT_TRUE(imp.Diretos.empty());
      // With no configuration done beforehand, the record is still part of the initialisation, and
      // in mode '1', whatever the scripted model says.
      EXPECT_EQ(d.ComandoInicializa(), TVURuEscDaruma::ComandoConfiguracao('1') + Hx("1B 32"));
    }
  }
  // A printer that does not answer keeps the station's columns.
  ImpressoraNaPorta mudo;
  mudo.Tipo = dtSerial;
  mudo.ColunasFonteNormal = 42;
  TVURuEscDaruma d(&mudo);
  d.Configurar();
  EXPECT_EQ(mudo.ColunasFonteNormal, 42);
  // The port kind decides this flag, not an answer: the printer stayed silent and still counts as
  // configured.
  EXPECT_TRUE(d.Configurado());
}

TEST(Dialetos, DarumaQrCodeLongo) {
  ImpressoraRoteirizada imp;
  // Valid for a single code: building the command puts the module width back to 4, as the checks
  // below show.
  imp.ConfigQRCode.SetLarguraModulo(3);
  TVURuEscDaruma d(&imp);
  // The length sent is the data plus two, low byte first, and 300 characters are enough to make
  // its high byte non-zero.
  const AnsiString dados(300, 'a');
  // 302 = 2E 01; size 3 as configured for this code; automatic level becomes 'M'.
  EXPECT_EQ(HexDe(d.ComandoQrCode(dados).substr(0, 6)), "1B 81 2E 01 03 4D");
  EXPECT_EQ(imp.ConfigQRCode.LarguraModulo(), 4);
  // Short data keeps the automatic level as 00, and the size is the restored 4. The length 04 is
  // the two characters plus two.
  EXPECT_EQ(HexDe(d.ComandoQrCode("ab")), "1B 81 04 00 04 00 61 62");
  imp.ConfigQRCode.SetErrorLevel(3);
  // A width of 12 comes out as 07, the largest size sent, and error level 3 as 48, the letter 'H'.
  imp.ConfigQRCode.SetLarguraModulo(12);
  EXPECT_EQ(HexDe(d.ComandoQrCode("ab")), "1B 81 04 00 07 48 61 62");
}

TEST(Dialetos, LogosEChavesAceitas) {
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<TVURuPosPrinterClass>(TVURuPosPrinterBase*)> criar;
    // Two key codes, then the horizontal and vertical scale. A scale of 2 sets a bit in the
    // command's last byte: 1 by 1 gives 00, 2 by 1 gives 01 and 2 by 2 gives 03.
    std::uint8_t kc1, kc2, fx, fy;
    // Two digit characters are read as one decimal number, so '1' and '2' select logo 12 (0C), and
    // Diebold limits 42 to 9. The character '1' is not the number 1, which is why CustomPos
    // refuses '1','1' and accepts 1,0.
    const char* logo;  // ComandoLogo, or the message it raises
  } casos[] = {
      {"Bematech logo by key codes", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscBematech>(o); },
       '1', '2', 1, 1, "1C 70 0C 00"},
      {"Bematech key codes not digits", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscBematech>(o); },
       'A', 'B', 2, 2, "1C 70 01 03"},
      {"Bematech legacy digit", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscBematech>(o); }, '7', 0,
       2, 1, "1C 70 07 01"},
      {"Diebold logo number", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscDiebold>(o); }, '0', '4',
       1, 1, "1D 30 39 04"},
      {"Diebold at most 9", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscDiebold>(o); }, '4', '2', 1,
       1, "1D 30 39 09"},
      {"CustomPos graphics refused", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscCustomPos>(o); },
       '1', '1', 1, 1, "Custom apenas aceitas KeyCode1=1, KeyCode2=0"},
      {"CustomPos legacy logo", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscCustomPos>(o); }, 1, 0,
       1, 1, "1C 70 01 00"},
      {"ZJiang", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscZJiang>(o); }, 'A', 'B', 1, 1,
       "EscZJiang apenas aceitas KeyCode1=1, KeyCode2=0"},
      {"Datecs", [](TVURuPosPrinterBase* o) { return std::make_unique<TVURuEscDatecs>(o); }, 'A', 'B', 1, 1,
       "EscDatecs apenas aceitas KeyCode1=1, KeyCode2=0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ImpressoraRoteirizada imp;
    imp.ConfigLogo = {false, c.kc1, c.kc2, c.fx, c.fy};
    auto d = c.criar(&imp);
    AnsiString r;
    const std::string m = Mensagem([&] { r = d->ComandoLogo(); });
    // Mensagem answers "(nada)" when nothing was raised, and only then has r been filled;
    // otherwise the row's text is the expected message.
    if (m == "(nada)")
      EXPECT_EQ(HexDe(r), HexDe(Hx(c.logo)));
    else
      EXPECT_EQ(m, c.logo);
  }

  ImpressoraRoteirizada imp;
  TVURuEscBematech bema(&imp);
  // Erasing has the narrower rule: logo number 2 is refused and only the pair 1,0 passes.
  imp.ConfigLogo.KeyCode1 = 2;
  imp.ConfigLogo.KeyCode2 = 0;
  EXPECT_EQ(Mensagem([&] { bema.ComandoApagarLogo(); }), "Bematech apenas aceitas KeyCode1=1, KeyCode2=0");
  imp.ConfigLogo.KeyCode1 = 1;
  // The logo is erased by storing a blank one over it: a count of 1, a size of 1 by 1 units of 8
  // dots, then the 8 zero bytes of its image.
  EXPECT_EQ(HexDe(bema.ComandoApagarLogo()), "1C 71 01 01 00 01 00 00 00 00 00 00 00 00 00");
  TVURuEscCustomPos custom(&imp);
  // An operation this dialect does not offer raises, so the caller learns of it instead of sending
  // an empty command.
  EXPECT_EQ(Mensagem([&] { custom.ComandoApagarLogo(); }), "Comando ApagarLogo ainda não suportado na CustomPos");
  EXPECT_EQ(Mensagem([&] { custom.ComandoGravarLogoRasterStr("", 0, 0); }),
            "Comando GravarLogoRasterStr ainda não suportado na CustomPos");
}

TEST(Dialetos, ImagensEmColunas) {
  // 8 x 24 dots, all black: one slice of 8 columns, 3 bytes each.
  ImpressoraRoteirizada imp;
  // Eight dots are one byte per row, so 24 rows make 24 bytes, the same total as 8 columns of 3
  // bytes. With every dot black, turning rows into columns leaves the bytes unchanged.
  const AnsiString raster(24, '\xFF');
  // The 08 00 is the number of columns, low byte first, not the number of bytes that follow, which
  // is three times that.
  const std::string fatia = "1B 2A 21 08 00 " + HexDe(AnsiString(24, '\xFF'));
  TVURuEscBematech bema(&imp);
  // The line spacing is changed ahead of the slices and put back by 1B 32 at the end; otherwise
  // the text after an image would keep the tight spacing.
  EXPECT_EQ(HexDe(bema.ComandoImprimirImagemRasterStr(raster, 8, 24)), "1B 33 10 " + fatia + " 0A 1B 32");
  TVURuEscPosStar star(&imp);
  // Star gets the same slice without the line feed that Bematech has after it.
  EXPECT_EQ(HexDe(star.ComandoImprimirImagemRasterStr(raster, 8, 24)), "1B 33 10 " + fatia + " 1B 32");
}
