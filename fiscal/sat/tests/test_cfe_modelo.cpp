/*
 * Exercises the CF-e model in memory: the emission moment, the two ways of clearing, the stored
 * XML text and the defaults of new entries. ClearSessao drops the sale and keeps the
 * configuration, while Clear drops both. GerarXML and SetXMLString replace the stored text;
 * editing a field does not.
 */
#include <gtest/gtest.h>

#include "cfe_apoio.h"

using namespace VURuCFe;
using cfeteste::M;

namespace {

TEST(CFeModelo, DataEHoraSaoDuasVistasDeUmMomento) {
  Tide i;
  i.SetdEmi(EncodeDateTime(2020, 5, 1, 23, 59, 0, 0));
  // Only the time of day is taken, so the year 1999 must not reach the date; likewise SetdEmi
  // below ignores 01:02:03.
  i.SethEmi(EncodeDateTime(1999, 1, 1, 10, 30, 0, 0));
  EXPECT_EQ(i.dEmi(), EncodeDate(2020, 5, 1));
  EXPECT_NEAR(i.hEmi(), EncodeTime(10, 30, 0, 0), 1e-9);
  i.SetdEmi(EncodeDateTime(2021, 2, 3, 1, 2, 3, 0));
  EXPECT_EQ(i.dEmi(), EncodeDate(2021, 2, 3));
  EXPECT_NEAR(i.hEmi(), EncodeTime(10, 30, 0, 0), 1e-9);
}

TEST(CFeModelo, ClearSessaoGuardaAConfiguracao) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  c.signature.DigestValue = "x";
  c.GerarXML(true);
  c.ClearSessao();
  EXPECT_TRUE(c.XMLOriginal().empty());
  EXPECT_EQ(c.infCFe.versao, M(0.07));
  EXPECT_FALSE(c.infCFe.ID.empty());
  EXPECT_EQ(c.ide.cUF, 35);
  EXPECT_EQ(c.ide.nserieSAT, 900004019);
  EXPECT_EQ(c.ide.signAC.substr(0, 7), "SGR-SAT");
  EXPECT_EQ(c.ide.numeroCaixa, 1);
  EXPECT_EQ(c.ide.cNF, 0);
  EXPECT_EQ(c.ide.nCFe, 0);
  EXPECT_EQ(c.ide.dEmi(), 0);
  EXPECT_TRUE(c.ide.assinaturaQRCODE.empty());
  EXPECT_EQ(c.Emit.xNome, "Restaurante Bom Prato Ltda");
  EXPECT_EQ(c.Det.Count(), 0);
  EXPECT_EQ(c.Pagto.Count(), 0);
  EXPECT_EQ(c.Pagto.vTroco, Currency());
  EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0);
  EXPECT_EQ(c.obsFisco.Count(), 0);
  EXPECT_TRUE(c.signature.DigestValue.empty());
  // The stored text was emptied above, so AsXMLString has to write it anew from the fields that
  // remain.
  EXPECT_NE(c.AsXMLString().find("<nserieSAT>900004019</nserieSAT>"), std::string::npos);

  c.Clear();
  EXPECT_EQ(c.ide.cUF, 0);
  EXPECT_EQ(c.ide.tpAmb, taHomologacao);
  EXPECT_TRUE(c.Emit.xNome.empty());
  EXPECT_EQ(c.infCFe.versao, Currency());
}

TEST(CFeModelo, TextoGuardadoAteONovoGerarXML) {
  TCFe c;
  cfeteste::PreencherVenda(c);
  const std::string xml = c.GerarXML(false);
  c.SetXMLString(xml);
  c.Emit.xNome = "Outro";
  // The edited name is not visible yet: the text read stays in place until GerarXML runs.
  EXPECT_EQ(c.AsXMLString(), xml);
  EXPECT_NE(c.GerarXML(false), xml);
  EXPECT_NE(c.AsXMLString().find("Outro"), std::string::npos);
}

TEST(CFeModelo, EntradasNovasComValoresLimpos) {
  TCFe c;
  TDetCollectionItem& d = *c.Det.Add();
  EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosnVazio);
  EXPECT_EQ(d.Imposto.ISSQN.indIncFisc, iiNao);
  EXPECT_EQ(d.Imposto.PIS.CST, pis01);
  EXPECT_EQ(d.Imposto.COFINS.CST, cof01);
  EXPECT_EQ(d.Prod.indRegra, irArredondamento);
  EXPECT_EQ(c.Pagto.New()->cMP, mpDinheiro);
  EXPECT_TRUE(c.obsFisco.New()->xCampo.empty());
  c.Total.ISSQNtot.vPIS = M(1);
  EXPECT_EQ(c.Total.ISSQNtot.vPISST, Currency());
  c.Pagto.vTroco = M(2);
  // The change belongs to the payment list itself, so clearing the entries has to reset it too.
  c.Pagto.Clear();
  EXPECT_EQ(c.Pagto.Count(), 0);
  EXPECT_EQ(c.Pagto.vTroco, Currency());
}

}  // namespace
