// The spreadsheet export of uFuncoes: the rows of an open query into an XLSX
// workbook (libxlsxwriter).
#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QHash>
#include <QTime>

#include <xlsxwriter.h>

#include <memory>

#include "Funcao_DB.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"

namespace {

struct TColunaExportada {
  int campo;
  const TColunaPlanilha* descricao;  // nullptr: the field's name, no display format
};

// Decimals that a number display format shows ("#,##0.00" shows 2).
int CasasDoFormato(const QString& formato) {
  const QString secao = formato.section(u';', 0, 0);
  const int ponto = secao.indexOf(u'.');
  if (ponto < 0) return 0;
  int casas = 0;
  for (int i = ponto + 1; i < secao.size() && (secao[i] == u'0' || secao[i] == u'#'); ++i) ++casas;
  return casas;
}

using TWorkbook = std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)>;

// A Qt date format ("dd/MM/yyyy HH:mm:ss") as a spreadsheet number format: the
// month is "mm" there too (read as minutes after an hour), hours are "hh".
QString FormatoPlanilhaDeQt(QString f) {
  f.replace(QStringLiteral("MM"), QStringLiteral("mm"));
  f.replace(QStringLiteral("HH"), QStringLiteral("hh"));
  f.replace(QStringLiteral("AP"), QStringLiteral("AM/PM"));
  f.replace(QStringLiteral("ap"), QStringLiteral("AM/PM"));
  return f;
}

// A spreadsheet's date: days since 30 December 1899, the time of day as the
// fraction.
double SerialPlanilha(const QDate& d, const QTime& t = QTime(0, 0)) {
  return static_cast<double>(QDate(1899, 12, 30).daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

bool GravaPlanilha(TQuery& query, bool somenteVisiveis, const QString& arquivo,
                   const QList<TColunaPlanilha>& colunas) {
  std::vector<TColunaExportada> exportadas;
  for (int i = 0; i < query.FieldCount(); ++i) {
    const TColunaPlanilha* d = nullptr;
    for (const TColunaPlanilha& c : colunas)
      if (c.Nome.compare(query.FieldName(i), Qt::CaseInsensitive) == 0) d = &c;
    if (somenteVisiveis && d && !d->Visible) continue;
    exportadas.push_back({i, d});
  }
  if (exportadas.empty()) return false;

  const QByteArray caminho = arquivo.toUtf8();
  TWorkbook livro(workbook_new(caminho.constData()), lxw_workbook_free);
  if (!livro) throw Exception(("Erro ao criar a planilha " + arquivo).toStdString());
  lxw_worksheet* folha = workbook_add_worksheet(livro.get(), "Planilha 1");

  lxw_format* cabecalho = workbook_add_format(livro.get());
  format_set_font_name(cabecalho, "Tahoma");
  format_set_font_size(cabecalho, 10);
  format_set_bold(cabecalho);
  format_set_align(cabecalho, LXW_ALIGN_LEFT);
  lxw_format* dados = workbook_add_format(livro.get());
  format_set_font_name(dados, "Tahoma");
  format_set_font_size(dados, 10);
  // Number cells carry their display format as the cell's number format, so the
  // spreadsheet shows them as the list did and still reads them as numbers.
  QHash<QString, lxw_format*> numeros;
  auto formatoNumero = [&](const QString& mascara) {
    auto it = numeros.constFind(mascara);
    if (it != numeros.constEnd()) return *it;
    lxw_format* f = workbook_add_format(livro.get());
    format_set_font_name(f, "Tahoma");
    format_set_font_size(f, 10);
    format_set_num_format(f, mascara.toUtf8().constData());
    numeros.insert(mascara, f);
    return f;
  };

  for (size_t c = 0; c < exportadas.size(); ++c) {
    const TColunaExportada& e = exportadas[c];
    QString titulo = e.descricao ? e.descricao->DisplayLabel.trimmed() : QString();
    if (titulo.isEmpty()) titulo = query.FieldName(e.campo).trimmed();
    worksheet_write_string(folha, 0, static_cast<lxw_col_t>(c), titulo.toUtf8().constData(), cabecalho);
  }

  lxw_row_t linha = 1;
  for (query.First(); !query.Eof(); query.Next(), ++linha) {
    for (size_t c = 0; c < exportadas.size(); ++c) {
      const TColunaExportada& e = exportadas[c];
      const QVariant v = query.Fields(e.campo).Value();
      const lxw_col_t col = static_cast<lxw_col_t>(c);
      if (v.isNull()) {
        worksheet_write_blank(folha, linha, col, dados);
        continue;
      }
      QString texto;
      switch (v.metaType().id()) {
        // Dates are date cells, shown in the station's format, so the
        // spreadsheet sorts and sums them as dates.
        case QMetaType::QDate:
          worksheet_write_number(folha, linha, col, SerialPlanilha(v.toDate()),
                                 formatoNumero(FormatoPlanilhaDeQt(FormatoBR().FormatoData)));
          continue;
        case QMetaType::QDateTime: {
          const QDateTime d = v.toDateTime();
          worksheet_write_number(folha, linha, col, SerialPlanilha(d.date(), d.time()),
                                 formatoNumero(FormatoPlanilhaDeQt(FormatoBR().FormatoDataHora)));
          continue;
        }
        case QMetaType::QTime: texto = v.toTime().toString(QStringLiteral("HH:mm:ss")); break;
        case QMetaType::Bool: texto = v.toBool() ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO"); break;
        case QMetaType::Double:
        case QMetaType::Float: {
          const QString mascara = e.descricao ? e.descricao->DisplayFormat : QString();
          // The value as the display format (or "#0.000") rounds it.
          const int casas = mascara.isEmpty() ? 3 : CasasDoFormato(mascara);
          worksheet_write_number(folha, linha, col, ArredondaValor(casas, v.toDouble()),
                                 formatoNumero(mascara.isEmpty() ? QStringLiteral("0.000") : mascara));
          continue;
        }
        default: texto = v.toString(); break;
      }
      worksheet_write_string(folha, linha, col, texto.toUtf8().constData(), dados);
    }
  }

  const lxw_error erro = workbook_close(livro.release());  // closing frees it, written or not
  if (erro != LXW_NO_ERROR)
    throw Exception(("Erro ao gravar a planilha " + arquivo + ": " + QString::fromUtf8(lxw_strerror(erro)))
                        .toStdString());
  return true;
}

void ExportaPlanilha(TQuery& query, bool somenteVisiveis, const QList<TColunaPlanilha>& colunas) {
  query.First();
  if (query.Eof()) return;
  QFileDialog dialogo;
  dialogo.setObjectName(QStringLiteral("dlgSalvarPlanilha"));
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setFileMode(QFileDialog::AnyFile);
  dialogo.setNameFilter(QStringLiteral("MS Office OpenXML (*.xlsx)"));
  dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
  if (ExecutaModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
  GravaPlanilha(query, somenteVisiveis, dialogo.selectedFiles().constFirst(), colunas);
}
