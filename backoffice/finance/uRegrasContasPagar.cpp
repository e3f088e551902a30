/*
 * Turns a supplier's note into monthly payables, edits one of them, pays several and reverses
 * payments, keeping cpagar in step with the cash register and bank movements. The status column
 * drives it all: rows are inserted as 4 (open), a payment moves them to 7 and a reversal back to
 * 4, while 2 marks a cancelled one. On entry, Gera fills the list that Confirma writes; on
 * payment, Carrega fills the rows, the Altera methods adjust them and Confirma posts them. A
 * payment stores the ids of the register item or bank movement it created, and the reversal
 * follows those ids. Edit, payment and reversal read the status under a row lock, in the
 * transaction that writes.
 */
#include "uRegrasContasPagar.h"

#include <QStringList>
#include <QTime>
#include <map>
#include <utility>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFuncoesCaixa.h"

namespace {

// Confirma also gives this message for a locked row whose status is neither 4 nor 2.
const QString kPagamentoPaga =
    QStringLiteral("Não é possivel efetuar o pagamento pois uma conta já paga foi selecionada!");
// Also the answer when a payable of the dialog is no longer found under the lock.
const QString kPagamentoCancelada =
    QStringLiteral("Não é possivel efetuar o pagamento pois uma conta cancelada foi selecionada!");
const QString kEstornoNaoPaga =
    QStringLiteral("Não é possivel estornar a(s) conta(s) pois uma conta não paga foi selecionada!");
const QString kEstornoCancelada =
    QStringLiteral("Não é possivel estornar a(s) conta(s) pois uma conta cancelada foi selecionada!");
const QString kEstornoSemCaixa = QStringLiteral(
    "Não é possivel estornar a(s) conta(s) pois o método de pagamento selecionado de uma das conta foi CAIXA e"
    " não existe caixa aberto para receber o estorno!");

// Ids are integers of our own list: joined as text they cannot change the query.
QString ListaIds(const std::vector<int>& ids) {
  // The ids {3, 8} become "3, 8", ready to stand between the parentheses of an "in (...)".
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return s.join(QStringLiteral(", "));
}

// Amounts are compared and summed as whole cents. As doubles, 0.1 + 0.2 is not equal to 0.3, while
// 10 + 20 cents is exactly 30.
long long Centavos(double v) { return EmCentavosPar(v); }
double DeCentavos(long long c) { return double(c) / 100.0; }

}  // namespace

// ---- entry

TRegrasContasPagarInclusao::TRegrasContasPagarInclusao(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar)
    : conexao_(std::move(conexao)), empresa_(empresa), id_usuario_contas_pagar_(id_usuario_contas_pagar) {}

// A refusal returns before the assignment, so an earlier plan stays in the list. The amount is
// tested in cents, so one that rounds to 0 cents is refused like zero. The note number is not
// required until Confirma.
TRecusaContasPagar TRegrasContasPagarInclusao::Gera() {
  if (quantidade <= 0) return {TRecusaContasPagar::Quantidade, QStringLiteral("Quantidade de parcelas inválida!")};
  if (Centavos(valor_nota) <= 0) return {TRecusaContasPagar::Valor, QStringLiteral("Valor inválido!")};
  parcelas = ParcelamentoMensal(valor_nota, quantidade, emissao.date(), nota.trimmed(), especie, historico);
  return {};
}

// Sums the rows as they stand now, in cents, so that Confirma can compare the result exactly with
// the note's amount.
double TRegrasContasPagarInclusao::Total() const {
  long long c = 0;
  for (const TParcelaMensal& p : parcelas) c += Centavos(p.valor);
  return DeCentavos(c);
}

