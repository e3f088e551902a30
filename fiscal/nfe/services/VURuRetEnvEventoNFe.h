#pragma once
// The reader of an event answer: the batch answer retEnvEvento, a bare
// retEvento, or a processed event (procEventoNFe: the signed event followed by
// its result), put into Leitor by the caller.

#include <string>

#include "VURuEventoNFe.h"
#include "VURuGerador.h"  // TSignature
#include "VURuLeitor.h"

class TRetInfEventoCollectionItem {
 public:
  TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TListaMensagem<TRetInfEventoCollectionItem>;

class TRetEventoNFe : public TObject {
 public:
  int idLote = 0;
  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  TInfEvento InfEvento;  // filled when the text holds an event
  TSignature signature;  // the event's signature data
  TRetInfEventoCollection retEvento;
  std::string XML;  // left to the caller

  // Reads the text in Leitor: true when it held an event or an answer. Each
  // read starts from an empty event, signature and result list, so an object
  // read twice never shows the first text's results. Never raises.
  bool LerXml();

 private:
  void LerEvento();
  void LerResultados(const std::string& raiz);
};
