/*
 * Fills a report's customer code and name label, either from the code typed in the field or from
 * one picked in a search dialog. The picked code goes through the same look-up as a typed one.
 */
#include "uBuscaClienteRelatorio.h"

#include <QLineEdit>

#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uFuncoes.h"

void ClienteDoCampo(int& cod_cliente, QLineEdit* edCodCliente, QLabel* lbCliente, int empresa) {
  PreencheDescricaoCodigo(cod_cliente, edCodCliente, lbCliente,
                          QStringLiteral("select cli_002 from clientes where cli_001 = %d and emp_001 = ") +
                              QString::number(empresa),
                          QStringLiteral("Cliente"), true);
}

bool BuscaClienteDoCampo(QWidget* dono, int& cod_cliente, QLineEdit* edCodCliente, QLabel* lbCliente, int empresa) {
  TfrmBuscaRegistro busca(dono,
                          QStringLiteral("select cli_001, cli_002, cli_012, cli_013,"
                                         " cast(fn_situacoes(sit_001) as varchar(100)) as situacao from clientes"),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Telefone 2"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" emp_001=%1").arg(empresa), 0, 0, false, {});
  ExecutaModal(busca);
  // Without a pick, cod_cliente, the field and the label stay as they were. After one, the text is
  // set first, because the look-up takes the code from the field.
  if (busca.Tag != 1) return false;
  edCodCliente->setText(busca.valor_retorno.toString());
  ClienteDoCampo(cod_cliente, edCodCliente, lbCliente, empresa);
  return true;
}
