#pragma once
// The answer of a batch-receipt query (retConsReci + group tag) with one
// protocol per note of a processed batch (status 104). No other status code is
// interpreted here.

#include <string>

#include "VURuLeitor.h"
#include "VURuMensagensNFe.h"

// The protocol of one note of the batch.
class TProtDFeCollectionItem {
 public:
  std::string Id;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chDFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string XMLprotDFe;  // the protocol group as the answer wrote it
  int cMSg = 0;
  std::string xMsg;
};
using TProtDFeCollection = TListaMensagem<TProtDFeCollectionItem>;

class TRetConsReciDFe : public TObject {
 public:
  // The document family's tag ("NFe").
  explicit TRetConsReciDFe(std::string AtagGrupoMsg);

  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string nRec;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  int cMsg = 0;
  std::string xMsg;
  TProtDFeCollection ProtDFe;
  // Replaces the protocols by copies of the given list's.
  void SetProtDFe(const TProtDFeCollection& Value) { ProtDFe = Value; }

  // Reads the text in Leitor; false when it has no answer group or a value
  // cannot be read. The protocol list holds this answer's protocols only.
  bool LerXML();

 private:
  std::string FtagGrupoMsg;
};
