#include "VURuCFeCancW.h"

#include <cstdint>
#include <string_view>

#include "VURuCFeCanc.h"
#include "VURuCodigosFiscais.h"
#include "VURuGerador.h"
#include "VURuUtilTexto.h"

namespace VURuCFeCanc {
namespace {

// Layout versions as the model keeps them (ten-thousandths), compared as integers.
constexpr std::int64_t kCancVersao007 = 700;
constexpr std::int64_t kCancVersao008 = 800;

// A version with two decimals and "." (0.07 gives "0.07"), rounded half away
// from zero from the four places the model keeps.
std::string CancVersaoTexto(Currency v) {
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

// Attribute values are escaped as element text is, so a quote or a "<" in a key
// or a field name cannot end the attribute or open a tag.
std::string CancEscaparAtributo(std::string_view s) {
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
class TCFeCancEscrita {
 public:
  TCFeCancEscrita(TCFeCanc& canc, TGerador& g, const VURuCFeCancW::TGeradorOpcoes& o, bool aplicacao)
      : N(canc), G(g), O(o), Full(!aplicacao), V(canc.infCFe.versao.raw) {}

  void Documento();

 private:
  void C(TVURuTipoCampo t, std::string_view id, std::string_view tag, int min, int max, int oc,
         const TValorCampoRef& v, std::string_view desc) {
    G.wCampo(t, id, tag, std::int16_t(min), std::int16_t(max), std::int16_t(oc), v, desc);
  }
  void Ide();
  void Emit();
  void InfAdic();
  void Assinatura();

  TCFeCanc& N;
  TGerador& G;
  const VURuCFeCancW::TGeradorOpcoes& O;
  const bool Full;
  const std::int64_t V;  // infCFe.versao in ten-thousandths
};

void TCFeCancEscrita::Documento() {
  // An attribute cannot carry a control character: the document would not be XML.
  if (TemCaractereControle(N.infCFe.ID) || TemCaractereControle(N.infCFe.chCanc))
    throw EConvertError("Chave do cancelamento com caractere de controle");
  G.wTexto("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  if (G.Opcoes().IdentarXML) G.wTexto("\r\n");
  G.wGrupo("CFeCanc");
  std::string abertura = "infCFe";
  if (Full) {
    abertura += " versao=\"" + CancVersaoTexto(N.infCFe.versao) + "\"";
    abertura += " Id=\"" + CancEscaparAtributo(N.infCFe.ID) + "\"";
  }
  abertura += " chCanc=\"" + CancEscaparAtributo(N.infCFe.chCanc) + "\"";
  G.wGrupo(abertura, "A01");
  if (Full) {
    // Layout sizes of the compact forms: eight digits of date, six of time.
    C(tcDatCFe, "A07", "dEmi", 8, 8, 0, TValorCampoRef::DataHora(N.infCFe.dEmi()), "Data de emissão");
    C(tcHorCFe, "A08", "hEmi", 6, 6, 0, TValorCampoRef::DataHora(N.infCFe.hEmi()), "Hora de emissão");
  }
  Ide();
  Emit();

  G.wGrupo("dest", "E01");
  if (Full || V < kCancVersao007) G.wCampoCNPJCPF("E02", "E03", N.Dest.CNPJCPF, false);
  G.wGrupo("/dest");

  G.wGrupo("total", "W01");
  if (Full) C(tcDe2, "W11", "vCFe", 1, 15, 1, N.Total.vCFe, "Valor total do CF-e");
  G.wGrupo("/total");

  InfAdic();
  G.wGrupo("/infCFe");
  Assinatura();
  G.wGrupo("/CFeCanc");
}

void TCFeCancEscrita::Ide() {
  const Tide& i = N.ide;
  G.wGrupo("ide", "B01");
  if (Full) {
    C(tcInt, "B02", "cUF", 2, 2, 1, i.cUF, "Código do UF (Unidade da Federação)");
    if (!CodigoUFValido(i.cUF))
      G.wAlerta("B02", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
    C(tcStr, "B03", "cNF", 6, 6, 1, InteiroParaTextoComZeros(i.cNF, 6), "Código numérico");
    C(tcInt, "B04", "mod", 2, 2, 1, i.modelo, "Modelo do documento fiscal");
    C(tcInt, "B05", "nserieSAT", 9, 9, 1, i.nserieSAT, "Número de série do equipamento SAT");
    C(tcInt, "B06", "nCFe", 6, 6, 1, i.nCFe, "Número do cupom fiscal eletrônico");
    C(tcDatCFe, "B07", "dEmi", 8, 8, 1, TValorCampoRef::DataHora(i.dEmi()), "Data de emissão");
    C(tcHorCFe, "B08", "hEmi", 6, 6, 0, TValorCampoRef::DataHora(i.hEmi()), "Hora de emissão");
    C(tcInt, "B09", "cDV", 1, 1, 1, i.cDV, "Dígito verificador da chave de acesso");
  }
  G.wCampoCNPJCPF("B10", "B10", i.CNPJ);
  C(tcStr, "B11", "signAC", 344, 344, 1, i.signAC, "Assinatura do aplicativo comercial");
  if (Full) C(tcStr, "B12", "assinaturaQRCODE", 441, 441, 1, i.assinaturaQRCODE, "Assinatura do QR Code");
  C(tcInt, "B13", "numeroCaixa", 3, 3, 1, i.numeroCaixa, "Número do caixa");
  G.wGrupo("/ide");
}

void TCFeCancEscrita::Emit() {
  G.wGrupo("emit", "C01");
  if (Full) {
    const TEmit& e = N.Emit;
    const TenderEmit& a = e.EnderEmit;
    G.wCampoCNPJCPF("C02", "C02", e.CNPJ);
    C(tcStr, "C03", "xNome", 1, 60, 1, e.xNome, "Nome ou razão social do emitente");
    C(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia do emitente");
    G.wGrupo("enderEmit", "C05");
    C(tcStr, "C06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro do emitente");
    C(tcStr, "C07", "nro", 1, 60, 1, AjustarNumeroEndereco(O.AjustarTagNro, a.nro), "Número do endereço do emitente");
    C(tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento do emitente");
    C(tcStr, "C09", "xBairro", 2, 60, 1, a.xBairro, "Bairro do emitente");
    C(tcStr, "C10", "xMun", 2, 60, 1, a.xMun, "Município do emitente");
    C(tcInt, "C11", "CEP", 8, 8, 1, a.CEP, "CEP do emitente");
    G.wGrupo("/enderEmit");
    // The padding to 12 only silences the minimum size of a short registration:
    // the cleaning of the element text trims it off again.
    std::string ie = Trim(FiltrarDigitos(e.IE));
    if (TamanhoTexto(ie) < 12) ie = CompletarDireita(ie, 12);
    C(tcStrOrig, "C12", "IE", 2, 14, 1, ie, "Inscrição estadual do emitente");
    C(tcStr, "C13", "IM", 1, 15, 0, e.IM, "Inscrição municipal do emitente");
  }
  G.wGrupo("/emit");
}

void TCFeCancEscrita::InfAdic() {
  const TobsFiscoCollection& lista = N.InfAdic.obsFisco;
  // The application form carries no observation: no group, rather than an
  // empty one that reads back as none.
  if (lista.Count() == 0 || !Full) return;
  G.wGrupo("infAdic", "Z01");
  if (Full) {
    if (lista.Count() > 10)
      G.wAlerta("Z03", "obsFisco", "Observações de interesse do fisco",
                "Número de ocorrências maior que o máximo permitido - Máximo 10");
    const std::string_view idGrupo = V >= kCancVersao008 ? "ZA02" : "Z04";
    for (int k = 0; k < lista.Count(); ++k) {
      const TobsFiscoCollectionItem& o = *lista.Items(k);
      const std::string campo = Trim(o.xCampo);
      if (TamanhoTexto(campo) > 20)
        G.wAlerta("Z04", "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
      else if (campo.empty())
        G.wAlerta("Z04", "xCampo", "Identificação do Campo", "Nenhum valor informado");
      G.wGrupo("obsFisco xCampo=\"" + CancEscaparAtributo(campo) + "\"", idGrupo);
      C(tcStr, "Z05", "xTexto", 1, 60, 1, o.xTexto, "Texto da observação");
      G.wGrupo("/obsFisco");
    }
  }
  G.wGrupo("/infAdic");
}

void TCFeCancEscrita::Assinatura() {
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
}  // namespace VURuCFeCanc

TCFeCancW::TCFeCancW(VURuCFeCanc::TCFeCanc& AOwner) : FCFeCanc(AOwner), FGerador(std::make_unique<TGerador>()) {
  FGerador->FIgnorarTagNivel = "|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|";
}

TCFeCancW::~TCFeCancW() = default;

bool TCFeCancW::GerarXml(bool ApenasTagsAplicacao) {
  FGerador->LayoutArquivoTXT().Clear();
  FGerador->SetArquivoFormatoXML(std::string());
  FGerador->SetArquivoFormatoTXT("");
  // A writer used again judges each document by its own alerts only.
  FGerador->ListaDeAlertas().clear();
  VURuCFeCanc::TCFeCancEscrita(FCFeCanc, *FGerador, FOpcoes, ApenasTagsAplicacao).Documento();
  return FGerador->ListaDeAlertas().empty();
}

std::string TCFeCancW::ObterNomeArquivo() const { return FiltrarDigitos(FCFeCanc.infCFe.ID) + "-can-cfe.xml"; }
