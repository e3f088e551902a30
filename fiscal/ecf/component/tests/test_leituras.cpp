// The fiscal-memory and MFD readings through the component: lines decoded from
// the printer's code page, files written whole or not at all, the MFD check
// before anything else, the bounds handed to the maker's library, the labels,
// and the cheque's observation on one line.

#include <gtest/gtest.h>

#include <filesystem>

#include "DriverGravador.h"
#include "VURuUtilTexto.h"

namespace {

namespace fs = std::filesystem;

// Runs the component over a recording driver: linhas is what the printer "sends", falhaLeitura
// makes a reading fail, and chamadas keeps each driver call behind the label current at that
// moment, joined by " -> ".
class Leituras : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time out of each other's folder.
    pasta = fs::temp_directory_path() / ("quorvi_ecf_leituras_" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    // CP850: 0x80 is Ç, 0xC7 is Ã, as the printer sends them.
    d().linhas = {"LEITURA DA MEMORIA FISCAL", "DESCRI\x80\xC7O DO TOTALIZADOR"};
    // The MFD operations are refused without this flag, so it is on by default and one test turns
    // it off.
    d().fpMFD = true;
  }
  void TearDown() override { fs::remove_all(pasta); }
  TDriverGravador& d() { return ecf.Driver(); }
  std::string Arq(const std::string& n) const { return (pasta / n).string(); }

  fs::path pasta;
  ComponenteGravador ecf;
};

TEST_F(Leituras, LinhasChegamNoTextoDoProgramaComORotuloSeLivre) {
  struct Caso {
    const char* nome;
    std::function<void(TStringList&)> ler;
    const char* chamada;
  };
  const TDateTime ini = EncodeDate(2026, 3, 1), fim = EncodeDate(2026, 3, 31);
  // The argument types choose the overload: integers for a numbered range, TDateTime for dates. In
  // the labels the simplified flag shows as 0 for false and -1 for true.
  const std::vector<Caso> casos = {
      {"MF por reduções", [&](TStringList& l) { ecf.LeituraMemoriaFiscalSerial(1, 5, l); },
       "LeituraMemoriaFiscalSerial( 1 , 5 , Linhas ,0 ) -> LeituraMemoriaFiscalSerial(1,5)"},
      {"MF por datas", [&](TStringList& l) { ecf.LeituraMemoriaFiscalSerial(ini, fim, l, true); },
       "LeituraMemoriaFiscalSerial( 01/03/2026 , 31/03/2026 , Linhas ,-1 ) -> LeituraMemoriaFiscalSerial(datas)"},
      {"MFD por COO", [&](TStringList& l) { ecf.LeituraMFDSerial(15, 2300, l); },
       "LeituraMFDSerial( 15 , 2300 , Linhas)  -> LeituraMFDSerial(15,2300)"},
      {"MFD por datas", [&](TStringList& l) { ecf.LeituraMFDSerial(ini, fim, l); },
       "LeituraMFDSerial( 01/03/2026 , 31/03/2026 , Linhas)  -> LeituraMFDSerial(datas)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // With an empty label the method writes its own; a label set by the caller, here "Menu
    // Fiscal", has to survive the call.
    for (bool rotulado : {false, true}) {
      d().chamadas.clear();
      ecf.SetComandoLOG(rotulado ? "Menu Fiscal" : "");
      TStringList l;
      // This line must still come first afterwards: a reading appends to the caller's list and
      // doesn't clear it.
      l.Add("antes");
      c.ler(l);
      EXPECT_EQ(l.Lines,
                (std::vector<std::string>{"antes", "LEITURA DA MEMORIA FISCAL", "DESCRIÇÃO DO TOTALIZADOR"}));
      ASSERT_EQ(d().chamadas.size(), 1u);
      const std::string esperada = c.chamada;
      // Everything before the first " -> " is swapped for the caller's label. The MFD labels end
      // in a blank of their own, which goes away with them.
      EXPECT_EQ(d().chamadas[0],
                rotulado ? "Menu Fiscal" + esperada.substr(esperada.find(" -> ")) : esperada);
    }
  }
}

TEST_F(Leituras, ArquivoGravadoInteiroOuNaoGravado) {
  const std::string nome = Arq("mf.txt");
  // The file exists beforehand, so the comparison also shows that nothing of the old text remains.
  std::ofstream(nome, std::ios::binary) << "conteudo anterior";
  ecf.LeituraMemoriaFiscalSerial(1, 5, nome);
  // The station's ANSI code page, CR LF line ends, the old content replaced.
  EXPECT_EQ(LerArquivo(nome), "LEITURA DA MEMORIA FISCAL\r\nDESCRI\xC7\xC3O DO TOTALIZADOR\r\n");
  // The file overload's label stays while its list overload reads.
  EXPECT_EQ(d().chamadas, std::vector<std::string>{"LeituraMemoriaFiscalSerial( 1 , 5 , " + nome +
                                                   " ,0 ) -> LeituraMemoriaFiscalSerial(1,5)"});

  const std::string mfd = Arq("mfd.txt");
  ecf.LeituraMFDSerial(15, 2300, mfd);
  // Both readings are answered from the same linhas, so the two files have to match byte for byte.
  EXPECT_EQ(LerArquivo(mfd), LerArquivo(nome));

  d().falhaLeitura = "Erro de leitura da MF";
  // The old text is put back to show that a failing reading leaves an existing file as it was;
  // opening the file before reading would already have emptied it.
  std::ofstream(nome, std::ios::binary | std::ios::trunc) << "conteudo anterior";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.LeituraMemoriaFiscalSerial(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), nome); }),
            "Erro de leitura da MF");
  EXPECT_EQ(LerArquivo(nome), "conteudo anterior");
}

