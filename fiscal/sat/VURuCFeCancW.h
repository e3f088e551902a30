#pragma once
// The XML writer of the CF-e cancellation, in two forms: the application form
// (the key to cancel and the application's identity, as sent to the device) and
// the complete form (every element of the signed document). It never raises:
// every problem is an alert line of the generator and the document is written
// all the same.

#include <memory>
#include <string>

#include "VURuConversao.h"  // TVURuTagAssinatura

class TGerador;

namespace VURuCFeCanc {
class TCFeCanc;
}

namespace VURuCFeCancW {

// The writer's own options (not the generator's class of the same name).
class TGeradorOpcoes {
 public:
  bool AjustarTagNro = true;  // all-digit address numbers padded to 3 digits
  bool GerarTXTSimultaneamente = false;
  bool GerarTagIPIparaNaoTributado = true;
  bool NormatizarMunicipios = false;
  TVURuTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  bool ValidarInscricoes = false;
  bool ValidarListaServicos = false;
};

}  // namespace VURuCFeCancW

class TCFeCancW {
 public:
  explicit TCFeCancW(VURuCFeCanc::TCFeCanc& AOwner);
  ~TCFeCancW();
  TCFeCancW(const TCFeCancW&) = delete;
  TCFeCancW& operator=(const TCFeCancW&) = delete;

  VURuCFeCanc::TCFeCanc& CFeCanc() const { return FCFeCanc; }
  TGerador& Gerador() const { return *FGerador; }
  VURuCFeCancW::TGeradorOpcoes& Opcoes() { return FOpcoes; }

  // Writes the document into Gerador().ArquivoFormatoXML(); true when the alert
  // list, emptied first, is still empty.
  bool GerarXml(bool ApenasTagsAplicacao);
  // The digits of infCFe.ID + "-can-cfe.xml".
  std::string ObterNomeArquivo() const;

 private:
  VURuCFeCanc::TCFeCanc& FCFeCanc;
  std::unique_ptr<TGerador> FGerador;
  VURuCFeCancW::TGeradorOpcoes FOpcoes;
};