// All checks run before the transaction opens, and the first that fails decides the message and
// the focused field. The fields and the list are public and may have changed since Gera, so
// nothing it checked is taken for granted here.
TRecusaContasPagar TRegrasContasPagarInclusao::Confirma() {
  if (parcelas.empty()) return {TRecusaContasPagar::Nenhum, QStringLiteral("Não foi gerada nenhuma parcela!")};
  if (cod_fornecedor <= 0)
    return {TRecusaContasPagar::Fornecedor, QStringLiteral("Não foi informado o fornecedor!")};
  if (cod_conta <= 0) return {TRecusaContasPagar::Conta, QStringLiteral("Não foi informada a conta!")};
  if (nota.trimmed().isEmpty())
    return {TRecusaContasPagar::Nota, QStringLiteral("Não foi informado o número da nota!")};
  // Catches a note amount or an instalment changed after the plan was made: three rows of 100.00
  // against a note of 310.00 are refused.
  if (Centavos(Total()) != Centavos(valor_nota))
    return {TRecusaContasPagar::Valor, QStringLiteral("O valor informado é diferente do total das parcelas!")};
  bool ok = false;
  // The column takes an integer: "0012" is stored as 12, while "12A" or a number too large for an
  // int leaves ok false and is refused.
  const int numero = nota.trimmed().toInt(&ok);
  if (!ok)
    return {TRecusaContasPagar::Nota,
            QStringLiteral("'%1' não é um número inteiro válido").arg(nota.trimmed())};

  // The instalments are one note: written together or not at all.
  TransacaoBanco t(conexao_);
  // The issue date is combined with the present time of day, taken once so that every instalment
  // of the note carries the same timestamp.
  const QDateTime data(emissao.date(), QTime::currentTime());
  // Each row starts with status 4 and nothing paid, the state that payment requires and that edit
  // accepts. An authorising user of 0 is stored as null.
  for (const TParcelaMensal& p : parcelas)
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("insert into cpagar (id_empresa, id_fornecedor, data, id_conta, nota, valor_nota, descricao,"
                       " valor, data_vencimento, documento, especie, parcela_nota, id_usuario, valor_pago,"
                       " id_situacao, conta_fixa)"
                       " values (:id_empresa, :id_fornecedor, :data, :id_conta, :nota, :valor_nota, :descricao,"
                       " :valor, :data_vencimento, :documento, :especie, :parcela_nota, :id_usuario, 0, 4,"
                       " :conta_fixa)"),
        {empresa_, cod_fornecedor, data, cod_conta, numero, ArredondaDinheiroPar(valor_nota), p.descricao,
         ArredondaDinheiroPar(p.valor), p.data_vencimento, p.documento, p.especie, p.nro_parcela,
         id_usuario_contas_pagar_ > 0 ? QVariant(id_usuario_contas_pagar_) : QVariant(), conta_fixa});
  t.Commit();
  // Emptied after the commit, so confirming again stops at the "nenhuma parcela" refusal and does
  // not insert the note twice. If an insert throws, the list is still there for another attempt.
  parcelas.clear();
  return {};
}

// ---- edit

TRecusaContasPagar VerificaEdicaoContaPagar(const TContaPagarEdicao& c) {
  if (Centavos(c.valor) <= 0) return {TRecusaContasPagar::Valor, QStringLiteral("Valor inválido!")};
  // The time of day is dropped from the entry date, so a payable entered at 15:00 may fall due on
  // that same day.
  if (c.data.date() > c.data_vencimento)
    return {TRecusaContasPagar::Vencimento,
            QStringLiteral("A data de vencimento não pode ser inferior à data do lançamento da conta!")};
  return {};
}

// The field checks come first, as they need no lock. The row is then locked and its status read
// inside the transaction, so no other station can pay or cancel it between the test and the
// update.
TRecusaContasPagar SalvaEdicaoContaPagar(QSqlDatabase conexao, int empresa, const TContaPagarEdicao& c) {
  TRecusaContasPagar r = VerificaEdicaoContaPagar(c);
  if (!r.Vazia()) return r;
  TransacaoBanco t(conexao);
  TQuery q(conexao);
  // The company is part of the key, so an id that belongs to another company ends as "não foi
  // encontrada".
  if (!AbreSQL(q,
               QStringLiteral("select id_situacao from cpagar where id_cpagar = :id and id_empresa = :emp"
                              " for update nowait"),
               {c.id_cpagar, empresa}))
    return {TRecusaContasPagar::Nenhum, QStringLiteral("A conta não foi encontrada!")};
  const int situacao = q.Fields(0).AsInteger();
  q.Close();
  if (situacao == 7) return {TRecusaContasPagar::Nenhum, QStringLiteral("Não é possivel editar conta paga!")};
  if (situacao == 2)
    return {TRecusaContasPagar::Nenhum, QStringLiteral("Não é possivel editar uma conta cancelada!")};
  // Discount, surcharge, amount paid and status are left out of the update: they belong to payment
  // and reversal.
  ExecutaSQLParametros(
      conexao,
      QStringLiteral("update cpagar set data = :data, id_fornecedor = :forn, id_conta = :conta, nota = :nota,"
                     " descricao = :descricao, data_vencimento = :venc, documento = :doc, especie = :especie,"
                     " valor = :valor where id_cpagar = :id and id_empresa = :emp"),
      {c.data, c.id_fornecedor, c.id_conta, c.nota, c.descricao, c.data_vencimento, c.documento, c.especie,
       ArredondaDinheiroPar(c.valor), c.id_cpagar, empresa});
  t.Commit();
  return {};
}

