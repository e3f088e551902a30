/*
 * Builds the queries behind the six sales charts, checks what was typed for them and turns the
 * results into slices, legend texts and a printable page. Fatias picks the query by
 * filtros.grafico, has a TRegrasRelatorioVendas run it and copies two columns, a label and a
 * number, into slices. Charts 0 to 4 take their period from the dates filtros.inicio and
 * filtros.fim; chart 5 takes months and typed years, which VerificaPeriodo must have accepted
 * first. PorValor decides both the measure of the charts that offer a choice and how TextoValor
 * writes it, so filtros should stay unchanged between the query and the legend.
 */
#include "uRegrasGraficoVendas.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cmath>

#include "uFormatoBR.h"
#include "uPeriodo.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioBR.h"

namespace {

// A sale counts as paid through a register once per distinct register, sale and
// company of its cash movements, each joined to its register of the company.
const QString kGrafPagasEmCaixa = QStringLiteral(
    "join (select distinct ci.id_caixa, ci.id_venda, ci.id_empresa from caixaitem ci) cx"
    " on cx.id_venda = v.ven_001 and cx.id_empresa = v.emp_001\n"
    "join caixa c on c.id_caixa = cx.id_caixa and c.id_empresa = cx.id_empresa and c.id_empresa = :emp");

// The period is half open: a sale exactly at :dtfim is out. MontaSqlGrafico binds neither :emp nor
// the two dates; they are left to the object that runs the query.
const QString kGrafVendasPeriodo =
    QStringLiteral("where v.emp_001 = :emp and v.sit_001 = 1 and v.ven_004 >= :dtini and v.ven_004 < :dtfim");

// The lines sold of those sales, with their product.
const QString kGrafLinhasVendidas = QStringLiteral(
    "from vendaitem vi\n"
    "join venda v on v.ven_001 = vi.ven_001 and v.emp_001 = vi.emp_001\n"
    "join materiais mat on mat.mat_001 = vi.mat_001 and mat.emp_001 = vi.emp_001");

// Days between the bounds over the average month: how many whole months the
// period spans.
constexpr double kGrafDiasMes = 30.4375;
// Compared with the truncated quotient, so a fraction of a month beyond the thirteenth does not
// count.
constexpr int kGrafMaximoMeses = 13;

// Whether a typed year is a year a date can have.
std::optional<int> AnoGrafico(const QString& texto) {
  bool ok = false;
  const int a = texto.trimmed().toInt(&ok);
  // QDate has no year 0 but accepts negative years, so the test for a < 1 is what refuses "-5".
  if (!ok || !QDate(a, 1, 1).isValid() || a < 1) return std::nullopt;
  return a;
}

}  // namespace

// The position of a text is its TGrafico value: "Clientes mais frequentes" is at 2, which is
// grClientes. A text added or moved here needs the same change in the enum.
QStringList TRegrasGraficoVendas::Graficos() {
  return {QStringLiteral("Produtos mais vendidos"),   QStringLiteral("Produtos menos vendidos"),
          QStringLiteral("Clientes mais frequentes"), QStringLiteral("Lucro de produtos vendidos"),
          QStringLiteral("Taxas e serviços"),         QStringLiteral("Financeiro Acumulado")};
}

// The digits are checked before the conversion because toInt alone would take a sign: "+20" is
// refused, " 20 " gives 20 and "007" gives 7. A number too long for an int passes the pattern and
// is refused through ok.
std::optional<int> TRegrasGraficoVendas::NumeroRegistros(const QString& texto) {
  static const QRegularExpression inteiro(QStringLiteral("^[0-9]+$"));
  const QString t = texto.trimmed();
  if (!inteiro.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok || n < 1 || n > kMaximoRegistros) return std::nullopt;
  return n;
}

// The months and years are checked before the length, since the bounds are built from them and
// daysTo gives 0 for an invalid date, which would pass as a short period.
QString TRegrasGraficoVendas::VerificaPeriodo() const {
  const auto mes = [](int m) { return m >= 1 && m <= 12; };
  if (!mes(filtros.mes_inicial)) return QStringLiteral("INFORME UM MÊS VÁLIDO");
  if (!AnoGrafico(filtros.ano_inicial)) return QStringLiteral("INFORME UM ANO VÁLIDO");
  if (!mes(filtros.mes_final)) return QStringLiteral("INFORME UM MÊS VÁLIDO");
  if (!AnoGrafico(filtros.ano_final)) return QStringLiteral("INFORME UM ANO VÁLIDO");
  // From 01/2020 to 01/2021 the bounds are 01/01/2020 and 31/01/2021, 396 days apart; 396 /
  // 30.4375 is 13.01, truncated to 13, and the period passes.
  const auto dias = InicioMensal().daysTo(FimMensal());
  if (static_cast<long long>(std::trunc(double(dias) / kGrafDiasMes)) > kGrafMaximoMeses)
    return QStringLiteral("INFORME UM PERÍODO MÁXIMO DE 13 MESES");
  return {};
}

