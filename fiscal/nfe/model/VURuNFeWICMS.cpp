// The ICMS of one item: the one sub-group of ICMS that the issuer's regime and
// the situation code select (ICMS00 .. ICMS90, ICMSPart, ICMSST, ICMSSN101 ..
// ICMSSN900), element by element as the layout version and the values ask.

#include "VURuNFeWEscrita.h"

namespace {

// The amounts and rates of the ICMS groups: field id, kind and description of
// each, and the TICMS member that holds it. Groups that quote an element under
// another id or description pass it at the call.
enum class EI : std::uint8_t {
  pRedBC, vBC, pICMS, vICMSOp, pDif, vICMSDif, vICMS, vBCFCP, pFCP, vFCP, pFCPDif, vFCPDif,
  vFCPEfet, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST, pBCOp,
  vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, vICMSDeson,
  pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSSTDeson, pRedBCEfet, vBCEfet, pICMSEfet,
  vICMSEfet
};

struct ElementoICMS {
  std::string_view tag, id;
  bool percentual;
  std::string_view descricao;
  Currency TICMS::*campo;
};

constexpr ElementoICMS kElementosICMS[] = {
    {"pRedBC", "N14", true, "Percentual da Redução de BC", &TICMS::pRedBC},
    {"vBC", "N15", false, "Valor da BC do ICMS", &TICMS::vBC},
    {"pICMS", "N16", true, "Alíquota do imposto", &TICMS::pICMS},
    {"vICMSOp", "N16a", false, "Valor do ICMS", &TICMS::vICMSOp},
    {"pDif", "N16b", true, "Alíquota do imposto", &TICMS::pDif},
    {"vICMSDif", "N16c", false, "Valor do ICMS", &TICMS::vICMSDif},
    {"vICMS", "N17", false, "Valor do ICMS", &TICMS::vICMS},
    {"vBCFCP", "N17a", false, "Valor da Base de Cálculo do FCP", &TICMS::vBCFCP},
    {"pFCP", "N17b", true, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", &TICMS::pFCP},
    {"vFCP", "N17c", false, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", &TICMS::vFCP},
    {"pFCPDif", "N17d", true,
     "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", &TICMS::pFCPDif},
    {"vFCPDif", "N17e", false,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido", &TICMS::vFCPDif},
    {"vFCPEfet", "N17f", false,
     "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", &TICMS::vFCPEfet},
    {"pMVAST", "N19", true, "Percentual da margem de valor Adicionado do ICMS ST", &TICMS::pMVAST},
    {"pRedBCST", "N20", true, "Percentual da Redução de BC do ICMS ST", &TICMS::pRedBCST},
    {"vBCST", "N21", false, "Valor da BC do ICMS ST", &TICMS::vBCST},
    {"pICMSST", "N22", true, "Alíquota do imposto do ICMS ST", &TICMS::pICMSST},
    {"vICMSST", "N23", false, "Valor do ICMS Substituição Tributaria", &TICMS::vICMSST},
    {"vBCFCPST", "N23a", false, "Valor da Base de Cálculo do FCP por Substituição Tributária",
     &TICMS::vBCFCPST},
    {"pFCPST", "N23b", true, "Percentual do FCP retido por Substituição Tributária", &TICMS::pFCPST},
    {"vFCPST", "N23d", false, "Valor do FCP retido por Substituição Tributária", &TICMS::vFCPST},
    {"pBCOp", "N25", true, "Percentual da BC operação própria", &TICMS::pBCOp},
    {"vBCSTRet", "N26", false, "Valor da BC do ICMS ST Retido", &TICMS::vBCSTRet},
    {"pST", "N26a", true, "Alíquota suportada pelo Consumidor Final", &TICMS::pST},
    {"vICMSSubstituto", "N26b", false, "Valor do ICMS Substituto", &TICMS::vICMSSubstituto},
    {"vICMSSTRet", "N27", false, "Valor do ICMS Substituição Tributaria Retido", &TICMS::vICMSSTRet},
    {"vBCFCPSTRet", "N27a", false, "Valor da Base de Cálculo do FCP por Substituição Tributária",
     &TICMS::vBCFCPSTRet},
    {"pFCPSTRet", "N27b", true, "Percentual do FCP retido anteriormente por Substituição Tributária",
     &TICMS::pFCPSTRet},
    {"vFCPSTRet", "N27d", false, "Valor do FCP retido por Substituição Tributária", &TICMS::vFCPSTRet},
    {"vICMSDeson", "N27a", false, "Valor do ICMS Desoneração", &TICMS::vICMSDeson},
    {"pCredSN", "N29", true, "Alíquota aplicável de cálculo do crédito (Simples Nacional).", &TICMS::pCredSN},
    {"vCredICMSSN", "N30", false,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)",
     &TICMS::vCredICMSSN},
    {"vBCSTDest", "N31", false, "BC do ICMS ST da UF de destino", &TICMS::vBCSTDest},
    {"vICMSSTDest", "N32", false, "BC do ICMS ST da UF de destino", &TICMS::vICMSSTDest},
    {"vICMSSTDeson", "N33a", false, "Valor do ICMS- ST desonerado", &TICMS::vICMSSTDeson},
    {"pRedBCEfet", "N34", true, "Percentual de redução da base de cálculo efetiva", &TICMS::pRedBCEfet},
    {"vBCEfet", "N35", false, "Valor da base de cálculo efetiva", &TICMS::vBCEfet},
    {"pICMSEfet", "N36", true, "Alíquota do ICMS efetiva", &TICMS::pICMSEfet},
    {"vICMSEfet", "N37", false, "Valor do ICMS efetivo", &TICMS::vICMSEfet},
};

Currency ValorICMS(const TICMS& i, EI e) { return i.*(kElementosICMS[std::size_t(e)].campo); }

bool AlgumPositivo(const TICMS& i, std::initializer_list<EI> lista) {
  for (EI e : lista)
    if (Positivo(ValorICMS(i, e))) return true;
  return false;
}

// Writes one element of the dictionary, with its id or description overridden
// where a group quotes it differently; the group code then reads as the
// element lists of the layout do.
struct EscritorICMS {
  TGerador& G;
  bool usarDe4;
  void operator()(const TICMS& i, EI e, int oc = 1, std::string_view id = {},
                  std::string_view desc = {}) const {
    const ElementoICMS& d = kElementosICMS[std::size_t(e)];
    const std::string_view fid = id.empty() ? d.id : id;
    const std::string_view fdesc = desc.empty() ? d.descricao : desc;
    const Currency v = i.*d.campo;
    if (d.percentual && usarDe4) G.wCampo(tcDe4, fid, d.tag, 1, 7, std::int16_t(oc), v, fdesc);
    else if (d.percentual) G.wCampo(tcDe2, fid, d.tag, 1, 5, std::int16_t(oc), v, fdesc);
    else G.wCampo(tcDe2, fid, d.tag, 1, 15, std::int16_t(oc), v, fdesc);
  }
  // A percentage always written with two decimals, whatever the layout.
  void De2(const TICMS& i, EI e, int oc) const {
    const ElementoICMS& d = kElementosICMS[std::size_t(e)];
    G.wCampo(tcDe2, d.id, d.tag, 1, 5, std::int16_t(oc), i.*d.campo, d.descricao);
  }
};

}  // namespace

bool TNFeWEscrita::Forcar938() const {
  switch (O.ForcarGerarTagRejeicao938) {
    case fgtSempre: return true;
    case fgtSomenteProducao: return N.Ide.tpAmb == taProducao;
    case fgtSomenteHomologacao: return N.Ide.tpAmb == taHomologacao;
    default: return false;
  }
}

void TNFeWEscrita::BlocoFCP(const TICMS& i, int oc, bool idsST) {
  if (V < 400 || !AlgumPositivo(i, {EI::vBCFCP, EI::pFCP, EI::vFCP})) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::vBCFCP, oc, idsST ? "N23a" : "");
  E(i, EI::pFCP, oc, idsST ? "N23b" : "");
  E(i, EI::vFCP, oc, idsST ? "N23d" : "");
}

void TNFeWEscrita::BlocoFCPST(const TICMS& i, int oc) {
  if (V < 400 || !AlgumPositivo(i, {EI::vBCFCPST, EI::pFCPST, EI::vFCPST})) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::vBCFCPST, oc);
  E(i, EI::pFCPST, oc);
  E(i, EI::vFCPST, oc);
}

