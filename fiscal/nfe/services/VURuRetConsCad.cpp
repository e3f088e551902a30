// The registry answer.

#include "VURuRetConsCad.h"

#include "VURuUtilTexto.h"

namespace {

std::string DocumentoCadastro(const std::string& texto, int tamanho) {
  const std::string t = Trim(texto);
  return t.empty() ? t : ZerosEsquerda(t, tamanho);
}

}  // namespace

bool TRetConsCad::LerXML() {
  InfCad.Clear();
  VURuMensagens::TLeitura r(Leitor);
  try {
    Leitor.SetGrupo(Leitor.Arquivo());
    versao = r.Atr("versao");
    if (!r.Grupo(1, "infCons")) return false;
    CNPJ = DocumentoCadastro(r.Str("CNPJ"), 14);
    CPF = DocumentoCadastro(r.Str("CPF"), 11);
    verAplic = r.Str("verAplic");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    UF = r.Str("UF");
    IE = r.Str("IE");
    dhCons = r.DatHor("dhCons");
    cUF = r.Int("cUF");
    for (int n = 1; r.Grupo(2, "infCad", n); ++n) {
      TInfCadCollectionItem& c = *InfCad.New();
      CNPJ = DocumentoCadastro(r.Str("CNPJ"), 14);
      CPF = DocumentoCadastro(r.Str("CPF"), 11);
      c.CNPJ = CNPJ;
      c.CPF = CPF;
      c.IE = r.Str("IE");
      c.UF = r.Str("UF");
      c.cSit = r.Int("cSit");
      c.indCredNFe = r.Int("indCredNFe");
      c.indCredCTe = r.Int("indCredCTe");
      c.xNome = r.Str("xNome");
      c.xFant = r.Str("xFant");
      c.xRegApur = r.Str("xRegApur");
      c.CNAE = r.Int("CNAE");
      c.dIniAtiv = r.Dat("dIniAtiv");
      c.dUltSit = r.Dat("dUltSit");
      c.dBaixa = r.Dat("dBaixa");
      c.IEUnica = r.Str("IEUnica");
      c.IEAtual = r.Str("IEAtual");
      c.xLgr = r.Str("xLgr");
      c.nro = r.Str("nro");
      c.xCpl = r.Str("xCpl");
      c.xBairro = r.Str("xBairro");
      c.cMun = r.Int("cMun");
      c.xMun = r.Str("xMun");
      c.CEP = r.Int("CEP");
    }
    if (InfCad.Count() == 0) InfCad.New();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
