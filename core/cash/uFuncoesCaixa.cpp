/*
 * Writes the money side of a sale to the database: register items, bank account and customer
 * account movements, and the cancellation that reverses them. Each posting method opens its own
 * transaction, and InativaVenda calls several of them inside a larger one, so a sale's reversal is
 * committed as a whole. Card payments are the exception: they are undone and recorded one by one
 * before that transaction starts. Register items are numbered under a row lock on the register,
 * which also proves it open. The free functions at the end run the same methods on the main
 * connection with the session's company and user.
 */
#include "uFuncoesCaixa.h"

#include <algorithm>
#include <vector>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesEstoque.h"
#include "uSessao.h"
#include "uMenuServicos.h"
#include "uRotinasSQL.h"
#include "uServicosVenda.h"
#include "uTravaVenda.h"

namespace {

// An id given as a variant: null when null or 0 ("none").
QVariant IdVariantOuNulo(const QVariant& id) {
  // A null or invalid variant ends here, before any conversion is tried.
  if (id.isNull() || !id.isValid()) return {};
  bool ok = false;
  // Text that is no number fails the conversion and counts as no id, as do zero and negative
  // values: "15" gives 15, while "0", "-3" and "abc" give null.
  const qlonglong n = id.toLongLong(&ok);
  return ok && n > 0 ? QVariant(n) : QVariant();
}

// A default-constructed QDateTime is invalid, so a caller with no date of its own passes one and
// gets this station's clock, not the database server's.
QDateTime OuAgora(const QDateTime& data) {
  return data.isValid() ? data : QDateTime::currentDateTime();
}

// " + " for an entry, " - " for anything else: the sign of a balance update.
QString SinalMovimento(const QString& tipo) {
  // The result goes into the SQL text itself, since an operator cannot be bound as a parameter. It
  // can only be one of these two signs, whatever text came in as the type.
  return tipo.toUpper() == QLatin1String("E") ? QStringLiteral("+") : QStringLiteral("-");
}

}  // namespace

// The company and user given here hold for the object's whole life. A QSqlDatabase is a handle, so
// the object works on the caller's connection and takes part in a transaction already open on it.
TRotinasCaixa::TRotinasCaixa(QSqlDatabase conexao, int idEmpresa, int idUsuario)
    : conexao_(std::move(conexao)), empresa_(idEmpresa), usuario_(idUsuario) {}

// ---- cash items

int TRotinasCaixa::LancaItemCaixa(int idCaixa, int idFormaPgto, const QString& tipoMovimento,
                                   double valor, const QString& observacao, int idVenda,
                                   int idEncerraVenda, int itemEncerraVenda, bool antecipado,
                                   const QString& classificacao, int idCPagar, int idCReceber) {
  // Posts for the object's own company. An empty classification is stored as null, and the
  // optional ids go through IdOuNulo, so that a missing link is not written as a reference to a
  // row.
  return LancaItem(empresa_, idCaixa, idFormaPgto, tipoMovimento, valor, observacao, IdOuNulo(idVenda),
            IdOuNulo(idEncerraVenda), IdOuNulo(itemEncerraVenda), antecipado,
            classificacao.isEmpty() ? QVariant() : QVariant(classificacao), IdOuNulo(idCPagar),
            IdOuNulo(idCReceber));
}

namespace {
// Status 4 is part of the condition, not checked afterwards. In PostgreSQL's default isolation a
// statement that waited for the row tests the condition again on the new version, so a register
// closed during the wait drops out of the result.
const QString kTravaCaixaAberto = QStringLiteral(
    "select id_caixa from caixa where id_caixa = :id_caixa and id_empresa = :id_empresa and id_situacao = 4"
    " for no key update");
}  // namespace

// The same lock as a scalar for use inside a larger statement: 1 when the register is open and now
// locked, 0 otherwise. The inner select is needed because PostgreSQL refuses a locking clause
// beside an aggregate. The enclosing statement must bind :id_caixa and :id_empresa. It has to stay
// below kTravaCaixaAberto, as constants of one source file are initialised in the order written.
const QString kSubconsultaTravaCaixaAberto = QStringLiteral("(select count(*) from (") + kTravaCaixaAberto +
                                             QStringLiteral(") caixa_aberto)");

// False covers a register that does not exist, belongs to another company or is not in status 4.
// The lock lasts until the transaction ends, so call it inside one; outside, the row is released
// as soon as the statement finishes.
bool TravaCaixaAberto(QSqlDatabase conexao, int idEmpresa, int idCaixa) {
  TQuery q(conexao);
  return AbreSQL(q, kTravaCaixaAberto, {idCaixa, idEmpresa});
}

QString TextoCaixaFechado(int idCaixa) {
  return QStringLiteral("O caixa %1 não está aberto: nenhum lançamento pode ser feito nele!").arg(idCaixa);
}

