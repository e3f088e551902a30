// The asynchronous batch answer.

#include "VURuRetEnvNFe.h"

#include "VURuMensagensNFe.h"

bool TretEnvNFe::LerXml() {
  VURuMensagens::TLeitura r(Leitor);
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    if (!r.Grupo(1, "retEnviNFe")) return false;
    versao = r.Atr("versao", "retEnviNFe");
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    verAplic = r.Str("verAplic");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    cUF = r.Int("cUF");
    infRec.nRec = r.Str("nRec");
    infRec.dhRecbto = r.DatHor("dhRecbto");
    infRec.tMed = r.Int("tMed");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
