// The batch-receipt query.

#include "VURuConsReciDFe.h"

#include "VURuUtilTexto.h"

TConsReciDFe::TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
    : FVersao(std::move(AVersao)), FNameSpace(std::move(ANameSpace)), FtagGrupoMsg(std::move(AtagGrupoMsg)) {}

bool TConsReciDFe::GerarXML() {
  // A request object written twice gives one request, not two roots in a row.
  Gerador.SetArquivoFormatoXML("");
  Gerador.wGrupo("consReci" + FtagGrupoMsg + " " + FNameSpace + " versao=\"" + FVersao + "\"");
  Gerador.wCampo(tcStr, "BP03", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcEsp, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  Gerador.wGrupo("/consReci" + FtagGrupoMsg);
  return Gerador.ListaDeAlertas().empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const { return FiltrarDigitos(nRec) + "-ped-rec.xml"; }
