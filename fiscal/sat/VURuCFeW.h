#pragma once
// The XML writer of the CF-e, in two forms: the application form (only what the
// commercial application supplies: the text sent to the device with the sale)
// and the complete form (every element of the signed document). It never raises:
// every problem is an alert line of the generator and the document is written
// all the same.

#include <memory>
#include <string>

#include "VURuConversao.h"  // TVURuTagAssinatura

class TGerador;

namespace VURuCFe {
class TCFe;
}

namespace VURuCFeW {

// The writer's own options (not the generator's class of the same name).
class TGeradorOpcoes {
 public:
  bool AjustarTagNro = true;  // all-digit address numbers padded to 3 digits
  TVURuTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  bool ValidarListaServicos = false;  // check the ISSQN service-list item
};

}  // namespace VURuCFeW

class TCFeW {
 public:
  explicit TCFeW(VURuCFe::TCFe& AOwner);
  ~TCFeW();
  TCFeW(const TCFeW&) = delete;
  TCFeW& operator=(const TCFeW&) = delete;

  VURuCFe::TCFe& CFe() const { return FCFe; }
  TGerador& Gerador() const { return *FGerador; }
  VURuCFeW::TGeradorOpcoes& Opcoes() { return FOpcoes; }
  bool ApenasTagsAplicacao() const { return FApenasTagsAplicacao; }

  // Writes the document into Gerador().ArquivoFormatoXML(); true when the alert
  // list is empty (it is not emptied by the call).
  bool GerarXml(bool ApenasTagsAplicacao);
  // The digits of infCFe.ID + "-cfe.xml".
  std::string ObterNomeArquivo() const;

 private:
  VURuCFe::TCFe& FCFe;
  std::unique_ptr<TGerador> FGerador;
  VURuCFeW::TGeradorOpcoes FOpcoes;
  bool FApenasTagsAplicacao = false;
};
