// The service table: the built-in one made from the tax authorities' lists,
// its redirects and versions, its failures, and a file beside the program
// that replaces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoio_dfe.h"

using apoio_dfe::MensagemDe;
using apoio_dfe::TDFeTeste;

namespace {

const std::string kWSDL = "http://www.portalfiscal.inf.br/nfe/wsdl/";
const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

struct Servico {
  std::string url, ns, acao;
  double versao = 0;
};

Servico Ler(TVURuDFe& dfe, const std::string& modelo, const std::string& uf, TVURuTipoAmbiente amb,
            const std::string& servico, double versao) {
  Servico s;
  s.versao = versao;
  dfe.LerServicoDeParams(modelo, uf, amb, servico, s.versao, s.url, s.ns, s.acao);
  return s;
}

class ServicosDFe : public ::testing::Test {
 protected:
  apoio_dfe::PastaPrograma programa;  // no table file beside this program
};

TEST_F(ServicosDFe, LookUpsOfTheBuiltInTable) {
  struct Caso {
    const char *modelo, *uf;
    TVURuTipoAmbiente amb;
    const char* servico;
    double pedida;
    Servico esperado;
  } casos[] = {
      {"NFe", "AC", taProducao, "NfeStatusServico", 4.00,
       {"https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx", kWSDL + "NFeStatusServico4",
        kWSDL + "NFeStatusServico4/nfeStatusServicoNF", 4.00}},
      {"NFe", "MA", taProducao, "NfeStatusServico", 4.00,
       {"https://www.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx",
        kWSDL + "NFeStatusServico4", kWSDL + "NFeStatusServico4/nfeStatusServicoNF", 4.00}},
      // Services the namespace sections do not list keep the version of their endpoint.
      {"NFe", "AN", taProducao, "NFeDistribuicaoDFe", 4.00,
       {"https://www1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx", "", "", 1.01}},
      {"NFe", "BA", taProducao, "NfeAutorizacao", 4.00,
       {"https://nfe.sefaz.ba.gov.br/webservices/NFeAutorizacao4/NFeAutorizacao4.asmx", kWSDL + "NFeAutorizacao4",
        kWSDL + "NFeAutorizacao4/nfeAutorizacaoLote", 4.00}},
      {"NFe", "SP", taHomologacao, "NfeConsultaCadastro", 4.00,
       {"https://homologacao.nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx", "", "", 2.00}},
      {"NFe", "SP", taProducao, "RecepcaoEvento", 4.00,
       {"https://nfe.fazenda.sp.gov.br/ws/nferecepcaoevento4.asmx", kWSDL + "NFeRecepcaoEvento4",
        kWSDL + "NFeRecepcaoEvento4/nfeRecepcaoEvento", 1.00}},
      {"NFCe", "SP", taProducao, "NfeAutorizacao", 4.00,
       {"https://nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx", kWSDL + "NFeAutorizacao4",
        kWSDL + "NFeAutorizacao4/nfeAutorizacaoLote", 4.00}},
      {"NFCe", "AC", taHomologacao, "NfeStatusServico", 4.00,
       {"https://nfce-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx",
        kWSDL + "NFeStatusServico4", kWSDL + "NFeStatusServico4/nfeStatusServicoNF", 4.00}},
      // Keys of the state's own section, unversioned: the caller's version stays.
      {"NFCe", "AC", taHomologacao, "URL-QRCode", 2.00, {"http://www.hml.sefaznet.ac.gov.br/nfce/qrcode", "", "", 2.00}},
      {"NFCe", "AC", taHomologacao, "URL-ConsultaNFCe", 2.00, {"www.sefaznet.ac.gov.br/nfce/consulta", "", "", 2.00}},
  };
  TDFeTeste dfe;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modelo) + "_" + c.uf + " " + c.servico);
    const Servico s = Ler(dfe, c.modelo, c.uf, c.amb, c.servico, c.pedida);
    EXPECT_EQ(s.url, c.esperado.url);
    EXPECT_EQ(s.ns, c.esperado.ns);
    EXPECT_EQ(s.acao, c.esperado.acao);
    EXPECT_DOUBLE_EQ(s.versao, c.esperado.versao);
  }
  EXPECT_DOUBLE_EQ(dfe.LerVersaoDeParams("NFe", "AN", taHomologacao, "NFeDistribuicaoDFe", 4.00), 1.01);
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "RS", taHomologacao, "NfeStatusServico", 4.00).rfind("https://", 0), 0u);
}

