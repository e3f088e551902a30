#pragma once
// A component for NFC-e of São Paulo talking to the local tax authority, with
// its program folder, its log and the authority's requests at hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VURuChaveAcesso.h"
#include "VURuDFeWebService.h"
#include "VURuNFeWebServices.h"
#include "apoio_nfe.h"
#include "autoridade_nfe_teste.h"

namespace apoio_servicos {

namespace fs = std::filesystem;

inline std::vector<std::string> ArquivosEm(const std::string& Pasta) {
  std::vector<std::string> r;
  if (!fs::exists(Pasta)) return r;
  for (auto& e : fs::recursive_directory_iterator(Pasta))
    if (e.is_regular_file()) r.push_back(fs::relative(e.path(), Pasta).string());
  std::sort(r.begin(), r.end());
  return r;
}

// "" when the text is valid against the schema; else what xmllint says.
inline std::string ErroDeSchema(const std::string& Xml, const std::string& Xsd) {
  const std::string pasta = teste::PastaTemporaria();
  std::ofstream(pasta + "/a.xml", std::ios::binary) << Xml;
  std::string erro;
  if (!teste::Rodar({"xmllint", "--noout", "--schema", Xsd, pasta + "/a.xml"}))
    erro = "fora do schema: " + teste::SaidaDe({"sh", "-c", "xmllint --noout --schema '" + Xsd + "' '" + pasta +
                                                               "/a.xml' 2>&1"});
  fs::remove_all(pasta);
  return erro;
}

// A valid access key of model 55 numbered n, issued by 11.222.333/0001-81.
inline std::string Chave(int n) {
  std::string numero = std::to_string(n);
  numero.insert(0, 9 - numero.size(), '0');
  const std::string k43 = "35240111222333000181550" + std::string("01") + numero + "112345678";
  int dv = 0;
  CalcularDigitoChave(k43, dv);
  return k43 + std::to_string(dv);
}

class Servicos : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(pasta.Pasta() + kPastaCertificadosAC);
    fs::copy_file(apoio_nfe::AC().CA(), pasta.Pasta() + kPastaCertificadosAC + "/ac-teste.pem");
    apoio_nfe::Configurar(nfe);
    nfe.Configuracoes().Geral().SetSSLHttpLib(httpOpenSSL);
    nfe.Configuracoes().WebServices().SetUF("SP");
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta.Pasta() + "Docs");
    nfe.Configuracoes().Arquivos().PathInu = pasta.Pasta() + "Inu";
    nfe.Configuracoes().Arquivos().DownloadDFe().PathDownload = pasta.Pasta() + "Down";
    nfe.OnGerarLog = [this](const std::string& m, bool& tratado) {
      log.push_back(m);
      tratado = tratarErros && m.rfind("ERRO: ", 0) == 0;
    };
  }

  void Iniciar(const teste::AutoridadeNFe::Roteiro& r) {
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    nfe.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta.Pasta()));
    nfe.Configuracoes().WebServices().Params().Clear();
    nfe.CarregarParamsServicos();
  }
  // The authority answering Op with each message in turn.
  void Iniciar(const teste::OperacaoNFe& Op, const std::vector<std::string>& Mensagens) {
    teste::AutoridadeNFe::Roteiro r;
    std::vector<nlohmann::json> respostas;
    for (const std::string& m : Mensagens) respostas.push_back(teste::AutoridadeNFe::Responder(Op, m));
    r.outras.push_back({&Op, respostas});
    Iniciar(r);
  }

  // The time-out of a call whose answer the authority holds (AutoridadeNFe::
  // kRetida): long enough for the request to reach it on a loaded machine.
  static constexpr int kTempoSemResposta = 1000;
  // The call under that time-out, the usual one back for whatever follows; the
  // text of the error it raised.
  template <typename F>
  std::string SemResposta(F&& Chamada) {
    TWebServicesConf& ws = nfe.Configuracoes().WebServices();
    const int usual = ws.TimeOut();
    ws.SetTimeOut(kTempoSemResposta);
    const std::string msg = apoio_nfe::MensagemDe(Chamada);
    ws.SetTimeOut(usual);
    return msg;
  }

  std::string Todos(const std::vector<std::string>& Linhas) const {
    std::string t;
    for (const std::string& l : Linhas) t += l + "\n";
    return t;
  }

  apoio_nfe::PastaPrograma pasta;
  TVURuNFe nfe;
  std::unique_ptr<teste::AutoridadeNFe> aut;
  std::vector<std::string> log;
  bool tratarErros = false;
};

// The same for the batch authorization and its neighbours: signed notes, the
// answers of the three operations, and no real waits between receipt queries.
class Envios : public Servicos {
 protected:
  void SetUp() override {
    Servicos::SetUp();
    nfe.WebServices().Retorno().Esperar = [](unsigned) {};
  }
  // A signed note numbered n.
  NotaFiscal& Nota(int n = 123) {
    NotaFiscal& nota = apoio_nfe::NovaNota(nfe);
    nota.NFe().Ide.nNF = n;
    nota.NFe().Ide.cNF = 10000000 + n;
    nota.Assinar();
    return nota;
  }
  static std::string Digest(NotaFiscal& n) { return n.NFe().signature().DigestValue; }
  static nlohmann::json Aut(const std::string& m, double atraso = 0) {
    return teste::AutoridadeNFe::Responder(teste::kAutorizacao, m, atraso);
  }
  static nlohmann::json Ret(const std::string& m) {
    return teste::AutoridadeNFe::Responder(teste::kRetAutorizacao, m);
  }
  static nlohmann::json Sit(const std::string& m) { return teste::AutoridadeNFe::Responder(teste::kConsulta, m); }
};

}  // namespace apoio_servicos
