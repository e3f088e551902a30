// The Epson fiscal-memory and detail-memory readings: in blocks over the
// scripted line, and the files the fake InterfaceEpson.dll makes, with the
// port handed to it and taken back.

#include <gtest/gtest.h>

#include <filesystem>

#include "EpsonTeste.h"
#include "FakeECFLib.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace epson_teste::memoria {

using P = std::vector<std::string>;

// Copies the list out in order, so that one EXPECT_EQ can check both the number of lines and their
// contents.
std::vector<std::string> Linhas(const TStringList& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}

using EpsonMemoriaSerial = EpsonPty;

TEST_F(EpsonMemoriaSerial, LeituraDaMemoriaFiscalEmTresBlocos) {
  Ativar();
  // The last field of each block is the continuation flag, not a line of the report. "S" makes the
  // driver ask for another block with 0910/000C, and "N" ends the loop. Here one opening request
  // and two continuations give four lines.
  imp.Define("0910/0008", {{"REDUCAO 1", "REDUCAO 2", "S"}});
  imp.Sequencia("0910/000C", {Resp{{"REDUCAO 3", "S"}}, Resp{{"REDUCAO 4", "N"}}});
  TStringList l;
  // A line from before the call must be gone afterwards: the reading replaces the contents of the
  // list and does not append to them.
  l.Add("antiga");
  d->LeituraMemoriaFiscalSerial(1, 5, l, false);
  EXPECT_EQ(Linhas(l), (P{"REDUCAO 1", "REDUCAO 2", "REDUCAO 3", "REDUCAO 4"}));
  EXPECT_EQ(imp.Comandos(), (P{"0910/0008", "0910/000C", "0910/000C"}));
  // Each continuation repeats the range of the opening request. Reductions fill the first two
  // parameters, and the two date parameters stay empty but are still sent.
  for (const auto& p : imp.Pedidos()) EXPECT_EQ(p.params, (P{"1", "5", "", ""}));
}

// A block the printer refuses on the way: the reading fails instead of
// coming back cut short as if whole.
TEST_F(EpsonMemoriaSerial, SegundoBlocoRecusadoLevantaESemLinhas) {
  Ativar();
  imp.Define("0910/000B", {{"DIA 1", "S"}});
  imp.Define("0910/000F", Resp{{}, "0809"});
  TStringList l;
  try {
    // A try block stands here because the test also reads the Retorno field of the exception, not
    // just its message.
    d->LeituraMemoriaFiscalSerial(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), l, true);
    ADD_FAILURE() << "aceito";
  } catch (const EVURuECFEpsonRecusa& e) {
    EXPECT_EQ(e.Retorno, "0809");
  }
  // The first block did deliver "DIA 1", yet the caller's list holds nothing after the refusal, so
  // a partial reading cannot be taken for a full one.
  EXPECT_EQ(l.Count(), 0);
  // A date range uses the other two parameters, as day, month and year without separators, and
  // leaves the reduction pair empty.
  EXPECT_EQ(imp.Pedidos()[0].params, (P{"", "", "01122026", "18122026"}));
}

TEST_F(EpsonMemoriaSerial, LeituraXSerialELeiturasImpressas) {
  Ativar();
  // In this reply the flag is the second field and the report lines follow it, unlike the
  // fiscal-memory blocks, where it comes last. The continuation is 0802/0003.
  imp.Define("0802/0001", {{"", "S", "LINHA A", "LINHA B"}});
  imp.Define("0802/0003", {{"", "N", "LINHA C"}});
  TStringList l;
  d->LeituraXSerial(l);
  EXPECT_EQ(Linhas(l), (P{"LINHA A", "LINHA B", "LINHA C"}));
  // Drops the requests of the X reading, so that the count of two below covers only the printed
  // readings.
  imp.Limpar();
  d->LeituraMemoriaFiscal(3, 7, true);
  d->LeituraMemoriaFiscal(EncodeDate(2026, 1, 2), EncodeDate(2026, 2, 3), false);
  const auto p = imp.Pedidos();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].comando, "0910/0002");
  EXPECT_EQ(p[0].params, (P{"3", "7", "", ""}));
  EXPECT_EQ(p[1].comando, "0910/0001");
  EXPECT_EQ(p[1].params, (P{"", "", "02012026", "03022026"}));
}

// ---- Files through the library, on a library port ----

