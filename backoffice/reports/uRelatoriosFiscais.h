#pragma once
// The fiscal document reports of the selector: the CF-e, NFC-e and ECF
// documents recorded on the sales (issued or cancelled, with the products'
// totals per CSOSN) and the outgoing NF-e, each over a period. The selector
// runs them from its catalogue; the accountant's export writes them as PDF
// files through TfrmRelatorioVendas::GeraRelatorioCFe.

#include <QDate>
#include <QString>

#include <optional>

#include "Relatorio.h"
#include "uMontadorSQL.h"

class TRegrasRelatorioVendas;

struct TRelatorioFiscal {
  int indice;
  const char* tipo;   // the document kind ("NFe" for the outgoing notes)
  int situacao;       // sit_001 of the sale, or id_situacao of the note
  const char* titulo; // with %s for the kind; empty for the notes
};
// The fiscal report of the index; nullptr for an index of no fiscal report.
const TRelatorioFiscal* RelatorioFiscalDe(int indice);
bool RelatorioDeNotas(int indice);

// The documents of one kind on the sales: issued (1) or cancelled (2) in the
// period; and their products summed per CSOSN.
TMontadorSQL MontaSqlDocumentosVenda(int situacao, const QString& tipo_fiscal);
TMontadorSQL MontaSqlCsosn(int situacao, const QString& tipo_fiscal);
// The outgoing notes: authorised (15), cancelled (16) or, for any other index,
// of every status; of one customer (above 0) and of one CFOP ("0": every one).
TMontadorSQL MontaSqlNotasSaida(int indice, int cod_cliente, const QString& cfop_rep);

// The report over the period of regras.filtros; nothing when the period holds
// no document.
std::optional<TRelatorio> RelatorioFiscal(TRegrasRelatorioVendas& regras, int indice, const QString& tipo_fiscal,
                                          const QString& cfop_rep, int cod_cliente);

// The selector's catalogue entry of a fiscal report: its kind, the CFOP and the
// customer chosen in the window.
std::optional<TRelatorio> RelatorioFiscalSelecao(TRegrasRelatorioVendas& regras, int indice);
template <int Indice>
std::optional<TRelatorio> RelatorioFiscalCatalogo(TRegrasRelatorioVendas& regras) {
  return RelatorioFiscalSelecao(regras, Indice);
}
