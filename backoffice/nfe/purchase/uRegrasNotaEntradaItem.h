#pragma once
// The rules of the purchase invoice item editor apart from its widgets: the
// item's statements, the defaults of a new item, the fill from a product or a raw
// material, the descriptions of the tax codes, the recomputation of the net value
// and taxes, and the checks before the save. They work on the editor's data set;
// refusals of a look-up are told through the message service, refusals of the
// save are handed back with the field to focus.

#include <QString>
#include <functional>
#include <optional>

#include "uCalculoImpostosItem.h"
#include "uQueryCadastro.h"

enum class CampoNotaEntradaItem { PesoLiquido, Desconto, MateriaPrima, Produto };

struct TRecusaNotaEntradaItem {
  QString mensagem;
  CampoNotaEntradaItem campo;
};

class TRegrasNotaEntradaItem {
 public:
  // Reads the company's tax regime and the note's CFOP once.
  TRegrasNotaEntradaItem(int id_nota, QSqlDatabase conexao);

  // The select of the item (key :id_nota_entrada, :item, :id_empresa), its
  // insert, update and required columns. The writes reach no row once the note
  // was posted (the data set then reports the record changed elsewhere).
  // The select of the item (key :id_nota_entrada, :item, :id_empresa), its
  // insert, update and required columns.
  static void PreparaConsulta(TQueryCadastro& q);
  // Saves the item while the note is locked and still being typed: a note
  // posted on another station meanwhile refuses the save (Exception with
  // TextoNotaEntradaLancada) and nothing is written.
  void Salva(TQueryCadastro& q, const std::function<void()>& grava);

  // A new item: the note, the company, the next number, active, a product, one
  // unit and zeros.
  void NovoItem(TQueryCadastro& q);

  // The product of the reference code in codigo_material (combos are not
  // items); not found or inactive: the message and the code cleared.
  void ProdutoAlterado(TQueryCadastro& q);
  // The raw material of id_composicao.
  void MateriaPrimaAlterada(TQueryCadastro& q);
  // The description of cst, csosn, cst_pis, cst_cofins, cest or cfop; a code
  // that does not exist is cleared with its description, without a message.
  void CodigoAlterado(TQueryCadastro& q, const QString& campo);

  // The net value, discount % and ICMS, PIS and COFINS of the item; `mostra`
  // gets the display-only values (valor_subtotal, valor_desconto_perc).
  void Recalcula(TQueryCadastro& q, const std::function<void(const QString&, double)>& mostra);

  // The checks after the required-field check; on success the column of the
  // other kind is cleared.
  std::optional<TRecusaNotaEntradaItem> VerificaSalvar(TQueryCadastro& q);

  int id_nota;
  int regime_empresa = 0;
  QString cfop_nota;
  TCalculoItemNota calculo;

 private:
  QSqlDatabase conexao_;
};