TEST_F(ServicosDFe, EveryStateEnvironmentAndModelResolvesTheLayoutServices) {
  const char* const servicos[] = {"NfeAutorizacao",  "NfeRetAutorizacao", "NfeConsultaProtocolo",
                                  "NfeStatusServico", "NfeInutilizacao",   "RecepcaoEvento"};
  TDFeTeste dfe;
  TStringList secoes;
  dfe.CarregarParamsServicos();
  dfe.TabelaServicos().ReadSections(secoes);
  EXPECT_EQ(secoes.Count(), 127);
  for (const char* modelo : {"NFe", "NFCe"})
    for (const char* uf : kEstados)
      for (TVURuTipoAmbiente amb : {taProducao, taHomologacao})
        for (const char* servico : servicos) {
          SCOPED_TRACE(std::string(modelo) + "_" + uf + (amb == taProducao ? "_P " : "_H ") + servico);
          const Servico s = Ler(dfe, modelo, uf, amb, servico, 4.00);
          EXPECT_EQ(s.url.rfind("https://", 0), 0u) << s.url;
          EXPECT_EQ(s.ns.rfind(kWSDL, 0), 0u);
          EXPECT_EQ(s.acao.rfind(s.ns + "/", 0), 0u);
          EXPECT_DOUBLE_EQ(s.versao, std::string(servico) == "RecepcaoEvento" ? 1.00 : 4.00);
        }
}

// A table of the caller's own, set before the first look-up.
void DefinirTabela(TDFeTeste& dfe, const std::string& texto) { dfe.Configuracoes().WebServices().Params().SetText(texto); }

TEST_F(ServicosDFe, VersionsOfASectionAndTheSchemaCap) {
  TDFeTeste dfe;
  DefinirTabela(dfe,
                "[NFe_SP_H]\n"
                "NfeStatusServico=https://sp.test/status\n"
                "NfeConsultaCadastro_2.0=https://sp.test/cadastro\n"
                "NfeConsultaProtocolo_3.10=https://sp.test/consulta310\n"
                "NfeConsultaProtocolo_4.00=https://sp.test/consulta400\n");
  struct Caso {
    const char* servico;
    double pedida;
    Servico esperado;
  } casos[] = {
      {"NfeStatusServico", 4.00, {"https://sp.test/status", "", "", 4.00}},      // unversioned: caller's stays
      {"NfeConsultaCadastro", 2.00, {"https://sp.test/cadastro", "", "", 2.00}},  // "_2.0" read by its value
      {"NfeConsultaProtocolo", 3.50, {"https://sp.test/consulta310", "", "", 3.10}},
      {"NfeConsultaProtocolo", 4.00, {"https://sp.test/consulta400", "", "", 4.00}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.servico);
    const Servico s = Ler(dfe, "NFe", "SP", taHomologacao, c.servico, c.pedida);
    EXPECT_EQ(s.url, c.esperado.url);
    EXPECT_DOUBLE_EQ(s.versao, c.esperado.versao);
  }

  // The schema files on disk set the version.
  const std::string schemas = programa.Pasta() + "Schemas/";
  std::filesystem::create_directories(schemas);
  std::ofstream(schemas + "consSitNFe_v3.10.xsd") << "";
  dfe.Schemas["NfeConsultaProtocolo"] = "consSitNFe";
  EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeConsultaProtocolo", 4.00).versao, 3.10);
  dfe.Schemas["NfeStatusServico"] = "consStatServ";  // no file of it: the version stays
  EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 4.00);
}

