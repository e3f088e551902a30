#pragma once
// The rules of the delivery closing ("Delivery - Fechamento"), apart from any
// widget. The window serves two moments of a delivery order:
// - the payment plan, when the order is saved in the editor: how the customer
//   will pay, kept as the order's planned payments (venda_pag_antecipado), the
//   order's discount, total and tax number, and its unprinted lines sent to
//   production; nothing is closed;
// - the final closing, when the courier is back: the stored plan is loaded, the
//   card lines charged, and the sale closed through the closing commit
//   (TEncerramentoVenda) with its closing, cash-register, receivable, stock and
//   fiscal rows.
// This class holds the sale's summary, the payment lines and their merging,
// the totals, the refusals of the confirmation and the writes of the plan.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

#include "uEncerramentoVenda.h"
#include "uRegrasFechamentoMesa.h"

// The station and company settings the window reads when it opens.
struct TConfigFechamentoDelivery {
  QString sMensagemCupom;              // EDMENSAGEMCUPOMDELIVERY
  QString sImpressoraCupom;            // CAMIMPDELIVERY
  int iModoImpressao = 0;              // CXMODOIMPDELIVERY: 1 POS text, other the template
  bool bImprimirCupom = false;         // PRE_FECHAMENTODELIVERYCKIMPCUPOM
  bool bTaxaAdicional = false;         // TAXAADICIONAL
  bool bImprimirCupomFechamento = false;  // CKIMPRIMIRCUPOMFECHAMENTODELIVERY
  bool bUtilizaGaveta = false;         // CKUTILIZAGAVETA
  bool bCederTrocoEntregador = false;  // CKCEDERTROCOENTREGADORDELIVERY
  bool bSuprimirCabecalhoRodape = false;  // CKSUPRIMIRCABECALHORODAPEDELIVERY
  bool bNaoImprimirCozinha = false;    // CKNAOIMPRIMIRCOZINHADELIVERY
  bool bCaixinhaEntregador = false;    // CKCAIXINHAENTREGADOR
  bool bOcultarMenuFiscal = false;     // ckOcultar_menu_fiscal
  bool bAtivarNFCe = false;            // CKATIVARNFCE
  bool b_utiliza_controle_cliente = false;  // empresas
};
TConfigFechamentoDelivery LeConfigFechamentoDelivery(QSqlDatabase conexao, int id_empresa);

// The sale as the window holds it (cdsVenda).
struct TVendaDelivery {
  int id_venda = 0;
  int nro_venda = 0;
  double valor_venda = 0;  // the items' total
  double valor_tx = 0;     // the delivery fee
  QDateTime data_abertura;
  double desconto = 0;
  double desconto_percent = 0;
  QString cpf_cliente;
  int id_caixa = 0;
  QString observacoes;
  QString nome_cliente, telefone1, telefone2, celular1, endereco, endereco_numero, endereco_complemento, bairro,
      cidade, referencia;
  QString nome_entregador;
  bool b_taxa_entrega = true;
  double valor_desconto_itens = 0;
  int nro_itens = 0;
  int id_cliente = 0;
  int numero_cupom = 0;
  QString tipo_venda;
  double total_itens = 0;
  double caixinha_entregador = 0;
  // calculated
  double valor_total_venda = 0;
  double total_pago = 0;
  double valor_restante = 0;
  double valor_troco = 0;
};

class TRegrasDeliveryFechamento {
 public:
  TRegrasDeliveryFechamento(QSqlDatabase conexao, int id_empresa, int id_caixa, TConfigFechamentoDelivery config);

  // Loads the sale (with at least one active line, in the open register), the
  // payment forms of the buttons and the stored plan; false when the sale
  // cannot be read.
  bool Carrega(int id_venda);

  TVendaDelivery venda;
  std::vector<TLinhaPagamento> linhas;
  std::vector<TFormaBotao> formas;
  const TConfigFechamentoDelivery& config() const { return config_; }

  void CalculaTotais();
  // A payment from "Dinheiro", "Cheque" or "Fiado": cash adds to the plan's cash
  // line of its form, credit to any line of its form, anything else is a line of
  // its own. The refusal when nothing was added.
  std::optional<QString> InsereParcela(int id_formapgto, const QString& desc, double valor,
                                       const QString& autorizacao, bool dinheiro, bool fiado,
                                       bool antecipado = false);
  // A card-brand or "Outra" item: the authorisation and acquirer checks of forms
  // integrated by authorisation, then the line.
  std::optional<QString> InserePorMenu(int id_formapgto, const QString& prefixo, const QString& caption,
                                       double valor, const QString& autorizacao);
  void Remove(size_t linha);

  // The amount checks of the confirmation.
  std::optional<QString> VerificaPagamento();
  // The credit total and its account (the last credit line's).
  double TotalFiado(int& id_conta) const;
  std::optional<QString> VerificaSituacaoCliente(int id_cliente);
  bool ClienteEmAtraso(int id_cliente);
  // The document the payment forms choose when the fiscal menu is hidden.
  TDocumentoFiscal DocumentoPelasFormas();

  // The payment plan, in one transaction: the sale's discount, total, tax number
  // and courier tip, the plan replaced by the lines, and (unless the station
  // says not to) the unprinted lines marked for production printing.
  void GravaPlano();
  // What the closing commit takes for the final closing. The plan's lines were
  // never paid into a register: they are closed as ordinary payments.
  TDadosEncerramento DadosEncerramento() const;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int caixa_;
  TConfigFechamentoDelivery config_;
  QString itens_vistos_;
};
