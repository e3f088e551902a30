// The writer and the reader against each other, and the TXT rendering the writer
// fills beside the XML:
// - every fixture note written, read back into a fresh note and written again
//   gives the same bytes, so whatever the writer puts out the reader takes in;
// - the TXT of a fixture note per layout version matches its golden file (after
//   a deliberate change of the output, QUORVI_GRAVAR_GOLDEN=1 rewrites them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "VURuNFeR.h"
#include "VURuNFeW.h"
#include "nfe_w_apoio.h"

namespace {

class IdaVoltaNFe : public ::testing::Test {
 protected:
  void SetUp() override {
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_); }

 private:
  TTimeZoneModoDeteccao modo_{};
};

std::string LerNota(TNFe& destino, const std::string& xml) {
  TNFeR r(destino);
  r.Leitor().SetArquivo(xml);
  r.LerXml();
  return XmlDaNota(destino);
}

TEST_F(IdaVoltaNFe, EveryFixtureWrittenReadAndWrittenAgainGivesTheSameBytes) {
  for (const NotaFixture& f : FixturesNFe()) {
    SCOPED_TRACE(f.nome);
    TNFe original;
    f.montar(original);
    const std::string xml = XmlDaNota(original);
    ASSERT_FALSE(xml.empty());
    TNFe lida;
    EXPECT_EQ(LerNota(lida, xml), xml);
  }
}

TEST_F(IdaVoltaNFe, AProcessedNoteKeepsItsProtocolThroughTheRoundTrip) {
  TNFe original;
  PreencherNotaBase(original, 65, crtSimplesNacional);
  original.procNFe.tpAmb = taHomologacao;
  original.procNFe.verAplic = "SP_NFCE_PL_009_V400";
  original.procNFe.chNFe = "35240112345678000195650010000001231000001234";
  original.procNFe.dhRecbto = original.Ide.dEmi;
  original.procNFe.nProt = "135240000000001";
  original.procNFe.digVal = "aGFzaA==";
  original.procNFe.cStat = 100;
  original.procNFe.xMotivo = "Autorizado o uso da NF-e";
  const std::string xml = XmlDaNota(original);
  ASSERT_NE(xml.find("<nfeProc"), std::string::npos);
  TNFe lida;
  EXPECT_EQ(LerNota(lida, xml), xml);
  EXPECT_EQ(lida.procNFe.nProt, "135240000000001");
}

std::string CaminhoTxt(const std::string& nome) {
  return std::string(QUORVI_TEST_DATA_DIR) + "/nfe-txt/" + nome + ".txt";
}

std::string LerArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A fixture note written with the TXT rendering on, in the layout version given.
std::string TxtDaNota(double versao, std::string* xml = nullptr) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  AdicionarItem(n, "PRATO EXECUTIVO", 32.5);
  RecalcularTotais(n);
  n.infNFe.SetVersao(versao);
  TNFeW w(n);
  w.Opcoes().GerarTXTSimultaneamente = true;
  w.GerarXml();
  if (xml) *xml = w.Gerador().ArquivoFormatoXML();
  return w.Gerador().ArquivoFormatoTXT();
}

TEST_F(IdaVoltaNFe, TxtOfANotePerLayoutVersionMatchesItsGoldenFile) {
  for (const char* versao : {"4.00", "3.10", "2.00", "1.10"}) {
    SCOPED_TRACE(versao);
    const std::string txt = TxtDaNota(std::stod(versao) + 0.0);
    const std::string caminho = CaminhoTxt(std::string("nfe_") + versao);
    if (std::getenv("QUORVI_GRAVAR_GOLDEN")) std::ofstream(caminho, std::ios::binary) << txt;
    ASSERT_FALSE(txt.empty());
    EXPECT_EQ(txt, LerArquivo(caminho));
  }
}

TEST_F(IdaVoltaNFe, TxtRecordsCarryTheValuesOfTheXml) {
  std::string xml;
  const std::string txt = TxtDaNota(4.00, &xml);
  TLeitor l;
  l.SetArquivo(xml);
  ASSERT_FALSE(l.rExtrai(1, "infNFe").empty());
  const std::string id = l.rAtributo("Id", "infNFe").AsString();
  // The document id replaces its placeholder; no placeholder is left anywhere.
  EXPECT_NE(txt.find("A|4.00|" + id + "\r\n"), std::string::npos) << txt;
  EXPECT_EQ(txt.find("\xC2\xA8"), std::string::npos);
  EXPECT_EQ(txt.find('<'), std::string::npos);
  ASSERT_FALSE(l.rExtrai(1, "emit").empty());
  EXPECT_NE(txt.find("C02|" + l.rCampo(tcStr, "CNPJ").AsString() + "\r\n"), std::string::npos);
  ASSERT_FALSE(l.rExtrai(1, "det", "det", 1).empty());
  const std::string cProd = l.rCampo(tcStr, "cProd").AsString();
  EXPECT_NE(txt.find("\r\nI|" + cProd + "|"), std::string::npos);
  EXPECT_NE(txt.find("\r\nH|1|"), std::string::npos);
}

TEST_F(IdaVoltaNFe, WithoutTheOptionOrWithoutALayoutThereIsNoTxt) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  TNFeW w(n);
  w.GerarXml();
  EXPECT_EQ(w.Gerador().ArquivoFormatoTXT(), "");
  // 3.00 has no TXT layout.
  EXPECT_EQ(TxtDaNota(3.00), "");
}

}  // namespace
