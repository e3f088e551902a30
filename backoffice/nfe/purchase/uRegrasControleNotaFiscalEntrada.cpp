/*
 * Turns a filter into one parameterised select and its result rows into plain structs for the
 * list. Condition texts and bound values are gathered side by side in the same order, then joined
 * with "and" and run on the caller's connection. Nothing is written, and no state is kept between
 * calls.
 */
#include "uRegrasControleNotaFiscalEntrada.h"

#include <QStringList>
#include <QVariantList>

#include "Funcao_DB.h"

QString TLinhaNotaEntrada::Situacao() const {
  // Any status other than 1 reads as still being typed, not just 0.
  return id_situacao == 1 ? QStringLiteral("LANÇADA") : QStringLiteral("EM DIGITAÇÃO");
}

std::vector<TLinhaNotaEntrada> FiltraNotasEntrada(QSqlDatabase conexao, int empresa, const TFiltroNotaEntrada& f) {
  // The company condition is unconditional, so the where clause is never empty. The values carry
  // no names: a new condition must append its value at the same position.
  QStringList condicoes{QStringLiteral("n.id_empresa = :emp")};
  QVariantList valores{empresa};
  // A date column: the end day is included whole by "before the next day".
  const QString data = f.tipo_data == TTipoDataNotaEntrada::Emissao ? QStringLiteral("n.data_emissao")
                                                                     : QStringLiteral("n.data_entrada");
  condicoes << data + QStringLiteral(" >= :inicio") << data + QStringLiteral(" < :fim");
  valores << f.inicio << f.fim.addDays(1);
  if (f.cod_fornecedor != 0) {
    condicoes << QStringLiteral("n.id_fornecedor = :fornecedor");
    valores << f.cod_fornecedor;
  }
  if (f.situacao != TSituacaoFiltroNotaEntrada::Todas) {
    condicoes << QStringLiteral("n.id_situacao = :situacao");
    valores << (f.situacao == TSituacaoFiltroNotaEntrada::Lancada ? 1 : 0);
  }
  // A CFOP of blanks alone means no filter; otherwise the trimmed text must match in full, not as
  // a prefix.
  if (!f.cfop.trimmed().isEmpty()) {
    condicoes << QStringLiteral("n.cfop = :cfop");
    valores << f.cfop.trimmed();
  }
  TQuery q(conexao);
  // The left join keeps notes whose supplier row is missing. The loop below reads the columns by
  // position, so both orders must change together.
  AbreSQL(q,
          QStringLiteral("select n.id_nota_entrada, n.numero, n.serie, n.data_entrada, f.razao_social, n.cfop, "
                         "n.valor_total, n.valor_desconto, n.valor_base_icms, n.valor_icms, n.id_situacao "
                         "from nota_entrada n left join fornecedor f on f.id_fornecedor = n.id_fornecedor and "
                         "f.id_empresa = n.id_empresa where %1 order by n.data_entrada, n.numero, n.id_nota_entrada")
              .arg(condicoes.join(QStringLiteral(" and "))),
          valores);
  std::vector<TLinhaNotaEntrada> linhas;
  for (; !q.Eof(); q.Next()) {
    TLinhaNotaEntrada l;
    l.id_nota_entrada = q.Fields(0).AsInteger();
    l.numero = q.Fields(1).AsInteger();
    l.serie = q.Fields(2).AsInteger();
    l.data_entrada = q.Fields(3).AsDateTime().date();
    l.razao_social = q.Fields(4).AsString();
    l.cfop = q.Fields(5).AsString();
    l.valor_total = q.Fields(6).AsFloat();
    l.valor_desconto = q.Fields(7).AsFloat();
    l.valor_base_icms = q.Fields(8).AsFloat();
    l.valor_icms = q.Fields(9).AsFloat();
    l.id_situacao = q.Fields(10).AsInteger();
    linhas.push_back(std::move(l));
  }
  return linhas;
}