// The one path by which single items reach the register: both LancaItemCaixa and EstornaItensCaixa
// end here. The links to sale, closing, payable and receivable come as variants, so a reversal can
// hand on the nulls of the row it copies. It returns the number given to the new item, and throws
// when the register is not open.
int TRotinasCaixa::LancaItem(int idEmpresa, int idCaixa, int idFormaPgto,
                              const QString& tipoMovimento, double valor,
                              const QString& observacao, const QVariant& idVenda,
                              const QVariant& idEncerraVenda, const QVariant& itemEncerraVenda,
                              bool antecipado, const QVariant& classificacao,
                              const QVariant& idCPagar, const QVariant& idCReceber) {
  TransacaoBanco transacao(conexao_);
  // Stations share the company's register: the row lock makes the greatest item
  // plus one a number no other station takes before this transaction ends. "No key"
  // leaves the register free for the foreign-key checks of sales that name it.
  // Money goes only into an open register: the status is read under the lock, so
  // a register being closed by another station is waited for and then refused.
  if (!TravaCaixaAberto(conexao_, idEmpresa, idCaixa)) throw Exception(TextoCaixaFechado(idCaixa).toStdString());
  // Numbering happens within the insert: an empty register gives 0 + 1 = 1, and one whose greatest
  // item is 7 gives 8. Date and time come from the database server, so items of several stations
  // follow one clock.
  TQuery q(conexao_);
  q.SetSQL(QStringLiteral(
      "insert into caixaitem (id_caixa, id_empresa, item, tipo_movimento, valor, data, hora,"
      " observacao, id_formapgto, id_venda, item_encerravenda, id_encerravenda, classificacao,"
      " antecipado, id_cpagar, id_creceber)"
      " values (:id_caixa, :id_empresa, (select coalesce(max(ci.item), 0) + 1 from caixaitem ci"
      " where ci.id_caixa = :id_caixa and ci.id_empresa = :id_empresa), :tipo_movimento, :valor,"
      " localtimestamp, localtime, :observacao, :id_formapgto, :id_venda, :item_encerravenda,"
      " :id_encerravenda, :classificacao, :antecipado, :id_cpagar, :id_creceber) returning item"));
  // The order must follow the first appearance of each parameter name in the statement, with
  // repeated names such as :id_caixa given once. That is why item_encerravenda stands before
  // id_encerravenda here, although the method receives them the other way round. A column added to
  // the insert needs its value at the same place in this list.
  const QVariantList valores{idCaixa, idEmpresa, tipoMovimento.toUpper(), ArredondaDinheiro(valor), observacao,
                             IdOuNulo(idFormaPgto), idVenda, itemEncerraVenda, idEncerraVenda, classificacao,
                             antecipado, idCPagar, idCReceber};
  for (int i = 0; i < q.ParamCount(); ++i) q.Params(i).Value = valores.value(i);
  try {
    // Opened as a query although it inserts, because the returning clause yields one row with the
    // new number.
    q.Open();
  } catch (const EDatabaseError& e) {
    // As every statement with parameters: the box and the log, then the error goes on.
    MostraErroSQL(q, e);
    throw;
  }
  const int item = q.Fields(0).AsInteger();
  q.Close();
  transacao.Commit();
  return item;
}

// Posts several items in one statement. Unlike LancaItem it neither locks the register nor checks
// that it is open: the caller must already hold the lock in a transaction still under way, or two
// stations could compute the same numbers.
void TRotinasCaixa::LancaItensCaixaTravado(int idCaixa, const std::vector<TItemCaixa>& itens) {
  if (itens.empty()) return;
  // One row per item, bound as the single insert binds its values; every row's
  // number counts on from the register's greatest item as this statement found
  // it (the rows it inserts are not seen by its own look-ups).
  QString sql = QStringLiteral(
      "insert into caixaitem (id_caixa, id_empresa, item, tipo_movimento, valor, data, hora,"
      " observacao, id_formapgto, id_venda, item_encerravenda, id_encerravenda, classificacao,"
      " antecipado, id_cpagar, id_creceber) values");
  // The two values shared by all rows come first, followed by nine for each item: three items bind
  // 2 + 27 = 29 values.
  QVariantList valores{idCaixa, empresa_};
  for (size_t i = 0; i < itens.size(); ++i) {
    const TItemCaixa& it = itens[i];
    // Counts from 1 and serves twice: as the suffix that keeps one row's parameter names apart
    // from another's (:valor1, :valor2) and as the distance from the greatest item. With 7 as the
    // greatest, three rows get 8, 9 and 10.
    const QString n = QString::number(i + 1);
    sql += (i ? QStringLiteral(", (") : QStringLiteral(" (")) +
           QStringLiteral(":id_caixa, :id_empresa, (select coalesce(max(ci.item), 0) + %1 from caixaitem ci"
                          " where ci.id_caixa = :id_caixa and ci.id_empresa = :id_empresa), :tipo%1, :valor%1,"
                          " localtimestamp, localtime, :observacao%1, :forma%1, :venda%1, :item_enc%1, :enc%1,"
                          " :classificacao%1, :antecipado%1, null, null)")
               .arg(n);
    // These nine values must stay in the order in which the row text above first names its
    // parameters; the payable and the receivable are written as null there and take no value.
    valores << it.tipoMovimento.toUpper() << ArredondaDinheiro(it.valor) << it.observacao
            << IdOuNulo(it.idFormaPgto) << IdOuNulo(it.idVenda) << IdOuNulo(it.itemEncerraVenda)
            << IdOuNulo(it.idEncerraVenda)
            << (it.classificacao.isEmpty() ? QVariant() : QVariant(it.classificacao)) << it.antecipado;
  }
  TransacaoBanco transacao(conexao_);
  ExecutaSQLParametros(conexao_, sql, valores);
  transacao.Commit();
}

