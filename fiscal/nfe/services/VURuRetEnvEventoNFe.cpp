// The event answer reader.

#include "VURuRetEnvEventoNFe.h"

#include "VURuMensagensNFe.h"

void TRetEventoNFe::LerEvento() {
  VURuMensagens::TLeitura r(Leitor);
  if (!r.Grupo(2, "infEvento")) return;
  const std::string inf = Leitor.Grupo();
  InfEvento.id = r.Atr("Id", "infEvento");
  // The event's own elements come before its detail. Read from that part
  // alone, an author who signs with a CPF never takes the CNPJ of a recipient
  // or a party that the detail names.
  Leitor.SetGrupo(inf.substr(0, inf.find("<detEvento")));
  InfEvento.SetcOrgao(r.Int("cOrgao"));
  InfEvento.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
  InfEvento.CNPJ = r.CNPJCPF();
  InfEvento.chNFe = r.Str("chNFe");
  InfEvento.dhEvento = r.DatHor("dhEvento");
  InfEvento.tpEvento = r.Cod(CodigoParaTpEvento, "tpEvento");
  InfEvento.nSeqEvento = r.Int("nSeqEvento");
  // The version as written ("1.00"): a number turned back into text would
  // lose its zeros and take the station's decimal comma.
  InfEvento.versaoEvento = r.Str("verEvento");

  if (r.Grupo(3, "detEvento")) {
    TDetEvento& d = InfEvento.detEvento;
    d.versao = r.Atr("versao", "detEvento");
    d.descEvento = r.Str("descEvento");
    d.xCorrecao = r.Str("xCorrecao");
    d.SetxCondUso(r.Str("xCondUso"));
    d.nProt = r.Str("nProt");
    d.xJust = r.Str("xJust");
    d.cOrgaoAutor = r.Int("cOrgaoAutor");
    d.tpAutor = r.Cod(CodigoParaTipoAutor, "tpAutor");
    d.verAplic = r.Str("verAplic");
    d.chNFeRef = r.Str("chNFeRef");
    d.dhEmi = r.DatHor("dhEmi");
    d.tpNF = r.Cod(CodigoParaTipoNFe, "tpNF");
    d.IE = r.Str("IE");  // the emitter's comes before the recipient's group
    d.dhEntrega = r.DatHor("dhEntrega");
    d.nDoc = r.Str("nDoc");
    d.xNome = r.Str("xNome");
    d.latGPS = r.Real("latGPS");
    d.longGPS = r.Real("longGPS");
    d.hashComprovante = r.Str("hashComprovante");
    d.dhHashComprovante = r.DatHor("dhHashComprovante");
    d.nProtEvento = r.Str("nProtEvento");
    d.tpAutorizacao = r.Cod(CodigoParaAutorizacao, "tpAutorizacao");
    // An NF-e's EPEC carries the totals inside its recipient's group, a
    // consumer note's beside it: the detail holds them either way.
    d.vNF = r.Dec("vNF");
    d.vICMS = r.Dec("vICMS");
    d.vST = r.Dec("vST");
    if (r.Grupo(4, "dest")) {
      d.dest.UF = r.Str("UF");
      d.dest.CNPJCPF = r.CNPJCPF();
      d.dest.idEstrangeiro = r.Str("idEstrangeiro");
      d.dest.IE = r.Str("IE");
    }
    for (int n = 1; r.Grupo(4, "autXML", n); ++n) d.autXML.New()->CNPJCPF = r.CNPJCPF();
  }

  if (r.Grupo(2, "Signature")) {
    signature.URI = r.Atr("URI", "Reference");
    signature.DigestValue = r.Str("DigestValue");
    signature.SignatureValue = r.Str("SignatureValue");
    signature.X509Certificate = r.Str("X509Certificate");
  }
}

void TRetEventoNFe::LerResultados(const std::string& raiz) {
  VURuMensagens::TLeitura r(Leitor);
  versao = r.Atr("versao", raiz);
  idLote = r.Int("idLote");
  tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
  verAplic = r.Str("verAplic");
  cOrgao = r.Int("cOrgao");
  cStat = r.Int("cStat");
  xMotivo = r.Str("xMotivo");
  for (int n = 1; r.Grupo(2, "infEvento", n); ++n) {
    TRetInfEvento& e = retEvento.New()->RetInfEvento;
    e.XML = Leitor.Grupo();
    e.Id = r.Atr("Id", "infEvento");
    e.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    e.verAplic = r.Str("verAplic");
    e.cOrgao = r.Int("cOrgao");
    e.cStat = r.Int("cStat");
    e.xMotivo = r.Str("xMotivo");
    e.chNFe = r.Str("chNFe");
    e.tpEvento = r.Cod(CodigoParaTpEvento, "tpEvento");
    e.xEvento = r.Str("xEvento");
    e.nSeqEvento = r.Int("nSeqEvento");
    e.CNPJDest = r.Str("CNPJDest");
    if (e.CNPJDest.empty()) e.CNPJDest = r.Str("CPFDest");
    e.emailDest = r.Str("emailDest");
    e.cOrgaoAutor = r.Int("cOrgaoAutor");
    e.dhRegEvento = r.DatHor("dhRegEvento");
    e.nProt = r.Str("nProt");
    for (int k = 1; r.Grupo(3, "chNFePend", k); ++k) e.chNFePend.New()->ChavePend = r.Str("chNFePend");
  }
}

bool TRetEventoNFe::LerXml() {
  idLote = 0;
  versao.clear();
  tpAmb = taProducao;
  verAplic.clear();
  cOrgao = 0;
  cStat = 0;
  xMotivo.clear();
  InfEvento = TInfEvento();
  signature.Clear();
  retEvento.Clear();
  try {
    bool lido = false;
    Leitor.SetGrupo(Leitor.Arquivo());
    if (!Leitor.rExtrai(1, "evento").empty()) {
      LerEvento();
      lido = true;
    }
    std::string raiz = "retEnvEvento";
    if (Leitor.rExtrai(1, raiz).empty()) {
      raiz = "retEvento";
      if (Leitor.rExtrai(1, raiz).empty()) raiz.clear();
    }
    if (!raiz.empty()) {
      LerResultados(raiz);
      lido = true;
    }
    return lido;
  } catch (const std::exception&) {
    return false;
  }
}