TEST_F(ServicosDFe, FailuresNameTheSectionAndTheTable) {
  TDFeTeste dfe;
  DefinirTabela(dfe,
                "[NFe_SP_H]\nUsar=NFe_XX_H\n"
                "[NFe_XX_H]\nUsar=NFe_SP_H\n"
                "[NFe_RS_H]\nUsar=NFe_NADA_H\n"
                "[NFe_PR_H]\nNfeStatusServico_4.00=https://pr.test/status\n");
  double v = 4.00;
  std::string url;
  auto falha = [&](const std::string& modelo, const std::string& uf, const std::string& servico) {
    return MensagemDe([&] { dfe.LerServicoDeParams(modelo, uf, taHomologacao, servico, v, url); });
  };
  EXPECT_EQ(falha("", "SP", "NfeStatusServico"), "ModeloDFe não pode ser vazio");
  EXPECT_EQ(falha("NFe", "", "NfeStatusServico"), "UF não pode ser vazia");
  EXPECT_EQ(falha("NFe", "SP", "NfeStatusServico"),
            "Redirecionamento circular detectado: Sessão \"NFe_SP_H\" no arquivo \"VURuNFeServicos\"");
  EXPECT_EQ(falha("NFe", "RS", "NfeStatusServico"),
            "Sessão \"NFe_NADA_H\", não encontrada no arquivo \"VURuNFeServicos\"");
  EXPECT_EQ(falha("NFe", "PR", "NfeAutorizacao"),
            "URL para o serviço \"NfeAutorizacao\" não encontrada na sessão \"NFe_PR_H\" no arquivo "
            "\"VURuNFeServicos\"");
}

TEST_F(ServicosDFe, AFileBesideTheProgramReplacesTheTableAndIsReadOnce) {
  std::ofstream(programa.Pasta() + "VURuNFeServicos.ini")
      << "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://local.test/status\r\n";
  TDFeTeste dfe;
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00), "https://local.test/status");
  EXPECT_NE(MensagemDe([&] { dfe.LerURLDeParams("NFe", "AC", taHomologacao, "NfeStatusServico", 4.00); }), "");

  // A new text reaches the table only through a reload.
  DefinirTabela(dfe, "[NFe_SP_H]\nNfeStatusServico_4.00=https://outra.test/status\n");
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00), "https://local.test/status");
  dfe.CarregarParamsServicos();
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00), "https://outra.test/status");
}

// Components that loaded the same lines share one parsed table: another
// component loading other lines, or the same component reloading, changes
// nobody else's answers.
TEST_F(ServicosDFe, ComponentsWithOtherTablesKeepTheirOwnAnswers) {
  const std::string a = "[NFe_SP_H]\nNfeStatusServico_4.00=https://a.test/status\n";
  const std::string b = "[NFe_SP_H]\nNfeStatusServico_4.00=https://b.test/status\n";
  auto url = [](TDFeTeste& d) { return d.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00); };
  TDFeTeste um, dois, tres;
  DefinirTabela(um, a);
  um.CarregarParamsServicos();
  DefinirTabela(dois, b);
  dois.CarregarParamsServicos();
  DefinirTabela(tres, a);
  tres.CarregarParamsServicos();
  EXPECT_EQ(url(um), "https://a.test/status");
  EXPECT_EQ(url(dois), "https://b.test/status");
  EXPECT_EQ(url(tres), "https://a.test/status");
  EXPECT_EQ(&um.TabelaServicos(), &tres.TabelaServicos());

  DefinirTabela(um, b);
  um.CarregarParamsServicos();
  EXPECT_EQ(url(um), "https://b.test/status");
  EXPECT_EQ(url(tres), "https://a.test/status");
}

}  // namespace

