/*
 * Prints one NFC-e note as a roll receipt, to a PDF, a preview window or the printer. The public
 * print methods first settle the note in FpNFe through DefinirNFe, then pass layout and
 * destination down to ImprimirInterno. That one has MontarRelatorio describe the pages and sends
 * the result on. MontarRelatorio also sets FTitulo, from which the PDF name is made, so it has to
 * run before the destination is handled.
 */
#include "VURuNFeDANFCeFortes.h"

#include <QApplication>

#include <filesystem>
#include <stdexcept>

#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "VURuDFeReportFortes.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFCeFortesFr.h"
#include "VURuNotasFiscais.h"
#include "VURuUtilTexto.h"

TVURuNFeDANFCeFortes::TVURuNFeDANFCeFortes(TComponent* AOwner) : TVURuNFeDANFCEClass(AOwner) {
  FonteLinhaItem.Familia = QStringLiteral("Lucida Console");
  FonteLinhaItem.Pontos = 7;
}

TVURuNFeDANFCeFortes::~TVURuNFeDANFCeFortes() = default;

// A given note wins and the component is not consulted. Without one, a missing or different
// component fails the cast and throws, and an empty list throws before Items(0) is touched. Only
// the pointer is kept, so the note must outlive the print.
void TVURuNFeDANFCeFortes::DefinirNFe(TNFe* NFE) {
  if (NFE) {
    FpNFe = NFE;
    return;
  }
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw std::runtime_error("Componente VURuNFe não atribuído");
  if (nfe->NotasFiscais().Count() == 0) throw EVURuNFeException("Nenhuma NFC-e para imprimir");
  FpNFe = &nfe->NotasFiscais().Items(0).NFe();
}

void TVURuNFeDANFCeFortes::ImprimirDANFE(TNFe* NFE) {
  DefinirNFe(NFE);
  ImprimirVenda(false, fiNenhum);
}

void TVURuNFeDANFCeFortes::ImprimirDANFECancelado(TNFe* NFE) {
  DefinirNFe(NFE);
  ImprimirCancelamento(true, fiNenhum);
}

void TVURuNFeDANFCeFortes::ImprimirDANFEResumido(TNFe* NFE) {
  DefinirNFe(NFE);
  ImprimirVenda(true, fiNenhum);
}

void TVURuNFeDANFCeFortes::ImprimirDANFEPDF(TNFe* NFE) {
  DefinirNFe(NFE);
  ImprimirVenda(false, fiPDF);
}

void TVURuNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe* NFE) {
  DefinirNFe(NFE);
  ImprimirVenda(true, fiPDF);
}

void TVURuNFeDANFCeFortes::ImprimirEVENTO(TNFe* NFE) { ImprimirDANFECancelado(NFE); }

void TVURuNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe* NFE) {
  DefinirNFe(NFE);
  ImprimirCancelamento(true, fiPDF);
}

void TVURuNFeDANFCeFortes::ImprimirVenda(bool Resumido, TVURuNFeDANFCeFiltro AFiltro) {
  ImprimirInterno(false, Resumido, AFiltro);
}

// Resumido changes nothing on paper here, since rlCancelamento takes no such flag.
void TVURuNFeDANFCeFortes::ImprimirCancelamento(bool Resumido, TVURuNFeDANFCeFiltro AFiltro) {
  ImprimirInterno(true, Resumido, AFiltro);
}

TRelatorio TVURuNFeDANFCeFortes::MontarRelatorio(TNFe& ANFe, bool Cancelamento, bool Resumido) {
  TVURuNFeDANFCeFortesFr fr(*this, ANFe);
  TRelatorio r = Cancelamento ? fr.rlCancelamento() : fr.rlVenda(Resumido || !ImprimeItens);

  TDFeReportFortes::AjustarReport(r, *this);
  TDFeReportFortes::AjustarMargem(r, *this);
  // A blank document name falls back to the digits of the note's ID, ending in "-nfe.xml" or
  // "-cancelado-nfe.xml".
  FTitulo = NomeDocumento();
  if (Trim(FTitulo).empty())
    FTitulo = FiltrarDigitos(ANFe.infNFe.ID) + (Cancelamento ? "-cancelado" : "") + "-nfe.xml";
  r.Nome = QString::fromStdString(FTitulo);
  // Custom paper as wide as the roll, in whole mm (302 px give 80 mm); a
  // continuous form is one page as long as the receipt, otherwise a sheet of
  // 400 mm continues on the next.
  r.Papel = TPapel::Personalizado;
  r.LarguraPapel = std::round(LarguraBobina / kPixelsPorMm);
  r.AlturaPapel = FormularioContinuo ? 0 : 400;
  return r;
}

void TVURuNFeDANFCeFortes::ImprimirInterno(bool Cancelamento, bool Resumido, TVURuNFeDANFCeFiltro AFiltro) {
  const TRelatorio r = MontarRelatorio(*FpNFe, Cancelamento, Resumido);
  if (AFiltro == fiPDF) {
    const std::vector<TPaginaRelatorio> paginas = PreparaRelatorio(r);
    // The PDF folder is made as the A4 printouts make theirs: the default one
    // beside the program does not exist before the first PDF.
    const std::string arquivo = TDFeReportFortes::AjustarFiltroPDF(
        *this, CaminhoComBarra(PathPDF()) + std::filesystem::path(FTitulo).replace_extension(".pdf").string());
    SalvaPDF(paginas, QString::fromStdString(arquivo), r.Nome);
    // Set after SalvaPDF returns, so an exception there leaves the previous path.
    FArquivoPDF = arquivo;
    return;
  }
  // A window needs a QApplication; under a plain QCoreApplication, or none, the cast gives null
  // and the report goes straight to the printer.
  if (MostraPreview && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    TfrmPreviewRelatorio preview(r);
    preview.exec();
    return;
  }
  ImprimeRelatorio(r);
}
