#pragma once
// What the request writers and answer readers of the tax-authority services
// share: the NF-e namespace attribute, the owning lists of their repeated
// groups, and the typed readings of an answer's current group.
//
// The requests are written with the support library's generator under the
// field conventions of the NF-e writer: content problems are alert lines, never
// exceptions. The answers are read with its plain-text reader, which finds
// groups and elements by their tag texts and never loads a DTD, expands an
// entity declared by the document or touches the network: an answer is data
// from outside, and nothing in it can make the reader fetch or expand anything.

#include <cstdint>
#include <string>
#include <string_view>

#include "VURuDinheiro.h"
#include "VURuLeitor.h"
#include "VURuNFeLista.h"

// The namespace attribute text of every NF-e message, as the request writers
// and the constructors that take a namespace expect it.
inline constexpr std::string_view NAME_SPACE = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// An owning list of one group of a message: New (and Add, the same) creates an
// entry and appends it; GetItem and SetItem by 0-based index (SetItem frees the
// entry it replaces); copying or Assign fills it with copies of the source's
// entries, so no entry is ever shared.
template <class T>
class TListaMensagem : public TNFeLista<T> {
 public:
  T* GetItem(int Index) const { return this->Items(Index); }
  void SetItem(int Index, T* Value) { this->SetItems(Index, Value); }
};

namespace VURuMensagens {

// The current local date-time as the request file names start: YYYYMMDDhhnnss.
std::string DataHoraNomeArquivo();

// A date-time as the event and EPEC messages write it: "YYYY-MM-DDThh:nn:ss"
// followed by the UTC offset of the state whose IBGE code is given, at that
// instant. The national authority's codes 90 and 91 count as the Federal
// District.
std::string DataHoraComFuso(TDateTime Valor, int CodigoUF);

// An answer handed over as a string: UTF-8 stays as it is; any other bytes are
// taken as the station's ANSI code page, as a file without a byte-order mark is.
std::string TextoRecebido(std::string Texto);

// The typed readings of the reader's current group (TLeitor::Grupo).
class TLeitura {
 public:
  explicit TLeitura(TLeitor& l) : L(l) {}
  TLeitor& L;

  // Extracts a group into level `nivel`; false when there is none.
  bool Grupo(int nivel, std::string_view tag, int item = 1) {
    return !L.rExtrai(nivel, tag, "", item).empty();
  }
  std::string Str(std::string_view tag) { return L.rCampo(tcStr, tag).AsString(); }
  std::string Esp(std::string_view tag) { return L.rCampo(tcEsp, tag).AsString(); }
  int Int(std::string_view tag) { return static_cast<int>(L.rCampo(tcInt, tag).AsInteger()); }
  Currency Dec(std::string_view tag) { return CurrencyDigitado(L.rCampo(tcDe4, tag).AsFloat()); }
  double Real(std::string_view tag) { return L.rCampo(tcDe10, tag).AsFloat(); }
  TDateTime Dat(std::string_view tag) { return L.rCampo(tcDat, tag).AsDateTime(); }
  TDateTime DatHor(std::string_view tag) { return L.rCampo(tcDatHor, tag).AsDateTime(); }
  std::string Atr(std::string_view atributo, std::string_view tag = "") {
    return L.rAtributo(atributo, tag).AsString();
  }
  std::string CNPJCPF() { return L.rCampoCNPJCPF(); }
  // The element as written, with the XML entities and the named entities of
  // accented letters decoded once (names and reasons of distributed documents).
  std::string Entidades(std::string_view tag);

  // A coded element through its code-to-value function; an absent or unknown
  // code gives what the conversion table gives.
  template <class E>
  E Cod(E (*conversao)(bool&, std::string_view), std::string_view tag) {
    bool ok = false;
    const std::string codigo = Str(tag);
    return conversao(ok, codigo);
  }
};

}  // namespace VURuMensagens
