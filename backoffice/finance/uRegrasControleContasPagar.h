#pragma once
// The rules of "Contas a Pagar" apart from any widget: the filter as one query
// builder (every typed text and date a bound parameter; the builder only picks
// fixed fragments of SQL), the list with its status column, the ticks and the
// refusals before edit, payment and cancellation, the cancellation itself and
// the report "RELATÓRIO DE CONTAS A PAGAR".

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "Relatorio.h"
#include "uRegrasControleContasReceberFiado.h"  // TConsultaFiltrada

// The choices of the combos, in their order.
enum class TDataFiltroPagar { Lancamento, Vencimento, Pagamento, Cancelamento };
enum class TCampoFiltroPagar { Nota, Documento, Historico, ContaAvulsa, ContaFixa };
enum class TSituacaoFiltroPagar { NaoPagas, Vencidas, Pagas, Canceladas, Todas };

struct TFiltroContasPagar {
  bool intervalo = false;  // "No intervalo de datas"; else "Todas as datas"
  TDataFiltroPagar data = TDataFiltroPagar::Lancamento;
  QDate inicio, fim;  // the end day is inclusive
  TCampoFiltroPagar campo = TCampoFiltroPagar::Nota;
  QString texto;
  TSituacaoFiltroPagar situacao = TSituacaoFiltroPagar::NaoPagas;
  int cod_fornecedor = 0;
  int cod_conta = 0;
};

TConsultaFiltrada ConsultaContasPagar(const TFiltroContasPagar& f, int empresa);
// "Situação: ... | Período de ...: ..." of the report.
QString InfoFiltroContasPagar(const TFiltroContasPagar& f);

struct TContaPagarLista {
  int id_cpagar = 0;
  QString descricao, nota, documento, especie_desc, nome_fornecedor, conta_desc;
  QDateTime data, data_pagamento, data_cancelamento;
  QDate data_vencimento;
  double valor = 0, valor_pago = 0;
  int id_situacao = 4;
  int cod_status_pag = 3;
  int id_caixa = 0;  // paid from that register
  QString usuario_insercao, usuario_pagamento, usuario_cancelamento;
  bool conta_fixa = false;
  bool selecionado = false;
};
// "PAGO", "VENCIDO", "VENCE HOJE", "PENDENTE", "CANCELADO" by status code.
QString NomeStatusPagar(int cod_status_pag);

class TRegrasControleContasPagar {
 public:
  TRegrasControleContasPagar(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar);

  void Pesquisa();
  std::vector<int> RegistrosSelecionados() const;
  bool ContemStatus(const std::vector<int>& ids, int status) const;

  // "" when the action may go on.
  QString RecusaEdicao(const std::vector<int>& ids) const;
  QString RecusaPagamento(const std::vector<int>& ids) const;
  QString RecusaCancelamento(const std::vector<int>& ids) const;
  // Cancels the ticked payables not paid meanwhile; returns how many.
  int Cancela(const std::vector<int>& ids);

  TRelatorio Relatorio(const QDateTime& agora) const;

  TFiltroContasPagar filtro;
  std::vector<TContaPagarLista> contas;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
};
