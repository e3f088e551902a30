/*
 * Loads one NFC-e file into a component that lives as long as the object, sends or queries the
 * note, and turns the services' answers into a code and a message. Both operations take the same
 * path: Carregar replaces the loaded note, the call runs with its exception held back, Resultado
 * fills the outputs, and the exception then goes on to the caller. Autorizada, StatusNota and
 * XMLNota read what that call left in the component, so they belong after it.
 */
#include "uTransmitirContingenciaNFCe.h"

#include <QDateTime>

#include "VURuNFe.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "uRegrasNFCe.h"

TransmitirContingenciaNFCe::TransmitirContingenciaNFCe() : nfe_(std::make_unique<TNFCe>()) {}

void TransmitirContingenciaNFCe::Carregar(const QString& caminho, int& codigo, QString& mensagem) {
  // Set before anything can throw, so a file that does not load leaves the caller with -1 and this
  // text rather than old values.
  mensagem = QStringLiteral("Erro desconhecido (Erro na função)");
  codigo = -1;
  TNotasFiscais& notas = nfe_->NotasFiscais();
  // The rest of the class reads Items(0), so the list must hold the newly loaded note alone.
  notas.Clear();
  if (!notas.LoadFromFile(caminho.toStdString(), false))
    throw EVURuNFeException("Erro ao abrir o arquivo XML! Caminho: " + caminho.toStdString());
}

bool TransmitirContingenciaNFCe::transmitir(const QString& caminho, int& codigo, QString& mensagem) {
  Carregar(caminho, codigo, mensagem);
  TNotasFiscais& notas = nfe_->NotasFiscais();
  std::string erros;
  if (!notas.ValidarRegrasdeNegocios(erros) &&
      QString::fromStdString(erros).toUpper().contains(QStringLiteral("NFC-E COM DATA-HORA DE EMISSÃO ATRASADA"))) {
    TNFe& n = notas.Items(0).NFe();
    // Only a note of normal emission is re-dated, and both fields get the same instant; a note
    // already marked as contingency keeps its dates.
    if (n.Ide.tpEmis == teNormal) n.Ide.dhCont = n.Ide.dEmi = Now();
  }
  // The rules' verdict stops nothing: the authority has the last word.
  const std::string lote = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).toStdString();
  // Held until Resultado has run, so a refused send gives the caller the code and message as well
  // as the exception.
  std::exception_ptr falha;
  try {
    if (!nfe_->Enviar(lote, false, true)) {
      const std::string msg = nfe_->WebServices().Enviar().Msg();
      throw EVURuNFeException(msg.empty() ? "Falha no envio da NFC-e" : msg);
    }
  } catch (...) {
    falha = std::current_exception();
  }
  Resultado(codigo, mensagem);
  if (falha) std::rethrow_exception(falha);
  return true;
}

bool TransmitirContingenciaNFCe::consultar(const QString& caminho, int& codigo, QString& mensagem) {
  Carregar(caminho, codigo, mensagem);
  std::exception_ptr falha;
  try {
    nfe_->Consultar();
  } catch (...) {
    falha = std::current_exception();
  }
  Resultado(codigo, mensagem);
  if (falha) std::rethrow_exception(falha);
  return true;
}

// Tries three sources in turn, each only while cStat is still 0: the receipt service, the note's
// own protocol, then the query service. With 0 from the receipt and 100 in the protocol, codigo
// becomes 100 and the query is not looked at.
void TransmitirContingenciaNFCe::Resultado(int& codigo, QString& mensagem) const {
  const TNFeRetRecepcao& r = nfe_->WebServices().Retorno();
  int cStat = r.cStat();
  std::string xMsg = r.xMsg(), cMsg = std::to_string(r.cMsg()), protocolo = r.Protocolo;
  // A synchronous send answered at once leaves the receipt service empty: the
  // note's own protocol is the authority's answer (after a query too).
  if (cStat == 0 && nfe_->NotasFiscais().Count() > 0) {
    const TProcNFe& p = nfe_->NotasFiscais().Items(0).NFe().procNFe;
    if (p.cStat != 0) {
      cStat = p.cStat;
      xMsg = p.xMotivo;
      cMsg = std::to_string(p.cStat);
      protocolo = p.nProt;
    }
  }
  if (cStat == 0 && nfe_->WebServices().Consulta().cStat() != 0) {
    const TNFeConsulta& c = nfe_->WebServices().Consulta();
    cStat = c.cStat();
    xMsg = c.XMotivo();
    cMsg = std::to_string(c.cStat());
    protocolo = c.Protocolo();
  }
  const QString m = QString::fromStdString(xMsg);
  mensagem = QStringLiteral("Motivo: ") + m + QStringLiteral("\r\nMensagem: ") + m + QLatin1Char('(') +
             QString::fromStdString(cMsg) + QStringLiteral(")\r\nProtocolo: ") + QString::fromStdString(protocolo);
  codigo = cStat;
}

bool TransmitirContingenciaNFCe::Autorizada() const {
  const TNotasFiscais& notas = nfe_->NotasFiscais();
  if (notas.Count() == 0) return false;
  const NotaFiscal& nota = notas.Items(0);
  const TProcNFe& p = nota.NFe().procNFe;
  // The protocol's key is passed along with the note's own, since a good status counts only for
  // the same note.
  return NFCeAutorizadaPelaSefaz(p.cStat, QString::fromStdString(p.chNFe), QString::fromStdString(nota.NumID()));
}

int TransmitirContingenciaNFCe::StatusNota() const {
  const TNotasFiscais& notas = nfe_->NotasFiscais();
  const int proprio = notas.Count() == 0 ? 0 : notas.Items(0).NFe().procNFe.cStat;
  // A rejected note keeps no protocol: the synchronous send's answer holds the
  // note's own status.
  return proprio != 0 ? proprio : nfe_->WebServices().Enviar().cStat();
}

std::string TransmitirContingenciaNFCe::XMLNota() const {
  const TNotasFiscais& notas = nfe_->NotasFiscais();
  return notas.Count() == 0 ? std::string() : notas.Items(0).XMLOriginal();
}
