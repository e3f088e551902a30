/*
 * Runs a search window over one caller-supplied select. The statement is kept as a list of pieces:
 * the select, the fixed where, and a third slot that starts as the row limit and that each search
 * overwrites with its condition. The constructor opens the unfiltered listing and fills the field
 * combo; btPesquisarClick reopens the query, and both then refresh the field names and the grid's
 * columns. Columns are identified throughout by their index in the result.
 */
#include "ufrmModeloConsultaTabelaUnica.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Mensagens.h"
#include "uConsultaSQL.h"
#include "uFormatoBR.h"

TfrmModeloConsultaTabelaUnica::TfrmModeloConsultaTabelaUnica(
    QWidget* sender, const QString& sql_consulta, const QList<int>& campos_visiveis_grid,
    const QList<int>& campos_filtro_, const QStringList& descricao_campos,
    int indice_padrao_filtro, const QString& filtro_where, int largura_janela, int altura_janela)
    : TfrmModeloConsulta(sender),
      sql(sql_consulta),
      filtro(filtro_where),
      campos_visiveis(campos_visiveis_grid),
      campos_filtro(campos_filtro_),
      caption_campos(descricao_campos) {
  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  MontaConsulta();
  // colunasBusca_ grows in step with the combo, so a combo index leads to a result column: visible
  // {0, 2, 3} with filterable {2, 3} gives entries for columns 2 and 3, and entry 1 searches
  // column 3. A missing caption still adds an entry, which keeps the two aligned.
  for (int i = 0; i < campos_visiveis.size(); ++i) {
    if (!campos_filtro.contains(campos_visiveis[i])) continue;
    cbCampoFiltro->addItem(i < caption_campos.size() ? caption_campos[i] : QString());
    colunasBusca_ << campos_visiveis[i];
  }
  cbCampoFiltro->setCurrentIndex(indice_padrao_filtro);
  resize(largura_janela > 500 ? largura_janela : width(),
         altura_janela > 280 ? altura_janela : height());
}

void TfrmModeloConsultaTabelaUnica::MontaConsulta() {
  qrConsulta->Close();
  qrConsulta->Params.clear();
  // Without a filter the where is still written, because a search appends a condition that begins
  // with "and".
  qrConsulta->SQL = {sql, filtro.trimmed().isEmpty() ? QStringLiteral("where true")
                                                     : QStringLiteral("where ") + filtro,
                     QStringLiteral(" limit 10000 ")};
  i_where = 2;
  qrConsulta->Open();
  qrConsultaAfterOpen();
  if (f_exec1) {
    cxGrid1->setModel(qrConsulta);
    f_exec1 = false;
  }
  AtualizaCaptionsColunas();
}

void TfrmModeloConsultaTabelaUnica::qrConsultaAfterOpen() {
  nomesdb_campos.clear();
  for (int i = 0; i < campos_visiveis.size(); ++i)
    nomesdb_campos << qrConsulta->FieldName(campos_visiveis[i]);
}

void TfrmModeloConsultaTabelaUnica::AtualizaCaptionsColunas() {
  const bool comCaptions = caption_campos.size() == campos_visiveis.size();
  for (int c = 0; c < qrConsulta->FieldCount(); ++c) cxGrid1->setColumnHidden(c, true);
  // Shown in the visible order: the grid moves each column to its place.
  QHeaderView* h = cxGrid1->horizontalHeader();
  for (int i = 0; i < campos_visiveis.size(); ++i) {
    const int c = campos_visiveis[i];
    if (c < 0 || c >= qrConsulta->FieldCount()) continue;
    cxGrid1->setColumnHidden(c, false);
    if (comCaptions) qrConsulta->setHeaderData(c, Qt::Horizontal, caption_campos[i]);
    // moveSection takes on-screen positions, which earlier moves have shifted, hence visualIndex.
    // With visible {3, 0} of four columns, column 3 goes from place 3 to 0, which pushes column 0
    // to place 1, where it belongs.
    h->moveSection(h->visualIndex(c), i);
  }
  if (!campos_visiveis.isEmpty()) {
    cxGrid1->resizeColumnToContents(campos_visiveis.first());
    cxGrid1->resizeColumnToContents(campos_visiveis.last());
  }
}

void TfrmModeloConsultaTabelaUnica::btPesquisarClick() {
  const int k = cbCampoFiltro->currentIndex();
  if (k < 0 || k >= colunasBusca_.size()) return;
  const int coluna = colunasBusca_[k];
  // The name comes from the result itself: never from what the user typed.
  const QString nome = qrConsulta->FieldName(coluna);
  const QString termo = edBusca->text();
  QString condicao;
  switch (qrConsulta->Tipo(coluna)) {
    case TConsultaSQL::TipoCampo::Numerico: {
      const auto numero = FormatoBR().LeNumero(termo);
      if (!numero) {
        edBusca->setFocus();
        Abort();
      }
      // numeric, so that 12,5 on an integer column matches nothing rather than 13.
      condicao = QStringLiteral(" and ") + nome + QStringLiteral("= cast(:numero as numeric) ");
      qrConsulta->Params.insert(QStringLiteral("numero"), *numero);
      break;
    }
    // "ab" is bound as %ab% and matches anywhere in the field; an empty term becomes %%, which
    // matches every non-null value.
    case TConsultaSQL::TipoCampo::Texto:
      condicao = QStringLiteral(" and upper(") + nome + QStringLiteral(") like upper(:busca) ");
      qrConsulta->Params.insert(QStringLiteral("busca"), QString(u'%' + termo + u'%'));
      break;
    case TConsultaSQL::TipoCampo::Outro:
      condicao = QStringLiteral(" and ") + nome + QStringLiteral(" = :busca ");
      qrConsulta->Params.insert(QStringLiteral("busca"), termo);
      break;
  }
  qrConsulta->Close();
  // The first search replaces the limit, later ones the previous condition, so conditions do not
  // pile up.
  if (i_where < qrConsulta->SQL.size())
    qrConsulta->SQL[i_where] = condicao;
  else
    qrConsulta->SQL << condicao;
  qrConsulta->Open();
  qrConsultaAfterOpen();
  AtualizaCaptionsColunas();
  // Focus on the first row lets the next Enter open it (keyPressEvent); an empty result returns to
  // the term.
  if (qrConsulta->TemRegistros()) {
    cxGrid1->setFocus();
    cxGrid1->selectRow(0);
  } else {
    edBusca->setFocus();
  }
}

void TfrmModeloConsultaTabelaUnica::showEvent(QShowEvent* e) {
  TfrmModeloConsulta::showEvent(e);
  FormShow();
}

void TfrmModeloConsultaTabelaUnica::FormShow() { edBusca->setFocus(); }

// Enter never reaches the base handler, even on an empty grid, where it does nothing.
void TfrmModeloConsultaTabelaUnica::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (IsGridFocused()) {
      if (qrConsulta->TemRegistros()) btAbrirRegistro->click();
    } else if (focusWidget() == edBusca) {
      btPesquisar->click();
    } else {
      focusNextChild();
    }
    return;
  }
  TfrmModeloConsulta::keyPressEvent(e);
}
