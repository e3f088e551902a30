#include "uEncerramentoVenda.h"

#include <map>

#include <QDateTime>
#include <QSqlError>
#include <QStringList>
#include <QUuid>
#include <algorithm>

#include "Funcao_DB.h"
#include "uConsultasPreparadas.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "uMenu.h"
#include "uNumerador.h"
#include "uRotinasSQL.h"
#include "uServicosVenda.h"
#include "uTravaVenda.h"

namespace {

QString ListaIds(const std::vector<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The stock exit of every item of the sale in one statement: a combo moves its
// items (each its quantity per combo, in the combo's sector), every moved product
// its recipe's ingredients (each in the ingredient's own sector). The balances
// are grouped first, so one product on many lines moves its balance row once.
// Every line of the sale is marked as closed (ite_012) in the same statement.
const QString kBaixaEstoqueCTE = QStringLiteral(
    "with fechadas as (update vendaitem set ite_012 = 'S' where emp_001 = :emp and ven_001 = :venda returning 1),"
    " itens as ("
    "  select vi.ite_001, vi.ite_002 as qtd, m.mat_001, m.utiliza_combo,"
    "         coalesce(m.id_setor, 0) as setor"
    "  from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
    "  where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
    "    and vi.ite_003 > 0.01),"
    " mov as ("
    "  select ite_001, mat_001 as id_material, qtd as quantidade, setor from itens"
    "  where not utiliza_combo"
    "  union all"
    "  select i.ite_001, mc.id_produto_combo, mc.quantidade * i.qtd, i.setor from itens i"
    "  join materiais_combo mc on mc.id_material = i.mat_001 and mc.id_empresa = :emp"
    "  where i.utiliza_combo),"
    " me as (insert into movimentoestoque (id_empresa, id_material, quantidade, id_usuario,"
    "  observacao, tipo_movimento, data, valor_venda, valor_custo, id_venda, id_vendaitem, id_setor)"
    "  select :emp, id_material, quantidade, :usuario, '', 'S', localtimestamp, 0, 0, :venda,"
    "  ite_001, nullif(setor, 0) from mov returning 1),"
    " sm as (insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade)"
    "  select id_material, setor, :emp, -sum(quantidade) from mov group by id_material, setor"
    "  on conflict (id_empresa, id_material, id_setor) do update"
    "  set quantidade = coalesce(setor_estoque_material.quantidade, 0.0) + excluded.quantidade"
    "  returning 1),"
    " rec as (select mv.ite_001, mc.id_composicao, mc.quantidade * mv.quantidade as quantidade,"
    "  c.id_setor from mov mv"
    "  join materiais_composicao mc on mc.id_material = mv.id_material and mc.id_empresa = :emp"
    "  join composicao c on c.id_composicao = mc.id_composicao and c.id_empresa = mc.id_empresa),"
    " mr as (insert into movimento_estoque_composicao (id_empresa, id_composicao, quantidade,"
    "  id_usuario, observacao, tipo_movimento, data, valor_venda, valor_custo, id_venda,"
    "  id_vendaitem, id_setor)"
    "  select :emp, id_composicao, quantidade, :usuario, '', 'S', localtimestamp, 0, 0, :venda,"
    "  ite_001, id_setor from rec returning 1),"
    " sr as (insert into setor_estoque_composicao (id_composicao, id_setor, id_empresa, quantidade)"
    "  select id_composicao, id_setor, :emp, -sum(quantidade) from rec"
    "  group by id_composicao, id_setor"
    "  on conflict (id_empresa, id_composicao, id_setor) do update"
    "  set quantidade = coalesce(setor_estoque_composicao.quantidade, 0.0) + excluded.quantidade"
    "  returning 1)");

// The sale's active advance payments (and those of the sales it takes over)
// booked in a register: their sum, how many of them and how much of it the
// lines name by id. Parameters :emp, :vendas_adiant, :ids_adiant.
const QString kSomasAdiantamentos = QStringLiteral(
    "(select coalesce(sum(valor), 0) from venda_pag_antecipado where id_empresa = :emp and id_situacao = 4"
    " and id_caixaitem is not null and id_venda = any (cast(:vendas_adiant as integer[]))),"
    " (select count(*) from venda_pag_antecipado where id_empresa = :emp and id_situacao = 4"
    " and id_caixaitem is not null and id_venda = any (cast(:vendas_adiant as integer[]))"
    " and id_venda_pag_antecipado = any (cast(:ids_adiant as integer[]))),"
    " (select coalesce(sum(valor), 0) from venda_pag_antecipado where id_empresa = :emp and id_situacao = 4"
    " and id_caixaitem is not null and id_venda = any (cast(:vendas_adiant as integer[]))"
    " and id_venda_pag_antecipado = any (cast(:ids_adiant as integer[])))");

}  // namespace

QString AssinaturaItensVenda(QSqlDatabase conexao, int id_empresa, std::vector<int> vendas) {
  std::sort(vendas.begin(), vendas.end());
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select count(*) || ':' || coalesce(sum(ite_005), 0) || ':' || coalesce(md5(string_agg("
                         "ven_001 || '/' || ite_001 || '/' || coalesce(mat_001, 0) || '/' || coalesce(ite_002, 0)"
                         " || '/' || coalesce(ite_003, 0) || '/' || coalesce(ite_005, 0) || '/' || sit_001, ','"
                         " order by ven_001, ite_001)), '')"
                         " from vendaitem where emp_001 = :emp and ven_001 = any (cast(:vendas as integer[]))"
                         " and sit_001 not in (0, 1, 2, 3)"),
          {id_empresa, ListaIds(vendas)});
  return q.Fields(0).AsString();
}

TEscolhaTroco EscolheLinhaTroco(const std::vector<TLinhaPagamento>& linhas, double troco,
                                bool permite_troco_todas_formas) {
  TEscolhaTroco e;
  const long long t = EmCentavos(troco);
  if (t <= 0) return e;
  // The cash line that covers the change, a new one before an advance.
  int dinheiro = -1;
  for (int adiantado = 0; adiantado < 2 && dinheiro < 0; ++adiantado)
    for (size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i].dinheiro && linhas[i].antecipado == bool(adiantado) && EmCentavos(linhas[i].valor) >= t) {
        dinheiro = int(i);
        break;
      }
  if (dinheiro >= 0) {
    e.linha = dinheiro;
    return e;
  }
  const bool temDinheiro =
      std::any_of(linhas.begin(), linhas.end(), [](const TLinhaPagamento& l) { return l.dinheiro; });
  if (!permite_troco_todas_formas) {
    e.recusa = temDinheiro
                   ? QStringLiteral("Não é possivel devolver troco pois o valor recebido em dinheiro é insuficiente!")
                   : QStringLiteral("O valor recebido é superior ao valor da venda!");
    return e;
  }
  for (size_t i = 0; i < linhas.size(); ++i)
    if (EmCentavos(linhas[i].valor) > t) {
      e.linha = int(i);
      return e;
    }
  e.recusa = QStringLiteral("Não é possivel devolver troco em nenhuma forma de pagamento informada!");
  return e;
}

TEncerramentoVenda::TEncerramentoVenda(QSqlDatabase conexao, int id_empresa, int id_usuario)
    : conexao_(std::move(conexao)), empresa_(id_empresa), usuario_(id_usuario) {}

int TEncerramentoVenda::Executa(const QString& sql, const QVariantList& valores) {
  return ExecutaSQLParametros(conexao_, sql, valores);
}

// ---- the commit

TResultadoEncerramento TEncerramentoVenda::Encerra(const TDadosEncerramento& d) {
  TResultadoEncerramento r;
  // The lines less the change make the total, to the cent.
  long long pago = 0;
  for (const TLinhaPagamento& l : d.linhas) pago += EmCentavos(l.valor);
  const long long troco = EmCentavos(d.valor_troco);
  if (d.linhas.empty() || pago - troco != EmCentavos(d.valor_total_venda) || troco < 0) {
    r.recusa = pago - troco < EmCentavos(d.valor_total_venda)
                   ? QStringLiteral("O valor recebido é inferior ao valor da venda!")
                   : QStringLiteral("O valor recebido é superior ao valor da venda!");
    return r;
  }
  if (troco > 0) {
    const bool valida = d.linha_troco >= 0 && size_t(d.linha_troco) < d.linhas.size() &&
                        EmCentavos(d.linhas[size_t(d.linha_troco)].valor) >= troco;
    if (!valida) {
      r.recusa = QStringLiteral("Não é possivel devolver troco em nenhuma forma de pagamento informada!");
      return r;
    }
  }
  if (EmCentavos(d.valor_fiado) > 0 && d.id_cliente <= 0) {
    r.recusa = QStringLiteral("Cliente não informado!");
    return r;
  }

  if (TransacaoBanco::Ativa(conexao_))
    throw Exception("Encerra: o fechamento não pode correr dentro de uma transação (nada é retido enquanto o"
                    " documento fiscal é emitido)");
  // A claim left by a closing that never finished is settled first.
  {
    bool concluida = false;
    if (const auto pendente = Retoma(d.id_venda, &concluida, &r.numero_cupom)) {
      r.recusa = *pendente;
      return r;
    }
    // The interrupted attempt of this very closing, finished now.
    if (concluida) {
      r.encerrada = true;
      r.documento_emitido = retomada_.desfecho == TEncerramentoRetomado::TDesfecho::Concluida;
      return r;
    }
  }

  TransacaoBanco transacao(conexao_);
  if (const auto recusa = ConfereVenda(d)) {
    r.recusa = *recusa;
    return r;
  }
  if (const auto recusa = ConfereCartoes(d)) {
    r.recusa = *recusa;
    return r;
  }
  // The register the money goes into, open and held until the commit: a closing
  // of the register waits for this one, and one that came first refuses it.
  bool anterior = true;
  if (const auto recusa = ConfereEncerramentoAnterior(d.id_venda, d.id_caixa, &anterior)) {
    r.recusa = *recusa;
    return r;
  }
  // A sale closed for the first time has nothing to undo.
  if (anterior) LimpaEncerramentoAnterior(d.id_venda);

  int enc = 0;
  // A document issued by an earlier attempt is this closing's (read with the
  // new closing's number, under the sale's lock). The customer goes to the sale
  // in the same statement, which also reads the sale's advance payments: the
  // sale's row is held since ConfereVenda locked it, and an advance payment is
  // booked or voided only under that lock, so the advance lines must be the
  // sale's active payments now (else nothing of this statement stays). A
  // closing with a document still to issue writes its claim in it too, with
  // this session's backend: it is committed with the closing rows.
  bool jaEmitido = false;
  {
    const QVariant cliente = IdOuNulo(d.id_cliente);
    QVariantList valores{d.cpf_cliente, cliente};
    if (!d.modo_pdv)
      valores << d.nome_cliente << ArredondaDinheiro(d.valor_couvert_f) << ArredondaDinheiro(d.valor_couvert_m);
    std::vector<int> cartoes;
    for (const TLinhaPagamento& l : d.linhas)
      if (l.id_venda_tef > 0) cartoes.push_back(l.id_venda_tef);
    valores << d.id_venda << empresa_ << ArredondaDinheiro(d.valor_total_venda) << d.linhas.front().id_formapgto
            << ArredondaDinheiro(d.acrescimos) << ArredondaDinheiro(d.desconto) << NomeComputador()
            << TipoFiscal(d.documento) << d.modo_pdv << d.aguarda_liberacao << ListaIds(d.vendas_importadas)
            << ListaIds(cartoes) << (d.documento != TDocumentoFiscal::Nenhum) << ParametrosAdiantamentos(d);
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("with cliente as (update venda set cpf_cliente = :cpf, cli_001 = :cli") +
                (d.modo_pdv ? QString()
                            : QStringLiteral(", nome_cliente = :nome, valor_couvert_f = :couvert_f,"
                                             " valor_couvert_m = :couvert_m")) +
                QStringLiteral(
                    " where ven_001 = :venda and emp_001 = :emp),"
                    " ev as (insert into encerravenda (emp_001, ven_001, cli_001, enc_002, enc_003, for_001,"
                    " sit_001, enc_006, enc_007, ven_cpfconsum, estacao)"
                    " values (:emp, :venda, 0, localtimestamp, :valor, :forma, 1, :acrescimos,"
                    " :descontos, :cpf, :estacao) returning enc_001),"
                    " reserva as (insert into encerramento_reserva (id_empresa, id_venda, enc_001, tipofiscal, pid,"
                    " inicio_sessao, estacao, modo_pdv, aguarda_liberacao, valor_venda, acrescimos, descontos,"
                    " vendas_importadas, cartoes)"
                    " select :emp, :venda, ev.enc_001, :tipo, a.pid, a.backend_start, :estacao, :pdv, :liberacao,"
                    " :valor, :acrescimos, :descontos, cast(:importadas as integer[]), cast(:cartoes as integer[])"
                    " from ev cross join pg_stat_get_activity(pg_backend_pid()) a where :reivindica"
                    " and not exists (select 1 from venda_documento_fiscal where id_empresa = :emp"
                    " and id_venda = :venda))"
                    " select ev.enc_001, exists (select 1 from venda_documento_fiscal where id_empresa = :emp"
                    " and id_venda = :venda), ") +
                kSomasAdiantamentos + QStringLiteral(" from ev"),
            valores);
    if (!AdiantamentosConferem(d, q, 2)) {
      r.recusa = QStringLiteral("Os pagamentos antecipados desta venda foram alterados em outra estação."
                                " Abra o fechamento novamente!");
      return r;
    }
    enc = q.Fields(0).AsInteger();
    jaEmitido = q.Fields(1).AsBoolean();
  }
  r.enc_001 = enc;
  const bool fiscal = jaEmitido || d.documento != TDocumentoFiscal::Nenhum;

