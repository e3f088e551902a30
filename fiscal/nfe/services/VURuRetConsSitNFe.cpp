// The situation-query answer.

#include "VURuRetConsSitNFe.h"

namespace {

// The status codes whose answers carry the note's protocol, and those that
// also carry its cancellation. 104 is the processed batch of a synchronous
// authorisation read through this class.
bool SituacaoComProtocolo(int c) {
  switch (c) {
    case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
      return true;
    default:
      return false;
  }
}

bool SituacaoCancelada(int c) { return c == 101 || c == 151 || c == 155; }

}  // namespace

bool TRetConsSitNFe::LerXml() {
  // What an earlier answer left must not pass for this one's: a note queried
  // again after its cancellation has no protocol of authorisation to show.
  protNFe.Assign(TProcNFe());
  retCancNFe = TRetCancNFe();
  procEventoNFe.Clear();
  XMLprotNFe.clear();
  VURuMensagens::TLeitura r(Leitor);
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    if (!r.Grupo(1, "retConsSitNFe")) return false;
    versao = r.Atr("versao", "retConsSitNFe");
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    verAplic = r.Str("verAplic");
    nRec = r.Str("nRec");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    cUF = r.Int("cUF");
    dhRecbto = r.DatHor("dhRecbto");
    chNfe = r.Str("chNFe");

    if (SituacaoComProtocolo(cStat) && r.Grupo(1, "protNFe")) {
      XMLprotNFe = Leitor.Grupo();
      if (r.Grupo(2, "infProt")) {
        protNFe.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
        protNFe.verAplic = r.Str("verAplic");
        protNFe.chNFe = r.Str("chNFe");
        protNFe.dhRecbto = r.DatHor("dhRecbto");
        protNFe.nProt = r.Str("nProt");
        protNFe.digVal = r.Str("digVal");
        protNFe.cStat = r.Int("cStat");
        protNFe.xMotivo = r.Str("xMotivo");
        protNFe.cMsg = r.Int("cMsg");
        protNFe.xMsg = r.Str("xMsg");
      }
    }

    if (SituacaoCancelada(cStat) && r.Grupo(1, "infCanc")) {
      retCancNFe.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
      retCancNFe.verAplic = r.Str("verAplic");
      retCancNFe.cStat = r.Int("cStat");
      retCancNFe.xMotivo = r.Str("xMotivo");
      retCancNFe.cUF = r.Int("cUF");
      retCancNFe.chNFE = r.Str("chNFe");
      retCancNFe.dhRecbto = r.DatHor("dhRecbto");
      retCancNFe.nProt = r.Str("nProt");
    }

    for (int n = 1; r.Grupo(1, "procEventoNFe", n); ++n) {
      TRetEventoNFeCollectionItem* item = procEventoNFe.New();
      item->RetEventoNFe.Leitor.SetArquivo(Leitor.Grupo());
      item->RetEventoNFe.XML = Leitor.Grupo();
      item->RetEventoNFe.LerXml();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
