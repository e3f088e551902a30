/*
 * Works out what a table, tab or counter sale owes and gathers payment lines until they cover it.
 * Carrega fills the summary, the payment forms and the prepaid lines from the database. Later
 * changes to the fee, the discount or the lines end in CalculaValorPago, which sums the lines, has
 * Recalcula work out the total and then derives what is still owed or the change.
 * VerificaPagamento runs that calculation once more and, if nothing is refused, copies the result
 * into the closing data. Carrega must succeed first, since the other steps work on the summary it
 * fills.
 */
#include "uRegrasFechamentoMesa.h"

#include "Funcao_DB.h"
#include "uClienteFechamento.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"


QString TituloFechamentoMesa(const QString& tipo_venda) {
  if (tipo_venda == QLatin1String("M")) return QStringLiteral("Mesa - Fechamento");
  if (tipo_venda == QLatin1String("C")) return QStringLiteral("Comanda - Fechamento");
  return QStringLiteral("Balcão - Fechamento");
}

// Each sale type has its own setting keys for the same fields. A counter sale sets no fee and no
// couvert fields, so those keep the struct's defaults.
TConfigFechamentoMesa LeConfigFechamentoMesa(QSqlDatabase conexao, int id_empresa, const QString& tipo_venda) {
  TConfigFechamentoMesa c;
  auto logico = [](const char* chave) { return LerConfigLogico(QString::fromLatin1(chave), false); };
  auto texto = [](const char* chave) { return LerConfigTexto(QString::fromLatin1(chave), QString()); };
  auto real = [](const char* chave) { return LerConfigReal(QString::fromLatin1(chave), 0); };
  if (tipo_venda == QLatin1String("M")) {
    c.b_taxa_adicional = logico("TAXAADICIONAL");
    // The setting is a percentage and vl_Ad a fraction: 10 becomes 0.10, ready to multiply in
    // DefineIgnoraTaxa.
    c.vl_Ad = real("EDTXMESA") / 100;
    c.b_couvert = logico("CKCOUVERTMESA");
    c.valor_couvert_masc = real("EDVALORCOUVERTMASC");
    c.valor_couvert_fem = real("EDVALORCOUVERTFEM");
    c.sMensagemTxServico = texto("EDMENSAGEMTXSERVICO");
    c.sMensagemCouvert = texto("EDMENSAGEMCOUVERTMESA");
    c.b_aguarda_liberacao = logico("CKLIBERACAOPOSFECHAMENTOMESA");
    c.cede_troco_garcom = logico("CKCEDERTROCOGARCOMMESA");
    c.imprime_varias_vias_cupom = logico("CKIMPRIMIRVARIASVIASCUPOMMESA");
    c.agrupa_itens_cupom = logico("CKAGRUPARITENSIGUAISIMPRESSAOMESA");
    c.emite_fiscal = true;
  } else if (tipo_venda == QLatin1String("C")) {
    c.b_taxa_adicional = logico("TAXAADICIONALCOMANDA");
    c.vl_Ad = real("EDTXCOMANDA") / 100;
    c.b_couvert = logico("CKCOUVERTCOMANDA");
    c.valor_couvert_masc = real("EDVALORCOUVERTMASCCOMANDA");
    c.valor_couvert_fem = real("EDVALORCOUVERTFEMCOMANDA");
    c.sMensagemTxServico = texto("EDMENSAGEMTXSERVICOCOMANDA");
    c.sMensagemCouvert = texto("EDMENSAGEMCOUVERTCOMANDA");
    c.b_aguarda_liberacao = logico("CKLIBERACAOPOSFECHAMENTOCOMANDA");
    c.cede_troco_garcom = logico("CKCEDERTROCOGARCOMCOMANDA");
    c.imprime_varias_vias_cupom = logico("CKIMPRIMIRVARIASVIASCUPOMCOMANDA");
    c.agrupa_itens_cupom = logico("CKAGRUPARITENSIGUAISIMPRESSAOCOMANDA");
    c.emite_fiscal = true;
  } else {
    c.imprime_varias_vias_cupom = logico("CKIMPRIMIRVARIASVIASCUPOMBALCAO");
    // Only the counter can turn the fiscal document off by setting; tables and tabs have it fixed
    // to true above.
    c.emite_fiscal = logico("CKEMITEFISCALBALCAO");
    c.permite_desconto_balcao = logico("CKPERMITEDESCONTOFECHAMENTOBALCAO");
    c.utiliza_painel_senha = logico("CKUTILIZAPAINELSENHABALCAO");
  }
  if (c.sMensagemCouvert.isEmpty()) c.sMensagemCouvert = QStringLiteral("Couvert (+):");
  TQuery q(conexao);
  if (AbreSQL(q,
              QStringLiteral("select b_utiliza_controle_cliente, b_permite_troco_todas_formas from empresas"
                             " where emp_001 = :emp"),
              {id_empresa})) {
    // Without a row for the company both flags keep their defaults.
    c.b_utiliza_controle_cliente = q.Fields(0).AsBoolean();
    c.b_permite_troco_todas_formas = q.Fields(1).AsBoolean();
  }
  return c;
}

