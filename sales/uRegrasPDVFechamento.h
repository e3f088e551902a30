#pragma once
// The rules of the counter and PDV closing window, apart from any widget: the
// sale's summary, the discount or surcharge by kind, the three payment slots
// with their form lists, the advance payments (the sale's and those of the tabs
// and tables the PDV took over), the remaining amount and the change, the
// checks of the confirmation up to the data the closing commit
// (TEncerramentoVenda) takes, the document the payment forms choose and the
// reprint of a closed sale's payments.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "uEncerramentoVenda.h"

// The station and company settings the window reads when it opens, by sale kind
// ('P' PDV, 'B' counter; other kinds read none of the per-kind keys).
struct TConfigPDVFechamento {
  bool permite_desconto = false;
  QString mensagem_txservico;
  bool utiliza_painel_senha = false;
  bool emite_fiscal = false;
  bool imprime_varias_vias_cupom = false;
  bool imprime_duas_vias_cupom = false;
  bool b_utiliza_controle_cliente = false;
  bool b_permite_troco_todas_formas = false;
};
TConfigPDVFechamento LeConfigPDVFechamento(QSqlDatabase conexao, int id_empresa, const QString& tipo_venda);

// A payment form of the company as the slots use it.
struct TFormaPDV {
  int for_001 = 0;
  QString for_002;
  int sfi_codigo = 0;
  bool fiado = false;
  bool devolucao = false;
  int tipo_integracao = 0;
  bool tef = false;
  QString cnpjcred;
  QString bandeira;
  int id_conta = 0;
  bool emite_fiscal = false;
  int tipo_fiscal = 0;
  // A card form (credit or debit) whose payment needs an authorisation.
  bool PedeAutorizacao() const { return tipo_integracao == 1 && (sfi_codigo == 3 || sfi_codigo == 4); }
};

// cbDescontoAcrescimo's items, in their order; Nenhum while no kind is chosen.
enum class TTipoDescontoAcrescimo { Nenhum = -1, DescontoPercentual, DescontoValor, AcrescimoPercentual, AcrescimoValor };

struct TSlotPagamento {
  int cod_pag = 0;  // the form, 0 none
  double valor = 0;
  QString autorizacao;
  int id_venda_tef = 0;  // the approved card transaction of the slot
};

struct TResumoPDV {
  int id_venda = 0;
  int nro_venda = 0;
  QString tipo_venda;
  QString descricao_mesa;
  QDateTime data_abertura;
  QString nome_vendedor;
  QString nome_cliente;
  QString cpf_cliente;
  int cli_001 = 0;
  int numero_cupom = 0;
  int nro_itens = 0;
  double total_itens = 0;
  double valor_desconto_itens = 0;
  double desconto = 0;
  double acrescimo = 0;
  TTipoDescontoAcrescimo tipo_desconto = TTipoDescontoAcrescimo::Nenhum;
  double desconto_acrescimo = 0;  // the value typed for the kind
  std::array<TSlotPagamento, 3> pagamentos;
  // calculated
  double valor_total_venda = 0;
  double total_antecipado = 0;
  double total_pago = 0;
  double valor_restante = 0;
  double valor_troco = 0;
};

// A refusal of the confirmation: the box and the control that takes the focus
// (its objectName; empty for none).
struct TRecusaPDV {
  QString mensagem;
  QString foco;
};

// What a slot's validation leaves enabled and where the focus goes.
struct TSeguimentoSlot {
  bool slot2 = true;
  bool slot3 = true;
  QString foco;  // objectName
};

class TRegrasPDVFechamento {
 public:
  TRegrasPDVFechamento(QSqlDatabase conexao, int id_empresa, int id_caixa, TConfigPDVFechamento config);

  // Loads the sale (at least one active item), the payment forms and the
  // advance payments of the sale and of `importadas`; false when the sale has
  // nothing to close. In returns mode slot 1 takes the returns form (when the
  // company has one) and the credit, up to the total.
  bool Carrega(int id_venda, bool modo_devolucao = false, double valor_devolucao = 0,
               std::vector<int> importadas = {});

  TResumoPDV resumo;
  std::vector<TLinhaPagamento> antecipados;  // advance lines, never removed
  std::vector<TFormaPDV> formas;             // every active form of the company
  const TConfigPDVFechamento& config() const { return config_; }
  bool ModoDevolucao() const { return devolucao_; }
  const std::vector<int>& Importadas() const { return importadas_; }

  // Slot 1 lists the forms whose returns flag equals the window's mode, slots 2
  // and 3 the forms that are no returns forms; in form order.
  std::vector<const TFormaPDV*> FormasSlot(int slot) const;
  const TFormaPDV* Forma(int for_001) const;
  // Whether the slot's authorisation is shown (its form needs one).
  bool MostraAutorizacao(int slot) const;

  // Freezes (false) or frees the calculated amounts (the reprint freezes them).
  bool b_calcular = true;
  void Recalcula();
  void CalculaValorPago();
  void DefineTipoDesconto(TTipoDescontoAcrescimo tipo, double valor);

  // Entering a slot's amount with something left and the slot at 0 fills the rest.
  void EntraValor(int slot);
  // Leaving a form list without a form zeroes the slot's amount.
  void SaiForma(int slot);
  // After a slot's amount is validated (the amounts recalculated).
  TSeguimentoSlot ValidaValor(int slot);

  // The checks of the confirmation up to the change and the credit, in order:
  // discount allowed, forms chosen, authorisations, repeated forms, paid amount,
  // change slot, credit amount and account. Fills `dados` with the lines (the
  // slots with an amount, in order, then the advance lines), the change and the
  // credit.
  std::optional<TRecusaPDV> Verifica(TDadosEncerramento& dados);
  // Whether the customer checks and the instalments run for the credit of the
  // last Verifica (returns mode: only when slot 2 or 3 pays on credit).
  bool CreditoComParcelas() const { return credito_parcelas_; }
  // The customer's state refusal (situations 2 to 5), or nothing.
  std::optional<QString> VerificaSituacaoCliente(int id_cliente);
  bool ClienteEmAtraso(int id_cliente);
  QString NomeCliente(int id_cliente);

  // The document the payment forms choose when the fiscal menu is hidden, and
  // whether the receipt box is to be ticked.
  TDocumentoFiscal DocumentoPelasFormas(bool nfce_ativa, bool ativa_sat_cartao, bool tem_fiado,
                                        bool& marca_cupom) const;

  // The closed sale's payment lines for the reprint: each with its change added
  // back; the change shown is their sum, the amounts frozen.
  std::vector<TLinhaPagamento> CarregaReimpressao();

  // The PDV sale screen's label once the paid amount is checked.
  QString TextoPagamento() const;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int caixa_;
  TConfigPDVFechamento config_;
  bool devolucao_ = false;
  bool credito_parcelas_ = false;
  QString itens_vistos_;
  std::vector<int> importadas_;
};
