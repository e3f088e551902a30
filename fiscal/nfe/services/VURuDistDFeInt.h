#pragma once
// The request to the national distribution service (distDFeInt), which hands
// the company every document and event it takes part in, each numbered by a
// sequential NSU. One of three forms: everything after the last NSU received,
// one given NSU, or one given access key. The same class serves other document
// kinds through the names given at construction.

#include <string>

#include "VURuGerador.h"

class TDistDFeInt : public TObject {
 public:
  // The version text, the namespace attribute text, an outer message group
  // (may be empty), the names of the key group and of the key element, and
  // whether cUFAutor is written. The NF-e component passes its service
  // version, NAME_SPACE, "nfeDadosMsg", "consChNFe", "chNFe" and true.
  TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
              std::string AtagconsChDFe, std::string AtagchDFe, bool AGerarcUFAutor);

  TGerador Gerador;
  TVURuTipoAmbiente tpAmb = taProducao;
  int cUFAutor = 0;  // IBGE code of the author's state
  std::string CNPJCPF;
  // The query form: NSU when filled, else Chave when filled, else ultNSU.
  std::string ultNSU;
  std::string NSU;
  std::string Chave;

  // Writes the request into Gerador.ArquivoFormatoXML (the alerts are kept);
  // true when the alert list is empty afterwards. An invalid key is written
  // all the same and reported as "Chave do DFe inválida".
  bool GerarXML();
  // The current local date-time YYYYMMDDhhnnss + "-con-dist-dfe.xml".
  std::string ObterNomeArquivo() const;

 private:
  std::string FVersao;
  std::string FNameSpace;
  std::string FtagGrupoMsg;
  std::string FtagconsChDFe;
  std::string FtagchDFe;
  bool FGerarcUFAutor;
};
