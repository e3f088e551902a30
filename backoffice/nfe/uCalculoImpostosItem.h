#pragma once
// The tax routines of a note item and the recomputation both item editors run
// whenever a field of the item changes: net value, discount percentage, ICMS,
// PIS and COFINS. IPI and ICMS substitution are never computed here; they are
// typed (or imported) and only summed by the note headers.
//
// Amounts inside the routines are four-decimal fixed point (Currency), so a tax
// computed twice gives the same cents. The item's floating-point fields come in
// rounded to the nearest ten-thousandth, an exact half to the even digit, and the
// taxes go out rounded to the cent, half to even, as the fiscal documents carry
// them.

#include <QString>
#include <QVariant>

#include "VURuTypes.h"

// The tax code text of an item: the CST in two digits ("00", "20") under the
// normal regime (3), the CSOSN in three ("101") under any Simples regime; a
// null code reads as 0.
QString CodigoTributacaoItem(int regime_empresa, const QVariant& cst, const QVariant& csosn);

// ICMS of CST "00", "20" and "90" and CSOSN "101"; 0 for any other code. "20"
// and "90" reduce the base first; the reduced base is given back through
// base_reduzida when asked for (the outgoing note stores it). A positive value
// under one cent is raised to 0.01, so a taxed item never shows a zero tax.
void CalcularICMS(const QString& ps_CST, Currency pr_Aliq, Currency pr_ValorProd, Currency pr_RedBc,
                  Currency& pr_Valor, Currency* base_reduzida = nullptr);
// PIS and COFINS on the whole net value; the code is not looked at.
void CalcularPIS(const QString& ps_CST, Currency pr_Aliq, Currency pr_ValorProd, Currency& pr_BaseCalc,
                 Currency& pr_Valor);
void CalcularCOFINS(const QString& ps_CST, Currency pr_Aliq, Currency pr_ValorProd, Currency& pr_BaseCalc,
                    Currency& pr_Valor);

// The item row the recomputation works on: the columns of nota_entrada_item or
// nota_saida_item by name. The display-only values (valor_subtotal and, while
// editing, valor_desconto_perc) are shown, not stored.
class TCamposItemNota {
 public:
  virtual ~TCamposItemNota() = default;
  virtual QVariant Valor(const QString& campo) = 0;
  // Writes a stored column; called only while the item is edited or inserted.
  virtual void DefineValor(const QString& campo, const QVariant& valor) = 0;
  virtual void MostraCalculado(const QString& campo, double valor) = 0;
  // Whether the item is being edited or inserted (a field has just changed).
  virtual bool Editando() = 0;
};

enum class TipoNotaItem { Entrada, Saida };

// The recomputation of one editor. Both round quantity × unit value to the cent
// (the fiscal documents' rule) before the discount, so the stored net value is
// the one the note sends. The purchase editor leaves every base as typed; the
// outgoing editor forces the base reduction from the code, fills the bases and
// zeroes the ICMS of CFOP 1917/2917.
class TCalculoItemNota {
 public:
  TCalculoItemNota(TipoNotaItem tipo, int regime_empresa);

  // The step itself; its own field writes call it again, and flag_calculando
  // turns those calls away.
  void qrCadastroCalcFields(TCamposItemNota& item);

  TipoNotaItem tipo;
  int regime_empresa;
  bool flag_calculando = false;
  Currency lr_Base_Reducao;  // the last reduced ICMS base (outgoing editor)
};
