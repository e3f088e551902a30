// The PAF signing key read from the file the station settings name: a file
// only its owner may read is taken, one open to others is refused, and the
// setting is read again at each signing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "VURuEAD.h"
#include "uCaminhos.h"
#include "uChaveEAD.h"
#include "uConfiguracao.h"

namespace {

class ChaveEAD : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    QDir(dir.path()).mkpath("CONF");
  }
  void TearDown() override { quorvi::internal::DefinePastaPrograma(QString()); }
  QString Arquivo(const QString& nome, const QByteArray& conteudo, mode_t modo) {
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    EXPECT_EQ(::chmod(caminho.toLocal8Bit().constData(), modo), 0);
    return caminho;
  }
  void Configura(const QString& caminho) {
    TArquivoConfiguracao a(ArquivoConfiguracao());
    a.Carrega();
    a.GravaTexto(kChaveArquivoEAD, caminho);
    a.Salva();
  }
  static std::string Erro(const std::function<void()>& f) {
    try {
      f();
    } catch (const EVURuEADException& e) {
      return e.what();
    }
    return "(nada)";
  }

  QTemporaryDir dir;
};

TEST_F(ChaveEAD, SoOArquivoDoDonoComPermissao0600) {
  const QByteArray pem = "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n";
  const QString boa = Arquivo("boa.pem", pem, 0600);
  AnsiString chave;
  LeChaveEADArquivo(boa, chave);
  EXPECT_EQ(chave, pem.toStdString());
  const QString leitura = Arquivo("leitura.pem", pem, 0400);
  EXPECT_NO_THROW(LeChaveEADArquivo(leitura, chave));

  struct Caso {
    const char* nome;
    mode_t modo;
  } abertas[] = {{"grupo.pem", 0640}, {"outros.pem", 0604}, {"todos.pem", 0666}, {"escrita.pem", 0620}};
  for (const Caso& c : abertas) {
    SCOPED_TRACE(c.nome);
    const QString arq = Arquivo(c.nome, pem, c.modo);
    chave = "sobra";
    EXPECT_EQ(Erro([&] { LeChaveEADArquivo(arq, chave); }),
              "O arquivo da chave EAD \"" + arq.toStdString() +
                  "\" deve pertencer a este usuário e ser acessível só por ele (permissão 0600); corrija a "
                  "permissão antes de gerar arquivos.");
    EXPECT_EQ(chave, "");  // nothing of the key leaks out of a refusal
  }

  // A link is not followed, even to a sound file; nor is a folder taken.
  const QString link = dir.filePath("link.pem");
  ASSERT_EQ(::symlink(boa.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
  EXPECT_NE(Erro([&] { LeChaveEADArquivo(link, chave); }).find("Não foi possível abrir"), std::string::npos);
  EXPECT_NE(Erro([&] { LeChaveEADArquivo(dir.path(), chave); }).find("não é um arquivo comum"), std::string::npos);
  EXPECT_NE(Erro([&] { LeChaveEADArquivo(dir.filePath("nao-existe.pem"), chave); }).find("Não foi possível abrir"),
            std::string::npos);
  EXPECT_EQ(Erro([&] { LeChaveEADArquivo("  ", chave); }),
            "Arquivo da chave EAD não informado nas configurações do ECF.");
}

TEST_F(ChaveEAD, ConfiguracaoLidaACadaAssinatura) {
  AnsiString chave;
  EXPECT_EQ(Erro([&] { LeChaveEADConfigurada(chave); }),
            "Arquivo da chave EAD não informado nas configurações do ECF.");
  Configura(Arquivo("a.pem", "chave A", 0600));
  LeChaveEADConfigurada(chave);
  EXPECT_EQ(chave, "chave A");
  Configura(Arquivo("b.pem", "chave B", 0600));
  LeChaveEADConfigurada(chave);
  EXPECT_EQ(chave, "chave B");
  // Opened to others after it was configured: refused at the next signing.
  ASSERT_EQ(::chmod(dir.filePath("b.pem").toLocal8Bit().constData(), 0644), 0);
  EXPECT_NE(Erro([&] { LeChaveEADConfigurada(chave); }).find("permissão 0600"), std::string::npos);
}

}  // namespace
