/*
 * Drives the output of notes, events and number voiding: it picks what to print, has a layout
 * class build a TRelatorio, prepares the pages and sends them to the preview, the printer or a
 * PDF. Printing keeps the prepared pages in FUltimaImpressao, while the PDF methods keep the names
 * of the written files in FArquivoPDF. For a DANFE, a null note means all notes loaded in the
 * component; events and voiding always come from the component, and the note passed only
 * accompanies them.
 */
#include "VURuNFeDANFeRL.h"

#include <QApplication>

#include <filesystem>
#include <stdexcept>

#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "VURuDFeReportFortes.h"
#include "VURuDinheiro.h"
#include "VURuEnvEventoNFe.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRLPaisagem.h"
#include "VURuNFeDANFeRLRetrato.h"
#include "VURuNFeDANFeEventoRL.h"
#include "VURuNFeDANFeRLSimplificado.h"
#include "VURuNFeDAInutRL.h"
#include "VURuInutNFe.h"
#include "VURuNotasFiscais.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// What the PDF's document information says of the note: number, emission,
// recipient, and the total unless `comTotal` is off.
QString PalavrasChave(const TNFe& n, bool comTotal) {
  std::string k = "Número:" + FormatarFloatBrasil(n.Ide.nNF, "000,000,000") +
                  "; Data de emissão: " + FormatarDataBrasil(n.Ide.dEmi) + "; Destinatário: " + n.Dest.xNome +
                  "; CNPJ: " + n.Dest.CNPJCPF;
  // The voiding PDF is the one that leaves the total out.
  if (comTotal) k += "; Valor total: " + FormatarFloatBrasil(DoubleDeCurrency(n.Total.ICMSTot.vNF));
  return QString::fromStdString(k);
}

}  // namespace

// Any value other than Courier and Arial falls to Times New Roman, so a family name is always
// returned.
QString TFonteDANFE::Familia() const {
  switch (Nome) {
    case nfCourierNew: return QStringLiteral("Courier New");
    case nfArial: return QStringLiteral("Arial");
    default: return QStringLiteral("Times New Roman");
  }
}

TVURuNFeDANFeRL::TVURuNFeDANFeRL(TComponent* AOwner) : TVURuNFeDANFEClass(AOwner), FFonte(new TFonteDANFE(this)) {
  FFonte->Name = "Fonte";
}

TVURuNFeDANFeRL::~TVURuNFeDANFeRL() = default;

// Together with SetExibeEAN this keeps one rule: the portrait layout never has the EAN on. Going
// to portrait and back to landscape does not restore the option; it must be set again.
void TVURuNFeDANFeRL::SetTipoDANFE(TVURuTipoImpressao Value) {
  TVURuNFeDANFEClass::SetTipoDANFE(Value);
  if (Value == tiRetrato) FExibeEAN = false;
}

// The answer depends on the layout in force at this moment, so choose the layout first: a true
// given while in portrait is dropped, not remembered.
void TVURuNFeDANFeRL::SetExibeEAN(bool Value) { FExibeEAN = TipoDANFE == tiRetrato ? false : Value; }

// A given note is returned alone, without needing the component. Otherwise the pointers lead into
// the component's own collection, so they must not be kept after its notes change. The list is
// empty when nothing is loaded.
std::vector<TNFe*> TVURuNFeDANFeRL::NotasParaImprimir(TNFe* NFE) const {
  if (NFE) return {NFE};
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw EVURuNFeException("Componente VURuNFe não atribuído");
  std::vector<TNFe*> r;
  for (int i = 0; i < nfe->NotasFiscais().Count(); ++i) r.push_back(&nfe->NotasFiscais().Items(i).NFe());
  return r;
}

// Pairs each event of the component with its note. A note passed in goes with every event and its
// key is not compared; with null, the loaded notes are searched by key, and an event without a
// match keeps a null note, which the layout accepts. The component is required in both cases, as
// the events come from it.
std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>> TVURuNFeDANFeRL::EventosParaImprimir(TNFe* NFE) const {
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw EVURuNFeException("Componente VURuNFe não atribuído");
  const TInfEventoCollection& eventos = nfe->EventoNFe().Evento;
  const bool porChave = !NFE && nfe->NotasFiscais().Count() > 0;
  std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>> r;
  for (int i = 0; i < eventos.Count(); ++i) {
    TInfEventoCollectionItem* ev = eventos.Items(i);
    TNFe* nota = NFE;
    if (porChave) {
      const std::string chave = FiltrarDigitos(ev->InfEvento.chNFe);
      for (TNFe* n : NotasParaImprimir(nullptr))
        if (FiltrarDigitos(n->infNFe.ID) == chave) {
          nota = n;
          break;
        }
    }
    r.emplace_back(ev, nota);
  }
  return r;
}

