/*
 * Checks how the cheque layouts, which place each field in millimetres for each bank, are read
 * from an INI file or taken from a built-in table. The fixture gives each of its tests a temporary
 * folder, and Arquivo writes there the file a TVURuPosCheques object reads. The constructor only
 * notes the names; the first FindPosCheque, or Load, does the reading. For that reason the tests
 * look up a bank before they check Count, BancoPadrao or Dimensao.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuPosCheque.h"

namespace {

struct Cheques : ::testing::Test {
  std::filesystem::path pasta;
  Cheques() {
    // The test name in the path keeps one test's INI file from being seen by another, which
    // matters because several tests rely on a file being absent.
    pasta = std::filesystem::temp_directory_path() /
            ("cheques-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta);
  }
  ~Cheques() override { std::filesystem::remove_all(pasta); }
  // Each call overwrites the same file, so a test can change the contents under an unchanged name.
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // name is returned.
  std::string Arquivo(const std::string& texto) {
    const std::string nome = (pasta / "VURuPosCheque.ini").string();
    std::ofstream(nome, std::ios::binary) << texto;
    return nome;
  }
};

TEST_F(Cheques, BuiltInLayouts) {
  // This file is never created. A missing file named in the constructor selects the built-in
  // table, whereas SetFileName throws for one.
  TVURuPosCheques c((pasta / "ausente.ini").string());
  struct Caso {
    int banco;
    const char* nome;
    TVURuPonto valor, extenso, favorecido, cidade, dia, mes, ano, complemento;
  } casos[] = {
      {1, "BANCO DO BRASIL", {43, 63}, {145, 60}, {165, 45}, {100, 38}, {70, 38}, {55, 38}, {17, 38}, {165, 10}},
      {33, "SANTANDER", {50, 65}, {145, 58}, {165, 47}, {95, 40}, {60, 40}, {45, 40}, {14, 40}, {165, 12}},
      {104, "CAIXA", {45, 68}, {148, 60}, {165, 48}, {103, 38}, {67, 38}, {53, 38}, {14, 38}, {165, 12}},
      {237, "BRADESCO", {46, 67}, {150, 58}, {165, 45}, {105, 38}, {67, 38}, {55, 38}, {17, 38}, {165, 14}},
      {341, "ITAU UNIBANCO", {45, 67}, {150, 60}, {165, 47}, {95, 40}, {60, 40}, {50, 40}, {18, 40}, {165, 10}},
      {389, "MERCANTIL", {45, 65}, {150, 60}, {165, 45}, {113, 38}, {56, 38}, {45, 38}, {13, 38}, {165, 12}},
      {399, "HSBC", {45, 68}, {145, 60}, {165, 47}, {90, 40}, {60, 40}, {50, 40}, {17, 40}, {165, 10}},
      {748, "SICREDI", {45, 67}, {155, 60}, {165, 48}, {100, 41}, {70, 41}, {57, 41}, {20, 41}, {165, 13}},
      {756, "SICOOB", {43, 65}, {145, 60}, {165, 50}, {105, 42}, {67, 42}, {55, 42}, {23, 42}, {165, 15}},
  };
  for (const auto& k : casos) {
    const TVURuPosCheque* p = c.FindPosCheque(k.banco, false);
    ASSERT_NE(p, nullptr) << k.banco;
    EXPECT_EQ(p->CodBanco, k.banco);
    EXPECT_EQ(p->Nome, k.nome);
    EXPECT_EQ(p->Valor, k.valor);
    EXPECT_EQ(p->Extenso, k.extenso);
    EXPECT_EQ(p->Favorecido, k.favorecido);
    EXPECT_EQ(p->Cidade, k.cidade);
    EXPECT_EQ(p->Dia, k.dia);
    EXPECT_EQ(p->Mes, k.mes);
    EXPECT_EQ(p->Ano, k.ano);
    EXPECT_EQ(p->Complemento, k.complemento);
  }
  EXPECT_EQ(c.Count(), 9);
  EXPECT_EQ(c.BancoPadrao, 341);
  EXPECT_EQ(c.Dimensao, (TVURuPonto{154, 93}));
  EXPECT_EQ(c.FindPosCheque(999, false), nullptr);
  // With true, an unknown bank gets the layout of BancoPadrao, here 341, as the very same object;
  // with false the lookup gives nullptr.
  EXPECT_EQ(c.FindPosCheque(999, true), c.FindPosCheque(341, false));
}

TEST_F(Cheques, FileLayouts) {
  TVURuPosCheques c((pasta / "ausente.ini").string());
  c.SetFileName(Arquivo(
      "[Cheque]\nDimensao=160,80\nBancoPadrao=777\n"
      "[070]\nNome=BRB\nValor=40\nExtenso=x,12\nFavorecido=1,2,3\nCidade=,5\n"
      "[000]\nNome=ZERO\n[abc]\nNome=LETRAS\n[-5]\nNome=NEGATIVO\n"
      "[422]\nNome=SAFRA\nValor=41,61\n"));
  // This first lookup loads the new file. Section "[070]" is found as number 70, so leading zeros
  // do not count.
  ASSERT_EQ(c.FindPosCheque(70, false) != nullptr, true);
  const TVURuPosCheque* p = c.FindPosCheque(70, false);
  EXPECT_EQ(p->Nome, "BRB");
  EXPECT_EQ(p->Valor, (TVURuPonto{40, 0}));       // no comma: X only
  EXPECT_EQ(p->Extenso, (TVURuPonto{0, 12}));     // X not a number
  EXPECT_EQ(p->Favorecido, (TVURuPonto{1, 0}));   // "2,3" is not a number
  EXPECT_EQ(p->Cidade, (TVURuPonto{0, 5}));
  EXPECT_EQ(p->Dia, (TVURuPonto{0, 0}));          // missing key
  EXPECT_EQ(c.Count(), 2);                        // 000, letters and -5 ignored
  // Objects counts from 0 over the accepted sections only, so index 1 is 422 although ignored
  // sections stand before it in the file.
  EXPECT_EQ(c.Objects(1)->CodBanco, 422);
  EXPECT_EQ(c.Dimensao, (TVURuPonto{160, 80}));
  EXPECT_EQ(c.BancoPadrao, 70);  // 777 has no layout: the first bank
  EXPECT_EQ(c.FindPosCheque(341, true)->CodBanco, 70);
}

TEST_F(Cheques, ChequeSectionOnlyGivesTheGenericLayout) {
  // With no bank section, the list gets one generic layout with code 0. The requested default of 1
  // has no layout either, so BancoPadrao becomes 0 and the lookup of bank 1 falls back to it.
  // Dimensao is not in the file and keeps 154 x 93.
  TVURuPosCheques c(Arquivo("; only the size\n[Cheque]\nBancoPadrao=1\n"));
  const TVURuPosCheque* p = c.FindPosCheque(1, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CodBanco, 0);
  EXPECT_EQ(p->Nome, "PADRAO");
  EXPECT_EQ(p->Valor, (TVURuPonto{43, 63}));
  EXPECT_EQ(p->Complemento, (TVURuPonto{165, 10}));
  EXPECT_EQ(c.BancoPadrao, 0);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Dimensao, (TVURuPonto{154, 93}));
}

TEST_F(Cheques, FileNameAndReload) {
  TVURuPosCheques c(Arquivo("[001]\nNome=UM\n"));
  EXPECT_EQ(c.FindPosCheque(1, false)->Nome, "UM");
  const std::string ausente = (pasta / "outro.ini").string();
  try {
    c.SetFileName(ausente);
    ADD_FAILURE();
  } catch (const EPosPrinterException& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo: " + ausente + " não encontrado");
  }
  // Same name: still loaded, the changed file is not read again.
  Arquivo("[001]\nNome=DOIS\n");
  c.SetFileName(c.FileName());
  EXPECT_EQ(c.FindPosCheque(1, false)->Nome, "UM");
  // No file name: the built-in table.
  c.SetFileName("");
  EXPECT_EQ(c.FindPosCheque(1, false)->Nome, "BANCO DO BRASIL");
  // The name was empty in between, so this counts as a change and the rewritten file is read at
  // the next lookup.
  c.SetFileName((pasta / "VURuPosCheque.ini").string());
  EXPECT_EQ(c.FindPosCheque(1, false)->Nome, "DOIS");

  TVURuPosCheques semRecurso((pasta / "ausente.ini").string(), "OutroRecurso");
  try {
    // With neither the file nor a resource of that name there is nothing to load. The error comes
    // from Load, not from the constructor above.
    semRecurso.Load();
    ADD_FAILURE();
  } catch (const EPosPrinterException& e) {
    EXPECT_STREQ(e.what(), "Erro ao carregar Posições de Cheques");
  }
}

TEST_F(Cheques, SizesAndPlacesOffAnyChequeAreRefused) {
  std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/cheque-layout-huge-dimension.ini", std::ios::binary);
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string enorme((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The message repeats the section, the key and the value as written in the file. One bad
  // coordinate is enough: in 17,1001 the X is fine and the Y is one over the limit.
  const struct { std::string texto, mensagem; } casos[] = {
      {enorme, "Posições de Cheques: [Cheque] Dimensao=500000000,93 fora da faixa de 0 a 1000 mm"},
      {"[001]\nNome=UM\nValor=-2147483648,10\n", "Posições de Cheques: [001] Valor=-2147483648,10 fora da faixa de 0 a 1000 mm"},
      {"[001]\nNome=UM\nAno=17,1001\n", "Posições de Cheques: [001] Ano=17,1001 fora da faixa de 0 a 1000 mm"},
  };
  for (const auto& c : casos) {
    // Construction stands outside the try because it must not throw even for a bad file; the
    // lookup reads it and refuses it.
    TVURuPosCheques cheques(Arquivo(c.texto));
    for (int vez = 0; vez < 2; ++vez) {  // refused again: no half-read list is left behind
      try {
        cheques.FindPosCheque(1, true);
        ADD_FAILURE() << c.texto;
      } catch (const EPosPrinterException& e) {
        EXPECT_EQ(std::string(e.what()), c.mensagem);
      }
      EXPECT_EQ(cheques.Count(), 0);
    }
  }
  // Both ends of the range are accepted: 0 and 1000 pass, where 1001 was refused above.
  TVURuPosCheques limite(Arquivo("[Cheque]\nDimensao=1000,1000\n[001]\nValor=0,1000\n"));
  EXPECT_EQ(limite.FindPosCheque(1, false)->Valor, (TVURuPonto{0, 1000}));
}

TEST(ChequesPadrao, DefaultNames) {
  TVURuPosCheques c;
  EXPECT_EQ(c.ResourceName, "VURuPosCheque");
  EXPECT_NE(c.FileName().find("VURuPosCheque.ini"), std::string::npos);
  // Nothing has been loaded yet, so the default bank is still 0 and not the 341 of the built-in
  // table.
  EXPECT_EQ(c.BancoPadrao, 0);
}

}  // namespace
