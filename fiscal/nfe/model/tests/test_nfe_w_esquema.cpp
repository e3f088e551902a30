// The writer against the official schema: every note of the fixture set is
// written without an alert and accepted by nfe_v4.00.xsd, and so are texts
// typed with characters the schema's text type does not take, with accents
// removed or kept.

#include <gtest/gtest.h>

#include "VURuFusoHorario.h"
#include "VURuNFe.h"
#include "VURuNFeW.h"
#include "esquema_nfe.h"
#include "nfe_w_apoio.h"

namespace {

class EscritaNFeEsquema : public ::testing::TestWithParam<NotaFixture> {
 protected:
  void SetUp() override {
    // The state table, not the machine's zone: São Paulo is -03:00 in 2024.
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_); }
  TTimeZoneModoDeteccao modo_{};
};

TEST_P(EscritaNFeEsquema, SemAlertasEAceitaPeloEsquema) {
  TNFe n;
  GetParam().montar(n);
  std::string alertas;
  const std::string xml = XmlDaNota(n, &alertas);
  EXPECT_EQ(alertas, "");
  EXPECT_EQ(ValidarContraEsquema(xml, "nfe_v4.00.xsd"), "") << xml;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EscritaNFeEsquema, ::testing::ValuesIn(FixturesNFe()),
                         [](const auto& info) { return info.param.nome; });

// A product description and the additional information as a restaurant types
// them: a TAB, dashes, typographic quotes, a euro sign and a check mark. The
// schema's text type takes U+0020 to U+00FF and no TAB.
TEST_F(EscritaNFeEsquema, TypedTextsFitTheSchemaWithAccentsRemovedOrKept) {
  const std::string xProd = "PRATO\tEXECUTIVO \xE2\x80\x93 M\xC3\x89" "DIO \xE2\x80\x94 \xE2\x80\x9C" "ESPECIAL\xE2\x80\x9D \xE2\x9C\x93";
  const std::string infCpl = "PAGAMENTO EM \xE2\x82\xAC OU R$\tOBRIGADO \xE2\x80\x9CVOLTE SEMPRE\xE2\x80\x9D \xE2\x9C\x93 \xE2\x80\x93 FIM";
  const struct {
    bool retirarAcentos;
    const char* xProd;
    const char* infCpl;
    const char* alerta;  // "" when the writer succeeds
  } casos[] = {
      // The default path: accents and everything outside ASCII removed, as before.
      {true, "<xProd>PRATO EXECUTIVO MEDIO ESPECIAL ?</xProd>",
       "<infCpl>PAGAMENTO EM OU R$ OBRIGADO VOLTE SEMPRE ? FIM</infCpl>", ""},
      // Accents kept: dashes and quotes in their ASCII forms, the TAB and the check
      // mark blanks; the euro sign a blank too, and an alert, since the blank
      // changes what the text says.
      {false, "<xProd>PRATO EXECUTIVO - M\xC3\x89" "DIO - &quot;ESPECIAL&quot;</xProd>",
       "<infCpl>PAGAMENTO EM OU R$ OBRIGADO &quot;VOLTE SEMPRE&quot; - FIM</infCpl>",
       "ID:Z03/infCpl(Informa\xC3\xA7\xC3\xB5" "es complementares de interesse do contribuinte) - "
       "Caractere n\xC3\xA3o aceito pelo leiaute trocado por espa\xC3\xA7o"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.retirarAcentos ? "accents removed" : "accents kept");
    TNFe n;
    PreencherNotaBase(n, 55, crtSimplesNacional);
    n.Det.Items(0)->Prod.xProd = xProd;
    n.InfAdic.infCpl = infCpl;
    TNFeW w(n);
    w.Gerador().Opcoes().RetirarAcentos = c.retirarAcentos;
    const bool ok = w.GerarXml();
    const std::string xml = w.Gerador().ArquivoFormatoXML();
    EXPECT_NE(xml.find(c.xProd), std::string::npos) << xml;
    EXPECT_NE(xml.find(c.infCpl), std::string::npos) << xml;
    EXPECT_EQ(ValidarContraEsquema(xml, "nfe_v4.00.xsd"), "") << xml;
    const std::string alertas = w.Gerador().ListaDeAlertasTexto();
    EXPECT_EQ(ok, std::string(c.alerta).empty()) << alertas;
    if (*c.alerta) EXPECT_NE(alertas.find(c.alerta), std::string::npos) << alertas;
    else EXPECT_EQ(alertas, "");
  }
}

}  // namespace