// ---- payment

TRegrasContasPagarPagamento::TRegrasContasPagarPagamento(QSqlDatabase conexao, int empresa,
                                                         int id_usuario_contas_pagar, int id_caixa)
    : conexao_(std::move(conexao)), empresa_(empresa), usuario_(id_usuario_contas_pagar), caixa_(id_caixa) {}

// The list is cleared first, so even a refusal leaves no rows of an earlier selection. Nothing is
// locked here: the dialog may stay open for long, and Confirma reads the rows again. An id that is
// not found is simply absent from the list.
QString TRegrasContasPagarPagamento::Carrega(const std::vector<int>& ids) {
  contas.clear();
  if (ids.empty()) return QStringLiteral("Nenhum item selecionado!");
  TQuery q(conexao_);
  // Left joins keep a payable whose supplier or account row is missing, with an empty name. The
  // payment date defaults to the database's clock, not the station's.
  AbreSQL(q, QStringLiteral(
                 "select cp.id_cpagar, coalesce(cp.descricao, ''), coalesce(cp.nota::text, ''), cp.data_vencimento,"
                 " coalesce(cp.documento, ''), coalesce(f.nome_fantasia, ''), coalesce(c.descricao, ''), cp.id_conta,"
                 " cp.valor, coalesce(cp.valor_desconto, 0), coalesce(cp.valor_acrescimo, 0), cp.valor_pago,"
                 " coalesce(cp.data_pagamento, localtimestamp)"
                 " from cpagar cp"
                 " left join fornecedor f on f.id_fornecedor = cp.id_fornecedor and f.id_empresa = cp.id_empresa"
                 " left join conta c on c.id_conta = cp.id_conta and c.id_empresa = cp.id_empresa"
                 " where cp.id_empresa = :emp and cp.id_cpagar in (") +
                 ListaIds(ids) + QStringLiteral(") order by cp.data_vencimento, cp.id_cpagar"),
          {empresa_});
  for (; !q.Eof(); q.Next()) {
    TContaPagarPagamento c;
    c.id_cpagar = q.Fields(0).AsInteger();
    c.descricao = q.Fields(1).AsString();
    c.nota = q.Fields(2).AsString();
    c.data_vencimento = q.Fields(3).AsDateTime().date();
    c.documento = q.Fields(4).AsString();
    c.nome_fornecedor = q.Fields(5).AsString();
    c.conta_desc = q.Fields(6).AsString();
    c.id_conta = q.Fields(7).AsInteger();
    c.valor = q.Fields(8).AsFloat();
    c.valor_desconto = q.Fields(9).AsFloat();
    c.valor_acrescimo = q.Fields(10).AsFloat();
    const double pago = q.Fields(11).AsFloat();
    // Proposes the net amount for a payable with nothing paid yet: 100.00 less 10.00 discount plus
    // 5.00 surcharge gives 95.00. One that already has a payment is listed with 0.
    c.valor_pago = Centavos(pago) == 0
                       ? DeCentavos(Centavos(c.valor) - Centavos(c.valor_desconto) + Centavos(c.valor_acrescimo))
                       : 0;
    c.data_pagamento = q.Fields(12).AsDateTime();
    contas.push_back(std::move(c));
  }
  return {};
}

