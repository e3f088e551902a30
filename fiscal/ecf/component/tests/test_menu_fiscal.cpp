// The fiscal menu's operations through the component, over a driver that
// answers the readings from fixtures and writes the makers' files: the printed
// readings with their ranges, the signed files verified with the openssl tool,
// the binary files with their EAD line beside them, and the four reports golden
// at 48 columns, with the grand-total check where they run it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EcfTeste.h"
#include "VURuAAC.h"
#include "VURuECF.h"
#include "VURuECFMenuFiscal.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"

namespace {

namespace fs = std::filesystem;

// What the printer's readings give, as it sends them (code page 850: 0x80 is Ç).
const char* const kLeituraMF[] = {"LEITURA DA MEMORIA FISCAL", "REDU\x80\xC7O 0010 A 0020"};
// Written by the driver in place of the maker's library. It ends in CR LF, so a signature appended
// to it starts on a line of its own.
const char kArquivoLib[] = "E01BE0001 MF COTEPE\r\nE14LINHA DO DOCUMENTO\r\n";
// Holds a NUL byte in the middle, so it has to be used with its length, sizeof minus the final
// NUL; taken as a C string it would end after "MF".
const char kBinario[] = "\x01\x02MF\x00\xFF binario\r\n";

// Stands in for the printer below the real component. Each override that matters to a test records
// its call in chamadas with the arguments as text, then answers from the constants above or writes
// them to the named file, so a test can compare both what was asked and what came out.
class TDriverMenuFiscal : public TVURuECFClass {
 public:
  // "BE" is the maker code that opens the CAT52 file names, and the code page is what lets the
  // component turn 0x80 into Ç.
  explicit TDriverMenuFiscal(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "Fixtures";
    fpRFDID = "BE";
    fpMFD = true;
    PaginaDeCodigo = 850;
  }
  // Only the flag changes; no port is opened.
  void Ativar() override { fpAtivo = true; }
  void Desativar() override { fpAtivo = false; }
  // Always free, so no operation is refused because of the printer's state.
  TVURuECFEstado GetEstado() override { return fpEstado = estLivre; }
  // Recorded, unlike the grand total below, because the tests count how often the serial is read:
  // once for a grand-total check and once more when a report opens with an auxiliary file
  // attached.
  std::string GetNumSerie() override {
    Grava("NumSerie");
    return "BE0001";
  }
  // Equals the value MenuFiscalAAC stores for this serial, so the grand-total check passes there.
  double GetGrandeTotal() override { return 1000; }

