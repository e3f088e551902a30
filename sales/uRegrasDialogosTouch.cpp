/*
 * Checks a weight typed by hand and keeps the extras picked for one sale line. The weight path
 * runs from LePesoDigitado, which turns text into a number, to Recusa, which judges it with the
 * tare and price. The extras path runs from the product's query, through a filter by type held in
 * memory, to a selection whose order is kept on insertion.
 */
#include "uRegrasDialogosTouch.h"

#include <algorithm>
#include <iterator>

#include "Funcao_DB.h"

std::optional<QString> TPesoManual::Recusa() const {
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(peso > 0))
    return QStringLiteral("VALOR DO PESO NÃO PODE SER 0, POR FAVOR INFORME CORRETAMENTE O VALOR DO PESO!");
  if (!(preco > 0))
    return QStringLiteral("VALOR DO PRODUTO NÃO PODE SER 0, POR FAVOR INFORME CORRETAMENTE O VALOR DO PRODUTO!");
  // Catches a tare that eats the weight: 0.4 less 0.5 at 10 gives -1, although weight and price
  // both passed.
  if (!(resultado() > 0))
    return QStringLiteral("VALOR DO TOTAL NÃO PODE SER 0, POR FAVOR INFORME CORRETAMENTE O VALOR DO TOTAL, VERIFIQUE "
                          "SE O VALOR DO PESO É MAIOR QUE O DA TARA!");
  return std::nullopt;
}

std::optional<double> LePesoDigitado(const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // "1,250" reads as 1.25, but "1.250,5" becomes "1.250.5" and is refused.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<QString> TSelecaoOpcionais::Adiciona(const TOpcionalVenda& o) {
  for (const TOpcionalVenda& i : Itens)
    if (i.id_opcional == o.id_opcional) return QStringLiteral("Opcional já adicionado!");
  // The binary search relies on Itens already being in this order, so nothing else may append to
  // it unsorted.
  const auto pos = std::upper_bound(Itens.begin(), Itens.end(), o, [](const TOpcionalVenda& a, const TOpcionalVenda& b) {
    return a.tipo != b.tipo ? a.tipo < b.tipo : a.descricao < b.descricao;
  });
  Itens.insert(pos, o);
  return std::nullopt;
}

void TSelecaoOpcionais::Remove(size_t indice) {
  // An index past the end is ignored.
  if (indice < Itens.size()) Itens.erase(Itens.begin() + std::ptrdiff_t(indice));
}

double TSelecaoOpcionais::Total() const {
  double t = 0;
  for (const TOpcionalVenda& i : Itens) t += i.valor;
  return t;
}

std::vector<TOpcionalVenda> OpcionaisAtivosProduto(QSqlDatabase conexao, int id_empresa, int id_material) {
  std::vector<TOpcionalVenda> r;
  if (id_material == 0) return r;
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select o.id_opcional, o.descricao, o.valor, o.tipo from materiais_opcional mo"
                         " join opcional o on o.id_opcional = mo.id_opcional and o.id_empresa = mo.id_empresa"
                         " where mo.id_material = :material and mo.id_empresa = :emp and o.id_situacao = 4"
                         " order by o.descricao"),
          {id_material, id_empresa});
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsInteger()});
  return r;
}

std::vector<TOpcionalVenda> FiltraOpcionais(const std::vector<TOpcionalVenda>& opcionais, std::optional<int> tipo) {
  if (!tipo) return opcionais;
  std::vector<TOpcionalVenda> r;
  std::copy_if(opcionais.begin(), opcionais.end(), std::back_inserter(r),
               [&](const TOpcionalVenda& o) { return o.tipo == *tipo; });
  return r;
}
