/*
 * Prepares and checks the payment of a sale before it is closed, leaving the closing itself to
 * other code. Carrega must come first: it fills the shared summary `resumo`, the payment forms and
 * the advance payments that the slot, check and reprint methods read. Edits to the discount or to
 * one of the three payment slots pass through CalculaValorPago, which refreshes the sale total,
 * the amount paid, the remainder and the change. Verifica then either refuses with a message and a
 * control to focus, or packs the slots and advances into a TDadosEncerramento. Reprinting takes
 * another path: it reads the stored payment lines and freezes the calculation.
 */
#include "uRegrasPDVFechamento.h"

#include <QStringList>
#include <algorithm>

#include "Funcao_DB.h"
#include "uClienteFechamento.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"

namespace {

// Builds a PostgreSQL array literal for a cast to integer[]: ids 12 and 15 give "{12,15}". An
// empty list gives "{}", which `= any` matches with no row.
QString ListaIdsPDV(const std::vector<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Slots count from 0 in the code but from 1 in the control names, so "edtAut" with slot 0 gives
// "edtAut1".
QString NomeSlotPDV(const char* prefixo, int slot) { return QString::fromLatin1(prefixo) + QString::number(slot + 1); }

}  // namespace

// The station keys depend on the sale type; a type other than "P" or "B" keeps the struct's
// defaults for them. The two company flags are read for every type.
TConfigPDVFechamento LeConfigPDVFechamento(QSqlDatabase conexao, int id_empresa, const QString& tipo_venda) {
  TConfigPDVFechamento c;
  auto logico = [](const char* chave) { return LerConfigLogico(QString::fromLatin1(chave), false); };
  if (tipo_venda == QLatin1String("P")) {
    c.permite_desconto = logico("CKPERMITEDESCONTOFECHAMENTOPDV");
    c.mensagem_txservico = LerConfigTexto(QStringLiteral("EDMENSAGEMTXSERVICOPDV"), QString());
    // Type "P" has no station key for this: it is fixed here, while "B" reads its own setting.
    c.emite_fiscal = true;
    c.imprime_varias_vias_cupom = logico("CKIMPRIMIRVARIASVIASCUPOMPDV");
  } else if (tipo_venda == QLatin1String("B")) {
    c.permite_desconto = logico("CKPERMITEDESCONTOFECHAMENTOBALCAO");
    c.mensagem_txservico = LerConfigTexto(QStringLiteral("EDMENSAGEMTXSERVICOBALCAO"), QString());
    c.utiliza_painel_senha = logico("CKUTILIZAPAINELSENHABALCAO");
    c.emite_fiscal = logico("CKEMITEFISCALBALCAO");
    c.imprime_varias_vias_cupom = logico("CKIMPRIMIRVARIASVIASCUPOMBALCAO");
    c.imprime_duas_vias_cupom = logico("CKIMPRIMIRDUASVIASCUPOMBALCAO");
  }
  TQuery q(conexao);
  // When the query yields no company row, both flags keep the struct's defaults.
  if (AbreSQL(q,
              QStringLiteral("select b_utiliza_controle_cliente, b_permite_troco_todas_formas from empresas"
                             " where emp_001 = :emp"),
              {id_empresa})) {
    c.b_utiliza_controle_cliente = q.Fields(0).AsBoolean();
    c.b_permite_troco_todas_formas = q.Fields(1).AsBoolean();
  }
  return c;
}

TRegrasPDVFechamento::TRegrasPDVFechamento(QSqlDatabase conexao, int id_empresa, int id_caixa,
                                           TConfigPDVFechamento config)
    : conexao_(std::move(conexao)), empresa_(id_empresa), caixa_(id_caixa), config_(std::move(config)) {}

// Loads the sale, the payment forms and the advances, then proposes the first payment. It returns
// false when the sale has no vendaitem row with sit_001 = 4, because the item totals are
// inner-joined; by then the returns mode, the imported list and the item signature are already
// replaced, while `resumo`, `formas` and `antecipados` still hold their earlier contents.
bool TRegrasPDVFechamento::Carrega(int id_venda, bool modo_devolucao, double valor_devolucao,
                                   std::vector<int> importadas) {
  devolucao_ = modo_devolucao;
  importadas_ = std::move(importadas);
  {
    std::vector<int> vendas{id_venda};
    vendas.insert(vendas.end(), importadas_.begin(), importadas_.end());
    // The signature covers the sale and its imported sales and is taken before the totals are
    // read. A line changed between the two reads therefore leaves the signature older than the
    // totals, not newer. Verifica hands it on as `itens_vistos`.
    itens_vistos_ = AssinaturaItensVenda(conexao_, empresa_, vendas);
  }
  TQuery q(conexao_);
  const bool achou = AbreSQL(
      q,
      QStringLiteral(
          "select v.ven_001, coalesce(v.ven_029, -1), v.ven_024, coalesce(m.mes_002, ''), v.dat_001_1,"
          " coalesce(u.usu_002, ''), coalesce(c.cli_002, ''), coalesce(v.cpf_cliente, ''), coalesce(v.cli_001, 0),"
          " coalesce(v.numero_cupom, 0), coalesce(v.ven_007, 0), coalesce(v.ven_008, 0),"
          " i.total, i.descontos, i.itens"
          " from venda v"
          " join (select ven_001, sum(ite_005) as total, sum(coalesce(desconto, 0)) as descontos,"
          "  count(*) as itens from vendaitem where emp_001 = :emp and ven_001 = :venda and sit_001 = 4"
          "  group by ven_001) i on i.ven_001 = v.ven_001"
          " left join mesa m on m.mes_001 = v.ven_025 and m.emp_001 = v.emp_001"
          " left join usuarios u on u.usu_001 = v.id_vendedor"
          " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
          " where v.emp_001 = :emp and v.ven_001 = :venda"),
      {empresa_, id_venda});
  if (!achou) return false;
  TResumoPDV& r = resumo;
  // Starting from a fresh summary also empties the three payment slots, so nothing typed for an
  // earlier sale carries over.
  r = TResumoPDV{};
  r.id_venda = q.Fields(0).AsInteger();
  r.nro_venda = q.Fields(1).AsInteger();
  r.tipo_venda = q.Fields(2).AsString();
  r.descricao_mesa = q.Fields(3).AsString();
  r.data_abertura = q.Fields(4).AsDateTime();
  r.nome_vendedor = q.Fields(5).AsString();
  r.nome_cliente = q.Fields(6).AsString();
  r.cpf_cliente = q.Fields(7).AsString();
  r.cli_001 = q.Fields(8).AsInteger();
  r.numero_cupom = q.Fields(9).AsInteger();
  r.desconto = ArredondaDinheiro(q.Fields(10).AsFloat());
  r.acrescimo = ArredondaDinheiro(q.Fields(11).AsFloat());
  r.total_itens = ArredondaDinheiro(q.Fields(12).AsFloat());
  r.valor_desconto_itens = ArredondaDinheiro(q.Fields(13).AsFloat());
  r.nro_itens = q.Fields(14).AsInteger();
  // The sale's discount, else its surcharge, shows as an amount of its kind.
  if (EmCentavos(r.desconto) > 0) {
    // Storing the loaded discount as an amount lets Recalcula arrive at the same figure again; a
    // percentage would have to be derived and could round differently.
    r.tipo_desconto = TTipoDescontoAcrescimo::DescontoValor;
    r.desconto_acrescimo = r.desconto;
  } else if (EmCentavos(r.acrescimo) > 0) {
    r.tipo_desconto = TTipoDescontoAcrescimo::AcrescimoValor;
    r.desconto_acrescimo = r.acrescimo;
  }
  q.Close();

  formas.clear();
  // The order by for_001 matters beyond display: the first suitable form becomes slot 1's
  // proposal, and the first credit form found is the one used in returns mode.
  AbreSQL(q,
          QStringLiteral("select for_001, for_002, coalesce(sfi_codigo, 0), b_fiado, b_devolucao, tipo_integracao,"
                         " b_tef, coalesce(cnpjcred, ''), coalesce(bandeira_cartao, ''), coalesce(id_conta, 0),"
                         " emite_fiscal, tipo_fiscal from formapgto where sit_001 = 4 and emp_001 = :emp"
                         " order by for_001"),
          {empresa_});
  for (; !q.Eof(); q.Next()) {
    TFormaPDV f;
    f.for_001 = q.Fields(0).AsInteger();
    f.for_002 = q.Fields(1).AsString();
    f.sfi_codigo = q.Fields(2).AsInteger();
    f.fiado = q.Fields(3).AsBoolean();
    f.devolucao = q.Fields(4).AsBoolean();
    f.tipo_integracao = q.Fields(5).AsInteger();
    f.tef = q.Fields(6).AsBoolean();
    f.cnpjcred = q.Fields(7).AsString();
    f.bandeira = q.Fields(8).AsString();
    f.id_conta = q.Fields(9).AsInteger();
    f.emite_fiscal = q.Fields(10).AsBoolean();
    f.tipo_fiscal = q.Fields(11).AsInteger();
    formas.push_back(f);
  }
  q.Close();

  // The advance payments of the sale and of the tabs and tables taken over: the
  // money is already in a register, so they count as paid and become the
  // closing's advance lines.
  antecipados.clear();
  std::vector<int> vendas{id_venda};
  vendas.insert(vendas.end(), importadas_.begin(), importadas_.end());
  // The join sets no condition on the form's own status, so an advance still counts when its form
  // is no longer among the ones offered in `formas`.
  AbreSQL(q,
          QStringLiteral("select vpa.id_formapgto, vpa.valor, f.for_002, (f.sfi_codigo = 1), f.b_fiado,"
                         " vpa.id_venda_pag_antecipado, coalesce(f.id_conta, 0)"
                         " from venda_pag_antecipado vpa"
                         " join formapgto f on f.emp_001 = vpa.id_empresa and f.for_001 = vpa.id_formapgto"
                         " where vpa.id_situacao = 4 and vpa.id_empresa = :emp"
                         " and vpa.id_venda = any (cast(:vendas as integer[]))"
                         " order by vpa.id_venda_pag_antecipado"),
          {empresa_, ListaIdsPDV(vendas)});
  for (; !q.Eof(); q.Next()) {
    TLinhaPagamento l;
    l.id_formapgto = q.Fields(0).AsInteger();
    l.valor = ArredondaDinheiro(q.Fields(1).AsFloat());
    l.desc_formapag = q.Fields(2).AsString() + QStringLiteral(" (ANTECIPADO)");
    l.dinheiro = q.Fields(3).AsBoolean();
    l.fiado = q.Fields(4).AsBoolean();
    l.antecipado = true;
    l.id_pag_antecipado = q.Fields(5).AsInteger();
    l.id_conta = q.Fields(6).AsInteger();
    antecipados.push_back(l);
  }

  // The remainder has to be known before slot 1 is filled below, and it already takes the advances
  // off: a sale of 100.00 with 30.00 in advance leaves 70.00.
  CalculaValorPago();
  const std::vector<const TFormaPDV*> slot1 = FormasSlot(0);
  if (!slot1.empty()) r.pagamentos[0].cod_pag = slot1.front()->for_001;
  if (devolucao_) {
    // The returned amount pays at most what is left, so it gives no change by itself. With 80.00
    // remaining, a return of 100.00 enters 80.00, and a return of 50.00 enters 50.00 and leaves
    // 30.00. The second calculation brings the remainder up to date with this slot.
    r.pagamentos[0].valor = std::min(r.valor_restante, ArredondaDinheiro(valor_devolucao));
    CalculaValorPago();
  }
  return true;
}

// In returns mode slot 1 offers only the forms marked for returns; outside it, and in slots 2 and
// 3, those forms are left out. The pointers refer into `formas` and become invalid when Carrega
// refills it.
std::vector<const TFormaPDV*> TRegrasPDVFechamento::FormasSlot(int slot) const {
  std::vector<const TFormaPDV*> v;
  for (const TFormaPDV& f : formas)
    if (slot == 0 ? f.devolucao == devolucao_ : !f.devolucao) v.push_back(&f);
  return v;
}

// Returns null for code 0 or a code not loaded, unless a form really has that code. The pointer
// lives only until `formas` is refilled.
const TFormaPDV* TRegrasPDVFechamento::Forma(int for_001) const {
  for (const TFormaPDV& f : formas)
    if (f.for_001 == for_001) return &f;
  return nullptr;
}

bool TRegrasPDVFechamento::MostraAutorizacao(int slot) const {
  const TFormaPDV* f = Forma(resumo.pagamentos[size_t(slot)].cod_pag);
  return f && f->PedeAutorizacao();
}

// Turns the typed discount or surcharge into amounts and derives the sale total. Each kind clears
// the opposite amount, so switching from one to the other does not apply both. Percentages are
// taken on the item total: 10% off 59.90 is 5.99, giving 53.91.
void TRegrasPDVFechamento::Recalcula() {
  if (!b_calcular) return;
  TResumoPDV& r = resumo;
  const double v = r.desconto_acrescimo;
  switch (r.tipo_desconto) {
    case TTipoDescontoAcrescimo::DescontoPercentual:
      r.desconto = ArredondaDinheiro(r.total_itens * v / 100);
      r.acrescimo = 0;
      break;
    case TTipoDescontoAcrescimo::DescontoValor:
      r.desconto = ArredondaDinheiro(v);
      r.acrescimo = 0;
      break;
    case TTipoDescontoAcrescimo::AcrescimoPercentual:
      r.acrescimo = ArredondaDinheiro(r.total_itens * v / 100);
      r.desconto = 0;
      break;
    case TTipoDescontoAcrescimo::AcrescimoValor:
      r.acrescimo = ArredondaDinheiro(v);
      r.desconto = 0;
      break;
    case TTipoDescontoAcrescimo::Nenhum: break;
  }
  r.valor_total_venda = ArredondaDinheiro(r.total_itens + r.acrescimo - r.desconto);
}

// Recomputes everything that depends on the slots, the advances or the discount; call it after
// changing one of them. Sums are kept in whole cents so that binary fractions cannot leave a false
// remainder. For a total of 100.00, an advance of 30.00 and slots of 50.00 and 40.00, `pago` is
// 12000 and `d` is -2000: nothing remains and the change is 20.00.
void TRegrasPDVFechamento::CalculaValorPago() {
  if (!b_calcular) return;
  Recalcula();
  TResumoPDV& r = resumo;
  long long antecipado = 0, pago = 0;
  for (const TLinhaPagamento& l : antecipados) antecipado += EmCentavos(l.valor);
  for (const TSlotPagamento& s : r.pagamentos) pago += EmCentavos(s.valor);
  pago += antecipado;
  r.total_antecipado = double(antecipado) / 100;
  r.total_pago = double(pago) / 100;
  const long long d = EmCentavos(r.valor_total_venda) - pago;
  r.valor_restante = d > 0 ? double(d) / 100 : 0.0;
  r.valor_troco = d < 0 ? double(-d) / 100 : 0.0;
}

void TRegrasPDVFechamento::DefineTipoDesconto(TTipoDescontoAcrescimo tipo, double valor) {
  resumo.tipo_desconto = tipo;
  // A negative entry counts as 0; otherwise a negative discount would act as a surcharge, and the
  // reverse.
  resumo.desconto_acrescimo = std::max(0.0, valor);
  CalculaValorPago();
}

// Entering an empty amount field proposes the whole remainder. An amount already typed is kept,
// and nothing is proposed once the sale is covered.
void TRegrasPDVFechamento::EntraValor(int slot) {
  TSlotPagamento& s = resumo.pagamentos[size_t(slot)];
  if (EmCentavos(resumo.valor_restante) > 0 && EmCentavos(s.valor) == 0) {
    s.valor = resumo.valor_restante;
    CalculaValorPago();
  }
}

void TRegrasPDVFechamento::SaiForma(int slot) {
  TSlotPagamento& s = resumo.pagamentos[size_t(slot)];
  // With no form chosen, the slot's amount and authorization must go too, or the amount would
  // still count as paid.
  if (s.cod_pag != 0) return;
  s.valor = 0;
  s.autorizacao.clear();
  CalculaValorPago();
}

// Decides, after an amount is entered, which later slots are open and which control gets the
// focus. A visible authorization field comes first; otherwise the focus goes to the next form
// while money remains, or to the confirm button.
TSeguimentoSlot TRegrasPDVFechamento::ValidaValor(int slot) {
  CalculaValorPago();
  const TResumoPDV& r = resumo;
  auto tem = [&r](int i) { return EmCentavos(r.pagamentos[size_t(i)].valor) > 0; };
  const bool resta = EmCentavos(r.valor_restante) > 0;
  const QString aut = MostraAutorizacao(slot) ? NomeSlotPDV("edtAut", slot) : QString();
  TSeguimentoSlot s;
  switch (slot) {
    case 0:
      if (resta) {
        // Slot 3 opens only if slot 2 already holds an amount, so the slots are filled in order.
        s.slot3 = tem(1);
        s.foco = aut.isEmpty() ? QStringLiteral("cbFormaPgto2") : aut;
      } else {
        // Once the sale is covered, a later slot stays open only if it holds an amount, so that
        // the amount can still be corrected.
        s.slot2 = tem(1);
        s.slot3 = tem(2);
        s.foco = aut.isEmpty() ? QStringLiteral("btConfirma") : aut;
      }
      break;
    case 1:
      s.slot3 = resta;
      s.foco = aut.isEmpty() ? (resta ? QStringLiteral("cbFormaPgto3") : QStringLiteral("btConfirma")) : aut;
      break;
    default:
      // There is no fourth slot, so a remainder after the last one sends the focus back to the
      // first form.
      s.foco = aut.isEmpty() ? (resta ? QStringLiteral("cbFormaPgto1") : QStringLiteral("btConfirma")) : aut;
      break;
  }
  return s;
}

// Returns the first refusal, or nothing once `d` is filled. The order of the checks matters: later
// steps use a form without testing for null, relying on the earlier check that each slot with an
// amount has a known form. `d` is reset only after the last refusal, so a refused attempt leaves
// the caller's data as it was.
std::optional<TRecusaPDV> TRegrasPDVFechamento::Verifica(TDadosEncerramento& d) {
  CalculaValorPago();
  const TResumoPDV& r = resumo;
  credito_parcelas_ = false;
  auto tem = [&r](int i) { return EmCentavos(r.pagamentos[size_t(i)].valor) > 0; };
  // This looks at the discount on the sale as a whole; discounts given on single items do not
  // enter here.
  if (!config_.permite_desconto && EmCentavos(r.desconto) > 0)
    return TRecusaPDV{QStringLiteral("Não é permitido desconto na venda!"), {}};
  // Advances do not satisfy this check: even a sale fully paid in advance needs a form chosen in
  // one slot.
  if (std::all_of(r.pagamentos.begin(), r.pagamentos.end(), [](const TSlotPagamento& s) { return s.cod_pag == 0; }))
    return TRecusaPDV{QStringLiteral("Selecione a forma de pagamento!"), QStringLiteral("cbFormaPgto1")};
  for (int i = 0; i < 3; ++i)
    if (tem(i) && !Forma(r.pagamentos[size_t(i)].cod_pag))
      return TRecusaPDV{QStringLiteral("Forma de pagamento não informada!"), NomeSlotPDV("cbFormaPgto", i)};
  for (int i = 0; i < 3; ++i) {
    const TFormaPDV* f = Forma(r.pagamentos[size_t(i)].cod_pag);
    // The amount test must stay first, since an empty slot may have no form and `f` would then be
    // null.
    if (!tem(i) || !f->PedeAutorizacao()) continue;
    if (f->cnpjcred.trimmed().isEmpty())
      return TRecusaPDV{
          QStringLiteral("CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!"), {}};
    // A form marked `tef` passes without a typed authorization; the others that ask for one need
    // it.
    if (!f->tef && r.pagamentos[size_t(i)].autorizacao.trimmed().isEmpty())
      return TRecusaPDV{QStringLiteral("Informe a Autorização de Operação!"), NomeSlotPDV("edtAut", i)};
  }
  // Codes are compared whatever the amounts, so choosing the same form in slots 1 and 2 is refused
  // even if slot 2 is still at zero.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (r.pagamentos[size_t(i)].cod_pag != 0 && r.pagamentos[size_t(i)].cod_pag == r.pagamentos[size_t(j)].cod_pag)
        return TRecusaPDV{QStringLiteral("Forma de pagamento informada mais de uma vez!"), {}};
  if (EmCentavos(r.total_pago) < EmCentavos(r.valor_total_venda))
    return TRecusaPDV{QStringLiteral("O valor recebido é inferior ao valor da venda!"), {}};

  // The change comes from the last cash slot that covers it, else (when the
  // company gives change in every form) from the first slot above it.
  int slotTroco = -1;
  const long long troco = EmCentavos(r.valor_troco);
  if (troco > 0) {
    // The search runs backwards and stops at the last cash slot with an amount; whether that slot
    // covers the change is tested afterwards. With a total of 100.00, 30.00 in cash and 90.00 on a
    // card, the change is 20.00 and the cash slot gives it.
    for (int i = 2; i >= 0 && slotTroco < 0; --i)
      if (tem(i) && Forma(r.pagamentos[size_t(i)].cod_pag)->sfi_codigo == 1) slotTroco = i;
    if (slotTroco < 0 && !config_.b_permite_troco_todas_formas)
      return TRecusaPDV{QStringLiteral("O valor recebido é superior ao valor da venda!"), {}};
    if (slotTroco >= 0 && EmCentavos(r.pagamentos[size_t(slotTroco)].valor) < troco) {
      if (!config_.b_permite_troco_todas_formas)
        return TRecusaPDV{
            QStringLiteral("Não é possível devolver troco pois o valor recebido em dinheiro é insuficiente!"), {}};
      // Too little cash drops the cash choice and falls through to the search over every form.
      // With 10.00 in cash, 110.00 on a card and a total of 100.00, the change of 20.00 comes from
      // the card slot.
      slotTroco = -1;
    }
    if (slotTroco < 0)
      for (int i = 0; i < 3 && slotTroco < 0; ++i)
        if (EmCentavos(r.pagamentos[size_t(i)].valor) > troco) slotTroco = i;
    if (slotTroco < 0)
      return TRecusaPDV{QStringLiteral("Não é possível devolver troco em nenhuma forma de pagamento informada!"), {}};
  }

  // Credit: the first credit slot; in returns mode slot 1's credit and every
  // credit slot after it, on the company's credit form.
  long long fiado = 0;
  int conta = 0;
  int formaDevolucao = 0;
  if (!devolucao_) {
    for (int i = 0; i < 3; ++i) {
      const TFormaPDV* f = tem(i) ? Forma(r.pagamentos[size_t(i)].cod_pag) : nullptr;
      if (f && f->fiado) {
        fiado = EmCentavos(r.pagamentos[size_t(i)].valor);
        conta = f->id_conta;
        credito_parcelas_ = true;
        break;
      }
    }
  } else {
    const auto credito = std::find_if(formas.begin(), formas.end(), [](const TFormaPDV& f) { return f.fiado; });
    if (credito == formas.end())
      return TRecusaPDV{QStringLiteral("Não foi encontrada uma forma de pagamento do tipo Fiado/Crediário!"), {}};
    formaDevolucao = credito->for_001;
    conta = credito->id_conta;
    // In returns mode slot 1 counts as credit whatever its form says. With 80.00 returned in slot
    // 1 and 20.00 on credit in slot 2, `fiado` becomes 100.00, and only the later slot sets
    // `credito_parcelas_`.
    fiado = EmCentavos(r.pagamentos[0].valor);
    for (int i = 1; i < 3; ++i) {
      const TFormaPDV* f = tem(i) ? Forma(r.pagamentos[size_t(i)].cod_pag) : nullptr;
      if (f && f->fiado) {
        fiado += EmCentavos(r.pagamentos[size_t(i)].valor);
        credito_parcelas_ = true;
      }
    }
  }

  d = TDadosEncerramento{};
  d.id_venda = r.id_venda;
  d.tipo_venda = r.tipo_venda;
  d.nro_venda = r.nro_venda;
  d.id_caixa = caixa_;
  d.valor_total_venda = r.valor_total_venda;
  d.acrescimos = r.acrescimo;
  d.desconto = r.desconto;
  d.cpf_cliente = r.cpf_cliente;
  d.nome_cliente = r.nome_cliente;
  d.id_cliente = r.cli_001;
  d.modo_pdv = true;
  for (int i = 0; i < 3; ++i) {
    if (!tem(i)) continue;
    const TSlotPagamento& s = r.pagamentos[size_t(i)];
    const TFormaPDV* f = Forma(s.cod_pag);
    TLinhaPagamento l;
    // The returned amount is recorded under the company's credit form, while the description below
    // stays that of the form chosen in the slot.
    l.id_formapgto = i == 0 && devolucao_ ? formaDevolucao : s.cod_pag;
    l.desc_formapag = f->for_002;
    // The line keeps the full amount handed over; the change is not taken off here but travels
    // separately in `valor_troco` and `linha_troco`.
    l.valor = ArredondaDinheiro(s.valor);
    l.nro_autorizacao = s.autorizacao;
    l.dinheiro = f->sfi_codigo == 1;
    l.fiado = f->fiado || (i == 0 && devolucao_);
    l.id_conta = l.fiado ? conta : 0;
    l.id_venda_tef = s.id_venda_tef;
    // Empty slots produce no line, so the slot number cannot serve as the index. If slot 1 is
    // empty and slot 2 gives the change, `linha_troco` is 0. It must be read before the push.
    if (i == slotTroco) d.linha_troco = int(d.linhas.size());
    d.linhas.push_back(l);
  }
  // Appending the advances last keeps the index in `linha_troco` valid, and it does not refer to
  // an advance.
  d.linhas.insert(d.linhas.end(), antecipados.begin(), antecipados.end());
  d.valor_troco = r.valor_troco;
  d.valor_fiado = double(fiado) / 100;
  d.id_conta_fiado = conta;
  d.vendas_importadas = importadas_;
  d.itens_vistos = itens_vistos_;
  return std::nullopt;
}

// Returns the refusal text for the customer's status, or nothing when the sale may go on. A
// customer not found in this company and a status outside 2 to 5 both count as no refusal.
std::optional<QString> TRegrasPDVFechamento::VerificaSituacaoCliente(int id_cliente) {
  TQuery q(conexao_);
  if (!AbreSQL(q, QStringLiteral("select id_situacao_spc from clientes where cli_001 = :c and emp_001 = :e"),
               {id_cliente, empresa_}))
    return std::nullopt;
  switch (q.Fields(0).AsInteger()) {
    case 2: return QStringLiteral("Não foi possível fazer a venda! Cadastro em observação!");
    case 3: return QStringLiteral("Não foi possível fazer a venda! Cadastro está inativo!");
    case 4: return QStringLiteral("Não foi possível fazer a venda! Cadastro está no SPC!");
    case 5: return QStringLiteral("Não foi possível fazer a venda! Cadastro está no Bloqueado!");
    default: return std::nullopt;
  }
}

bool TRegrasPDVFechamento::ClienteEmAtraso(int id_cliente) {
  return ClienteComParcelaVencida(conexao_, empresa_, id_cliente);
}

// An empty name covers both no customer (id 0 or below) and an id not found in this company.
QString TRegrasPDVFechamento::NomeCliente(int id_cliente) {
  if (id_cliente <= 0) return QString();
  TQuery q(conexao_);
  return AbreSQL(q, QStringLiteral("select cli_002 from clientes where cli_001 = :c and emp_001 = :e"),
                 {id_cliente, empresa_})
             ? q.Fields(0).AsString()
             : QString();
}

// Chooses the fiscal document from the slots' forms. `marca_cupom` comes out false only when
// `ativa_sat_cartao` and `tem_fiado` are both set; the forms are then not examined and the result
// is Nenhum.
TDocumentoFiscal TRegrasPDVFechamento::DocumentoPelasFormas(bool nfce_ativa, bool ativa_sat_cartao, bool tem_fiado,
                                                            bool& marca_cupom) const {
  TDocumentoFiscal doc = TDocumentoFiscal::Nenhum;
  marca_cupom = false;
  if (!(ativa_sat_cartao && tem_fiado)) {
    marca_cupom = true;
    // Slot 1's form counts even without an amount; the first form that issues decides.
    for (int i = 0; i < 3; ++i) {
      const TSlotPagamento& s = resumo.pagamentos[size_t(i)];
      if (i > 0 && EmCentavos(s.valor) <= 0) continue;
      const TFormaPDV* f = Forma(s.cod_pag);
      if (!f || !f->emite_fiscal || f->tipo_fiscal == 0) continue;
      if (f->tipo_fiscal == 1) doc = TDocumentoFiscal::SAT;
      else if (f->tipo_fiscal == 2) doc = TDocumentoFiscal::ECF;
      else if (f->tipo_fiscal == 3 && nfce_ativa) doc = TDocumentoFiscal::NFCe;
      // The search ends at the first issuing form even if it yields no document: with NFC-e
      // inactive, a slot 1 form of type 3 gives Nenhum, and a type 1 form in slot 2 is not
      // considered.
      break;
    }
  }
  // This runs after the search and overrides it: with `ativa_sat_cartao` set and no credit, a slot
  // 1 form code other than 1 gives SAT, even where the loop picked another document.
  if (ativa_sat_cartao && resumo.pagamentos[0].cod_pag != 1 && !tem_fiado) doc = TDocumentoFiscal::SAT;
  return doc;
}

// Reads back the payment lines of a closed sale for reprinting, using the id in `resumo`, so
// Carrega has to succeed first. The query adds the change back to each stored amount: 80.00 stored
// with 20.00 of change is listed as 100.00. Lines stored at 0.01 or less are left out.
std::vector<TLinhaPagamento> TRegrasPDVFechamento::CarregaReimpressao() {
  std::vector<TLinhaPagamento> linhas;
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral(" select evi.id_formapgto, f.for_002 as desc_fpag,  (evi.ite_003+ coalesce(evi.troco_dinheiro,"
                         " 0.0))  as valor,  coalesce(evi.troco_dinheiro, 0.0) as troco_dinheiro   from"
                         " encerravendaitem evi   join encerravenda e on  e.enc_001=evi.enc_001 and"
                         " e.emp_001=evi.emp_001  join venda v on v.ven_001=e.ven_001 and e.emp_001=v.emp_001  join"
                         " formapgto f on f.for_001=evi.id_formapgto and f.emp_001 = evi.emp_001  where"
                         " v.ven_001=:venda  and v.emp_001=:emp and evi.ite_003 > 0.01 order by evi.ite_001"),
          {resumo.id_venda, empresa_});
  long long troco = 0;
  for (; !q.Eof(); q.Next()) {
    TLinhaPagamento l;
    l.id_formapgto = q.Fields(0).AsInteger();
    l.desc_formapag = q.Fields(1).AsString();
    l.valor = ArredondaDinheiro(q.Fields(2).AsFloat());
    troco += EmCentavos(q.Fields(3).AsFloat());
    linhas.push_back(l);
  }
  CalculaValorPago();
  // The totals are computed once more before the freeze. From here on Recalcula and
  // CalculaValorPago return at once, so the change summed from the stored lines is not overwritten
  // by one derived from the slots.
  b_calcular = false;
  resumo.valor_troco = double(troco) / 100;
  return linhas;
}

// The change is added to the text only from one cent up, so an exact payment shows just the amount
// paid.
QString TRegrasPDVFechamento::TextoPagamento() const {
  QString t = QStringLiteral("VALOR PAGO R$ ") + FormatoBR().FormataNumero(resumo.total_pago, 2, false);
  if (EmCentavos(resumo.valor_troco) > 0)
    t += QStringLiteral(" TROCO R$ ") + FormatoBR().FormataNumero(resumo.valor_troco, 2, false);
  return t;
}