  void LeituraX() override { Grava("LeituraX"); }
  // In the recorded text S stands for the simplified reading and C for the complete one.
  void LeituraMemoriaFiscal(int Ini, int Fim, bool Simpl) override {
    Grava("LMF(" + IntToStr(Ini) + "," + IntToStr(Fim) + "," + (Simpl ? "S" : "C") + ")");
  }
  void LeituraMemoriaFiscal(TDateTime Ini, TDateTime Fim, bool Simpl) override {
    Grava("LMF(" + DateToStr(Ini) + "," + DateToStr(Fim) + "," + (Simpl ? "S" : "C") + ")");
  }
  void LeituraMemoriaFiscalSerial(int Ini, int Fim, TStringList& Linhas, bool Simpl) override {
    // Recorded before answering, so a reading that fails still shows in chamadas.
    Grava("LMFSerial(" + IntToStr(Ini) + "," + IntToStr(Fim) + "," + (Simpl ? "S" : "C") + ")");
    Responde(Linhas);
  }
  void LeituraMemoriaFiscalSerial(TDateTime Ini, TDateTime Fim, TStringList& Linhas, bool Simpl) override {
    Grava("LMFSerial(" + DateToStr(Ini) + "," + DateToStr(Fim) + "," + (Simpl ? "S" : "C") + ")");
    Responde(Linhas);
  }
  void EspelhoMFD_DLL(int Ini, int Fim, const AnsiString& Nome, TVURuECFTipoDocumentoSet Docs) override {
    Escreve("EspelhoMFD(" + IntToStr(Ini) + "," + IntToStr(Fim) + "," + Todos(Docs) + ")", Nome);
  }
  void EspelhoMFD_DLL(TDateTime Ini, TDateTime Fim, const AnsiString& Nome, TVURuECFTipoDocumentoSet Docs) override {
    Escreve("EspelhoMFD(" + DateToStr(Ini) + "," + DateToStr(Fim) + "," + Todos(Docs) + ")", Nome);
  }
  // Only this numbered overload has a counter type, and it tells two callers apart: the
  // fiscal-memory file asks by CRZ and the MFD file by COO.
  void ArquivoMFD_DLL(int Ini, int Fim, const AnsiString& Nome, TVURuECFTipoDocumentoSet Docs,
                      TVURuECFFinalizaArqMFD Fin, TVURuECFTipoContador Tipo) override {
    Escreve("ArquivoMFD(" + IntToStr(Ini) + "," + IntToStr(Fim) + "," + Todos(Docs) + "," + Finalidade(Fin) + "," +
                (Tipo == tpcCRZ ? "CRZ" : "COO") + ")",
            Nome);
  }
  void ArquivoMFD_DLL(TDateTime Ini, TDateTime Fim, const AnsiString& Nome, TVURuECFTipoDocumentoSet Docs,
                      TVURuECFFinalizaArqMFD Fin) override {
    Escreve("ArquivoMFD(" + DateToStr(Ini) + "," + DateToStr(Fim) + "," + Todos(Docs) + "," + Finalidade(Fin) + ")",
            Nome);
  }
  void ArquivoMF_Binario_DLL(const AnsiString& Nome) override {
    Grava("ArquivoMF_Binario");
    // With gravaBinario off the call returns normally but leaves no file, which the component can
    // notice only by looking for the file afterwards.
    if (gravaBinario) std::ofstream(Nome, std::ios::binary) << std::string(kBinario, sizeof kBinario - 1);
  }
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& Nome, const AnsiString& Ini,
                              const AnsiString& Fim) override {
    // The bounds arrive as text already formatted by the component, so they are recorded as they
    // come; for the whole memory both are empty.
    Grava("ArquivoMFD_Binario(" + IntToStr(Tipo) + "," + Ini + "," + Fim + ")");
    if (gravaBinario) std::ofstream(Nome, std::ios::binary) << std::string(kBinario, sizeof kBinario - 1);
  }
  // The management report as the component hands it over, before any tag is
  // translated.
  void AbreRelatorioGerencial(int Indice) override { Grava("AbreRG(" + IntToStr(Indice) + ")"); }
  void FechaRelatorio() override {}
  void ImprimeViasRelatorioGerencial(TStringList& Relatorio, int Vias, int Indice) override {
    Grava("RG(" + IntToStr(Vias) + "," + IntToStr(Indice) + ")");
    // A copy of the lines, since the list belongs to the caller. Each report replaces the one
    // before it.
    relatorio = Relatorio.Lines;
  }

  std::vector<std::string> chamadas;
  std::vector<std::string> relatorio;
  std::string falha;  // the readings and files fail with it when set
  bool gravaBinario = true;

 private:
  // True only for the set that holds docTodos and nothing else; any other set is recorded as
  // "outros".
  static std::string Todos(TVURuECFTipoDocumentoSet Docs) {
    return Docs == TVURuECFTipoDocumentoSet{docTodos} ? "todos" : "outros";
  }
  // A purpose without a name here is recorded by its number, so an unexpected one still shows in a
  // failed comparison.
  static std::string Finalidade(TVURuECFFinalizaArqMFD f) {
    return f == finMF ? "MF" : f == finMFD ? "MFD" : f == finNFPTDM ? "NFPTDM" : IntToStr(f);
  }
  void Grava(const std::string& c) { chamadas.push_back(c); }
  void Responde(TStringList& Linhas) {
    // Throws before the first line is added, so the caller's list stays as it was.
    if (!falha.empty()) throw EVURuECFErro(falha);
    for (const char* l : kLeituraMF) Linhas.Add(l);
  }
  void Escreve(const std::string& c, const std::string& Nome) {
    Grava(c);
    // Throws before the file is opened, so a failure leaves no file, not even an empty one.
    if (!falha.empty()) throw EVURuECFErro(falha);
    std::ofstream(Nome, std::ios::binary) << kArquivoLib;
  }
};

// Puts the fixture driver into the component, so the tests go through the real menu methods.
class ComponenteMenuFiscal : public TVURuECF {
 public:
  ComponenteMenuFiscal() {
    // The driver already there is destroyed before the new one is built with this component as its
    // owner.
    fsECF.reset();
    fsECF = std::make_unique<TDriverMenuFiscal>(this);
    fsModelo = ecfBematech;
    SetPorta("COM1");
  }
  // The cast holds because the constructor placed this driver and no test changes the model
  // afterwards.
  TDriverMenuFiscal& Driver() { return static_cast<TDriverMenuFiscal&>(*fsECF); }
};

