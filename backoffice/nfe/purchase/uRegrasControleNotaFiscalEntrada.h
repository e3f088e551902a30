#pragma once
// The invoice list's rules apart from its widgets: the filter, built with every
// typed value as a bound parameter, and the rows it lists.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

// "Entrada" filters on data_entrada, "Emissão" on data_emissao.
enum class TTipoDataNotaEntrada { Entrada, Emissao };
// In the order of the status box: "Todas", "Em digitação", "Lançada".
enum class TSituacaoFiltroNotaEntrada { Todas, EmDigitacao, Lancada };

struct TFiltroNotaEntrada {
  TTipoDataNotaEntrada tipo_data = TTipoDataNotaEntrada::Entrada;
  QDate inicio, fim;  // both days included
  int cod_fornecedor = 0;  // 0: any supplier
  QString cfop;            // empty: any CFOP
  TSituacaoFiltroNotaEntrada situacao = TSituacaoFiltroNotaEntrada::Todas;
};

struct TLinhaNotaEntrada {
  int id_nota_entrada = 0;
  int numero = 0;
  int serie = 0;
  QDate data_entrada;
  QString razao_social;
  QString cfop;
  double valor_total = 0, valor_desconto = 0, valor_base_icms = 0, valor_icms = 0;
  int id_situacao = 0;
  // "EM DIGITAÇÃO" or "LANÇADA".
  QString Situacao() const;
};

// The company's notes that pass the filter, by entry date and then number.
std::vector<TLinhaNotaEntrada> FiltraNotasEntrada(QSqlDatabase conexao, int empresa, const TFiltroNotaEntrada& f);