  GravaLinhas(d, enc);
  if (EmCentavos(d.valor_fiado) > 0) GravaFiado(d);
  // The change left to a waiter is part of the closing, in the register of its
  // cash items; it goes with the closing when that is undone or redone.
  if (d.id_garcom_troco > 0 && EmCentavos(d.valor_troco) > 0)
    Executa(QStringLiteral(" insert into trocogarcom (id_caixa, id_empresa, id_usuario, id_venda, valor) "
                           " values (:id_caixa, :id_empresa, :id_usuario, :id_venda, :valor) "),
            {d.id_caixa, empresa_, d.id_garcom_troco, d.id_venda, ArredondaDinheiro(d.valor_troco)});

  TConclusao c;
  c.id_venda = d.id_venda;
  c.enc_001 = enc;
  c.modo_pdv = d.modo_pdv;
  c.aguarda_liberacao = d.aguarda_liberacao;
  c.valor_venda = ArredondaDinheiro(d.valor_total_venda);
  c.acrescimos = ArredondaDinheiro(d.acrescimos);
  c.descontos = ArredondaDinheiro(d.desconto);
  c.fiscal = fiscal;
  c.vendas_importadas = d.vendas_importadas;
  for (const TLinhaPagamento& l : d.linhas)
    if (l.id_venda_tef > 0) c.cartoes.push_back(l.id_venda_tef);

