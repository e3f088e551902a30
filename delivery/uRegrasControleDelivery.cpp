/*
 * Holds the delivery monitor's decisions as free functions over a connection or plain records,
 * with no state kept between calls. Caller-ID text becomes a number, which the customer search can
 * match against stored phones, and the check before a new sale answers with a refusal or a
 * question. LePedidosMonitor reads the orders once, and PedidoNoFiltro, CorPedido and AcoesAba
 * then decide in memory what a tab shows and allows. Dispatch opens its own transaction and locks
 * the sale, whereas the finishing write expects the caller's. The e-mail functions just build
 * text.
 */
#include "uRegrasControleDelivery.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uTravaVenda.h"

// The result starts as not valid, so the early returns need to set nothing. With ignoraDDD,
// "1133334444E" gives "33334444"; an "E" in front, or none in the text, gives an empty number and
// so a private call.
TChamadaIdentificada InterpretaChamada(const QString& recebido, bool ignoraDDD) {
  TChamadaIdentificada c;
  const QString texto = recebido.trimmed();
  // A reading of blanks and line ends alone is no call.
  if (texto.isEmpty()) return c;
  const int e = texto.indexOf(QLatin1Char('E'));
  QString numero = e >= 0 ? texto.left(e).trimmed() : QString();
  // isDigit also accepts digits of other scripts, so the character is held to ASCII as well.
  for (const QChar ch : numero)
    if (!ch.isDigit() || ch.unicode() > 0x7f) return c;
  // The check for digits comes before the cut, so a bad area code rejects the reading too. A
  // number of two digits or fewer becomes empty here and then counts as private.
  if (ignoraDDD) numero = numero.mid(2);
  c.valida = true;
  c.privado = numero.isEmpty();
  c.numero = c.privado ? kNumeroPrivado : numero;
  return c;
}

// ---- Customers -----------------------------------------------------------------

namespace {

// Strips the stored phone inside the SQL: "(11) 3333-4444" is compared as "1133334444". The column
// name is pasted into the statement, so it must be a constant of the code and never typed input.
QString TelefoneLimpoDlvMonitor(const char* coluna) {
  return QStringLiteral("upper(replace(replace(replace(replace(%1, '-', ''), ' ', ''), '(', ''), ')', ''))"
                        " like upper(:filtro)")
      .arg(QLatin1String(coluna));
}

}  // namespace

std::vector<TClienteMonitor> BuscaClientesDelivery(QSqlDatabase conexao, int id_empresa, QChar tipo,
                                                    const QString& filtro) {
  QString condicao;
  if (tipo.toUpper() == QLatin1Char('T')) {
    // The phone conditions stand in brackets because AND binds tighter than OR: without them a
    // match on a second phone would bring in customers of other companies and statuses.
    condicao = QStringLiteral(" and  ( ") + TelefoneLimpoDlvMonitor("cli_012");
    for (const char* c : {"cli_013", "cli_014", "celular1", "celular2"})
      condicao += QStringLiteral(" OR ") + TelefoneLimpoDlvMonitor(c);
    condicao += QStringLiteral(")");
  } else {
    condicao = QStringLiteral(" and upper(cli_002) like upper(:filtro) ");
  }
  TQuery q(conexao);
  // A parameter named several times takes one value: the list follows the distinct names in order
  // of first appearance, :emp and then :filtro. The percent signs let the filter match anywhere in
  // the text, so an empty filter matches each row with a non-null compared column.
  AbreSQL(q,
          QStringLiteral("select cli_001, cli_002, cli_012, cli_013, celular1, celular2, cli_014, cep_004, cli_008,"
                         " cli_009, cep_003, cidade_desc, cep_002, 0.00 as credito_cliente, sit_001,"
                         " obs_bloqueio from clientes where sit_001 in (4, 5) and emp_001 = :emp") +
              condicao + QStringLiteral(" order by cli_002"),
          {id_empresa, QStringLiteral("%") + filtro + QStringLiteral("%")});
  std::vector<TClienteMonitor> r;
  for (; !q.Eof(); q.Next()) {
    TClienteMonitor c;
    c.cli_001 = q.Fields(0).AsInteger();
    c.nome = q.Fields(1).AsString();
    c.telefone1 = q.Fields(2).AsString();
    c.telefone2 = q.Fields(3).AsString();
    c.celular1 = q.Fields(4).AsString();
    c.celular2 = q.Fields(5).AsString();
    c.celular3 = q.Fields(6).AsString();
    c.endereco = q.Fields(7).AsString();
    c.endereco_numero = q.Fields(8).AsString();
    c.complemento = q.Fields(9).AsString();
    c.bairro = q.Fields(10).AsString();
    c.cidade = q.Fields(11).AsString();
    c.cep = q.Fields(12).AsString();
    c.credito_cliente = q.Fields(13).AsFloat();
    c.status = q.Fields(14).AsInteger();
    c.obs_bloqueio = q.Fields(15).AsString();
    r.push_back(std::move(c));
  }
  return r;
}

