#pragma once
// TransmitirContingenciaNFCe: sends a note issued off line, from its file, on a
// component of its own set up from the station settings, or asks the
// authority about it.

#include <QString>
#include <memory>

#include "uNFCe.h"

class TransmitirContingenciaNFCe {
 public:
  TransmitirContingenciaNFCe();

  TNFCe& FVURuNFe() const { return *nfe_; }

  // Loads the file and sends the note synchronously (nothing printed). True
  // when nothing raised; a refused send raises with the authority's text. The
  // code and message are those of the receipt-answer service, or the note's
  // own protocol when the send was answered at once.
  bool transmitir(const QString& caminho, int& codigo, QString& mensagem);
  // Loads the file and asks the authority about the note. True when nothing
  // raised, which by itself proves nothing: see Autorizada.
  bool consultar(const QString& caminho, int& codigo, QString& mensagem);

  // The authority holds the loaded note as authorised: its own protocol says
  // 100 or 150 for its key.
  bool Autorizada() const;
  // The authority's status for the note itself (0 when none came).
  int StatusNota() const;
  // The loaded note's text as it stands now (the nfeProc once authorised).
  std::string XMLNota() const;

 private:
  void Carregar(const QString& caminho, int& codigo, QString& mensagem);
  void Resultado(int& codigo, QString& mensagem) const;
  std::unique_ptr<TNFCe> nfe_;
};
