#pragma once
// Internal to the NF-e reader: the typed readings of the current group of the
// reader's TLeitor that every part of the reader uses, and the reading of each
// part of the document (header, items, closing groups).

#include <string>
#include <string_view>

#include "VURuLeitor.h"
#include "VURuNFe.h"

namespace VURuNFeR {

class TLeitura {
 public:
  TLeitura(TLeitor& l, TNFe& n) : L(l), N(n) {}

  TLeitor& L;
  TNFe& N;

  bool Grupo(int nivel, std::string_view tag, int item = 1) { return !L.rExtrai(nivel, tag, "", item).empty(); }

  std::string Str(std::string_view tag) { return L.rCampo(TVURuTipoCampo::tcStr, tag).AsString(); }
  std::string Esp(std::string_view tag) { return L.rCampo(TVURuTipoCampo::tcEsp, tag).AsString(); }
  // The model's integers are 32 bits: a larger value is refused, never narrowed
  // into another number.
  int Int(std::string_view tag);
  // An amount, a quantity or a rate of the model: four places.
  Currency Dec(std::string_view tag);
  double Real(std::string_view tag) { return L.rCampo(TVURuTipoCampo::tcDe10, tag).AsFloat(); }
  TDateTime Dat(std::string_view tag) { return L.rCampo(TVURuTipoCampo::tcDat, tag).AsDateTime(); }
  TDateTime DatHor(std::string_view tag) { return L.rCampo(TVURuTipoCampo::tcDatHor, tag).AsDateTime(); }
  TDateTime Hor(std::string_view tag) { return L.rCampo(TVURuTipoCampo::tcHor, tag).AsDateTime(); }
  std::string CNPJCPF() { return L.rCampoCNPJCPF(); }

  // A coded element through its code-to-value function; the ok flag is not
  // looked at, so an absent or unknown code gives what the table gives.
  template <class E>
  E Cod(E (*conversao)(bool&, std::string_view), std::string_view tag) {
    bool ok = false;
    const std::string codigo = Str(tag);
    return conversao(ok, codigo);
  }

  double Versao() const { return N.infNFe.Versao(); }

  void Cabecalho();
  void Itens(char aspa);
  void Fechamento();

 private:
  void Item(TDetCollectionItem& d);
  void ItemProduto(TProd& p);
  void ItemImpostos(TDetCollectionItem& d);
};

}  // namespace VURuNFeR