TRegrasFechamentoMesa::TRegrasFechamentoMesa(QSqlDatabase conexao, int id_empresa, int id_caixa,
                                             TConfigFechamentoMesa config)
    : conexao_(std::move(conexao)), empresa_(id_empresa), caixa_(id_caixa), config_(std::move(config)) {}

// Returns false when the sale is not found or has no active item. The summary, forms and lines
// then still hold the previous sale, while itens_vistos_ has already been replaced, so a caller
// must not go on to close after a false.
bool TRegrasFechamentoMesa::Carrega(int id_venda) {
  // Read before the summary: a line launched in between shows at the commit.
  itens_vistos_ = AssinaturaItensVenda(conexao_, empresa_, {id_venda});
  TQuery q(conexao_);
  // The join to the summed items is an inner one, so a sale without items in situation 4 gives no
  // row. Table and customer are left joins because a sale may have neither.
  const bool achou = AbreSQL(
      q,
      QStringLiteral(
          "select v.ven_001, coalesce(v.ven_029, -1), v.ven_024, m.mes_001, m.mes_003, m.mes_002, v.ven_026,"
          " v.ven_027, v.dat_001_1, v.ven_009, coalesce(v.nro_couvert_m, 0), coalesce(v.nro_couvert_f, 0),"
          " coalesce(v.nro_pessoas, 0), coalesce(nullif(v.cpf_cliente, ''), c.cli_004),"
          " coalesce(nullif(v.nome_cliente, ''), c.cli_002), coalesce(v.cli_001, 0),"
          " coalesce(v.numero_cupom, 0), v.tx_servico, i.total, i.descontos, i.itens"
          " from venda v"
          " join (select ven_001, sum(ite_005) as total, sum(coalesce(desconto, 0)) as descontos,"
          "  count(*) as itens from vendaitem where emp_001 = :emp and ven_001 = :venda and sit_001 = 4"
          "  group by ven_001) i on i.ven_001 = v.ven_001"
          " left join mesa m on m.mes_001 = v.ven_025 and m.emp_001 = v.emp_001"
          " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
          " where v.emp_001 = :emp and v.ven_001 = :venda"),
      {empresa_, id_venda});
  if (!achou) return false;
  TResumoMesa& r = resumo;
  // Starts from a blank summary so that a discount entered for an earlier sale does not carry
  // over.
  r = TResumoMesa{};
  // Columns are read by position: one inserted in the middle of the select would shift the indexes
  // below.
  r.id_venda = q.Fields(0).AsInteger();
  r.nro_venda = q.Fields(1).AsInteger();
  r.tipo_venda = q.Fields(2).AsString();
  r.id_mesa = q.Fields(3).AsInteger();
  r.nro_mesa = q.Fields(4).AsInteger();
  const QString nomeMesa = q.Fields(5).AsString();
  if (r.tipo_venda == QLatin1String("M"))
    r.descricao_mesa = nomeMesa;
  else if (r.tipo_venda == QLatin1String("C"))
    r.descricao_mesa = QStringLiteral("COMANDA ") + q.Fields(6).AsString();
  else
    r.descricao_mesa = QStringLiteral("BALCÃO");
  r.obs_mesa = q.Fields(7).AsString();
  r.nro_nome_mesa = (nomeMesa + QLatin1Char(' ') + r.obs_mesa).trimmed();
  r.data_abertura = q.Fields(8).AsDateTime();
  r.total_itens = q.Fields(18).AsFloat();
  // The items' total kept on the sale; a sale the table service has not totalled
  // yet takes its active items.
  r.valor_venda = q.Fields(9).IsNull() ? r.total_itens : q.Fields(9).AsFloat();
  r.nro_couvert_m = q.Fields(10).AsInteger();
  r.nro_couvert_f = q.Fields(11).AsInteger();
  r.nro_pessoas = q.Fields(12).AsInteger();
  r.cpf_cliente = q.Fields(13).AsString();
  r.nome_cliente = q.Fields(14).AsString();
  r.cli_001 = q.Fields(15).AsInteger();
  r.numero_cupom = q.Fields(16).AsInteger();
  r.tx_servico = q.Fields(17).AsBoolean();
  r.valor_desconto_itens = q.Fields(19).AsFloat();
  r.nro_itens = q.Fields(20).AsInteger();
  // Recalcula multiplies the head counts by these copies, not by the configuration, so couvert
  // prices reach the total only when the option is on.
  if (config_.b_couvert) {
    r.couvert_m = config_.valor_couvert_masc;
    r.couvert_f = config_.valor_couvert_fem;
  }
  q.Close();

  formas.clear();
  // Credit forms without a linked account are left out, as are return forms. The column order must
  // match the member order of the entries built in the loop.
  AbreSQL(q,
          QStringLiteral("select for_001, for_002, (sfi_codigo = 3), (sfi_codigo = 4), (sfi_codigo = 2),"
                         " (sfi_codigo = 1), b_fiado, coalesce(bandeira_cartao, '') from formapgto"
                         " where sit_001 = 4 and emp_001 = :emp"
                         " and ((b_fiado and id_conta is not null) or (not b_fiado)) and (not b_devolucao)"
                         " order by for_001"),
          {empresa_});
  for (; !q.Eof(); q.Next())
    formas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsBoolean(),
                      q.Fields(3).AsBoolean(), q.Fields(4).AsBoolean(), q.Fields(5).AsBoolean(),
                      q.Fields(6).AsBoolean(), q.Fields(7).AsString()});
  q.Close();

  linhas.clear();
  ignora_taxa_ = true;
  AbreSQL(q,
          QStringLiteral("select vpa.id_formapgto, vpa.valor, f.for_002, (f.sfi_codigo = 1), f.b_fiado,"
                         " vpa.id_venda_pag_antecipado, coalesce(f.id_conta, 0)"
                         " from venda_pag_antecipado vpa"
                         " join formapgto f on f.emp_001 = vpa.id_empresa and f.for_001 = vpa.id_formapgto"
                         " where vpa.id_situacao = 4 and vpa.id_venda = :venda and vpa.id_empresa = :emp"
                         " order by vpa.id_venda_pag_antecipado"),
          {id_venda, empresa_});
  for (; !q.Eof(); q.Next()) {
    TLinhaPagamento l;
    l.id_formapgto = q.Fields(0).AsInteger();
    // Rounded on entry so that the cents summed in CalculaValorPago agree with the amount held by
    // the line.
    l.valor = ArredondaDinheiro(q.Fields(1).AsFloat());
    l.desc_formapag = q.Fields(2).AsString() + QStringLiteral(" (ANTECIPADO)");
    l.dinheiro = q.Fields(3).AsBoolean();
    l.fiado = q.Fields(4).AsBoolean();
    // This mark makes PodeRemover refuse the line, counts it in total_pago_antecipado and keeps
    // later cash from being added to it.
    l.antecipado = true;
    l.id_pag_antecipado = q.Fields(5).AsInteger();
    l.id_conta = q.Fields(6).AsInteger();
    linhas.push_back(l);
  }
  // The sale's flag decides whether the fee is charged at opening.
  DefineIgnoraTaxa(!resumo.tx_servico);
  return true;
}

