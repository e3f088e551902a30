/*
 * Provides the shared part of DANFE printing: a link to the TVURuNFe component, the folder for
 * PDFs, and the rules that turn a note's values into printed text. The print operations only raise
 * an error here, except the cancelled one, which sets a flag around ImprimirDANFE. Most text
 * methods depend on the report's options and return strings meant to be joined, with separators
 * already in place and an empty string where there is nothing to print. The link is kept on both
 * sides, and free notification clears it when the component goes first.
 */
#include "VURuDFeDANFeReport.h"

#include <algorithm>

#include "VURuDFeUtil.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The search resumes behind the inserted text, so a replacement that contains `de` is not replaced
// again. `de` must not be empty, as an empty text is found at every position and the loop would
// not end.
std::string TrocarTodos(std::string s, const std::string& de, const std::string& para) {
  for (std::size_t i = 0; (i = s.find(de, i)) != std::string::npos; i += para.size()) s.replace(i, de.size(), para);
  return s;
}

}  // namespace

TVURuDFeDANFeReport::~TVURuDFeDANFeReport() {
  // While still of this class, so the component sees which link goes.
  AvisarLiberacao();
}

void TVURuDFeDANFeReport::NaoImplementado(const std::string& Operacao) const {
  throw EVURuNFeException(Operacao + " não implementado em: " + ClassName());
}

void TVURuDFeDANFeReport::ImprimirDANFE(TNFe*) { NaoImplementado("ImprimirDANFE"); }
// Cancelada is true only while ImprimirDANFE runs. Both ways out reset it, since a flag left on
// after an exception would mark the next, valid note as cancelled.
void TVURuDFeDANFeReport::ImprimirDANFECancelado(TNFe* NFE) {
  Cancelada = true;
  try {
    ImprimirDANFE(NFE);
  } catch (...) {
    Cancelada = false;
    throw;
  }
  Cancelada = false;
}
void TVURuDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TVURuDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TVURuDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TVURuDFeDANFeReport::ImprimirEVENTO(TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TVURuDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TVURuDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TVURuDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }

void TVURuDFeDANFeReport::SetVURuNFe(TComponent* Value) {
  if (Value == FVURuNFe) return;
  TVURuNFe* novo = nullptr;
  if (Value) {
    // The type is checked before anything changes, so a wrong component raises the error and
    // leaves the old link working.
    novo = dynamic_cast<TVURuNFe*>(Value);
    if (!novo) throw EVURuNFeException("VURuDANFE.NFE deve ser do tipo TVURuNFe");
  }
  TComponent* antigo = FVURuNFe;
  if (antigo) antigo->RemoveFreeNotification(this);
  // Assigned before either component is told. Should SetDANFE call back with the same value, the
  // test at the top returns at once and the two setters do not chase each other.
  FVURuNFe = Value;
  if (auto* a = dynamic_cast<TVURuNFe*>(antigo); a && a->DANFE() == this) a->SetDANFE(nullptr);
  if (novo) {
    novo->FreeNotification(this);
    if (novo->DANFE() != this) novo->SetDANFE(this);
  }
}

// Only the first loaded note decides date, issuer and model. Without a component or a note, the
// folder comes back unchanged.
std::string TVURuDFeDANFeReport::ComporPastaPDF(const std::string& APasta) {
  auto* nfe = dynamic_cast<TVURuNFe*>(FVURuNFe);
  if (!nfe || nfe->NotasFiscais().Count() == 0) return APasta;
  const TNFe& n = nfe->NotasFiscais().Items(0).NFe();
  TArquivosConfNFe& arq = nfe->Configuracoes().Arquivos();
  const TDateTime data = arq.EmissaoPathNFe ? n.Ide.dEmi : Now();
  std::string literal;
  // Model 55 gives "NFe", 65 gives "NFCe", an unset model (0) takes the component's own name, and
  // any other number leaves the literal empty.
  if (arq.AdicionarLiteral)
    literal = n.Ide.modelo == 55 ? "NFe" : n.Ide.modelo == 65 ? "NFCe" : n.Ide.modelo == 0 ? nfe->GetNomeModeloDFe() : "";
  return arq.GetPath(APasta, literal, n.Emit.CNPJCPF, n.Emit.IE, data, literal);
}

// ---- Text rules ----

std::string TVURuDFeDANFeReport::SeparadorDetalhamentos() { return QuebraLinhaEmDetalhamentos ? "\r\n" : " - "; }

// "SEM GTIN" is what a note carries for a product without a barcode, so it falls back to the
// product code just as an empty EAN does.
std::string TVURuDFeDANFeReport::ManterCodigo(const std::string& scEAN, const std::string& scProd) {
  const std::string ean = Trim(scEAN);
  if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(scProd);
}

