// The head of the NF-e XML: ide with its referenced documents, emit, avulsa,
// dest, retirada, entrega and autXML.

#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuDFeUtil.h"
#include "VURuNFeWEscrita.h"
#include "VURuUtilTexto.h"

namespace {

constexpr std::string_view kMsgInvalidoCab = "Conteúdo inválido";

// "ISENTO" stays as typed; any other registration is written as its digits.
std::string InscricaoParaXml(const std::string& ie) {
  return TrimView(ie) == "ISENTO" ? std::string(TrimView(ie)) : FiltrarDigitos(ie);
}

// Field ids of the address elements per group, in the order written:
// xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone.
struct IdsEndereco {
  std::string_view v[11];
};

IdsEndereco IdsDoGrupo(char grupo) {
  switch (grupo) {
    case 'C': return {{"C06", "C07", "C08", "C09", "C10", "C11", "C12", "C13", "C14", "C15", "C16"}};
    case 'E': return {{"E06", "E07", "E08", "E09", "E10", "E11", "E12", "E13", "E14", "E15", "E16"}};
    case 'F': return {{"F03", "F04", "F05", "F06", "F07", "F08", "F09", "F10", "F11", "F12", "F13"}};
    default: return {{"G03", "G04", "G05", "G06", "G07", "G08", "G09", "G10", "G11", "G12", "G13"}};
  }
}

}  // namespace

