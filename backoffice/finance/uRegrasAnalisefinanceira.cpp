/*
 * One month's income and expenses are read from the database as a row per day, turned into daily
 * and running balances, and laid out as a printable report. Pesquisa does the reading and leaves
 * its result in dias, receitas, despesas, mes and ano; the text methods and Relatorio only read
 * that state, so they describe the last search. Amounts are added as whole cents and turned back
 * into doubles for storage, so the totals agree with the rows shown.
 */
#include "uRegrasAnalisefinanceira.h"

#include <memory>
#include <utility>

#include "Funcao_DB.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uRelatorioBR.h"

namespace {

// Sums run on integers because doubles drift: 0.1 + 0.2 is not exactly 0.3, while 10 + 20 cents is
// exactly 30.
long long CentavosAnalise(double v) { return EmCentavosPar(v); }
double DeCentavosAnalise(long long c) { return double(c) / 100.0; }

QString ValorAnalise(double v) { return FormatoBR().FormataValor(ArredondaDinheiroPar(v)); }

}  // namespace

QString NomeMes(int mes) {
  static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  // Months count from 1 and the array from 0. Any number outside 1 to 12, such as the 0 of no
  // choice, gives an empty string instead of reading past the array.
  return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

// The sign is chosen after rounding to cents, so an amount that rounds to nothing shows a plain
// zero without a sign. A balance of -12.50 becomes -1250 cents, and its absolute value is
// formatted behind the "-".
QString TextoSaldoAnalise(double saldo) {
  const long long c = CentavosAnalise(saldo);
  if (c > 0) return QStringLiteral("+") + ValorAnalise(DeCentavosAnalise(c));
  if (c < 0) return QStringLiteral("-") + ValorAnalise(DeCentavosAnalise(-c));
  return ValorAnalise(0);
}

TRegrasAnalisefinanceira::TRegrasAnalisefinanceira(QSqlDatabase conexao, int empresa)
    : conexao_(std::move(conexao)), empresa_(empresa) {}

QString TRegrasAnalisefinanceira::Pesquisa(int m, const QString& a) {
  // The old rows and totals go before the checks, so a refused search leaves no days and zero
  // totals. mes and ano change only once both inputs are accepted.
  dias.clear();
  receitas = despesas = 0;
  if (m < 1 || m > 12) return QStringLiteral("INFORME UM MÊS VÁLIDO");
  bool ok = false;
  const int y = a.trimmed().toInt(&ok);
  // Besides non-numeric text this refuses years QDate does not know, such as 0.
  if (a.trimmed().isEmpty() || !ok || !QDate(y, m, 1).isValid()) return QStringLiteral("INFORME UM ANO VÁLIDO");
  mes = m;
  ano = y;
  const QDate inicio(y, m, 1);
  // The upper bound is the first day of the next month and is excluded, so any time on the last
  // day still counts. December rolls over: for 12/2023 the bounds are 01/12/2023 and 01/01/2024.
  const QDate seguinte = inicio.addMonths(1);
  // One query for the month: each source reduced to (day, income, expenses),
  // then added day by day. Moments compare against the month's bounds, so the
  // indexes on the dates serve.
  TQuery q(conexao_);
  // The credit payment lines are summed per closing before the join, so each closing meets at most
  // one such row and is not multiplied. A closing of 100 with 30 on credit gives 70 of income; one
  // with no credit lines finds no match, and coalesce makes the deduction 0. The three values are
  // listed in the order their names first appear. Days without movement yield no row.
  AbreSQL(q,
          QStringLiteral(
              "select dia as data_emissao, 'E' as flag_receita, 'S' as flag_despesa, sum(receita) as receita,"
              " sum(despesa) as despesa, sum(receita) - sum(despesa) as saldo_total from ("
              " select cast(e.enc_002 as date) as dia, e.enc_003 - coalesce(fi.valor, 0) as receita, 0 as despesa"
              "  from encerravenda e"
              "  left join (select ei.emp_001, ei.enc_001, sum(ei.ite_003) as valor from encerravendaitem ei"
              "   join formapgto f on f.for_001 = ei.id_formapgto and f.emp_001 = ei.emp_001"
              "   where ei.emp_001 = :emp and f.b_fiado group by ei.emp_001, ei.enc_001) fi"
              "   on fi.enc_001 = e.enc_001 and fi.emp_001 = e.emp_001"
              "  where e.emp_001 = :emp and e.sit_001 = 1 and e.enc_002 >= :inicio and e.enc_002 < :seguinte"
              " union all"
              " select cast(cr.data as date), cr.valor, 0 from creceber cr"
              "  where cr.id_empresa = :emp and cr.id_situacao = 7 and cr.data >= :inicio and cr.data < :seguinte"
              " union all"
              " select cast(cp.data as date), 0, cp.valor from cpagar cp"
              "  where cp.id_empresa = :emp and cp.id_situacao = 7 and cp.data >= :inicio and cp.data < :seguinte"
              ") m group by dia order by dia"),
          {empresa_, QDateTime(inicio, QTime(0, 0)), QDateTime(seguinte, QTime(0, 0))});
  // With 100.00 in and 30.00 out on the first day, then 20.00 in and 50.00 out, the daily balances
  // are 70.00 and -30.00, the running ones 70.00 and 40.00, and the totals 120.00 and 80.00. The
  // running balance relies on the query's order by dia.
  long long r = 0, d = 0, acumulado = 0;
  for (; !q.Eof(); q.Next()) {
    TDiaAnalise dia;
    dia.data_emissao = q.FieldByName(QStringLiteral("data_emissao")).AsDateTime().date();
    const long long rc = CentavosAnalise(q.FieldByName(QStringLiteral("receita")).AsFloat());
    const long long dc = CentavosAnalise(q.FieldByName(QStringLiteral("despesa")).AsFloat());
    dia.receita = DeCentavosAnalise(rc);
    dia.despesa = DeCentavosAnalise(dc);
    dia.saldo_total = DeCentavosAnalise(rc - dc);
    acumulado += rc - dc;
    dia.saldo_acumulado = DeCentavosAnalise(acumulado);
    r += rc;
    d += dc;
    dias.push_back(dia);
  }
  receitas = DeCentavosAnalise(r);
  despesas = DeCentavosAnalise(d);
  // An empty text means the search was accepted, even when the month has no rows.
  return {};
}

// The sign is fixed here and for the expenses, so a zero total still carries it, unlike in
// TextoSaldo.
QString TRegrasAnalisefinanceira::TextoReceitas() const { return QStringLiteral("+") + ValorAnalise(receitas); }
QString TRegrasAnalisefinanceira::TextoDespesas() const { return QStringLiteral("-") + ValorAnalise(despesas); }
QString TRegrasAnalisefinanceira::TextoSaldo() const {
  return TextoSaldoAnalise(DeCentavosAnalise(CentavosAnalise(receitas) - CentavosAnalise(despesas)));
}

// Builds the report from the stored rows without querying again. The values are copied into a data
// set the report shares ownership of, so a later search does not change a report already built.
TRelatorio TRegrasAnalisefinanceira::Relatorio() const {
  using E = TElementoRelatorio;
  constexpr double kLargura = 190;
  // These names pair by position with the values added below, and the detail band finds its
  // columns by the same names.
  auto dados = std::make_shared<TDadosMemoria>(
      QStringList{"data_emissao", "receita", "despesa", "saldo_total", "saldo_acumulado"});
  for (const TDiaAnalise& d : dias)
    dados->Adiciona({d.data_emissao, d.receita, d.despesa, d.saldo_total, d.saldo_acumulado});
  TRelatorio r;
  r.Nome = QStringLiteral("ANÁLISE FINANCEIRO");
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = dados;
  // Each name here is the one written in square brackets in the title band.
  r.Variaveis = {{QStringLiteral("sTitulo"), QStringLiteral("ANÁLISE FINANCEIRO - ") + NomeMes(mes).toUpper() +
                                                 QStringLiteral("/") + QString::number(ano)},
                 {QStringLiteral("sReceitas"), TextoReceitas()},
                 {QStringLiteral("sDespesas"), TextoDespesas()},
                 {QStringLiteral("sSaldo"), TextoSaldo()}};
  r.Banda(TTipoBanda::Titulo, 26)
      .Com(E::Rotulo(0, 0, kLargura, 7, "[sTitulo]").Centro().Negrito().Pontos(12))
      .Com(E::Rotulo(10, 10, 50, 5, "RECEITAS").Centro().Negrito())
      .Com(E::Rotulo(70, 10, 50, 5, "DESPESAS").Centro().Negrito())
      .Com(E::Rotulo(130, 10, 50, 5, "SALDO").Centro().Negrito())
      .Com(E::Rotulo(10, 16, 50, 6, "[sReceitas]").Centro().Pontos(10))
      .Com(E::Rotulo(70, 16, 50, 6, "[sDespesas]").Centro().Pontos(10))
      .Com(E::Rotulo(130, 16, 50, 6, "[sSaldo]").Centro().Pontos(10));
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 30, 5, "Data").Negrito())
      .Com(E::Rotulo(30, 0, 40, 5, "Receitas").Negrito().Direita())
      .Com(E::Rotulo(70, 0, 40, 5, "Despesas").Negrito().Direita())
      .Com(E::Rotulo(110, 0, 40, 5, "Saldo").Negrito().Direita())
      .Com(E::Rotulo(150, 0, 40, 5, "Acumulado").Negrito().Direita())
      .Com(E::Traco(0, 5.5, kLargura));
  // The fields repeat the positions and widths of the column headings, 30 plus four times 40,
  // which fills the 190 of kLargura. Moving a column means changing both bands.
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 30, 5, "data_emissao", TFormato::Data))
      .Com(E::CampoDe(30, 0, 40, 5, "receita", TFormato::Valor).Direita())
      .Com(E::CampoDe(70, 0, 40, 5, "despesa", TFormato::Valor).Direita())
      .Com(E::CampoDe(110, 0, 40, 5, "saldo_total", TFormato::Valor).Direita())
      .Com(E::CampoDe(150, 0, 40, 5, "saldo_acumulado", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::RodapePagina, 10)
      .Com(E::Rotulo(0, 1, kLargura, 4, "Página [PAGINA] de [PAGINAS]").Direita())
      .Com(E::Rotulo(0, 5, kLargura, 4, "SISTEMA DESENVOLVIDO POR DOLMEN").Centro());
  return r;
}
