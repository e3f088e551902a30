#pragma once
// The least of the table service's printouts that the production poll needs: the
// pre-bill of a table or tab sale, asked for from a mobile device. The table
// service (its own folder, once it exists) takes this class over with the rest of
// its reports.

class TServicosMenu;
struct TDadosCupomPOS;
struct TRelatorio;

class TfrmControleMesaRelatorios {
 public:
  explicit TfrmControleMesaRelatorios(TServicosMenu& servicos) : servicos_(servicos) {}

  // Prints the pre-bill of the sale `id_venda` of the session's company: on the
  // receipt printer (profile "CAIXA") when "CXMODOIMPCAIXA" is 1, otherwise by its
  // report on the spooler queue "CAMIMPCAIXA" (or in the report preview). Throws
  // Exception when the sale is not found or the report cannot print.
  void ImprimeVenda(int id_venda, bool pre_visualizar);

  // The sale's pre-bill report, its queue set (uRelatorioFechaConta.h).
  TRelatorio RelatorioVenda(int id_venda);

  // The receipt data of the sale's pre-bill, read from the database.
  TDadosCupomPOS DadosPreFechamento(int id_venda);

 private:
  void ImprimeRelatorioVenda(int id_venda, bool pre_visualizar);

  TServicosMenu& servicos_;
};