class EpsonArquivos : public ::testing::Test {
 protected:
  // The library answers must be scripted before Ativar, because on the "DLL" port activation
  // itself goes through the library. The process id in the folder name keeps test runs in parallel
  // out of each other's files.
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi-epson-mfd-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    d = std::make_unique<TVURuECFEpson>(&dono);
    dono.device.SetPorta("DLL");
    d->SetPathDLL(QUORVI_FAKE_ECF_EPSON_DIR);
    d->IntervaloAposComando = 0;
    for (const char* f : {"EPSON_Serial_Abrir_Porta", "EPSON_Serial_Fechar_Porta", "EPSON_Config_Habilita_EAD",
                          "EPSON_Obter_Dados_MF_MFD", "EPSON_Obter_Arquivo_Binario_MF",
                          "EPSON_Obter_Arquivo_Binario_MFD", "EPSON_Obter_Arquivos_Binarios"})
      fake.Responder(f, 0);
    // The third and fourth groups of four digits are the printer and fiscal status, the fifth is
    // the return code, and the fields start after "|:|". The empty fields hold positions: "S" and
    // "N" are fields 5 and 15, so removing a bar would shift them.
    fake.Responder("EPSON_Send_From_FileEXX", 0, "0000" "0000" "0000" "C000" "0000|:|52|2|||S||||||||||N");
    d->Ativar();
    // Forgets the calls made by activation, since the tests compare the whole call list from their
    // own first call. The answers of the file functions are then scripted again.
    fake.Limpar();
    for (const char* f : {"EPSON_Obter_Dados_MF_MFD", "EPSON_Obter_Arquivo_Binario_MF",
                          "EPSON_Obter_Arquivo_Binario_MFD", "EPSON_Obter_Arquivos_Binarios"})
      fake.Responder(f, 0);
  }
  void TearDown() override {
    // The driver goes before the folder that its working files are written to.
    d.reset();
    fs::remove_all(pasta);
  }
  std::string Em(const std::string& Nome) { return (pasta / Nome).string(); }

  FakeECFLib fake{QUORVI_FAKE_ECF_EPSON_DIR, "InterfaceEpson.dll"};
  DonoComPorta dono;
  // The driver keeps company with dono, whose address it was given, so it is declared after it:
  // members are destroyed in reverse order.
  std::unique_ptr<TVURuECFEpson> d;
  fs::path pasta;
};

TEST_F(EpsonArquivos, EspelhoComMascaraDosDocumentosCopiadoSobreOAlvo) {
  fake.Arquivo("EPSON_Obter_Dados_MF_MFD", "ESPELHO DA MFD\r\n");
  const std::string alvo = Em("espelho.txt");
  // The target exists beforehand, which proves that the copy overwrites it.
  EscreverArquivo(alvo, "antigo");
  d->EspelhoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), alvo, TVURuECFTipoDocumentoSet{docTodos});
  d->EspelhoMFD_DLL(10, 20, alvo, TVURuECFTipoDocumentoSet{docCF, docRZ});
  const std::string p = Em("VURu");
  // Dates go with selector 0, and the COO numbers with selector 2, padded to six digits. The
  // document set becomes a bit mask: docTodos gives 65535, all sixteen bits, while docCF with
  // docRZ gives 3. The last argument is a base path in the target's folder, and the working file
  // adds "_ESP.txt" to it.
  EXPECT_EQ(fake.Chamadas(), (P{"EPSON_Obter_Dados_MF_MFD|01122026|18122026|0|65535|0|0|" + p,
                                "EPSON_Obter_Dados_MF_MFD|000010|000020|2|3|0|0|" + p}));
  EXPECT_EQ(LerArquivo(alvo), "ESPELHO DA MFD\r\n");
  EXPECT_TRUE(fs::exists(p + "_ESP.txt")) << "o arquivo de trabalho fica na pasta";
}

TEST_F(EpsonArquivos, ArquivoFiscalPorDataEPorReducao) {
  fake.Arquivo("EPSON_Obter_Dados_MF_MFD", "CAT52");
  const std::string alvo = Em("fiscal.txt");
  d->ArquivoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 2), alvo, {docTodos}, finSintegra);
  d->ArquivoMFD_DLL(3, 9, alvo, {docTodos}, finNFPTDM, tpcCRZ);
  const std::string p = Em("VURu");
  // Reductions take selector 1 and four digits, not the six used for COO. The mask stays 0 even
  // with docTodos; the purpose of the file decides the two numbers before the path, 3 and 127 for
  // finSintegra, 11 and 0 for finNFPTDM.
  EXPECT_EQ(fake.Chamadas(), (P{"EPSON_Obter_Dados_MF_MFD|01122026|02122026|0|0|3|127|" + p,
                                "EPSON_Obter_Dados_MF_MFD|0003|0009|1|0|11|0|" + p}));
  EXPECT_EQ(LerArquivo(alvo), "CAT52");
}

TEST_F(EpsonArquivos, SemArquivoDeTrabalhoEContadorDeCOORecusados) {
  const std::string alvo = Em("nada.txt");
  // The function returns 0 but no file was scripted, so success is judged by the working file as
  // well as by the return code.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EspelhoMFD_DLL(1, 2, alvo, {docTodos}); }),
            "Erro na execução de EPSON_Obter_Dados_MF_MFD.\r\nArquivo: \"" + Em("VURu") + "_ESP.txt\" não gerado");
  fake.Limpar();
  // The counter type is refused before the library is touched, which the empty call list below
  // confirms.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMFD_DLL(1, 2, alvo, {docTodos}, finMFD, tpcCOO); }),
            "Função não suportada pelo modelo de ECF utilizado");
  EXPECT_TRUE(fake.Chamadas().empty());
  EXPECT_FALSE(fs::exists(alvo));
}