  if (!fiscal || jaEmitido) {
    // Nothing to wait for outside: the closing ends in this transaction.
    r.numero_cupom = Conclui(c);
    if (d.grava_ao_concluir) d.grava_ao_concluir(conexao_);
    transacao.Commit();
    r.documento_emitido = fiscal;
    r.encerrada = true;
    ConfirmaCartoes(d.id_venda);
    DesfazCartoesPendentes(d.id_venda);
    return r;
  }

  // The sale is claimed with its closing rows (the claim went with the header),
  // and nothing is held while the document is issued: another station's
  // closing, cash item or stock movement never waits on this one's tax
  // authority.
  transacao.Commit();
  // A communication failure leaves the claim: its fate is asked on the next try.
  r.fiscal = EmiteDocumento(d);
  if (!r.fiscal.emitido) {
    if (DesfazReserva(d.id_venda, &r.numero_cupom) == TDesfeita::ConcluidaSemDocumento) {
      // Only a register closed under the claim by an older version gets here:
      // its total counted this closing, which stands without its document.
      r.encerrada = true;
      ConfirmaCartoes(d.id_venda);
      DesfazCartoesPendentes(d.id_venda);
      return r;
    }
    r.recusa = r.fiscal.mensagem;
    return r;
  }
  if (!r.fiscal.registrado) RegistraDocumentoEmitido(d.id_venda, d.documento, r.fiscal);
  if (!FinalizaReserva(d.id_venda, r.numero_cupom, d.grava_ao_concluir)) {
    r.recusa = QStringLiteral("O encerramento desta venda foi concluído ou desfeito em outra estação.");
    return r;
  }
  r.documento_emitido = true;
  r.encerrada = true;
  ConfirmaCartoes(d.id_venda);
  DesfazCartoesPendentes(d.id_venda);
  return r;
}

