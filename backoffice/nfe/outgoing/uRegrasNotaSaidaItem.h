#pragma once
// The rules of the outgoing NF-e item editor apart from its widgets: the item's
// statements and required fields, the defaults of a new item, the fill from a
// product with the CFOP chosen by the note's purpose and the customer's state,
// the code descriptions, the switch of automatic calculation, the recomputation
// (outgoing variant), the checks before the save and the text the item leaves
// in the header when it closes.

#include <QString>
#include <functional>
#include <optional>

#include "uCalculoImpostosItem.h"
#include "uQueryCadastro.h"

// Purposes of an outgoing note (nota_saida.finalidade).
namespace FinalidadeNotaSaida {
constexpr int NormalSaida = 0;
constexpr int DevolucaoSaida = 3;
constexpr int DevolucaoEntrada = 7;
constexpr int NormalEntrada = 8;
constexpr int GarantiaSaida = 9;
}  // namespace FinalidadeNotaSaida

enum class CampoNotaSaidaItem { PesoLiquido, Desconto };

struct TRecusaNotaSaidaItem {
  QString mensagem;
  CampoNotaSaidaItem campo;
};

// The complementary text an item of CST 20 puts into a header that has none.
QString TextoRICMSBaseReduzida();

class TRegrasNotaSaidaItem {
 public:
  // Reads, for the note: the company's tax regime, the note's CFOP and purpose,
  // and whether its customer is in the company's state.
  TRegrasNotaSaidaItem(int id_nota, QSqlDatabase conexao);

  // The select of the item (key :id_nota_saida, :item, :id_empresa) with its
  // display columns, its insert, update and required fields.
  static void PreparaConsulta(TQueryCadastro& q);
  // Saves the item while the note is locked and still being typed; a note sent
  // or removed meanwhile refuses the save (Exception with
  // TextoNotaSaidaNaoEditavel) and nothing is written.
  void Salva(TQueryCadastro& q, const std::function<void()>& grava);

  // A new item: the note, the company, the next number, active, automatic
  // calculation as the header's last item had it, one unit and zeros.
  void NovoItem(TQueryCadastro& q, bool ultima_flag_efetuar);

  // The product id as typed: "Código inválido!" for a text that is not a whole
  // number (an empty one is accepted here; the save then asks for it).
  static std::optional<QString> VerificaCodigoProduto(const QString& texto);
  // The product of id_material (combos included); not found or inactive: the
  // message and the id cleared.
  void ProdutoAlterado(TQueryCadastro& q);
  // The description of cst, csosn, cst_pis, cst_cofins, cest or cfop; a code
  // that does not exist is warned of and cleared with its description. CFOP
  // 1917 or 2917 also makes the item CST 40 and CSOSN 400.
  void CodigoAlterado(TQueryCadastro& q, const QString& campo);

  // The check box of automatic calculation; turned off, the taxes are cleared at
  // once (LimpaTributos) and stay as typed afterwards.
  void EfetuarCalculosAlterado(TQueryCadastro& q, bool efetuar);
  static void LimpaTributos(TQueryCadastro& q);

  // The net value, discount % and taxes of the item; `mostra` gets the
  // display-only values (valor_subtotal, valor_desconto_perc).
  void Recalcula(TQueryCadastro& q, const std::function<void(const QString&, double)>& mostra);

  std::optional<TRecusaNotaSaidaItem> VerificaSalvar(TQueryCadastro& q);

  // On closing: an item of CST 20 puts TextoRICMSBaseReduzida into the header's
  // complementary information when the header has none (stored with the
  // header's next save). `nota` is the open header's record, when there is one.
  static void AoFechar(TQueryCadastro& item, TQueryCadastro* nota);

  int id_nota;
  int regime_empresa = 0;
  QString cfop_nota;
  int finalidade_nota = FinalidadeNotaSaida::NormalSaida;
  bool mesma_uf_cliente = true;
  TCalculoItemNota calculo;

 private:
  QSqlDatabase conexao_;
};
