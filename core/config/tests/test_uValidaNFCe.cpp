// The NFC-e checks of the settings' confirmation on a real database, real
// settings files and test certificates: a station with the demo company's data
// confirms; each missing or wrong piece is refused with its own message and
// leaves the file and the company row as they were. "Testar certificado" reads
// the file with its password.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "JanelaConfiguracao.h"
#include "RegrasConfiguracaoTeste.h"
#include "TestDatabase.h"
#include "certificados_teste.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConfiguracaoRegras.h"
#include "uSegredos.h"
#include "uValidaNFCe.h"

namespace {

// Confirms station settings for electronic receipts against a real database and generated
// certificates, first through the rules alone and then through the window. The fixture inserts a
// company that passes, and ComNFCe builds a complete set of answers for it; a refusal case spoils
// one piece of that set and expects Valida to return the matching text and focus. Grava is called
// only after Valida has accepted. Two certificates for the same holder and CNPJ, one current and
// one expired, serve the tests.
const std::string kDN = "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=";

// Valid until the end of 2049. Its pfx file opens with "1234", the password used across these
// tests.
const teste::CertificadoTeste& Valido() {
  return teste::AutoridadeTeste::Comum().Emitir(
      {"nfce-valido", kDN + "EMPRESA DEMONSTRACAO LTDA", teste::SanCNPJ("11222333000181"), "7A01C0FFEE01",
       "20200101000000Z", "20491231235959Z"});
}
// Same holder and CNPJ as the valid one, so what gets it refused is its end date, 30/06/2023.
const teste::CertificadoTeste& Vencido() {
  return teste::AutoridadeTeste::Comum().Emitir(
      {"nfce-vencido", kDN + "EMPRESA DEMONSTRACAO LTDA", teste::SanCNPJ("11222333000181"), "7A01C0FFEE02",
       "20200101000000Z", "20230630120000Z"});
}

class ValidaNFCe : public RegrasConfiguracaoTeste {
 protected:
  // The base fixture is set up first, because the rows below go into its database. The company
  // gets key 1, the one ComNFCe opens.
  void SetUp() override {
    RegrasConfiguracaoTeste::SetUp();
    // The demo company: São Paulo, its CNPJ and state registration, series 1.
    tdb.Exec(
        "insert into cidades (cid_001, cid_002, cid_003, est_001) values (1, 'São Paulo', '3550308', 26);"
        "insert into empresas (emp_001, emp_002, emp_003, emp_012, emp_004, emp_005, cid_001, serie_nfce)"
        " values (1, 'EMPRESA DEMONSTRAÇÃO LTDA', 'QUORVI DEMO', 1, '11222333000181', '110042490114', 1, 1);");
  }
  // The rules of a fresh station with NFC-e turned on and what the owner types.
  TConfiguracaoRegras ComNFCe() {
    TConfiguracaoRegras r;
    r.Carrega();
    // The company is opened before the answers are filled in: the refusal cases change its columns
    // through r.Empresa, and the default state is derived from its address.
    EXPECT_TRUE(r.AbreEmpresa(1));
    r.Valores["CKUTILIZANFE"] = true;
    r.Valores["CKATIVARNFCE"] = true;
    r.Valores["RGNFCETIPOAMB"] = 1;
    r.Valores["EDNFCEIDTOKEN"] = "1";
    r.Valores["EDNFCETOKEN"] = "CSCTESTE0123456789";
    // A real file on disk, since validation opens it with the password set on the next line.
    r.Valores["EDNFCECAMINHOCERTIFICADO"] = QString::fromStdString(Valido().pfx);
    r.Valores["EDNFCESENHACERTIFICADO"] = "1234";
    r.Valores["EDNFCEPATHSCHEMAS"] = QString::fromUtf8(QUORVI_SCHEMAS_PROGRAMA);
    return r;
  }
};

TEST_F(ValidaNFCe, TheDemoCompanyWithACertificateConfirmsAndItsStateComesFromTheAddress) {
  TConfiguracaoRegras r = ComNFCe();
  // A station that never chose: the state of the company, the 4.00 layout, the
  // receipt-roll DANFE and working security libraries.
  EXPECT_EQ(r.Texto("CBNFCEUF"), "SP");
  EXPECT_EQ(r.Inteiro("CBNFCEVERSAODF"), 3);
  EXPECT_EQ(r.Inteiro("CBNFCETIPODANFE"), 4);
  EXPECT_EQ(r.Inteiro("CBNFCECRYPTLIB"), 1);
  // Valida returns an empty result when everything is accepted, and otherwise the text to show and
  // the control to focus. Hence "false" means success here.
  const auto recusa = r.Valida();
  ASSERT_FALSE(recusa) << recusa->Texto.toStdString();
  r.Grava();
  EXPECT_EQ(LerConfigTexto("CBNFCEUF", QString()), "SP");
  EXPECT_EQ(LerConfigInteiro("CBNFCEVERSAODF", 0), 3);
  EXPECT_TRUE(LerConfigLogico("CKATIVARNFCE", false));
}

// Every case starts from a set that would be accepted and spoils one piece, so the refusal can
// only come from that piece. The file and the company row are compared after each one.
TEST_F(ValidaNFCe, EachMissingOrWrongPieceIsRefusedWithItsOwnMessageAndNothingIsSaved) {
  // The "empty schemas" case names this folder by a relative path. Its expected message complains
  // about the content and not about a missing folder, so the path has to resolve to this one.
  QDir(dir.path()).mkpath("vazia");
  const QString vencido = QString::fromStdString(Vencido().pfx);
  // prepara spoils the rules, trecho is a part of the expected text, and foco is the key or
  // company column that should take the focus.
  struct Caso {
    const char* nome;
    std::function<void(TConfiguracaoRegras&)> prepara;
    QString trecho;
    QString foco;
  };
  const Caso casos[] = {
      {"ISENTO", [](TConfiguracaoRegras& r) { r.Empresa["emp_005"] = "ISENTO"; },
       "A Inscrição Estadual da empresa (\"ISENTO\") não é válida para a UF SP", "emp_005"},
      {"IE digits", [](TConfiguracaoRegras& r) { r.Empresa["emp_005"] = "110042490115"; },
       "(\"110042490115\") não é válida para a UF SP", "emp_005"},
      {"no UF", [](TConfiguracaoRegras& r) { r.Valores["CBNFCEUF"] = ""; r.Empresa["est_003"] = QVariant(); },
       "Informe a UF da empresa", "CBNFCEUF"},
      {"CNPJ", [](TConfiguracaoRegras& r) { r.Empresa["emp_004"] = "11.222.333/0001-80"; },
       "O CNPJ da empresa (\"11.222.333/0001-80\") não é válido.", "emp_004"},
      {"CSC id", [](TConfiguracaoRegras& r) { r.Valores["EDNFCEIDTOKEN"] = " "; }, "Informe o IdToken/IdCSC",
       "EDNFCEIDTOKEN"},
      {"CSC", [](TConfiguracaoRegras& r) { r.Valores["EDNFCETOKEN"] = ""; }, "Informe o Token/CSC", "EDNFCETOKEN"},
      {"series", [](TConfiguracaoRegras& r) { r.Empresa["serie_nfce"] = 0; }, "Informe a série da NFC-e",
       "serie_nfce"},
      {"no library", [](TConfiguracaoRegras& r) { r.Valores["CBNFCEHTTPLIB"] = 0; },
       "\"HttpLib\" sem biblioteca não funciona neste sistema: escolha \"httpOpenSSL\".", "CBNFCEHTTPLIB"},
      {"no certificate", [](TConfiguracaoRegras& r) { r.Valores["EDNFCECAMINHOCERTIFICADO"] = ""; },
       "Informe o certificado digital da empresa", "EDNFCECAMINHOCERTIFICADO"},
      {"no file", [this](TConfiguracaoRegras& r) { r.Valores["EDNFCECAMINHOCERTIFICADO"] = dir.path() + "/x.pfx"; },
       "O arquivo do certificado não foi encontrado: " + dir.path() + "/x.pfx.", "EDNFCECAMINHOCERTIFICADO"},
      {"wrong password", [](TConfiguracaoRegras& r) { r.Valores["EDNFCESENHACERTIFICADO"] = "4321"; },
       "a senha está incorreta", "EDNFCESENHACERTIFICADO"},
      {"expired", [&](TConfiguracaoRegras& r) { r.Valores["EDNFCECAMINHOCERTIFICADO"] = vencido; },
       "O certificado " + vencido + " venceu em 30/06/2023", "EDNFCECAMINHOCERTIFICADO"},
      {"no schemas", [this](TConfiguracaoRegras& r) { r.Valores["EDNFCEPATHSCHEMAS"] = dir.path() + "/Schemas"; },
       "A pasta dos arquivos XSD (Schemas) não foi encontrada: " + dir.path() + "/Schemas.", "EDNFCEPATHSCHEMAS"},
      {"empty schemas", [](TConfiguracaoRegras& r) { r.Valores["EDNFCEPATHSCHEMAS"] = "vazia"; },
       "não contém os schemas NF-e/NFC-e 4.00", "EDNFCEPATHSCHEMAS"},
      {"SAT library",
       [](TConfiguracaoRegras& r) {
         // The SAT is switched on beside NFC-e, because the library path matters only to a station
         // that uses one. The loader's own reason follows the colon, so the expected text stops
         // there.
         r.Valores["CKUTILIZASAT"] = true;
         r.Valores["EDCAMINHODLLSAT"] = "/nao/existe/libsat.so";
       },
       "A biblioteca do SAT \"/nao/existe/libsat.so\" (\"Caminho DLL\") não pôde ser carregada: ", "EDCAMINHODLLSAT"},
  };
  const QByteArray antes = Conteudo();
  QSet<QString> textos;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TConfiguracaoRegras r = ComNFCe();
    // The company name is changed in memory in each case. Were a refused validation to write the
    // row, the query below would find "Outro nome".
    r.Empresa["emp_002"] = "Outro nome";
    c.prepara(r);
    const auto recusa = r.Valida();
    ASSERT_TRUE(recusa);
    EXPECT_TRUE(recusa->Texto.contains(c.trecho)) << recusa->Texto.toStdString();
    EXPECT_EQ(recusa->Foco, c.foco);
    textos.insert(recusa->Texto);
    EXPECT_EQ(Conteudo(), antes);
    QString nome;
    BuscaString(nome, "select emp_002 from empresas where emp_001 = 1");
    EXPECT_EQ(nome, "EMPRESA DEMONSTRAÇÃO LTDA");
  }
  // The set drops duplicates, so equal sizes mean that the 15 cases gave 15 different messages.
  EXPECT_EQ(textos.size(), std::size(casos));
  // NFC-e off: none of it is asked.
  TConfiguracaoRegras r = ComNFCe();
  r.Valores["CKATIVARNFCE"] = false;
  // "ISENTO" was refused in the first case above. Here it passes, which shows that the state
  // registration is not checked with NFC-e off.
  r.Empresa["emp_005"] = "ISENTO";
  EXPECT_FALSE(r.Valida());
}

