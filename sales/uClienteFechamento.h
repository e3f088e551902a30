#pragma once
// The customer checks the closings make before a sale goes on the customer's
// account.

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The refusal of a customer whose register is held (in observation, inactive, in
// the credit bureau, blocked), or nothing. The table and delivery closings'
// wording.
std::optional<QString> RecusaSituacaoCliente(QSqlDatabase conexao, int id_empresa, int id_cliente);

// Whether the customer has an open receivable past its due date.
bool ClienteComParcelaVencida(QSqlDatabase conexao, int id_empresa, int id_cliente);
