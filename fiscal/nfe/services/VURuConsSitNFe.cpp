// The situation-query request.

#include "VURuConsSitNFe.h"

#include "VURuMensagensNFe.h"
#include "VURuUtilTexto.h"

bool TConsSitNFe::GerarXML() {
  // A request object written twice gives one request, not two roots in a row.
  Gerador.SetArquivoFormatoXML("");
  Gerador.wGrupo("consSitNFe " + std::string(NAME_SPACE) + " versao=\"" + Versao + "\"");
  Gerador.wCampo(tcStr, "EP03", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
  Gerador.wCampo(tcEsp, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
  Gerador.wGrupo("/consSitNFe");
  return Gerador.ListaDeAlertas().empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return FiltrarDigitos(chNFe) + "-ped-sit.xml"; }