void TNFeWEscrita::BlocoFCPSTRet(const TICMS& i, int oc, std::string_view idBase, bool descricaoST) {
  if (!AlgumPositivo(i, {EI::vBCFCPSTRet, EI::pFCPSTRet, EI::vFCPSTRet})) return;
  const EscritorICMS E{G, FUsarDe4};
  if (descricaoST) {
    // The substitution-transfer group quotes the plain FCP wording and ids.
    E(i, EI::vBCFCPSTRet, oc, "N27a", "Valor da Base de Cálculo do FCP");
    E(i, EI::pFCPSTRet, oc, "N27b", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    E(i, EI::vFCPSTRet, oc, "N27c", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  } else {
    E(i, EI::vBCFCPSTRet, oc, idBase);
    E(i, EI::pFCPSTRet, oc);
    E(i, EI::vFCPSTRet, oc);
  }
}

void TNFeWEscrita::BlocoEfetivo(const TICMS& i) {
  if (!AlgumPositivo(i, {EI::pRedBCEfet, EI::vBCEfet, EI::pICMSEfet, EI::vICMSEfet})) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::pRedBCEfet);
  E(i, EI::vBCEfet);
  E(i, EI::pICMSEfet);
  E(i, EI::vICMSEfet);
}

void TNFeWEscrita::BlocoST(const TICMS& i, bool pMVASTDe2) {
  const EscritorICMS E{G, FUsarDe4};
  C(tcStr, "N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTParaCodigo(i.modBCST),
    "Modalidade de determinação da BC do ICMS ST");
  if (pMVASTDe2) E.De2(i, EI::pMVAST, 0);
  else E(i, EI::pMVAST, 0);
  E(i, EI::pRedBCST, 0);
  E(i, EI::vBCST);
  E(i, EI::pICMSST);
  E(i, EI::vICMSST);
}

void TNFeWEscrita::BlocoDesoneracao(const TICMS& i) {
  if (!Positivo(i.vICMSDeson)) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::vICMSDeson);
  C(tcStr, "N28", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSParaCodigo(i.motDesICMS),
    "Motivo da desoneração do ICMS");
}

