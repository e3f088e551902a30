#pragma once
// The rules of the table and tab closing window, apart from any widget: the
// sale's summary and advance payments, the service fee, couvert, discount and
// per-person amounts, the payment lines (merging, refusals, removal), the
// remaining amount and the change, and the checks of the confirmation up to
// the data the closing commit (TEncerramentoVenda) takes.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

#include "uEncerramentoVenda.h"

// The station and company settings the window reads when it opens, per sale
// kind (the form fills them; tests set them directly).
struct TConfigFechamentoMesa {
  bool b_taxa_adicional = false;
  double vl_Ad = 0;  // service-fee rate as a fraction
  bool b_couvert = false;
  double valor_couvert_masc = 0;
  double valor_couvert_fem = 0;
  QString sMensagemTxServico;
  QString sMensagemCouvert;
  bool b_aguarda_liberacao = false;
  bool cede_troco_garcom = false;  // the change may be left to a waiter
  bool imprime_varias_vias_cupom = false;
  bool emite_fiscal = false;
  bool permite_desconto_balcao = true;  // the counter's discount edits
  bool utiliza_painel_senha = false;
  bool agrupa_itens_cupom = false;  // equal lines merged on the receipt
  bool b_utiliza_controle_cliente = false;
  bool b_permite_troco_todas_formas = false;
};

// Reads the settings of a sale kind ('M', 'C', anything else the counter) and
// the company flags.
TConfigFechamentoMesa LeConfigFechamentoMesa(QSqlDatabase conexao, int id_empresa, const QString& tipo_venda);
// The closing window's title for a sale kind: a tab's closing is not a table's.
QString TituloFechamentoMesa(const QString& tipo_venda);

// A payment form as the payment buttons offer it.
struct TFormaBotao {
  int for_001 = 0;
  QString for_002;
  bool credito = false, debito = false, cheque = false, dinheiro = false, fiado = false;
  QString bandeira;
};

struct TResumoMesa {
  int id_mesa = 0;
  int id_venda = 0;
  int nro_venda = 0;
  QString tipo_venda;
  int nro_mesa = 0;
  QString descricao_mesa;
  QString nro_nome_mesa;
  QDateTime data_abertura;
  double valor_venda = 0;
  double valor_tx = 0;
  double desconto = 0;
  double desconto_percent = 0;
  double total_pago = 0;
  double total_pago_antecipado = 0;
  double valor_restante = 0;
  double valor_troco = 0;
  double couvert_m = 0, couvert_f = 0;
  int nro_couvert_m = 0, nro_couvert_f = 0, nro_pessoas = 0;
  QString cpf_cliente;
  QString nome_cliente;
  int cli_001 = 0;
  QString obs_mesa;
  double valor_desconto_itens = 0;
  int nro_itens = 0;
  int numero_cupom = 0;
  double total_itens = 0;
  bool tx_servico = false;
  // calculated
  double valor_total_venda = 0;
  double valor_pessoa = 0;
  double valor_pessoa_total = 0;
  double total_couvert = 0;
};

class TRegrasFechamentoMesa {
 public:
  TRegrasFechamentoMesa(QSqlDatabase conexao, int id_empresa, int id_caixa, TConfigFechamentoMesa config);

  // Loads the sale (with at least one active item), the payment forms and the
  // advance payments; false when the sale has nothing to close.
  bool Carrega(int id_venda);

  TResumoMesa resumo;
  std::vector<TLinhaPagamento> linhas;
  std::vector<TFormaBotao> formas;
  const TConfigFechamentoMesa& config() const { return config_; }

  // "Não cobrar taxa do garçom": the fee is taken on the sale less the discount
  // as it stands now (a later discount leaves it).
  void DefineIgnoraTaxa(bool ignora);
  bool IgnoraTaxa() const { return ignora_taxa_; }
  void Recalcula();
  void CalculaValorPago();
  // 1: from desconto_percent; 2: desconto_percent from desconto.
  void AplicaDesconto(int tipo);

  // Posts a payment (the form's flags come from the register). The refusal text
  // when nothing was added.
  std::optional<QString> InsereParcela(int id_formapgto, const QString& desc, double valor,
                                       const QString& autorizacao, bool dinheiro, bool antecipado,
                                       bool fiado);
  // A card or other form picked from a menu: the authorisation and acquirer
  // checks of card forms that need an authorisation, then the line.
  std::optional<QString> InserePorMenu(int id_formapgto, const QString& prefixo, const QString& caption,
                                       double valor, const QString& autorizacao);
  std::optional<QString> PodeRemover(size_t linha) const;
  void Remove(size_t linha);

  // The checks of the confirmation before the customer and cards: the paid
  // amount and the change line. Fills `dados` with the amounts, lines and change.
  std::optional<QString> VerificaPagamento(TDadosEncerramento& dados);
  // The credit total and its account (the last credit line's); 0 when none.
  double TotalFiado(int& id_conta) const;
  // The customer's state refusal (situations 2 to 5), or nothing.
  std::optional<QString> VerificaSituacaoCliente(int id_cliente);
  bool ClienteEmAtraso(int id_cliente);
  // The document the payment forms choose when the fiscal menu is hidden.
  TDocumentoFiscal DocumentoPelasFormas(bool nfce_ativa);
  QString NomeCliente(int id_cliente);

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int caixa_;
  TConfigFechamentoMesa config_;
  bool ignora_taxa_ = true;
  QString itens_vistos_;
};

// The number of copies typed in the copies question: 1 to 3, else 0.
int ViasInformadas(const QString& texto);