// An unreadable year becomes 0, which gives an invalid QDate instead of a wrong one; month 0 (none
// chosen) does the same.
QDate TRegrasGraficoVendas::InicioMensal() const {
  return QDate(AnoGrafico(filtros.ano_inicial).value_or(0), filtros.mes_inicial, 1);
}

// Goes from day 1 to the month's last day by its own length, leap years included: 02/2020 has 29
// days, so 28 are added and the result is 29/02/2020.
QDate TRegrasGraficoVendas::FimMensal() const {
  const QDate d(AnoGrafico(filtros.ano_final).value_or(0), filtros.mes_final, 1);
  return d.addDays(d.daysInMonth() - 1);
}

// The three branches name their columns alike (codigo, descricao, qtdevenda), so Fatias reads them
// the same way. The pieces are joined in the order written: each branch ends inside its "where",
// the sale type may add one more "and", and only then come the grouping, the order and the limit.
TMontadorSQL TRegrasGraficoVendas::MontaSqlGrafico() const {
  const int g = filtros.grafico;
  const bool valor = PorValor();
  TMontadorSQL sql;
  // Profit is tested before the choice of value or quantity, so it ignores that choice. A line
  // sold for 50 with costs of 10 and 5 and a quantity of 2 gives 50 - 15 * 2 = 20. The rows start
  // from lines sold, so a product without any in the period does not show, not even among the
  // least sold.
  if (g == grMaisVendidos || g == grMenosVendidos || g == grLucroProdutos) {
    const QString medida =
        g == grLucroProdutos
            ? QStringLiteral("sum(vi.ite_005 - (coalesce(mat.mat_012, 0.0) + coalesce(mat.mat_006, 0.0)) * vi.ite_002)")
        : valor ? QStringLiteral("sum(vi.ite_005)")
                : QStringLiteral("sum(vi.ite_002)");
    sql << QStringLiteral("select mat.mat_001 as codigo, cast(substr(mat.mat_003, 1, 25) as varchar(25)) as descricao, ") +
               medida + QStringLiteral(" as qtdevenda")
        << kGrafLinhasVendidas << kGrafPagasEmCaixa << kGrafVendasPeriodo << QStringLiteral("and vi.sit_001 not in (0, 1, 2, 3)");
  } else if (g == grClientes) {
    // Sales without a customer, or whose customer row is gone, are left out.
    sql << QStringLiteral("select cli.cli_001 as codigo,"
                          " cast(substr(cast(cli.cli_001 as varchar) || ' ' || cli.cli_002, 1, 20) as varchar(20))"
                          " as descricao, ") +
               (valor ? QStringLiteral("sum(v.ven_009)") : QStringLiteral("count(*)")) +
               QStringLiteral(" as qtdevenda")
        << QStringLiteral("from venda v") << kGrafPagasEmCaixa
        << QStringLiteral("join clientes cli on cli.cli_001 = v.cli_001 and cli.emp_001 = v.emp_001")
        << kGrafVendasPeriodo;
  } else {
    // The person of a sale: its courier, else the waiter of its first line.
    sql << QStringLiteral("select coalesce(ent.usu_001, gar.usu_001) as codigo,"
                          " coalesce(ent.usu_002, gar.usu_002) as descricao, ") +
               (valor ? QStringLiteral("sum(v.ven_008)") : QStringLiteral("count(*)")) +
               QStringLiteral(" as qtdevenda")
        << QStringLiteral("from venda v") << kGrafPagasEmCaixa
        << QStringLiteral("left join usuarios ent on ent.usu_001 = v.id_entregador")
        << QStringLiteral("left join lateral (select vi.gar_001 from vendaitem vi"
                          " where vi.ven_001 = v.ven_001 and vi.emp_001 = v.emp_001"
                          " order by vi.ite_001 limit 1) pl on true")
        << QStringLiteral("left join usuarios gar on gar.usu_001 = pl.gar_001") << kGrafVendasPeriodo
        << QStringLiteral("and v.ven_008 > 0");
  }
  // Gives an empty text for 0 and for a number outside the table, which means no filter on
  // v.ven_024; 2 gives "D".
  const QString tipo = [&] {
    static const char* const tipos[] = {"", "M", "D", "B", "C", "P"};
    const int i = filtros.tipo_venda;
    return i > 0 && i < 6 ? QString::fromLatin1(tipos[i]) : QString();
  }();
  sql.Condicao(!tipo.isEmpty(), QStringLiteral("and v.ven_024 = :tipo_venda"), QStringLiteral("tipo_venda"), tipo);
  // The code (or the description, in the last chart) breaks ties, so that the limit does not cut
  // equal values in an arbitrary order. Products are grouped by code, which keeps apart two whose
  // names share their first 25 characters.
  if (g == grMaisVendidos || g == grMenosVendidos || g == grLucroProdutos)
    sql << QStringLiteral("group by mat.mat_001, mat.mat_003")
        << (g == grMenosVendidos ? QStringLiteral("order by qtdevenda, mat.mat_001")
                                 : QStringLiteral("order by qtdevenda desc, mat.mat_001"));
  else if (g == grClientes)
    sql << QStringLiteral("group by cli.cli_001, cli.cli_002") << QStringLiteral("order by qtdevenda desc, cli.cli_001");
  else
    sql << QStringLiteral("group by 1, 2") << QStringLiteral("order by qtdevenda desc, descricao");
  sql << QStringLiteral("limit :limite");
  sql.Valor(QStringLiteral("limite"), filtros.limite);
  return sql;
}

