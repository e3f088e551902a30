#pragma once
// InutilizarNFCe: voids a range of NFC-e (or NF-e) numbers that were never used,
// on a component of its own set up from the station settings.

#include <QString>
#include <memory>

#include "uNFCe.h"

class InutilizarNFCe {
 public:
  InutilizarNFCe();

  TNFCe& FVURuNFe() const { return *nfe_; }

  // Hands the range to the authority's voiding service; a refusal before or
  // by the service is raised. The answer's status and reason stay in the
  // component's voiding service (FVURuNFe().WebServices().Inutilizacao()).
  void Inutilizar(const QString& CNPJ, const QString& Justificativa, int Ano, int Modelo, int Serie,
                  int NumeroInicial, int NumeroFinal);

 private:
  std::unique_ptr<TNFCe> nfe_;
};