// A blocked customer ends the check before the open sales are looked up, so recusa and pergunta
// are never both filled. An unknown customer comes back with existe false and both texts empty.
TVerificacaoNovaVenda VerificaNovaVendaDelivery(QSqlDatabase conexao, int id_empresa, int id_cliente) {
  TVerificacaoNovaVenda v;
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select sit_001=5 as bloq, cli_002 as nome, obs_bloqueio from clientes "
                              " where cli_001=:cliente and emp_001=:emp"),
               {id_cliente, id_empresa}))
    return v;
  v.existe = true;
  const QString nome = q.Fields(1).AsString();
  if (q.Fields(0).AsBoolean()) {
    v.recusa = QStringLiteral(
                   "Não é possível abrir a venda para este cliente pois o mesmo encontra-se BLOQUEADO! Motivo do "
                   "bloqueio:\n") +
               q.Fields(2).AsString();
    return v;
  }
  TQuery s(conexao);
  // Just delivery sales in one of these four statuses raise the question; status 4 has no branch
  // of its own below and falls to "ativa".
  if (AbreSQL(s,
              QStringLiteral(" select sit_001 from venda where cli_001 = :cliente and sit_001 in (4,6,8,19) "
                             " and VEN_024='D' and emp_001=:emp"),
              {id_cliente, id_empresa})) {
    const int sit = s.Fields(0).AsInteger();
    const QString palavra = sit == 6   ? QStringLiteral("em trânsito")
                            : sit == 8  ? QStringLiteral("em processo")
                            : sit == 19 ? QStringLiteral("agendada")
                                        : QStringLiteral("ativa");
    v.pergunta =
        QStringLiteral("Já existe uma venda %1 para o cliente %2, gostaria de abrir uma nova venda mesmo assim?")
            .arg(palavra, nome);
  }
  return v;
}

// ---- Orders --------------------------------------------------------------------