// Reverses an item by posting its opposite; the original row is not changed. It returns false when
// the item does not exist or its register is no longer open. If the register closes between this
// read and the insert, LancaItem refuses and the call ends in an exception instead.
bool TRotinasCaixa::EstornaItensCaixa(int idCaixa, int item, int idEmpresa) {
  // One write (LancaItem's, under its own guard); the read takes no lock.
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral(
                   " select ci.id_formapgto, ci.valor, ci.id_cpagar, ci.id_creceber,"
                   " ci.item_encerravenda, ci.id_encerravenda, ci.antecipado, ci.tipo_movimento,"
                   " ci.id_venda, ci.classificacao from caixaitem ci"
                   " join caixa c on c.id_caixa = ci.id_caixa and c.id_empresa = ci.id_empresa"
                   " where c.id_situacao = 4 and ci.id_caixa = :id_caixa and ci.item = :item"
                   " and ci.id_empresa = :id_empresa"),
               {idCaixa, item, idEmpresa}))
    return false;
  // The pair of type and classification is chosen from the original: an exit comes back as "E"
  // with "C"; an entry classified "V" goes out as "S" with "E", and any other entry as "S" with
  // "D". So an entry of 50.00 with "V" is answered by an exit of 50.00 with "E".
  const QString tipo = q.FieldByName(QStringLiteral("tipo_movimento")).AsString().toUpper();
  const QString classe = q.FieldByName(QStringLiteral("classificacao")).AsString().toUpper();
  QString novoTipo, novaClasse;
  if (tipo == QLatin1String("S")) {
    novoTipo = QStringLiteral("E");
    novaClasse = QStringLiteral("C");
  } else {
    novoTipo = QStringLiteral("S");
    novaClasse = classe == QLatin1String("V") ? QStringLiteral("E") : QStringLiteral("D");
  }
  // The amount stays positive, as the direction is carried by the type alone. Sale, closing and
  // account links are copied, so the reversal is found by the same look-ups as the item it
  // answers.
  const QVariant forma = q.FieldByName(QStringLiteral("id_formapgto")).Value();
  const double valor = q.FieldByName(QStringLiteral("valor")).AsFloat();
  const QVariant venda = q.FieldByName(QStringLiteral("id_venda")).Value();
  const QVariant encerra = q.FieldByName(QStringLiteral("id_encerravenda")).Value();
  const QVariant itemEncerra = q.FieldByName(QStringLiteral("item_encerravenda")).Value();
  const bool antecipado = q.FieldByName(QStringLiteral("antecipado")).AsBoolean();
  const QVariant cpagar = q.FieldByName(QStringLiteral("id_cpagar")).Value();
  const QVariant creceber = q.FieldByName(QStringLiteral("id_creceber")).Value();
  // Everything needed has been copied out by now; the query's fields are not read after this.
  q.Close();
  // LancaItem takes the payment form as a number, so a null form travels as 0. The text names the
  // number of the reversed item, the only trace from the new row back to the old one.
  LancaItem(idEmpresa, idCaixa, forma.isNull() ? 0 : forma.toInt(), novoTipo, valor,
            QStringLiteral("Estorno do movimento ") + QString::number(item), venda, encerra,
            itemEncerra, antecipado, novaClasse, cpagar, creceber);
  return true;
}

// ---- account movements

int TRotinasCaixa::LancaMovimentoContaCorrente(int idEmpresa, int idContaCorrente, int idUsuario,
                                                double valor, const QString& tipoMovimento,
                                                const QString& observacao, const QDateTime& data,
                                                const QVariant& idCPagar,
                                                const QVariant& idCReceber) {
  // The movement, its statement line and the balance change belong together: were one committed
  // without the others, the statement would no longer add up to the balance.
  TransacaoBanco transacao(conexao_);
  // Rounded once, so that all three writes use the same amount.
  const double v = ArredondaDinheiro(valor);
  TQuery m(conexao_);
  AbreSQL(m,
          QStringLiteral("insert into movimentocontacorrente (id_empresa, id_contacorrente, id_cpagar,"
                         " id_creceber, valor, tipo_movimento, id_usuario, observacao, data)"
                         " values (:id_empresa, :id_contacorrente, :id_cpagar, :id_creceber, :valor,"
                         " :tipo_movimento, :id_usuario, :observacao, :data) returning id_movimento"),
          {idEmpresa, idContaCorrente, IdVariantOuNulo(idCPagar), IdVariantOuNulo(idCReceber), v,
           tipoMovimento.toUpper(), IdOuNulo(idUsuario), observacao, OuAgora(data)});
  // Read at once, because the number is also the fallback document of the statement line below.
  const int idMovimento = m.Fields(0).AsInteger();
  m.Close();
  // The account's statement lists its entries, not these movements: each one gets
  // its statement line, already compensated (it is in the balance from now on),
  // so the statement adds up to the balance and shows the payment on its day.
  // The document is the payable's or receivable's number.
  const QVariant conta = IdVariantOuNulo(idCPagar).isNull() ? IdVariantOuNulo(idCReceber) : IdVariantOuNulo(idCPagar);
  // The payable's number wins over the receivable's, and the movement's own number is used when
  // both are absent: no payable and receivable 15 gives "15". The type becomes 0 for an entry and
  // 1 for the rest, the date loses its time, and the note is cut to 140 characters.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("insert into tipo_movimento (id_empresa, tipo, data_emissao, valor, documento, observacao,"
                     " compensado, id_usuario_lancamento, id_contacorrente, id_situacao)"
                     " values (:emp, :tipo, :data, :valor, :documento, :observacao, 0, :usuario, :idcc, 4)"),
      {idEmpresa, tipoMovimento.toUpper() == QLatin1String("E") ? 0 : 1, OuAgora(data).date(), v,
       conta.isNull() ? QString::number(idMovimento) : conta.toString(), observacao.left(140), IdOuNulo(idUsuario),
       idContaCorrente});
  // The sum is done by the database on the current row, not on a value read earlier, so movements
  // posted by two stations at once both count.
  ExecutaSQLParametros(conexao_,
                              QStringLiteral("update contacorrente set saldo = saldo %1 :valor"
                                             " where id_empresa = :emp and id_contacorrente = :idcc")
                                  .arg(SinalMovimento(tipoMovimento)),
                              {v, idEmpresa, idContaCorrente});
  transacao.Commit();
  return idMovimento;
}

