/*
 * Loads one NFC-e XML into a component kept for the object's life and passes it to that
 * component's report, to be printed or exported as PDF. Calls to Imprimir share one list of notes,
 * emptied before each load. A PDF is first written under the name the report picks and then moved
 * to the name the caller asked for.
 */
#include "uImprimirNFCe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "VURuNFeDANFCeFortes.h"
#include "VURuNotasFiscais.h"

ImprimirNFCe::ImprimirNFCe() : nfe_(std::make_unique<TNFCe>()) { nfe_->DANFCe().MostraPreview = true; }

bool ImprimirNFCe::Imprimir(const QString& caminho, int& codigo, const QString& caminho_pdf, bool pdf,
                            QString& mensagem) {
  mensagem.clear();
  TNotasFiscais& notas = nfe_->NotasFiscais();
  notas.Clear();
  if (!QFileInfo::exists(caminho)) {
    mensagem = QStringLiteral("Arquivo XML não encontrado! Caminho: ") + caminho;
    codigo = -1;
    return false;
  }
  bool carregado = false;
  try {
    // A load that succeeds but leaves no note in the list counts as a failure too, so the report
    // is not run on an empty list.
    carregado = notas.LoadFromFile(caminho.toStdString(), false) && notas.Count() > 0;
  } catch (const std::exception&) {
    carregado = false;
  }
  if (!carregado) {
    notas.Clear();
    mensagem = QStringLiteral("Erro ao abrir o arquivo XML! Caminho: ") + caminho;
    codigo = -1;
    return false;
  }
  try {
    TVURuDFeDANFeReport* danfe = nfe_->DANFE();
    if (!danfe) throw Exception("Nenhum DANFE configurado para a NFC-e");
    if (pdf) {
      const QFileInfo alvo(caminho_pdf);
      const QString pasta = alvo.absolutePath();
      QDir().mkpath(pasta);
      danfe->SetPathPDF(pasta.toStdString() + "/");
      danfe->MostraPreview = false;
      danfe->ImprimirDANFEPDF(nullptr);
      const QString escrito = QString::fromStdString(danfe->ArquivoPDF());
      const QString destino = alvo.absoluteFilePath();
      // The export is named after the key; the caller asked for its own name.
      if (QFileInfo(escrito).absoluteFilePath() != destino) {
        // QFile::rename does not overwrite, so an earlier PDF of that name has to go first or the
        // move would fail.
        QFile::remove(destino);
        if (!QFile::rename(escrito, destino)) {
          QFile::remove(escrito);
          throw Exception("Não foi possível gravar o arquivo " + destino.toStdString());
        }
      }
    } else {
      danfe->ImprimirDANFE(nullptr);
    }
  } catch (const std::exception& e) {
    codigo = -1;
    mensagem = QString::fromUtf8(e.what());
    return false;
  }
  codigo = 1;
  return true;
}
