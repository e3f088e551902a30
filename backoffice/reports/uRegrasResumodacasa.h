#pragma once
// The rules of the house summary, without widgets: the figures of the
// company's most recent cash register (sales per type, movements, discounts,
// payments per kind, balance) and the open tables, deliveries and tabs, and
// the grand figure of the window's bottom line.

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class TRegrasResumodacasa {
 public:
  TRegrasResumodacasa(QSqlDatabase conexao, int empresa) : db_(std::move(conexao)), emp_(empresa) {}

  // qrFinalizados: one row of the register with the highest id_caixa; empty
  // when the company has none.
  QVariantMap Finalizados() const;
  // qrAtendimento: total_mesa, total_delivery, total_comanda and total_geral
  // of the open sales.
  QVariantMap Atendimento() const;

  // lblTotal: "R$" and saldo + total_geral in "###,###,##0.00" (a missing
  // register counts 0).
  static QString TextoTotal(const QVariantMap& finalizados, const QVariantMap& atendimento);

 private:
  QVariantMap Linha(const QString& sql) const;

  QSqlDatabase db_;
  int emp_;
};
