#pragma once
// The delivery order's receipt (the courier's copy and the reprints of the
// monitor): its data read from the order, and its report on an 80 mm roll for
// stations that print through the template (CXMODOIMPDELIVERY not 1). The POS
// text of the other stations comes from core's POS receipt with the same data.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "uCupomPOS.h"

struct TLinhaPagamento;
struct TRelatorio;
struct TVendaDelivery;

// The receipt data: the order's summary, its plain lines with their note
// ("Obs: ") and extras ("Opcional: name (Valor: extra x quantity)"), its
// fractional parts by composition with their fraction ("1/2", "1/3", "1/4") and
// the composition's extras summed under its last part, the payment lines, the
// order's receivables and its customer.
TDadosCupomPOS DadosCupomDelivery(QSqlDatabase conexao, int id_empresa, const TVendaDelivery& venda,
                                  const std::vector<TLinhaPagamento>& linhas, const QDateTime& agora);

// The fraction a fractional part's quantity stands for, or the quantity itself.
QString FracaoDelivery(double quantidade);

// What the template prints besides the data.
struct TOpcoesCupomDelivery {
  double total_fiado = 0;       // above 0 (or receivables): the signature block
  QString mensagem_final;       // EDMENSAGEMCUPOMDELIVERY
  QString info_dev_sistema2;    // the session's credit texts
  QString site_dev_sistema;
  QString entregador;           // "Entregador: " + name, or empty
  QString retirada;             // "RETIRADA NO BALCÃO" or empty
  bool suprimir_cabecalho_rodape = false;
};

TRelatorio RelatorioCupomDelivery(const TDadosCupomPOS& dados, const TCupomEmpresa& empresa,
                                  const TOpcoesCupomDelivery& opcoes);