// Without a document name, the file is called by the digits of the Id plus the suffix. A single
// document uses the given name unchanged. With several, the Id is put before the extension so they
// do not overwrite one another: "notas.pdf" and Id "NFe123" give "notas-123.pdf".
std::string TVURuNFeDANFeRL::NomeArquivoPDF(const std::string& AId, const std::string& ASufixo, bool AVarios) {
  const std::string pasta = CaminhoComBarra(PathPDF());
  if (Trim(NomeDocumento()).empty()) return pasta + FiltrarDigitos(AId) + ASufixo;
  if (!AVarios) return pasta + NomeDocumento();
  const std::filesystem::path p(NomeDocumento());
  return pasta + p.stem().string() + "-" + FiltrarDigitos(AId) + p.extension().string();
}

// Every type other than simplified and landscape is printed in portrait.
TRelatorio TVURuNFeDANFeRL::MontarRelatorio(TNFe& ANFe) {
  if (TipoDANFE == tiSimplificado) return TfrlDANFeRLSimplificado(*this, ANFe).Montar();
  if (TipoDANFE == tiPaisagem) return TfrlDANFeRLPaisagem(*this, ANFe).Montar();
  return TfrlDANFeRLRetrato(*this, ANFe).Montar();
}

// Prints all the notes as one chained job. The reports are all built before their addresses are
// taken, because a vector that grew later would leave those pointers dangling. Printer, copies,
// job name and options come from the first report.
void TVURuNFeDANFeRL::ImprimirDANFE(TNFe* NFE) {
  const std::vector<TNFe*> notas = NotasParaImprimir(NFE);
  // Guards the front() call below, which needs at least one report.
  if (notas.empty()) return;
  std::vector<TRelatorio> relatorios;
  relatorios.reserve(notas.size());
  for (TNFe* n : notas) relatorios.push_back(MontarRelatorio(*n));
  std::vector<const TRelatorio*> cadeia;
  for (const TRelatorio& r : relatorios) cadeia.push_back(&r);
  FUltimaImpressao = PreparaRelatorios(cadeia);
  const TRelatorio& primeiro = relatorios.front();
  // The preview is a window and needs a QApplication; under a plain QCoreApplication the job goes
  // straight to the printer even with the option on.
  if (MostraPreview && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    TfrmPreviewRelatorio preview(primeiro, FUltimaImpressao);
    preview.exec();
    return;
  }
  ImprimePaginas(FUltimaImpressao, primeiro.Impressora, primeiro.Copias, primeiro.Nome, primeiro.Opcoes);
}

void TVURuNFeDANFeRL::ImprimirDANFECancelado(TNFe* NFE) { TVURuDFeDANFeReport::ImprimirDANFECancelado(NFE); }

void TVURuNFeDANFeRL::ImprimirDANFEPDF(TNFe* NFE) {
  FArquivoPDF.clear();
  const std::vector<TNFe*> notas = NotasParaImprimir(NFE);
  std::string nomes;
  for (TNFe* n : notas) {
    const std::string arquivo =
        TDFeReportFortes::AjustarFiltroPDF(*this, NomeArquivoPDF(n->infNFe.ID, "-nfe.pdf", notas.size() > 1));
    TRelatorio r = MontarRelatorio(*n);
    const QString titulo = QString::fromStdString("DANFE - Nota fiscal nº " +
                                                  FormatarFloatBrasil(n->Ide.nNF, "000,000,000"));
    // The status window must live until SalvaPDF returns, since that call receives only a raw
    // pointer to it; the pointer is null when the option is off.
    const auto status = r.Opcoes.MostraStatus ? JanelaStatus(titulo) : nullptr;
    SalvaPDF(PreparaRelatorio(r), QString::fromStdString(arquivo), titulo, status.get(), PalavrasChave(*n, true));
    if (!nomes.empty()) nomes += "\r\n";
    nomes += arquivo;
    // Updated after each saved file, so if a later note fails, the property still lists those
    // already written, separated by line breaks.
    FArquivoPDF = nomes;
  }
}