// The fee is charged on the items less the discount, never on the couvert: items 200, discount 20
// and rate 0.10 give 18. It is not rounded here; Recalcula rounds the sum it enters. The closing
// call also totals the lines, which is how Carrega gets its first balance.
void TRegrasFechamentoMesa::DefineIgnoraTaxa(bool ignora) {
  ignora_taxa_ = ignora;
  resumo.valor_tx =
      config_.b_taxa_adicional && !ignora ? (resumo.valor_venda - resumo.desconto) * config_.vl_Ad : 0.0;
  CalculaValorPago();
}

// Needs total_pago_antecipado up to date, so CalculaValorPago sets it before calling. With items
// 200, two couverts at 5, fee 18 and discount 20 the total is 208. For four people with 50
// prepaid, valor_pessoa is (208 - 50) / 4 = 39.50 and valor_pessoa_total is 208 / 4 = 52.
void TRegrasFechamentoMesa::Recalcula() {
  TResumoMesa& r = resumo;
  r.total_couvert = ArredondaDinheiro(r.nro_couvert_m * r.couvert_m + r.nro_couvert_f * r.couvert_f);
  r.valor_total_venda = ArredondaDinheiro(r.valor_venda + r.total_couvert + r.valor_tx - r.desconto);
  // With no head count the whole amount stands as one person's share, which also avoids dividing
  // by zero.
  if (r.nro_pessoas != 0) {
    r.valor_pessoa = ArredondaDinheiro((r.valor_total_venda - r.total_pago_antecipado) / r.nro_pessoas);
    r.valor_pessoa_total = ArredondaDinheiro(r.valor_total_venda / r.nro_pessoas);
  } else {
    r.valor_pessoa = ArredondaDinheiro(r.valor_total_venda - r.total_pago_antecipado);
    r.valor_pessoa_total = r.valor_total_venda;
  }
}

