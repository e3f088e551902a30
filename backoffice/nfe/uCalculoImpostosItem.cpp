/*
 * Recomputes one note item: the row's fields are read through TCamposItemNota, turned once into a
 * net value in fixed point, passed to the ICMS, PIS and COFINS routines, and the results written
 * back through the same interface. Each tax is rounded twice, to the ten-thousandth and then to
 * the cent, and this order decides the last cent in close cases. The recomputation object keeps
 * state between calls, namely its re-entry flag and the last reduced base.
 */
#include "uCalculoImpostosItem.h"

#include <cmath>

#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"

namespace {

// num / den rounded to the nearest integer, an exact half to the even one
// (den > 0). 128 bits: a rate times an amount in ten-thousandths overflows 64.
std::int64_t DivideMeioPar(__int128 num, __int128 den) {
  // C++ division truncates toward zero, so a negative num leaves a negative rest. For -250 / 100,
  // q = -2 and r = -50 become -3 and 50; the tie then moves the odd -3 to -2.
  __int128 q = num / den;
  __int128 r = num % den;
  if (r < 0) {  // floor division, so the rest is never negative
    q -= 1;
    r += den;
  }
  const __int128 dobro = 2 * r;
  // Compared with 0 and not with 1, because an odd negative q gives -1 here.
  if (dobro > den || (dobro == den && (q % 2 != 0))) q += 1;
  return static_cast<std::int64_t>(q);
}

// rate % × amount, to the ten-thousandth: (R/10^4) × (B/10^4) / 100 × 10^4.
Currency Percentual(Currency aliquota, Currency valor) {
  // 17.5 % of 10.10 is 175000 × 101000 / 1000000 = 17675, that is 1.7675.
  return Currency::FromRaw(DivideMeioPar(__int128(aliquota.raw) * valor.raw, 1000000));
}

// The even digit is the cent's: 0.1250 gives 0.12, 0.1350 gives 0.14.
Currency AoCentavo(Currency v) { return Currency::FromRaw(DivideMeioPar(v.raw, 100) * 100); }

double Numero(TCamposItemNota& item, const char* campo) {
  const QVariant v = item.Valor(QString::fromLatin1(campo));
  return v.isNull() ? 0.0 : v.toDouble();
}

}  // namespace

