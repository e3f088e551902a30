// quorvi-servidor: writes the connection file CONF/SERVER.XML of a program folder
// (server name and the enciphered password, readable by its owner only) and
// creates the establishment's secrets key there when it is missing.
//
// The password comes from PGPASSWORD, never from the command line, where every
// user of the machine could read it in the process list.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uSegredos.h"

namespace {

int Uso() {
  std::fputs("uso: quorvi-servidor --pasta PASTA_DO_PROGRAMA [--servidor NOME]\n"
             "  senha: variável de ambiente PGPASSWORD\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString pasta, servidor = QStringLiteral("localhost");
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Uso();
    if (args[i] == QLatin1String("--pasta")) pasta = args[++i];
    else if (args[i] == QLatin1String("--servidor")) servidor = args[++i];
    else return Uso();
  }
  const char* senha = std::getenv("PGPASSWORD");
  if (pasta.isEmpty() || servidor.trimmed().isEmpty()) return Uso();
  if (!senha || !*senha) {
    std::fputs("quorvi-servidor: PGPASSWORD não definida\n", stderr);
    return 2;
  }
  try {
    quorvi::internal::DefinePastaPrograma(QDir(pasta).absolutePath());
    CriaPastaPrograma(QStringLiteral("CONF"));
    GravaArquivoServidor(servidor.trimmed(), QString::fromUtf8(senha));
    CriaChaveSegredos();
    std::printf("%s gravado\n", qUtf8Printable(ArquivoServidor()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvi-servidor: %s\n", e.what());
    return 1;
  }
  return 0;
}
