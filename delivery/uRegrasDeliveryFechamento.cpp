/*
 * Loads a delivery sale together with its payment forms and stored payment plan, keeps the payment
 * lines, and works out what is paid, still owed or due as change. Carrega fills the shared
 * `venda`, `formas` and `linhas`. Inserting or removing a payment recalculates the totals, but a
 * caller that edits `venda` directly, such as its discount, needs CalculaTotais afterwards.
 * GravaPlano stores the lines as the plan that a later Carrega reads back. DadosEncerramento packs
 * the same state for the closing and takes the totals as they stand, so VerificaPagamento belongs
 * before it.
 */
#include "uRegrasDeliveryFechamento.h"

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uClienteFechamento.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFuncoesCaixa.h"

TConfigFechamentoDelivery LeConfigFechamentoDelivery(QSqlDatabase conexao, int id_empresa) {
  TConfigFechamentoDelivery c;
  // Settings read through this helper count as off when they have no stored value.
  auto logico = [](const char* chave) { return LerConfigLogico(QString::fromLatin1(chave), false); };
  c.sMensagemCupom = LerConfigTexto(QStringLiteral("EDMENSAGEMCUPOMDELIVERY"), QString());
  c.sImpressoraCupom = LerConfigTexto(QStringLiteral("CAMIMPDELIVERY"), QString());
  c.iModoImpressao = LerConfigInteiro(QStringLiteral("CXMODOIMPDELIVERY"), 0);
  c.bImprimirCupom = logico("PRE_FECHAMENTODELIVERYCKIMPCUPOM");
  c.bTaxaAdicional = logico("TAXAADICIONAL");
  c.bImprimirCupomFechamento = logico("CKIMPRIMIRCUPOMFECHAMENTODELIVERY");
  c.bUtilizaGaveta = logico("CKUTILIZAGAVETA");
  c.bCederTrocoEntregador = logico("CKCEDERTROCOENTREGADORDELIVERY");
  c.bSuprimirCabecalhoRodape = logico("CKSUPRIMIRCABECALHORODAPEDELIVERY");
  c.bNaoImprimirCozinha = logico("CKNAOIMPRIMIRCOZINHADELIVERY");
  c.bCaixinhaEntregador = logico("CKCAIXINHAENTREGADOR");
  c.bOcultarMenuFiscal = logico("ckOcultar_menu_fiscal");
  c.bAtivarNFCe = logico("CKATIVARNFCE");
  TQuery q(conexao);
  // With no company row the flag keeps its default, false.
  if (AbreSQL(q, QStringLiteral("select b_utiliza_controle_cliente from empresas where emp_001 = :emp"), {id_empresa}))
    c.b_utiliza_controle_cliente = q.Fields(0).AsBoolean();
  return c;
}

TRegrasDeliveryFechamento::TRegrasDeliveryFechamento(QSqlDatabase conexao, int id_empresa, int id_caixa,
                                                     TConfigFechamentoDelivery config)
    : conexao_(std::move(conexao)), empresa_(id_empresa), caixa_(id_caixa), config_(std::move(config)) {}