QString CodigoTributacaoItem(int regime_empresa, const QVariant& cst, const QVariant& csosn) {
  // The zero padding matters, since CalcularICMS compares the code as text and "0" would not match
  // "00".
  if (regime_empresa == 3) return QStringLiteral("%1").arg(cst.isNull() ? 0 : cst.toInt(), 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1").arg(csosn.isNull() ? 0 : csosn.toInt(), 3, 10, QLatin1Char('0'));
}

void CalcularICMS(const QString& ps_CST, Currency pr_Aliq, Currency pr_ValorProd, Currency pr_RedBc,
                  Currency& pr_Valor, Currency* base_reduzida) {
  // Cleared first, so an untaxed code returns 0 and not what the caller's variable held.
  pr_Valor = Currency();
  const bool reduz = ps_CST == QLatin1String("20") || ps_CST == QLatin1String("90");
  if (reduz || ps_CST == QLatin1String("00") || ps_CST == QLatin1String("101")) {
    Currency base = pr_ValorProd;
    if (reduz) {
      // base × (100 − reduction) / 100, both in ten-thousandths.
      base = Currency::FromRaw(
          DivideMeioPar(__int128(base.raw) * (100 * Currency::kScale - pr_RedBc.raw), 100 * Currency::kScale));
      // Written only for a reducing code; otherwise the caller's value stays as it was.
      if (base_reduzida) *base_reduzida = base;
    }
    pr_Valor = Percentual(pr_Aliq, base);
    // Must come before the rounding to the cent: 0.0050 would otherwise end as 0.00. A tax already
    // 0 at four decimals stays 0.
    if (pr_Valor.raw > 0 && pr_Valor.raw < 100) pr_Valor = Currency::FromRaw(100);
  }
  pr_Valor = AoCentavo(pr_Valor);
}

void CalcularPIS(const QString&, Currency pr_Aliq, Currency pr_ValorProd, Currency& pr_BaseCalc,
                 Currency& pr_Valor) {
  pr_BaseCalc = pr_ValorProd;
  pr_Valor = AoCentavo(Percentual(pr_Aliq, pr_BaseCalc));
}

void CalcularCOFINS(const QString& ps_CST, Currency pr_Aliq, Currency pr_ValorProd, Currency& pr_BaseCalc,
                    Currency& pr_Valor) {
  CalcularPIS(ps_CST, pr_Aliq, pr_ValorProd, pr_BaseCalc, pr_Valor);
}

TCalculoItemNota::TCalculoItemNota(TipoNotaItem tipo_, int regime_empresa_)
    : tipo(tipo_), regime_empresa(regime_empresa_) {}

void TCalculoItemNota::qrCadastroCalcFields(TCamposItemNota& item) {
  const double quantidade = Numero(item, "quantidade");
  const double unitario = Numero(item, "valor_unitario");
  // Shown ahead of both returns below, so a row that is only read, or a nested call, still gets
  // its subtotal.
  item.MostraCalculado(QStringLiteral("valor_subtotal"), quantidade * unitario);
  if (flag_calculando) return;
  flag_calculando = true;
  struct Libera {
    // The destructor lowers the flag on every way out, including the return just below and an
    // exception from a field write; a flag left up would block later recomputations.
    bool& f;
    ~Libera() { f = false; }
  } libera{flag_calculando};
  if (!item.Editando()) return;

  const double desconto = Numero(item, "valor_desconto");
  const double despesas = Numero(item, "valor_despesas");
  const double bruto = quantidade * unitario + despesas;
  // Expenses count in the divisor, and a gross value of 0 or less reads as 100 instead of dividing
  // by zero.
  const double perc = bruto > 0 ? desconto / bruto * 100.0 : 100.0;
  const QString codigo =
      CodigoTributacaoItem(regime_empresa, item.Valor(QStringLiteral("cst")), item.Valor(QStringLiteral("csosn")));

  // The line's value to the cent once, by the fiscal documents' one rule: the
  // note sends it so, and its header sums exactly these values.
  const Currency liquido =
      CurrencyDigitado(DoubleDeCurrency(ValorLinhaDocumento(quantidade, unitario)) - desconto + despesas);

  Currency reducao = CurrencyDigitado(Numero(item, "icms_aliq_reducao"));
  bool calcula = true;
  if (tipo == TipoNotaItem::Saida) {
    // The reduction follows the code alone, also with automatic calculation off.
    const double forcada = codigo == QLatin1String("20") ? 90.0 : 0.0;
    // Code "90" also gets 0 here, so in an outgoing note its base is the full net value.
    item.DefineValor(QStringLiteral("icms_aliq_reducao"), forcada);
    reducao = CurrencyDigitado(forcada);
    const QVariant efetuar = item.Valor(QStringLiteral("efetuar_calculos"));
    // A null setting counts as automatic calculation on.
    calcula = efetuar.isNull() || efetuar.toBool();
  }
  if (calcula) {
    Currency icms, basePis, pis, baseCofins, cofins;
    CalcularICMS(codigo, CurrencyDigitado(Numero(item, "icms_aliq")), liquido, reducao, icms,
                 tipo == TipoNotaItem::Saida ? &lr_Base_Reducao : nullptr);
    CalcularPIS(codigo, CurrencyDigitado(Numero(item, "pis_aliq")), liquido, basePis, pis);
    CalcularCOFINS(codigo, CurrencyDigitado(Numero(item, "cofins_aliq")), liquido, baseCofins, cofins);
    if (tipo == TipoNotaItem::Saida) {
      const bool reduzida = codigo == QLatin1String("20") || codigo == QLatin1String("90");
      double baseIcms = 0, valorIcms = 0;
      if (icms.raw > 0) {
        // lr_Base_Reducao is read only for the two reducing codes; for others it may still hold an
        // earlier item's base.
        baseIcms = DoubleDeCurrency(reduzida ? lr_Base_Reducao : liquido);
        valorIcms = DoubleDeCurrency(icms);
      }
      const QString cfop = item.Valor(QStringLiteral("cfop")).toString();
      // The consignment CFOPs carry neither ICMS base nor value on the note.
      if (cfop == QLatin1String("1917") || cfop == QLatin1String("2917")) baseIcms = valorIcms = 0;
      item.DefineValor(QStringLiteral("valor_base_icms"), baseIcms);
      item.DefineValor(QStringLiteral("valor_icms"), valorIcms);
      item.DefineValor(QStringLiteral("valor_base_pis_cofins"), DoubleDeCurrency(liquido));
    } else {
      item.DefineValor(QStringLiteral("valor_icms"), DoubleDeCurrency(icms));
    }
    item.DefineValor(QStringLiteral("valor_pis"), DoubleDeCurrency(pis));
    item.DefineValor(QStringLiteral("valor_cofins"), DoubleDeCurrency(cofins));
  }
  item.MostraCalculado(QStringLiteral("valor_desconto_perc"), perc);
  // Stored even with automatic calculation off, so the total follows quantity, discount and
  // expenses while the typed taxes stay.
  item.DefineValor(QStringLiteral("valor_total"), DoubleDeCurrency(liquido));
}