namespace {

// An NFC-e begun and never finished: marked while ven_038 still holds the
// numeric code, not the 44-digit key. Its document is still to be issued.
const QString kNFCeInterrompida =
    QStringLiteral("(v.tipofiscal = 'NFCE' and coalesce(length(trim(v.ven_038)), 0) <> 44)");

}  // namespace

TResultadoFiscal TEncerramentoVenda::EmiteAvulso(TDocumentoFiscal documento, int id_venda, bool& ja_emitido,
                                                 QString* recusa) {
  ja_emitido = false;
  if (recusa) recusa->clear();
  const auto recusada = [recusa](const QString& texto) {
    if (recusa) *recusa = texto;
    TResultadoFiscal f;
    f.mensagem = texto;
    return f;
  };
  // A claim this station left on the sale (its issuer failed) is settled first.
  bool reivindicada = false;
  {
    TQuery q(conexao_);
    reivindicada = AbreSQL(
        q, QStringLiteral("select 1 from encerramento_reserva where id_empresa = :emp and id_venda = :venda"),
        {empresa_, id_venda});
  }
  if (const auto pendente = Retoma(id_venda)) return recusada(*pendente);
  // Settled as issued (the same document, answered now): that is this request's
  // document, not one issued before it.
  if (reivindicada) {
    TQuery q(conexao_);
    if (AbreSQL(q,
                QStringLiteral("select numero_cupom, ven_036, ven_037, ven_038, protocolo from venda_documento_fiscal"
                               " where id_empresa = :emp and id_venda = :venda"),
                {empresa_, id_venda})) {
      TResultadoFiscal f;
      f.emitido = true;
      f.numero = q.Fields(0).AsInteger();
      f.serie = q.Fields(1).AsString();
      f.emissao = q.Fields(2).AsDateTime();
      f.chave = q.Fields(3).AsString();
      f.protocolo = q.Fields(4).AsString();
      return f;
    }
  }
  // The sale is claimed for the document and the claim committed: a second
  // station is refused by the claim, and nothing is locked while the issuer runs.
  {
    TransacaoBanco transacao(conexao_);
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select (coalesce(v.tipofiscal, '') <> '' and not ") + kNFCeInterrompida +
                QStringLiteral(") or exists (select 1 from venda_documento_fiscal d"
                               " where d.id_empresa = v.emp_001 and d.id_venda = v.ven_001),"
                               " exists (select 1 from encerramento_reserva r where r.id_empresa = v.emp_001"
                               " and r.id_venda = v.ven_001), ") +
                kNFCeInterrompida +
                QStringLiteral(" from venda v where v.emp_001 = :emp and v.ven_001 = :venda for update of v"),
            {empresa_, id_venda});
    if (q.Eof() || q.Fields(0).AsBoolean()) {
      ja_emitido = !q.Eof();
      return {};
    }
    if (q.Fields(1).AsBoolean()) return recusada(TextoVendaEmEncerramento());
    // The NFC-e under way may have reached the authority: only that same note
    // (its number and code) may go, never another document beside it.
    if (q.Fields(2).AsBoolean() && documento != TDocumentoFiscal::NFCe)
      return recusada(QStringLiteral("Esta venda tem uma NFC-e interrompida: emita-a novamente como NFC-e!"));
    q.Close();
    Executa(QStringLiteral("insert into encerramento_reserva (id_empresa, id_venda, enc_001, tipofiscal, pid,"
                           " inicio_sessao, estacao, modo_pdv, aguarda_liberacao, valor_venda, acrescimos, descontos,"
                           " somente_documento)"
                           " select :emp, :venda, 0, :tipo, pid, backend_start, :estacao, false, false, 0, 0, 0, true"
                           " from pg_stat_activity where pid = pg_backend_pid()"),
            {empresa_, id_venda, TipoFiscal(documento), NomeComputador()});
    transacao.Commit();
  }
  TEmissorFiscal* emissor = EmissorFiscal();
  if (!emissor) {
    RemoveReservaDocumento(id_venda);
    throw Exception("Emissão fiscal não disponível nesta estação!");
  }
  // A communication failure leaves the claim: whether the document was issued
  // is then asked of the issuer by the next attempt (Retoma).
  const TResultadoFiscal f = emissor->Emite(documento, id_venda, empresa_, QString());
  if (f.emitido) RegistraDocumentoEmitido(id_venda, documento, f);
  RemoveReservaDocumento(id_venda);
  return f;
}

