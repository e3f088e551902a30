/*
 * Keeps an outgoing note's numbering, totals and child rows consistent in the database. Changes to
 * a note's lines first lock its nota_saida row and check that it can still be edited, so two
 * sessions cannot alter the same note at once. Totals come in two steps: freight and insurance are
 * spread over the active lines, then the lines are summed for the header. Numbering works as
 * propose, reserve, advance, with the company's row in empresas as the shared counter. The
 * functions open their own TransacaoBanco and nest inside one another, so each path that ends
 * normally has to commit its guard.
 */
#include "uNotaSaidaTotais.h"

#include <vector>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uQueryCadastro.h"
#include "uSessao.h"

namespace {

// The comparison is exact, case included. A table added here must have the columns id_nota_saida,
// id_empresa and item, because ReordenaItensNf and ExcluiFilhoNota use all three.
bool TabelaFilhaSaida(const QString& tabela) {
  return tabela == QLatin1String("nota_saida_item") || tabela == QLatin1String("nota_saida_duplicata") ||
         tabela == QLatin1String("nota_saida_doc_referenciado") || tabela == QLatin1String("nota_saida_pagamentos");
}

void ExigeTabelaFilhaSaida(const QString& tabela) {
  // The name goes into the SQL text: only the note's own child tables.
  if (!TabelaFilhaSaida(tabela)) throw Exception("Tabela de itens da nota inválida: " + tabela.toStdString());
}

}  // namespace

QString TextoNotaSaidaNaoEditavel() {
  return QStringLiteral("Esta nota não está mais em digitação (foi autorizada, cancelada ou excluída) e não pode "
                        "ser alterada!");
}

// Call it inside an open transaction: the row lock taken by "for update" lasts only until that
// transaction ends, and the caller's later writes rely on it.
void TravaNotaSaidaEmDigitacao(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select id_situacao, chave_envio_pendente is not null from nota_saida where"
                          " id_nota_saida = :id and id_empresa = :emp for update"));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  // Eof is tested first, so the situation is read only from an existing row. A note that does not
  // exist, or belongs to another company, gets the same refusal as one no longer editable.
  if (q.Eof() || !NotaSaidaEditavel(q.Fields(0).AsInteger()))
    throw Exception(TextoNotaSaidaNaoEditavel().toStdString());
  // A send of it got no answer: the authority may hold the note as it was.
  if (q.Fields(1).AsBoolean()) throw Exception(TextoNotaSaidaEnvioPendente().toStdString());
}

QString TextoNotaSaidaEnvioPendente() {
  return QStringLiteral("Esta nota foi enviada à SEFAZ sem resposta e pode ter sido autorizada: ela não pode ser "
                        "alterada antes de um novo envio, que consultará a SEFAZ.");
}

// ---- numbering

TNumeroNotaSaida PropoeNumeroNotaSaida(QSqlDatabase conexao) {
  // Read without a lock, so the number is only a suggestion that another session may take first;
  // ReservaNumeroNotaSaida settles it. A last number of 120 proposes 121, and a null one proposes
  // 1.
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select coalesce(numero_nfe, 0) + 1, coalesce(serie_nfe, 1) from empresas where emp_001 = "
                         ":emp"),
          {SessaoAtual.iEmp});
  TNumeroNotaSaida n;
  if (!q.Eof()) {
    n.numero = q.Fields(0).AsInteger();
    n.serie = q.Fields(1).AsInteger();
  }
  return n;
}

// Locks the company's row so that concurrent saves get their numbers one after the other. Run it
// in the same transaction as the note's insert and AvancaUltimoNumeroNfe; otherwise the lock is
// gone before the counter moves.
int ReservaNumeroNotaSaida(int numero_nota, int numero_proposto, QSqlDatabase conexao) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select coalesce(numero_nfe, 0) + 1 from empresas where emp_001 = :emp for update"));
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  // A number that differs from the proposal was chosen on purpose and is kept. With 121 proposed
  // and unchanged, but 121 used meanwhile by another session, the result is 122; a typed 150 stays
  // 150.
  if (q.Eof() || numero_nota != numero_proposto) return numero_nota;
  return q.Fields(0).AsInteger();
}

// The counter never moves back: after 150, saving a note numbered 90 leaves it at 150.
void AvancaUltimoNumeroNfe(int numero_nota, QSqlDatabase conexao) {
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update empresas set numero_nfe = greatest(coalesce(numero_nfe, 0), :numero) "
                                      "where emp_001 = :emp"),
                       {numero_nota, SessaoAtual.iEmp});
}

bool NumeroNotaSaidaJaUsado(const EDatabaseError& e) {
  // 23505 is PostgreSQL's unique violation. The constraint name is checked too, so that a
  // duplicate in some other key is not reported as a used note number.
  return e.Codigo() == QLatin1String("23505") && e.Mensagem().contains(QLatin1String("nota_saida_numero"));
}