// Replaces `venda`, `formas` and `linhas` with what the database holds, dropping payments typed
// since. The sale is found only if it has a customer of the same company, at least one line with
// sit_001 = 4 and a register row for `caixa_`, since these are inner joins; the courier is
// optional. When it is not found, those three members keep their earlier contents.
bool TRegrasDeliveryFechamento::Carrega(int id_venda) {
  // Taken before the sale is read and handed on unchanged by DadosEncerramento, so it stands for
  // the lines as they were at loading, not at closing. Refreshing it later would hide line changes
  // made in between.
  itens_vistos_ = AssinaturaItensVenda(conexao_, empresa_, {id_venda});
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral(
                   "select v.ven_001, coalesce(v.ven_029, 0), coalesce(v.ven_008, 0), v.dat_001_1,"
                   " coalesce(v.ven_007, 0), coalesce(v.ven_009, 0),"
                   " coalesce(nullif(trim(c.cli_004), ''), v.cpf_cliente, ''), cx.id_caixa, coalesce(v.ven_027, ''),"
                   " c.cli_002, coalesce(c.cli_012, ''), coalesce(c.cli_013, ''), coalesce(c.celular1, ''),"
                   " coalesce(c.cep_004, ''), coalesce(c.cli_008, ''), coalesce(c.cli_009, ''), coalesce(c.cep_003, ''),"
                   " coalesce(c.cidade_desc, ''), coalesce(c.cli_007, ''), coalesce(u.usu_002, ''), v.b_taxa_entrega,"
                   " sum(coalesce(vi.desconto, 0)), count(vi.ite_001), coalesce(v.cli_001, 0),"
                   " coalesce(v.numero_cupom, 0), v.ven_024, sum(coalesce(vi.ite_005, 0)),"
                   " coalesce(v.caixinha_entregador, 0)"
                   " from venda v"
                   " join caixa cx on cx.id_empresa = v.emp_001 and cx.id_caixa = :caixa"
                   " join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
                   " join vendaitem vi on vi.ven_001 = v.ven_001 and vi.emp_001 = v.emp_001 and vi.sit_001 = 4"
                   " left join usuarios u on u.usu_001 = v.id_entregador"
                   " where v.ven_001 = :venda and v.emp_001 = :emp"
                   " group by v.emp_001, v.ven_001, cx.id_empresa, cx.id_caixa, c.emp_001, c.cli_001, u.usu_002"),
               {caixa_, id_venda, empresa_}))
    return false;
  TVendaDelivery v;
  v.id_venda = q.Fields(0).AsInteger();
  v.nro_venda = q.Fields(1).AsInteger();
  v.valor_tx = q.Fields(2).AsFloat();
  v.data_abertura = q.Fields(3).AsDateTime();
  v.desconto = q.Fields(4).AsFloat();
  const double total = q.Fields(5).AsFloat();
  // A stored total of 0 gives 0 percent instead of a division by zero. A discount of 5 on a stored
  // total of 50 gives 5 / 50 / 0.01 = 10.
  v.desconto_percent = total == 0 ? 0 : v.desconto / total / 0.01;
  v.cpf_cliente = q.Fields(6).AsString().left(100);
  v.id_caixa = q.Fields(7).AsInteger();
  v.observacoes = q.Fields(8).AsString();
  v.nome_cliente = q.Fields(9).AsString();
  v.telefone1 = q.Fields(10).AsString();
  v.telefone2 = q.Fields(11).AsString();
  v.celular1 = q.Fields(12).AsString();
  v.endereco = q.Fields(13).AsString();
  v.endereco_numero = q.Fields(14).AsString();
  v.endereco_complemento = q.Fields(15).AsString();
  v.bairro = q.Fields(16).AsString();
  v.cidade = q.Fields(17).AsString();
  v.referencia = q.Fields(18).AsString();
  v.nome_entregador = q.Fields(19).AsString();
  v.b_taxa_entrega = q.Fields(20).AsBoolean();
  v.valor_desconto_itens = q.Fields(21).AsFloat();
  v.nro_itens = q.Fields(22).AsInteger();
  v.id_cliente = q.Fields(23).AsInteger();
  v.numero_cupom = q.Fields(24).AsInteger();
  v.tipo_venda = q.Fields(25).AsString();
  v.total_itens = q.Fields(26).AsFloat();
  v.caixinha_entregador = q.Fields(27).AsFloat();
  q.Close();
  // The amount that CalculaTotais starts from comes from the cash-register routines; the plain sum
  // of the lines' ite_005 is kept apart in `total_itens`.
  v.valor_venda = TRotinasCaixa(conexao_, empresa_, 0).TotalItensVenda(v.id_venda);
  venda = v;

  formas.clear();
  // sfi_codigo sorts the forms into cash (1), cheque (2), credit card (3) and debit card (4). A
  // b_fiado form is listed only when it has an account to charge, and refund forms (b_devolucao)
  // are left out.
  AbreSQL(q,
          QStringLiteral(" select for_001, for_002, (sfi_codigo = 3) as credito,  (sfi_codigo = 4) as debito,"
                         " (sfi_codigo = 2) as cheque, (sfi_codigo = 1) as dinheiro, b_fiado as fiado,"
                         " coalesce(bandeira_cartao, '') from formapgto where sit_001=4 and emp_001=:emp"
                         " and ( (b_fiado and id_conta is not null ) or (not b_fiado) ) and (not b_devolucao)"
                         " order by for_001"),
          {empresa_});
  for (; !q.Eof(); q.Next())
    formas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsBoolean(),
                      q.Fields(3).AsBoolean(), q.Fields(4).AsBoolean(), q.Fields(5).AsBoolean(),
                      q.Fields(6).AsBoolean(), q.Fields(7).AsString()});
  q.Close();

  // The stored plan, each row added by the adding rules as a plan line.
  linhas.clear();
  // Only plan rows with id_situacao = 4 count. The observacao column carries the authorisation
  // number, which is where GravaPlano puts it.
  AbreSQL(q,
          QStringLiteral("select vpa.id_formapgto, vpa.valor, f.for_002 as desc_forma, f.b_fiado, f.sfi_codigo=1 as"
                         " dinheiro, coalesce(vpa.observacao, '') from venda_pag_antecipado vpa join formapgto f"
                         " on f.emp_001=vpa.id_empresa and f.for_001=vpa.id_formapgto where vpa.id_situacao=4"
                         " and vpa.id_venda=:venda and vpa.id_empresa=:emp order by vpa.id_venda_pag_antecipado"),
          {id_venda, empresa_});
  // A plan row held in memory between reading it and adding it as a payment line.
  struct Plano {
    int forma;
    double valor;
    QString desc;
    bool fiado, dinheiro;
    QString autorizacao;
  };
  // All rows are read and the query closed before any is added, because InsereParcela runs its own
  // query for credit lines and changes `linhas` as it goes.
  std::vector<Plano> plano;
  for (; !q.Eof(); q.Next())
    plano.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), q.Fields(2).AsString(), q.Fields(3).AsBoolean(),
                     q.Fields(4).AsBoolean(), q.Fields(5).AsString()});
  q.Close();
  // Adding can merge rows: two cash rows of the same form, 20 and 30, become one line of 50, while
  // two cheque rows stay apart. The result is ignored, so a stored row of zero or less simply
  // gives no line.
  for (const Plano& p : plano) InsereParcela(p.forma, p.desc, p.valor, p.autorizacao, p.dinheiro, p.fiado, true);
  // Needed even though each insertion recalculates: with an empty plan nothing else would have set
  // the totals.
  CalculaTotais();
  return true;
}

