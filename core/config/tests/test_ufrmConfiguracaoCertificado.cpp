// The sub-page "Certificado" of the settings window offscreen: the library lists
// following the window's NF-e component, the certificate buttons following the
// serial, and the picker, the certificate's data and the signing test over a
// folder store of test certificates, the signature checked by openssl.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <filesystem>
#include <fstream>

#include "JanelaConfiguracao.h"
#include "VURuDFeCapicom.h"
#include "VURuDFeHttpOpenSSL.h"
#include "VURuDFeWinCrypt.h"
#include "VURuNFeComponente.h"
#include "VURuUtilArquivos.h"
#include "certificados_teste.h"
#include "uConfiguracao.h"
#include "uNFeSelecionarCertificado.h"
#include "uTraducoesQt.h"

namespace {

class JanelaCertificado : public JanelaConfiguracao {
 protected:
  void SetUp() override {
    JanelaConfiguracao::SetUp();
    quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString());
  }
  void TearDown() override {
    JanelaConfiguracao::TearDown();
    quorvi::internal::DefinirPastaAplicacao("");
  }
  // The four library lists, in the order SSL, crypt, HTTP, XML signature.
  std::array<int, 4> Listas() {
    return {C<QComboBox>("CBNFCETIPOEMISSAOSSLLIB")->currentIndex(), C<QComboBox>("CBNFCECRYPTLIB")->currentIndex(),
            C<QComboBox>("CBNFCEHTTPLIB")->currentIndex(), C<QComboBox>("CBNFCEXMLSIGNLIB")->currentIndex()};
  }
  void Escolhe(int ssl) {
    QComboBox* l = C<QComboBox>("CBNFCETIPOEMISSAOSSLLIB");
    l->setCurrentIndex(ssl);
    emit l->activated(ssl);
  }
  // A certificate of the current user's "My" store: its public file and, for a
  // certificate with its key, the PKCS#12 under the same stem.
  void AcrescentaAoStore(const std::string& nome, const teste::CertificadoTeste& c, bool comChave) {
    const std::string pasta = dir.path().toStdString() + "/Certificados/My/";
    std::filesystem::create_directories(pasta);
    std::filesystem::copy_file(c.pem, pasta + nome + ".pem");
    if (comChave) std::filesystem::copy_file(c.pfx, pasta + nome + ".pfx");
  }
  std::string Arquivo(const std::string& nome, const QByteArray& conteudo) {
    const std::string caminho = dir.path().toStdString() + "/" + nome;
    std::ofstream(caminho, std::ios::binary).write(conteudo.constData(), conteudo.size());
    return caminho;
  }
};

std::string SerieOpenSSL(const teste::CertificadoTeste& c) {
  const std::string s = teste::SaidaDe({"openssl", "x509", "-in", c.pem, "-noout", "-serial"});
  return s.substr(s.find('=') + 1, s.find('\n') - s.find('=') - 1);
}

TEST_F(JanelaCertificado, ChoosingTheSSLLibraryFillsItsTripletAndSSLTypeFollowsTheHttpLibrary) {
  Abre(pgNFCe);
  TDFeSSL& ssl = frm->VURuNFe1->SSL();
  struct Caso {
    TSSLLib lib;
    std::array<int, 4> listas;
    bool sslType;
  };
  for (const Caso c : {Caso{libOpenSSL, {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2}, true},
                       Caso{libWinCrypt, {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2}, true},
                       Caso{libCapicom, {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom}, false},
                       Caso{libCapicomSoap, {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom}, false},
                       Caso{libNone, {libNone, cryNone, httpNone, xsNone}, false}}) {
    SCOPED_TRACE(c.lib);
    Escolhe(c.lib);
    EXPECT_EQ(Listas(), c.listas);
    EXPECT_EQ(C<QComboBox>("CBSSLTYPE")->isEnabled(), c.sslType);
    // What the lists show is what the component now works with.
    EXPECT_EQ(int(ssl.SSLCryptLib()), c.listas[1]);
    EXPECT_EQ(int(ssl.SSLHttpLib()), c.listas[2]);
    EXPECT_EQ(int(ssl.SSLXmlSignLib()), c.listas[3]);
  }
  // A custom choice keeps the three libraries the component has.
  Escolhe(libOpenSSL);
  Escolhe(libCustom);
  EXPECT_EQ(Listas(), (std::array<int, 4>{libCustom, cryOpenSSL, httpOpenSSL, xsLibXml2}));
  EXPECT_TRUE(C<QComboBox>("CBSSLTYPE")->isEnabled());

  // The choice is saved as the lists show it.
  Escolhe(libWinCrypt);
  msgs.respostas.push_back(true);
  frm->btConfirmar->click();
  EXPECT_EQ(LerConfigInteiro("CBNFCETIPOEMISSAOSSLLIB", 1), int(libWinCrypt));
  EXPECT_EQ(LerConfigInteiro("CBNFCECRYPTLIB", 1), int(cryWinCrypt));
  EXPECT_EQ(LerConfigInteiro("CBNFCEHTTPLIB", 3), int(httpWinHttp));
  EXPECT_EQ(LerConfigInteiro("CBNFCEXMLSIGNLIB", 1), int(xsLibXml2));
}