void TRotinasCaixa::LancaMovimentoContaCliente(int idEmpresa, int idCliente, int idUsuario,
                                               double valor, const QString& tipoMovimento,
                                               const QString& observacao, const QDateTime& data,
                                               const QVariant& idVenda, bool contaReceber,
                                               int idConta, bool manual) {
  // Posts to the customer's account and, when contaReceber is set, keeps the sale's receivables in
  // step: an entry cancels them and an exit creates one. Other types touch the account only.
  TransacaoBanco transacao(conexao_);
  // With an open payment, a valor of 105.00 that includes valor_juros of 5.00 lowers the debt by
  // 100.00. With none, the full amount is posted.
  TPagamentoFiadoAberto* pagamento = PagamentoFiadoAberto();
  // The interest of a receivable paid in the payment window is income, not a
  // change of what the customer owes.
  const double v = ArredondaDinheiro(pagamento ? valor - pagamento->valor_juros : valor);
  const QString tipo = tipoMovimento.toUpper();
  const QVariant venda = IdVariantOuNulo(idVenda);

  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("insert into movimentocontacliente (id_empresa, id_cliente, id_usuario, valor,"
                     " tipo_movimento, observacao, data, id_venda, lancamento_manual)"
                     " values (:id_empresa, :id_cliente, :id_usuario, :valor, :tipo_movimento,"
                     " :observacao, :data, :id_venda, :lancamento_manual)"),
      {idEmpresa, idCliente, IdOuNulo(idUsuario), v, tipo, observacao, OuAgora(data), venda, manual});
  // Exits lower the balance and entries raise it, so a customer who owes has a negative balance.
  // One without a balance starts from zero: an exit of 40.00 leaves -40.00. VerificaLimiteCredito
  // relies on this sign.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral(" update clientes set saldo_atual = coalesce(saldo_atual, 0.00) %1 :valor"
                     " where emp_001 = :emp and cli_001 = :idcc")
          .arg(SinalMovimento(tipo)),
      {v, idEmpresa, idCliente});

  // Without a sale the parameter is null, and in SQL no row equals null, so nothing is cancelled.
  if (contaReceber && tipo == QLatin1String("E")) {
    // Paid receivables stay paid; cancelled ones keep who cancelled them and when.
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral(" update creceber set id_situacao = 2, data_cancelamento = localtimestamp,"
                       " id_usuario_cancelamento = :usuario"
                       " where id_venda = :venda and id_empresa = :emp and id_situacao not in (2, 7)"),
        {IdOuNulo(idUsuario), venda, idEmpresa});
  } else if (contaReceber && tipo == QLatin1String("S")) {
    // Both stay null when there is no sale or it is not found; the receivable is then written
    // without note number and note total.
    QVariant nota, total;
    if (!venda.isNull()) {
      TQuery q(conexao_);
      if (AbreSQL(q,
                  QStringLiteral("select ven_029, ven_009 from venda where ven_001 = :venda"
                                 " and emp_001 = :emp"),
                  {venda, idEmpresa})) {
        nota = q.Fields(0).Value();
        total = q.Fields(1).Value();
      }
    }
    // valor_nota holds the sale's total and valor only what goes on account: a sale of 100.00 with
    // 40.00 left to pay later gives 100.00 and 40.00. It starts unpaid, in status 4.
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("insert into creceber (id_empresa, data, id_cliente, id_conta, id_usuario,"
                       " id_venda, nota, descricao, valor_nota, valor, valor_pago, data_vencimento,"
                       " id_situacao) values (:id_empresa, localtimestamp, :id_cliente, :id_conta,"
                       " :id_usuario, :id_venda, :nota, :descricao, :valor_nota, :valor, 0,"
                       " localtimestamp, 4)"),
        {idEmpresa, idCliente, idConta, IdOuNulo(idUsuario), venda, nota,
         QStringLiteral("Venda ") + (nota.isNull() ? QString() : nota.toString()), total, v});
  }
  transacao.Commit();
  // Cleared only after the commit. A failure before this point keeps the interest for another try,
  // while a second posting under the same open payment no longer deducts it.
  if (pagamento) pagamento->valor_juros = 0;
}

// ---- sale cancellation

