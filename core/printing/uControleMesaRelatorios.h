#pragma once
// The pre-bill of a table or tab sale: the conference receipt with the lines and
// their extras, the fractional items, the subtotal, the item discounts, the
// service fee, the couvert, the total, the split per person and the advance
// payments with what is still to pay. The table service prints it when a table
// is pre-billed or closed, the production poll when a mobile device asks for it;
// printing changes no row (the sale's status is the callers' business).
//
// It lives in core because the production poll of the main window prints it too.

#include <QString>

#include "uCupomPOS.h"

class TServicosMenu;
struct TRelatorio;

// The settings of one sale type (table 'M', tab any other), read when the printing
// object is created.
struct TConfigPreFechamento {
  QString sMensagemTxServico;  // printed at the foot
  bool bCouvert = false;       // the couvert is charged
  QString sMensagemCouvert;    // "Couvert (+):" when left blank
  double valor_couvert_masc = 0, valor_couvert_fem = 0;
  bool bAgruparItensIguais = false;
};
TConfigPreFechamento LeConfigPreFechamento(bool mesa);

// The service fee on the lines' total `valor_itens` of a table (`mesa`) or tab
// sale whose fee flag is `tx_servico`: the sale type's rate ("EDTXMESA" /
// "EDTXCOMANDA", read at each call) rounded to the cent; 0 when not charged. The
// pre-bill and the joint bill of tabs charge it the same way.
double TaxaServicoVenda(double valor_itens, bool tx_servico, bool mesa);

// What one pre-bill prints, read from the database.
struct TPreFechamento {
  TDadosCupomPOS cupom;  // dsParcelasPagamentos ends with the "PAGAMENTO PENDENTE" row
  TCupomEmpresa empresa;
  QString obs_mesa;       // the sale's title, printed after "Cliente:"
  QString cpf_cliente;
  bool tx_servico = true;
  double valor_antecipado = 0;
  double valor_pendente = 0;
  int sit_001 = 0;
  bool imprimir_prefechamento_mobile = false;
};

class TfrmControleMesaRelatorios {
 public:
  explicit TfrmControleMesaRelatorios(TServicosMenu& servicos);

  // The settings read at creation: the report printer "CAMIMPCAIXA" and the
  // table's and the tab's keys.
  QString sImpressoraCaixa;
  TConfigPreFechamento ConfigMesa, ConfigComanda;

  // Prints the pre-bill of the sale `id_venda` of the session's company: on the
  // receipt printer (profile "CAIXA") when "CXMODOIMPCAIXA" is 1, otherwise by its
  // report on the spooler queue "CAMIMPCAIXA" (or in a preview). A sale already
  // pre-billed at a station asks before printing again; a mobile request never
  // asks (the production poll takes the request off the sale before it prints, so
  // it says so with `pedido_mobile`). Throws Exception when the sale is not found
  // or the report cannot print; false when the receipt printer reported why it
  // did not print, or the operator chose not to print again.
  bool ImprimeVenda(int id_venda, bool pre_visualizar, bool pedido_mobile = false);

  // The sale's pre-bill as it prints now: the fee rate of the sale type
  // ("EDTXMESA" / "EDTXCOMANDA"), the sale's fee flag and the couvert settings.
  // Throws Exception when the sale is not found.
  TPreFechamento LePreFechamento(int id_venda);
  // The same with the couvert left out (the header of an advance payment's receipt).
  TPreFechamento LePreFechamento(int id_venda, bool com_couvert);

  // The options handed to the receipt printer for the sale type.
  TOpcoesCupomPOS OpcoesCupom(const QString& tipo_venda, bool pre_visualizar) const;
  // The sale's pre-bill report, its queue set (uRelatorioFechaConta.h).
  TRelatorio RelatorioVenda(int id_venda);

 private:
  const TConfigPreFechamento& Config(const QString& tipo_venda) const;
  TRelatorio Relatorio(const TPreFechamento& p) const;
  void ImprimeRelatorioVenda(const TPreFechamento& p, bool pre_visualizar);

  TServicosMenu& servicos_;
};
