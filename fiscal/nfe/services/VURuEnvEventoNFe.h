#pragma once
// The request batch of fiscal events (envEvento): its XML writer, the event
// file names, and three loaders (an XML file, an XML text, an INI text or
// file). Nothing here signs, sends or stores: the web-service component fills
// each event's signature data, signs, sends and saves; the writer renders the
// text and collects alerts as the NF-e writer does.

#include <string>

#include "VURuEventoNFe.h"
#include "VURuGerador.h"

// One event of a batch.
class TInfEventoCollectionItem {
 public:
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEvento RetInfEvento;
  std::string XML;
};
using TInfEventoCollection = TListaMensagem<TInfEventoCollectionItem>;

class TEventoNFe : public TObject {
 public:
  TGerador Gerador;
  int idLote = 0;
  // Assigning a list (Evento = other) replaces the events with copies.
  TInfEventoCollection Evento;
  // The layout version of the event messages, set by the caller; written
  // without checks into versao, verEvento and the detEvento attribute.
  std::string Versao;

  // Writes the batch into Gerador.ArquivoFormatoXML (the alerts are kept) and
  // sets each event's id; true when the alert list is empty afterwards.
  bool GerarXML();
  // The file name of a batch of that type; EventoException for a type that
  // has none.
  std::string ObterNomeArquivo(TVURuTpEvento tpEvento) const;
  // Loads the file and reads it as LerXMLFromString does.
  bool LerXML(const std::string& CaminhoArquivo);
  // Reads an event, or a processed event with its answer, and appends it to
  // Evento; the result is the reading's.
  bool LerXMLFromString(const std::string& AXML);
  // Replaces the events with those of an INI text or file (sections EVENTO001,
  // EVENTO002, ... up to the first without a key); true. CCe makes every
  // event a correction letter. A text that is neither INI nor a file name
  // raises Exception, a date that is not one EConvertError.
  bool LerFromIni(const std::string& AIniString, bool CCe = false);

 private:
  void Autor(const TInfEvento& ev);
  void DetalheDoTipo(const TInfEvento& ev);
};