// Recomputes the amount to pay and keeps the surcharge. With a value of 100.00 and a surcharge of
// 5.00, a discount of 20.00 gives 85.00. An index outside the list throws from at().
QString TRegrasContasPagarPagamento::AlteraDesconto(int i, double desconto) {
  TContaPagarPagamento& c = contas.at(i);
  // The discount may equal the value but not exceed it, so the net amount cannot go below zero.
  if (Centavos(desconto) < 0 || Centavos(desconto) > Centavos(c.valor)) return QStringLiteral("Valor inválido!");
  c.valor_desconto = DeCentavos(Centavos(desconto));
  c.valor_pago = DeCentavos(Centavos(c.valor) - Centavos(c.valor_desconto) + Centavos(c.valor_acrescimo));
  return {};
}

// The counterpart of AlteraDesconto: the discount is kept, and the surcharge has no upper limit.
QString TRegrasContasPagarPagamento::AlteraAcrescimo(int i, double acrescimo) {
  TContaPagarPagamento& c = contas.at(i);
  if (Centavos(acrescimo) < 0) return QStringLiteral("Valor inválido!");
  c.valor_acrescimo = DeCentavos(Centavos(acrescimo));
  c.valor_pago = DeCentavos(Centavos(c.valor) - Centavos(c.valor_desconto) + Centavos(c.valor_acrescimo));
  return {};
}

// Works backwards from the amount paid. The difference from the value becomes either a discount or
// a surcharge, replacing both earlier figures, so value - discount + surcharge still equals the
// amount paid.
QString TRegrasContasPagarPagamento::AlteraValorPago(int i, double valor_pago) {
  TContaPagarPagamento& c = contas.at(i);
  if (Centavos(valor_pago) < 0) return QStringLiteral("Valor inválido!");
  c.valor_pago = DeCentavos(Centavos(valor_pago));
  const long long d = Centavos(valor_pago) - Centavos(c.valor);
  // For a value of 100.00, paying 95.00 gives a discount of 5.00 and no surcharge, and paying
  // 107.00 gives a surcharge of 7.00 and no discount. Paying 0 is accepted and discounts the whole
  // value.
  c.valor_desconto = d <= 0 ? DeCentavos(-d) : 0;
  c.valor_acrescimo = d > 0 ? DeCentavos(d) : 0;
  return {};
}

// Id and description change together, and not before the account is found, so a refusal leaves the
// row's account as it was. The new account reaches the database when the payment is confirmed.
QString TRegrasContasPagarPagamento::AlteraConta(int i, int id_conta) {
  TContaPagarPagamento& c = contas.at(size_t(i));
  if (id_conta <= 0) return QStringLiteral("É necessário informar uma conta!");
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select descricao from conta where b_pagar and id_situacao = 4 and id_conta = :conta"
                              " and id_empresa = :emp"),
               {id_conta, empresa_}))
    return QStringLiteral("Conta não encontrada(o)!");
  c.id_conta = id_conta;
  c.conta_desc = q.Fields(0).AsString();
  return {};
}

double TRegrasContasPagarPagamento::TotalValor() const {
  long long s = 0;
  for (const auto& c : contas) s += Centavos(c.valor);
  return DeCentavos(s);
}
double TRegrasContasPagarPagamento::TotalDesconto() const {
  long long s = 0;
  for (const auto& c : contas) s += Centavos(c.valor_desconto);
  return DeCentavos(s);
}
double TRegrasContasPagarPagamento::TotalAcrescimo() const {
  long long s = 0;
  for (const auto& c : contas) s += Centavos(c.valor_acrescimo);
  return DeCentavos(s);
}
// The figure the operator's amount must match in Verifica. It sums the same rounded cents that
// Confirma later posts row by row.
double TRegrasContasPagarPagamento::TotalPago() const {
  long long s = 0;
  for (const auto& c : contas) s += Centavos(c.valor_pago);
  return DeCentavos(s);
}