std::optional<QString> TEncerramentoVenda::ConfereVenda(const TDadosEncerramento& d) {
  std::vector<int> vendas{d.id_venda};
  vendas.insert(vendas.end(), d.vendas_importadas.begin(), d.vendas_importadas.end());
  QString recusa;
  // A sale may be closed while rung up or held (0, 21), open (8), or as a
  // delivery out or scheduled (6, 19); closed, cancelled or inactive never.
  const auto travadas = TravaVendasParaEscrita(conexao_, empresa_, vendas, {0, 6, 8, 19, 21}, &recusa);
  if (!travadas) return recusa;
  // Another station's window holds card approvals for this sale.
  if (const auto outra = CobrancaDeOutraEstacao(d.id_venda)) return outra;
  if (!d.itens_vistos.isEmpty() && AssinaturaItensVenda(conexao_, empresa_, vendas) != d.itens_vistos)
    return QStringLiteral("Os itens desta venda foram alterados em outra estação. Abra o fechamento novamente!");
  if (!d.vendas_importadas.empty()) return ConfereImportadas(d, *travadas);
  return std::nullopt;
}

std::optional<QString> TEncerramentoVenda::ConfereImportadas(const TDadosEncerramento& d,
                                                             const std::vector<TVendaBloqueada>& travadas) {
  // An imported tab or table is deleted by this closing only while it is as the
  // PDV took it over: still open or pre-billed, with the lines it had then.
  // Anything else (a line launched there since, a closing elsewhere) keeps it,
  // and this closing closes nothing.
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select id_venda_importada, numero, itens_importados from venda_pdv_importada"
                         " where id_empresa = :emp and id_venda_pdv = :venda"),
          {empresa_, d.id_venda});
  std::map<int, std::pair<int, QVariant>> ligadas;
  for (; !q.Eof(); q.Next())
    ligadas[q.Fields(0).AsInteger()] = {q.Fields(1).AsInteger(), q.Fields(2).Value()};
  for (int id : d.vendas_importadas) {
    const auto it = ligadas.find(id);
    const auto venda = std::find_if(travadas.begin(), travadas.end(),
                                    [id](const TVendaBloqueada& v) { return v.id_venda == id; });
    const bool aberta = venda != travadas.end() &&
                        (venda->situacao == SituacaoVenda::Aberta || venda->situacao == SituacaoVenda::PreFechada);
    const bool mudou = it != ligadas.end() && !it->second.second.isNull() &&
                       AssinaturaItensVenda(conexao_, empresa_, {id}) != it->second.second.toString();
    if (!aberta || mudou)
      return QStringLiteral("A comanda/mesa %1 importada nesta venda foi alterada em outra estação depois da"
                            " importação. Nada foi encerrado: confira a comanda/mesa e importe-a novamente!")
          .arg(it == ligadas.end() ? (venda != travadas.end() ? venda->comanda : 0) : it->second.first);
  }
  return std::nullopt;
}

QVariantList TEncerramentoVenda::ParametrosAdiantamentos(const TDadosEncerramento& d) {
  std::vector<int> vendas{d.id_venda};
  vendas.insert(vendas.end(), d.vendas_importadas.begin(), d.vendas_importadas.end());
  std::vector<int> ids;
  for (const TLinhaPagamento& l : d.linhas)
    if (l.antecipado && l.id_pag_antecipado > 0) ids.push_back(l.id_pag_antecipado);
  return {ListaIds(vendas), ListaIds(ids)};
}