TEST_F(JanelaCertificado, StoredLibrariesConfigureTheComponentWhenTheWindowOpens) {
  struct Caso {
    const char* nome;
    std::array<int, 4> guardadas;
    std::array<int, 4> mostradas;
    bool sslType;
  };
  for (const Caso c : {
           // A fresh station: nothing chosen.
           Caso{"nova", {0, 0, 0, 0}, {libNone, cryNone, httpNone, xsNone}, false},
           // The Windows libraries of a station set up before: their stand-ins.
           Caso{"wincrypt", {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
                {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2}, true},
           Caso{"capicom", {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
                {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom}, false},
           // Lists that differ from the SSL library's triplet are kept, and the
           // component takes them.
           Caso{"desencontrada", {libOpenSSL, cryWinCrypt, httpWinINet, xsLibXml2},
                {libOpenSSL, cryWinCrypt, httpWinINet, xsLibXml2}, false},
           // A custom choice takes the three lists.
           Caso{"propria", {libCustom, cryWinCrypt, httpOpenSSL, xsLibXml2},
                {libCustom, cryWinCrypt, httpOpenSSL, xsLibXml2}, true},
       }) {
    SCOPED_TRACE(c.nome);
    const char* chaves[] = {"CBNFCETIPOEMISSAOSSLLIB", "CBNFCECRYPTLIB", "CBNFCEHTTPLIB", "CBNFCEXMLSIGNLIB"};
    for (int i = 0; i < 4; ++i) GravaConfigInteiro(chaves[i], c.guardadas[i]);
    Abre(pgNFCe);
    EXPECT_EQ(Listas(), c.mostradas);
    EXPECT_EQ(C<QComboBox>("CBSSLTYPE")->isEnabled(), c.sslType);
    TDFeSSL& ssl = frm->VURuNFe1->SSL();
    EXPECT_EQ(int(ssl.SSLCryptLib()), c.mostradas[1]);
    EXPECT_EQ(int(ssl.SSLHttpLib()), c.mostradas[2]);
    TDFeSSLCryptClass* crypt = ssl.SSLCryptClass();
    const bool capicom = c.mostradas[1] == cryCapicom;
    EXPECT_EQ(dynamic_cast<TDFeWinCrypt*>(crypt) != nullptr, capicom || c.mostradas[1] == cryWinCrypt);
    EXPECT_EQ(dynamic_cast<TDFeCapicom*>(crypt) != nullptr, capicom);
    EXPECT_EQ(dynamic_cast<TDFeHttpOpenSSL*>(ssl.SSLHttpClass()) != nullptr, c.mostradas[2] == httpOpenSSL);
    EXPECT_TRUE(msgs.mensagens.empty());
    frm.reset();
  }
  // A library this build lacks is reported; the window opens with the others.
  GravaConfigInteiro("CBNFCEXMLSIGNLIB", xsXmlSec);
  Abre(pgNFCe);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Suporte a \"xsXmlSec\" não foi incluído nesta compilação");
  EXPECT_EQ(frm->VURuNFe1->SSL().SSLHttpLib(), httpOpenSSL);
  EXPECT_TRUE(C<QComboBox>("CBSSLTYPE")->isEnabled());
  EXPECT_EQ(C<QComboBox>("CBNFCEXMLSIGNLIB")->currentIndex(), int(xsXmlSec));
  EXPECT_TRUE(frm->isVisible());
}

TEST_F(JanelaCertificado, TheFourCertificateButtonsFollowTheSerial) {
  GravaConfigTexto("EDNFCENUMSERIECERTIFICADO", "4A2B3C4D5E6F708192A3");
  Abre(pgNFCe);
  QPushButton* quatro[] = {frm->btCNPJ, frm->btDataValidade, frm->btNumSerie, frm->btSubjectName};
  auto habilitados = [&](bool esperado) {
    for (QPushButton* b : quatro) EXPECT_EQ(b->isEnabled(), esperado) << b->text().toStdString();
  };
  habilitados(true);
  QLineEdit* serie = C<QLineEdit>("EDNFCENUMSERIECERTIFICADO");
  serie->clear();
  habilitados(false);
  serie->setText("   ");
  habilitados(false);
  serie->setText(" 12AB ");
  habilitados(true);
  // The picker and the signing test do not depend on it.
  serie->clear();
  EXPECT_TRUE(frm->btSelecionarCertificado->isEnabled());
  EXPECT_TRUE(frm->btSha256->isEnabled());

  // Without a serial the data buttons do nothing, not even ask the component.
  serie->setText("  ");
  frm->btCNPJClick();
  frm->btSubjectNameClick();
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(frm->VURuNFe1->Configuracoes().Certificados().NumeroSerie(), "");
}

TEST_F(JanelaCertificado, PickTheCertificateReadItsDataAndSignWithIt) {
  auto& ac = teste::AutoridadeTeste::Comum();
  const std::string dn = "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=";
  const auto& um = ac.Emitir({"janela-1", dn + "RESTAURANTE UM LTDA", teste::SanCNPJ("11222333000181"),
                              "4A2B3C4D5E6F7081C001", "20200101000000Z", "20401231120000Z"});
  const auto& dois = ac.Emitir({"janela-2", dn + "BAR DOIS LTDA:11222333000262", "", "5B3C4D5E6F7081C002",
                                "20200101000000Z", "20390630120000Z"});
  const auto& sem = ac.Emitir({"janela-sem", "/C=BR/O=Outra/CN=SEM CNPJ", "", "6C4D5E6F7081C003"});
  AcrescentaAoStore("a", um, true);
  AcrescentaAoStore("b", dois, true);
  AcrescentaAoStore("c", sem, false);
  // As the window saves the choice of libWinCrypt.
  for (auto [chave, valor] : {std::pair{"CBNFCETIPOEMISSAOSSLLIB", int(libWinCrypt)}, {"CBNFCECRYPTLIB", int(cryWinCrypt)},
                              {"CBNFCEHTTPLIB", int(httpWinHttp)}, {"CBNFCEXMLSIGNLIB", int(xsLibXml2)}})
    GravaConfigInteiro(chave, valor);
  GravaConfigTexto("EDNFCESENHACERTIFICADO", "1234");
  Abre(pgNFCe);

  int linhas = -1;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto* grade = d.findChild<QTableWidget*>();
    linhas = grade->rowCount();
    grade->setCurrentCell(1, 3);
    d.accept();
  });
  frm->btSelecionarCertificado->click();
  EXPECT_EQ(linhas, 2);
  EXPECT_EQ(C<QLineEdit>("EDNFCENUMSERIECERTIFICADO")->text().toStdString(), SerieOpenSSL(dois));
  EXPECT_TRUE(frm->btCNPJ->isEnabled());

  frm->btCNPJ->click();
  frm->btDataValidade->click();
  frm->btNumSerie->click();
  frm->btSubjectName->click();
  ASSERT_EQ(msgs.mensagens.size(), 4u) << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(msgs.mensagens[0].texto, "11222333000262");
  EXPECT_EQ(msgs.mensagens[1].texto, "30/06/2039");
  EXPECT_EQ(msgs.mensagens[2].texto.toStdString(), SerieOpenSSL(dois));
  EXPECT_TRUE(msgs.mensagens[3].texto.contains("CN=BAR DOIS LTDA:11222333000262"));
  EXPECT_TRUE(msgs.mensagens[3].texto.endsWith("\r\n\r\nRazão Social: BAR DOIS LTDA"));

  // The serial typed is the one the next button reads.
  C<QLineEdit>("EDNFCENUMSERIECERTIFICADO")->setText(QString::fromStdString(SerieOpenSSL(um)));
  frm->btCNPJ->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "11222333000181");

  // The text is signed as its Windows-1252 bytes; without "Assinar", its digest.
  const QString texto = QStringLiteral("Pedido nº 12 — ação");
  const QByteArray ansi = QByteArray("Pedido n\xBA 12 \x97 a\xE7\xE3o");
  C<QLineEdit>("EDNFCESHA256")->setText(texto);
  frm->btSha256->click();
  EXPECT_EQ(msgs.mensagens.back().texto.toLatin1(), QCryptographicHash::hash(ansi, QCryptographicHash::Sha256).toBase64());

  C<QCheckBox>("CKNFCEASSINAR")->setChecked(true);
  frm->btSha256->click();
  const QByteArray assinatura = QByteArray::fromBase64(msgs.mensagens.back().texto.toLatin1());
  EXPECT_EQ(assinatura.size(), 256);
  const std::string publica = Arquivo("publica.pem", QByteArray::fromStdString(teste::SaidaDe(
                                                         {"openssl", "x509", "-in", um.pem, "-noout", "-pubkey"})));
  const std::string verificado =
      teste::SaidaDe({"openssl", "dgst", "-sha256", "-verify", publica, "-signature", Arquivo("assinatura.bin", assinatura),
                      Arquivo("texto.bin", ansi)});
  EXPECT_EQ(verificado, "Verified OK\n");
}

