/*
 * Looks up the special price or discount of a sale line in the database and does the arithmetic on
 * it. The two lookups in TRotinasPreco turn weekday, sale kind and size into column names and run
 * one query for the company; they write their output arguments only when they return true. The
 * line calculation and the 70 % rule touch no database, and TPreco70pc carries its state from one
 * change of the line to the next.
 */
#include "uFuncoesPromocao.h"

#include <QDateTime>

#include "Funcao_DB.h"
#include "VURuUtilNumeros.h"
#include "uDinheiro.h"
#include "uSessao.h"

namespace {

// The discount column of a size code; "" for a code that has none.
QString ColunaTamanho(const QString& tamanho) {
  static const struct {
    const char* codigo;
    const char* coluna;
  } kTamanhos[] = {{"", "padrao"},  {"P", "tam_p"},   {"M", "tam_m"},
                   {"G", "tam_g"},  {"GG", "tam_gg"}, {"E", "tam_extra"}};
  // The match is exact, so the caller passes the code in upper case. An empty code is a valid one
  // and gives "padrao".
  for (const auto& t : kTamanhos)
    if (tamanho == QLatin1String(t.codigo)) return QString::fromLatin1(t.coluna);
  return {};
}

// The platform's cent rounding of these rules: half to even.
double CentavoPar(double valor) { return ArredondarMeioPar(valor, -2); }

}  // namespace

QString ColunaDiaSemana(int diaSemana) {
  static const char* const kDias[] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};
  // QDate::dayOfWeek gives 0 for an invalid date; it ends here as an empty name, which makes both
  // lookups return false.
  if (diaSemana < 1 || diaSemana > 7) return {};
  return QString::fromLatin1(kDias[diaSemana - 1]);
}

QString ColunaTipoVenda(const QString& tipoVenda) {
  const QString t = tipoVenda.toUpper();
  if (t == QLatin1String("M")) return QStringLiteral("tipo_mesa");
  if (t == QLatin1String("C")) return QStringLiteral("tipo_comanda");
  if (t == QLatin1String("D")) return QStringLiteral("tipo_delivery");
  if (t == QLatin1String("B")) return QStringLiteral("tipo_balcao");
  // With this fallback the name is never empty, so the lookups need no test for it.
  return QStringLiteral("tipo_pdv");
}

TRotinasPreco::TRotinasPreco(QSqlDatabase conexao, int idEmpresa)
    : conexao_(std::move(conexao)), empresa_(idEmpresa) {}

int TRotinasPreco::DiaSemanaServidor() { return DataHoraServidor(conexao_).date().dayOfWeek(); }

bool TRotinasPreco::PrecoHappyHour(const QString& tipoVenda, int idMaterial, double& preco) {
  // The time of day as the station shows it, to the second.
  const QTime agora = QTime::currentTime();
  return PrecoHappyHour(tipoVenda, idMaterial, preco, DiaSemanaServidor(),
                        QTime(agora.hour(), agora.minute(), agora.second()));
}

bool TRotinasPreco::PrecoHappyHour(const QString& tipoVenda, int idMaterial, double& preco,
                                   int diaSemana, const QTime& hora) {
  const QString dia = ColunaDiaSemana(diaSemana);
  if (dia.isEmpty()) return false;
  TQuery q(conexao_);
  // Weekday 5 and kind "D" ask for hh_dia_sex and hh_tipo_delivery. The values are listed in the
  // order :id, :emp, :hora have in the text.
  if (!AbreSQL(q,
               QStringLiteral("select hh_valor from materiais where mat_001 = :id and hh_dia_%1"
                              " and hh_%2 and emp_001 = :emp and hh_ativar"
                              " and cast(:hora as time) between hh_inicial and hh_final")
                   .arg(dia, ColunaTipoVenda(tipoVenda)),
               {idMaterial, empresa_, hora.toString(QStringLiteral("HH:mm:ss"))}))
    return false;
  preco = q.Fields(0).AsFloat();
  return true;
}

bool TRotinasPreco::DescontoPromocao(bool vendidoPorTamanho, const QString& tamanho,
                                     const QString& tipoVenda, int idMaterial, double& desconto,
                                     int& tipoDesconto) {
  return DescontoPromocao(vendidoPorTamanho, tamanho, tipoVenda, idMaterial, desconto, tipoDesconto,
                          DiaSemanaServidor());
}

