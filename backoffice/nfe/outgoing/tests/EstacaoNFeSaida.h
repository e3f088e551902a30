#pragma once
// A back-office station for the outgoing NF-e: a temporary program folder with
// the settings file and its secrets key, the official schemas under NFe/Schemas,
// and the test company's certificate (CNPJ 12.345.678/0001-95) set up in the
// station settings, homologation, layout 4.00, state SP.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <ctime>
#include <filesystem>

#include "VURuUtilArquivos.h"
#include "certificados_teste.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uSegredos.h"

namespace estacao_nfe_saida {

inline teste::AutoridadeTeste& AC() { return teste::AutoridadeTeste::Comum(); }

inline const char* kSujeitoEmpresa = "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA";

inline const teste::CertificadoTeste& Empresa() {
  return AC().Emitir({"restaurante", kSujeitoEmpresa, teste::SanCNPJ("12345678000195")});
}

// A company certificate that ends at noon (local time) of the day `dias` days
// from today: the same calendar day whether its end is read in UTC or locally.
inline const teste::CertificadoTeste& EmpresaVencendoEm(int dias) {
  const std::time_t t = std::time(nullptr) + std::time_t(dias) * 86400;
  std::tm local{};
  localtime_r(&t, &local);
  local.tm_hour = 12, local.tm_min = 0, local.tm_sec = 0, local.tm_isdst = -1;
  const std::time_t meioDia = std::mktime(&local);
  std::tm utc{};
  gmtime_r(&meioDia, &utc);
  char fim[32];
  std::strftime(fim, sizeof(fim), "%Y%m%d%H%M%SZ", &utc);
  return AC().Emitir({"vence" + std::to_string(dias), kSujeitoEmpresa, teste::SanCNPJ("12345678000195"), "",
                      "20200101000000Z", fim});
}

class EstacaoNFeSaida : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    pasta = dir.path().toStdString() + "/";
    quorvi::internal::DefinePastaPrograma(dir.path());
    quorvi::internal::DefinirPastaAplicacao(pasta);
    QDir(dir.path()).mkpath("CONF");
    QDir(dir.path()).mkpath("NFe");
    CriaChaveSegredos();
    std::filesystem::create_directory_symlink(QUORVI_SCHEMAS_NFE, pasta + "NFe/Schemas");
  }
  void TearDown() override {
    quorvi::internal::DefinirPastaAplicacao("");
    quorvi::internal::DefinePastaPrograma(QString());
  }

  void UsaCertificado(const teste::CertificadoTeste& c) {
    const std::string pfx = pasta + "empresa.pfx";
    std::filesystem::copy_file(c.pfx, pfx, std::filesystem::copy_options::overwrite_existing);
    GravaConfigTexto("EDNFCECAMINHOCERTIFICADO", QString::fromStdString(pfx));
    GravaConfigTexto("EDNFCESENHACERTIFICADO", "1234");
  }

  // The settings of a working station.
  void ConfiguraEstacao() {
    UsaCertificado(Empresa());
    GravaConfigInteiro("CBNFCEVERSAODF", 3);
    GravaConfigTexto("CBNFCEUF", "SP");
    GravaConfigInteiro("RGNFCETIPOAMB", 1);
  }

  QTemporaryDir dir;
  std::string pasta;
};

}  // namespace estacao_nfe_saida