bool TEncerramentoVenda::AdiantamentosConferem(const TDadosEncerramento& d, const TQuery& q, int coluna) {
  long long linhas = 0, comId = 0;
  int ids = 0;
  for (const TLinhaPagamento& l : d.linhas) {
    if (!l.antecipado) continue;
    linhas += EmCentavos(l.valor);
    if (l.id_pag_antecipado > 0) {
      ++ids;
      comId += EmCentavos(l.valor);
    }
  }
  return EmCentavos(q.Fields(coluna).AsFloat()) == linhas && q.Fields(coluna + 1).AsInteger() == ids &&
         EmCentavos(q.Fields(coluna + 2).AsFloat()) == comId;
}

std::optional<QString> TEncerramentoVenda::ConfereEncerramentoAnterior(int id_venda, int id_caixa, bool* anterior) {
  // The closing's own register is locked first (the subqueries run in the
  // order they are written). A reopened sale's earlier closing is undone only
  // where that can be done cleanly. Its registers and receivables are locked
  // next (the registers before the receivables, as everywhere), so a register
  // closing or a receivable payment at another station either came before this
  // check or waits for the commit; what they hold is counted afterwards, in
  // statements of their own that see what those stations committed. A sale
  // closed for the first time has neither: there is nothing to count.
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select ") + kSubconsultaTravaCaixaAberto +
          QStringLiteral(", (select count(*) from (select c.id_caixa from caixa c where c.id_empresa = :emp"
                         " and c.id_caixa in (select id_caixa from caixaitem where id_empresa = :emp"
                         " and id_venda = :venda and not antecipado) order by c.id_caixa for share) caixas),"
                         " (select count(*) from (select id_creceber from creceber where id_empresa = :emp"
                         " and id_venda = :venda order by id_creceber for update) receber),"
                         // Whether anything of an earlier closing is left to undo (the sale is locked:
                         // none of it comes meanwhile).
                         " exists (select 1 from encerravenda where emp_001 = :emp and ven_001 = :venda)"
                         " or exists (select 1 from caixaitem where id_empresa = :emp and id_venda = :venda"
                         " and not antecipado)"
                         " or exists (select 1 from trocogarcom where id_empresa = :emp and id_venda = :venda)"),
          {id_caixa, empresa_, empresa_, id_venda});  // :id_caixa, :id_empresa, :emp, :venda
  if (q.Fields(0).AsInteger() == 0)
    return QStringLiteral("O caixa foi fechado. Abra o caixa novamente para encerrar a venda!");
  const bool caixas = q.Fields(1).AsInteger() > 0, receber = q.Fields(2).AsInteger() > 0;
  if (anterior) *anterior = receber || q.Fields(3).AsBoolean();
  if (caixas) {
    AbreSQL(q,
            QStringLiteral("select count(*) from caixa c where c.id_empresa = :emp and c.id_situacao <> 4 and"
                           " c.id_caixa in (select id_caixa from caixaitem where id_empresa = :emp and id_venda = :venda"
                           " and not antecipado)"),
            {empresa_, id_venda});
    if (q.Fields(0).AsInteger() > 0)
      return QStringLiteral("Esta venda foi encerrada em um caixa que já está fechado: os lançamentos desse caixa"
                            " não podem ser refeitos, e a venda não pode ser encerrada novamente.");
  }
  if (!receber) return std::nullopt;
  AbreSQL(q,
          QStringLiteral("select count(*) from creceber_parcela p join creceber cr on cr.id_creceber = p.id_creceber"
                         " and cr.id_empresa = p.id_empresa where cr.id_empresa = :emp and cr.id_venda = :venda"),
          {empresa_, id_venda});
  if (q.Fields(0).AsInteger() > 0)
    return QStringLiteral("Esta venda tem contas a receber com pagamentos registrados: elas não podem ser desfeitas,"
                          " e a venda não pode ser encerrada novamente.");
  return std::nullopt;
}

void TEncerramentoVenda::LimpaEncerramentoAnterior(int id_venda) {
  // A reopened sale: its earlier closing goes, with the cash items and the
  // receivables it wrote; the advance payments' cash items only lose their link.
  // The closing lines go with their header (on delete cascade).
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral(
              "with antigos as (select enc_001 from encerravenda where emp_001 = :emp and ven_001 = :venda),"
              " ci as (delete from caixaitem where id_empresa = :emp and id_venda = :venda"
              "  and not antecipado returning 1),"
              " ad as (update caixaitem set id_encerravenda = null, item_encerravenda = null"
              "  where id_empresa = :emp and antecipado"
              "  and id_encerravenda in (select enc_001 from antigos) returning 1),"
              " rc as (delete from creceber where id_venda = :venda and id_empresa = :emp returning 1),"
              " tg as (delete from trocogarcom where id_venda = :venda and id_empresa = :emp returning 1),"
              " ev as (delete from encerravenda where emp_001 = :emp and ven_001 = :venda returning 1)"
              " select count(*) from ev"),
          {empresa_, id_venda});
  if (q.Fields(0).AsInteger() == 0) return;
  q.Close();
  // Its customer-account debit is given back, so the account is debited once.
  std::vector<std::pair<int, double>> debitos;
  AbreSQL(q,
          QStringLiteral("select id_cliente, sum(case when tipo_movimento = 'S' then valor else -valor end)"
                         " from movimentocontacliente where id_empresa = :emp and id_venda = :venda"
                         " and not lancamento_manual group by id_cliente"),
          {empresa_, id_venda});
  for (; !q.Eof(); q.Next())
    if (EmCentavos(q.Fields(1).AsFloat()) > 0) debitos.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsFloat());
  q.Close();
  TRotinasCaixa caixa(conexao_, empresa_, usuario_);
  for (const auto& [cli, valor] : debitos)
    caixa.LancaMovimentoContaCliente(empresa_, cli, usuario_, valor, QStringLiteral("E"),
                                     QStringLiteral("Estorno do fechamento anterior"),
                                     QDateTime::currentDateTime(), id_venda, false, 0, false);
}