void TRegrasFechamentoMesa::CalculaValorPago() {
  // Summed in whole cents, so adding many lines cannot build up the binary fractions of double.
  long long pago = 0, antecipado = 0;
  for (const TLinhaPagamento& l : linhas) {
    pago += EmCentavos(l.valor);
    if (l.antecipado) antecipado += EmCentavos(l.valor);
  }
  resumo.total_pago = double(pago) / 100;
  resumo.total_pago_antecipado = double(antecipado) / 100;
  // Has to sit between the sums and the difference: it reads the prepaid sum set above and
  // produces the total compared below.
  Recalcula();
  // The sign decides which side is filled, so at most one of them is above zero: 208 owed with 210
  // paid leaves 0 to pay and 2 of change, while 200 paid leaves 8 to pay and no change.
  const long long d = EmCentavos(resumo.valor_total_venda) - pago;
  resumo.valor_restante = d > 0 ? double(d) / 100 : 0.0;
  resumo.valor_troco = d < 0 ? double(-d) / 100 : 0.0;
}

// Type 1 turns the percentage into an amount; any other type turns the amount into a percentage.
// With items 200, fee 20 and couvert 10 the base is 230, so 10 percent gives 23, and 23 gives back
// 10 percent. On a zero base the amount form leaves the percentage as it was.
void TRegrasFechamentoMesa::AplicaDesconto(int tipo) {
  TResumoMesa& r = resumo;
  // Fee and couvert are part of the base, unlike the fee's own base. The couvert total is the one
  // left by the last Recalcula.
  const double base = r.valor_venda + r.valor_tx + r.total_couvert;
  if (tipo == 1)
    r.desconto = ArredondaDinheiro(base * r.desconto_percent / 100);
  else if (base != 0)
    r.desconto_percent = r.desconto / base * 100;
  CalculaValorPago();
}

