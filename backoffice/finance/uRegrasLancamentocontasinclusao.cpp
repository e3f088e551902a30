/*
 * Saves a new or changed account entry and makes transfers between two accounts. Both functions
 * check their input before opening a transaction, then lock the accounts, write to tipo_movimento
 * and move the balance, with Commit as the last step. An empty result means success; a refusal
 * carries the field concerned and the message. The compensado value written here decides whether
 * calculo_conta will later add the entry to the balance, so it has to agree with whether the
 * balance is moved now.
 */
#include "uRegrasLancamentocontasinclusao.h"


#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"

namespace {

const QString kContaNaoEncontrada = QStringLiteral("CONTA CORRENTE NÃO ENCONTRADA");

double DeCentavosLanc(long long c) { return double(c) / 100.0; }

// Takes a signed delta in cents and does no locking of its own; both callers hold the account row
// by then.
void MoveSaldo(QSqlDatabase conexao, int empresa, int id_contacorrente, long long centavos) {
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update contacorrente set saldo = saldo + :valor where id_empresa = :id_empresa"
                                      " and id_contacorrente = :id_contacorrente"),
                       {DeCentavosLanc(centavos), empresa, id_contacorrente});
}

// The value is in cents and expected positive, since tipo carries the direction. The note is cut
// to 140 characters, a user id of 0 or below is stored as null, and the row starts active
// (id_situacao 4).
void InsereMovimento(QSqlDatabase conexao, int empresa, int tipo, const QDate& data, long long valor,
                     const QString& documento, const QString& observacao, int compensado, int usuario,
                     int id_contacorrente) {
  ExecutaSQLParametros(
      conexao,
      QStringLiteral(" insert into tipo_movimento (id_empresa,tipo,data_emissao,valor,documento,observacao,compensado,"
                     "id_usuario_lancamento,   id_contacorrente,id_situacao)   values(:emp, :tipo, :data_emissao,"
                     " :valor, :documento, :observacao, :compensado, :id_usuario_lancamento,  :id_contacorrente, 4);"),
      {empresa, tipo, data, DeCentavosLanc(valor), documento, observacao.left(140), compensado,
       usuario > 0 ? QVariant(usuario) : QVariant(), id_contacorrente});
}

}  // namespace

// Takes the entry by value because compensado is adjusted on the copy; the caller's data stays as
// typed.
TRecusaLancamento ConfirmaLancamentoConta(QSqlDatabase conexao, int empresa, TLancamentoConta l,
                                          const QDate& hoje) {
  using R = TRecusaLancamento;
  if (l.tipo != 0 && l.tipo != 1) return {R::Tipo, QStringLiteral("SELECIONE O TIPO DE MOVIMENTO")};
  if (!l.data.isValid()) return {R::Data, QStringLiteral("SELECIONE UMA DATA PARA O CRÉDITO OU DÉBITO")};
  // Rounded before the test, so a typed 0.004 becomes 0 cents and is refused instead of being
  // stored as an empty entry.
  const long long valor = EmCentavosPar(l.valor);
  if (valor <= 0) return {R::Valor, QStringLiteral("VALOR DE DOCUMENTO INVÁLIDO")};
  if (l.documento.trimmed().isEmpty()) return {R::Documento, QStringLiteral("PREENCHA O CAMPO DOCUMENTO")};
  if (l.compensado == 0 && l.data > hoje)
    return {R::Data, QStringLiteral("A DATA DO LANÇAMENTO COMPENSADO NÃO PODE SER MAIOR QUE A DATA ATUAL")};
  // An entry to compensate on its date whose date has come is compensated now.
  if (l.compensado != 0 && l.data <= hoje) l.compensado = 0;
  // Any other nonzero value becomes 1, so a manual entry cannot carry the transfer codes 2 or 3.
  // With hoje at 10 May, an entry dated 10 May is compensated now, while one dated 11 May stays
  // pending for calculo_conta.
  if (l.compensado != 0) l.compensado = 1;

  TransacaoBanco t(conexao);
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select id_contacorrente from contacorrente where id_contacorrente = :cc"
                              " and id_empresa = :emp and id_situacao = 4 for update"),
               {l.numero_conta_corrente, empresa}))
    return {R::Nenhum, kContaNaoEncontrada};
  q.Close();
  // "A" replaces an existing entry: the old row is deleted and a new one inserted, without passing
  // on the old id_movimento. The old entry is looked up in the account given in the form, so an
  // entry of another account is not found and is refused.
  if (l.flag_tipo == QLatin1String("A")) {
    // Only a pending entry is replaced: it is not in the balance, so its delete
    // moves nothing. One compensated or deleted by another station meanwhile is
    // refused and stays as it is.
    if (!AbreSQL(q,
                 QStringLiteral("select compensado, id_situacao from tipo_movimento where id_movimento = :id"
                                " and id_empresa = :emp and id_contacorrente = :cc for update"),
                 {l.id_movimento_alteracao, empresa, l.numero_conta_corrente}))
      return {R::Nenhum, QStringLiteral("ESSE LANÇAMENTO FOI ALTERADO OU EXCLUÍDO EM OUTRA ESTAÇÃO")};
    const int compensado = q.Fields(0).AsInteger();
    const int situacao = q.Fields(1).AsInteger();
    q.Close();
    if (situacao != 4) return {R::Nenhum, QStringLiteral("ESSE TÍTULO JÁ FOI BAIXADO OU CANCELADO ANTERIORMENTE")};
    if (compensado != 1)
      return {R::Nenhum, QStringLiteral("ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL ALTERAR")};
    ExecutaSQLParametros(conexao,
                         QStringLiteral("delete from tipo_movimento where id_movimento=:id_movimento and"
                                        " id_empresa=:id_empresa and id_contacorrente=:id_contacorrente"),
                         {l.id_movimento_alteracao, empresa, l.numero_conta_corrente});
  }
  InsereMovimento(conexao, empresa, l.tipo, l.data, valor, l.documento.trimmed(), l.observacao, l.compensado,
                  l.id_usuario_lancamento, l.numero_conta_corrente);
  // Moves the balance only for an entry stored as compensated: 120.00 with tipo 0 adds 12000
  // cents, with tipo 1 it subtracts them. A pending entry must not move it, or calculo_conta would
  // add the value a second time.
  if (l.compensado == 0) MoveSaldo(conexao, empresa, l.numero_conta_corrente, l.tipo == 0 ? valor : -valor);
  t.Commit();
  return {};
}

