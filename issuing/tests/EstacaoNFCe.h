#pragma once
// A station for the NFC-e tests: a temporary program folder (settings file with
// its secrets key, the official schemas under NFCe/Schemas, the test authority's
// roots), and the settings that make an NFC-e of São Paulo with the test
// company's certificate.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "TestDatabase.h"
#include "VURuDFeSSL.h"
#include "VURuUtilArquivos.h"
#include "certificados_teste.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uSegredos.h"
#include "uSessao.h"

namespace estacao_nfce {

inline teste::AutoridadeTeste& AC() { return teste::AutoridadeTeste::Comum(); }

// The issuer of the fixture notes (CNPJ 12.345.678/0001-95).
inline const teste::CertificadoTeste& Empresa() {
  return AC().Emitir({"restaurante", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA",
                      teste::SanCNPJ("12345678000195")});
}

class EstacaoNFCe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    pasta = dir.path().toStdString() + "/";
    quorvi::internal::DefinePastaPrograma(dir.path());
    quorvi::internal::DefinirPastaAplicacao(pasta);
    QDir(dir.path()).mkpath("CONF");
    QDir(dir.path()).mkpath("NFCe");
    CriaChaveSegredos();
    std::filesystem::create_directory_symlink(QUORVI_SCHEMAS_NFE, pasta + "NFCe/Schemas");
    std::filesystem::create_directories(pasta + kPastaCertificadosAC);
    std::filesystem::copy_file(AC().CA(), pasta + kPastaCertificadosAC + "/ac-teste.pem");
  }
  void TearDown() override {
    quorvi::internal::DefinirPastaAplicacao("");
    quorvi::internal::DefinePastaPrograma(QString());
  }

  // The settings of a working NFC-e station.
  void ConfiguraEstacao() {
    const std::string pfx = pasta + "empresa.pfx";
    std::filesystem::copy_file(Empresa().pfx, pfx);
    GravaConfigTexto("EDNFCECAMINHOCERTIFICADO", QString::fromStdString(pfx));
    GravaConfigTexto("EDNFCESENHACERTIFICADO", "1234");
    GravaConfigInteiro("CBNFCEVERSAODF", 3);
    GravaConfigTexto("EDNFCEIDTOKEN", "1");
    GravaConfigTexto("EDNFCETOKEN", "CSCTESTE0123456789");
    GravaConfigTexto("CBNFCEUF", "SP");
    GravaConfigInteiro("RGNFCETIPOAMB", 0);
    // CBSSLTYPE left unset: a fresh station's default must reach the authority.
  }

  // A station a parent test starts as a child process: configured, on the
  // parent's database (named in the environment variable `banco`) as the main
  // connection, logged in as user 8. False on a plain run (no parent).
  bool IniciaEstacaoFilha(const char* banco, const QString& conexao, QSqlDatabase& c) {
    const QByteArray nome = qgetenv(banco);
    if (nome.isEmpty()) return false;
    ConfiguraEstacao();
    c = quorvi::test::TestDatabase::OpenExisting(nome.toStdString(), conexao);
    DefineConexaoPrincipal(c);
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 8;
    return true;
  }

  QTemporaryDir dir;
  std::string pasta;
};

}  // namespace estacao_nfce