// Adds a payment or merges it into a line already there. An empty optional means it was accepted
// and the totals are up to date; a refusal leaves the lines untouched.
std::optional<QString> TRegrasFechamentoMesa::InsereParcela(int id_formapgto, const QString& desc, double valor,
                                                             const QString& autorizacao, bool dinheiro,
                                                             bool antecipado, bool fiado) {
  // Rounding comes before the test, so 0.004 becomes 0 and is refused instead of leaving an empty
  // line.
  valor = ArredondaDinheiro(valor);
  if (EmCentavos(valor) <= 0) return QStringLiteral("Valor inválido!");
  int conta = 0;
  // The account is read now because TotalFiado later takes it from the line. It stays 0 when the
  // form is not found.
  if (fiado) {
    TQuery q(conexao_);
    if (AbreSQL(q, QStringLiteral("select coalesce(id_conta, 0) from formapgto where for_001 = :f and emp_001 = :e"),
                {id_formapgto, empresa_}))
      conta = q.Fields(0).AsInteger();
  }
  // Cash adds to the form's open line, credit to any line of its form; cards,
  // cheques and other forms keep one line per payment.
  for (TLinhaPagamento& l : linhas) {
    if (l.id_formapgto != id_formapgto) continue;
    // Cash of 50 and then 20 of the same form gives one line of 70, while two card payments of 50
    // stay apart. Prepaid cash is skipped so that the stored prepayment keeps its amount. On a
    // merge the description and authorization stay those of the first payment.
    if ((dinheiro && !l.antecipado) || fiado) {
      l.valor = ArredondaDinheiro(l.valor + valor);
      if (fiado) l.id_conta = conta;
      CalculaValorPago();
      return std::nullopt;
    }
  }
  TLinhaPagamento l;
  l.id_formapgto = id_formapgto;
  l.desc_formapag = desc;
  l.valor = valor;
  l.nro_autorizacao = autorizacao;
  l.dinheiro = dinheiro;
  l.antecipado = antecipado;
  l.fiado = fiado;
  l.id_conta = conta;
  linhas.push_back(l);
  CalculaValorPago();
  return std::nullopt;
}

// Checks the form's registration before handing over to InsereParcela, and refuses a form that is
// missing or inactive.
std::optional<QString> TRegrasFechamentoMesa::InserePorMenu(int id_formapgto, const QString& prefixo,
                                                             const QString& caption, double valor,
                                                             const QString& autorizacao) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select tipo_integracao, b_tef, coalesce(cnpjcred, '') from formapgto"
                              " where emp_001 = :e and for_001 = :f and sit_001 = 4"),
               {empresa_, id_formapgto}))
    return QStringLiteral("Forma de pagamento não informada!");
  // Only this integration type has extra demands: a typed authorization unless the form uses
  // b_tef, and a registered cnpjcred in either case.
  if (q.Fields(0).AsInteger() == 1) {
    if (!q.Fields(1).AsBoolean() && autorizacao.trimmed().isEmpty())
      return QStringLiteral("Informe a Autorização de Operação!");
    if (q.Fields(2).AsString().trimmed().isEmpty())
      return QStringLiteral("CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!");
  }
  QString texto = caption;
  // An ampersand marks the shortcut letter in a menu caption and must not reach the payment's
  // description: "&Crédito" becomes "Crédito".
  texto.remove(QLatin1Char('&'));
  // Passed as neither cash nor credit, so a payment from the menu gets a line of its own.
  return InsereParcela(id_formapgto, prefixo + texto.trimmed(), valor, autorizacao, false, false, false);
}

std::optional<QString> TRegrasFechamentoMesa::PodeRemover(size_t linha) const {
  // An index out of range gives an empty text, which is still a refusal: callers must test whether
  // the optional holds a value, not whether the text is empty.
  if (linha >= linhas.size()) return QString();
  if (linhas[linha].antecipado) return QStringLiteral("Não é possível excluir um pagamento antecipado!");
  return std::nullopt;
}

void TRegrasFechamentoMesa::Remove(size_t linha) {
  // Repeats the check, so a bad index or a prepaid line leaves the list as it is even if the
  // caller did not ask first.
  if (PodeRemover(linha)) return;
  linhas.erase(linhas.begin() + long(linha));
  CalculaValorPago();
}