// Total = items + fee - discount, and the difference to the payments is taken in whole cents so
// that binary fractions never leave a stray cent. Items 50, fee 5 and discount 3 make 52; two
// payments of 30 make 60, so d = 5200 - 6000 = -800, the change is 8 and the remainder 0. At most
// one of remainder and change is above zero.
void TRegrasDeliveryFechamento::CalculaTotais() {
  TVendaDelivery& v = venda;
  v.valor_total_venda = ArredondaDinheiro(v.valor_venda + v.valor_tx - v.desconto);
  long long pago = 0;
  for (const TLinhaPagamento& l : linhas) pago += EmCentavos(l.valor);
  v.total_pago = double(pago) / 100;
  const long long d = EmCentavos(v.valor_total_venda) - pago;
  v.valor_restante = d > 0 ? double(d) / 100 : 0.0;
  v.valor_troco = d < 0 ? double(-d) / 100 : 0.0;
}

// Returns a message when the payment is refused and nullopt when it was added, whether as a new
// line or into an existing one. The totals are current again on every successful return.
std::optional<QString> TRegrasDeliveryFechamento::InsereParcela(int id_formapgto, const QString& desc, double valor,
                                                                 const QString& autorizacao, bool dinheiro, bool fiado,
                                                                 bool antecipado) {
  valor = ArredondaDinheiro(valor);
  // Checked after rounding, so a fraction that rounds to zero cents is refused like a zero or
  // negative value.
  if (EmCentavos(valor) <= 0) return QStringLiteral("Valor inválido!");
  int conta = 0;
  // Credit needs the account that will be charged; the other kinds keep account 0, and so does
  // credit whose form is not found.
  if (fiado) {
    TQuery q(conexao_);
    if (AbreSQL(q, QStringLiteral("select id_conta from formapgto where for_001 =:forma and emp_001=:emp"),
                {id_formapgto, empresa_}))
      conta = q.Fields(0).AsInteger();
  }
  // Cash adds to the plan's cash line of its form (so the courier's change is
  // worked out on one line), credit to any line of its form.
  for (TLinhaPagamento& l : linhas) {
    if (l.id_formapgto != id_formapgto) continue;
    // Cash merges only into a line flagged `antecipado`. With a planned 50 in cash, typing 20
    // gives one line of 70; without a plan, 50 and then 20 of the same form stay two lines. A
    // merge keeps the existing line's description and authorisation, and the new ones are dropped.
    if ((dinheiro && l.antecipado) || fiado) {
      l.valor = ArredondaDinheiro(l.valor + valor);
      if (fiado) l.id_conta = conta;
      CalculaTotais();
      return std::nullopt;
    }
  }
  TLinhaPagamento l;
  l.id_formapgto = id_formapgto;
  l.desc_formapag = desc.left(100);
  l.valor = valor;
  l.nro_autorizacao = autorizacao.left(20);
  l.dinheiro = dinheiro;
  l.antecipado = antecipado;
  l.fiado = fiado;
  l.id_conta = conta;
  linhas.push_back(l);
  CalculaTotais();
  return std::nullopt;
}

