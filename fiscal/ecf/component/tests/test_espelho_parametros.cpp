// The receipt mirror's layout as the component reads it, and the field mask
// its item line is filled through.

#include <gtest/gtest.h>

#include "VURuECF.h"
#include "VURuECFMascara.h"

namespace {

// Each mask position that holds Letra takes a character of Valor; every other position is copied
// from Linha, or is blank past its end. The result is as long as the mask.
TEST(MascaraECF, PreencheCampoMascara) {
  struct Caso {
    const char* Nome;
    std::string Linha, Mascara;
    char Letra;
    bool Direita;
    std::string Valor, Resultado;
  };
  // With "xxIIxx" over "abcdefgh", positions 3 and 4 take "12" and the rest comes from the line:
  // "ab12ef". Right-aligned "2" in four Q gives three blanks and the 2.
  const std::vector<Caso> casos = {
      {"à esquerda, completa com brancos", "", "III xx", 'I', false, "7", "7     "},
      {"à esquerda, corta o que sobra", "", "III", 'I', false, "12345", "123"},
      {"à direita, brancos na frente", "", "QQQQ|", 'Q', true, "2", "   2 "},
      {"à direita, fica com o fim", "", "QQQ", 'Q', true, "12345", "345"},
      {"o resto vem da linha", "abcdefgh", "xxIIxx", 'I', false, "12", "ab12ef"},
      {"além da linha, branco", "ab", "xxxIx", 'I', false, "9", "ab 9 "},
      {"letras repetidas em trechos", "", "II-II", 'I', false, "abcd", "ab cd"},
      {"caracteres, não bytes", "", "DDDD.", 'D', false, "PÃO", "PÃO  "},
      {"à direita com acentos", "", "DDDD", 'D', true, "AÇÃO", "AÇÃO"},
      {"letra ausente", "xyz", "abc", 'Q', false, "1", "xyz"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(PreencheCampoMascara(c.Linha, c.Mascara, c.Letra, c.Direita, c.Valor), c.Resultado);
  }
}

// SetText splits the text at its line ends, so each literal below becomes one key per line.
TStringList Params(const std::string& Texto) {
  TStringList p;
  p.SetText(Texto);
  return p;
}

TEST(EspelhoECF, ParametrosPadrao) {
  TVURuECF ecf;
  ecf.MemoLeParams();
  EXPECT_EQ(ecf.GetMemoColunas(), 48);
  EXPECT_TRUE(ecf.GetMemoHTML());
  // 96 characters are two rows of the 48 columns.
  EXPECT_EQ(ecf.GetMemoMascItens().size(), 96u);
  EXPECT_EQ(ecf.GetMemoCabItens(),
            "ITEM   CODIGO      DESCRICAO\r\nQTD         x UNITARIO       Aliq     VALOR (R$)\r\n<hr>\r\n");
  // rfind with position 0 can only match at the start, which makes it a prefix test.
  EXPECT_EQ(ecf.GetMemoCabecalho().rfind("<center><b>Nome da Empresa</b></center>\r\n", 0), 0u);
  EXPECT_EQ(ecf.GetMemoRodape().substr(0, 6), "<hr>\r\n");
  // Reading the layout alone does not put the mirror in use.
  EXPECT_FALSE(ecf.MemoEmUso());
}

TEST(EspelhoECF, LeituraDosParametros) {
  struct Caso {
    const char* Nome;
    std::string Texto;
    std::string Cabecalho, Rodape;
    int Colunas;
    bool HTML;
  };
  const std::vector<Caso> casos = {
      {"chaves que saltam de LIN001 para LIN003", "[Cabecalho]\nLIN000=A\nLIN001=B\nLIN003=D\n", "A\r\nB\r\n", "",
       40, true},
      {"*FIM* encerra", "[Rodape]\nLIN000=A\nLIN001=*FIM*\nLIN002=C\n", "", "A\r\n", 40, true},
      {"colunas que não são número ficam", "[Formato]\nColunas=quarenta\nHTML=0\n", "", "", 40, false},
      {"formato ausente fica", "[Cabecalho]\nLIN000=X\n", "X\r\n", "", 40, true},
      {"sem cabeçalho", "[Formato]\nColunas=32\n", "", "", 32, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TVURuECF ecf;
    // A first layout sets 40 columns, a value other than the default 48, so a case expecting 40
    // shows that the second reading kept it. Header and footer are not kept: the second reading
    // rebuilds them, empty when their section is missing.
    ecf.SetMemoParams(Params("[Formato]\nColunas=40\n"));
    ecf.MemoLeParams();
    ecf.SetMemoParams(Params(c.Texto));
    ecf.MemoLeParams();
    EXPECT_EQ(ecf.GetMemoCabecalho(), c.Cabecalho);
    EXPECT_EQ(ecf.GetMemoRodape(), c.Rodape);
    EXPECT_EQ(ecf.GetMemoColunas(), c.Colunas);
    EXPECT_EQ(ecf.GetMemoHTML(), c.HTML);
  }
}

}  // namespace