TEST_F(JanelaCertificado, APickerThatCannotReadItsStoreLeavesTheSerialAlone) {
  GravaConfigTexto("EDNFCENUMSERIECERTIFICADO", "4A2B3C4D5E6F708192A3");
  // No library chosen (a fresh station gets OpenSSL, whose picker is a file
  // dialog): the component has no store to list.
  for (const char* chave : {"CBNFCETIPOEMISSAOSSLLIB", "CBNFCECRYPTLIB", "CBNFCEHTTPLIB", "CBNFCEXMLSIGNLIB"})
    GravaConfigInteiro(chave, 0);
  Abre(pgNFCe);
  frm->btSelecionarCertificado->click();
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_EQ(C<QLineEdit>("EDNFCENUMSERIECERTIFICADO")->text(), "4A2B3C4D5E6F708192A3");

  // A store picked and then cancelled changes nothing either.
  Escolhe(libWinCrypt);
  std::filesystem::create_directories(dir.path().toStdString() + "/Certificados/My");
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  frm->btSelecionarCertificado->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_EQ(C<QLineEdit>("EDNFCENUMSERIECERTIFICADO")->text(), "4A2B3C4D5E6F708192A3");
}

// With Qt's translations loaded at start, the certificate's file dialog (Qt's
// own, as on a station without a native one) speaks Portuguese.
TEST_F(JanelaCertificado, TheCertificateFileDialogSpeaksPortuguese) {
  ASSERT_TRUE(CarregaTraducoesQt());
  Abre(pgNFCe);
  QStringList botoes, rotulos;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& f = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Certificado digital"));
    for (QAbstractButton* b : f.findChild<QDialogButtonBox*>()->buttons()) botoes << b->text().remove(QLatin1Char('&'));
    for (QLabel* l : f.findChildren<QLabel*>()) rotulos << l->text().remove(QLatin1Char('&'));
    f.reject();
  });
  frm->btCaminhoCertificado->click();
  botoes.sort();
  EXPECT_EQ(botoes, (QStringList{QStringLiteral("Abrir"), QStringLiteral("Cancelar")}));
  EXPECT_TRUE(rotulos.contains(QStringLiteral("Nome do arquivo:"))) << rotulos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(rotulos.contains(QStringLiteral("Arquivos do tipo:"))) << rotulos.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
