// The CSC administration answer.

#include "VURuRetAdmCSCNFCe.h"

bool TRetAdmCSCNFCe::LerXml() {
  dadosCsc.Clear();
  VURuMensagens::TLeitura r(Leitor);
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    if (!r.Grupo(1, "retAdmCscNFCe")) return false;
    versao = r.Atr("versao", "retAdmCscNFCe");
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    indOP = r.Cod(CodigoParaIndOperacao, "indOp");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    for (int n = 1; r.Grupo(2, "dadosCsc", n); ++n) {
      TRetdadosCscCollectionItem& d = *dadosCsc.New();
      d.idCsc = r.Int("idCsc");
      d.codigoCsc = r.Str("codigoCsc");
    }
    if (dadosCsc.Count() == 0) dadosCsc.New();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