TEST_F(Leituras, SemMFDRecusaAntesDoRotuloEDoArquivo) {
  d().fpMFD = false;
  ecf.SetComandoLOG("");
  const std::string nome = Arq("mfd.txt");
  // Every operation that needs the MFD, by number, by date, to a list and through the maker's
  // library. None may set the label, create the file or reach the driver before the refusal.
  const std::vector<std::function<void()>> operacoes = {
      [&] { ecf.LeituraMFDSerial(1, 2, nome); },
      [&] {
        TStringList l;
        ecf.LeituraMFDSerial(1, 2, l);
      },
      [&] { ecf.LeituraMFDSerial(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 2), nome); },
      [&] { ecf.EspelhoMFD_DLL(1, 2, nome); },
      [&] { ecf.ArquivoMFD_DLL(1, 2, nome); },
      [&] { ecf.ArquivoMF_Binario_DLL(nome); },
      [&] { ecf.ArquivoMFD_Binario_DLL(nome, 1, 2); },
  };
  for (std::size_t i = 0; i < operacoes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ErroDe<EVURuECFErro>(operacoes[i]), "ECF Gravador não é MFD");
    EXPECT_FALSE(fs::exists(nome));
    EXPECT_EQ(ecf.GetComandoLOG(), "");
  }
  // Checked once after the loop, since a call from any of the operations would have stayed in the
  // record.
  EXPECT_TRUE(d().chamadas.empty());
  // The fiscal memory needs no MFD.
  TStringList l;
  EXPECT_NO_THROW(ecf.LeituraMemoriaFiscalSerial(1, 2, l));
}

TEST_F(Leituras, BinarioDaMFDComOsLimitesQueABibliotecaEspera) {
  // The overload decides the type handed down: 0 for the whole memory with empty bounds, 1 for
  // dates as ddmmyyyy, 2 for a numbered range padded to six digits, so 15 becomes 000015.
  ecf.ArquivoMFD_Binario_DLL("mfd.bin");
  ecf.ArquivoMFD_Binario_DLL("mfd.bin", EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31));
  ecf.ArquivoMFD_Binario_DLL("mfd.bin", 15, 2300);
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{
                              "ArquivoMFD_Binario_DLL( mfd.bin ) "
                              " -> ArquivoMFD_Binario_DLL(0,mfd.bin,,)",
                              "ArquivoMFD_Binario_DLL( mfd.bin, 01032026, 31032026 ) "
                              " -> ArquivoMFD_Binario_DLL(1,mfd.bin,01032026,31032026)",
                              "ArquivoMFD_Binario_DLL( mfd.bin, 000015, 002300 ) "
                              " -> ArquivoMFD_Binario_DLL(2,mfd.bin,000015,002300)",
                          }));
}

TEST_F(Leituras, LeituraImpressaEChequeComARotuloEArgumentosPreparados) {
  ecf.LeituraMemoriaFiscal(3, 9, true);
  // Halves to even at the cent; the observation on one line without its blanks.
  ecf.ImprimeCheque("001", 10.125, "FORNECEDOR", "SAO PAULO", EncodeDate(2026, 3, 10), "PAGAR\r\nEM DIA\n  ");
  EXPECT_EQ(d().chamadas,
            (std::vector<std::string>{
                "LeituraMemoriaFiscal( 3 , 9 ,-1 ) -> LeituraMemoriaFiscal(3,9)",
                "ImprimeCheque( 001 , 10,12 , FORNECEDOR , SAO PAULO , 10/03/2026 , PAGAREM DIA ) -> "
                "ImprimeCheque(001,10,12,PAGAREM DIA)",
            }));
}

}  // namespace
