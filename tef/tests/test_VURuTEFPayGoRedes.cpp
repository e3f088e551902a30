// The PayGo networks table: the built-in copy looked up by code and by web
// name, a file beside the program replacing it (its odd lines skipped), a
// missing file refused, and a new file read again after the name changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "VURuTEFPayGoRedes.h"
#include "VURuUtilArquivos.h"

namespace {

namespace fs = std::filesystem;

class RedesPayGo : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-redes-" + std::to_string(::getpid()))).string();
    fs::create_directories(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }
  std::string Arquivo(const std::string& nome, const std::string& texto) {
    const std::string f = pasta + "/" + nome;
    std::ofstream(f, std::ios::binary) << texto;
    return f;
  }
  // A table that reads only its built-in copy (no file beside the tests).
  TVURuTEFPayGoTabelaRedes Embutida() { return TVURuTEFPayGoTabelaRedes(pasta + "/ausente.txt"); }

  std::string pasta;
};

TEST_F(RedesPayGo, TabelaEmbutidaPorCodigo) {
  TVURuTEFPayGoTabelaRedes t(pasta + "/ausente.txt");
  // Nothing is read before the first look-up.
  EXPECT_EQ(t.Count(), 0);
  struct Caso {
    int codigo;
    const char* nome;    // nullptr: absent
    const char* web;
    int sat;
    const char* cnpj;
  } casos[] = {
      {0, "VISANET", "", 12, "01.027.058/0001-91"},
      {1, "REDECARD", "", 25, "01.425.787/0001-04"},
      {52, "REDECARD", "REDE", 25, "01.425.787/0001-04"},
      {44, "VISANET", "CIELO", 12, "01.027.058/0001-91"},
      {6, "CSHOP", "CSHOP", 999, "62.895.230/0001-13"},
      {16, "ORGCARD", "", 999, ""},
      {18, "REPOM", "", 999, "12.815.827 /0001-32"},   // the blank inside is the table's
      {90, "IZPAY", "IZPAY", 999, "24.734.420/0001-60 "},  // and the one after
      {108, "C6PIX", "C6PIX", 999, "31.872.495/0001-72"},
      {2, nullptr, "", 0, ""},  {3, nullptr, "", 0, ""},  {5, nullptr, "", 0, ""},
      {7, nullptr, "", 0, ""},  {10, nullptr, "", 0, ""}, {109, nullptr, "", 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    const TVURuTEFPayGoRede* r = t.Find(c.codigo);
    if (!c.nome) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Codigo, c.codigo);
    EXPECT_EQ(r->NomeTrad, c.nome);
    EXPECT_EQ(r->NomePGWeb, c.web);
    EXPECT_EQ(r->CodSATCFe, c.sat);
    EXPECT_EQ(r->CNPJ, c.cnpj);
  }
  EXPECT_EQ(t.Count(), 86);
  EXPECT_EQ(t.ResourceName(), "RedesPayGo");
  // The header comment is kept in the built-in text, and taken for no network.
  EXPECT_EQ(std::string(RecursoRedesPayGo("RedesPayGo")).rfind("#Cod_PayGo|NomePayGo_IP|NomePayGo_Web|Cod_SATCFe|CNPJ\r\n", 0), 0u);
}

TEST_F(RedesPayGo, PorNomeDaWebSemCaixaNemBrancos) {
  auto t = Embutida();
  struct Caso {
    const char* nome;
    int codigo;  // -1: absent
  } casos[] = {{" cielo ", 44}, {"CIELO", 44}, {"", 0}, {"rede", 52}, {"Banesecard", 106}, {"ALELO", 95}, {"VISANET", -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TVURuTEFPayGoRede* r = t.FindPGWeb(c.nome);
    if (c.codigo < 0) {
      EXPECT_EQ(r, nullptr);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->Codigo, c.codigo);
    }
  }
}

