/*
 * Keeps the money totals and item numbers of a purchase invoice consistent while it is being
 * typed. A change flows from AtualizaTotalNota, which reads freight and insurance from the open
 * record, through CalculaTotaisNota, which spreads them over the items and sums the rows, and back
 * into the record's total fields. The functions that write to item rows first lock the header and
 * refuse a posted note, so they cannot interleave with a posting. The company comes from the
 * current session, not from a parameter.
 */
#include "uNotaEntradaTotais.h"

#include <vector>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uQueryCadastro.h"
#include "uSessao.h"

// Call it inside an open transaction, since the lock on the header ends with it. A note that no
// longer exists and one already posted raise the same exception, which the caller must let undo
// its work.
void TravaNotaEntradaEmDigitacao(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select id_situacao from nota_entrada where id_nota_entrada = :id and "
                          "id_empresa = :emp for update"));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  if (q.Eof() || q.Fields(0).AsInteger() == SituacaoNotaEntrada::Lancada)
    throw Exception(TextoNotaEntradaLancada().toStdString());
}

QString TextoNotaEntradaLancada() {
  return QStringLiteral("Esta nota foi lançada ou excluída em outra estação e não pode mais ser alterada!");
}

// Freight is split by gross weight when the active items have any, otherwise by value; insurance
// is split by value. Each run overwrites the earlier shares, so it can be repeated after any
// change to the items or the header.
void RateiaFreteSeguro(int id_nota, double valor_frete, double valor_seguro, QSqlDatabase conexao) {
  TransacaoBanco t(conexao);
  TravaNotaEntradaEmDigitacao(conexao, id_nota);
  TQuery q(conexao);
  // Every item of the note in item order, with the product total over all of
  // them (the header's valor_produtos); only the active ones take a share.
  q.SetSQL(QStringLiteral(
      "select item, id_situacao, coalesce(valor_total, 0) as valor_total, "
      "coalesce(peso_unitario_bruto, 0) * quantidade as peso, "
      "sum(coalesce(valor_unitario, 0) * quantidade) over () as produtos "
      "from nota_entrada_item where id_nota_entrada = :id and id_empresa = :emp order by item"));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  struct Linha {
    int item;
    double valor, peso;
  };
  std::vector<Linha> linhas;
  double produtos = 0, pesoTotal = 0;
  for (; !q.Eof(); q.Next()) {
    // The window sum repeats the same total on every row. It is read before inactive items are
    // skipped because they count in it too, while pesoTotal adds up active items only.
    produtos = q.FieldByName(QStringLiteral("produtos")).AsFloat();
    if (q.FieldByName(QStringLiteral("id_situacao")).AsInteger() != 4) continue;
    linhas.push_back({q.FieldByName(QStringLiteral("item")).AsInteger(),
                      q.FieldByName(QStringLiteral("valor_total")).AsFloat(),
                      q.FieldByName(QStringLiteral("peso")).AsFloat()});
    pesoTotal += linhas.back().peso;
  }
  if (linhas.empty()) return;
  // Items without a price would make the total zero; this keeps the base of the split above zero.
  if (produtos == 0) produtos = 0.01;

  std::vector<double> pesos, valores;
  for (const Linha& l : linhas) {
    pesos.push_back(l.peso);
    valores.push_back(l.valor);
  }
  // The rest goes to the first active item, never to an inactive one, so the
  // shares of the items that count add up to the header. It is negative when
  // the items' expenses make their net values exceed the product total.
  const std::vector<long long> fretes = pesoTotal > 0 ? RateiaEmCentavos(valor_frete, pesos, pesoTotal)
                                                      : RateiaEmCentavos(valor_frete, valores, produtos);
  // With net values 54 and 36 against a product total of 100, insurance of 10.00 gives 5.40 and
  // 3.60; the 1.00 left over goes to the first item, which ends with 6.40.
  const std::vector<long long> seguros = RateiaEmCentavos(valor_seguro, valores, produtos);

  // The three lists must keep the same length and order, because the update pairs them by position
  // when it unnests them. The shares come back in cents, so 640 is written as 6.40.
  std::vector<QString> itens, tf, ts;
  for (size_t i = 0; i < linhas.size(); ++i) {
    itens.push_back(QString::number(linhas[i].item));
    tf.push_back(FloatParaSQL(double(fretes[i]) / 100.0));
    ts.push_back(FloatParaSQL(double(seguros[i]) / 100.0));
  }
  // One statement for all the shares.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update nota_entrada_item i set valor_frete = v.frete, valor_seguro = v.seguro "
                                      "from (select unnest(cast(:itens as integer[])) as item, "
                                      "unnest(cast(:fretes as numeric[])) as frete, "
                                      "unnest(cast(:seguros as numeric[])) as seguro) v "
                                      "where i.id_nota_entrada = :id and i.id_empresa = :emp and i.item = v.item"),
                       {ListaArraySQL(itens), ListaArraySQL(tf), ListaArraySQL(ts), id_nota, SessaoAtual.iEmp});
  t.Commit();
}

