#pragma once
// What the component-base tests share: a document component standing for the
// NF-e one (its model name, namespace and service schemas), a temporary
// program folder, and the message of a failing call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "VURuDFe.h"
#include "VURuNFeConfiguracoes.h"
#include "VURuUtilArquivos.h"
#include "servidor_teste.h"

namespace apoio_dfe {

class TDFeTeste : public TVURuDFe {
 public:
  explicit TDFeTeste(TComponent* AOwner = nullptr) : TVURuDFe(AOwner, CriacaoAdiada{}) { Iniciar(); }
  TConfiguracoesNFe& Conf() { return static_cast<TConfiguracoesNFe&>(Configuracoes()); }

  std::string GetNomeModeloDFe() override { return ModeloDFParaPrefixo(Conf().Geral().ModeloDF()); }
  std::string GetNameSpaceURI() override { return kNameSpaceNFe; }
  std::string NomeSchemaDoServico(const std::string& NomeServico) override {
    auto i = Schemas.find(NomeServico);
    return i == Schemas.end() ? "" : i->second;
  }
  std::map<std::string, std::string> Schemas;

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<TConfiguracoesNFe>(this); }
};

// A temporary folder that PastaAplicacao points at while the object lives.
class PastaPrograma {
 public:
  PastaPrograma() : fPasta(teste::PastaTemporaria() + "/") { quorvi::internal::DefinirPastaAplicacao(fPasta); }
  ~PastaPrograma() {
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    std::filesystem::remove_all(fPasta, ec);
  }
  PastaPrograma(const PastaPrograma&) = delete;
  PastaPrograma& operator=(const PastaPrograma&) = delete;
  const std::string& Pasta() const { return fPasta; }

 private:
  std::string fPasta;
};

inline std::string LerArquivo(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

template <class F>
std::string MensagemDe(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

}  // namespace apoio_dfe