// Runs a shell command with its output thrown away; 0 means that it succeeded.
int Rodar(const std::string& c) { return std::system((c + " >/dev/null 2>&1").c_str()); }

// Shares one folder and one RSA key pair among the tests of a suite and gives each test a new
// component. The helpers check a signature from outside the program, with the openssl tool and the
// public key.
class MenuFiscal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta = fs::temp_directory_path() / ("quorvi_menu_fiscal_" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    // The key size fixes the offsets used below: 1024 bits sign to 128 bytes, which are 256
    // hexadecimal digits.
    ASSERT_EQ(Rodar("openssl genrsa -out " + Arq("chave.pem") + " 1024"), 0);
    ASSERT_EQ(Rodar("openssl rsa -in " + Arq("chave.pem") + " -pubout -out " + Arq("chave.pub")), 0);
    chave = LerArquivo(Arq("chave.pem"));
  }
  static void TearDownTestSuite() { fs::remove_all(pasta); }
  void SetUp() override {
    // The component asks for the private key through this event when it signs. The key is a static
    // member, so the lambda needs no capture.
    ecf.OnPAFGetKeyRSA = [](AnsiString& c) { c = chave; };
    // Everything but the key pair goes, so that a file left by an earlier test can't pass for one
    // this test should have written.
    for (const auto& e : fs::directory_iterator(pasta))
      if (e.path().extension() != ".pem" && e.path().extension() != ".pub") fs::remove_all(e.path());
  }
  static std::string Arq(const std::string& n) { return (pasta / n).string(); }
  TDriverMenuFiscal& d() { return ecf.Driver(); }

  // A text file whose last line is "EAD" and the signature of everything before
  // it: the content before the line, verified with the public key.
  static std::string ConteudoAssinado(const std::string& nome) {
    const std::string t = LerArquivo(nome);
    // 259 is 3 for "EAD" plus 256 digits, with no line end after them. The two texts in
    // parentheses make a failed comparison say whether the line is missing or the signature is
    // wrong.
    if (t.size() < 259 || t.compare(t.size() - 259, 3, "EAD") != 0) return "(sem EAD)";
    const std::string dados = t.substr(0, t.size() - 259);
    return Verifica(dados, t.substr(t.size() - 256)) ? dados : "(assinatura não confere)";
  }
  static bool Verifica(const std::string& dados, const std::string& hexa) {
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete on disk before openssl reads them. Binary mode keeps the CR LF bytes exactly as
    // they were signed.
    std::ofstream(Arq("dados.bin"), std::ios::binary | std::ios::trunc) << dados;
    std::ofstream(Arq("sig.bin"), std::ios::binary | std::ios::trunc) << HexaParaBytes(hexa);
    return Rodar("openssl dgst -md5 -verify " + Arq("chave.pub") + " -signature " + Arq("sig.bin") + " " +
                 Arq("dados.bin")) == 0;
  }
  // Reads an expected report from the test data as lines, the form in which the driver keeps the
  // printed one.
  static std::vector<std::string> Ouro(const std::string& nome) {
    TStringList l;
    l.SetText(LerArquivo(fs::path(QUORVI_TEST_DATA_DIR) / nome));
    return l.Lines;
  }

  // Static, because the key pair is made once for the whole suite while the fixture object is new
  // for each test.
  static inline fs::path pasta;
  static inline std::string chave;
  ComponenteMenuFiscal ecf;
};

// Functions, not constants: the calendar is not ready while statics start.
#define kDia1 EncodeDate(2026, 3, 1)
#define kDia31 EncodeDate(2026, 3, 31)

TEST_F(MenuFiscal, LeiturasImpressasComOIntervaloComoVeio) {
  ecf.PafMF_LX_Impressao();
  ecf.PafMF_LMFC_Impressao(10, 20);
  ecf.PafMF_LMFC_Impressao(kDia1, kDia31);
  ecf.PafMF_LMFS_Impressao(20, 10);  // a reversed range goes as typed
  ecf.PafMF_LMFS_Impressao(kDia1, kDia31);
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{"LeituraX", "LMF(10,20,C)", "LMF(01/03/2026,31/03/2026,C)",
                                                    "LMF(20,10,S)", "LMF(01/03/2026,31/03/2026,S)"}));
}

