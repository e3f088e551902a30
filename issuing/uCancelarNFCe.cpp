/*
 * Sends a cancellation event for the note in an XML file and reports it through the caller's
 * outputs, dhRegEvento and ArquivoEvento. transmitir loads the note, sends the event and reads the
 * answer. A registered event goes to Arquivar, which moves the component's file into the
 * cancellation folder; a duplicate goes to RegistroAnterior, which queries the note, and then to
 * ArquivarTexto, which writes the text the query brought. All steps share one TNFCe, and both
 * filing steps need dhRegEvento set first, since it picks the folder.
 */
#include "uCancelarNFCe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "VURuDFeDANFeReport.h"
#include "VURuNFeEnvEvento.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuRetConsSitNFe.h"
#include "VURuUtilTexto.h"
#include "uFuncoes.h"
#include "uRegrasNFCe.h"

namespace {

// Zero means no time and gives an invalid QDateTime, which the filing steps test for. Otherwise t
// counts days, so 1.5 is added to the base as 129,600,000 milliseconds.
QDateTime DeTDateTimeCancelamento(TDateTime t) {
  if (t == 0) return QDateTime();
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(static_cast<qint64>(std::llround(t * 86400000.0)));
}

}  // namespace

CancelarNFCe::CancelarNFCe() : nfe_(std::make_unique<TNFCe>()) {}

bool CancelarNFCe::transmitir(const QString& caminho, const QString& justificativa, QString& Chave, QString& mensagem,
                              int& codigo) {
  mensagem.clear();
  Chave.clear();
  // Cleared so that a second call on the same object never shows the registration or file of the
  // one before.
  dhRegEvento = QDateTime();
  ArquivoEvento.clear();
  TNotasFiscais& notas = nfe_->NotasFiscais();
  notas.Clear();
  if (!QFileInfo::exists(caminho)) {
    mensagem = QStringLiteral("Arquivo XML não encontrado! Caminho: ") + caminho;
    codigo = -1;
    return false;
  }
  // Set before loading, so a file that cannot be read still leaves the caller with -1 when the
  // exception goes up.
  codigo = -1;
  if (!notas.LoadFromFile(caminho.toStdString(), false))
    throw EVURuNFeException("Erro ao abrir o arquivo XML! Caminho: " + caminho.toStdString());

  TEventoNFe& lote = nfe_->EventoNFe();
  // The batch carries one event, which is why the answer is looked for at index 0 below.
  lote.Evento.Clear();
  lote.idLote = 1;
  TInfEvento& ev = lote.Evento.New()->InfEvento;
  ev.dhEvento = Now();
  ev.tpEvento = teCancelamento;
  ev.detEvento.xJust = justificativa.toStdString();

  // A failure is held back rather than raised at once: the answer may have arrived before it, and
  // code, message and protocol must reach the caller first.
  std::exception_ptr falha;
  try {
    nfe_->EnviarEvento(1);
  } catch (...) {
    falha = std::current_exception();
  }
  // The first event's answer: the item's own result, else the batch's.
  const TRetEventoNFe& ret = nfe_->WebServices().EnvEvento().EventoRetorno();
  // Stays null when only the batch as a whole was answered; code and message then come from the
  // batch, and there is no protocol to take. With no status at all, codigo stays -1.
  const TRetInfEvento* r = nullptr;
  if (ret.retEvento.Count() > 0)
    r = &ret.retEvento.Items(0)->RetInfEvento;
  else if (lote.Evento.Count() > 0 && lote.Evento.Items(0)->RetInfEvento.cStat != 0)
    r = &lote.Evento.Items(0)->RetInfEvento;
  if (r) {
    codigo = r->cStat;
    mensagem = QString::fromStdString(r->xMotivo);
  } else if (ret.cStat != 0) {
    codigo = ret.cStat;
    mensagem = QString::fromStdString(ret.xMotivo);
  }
  if (CancelamentoNFCeRegistrado(codigo) && r) {
    Chave = QString::fromStdString(r->nProt);
    dhRegEvento = DeTDateTimeCancelamento(r->dhRegEvento);
    std::string salvo = r->NomeArquivo;
    if (salvo.empty() && lote.Evento.Count() > 0) salvo = lote.Evento.Items(0)->RetInfEvento.NomeArquivo;
    // After a failed send the protocol and time are still handed over, but the file is not moved.
    if (!falha) {
      try {
        Arquivar(salvo);
      } catch (...) {
        falha = std::current_exception();
      }
    }
  } else if (codigo == kStatusEventoDuplicado) {
    // The authority holds a cancellation of this note already: one sent
    // before whose answer never came back. Its registration is the query's.
    std::string documento;
    // On success codigo changes from the duplicate status to the registered one, so the pending
    // failure is dropped and the call returns true.
    if (RegistroAnterior(Chave, mensagem, codigo, documento)) {
      falha = nullptr;
      ArquivarTexto(documento);
    }
  }
  if (falha) std::rethrow_exception(falha);
  return CancelamentoNFCeRegistrado(codigo);
}

