// The registry query.

#include "VURuConsCad.h"

#include "VURuMensagensNFe.h"

bool TConsCad::GerarXML() {
  TGerador& g = Gerador;
  // A request object written twice gives one request, not two roots in a row.
  g.SetArquivoFormatoXML("");
  g.wGrupo("ConsCad " + std::string(NAME_SPACE) + " versao=\"" + Versao + "\"");
  g.wGrupo("infCons");
  g.wCampo(tcStr, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
  g.wCampo(tcStr, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
  if (!IE.empty())
    g.wCampo(tcStr, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
  else if (!CNPJ.empty())
    g.wCampoCNPJCPF("GP07", "CNPJ", CNPJ, true, true);
  else if (!CPF.empty())
    g.wCampoCNPJCPF("GP08", "CPF", CPF, true, true);
  g.wGrupo("/infCons");
  g.wGrupo("/ConsCad");
  return g.ListaDeAlertas().empty();
}
