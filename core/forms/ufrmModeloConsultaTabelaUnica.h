#pragma once
// The list of one register, built from its constructor's arguments: the base
// select (without WHERE), the visible result columns with their captions, the
// columns that may be searched and the fixed condition (the company filter).
//
// At first the list holds at most 10000 rows; a search replaces that limit line
// with its condition. The search term always travels as a bound parameter, and
// the column searched is one of the screen's own.

#include <QList>
#include <QStringList>

#include "ufrmModeloConsulta.h"

class TfrmModeloConsultaTabelaUnica : public TfrmModeloConsulta {
  Q_OBJECT

 public:
  TfrmModeloConsultaTabelaUnica(QWidget* sender, const QString& sql_consulta,
                                const QList<int>& campos_visiveis_grid,
                                const QList<int>& campos_filtro,
                                const QStringList& descricao_campos, int indice_padrao_filtro,
                                const QString& filtro_where, int largura_janela,
                                int altura_janela);

  QString sql;
  QString filtro;
  QList<int> campos_visiveis;
  QList<int> campos_filtro;
  QStringList caption_campos;
  QStringList nomesdb_campos;
  int i_where = 0;
  bool f_exec1 = true;

  void MontaConsulta();
  void qrConsultaAfterOpen();
  void AtualizaCaptionsColunas();
  void btPesquisarClick();
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QList<int> colunasBusca_;  // result column of each item of cbCampoFiltro
};
