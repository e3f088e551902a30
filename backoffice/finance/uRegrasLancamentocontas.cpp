/*
 * Keeps the stored balance of an account in step with its entries and card receipts, and lists
 * both for a period. EscolheConta sets id_contacorrente, which the balance updates and Filtra
 * read, so an account has to be chosen first. Filtra fills linhas, and RecusaEdicao, Compensa and
 * Exclui take an index into it. That list may be stale, so the two that write check the entry in
 * the database again inside their own transaction. Neither of them changes linhas or conta: Filtra
 * and ReleConta have to run again to show the result.
 */
#include "uRegrasLancamentocontas.h"

#include <utility>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"

namespace {

const QString kJaCompensado = QStringLiteral("ESSE TÍTULO JÁ FOI COMPENSADO");
const QString kBaixado = QStringLiteral("ESSE TÍTULO JÁ FOI BAIXADO OU CANCELADO ANTERIORMENTE");
const QString kNaoExiste = QStringLiteral("NÃO EXISTE LANÇAMENTO A SER EXCLUÍDO");

// The card receipts of an account: each payment line of a valid closing whose
// payment form sends its money to the account. The closing and the payment form
// are joined on the company too: the same numbers exist in every company.
const char* const kDeCartoes =
    " from encerravendaitem ei"
    " join encerravenda e on e.enc_001 = ei.enc_001 and e.emp_001 = ei.emp_001"
    " join formapgto f on f.for_001 = ei.id_formapgto and f.emp_001 = ei.emp_001"
    " where ei.emp_001 = :emp and e.sit_001 = 1 and f.id_contacorrente = :cc";
// The settlement day: the payment's date plus the form's settlement days.
const char* const kLiquidacao = "(cast(ei.ite_002 as date) + coalesce(f.prazo_cartao, 0))";
// What the bank pays, before the rounding to the cent (done here, ties to even,
// as every finance amount is).
const char* const kLiquido = "(ei.ite_003 - ei.ite_003 * coalesce(f.taxa_cartao, 0) / 100)";

// Amounts are summed as whole cents and go back to double only at the edges, so long sums gather
// no binary fractions.
long long CentavosExtrato(double v) { return EmCentavosPar(v); }
double DeCentavosExtrato(long long c) { return double(c) / 100.0; }

// Locks the account row, so two stations bringing the same account up to date
// take turns; false when it is no longer an active account of the company.
bool TravaConta(QSqlDatabase conexao, int empresa, int id_contacorrente) {
  // The row lock of "for update" lasts until the transaction ends, so the caller must have its
  // TransacaoBanco open before this call. Without one the lock would not cover the balance update
  // that follows.
  TQuery q(conexao);
  return AbreSQL(q,
                 QStringLiteral("select id_contacorrente from contacorrente where id_contacorrente = :cc"
                                " and id_empresa = :emp and id_situacao = 4 for update"),
                 {id_contacorrente, empresa});
}

// Adds a signed delta inside the SQL instead of writing back a balance read earlier, so a change
// made by another station in between is not overwritten. A negative value lowers the balance.
void SomaAoSaldo(QSqlDatabase conexao, int empresa, int id_contacorrente, long long centavos) {
  if (centavos == 0) return;
  ExecutaSQLParametros(conexao,
                       QStringLiteral("update contacorrente set saldo = (saldo + :saldo)"
                                      " where id_contacorrente = :id_contacorrente and id_empresa = :id_empresa"),
                       {DeCentavosExtrato(centavos), id_contacorrente, empresa});
}

}  // namespace

// Filtra spells out the same codes and texts in its SQL "case"; a new brand has to be added in
// both places.
QString TextoBandeiraCartao(const QString& bandeira) {
  if (bandeira == QLatin1String("V")) return QStringLiteral("CARTÃO VISA");
  if (bandeira == QLatin1String("M")) return QStringLiteral("CARTÃO MASTERCARD");
  if (bandeira == QLatin1String("A")) return QStringLiteral("CARTÃO AMERICAN EXPRESS");
  if (bandeira == QLatin1String("O")) return QStringLiteral("CARTÃO OUTRA BANDEIRA");
  return {};
}