void TEncerramentoVenda::GravaLinhas(const TDadosEncerramento& d, int enc) {
  if (d.linhas.empty()) return;
  // The lines in one insert and their cash items in another, whatever their
  // number: the register is held since the closing began (TravaCaixaAberto), so
  // its items are numbered on from its greatest one in the lines' order.
  QString linhas;
  QVariantList valores{empresa_, enc};
  std::vector<TRotinasCaixa::TItemCaixa> itens;
  for (size_t i = 0; i < d.linhas.size(); ++i) {
    const TLinhaPagamento& l = d.linhas[i];
    const int item = int(i) + 1;
    const bool daTroco = int(i) == d.linha_troco && EmCentavos(d.valor_troco) > 0;
    const double troco = daTroco ? ArredondaDinheiro(d.valor_troco) : 0.0;
    const double valor = ArredondaDinheiro(l.valor - troco);
    linhas += (i ? QStringLiteral(", ") : QString()) +
              QStringLiteral("(:emp, :enc, :item%1, localtimestamp, :item%1, :valor%1, 0, :forma%1, :troco%1,"
                             " :autorizacao%1)")
                  .arg(item);
    valores << item << valor << l.id_formapgto << troco << l.nro_autorizacao;
    if (l.antecipado) {
      // The advance came into the register whole: the change handed back from it
      // goes out now.
      if (troco > 0)
        itens.push_back({l.id_formapgto, QStringLiteral("S"), troco, QStringLiteral("Troco"), d.id_venda, enc, item,
                         false, QStringLiteral("V")});
    } else if (valor > 0) {
      itens.push_back({l.id_formapgto, QStringLiteral("E"), valor, d.modo_pdv ? QString() : l.nro_autorizacao,
                       d.id_venda, enc, item, false, QStringLiteral("V")});
    }
  }
  Executa(QStringLiteral("insert into encerravendaitem (emp_001, enc_001, ite_001, ite_002, ite_004, ite_003,"
                         " ite_005, id_formapgto, troco_dinheiro, autorizacao) values ") +
              linhas,
          valores);
  for (size_t i = 0; i < d.linhas.size(); ++i) {
    const TLinhaPagamento& l = d.linhas[i];
    const int item = int(i) + 1;
    if (!l.antecipado) continue;
    if (l.id_pag_antecipado > 0) {
      // The cash item written when the advance was paid (in whatever register),
      // also for an advance carried over from an imported tab.
      Executa(QStringLiteral("update caixaitem ci set id_encerravenda = :enc, item_encerravenda = :item,"
                             " id_venda = :venda from venda_pag_antecipado p"
                             " where p.id_venda_pag_antecipado = :pag and ci.id_empresa = p.id_empresa"
                             " and ci.id_caixa = p.id_caixa and ci.item = p.id_caixaitem"),
              {enc, item, d.id_venda, l.id_pag_antecipado});
    } else {
      // One unlinked advance cash item of the sale and form, whatever its register.
      Executa(QStringLiteral("update caixaitem set id_encerravenda = :enc, item_encerravenda = :item"
                             " where ctid = (select ctid from caixaitem where id_empresa = :emp"
                             " and id_formapgto = :forma and id_venda = :venda and antecipado"
                             " and id_encerravenda is null and item_encerravenda is null"
                             " order by id_caixa, item limit 1)"),
              {enc, item, empresa_, l.id_formapgto, d.id_venda});
    }
  }
  TRotinasCaixa(conexao_, empresa_, usuario_).LancaItensCaixaTravado(d.id_caixa, itens);
}

void TEncerramentoVenda::GravaFiado(const TDadosEncerramento& d) {
  const QString descricao = QStringLiteral("Venda %1").arg(d.nro_venda);
  for (const TParcelaFiado& p : d.parcelas) {
    if (p.parcela_saldo_cliente) continue;
    Executa(QStringLiteral("insert into creceber (id_empresa, data, id_cliente, id_conta, id_usuario, id_venda,"
                           " nota, descricao, valor_nota, valor, valor_pago, data_vencimento, id_situacao,"
                           " documento) values (:emp, localtimestamp, :cli, :conta, :usuario, :venda, :venda,"
                           " :descricao, :valor_nota, :valor, 0, :vencimento, 4, :documento)"),
            {empresa_, d.id_cliente, d.id_conta_fiado, IdOuNulo(usuario_), d.id_venda, descricao,
             ArredondaDinheiro(d.valor_fiado), ArredondaDinheiro(p.valor), p.vencimento, p.documento});
  }
  TRotinasCaixa(conexao_, empresa_, usuario_)
      .LancaMovimentoContaCliente(empresa_, d.id_cliente, usuario_, ArredondaDinheiro(d.valor_fiado),
                                  QStringLiteral("S"), QString(), QDateTime::currentDateTime(), d.id_venda,
                                  false, d.id_conta_fiado, false);
}