// The series is padded with zeros to two digits, so series 1 reads "01".
QString TextoNumeroNotaSaidaJaUsado(int numero, int serie) {
  return QStringLiteral("O número %1 já foi usado em outra NF-e da série %2! Informe outro número.")
      .arg(numero)
      .arg(serie, 2, 10, QLatin1Char('0'));
}

// ---- totals, apportionment and renumbering

namespace NotaSaida {

// Rewrites valor_frete and valor_seguro of the active lines from the header amounts. Inactive
// lines keep whatever they had.
void RateiaFreteSeguro(int id_nota, double valor_frete, double valor_seguro, QSqlDatabase conexao) {
  TransacaoBanco t(conexao);
  TravaNotaSaidaEmDigitacao(conexao, id_nota);
  TQuery q(conexao);
  // Every line of the note in item order, with the product total over all of
  // them (what the header writes to valor_produtos); only the active lines take
  // a share, and only they weigh.
  q.SetSQL(QStringLiteral(
      "select item, id_situacao, coalesce(valor_total, 0) as valor_total, "
      "coalesce(peso_unitario_bruto, 0) * quantidade as peso, "
      "sum(coalesce(valor_unitario, 0) * quantidade) over () as produtos "
      "from nota_saida_item where id_nota_saida = :id and id_empresa = :emp order by item"));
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
    // The window sum repeats the same total on every row, inactive ones included, so reading it
    // before the filter below is enough.
    produtos = q.FieldByName(QStringLiteral("produtos")).AsFloat();
    // Situation 4 marks an active line; any other is left out of the shares and of the weight
    // total.
    if (q.FieldByName(QStringLiteral("id_situacao")).AsInteger() != 4) continue;
    linhas.push_back({q.FieldByName(QStringLiteral("item")).AsInteger(),
                      q.FieldByName(QStringLiteral("valor_total")).AsFloat(),
                      q.FieldByName(QStringLiteral("peso")).AsFloat()});
    // While this stays 0, freight is split by value; one active line with weight is enough to
    // switch to weight. Weights 30 and 10 with freight 20.00 give 15.00 and 5.00, and a line
    // without weight then has no proportional part.
    pesoTotal += linhas.back().peso;
  }
  // Committed even with nothing to write: a guard joined to the caller's
  // transaction and left open would doom it.
  if (linhas.empty()) {
    t.Commit();
    return;
  }
  // Keeps the divisor above zero when the lines have no price or quantity.
  if (produtos == 0) produtos = 0.01;

  std::vector<double> pesos, valores;
  for (const Linha& l : linhas) {
    pesos.push_back(l.peso);
    valores.push_back(l.valor);
  }
  // The rest goes to the first active line, never to an inactive one: the NF-e
  // carries only the active lines, and their shares must add up to the header's.
  const std::vector<long long> fretes = pesoTotal > 0 ? RateiaEmCentavos(valor_frete, pesos, pesoTotal)
                                                      : RateiaEmCentavos(valor_frete, valores, produtos);
  // Insurance goes by value whatever the weights. The values cover active lines only while
  // produtos covers all: with active lines of 60.00 and 30.00 and produtos at 100.00, the
  // proportional parts reach 90% and the remainder is the rest described above.
  const std::vector<long long> seguros = RateiaEmCentavos(valor_seguro, valores, produtos);

  // The three lists share one index, because the update unnests them side by side and pairs item,
  // freight and insurance by position.
  std::vector<QString> itens, tf, ts;
  for (size_t i = 0; i < linhas.size(); ++i) {
    itens.push_back(QString::number(linhas[i].item));
    tf.push_back(FloatParaSQL(double(fretes[i]) / 100.0));
    ts.push_back(FloatParaSQL(double(seguros[i]) / 100.0));
  }
  // One statement for all the shares.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update nota_saida_item i set valor_frete = v.frete, valor_seguro = v.seguro "
                                      "from (select unnest(cast(:itens as integer[])) as item, "
                                      "unnest(cast(:fretes as numeric[])) as frete, "
                                      "unnest(cast(:seguros as numeric[])) as seguro) v "
                                      "where i.id_nota_saida = :id and i.id_empresa = :emp and i.item = v.item"),
                       {ListaArraySQL(itens), ListaArraySQL(tf), ListaArraySQL(ts), id_nota, SessaoAtual.iEmp});
  t.Commit();
}

TTotaisNota CalculaTotaisNota(int id_nota, double valor_frete, double valor_seguro, QSqlDatabase conexao) {
  // Joins the apportionment and the sum into one unit, so a failure while summing does not leave
  // new shares behind.
  TransacaoBanco guarda(conexao);
  // Must come before the sum, which reads the same lines.
  RateiaFreteSeguro(id_nota, valor_frete, valor_seguro, conexao);
  const TTotaisNota t = SomaItensNota(conexao, QStringLiteral("nota_saida_item"), QStringLiteral("id_nota_saida"),
                                      id_nota, valor_frete, valor_seguro);
  guarda.Commit();
  return t;
}