TEST_F(RedesPayGo, ArquivoSubstituiATabelaEPulaLinhasQueNaoSaoRedes) {
  const std::string f = Arquivo("redes.txt",
                                "#Cod|Nome|Web|SAT|CNPJ\r\n"
                                "007|SETE|WEBSETE|041|11.111.111/0001-11\r\n"
                                "008|DOIS CAMPOS\r\n"                        // too few fields
                                "X09|NAO E NUMERO|WEB||22.222.222/0001-22\r\n"  // no code
                                "010|QUATRO|W4|abc\r\n"                      // no CNPJ field; SAT not a number
                                "011|\"COM | BARRA\"| web11 ||  33.3 \r\n"  // quoted text, CNPJ as written
                                "#012|COMENTARIO|||\r\n");
  TVURuTEFPayGoTabelaRedes t(pasta + "/ausente.txt");
  ASSERT_NE(t.Find(44), nullptr);  // the built-in copy first
  t.SetFileName(f);
  EXPECT_EQ(t.Find(44), nullptr);  // read again: now the file's networks only
  EXPECT_EQ(t.Count(), 3);
  const TVURuTEFPayGoRede* sete = t.Find(7);
  ASSERT_NE(sete, nullptr);
  EXPECT_EQ(sete->NomeTrad, "SETE");
  EXPECT_EQ(sete->CodSATCFe, 41);
  EXPECT_EQ(t.Find(8), nullptr);
  EXPECT_EQ(t.Find(9), nullptr);
  const TVURuTEFPayGoRede* quatro = t.Find(10);
  ASSERT_NE(quatro, nullptr);
  EXPECT_EQ(quatro->CodSATCFe, 999);
  EXPECT_EQ(quatro->CNPJ, "");
  const TVURuTEFPayGoRede* onze = t.Find(11);
  ASSERT_NE(onze, nullptr);
  EXPECT_EQ(onze->NomeTrad, "COM | BARRA");
  EXPECT_EQ(onze->NomePGWeb, "web11");
  EXPECT_EQ(onze->CNPJ, "  33.3 ");
  EXPECT_EQ(t.FindPGWeb("WEB11"), onze);
  EXPECT_EQ(t.Find(12), nullptr);

  // Another file is read at the next look-up; the same name read again only when changed.
  const std::string g = Arquivo("outra.txt", "\xEF\xBB\xBF" "044|OUTRA|CIELO|099|44\r\n");
  t.SetFileName(g);
  ASSERT_NE(t.Find(44), nullptr);
  EXPECT_EQ(t.Find(44)->NomeTrad, "OUTRA");
  EXPECT_EQ(t.Find(44)->CodSATCFe, 99);
  Arquivo("outra.txt", "045|NOVA|||\r\n");
  t.SetFileName(g);
  EXPECT_NE(t.Find(44), nullptr);
  // An empty name goes back to the built-in copy.
  t.SetFileName("");
  EXPECT_EQ(t.Find(44)->NomeTrad, "VISANET");
}

TEST_F(RedesPayGo, ArquivoAusenteRecusadoERecursoAusente) {
  const std::string f = Arquivo("redes.txt", "001|UM|||\r\n");
  TVURuTEFPayGoTabelaRedes t(f);
  ASSERT_NE(t.Find(1), nullptr);
  const std::string ausente = pasta + "/nao-existe.txt";
  try {
    t.SetFileName(ausente);
    FAIL() << "aceitou um arquivo ausente";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo: " + ausente + " não encontrado");
  }
  EXPECT_EQ(t.FileName(), f);
  EXPECT_EQ(t.Find(1)->NomeTrad, "UM");

  TVURuTEFPayGoTabelaRedes semRecurso(pasta + "/ausente.txt", "OutroRecurso");
  EXPECT_THROW(semRecurso.Find(1), Exception);
}

TEST(RedesPayGoGlobal, UmaSoTabelaComOsPadroes) {
  TVURuTEFPayGoTabelaRedes& t = TabelaRedesPayGo();
  EXPECT_EQ(&t, &TabelaRedesPayGo());
  EXPECT_EQ(t.ResourceName(), "RedesPayGo");
  EXPECT_EQ(t.FileName(), PastaAplicacao() + "RedesPayGo.txt");
}

}  // namespace
