#pragma once
// The tax authority's rejection rules checked locally, so that a note the
// authority would refuse is stopped at the counter with the authority's own
// code and text. The check reads the note's model and four settings of the
// component and changes nothing; each failed rule is one line of the result.
//
// The rules are rows of tables, one table per section of the check (header,
// NFC-e or NF-e, instalments, download authorisations, items, totals,
// payments), run in their fixed order; no rule stops the check.

#include <functional>
#include <string>

#include "VURuNFe.h"

// What the check reads of the component's settings.
struct TParametrosRegrasNegocio {
  TVURuTipoEmissao FormaEmissao = teNormal;  // Geral.FormaEmissao
  TVURuTipoAmbiente Ambiente = taHomologacao;  // WebServices.Ambiente
  int UFCodigo = 35;                          // WebServices.UFCodigo
};

// The station's clock as the check reads it; tests put a fixed instant here.
using TRelogioRegrasNegocio = std::function<TDateTime()>;

// The error text of one note: one line per failed rule, each ended by CR LF, in
// the order the rules run; empty when the note passes. Agora is the station's
// time; the authority's reception time is taken as Agora plus 5 minutes.
std::string VerificarRegrasNegocio(const TNFe& NFe, const TParametrosRegrasNegocio& Parametros,
                                   TDateTime Agora);
