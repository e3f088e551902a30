// The selector's fiscal document reports run over a given period, for the
// selector itself and for the accountant's export, which keeps it hidden.
#include <QDir>
#include <QFileInfo>

#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "uFuncoes.h"
#include "uRelatorioVendas.h"
#include "uRelatoriosFiscais.h"

bool TfrmRelatorioVendas::GeraRelatorioCFe(int indice_rel, QDate data_inicial, QDate data_final,
                                           const QString& tipo_fiscal, bool exporta_pdf, const QString& caminho_pdf,
                                           const QString& cfop_rep) {
  TRegrasRelatorioVendas r = regras;
  r.filtros.inicio = data_inicial;
  r.filtros.fim = data_final;
  std::optional<TRelatorio> relatorio = RelatorioFiscal(r, indice_rel, tipo_fiscal, cfop_rep, cod_cliente);
  if (!relatorio) return false;
  const TAndamentoRelatorio andamento = Andamento();
  if (exporta_pdf) {
    ForcaDiretorio(QFileInfo(caminho_pdf).absolutePath());
    // Written beside and renamed at the end: an older file of the name stays
    // whole until then, and is replaced without a question.
    SalvaRelatorioPDF(*relatorio, caminho_pdf, &andamento);
    return true;
  }
  std::vector<TPaginaRelatorio> paginas = PreparaRelatorio(*relatorio, &andamento);
  TfrmPreviewRelatorio previa(*relatorio, std::move(paginas), this);
  previa.Andamento = andamento;
  ExecutaModal(previa);
  return true;
}
