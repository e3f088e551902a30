// The coupon footer record.
#include <gtest/gtest.h>

#include "VURuECFRodape.h"

namespace {

TEST(Rodape, MD5KeepsTheDigestWithoutItsPrefix) {
  struct Caso { const char* escrito; const char* guardado; };
  // Three prefixes are dropped in any case: "MD5:", "MD-5:" and a bare "MD5". With the hyphen the
  // colon is required, so "MD-50a1b" stays whole. The digest keeps its case.
  const Caso casos[] = {
      {"md5:0a1b", "0a1b"}, {"MD-5:0a1b", "0a1b"}, {"MD50a1b", "0a1b"}, {"Md-5:0A1B", "0A1B"},
      {"0a1b", "0a1b"},     {" MD5:0a1b", " MD5:0a1b"},  // nothing trimmed
      {"MD5", ""},          {"MD-50a1b", "MD-50a1b"},    {"", ""},
  };
  for (const Caso& c : casos) {
    TVURuECFRodape r;
    // An earlier value is written first, so the rows that expect "" prove that it was replaced and
    // not merely never set.
    r.SetMD5("anterior");
    r.SetMD5(c.escrito);
    EXPECT_EQ(r.GetMD5(), c.guardado) << c.escrito;
  }
}

TEST(Rodape, ClearEmptiesThePerCouponDataOnly) {
  TVURuECFRodape r;
  // Each field gets a value different from a new record's, so the checks can tell cleared from
  // kept.
  r.SetMD5("MD5:abc");
  r.PreVenda = "1";
  r.DavOs = "2";
  r.Dav = "3";
  r.DavFarm = "4";
  r.NF = "5";
  r.Placa = "ABC1D23";
  r.QtdeKM = "12000";
  r.MinasLegal = r.CupomMania = r.ParaibaLegal = true;
  r.Restaurante.ECF = 1;
  r.Restaurante.CER = 2;
  r.Restaurante.COO = 3;
  r.Restaurante.Mesa = "Mesa 7";
  r.Restaurante.Imprimir = true;
  r.Restaurante.ContaCliente = true;
  r.NotaLegalDF.ProgramaDeCredito = true;
  r.NotaLegalDF.Imprimir = true;
  r.NotaLegalDF.ValorICMS = 1.5;
  r.NotaLegalDF.ValorISS = 2.5;
  r.Imposto.ValorAproximado = 10;
  r.Imposto.ValorAproximadoFederal = 4;
  r.Imposto.ValorAproximadoEstadual = 5;
  r.Imposto.ValorAproximadoMunicipal = 1;
  r.Imposto.Fonte = "IBPT";
  r.Imposto.Chave = "24.1.A";
  r.Imposto.Texto = "Tributos: %s";
  r.Imposto.ModoCompacto = true;
  r.PostoCombustivel.Imprimir = true;
  r.PostoCombustivel.New()->Bico = 4;

  r.Clear();

  // The joined text is empty only if each of the five parts is.
  EXPECT_EQ(r.PreVenda + r.DavOs + r.Dav + r.DavFarm + r.NF, "");
  EXPECT_FALSE(r.Restaurante.Imprimir);
  EXPECT_EQ(r.Restaurante.ECF + r.Restaurante.CER + r.Restaurante.COO, 0);
  EXPECT_EQ(r.NotaLegalDF.ValorICMS, 0);
  EXPECT_EQ(r.NotaLegalDF.ValorISS, 0);
  EXPECT_EQ(r.Imposto.ValorAproximado + r.Imposto.ValorAproximadoFederal +
                r.Imposto.ValorAproximadoEstadual + r.Imposto.ValorAproximadoMunicipal, 0);
  EXPECT_EQ(r.Imposto.Fonte + r.Imposto.Chave, "");
  EXPECT_FALSE(r.Imposto.ModoCompacto);

  // From here on the checks cover what Clear leaves alone. Such a value carries over to the next
  // coupon unless it is written again.
  EXPECT_EQ(r.GetMD5(), "abc");
  EXPECT_EQ(r.Placa, "ABC1D23");
  EXPECT_EQ(r.QtdeKM, "12000");
  EXPECT_TRUE(r.MinasLegal && r.CupomMania && r.ParaibaLegal);
  EXPECT_TRUE(r.NotaLegalDF.Imprimir && r.NotaLegalDF.ProgramaDeCredito);
  EXPECT_EQ(r.Restaurante.Mesa, "Mesa 7");
  EXPECT_TRUE(r.Restaurante.ContaCliente);
  EXPECT_EQ(r.Imposto.Texto, "Tributos: %s");
  EXPECT_TRUE(r.PostoCombustivel.Imprimir);
  // ASSERT guards the indexing below. The list keeps its one entry, because Clear on the footer
  // does not empty the list inside it.
  ASSERT_EQ(r.PostoCombustivel.Count(), 1);
  EXPECT_EQ(r.PostoCombustivel[0]->Bico, 4);
}

TEST(Rodape, NewRecordHasEveryFlagOff) {
  TVURuECFRodape r;
  // The flags are joined with or, so a single one that starts true fails this check.
  EXPECT_FALSE(r.CupomMania || r.MinasLegal || r.ParaibaLegal || r.NotaLegalDF.Imprimir ||
               r.NotaLegalDF.ProgramaDeCredito || r.Restaurante.Imprimir ||
               r.PostoCombustivel.Imprimir);
  EXPECT_EQ(r.GetMD5(), "");
  EXPECT_EQ(r.PostoCombustivel.Count(), 0);
}

}  // namespace
