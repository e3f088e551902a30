// The service status, the number-range voiding and the registry query against
// the local tax authority: the first polling wait taken from the status, the
// SVRS clock rule, the signed voiding and its processed document, the checks
// made before any traffic, and Mato Grosso's registry body.
#include <gtest/gtest.h>

#include <cstdlib>

#include "VURuNFeStatusInutilizacao.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "apoio_servicos.h"

using apoio_nfe::LerArquivo;
using apoio_nfe::MensagemDe;
using apoio_servicos::ArquivosEm;
using apoio_servicos::Servicos;
using apoio_servicos::ErroDeSchema;

namespace {

constexpr const char* kCNPJ = "12345678000195";

std::string DataHoraXml(TDateTime t) {
  return FormatDateTime("yyyy-mm-dd", t) + "T" + FormatDateTime("hh:nn:ss", t) + "-03:00";
}

bool AssinaturaConfere(const std::string& xml, const std::string& elemento) {
  const std::string pasta = teste::PastaTemporaria();
  const std::string arquivo = pasta + "/assinado.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  const std::string cmd = "xmlsec1 --verify --trusted-pem '" + apoio_nfe::AC().CA() +
                          "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:" + elemento + " '" + arquivo +
                          "' >/dev/null 2>&1";
  const bool ok = std::system(cmd.c_str()) == 0;
  std::filesystem::remove_all(pasta);
  return ok;
}

std::string EntreMarcas(const std::string& s, const std::string& a, const std::string& b) {
  const std::size_t i = s.find(a);
  if (i == std::string::npos) return "";
  const std::size_t f = s.find(b, i + a.size());
  return f == std::string::npos ? "" : s.substr(i + a.size(), f - i - a.size());
}

}  // namespace

// ---- Status ----