void TNFeWEscrita::BlocoDesoneracaoST(const TICMS& i) {
  if (V < 400 || !Positivo(i.vICMSSTDeson)) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::vICMSSTDeson);
  C(tcStr, "N33b", "motDesICMSST", 1, 2, 1, MotivoDesoneracaoICMSParaCodigo(i.motDesICMSST),
    "Motivo da desoneração do ICMS- ST");
}

bool TNFeWEscrita::CondicaoPartilha(const TICMS& i) const {
  return !i.UFST.empty() || i.pBCOp.raw != 0 || i.CST == cstPart10 || i.CST == cstPart90;
}

void TNFeWEscrita::BlocoPartilha(const TICMS& i) {
  if (!CondicaoPartilha(i)) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::pBCOp);
  C(tcStr, "N24", "UFST", 2, 2, 1, i.UFST, "UF para qual é devido o ICMS ST");
}

// The ST retained earlier (ICMS60, ICMSSN500): written when any of its values is
// there, or when the authority's rejection 938 is to be avoided by force.
void TNFeWEscrita::RetidoST(const TICMS& i, std::string_view idpST) {
  const bool forcar = Forcar938();
  if (!forcar && !AlgumPositivo(i, {EI::vBCSTRet, EI::pST, EI::vICMSSubstituto, EI::vICMSSTRet})) return;
  const EscritorICMS E{G, FUsarDe4};
  E(i, EI::vBCSTRet);
  if (V >= 400) {
    E(i, EI::pST, 1, idpST);
    E(i, EI::vICMSSubstituto, forcar ? 1 : 0);
  }
  E(i, EI::vICMSSTRet);
}

void TNFeWEscrita::ICMS(const TDetCollectionItem& d) {
  G.wGrupo("ICMS", "N01");
  if (N.Emit.CRT == crtSimplesNacional) ICMSSimples(d.Imposto.ICMS);
  else ICMSNormal(d.Imposto.ICMS);
  G.wGrupo("/ICMS");
}