TRegrasLancamentocontas::TRegrasLancamentocontas(QSqlDatabase conexao, int empresa)
    : conexao_(std::move(conexao)), empresa_(empresa) {}

// Resetting fim_previsto to an invalid date is what makes TextoPrevisto return an empty text until
// the next Filtra.
void TRegrasLancamentocontas::Limpa() {
  id_contacorrente = 0;
  conta = {};
  linhas.clear();
  previsto = 0;
  fim_previsto = {};
}

// Returns false without touching conta, so after a failure the old account data is still there;
// EscolheConta calls Limpa in that case.
bool TRegrasLancamentocontas::ReleConta() {
  TQuery q(conexao_);
  if (id_contacorrente <= 0 ||
      !AbreSQL(q,
               QStringLiteral(" select conta,agencia,banco,saldo,titular  from contacorrente where id_situacao=4"
                              " and id_empresa=:emp and id_contacorrente=:cc"),
               {empresa_, id_contacorrente}))
    return false;
  conta.id_contacorrente = id_contacorrente;
  conta.conta = q.Fields(0).AsString();
  conta.agencia = q.Fields(1).AsString();
  conta.banco = q.Fields(2).AsString();
  conta.saldo = q.Fields(3).AsFloat();
  conta.titular = q.Fields(4).AsString();
  return true;
}

QString TRegrasLancamentocontas::EscolheConta(const QString& texto, const QDate& hoje) {
  Limpa();
  const QString t = texto.trimmed();
  if (t.isEmpty()) return {};
  bool ok = false;
  const int codigo = t.toInt(&ok);
  if (!ok) return QStringLiteral("CODIGO DA CONTA CORRENTE INVALIDO");
  // Set before the check because ReleConta looks up the member, not a parameter. A code of 0 or
  // below converts well but is refused there without a query, and Limpa then takes the choice
  // back.
  id_contacorrente = codigo;
  if (!ReleConta()) {
    Limpa();
    return QStringLiteral("CONTA CORRENTE NÃO ENCONTRADA");
  }
  // The first ReleConta proved that the account exists and is active. These two calls may then
  // move the stored balance, so the account is read a second time; without that, conta.saldo would
  // show the value from before the update.
  calculo_conta(hoje);
  calculo_cartao(hoje);
  ReleConta();
  return {};
}

// Locks the account, flips the due entries, then adds their signed sum, all before one Commit. A
// second run for the same day flips nothing and adds 0. It also returns 0 when no account is
// chosen or the account is no longer active.
double TRegrasLancamentocontas::calculo_conta(const QDate& hoje) {
  if (id_contacorrente <= 0) return 0;
  TransacaoBanco t(conexao_);
  if (!TravaConta(conexao_, empresa_, id_contacorrente)) return 0;
  // Only what this statement flips from pending to compensated enters the
  // balance: an entry flipped by another station, or deleted, is not returned.
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("update tipo_movimento set compensado = 0 where compensado = 1 and id_situacao = 4"
                         " and id_contacorrente = :cc and id_empresa = :emp and data_emissao <= :d"
                         " returning tipo, valor"),
          {id_contacorrente, empresa_, hoje});
  // Tipo 0 adds and any other tipo subtracts, since valor is stored without a sign. An entry of
  // 100.00 and an outflow of 30.50 give 10000 - 3050 = 6950 cents, so the balance rises by 69.50.
  long long a = 0;
  for (; !q.Eof(); q.Next())
    a += (q.Fields(0).AsInteger() == 0 ? 1 : -1) * CentavosExtrato(q.Fields(1).AsFloat());
  q.Close();
  // Transfers were applied when made; they only take the compensated mark.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update tipo_movimento set compensado = 0 where compensado in (2, 3)"
                                      " and id_contacorrente = :cc and id_empresa = :emp and data_emissao <= :d"),
                       {id_contacorrente, empresa_, hoje});
  SomaAoSaldo(conexao_, empresa_, id_contacorrente, a);
  t.Commit();
  return DeCentavosExtrato(a);
}

