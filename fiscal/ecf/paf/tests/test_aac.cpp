// The auxiliary file: saved and read back, its checks, the grand-total
// comparison and its recovery events.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuAAC.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs and the ciphered bytes as they are on disk. A file that cannot
// be opened gives an empty string, not an error.
std::string Ler(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
// The old content is dropped whole. The stream is a temporary, closed at the end of the statement,
// so the file is complete when the function returns.
void Gravar(const std::string& nome, const std::string& dados) {
  std::ofstream(nome, std::ios::binary | std::ios::trunc) << dados;
}

// The same key answers OnGetChave, ciphers the hand-made files and goes to the Python reader
// between single quotes on a shell command, so it must hold no single quote.
const char kChave[] = "chave da loja 42";

// Each test works in a folder named after the process and the test, so runs side by side do not
// share a file. The application folder is pointed there before the component is prepared, because
// the tests use the bare name "quorvi.aac" and look for the result in that folder.
class Aac : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi_aac_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
    Preparar(aac);
  }
  void TearDown() override {
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(pasta);
  }
  // Static and taking its object, so that a test can prepare a second component with the same name
  // and key and read what the first one saved.
  static void Preparar(TVURuAAC& a) {
    a.NomeArquivoAux = "quorvi.aac";
    a.OnGetChave = [](AnsiString& c) { c = kChave; };
  }
  // Fills memory only; nothing reaches the disk until SalvarArquivo. Each printer's values derive
  // from its index: the one at 2 is BE02, with CRO 3, grand total 3000.75, time 2024-03-03
  // 10:20:32 and CNI 12. The CNPJ goes in with punctuation and the first MD5 in lower case, so
  // that reading back also shows how the setters normalise them.
  void Preencher(int impressoras) {
    TVURuECFIdentificacaoPAF& id = aac.IdentPAF();
    id.Empresa().RazaoSocial = "Quorvi Sistemas Ltda";
    id.Empresa().SetCNPJ("12.345.678/0001-95");
    id.Empresa().SetIE("ISENTO");
    id.Empresa().Cidade = "São Paulo";
    id.Paf().Nome = "Quorvi";
    id.Paf().SetVersao("3.1");
    id.Paf().PrincipalExe().SetNome("quorvi");
    id.Paf().PrincipalExe().SetMD5("0123456789abcdef0123456789abcdef");
    id.Paf().TipoFuncionamento = tpfEmRede;
    id.Paf().RealizaLancamentoMesa = true;
    id.DataLaudo = EncodeDate(2024, 2, 29);
    id.ArquivoListaAutenticados().SetMD5("FEDCBA9876543210FEDCBA9876543210");
    for (int i = 0; i < impressoras; ++i) {
      TVURuAACECF* e = id.ECFsAutorizados().New();
      e->NumeroSerie = "BE0" + std::to_string(i);
      e->CRO = i + 1;
      e->SetValorGT(1000.25 * (i + 1));
      e->DtHrAtualizado = EncodeDateTime(2024, 3, 1 + i, 10, 20, 30 + i, 0);
      e->CNI = 10 + i;
    }
  }
  std::string Nome() const { return (pasta / "quorvi.aac").string(); }
  // The cipher is an exclusive or, so the same call with the same key both opens and closes the
  // text; GravarPlano relies on this too.
  std::string Plano() const { return CifrarXor(Ler(Nome()), kChave); }
  void GravarPlano(const std::string& t) const { Gravar(Nome(), CifrarXor(t, kChave)); }
  // Only EVURuAAC is turned into text. Another type of exception passes through and fails the
  // test, and "(nada)" stands for a call that threw nothing.
  static std::string Mensagem(const std::function<void()>& f) {
    try {
      f();
    } catch (const EVURuAAC& e) {
      return e.what();
    }
    return "(nada)";
  }

  fs::path pasta;
  TVURuAAC aac;
};