TEST_F(MenuFiscal, ArquivosGravadosEAssinados) {
  // The mirrors are the readings in the station's ANSI text.
  const std::string espelho = "LEITURA DA MEMORIA FISCAL\r\nREDU\xC7\xC3O 0010 A 0020\r\n";
  // gera writes to the name it is given; chamada is the one driver call it may make, and conteudo
  // the text expected ahead of the signature.
  struct Caso {
    const char* nome;
    std::function<void(const std::string&)> gera;
    const char* chamada;
    std::string conteudo;
  };
  // The LMFC and LMFS mirrors are read line by line and written by the component, so their text is
  // decoded and encoded again. In the other cases the driver writes the file, and its bytes must
  // stay as they are.
  const std::vector<Caso> casos = {
      {"LMFC espelho por CRZ", [&](const std::string& a) { ecf.PafMF_LMFC_Espelho(10, 20, a); },
       "LMFSerial(10,20,C)", espelho},
      {"LMFC espelho por datas", [&](const std::string& a) { ecf.PafMF_LMFC_Espelho(kDia1, kDia31, a); },
       "LMFSerial(01/03/2026,31/03/2026,C)", espelho},
      {"LMFS espelho por CRZ", [&](const std::string& a) { ecf.PafMF_LMFS_Espelho(10, 20, a); },
       "LMFSerial(10,20,S)", espelho},
      {"LMFS espelho por datas", [&](const std::string& a) { ecf.PafMF_LMFS_Espelho(kDia1, kDia31, a); },
       "LMFSerial(01/03/2026,31/03/2026,S)", espelho},
      {"LMFC Cotepe por CRZ", [&](const std::string& a) { ecf.PafMF_LMFC_Cotepe1704(10, 20, a); },
       "ArquivoMFD(10,20,todos,MF,CRZ)", kArquivoLib},
      {"LMFC Cotepe por datas", [&](const std::string& a) { ecf.PafMF_LMFC_Cotepe1704(kDia1, kDia31, a); },
       "ArquivoMFD(01/03/2026,31/03/2026,todos,MF)", kArquivoLib},
      {"MFD espelho por COO", [&](const std::string& a) { ecf.PafMF_MFD_Espelho(150, 300, a); },
       "EspelhoMFD(150,300,todos)", kArquivoLib},
      {"MFD espelho por datas", [&](const std::string& a) { ecf.PafMF_MFD_Espelho(kDia1, kDia31, a); },
       "EspelhoMFD(01/03/2026,31/03/2026,todos)", kArquivoLib},
      {"MFD Cotepe por COO", [&](const std::string& a) { ecf.PafMF_MFD_Cotepe1704(150, 300, a); },
       "ArquivoMFD(150,300,todos,MFD,COO)", kArquivoLib},
      {"MFD Cotepe por datas", [&](const std::string& a) { ecf.PafMF_MFD_Cotepe1704(kDia1, kDia31, a); },
       "ArquivoMFD(01/03/2026,31/03/2026,todos,MFD)", kArquivoLib},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    d().chamadas.clear();
    const std::string arq = Arq("arquivo.txt");
    // Removed first, so the content compared below can only come from this call.
    fs::remove(arq);
    c.gera(arq);
    EXPECT_EQ(d().chamadas, std::vector<std::string>{c.chamada});
    // Compares content and signature together: the helper returns the text only if the signature
    // verifies.
    EXPECT_EQ(ConteudoAssinado(arq), c.conteudo);

    // A reading that fails leaves nothing written and nothing signed.
    d().falha = "Erro na leitura";
    // The successful call above left a signed file here, which would make the check for "EAD" fail
    // for the wrong reason.
    fs::remove(arq);
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c.gera(arq); }), "Erro na leitura");
    // An unsigned file is accepted too; what may not happen is a signature over a reading that
    // failed.
    EXPECT_TRUE(!fs::exists(arq) || LerArquivo(arq).find("EAD") == std::string::npos);
    d().falha.clear();
  }
}

