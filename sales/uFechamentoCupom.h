#pragma once
// The receipt of a closed sale and the password-panel ticket, as the closing
// windows print them after the commit: the receipt data read from the closed
// sale (items with their extras, payment lines, receivables, customer) and
// printed through the POS receipt of core.

#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "uCupomPOS.h"

class TServicosMenu;
struct TLinhaPagamento;

// The receipt copies after a commit: n non-fiscal receipts without a fiscal
// document; with one, n - 1 (at least 1 when the sale has credit lines).
int ViasCupomFechamento(int vias, bool documento_fiscal, bool tem_fiado);

// The receipt data of a closed sale: the caller's summary, the items (not
// fractional, active, above 0.01, each on its line) with their extras, the
// payment lines, the sale's receivables and the customer.
TDadosCupomPOS DadosCupomFechamento(QSqlDatabase conexao, int id_empresa, int id_venda, const TCupomVenda& venda,
                                    const std::vector<TLinhaPagamento>& linhas);

// The ticket of the password panel for a counter sale, in the POS tag language.
QString TextoPainelSenha(const QString& fantasia, const QString& venda);
// Prints it on the "CAIXA" printer; nothing when the printer cannot be set up.
void ImprimePainelSenha(TServicosMenu& servicos, const QString& venda);