std::vector<TPedidoMonitor> LePedidosMonitor(QSqlDatabase conexao, int id_empresa) {
  // Customers are joined inwards, so a sale without one is not listed, while couriers and
  // prepayments are joined outwards and may be absent. Prepayments are summed per sale before the
  // join; joined raw, a sale with two payments would appear twice. Paid 100.00 on a sale of 87.50
  // gives a troco of 12.50.
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral(
              "select v.ven_001, v.ven_029, c.cli_001, c.cli_002, v.ven_004,"
              " coalesce(round(extract(epoch from (localtimestamp - v.ven_004)) / 60), 0)::integer as minutos,"
              " coalesce(round(extract(epoch from (localtimestamp - v.data_saida)) / 60), 0)::integer,"
              " to_char(localtimestamp - v.ven_004, 'HH24:MI'), to_char(localtimestamp - v.data_saida, 'HH24:MI'),"
              " v.sit_001, u.usu_002, v.data_saida,"
              " case when coalesce(v.b_taxa_entrega, true) then '' else 'SIM' end as retirada_balcao,"
              " coalesce(v.ven_009, 0), c.cli_012, c.cli_013, c.celular1, c.celular2, c.cli_014, c.email,"
              " coalesce(p.valor, 0) - coalesce(v.ven_009, 0) as troco, v.data_agendamento,"
              " to_char(v.hora_agendamento, 'HH24:MI'), c.observacao, c.cep_003,"
              " coalesce(v.vendas_pelo_ifood, false), v.correlation_id_ifood"
              " from venda v join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
              " left join (select id_venda, id_empresa, sum(valor) as valor from venda_pag_antecipado"
              "  group by id_venda, id_empresa) p on p.id_venda = v.ven_001 and p.id_empresa = v.emp_001"
              " left join usuarios u on u.usu_001 = v.id_entregador"
              " where ven_024='D' and v.emp_001=:id_empresa"
              " order by v.data_agendamento, v.ven_029"),
          {id_empresa});
  std::vector<TPedidoMonitor> r;
  for (; !q.Eof(); q.Next()) {
    TPedidoMonitor p;
    // The counter ties the reads to the order of the select list: a column added or moved there
    // must be added or moved at the same place here, or the later fields take their neighbours'
    // values.
    int i = 0;
    p.id_venda = q.Fields(i++).AsInteger();
    p.nro_venda = q.Fields(i++).AsInteger();
    p.id_cliente = q.Fields(i++).AsInteger();
    p.nome_cliente = q.Fields(i++).AsString();
    p.data_hora = q.Fields(i++).AsDateTime();
    p.minutos = q.Fields(i++).AsInteger();
    p.minutos_saida = q.Fields(i++).AsInteger();
    p.minutos_desc = q.Fields(i++).AsString();
    p.minutos_saida_desc = q.Fields(i++).AsString();
    p.sit_001 = q.Fields(i++).AsInteger();
    p.nome_entregador = q.Fields(i++).AsString().left(30);
    p.data_saida = q.Fields(i++).AsDateTime();
    p.retirada_balcao = q.Fields(i++).AsString();
    p.valor_venda = q.Fields(i++).AsFloat();
    p.telefone1 = q.Fields(i++).AsString();
    p.telefone2 = q.Fields(i++).AsString();
    p.celular1 = q.Fields(i++).AsString();
    p.celular2 = q.Fields(i++).AsString();
    p.celular3 = q.Fields(i++).AsString();
    p.email = q.Fields(i++).AsString();
    p.troco = q.Fields(i++).AsFloat();
    p.data_agendamento = q.Fields(i++).AsDateTime();
    p.hora_agendamento = q.Fields(i++).AsString();
    p.observacao = q.Fields(i++).AsString();
    p.cep_003 = q.Fields(i++).AsString();
    p.vendas_pelo_ifood = q.Fields(i++).AsBoolean();
    p.correlation_id_ifood = q.Fields(i++).AsString();
    r.push_back(std::move(p));
  }
  return r;
}

std::array<QString, 3> TitulosAbas(QSqlDatabase conexao, int id_empresa) {
  // One statement for the three counts.
  TQuery q(conexao);
  // An aggregate without GROUP BY gives exactly one row even with no sales, so the fields are read
  // without testing for a row. The order 8, 6, 19 must stay that of kSituacoesAbas.
  AbreSQL(q,
          QStringLiteral("select count(1) filter (where sit_001=8), count(1) filter (where sit_001=6),"
                         " count(1) filter (where sit_001=19) from venda v where ven_024='D' and v.emp_001=:emp"),
          {id_empresa});
  return {QStringLiteral("EM PROCESSO (%1)").arg(q.Fields(0).AsInteger()),
          QStringLiteral("EM TRÂNSITO (%1)").arg(q.Fields(1).AsInteger()),
          QStringLiteral("EM AGENDAMENTO (%1)").arg(q.Fields(2).AsInteger())};
}

bool PedidoNoFiltro(const TPedidoMonitor& p, int situacao, const QString& busca) {
  if (p.sit_001 != situacao) return false;
  if (busca.isEmpty()) return true;
  if (p.nome_cliente.toUpper().contains(busca.toUpper())) return true;
  for (const QString* f : {&p.telefone1, &p.telefone2, &p.celular1, &p.celular2, &p.celular3})
    if (f->contains(busca)) return true;
  return false;
}

// The first match wins, so the limits run from high to low: 45 minutes is Vermelho, 44 is Amarelo,
// 14 is Zebra2. A sale fetched at the counter is Azul whatever its age, and minutos counts from
// ven_004, not from the exit.
TCorPedido CorPedido(const TPedidoMonitor& p) {
  if (!p.retirada_balcao.isEmpty()) return TCorPedido::Azul;
  if (p.minutos >= 45) return TCorPedido::Vermelho;
  if (p.minutos >= 30) return TCorPedido::Amarelo;
  if (p.minutos >= 15) return TCorPedido::Verde;
  return TCorPedido::Zebra2;
}

