#pragma once
// The customer field of the customer reports: the code typed (or picked in the
// search dialog) and the customer's name beside it.

class QLabel;
class QLineEdit;
class QWidget;

// The code-field look-up on the company's customers: the code, 0 when blank or
// not found (then with the look-up's warning).
void ClienteDoCampo(int& cod_cliente, QLineEdit* edCodCliente, QLabel* lbCliente, int empresa);
// The search dialog over the company's customers; true when a customer was
// picked (its code is then in the field and the look-up ran).
bool BuscaClienteDoCampo(QWidget* dono, int& cod_cliente, QLineEdit* edCodCliente, QLabel* lbCliente, int empresa);