// Each row is one month's receipts less its expenses, not a running total. The later selects of
// the union match the first by position: day, receipt, expense. A closing of 100 with 30 on store
// credit counts 70, and the other 30 come in with the receivable in the month of its own date.
// Grouping by year before month keeps 12/2020 ahead of 1/2021, which the text label would not.
TMontadorSQL TRegrasGraficoVendas::MontaSqlFinanceiroAcumulado() const {
  TMontadorSQL sql;
  // Every day's row of each source counts (union all). A credit sale's closing
  // holds its store-credit payment, and its receivable counts again once paid:
  // the closing side leaves the store-credit payment lines out, so the sale
  // counts once.
  sql << QStringLiteral("select cast(extract(month from dia) as integer) || '/' ||"
                        " cast(extract(year from dia) as integer) as emissao,"
                        " sum(receita) - sum(despesa) as saldo_acumulado from (")
      << QStringLiteral(" select e.enc_002 as dia, e.enc_003 - coalesce(fi.valor, 0) as receita, 0 as despesa"
                        " from encerravenda e")
      << QStringLiteral("  left join (select ei.emp_001, ei.enc_001, sum(ei.ite_003) as valor from encerravendaitem ei"
                        "   join formapgto f on f.for_001 = ei.id_formapgto and f.emp_001 = ei.emp_001"
                        "   where ei.emp_001 = :emp and f.b_fiado group by ei.emp_001, ei.enc_001) fi"
                        "   on fi.enc_001 = e.enc_001 and fi.emp_001 = e.emp_001")
      << QStringLiteral("  where e.emp_001 = :emp and e.sit_001 = 1 and e.enc_002 >= :inicio and e.enc_002 < :seguinte")
      << QStringLiteral(" union all")
      << QStringLiteral(" select cr.data, cr.valor, 0 from creceber cr"
                        "  where cr.id_empresa = :emp and cr.id_situacao = 7 and cr.data >= :inicio and cr.data < :seguinte")
      << QStringLiteral(" union all")
      << QStringLiteral(" select cp.data, 0, cp.valor from cpagar cp"
                        "  where cp.id_empresa = :emp and cp.id_situacao = 7 and cp.data >= :inicio and cp.data < :seguinte")
      << QStringLiteral(") m group by extract(year from dia), extract(month from dia)")
      << QStringLiteral("order by extract(year from dia), extract(month from dia)");
  // These names differ from :dtini and :dtfim because the bounds come from the chosen months, not
  // from filtros.inicio and filtros.fim. :seguinte is compared with "<", so it is an exclusive
  // bound.
  sql.Valor(QStringLiteral("inicio"), QDateTime(InicioMensal(), QTime(0, 0)));
  sql.Valor(QStringLiteral("seguinte"), FimPeriodo(FimMensal()));
  return sql;
}