bool TRotinasPreco::DescontoPromocao(bool vendidoPorTamanho, const QString& tamanho,
                                     const QString& tipoVenda, int idMaterial, double& desconto,
                                     int& tipoDesconto, int diaSemana) {
  const QString dia = ColunaDiaSemana(diaSemana);
  // A product not sold by size ignores `tamanho`. Weekday 6 with size "gg" reads
  // desconto_sab_tam_gg.
  const QString coluna = vendidoPorTamanho ? ColunaTamanho(tamanho.toUpper()) : QStringLiteral("padrao");
  if (dia.isEmpty() || coluna.isEmpty()) return false;
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select desconto_%1_%2 as desconto, tipo_desconto from promocao"
                              " where id_material = :id and dia_%1 and %3 and id_empresa = :emp")
                   .arg(dia, coluna, ColunaTipoVenda(tipoVenda)),
               {idMaterial, empresa_}))
    return false;
  desconto = q.Fields(0).AsFloat();
  tipoDesconto = q.Fields(1).AsInteger();
  return true;
}

void CalculaDescontoItem(int tipoDesconto, double& desconto, double& total,
                         double descontoInformado, double quantidade, double precoUnitario,
                         double acrescimo) {
  // Leaves before the division by `quantidade` below; only the surcharge is charged.
  if (quantidade == 0) {
    desconto = 0;
    total = CentavoPar(acrescimo);
    return;
  }
  // The percentage is taken on the surcharge too, the per-unit value on the quantity alone.
  double e = 0;
  if (tipoDesconto == 0)
    e = CentavoPar(descontoInformado * (quantidade * precoUnitario + acrescimo) / 100);
  else if (tipoDesconto == 1)
    e = CentavoPar(quantidade * descontoInformado);
  const double g = CentavoPar(acrescimo + (quantidade * precoUnitario - e));
  // What the total misses to be a whole number of cents per unit; the binary
  // noise of the products is dropped before the half-cent test.
  const double h = ArredondarPara(quantidade * CentavoPar(g / quantidade) - g, -6);
  // Discount and total move by the same h, so their sum stays. For 3 x 3.33 at 10 %: e = 1.00, g =
  // 8.99, rounded unit 3.00, h = 9.00 - 8.99 = 0.01, so the discount is 0.99 and the total 9.00.
  if (h >= 0.005 || h <= -0.005) {
    desconto = ArredondaDinheiro(e - h);
    total = ArredondaDinheiro(g + h);
  } else {
    desconto = e;
    total = g;
  }
}

bool PrecoHappyHour(const QString& tipoVenda, int idMaterial, double& preco) {
  return TRotinasPreco(ConexaoPrincipal(), SessaoAtual.iEmp).PrecoHappyHour(tipoVenda, idMaterial, preco);
}

bool DescontoPromocao(bool vendidoPorTamanho, const QString& tamanho, const QString& tipoVenda,
                      int idMaterial, double& desconto, int& tipoDesconto) {
  return TRotinasPreco(ConexaoPrincipal(), SessaoAtual.iEmp)
      .DescontoPromocao(vendidoPorTamanho, tamanho, tipoVenda, idMaterial, desconto, tipoDesconto);
}

bool Regra70pc(bool regraLigada, bool produtoExige, double quantidade) {
  // The lower bound also keeps the division in AlteraQuantidade away from 0.
  return regraLigada && produtoExige && quantidade > 0 && quantidade < 0.7;
}

void TPreco70pc::AlteraQuantidade(double& valorUnit, double precoBase, double quantidade, bool regraLigada,
                                  bool produtoExige) {
  // Saved before `aplicada` changes and only while the rule is off, or a raised price would be
  // kept as the line's own. With base 40, a quantity of 0.5 gives 56, 0.35 gives 80 with 40 still
  // saved, and 1 brings 40 back.
  if (!aplicada) valor_sem_regra = valorUnit;
  aplicada = Regra70pc(regraLigada, produtoExige, quantidade);
  valorUnit = aplicada ? precoBase * 0.7 / quantidade : valor_sem_regra;
}

void TPreco70pc::AlteraValor(double& valorUnit, double valor) {
  // The field shows the raised price to the cent: leaving it unchanged is no
  // new price.
  if (aplicada && ArredondaDinheiro(valor) != ArredondaDinheiro(valorUnit)) aplicada = false;
  valorUnit = valor;
}
