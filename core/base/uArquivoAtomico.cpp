#include "uArquivoAtomico.h"

#include <QFile>

#include "VURuUtilArquivos.h"

// The program's files are saved by the support library's whole-file routine, the
// same one every fiscal file goes through.
void GravaArquivoAtomico(const QString& arquivo, const QByteArray& dados, int modo, bool duravel) {
  GravarArquivoInteiro(QFile::encodeName(arquivo).toStdString(),
                       std::string_view(dados.constData(), static_cast<size_t>(dados.size())), false,
                       modo == kManterModo ? ManterModoArquivo : modo,
                       duravel ? TDescarga::Duravel : TDescarga::SemDescarga);
}