std::string TVURuDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant) {
  return ImprimeNomeFantasia && !sXFant.empty() ? sXFant : sXNome;
}

std::string TVURuDFeDANFeReport::ManterUnidades(const std::string& sUCom, const std::string& sUTrib) {
  std::string r = Trim(sUCom);
  const std::string trib = Trim(sUTrib);
  if (!trib.empty()) r += "\r\n" + trib;
  return r;
}

std::string TVURuDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) {
  std::string r = FormatarQuantidade(dQCom, true);
  // The second line depends on the amount being positive, while ManterUnidades goes by the unit's
  // text; the columns line up when both are filled.
  if (dQTrib > 0) r += "\r\n" + FormatarQuantidade(dQTrib, true);
  return r;
}

std::string TVURuDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) {
  std::string r = FormatarValorUnitario(dVCom);
  if (dVTrib > 0) r += "\r\n" + FormatarValorUnitario(dVTrib);
  return r;
}

std::string TVURuDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) {
  const std::string& fisco = ANFe.InfAdic.infAdFisco;
  if (fisco.empty()) return "";
  // The separator is added only when complementary text follows: "A" becomes "A; ", while "A;"
  // stays as it is.
  if (!ANFe.InfAdic.infCpl.empty() && fisco.back() != ';') return fisco + "; ";
  return fisco;
}

std::string TVURuDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) {
  if (sCNPJCPF.empty()) return "";
  // Told apart by length alone, so the number must come without its mask: a masked CPF also has 14
  // characters and would be labelled CNPJ.
  return (sCNPJCPF.size() == 14 ? " CNPJ: " : " CPF: ") + AplicarMascaraCNPJouCPF(sCNPJCPF);
}

std::string TVURuDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) {
  if (ExibeInforAdicProduto != infDescricao || inItem < 0 || inItem >= aNFE.Det.Count()) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string r = TrocarTodos(Trim(aNFE.Det.Items(inItem)->infAdProd), ";", sep);
  // Starts with the separator so it can be appended straight to the product name: with " - ",
  // "lote 1;val 2" gives " - lote 1 - val 2". Empty text gets no separator.
  return r.empty() ? r : sep + r;
}

std::string TVURuDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) { return ANFe.InfAdic.infCpl; }

namespace {

// Two entries give "A: x;B: y; ". The closing "; " lets the next block of text follow directly.
template <class Lista>
std::string Observacoes(const Lista& l) {
  if (l.Count() == 0) return "";
  std::string r;
  for (int i = 0; i < l.Count(); ++i) {
    if (i > 0) r += ";";
    r += l.Items(i)->xCampo + ": " + l.Items(i)->xTexto;
  }
  return r + "; ";
}

}  // namespace

std::string TVURuDFeDANFeReport::ManterInfContr(const TNFe& ANFe) {
  return ImprimeInfContr ? Observacoes(ANFe.InfAdic.obsCont) : "";
}

std::string TVURuDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) { return Observacoes(ANFe.InfAdic.obsFisco); }

std::string TVURuDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) {
  const auto& l = ANFe.InfAdic.procRef;
  if (l.Count() == 0) return "";
  std::string r;
  for (int i = 0; i < l.Count(); ++i) {
    if (i > 0) r += ";";
    r += "PROCESSO OU ATO CONCESSÓRIO Nº: " + l.Items(i)->nProc + " - ORIGEM: " +
         IndicadorProcessoParaDescricao(l.Items(i)->indProc);
  }
  return r + "; ";
}

std::string TVURuDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) {
  return FormatarFloatBrasil(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd, ",0.00");
}

std::string TVURuDFeDANFeReport::ManterCst(TVURuCRT dCRT, TVURuCSOSNIcms dCSOSN, TVURuCSTIcms dCST) {
  return dCRT == crtSimplesNacional ? CSOSNIcmsParaCodigo(dCSOSN) : CSTIcmsParaCodigo(dCST);
}

std::string TVURuDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) {
  // With the option off, a formatted zero is returned and not an empty text.
  return FormatarFloatBrasil(ExibeTotalTributosItem ? dvTotTrib : 0, ",0.00");
}

std::string TVURuDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) {
  if (inItem < 0 || inItem >= aNFE.Det.Count()) return "";
  return aNFE.Det.Items(inItem)->Prod.xProd + ManterinfAdProd(aNFE, inItem);
}

void TVURuDFeDANFeReport::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  // Only forgets the pointer; nothing is called on the component, which is already being
  // destroyed. This relies on the FreeNotification made in SetVURuNFe.
  if (Operation == opRemove && AComponent == FVURuNFe) FVURuNFe = nullptr;
}
