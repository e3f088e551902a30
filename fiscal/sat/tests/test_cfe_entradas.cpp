// Outside texts that once changed on their way through the CF-e reader and
// writer (each file's first byte picks the document and the form, the rest is
// the text): every one is written, read and written again to the same
// well-formed bytes, and keeps the value that was lost or altered.
#include <gtest/gtest.h>

#include <functional>

#include "VURuCFe.h"
#include "VURuCFeCanc.h"
#include "VURuUtilTexto.h"
#include "cfe_apoio.h"

namespace {

using cfeteste::M;
using cfeteste::Xml;

std::string Entrada(const std::string& nome) {
  return cfeteste::LerArquivo(std::string(QUORVI_TEST_DATA_DIR) + "/entradas/" + nome);
}

// Read, written, read and written again: the second writing equals the first.
template <class D>
std::string IdaVolta(const std::string& texto, bool aplicacao, D& lido) {
  lido.SetXMLString(texto);
  const std::string escrito = lido.GerarXML(aplicacao);
  D relido;
  relido.SetXMLString(escrito);
  EXPECT_EQ(relido.GerarXML(aplicacao), escrito);
  EXPECT_TRUE(Xml(escrito).Ok()) << escrito;
  return escrito;
}

TEST(CFeEntradas, EveryTextWritesReadsAndWritesAgainToTheSameBytes) {
  struct Caso {
    const char* arquivo;
    std::function<void(const VURuCFe::TCFe&, const Xml&)> venda;  // for a sale
  };
  const Caso casos[] = {
      // The writer and the reader place the observations by the same version.
      {"obsfisco_versao",
       [](const VURuCFe::TCFe&, const Xml& x) { EXPECT_EQ(x.S("string(//obsFisco/xTexto)"), "xTexto0"); }},
      // The developer's document of 11 digits is a CPF and reads back as one.
      {"ide_cpf", nullptr},
      // The application form keeps the item's ICMS group whole.
      {"icms_vazio", nullptr},
      // Blanks beside a control character are collapsed once.
      {"controle_espaco",
       [](const VURuCFe::TCFe& c, const Xml& x) {
         EXPECT_EQ(x.S("string(//emit/xFant)"), "Bom Prato");
         EXPECT_EQ(c.Emit.EnderEmit.xLgr.find("  "), std::string::npos);
       }},
      // An Id with accented letters reads as the writer's code page holds it.
      {"id_acentuado", nullptr},
      // An Id with entities reads as its text and is written escaped.
      {"cfe_id_aspas",
       [](const VURuCFe::TCFe& c, const Xml& x) {
         EXPECT_EQ(c.infCFe.ID, "1\"2<3");
         EXPECT_EQ(x.S("string(/CFe/infCFe/@Id)"), "1\"2<3");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string e = Entrada(c.arquivo);
    ASSERT_FALSE(e.empty());
    const bool aplicacao = (e[0] & 4) != 0;
    ASSERT_EQ(static_cast<unsigned char>(e[0]) % 3, 0u);
    VURuCFe::TCFe lido;
    const std::string escrito = IdaVolta(e.substr(1), aplicacao, lido);
    if (c.venda) c.venda(lido, Xml(escrito));
  }
}

TEST(CFeEntradas, TheDevelopersCPFAndWholeGroupsSurviveTheApplicationForm) {
  // The developer's CPF in ide.
  VURuCFe::TCFe cpf;
  cpf.SetXMLString("<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CPF>11144477735</CPF></ide></infCFe></CFe>");
  EXPECT_EQ(cpf.ide.CNPJ, "11144477735");
  EXPECT_EQ(Xml(cpf.GerarXML(true)).S("string(/CFe/infCFe/ide/CPF)"), "11144477735");

  // An item's ICMS00 in the application form.
  VURuCFe::TCFe venda;
  cfeteste::PreencherVenda(venda);
  const Xml x(IdaVolta(venda.GerarXML(true), true, venda));
  EXPECT_EQ(x.S("string(//det/imposto/ICMS/ICMS00/pICMS)"), "18.00");

  // Additional information that the form leaves nothing of is no group at all.
  for (const char* infCpl : {"", "\x01\x02"}) {
    VURuCFe::TCFe semTexto;
    cfeteste::PreencherVenda(semTexto);
    semTexto.InfAdic.infCpl = infCpl;
    EXPECT_EQ(Xml(IdaVolta(semTexto.GerarXML(true), true, semTexto)).S("count(//infAdic)"), "0");
  }
}

TEST(CFeEntradas, TheCancellationReadsTheDevelopersCPFAndFieldNamesStayXml) {
  VURuCFeCanc::TCFeCanc canc;
  canc.SetXMLString("<CFeCanc><infCFe chCanc=\"CFe1\"><ide><CPF>11144477735</CPF></ide></infCFe></CFeCanc>");
  EXPECT_EQ(canc.ide.CNPJ, "11144477735");

  // A control character in an observation's field name is written as a blank.
  VURuCFe::TCFe venda;
  cfeteste::PreencherVenda(venda);
  venda.InfAdic.obsFisco.Items(0)->xCampo = "campo\x0Fnome";
  const Xml x(IdaVolta(venda.GerarXML(false), false, venda));
  ASSERT_TRUE(x.Ok());
  EXPECT_EQ(x.S("string(//infAdic/obsFisco/@xCampo)"), "campo nome");
}

TEST(CFeEntradas, AMomentBefore1900KeepsItsDateAndTime) {
  const TDateTime dia = EncodeDate(1025, 8, 22), hora = EncodeTime(9, 50, 0, 0);
  VURuCFe::TCFe venda;
  VURuCFeCanc::TCFeCanc canc;
  venda.ide.SetdEmi(dia);
  venda.ide.SethEmi(hora);
  canc.ide.SethEmi(hora);
  canc.ide.SetdEmi(dia);
  for (const auto& [d, h] : {std::pair{venda.ide.dEmi(), venda.ide.hEmi()}, std::pair{canc.ide.dEmi(), canc.ide.hEmi()}}) {
    EXPECT_EQ(d, dia);
    EXPECT_NEAR(h, hora, 1e-9);
  }
}

TEST(CFeEntradas, AnIdWithControlCharactersIsRefused) {
  const std::string e = Entrada("id_controle");
  VURuCFe::TCFe c;
  EXPECT_THROW(c.SetXMLString(e.substr(1)), Exception);
  VURuCFe::TCFe propria;
  cfeteste::PreencherVenda(propria);
  propria.infCFe.ID = std::string("CFe35\x01", 6);
  EXPECT_THROW(propria.GerarXML(false), Exception);
}

TEST(CFeEntradas, ACancellationWithoutItsMomentStaysWithoutIt) {
  const std::string e = Entrada("canc_demi");
  ASSERT_EQ(static_cast<unsigned char>(e[0]) % 3, 1u);
  VURuCFeCanc::TCFeCanc c;
  const Xml x(IdaVolta(e.substr(1), (e[0] & 4) != 0, c));
  EXPECT_EQ(x.S("count(/CFeCanc/infCFe/dEmi)"), "0");
  EXPECT_EQ(x.S("count(/CFeCanc/infCFe/hEmi)"), "0");
  EXPECT_EQ(c.infCFe.dEmi(), 0);
}

TEST(CFeEntradas, AnImportedSalesObservationsReadBackFromItsXml) {
  VURuCFe::TCFe importada;
  ASSERT_TRUE(importada.LoadFromIni(Entrada("venda_versao")));
  const std::string xml = importada.GerarXML(false);
  VURuCFe::TCFe relida;
  relida.SetXMLString(xml);
  ASSERT_EQ(relida.obsFisco.Count(), 1);
  EXPECT_EQ(relida.obsFisco.Items(0)->xCampo, "campo");
  EXPECT_EQ(relida.obsFisco.Items(0)->xTexto, "texto");
  EXPECT_EQ(relida.GerarXML(false), xml);
  EXPECT_EQ(relida.Det.Items(0)->Prod.xProd, importada.Det.Items(0)->Prod.xProd);

  // A version that is no version number refuses the import.
  VURuCFe::TCFe recusada;
  EXPECT_FALSE(recusada.LoadFromIni("[infCFe]\nversao=0.0866666666666666666.66666666666666666666\n[Identificacao]\nnumeroCaixa=1\n"));
  EXPECT_EQ(recusada.ErroLoadFromIni(), "Versão do CF-e inválida: 0.0866666666666666666.66666666666666666666");
}

}  // namespace