// aba is a position in kSituacoesAbas, so 1 is status 6: those orders have already left and can be
// neither dispatched nor altered.
TAcoesAba AcoesAba(int aba) {
  TAcoesAba a;
  a.cancelar = a.visualizar = a.finalizar = true;
  a.despachar = a.alterar = aba != 1;
  return a;
}

// ---- Dispatch and finish -------------------------------------------------------

QString DespachaPedidoDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, int id_entregador) {
  // The monitor's list is seconds old: another station may have dispatched,
  // closed or cancelled the order since.
  TransacaoBanco t(conexao);
  // The row lock and the update share this transaction, so the status checked is still the status
  // when the update runs. A refusal returns before the update; an empty text means the order was
  // dispatched.
  QString recusa;
  if (!TravaVendaParaEscrita(conexao, id_empresa, id_venda, {SituacaoVenda::Aberta, SituacaoVenda::Agendada},
                             &recusa))
    return recusa;
  // The exit time comes from the database clock, the same one LePedidosMonitor subtracts it from,
  // so the minutes do not depend on the clock of the station.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update venda set id_entregador=:entregador, sit_001=6,"
                                      " data_saida=localtimestamp where ven_001=:venda and emp_001=:emp"),
                       {id_entregador, id_venda, id_empresa});
  t.Commit();
  return {};
}

void GravaFinalizacaoDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, const QString& observacao,
                              int id_entregador, const QDateTime& agora) {
  // A courier id of 0 is stored as null, so the join to usuarios finds none. An exit time already
  // there is kept; else it becomes the delivery time. Nothing is committed here, so the write
  // stands or falls with the caller's closing.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("UPDATE venda SET ven_027 = :observacao, id_entregador = nullif(:id_entregador, 0),"
                                      " data_entrega = :data_entrega, data_saida = coalesce(data_saida, :data_entrega)"
                                      " where ven_001 = :venda and emp_001 = :emp"),
                       {observacao.left(200), id_entregador, agora, id_venda, id_empresa});
}

std::vector<TEntregadorDelivery> LeEntregadores(QSqlDatabase conexao) {
  TQuery q(conexao);
  AbreSQL(q, QStringLiteral("select usu_001 as id_usuario, usu_002 as nome from usuarios where sit_001 = 4 and"
                            " b_funcao_entregador order by usu_002"));
  std::vector<TEntregadorDelivery> r;
  for (; !q.Eof(); q.Next()) r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString().left(30)});
  return r;
}

// ---- E-mails -------------------------------------------------------------------

TEmailPedido EmailSaidaPedido(int nro_venda, double valor_venda, const QString& emp_003, const QString& emp_014,
                              const QString& info_dev_sistema2) {
  return {QStringLiteral("O SEU PEDIDO Nº %1 JÁ SAIU PARA ENTREGA ").arg(nro_venda),
          QStringLiteral("LOGO   MAIS SEU PEDIDO ESTARÁ EM SUAS MÃOS.\nVALOR DO PEDIDO:R$ ") +
              FormatoBR().FormataNumero(valor_venda, 2) + QStringLiteral("\n\n\n") + emp_003 +
              QStringLiteral("\nE-mail:") + emp_014 + QStringLiteral("\n\n") + info_dev_sistema2};
}

TEmailPedido EmailEntregaPedido(const QString& nome_cliente, int nro_venda, const QString& emp_003,
                                const QString& emp_014, const QString& credito) {
  return {QStringLiteral("O SEU PEDIDO Nº %1 FOI ENTREGUE ").arg(nro_venda),
          nome_cliente +
              QStringLiteral("  FICAMOS FELIZES EM SABER QUE VOCÊ JÁ RECEBEU SEU PEDIDO. O PEDIDO CHEGOU COMO "
                             "GOSTARIA? CASO NÃO, POR FAVOR CONTATE-NOS POR TELFONE OU E-MAIL, SUA OPINIÃO É MUITO "
                             "IMPORTANTE PARA NÓS!\n\n\n") +
              emp_003 + QStringLiteral("\nE-mail:") + emp_014 + QStringLiteral("\n\n") + credito};
}

QString CreditoEmailEntrega() {
  return LerConfigTexto(QStringLiteral("EDCREDITOEMAILENTREGADELIVERY"), kCreditoEmailEntregaPadrao);
}