TEST_F(MenuFiscal, CAT52UmArquivoPorDiaNaPastaSemAssinatura) {
  fs::create_directories(Arq("cat52"));
  // The range crosses the end of a month, includes both its ends and gives three files. The serial
  // is read once for all of them.
  ecf.PafMF_GerarCAT52(EncodeDate(2026, 3, 30), EncodeDate(2026, 4, 1), Arq("cat52"));  // no final delimiter
  EXPECT_EQ(d().chamadas,
            (std::vector<std::string>{"NumSerie", "ArquivoMFD(30/03/2026,30/03/2026,todos,NFPTDM)",
                                      "ArquivoMFD(31/03/2026,31/03/2026,todos,NFPTDM)",
                                      "ArquivoMFD(01/04/2026,01/04/2026,todos,NFPTDM)"}));
  // Maker "BE" padded with 1, the serial's last five digits, day/month/year in base 36.
  for (const char* nome : {"BE1E0001.U3Q", "BE1E0001.V3Q", "BE1E0001.14Q"}) {
    SCOPED_TRACE(nome);
    // In BE1E0001.U3Q, E0001 comes from serial BE0001, U is day 30, 3 is March and Q is 26, for
    // 2026; 1 April gives 14Q. The whole content is compared, so a signature line would show.
    EXPECT_EQ(LerArquivo(pasta / "cat52" / nome), kArquivoLib);
  }
}

TEST_F(MenuFiscal, BinarioDaMFComALinhaEADAoLado) {
  const std::string bin = Arq("memoria.mf");
  // The component is not active yet, and the refusal must come before any call reaches the driver.
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { ecf.PafMF_ArqMF_Binario(bin, true); }),
            "Componente VURuECF não está Ativo");
  EXPECT_TRUE(d().chamadas.empty());

  ecf.Ativar();
  // Drops whatever activating recorded, leaving only the calls of the operation itself.
  d().chamadas.clear();
  ecf.PafMF_ArqMF_Binario(bin, true);
  EXPECT_EQ(d().chamadas, std::vector<std::string>{"ArquivoMF_Binario"});
  EXPECT_EQ(LerArquivo(bin), std::string(kBinario, sizeof kBinario - 1));  // the binary untouched
  const std::string txt = LerArquivo(Arq("memoria.TXT"));
  // Here a CR LF follows the 256 digits, unlike in the signed text files, where the signature is
  // the very end.
  ASSERT_EQ(txt.size(), 3u + 256u + 2u);
  EXPECT_EQ(txt.substr(0, 3), "EAD");
  EXPECT_EQ(txt.substr(259), "\r\n");
  // The signature covers the binary file's bytes; the text file beside it holds nothing but that
  // signature.
  EXPECT_TRUE(Verifica(LerArquivo(bin), txt.substr(3, 256)));

  // Unsigned: no text file; none written by the printer: refused.
  fs::remove(Arq("memoria.TXT"));
  // The text file was removed just before, so finding one again would mean that the unsigned call
  // wrote it.
  ecf.PafMF_ArqMF_Binario(bin, false);
  EXPECT_FALSE(fs::exists(Arq("memoria.TXT")));
  d().gravaBinario = false;
  const std::string outro = Arq("outra.mf");
  // The driver reported no error, so this refusal comes from the missing file, with the exception
  // type of the signing code and not the component's own.
  EXPECT_EQ(ErroDe<EVURuEADException>([&] { ecf.PafMF_ArqMF_Binario(outro, true); }),
            "Arquivo MF: \"" + outro + "\" não foi gerado");
  EXPECT_EQ(ErroDe<EVURuEADException>([&] { ecf.PafMF_ArqMFD_Binario(outro, kDia1, kDia31, true); }),
            "Arquivo MFD: \"" + outro + "\" não foi gerado");
  EXPECT_FALSE(fs::exists(Arq("outra.TXT")));
}

TEST_F(MenuFiscal, BinarioDaMFDPorDatasOuInteiro) {
  ecf.Ativar();
  d().chamadas.clear();
  const std::string bin = Arq("detalhe.mfd");
  ecf.PafMF_ArqMFD_Binario(bin, kDia1, kDia31, true);
  // A date of 0 at either end drops the other one as well: the whole memory is asked for, type 0
  // with empty bounds.
  ecf.PafMF_ArqMFD_Binario(bin, 0, kDia31, false);
  ecf.PafMF_ArqMFD_Binario(bin, kDia1, 0, false);
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{"ArquivoMFD_Binario(1,01032026,31032026)",
                                                    "ArquivoMFD_Binario(0,,)", "ArquivoMFD_Binario(0,,)"}));
  const std::string txt = LerArquivo(Arq("detalhe.TXT"));
  // Makes sure the signature's 256 digits are there to be cut out. The file is from the first
  // call; the two unsigned calls after it rewrite the same binary content, so the signature still
  // verifies.
  ASSERT_GE(txt.size(), 259u);
  EXPECT_TRUE(Verifica(LerArquivo(bin), txt.substr(3, 256)));
}

