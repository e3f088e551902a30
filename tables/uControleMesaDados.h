#pragma once
// The rows the table and tab service reads: the occupancy list (one row per
// taken or reserved table and per open tab), the lines of a sale with their
// notes and extras, and the sale's totals. Each view is one statement; the map
// reads the occupancy of every tile with one query per refresh.
//
// A table sale is "taken" while it is open (8), pre-billed (21) or closed and
// waiting for its release (1 with ven_015 = 1, shown as 15).
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <vector>

// The stored states that keep a table or tab taken, as an SQL condition on the
// sale alias `v`.
QString CondicaoVendaOcupada(const QString& alias = QStringLiteral("v"));

// One tile of the map.
struct TOcupacaoMesa {
  int ordem = 0;        // 0 table, 1 tab
  int nro_mesa = 0;     // the number typed on the map
  int id_mesa = 0;      // mesa.mes_001; 0 for a tab
  int id_venda = 0;     // 0: a reserved table without a sale
  QString descricao_mesa;
  double valor_venda = 0;
  int status = 4;       // 19, 8, 21 or 15
  int cod_venda = -1;
  QString nro_nome_mesa;
  QString obs_mesa;
  QString nome_reserva, telefone_reserva;
  QDate data_reserva;
  QTime hora_reserva;
  QDateTime data_abertura;
  int nro_pessoas = 0, nro_couvert_m = 0, nro_couvert_f = 0;
  QString cpf_cliente;
  double valor_antecipado = 0;
  QString tipo_venda;   // "M" or "C"
  double valor_pendente = 0;
  QString desc_status;
  bool comanda_bloqueada = false;  // a tab whose comanda row is blocked
};

// The occupancy list (parameter :emp), ordered by kind and number.
const QString& SQLOcupacaoMesas();
std::vector<TOcupacaoMesa> CarregaOcupacao(QSqlDatabase conexao, int empresa);

// One visible line of a sale (status not 0, 1, 2 or 3).
struct TLinhaVendaMesa {
  int nro_item = 0;
  int ordem_item = 0;
  int id_material = 0;
  double qtdevenda = 0, vlrvenda = 0, desconto = 0, acrescimo = 0, valor_total = 0;
  double valor_taxa10 = 0, valor_total_taxa10 = 0, desconto_perc = 0, quantidade_impressao = 0;
  QString descricao_item, descricao_item_sem_tamanho, desc_tamanho, observacao, status, nome_garcom;
  QString tamanho, ite_011, ite_008, ite_012, fracionado, descricao_mesa, tipo_venda;
  QDateTime data_hora_lancamento;
  int cod_status = 4, gar_001 = 0, ite_013 = 0, item_fracionado = 0, nro_venda = 0;
  bool b_venda_tamanho = false, b_70pc_valor_unit = false;
};

// The line list (parameters :emp, :id_venda, :flag_taxa_10).
const QString& SQLItensVendaMesa();
std::vector<TLinhaVendaMesa> CarregaItensVenda(QSqlDatabase conexao, int empresa, int id_venda,
                                               bool taxa10);

// A note ("Obs: ...") or an extra ("Opc: ...") shown under its line.
struct TObsOpcionalLinha {
  int nro_item = 0;
  int id_opcional = 0;
  QString descricao;
  double valor = 0;
};
std::vector<TObsOpcionalLinha> CarregaObsOpcionais(QSqlDatabase conexao, int empresa, int id_venda);

struct TTotaisVendaMesa {
  double total_itens = 0;
  double total_desconto = 0;
};
TTotaisVendaMesa CarregaTotais(QSqlDatabase conexao, int empresa, int id_venda);

// "select fn_calcula_total_venda(...)": the stored total of the sale made current.
void CalculaTotalVenda(QSqlDatabase conexao, int empresa, int id_venda);

// The names of the production places in code order ("Nenhum" ... "Ambiente").
const QStringList& LocaisProducao();