TEST_F(Servicos, StatusEmOperacaoAjustaAPrimeiraEsperaDaConsultaDoRecibo) {
  Iniciar(teste::kStatus, {teste::RetConsStatServ(107, "Servico em Operacao", "2024-01-15T12:30:05-03:00", 3,
                                                  "Sem pendencias"),
                           teste::RetConsStatServ(108, "Servico Paralisado Momentaneamente",
                                                  "2024-01-15T12:31:05-03:00", 9)});
  nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
  nfe.Configuracoes().WebServices().AguardarConsultaRet = 0;
  TNFeStatusServico& s = nfe.WebServices().StatusServico();

  ASSERT_TRUE(s.Executar());
  EXPECT_EQ(nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
  EXPECT_EQ(s.cStat(), 107);
  EXPECT_EQ(s.TMed(), 3);
  EXPECT_EQ(s.Msg(), "Servico em Operacao\r\nSem pendencias");
  // Not the SVRS: the answer's time as it came.
  EXPECT_EQ(FormatarDataHoraBrasil(s.dhRecbto()), "15/01/2024 12:30:05");
  EXPECT_EQ(nfe.Status(), stIdle);

  // A service that answers but does not run is a failure, not an error.
  EXPECT_FALSE(s.Executar());
  EXPECT_EQ(s.cStat(), 108);
  EXPECT_EQ(nfe.Configuracoes().WebServices().AguardarConsultaRet, 9000u);

  const auto reqs = aut->Requisicoes(teste::kStatus);
  ASSERT_EQ(reqs.size(), 2u);
  for (const auto& q : reqs) EXPECT_EQ(aut->Verificar(q, teste::kStatus), "");
  EXPECT_NE(reqs[0].corpo.find("<cUF>35</cUF>"), std::string::npos);
  EXPECT_NE(Todos(log).find("Tempo Médio: 3\r\n"), std::string::npos);
}

TEST_F(Servicos, StatusSemRespostaDizQueOServicoEstaInoperante) {
  teste::AutoridadeNFe::Roteiro r;
  r.outras.push_back({&teste::kStatus, {teste::Resposta(500, "falhou")}});
  Iniciar(r);
  const std::string m = MensagemDe([&] { nfe.WebServices().StatusServico().Executar(); });
  EXPECT_EQ(m.rfind("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.", 0), 0u) << m;
}

TEST(StatusServicoSVRS, AHoraDaRespostaRecuaUmaHoraSoForaDoHorarioDeVerao) {
  // 15/01/2024: no summer time anywhere; 15/01/2018: summer time in SP, not in BA.
  const TDateTime inverno = EncodeDate(2024, 1, 15) + EncodeTime(12, 0, 0, 0);
  const TDateTime verao = EncodeDate(2018, 1, 15) + EncodeTime(12, 0, 0, 0);
  const double minuto = 1.0 / (24 * 60);
  struct Caso {
    const char* nome;
    TDateTime agora;
    double minutosAFrente;
    bool svrs;
    const char* uf;
    bool recua;
  } casos[] = {
      {"61 min, fora do verão", inverno, 61, true, "SP", true},
      {"61 min atrás, fora do verão", inverno, -61, true, "SP", true},
      {"50 min e 40 s, fora do verão", inverno, 50 + 40.0 / 60, true, "SP", false},
      {"50 min, fora do verão", inverno, 50, true, "SP", false},
      {"61 min, no verão de SP", verao, 61, true, "SP", false},
      {"61 min, BA sem verão em 2018", verao, 61, true, "BA", true},
      {"61 min, outra autoridade", inverno, 61, false, "SP", false},
  };
  for (const Caso& c : casos) {
    const TDateTime resposta = c.agora + c.minutosAFrente * minuto;
    const TDateTime r = TNFeStatusServico::AjustarHorarioSVRS(resposta, c.agora, c.svrs, c.uf);
    EXPECT_NEAR(r, c.recua ? resposta - 1.0 / 24 : resposta, 1e-9) << c.nome;
  }
}

TEST_F(Servicos, StatusDoSVRSReconhecidoPeloHostDaTabela) {
  // Mato Grosso is served by the SVRS, at "localhost" in the test table.
  const TDateTime adiantada = Now() + 61.0 / (24 * 60);
  Iniciar(teste::kStatusSVRS, {teste::RetConsStatServ(107, "Servico em Operacao", DataHoraXml(adiantada), 1)});
  nfe.Configuracoes().WebServices().SetUF("MT");
  TNFeStatusServico& s = nfe.WebServices().StatusServico();
  EXPECT_EQ(s.HostSVRS(), "localhost");
  ASSERT_TRUE(s.Executar());
  EXPECT_EQ(FormatarDataHoraBrasil(s.dhRecbto()), FormatarDataHoraBrasil(adiantada - 1.0 / 24));
}

// ---- Voiding ----

TEST_F(Servicos, InutilizacaoAssinadaGravaOProcessadoComONomeDoId) {
  Iniciar(teste::kInutilizacao, {teste::RetInutNFe(102, "Inutilizacao de numero homologado", kCNPJ, 10, 12,
                                                   "135240000000009")});
  nfe.Configuracoes().Arquivos().Salvar = true;
  ASSERT_TRUE(nfe.Inutilizar("12.345.678/0001-95", "  Numeracao pulada por falha no PDV  ", 2024, 1, 10, 12));

  TNFeInutilizacao& s = nfe.WebServices().Inutilizacao();
  EXPECT_EQ(s.Protocolo, "135240000000009");
  EXPECT_EQ(s.Justificativa(), "Numeracao pulada por falha no PDV");
  const std::string id = std::string("35") + "24" + kCNPJ + "65" + "001" + "000000010" + "000000012";
  EXPECT_EQ(s.ID, "ID" + id);

  const auto reqs = aut->Requisicoes(teste::kInutilizacao);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->Verificar(reqs[0], teste::kInutilizacao), "");
  const std::string pedido = EntreMarcas(reqs[0].corpo, "/NFeInutilizacao4\">", "</nfeDadosMsg>");
  EXPECT_TRUE(AssinaturaConfere(pedido, "infInut")) << pedido.substr(0, 200);

  const std::string nome = id + "-procInutNFe.xml";
  EXPECT_EQ(s.NomeArquivo, CaminhoComBarra(nfe.Configuracoes().Arquivos().GetPathInu()) + nome);
  const std::string proc = LerArquivo(s.NomeArquivo);
  EXPECT_EQ(proc, s.XML_ProcInutNFe());
  EXPECT_EQ(ErroDeSchema(proc, std::string(QUORVI_SCHEMAS_NFE) + "/procInutNFe_v4.00.xsd"), "");
  EXPECT_TRUE(AssinaturaConfere(proc, "infInut"));
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST_F(Servicos, InutilizacaoJaFeitaGravaMasNaoContaComoSucesso) {
  const std::string ret = teste::RetInutNFe(563, "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa",
                                            kCNPJ, 10, 12);
  Iniciar(teste::kInutilizacao, {ret, ret});
  nfe.Configuracoes().Arquivos().Salvar = true;
  // Raised by default...
  EXPECT_NE(MensagemDe([&] { nfe.Inutilizar(kCNPJ, "Numeracao pulada por falha", 2024, 1, 10, 12); })
                .find("Ja existe pedido"),
            std::string::npos);
  // ...and false, not true, when the log handler treats the error.
  tratarErros = true;
  EXPECT_FALSE(nfe.Inutilizar(kCNPJ, "Numeracao pulada por falha", 2024, 1, 10, 12));
  EXPECT_NE(Todos(log).find("ERRO: Rejeicao: Ja existe pedido"), std::string::npos);
  const auto inu = ArquivosEm(pasta.Pasta() + "Inu");
  ASSERT_EQ(inu.size(), 1u);
  EXPECT_NE(inu[0].find("-procInutNFe.xml"), std::string::npos);
}

TEST_F(Servicos, InutilizacaoRecusadaAntesDeQualquerTrafego) {
  Iniciar(teste::kInutilizacao, {teste::RetInutNFe(102, "Inutilizacao de numero homologado", kCNPJ, 10, 12)});
  TNFeInutilizacao& s = nfe.WebServices().Inutilizacao();
  struct Caso {
    const char* cnpj;
    const char* justificativa;
    const char* erro;
  } casos[] = {
      {"12.345.678/0001-96", "Numeracao pulada por falha", "CNPJ: 12345678000196, inválido."},
      {kCNPJ, "   ", "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
      {kCNPJ, "  12345678901234  ",
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
  };
  for (const Caso& c : casos) {
    EXPECT_NE(MensagemDe([&] { nfe.Inutilizar(c.cnpj, c.justificativa, 2024, 1, 10, 12); }).find(c.erro),
              std::string::npos)
        << c.erro;
  }
  EXPECT_TRUE(aut->Todas().empty());
  // A treated refusal leaves no justification behind to be sent.
  tratarErros = true;
  EXPECT_FALSE(nfe.Inutilizar(kCNPJ, "curta", 2024, 1, 10, 12));
  EXPECT_EQ(s.Justificativa(), "");
  EXPECT_TRUE(aut->Todas().empty());
  // Fifteen characters are enough.
  EXPECT_TRUE(nfe.Inutilizar(kCNPJ, "123456789012345", 2024, 1, 10, 12));
  ASSERT_EQ(aut->Requisicoes(teste::kInutilizacao).size(), 1u);
  EXPECT_NE(aut->Requisicoes(teste::kInutilizacao)[0].corpo.find("<xJust>123456789012345</xJust>"),
            std::string::npos);
}

// ---- Registry ----

TEST_F(Servicos, CadastroDeMatoGrossoEm400EnvolveOCorpoERestaura) {
  const std::string infCad =
      "<infCad><IE>131234567</IE><CNPJ>12345678000195</CNPJ><UF>MT</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
      "<indCredCTe>4</indCredCTe><xNome>RESTAURANTE EXEMPLO LTDA</xNome></infCad>";
  Iniciar(teste::kCadastroMT, {teste::RetConsCad(111, "Consulta cadastro com uma ocorrencia", "MT", infCad)});
  TNFeConsultaCadastro& s = nfe.WebServices().ConsultaCadastro();
  s.UF = "mt";
  s.SetIE("131234567");
  s.SetCNPJ(kCNPJ);
  EXPECT_EQ(s.IE(), "");

  ASSERT_TRUE(s.Executar());
  EXPECT_EQ(s.cStat(), 111);
  ASSERT_GE(s.RetConsCad().InfCad.Count(), 1);
  EXPECT_EQ(s.RetConsCad().InfCad.Items(0)->xNome, "RESTAURANTE EXEMPLO LTDA");
  EXPECT_EQ(s.BodyElement(), "nfeDadosMsg");

  const auto reqs = aut->Requisicoes(teste::kCadastroMT);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->VerificarCorpo(reqs[0].corpo, teste::kCadastroMT, "consultaCadastro"), "");
  const std::string c = reqs[0].corpo;
  EXPECT_NE(c.find("<CNPJ>12345678000195</CNPJ>"), std::string::npos);
  EXPECT_EQ(c.find("<IE>"), std::string::npos);
}

TEST_F(Servicos, CadastroDeOutroEstadoUsaOCorpoPadrao) {
  Iniciar(teste::kCadastro, {teste::RetConsCad(259, "Rejeicao: CNPJ da consulta nao cadastrado", "SP")});
  TNFeConsultaCadastro& s = nfe.WebServices().ConsultaCadastro();
  s.UF = "";
  s.SetCPF("");
  s.SetIE("123456789012");
  EXPECT_FALSE(s.Executar());
  EXPECT_EQ(s.UF, "SP");
  EXPECT_EQ(s.Msg(), "Rejeicao: CNPJ da consulta nao cadastrado");
  const auto reqs = aut->Requisicoes(teste::kCadastro);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->Verificar(reqs[0], teste::kCadastro), "");
}