// The same pattern as calculo_conta, for card payments: the account lock, a flip that returns the
// net values, one delta. Card receipts are credits, so nothing is subtracted here.
double TRegrasLancamentocontas::calculo_cartao(const QDate& hoje) {
  if (id_contacorrente <= 0) return 0;
  TransacaoBanco t(conexao_);
  if (!TravaConta(conexao_, empresa_, id_contacorrente)) return 0;
  TQuery q(conexao_);
  // The joins and conditions repeat kDeCartoes in the form "update ... from" needs, so a change to
  // one has to be made in the other, or the list and the balance would cover different receipts. A
  // payment dated 1 March with prazo_cartao 30 is due on 31 March; a null prazo_cartao makes it
  // due the same day.
  AbreSQL(q,
          QStringLiteral("update encerravendaitem ei set compensado = 0 from encerravenda e, formapgto f"
                         " where e.enc_001 = ei.enc_001 and e.emp_001 = ei.emp_001"
                         " and f.for_001 = ei.id_formapgto and f.emp_001 = ei.emp_001"
                         " and ei.emp_001 = :emp and e.sit_001 = 1 and f.id_contacorrente = :cc"
                         " and ei.compensado = 1 and ") +
              QLatin1String(kLiquidacao) + QStringLiteral(" <= :d returning ") + QLatin1String(kLiquido),
          {empresa_, id_contacorrente, hoje});
  // Each receipt is rounded before it is added, so the balance grows by exactly the amounts the
  // list shows. Two payments of 10.10 with a 3 percent fee are 9.797 each, 9.80 rounded, and add
  // 19.60; rounding only the total would give 19.59.
  long long soma = 0;
  for (; !q.Eof(); q.Next()) soma += CentavosExtrato(q.Fields(0).AsFloat());
  q.Close();
  SomaAoSaldo(conexao_, empresa_, id_contacorrente, soma);
  t.Commit();
  return DeCentavosExtrato(soma);
}