TEST_F(EpsonArquivos, ImagensBinariasDaMFEDaMFD) {
  // Each function writes different contents, so the target file tells which of them was used.
  fake.Arquivo("EPSON_Obter_Arquivo_Binario_MF", "MF-IMG");
  fake.Arquivo("EPSON_Obter_Arquivo_Binario_MFD", "MFD-TODA");
  fake.Arquivo("EPSON_Obter_Arquivos_Binarios", "MFD-FAIXA");
  d->ArquivoMF_Binario_DLL(Em("mf.bin"));
  d->ArquivoMFD_Binario_DLL(tdmfdTotal, Em("mfd.bin"), "", "");
  EXPECT_EQ(LerArquivo(Em("mf.bin")), "MF-IMG");
  EXPECT_EQ(LerArquivo(Em("mfd.bin")), "MFD-TODA");
  d->ArquivoMFD_Binario_DLL(tdmfdCOO, Em("faixa.bin"), "10", "20");
  EXPECT_EQ(LerArquivo(Em("faixa.bin")), "MFD-FAIXA");
  // A COO range uses a third function that takes two paths, one for each image. MF.bin is placed
  // beside the target and is not the mf.bin made above where file names are case-sensitive.
  EXPECT_EQ(fake.Chamadas().back(),
            "EPSON_Obter_Arquivos_Binarios|10|20|2|" + Em("MF.bin") + "|" + Em("faixa.bin"));

  fake.Limpar();
  // The successful call above left mf.bin in place. The failing call must also remove that file,
  // while the driver stays active.
  fake.Responder("EPSON_Obter_Arquivo_Binario_MF", 4);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(Em("mf.bin")); }),
            "Erro ao executar EPSON_Obter_Arquivo_Binario_MF.\r\nCod.: 4");
  EXPECT_FALSE(fs::exists(Em("mf.bin"))) << "a imagem antiga ficou como se fosse nova";
  EXPECT_TRUE(d->GetAtivo());
}

// ---- The port handed over by a serial driver ----

class EpsonPortaEntregue : public EpsonPty {
 protected:
  // The base fixture comes first because it creates the driver configured here. The open and close
  // functions need answers even on a serial driver, since the library opens the port itself while
  // it makes the file.
  void SetUp() override {
    EpsonPty::SetUp();
    d->SetPathDLL(QUORVI_FAKE_ECF_EPSON_DIR);
    pasta = fs::temp_directory_path() / ("quorvi-epson-porta-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    for (const char* f : {"EPSON_Serial_Abrir_Porta", "EPSON_Serial_Fechar_Porta", "EPSON_Config_Habilita_EAD"})
      fake.Responder(f, 0);
  }
  void TearDown() override {
    EpsonPty::TearDown();
    fs::remove_all(pasta);
  }
  FakeECFLib fake{QUORVI_FAKE_ECF_EPSON_DIR, "InterfaceEpson.dll"};
  fs::path pasta;
};

TEST_F(EpsonPortaEntregue, DriverAtivoDepoisDoSucessoEDaFalha) {
  Ativar();
  // Answers for one function are used in the order they were added: the first mirror call gets 0
  // and the second gets 7.
  fake.Responder("EPSON_Obter_Dados_MF_MFD", 0);
  fake.Responder("EPSON_Obter_Dados_MF_MFD", 7);
  fake.Arquivo("EPSON_Obter_Dados_MF_MFD", "X");
  const std::string alvo = (pasta / "e.txt").string();
  // The library is given a port number, not a path, so /dev/pts/4 would be passed as "4".
  const std::string porta = FiltrarDigitos(pty.Caminho());
  d->EspelhoMFD_DLL(1, 2, alvo, {docTodos});
  EXPECT_TRUE(d->GetAtivo());
  // Use of the library ends with the call, and later commands go over the serial line again.
  EXPECT_FALSE(d->UsarDLL());
  auto chamadas = fake.Chamadas();
  // Opening comes first and closing last. The two calls between them are counted but not compared.
  ASSERT_EQ(chamadas.size(), 4u);
  EXPECT_EQ(chamadas[0], "EPSON_Serial_Abrir_Porta|38400|" + porta);
  EXPECT_EQ(chamadas[3], "EPSON_Serial_Fechar_Porta");
  // The printer answers the driver again after the hand-over.
  imp.Define("0708", {{"S"}});
  EXPECT_TRUE(d->GetGavetaAberta());

  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EspelhoMFD_DLL(1, 2, alvo, {docTodos}); }),
            "Erro ao executar EPSON_Obter_Dados_MF_MFD.\r\nCod.: 7");
  EXPECT_TRUE(d->GetAtivo());
  // The port is closed on the error path too; otherwise the driver could not resume the line.
  EXPECT_EQ(fake.Chamadas().back(), "EPSON_Serial_Fechar_Porta");
}

}  // namespace epson_teste::memoria
