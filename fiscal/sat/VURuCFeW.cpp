#include "VURuCFeW.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "VURuCFe.h"
#include "VURuCodigosFiscais.h"
#include "VURuGerador.h"
#include "VURuUtilTexto.h"

using namespace VURuCFe;

namespace {

constexpr std::string_view kInvalido = "Conteúdo inválido";
constexpr std::string_view kMaximo = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Layout versions as the model keeps them (ten-thousandths): the version rules
// compare integers, never reals.
constexpr std::int64_t kVersao007 = 700;
constexpr std::int64_t kVersao008 = 800;

bool Positivo(Currency v) { return v.raw > 0; }

// A version with two decimals and "." (0.07 gives "0.07"), rounded half away
// from zero from the four places the model keeps.
std::string VersaoTexto(Currency v) {
  std::int64_t r = v.raw;
  const bool negativo = r < 0;
  if (negativo) r = -r;
  r = (r + 50) / 100;
  std::string s = std::to_string(r / 100) + '.';
  const std::int64_t c = r % 100;
  if (c < 10) s += '0';
  s += std::to_string(c);
  return negativo && r != 0 ? '-' + s : s;
}

// Attribute values are escaped as element text is, so a quote or a "<" in an
// observation's field name cannot end the attribute or open a tag.
std::string EscaparAtributo(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      // A control character cannot stand in XML: a blank, as in element text.
      default: r += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return r;
}

// The group writers of one run.
class TCFeWEscrita {
 public:
  TCFeWEscrita(TCFe& cfe, TGerador& g, const VURuCFeW::TGeradorOpcoes& o, bool aplicacao)
      : N(cfe), G(g), O(o), App(aplicacao), V(cfe.infCFe.VersaoLayout()) {}

  void Documento();

 private:
  void C(TVURuTipoCampo t, std::string_view id, std::string_view tag, int min, int max, int oc,
         const TValorCampoRef& v, std::string_view desc) {
    G.wCampo(t, id, tag, std::int16_t(min), std::int16_t(max), std::int16_t(oc), v, desc);
  }
  // A field of the complete form only.
  void Cc(TVURuTipoCampo t, std::string_view id, std::string_view tag, int min, int max, int oc,
          const TValorCampoRef& v, std::string_view desc) {
    if (!App) C(t, id, tag, min, max, oc, v, desc);
  }
  void AlertaMaximo(std::string_view id, std::string_view tag, int maximo, std::string_view desc) {
    G.wAlerta(id, tag, desc, std::string(kMaximo) + std::to_string(maximo));
  }

  void Ide();
  void Emit();
  void Dest();
  void Entrega();
  void Det();
  void Prod(TProd& p);
  void Imposto(TImposto& i);
  void ICMS(const TICMS& icms);
  void PIS(const TPIS& pis);
  void PISST(const TPISST& st);
  void COFINS(const TCOFINS& cof);
  void COFINSST(const TCOFINSST& st);
  void ISSQN(const TISSQN& iss);
  void Total();
  void Pgto();
  void InfAdic();
  void ObsFisco(const TobsFiscoCollection& lista, std::string_view idMax, std::string_view idGrupo,
                std::string_view idTexto);
  void Assinatura();

