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

// A reference of no known kind leaves no empty NFref group in the note's XML
// (the schema refuses one), is told in the note's alerts, and the references
// after it stay.
TEST_F(NFeIniEntradas, AReferenceOfUnknownKindIsSkippedWithAnAlert) {
  std::string ini = EntradaIni("nfref_perdida");
  const std::string nfp = "IE=1\nCNPJ=11222333000181";
  ASSERT_NE(ini.find(nfp), std::string::npos);
  ini.replace(ini.find(nfp), nfp.size(), "refNFe=35240112345678000195550010000001231123456780");
  NotaFiscal& n = LidaDe(ini);
  const std::string& xml = n.XMLOriginal();
  std::size_t grupos = 0;
  for (std::size_t p = xml.find("<NFref>"); p != std::string::npos; p = xml.find("<NFref>", p + 1)) ++grupos;
  EXPECT_EQ(grupos, 1u);
  EXPECT_NE(xml.find("<NFref><refNFe>35240112345678000195550010000001231123456780</refNFe></NFref>"),
            std::string::npos);
  EXPECT_NE(n.Alertas().find("[NFref001] Tipo=XYZ: referência de tipo desconhecido ignorada"), std::string::npos)
      << n.Alertas();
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
