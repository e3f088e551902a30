// quorvi-servidor: writes the connection file CONF/SERVER.XML of a program folder
// (server name and the enciphered password, readable by its owner only) and puts
// the establishment's secrets key there: at the first station it makes the key
// (once; an existing key is kept), at every other station it copies that one
// (--chave), so that a secret saved at one station is read at all of them.
// With --demo a station not yet set up gets the demo settings (sale modules
// allowed, every printing place printing into a file of IMPRESSOES/).
//
// The password comes from PGPASSWORD, never from the command line, where every
// user of the machine could read it in the process list.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uEstacaoDemo.h"
#include "uSegredos.h"

namespace {

int Uso() {
  std::fputs("uso: quorvi-servidor --pasta PASTA_DO_PROGRAMA [--servidor NOME] [--chave SEGREDOS.KEY] [--demo]\n"
             "  senha: variável de ambiente PGPASSWORD\n"
             "  --chave: a chave de proteção do estabelecimento (CONF/SEGREDOS.KEY do primeiro terminal);\n"
             "           sem ela, a chave é criada quando o terminal ainda não tem uma\n"
             "  --demo: um terminal ainda sem configuração recebe a do terminal de demonstração\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString pasta, servidor = QStringLiteral("localhost"), chave;
  bool demo = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--demo")) {
      demo = true;
      continue;
    }
    if (i + 1 >= args.size()) return Uso();
    if (args[i] == QLatin1String("--pasta")) pasta = args[++i];
    else if (args[i] == QLatin1String("--servidor")) servidor = args[++i];
    else if (args[i] == QLatin1String("--chave")) chave = args[++i];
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
    // The key first: a station refused here gets no connection file either.
    if (!chave.isEmpty()) {
      if (CopiaChaveSegredos(QDir(chave).absolutePath()))
        std::printf("%s copiada\n", qUtf8Printable(ArquivoChaveSegredos()));
    } else if (CriaChaveSegredos()) {
      std::printf("%s criada: copie-a para os demais terminais do estabelecimento (--chave)\n",
                  qUtf8Printable(ArquivoChaveSegredos()));
    }
    GravaArquivoServidor(servidor.trimmed(), QString::fromUtf8(senha));
    std::printf("%s gravado\n", qUtf8Printable(ArquivoServidor()));
    if (demo && GravaEstacaoDemo())
      std::printf("terminal de demonstração configurado: impressões em %s\n", qUtf8Printable(PastaImpressoesDemo()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvi-servidor: %s\n", e.what());
    return 1;
  }
  return 0;
}
