// Voiding a range of never-used numbers through the local tax authority: only
// the authority's voiding counts as success, a rejection comes back with its
// status and reason, and the CNPJ is the logged-in company's.
#include "VendaNFCe.h"

using namespace vendanfce;

namespace {

class InutilizacaoNFCe : public VendaNFCe {
 protected:
  void Iniciar(std::vector<nlohmann::json> respostas) {
    teste::AutoridadeNFe::Roteiro r;
    r.outras.push_back({&teste::kInutilizacao, std::move(respostas)});
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
  }
  GerarNFCe Gerador() {
    GerarNFCe g(db);
    g.OnPrepararNFCe = [this](TNFCe& n) {
      n.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta));
      n.Configuracoes().WebServices().Params().Clear();
      n.CarregarParamsServicos();
      n.Configuracoes().WebServices().SetTimeOut(tempoMs);
    };
    return g;
  }
  static nlohmann::json Inut(int cStat, const std::string& motivo) {
    return teste::AutoridadeNFe::Responder(
        teste::kInutilizacao, teste::RetInutNFe(cStat, motivo, "12345678000195", 10, 12, "135260000000009"));
  }
};

TEST_F(InutilizacaoNFCe, OnlyTheAuthoritysVoidingIsSuccess) {
  struct Caso {
    int cStat;
    const char* motivo;
    bool resultado;
  };
  const Caso casos[] = {
      {102, "Inutilizacao de numero homologado", true},
      {563, "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa", false},
      {241, "Rejeicao: Um numero da faixa ja foi utilizado", false},
  };
  for (const Caso& c : casos) {
    Iniciar({Inut(c.cStat, c.motivo)});
    GerarNFCe g = Gerador();
    EXPECT_EQ(g.Inutilizar(QStringLiteral("Numeracao pulada por falha no PDV"), 2026, 65, 1, 10, 12), c.resultado)
        << c.cStat;
    EXPECT_EQ(g.codigoRet, c.cStat);
    EXPECT_EQ(g.mensagem.toStdString(), c.motivo);
    const auto reqs = aut->Requisicoes(teste::kInutilizacao);
    ASSERT_EQ(reqs.size(), 1u) << c.cStat;
    EXPECT_EQ(aut->Verificar(reqs[0], teste::kInutilizacao), "");
    // The logged-in company's CNPJ, the model and the range asked.
    EXPECT_NE(reqs[0].corpo.find("<CNPJ>12345678000195</CNPJ>"), std::string::npos);
    EXPECT_NE(reqs[0].corpo.find("<mod>65</mod>"), std::string::npos);
    EXPECT_NE(reqs[0].corpo.find("<nNFIni>10</nNFIni><nNFFin>12</nNFFin>"), std::string::npos);
  }
}

TEST_F(InutilizacaoNFCe, NoAnswerOrRefusedBeforeSendingGivesMinusOne) {
  // The authority does not answer in time.
  tempoMs = 300;
  Iniciar({teste::AutoridadeNFe::Responder(teste::kInutilizacao, "", 5)});
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.Inutilizar(QStringLiteral("Numeracao pulada por falha no PDV"), 2026, 65, 1, 10, 12));
  EXPECT_EQ(g.codigoRet, -1);
  EXPECT_FALSE(g.mensagem.isEmpty());

  // A session company without a CNPJ: refused before anything is sent.
  Iniciar({Inut(102, "Inutilizacao de numero homologado")});
  tdb.Exec("update empresas set emp_004 = '' where emp_001 = 1");
  GerarNFCe h = Gerador();
  EXPECT_FALSE(h.Inutilizar(QStringLiteral("Numeracao pulada por falha no PDV"), 2026, 65, 1, 10, 12));
  EXPECT_EQ(h.codigoRet, -1);
  EXPECT_NE(h.mensagem.indexOf(QStringLiteral("inválido")), -1) << h.mensagem.toStdString();
  EXPECT_TRUE(aut->Requisicoes(teste::kInutilizacao).empty());
}

}  // namespace