// Looks up the form's integration settings, checks them and then adds the line as neither cash nor
// credit. It therefore never merges: two card payments of the same form stay two lines, each with
// its own authorisation number.
std::optional<QString> TRegrasDeliveryFechamento::InserePorMenu(int id_formapgto, const QString& prefixo,
                                                                 const QString& caption, double valor,
                                                                 const QString& autorizacao) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select coalesce(tipo_integracao, 0), b_tef, coalesce(cnpjcred, '') from formapgto"
                              " where emp_001 = :emp and for_001 = :forma"),
               {empresa_, id_formapgto}))
    return QStringLiteral("Forma de pagamento não informada!");
  // Only forms with tipo_integracao = 1 are checked. A b_tef form may come without an
  // authorisation number, but the acquirer's CNPJ is required either way.
  if (q.Fields(0).AsInteger() == 1) {
    if (!q.Fields(1).AsBoolean() && autorizacao.trimmed().isEmpty())
      return QStringLiteral("Informe a Autorização de Operação!");
    if (q.Fields(2).AsString().trimmed().isEmpty())
      return QStringLiteral("CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!");
  }
  QString texto = caption;
  // In a Qt menu caption "&" marks the shortcut letter, so the first one is taken out before the
  // text becomes the line's description.
  if (const qsizetype e = texto.indexOf(QLatin1Char('&')); e >= 0) texto.remove(e, 1);
  return InsereParcela(id_formapgto, (prefixo + texto).trimmed(), valor, autorizacao, false, false);
}

// An index past the end is ignored, so a call with no valid line selected changes nothing. Later
// lines move up by one, which makes indexes held by the caller out of date.
void TRegrasDeliveryFechamento::Remove(size_t linha) {
  if (linha >= linhas.size()) return;
  linhas.erase(linhas.begin() + long(linha));
  CalculaTotais();
}

// Recalculates first, since `venda` and `linhas` are public and may have been changed directly. An
// exact payment passes; an overpayment passes only if EscolheLinhaTroco finds no reason to refuse
// the change.
std::optional<QString> TRegrasDeliveryFechamento::VerificaPagamento() {
  CalculaTotais();
  if (EmCentavos(venda.total_pago) < EmCentavos(venda.valor_total_venda))
    return QStringLiteral("O valor recebido é inferior ao valor da venda!");
  if (EmCentavos(venda.valor_troco) > 0) {
    const TEscolhaTroco troco = EscolheLinhaTroco(linhas, venda.valor_troco, false);
    if (!troco.recusa.isEmpty()) return troco.recusa;
  }
  return std::nullopt;
}

// `id_conta` is always overwritten and ends as 0 when there is no credit line.
double TRegrasDeliveryFechamento::TotalFiado(int& id_conta) const {
  long long total = 0;
  id_conta = 0;
  for (const TLinhaPagamento& l : linhas)
    if (l.fiado) {
      total += EmCentavos(l.valor);
      id_conta = l.id_conta;
    }
  return double(total) / 100;
}

std::optional<QString> TRegrasDeliveryFechamento::VerificaSituacaoCliente(int id_cliente) {
  return RecusaSituacaoCliente(conexao_, empresa_, id_cliente);
}

bool TRegrasDeliveryFechamento::ClienteEmAtraso(int id_cliente) {
  return ClienteComParcelaVencida(conexao_, empresa_, id_cliente);
}

