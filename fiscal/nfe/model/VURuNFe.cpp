// The document's construction and copy, and the two computed readings of the
// model: the layout version's attribute text and the vehicle fuel's text.

#include "VURuNFe.h"

#include "VURuGerador.h"  // TSignature
#include "VURuLeitor.h"
#include "VURuNFeR.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

TNFe::TNFe() : Fsignature(std::make_unique<TSignature>()) {
  Emit.EnderEmit.cPais = 1058;
  Emit.EnderEmit.xPais = "BRASIL";
  Dest.EnderDest.cPais = 1058;
  Dest.EnderDest.xPais = "BRASIL";
}

TNFe::~TNFe() = default;

void TNFe::Assign(const TNFe& Source) {
  if (&Source == this) return;
  infNFe.Assign(Source.infNFe);
  Ide.Assign(Source.Ide);
  Emit.Assign(Source.Emit);
  Avulsa.Assign(Source.Avulsa);
  Dest.Assign(Source.Dest);
  Retirada.Assign(Source.Retirada);
  Entrega.Assign(Source.Entrega);
  autXML.Assign(Source.autXML);
  Det.Assign(Source.Det);
  Total.Assign(Source.Total);
  Transp.Assign(Source.Transp);
  Cobr.Assign(Source.Cobr);
  pag.Assign(Source.pag);
  infIntermed.Assign(Source.infIntermed);
  InfAdic.Assign(Source.InfAdic);
  exporta.Assign(Source.exporta);
  compra.Assign(Source.compra);
  cana.Assign(Source.cana);
  infNFeSupl.Assign(Source.infNFeSupl);
  signature().Assign(Source.signature());
  procNFe.Assign(Source.procNFe);
  infRespTec.Assign(Source.infRespTec);
}

void TNFe::SetXMLString(const std::string& AValue) {
  // Our text is UTF-8 already: no code-page conversion on the way in.
  TNFeR leitor(*this);
  leitor.Leitor().SetArquivo(AValue);
  leitor.LerXml();
}

std::string TInfNFe::VersaoStr() const {
  // Always a point and two decimals: the attribute is read by the authority, not
  // by a person, so the station's format settings play no part.
  const std::string v = FVersao <= 0 ? "2.00" : FloatParaTextoSeparador(FVersao, '.', "#0.00");
  return "versao=\"" + v + "\"";
}

namespace {

constexpr std::string_view kCombustivelDoVeiculo[] = {
    "01 - ALCOOL",
    "02 - GASOLINA",
    "03 - DIESEL",
    "04 - GASOGENIO",
    "05 - GAS METANO",
    "06 - ELETRICO/FONTE INTERNA",
    "07 - ELETRICO/FONTE EXTERNA",
    "08 - GASOL/GAS NATURAL COMBUSTIVEL",
    "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
    "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
    "11 - VIDE/CAMPO/OBSERVACAO",
    "12 - ALCOOL/GAS NATURAL VEICULAR",
    "13 - GASOLINA/GAS NATURAL VEICULAR",
    "14 - DIESEL/GAS NATURAL VEICULAR",
    "15 - GAS NATURAL VEICULAR",
    "16 - ALCOOL/GASOLINA",
    "17 - GASOLINA/ALCOOL/GAS NATURAL",
    "18 - GASOLINA/ELETRICO",
};

}  // namespace

std::string TveicProd::CombDescricao() const {
  const int codigo = StrToIntDef(tpComb, 0);  // 0 when it is not a number
  if (codigo >= 1 && codigo <= static_cast<int>(std::size(kCombustivelDoVeiculo)))
    return std::string(kCombustivelDoVeiculo[codigo - 1]);
  return tpComb;
}