  TCFe& N;
  TGerador& G;
  const VURuCFeW::TGeradorOpcoes& O;
  const bool App;
  const std::int64_t V;  // the layout version, as the reader takes it
};

void TCFeWEscrita::Documento() {
  // An attribute cannot carry a control character: the document would not be XML.
  if (TemCaractereControle(N.infCFe.ID)) throw EConvertError("Id do CF-e com caractere de controle");
  G.wGrupo("CFe");
  std::string abertura = "infCFe";
  if (!App) {
    abertura += " versao=\"" + VersaoTexto(N.infCFe.versao) + "\"";
    abertura += " versaoDadosEnt=\"" + VersaoTexto(N.infCFe.versaoDadosEnt) + "\"";
    abertura += " versaoSB=\"" + InteiroParaTextoComZeros(N.infCFe.versaoSB, 6) + "\"";
    abertura += " Id=\"" + EscaparAtributo(N.infCFe.ID) + "\"";
  } else {
    abertura += " versaoDadosEnt=\"" + VersaoTexto(N.infCFe.versaoDadosEnt) + "\"";
  }
  G.wGrupo(abertura, "A01");
  Ide();
  Emit();
  Dest();
  if (N.Entrega.Preenchido()) Entrega();
  Det();
  Total();
  Pgto();
  InfAdic();
  if (!App && V >= kVersao008) ObsFisco(N.obsFisco, "ZA01", "ZA02", "ZA03");
  G.wGrupo("/infCFe");
  Assinatura();
  G.wGrupo("/CFe");
}

void TCFeWEscrita::Ide() {
  const Tide& i = N.ide;
  G.wGrupo("ide", "B01");
  if (!App) {
    C(tcInt, "B02", "cUF", 2, 2, 0, i.cUF, "Código da UF");
    if (!CodigoUFValido(i.cUF)) G.wAlerta("B02", "cUF", "Código da UF", kInvalido);
    C(tcInt, "B03", "cNF", 6, 6, 0, i.cNF, "Código numérico");
    C(tcInt, "B04", "mod", 2, 2, 0, i.modelo, "Modelo do documento");
    C(tcInt, "B05", "nserieSAT", 9, 9, 0, i.nserieSAT, "Número de série do SAT");
    C(tcInt, "B06", "nCFe", 6, 6, 0, i.nCFe, "Número do CF-e");
    C(tcDatCFe, "B07", "dEmi", 8, 8, 0, TValorCampoRef::DataHora(i.dEmi()), "Data de emissão");
    C(tcHorCFe, "B08", "hEmi", 6, 6, 0, TValorCampoRef::DataHora(i.hEmi()), "Hora de emissão");
    C(tcInt, "B09", "cDV", 1, 1, 0, i.cDV, "Dígito verificador");
    C(tcStr, "B10", "tpAmb", 1, 1, 0, TipoAmbienteParaCodigo(i.tpAmb), "Tipo de ambiente");
  }
  G.wCampoCNPJCPF("B11", "B11", i.CNPJ);
  C(tcStr, "B12", "signAC", 1, 344, 1, i.signAC, "Assinatura do aplicativo comercial");
  Cc(tcStr, "B13", "assinaturaQRCODE", 344, 344, 0, i.assinaturaQRCODE, "Assinatura do QR Code");
  C(tcInt, "B14", "numeroCaixa", 3, 3, 1, i.numeroCaixa, "Número do caixa");
  G.wGrupo("/ide");
}

void TCFeWEscrita::Emit() {
  const TEmit& e = N.Emit;
  const TenderEmit& a = e.EnderEmit;
  G.wGrupo("emit", "C01");
  G.wCampoCNPJCPF("C02", "C02a", e.CNPJ);
  if (!App) {
    C(tcStr, "C03", "xNome", 1, 60, 0, e.xNome, "Razão social do emitente");
    C(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia do emitente");
    G.wGrupo("enderEmit", "C05");
    C(tcStr, "C06", "xLgr", 2, 60, 0, a.xLgr, "Logradouro do emitente");
    C(tcStr, "C07", "nro", 1, 60, 0, AjustarNumeroEndereco(O.AjustarTagNro, a.nro), "Número do endereço do emitente");
    C(tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento do emitente");
    C(tcStr, "C09", "xBairro", 2, 60, 0, a.xBairro, "Bairro do emitente");
    C(tcStr, "C10", "xMun", 2, 60, 0, a.xMun, "Município do emitente");
    C(tcInt, "C11", "CEP", 8, 8, 0, a.CEP, "CEP do emitente");
    G.wGrupo("/enderEmit");
  }
  // The padding to 12 only silences the minimum size of a short registration:
  // the cleaning of the element text trims it off again.
  std::string ie = Trim(FiltrarDigitos(e.IE));
  if (TamanhoTexto(ie) < 12) ie = CompletarDireita(ie, 12);
  C(tcStrOrig, "C12", "IE", 2, 14, 1, ie, "Inscrição estadual do emitente");
  const bool temIM = !TrimView(e.IM).empty();
  if (temIM) C(tcStr, "C13", "IM", 1, 15, 1, e.IM, "Inscrição municipal do emitente");
  Cc(tcInt, "C14", "cRegTrib", 1, 1, 1, RegTribParaCodigo(e.cRegTrib), "Regime tributário");
  if (temIM && e.cRegTribISSQN != RTISSNenhum)
    C(tcInt, "C15", "cRegTribISSQN", 1, 1, 1, RegTribISSQNParaCodigo(e.cRegTribISSQN), "Regime especial do ISSQN");
  C(tcStr, "C16", "indRatISSQN", 1, 1, 1, IndRatISSQNParaCodigo(e.indRatISSQN), "Rateio do desconto sobre o ISSQN");
  G.wGrupo("/emit");
}

void TCFeWEscrita::Dest() {
  G.wGrupo("dest", "E01");
  G.wCampoCNPJCPF("E02", "E03", N.Dest.CNPJCPF, false);
  C(tcStr, "E04", "xNome", 1, 60, 0, N.Dest.xNome, "Nome do destinatário");
  G.wGrupo("/dest");
}

void TCFeWEscrita::Entrega() {
  const TEntrega& e = N.Entrega;
  G.wGrupo("entrega", "G01");
  C(tcStr, "G02", "xLgr", 2, 60, 1, e.xLgr, "Logradouro da entrega");
  C(tcStr, "G03", "nro", 1, 60, 1, AjustarNumeroEndereco(O.AjustarTagNro, e.nro), "Número do endereço da entrega");
  C(tcStr, "G04", "xCpl", 1, 60, 0, e.xCpl, "Complemento da entrega");
  C(tcStr, "G05", "xBairro", 1, 60, 1, e.xBairro, "Bairro da entrega");
  C(tcStr, "G06", "xMun", 2, 60, 1, e.xMun, "Município da entrega");
  C(tcStr, "G07", "UF", 2, 2, 1, e.UF, "UF da entrega");
  if (!SiglaUFValida(e.UF)) G.wAlerta("G07", "UF", "UF da entrega", kInvalido);
  G.wGrupo("/entrega");
}

void TCFeWEscrita::Det() {
  if (N.Det.Count() > 500) AlertaMaximo("H02", "nItem", 500, "Número do item");
  for (int k = 0; k < N.Det.Count(); ++k) {
    TDetCollectionItem& d = *N.Det.Items(k);
    G.wGrupo("det nItem=\"" + std::to_string(d.nItem) + "\"", "H01");
    Prod(d.Prod);
    Imposto(d.Imposto);
    C(tcStr, "V01", "infAdProd", 1, 500, 0, d.infAdProd, "Informações adicionais do produto");
    G.wGrupo("/det");
  }
}

void TCFeWEscrita::Prod(TProd& p) {
  // Fuel is truncated and priced to three decimals; the rule is kept in the
  // model so the receipt and the reader agree with what was sent.
  p.indRegra = p.EhCombustivel ? irTruncamento : irArredondamento;
  G.wGrupo("prod", "I01");
  C(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto");
  C(tcStr, "I03", "cEAN", 8, 14, 0, p.cEAN, "Código de barras");
  C(tcStr, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do produto");
  C(tcStr, "I05", "NCM", 2, 8, 0, p.NCM, "Código NCM");
  if (V >= kVersao008) C(tcStr, "I05w", "CEST", 7, 7, 0, p.CEST, "Código CEST");
  C(tcEsp, "I06", "CFOP", 4, 4, 1, FiltrarDigitos(p.CFOP), "CFOP");
  C(tcStr, "I07", "uCom", 1, 6, 1, p.uCom, "Unidade comercial");
  C(tcDe4, "I08", "qCom", 5, 15, 1, p.qCom, "Quantidade comercial");
  C(p.EhCombustivel ? tcDe3 : tcDe2, "I09", "vUnCom", 3, 15, 1, p.vUnCom, "Valor unitário");
  Cc(tcDe2, "I10", "vProd", 3, 15, 1, p.vProd, "Valor bruto do produto");
  C(tcStr, "I11", "indRegra", 1, 1, 1, IndRegraParaCodigo(p.indRegra), "Regra de cálculo");
  C(tcDe2, "I12", "vDesc", 3, 15, 0, p.vDesc, "Desconto do item");
  C(tcDe2, "I13", "vOutro", 3, 15, 0, p.vOutro, "Outras despesas do item");
  Cc(tcDe2, "I14", "vItem", 3, 15, 1, p.vItem, "Valor líquido do item");
  Cc(tcDe2, "I15", "vRatDesc", 3, 15, 0, p.vRatDesc, "Rateio do desconto sobre o subtotal");
  Cc(tcDe2, "I16", "vRatAcr", 3, 15, 0, p.vRatAcr, "Rateio do acréscimo sobre o subtotal");
  for (int k = 0; k < p.obsFiscoDet.Count(); ++k) {
    const TobsFiscoDetCollectionItem& o = *p.obsFiscoDet.Items(k);
    G.wGrupo("obsFiscoDet xCampoDet=\"" + EscaparAtributo(o.xCampoDet) + "\"", "I18");
    C(tcStr, "I19", "xTextoDet", 1, 60, 1, o.xTextoDet, "Texto da observação do item");
    G.wGrupo("/obsFiscoDet");
  }
  G.wGrupo("/prod");
}

void TCFeWEscrita::Imposto(TImposto& i) {
  G.wGrupo("imposto", "M01");
  C(tcDe2, "M02", "vItem12741", 3, 15, 0, i.vItem12741, "Valor aproximado dos tributos do item");
  if (i.ISSQN.cNatOp <= 0) ICMS(i.ICMS);
  else ISSQN(i.ISSQN);
  PIS(i.PIS);
  PISST(i.PISST);
  COFINS(i.COFINS);
  COFINSST(i.COFINSST);
  G.wGrupo("/imposto");
}

void TCFeWEscrita::ICMS(const TICMS& icms) {
  G.wGrupo("ICMS", "N01");
  auto orig = [&] { C(tcStr, "N06", "Orig", 1, 1, 1, OrigemMercadoriaParaCodigo(icms.orig), "Origem da mercadoria"); };
  auto aliquota = [&] {
    C(tcDe2, "N08", "pICMS", 3, 5, 1, icms.pICMS, "Alíquota do ICMS");
    Cc(tcDe2, "N09", "vICMS", 3, 15, 1, icms.vICMS, "Valor do ICMS");
  };
  // The regime picks the kind of code; an item that holds only the other kind
  // (read from an application form, which does not state the regime) keeps
  // its group instead of coming out empty.
  const bool normal = N.Emit.cRegTrib == RTRegimeNormal ? icms.CST != cstVazio || icms.CSOSN == csosnVazio
                                                        : icms.CSOSN == csosnVazio && icms.CST != cstVazio;
  if (normal) {
    auto cst = [&] { C(tcStr, "N07", "CST", 2, 2, 1, CSTIcmsParaCodigo(icms.CST), "CST do ICMS"); };
    switch (icms.CST) {
      case cst00: case cst20: case cst90:
        G.wGrupo("ICMS00", "N02");
        orig();
        cst();
        aliquota();
        G.wGrupo("/ICMS00");
        break;
      case cst40: case cst41: case cst50: case cst60:
        G.wGrupo("ICMS40", "N03");
        orig();
        cst();
        G.wGrupo("/ICMS40");
        break;
      default:
        break;  // no group of the layout: ICMS stays empty
    }
  } else {
    auto csosn = [&] { C(tcStr, "N10", "CSOSN", 3, 3, 1, CSOSNIcmsParaCodigo(icms.CSOSN), "CSOSN do ICMS"); };
    switch (icms.CSOSN) {
      case csosn102: case csosn300: case csosn400: case csosn500:
        G.wGrupo("ICMSSN102", "N04");
        orig();
        csosn();
        G.wGrupo("/ICMSSN102");
        break;
      case csosn900:
        G.wGrupo("ICMSSN900", "N05");
        orig();
        csosn();
        aliquota();
        G.wGrupo("/ICMSSN900");
        break;
      default:
        break;
    }
  }
  G.wGrupo("/ICMS");
}

// The PIS and COFINS groups share their shape; only the names differ.
struct TNomesContribuicao {
  std::string_view grupo, letra, aliquota, valor, descricao;
};

enum class TFormaContribuicao { Aliq, Qtde, NT, SN, Outr };

template <class CST>
TFormaContribuicao FormaContribuicao(CST cst, CST c01, CST c02, CST c03, CST c05, CST c49, CST c50) {
  if (cst == c01 || cst == c02 || cst == c05) return TFormaContribuicao::Aliq;
  if (cst == c03) return TFormaContribuicao::Qtde;
  if (cst == c49) return TFormaContribuicao::SN;
  if (cst >= c50) return TFormaContribuicao::Outr;
  return TFormaContribuicao::NT;
}

void TCFeWEscrita::PIS(const TPIS& pis) {
  G.wGrupo("PIS", "Q01");
  const std::string cst = CstPisParaCodigo(pis.CST);
  auto wCst = [&] { C(tcStr, "Q07", "CST", 2, 2, 1, cst, "CST do PIS"); };
  auto porValor = [&](int minValor) {
    wCst();
    C(tcDe2, "Q08", "vBC", 3, 15, 1, pis.vBC, "Base de cálculo do PIS");
    C(tcDe4, "Q09", "pPIS", 5, 5, 1, pis.pPIS, "Alíquota do PIS");
    Cc(tcDe2, "Q10", "vPIS", minValor, 15, 1, pis.vPIS, "Valor do PIS");
  };
  auto porQuantidade = [&](int minQtde) {
    wCst();
    C(tcDe4, "Q11", "qBCProd", minQtde, 16, 1, pis.qBCProd, "Quantidade vendida");
    C(tcDe4, "Q12", "vAliqProd", 5, 15, 1, pis.vAliqProd, "Alíquota do PIS em reais");
    Cc(tcDe2, "Q10", "vPIS", 3, 15, 1, pis.vPIS, "Valor do PIS");
  };
  switch (FormaContribuicao(pis.CST, pis01, pis02, pis03, pis05, pis49, pis50)) {
    case TFormaContribuicao::Aliq:
      G.wGrupo("PISAliq", "Q02");
      porValor(1);
      G.wGrupo("/PISAliq");
      break;
    case TFormaContribuicao::Qtde:
      G.wGrupo("PISQtde", "Q03");
      porQuantidade(1);
      G.wGrupo("/PISQtde");
      break;
    case TFormaContribuicao::NT:
      G.wGrupo("PISNT", "Q04");
      wCst();
      G.wGrupo("/PISNT");
      break;
    case TFormaContribuicao::SN:
      G.wGrupo("PISSN", "Q05");
      wCst();
      G.wGrupo("/PISSN");
      break;
    case TFormaContribuicao::Outr: {
      G.wGrupo("PISOutr", "Q06");
      const bool quantidade = Positivo(pis.vAliqProd + pis.qBCProd);
      if (quantidade && Positivo(pis.pPIS + pis.vBC))
        G.wAlerta("Q06", "PISOutr", "PIS outras operações",
                  "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
      if (quantidade) porQuantidade(5);
      else porValor(3);
      G.wGrupo("/PISOutr");
      break;
    }
  }
  G.wGrupo("/PIS");
}

void TCFeWEscrita::PISST(const TPISST& st) {
  if (!Positivo(st.vBc) && !Positivo(st.pPis) && !Positivo(st.qBCProd) && !Positivo(st.vAliqProd) &&
      !Positivo(st.vPIS))
    return;
  G.wGrupo("PISST", "R01");
  if (!Positivo(st.vAliqProd + st.qBCProd)) {
    C(tcDe2, "R02", "vBC", 3, 15, 0, st.vBc, "Base de cálculo do PIS ST");
    C(tcDe4, "R03", "pPIS", 5, 5, 0, st.pPis, "Alíquota do PIS ST");
  } else {
    C(tcDe4, "R04", "qBCProd", 5, 16, 0, st.qBCProd, "Quantidade vendida do PIS ST");
    C(tcDe4, "R05", "vAliqProd", 5, 15, 0, st.vAliqProd, "Alíquota do PIS ST em reais");
  }
  Cc(tcDe2, "R06", "vPIS", 3, 15, 1, st.vPIS, "Valor do PIS ST");
  G.wGrupo("/PISST");
}

void TCFeWEscrita::COFINS(const TCOFINS& cof) {
  G.wGrupo("COFINS", "S01");
  const std::string cst = CstCofinsParaCodigo(cof.CST);
  auto wCst = [&] { C(tcStr, "S07", "CST", 2, 2, 1, cst, "CST da COFINS"); };
  auto porValor = [&] {
    wCst();
    C(tcDe2, "S08", "vBC", 3, 15, 1, cof.vBC, "Base de cálculo da COFINS");
    C(tcDe4, "S09", "pCOFINS", 5, 5, 1, cof.pCOFINS, "Alíquota da COFINS");
    Cc(tcDe2, "S10", "vCOFINS", 3, 15, 1, cof.vCOFINS, "Valor da COFINS");
  };
  auto porQuantidade = [&] {
    wCst();
    C(tcDe4, "S11", "qBCProd", 5, 16, 1, cof.qBCProd, "Quantidade vendida");
    C(tcDe4, "S12", "vAliqProd", 5, 15, 1, cof.vAliqProd, "Alíquota da COFINS em reais");
    Cc(tcDe2, "S10", "vCOFINS", 3, 15, 1, cof.vCOFINS, "Valor da COFINS");
  };
  switch (FormaContribuicao(cof.CST, cof01, cof02, cof03, cof05, cof49, cof50)) {
    case TFormaContribuicao::Aliq:
      G.wGrupo("COFINSAliq", "S02");
      porValor();
      G.wGrupo("/COFINSAliq");
      break;
    case TFormaContribuicao::Qtde:
      G.wGrupo("COFINSQtde", "S03");
      porQuantidade();
      G.wGrupo("/COFINSQtde");
      break;
    case TFormaContribuicao::NT:
      G.wGrupo("COFINSNT", "S04");
      wCst();
      G.wGrupo("/COFINSNT");
      break;
    case TFormaContribuicao::SN:
      G.wGrupo("COFINSSN", "S05");
      wCst();
      G.wGrupo("/COFINSSN");
      break;
    case TFormaContribuicao::Outr: {
      G.wGrupo("COFINSOutr", "S06");
      const bool quantidade = Positivo(cof.vAliqProd + cof.qBCProd);
      if (quantidade && Positivo(cof.pCOFINS + cof.vBC))
        G.wAlerta("S06", "COFINSOutr", "COFINS outras operações",
                  "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
      if (quantidade) porQuantidade();
      else porValor();
      G.wGrupo("/COFINSOutr");
      break;
    }
  }
  G.wGrupo("/COFINS");
}

void TCFeWEscrita::COFINSST(const TCOFINSST& st) {
  if (!Positivo(st.vBC) && !Positivo(st.pCOFINS) && !Positivo(st.qBCProd) && !Positivo(st.vAliqProd) &&
      !Positivo(st.vCOFINS))
    return;
  G.wGrupo("COFINSST", "T01");
  if (!Positivo(st.vAliqProd + st.qBCProd)) {
    C(tcDe2, "T02", "vBC", 3, 15, 0, st.vBC, "Base de cálculo da COFINS ST");
    C(tcDe4, "T03", "pCOFINS", 5, 5, 0, st.pCOFINS, "Alíquota da COFINS ST");
  } else {
    C(tcDe4, "T04", "qBCProd", 4, 16, 0, st.qBCProd, "Quantidade vendida da COFINS ST");
    C(tcDe4, "T05", "vAliqProd", 4, 15, 0, st.vAliqProd, "Alíquota da COFINS ST em reais");
  }
  Cc(tcDe2, "T06", "vCOFINS", 1, 15, 0, st.vCOFINS, "Valor da COFINS ST");
  G.wGrupo("/COFINSST");
}

void TCFeWEscrita::ISSQN(const TISSQN& iss) {
  if (!Positivo(iss.vDeducISSQN) && !Positivo(iss.vBC) && !Positivo(iss.vAliq) && !Positivo(iss.vISSQN)) return;
  G.wGrupo("ISSQN", "U01");
  C(tcDe2, "U02", "vDeducISSQN", 3, 15, 1, iss.vDeducISSQN, "Valor das deduções do ISSQN");
  Cc(tcDe2, "U03", "vBC", 3, 15, 1, iss.vBC, "Base de cálculo do ISSQN");
  C(tcDe2, "U04", "vAliq", 5, 5, 1, iss.vAliq, "Alíquota do ISSQN");
  Cc(tcDe2, "U05", "vISSQN", 3, 15, 1, iss.vISSQN, "Valor do ISSQN");
  C(tcInt, "U06", "cMunFG", 7, 7, 0, iss.cMunFG, "Município do fato gerador");
  if (!CodigoMunicipioValido(iss.cMunFG)) G.wAlerta("U06", "cMunFG", "Município do fato gerador", kInvalido);
  C(tcStr, "U07", "cListServ", 5, 5, 0, iss.cListServ, "Item da lista de serviços");
  if (O.ValidarListaServicos && !iss.cListServ.empty()) {
    std::int64_t codigo = 0;
    if (!TValorCampoRef(iss.cListServ).ComoInteiro(codigo) || !CodigoServicoValido(static_cast<int>(codigo)))
      G.wAlerta("U07", "cListServ", "Item da lista de serviços", kInvalido);
  }
  C(tcStr, "U08", "cServTribMun", 20, 20, 0, iss.cServTribMun, "Código de tributação municipal");
  C(tcInt, "U09", "cNatOp", 2, 2, 1, iss.cNatOp, "Natureza da operação do ISSQN");
  C(tcStr, "U10", "indIncFisc", 1, 1, 1, IndIncentivoParaCodigo(iss.indIncFisc), "Incentivo fiscal do ISSQN");
  G.wGrupo("/ISSQN");
}

void TCFeWEscrita::Total() {
  const TTotal& t = N.Total;
  G.wGrupo("total", "W01");
  if (!App) {
    const TICMSTot& i = t.ICMSTot;
    if (Positivo(i.vICMS) || Positivo(i.vProd) || Positivo(i.vDesc) || Positivo(i.vPIS) || Positivo(i.vCOFINS) ||
        Positivo(i.vPISST) || Positivo(i.vCOFINSST) || Positivo(i.vOutro)) {
      G.wGrupo("ICMSTot", "W02");
      C(tcDe2, "W03", "vICMS", 3, 15, 1, i.vICMS, "Total do ICMS");
      C(tcDe2, "W04", "vProd", 3, 15, 1, i.vProd, "Total dos produtos");
      C(tcDe2, "W05", "vDesc", 3, 15, 1, i.vDesc, "Total dos descontos");
      C(tcDe2, "W06", "vPIS", 3, 15, 1, i.vPIS, "Total do PIS");
      C(tcDe2, "W07", "vCOFINS", 3, 15, 1, i.vCOFINS, "Total da COFINS");
      C(tcDe2, "W08", "vPISST", 3, 15, 1, i.vPISST, "Total do PIS ST");
      C(tcDe2, "W09", "vCOFINSST", 3, 15, 1, i.vCOFINSST, "Total da COFINS ST");
      C(tcDe2, "W10", "vOutro", 3, 15, 1, i.vOutro, "Total de outras despesas");
      G.wGrupo("/ICMSTot");
    }
    C(tcDe2, "W11", "vCFe", 3, 15, 1, t.vCFe, "Valor total do CF-e");
    const TISSQNtot& s = t.ISSQNtot;
    if (Positivo(s.vBC) || Positivo(s.vISS) || Positivo(s.vPIS) || Positivo(s.vCOFINS) || Positivo(s.vPISST) ||
        Positivo(s.vCOFINSST)) {
      G.wGrupo("ISSQNtot", "W12");
      C(tcDe2, "W13", "vBC", 3, 15, 1, s.vBC, "Base de cálculo do ISSQN");
      C(tcDe2, "W14", "vISS", 3, 15, 1, s.vISS, "Total do ISSQN");
      C(tcDe2, "W15", "vPIS", 3, 15, 1, s.vPIS, "Total do PIS sobre serviços");
      C(tcDe2, "W16", "vCOFINS", 3, 15, 1, s.vCOFINS, "Total da COFINS sobre serviços");
      C(tcDe2, "W17", "vPISST", 3, 15, 1, s.vPISST, "Total do PIS ST sobre serviços");
      C(tcDe2, "W18", "vCOFINSST", 3, 15, 1, s.vCOFINSST, "Total da COFINS ST sobre serviços");
      G.wGrupo("/ISSQNtot");
    }
  }
  const TDescAcrEntr& d = t.DescAcrEntr;
  if (Positivo(d.vDescSubtot) || Positivo(d.vAcresSubtot)) {
    G.wGrupo("DescAcrEntr", "W19");
    C(tcDe2, "W20", "vDescSubtot", 3, 15, 0, d.vDescSubtot, "Desconto sobre o subtotal");
    C(tcDe2, "W21", "vAcresSubtot", 3, 15, 0, d.vAcresSubtot, "Acréscimo sobre o subtotal");
    G.wGrupo("/DescAcrEntr");
  }
  C(tcDe2, "W22", "vCFeLei12741", 3, 15, 1, t.vCFeLei12741, "Valor aproximado dos tributos do CF-e");
  G.wGrupo("/total");
}

void TCFeWEscrita::Pgto() {
  G.wGrupo("pgto", "WA01");
  if (N.Pagto.Count() > 10) AlertaMaximo("WA02", "MP", 10, "Meio de pagamento");
  for (int k = 0; k < N.Pagto.Count(); ++k) {
    const TMPCollectionItem& mp = *N.Pagto.Items(k);
    G.wGrupo("MP", "WA02");
    C(tcStr, "WA03", "cMP", 2, 2, 0, CodigoMPParaCodigo(mp.cMP), "Código do meio de pagamento");
    C(tcDe2, "WA04", "vMP", 3, 15, 1, mp.vMP, "Valor do meio de pagamento");
    C(tcInt, "WA05", "cAdmC", 3, 3, 0, mp.cAdmC, "Credenciadora do cartão");
    G.wGrupo("/MP");
  }
  Cc(tcDe2, "WA06", "vTroco", 3, 15, 1, N.Pagto.vTroco, "Valor do troco");
  G.wGrupo("/pgto");
}

void TCFeWEscrita::InfAdic() {
  const TInfAdic& a = N.InfAdic;
  if (TrimView(a.infCpl).empty() && a.obsFisco.Count() == 0) return;
  const std::size_t inicio = G.ArquivoFormatoXML().size();
  G.wGrupo("infAdic", "Z01");
  {
    // The complementary text keeps its runs of blanks (a receipt's layout).
    struct Restaurar {
      bool& opcao;
      bool antes;
      ~Restaurar() { opcao = antes; }
    } restaurar{G.Opcoes().RetirarEspacos, G.Opcoes().RetirarEspacos};
    G.Opcoes().RetirarEspacos = false;
    C(tcStr, "Z02", "infCpl", 1, 5000, 0, a.infCpl, "Informações complementares");
  }
  if (!App && V <= kVersao007) ObsFisco(a.obsFisco, "Z03", "Z04", "Z05");
  G.wGrupo("/infAdic");
  // Nothing written inside (a text that cleans to nothing, observations the
  // form leaves out): no group, which is what the text reads back as.
  const std::string_view grupo = std::string_view(G.ArquivoFormatoXML()).substr(inicio);
  if (std::count(grupo.begin(), grupo.end(), '<') == 2) G.SetArquivoFormatoXML(G.ArquivoFormatoXML().substr(0, inicio));
}

void TCFeWEscrita::ObsFisco(const TobsFiscoCollection& lista, std::string_view idMax, std::string_view idGrupo,
                            std::string_view idTexto) {
  if (lista.Count() > 10) AlertaMaximo(idMax, "obsFisco", 10, "Observações do fisco");
  for (int k = 0; k < lista.Count(); ++k) {
    const TobsFiscoCollectionItem& o = *lista.Items(k);
    const std::string campo = Trim(o.xCampo);
    if (TamanhoTexto(campo) > 20)
      G.wAlerta(idGrupo, "xCampo", "Campo da observação do fisco", "Tamanho maior que o máximo permitido");
    else if (campo.empty())
      G.wAlerta(idGrupo, "xCampo", "Campo da observação do fisco", "Nenhum valor informado");
    G.wGrupo("obsFisco xCampo=\"" + EscaparAtributo(campo) + "\"", idGrupo);
    C(tcStr, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Texto da observação do fisco");
    G.wGrupo("/obsFisco");
  }
}

void TCFeWEscrita::Assinatura() {
  TSignature& s = N.signature;
  const bool cheia = !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool vazia = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  bool gerar = false;
  switch (O.GerarTagAssinatura) {
    case taSempre: gerar = true; break;
    case taNunca: gerar = false; break;
    case taSomenteSeAssinada: gerar = cheia; break;
    case taSomenteParaNaoAssinada: gerar = vazia; break;
  }
  if (!gerar) return;
  s.URI = FiltrarDigitos(N.infCFe.ID);
  s.Gerador.Opcoes().IdentarXML = G.Opcoes().IdentarXML;
  s.GerarXML();
  G.wTexto(s.Gerador.ArquivoFormatoXML());
}

}  // namespace

TCFeW::TCFeW(TCFe& AOwner) : FCFe(AOwner), FGerador(std::make_unique<TGerador>()) {
  FGerador->FIgnorarTagNivel = "|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|";
}

TCFeW::~TCFeW() = default;

bool TCFeW::GerarXml(bool ApenasTagsAplicacao) {
  FApenasTagsAplicacao = ApenasTagsAplicacao;
  FGerador->LayoutArquivoTXT().Clear();
  FGerador->SetArquivoFormatoXML(std::string());
  FGerador->SetArquivoFormatoTXT("");
  TCFeWEscrita(FCFe, *FGerador, FOpcoes, ApenasTagsAplicacao).Documento();
  return FGerador->ListaDeAlertas().empty();
}

std::string TCFeW::ObterNomeArquivo() const { return FiltrarDigitos(FCFe.infCFe.ID) + "-cfe.xml"; }
