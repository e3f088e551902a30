// The voiding answer.

#include "VURuRetInutNFe.h"

#include "VURuMensagensNFe.h"

bool TRetInutNFe::LerXml() {
  VURuMensagens::TLeitura r(Leitor);
  // The two values only some texts hold start empty, so a second text never
  // shows the first one's request.
  Id.clear();
  xJust.clear();
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    if (r.Grupo(1, "inutNFe")) Id = r.Atr("Id");
    std::string raiz = "retInutNFe";
    if (!r.Grupo(1, raiz)) {
      raiz = "infInut";
      if (!r.Grupo(1, raiz)) return false;
    }
    versao = r.Atr("versao", raiz);
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    verAplic = r.Str("verAplic");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    cUF = r.Int("cUF");
    ano = r.Int("ano");
    CNPJ = r.Str("CNPJ");
    Modelo = r.Int("mod");
    Serie = r.Int("serie");
    nNFIni = r.Int("nNFIni");
    nNFFin = r.Int("nNFFin");
    dhRecbto = r.DatHor("dhRecbto");
    nProt = r.Str("nProt");
    if (r.Grupo(1, "infInut")) xJust = r.Str("xJust");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