TTotaisNotaEntrada CalculaTotaisNota(int id_nota, double valor_frete, double valor_seguro,
                                     QSqlDatabase conexao) {
  // The split must come first: the sum that follows reads the item rows, which by then hold the
  // new shares.
  RateiaFreteSeguro(id_nota, valor_frete, valor_seguro, conexao);
  return SomaItensNota(conexao, QStringLiteral("nota_entrada_item"), QStringLiteral("id_nota_entrada"), id_nota,
                       valor_frete, valor_seguro);
}

void AtualizaTotalNota(TQueryCadastro& nota) {
  using Estado = TQueryCadastro::Estado;
  // A record that is only being viewed is left untouched, and no item row is rewritten either.
  if (nota.State() != Estado::Editando && nota.State() != Estado::Inserindo) return;
  const QVariant id = nota.Value(QStringLiteral("id_nota_entrada"));
  // Both amounts are rounded to money before use, so the split and the total work from the same
  // values.
  const double frete = ArredondaDinheiro(TField(nota.Value(QStringLiteral("valor_frete"))).AsFloat());
  const double seguro = ArredondaDinheiro(TField(nota.Value(QStringLiteral("valor_seguro"))).AsFloat());
  TTotaisNotaEntrada t;
  // A note not saved yet has no items: its total is freight plus insurance.
  if (id.isNull())
    t.valor_total = ArredondaDinheiro(frete + seguro);
  else
    t = CalculaTotaisNota(id.toInt(), frete, seguro, nota.Conexao);
  const std::pair<const char*, double> campos[] = {
      {"valor_produtos", t.valor_produtos}, {"valor_desconto", t.valor_desconto},
      {"valor_despesas", t.valor_despesas}, {"valor_ipi", t.valor_ipi},
      {"valor_base_icms", t.valor_base_icms}, {"valor_icms", t.valor_icms},
      {"valor_base_icms_sub", t.valor_base_icms_sub}, {"valor_icms_sub", t.valor_icms_sub},
      {"valor_icms_retido", t.valor_icms_retido}, {"valor_pis", t.valor_pis},
      {"valor_cofins", t.valor_cofins}, {"valor_total", t.valor_total}};
  // Only the computed fields are set. Freight and insurance are inputs here and are not written
  // back in their rounded form.
  for (const auto& [campo, valor] : campos) nota.SetValue(QString::fromLatin1(campo), valor);
}

// Closes the gaps left by removed rows while keeping their order: items 1, 3 and 4 become 10001,
// 10003 and 10004, then 1, 2 and 3. Both steps share one transaction, so the shifted numbers are
// never left behind by a failure in between.
void ReordenaItensNf(int id_nota, const QString& tabela, QSqlDatabase conexao) {
  // The name goes into the SQL text: only the note's own child tables.
  if (tabela != QLatin1String("nota_entrada_item") && tabela != QLatin1String("nota_entrada_duplicata") &&
      tabela != QLatin1String("nota_entrada_doc_referenciado"))
    throw Exception("Tabela de itens da nota inválida: " + tabela.toStdString());
  TransacaoBanco t(conexao);
  TravaNotaEntradaEmDigitacao(conexao, id_nota);
  // Out of the way first, so no new number meets an old one in the key.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update %1 set item = item + 10000 where id_nota_entrada = :id and "
                                      "id_empresa = :emp").arg(tabela),
                       {id_nota, SessaoAtual.iEmp});
  // The subquery numbers the shifted rows from 1, and each row finds its new number through its
  // current one, so this must run after the shift.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update %1 t set item = n.novo from (select item, row_number() over "
                                      "(order by item) as novo from %1 where id_nota_entrada = :id and "
                                      "id_empresa = :emp) n where t.id_nota_entrada = :id and t.id_empresa = :emp "
                                      "and t.item = n.item").arg(tabela),
                       {id_nota, SessaoAtual.iEmp});
  t.Commit();
}