// Runs two queries over the same period: one for the rows, one for the pending amounts of the
// forecast. It changes nothing in the database.
QString TRegrasLancamentocontas::Filtra(const QDate& inicio, const QDate& fim) {
  linhas.clear();
  previsto = 0;
  if (id_contacorrente <= 0) return QStringLiteral("PREENCHA A CONTA CORRENTE");
  TQuery q(conexao_);
  // The two halves of the union must keep the same column order, because the loop below reads by
  // position. "order by 3, 9, 1" sorts by date, then entries ("M") before card receipts ("V"),
  // then by number. A card receipt is placed by its settlement day, not by the day of the sale.
  AbreSQL(q,
          QStringLiteral("select id_movimento, tipo, data_emissao, valor, coalesce(documento, '') as documento,"
                         " coalesce(observacao, '') as observacao, id_contacorrente, compensado,"
                         " 'M' as identificador"
                         " from tipo_movimento where id_empresa = :emp and id_contacorrente = :cc"
                         " and id_situacao = 4 and data_emissao between :dtini and :dtfim"
                         " union all"
                         " select e.enc_001, 0, ") +
              QLatin1String(kLiquidacao) + QStringLiteral(", ") + QLatin1String(kLiquido) +
              QStringLiteral(", cast(e.enc_001 as text), 'VENDA: ' || e.ven_001 || ' ' ||"
                             " case f.bandeira_cartao when 'V' then 'CARTÃO VISA' when 'M' then 'CARTÃO MASTERCARD'"
                             " when 'A' then 'CARTÃO AMERICAN EXPRESS' when 'O' then 'CARTÃO OUTRA BANDEIRA'"
                             " else '' end, f.id_contacorrente, ei.compensado, 'V'") +
              QLatin1String(kDeCartoes) + QStringLiteral(" and ") + QLatin1String(kLiquidacao) +
              QStringLiteral(" between :dtini and :dtfim order by 3, 9, 1"),
          {empresa_, id_contacorrente, inicio, fim});
  for (; !q.Eof(); q.Next()) {
    TLinhaExtrato l;
    l.id_movimento = q.Fields(0).AsInteger();
    l.tipo = q.Fields(1).AsInteger();
    l.data_emissao = q.Fields(2).AsDateTime().date();
    // Passing through cents rounds the net value of a card receipt as calculo_cartao does; the SQL
    // leaves it unrounded.
    l.valor = DeCentavosExtrato(CentavosExtrato(q.Fields(3).AsFloat()));
    l.documento = q.Fields(4).AsString();
    l.observacao = q.Fields(5).AsString();
    l.id_contacorrente = q.Fields(6).AsInteger();
    l.compensado = q.Fields(7).AsInteger();
    l.identificador = q.Fields(8).AsString();
    linhas.push_back(std::move(l));
  }
  q.Close();

  // The forecast: the balance plus what is still pending in the period, entries
  // and card receipts each counted in full.
  long long soma = 0;
  // Only compensado = 1 is taken: compensated rows and transfers are in the balance already and
  // would count twice. With a balance of 500.00, a pending entry of 200.00, an outflow of 50.00
  // and a card receipt of 97.50 net, the forecast is 747.50.
  AbreSQL(q,
          QStringLiteral("select tipo, valor from tipo_movimento where id_empresa = :emp and id_contacorrente = :cc"
                         " and id_situacao = 4 and compensado = 1 and data_emissao between :dtini and :dtfim"
                         " union all select 0, ") +
              QLatin1String(kLiquido) + QLatin1String(kDeCartoes) +
              QStringLiteral(" and ei.compensado = 1 and ") + QLatin1String(kLiquidacao) +
              QStringLiteral(" between :dtini and :dtfim"),
          {empresa_, id_contacorrente, inicio, fim});
  for (; !q.Eof(); q.Next())
    soma += (q.Fields(0).AsInteger() == 0 ? 1 : -1) * CentavosExtrato(q.Fields(1).AsFloat());
  q.Close();
  // The balance is read from the table again, not taken from conta, which may be older than the
  // last change by another station.
  double saldo = 0;
  BuscaFloat(saldo,
             QStringLiteral("select saldo from contacorrente where id_situacao = 4 and id_empresa = :emp"
                            " and id_contacorrente = :cc"),
             {}, false, {empresa_, id_contacorrente});
  previsto = DeCentavosExtrato(CentavosExtrato(saldo) + soma);
  fim_previsto = fim;
  return {};
}

QString TRegrasLancamentocontas::TextoPrevisto() const {
  if (!fim_previsto.isValid()) return {};
  return QStringLiteral("VALOR PREVISTO EM ") + FormatoBR().FormataData(fim_previsto) + QStringLiteral(" R$ ") +
         FormatoBR().FormataValor(previsto);
}

// Judges by the list as last read, without a query. ConfirmaLancamentoConta repeats the check
// under a lock when the change is saved.
QString TRegrasLancamentocontas::RecusaEdicao(int i) const {
  if (i < 0 || i >= int(linhas.size())) return {};
  const TLinhaExtrato& l = linhas[size_t(i)];
  if (l.Venda()) return QStringLiteral("NÃO É POSSÍVEL ALTERAR UMA VENDA");
  // Transfer entries are in the balance as much as compensated ones.
  if (l.compensado != CompensadoMovimento::Pendente)
    return QStringLiteral("ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL ALTERAR");
  return {};
}

