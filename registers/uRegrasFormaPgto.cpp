/*
 * Checks a payment form before it is saved and finds the descriptions of the accounts it points
 * to. Each check returns the first refusal with the field concerned, or nothing when the data
 * passes. VerificaSalvarFormaPgto may also change the data it is given, so the caller must save
 * that same object.
 */
#include "uRegrasFormaPgto.h"

#include "Funcao_DB.h"

bool FormaCartao(int sfi_codigo) { return sfi_codigo == 3 || sfi_codigo == 4; }

namespace {
// Only null and blank text are empty; a numeric 0 is not, which is why the fee and the days are
// also tested against 0.
bool Vazio(const QVariant& v) {
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}
}  // namespace

std::optional<TRecusaFormaPgto> VerificaSalvarFormaPgto(TDadosFormaPgto& d) {
  if (d.utiliza_controle_cartao) {
    // Tested before the conversion: an empty fee would convert to 0 and get the message meant for
    // a zero or negative fee.
    if (Vazio(d.taxa_cartao))
      return TRecusaFormaPgto{QStringLiteral("O valor da taxa de cartão não pode ser vazio"),
                              CampoFormaPgto::TaxaCartao};
    if (d.taxa_cartao.toDouble() <= 0)
      return TRecusaFormaPgto{QStringLiteral("O valor da taxa de cartão não pode ser menor ou iqual a 0"),
                              CampoFormaPgto::TaxaCartao};
    if (Vazio(d.prazo_cartao) || d.prazo_cartao.toInt() <= 0)
      return TRecusaFormaPgto{QStringLiteral("O prazo de cartão não pode ser menor ou iqual a 0"),
                              CampoFormaPgto::PrazoCartao};
    if (Vazio(d.id_contacorrente))
      return TRecusaFormaPgto{QStringLiteral("Conta corrente não pode ser vazio"),
                              CampoFormaPgto::ContaCorrente};
  }
  if (d.emite_fiscal && d.tipo_fiscal == 0)
    return TRecusaFormaPgto{QStringLiteral("Por favor selecione uma opção válida: SAT, ECF ou NFC-e"),
                            CampoFormaPgto::TipoFiscal};
  if (d.tipo_integracao == 0)
    return TRecusaFormaPgto{QStringLiteral("Por favor selecione o Tipo de Integração"),
                            CampoFormaPgto::TipoIntegracao};
  // Reached only when the checks above pass, so an earlier refusal leaves cnpjcred as typed.
  if (!FormaCartao(d.sfi_codigo)) d.cnpjcred.clear();
  // Asked only of cards with integration kind 1; with another kind, a card keeps whatever cnpjcred
  // holds, even if empty.
  if (d.tipo_integracao == 1 && FormaCartao(d.sfi_codigo) && d.cnpjcred.trimmed().isEmpty())
    return TRecusaFormaPgto{QStringLiteral("Por favor informe o CNPJ Credenciadora"), CampoFormaPgto::CNPJ};
  return std::nullopt;
}

std::optional<TRecusaFormaPgto> VerificaFiadoFormaPgto(const TDadosFormaPgto& d) {
  if (d.b_fiado && Vazio(d.id_conta))
    return TRecusaFormaPgto{QStringLiteral("Informe o tipo de conta para Fiado!"), CampoFormaPgto::Conta};
  return std::nullopt;
}

std::optional<QString> DescricaoConta(int id_conta, int id_empresa) {
  QString d;
  if (!BuscaString(d,
                   QStringLiteral("select descricao from conta where id_situacao=4 and id_conta=:conta "
                                  "and id_empresa=:emp"),
                   {}, false, {id_conta, id_empresa}))
    return std::nullopt;
  return d;
}

std::optional<QString> DescricaoContaCorrente(int id_contacorrente, int id_empresa) {
  QString d;
  // Each part has its own coalesce, since one null would make the whole joined text null. A
  // missing bank still leaves its separator in front.
  if (!BuscaString(d,
                   QStringLiteral("select coalesce(banco, '') || '  - ' || coalesce(agencia, '') || '  - ' || "
                                  "coalesce(conta, '') from contacorrente where id_situacao=4 and "
                                  "id_contacorrente=:conta and id_empresa=:emp"),
                   {}, false, {id_contacorrente, id_empresa}))
    return std::nullopt;
  return d;
}