// Lines are tried in their order in `linhas`. With cash that issues nothing followed by a card of
// type 3, the card decides.
TDocumentoFiscal TRegrasDeliveryFechamento::DocumentoPelasFormas() {
  // The first line whose form issues a document decides.
  TQuery q(conexao_);
  for (const TLinhaPagamento& l : linhas) {
    if (!AbreSQL(q,
                 QStringLiteral("select emite_fiscal, coalesce(tipo_fiscal, 0) from formapgto where for_001 = :forma"
                                " and emp_001 = :emp"),
                 {l.id_formapgto, empresa_}))
      continue;
    const bool emite = q.Fields(0).AsBoolean();
    const int tipo = q.Fields(1).AsInteger();
    q.Close();
    // A form that issues nothing, or has no type, leaves the choice to the next line; so does a
    // form whose row is not found.
    if (!emite || tipo == 0) continue;
    switch (tipo) {
      case 1: return TDocumentoFiscal::SAT;
      case 2: return TDocumentoFiscal::ECF;
      // With NFC-e switched off the answer is no document, and the search stops here without
      // trying the remaining lines.
      case 3: return config_.bAtivarNFCe ? TDocumentoFiscal::NFCe : TDocumentoFiscal::Nenhum;
      default: return TDocumentoFiscal::Nenhum;
    }
  }
  return TDocumentoFiscal::Nenhum;
}

// ven_009 receives the total including the fee and net of the discount, so the totals are
// recalculated before anything is written. Nothing is kept unless the commit at the end is
// reached.
void TRegrasDeliveryFechamento::GravaPlano() {
  CalculaTotais();
  const TVendaDelivery& v = venda;
  TransacaoBanco transacao(conexao_);
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set ven_007=:desconto , ven_009=:valor_venda , cpf_cliente = :cpf,"
                                      " caixinha_entregador = :caixinha where ven_001=:id_venda and emp_001=:emp"),
                       {ArredondaDinheiro(v.desconto), ArredondaDinheiro(v.valor_total_venda), v.cpf_cliente,
                        ArredondaDinheiro(v.caixinha_entregador), v.id_venda, empresa_});
  // The old plan is deleted whole and written again from `linhas`, so lines removed or merged in
  // the window leave no old rows behind. Doing the insert without this delete would double the
  // plan on each save.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("delete from venda_pag_antecipado where id_venda=:id_venda and"
                                      " id_empresa=:id_empresa"),
                       {v.id_venda, empresa_});
  for (const TLinhaPagamento& l : linhas)
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("insert into venda_pag_antecipado (id_venda, id_empresa, valor, id_formapgto,"
                                        " observacao) values (:id_venda, :id_empresa, :valor, :id_formapgto,"
                                        " :observacao)"),
                         {v.id_venda, empresa_, ArredondaDinheiro(l.valor), l.id_formapgto, l.nro_autorizacao});
  // Marks the lines whose ite_008 is still 'N'; the others are left as they are, so saving the
  // plan again does not mark them a second time.
  if (!config_.bNaoImprimirCozinha)
    ExecutaSQLParametros(conexao_,
                         QStringLiteral(" UPDATE VENDAITEM SET ITE_011 = 'S' where  VEN_001=:venda and emp_001=:emp"
                                        " and ite_008= 'N' "),
                         {v.id_venda, empresa_});
  transacao.Commit();
}

// Changes nothing in this object and does not recalculate. The refusal that may come with the
// choice of change line is not passed on, so VerificaPagamento must have accepted the payment
// first.
TDadosEncerramento TRegrasDeliveryFechamento::DadosEncerramento() const {
  const TVendaDelivery& v = venda;
  TDadosEncerramento d;
  d.id_venda = v.id_venda;
  d.tipo_venda = QStringLiteral("D");
  d.nro_venda = v.nro_venda;
  d.id_caixa = caixa_;
  d.valor_total_venda = v.valor_total_venda;
  d.acrescimos = ArredondaDinheiro(v.valor_tx);
  d.desconto = ArredondaDinheiro(v.desconto);
  d.cpf_cliente = v.cpf_cliente;
  d.nome_cliente = v.nome_cliente;
  d.id_cliente = v.id_cliente;
  d.itens_vistos = itens_vistos_;
  d.linhas = linhas;
  // Done on the copy: the lines in `linhas` keep their plan flag, which InsereParcela still needs
  // to merge cash.
  for (TLinhaPagamento& l : d.linhas) {
    l.antecipado = false;
    l.id_pag_antecipado = 0;
  }
  d.valor_troco = v.valor_troco;
  // Chosen from `d.linhas` after the flags were cleared, so that the choice rests on the very
  // lines being handed over.
  d.linha_troco = EscolheLinhaTroco(d.linhas, v.valor_troco, false).linha;
  long long fiado = 0;
  for (const TLinhaPagamento& l : d.linhas)
    if (l.fiado) {
      fiado += EmCentavos(l.valor);
      // With several credit lines the last one's account is kept, the same rule as in TotalFiado.
      d.id_conta_fiado = l.id_conta;
    }
  d.valor_fiado = double(fiado) / 100;
  return d;
}