bool TRotinasCaixa::InativaVenda(int idVenda, int idUsuario, const QString& justificativa,
                                 bool estornaCaixa, bool estornaEstoque, bool estornaContaCliente,
                                 std::vector<int> situacoes) {
  // Cancels a sale in three stages: checks without a lock, the undoing of its cards, and one
  // transaction for all the database reversals. False means the sale was not cancelled by this
  // call, and the operator has been told why. Database errors leave as exceptions. A justification
  // of blanks counts as none and is asked for.
  QString texto = justificativa.trimmed();
  if (texto.isEmpty())
    texto = SolicitaJustificativa(QStringLiteral("Justificativa da Inativação da Venda"),
                                  QStringLiteral("Venda"), QString::number(idVenda))
                .trimmed();
  if (texto.isEmpty()) {
    MostraInformacao(QStringLiteral("É necessário uma justificativa!"));
    return false;
  }

  // Cancelling twice would give the stock, the cash and the account back twice.
  const auto situacao = [&](bool bloqueia) {
    // Run twice: first as a plain read, then with the row lock that holds the sale until the
    // cancellation commits. A sale that is not found gives -1, which the check below tells apart
    // from real statuses.
    TQuery q(conexao_);
    if (!AbreSQL(q,
                 QStringLiteral("select sit_001 from venda where ven_001 = :venda and emp_001 = :emp") +
                     (bloqueia ? QStringLiteral(" for update") : QString()),
                 {idVenda, empresa_}))
      return -1;
    return q.Fields(0).AsInteger();
  };
  // True means refused, with the message already shown. An empty situacoes accepts every status
  // except 2; otherwise the status must be in the list, so a caller can insist that the sale is
  // still as its window showed it.
  const auto recusa = [&](int sit) {
    if (sit == -1) {
      MostraAviso(QStringLiteral("Venda não encontrada!"));
      return true;
    }
    if (sit == 2) {
      MostraAviso(QStringLiteral("Venda já cancelada!"));
      return true;
    }
    if (!situacoes.empty() && std::find(situacoes.begin(), situacoes.end(), sit) == situacoes.end()) {
      MostraAviso(TextoVendaAlterada(sit));
      return true;
    }
    return false;
  };
  // This early test keeps a sale that is already cancelled, missing or in another status from
  // having its cards undone.
  if (recusa(situacao(false))) return false;

  // The card payments are undone through the payment client before any row
  // changes, so no transaction stays open while it talks to the card network; a
  // sale whose card payments were not all undone stays as it was.
  if (!CancelaCartoesVenda(idVenda)) return false;

  // From here to the commit every reversal shares this transaction, including those whose methods
  // open one of their own.
  TransacaoBanco transacao(conexao_);
  // Another station may have cancelled it while the window was open.
  if (recusa(situacao(true))) {
    // The card undo may have left this session's claim on the sale. Left in place, it would make
    // other stations see the sale as being charged for as long as this connection lives. Where no
    // claim was made, the delete matches nothing.
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("delete from venda_cobranca_cartao where id_empresa = :emp"
                                        " and id_venda = :venda and pid = pg_backend_pid()"),
                         {empresa_, idVenda});
    transacao.Commit();  // nothing else was written; a caller's transaction goes on
    return false;
  }

  // The justification is added behind the existing note and the whole is cut to 500 characters, so
  // a long note leaves it little room: after 495 characters and the space, only its first 4 fit.
  // The coalesce is needed because joining text to null gives null in SQL.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("update venda set sit_001 = 2, dat_001_2 = localtimestamp(0),"
                     " dat_001_3 = localtimestamp(0), usu_001_2 = :usuario, usu_001_3 = :usuario,"
                     " ven_027 = left(coalesce(ven_027, '') || ' ' || :justificativa, 500)"
                     " where emp_001 = :emp and ven_001 = :venda"),
      {IdOuNulo(idUsuario), texto, empresa_, idVenda});

  // Receivables already paid (7) stay as they are, with their partial payments;
  // those cancelled before keep their cancellation.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral(" update creceber set id_situacao = 2, id_usuario_cancelamento = :usuario,"
                     " data_cancelamento = localtimestamp"
                     " where id_empresa = :emp and id_venda = :venda and id_situacao not in (2, 7)"),
      {IdOuNulo(idUsuario), empresa_, idVenda});
  // Only instalments in status 4 change, and none under a receivable in status 7. The receivables
  // cancelled just above still match, as the condition excludes 7 alone.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral(" update creceber_parcela set id_situacao = 2 where id_situacao = 4"
                     " and id_empresa = :emp and id_creceber in (select id_creceber from creceber"
                     " where id_venda = :venda and id_empresa = :emp and id_situacao <> 7)"),
      {empresa_, idVenda});
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("update encerravenda set sit_001 = 2 where ven_001 = :venda and emp_001 = :emp"),
      {idVenda, empresa_});

  if (estornaCaixa) {
    // The list is read whole before the first reversal, because each reversal adds a row with the
    // same sale to this very table. Items reversed earlier do no harm: an entry and an exit of
    // 50.00 are both answered and still cancel out. Sorting by register also makes the register
    // locks follow one order.
    std::vector<std::pair<int, int>> itens;
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral(" select id_caixa, item from caixaitem where id_venda = :venda"
                           " and id_empresa = :emp order by id_caixa, item"),
            {idVenda, empresa_});
    for (; !q.Eof(); q.Next()) itens.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    q.Close();
    // Items of registers no longer open stay as they are.
    for (const auto& [caixa, item] : itens) EstornaItensCaixa(caixa, item, empresa_);
  }

  if (estornaEstoque) EstornaEstoque(idVenda, idUsuario);

  if (estornaContaCliente) {
    // Only exits, the amounts charged to the customer, are collected, so entries posted in the
    // loop below could not join the list.
    std::vector<std::pair<int, double>> debitos;
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral(" select id_cliente, valor from movimentocontacliente where id_venda = :venda"
                           " and tipo_movimento = 'S' and id_empresa = :emp"
                           " order by id_movimentocontacliente"),
            {idVenda, empresa_});
    for (; !q.Eof(); q.Next()) debitos.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsFloat());
    q.Close();
    // Each debit returns as an entry tied to the sale. It asks for the receivables to be cancelled
    // too, but those not in status 2 or 7 were already changed above in this transaction and keep
    // that record.
    for (const auto& [cliente, valor] : debitos)
      LancaMovimentoContaCliente(empresa_, cliente, usuario_, valor, QStringLiteral("E"),
                                 QStringLiteral("Estono de venda"), QDateTime::currentDateTime(),
                                 idVenda, true, 0, false);
  }

  // Runs whatever the three reversal flags say. It must stay within this transaction and behind
  // the status check, which lets it happen once for a sale.
  EstornaSaldoCartao(idVenda);
  // The claim its card undo took goes with the cancellation.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("delete from venda_cobranca_cartao where id_empresa = :emp and id_venda = :venda"
                                      " and pid = pg_backend_pid()"),
                       {empresa_, idVenda});
  transacao.Commit();
  // The manager window, where the operator cancels at the payment client what
  // the sale's records do not hold, opens once the cancellation has committed:
  // no row stays locked while the operator works in it.
  if (VendaTemPagamentoTEF(idVenda)) MostraGerenciadorTef();
  MostraInformacao(QStringLiteral("Venda cancelada com sucesso!"));
  return true;
}