// Reads the file directly, without settings or database. A wrong password is reported by an
// exception, not by an empty result.
TEST(CertificadoNFCe, TheFileOpensWithItsPasswordAndGivesHolderCNPJSerialAndExpiry) {
  const TCertificadoLido c = LeCertificadoArquivo(QString::fromStdString(Valido().pfx), "1234");
  EXPECT_EQ(c.Titular, "EMPRESA DEMONSTRACAO LTDA");
  EXPECT_EQ(c.CNPJ, "11222333000181");
  EXPECT_EQ(c.NumeroSerie, "7A01C0FFEE01");
  EXPECT_EQ(c.Validade, QDate(2049, 12, 31));
  EXPECT_THROW(LeCertificadoArquivo(QString::fromStdString(Valido().pfx), "errada"), Exception);
}

// Adds nothing to the window fixture; it only gives these tests a suite name of their own.
class JanelaCertificadoNFCe : public JanelaConfiguracao {};

// The file picker is replaced by a function that returns the certificate's path, so no dialog
// opens and both buttons can be clicked unattended.
TEST_F(JanelaCertificadoNFCe, ThePickerFillsTheFileAndTheTestShowsItsDataOrWhyNot) {
  Abre(pgNFCe);
  const QString pfx = QString::fromStdString(Valido().pfx);
  // Under the default OpenSSL libraries both pickers choose a file.
  frm->EscolheCertificado = [&] { return pfx; };
  frm->btSelecionarCertificado->click();
  EXPECT_EQ(C<QLineEdit>("EDNFCECAMINHOCERTIFICADO")->text(), pfx);
  // Emptied so that the second button has to fill the field itself.
  C<QLineEdit>("EDNFCECAMINHOCERTIFICADO")->clear();
  frm->btCaminhoCertificado->click();
  EXPECT_EQ(C<QLineEdit>("EDNFCECAMINHOCERTIFICADO")->text(), pfx);
  EXPECT_TRUE(frm->btCNPJ->isEnabled());

  // Four clicks follow that each leave one message, checked below in the same order: the
  // certificate's data, its CNPJ, the wrong password and the expired file.
  C<QLineEdit>("EDNFCESENHACERTIFICADO")->setText("1234");
  frm->btTestarCertificado->click();
  frm->btCNPJ->click();
  C<QLineEdit>("EDNFCESENHACERTIFICADO")->setText("errada");
  frm->btTestarCertificado->click();
  // The right password is put back along with the expired file; otherwise the password error would
  // hide the expiry.
  C<QLineEdit>("EDNFCECAMINHOCERTIFICADO")->setText(QString::fromStdString(Vencido().pfx));
  C<QLineEdit>("EDNFCESENHACERTIFICADO")->setText("1234");
  frm->btTestarCertificado->click();
  ASSERT_EQ(msgs.mensagens.size(), 4u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Titular: EMPRESA DEMONSTRACAO LTDA\nCNPJ: 11222333000181\nNúmero de série: 7A01C0FFEE01\n"
            "Validade: 31/12/2049");
  EXPECT_EQ(msgs.mensagens[1].texto, "11222333000181");
  EXPECT_EQ(msgs.mensagens[2].icone, IconeMensagem::Erro);
  EXPECT_TRUE(msgs.mensagens[2].texto.contains("a senha está incorreta")) << msgs.mensagens[2].texto.toStdString();
  EXPECT_EQ(msgs.mensagens[3].icone, IconeMensagem::Erro);
  EXPECT_TRUE(msgs.mensagens[3].texto.startsWith("O certificado venceu em 30/06/2023."));
  for (const auto& m : msgs.mensagens) EXPECT_FALSE(m.texto.contains("não suportado")) << m.texto.toStdString();
}

}  // namespace