// Compares just the amount of the chosen mode, so a figure left in the other field has no effect.
// The bank account is required only when the payment does not come from the register.
TRecusaContasPagar TRegrasContasPagarPagamento::Verifica() const {
  if (!caixa && cod_conta_corrente <= 0)
    return {TRecusaContasPagar::ContaCorrente, QStringLiteral("Não foi informada a conta corrente!")};
  if (Centavos(caixa ? valor_caixa : valor_banco) != Centavos(TotalPago()))
    return {TRecusaContasPagar::Valor,
            QStringLiteral("O valor informado para pagamento é diferente do total informado nas contas a pagar!")};
  return {};
}

// Runs in three passes: lock and read the rows again, compare all of them with what the dialog
// shows, then post. Since every comparison precedes the first movement, a refusal leaves nothing
// to undo.
TRecusaContasPagar TRegrasContasPagarPagamento::Confirma() {
  TRecusaContasPagar r = Verifica();
  if (!r.Vazia()) return r;
  std::vector<int> ids;
  for (const auto& c : contas) ids.push_back(c.id_cpagar);

  // Opened before the select because the row locks last until the transaction ends.
  TransacaoBanco t(conexao_);
  // Another station may have paid, cancelled or changed a payable since the
  // dialog read it: the rows are locked and read again before any money moves.
  std::map<int, std::pair<int, long long>> travadas;
  TQuery q(conexao_);
  // Locking in id order makes two stations with overlapping selections queue for the rows instead
  // of each holding one the other needs. Unlike the edit, this waits for a row that is held.
  AbreSQL(q, QStringLiteral("select id_cpagar, id_situacao, valor from cpagar where id_empresa = :emp"
                            " and id_cpagar in (") +
                 ListaIds(ids) + QStringLiteral(") order by id_cpagar for update"),
          {empresa_});
  // Keyed by id, with the status and the value in cents, since the dialog's rows are in due date
  // order and not in id order.
  for (; !q.Eof(); q.Next())
    travadas[q.Fields(0).AsInteger()] = {q.Fields(1).AsInteger(), Centavos(q.Fields(2).AsFloat())};
  q.Close();
  for (const auto& c : contas) {
    const auto it = travadas.find(c.id_cpagar);
    if (it == travadas.end() || it->second.first == 2) return {TRecusaContasPagar::Nenhum, kPagamentoCancelada};
    if (it->second.first != 4) return {TRecusaContasPagar::Nenhum, kPagamentoPaga};
    // Discount, surcharge and amount paid were worked out from the value the dialog read. If that
    // was 100.00 and the locked row now says 120.00, they no longer add up, so the operator has to
    // load the payables again.
    if (it->second.second != Centavos(c.valor))
      return {TRecusaContasPagar::Nenhum,
              QStringLiteral("O valor da conta %1 foi alterado por outra estação para %2. Abra o pagamento"
                             " novamente!")
                  .arg(c.documento, QString::number(DeCentavos(it->second.second), 'f', 2).replace('.', ','))};
  }

  // Built on the same connection, so its movements belong to this transaction and are committed or
  // lost together with the updates below.
  TRotinasCaixa rotinas(conexao_, empresa_, usuario_);
  // Each payable gets a movement of its own rather than a share in one total, which lets any of
  // them be reversed alone later.
  for (const auto& c : contas) {
    const double v = DeCentavos(Centavos(c.valor_pago));
    // These start null and only one route fills them: the register sets idCaixa and item, the bank
    // sets idMovimento. EstornaContasPagar reads the stored columns to tell how the payable was
    // paid.
    QVariant idCaixa, item, idMovimento;
    if (caixa) {
      idCaixa = caixa_;
      item = rotinas.LancaItemCaixa(caixa_, id_formapgto, QStringLiteral("S"), v, observacao, 0, 0, 0, false,
                                    QStringLiteral("D"), c.id_cpagar, 0);
    } else {
      idMovimento = rotinas.LancaMovimentoContaCorrente(empresa_, cod_conta_corrente, usuario_, v, QStringLiteral("S"),
                                                        observacao, c.data_pagamento, c.id_cpagar, QVariant());
    }
    // Besides closing the payable with status 7, this saves the account and the amounts adjusted
    // in the dialog, which until now existed in memory alone.
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("update cpagar set id_conta = :conta, descricao = :descricao, valor_desconto = :desconto,"
                       " valor_acrescimo = :acrescimo, valor_pago = :pago, data_pagamento = :data,"
                       " id_situacao = 7, id_usuario_pagamento = :usuario, id_caixa = :caixa,"
                       " itemcaixaitem = :item, id_movimentocc = :mov where id_cpagar = :id and id_empresa = :emp"),
        {c.id_conta, c.descricao, DeCentavos(Centavos(c.valor_desconto)), DeCentavos(Centavos(c.valor_acrescimo)), v,
         c.data_pagamento, usuario_ > 0 ? QVariant(usuario_) : QVariant(), idCaixa, item, idMovimento, c.id_cpagar,
         empresa_});
  }
  t.Commit();
  return {};
}