// Undoes the sale's card payments at the payment client; true means that nothing stands in the way
// of the cancellation. On success the claim row stays, so that other stations are held off until
// InativaVenda deletes it with its own changes. On failure after claiming, it is released here.
bool TRotinasCaixa::CancelaCartoesVenda(int idVenda) {
  // The row's id is kept beside the transaction data so that each undo can be recorded on its own
  // row.
  struct Cartao {
    int id;
    double valor;
    TTransacaoTef t;
  };
  // The card sales the closings of this sale took from the payment client.
  std::vector<Cartao> cartoes;
  TQuery q(conexao_);
  // Only rows in situacao 1 are taken. Those undone by an earlier attempt carry 2, so a new
  // attempt goes on where the last one stopped.
  AbreSQL(q,
          QStringLiteral("select id_venda_tef, valor, autorizacao, nsu, rede, comprovante, data_hora_transacao"
                         " from venda_tef"
                         " where id_empresa = :emp and id_venda = :venda and situacao = 1"
                         " order by id_venda_tef"),
          {empresa_, idVenda});
  for (; !q.Eof(); q.Next()) {
    // The client is given a transaction rebuilt from the stored fields, marked as approved;
    // authorisation, NSU, network, receipt and time are those saved with the payment.
    Cartao c{q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), {}};
    c.t.aprovada = true;
    c.t.autorizacao = q.Fields(2).AsString();
    c.t.nsu = q.Fields(3).AsString();
    c.t.rede = q.Fields(4).AsString();
    c.t.comprovante = q.Fields(5).AsString();
    c.t.data_hora = q.Fields(6).Value().toDateTime();
    cartoes.push_back(c);
  }
  q.Close();
  // With no stored card sale and no payment form marked b_tef, the payment client is not needed at
  // all. If only the form is marked, a configured client is still required below, though there is
  // nothing to undo automatically.
  if (cartoes.empty() && !VendaTemPagamentoTEF(idVenda)) return true;

  const QString naoCancelada = QStringLiteral("\r\nA venda não foi cancelada.");
  TTefCartao* tef = TefCartao();
  if (!tef) {
    // Cancelled here, the card would stay charged while the books say refunded.
    MostraAviso(QStringLiteral("Esta venda foi paga com cartão (TEF) e não há TEF configurado nesta estação para "
                               "cancelar o pagamento.") +
                naoCancelada);
    return false;
  }
  if (cartoes.empty()) return true;  // card forms paid outside the payment client: nothing to undo there
  // The sale is taken for this station (committed) before any card is undone:
  // a second station cancelling or charging it at the same moment is refused
  // instead of refunding the same card twice.
  {
    TransacaoBanco transacao(conexao_);
    TQuery v(conexao_);
    // The lock on the sale makes stations take turns through the check and the claim below;
    // without it two of them could both find no claim and go on.
    AbreSQL(v, QStringLiteral("select 1 from venda where ven_001 = :venda and emp_001 = :emp for update"),
            {idVenda, empresa_});
    v.Close();
    TQuery r(conexao_);
    // A claim counts only while its database session lives. Process ids are used again by the
    // server, so the session's start time must match as well; a claim left by a station that lost
    // its connection therefore blocks nobody.
    if (AbreSQL(r,
                QStringLiteral("select r.estacao from venda_cobranca_cartao r where r.id_empresa = :emp"
                               " and r.id_venda = :venda and r.pid <> pg_backend_pid() and exists (select 1"
                               " from pg_stat_activity a where a.pid = r.pid and a.backend_start = r.inicio_sessao)"),
                {empresa_, idVenda})) {
      const QString estacao = r.Fields(0).AsString().trimmed();
      transacao.Commit();
      MostraAviso(QStringLiteral("Esta venda está sendo paga com cartão em outra estação%1!")
                      .arg(estacao.isEmpty() ? QString() : QStringLiteral(" (") + estacao + QLatin1Char(')')) +
                  naoCancelada);
      return false;
    }
    r.Close();
    // The claim stores this session's process id and start time, the pair tested above. On
    // conflict the existing row is taken over: at this point it is either this session's own or
    // that of a session that has ended.
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("insert into venda_cobranca_cartao (id_empresa, id_venda, pid, inicio_sessao, estacao)"
                       " select :emp, :venda, pid, backend_start, :estacao from pg_stat_activity"
                       " where pid = pg_backend_pid()"
                       " on conflict (id_empresa, id_venda) do update set pid = excluded.pid,"
                       " inicio_sessao = excluded.inicio_sessao, estacao = excluded.estacao, data = localtimestamp"),
        {empresa_, idVenda, NomeComputador()});
    transacao.Commit();
  }
  // Deletes by process id, so it can remove only a claim held by this connection.
  const auto libera = [&] {
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("delete from venda_cobranca_cartao where id_empresa = :emp"
                                        " and id_venda = :venda and pid = pg_backend_pid()"),
                         {empresa_, idVenda});
  };
  // A session without a positive type falls back to 1.
  const int gp = SessaoAtual.dTEF_TIPO > 0 ? SessaoAtual.dTEF_TIPO : 1;
  try {
    // Initialised only when needed. An exception here means that no card has been touched yet, so
    // releasing the claim leaves the sale as it was.
    if (!tef->Inicializado(gp)) tef->Inicializar(gp);
  } catch (const std::exception&) {
    libera();
    MostraAviso(QStringLiteral("GP para tipo de pagamento solicitado não instalado.") + naoCancelada);
    return false;
  }
  for (const Cartao& c : cartoes) {
    bool cancelado = false;
    QString erro;
    try {
      // A plain refusal and an exception end the same way; the exception only adds its details to
      // the message.
      cancelado = tef->Cancelar(c.t, c.valor);
    } catch (const std::exception& e) {
      erro = QStringLiteral("\r\nDetalhes do erro: ") + QString::fromUtf8(e.what());
    }
    // Stops at the first card not undone, without trying the rest. With three cards and a failure
    // on the second, the first is already recorded as undone and the next attempt begins with the
    // second.
    if (!cancelado) {
      libera();
      MostraAviso(QStringLiteral("Não foi possível cancelar o pagamento com cartão de %1 (autorização %2).")
                      .arg(FormatoBR().FormataValor(c.valor), c.t.autorizacao) +
                  erro + naoCancelada);
      return false;
    }
    // Recorded at once, outside any transaction: a retry after a later failure
    // never undoes the same card sale twice.
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update venda_tef set situacao = 2 where id_venda_tef = :id"
                                        " and id_empresa = :emp"),
                         {c.id, empresa_});
  }
  return true;
}

