// The writer against the official schema: every note of the fixture set is
// written without an alert and accepted by nfe_v4.00.xsd.

#include <gtest/gtest.h>

#include "VURuFusoHorario.h"
#include "VURuNFe.h"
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

}  // namespace