TEST_F(Aac, SavedPrintersAndLinesReadBack) {
  Preencher(3);
  aac.Params().Add("balanca=COM2");
  aac.Params().Add("gaveta=1");
  aac.SalvarArquivo();
  EXPECT_FALSE(aac.ArquivoInvalido());

  // A second object reads the file, so what is compared comes from the disk and not from the
  // memory that wrote it.
  TVURuAAC outro;
  Preparar(outro);
  outro.AbrirArquivo();
  TVURuECFIdentificacaoPAF& id = outro.IdentPAF();
  EXPECT_EQ(id.Empresa().RazaoSocial, "Quorvi Sistemas Ltda");
  EXPECT_EQ(id.Empresa().GetCNPJ(), "12345678000195");
  EXPECT_EQ(id.Empresa().GetIE(), "ISENTO");
  EXPECT_EQ(id.Empresa().Cidade, "São Paulo");
  EXPECT_EQ(id.Paf().GetVersao(), "3.1");
  EXPECT_EQ(id.Paf().PrincipalExe().GetMD5(), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(id.Paf().TipoFuncionamento, tpfEmRede);
  EXPECT_TRUE(id.Paf().RealizaLancamentoMesa);
  EXPECT_FALSE(id.Paf().RealizaPreVenda);
  EXPECT_DOUBLE_EQ(id.DataLaudo, EncodeDate(2024, 2, 29));
  EXPECT_EQ(id.ArquivoListaAutenticados().GetMD5(), "FEDCBA9876543210FEDCBA9876543210");
  ASSERT_EQ(id.ECFsAutorizados().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TVURuAACECF* e = id.ECFsAutorizados()[i];
    EXPECT_EQ(e->GetLinhaDados(), aac.IdentPAF().ECFsAutorizados()[i]->GetLinhaDados());
    EXPECT_DOUBLE_EQ(e->DtHrAtualizado, EncodeDateTime(2024, 3, 1 + i, 10, 20, 30 + i, 0));
  }
  ASSERT_EQ(outro.Params().Count(), 2);
  EXPECT_EQ(outro.Params()[1], "gaveta=1");
  EXPECT_EQ(outro.AchaIndiceECF("BE02"), 2);
}

TEST_F(Aac, AnIndependentReaderRecoversThePlainText) {
  Preencher(1);
  aac.SalvarArquivo();
  const std::string saida = (pasta / "plano.txt").string();
  const std::string cmd = std::string("python3 ") + QUORVI_TEST_DATA_DIR + "/aac_texto.py '" + Nome() + "' '" +
                          kChave + "' > '" + saida + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string plano = Ler(saida);
  EXPECT_EQ(plano, Plano());
  // The 31 characters are the section line (6 with its CR LF), the CNPJ line (21) and the four
  // letters of the next key.
  EXPECT_EQ(plano.substr(0, 31), "[SH]\r\nCNPJ=12345678000195\r\nNome");
  EXPECT_NE(plano.find("\r\n\r\n[PAF]\r\nNome=Quorvi\r\nVersao=3.1\r\n"), std::string::npos);
  // The fields are serial, CRO, grand total with a decimal comma, time as year to second, and CNI.
  EXPECT_NE(plano.find("[ECFs]\r\nECF_0000=BE00|1|1000,25|20240301102030|10\r\n"), std::string::npos);
  EXPECT_NE(plano.find("[CHK]\r\nCRC16="), std::string::npos);
}

// A file that fails its check must not leak half of itself into memory.
TEST_F(Aac, AFileFailingItsCheckChangesNothing) {
  Preencher(2);
  aac.SalvarArquivo();
  std::string t = Plano();
  // The search runs from the end and skips the four characters of "CRC:", so p is the first digit
  // of the stored value. That digit is changed to another digit, 3 to 4 or 9 to 1, which leaves a
  // well-formed number that is wrong.
  const std::size_t p = t.rfind("CRC:") + 4;
  t[p] = t[p] == '9' ? '1' : static_cast<char>(t[p] + 1);
  t.replace(t.find("Quorvi Sistemas Ltda"), 20, "Outra Empresa SA    ");
  GravarPlano(t);

  // Memory is made to differ from the file in a text and in a count, one printer against two, so
  // that a partial load would show in either.
  aac.IdentPAF().Empresa().RazaoSocial = "em memoria";
  aac.IdentPAF().ECFsAutorizados().Delete(1);
  EXPECT_EQ(Mensagem([&] { aac.AbrirArquivo(); }), "Arquivo: quorvi.aac inválido");
  EXPECT_TRUE(aac.ArquivoInvalido());
  EXPECT_EQ(aac.IdentPAF().Empresa().RazaoSocial, "em memoria");
  EXPECT_EQ(aac.IdentPAF().ECFsAutorizados().Count(), 1);
  // After a refused load a lookup raises the same error instead of answering from what memory
  // still holds.
  EXPECT_EQ(Mensagem([&] { aac.AchaIndiceECF("BE00"); }), "Arquivo: quorvi.aac inválido");

  // Without "SH" the file is valid only when SH is not kept.
  const auto comCRC = [](const std::string& texto) {
    return texto + "CRC:" + std::to_string(CRC16Texto(texto)) + "\r\n";
  };
  GravarPlano(comCRC("[PAF]\r\nNome=Quorvi\r\n"));
  EXPECT_EQ(Mensagem([&] { aac.AbrirArquivo(); }), "Arquivo: quorvi.aac inválido");
  // The file is not rewritten: the text refused a moment ago loads once the company section is no
  // longer demanded.
  aac.GravarDadosSH = false;
  aac.AbrirArquivo();
  EXPECT_FALSE(aac.ArquivoInvalido());
}

// The CRC is the file's last line, or the file is refused before anything of
// it is read: without it, with lines after it, or with a value that is not a
// number, nothing of the file reaches memory.
TEST_F(Aac, WithoutItsCRCAsTheLastLineTheFileIsRefused) {
  Preencher(1);
  aac.SalvarArquivo();
  const std::string t = Plano();
  const std::string semCRC = t.substr(0, t.rfind("CRC:"));
  std::string outra = semCRC;
  outra.replace(outra.find("Quorvi Sistemas Ltda"), 20, "Outra Empresa SA    ");
  // This is the right value for the altered text, so the cases with a line after it or with it
  // joined to another line are wrong in placement. The last case adds 65536, which leaves the low
  // 16 bits unchanged: a reader that cut the number to 16 bits would accept it.
  const std::string crcOutra = "CRC:" + std::to_string(CRC16Texto(outra));
  const struct {
    const char* caso;
    std::string texto;
  } casos[] = {
      {"sem linha CRC", outra},
      {"linha depois do CRC", outra + crcOutra + "\r\n[Params]\r\nL_0000=x\r\n"},
      {"CRC no meio de uma linha", outra.substr(0, outra.size() - 2) + " " + crcOutra + "\r\n"},
      {"CRC que nao e numero", outra + "CRC:12a\r\n"},
      {"CRC de mais de 16 bits", outra + "CRC:" + std::to_string(CRC16Texto(outra) + 65536) + "\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Set again on each turn, so that every case starts from a name that is not in the file.
    aac.IdentPAF().Empresa().RazaoSocial = "em memoria";
    GravarPlano(c.texto);
    EXPECT_EQ(Mensagem([&] { aac.AbrirArquivo(); }), "Arquivo: quorvi.aac inválido");
    EXPECT_TRUE(aac.ArquivoInvalido());
    EXPECT_EQ(aac.IdentPAF().Empresa().RazaoSocial, "em memoria");
  }
  // The same text with its CRC as the last line is read.
  GravarPlano(outra + crcOutra + "\r\n");
  aac.AbrirArquivo();
  // The name was padded with four spaces to keep its length; they are gone after reading.
  EXPECT_EQ(aac.IdentPAF().Empresa().RazaoSocial, "Outra Empresa SA");
}

TEST_F(Aac, GrandTotalUpdates) {
  Preencher(3);
  aac.SalvarArquivo();
  const std::string antes = Ler(Nome());
  // BE01 holds 2000.50, and 2000.504 rounds to the same cents, so neither the file nor a backup is
  // written.
  aac.AtualizarValorGT("BE01", 2000.504);  // equal to two decimals
  EXPECT_EQ(Ler(Nome()), antes);
  EXPECT_FALSE(fs::exists(pasta / "quorvi.bak"));

  // With this off, the save keeps only the printer being updated: memory has three, the file read
  // below has one.
  aac.GravarTodosECFs = false;
  aac.AtualizarValorGT("BE01", 2500);
  EXPECT_TRUE(fs::exists(pasta / "quorvi.bak"));
  TVURuAAC outro;
  Preparar(outro);
  outro.AbrirArquivo();
  ASSERT_EQ(outro.IdentPAF().ECFsAutorizados().Count(), 1);
  EXPECT_EQ(outro.IdentPAF().ECFsAutorizados()[0]->NumeroSerie, "BE01");
  EXPECT_DOUBLE_EQ(outro.IdentPAF().ECFsAutorizados()[0]->GetValorGT(), 2500);
  EXPECT_EQ(Mensagem([&] { aac.AtualizarValorGT("XX9", 1); }),
            "Erro ao atualivar Valor do G.T.\n ECF: XX9 não encontrado");
}

TEST_F(Aac, GrandTotalCheckAndItsRecoveryEvents) {
  // One row is one call of VerificarGTECF. The flag sets both recovery permissions, and evento
  // decides whether the two handlers are assigned. The expected result is 0 when accepted, -1 when
  // the serial is not accepted and -2 when the totals differ; gtDepois is what the call leaves in
  // the caller's variable.
  struct Caso {
    const char* nome;
    const char* serie;
    double gt;
    bool flag, evento;
    double resposta;  // grand total the GT event answers, or the CRO of the serial event
    int resultado;
    double gtDepois;
    int impressoras;
  };
  // In "evento recompoe", 999 differs from the stored 1000.25 and the event answers 1234.5: the
  // call returns 0, the caller gets 1000.25 and the file gets 1234.5. An answer equal to the
  // stored total recovers nothing and gives -2. For an unknown serial, a CRO of 3 adds a second
  // printer, while a CRO of 0 leaves the list alone and gives -1.
  const Caso casos[] = {
      {"iguais", "BE00", 1000.254, true, true, 0, 0, 1000.254, 1},
      {"difere sem flag", "BE00", 999, false, true, 5, -2, 1000.25, 1},
      {"difere sem evento", "BE00", 999, true, false, 5, -2, 1000.25, 1},
      {"evento recompoe", "BE00", 999, true, true, 1234.5, 0, 1000.25, 1},
      {"evento devolve o guardado", "BE00", 999, true, true, 1000.25, -2, 1000.25, 1},
      {"serie sem flag", "ZZ1", 50, false, true, 3, -1, 50, 1},
      {"serie registrada", "ZZ1", 50, true, true, 3, 0, 50, 2},
      {"serie com CRO zero", "ZZ1", 50, true, true, 0, -1, 50, 1},
  };
  for (const Caso& c : casos) {
    // The folder is emptied for each row, so no file or backup of the row before is found.
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    TVURuAAC a;
    Preparar(a);
    TVURuAACECF* e = a.IdentPAF().ECFsAutorizados().New();
    e->NumeroSerie = "BE00";
    e->CRO = 1;
    e->SetValorGT(1000.25);
    // SalvarArquivo refuses to write without a company name and CNPJ.
    a.IdentPAF().Empresa().RazaoSocial = "Q";
    a.IdentPAF().Empresa().SetCNPJ("1");
    a.IdentPAF().Paf().Nome = "Q";
    a.IdentPAF().Paf().SetVersao("1");
    a.IdentPAF().Paf().RecompoeGT = a.IdentPAF().Paf().RecompoeNumSerie = c.flag;
    if (c.evento) {
      a.VerificarRecomporValorGT = [&](const std::string&, double& v) { v = c.resposta; };
      a.VerificarRecomporNumSerie = [&](const std::string&, double, int& cro, int& cni) {
        cro = static_cast<int>(c.resposta);
        cni = 7;
      };
    }
    a.SalvarArquivo();
    // A copy, because the call may change its argument and the table is constant.
    double gt = c.gt;
    EXPECT_EQ(a.VerificarGTECF(c.serie, gt), c.resultado) << c.nome;
    EXPECT_DOUBLE_EQ(gt, c.gtDepois) << c.nome;
    // Counting in a fresh object shows that a recovered printer was saved, not just added in
    // memory.
    TVURuAAC lido;
    Preparar(lido);
    lido.AbrirArquivo();
    EXPECT_EQ(lido.IdentPAF().ECFsAutorizados().Count(), c.impressoras) << c.nome;
    if (std::string(c.nome) == "evento recompoe") {
      EXPECT_DOUBLE_EQ(lido.IdentPAF().ECFsAutorizados()[0]->GetValorGT(), 1234.5);
    }
  }
}

TEST_F(Aac, ReloadsWhenAnotherProgramChangedTheFile) {
  Preencher(1);
  aac.SalvarArquivo();
  TVURuAAC outro;
  Preparar(outro);
  outro.AbrirArquivo();
  // The serial ends in a space on purpose, to tell the two lookups apart below.
  outro.IdentPAF().ECFsAutorizados().New()->NumeroSerie = "NOVA ";
  outro.SalvarArquivo();
  // Same second on a coarse clock: make the change visible by its time.
  timespec tempos[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
  ::utimensat(AT_FDCWD, Nome().c_str(), tempos, 0);
  // The index lookup compares the serial exactly, while AchaECF finds it without the trailing
  // space. Since aac never opened the file itself, index 1 for "NOVA " shows that the lookups
  // loaded the other object's save.
  EXPECT_EQ(aac.AchaIndiceECF("NOVA"), -1);
  EXPECT_NE(aac.AchaECF("NOVA"), nullptr);
  EXPECT_EQ(aac.AchaIndiceECF("NOVA "), 1);
}

TEST_F(Aac, Errors) {
  TVURuAAC semChave;
  semChave.NomeArquivoAux = "quorvi.aac";
  // One byte is enough: semResposta needs a file to decrypt, and its handler ignores the content
  // and leaves the answer unset.
  Gravar(Nome(), "x");
  // It has neither name nor key, and the name is the error expected, so the name is checked first.
  TVURuAAC semNome;
  TVURuAAC semArquivo;
  Preparar(semArquivo);
  semArquivo.NomeArquivoAux = (pasta / "nada.aac").string();
  TVURuAAC semResposta;
  Preparar(semResposta);
  semResposta.OnDeCrypt = [](const AnsiString&, AnsiString&) {};
  struct Caso { std::function<void()> f; std::string mensagem; };
  const Caso casos[] = {
      {[&] { semChave.AbrirArquivo(); }, "Chave não informada ou Evento VURuAAC.OnGetChave não programado"},
      {[&] { semNome.AbrirArquivo(); }, "Nome do Arquivo não Informado em: VURuAAC.NomeArquivoAux"},
      {[&] { semArquivo.AbrirArquivo(); },
       "Arquivo Auxiliar Criptografado\n\"" + (pasta / "nada.aac").string() + "\"\nnão encontrado"},
      {[&] { semResposta.AbrirArquivo(); }, "Evento VURuACC.OnDeCrypt não informou a resposta"},
      {[&] { aac.SalvarArquivo(); }, "SH_RazaoSocial e/ou SH_CNPJ não informados"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Mensagem(c.f), c.mensagem);
}

}  // namespace