// Every stock movement of the sale is answered by its opposite, the products'
// and the ingredients' rows alike: what the sale moved comes back exactly, even
// when a line was already returned or the recipe has changed since.
void TRotinasCaixa::EstornaEstoque(int idVenda, int idUsuario) {
  struct Linha {
    bool produto;
    int id;
    QString tipo;
    double quantidade;
    QString observacao;
    int vendaItem;
    int setor;
  };
  std::vector<Linha> linhas;
  TQuery q(conexao_);
  // Both tables are read as one list with the products first, each group in the order of its
  // movement ids. Column 8 is that id and serves only for sorting. The list is complete before the
  // first reversal is written, so the loop never works on movements it made itself.
  AbreSQL(q,
          QStringLiteral(
              " select true as produto, id_material as id, tipo_movimento, quantidade,"
              " cast(observacao as varchar(1000)) as observacao, id_vendaitem, id_setor,"
              " id_movimentoestoque as ordem"
              " from movimentoestoque where id_venda = :venda and id_empresa = :emp"
              " union all"
              " select false, id_composicao, tipo_movimento, quantidade,"
              " cast(observacao as varchar(1000)), id_vendaitem, id_setor,"
              " id_movimento_estoque_composicao"
              " from movimento_estoque_composicao where id_venda = :venda and id_empresa = :emp"
              " order by 1 desc, 8"),
          {idVenda, empresa_});
  for (; !q.Eof(); q.Next())
    linhas.push_back({q.Fields(0).AsBoolean(), q.Fields(1).AsInteger(),
                      q.Fields(2).AsString().toUpper(), q.Fields(3).AsFloat(), q.Fields(4).AsString(),
                      q.Fields(5).AsInteger(), q.Fields(6).AsInteger()});
  q.Close();

  TRotinasEstoque estoque(conexao_, empresa_, usuario_);
  const QDateTime agora = QDateTime::currentDateTime();
  // For example, a sale that took out 3 and had 1 returned holds an exit of 3 and an entry of 1.
  // The answers are an entry of 3 and an exit of 1, which bring back the 2 still outstanding.
  for (const Linha& l : linhas) {
    QString obs = l.observacao.trimmed();
    obs.remove(QStringLiteral("\\x"));
    // The quantity is repeated unchanged and only the type is turned round. "M" sends the id to
    // the products and "C" to the ingredients, so it must match the table the row came from. The
    // outer trim removes the blank left when the original has no note.
    estoque.MovimentaEstoque(l.id, l.tipo == QLatin1String("E") ? QStringLiteral("S") : QStringLiteral("E"),
                             (QStringLiteral("ESTORNO DE VENDA ") + obs).trimmed(), l.quantidade,
                             idUsuario, idVenda, l.vendaItem,
                             l.produto ? QStringLiteral("M") : QStringLiteral("C"), false, 0, 0, 0,
                             agora, false, false, l.setor, 0);
  }
}

// Takes back from the bank accounts what the sale's card payments had added, net of the fee:
// 100.00 at 3 percent takes off 97.00. Each payment is rounded to cents before the sum, and a
// missing fee counts as zero. Only items with compensado 0 on forms under card control with an
// account take part. The items are not marked, so a second call would subtract again; the caller
// must see that it runs once.
void TRotinasCaixa::EstornaSaldoCartao(int idVenda) {
  // One update per bank account; the closing and the payment form are the
  // company's own.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral(
          "update contacorrente cc set saldo = cc.saldo - t.valor"
          " from (select f.id_contacorrente,"
          "   sum(cast(i.ite_003 - ((i.ite_003 * coalesce(f.taxa_cartao, 0)) / 100) as numeric(15,2))) as valor"
          "   from encerravendaitem i"
          "   inner join encerravenda e on e.enc_001 = i.enc_001 and e.emp_001 = i.emp_001"
          "   inner join formapgto f on f.for_001 = i.id_formapgto and f.emp_001 = i.emp_001"
          "   where e.ven_001 = :idvenda and i.emp_001 = :idempresa and i.compensado = 0"
          "   and f.utiliza_controle_cartao = true and f.id_contacorrente > 0"
          "   group by f.id_contacorrente) t"
          " where cc.id_contacorrente = t.id_contacorrente and cc.id_empresa = :idempresa"),
      {idVenda, empresa_});
}

// ---- look-ups

bool TRotinasCaixa::VerificaLimiteCredito(double& saldo, double& limite, int idCliente,
                                          int idEmpresa, double valorVenda) {
  // False also means that the customer was not found, in which case saldo and limite keep the
  // values the caller had in them.
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral(" select coalesce(limite_credito, 0.00) as limite,"
                              " coalesce(saldo_atual, 0.00) as saldo, b_limite_fiado"
                              " from clientes where cli_001 = :cliente and emp_001 = :emp"),
               {idCliente, idEmpresa}))
    return false;
  limite = q.Fields(0).AsFloat();
  saldo = q.Fields(1).AsFloat();
  // A customer without the credit limit switch always passes, but both amounts are filled in by
  // then and can be shown.
  if (!q.Fields(2).AsBoolean()) return true;
  // Debt is a negative balance, so the sale is subtracted and the result may go down to minus the
  // limit. With -80.00 and a limit of 100.00, a sale of 20.00 gives -100.00 and passes; 20.01 does
  // not. Comparing cents keeps floating-point remains from deciding the equal case.
  return EmCentavos(saldo - valorVenda) >= -EmCentavos(limite);
}

