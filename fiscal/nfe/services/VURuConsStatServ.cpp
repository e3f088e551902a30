// The service-status request.

#include "VURuConsStatServ.h"

#include "VURuMensagensNFe.h"

TConsStatServ::TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                             bool AGerarcUF)
    : FVersao(std::move(AVersao)),
      FNameSpace(std::move(ANameSpace)),
      FtagGrupoMsg(std::move(AtagGrupoMsg)),
      FGerarcUF(AGerarcUF) {}

bool TConsStatServ::GerarXML() {
  // A request object written twice gives one request, not two roots in a row.
  Gerador.SetArquivoFormatoXML("");
  Gerador.wGrupo("consStatServ" + FtagGrupoMsg + " " + FNameSpace + " versao=\"" + FVersao + "\"");
  Gerador.wCampo(tcStr, "FP03", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(tpAmb),
                 "Identificação do Ambiente");
  if (FGerarcUF)
    Gerador.wCampo(tcInt, "FP04", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  Gerador.wCampo(tcStr, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
  Gerador.wGrupo("/consStatServ" + FtagGrupoMsg);
  return Gerador.ListaDeAlertas().empty();
}

std::string TConsStatServ::ObterNomeArquivo() const {
  return VURuMensagens::DataHoraNomeArquivo() + "-ped-sta.xml";
}
