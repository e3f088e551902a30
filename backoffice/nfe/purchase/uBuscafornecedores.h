#pragma once
// "Pesquisa fornecedor": the search dialog over suppliers with one more button,
// "Cadastra Fornecedor", which opens the supplier register on a new record so
// a supplier missing from the list can be added without leaving the search.

#include "uBuscaRegistro.h"

class TfrmBuscafornecedores : public TfrmBuscaRegistro {
  Q_OBJECT

 public:
  TfrmBuscafornecedores(QWidget* Sender, const QString& sql_consulta, const QList<int>& campos_visiveis_grid,
                        const QStringList& descricao_campos, int indice_campo_retorno, int indice_padrao_filtro,
                        const QString& filtro_where, int largura_janela, int altura_janela, bool modo_touch,
                        const QString& order_by);

  QPushButton* btCadastraFornecedor;
  void btCadastraFornecedorClick();
};

// Makes the stock movement window search its suppliers with this dialog.
void RegistraBuscaFornecedores();