bool CancelarNFCe::RegistroAnterior(QString& Chave, QString& mensagem, int& codigo, std::string& documento) {
  TNotasFiscais& notas = nfe_->NotasFiscais();
  if (notas.Count() == 0) return false;
  const std::string chave = notas.Items(0).NumID();
  TNFeConsulta& consulta = nfe_->WebServices().Consulta();
  consulta.SetNFeChave(chave);
  try {
    consulta.Executar();
  } catch (const std::exception&) {
    return false;  // no verdict: the refusal stands as it came
  }
  for (const TRetEventoNFeCollectionItem* item : consulta.procEventoNFe()) {
    const TRetEventoNFe& ev = item->RetEventoNFe;
    for (const TRetInfEventoCollectionItem* ri : ev.retEvento) {
      const TRetInfEvento& r = ri->RetInfEvento;
      // Skips events of other types, cancellations that were not registered and those of another
      // key; the key is compared by its digits alone.
      if (r.tpEvento != teCancelamento || !CancelamentoNFCeRegistrado(r.cStat) || FiltrarDigitos(r.chNFe) != chave)
        continue;
      codigo = r.cStat;
      mensagem = QString::fromStdString(r.xMotivo);
      Chave = QString::fromStdString(r.nProt);
      dhRegEvento = DeTDateTimeCancelamento(r.dhRegEvento);
      const std::string id = FiltrarDigitos(ev.InfEvento.id);
      // An event without digits in its id gets a name composed from the note's key, so the file
      // can still be traced to the note.
      nomeEvento_ = (id.empty() ? "110111" + chave + "01" : id) + "-procEventoNFe.xml";
      documento = ev.XML;
      return true;
    }
  }
  return false;
}

void CancelarNFCe::ArquivarTexto(const std::string& documento) {
  if (documento.empty() || !dhRegEvento.isValid()) return;
  const QString pasta = PastaEventoNFCe(QString::fromStdString(nfe_->path_cancelamento), dhRegEvento);
  ForcaDiretorio(pasta);
  const QString destino = pasta + QLatin1Char('/') + QString::fromStdString(nomeEvento_);
  // QSaveFile puts the file in place only on commit, so a partial write never appears under the
  // final name. A failed write raises nothing and leaves ArquivoEvento empty.
  QSaveFile f(destino);
  if (f.open(QIODevice::WriteOnly) && f.write(documento.data(), qint64(documento.size())) == qint64(documento.size()) &&
      f.commit())
    ArquivoEvento = destino;
}

void CancelarNFCe::Arquivar(const std::string& salvo) {
  if (salvo.empty() || !dhRegEvento.isValid()) return;
  const QString origem = QString::fromStdString(salvo);
  const QString pasta = PastaEventoNFCe(QString::fromStdString(nfe_->path_cancelamento), dhRegEvento);
  ForcaDiretorio(pasta);
  const QString destino = pasta + QLatin1Char('/') + QFileInfo(origem).fileName();
  // When the file is already in its place, going on would delete it, as the last step removes the
  // origin.
  if (QFileInfo(origem).absoluteFilePath() == QFileInfo(destino).absoluteFilePath()) {
    ArquivoEvento = destino;
    return;
  }
  // The copy is in place before the component's file goes: the event's only
  // record on this station is never lost halfway.
  const QString temporario = destino + QStringLiteral(".tmp");
  // QFile::copy does not overwrite, so a leftover temporary would make it fail; the same holds for
  // rename and the destination below.
  QFile::remove(temporario);
  if (!QFile::copy(origem, temporario))
    throw Exception("Não foi possível copiar o evento para " + destino.toStdString());
  QFile::remove(destino);
  if (!QFile::rename(temporario, destino)) {
    QFile::remove(temporario);
    throw Exception("Não foi possível copiar o evento para " + destino.toStdString());
  }
  ArquivoEvento = destino;
  QFile::remove(origem);
}

void CancelarNFCe::ImprimirEvento() {
  TVURuDFeDANFeReport* danfe = nfe_->DANFE();
  if (!danfe) return;  // no printout attached
  danfe->MostraPreview = danfe->Impressora.empty();
  danfe->SetNumCopias(nfe_->numero_vias_impressao);
  danfe->ImprimirEVENTO(nullptr);
}