// ---- Reports ----

TVURuECFFormaPagamento* Forma(TVURuECFFormasPagamento& l, TDateTime data, const char* desc, const char* tipo,
                              double total) {
  // New creates the item inside the list, which keeps it; the returned pointer is only for further
  // changes and must not be deleted.
  TVURuECFFormaPagamento* f = l.New();
  f->Data = data;
  f->Descricao = desc;
  f->TipoDoc = tipo;
  f->Total = total;
  return f;
}

TEST_F(MenuFiscal, MeiosDePagamentoPorDiaETipoESomaSemCaixa) {
  TVURuECFFormasPagamento formas;
  const TDateTime d10 = EncodeDate(2026, 3, 10), d11 = EncodeDate(2026, 3, 11);
  // The latest day is added first, so the order in the report can only come from sorting.
  Forma(formas, d11, "Cartao", "Cupom Fiscal", 1234.56);
  Forma(formas, d10, "DINHEIRO", "Cupom Fiscal", 100);
  Forma(formas, d10, "Dinheiro", "cupom fiscal", 50.50);  // the same key, summed under the first text
  Forma(formas, d10, "Dinheiro", "Comprovante NF", 20);   // another kind: its own line that day
  Forma(formas, 0, "Dinheiro", "Cupom Fiscal", 5);        // undated: first, no date line nor headings
  ecf.PafMF_RelMeiosPagamento(formas, "MARCO 2026", 0);
  EXPECT_EQ(d().relatorio, Ouro("meios_pagamento_48.txt"));
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{"AbreRG(0)", "RG(1,0)"}));
  // Sorted in place, as the report lists them.
  EXPECT_EQ(formas[0]->Data, 0);
  // The list still has its five items after the report: equal entries, such as the 100 and 50.50
  // in cash, are summed for printing and not merged in the list itself.
  EXPECT_EQ(formas[4]->Descricao, "Cartao");

  TVURuECFFormasPagamento vazia;
  // A period of blanks and no payments at all must still give a report.
  ecf.PafMF_RelMeiosPagamento(vazia, "  ", 1);
  EXPECT_EQ(d().relatorio, Ouro("meios_pagamento_vazio_48.txt"));
}

TEST_F(MenuFiscal, DAVsOrdenadosPorEmissaoENumero) {
  TVURuECFDAVs davs;
  for (auto [num, tit, coo, cupom, valor] :
       {std::tuple{"2", "ORCAMENTO DE MESA", 12, 0, 1234.5}, std::tuple{"1", "PEDIDO", 11, 15, 20.0}}) {
    // Both documents have the same date and number 2 is added first, so the number alone has to
    // put them in order.
    TVURuECFDAV* v = davs.New();
    v->Numero = num;
    v->Titulo = tit;
    v->COO_Dav = coo;
    v->COO_Cupom = cupom;
    v->DtEmissao = EncodeDate(2026, 3, 10);
    v->Valor = valor;
  }
  ecf.PafMF_RelDAVEmitidos(davs, "DAVS DO DIA", 0);
  EXPECT_EQ(d().relatorio, Ouro("dav_48.txt"));
  // No grand-total check: the serial is never read.
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{"AbreRG(0)", "RG(1,0)"}));

  TVURuECFDAVs um;
  // Only the number is set; the other fields keep what the constructor gave them and must not stop
  // the listing.
  um.New()->Numero = "7";
  ecf.PafMF_RelDAVEmitidos(um, "", 1);
  // Without a period the first line is empty, the column headings come second, and the last line
  // counts the documents.
  EXPECT_EQ(d().relatorio.front(), "");
  EXPECT_EQ(d().relatorio.at(1), "NUMERO  TITULO  EMISSAO COO_DAV COO_CUP VL.TOTAL");
  EXPECT_EQ(d().relatorio.back(), "1 DAV listado(s)");
}

