// INI texts from other programs that once lost or moved a value on their way
// through the INI reader and writer (data/entradas): each is read, and what it
// holds is written, read back and written again to the same text.

#include <fstream>
#include <iterator>

#include "apoio_nfe.h"

using namespace apoio_nfe;

namespace {

std::string EntradaIni(const std::string& nome) {
  std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/entradas/" + nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class NFeIniEntradas : public ::testing::Test {
 protected:
  void SetUp() override { Configurar(nfe); }

  NotaFiscal& LidaDe(const std::string& ini) {
    NotaFiscal& n = nfe.NotasFiscais().Add();
    n.LerArqIni(ini);
    return n;
  }

  PastaPrograma pasta;
  TVURuNFe nfe;
};

TEST_F(NFeIniEntradas, EveryTextReadsWritesAndReadsBackWithWhatItHeld) {
  struct Caso {
    const char* arquivo;
    std::function<void(const TNFe&)> conferir;  // on the note read back from the INI written
  };
  const Caso casos[] = {
      // A reference of no known kind before an NFP one: the NFP one is kept.
      {"nfref_perdida",
       [](const TNFe& n) {
         ASSERT_EQ(n.Ide.NFref.Count(), 1);
         EXPECT_EQ(n.Ide.NFref.Items(0)->RefNFP.CNPJCPF, "11222333000181");
         EXPECT_EQ(n.Ide.NFref.Items(0)->RefNFP.IE, "1");
       }},
      // An empty cMunFG stays empty, not the emitter's city.
      {"cmunfg", [](const TNFe& n) { EXPECT_EQ(n.Ide.cMunFG, 0); }},
      // The state written with the identification, beside an emitter whose
      // state is no state, reads back from there (the key needs it).
      {"cuf_identificacao", [](const TNFe& n) { EXPECT_EQ(n.Ide.cUF, 35); }},
      // The delivery place keeps its IE.
      {"entrega_ie",
       [](const TNFe& n) {
         EXPECT_EQ(n.Entrega.CNPJCPF, "1");
         EXPECT_EQ(n.Entrega.IE, "1");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string entrada = EntradaIni(c.arquivo);
    ASSERT_FALSE(entrada.empty());
    NotaFiscal& lida = LidaDe(entrada);
    const std::string ini = lida.GerarNFeIni();
    NotaFiscal& relida = LidaDe(ini);
    EXPECT_EQ(relida.GerarNFeIni(), ini);
    c.conferir(relida.NFe());
  }
}

TEST_F(NFeIniEntradas, APlaceReadsBackWhole) {
  NotaFiscal& n = NovaNota(nfe);
  TLocalNFe& e = n.NFe().Entrega;
  e.CNPJCPF = "11222333000181";
  e.xNome = "DEPOSITO";
  e.xLgr = "RUA DA ENTREGA";
  e.nro = "10";
  e.xBairro = "CENTRO";
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  e.UF = "SP";
  e.CEP = 1310100;
  e.fone = "1133334444";
  e.Email = "entrega@exemplo.com.br";
  e.IE = "111111111111";
  n.GerarXML();
  const TLocalNFe& l = LidaDe(n.GerarNFeIni()).NFe().Entrega;
  EXPECT_EQ(l.xNome, "DEPOSITO");
  EXPECT_EQ(l.CEP, 1310100);
  EXPECT_EQ(l.fone, "1133334444");
  EXPECT_EQ(l.Email, "entrega@exemplo.com.br");
  EXPECT_EQ(l.IE, "111111111111");
}

}  // namespace
