/*
 * Turns a receipt into a report and prints it or saves it as PDF or HTML. Each print method first
 * has the base class set the documents and layout, then calls Imprimir, which builds everything
 * from that state. MontarRelatorio and TituloRelatorio thus need a current document.
 */
#include "VURuSATExtratoFortes.h"

#include <QApplication>

#include <cmath>
#include <filesystem>

#include "RelatorioHTML.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "VURuChaveAcesso.h"
#include "VURuDFeReportFortes.h"
#include "VURuSATExtratoFortesFr.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

TVURuSATExtratoFortes::TVURuSATExtratoFortes(TComponent* AOwner) : TVURuSATExtratoReportClass(AOwner) {}

void TVURuSATExtratoFortes::ImprimirExtrato(VURuCFe::TCFe* ACFe) {
  TVURuSATExtratoReportClass::ImprimirExtrato(ACFe);
  Imprimir();
}

void TVURuSATExtratoFortes::ImprimirExtratoResumido(VURuCFe::TCFe* ACFe) {
  TVURuSATExtratoReportClass::ImprimirExtratoResumido(ACFe);
  Imprimir();
}

void TVURuSATExtratoFortes::ImprimirExtratoCancelamento(VURuCFe::TCFe* ACFe, VURuCFeCanc::TCFeCanc* ACFeCanc) {
  TVURuSATExtratoReportClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
  Imprimir();
}

// Gives "CFe-3515_0811_" and so on. It also names the file when NomeDocumento is blank, so the
// spaces between blocks become underscores.
std::string TVURuSATExtratoFortes::TituloRelatorio() const {
  const bool canc = LayOut() == lCancelamento;
  std::string chave = SepararChaveEmBlocos(canc ? CFeCanc()->infCFe.ID : CFe()->infCFe.ID);
  TrocarTodasOcorrencias(chave, " ", "_");
  return (canc ? "CFeCan-" : "CFe-") + chave;
}

TRelatorio TVURuSATExtratoFortes::MontarRelatorio() {
  TVURuSATExtratoFortesFr fr(*this);
  TRelatorio r = LayOut() == lCancelamento ? fr.rlCancelamento() : fr.rlVenda(LayOut() == lResumido);
  r.Nome = QString::fromStdString(TituloRelatorio());
  TDFeReportFortes::AjustarReport(r, *this);
  TDFeReportFortes::AjustarMargem(r, *this);
  // Custom paper as wide as the roll in whole millimetres (302 px give 80 mm,
  // 280 give 74); continuous paper is one page as long as the receipt.
  r.Papel = TPapel::Personalizado;
  r.LarguraPapel = std::round(LarguraBobina / kPixelsPorMm);
  r.AlturaPapel = FormularioContinuo ? 0 : 400;
  return r;
}

void TVURuSATExtratoFortes::Imprimir() {
  const TRelatorio r = MontarRelatorio();
  if (Filtro == fiNenhum) {
    // Widgets need a QApplication; under a plain QCoreApplication, or none, the cast gives null
    // and the report prints directly.
    if (MostraPreview && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      TfrmPreviewRelatorio preview(r);
      preview.exec();
    } else {
      ImprimeRelatorio(r);
    }
    return;
  }
  // Laid out first: a report that cannot be prepared writes no file and leaves
  // ArquivoPDF as it was.
  const std::vector<TPaginaRelatorio> paginas = PreparaRelatorio(r);
  const bool html = Filtro == fiHTML;
  std::string nome = Trim(NomeDocumento());
  if (nome.empty()) nome = TituloRelatorio();
  std::filesystem::path arquivo(nome);
  // A bare name goes under PathPDF(), while one with a directory keeps it. The extension is then
  // replaced, not appended: "recibo.v2" becomes "recibo.pdf".
  if (!arquivo.has_parent_path()) arquivo = std::filesystem::path(PathPDF() + nome);
  arquivo.replace_extension(html ? ".html" : ".pdf");
  const std::string destino = TDFeReportFortes::AjustarFiltroPDF(*this, arquivo.string());
  if (html)
    SalvaHTML(paginas, QString::fromStdString(destino), r.Nome);
  else
    SalvaPDF(paginas, QString::fromStdString(destino), r.Nome);
  // Set after saving, from the adjusted path, so it names the file actually written.
  FArquivoPDF = destino;
}