// Adds an auxiliary file to the fixture: one object writes it, a second reads it back and is
// attached to the component. With it attached, opening a report reads the printer's serial, and
// three of the four reports check the grand total beforehand.
class MenuFiscalAAC : public MenuFiscal {
 protected:
  void SetUp() override {
    // Has to come first: it clears the folder, and would delete the auxiliary file if it ran after
    // the saving below.
    MenuFiscal::SetUp();
    TVURuAAC gravado;
    gravado.NomeArquivoAux = Arq("quorvi.aac");
    // The reading object gets this same handler, since the file can be opened only with the key it
    // was saved with.
    gravado.OnGetChave = [](AnsiString& c) { c = "chave da loja"; };
    TVURuECFIdentificacaoPAF& i = gravado.IdentPAF();
    i.NumeroLaudo = "ABC1234567";
    i.DataLaudo = EncodeDate(2026, 2, 5);
    i.VersaoER = "01.10";
    i.Empresa().SetCNPJ("12.345.678/0001-95");
    i.Empresa().RazaoSocial = "Quorvi Sistemas Ltda";
    i.Empresa().Endereco = "Rua das Flores, 10";
    i.Empresa().Cidade = "Curitiba";
    i.Empresa().Uf = "PR";
    i.Empresa().Cep = "80000-000";
    i.Empresa().Telefone = "(41) 3333-0000";
    i.Empresa().Contato = "Maria";
    i.Paf().Nome = "Quorvi";
    i.Paf().SetVersao("3.1");
    i.Paf().PrincipalExe().SetNome("quorvi");
    i.Paf().PrincipalExe().SetMD5("0123456789abcdef0123456789abcdef");
    i.Paf().PerfilRequisitos = "T";
    i.Paf().UFContribuinte = "PR";
    i.ArquivoListaAutenticados().SetMD5("00112233445566778899aabbccddeeff");
    // BE0001 and the total of 1000 are exactly what the driver answers, so the check passes unless
    // a test changes one of them. The second printer shows that the right entry is looked up.
    for (const char* serie : {"BE0001", "BE0002"}) {
      TVURuAACECF* e = i.ECFsAutorizados().New();
      e->NumeroSerie = serie;
      e->SetValorGT(1000);
    }
    // The file must be on disk before the second object opens it.
    gravado.SalvarArquivo();
    // The component reads what the file holds.
    aac.NomeArquivoAux = gravado.NomeArquivoAux;
    aac.OnGetChave = gravado.OnGetChave;
    aac.AbrirArquivo();
    // The file keeps only the list's digest; the program names its files.
    aac.IdentPAF().OutrosArquivos().Add("/opt/quorvi/lib/libfiscal.so");
    aac.IdentPAF().OutrosArquivos()[0]->SetMD5("fedcba9876543210fedcba9876543210");
    aac.IdentPAF().ArquivoListaAutenticados().SetNome("C:\\QUORVI\\autenticados.txt");
    ecf.SetAAC(&aac);
  }
  // aac is a member of this derived class and is destroyed before ecf in the base class, so the
  // component has to let go of the pointer while both still exist.
  void TearDown() override { ecf.SetAAC(nullptr); }
  TVURuAAC aac;
};

TEST_F(MenuFiscalAAC, IdentificacaoDoArquivoAuxiliar) {
  // A null argument means that the data comes from the attached auxiliary file.
  ecf.PafMF_RelIdentificacaoPafECF(nullptr, 0);
  EXPECT_EQ(d().relatorio, Ouro("identificacao_48.txt"));
  // The serial read afresh for the check, then again when the report opens.
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{"NumSerie", "NumSerie", "AbreRG(0)", "RG(1,0)"}));

  // With an index the report has no heading of its own.
  ecf.PafMF_RelIdentificacaoPafECF(nullptr, 1);
  std::vector<std::string> sem = Ouro("identificacao_48.txt");
  // Removes the second to fifth lines, the report's heading, from the expected text; the first
  // line stays.
  sem.erase(sem.begin() + 1, sem.begin() + 5);
  EXPECT_EQ(d().relatorio, sem);
}