// ---- reversal

QString TResultadoEstornoPagar::Mensagem() const {
  // A refusal means nothing was written, so it stands alone. Otherwise one run may have both
  // reversed and skipped payables, and the two parts are joined by a blank line.
  if (!recusa.isEmpty()) return recusa;
  QString m;
  if (!estornadas.empty()) m = QStringLiteral("Conta(s) estornada(s) com sucesso!");
  if (!nao_estornadas.empty()) {
    QStringList docs;
    // A payable without a document would leave a gap between the commas of the list.
    for (const QString& d : nao_estornadas) docs << (d.isEmpty() ? QStringLiteral("(sem documento)") : d);
    if (!m.isEmpty()) m += QStringLiteral("\n\n");
    m += QStringLiteral("Não estornada(s), pois não há movimento de caixa nem de conta corrente do pagamento: ") +
         docs.join(QStringLiteral(", "));
  }
  return m;
}

// The order sets the priority: for statuses {7, 2, 4} the unpaid message wins over the cancelled
// one. EstornaContasPagar calls it again with the statuses read under the lock, so the window and
// the write apply the same rules.
QString RecusaEstornoContasPagar(const std::vector<int>& situacoes, bool algumPeloCaixa, int id_caixa) {
  for (int s : situacoes)
    if (s == 4) return kEstornoNaoPaga;
  for (int s : situacoes)
    if (s == 2) return kEstornoCancelada;
  if (situacoes.empty()) return QStringLiteral("Nenhum item selecionado!");
  if (algumPeloCaixa && id_caixa <= 0) return kEstornoSemCaixa;
  return {};
}