// Moves the amount at once in both accounts and records one entry in each, dated hoje; the sum of
// the two balances stays the same.
TRecusaLancamento ConfirmaTransferenciaContas(QSqlDatabase conexao, int empresa, const TTransferenciaConta& tr,
                                              const QDate& hoje) {
  using R = TRecusaLancamento;
  // Besides the message, this keeps the count below valid: with equal ids the query could find one
  // row at most.
  if (tr.id_contacorrente == tr.id_contacorrente_debitar)
    return {R::Conta,
            QStringLiteral("A CONTA A SER CREDITADA NÃO PODE SER A MESMA CONTA A SER DEBITADA, POR FAVOR INFORME UMA"
                           " OUTRA CONTA")};
  const long long valor = EmCentavosPar(tr.valor);
  if (tr.id_contacorrente <= 0 || valor <= 0)
    return {R::Valor, QStringLiteral("POR FAVOR SELECIONA UMA CONTA E O VALOR")};

  TransacaoBanco t(conexao);
  // Both accounts locked in id order, so two transfers between the same two
  // accounts in opposite directions wait for each other instead of deadlocking.
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select id_contacorrente, coalesce(conta, '') from contacorrente where id_empresa = :emp"
                         " and id_situacao = 4 and id_contacorrente in (:a, :b) order by id_contacorrente for update"),
          {empresa, tr.id_contacorrente_debitar, tr.id_contacorrente});
  QString numeroCreditada;
  // Both accounts must turn up as active accounts of the company. An invalid
  // id_contacorrente_debitar, which is not tested above, is caught here too, before any balance
  // has moved.
  int achadas = 0;
  for (; !q.Eof(); q.Next()) {
    ++achadas;
    if (q.Fields(0).AsInteger() == tr.id_contacorrente) numeroCreditada = q.Fields(1).AsString();
  }
  q.Close();
  if (achadas != 2) return {R::Conta, kContaNaoEncontrada};

  MoveSaldo(conexao, empresa, tr.id_contacorrente, valor);
  MoveSaldo(conexao, empresa, tr.id_contacorrente_debitar, -valor);
  const QString observacao = QStringLiteral("Transferência entre") + QStringLiteral(" Conta:  ") + numeroCreditada;
  const QString doc = QStringLiteral("Ted/Doc");
  // Codes 2 (out) and 3 (in) tell calculo_conta that the amount is already in the balance, so it
  // only marks the rows. For 250.00 from account 3 to account 8, account 3 gets an outflow with
  // code 2 and account 8 an entry with code 3; code 1 would apply the 250.00 twice.
  InsereMovimento(conexao, empresa, 1, hoje, valor, doc, observacao, 2, tr.id_usuario, tr.id_contacorrente_debitar);
  InsereMovimento(conexao, empresa, 0, hoje, valor, doc, observacao, 3, tr.id_usuario, tr.id_contacorrente);
  t.Commit();
  return {};
}
