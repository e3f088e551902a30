// The service-status answer.

#include "VURuRetConsStatServ.h"

#include "VURuMensagensNFe.h"

TRetConsStatServ::TRetConsStatServ(std::string AtagGrupoMsg) : FtagGrupoMsg(std::move(AtagGrupoMsg)) {}

bool TRetConsStatServ::LerXml() {
  VURuMensagens::TLeitura r(Leitor);
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    const std::string raiz = "retConsStatServ" + FtagGrupoMsg;
    if (!r.Grupo(1, raiz)) return false;
    versao = r.Atr("versao", raiz);
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    verAplic = r.Str("verAplic");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    cUF = r.Int("cUF");
    dhRecbto = r.DatHor("dhRecbto");
    tMed = r.Int("tMed");
    dhRetorno = r.DatHor("dhRetorno");
    xObs = r.Str("xObs");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