void TNFeWEscrita::ICMSNormal(const TICMS& i) {
  std::string_view sufixo, idGrupo;
  switch (i.CST) {
    case cst00: sufixo = "00"; idGrupo = "N02"; break;
    case cst10: sufixo = "10"; idGrupo = "N03"; break;
    case cst20: sufixo = "20"; idGrupo = "N04"; break;
    case cst30: sufixo = "30"; idGrupo = "N05"; break;
    case cst40: case cst41: case cst50: sufixo = "40"; idGrupo = "N06"; break;
    case cst51: sufixo = "51"; idGrupo = "N07"; break;
    case cst60: sufixo = "60"; idGrupo = "N08"; break;
    case cst70: sufixo = "70"; idGrupo = "N09"; break;
    case cst80: sufixo = "80"; idGrupo = "N10"; break;
    case cst81: sufixo = "81"; idGrupo = "N11"; break;
    case cst90: sufixo = "90"; idGrupo = "N12"; break;
    case cstPart10: case cstPart90: sufixo = "Part"; idGrupo = "N10a"; break;
    case cstRep41: sufixo = "ST"; idGrupo = "N10b"; break;
    case cstRep60: sufixo = V >= 400 ? "ST" : "60"; idGrupo = "N10b"; break;
    default:
      // A CST with no group of its own (91, or none): written as a bare ICMS with
      // CST 90 it would lose its base and value, so the note is not generated.
      sufixo = "";
      idGrupo = "N";
      G.wAlerta("N12", "CST", "Código da situação tributária", "Conteúdo inválido");
      break;
  }
  const std::string grupo = "ICMS" + std::string(sufixo);
  const EscritorICMS E{G, FUsarDe4};
  auto modBC = [&] {
    C(tcStr, "N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsParaCodigo(i.modBC),
      "Modalidade de determinação da BC do ICMS");
  };

  G.wGrupo(grupo, idGrupo);
  C(tcStr, "N11", "orig", 1, 1, 1, OrigemMercadoriaParaCodigo(i.orig), "Origem da mercadoria");
  C(tcStr, "N12", "CST", 2, 2, 1, CSTIcmsParaCodigo(i.CST), "Código da situação tributária");
  switch (i.CST) {
    case cst00:
      modBC();
      E(i, EI::vBC);
      E(i, EI::pICMS);
      E(i, EI::vICMS);
      if (V >= 400 && (Positivo(i.pFCP) || Positivo(i.vFCP))) {
        E(i, EI::pFCP);
        E(i, EI::vFCP);
      }
      break;
    case cst10:
    case cstPart10:
      modBC();
      E(i, EI::vBC);
      if (CondicaoPartilha(i)) E.De2(i, EI::pRedBC, 0);
      E(i, EI::pICMS);
      E(i, EI::vICMS);
      if (i.CST == cst10) BlocoFCP(i, 1, false);
      BlocoST(i, false);
      if (i.CST == cst10) BlocoFCPST(i, 1);
      BlocoPartilha(i);
      if (i.CST == cst10) BlocoDesoneracaoST(i);
      break;
    case cst20:
      modBC();
      E(i, EI::pRedBC);
      E(i, EI::vBC);
      E(i, EI::pICMS);
      E(i, EI::vICMS);
      BlocoFCP(i, 1, false);
      if (V >= 310) BlocoDesoneracao(i);
      break;
    case cst30:
      BlocoST(i, false);
      BlocoFCPST(i, 1);
      if (V >= 310) BlocoDesoneracao(i);
      break;
    case cst40:
    case cst41:
    case cst50:
      if (V < 310) {
        E(i, EI::vICMS, 0);
        if (Positivo(i.vICMS))
          C(tcStr, "N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSParaCodigo(i.motDesICMS),
            "Motivo da desoneração do ICMS");
      } else if (Positivo(i.vICMSDeson)) {
        E(i, EI::vICMSDeson, 1, "N13a");
        C(tcStr, "N13b", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSParaCodigo(i.motDesICMS),
          "Motivo da desoneração do ICMS");
      }
      break;
    case cst51:
      if (i.modBC != dbiNenhum) modBC();
      E(i, EI::pRedBC);
      E(i, EI::vBC);
      E(i, EI::pICMS);
      E(i, EI::vICMSOp);
      E(i, EI::pDif);
      E(i, EI::vICMSDif);
      E(i, EI::vICMS);
      BlocoFCP(i, 1, false);
      if (V >= 400 && AlgumPositivo(i, {EI::pFCPDif, EI::vFCPDif, EI::vFCPEfet})) {
        E(i, EI::pFCPDif);
        E(i, EI::vFCPDif);
        E(i, EI::vFCPEfet, 0);
      }
      break;
    case cst60:
      if (V >= 200) {
        RetidoST(i, "N26a");
        if (V >= 400) {
          BlocoFCPSTRet(i, 1, "N23a", false);
          BlocoEfetivo(i);
        }
      } else {
        E(i, EI::vBCST);
        E(i, EI::vICMSST);
      }
      break;
    case cst70:
      modBC();
      E(i, EI::pRedBC);
      E(i, EI::vBC);
      E(i, EI::pICMS);
      E(i, EI::vICMS);
      BlocoFCP(i, 1, true);
      BlocoST(i, false);
      BlocoFCPST(i, 1);
      if (V >= 300) BlocoDesoneracao(i);
      BlocoDesoneracaoST(i);
      break;
    case cst90:
    case cstPart90:
      if (Positivo(i.vBC) || Positivo(i.vICMS)) {
        modBC();
        E(i, EI::vBC);
        E(i, EI::pRedBC, 0);
        E(i, EI::pICMS);
        E(i, EI::vICMS);
      }
      if (i.CST == cst90) BlocoFCP(i, 0, false);
      if (Positivo(i.vBCST) || Positivo(i.vICMSST)) BlocoST(i, true);
      if (i.CST == cst90) BlocoFCPST(i, 0);
      if (i.CST == cst90 && V >= 310) BlocoDesoneracao(i);
      BlocoPartilha(i);
      if (i.CST == cst90) BlocoDesoneracaoST(i);
      break;
    case cstRep41:
    case cstRep60: {
      const bool forcar = Forcar938();
      E(i, EI::vBCSTRet, 1, "", "BC do ICMS ST retido");
      if (V >= 400) {
        E(i, EI::pST, forcar ? 1 : 0);
        E(i, EI::vICMSSubstituto, forcar ? 1 : 0);
      }
      E(i, EI::vICMSSTRet);
      BlocoFCPSTRet(i, 0, "", true);
      E(i, EI::vBCSTDest);
      E(i, EI::vICMSSTDest);
      BlocoEfetivo(i);
      break;
    }
    default: break;  // ICMS80, ICMS81 and the codes without contents
  }
  G.wGrupo("/" + grupo);
}