QString TRegrasLancamentocontas::Compensa(int i) {
  if (i < 0 || i >= int(linhas.size())) return {};
  const TLinhaExtrato& l = linhas[size_t(i)];
  if (l.Venda()) return QStringLiteral("NÃO É POSSÍVEL COMPENSAR UMA VENDA");
  if (l.compensado != CompensadoMovimento::Pendente) return kJaCompensado;
  // The account is locked before the entry, the order calculo_conta and ConfirmaLancamentoConta
  // follow too. Locking the entry first could leave two stations each waiting for the other.
  TransacaoBanco t(conexao_);
  TravaConta(conexao_, empresa_, l.id_contacorrente);
  // The entry changes only while it is still pending, and the value that moves
  // the balance is the stored one, not the list's.
  TQuery q(conexao_);
  // The "where" is both test and change: of two stations compensating the same entry, one gets the
  // row back and the other gets none, so the value reaches the balance once.
  if (!AbreSQL(q,
               QStringLiteral("update tipo_movimento set compensado = 0 where id_movimento=:id_movimento"
                              " and id_empresa=:id_empresa and id_contacorrente=:id_contacorrente"
                              " and compensado = 1 and id_situacao = 4 returning tipo, valor"),
               {l.id_movimento, empresa_, l.id_contacorrente})) {
    q.Close();
    // No row was flipped, so this second read only finds the reason for the message. The order
    // matters: a deleted entry is reported as such whatever its compensado holds, and an active
    // one that was not pending counts as compensated.
    TQuery s(conexao_);
    if (!AbreSQL(s,
                 QStringLiteral("select compensado, id_situacao from tipo_movimento where id_movimento = :id"
                                " and id_empresa = :emp and id_contacorrente = :cc"),
                 {l.id_movimento, empresa_, l.id_contacorrente}))
      return kNaoExiste;
    return s.Fields(1).AsInteger() != 4 ? kBaixado : kJaCompensado;
  }
  // The sign follows tipo as in calculo_conta: an outflow of 80.00 gives -8000 cents and lowers
  // the balance.
  const long long v = (q.Fields(0).AsInteger() == 0 ? 1 : -1) * CentavosExtrato(q.Fields(1).AsFloat());
  q.Close();
  SomaAoSaldo(conexao_, empresa_, l.id_contacorrente, v);
  t.Commit();
  return {};
}

// The row is not removed; id_situacao goes from 4 to 2, and the queries of Filtra and the pending
// flips, which ask for 4, stop seeing it.
QString TRegrasLancamentocontas::Exclui(int i) {
  if (i < 0 || i >= int(linhas.size())) return {};
  const TLinhaExtrato& l = linhas[size_t(i)];
  if (l.Venda())
    return QStringLiteral(
        "NÃO É POSSÍVEL EXCLUIR UMA VENDA, PARA EXCLUIR VÁ ATE O MENU - VENDAS - (CANCELAR CUPOM) ");
  TransacaoBanco t(conexao_);
  // Read again under the lock: another station may have compensated or deleted
  // it since the list was read.
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select compensado, id_situacao from tipo_movimento where id_movimento = :id"
                              " and id_empresa = :emp and id_contacorrente = :cc for update"),
               {l.id_movimento, empresa_, l.id_contacorrente}))
    return kNaoExiste;
  const int compensado = q.Fields(0).AsInteger();
  const int situacao = q.Fields(1).AsInteger();
  q.Close();
  // Tested before id_situacao, so an entry that is both compensated and cancelled gets this
  // message. Transfers (2 and 3) are refused here as well, since deleting one side would leave its
  // amount in the balance.
  if (compensado != CompensadoMovimento::Pendente)
    return QStringLiteral("ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL EXCLUIR");
  if (situacao != 4) return kBaixado;
  // A pending entry is not in the balance: the balance stays.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update tipo_movimento set id_situacao=:id_situacao where id_movimento=:id_movimento"
                                      " and id_empresa=:id_empresa and id_contacorrente=:id_contacorrente"),
                       {2, l.id_movimento, empresa_, l.id_contacorrente});
  t.Commit();
  return {};
}
