#pragma once
// The rules of "Contas a Receber - Fiado" apart from any widget: the filter as
// one query builder over the customer list and the instalment list, the ticks
// and their open total, the checks before a payment, the partial payments of an
// instalment, the pending-payments ticket text and what a reprint does.
//
// Every typed text (the customer name) and every date travels as a bound
// parameter; the builders only choose among fixed fragments of SQL.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <vector>

// The choices of the filter combos, in the combos' order.
enum class TSituacaoFiltro { Todos, Pendente, Pago, Cancelado };
enum class TTipoDataFiltro { Lancamento, Vencimento, Pagamento };
enum class TSaldoFiltro { EmDebito, ComCredito, Todos };

struct TFiltroContasReceber {
  TSituacaoFiltro situacao = TSituacaoFiltro::Todos;
  TTipoDataFiltro tipo_data = TTipoDataFiltro::Vencimento;
  QDate inicio, fim;  // the end day is inclusive
  QString nome;       // part of the customer's name, case ignored
  TSaldoFiltro saldo = TSaldoFiltro::Todos;
};

// A select and the values of its parameters by name.
struct TConsultaFiltrada {
  QString sql;
  QVariantMap parametros;
};

// The customers with at least one receivable that matches the status and period.
TConsultaFiltrada ConsultaClientesFiado(const TFiltroContasReceber& f, int empresa);
// The receivables of the customers `clientes` that match the status and period,
// customer by customer.
TConsultaFiltrada ConsultaCReceberFiado(const TFiltroContasReceber& f, int empresa, const std::vector<int>& clientes);
// The date column of the date kind ("data", "data_vencimento", "data_pagamento").
QString ColunaData(TTipoDataFiltro tipo);
// "LANÇAMENTO", "VENCIMENTO", "PAGAMENTO".
QString NomeTipoData(TTipoDataFiltro tipo);

struct TClienteFiado {
  int cli_001 = 0;
  QString cli_002;
  double limite_credito = 0;
  double saldo_atual = 0;
  int situacao = 3;  // 1 "Em débito", 2 "Com crédito", 3 "Normal"
  double limite_percent = 0;
};
QString NomeSituacaoCliente(int situacao);

struct TContaReceberFiado {
  int id_creceber = 0;
  int id_cliente = 0;
  QDateTime data;
  QDate data_vencimento;
  int id_venda = 0;
  double valor_nota = 0;
  double valor = 0;
  double valor_pago = 0;
  double valor_desconto = 0;
  double valor_acrescimo = 0;
  double valor_juros = 0;
  int id_situacao = 4;  // 7 "PAGO", 2 "CANCELADO", 4 "PENDENTE"
  QString descricao;
  QDateTime data_pagamento;
  QString documento;
  QString tipo_venda;
  bool selecionado = false;
};
QString NomeSituacaoConta(int id_situacao);

struct TParcelaPagaFiado {
  int parcela = 0;
  double valor = 0;
  QDateTime data;
};

// What "Reimprimir" does with the ticked instalment.
struct TReimpressaoFiado {
  enum Acao { Recusa, Nada, VendaCancelada, Recibo, Cupom } acao = Nada;
  QString mensagem;  // of Recusa
  int id_venda = 0;
  int id_creceber = 0;
};

class TRegrasControleContasReceberFiado {
 public:
  TRegrasControleContasReceberFiado(QSqlDatabase conexao, int empresa);

  // Status "Todos", kind "Vencimento", balance "Todos", the whole year of `hoje`.
  void FiltroPadrao(const QDate& hoje);

  // Opens both lists with the filter; the first customer becomes the current one.
  void Filtra();
  // Makes customer row `linha` current and reads its instalments again; the
  // ticks and their total start over.
  void SelecionaCliente(int linha);
  const TClienteFiado* ClienteAtual() const;

  void Marca(int linha, bool marcado);
  // Ticks exactly the pending rows.
  void MarcaPendentes();
  void DesmarcaTodas();
  // The open amount (valor - valor_pago) of the ticked rows, in cents.
  double TotalSelecionado() const;
  // "Total selecionado: R$1.234,56".
  QString TextoTotalSelecionado() const;

  // The ids of the ticked rows, in list order.
  std::vector<int> RegistrosSelecionados() const;
  bool ContemStatus(const std::vector<int>& ids, int status) const;
  bool ContemPago(const std::vector<int>& ids) const { return ContemStatus(ids, 7); }
  bool ContemCancelado(const std::vector<int>& ids) const { return ContemStatus(ids, 2); }
  // The refusal of "Pagamento" for these ids, empty when they may be paid.
  QString RecusaPagamento(const std::vector<int>& ids) const;

  // The instalments of every listed customer, as the list would show each.
  std::vector<TContaReceberFiado> ContasDosClientes() const;

  // The valid partial payments of an instalment, in number order.
  std::vector<TParcelaPagaFiado> ParcelasPagas(int id_creceber) const;

  // The ticket of the current customer's open instalments of sales in the period
  // (tag language, CR LF lines). False when there is none.
  bool TextoPendentes(QString& texto) const;

  // What a reprint of the ticked instalment does.
  TReimpressaoFiado AnalisaReimpressao() const;

  QSqlDatabase Conexao() const { return conexao_; }
  int Empresa() const { return empresa_; }

  TFiltroContasReceber filtro;
  std::vector<TClienteFiado> clientes;
  std::vector<TContaReceberFiado> contas;
  int cliente_atual = -1;

 private:
  std::vector<TContaReceberFiado> LeContas(const std::vector<int>& clientes) const;
  QSqlDatabase conexao_;
  int empresa_;
};