// The sum comes from a database function. No row and a negative total both give zero, so callers
// never get a negative amount.
double TRotinasCaixa::TotalItensVenda(int idVenda) {
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("SELECT fn_total_itens_venda(:venda, :emp) AS VLR"), {idVenda, empresa_});
  const double v = q.Eof() ? 0 : q.Fields(0).AsFloat();
  return v > 0 ? v : 0;
}

// Sets status 21 with the object's user and the server's time in whole seconds. The update has no
// condition on the present status, so the caller decides when a sale may be marked.
void TRotinasCaixa::MarcaVendaPreFechada(int idVenda) {
  ExecutaSQLParametros(conexao_,
                              QStringLiteral("update venda set sit_001 = 21, dat_001_2 = localtimestamp(0),"
                                             " usu_001_2 = :usuario where emp_001 = :emp and ven_001 = :venda"),
                              {IdOuNulo(usuario_), empresa_, idVenda});
}

// Looks at the payment forms of all the sale's closings without testing their status. That is why
// InativaVenda still gets the right answer when it asks again after having cancelled them.
bool TRotinasCaixa::VendaTemPagamentoTEF(int idVenda) {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select exists (select 1 from encerravendaitem i"
                         " join encerravenda e on e.enc_001 = i.enc_001 and e.emp_001 = i.emp_001"
                         " join formapgto f on f.for_001 = i.id_formapgto and f.emp_001 = i.emp_001"
                         " where e.ven_001 = :venda and e.emp_001 = :emp and f.b_tef)"),
          {idVenda, empresa_});
  return !q.Eof() && q.Fields(0).AsBoolean();
}

// Counts receivables in every status, so a sale whose receivables were all cancelled or paid still
// answers true.
bool TRotinasCaixa::VendaTemContasReceber(int idVenda) {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select count(1) as qtde from creceber where id_empresa = :emp"
                         " and id_venda = :venda"),
          {empresa_, idVenda});
  return !q.Eof() && q.Fields(0).AsInteger() > 0;
}

// ---- on the main connection

namespace {
// Built anew for each call, so a change of company or user in the session takes effect with the
// next one. All these objects share the main connection, and with it any transaction open there.
TRotinasCaixa CaixaSessao() {
  return TRotinasCaixa(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario);
}
}  // namespace

int LancaItemCaixa(int idCaixa, int idFormaPgto, const QString& tipoMovimento, double valor,
                   const QString& observacao, int idVenda, int idEncerraVenda,
                   int itemEncerraVenda, bool antecipado, const QString& classificacao,
                   int idCPagar, int idCReceber) {
  return CaixaSessao().LancaItemCaixa(idCaixa, idFormaPgto, tipoMovimento, valor, observacao, idVenda,
                               idEncerraVenda, itemEncerraVenda, antecipado, classificacao,
                               idCPagar, idCReceber);
}
// The company is the caller's here, not the session's, and it reaches both the look-up and the
// reversal.
bool EstornaItensCaixa(int idCaixa, int item, int idEmpresa) {
  return CaixaSessao().EstornaItensCaixa(idCaixa, item, idEmpresa);
}
int LancaMovimentoContaCorrente(int idEmpresa, int idContaCorrente, int idUsuario, double valor,
                                 const QString& tipoMovimento, const QString& observacao,
                                 const QDateTime& data, const QVariant& idCPagar,
                                 const QVariant& idCReceber) {
  return CaixaSessao().LancaMovimentoContaCorrente(idEmpresa, idContaCorrente, idUsuario, valor,
                                            tipoMovimento, observacao, data, idCPagar, idCReceber);
}
void LancaMovimentoContaCliente(int idEmpresa, int idCliente, int idUsuario, double valor,
                                const QString& tipoMovimento, const QString& observacao,
                                const QDateTime& data, const QVariant& idVenda, bool contaReceber,
                                int idConta, bool manual) {
  CaixaSessao().LancaMovimentoContaCliente(idEmpresa, idCliente, idUsuario, valor, tipoMovimento,
                                           observacao, data, idVenda, contaReceber, idConta, manual);
}
bool InativaVenda(int idVenda, int idUsuario, const QString& justificativa, bool estornaCaixa,
                  bool estornaEstoque, bool estornaContaCliente) {
  // No list of accepted statuses is passed, so the method's default argument applies.
  return CaixaSessao().InativaVenda(idVenda, idUsuario, justificativa, estornaCaixa, estornaEstoque,
                                    estornaContaCliente);
}
bool VerificaLimiteCredito(double& saldo, double& limite, int idCliente, int idEmpresa,
                           double valorVenda) {
  return CaixaSessao().VerificaLimiteCredito(saldo, limite, idCliente, idEmpresa, valorVenda);
}
double TotalItensVenda(int idVenda) { return CaixaSessao().TotalItensVenda(idVenda); }
void MarcaVendaPreFechada(int idVenda) { CaixaSessao().MarcaVendaPreFechada(idVenda); }
bool VendaTemPagamentoTEF(int idVenda) { return CaixaSessao().VendaTemPagamentoTEF(idVenda); }
bool VendaTemContasReceber(int idVenda) { return CaixaSessao().VendaTemContasReceber(idVenda); }
void EstornaSaldoCartao(int idVenda) { CaixaSessao().EstornaSaldoCartao(idVenda); }
