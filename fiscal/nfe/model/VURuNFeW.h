#pragma once
// The XML writer of an NF-e or NFC-e (layouts 2.00, 3.00, 3.10 and 4.00): one
// writer per note, GerarXml renders the note into its generator and collects
// every problem it meets as an alert line; nothing raises for bad content and the
// XML is always complete. It does no file, signing or network work: the caller
// signs, validates, sends and saves Gerador().ArquivoFormatoXML().
//
// A run changes the note where the layout asks for it: infNFe.ID, Ide.cDV and
// Ide.cNF (so the ide group repeats what the access key holds), signature.URI
// when the signature is written, Dest.indIEDest before 3.10, an empty cEAN or
// cEANTrib from 4.00 ("SEM GTIN") and an empty IPI cEnq of a written IPI group
// ("999").
//
// Kept light: users see neither the model's nor the generator's headers.

#include <memory>
#include <string>

#include "VURuConversao.h"  // TVURuTagAssinatura, TForcarGeracaoTag

class TNFe;
class TGerador;
struct TGeradorPontoXML;

namespace VURuNFeW {

// The writer's own options (not the generator's class of the same name).
class TGeradorOpcoes {
 public:
  // An item whose IPI is not taxed still gets its IPI group.
  bool GerarTagIPIparaNaoTributado = true;
  // Fill the TXT rendering beside the XML: each run loads the layout of the
  // note's version (none for a version without one, and then no TXT).
  bool GerarTXTSimultaneamente = false;
  // Complete a missing municipality code or name from the city table.
  bool NormatizarMunicipios = false;
  TVURuTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  std::string PathArquivoMunicipios;  // cache folder of the city table
  bool ValidarInscricoes = false;     // check the state registrations
  bool ValidarListaServicos = false;  // check the ISSQN service-list code
  bool CamposFatObrigatorios = true;  // the invoice fields are required from 4.00
  // When the ICMS elements asked for by the authority's rejection 938 are forced.
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
};

}  // namespace VURuNFeW

class TNFeW {
 public:
  explicit TNFeW(TNFe& AOwner);
  ~TNFeW();
  TNFeW(const TNFeW&) = delete;
  TNFeW& operator=(const TNFeW&) = delete;

  TGerador& Gerador() const { return *FGerador; }
  TNFe& NFe() const { return FNFe; }
  VURuNFeW::TGeradorOpcoes& Opcoes() { return FOpcoes; }
  const VURuNFeW::TGeradorOpcoes& Opcoes() const { return FOpcoes; }

  // The technical contact's CSRT and its identifier: only hashed into
  // infRespTec, never written out.
  int IdCSRT = 0;
  std::string CSRT;

  // Writes the note; true when the alert list of this run is empty.
  bool GerarXml();
  // Writes the note again keeping the last run's text up to the end of infNFe,
  // for a model changed since only after it (infNFeSupl, the signature): what
  // GerarXml would write then, without writing infNFe twice. Without such a
  // run (none yet, or one that also wrote the TXT), or when the generator's
  // text was replaced or its alerts taken away since, it is GerarXml.
  bool GerarXmlAposInfNFe();
  // The digits of infNFe.ID + "-nfe.xml".
  std::string ObterNomeArquivo() const;

  // Set by each run.
  bool Usar_tcDe4() const { return FUsar_tcDe4; }
  const std::string& Versao() const { return FVersao; }
  const std::string& ChaveNFe() const { return FChaveNFe; }

 private:
  // What follows infNFe: infNFeSupl, the signature, the protocol.
  void EscreverAposInfNFe(const std::string& versaoStr, bool comProtocolo);

  TNFe& FNFe;
  std::unique_ptr<TGerador> FGerador;
  // Where the writer stood right after infNFe in the last XML-only run.
  std::unique_ptr<TGeradorPontoXML> FAposInfNFe;
  bool FAposInfNFeValido = false;
  VURuNFeW::TGeradorOpcoes FOpcoes;
  bool FUsar_tcDe4 = false;
  std::string FVersao;
  std::string FChaveNFe;
};
