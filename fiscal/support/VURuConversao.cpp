// The registry of event-code readers: the only state of the conversions.
//
// The generic look-ups themselves are small templates in VURuConversao.h so each
// pair's table is scanned without any call through a pointer.

#include "VURuConversao.h"

#include <vector>

namespace {

void Registrar(std::vector<TStrToTpEventoDFe>& lista, TStrToTpEvento conversor,
               std::string_view nomeDFe) {
  if (!conversor) return;  // an empty reader would only hide a later real one
  // Upper case of a to z only: document-kind names are ASCII and must not
  // depend on the station's locale.
  AnsiString nome = UpperCase(nomeDFe);
  for (const auto& r : lista)
    if (r.NomeDFe == nome) return;  // the reader registered first stays
  lista.push_back({conversor, std::move(nome)});
}

// Built on first use, so a registration made while any unit is initialised finds
// the list ready whatever the order in which the libraries' objects start.
std::vector<TStrToTpEventoDFe>& Conversores() {
  // Each document kind's own conversions register its reader (the NF-e model
  // registers "NFe" while the program's units are initialised).
  static std::vector<TStrToTpEventoDFe> lista;
  return lista;
}

}  // namespace

void RegistrarConversorTpEvento(TStrToTpEvento conversor, std::string_view nomeDFe) {
  Registrar(Conversores(), conversor, nomeDFe);
}

TVURuTpEvento CodigoParaTpEventoDoDFe(bool& ok, std::string_view codigo,
                                      std::string_view nomeDFe) {
  ok = false;
  TVURuTpEvento resultado = teNaoMapeado;
  // The stored names are upper case, so folding a to z on both sides is the same
  // as upper-casing the asked name and comparing exactly, without a copy.
  for (const auto& r : Conversores())
    if (SameText(r.NomeDFe, nomeDFe)) resultado = r.StrToTpEventoMethod(ok, codigo);
  return resultado;
}
