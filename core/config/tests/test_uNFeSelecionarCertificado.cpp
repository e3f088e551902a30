// The certificate picker over a folder store, and the SAT log viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "GravadorMensagens.h"
#include "VURuDFeSSL.h"
#include "VURuUtilArquivos.h"
#include "certificados_teste.h"
#include "uCaminhos.h"
#include "uLogAparelhoSAT.h"
#include "uNFeSelecionarCertificado.h"

namespace {

// Fills a temporary certificate folder with freshly issued certificates and checks which of them
// the picker lists, then opens the log viewer on a generated log. PastaStore has to exist before
// the windows do, since it points the application and program folders at the temporary one.
// Message boxes are captured by a recorder object, so their texts can be compared without anyone
// closing them.
teste::AutoridadeTeste& AC() { return teste::AutoridadeTeste::Comum(); }

// Owns the temporary folder for the length of a test: the constructor creates the store inside it
// and redirects the folders, the destructor clears the application folder and deletes the tree.
class PastaStore {
 public:
  PastaStore() : fPasta(teste::PastaTemporaria()) {
    std::filesystem::create_directories(fPasta + "/Certificados/My");
    quorvi::internal::DefinirPastaAplicacao(fPasta);
    quorvi::internal::DefinePastaPrograma(QString::fromStdString(fPasta));
  }
  ~PastaStore() {
    quorvi::internal::DefinirPastaAplicacao("");
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(fPasta, ec);
  }
  void Acrescentar(const std::string& nome, const teste::CertificadoTeste& c) {
    std::filesystem::copy_file(c.pem, fPasta + "/Certificados/My/" + nome + ".pem");
  }
  std::string fPasta;
};

// Cuts the serial out of a line such as "serial=4A2B": the equals sign is at 6 and the newline at
// 11, so 11 - 6 - 1 = 4 characters are taken from position 7.
std::string Serie(const teste::CertificadoTeste& c) {
  std::string s = teste::SaidaDe({"openssl", "x509", "-in", c.pem, "-noout", "-serial"});
  return s.substr(s.find('=') + 1, s.find('\n') - s.find('=') - 1);
}

}  // namespace

TEST(NFeSelecionarCertificado, ListaOsCertificadosComCNPJ) {
  PastaStore pasta;
  const std::string dn = "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=";
  const auto& um = AC().Emitir({"picker-1", dn + "RESTAURANTE UM LTDA", teste::SanCNPJ("11222333000181"),
                                "4A2B3C4D5E6F708192A3", "20200101000000Z", "20401231120000Z"});
  const auto& dois = AC().Emitir({"picker-2", dn + "BAR DOIS LTDA:11222333000262", "", "5B3C4D5E6F708192A3B4"});
  const auto& sem = AC().Emitir({"picker-sem", "/C=BR/O=Outra/CN=SEM CNPJ", "", "6C4D5E6F708192A3B4C5"});
  const auto& curto = AC().Emitir({"picker-curto", dn + "CURTO LTDA", teste::SanCNPJ("11222333000181"), "7D2B3C4D5E6F70"});
  pasta.Acrescentar("a", um);
  pasta.Acrescentar("b", dois);
  pasta.Acrescentar("c", sem);
  pasta.Acrescentar("d", curto);

  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  TfrmNFeSelecionarCertificado f(nullptr, ssl);
  EXPECT_EQ(f.windowTitle(), "Selecionar Certificado");
  // Four certificates are in the folder but two are listed. "sem" carries no CNPJ; "curto" carries
  // one, but its serial has 14 hex digits where the listed ones have 20.
  ASSERT_EQ(f.StringGrid1->rowCount(), 2);
  EXPECT_EQ(f.StringGrid1->horizontalHeaderItem(0)->text(), "Num.Série");
  EXPECT_EQ(f.StringGrid1->columnWidth(1), 250);
  const QStringList esperado = {QString::fromStdString(Serie(um)), "RESTAURANTE UM LTDA", "11222333000181",
                                "31/12/2040", "AC Teste"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(f.StringGrid1->item(0, c)->text(), esperado[c]) << c;
  EXPECT_TRUE(f.btConfirma->isEnabled());
  // Any cell selects its row: column 2 is made current, yet the serial of the second certificate
  // comes back.
  f.StringGrid1->setCurrentCell(1, 2);
  EXPECT_EQ(f.NumeroSerieEscolhido().toStdString(), Serie(dois));
}

TEST(NFeSelecionarCertificado, StoreVazioEStoreIlegivel) {
  PastaStore pasta;
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  TfrmNFeSelecionarCertificado f(nullptr, ssl);
  // An empty store still shows one blank row, so the row count alone does not tell whether there
  // is something to choose; the disabled button does.
  EXPECT_EQ(f.StringGrid1->rowCount(), 1);
  EXPECT_EQ(f.StringGrid1->item(0, 0), nullptr);
  EXPECT_FALSE(f.btConfirma->isEnabled());

  GravadorMensagens gravador;
  ssl.StoreName = "Nenhum";
  // With a store that cannot be opened no window is created: the caller gets a null pointer and
  // the user one message.
  EXPECT_EQ(TfrmNFeSelecionarCertificado::Cria(nullptr, ssl), nullptr);
  ASSERT_EQ(gravador.mensagens.size(), 1u);
  EXPECT_EQ(gravador.mensagens[0].texto, "TDFeWinCrypt. Erro ao abrir StoreName: Nenhum Location: 2");
}

TEST(LogAparelhoSAT, AbreNaUltimaLinhaECopia) {
  PastaStore pasta;
  {
    // The inner block closes the stream, so all 500 lines are on disk before the window reads
    // them.
    std::ofstream log(pasta.fPasta + "/logSAT.txt");
    for (int i = 1; i <= 500; ++i) log << "linha " << i << "\n";
  }
  GravadorMensagens gravador;
  TfrmLogAparelho f;
  f.show();
  EXPECT_EQ(f.windowTitle(), "Log Aparelho SAT");
  EXPECT_TRUE(f.mmLog->toPlainText().endsWith("linha 500\n"));
  EXPECT_EQ(f.mmLog->verticalScrollBar()->value(), f.mmLog->verticalScrollBar()->maximum());
  // Without this check the comparison above would also hold for a text too short to scroll, where
  // both values are 0.
  EXPECT_GT(f.mmLog->verticalScrollBar()->maximum(), 0);
  f.btCopiarTudo->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), f.mmLog->toPlainText());
  ASSERT_EQ(gravador.mensagens.size(), 1u);
  EXPECT_EQ(gravador.mensagens[0].texto, "Conteúdo copiado com sucesso!");
}