const QString& TEncerramentoVenda::BaixaEstoqueCTE() { return kBaixaEstoqueCTE; }

void TEncerramentoVenda::BaixaEstoque(int id_venda) {
  TQuery q(conexao_);
  AbreSQL(q, kBaixaEstoqueCTE + QStringLiteral(" select (select count(*) from me), (select count(*) from mr)"),
          {empresa_, id_venda, IdOuNulo(usuario_)});
}

void TEncerramentoVenda::AbsorveImportadas(int id_venda, const std::vector<int>& importadas) {
  if (importadas.empty()) return;
  // The tabs and tables the PDV took over go only with the closing that paid
  // them; their advance payments now belong to this sale.
  const QString ids = ListaIds(importadas);
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("with pa as (update venda_pag_antecipado set id_venda = :venda"
                         "  where id_empresa = :emp and id_venda = any (cast(:ids as integer[])) returning 1),"
                         " ci as (update caixaitem set id_venda = :venda where id_empresa = :emp and antecipado"
                         "  and id_venda = any (cast(:ids as integer[])) returning 1),"
                         " vi as (delete from vendaitem where emp_001 = :emp"
                         "  and ven_001 = any (cast(:ids as integer[])) returning 1)"
                         " select count(*) from vi"),
          {id_venda, empresa_, ids});
  q.Close();
  Executa(QStringLiteral("delete from venda where emp_001 = :emp and ven_001 = any (cast(:ids as integer[]))"),
          {empresa_, ids});
}

int TEncerramentoVenda::NumeroCupom(int id_venda) {
  const int numero = ProximoNumero({QStringLiteral("venda"), QStringLiteral("numero_cupom"),
                                    QStringLiteral("emp_001"), QStringLiteral("tipofiscal is null")},
                                   empresa_, conexao_);
  Executa(QStringLiteral("update venda set numero_cupom=:cupom where ven_001=:id_venda and emp_001=:id_empresa"),
          {numero, id_venda, empresa_});
  return numero;
}

TResultadoFiscal TEncerramentoVenda::EmiteDocumento(const TDadosEncerramento& d) {
  TResultadoFiscal f;
  TEmissorFiscal* emissor = EmissorFiscal();
  if (!emissor) {
    f.mensagem = QStringLiteral("Emissão fiscal não disponível nesta estação!");
    return f;
  }
  f = emissor->Emite(d.documento, d.id_venda, empresa_, d.texto_tef);
  if (!f.emitido && d.documento == TDocumentoFiscal::SAT)
    f.mensagem = QStringLiteral("Código erro SAT: ") + QString::number(f.codigoRet) + QStringLiteral("\r\n") +
                 f.mensagem;
  return f;
}

void TEncerramentoVenda::RegistraDocumentoEmitido(int id_venda, const TDocumentoFiscal documento,
                                                  const TResultadoFiscal& f) {
  // Kept apart from any transaction, so it stays when that one does not.
  const QVariantList v{empresa_, id_venda, TipoFiscal(documento), f.numero > 0 ? QVariant(f.numero) : QVariant(),
                       f.serie.isEmpty() ? QVariant() : QVariant(f.serie),
                       f.emissao.isValid() ? QVariant(f.emissao) : QVariant(),
                       f.chave.isEmpty() ? QVariant() : QVariant(f.chave),
                       f.protocolo.isEmpty() ? QVariant() : QVariant(f.protocolo)};
  const QString sql = QStringLiteral(
      "insert into venda_documento_fiscal (id_empresa, id_venda, tipofiscal, numero_cupom,"
      " ven_036, ven_037, ven_038, protocolo) values (:emp, :venda, :tipo, :numero, :serie, :emissao,"
      " :chave, :protocolo) on conflict do nothing");
  // With none open (the closing, the document alone and the settling of a claim
  // call it so) the statement commits by itself; inside one it goes on a
  // connection of its own.
  if (!ConexaoEmTransacao(conexao_)) {
    ExecutaSQLParametros(conexao_, sql, v);
    return;
  }
  struct Conexao {
    QString nome = QStringLiteral("registro_fiscal_") + QUuid::createUuid().toString(QUuid::Id128);
    ~Conexao() { QSqlDatabase::removeDatabase(nome); }
  } c;
  QSqlDatabase registro = QSqlDatabase::cloneDatabase(conexao_, c.nome);
  if (!registro.open())
    throw EDatabaseError(registro.lastError().text(), QStringLiteral("(conexão do registro fiscal)"), {});
  ExecutaSQLParametros(registro, sql, v);
  registro.close();
  registro = QSqlDatabase();
}
