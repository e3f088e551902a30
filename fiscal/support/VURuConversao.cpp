// The registry of event-code readers: the only state of the conversions.
//
// The generic look-ups themselves are small templates in VURuConversao.h so each
// pair's table is scanned without any call through a pointer.

#include "VURuConversao.h"

#include <vector>

#include "VURuConversaoNFe.h"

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

// Built on first use, so a reader is there before any document is read whatever
// the order in which the static libraries' objects are initialised or linked.
std::vector<TStrToTpEventoDFe>& Conversores() {
  static std::vector<TStrToTpEventoDFe> lista = [] {
    std::vector<TStrToTpEventoDFe> l;
    // The NF-e reader is this library's until the NF-e model registers its own;
    // that model removes this line together with VURuConversaoNFe.
    Registrar(l, CodigoParaTpEvento, "NFe");
    return l;
  }();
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
