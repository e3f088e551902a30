#pragma once
// CancelarNFCe: cancels an authorised NFC-e by a cancellation event, from the
// note's file, on a component of its own set up from the station settings.

#include <QDateTime>
#include <QString>
#include <memory>

#include "uNFCe.h"

class CancelarNFCe {
 public:
  CancelarNFCe();

  TNFCe& FVURuNFe() const { return *nfe_; }

  // Sends the cancellation of the note in the file. True when the authority
  // registered it (135, or 155 late): then Chave holds the event's protocol
  // and the event's file is filed under the cancellation folder by the month
  // of its registration. A duplicate (573: a cancellation sent before whose
  // answer was lost) takes the registration the query of the note shows. Code and message are the first event answer's.
  // A missing file gives false with code -1. Errors propagate once code, message and protocol are worked out; the event
  // is not printed here (ImprimirEvento), so what the authority registered is recorded before a printer can fail.
  bool transmitir(const QString& caminho, const QString& justificativa, QString& Chave, QString& mensagem, int& codigo);

  // Prints the cancelled note (no preview when the station names a printer).
  void ImprimirEvento();

  // When the authority registered the event (invalid before).
  QDateTime dhRegEvento;
  // Where the event's file ended (empty until it was filed).
  QString ArquivoEvento;

 private:
  void Arquivar(const std::string& salvo);
  bool RegistroAnterior(QString& Chave, QString& mensagem, int& codigo, std::string& documento);
  void ArquivarTexto(const std::string& documento);
  std::string nomeEvento_;
  std::unique_ptr<TNFCe> nfe_;
};