void TNFeWEscrita::ICMSSimples(const TICMS& i) {
  const std::string grupo = "ICMSSN" + CSOSNIcmsParaGrupo(i.CSOSN);
  const std::string idGrupo = "N" + CSOSNIcmsParaIdGrupo(i.CSOSN);
  const EscritorICMS E{G, FUsarDe4};
  auto credito = [&] {
    E(i, EI::pCredSN);
    E(i, EI::vCredICMSSN);
  };

  G.wGrupo(grupo, idGrupo);
  C(tcStr, "N11", "orig", 1, 1, 1, OrigemMercadoriaParaCodigo(i.orig), "Origem da mercadoria");
  C(tcStr, "N12a", "CSOSN", 3, 3, 1, CSOSNIcmsParaCodigo(i.CSOSN),
    "Código de Situação da Operação – Simples Nacional");
  switch (i.CSOSN) {
    case csosn101: credito(); break;
    case csosn201:
      BlocoST(i, false);
      BlocoFCPST(i, 0);
      credito();
      break;
    case csosn202:
    case csosn203:
      BlocoST(i, false);
      BlocoFCPST(i, 1);
      break;
    case csosn500:
      RetidoST(i, "N26.1");
      if (V >= 400) {
        BlocoFCPSTRet(i, 1, "N27a", false);
        BlocoEfetivo(i);
      }
      break;
    case csosn900:
      if (Positivo(i.vBC) || Positivo(i.vICMS)) {
        C(tcStr, "N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsParaCodigo(i.modBC),
          "Modalidade de determinação da BC do ICMS");
        E(i, EI::vBC);
        E(i, EI::pRedBC, 0);
        E(i, EI::pICMS);
        E(i, EI::vICMS);
      }
      if (Positivo(i.vBCST) || Positivo(i.vICMSST)) BlocoST(i, false);
      BlocoFCPST(i, 1);
      if (Positivo(i.pCredSN)) credito();
      break;
    default: break;  // ICMSSN102 and the group without a code
  }
  G.wGrupo("/" + grupo);
}