namespace {

// A component keeps the answers of its look-ups: each must follow the question,
// a reload of the table and the schema files, and a look-up that fails now
// fails as it would have the first time.
TEST_F(ServicosDFe, RememberedAnswersFollowTheQuestionTheTableAndTheSchemas) {
  TDFeTeste dfe;
  DefinirTabela(dfe,
                "[NFCe_SP_P]\nURL-QRCode=https://sp.test/qr\n"
                "[NFCe_SP_H]\nURL-QRCode=https://sp.test/hom/qr\n"
                "[NFCe_PR_P]\nUsar=NFCe_SVRS_P\n"
                "[NFCe_SVRS_P]\nURL-QRCode=https://svrs.test/qr\n"
                "[NFe_SP_H]\nNfeStatusServico_3.10=https://sp.test/status310\n"
                "NfeStatusServico_4.00=https://sp.test/status400\n");
  for (int vez = 0; vez < 2; ++vez) {  // the second time answered from memory
    SCOPED_TRACE(vez);
    EXPECT_EQ(dfe.LerURLDeParams("NFCe", "SP", taProducao, "URL-QRCode", 2.00), "https://sp.test/qr");
    EXPECT_EQ(dfe.LerURLDeParams("NFCe", "SP", taHomologacao, "URL-QRCode", 2.00), "https://sp.test/hom/qr");
    EXPECT_EQ(dfe.LerURLDeParams("NFCe", "PR", taProducao, "URL-QRCode", 2.00), "https://svrs.test/qr");
    const Servico s = Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 3.50);
    EXPECT_EQ(s.url, "https://sp.test/status310");
    EXPECT_DOUBLE_EQ(s.versao, 3.10);
    EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 4.00);
  }

  // A reloaded table answers anew, and its failures are the ones of a first look-up.
  DefinirTabela(dfe,
                "[NFCe_SP_P]\nURL-QRCode=https://sp.test/qr2\n"
                "[NFCe_SP_H]\nUsar=NFCe_XX_H\n"
                "[NFCe_XX_H]\nUsar=NFCe_SP_H\n"
                "[NFCe_PR_P]\nUsar=NFCe_SVRS_P\n"
                "[NFe_SP_H]\nNfeStatusServico_4.00=https://sp.test/status400\n");
  dfe.CarregarParamsServicos();
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    EXPECT_EQ(dfe.LerURLDeParams("NFCe", "SP", taProducao, "URL-QRCode", 2.00), "https://sp.test/qr2");
    EXPECT_EQ(MensagemDe([&] { dfe.LerURLDeParams("NFCe", "SP", taHomologacao, "URL-QRCode", 2.00); }),
              "Redirecionamento circular detectado: Sessão \"NFCe_SP_H\" no arquivo \"VURuNFeServicos\"");
    EXPECT_EQ(MensagemDe([&] { dfe.LerURLDeParams("NFCe", "PR", taProducao, "URL-QRCode", 2.00); }),
              "Sessão \"NFCe_SVRS_P\", não encontrada no arquivo \"VURuNFeServicos\"");
    EXPECT_EQ(MensagemDe([&] { dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 3.50); }),
              "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_SP_H\" no arquivo "
              "\"VURuNFeServicos\"");
  }

  // The schema files cap the version: another folder, or a schema named for the
  // service, gives the version its files allow; an empty folder fails every time.
  auto pasta = [&](const std::string& nome, const char* arquivo) {
    const std::string p = programa.Pasta() + nome + "/";
    std::filesystem::create_directories(p);
    if (arquivo) std::ofstream(p + arquivo) << "";
    return p;
  };
  const std::string v310 = pasta("S310", "consStatServ_v3.10.xsd"), v400 = pasta("S400", "consStatServ_v4.00.xsd"),
                    vazia = pasta("Vazia", nullptr);
  dfe.Configuracoes().Arquivos().SetPathSchemas(v310);
  EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 4.00);
  dfe.Schemas["NfeStatusServico"] = "consStatServ";
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    dfe.Configuracoes().Arquivos().SetPathSchemas(v310);
    EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 3.10);
    EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 3.10);
    dfe.Configuracoes().Arquivos().SetPathSchemas(v400);
    EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 4.00);
    dfe.Configuracoes().Arquivos().SetPathSchemas(vazia);
    EXPECT_EQ(MensagemDe([&] { dfe.LerURLDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00); }),
              "Nenhum arquivo de Schema encontrado na pasta: \r\n" + vazia);
  }
  dfe.Schemas.clear();
  EXPECT_DOUBLE_EQ(Ler(dfe, "NFe", "SP", taHomologacao, "NfeStatusServico", 4.00).versao, 4.00);
}

}  // namespace