// Fills d only when it returns nothing; after a refusal d keeps what it held.
std::optional<QString> TRegrasFechamentoMesa::VerificaPagamento(TDadosEncerramento& d) {
  CalculaValorPago();
  const TResumoMesa& r = resumo;
  // Compared in cents so that a fraction left in a double cannot refuse an exact payment.
  if (EmCentavos(r.total_pago) < EmCentavos(r.valor_total_venda))
    return QStringLiteral("O valor recebido é inferior ao valor da venda!");
  // Picks the line the change is charged to. The company's flag for change on all forms is part of
  // the choice, and a refusal text stops the closing.
  const TEscolhaTroco troco = EscolheLinhaTroco(linhas, r.valor_troco, config_.b_permite_troco_todas_formas);
  if (!troco.recusa.isEmpty()) return troco.recusa;
  d = TDadosEncerramento{};
  d.id_venda = r.id_venda;
  d.tipo_venda = r.tipo_venda;
  d.nro_venda = r.nro_venda;
  d.id_caixa = caixa_;
  d.valor_total_venda = r.valor_total_venda;
  // Fee and couvert travel as one addition: 18 and 10 give 28. The separate couvert amounts set
  // below are already inside it and must not be added again.
  d.acrescimos = ArredondaDinheiro(r.valor_tx + r.total_couvert);
  d.desconto = r.desconto;
  d.cpf_cliente = r.cpf_cliente;
  d.nome_cliente = r.nome_cliente;
  d.id_cliente = r.cli_001;
  d.valor_couvert_f = r.nro_couvert_f * r.couvert_f;
  d.valor_couvert_m = r.nro_couvert_m * r.couvert_m;
  d.aguarda_liberacao = config_.b_aguarda_liberacao;
  d.linhas = linhas;
  d.valor_troco = r.valor_troco;
  d.linha_troco = troco.linha;
  // The call also writes the credit account into d through its reference parameter.
  d.valor_fiado = TotalFiado(d.id_conta_fiado);
  // The signature from Carrega goes along unchanged: reading it again here would hide items
  // launched since the summary was read.
  d.itens_vistos = itens_vistos_;
  return std::nullopt;
}

// Returns the credit lines' sum and, through id_conta, their account. With several credit lines
// the last one's account stands; with none both are 0.
double TRegrasFechamentoMesa::TotalFiado(int& id_conta) const {
  long long total = 0;
  id_conta = 0;
  for (const TLinhaPagamento& l : linhas)
    if (l.fiado) {
      total += EmCentavos(l.valor);
      id_conta = l.id_conta;
    }
  return double(total) / 100;
}

std::optional<QString> TRegrasFechamentoMesa::VerificaSituacaoCliente(int id_cliente) {
  return RecusaSituacaoCliente(conexao_, empresa_, id_cliente);
}

bool TRegrasFechamentoMesa::ClienteEmAtraso(int id_cliente) {
  return ClienteComParcelaVencida(conexao_, empresa_, id_cliente);
}

// The first line whose form emits and has a type decides. Cash that emits nothing followed by a
// card form of type 3 gives NFCe when that is active. If no form qualifies, the result is Nenhum.
TDocumentoFiscal TRegrasFechamentoMesa::DocumentoPelasFormas(bool nfce_ativa) {
  TQuery q(conexao_);
  bool emite = false;
  int tipo = 0;
  for (const TLinhaPagamento& l : linhas) {
    // A line whose form is not found is passed over and leaves the decision to the others.
    if (!AbreSQL(q, QStringLiteral("select emite_fiscal, tipo_fiscal from formapgto where for_001 = :f and emp_001 = :e"),
                 {l.id_formapgto, empresa_}))
      continue;
    emite = q.Fields(0).AsBoolean();
    tipo = q.Fields(1).AsInteger();
    q.Close();
    // Stops here so that a later form cannot overwrite the one that qualified.
    if (emite && tipo != 0) break;
  }
  if (!emite) return TDocumentoFiscal::Nenhum;
  switch (tipo) {
    case 1: return TDocumentoFiscal::SAT;
    case 2: return TDocumentoFiscal::ECF;
    // With NFC-e inactive the answer is no document at all; the remaining lines are not searched
    // for another kind.
    case 3: return nfce_ativa ? TDocumentoFiscal::NFCe : TDocumentoFiscal::Nenhum;
    default: return TDocumentoFiscal::Nenhum;
  }
}

QString TRegrasFechamentoMesa::NomeCliente(int id_cliente) {
  // Zero or less means no customer, so the query is spared; an unknown customer gives the same
  // empty name.
  if (id_cliente <= 0) return QString();
  TQuery q(conexao_);
  return AbreSQL(q, QStringLiteral("select cli_002 from clientes where cli_001 = :c and emp_001 = :e"),
                 {id_cliente, empresa_})
             ? q.Fields(0).AsString()
             : QString();
}

// Accepts 1 to 3 copies and gives 0 for everything else: " 2 " gives 2, while "5", "abc" and an
// empty text give 0, which callers must treat as no valid number.
int ViasInformadas(const QString& texto) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok && n >= 1 && n <= 3 ? n : 0;
}