// Locks the payables, applies the refusals to the whole selection, then undoes each payment by the
// route it was made. One payable that is open or cancelled refuses them all. A movement that
// cannot be found throws before the commit, so the payables already handled in the loop stay paid
// too.
TResultadoEstornoPagar EstornaContasPagar(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar,
                                          int id_caixa, const std::vector<int>& ids) {
  TResultadoEstornoPagar r;
  if (ids.empty()) {
    r.recusa = QStringLiteral("Nenhum item selecionado!");
    return r;
  }
  struct Travada {
    int id, situacao, caixa, item, movimento;
    QString documento;
  };
  TransacaoBanco t(conexao);
  // Two stations reversing the same payable: the second waits here and then
  // finds it open again, so only one counter movement is ever written.
  std::vector<Travada> linhas;
  TQuery q(conexao);
  // Null links are read as 0, so the "> 0" tests below tell whether a register or bank movement
  // was recorded.
  AbreSQL(q, QStringLiteral("select id_cpagar, id_situacao, coalesce(id_caixa, 0), coalesce(itemcaixaitem, 0),"
                            " coalesce(id_movimentocc, 0), coalesce(documento, '') from cpagar"
                            " where id_empresa = :emp and id_cpagar in (") +
                 ListaIds(ids) + QStringLiteral(") order by id_cpagar for update"),
          {empresa});
  for (; !q.Eof(); q.Next())
    linhas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(),
                      q.Fields(3).AsInteger(), q.Fields(4).AsInteger(), q.Fields(5).AsString()});
  q.Close();
  std::vector<int> situacoes;
  bool peloCaixa = false;
  for (const Travada& l : linhas) {
    situacoes.push_back(l.situacao);
    peloCaixa = peloCaixa || l.caixa > 0;
  }
  // A requested id that brought no row is treated as cancelled, which refuses the whole run. A
  // repeated id has the same effect: {5, 5} locks one row against two ids.
  if (linhas.size() != ids.size()) situacoes.push_back(2);
  r.recusa = RecusaEstornoContasPagar(situacoes, peloCaixa, id_caixa);
  if (!r.recusa.isEmpty()) return r;

  TRotinasCaixa rotinas(conexao, empresa, id_usuario_contas_pagar);
  const QString observacao = QStringLiteral("Estorno de conta a pagar ");
  for (const Travada& l : linhas) {
    // Two cases for the register: if the item lies in the register now open, it is reversed there
    // by its number. If it was paid from another register, the money comes back as a new item in
    // the open one.
    if (l.caixa > 0) {
      if (l.caixa == id_caixa) {
        if (!rotinas.EstornaItensCaixa(id_caixa, l.item, empresa))
          throw Exception(QStringLiteral("O movimento %1 do caixa %2 não foi encontrado!")
                              .arg(l.item)
                              .arg(l.caixa)
                              .toStdString());
      } else {
        // Amount, payment form and sale links are copied from the original item, so the new entry
        // returns what was really taken out.
        TQuery i(conexao);
        if (!AbreSQL(i,
                     QStringLiteral("select coalesce(id_formapgto, 0), valor, coalesce(id_encerravenda, 0),"
                                    " coalesce(item_encerravenda, 0), coalesce(antecipado, false),"
                                    " coalesce(id_venda, 0) from caixaitem"
                                    " where id_caixa = :caixa and item = :item and id_empresa = :emp"),
                     {l.caixa, l.item, empresa}))
          throw Exception(QStringLiteral("O movimento %1 do caixa %2 não foi encontrado!")
                              .arg(l.item)
                              .arg(l.caixa)
                              .toStdString());
        // Written with "E" and "C" where the payment used "S" and "D", and tied to the same
        // payable.
        rotinas.LancaItemCaixa(id_caixa, i.Fields(0).AsInteger(), QStringLiteral("E"), i.Fields(1).AsFloat(),
                               observacao + l.documento, i.Fields(5).AsInteger(), i.Fields(2).AsInteger(),
                               i.Fields(3).AsInteger(), i.Fields(4).AsBoolean(), QStringLiteral("C"), l.id, 0);
      }
    } else if (l.movimento > 0) {
      // Account and amount come from the recorded movement, not from the payable. The query also
      // fetches the database's current time, which dates the reversal.
      TQuery m(conexao);
      if (!AbreSQL(m,
                   QStringLiteral("select id_contacorrente, valor, localtimestamp from movimentocontacorrente"
                                  " where id_movimento = :id and id_empresa = :emp"),
                   {l.movimento, empresa}))
        throw Exception(
            QStringLiteral("O movimento %1 da conta corrente não foi encontrado!").arg(l.movimento).toStdString());
      rotinas.LancaMovimentoContaCorrente(empresa, m.Fields(0).AsInteger(), id_usuario_contas_pagar,
                                          m.Fields(1).AsFloat(), QStringLiteral("E"), observacao + l.documento,
                                          m.Fields(2).AsDateTime(), l.id, QVariant());
    } else {
      // Nothing records where the money came from: it stays paid, and is named.
      r.nao_estornadas.push_back(l.documento);
      // Skips the update below, so the row keeps its status and amounts while the other payables
      // go on being reversed.
      continue;
    }
    // Clearing the links keeps a later reversal from following a movement already undone. Discount
    // and surcharge go back to 0 as well: a payable of 100.00 paid as 95.00 is proposed again at
    // 100.00. The account and description saved by the payment remain.
    ExecutaSQLParametros(conexao,
                         QStringLiteral("update cpagar set id_caixa = null, itemcaixaitem = null, id_movimentocc = null,"
                                        " id_situacao = 4, valor_pago = 0, valor_desconto = 0, valor_acrescimo = 0,"
                                        " data_pagamento = null, id_usuario_pagamento = null"
                                        " where id_cpagar = :id and id_empresa = :emp"),
                         {l.id, empresa});
    r.estornadas.push_back(l.id);
  }
  t.Commit();
  return r;
}
