/*
 * Instalments of a payment condition are generated from a count and an interval, checked against
 * the count before saving, and read from or written to their table. Generation and checking touch
 * no database and report a refusal with its field, or nothing when all is well. Saving replaces
 * the whole stored list, so callers pass the complete set of instalments.
 */
#include "uRegrasCondicaoPagamento.h"

#include <QStringList>

#include "uNumerador.h"

namespace {

// An integer column's value; nothing for an empty or non-numeric one.
std::optional<int> Inteiro(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  // Going through text refuses 2.5, which QVariant's own toInt would round to 3. Spaces around the
  // number are ignored.
  const int n = v.toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

// Three instalments every 30 days fall due at 30, 60 and 90 days, or at 0, 30 and 60 with a down
// payment, which counts as one of the three. A count of 0 is accepted and gives an empty list,
// which VerificaParcelasCondicao then refuses.
std::optional<TRecusaCondicao> GeraParcelasCondicao(const QVariant& numero_parcelas,
                                                    const QVariant& periodicidade, bool possui_entrada,
                                                    std::vector<TParcelaCondicao>& parcelas) {
  const std::optional<int> n = Inteiro(numero_parcelas);
  if (!n || *n < 0)
    return TRecusaCondicao{QStringLiteral("Número de parcelas inválido!"), CampoCondicao::NumeroParcelas};
  const std::optional<int> p = Inteiro(periodicidade);
  if (!p || *p < 0) return TRecusaCondicao{QStringLiteral("Periodicidade inválida!"), CampoCondicao::Periodicidade};
  // The caller's list is emptied only after both inputs pass, so a refusal leaves the earlier
  // instalments untouched.
  parcelas.clear();
  parcelas.reserve(size_t(*n));
  int dias = possui_entrada ? 0 : *p;
  for (int i = 1; i <= *n; ++i, dias += *p) parcelas.push_back({i, dias});
  return std::nullopt;
}

std::optional<TRecusaCondicao> VerificaParcelasCondicao(const QVariant& numero_parcelas,
                                                        const std::vector<TParcelaCondicao>& parcelas) {
  if (parcelas.empty())
    return TRecusaCondicao{QStringLiteral("Não foram informadas as parcelas da condição de pagamento!"),
                           CampoCondicao::NumeroParcelas};
  // Catches a count edited after the instalments were generated, for example 4 typed over a list
  // of 3. An empty or non-numeric count yields no value, which differs from any size and is
  // refused too.
  if (Inteiro(numero_parcelas) != std::optional<int>(int(parcelas.size())))
    return TRecusaCondicao{
        QStringLiteral("A quantidade de parcelas informada é diferente das pasrcelas geradas!"),
        CampoCondicao::NumeroParcelas};
  return std::nullopt;
}

int ProximoCodigoCondicao(int id_empresa, QSqlDatabase conexao) {
  return ProximoNumero(TColunaNumerada{QStringLiteral("condicaopagamento"), QStringLiteral("id_condicaopagamento"),
                                       QStringLiteral("id_empresa"), {}},
                       id_empresa, conexao);
}

// Returns the instalments in number order, or an empty list when the condition has none stored.
std::vector<TParcelaCondicao> CarregaParcelasCondicao(int id_condicaopagamento, int id_empresa,
                                                      QSqlDatabase conexao) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select nro_parcela, dias_prazo from condicaopagamentoparcela "
                          "where id_condicaopagamento = :ID and id_empresa = :EMPRESA order by nro_parcela"));
  q.ParamByName(QStringLiteral("ID")).Value = id_condicaopagamento;
  q.ParamByName(QStringLiteral("EMPRESA")).Value = id_empresa;
  std::vector<TParcelaCondicao> parcelas;
  for (q.Open(); !q.Eof(); q.Next())
    parcelas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()});
  return parcelas;
}

void GravaParcelasCondicao(int id_condicaopagamento, int id_empresa,
                           const std::vector<TParcelaCondicao>& parcelas, QSqlDatabase conexao) {
  const QVariantList chave{id_condicaopagamento, id_empresa};
  // The old rows go first, so a shorter new list leaves no leftovers behind. With an empty list
  // this deletion is the whole job.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("delete from condicaopagamentoparcela where id_condicaopagamento = :ID "
                                      "and id_empresa = :EMPRESA"),
                       chave);
  if (parcelas.empty()) return;
  // One statement for every row: the numbers travel as two arrays.
  QStringList nros, dias;
  // Both lists grow in the same loop, so they have equal length and position links a number to its
  // term. Three monthly instalments become {1,2,3} and {30,60,90}, which unnest turns back into
  // the rows (1,30), (2,60) and (3,90).
  for (const TParcelaCondicao& p : parcelas) {
    nros << QString::number(p.nro_parcela);
    dias << QString::number(p.dias_prazo);
  }
  ExecutaSQLParametros(
      conexao,
      QStringLiteral("insert into condicaopagamentoparcela (id_condicaopagamento, id_empresa, nro_parcela, dias_prazo) "
                     "select :ID, :EMPRESA, t.nro, t.dias from unnest(cast(:NROS as integer[]), "
                     "cast(:DIAS as integer[])) as t(nro, dias)"),
      {id_condicaopagamento, id_empresa, QStringLiteral("{%1}").arg(nros.join(u',')),
       QStringLiteral("{%1}").arg(dias.join(u','))});
}
