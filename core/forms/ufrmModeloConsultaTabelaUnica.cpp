#include "ufrmModeloConsultaTabelaUnica.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Mensagens.h"
#include "uConsultaSQL.h"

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
  MostraColunasConsulta(*cxGrid1, *qrConsulta, campos_visiveis, caption_campos);
}

void TfrmModeloConsultaTabelaUnica::btPesquisarClick() {
  const int k = cbCampoFiltro->currentIndex();
  if (k < 0 || k >= colunasBusca_.size()) return;
  const QString condicao =
      CondicaoBuscaConsulta(*qrConsulta, colunasBusca_[k], edBusca->text(), QStringLiteral("%"),
                            BuscaNumerica::Numero, edBusca);
  qrConsulta->Close();
  if (i_where < qrConsulta->SQL.size())
    qrConsulta->SQL[i_where] = condicao;
  else
    qrConsulta->SQL << condicao;
  qrConsulta->Open();
  qrConsultaAfterOpen();
  AtualizaCaptionsColunas();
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