// Returns the slices in the query's order; a query that gives no data object yields an empty list.
std::vector<TFatiaGrafico> TRegrasGraficoVendas::Fatias() const {
  TRegrasRelatorioVendas consulta(db_, emp_);
  consulta.filtros.inicio = filtros.inicio;
  consulta.filtros.fim = filtros.fim;
  const bool mensal = filtros.grafico == grFinanceiroAcumulado;
  auto dados = consulta.Dados(mensal ? MontaSqlFinanceiroAcumulado() : MontaSqlGrafico());
  std::vector<TFatiaGrafico> r;
  if (!dados) return r;
  // These names must match the aliases in the two queries.
  const int d = dados->Coluna(mensal ? QStringLiteral("emissao") : QStringLiteral("descricao"));
  const int v = dados->Coluna(mensal ? QStringLiteral("saldo_acumulado") : QStringLiteral("qtdevenda"));
  for (int l = 0; l < dados->Linhas(); ++l) {
    const QString rotulo = dados->Valor(l, d).toString();
    r.push_back({mensal ? RotuloMes(rotulo) : rotulo, dados->Valor(l, v).toDouble()});
  }
  return r;
}

// Formats with three decimals and then cuts: "12,500" becomes "12,5", and "20,000" loses its
// zeros, then the separator, and becomes "20".
QString TRegrasGraficoVendas::TextoQuantidade(double quantidade) {
  QString t = FormatoBR().FormataNumero(quantidade, 3, false);
  // Zeros are cut only when there is a separator, where the loop stops; without it, "100" would
  // shrink to "1".
  if (t.contains(TFormatoBR::SeparadorDecimal)) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(TFormatoBR::SeparadorDecimal)) t.chop(1);
  }
  return t;
}

QString TRegrasGraficoVendas::TextoValor(double valor) const {
  if (PorValor()) return QStringLiteral("R$ ") + FormatoBR().FormataValor(valor);
  return TextoQuantidade(valor);
}

// Cuts as TextoQuantidade does, from two decimals: 33.3 gives "33,3 %" and 50 gives "50 %".
QString TRegrasGraficoVendas::TextoPorcentagem(double porcentagem) {
  QString t = FormatoBR().FormataNumero(porcentagem, 2, false);
  if (t.contains(TFormatoBR::SeparadorDecimal)) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(TFormatoBR::SeparadorDecimal)) t.chop(1);
  }
  return t + QStringLiteral(" %");
}

// Chart 5 ignores filtros.inicio and filtros.fim, so its text comes from the same bounds as its
// query.
QString TRegrasGraficoVendas::Periodo() const {
  if (filtros.grafico == grFinanceiroAcumulado)
    return InicioMensal().toString(QStringLiteral("MM/yyyy")) + QStringLiteral(" a ") +
           FimMensal().toString(QStringLiteral("MM/yyyy"));
  return FormatoBR().FormataData(filtros.inicio) + QStringLiteral(" a ") + FormatoBR().FormataData(filtros.fim);
}

TRelatorio TRegrasGraficoVendas::Relatorio(const QImage& imagem, const QString& titulo) const {
  using E = TElementoRelatorio;
  QByteArray png;
  // The picture is encoded as PNG in memory, through the buffer into png, because the report's
  // figure takes the encoded bytes and not a QImage.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "PNG");
  TRelatorio r;
  r.Nome = titulo;
  r.Papel = TPapel::A4Paisagem;
  // The report keeps a pointer to this formatter, not its own copy.
  r.Formatador = &FormatadorRelatorioBR();
  r.Variaveis = {{QStringLiteral("sTitulo"), titulo}, {QStringLiteral("sPeriodo"), Periodo()}};
  constexpr double largura = 277;  // A4 landscape between the margins
  // The band has to hold the whole picture: it starts at 16 and is 168 high, ending at 184 of 185.
  r.Banda(TTipoBanda::Titulo, 185)
      .Com(E::Rotulo(0, 0, largura, 8, "[sTitulo]").Centro().Negrito().Pontos(14))
      .Com(E::Rotulo(0, 9, largura, 5, "[sPeriodo]").Centro())
      .Com(E::Figura(0, 16, largura, 168, png));
  return r;
}

// With a four-digit year only a one-digit month makes six characters: "3/2021" gains its zero,
// "12/2021" has seven and stays.
QString RotuloMes(const QString& rotulo) {
  return rotulo.size() == 6 ? QStringLiteral("0") + rotulo : rotulo;
}