// Outside editing or inserting it does nothing. The header totals only go into the fields of nota,
// and saving them is up to the caller, whereas for a saved note the line shares are written to the
// database right away.
void AtualizaTotalNota(TQueryCadastro& nota) {
  using Estado = TQueryCadastro::Estado;
  if (nota.State() != Estado::Editando && nota.State() != Estado::Inserindo) return;
  const QVariant id = nota.Value(QStringLiteral("id_nota_saida"));
  const double frete = ArredondaDinheiro(TField(nota.Value(QStringLiteral("valor_frete"))).AsFloat());
  const double seguro = ArredondaDinheiro(TField(nota.Value(QStringLiteral("valor_seguro"))).AsFloat());
  TTotaisNota t;
  // A note not saved yet has no lines: its total is freight plus insurance.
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
  for (const auto& [campo, valor] : campos) nota.SetValue(QString::fromLatin1(campo), valor);
}

// Makes the same checks as TravaNotaSaidaEmDigitacao, but in its own query, since it also needs
// the freight and insurance of the locked row: they cannot change between being read here and the
// totals being written. The later lock on the same row, in RateiaFreteSeguro, belongs to the same
// transaction and does not block.
void GravaTotaisNota(int id_nota, QSqlDatabase conexao) {
  TransacaoBanco t(conexao);
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select id_situacao, valor_frete, valor_seguro, chave_envio_pendente is not null from"
                          " nota_saida where id_nota_saida = :id and id_empresa = :emp for update"));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  if (q.Eof() || !NotaSaidaEditavel(q.Fields(0).AsInteger()))
    throw Exception(TextoNotaSaidaNaoEditavel().toStdString());
  if (q.Fields(3).AsBoolean()) throw Exception(TextoNotaSaidaEnvioPendente().toStdString());
  const TTotaisNota n = CalculaTotaisNota(id_nota, q.Fields(1).AsFloat(), q.Fields(2).AsFloat(), conexao);
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update nota_saida set valor_produtos = :produtos, valor_desconto = :desconto, "
                                      "valor_despesas = :despesas, valor_ipi = :ipi, valor_base_icms = :base_icms, "
                                      "valor_icms = :icms, valor_base_icms_sub = :base_sub, valor_icms_sub = :sub, "
                                      "valor_icms_retido = :retido, valor_pis = :pis, valor_cofins = :cofins, "
                                      "valor_total = :total where id_nota_saida = :id and id_empresa = :emp"),
                       {n.valor_produtos, n.valor_desconto, n.valor_despesas, n.valor_ipi, n.valor_base_icms,
                        n.valor_icms, n.valor_base_icms_sub, n.valor_icms_sub, n.valor_icms_retido, n.valor_pis,
                        n.valor_cofins, n.valor_total, id_nota, SessaoAtual.iEmp});
  t.Commit();
}

// Closes gaps in the numbering while keeping the order of the rows. It relies on item numbers
// staying below 10000, so that shifted and unshifted numbers cannot meet.
void ReordenaItensNf(int id_nota, const QString& tabela, QSqlDatabase conexao) {
  ExigeTabelaFilhaSaida(tabela);
  TransacaoBanco t(conexao);
  TravaNotaSaidaEmDigitacao(conexao, id_nota);
  // Out of the way first, so no new number meets an old one in the key.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update %1 set item = item + 10000 where id_nota_saida = :id and "
                                      "id_empresa = :emp")
                           .arg(tabela),
                       {id_nota, SessaoAtual.iEmp});
  // Items 1, 3 and 4, now 10001, 10003 and 10004, become 1, 2 and 3.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update %1 t set item = n.novo from (select item, row_number() over "
                                      "(order by item) as novo from %1 where id_nota_saida = :id and "
                                      "id_empresa = :emp) n where t.id_nota_saida = :id and t.id_empresa = :emp "
                                      "and t.item = n.item")
                           .arg(tabela),
                       {id_nota, SessaoAtual.iEmp});
  t.Commit();
}

// Deletes one row and renumbers the rest in the same transaction, so item numbers held by the
// caller may be stale afterwards. Header totals and freight shares are not touched here. An item
// that does not exist deletes nothing, and the renumbering still runs.
void ExcluiFilhoNota(int id_nota, const QString& tabela, int item, QSqlDatabase conexao) {
  ExigeTabelaFilhaSaida(tabela);
  TransacaoBanco t(conexao);
  TravaNotaSaidaEmDigitacao(conexao, id_nota);
  ExecutaSQLParametros(conexao,
                       QStringLiteral("delete from %1 where id_nota_saida = :id and item = :item and id_empresa = :emp")
                           .arg(tabela),
                       {id_nota, item, SessaoAtual.iEmp});
  ReordenaItensNf(id_nota, tabela, conexao);
  t.Commit();
}

}  // namespace NotaSaida