TEST_F(MenuFiscalAAC, ParametrosDoArquivoPorVersaoDosRequisitos) {
  TVURuECFInfoPaf& paf = aac.IdentPAF().Paf();
  paf.Linguagem = "C++";
  paf.SistemaOperacional = "Linux";
  paf.BancoDados = "PostgreSQL";
  paf.TipoFuncionamento = tpfEmRede;
  paf.TipoDesenvolvimento = tpdExclusivoTerceirizado;
  paf.IntegracaoPAFECF = tpiNaoIntegra;
  // The four flags are set together, and all of them appear in the listing.
  paf.RealizaPreVenda = paf.BarSimilarECFRestaurante = paf.TrocoEmCartao = paf.TransfDAV = true;
  // Not printed in the listing.
  paf.BarSimilarECFComum = paf.TransportePassageiro = true;

  // 01.10 makes 110: the full listing, heading whatever the index.
  ecf.PafMF_RelParametrosConfiguracao(static_cast<TVURuECFInfoPaf*>(nullptr), 1);
  EXPECT_EQ(d().relatorio, Ouro("parametros_48.txt"));
  // 02.01 makes 201: the profile line alone.
  aac.IdentPAF().VersaoER = "02.01";
  ecf.PafMF_RelParametrosConfiguracao(static_cast<TVURuECFInfoPaf*>(nullptr), 1);
  EXPECT_EQ(d().relatorio, Ouro("parametros_perfil.txt"));
  // Data given: always the full listing.
  ecf.PafMF_RelParametrosConfiguracao(&paf, 0);
  EXPECT_EQ(d().relatorio, Ouro("parametros_48.txt"));
  // The short form from the caller's profile.
  ecf.PafMF_RelParametrosConfiguracao(std::string("T - UF: PR"), 5);
  EXPECT_EQ(d().relatorio, Ouro("parametros_perfil.txt"));
  EXPECT_EQ(d().chamadas.back(), "RG(1,5)");

  // A version without digits fails before anything is printed.
  aac.IdentPAF().VersaoER = "sem versão";
  d().chamadas.clear();
  // The version is reduced to its digits before the conversion; here none remain, so the message
  // begins with an empty pair of quotes. Its remaining words are not compared.
  EXPECT_EQ(ErroDe<EConvertError>([&] { ecf.PafMF_RelParametrosConfiguracao(static_cast<TVURuECFInfoPaf*>(nullptr), 0); }).substr(0, 2),
            "''");
  // Only the printing call is counted, since serial reads may come before the failure.
  EXPECT_EQ(std::count(d().chamadas.begin(), d().chamadas.end(), "RG(1,0)"), 0);
}

TEST_F(MenuFiscalAAC, ChecagemDoGrandeTotalAntesDosRelatorios) {
  // The DAV list runs no check of its own: only the report's opening reads the serial.
  TVURuECFDAVs davs;
  // The list is empty, and still the serial is read once. Without an auxiliary file the same
  // report reads none, as the DAV test above shows.
  ecf.PafMF_RelDAVEmitidos(davs, "", 0);
  EXPECT_EQ(d().chamadas, (std::vector<std::string>{"NumSerie", "AbreRG(0)", "RG(1,0)"}));

  // A printer the auxiliary file does not list: each report is refused before
  // it opens.
  aac.IdentPAF().ECFsAutorizados()[0]->NumeroSerie = "OUTRA";
  d().chamadas.clear();
  TVURuECFFormasPagamento formas;
  const std::string recusa = "ECF de Número de série BE0001 não encontrado no Arquivo Auxiliar Criptografado.";
  EXPECT_EQ(ErroDe<EVURuAAC_NumSerieNaoEncontrado>([&] { ecf.PafMF_RelMeiosPagamento(formas, "", 0); }), recusa);
  EXPECT_EQ(ErroDe<EVURuAAC_NumSerieNaoEncontrado>([&] { ecf.PafMF_RelIdentificacaoPafECF(nullptr, 0); }), recusa);
  EXPECT_EQ(ErroDe<EVURuAAC_NumSerieNaoEncontrado>([&] { ecf.PafMF_RelParametrosConfiguracao(std::string("T"), 0); }),
            recusa);
  // The DAV list is refused as well: it has no check of its own, but opening the report looks the
  // serial up.
  EXPECT_EQ(ErroDe<EVURuAAC_NumSerieNaoEncontrado>([&] { ecf.PafMF_RelDAVEmitidos(davs, "", 0); }), recusa);
  // Four refusals with one serial read each, and no AbreRG or RG among them: nothing reached the
  // paper.
  EXPECT_EQ(d().chamadas, std::vector<std::string>(4, "NumSerie"));
}

TEST_F(MenuFiscal, SemDadosNemArquivoAuxiliar) {
  // With no argument and no auxiliary file attached there is no source for the data, so the report
  // is refused instead of being printed empty.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.PafMF_RelIdentificacaoPafECF(nullptr, 0); }),
            "IdentificacaoPaf não informado");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.PafMF_RelParametrosConfiguracao(static_cast<TVURuECFInfoPaf*>(nullptr), 0); }),
            "Parâmetros de configuração do Paf-ECF não informados");
  EXPECT_TRUE(d().relatorio.empty());
}

}  // namespace
