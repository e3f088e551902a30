// The batch-receipt answer.

#include "VURuRetConsReciDFe.h"

TRetConsReciDFe::TRetConsReciDFe(std::string AtagGrupoMsg) : FtagGrupoMsg(std::move(AtagGrupoMsg)) {}

bool TRetConsReciDFe::LerXML() {
  // Protocols of an earlier answer read into this object must not be taken
  // for this batch's.
  ProtDFe.Clear();
  VURuMensagens::TLeitura r(Leitor);
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    const std::string raiz = "retConsReci" + FtagGrupoMsg;
    if (!r.Grupo(1, raiz)) return false;
    const std::string grupo = "prot" + FtagGrupoMsg;
    // The header ends where the first protocol starts: a message the answer
    // leaves out must not be taken from a note's protocol.
    Leitor.SetGrupo(Leitor.Grupo().substr(0, Leitor.Grupo().find("<" + grupo)));
    versao = r.Atr("versao", raiz);
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    verAplic = r.Str("verAplic");
    nRec = r.Str("nRec");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    cUF = r.Int("cUF");
    cMsg = r.Int("cMsg");
    xMsg = r.Str("xMsg");
    // 104: the batch was processed, and only then does the answer carry the
    // notes' protocols.
    if (cStat == 104) {
      for (int n = 1; r.Grupo(1, grupo, n); ++n) {
        TProtDFeCollectionItem& p = *ProtDFe.New();
        p.XMLprotDFe = Leitor.Grupo();
        if (!r.Grupo(2, "infProt")) continue;
        p.Id = r.Atr("Id", "infProt");
        p.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
        p.verAplic = r.Str("verAplic");
        p.chDFe = r.Str("ch" + FtagGrupoMsg);
        p.dhRecbto = r.DatHor("dhRecbto");
        p.nProt = r.Str("nProt");
        p.digVal = r.Str("digVal");
        p.cStat = r.Int("cStat");
        p.xMotivo = r.Str("xMotivo");
        p.cMSg = r.Int("cMsg");
        p.xMsg = r.Str("xMsg");
      }
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