void TNFeWEscrita::Ide() {
  const TIde& i = N.Ide;
  G.wGrupo("ide", "B01");
  C(tcInt, "B02", "cUF", 2, 2, 1, i.cUF, "Código do UF (Unidade da Federação)");
  if (!CodigoUFValido(i.cUF))
    Alerta("B02", "cUF", "Código do UF (Unidade da Federação)", kMsgInvalidoCab);
  const std::string cNF = FChave.size() == 44 ? FChave.substr(35, 8) : std::string();
  C(tcStr, "B03", "cNF", 8, 8, 1, cNF, "Número da Nota Fiscal Eletrônica");
  C(tcStr, "B04", "natOp", 1, 60, 1, i.natOp, "Descrição da Natureza da Operação");
  if (V < 400)
    C(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoParaCodigo(i.indPag),
      "Indicador da forma de pagamento");
  C(tcInt, "B06", "mod", 2, 2, 1, i.modelo, "Modelo");
  C(tcInt, "B07", "serie", 1, 3, 1, i.serie, "Série do Documento Fiscal");
  C(tcInt, "B08", "nNF", 1, 9, 1, i.nNF, "Número do Documento Fiscal");
  if (V >= 300) {
    C(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraComFuso(i.dEmi), "Data de emissão");
    if (Modelo55() && i.dSaiEnt != 0)
      C(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComFuso(i.dSaiEnt),
        "Data de saída ou entrada da mercadoria/produto");
  } else {
    C(tcDat, "B09", "dEmi", 10, 10, 1, i.dEmi, "Data de emissão");
    C(tcDat, "B10", "dSaiEnt", 10, 10, 0, i.dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
    if (i.dSaiEnt > 0)
      C(tcHor, "B10a", "hSaiEnt", 8, 8, 0, TValorCampoRef::DataHora(i.hSaiEnt),
        "Hora de saída ou entrada da mercadoria/produto");
  }
  C(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeParaCodigo(i.tpNF), "Tipo do Documento Fiscal");
  if (V >= 300)
    C(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoParaCodigo(i.idDest), "Destino da Operação");
  C(tcInt, "B12", "cMunFG", 7, 7, 1, i.cMunFG, "Código do Município FG");
  if (!CodigoMunicipioValido(i.cMunFG)) Alerta("B12", "cMunFG", "Código do Município FG", kMsgInvalidoCab);
  if (V < 300) NFref();
  G.SetIDNivel("B01");
  C(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoParaCodigo(i.tpImp),
    "Formato de Impressão do Documento Auxiliar");
  C(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoParaCodigo(i.tpEmis), "Forma de Emissão do DF-e");
  C(tcInt, "B23", "cDV", 1, 1, 1, i.cDV, "Digito Verificador");
  C(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(i.tpAmb), "Identificação do Ambiente");
  C(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeParaCodigo(i.finNFe), "Finalidade de emissão da NFe");
  if (V >= 300) {
    C(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalParaCodigo(i.indFinal),
      "Indicador de Operação com Consumidor Final");
    C(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorParaCodigo(i.indPres),
      "Indicador de Presença do Consumidor Final");
  }
  if (V >= 400)
    C(tcStr, "B25b", "indIntermed", 1, 1, 0, IndIntermedParaCodigo(i.indIntermed),
      "Indicador de Intermediador/marketplace");
  C(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoParaCodigo(i.procEmi), "Processo de emissão do DF-e");
  C(tcStr, "B27", "verProc", 1, 20, 1, i.verProc, "Versão do Processo de emissão do DF-e");
  if (i.dhCont > 0 || !TrimView(i.xJust).empty()) {
    if (V >= 300)
      C(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraComFuso(i.dhCont),
        "Data e Hora de entrada em contingencia");
    else
      C(tcStr, "B28", "dhCont", 19, 19, 1, DataHoraParaTextoISO(i.dhCont),
        "Data e Hora de entrada em contingencia");
    C(tcStr, "B29", "xJust", 1, 256, 1, i.xJust, "Justificativa de entrada em contingencia");
  }
  if (V >= 300) NFref();
  G.wGrupo("/ide");
}

void TNFeWEscrita::NFref() {
  const auto& lista = N.Ide.NFref;
  for (const TNFrefCollectionItem* r : lista) {
    G.wGrupo("NFref", "B12a");
    if (!r->refNFe.empty()) {
      C(tcEsp, "B13", "refNFe", 44, 44, 1, FiltrarDigitos(r->refNFe), "Chave de acesso das NF-e referenciadas");
      if (!ChaveAcessoValida(r->refNFe))
        Alerta("B13", "refNFe", "Chave de acesso das NF-e referenciadas", kMsgInvalidoCab);
    }
    if (r->RefNF.nNF > 0) {
      const TRefNF& nf = r->RefNF;
      G.wGrupo("refNF", "B14");
      C(tcInt, "B15", "cUF", 2, 2, 1, nf.cUF, "Código do UF (Unidade da Federação)");
      if (!CodigoUFValido(nf.cUF)) Alerta("B15", "cUF", "Código do UF (Unidade da Federação)", kMsgInvalidoCab);
      C(tcEsp, "B16", "AAMM", 4, 4, 1, nf.AAMM, "Ano e Mês");
      if (!AnoMesChaveValido(nf.AAMM)) Alerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
      G.wCampoCNPJCPF("B17", "B17", nf.CNPJ);
      C(tcInt, "B18", "mod", 2, 2, 1, nf.modelo, "Modelo");
      if (!ModeloRefNFValido(nf.modelo, N.infNFe.Versao()))
        Alerta("B18", "mod", "Modelo", "Modelo de documento inválido");
      C(tcInt, "B19", "serie", 1, 3, 1, nf.serie, "Série do Documento Fiscal");
      C(tcInt, "B20", "nNF", 1, 9, 1, nf.nNF, "Número do Documento Fiscal");
      G.wGrupo("/refNF");
    }
    if (r->RefNFP.nNF > 0) {
      const TRefNFP& p = r->RefNFP;
      G.wGrupo("refNFP", "B20a");
      C(tcInt, "B20b", "cUF", 2, 2, 1, p.cUF, "Código do UF (Unidade da Federação)");
      if (!CodigoUFValido(p.cUF)) Alerta("B20b", "cUF", "Código do UF (Unidade da Federação)", kMsgInvalidoCab);
      C(tcEsp, "B20c", "AAMM", 4, 4, 1, p.AAMM, "Ano e Mês");
      if (!AnoMesChaveValido(p.AAMM)) Alerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
      G.wCampoCNPJCPF("B20d", "B20e", p.CNPJCPF);
      C(tcStr, "B20f", "IE", 1, 14, 1, p.IE, "Inscrição Estadual");
      C(tcInt, "B20f", "mod", 2, 2, 1, StrToIntDef(p.modelo, 0), "Modelo");
      C(tcInt, "B20g", "serie", 1, 3, 1, p.serie, "Série do Documento Fiscal");
      C(tcInt, "B20h", "nNF", 1, 9, 1, p.nNF, "Número do Documento Fiscal");
      G.wGrupo("/refNFP");
    }
    if (!r->refCTe.empty()) {
      C(tcEsp, "B20i", "refCTe", 44, 44, 1, FiltrarDigitos(r->refCTe), "Chave de acesso do CT-e referenciado");
      if (!ChaveAcessoValida(r->refCTe))
        Alerta("B20i", "refCTe", "Chave de acesso do CT-e referenciado", kMsgInvalidoCab);
    }
    if (!r->RefECF.nCOO.empty()) {
      const TRefECF& e = r->RefECF;
      G.wGrupo("refECF", "B20j");
      C(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefParaCodigo(e.modelo), "Modelo");
      C(tcInt, "B20l", "nECF", 3, 3, 1, StrToIntDef(e.nECF, 0), "Número de ordem seqüencial do ECF");
      C(tcInt, "B20m", "nCOO", 6, 6, 1, StrToIntDef(e.nCOO, 0),
        "Número do Contador de Ordem de Operação - COO");
      G.wGrupo("/refECF");
    }
    G.wGrupo("/NFref");
  }
  if (lista.Count() > 500) AlertaMaximo("B12a", "NFref", 500, "Quantidade de Documento Fiscal");
}

template <class E>
void TNFeWEscrita::Endereco(char grupo, const E& e, int pais, bool completar) {
  const IdsEndereco ids = IdsDoGrupo(grupo);
  const bool emit = grupo == 'C';
  int cMun = e.cMun;
  std::string xMun = e.xMun;
  std::string UF = e.UF;
  if (completar) {
    if (pais != 1058) {
      cMun = 9999999;
      xMun = "EXTERIOR";
      UF = "EX";
    }
    if (O.NormatizarMunicipios) {
      if (cMun == 0 && xMun != "EXTERIOR")
        cMun = CodigoMunicipioPorNome(xMun, UF, O.PathArquivoMunicipios);
      else if (xMun.empty() && cMun != 9999999)
        xMun = NomeMunicipioPorCodigo(UF, cMun, O.PathArquivoMunicipios);
    }
  }
  C(tcStr, ids.v[0], "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  C(tcStr, ids.v[1], "nro", 1, 60, 1, e.nro, "Número");
  C(tcStr, ids.v[2], "xCpl", 1, 60, 0, e.xCpl, "Complemento (Endereço)");
  C(tcStr, ids.v[3], "xBairro", emit ? 2 : 1, 60, 1, e.xBairro, "Bairro");
  C(tcInt, ids.v[4], "cMun", 1, 7, 1, cMun, "Código do Município");
  if (!CodigoMunicipioValido(cMun)) Alerta(ids.v[4], "cMun", "Código do Município", kMsgInvalidoCab);
  C(tcStr, ids.v[5], "xMun", 2, 60, 1, xMun, "Nome do Município");
  C(tcStr, ids.v[6], "UF", 2, 2, 1, UF, "Sigla da UF");
  if (!SiglaUFValida(UF)) Alerta(ids.v[6], "UF", "Sigla da UF", kMsgInvalidoCab);
  C(tcInt, ids.v[7], "CEP", 8, 8, emit ? 1 : 0, e.CEP, "CEP");
  if (emit) {
    C(tcInt, ids.v[8], "cPais", 4, 4, 0, 1058, "Código do País");
    C(tcStr, ids.v[9], "xPais", 1, 60, 0, e.xPais, "Nome do País");
  } else {
    C(tcInt, ids.v[8], "cPais", 2, 4, 0, e.cPais, "Código do País");
    if (e.cPais > 0 && SituacaoCodigoPais(e.cPais) != 1)
      Alerta(ids.v[8], "cPais", "Código do País", kMsgInvalidoCab);
    C(tcStr, ids.v[9], "xPais", 2, 60, 0, e.xPais, "Nome do País");
  }
  C(tcStr, ids.v[10], "fone", 6, 14, 0, FiltrarDigitos(e.fone), "Telefone");
}

void TNFeWEscrita::Emit() {
  const TEmit& e = N.Emit;
  G.wGrupo("emit", "C01");
  G.wCampoCNPJCPF("C02", "C02a", e.CNPJCPF);
  C(tcStr, "C03", "xNome", 2, 60, 1, e.xNome, "Razão Social ou Nome");
  C(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome de Fantasia");
  G.wGrupo("enderEmit", "C05");
  Endereco('C', e.EnderEmit, 1058, true);
  G.wGrupo("/enderEmit");
  G.SetIDNivel("C01");
  C(tcStr, "C17", "IE", 0, 14, 1, InscricaoParaXml(e.IE), "Inscrição Estadual");
  if (O.ValidarInscricoes && N.Ide.procEmi != peAvulsaFisco) {
    if (e.IE.empty())
      Alerta("C17", "IE", "Inscrição Estadual", "Nenhum valor informado");
    else if (!InscEstadualValida(e.IE, UFEmitente()))
      Alerta("C17", "IE", "Inscrição Estadual", kMsgInvalidoCab);
  }
  C(tcStr, "C18", "IEST", 2, 14, 0, e.IEST, "Inscrição Estadual do Substituto tributário");
  C(tcStr, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal");
  if (!e.IM.empty())
    C(tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE, "Classificação Nacional de Atividades Econômicas");
  if (V >= 200) C(tcStr, "C21", "CRT", 1, 1, 1, CRTParaCodigo(e.CRT), "Código de Regime Tributário");
  G.wGrupo("/emit");
}

void TNFeWEscrita::Avulsa() {
  const TAvulsa& a = N.Avulsa;
  if (TrimView(a.CNPJ).empty()) return;
  G.wGrupo("avulsa", "D01");
  C(tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
  C(tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
  C(tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
  C(tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
  C(tcStr, "D06", "fone", 6, 14, 0, FiltrarDigitos(a.fone), "Telefone");
  C(tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
  if (!SiglaUFValida(a.UF)) Alerta("D07", "UF", "Sigla da UF", kMsgInvalidoCab);
  C(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
  C(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
  Money("D10", "vDAR", 0, a.vDAR, "Valor total constante no Documento de arrecadação de Receita");
  C(tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
  C(tcDat, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
  G.wGrupo("/avulsa");
}

void TNFeWEscrita::Dest() {
  TDest& d = N.Dest;
  const int oc55 = Modelo55() ? 1 : 0;
  G.wGrupo("dest", "E01");
  if (V >= 300 && (!d.idEstrangeiro.empty() || (d.EnderDest.cPais > 0 && d.EnderDest.cPais != 1058)))
    C(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro, "Documento de Identificação do Estrangeiro");
  else
    G.wCampoCNPJCPF("E02", "E03", d.CNPJCPF, oc55 == 1);
  if (N.Ide.tpAmb == taHomologacao)
    C(tcStr, "E04", "xNome", 2, 60, oc55, "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
      "Razão Social ou Nome");
  else
    C(tcStr, "E04", "xNome", 2, 60, oc55, d.xNome, "Razão Social ou Nome");
  // The recipient's state as the address step completes it, for the IE check.
  std::string ufDest;
  if (Modelo55() || !d.EnderDest.xLgr.empty()) {
    G.wGrupo("enderDest", "E05");
    Endereco('E', d.EnderDest, d.EnderDest.cPais, true);
    G.wGrupo("/enderDest");
    ufDest = d.EnderDest.cPais != 1058 ? "EX" : d.EnderDest.UF;
  }
  G.SetIDNivel("E01");
  if (V >= 310)
    C(tcStr, "E16a", "indIEDest", 1, 1, 1, IndIEDestParaCodigo(d.indIEDest), "Indicador da IE do Destinatário");
  else
    d.indIEDest = inContribuinte;
  if (d.indIEDest != inIsento && (!d.IE.empty() || V < 300)) {
    const std::string ie = InscricaoParaXml(d.IE);
    const bool soBrancos = !d.IE.empty() && TrimView(d.IE).empty();
    if (!(soBrancos && N.Ide.modelo == 65)) C(tcStr, "E17", "IE", 0, 14, 1, ie, "Inscrição Estadual");
    if (O.ValidarInscricoes && !d.IE.empty() && ie != "ISENTO" && !InscEstadualValida(d.IE, ufDest))
      Alerta("E17", "IE", "Inscrição Estadual", kMsgInvalidoCab);
  }
  C(tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
  if (O.ValidarInscricoes && !d.ISUF.empty() && !InscSUFRAMAValida(d.ISUF))
    Alerta("E18", "ISUF", "Inscrição na SUFRAMA", kMsgInvalidoCab);
  C(tcStr, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
  C(tcStr, "E19", "email", 1, 60, 0, d.Email, "Endereço de Email");
  G.wGrupo("/dest");
}

void TNFeWEscrita::Local(char grupo, const TLocalNFe& l, bool completar) {
  const std::string p(1, grupo);
  G.wCampoCNPJCPF(p + "02", p + "02a", l.CNPJCPF, true, false);
  C(tcStr, p + "02b", "xNome", 2, 60, 0, l.xNome, "Razão Social ou Nome");
  Endereco(grupo, l, N.Emit.EnderEmit.cPais, completar);
  C(tcStr, p + "14", "email", 1, 60, 0, l.Email, "Endereço de Email");
  if (TrimView(l.IE) == "ISENTO")
    C(tcStr, p + "15", "IE", 0, 14, 1, "ISENTO", "Inscrição Estadual");
  else
    C(tcStr, p + "15", "IE", 2, 14, 0, FiltrarDigitos(l.IE), "Inscrição Estadual");
}

void TNFeWEscrita::Retirada() {
  if (TrimView(N.Retirada.xLgr).empty()) return;
  G.wGrupo("retirada", "F01");
  Local('F', N.Retirada, true);
  G.wGrupo("/retirada");
}

void TNFeWEscrita::Entrega() {
  if (TrimView(N.Entrega.xLgr).empty()) return;
  G.wGrupo("entrega", "G01");
  Local('G', N.Entrega, false);
  G.wGrupo("/entrega");
}

void TNFeWEscrita::AutXML() {
  for (const TautXMLCollectionItem* a : N.autXML) {
    G.wGrupo("autXML", "G50");
    G.wCampoCNPJCPF("G51", "G52", a->CNPJCPF);
    G.wGrupo("/autXML");
  }
  if (N.autXML.Count() > 10) AlertaMaximo("G50", "autXML", 10, "");
}
