/*
 * Launches a customer's note as monthly receivables: Gera checks the header and builds the plan in
 * parcelas, and Confirma checks again and writes it. Confirma first debits the customer's account
 * with the whole note, then inserts one creceber row per instalment, all in one transaction.
 * Totals are compared in whole cents. The customer's registration status can still stop the launch
 * at Confirma, after the plan was made.
 */
#include "uRegrasContasareceberinclusao.h"

#include <QTime>
#include <utility>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFuncoesCaixa.h"

TRegrasContasareceberinclusao::TRegrasContasareceberinclusao(QSqlDatabase conexao, int empresa, int usuario,
                                                             int id_usuario_contas_pagar)
    : conexao_(std::move(conexao)),
      empresa_(empresa),
      usuario_(usuario),
      id_usuario_contas_pagar_(id_usuario_contas_pagar) {}

// The list is replaced only when every check passes, so a refusal keeps the earlier plan.
TRecusaInclusao TRegrasContasareceberinclusao::Gera() {
  if (nota.trimmed().isEmpty()) return {TRecusaInclusao::Nota, QStringLiteral("CAMPO NOTA NÃO PODE SER VAZIO")};
  if (EmCentavos(valor_nota) <= 0)
    return {TRecusaInclusao::Valor, QStringLiteral("O CAMPO VALOR DA NOTA NÃO PODE SER VAZIO")};
  if (cod_cliente <= 0) return {TRecusaInclusao::Cliente, QStringLiteral("O CAMPO CLIENTE  NÃO PODE SER VAZIO")};
  if (quantidade <= 0)
    return {TRecusaInclusao::Quantidade,
            QStringLiteral("QUANTIDADE DE PARCELAS INVÁLIDA!, POR FAVOR INFORME UM VALOR VÁLIDO")};
  parcelas = ParcelamentoMensal(valor_nota, quantidade, emissao.date(), nota.trimmed(), especie, historico);
  return {};
}

double TRegrasContasareceberinclusao::Total() const {
  long long c = 0;
  for (const TParcelaMensal& p : parcelas) c += EmCentavos(p.valor);
  return double(c) / 100.0;
}

TRecusaInclusao TRegrasContasareceberinclusao::Confirma() {
  if (parcelas.empty()) return {TRecusaInclusao::Nenhum, QStringLiteral("NÃO FOI GERADO NENHUMA PARCELA!")};
  if (cod_cliente <= 0) return {TRecusaInclusao::Cliente, QStringLiteral("NÃO FOI INFORMADO O CLIENTE!")};
  if (nota.trimmed().isEmpty())
    return {TRecusaInclusao::Nenhum,
            QStringLiteral("O CAMPO NOTA É OBRIGATÓRIO, POR FAVOR PREENCHA O CAMPO NOTA!")};
  // The header can be edited after Gera, so the rows must still add up to it: two instalments of
  // 50.00 do not cover a note of 120.00.
  if (EmCentavos(Total()) != EmCentavos(valor_nota))
    return {TRecusaInclusao::Valor, QStringLiteral("O valor informado é diferente do total das parcelas!")};
  bool ok = false;
  // "0045" is stored as 45. Letters, or a number beyond the int range, leave ok false.
  const int numero = nota.trimmed().toInt(&ok);
  if (!ok)
    return {TRecusaInclusao::Nota, QStringLiteral("'%1' não é um número inteiro válido").arg(nota.trimmed())};

  TQuery s(conexao_);
  AbreSQL(s, QStringLiteral("select id_situacao_spc from clientes where cli_001 = :cli and emp_001 = :emp"),
          {cod_cliente, empresa_});
  // A customer with no row or a null status counts as 0 and passes. Codes 2 to 5 each refuse with
  // their own message, before the transaction opens.
  switch (s.Eof() || s.Fields(0).IsNull() ? 0 : s.Fields(0).AsInteger()) {
    case 2: return {TRecusaInclusao::Nenhum, QStringLiteral("Não foi possível fazer a venda! Cadastro em observação!")};
    case 3: return {TRecusaInclusao::Nenhum, QStringLiteral("Não foi possível fazer a venda! Cadastro está inativo!")};
    case 4: return {TRecusaInclusao::Nenhum, QStringLiteral("Não foi possível fazer a venda! Cadastro está no SPC!")};
    case 5:
      return {TRecusaInclusao::Nenhum, QStringLiteral("Não foi possível fazer a venda! Cadastro está no Bloqueado!")};
    default: break;
  }
  s.Close();

  // The debit and its instalments are one note: written together or not at all.
  TransacaoBanco t(conexao_);
  // One debit for the full amount, not one per instalment. It is recorded under usuario_, while
  // the instalments below carry id_usuario_contas_pagar_, or null when that is 0.
  TRotinasCaixa(conexao_, empresa_, usuario_)
      .LancaMovimentoContaCliente(empresa_, cod_cliente, usuario_, ArredondaDinheiro(valor_nota), QStringLiteral("S"),
                                  QString(), emissao, QVariant(), false, 0, false);
  // Issue date with the present time of day, shared by all the instalments, whereas the debit
  // above takes emissao unchanged.
  const QDateTime data(emissao.date(), QTime::currentTime());
  for (const TParcelaMensal& p : parcelas)
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("insert into creceber (id_empresa, data, id_cliente, id_conta, nota, descricao, valor_nota,"
                       " valor, data_vencimento, especie, documento, id_situacao, id_usuario)"
                       " values (:id_empresa, :data, :id_cliente, :id_conta, :nota, :descricao, :valor_nota,"
                       " :valor, :data_vencimento, :especie, :documento, 4, :id_usuario)"),
        {empresa_, data, cod_cliente, cod_conta, numero, p.descricao, ArredondaDinheiro(valor_nota),
         ArredondaDinheiro(p.valor), p.data_vencimento, p.especie, p.documento,
         id_usuario_contas_pagar_ > 0 ? QVariant(id_usuario_contas_pagar_) : QVariant()});
  t.Commit();
  // With the list empty, a second confirmation is refused and cannot debit the customer again.
  parcelas.clear();
  return {};
}
