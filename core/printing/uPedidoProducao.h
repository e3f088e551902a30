#pragma once
// A production ticket as the poll reads it from the database: what the text
// ticket and the report ticket both print.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

// One ingredient of a product's composition.
struct TComposicaoProducao {
  QString descricao;
  double quantidade = 0;
  QString unidade;
};

// One ticket line (the row of the ticket-lines query), with its notes
// ("OBS.: ...", "OPC.: ...") and its product's composition.
struct TLinhaPedidoProducao {
  int id_venda = 0;
  int item = 0;
  int ite_013 = 0;  // production place
  int cod_produto = 0;
  int item_fracionado = 0;
  QString mesa_delivery;
  QString nro_venda;
  QString produto;
  QString observacao;
  QString garcom;
  QString quantidade;
  QString tipo_venda;
  QString nome_mesa;
  bool b_taxa_entrega = false;
  QDate data_agendamento;
  QTime hora_agendamento;
  QStringList observacoes;
  std::vector<TComposicaoProducao> composicao;
};

// One ticket: a sale and a production place, its lines in item order and the
// sale's customer when it has one.
struct TPedidoProducao {
  int id_venda = 0;
  int local = 0;  // 1 BALCAO ... 5 AMBIENTE
  std::vector<TLinhaPedidoProducao> linhas;
  bool tem_cliente = false;
  QString cli_002, cep_003, cep_004;
};
