#pragma once
// The answer of the situation query (retConsSitNFe): the note's authorisation
// protocol, its cancellation data and every event registered for it. The NF-e
// service layer also reads a synchronous authorisation answer with it, after
// renaming that answer's root retEnviNFe to retConsSitNFe; hence nRec, and
// status 104 counting as one that carries a protocol.

#include <string>

#include "VURuLeitor.h"
#include "VURuMensagensNFe.h"
#include "VURuProcNFe.h"
#include "VURuRetEnvEventoNFe.h"

// The cancellation data of an answer (infCanc).
class TRetCancNFe {
 public:
  std::string versao;  // not filled by the reader
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  std::string chNFE;
  TDateTime dhRecbto = 0;
  std::string nProt;
};

// One registered event: its own reader holds the procEventoNFe group.
class TRetEventoNFeCollectionItem {
 public:
  TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = TListaMensagem<TRetEventoNFeCollectionItem>;

class TRetConsSitNFe : public TObject {
 public:
  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhRecbto = 0;
  std::string chNfe;
  TProcNFe protNFe;        // the protocol (infProt)
  TRetCancNFe retCancNFe;  // the cancellation (infCanc)
  // One entry per procEventoNFe group, in document order.
  TRetEventoNFeCollection procEventoNFe;
  std::string nRec;        // present in a batch answer read this way
  std::string XMLprotNFe;  // the protNFe group as the answer wrote it

  // Reads the text in Leitor; false when it has no answer group or a value
  // cannot be read. Every read starts from an empty protocol, cancellation
  // and event list, so an answer object read again never keeps the protocol
  // or the events of an earlier answer.
  bool LerXml();
};