TRelatorio TVURuNFeDANFeRL::MontarEvento(TInfEventoCollectionItem& AEvento, TNFe* ANFe) {
  return TfrlDANFeEventoRLRetrato(*this, AEvento, ANFe).Montar();
}

TRelatorio TVURuNFeDANFeRL::MontarInutilizacao(TNFe* ANFe, bool APDF) {
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw EVURuNFeException("Componente VURuNFe não atribuído");
  return TfrmNFeDAInutRLRetrato(*this, nfe->InutNFe(), ANFe).Montar(APDF);
}

// Does for one report what ImprimirDANFE does for a chain, preview included; a change to the
// choice between window and printer belongs in both.
void TVURuNFeDANFeRL::Imprimir(const TRelatorio& ARelatorio) {
  FUltimaImpressao = PreparaRelatorio(ARelatorio);
  if (MostraPreview && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    TfrmPreviewRelatorio preview(ARelatorio, FUltimaImpressao);
    preview.exec();
    return;
  }
  ImprimePaginas(FUltimaImpressao, ARelatorio.Impressora, ARelatorio.Copias, ARelatorio.Nome, ARelatorio.Opcoes);
}

QString TVURuNFeDANFeRL::NumeroNota(const TNFe& ANFe) {
  return QString::fromStdString(FormatarFloatBrasil(ANFe.Ide.nNF, "000,000,000"));
}

void TVURuNFeDANFeRL::ImprimirEVENTO(TNFe* NFE) {
  // One job per event, each with its note when there is one.
  for (auto& [evento, nota] : EventosParaImprimir(NFE)) Imprimir(MontarEvento(*evento, nota));
}

void TVURuNFeDANFeRL::ImprimirEVENTOPDF(TNFe* NFE) {
  FArquivoPDF.clear();
  const auto pares = EventosParaImprimir(NFE);
  std::string nomes;
  for (auto& [evento, nota] : pares) {
    // An event not written here has no Id yet: it is its type, key and sequence.
    const TInfEvento& ie = evento->InfEvento;
    // The sequence is padded to two digits, so sequence 1 ends the name in "01". This keeps two
    // events of the same type and note in separate files.
    const std::string id = !ie.id.empty() ? ie.id
                                          : ie.TipoEvento() + FiltrarDigitos(ie.chNFe) +
                                                CompletarEsquerda(std::to_string(ie.nSeqEvento), 2, U'0');
    const std::string arquivo =
        TDFeReportFortes::AjustarFiltroPDF(*this, NomeArquivoPDF(id, "-procEventoNFe.pdf", pares.size() > 1));
    const QString titulo = nota ? "Evento - Nota fiscal nº " + NumeroNota(*nota) : QString();
    SalvaPDF(PreparaRelatorio(MontarEvento(*evento, nota)), QString::fromStdString(arquivo), titulo, nullptr,
             nota ? PalavrasChave(*nota, true) : QString());
    if (!nomes.empty()) nomes += "\r\n";
    nomes += arquivo;
    FArquivoPDF = nomes;
  }
}

void TVURuNFeDANFeRL::ImprimirINUTILIZACAO(TNFe* NFE) { Imprimir(MontarInutilizacao(NFE)); }

void TVURuNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe* NFE) {
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw EVURuNFeException("Componente VURuNFe não atribuído");
  const TinutNFe& inut = nfe->InutNFe();
  // Takes the request's ID, or the one in the authority's answer when the request has none. There
  // is a single voiding, so a given document name is used as it is.
  const std::string id = !inut.ID.empty() ? inut.ID : inut.RetInutNFe.Id;
  // The name is told only once the file is written: a failure leaves none.
  FArquivoPDF.clear();
  const std::string arquivo = TDFeReportFortes::AjustarFiltroPDF(*this, NomeArquivoPDF(id, "-procInutNFe.pdf", false));
  const QString titulo = NFE ? "Inutilização - Nota fiscal nº " + NumeroNota(*NFE) : QString();
  SalvaPDF(PreparaRelatorio(MontarInutilizacao(NFE, true)), QString::fromStdString(arquivo), titulo, nullptr,
           NFE ? PalavrasChave(*NFE, false) : QString());
  FArquivoPDF = arquivo;
}
