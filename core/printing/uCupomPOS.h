#pragma once
// The non-fiscal receipt of a sale and the pre-bill of a table or tab, written in
// the POS printer's tag language and printed on the profile's POS printer (or shown
// in the text preview). The calling screen fills the data; one layout serves every
// sale type (B counter, P PDV, M table, C tab, D delivery) at 48 and 42 columns.
//
// MontaCupomPOS builds the text and touches nothing else, so the layout is tested
// as text; ImprimeCupomPOS adds the profile, the company row and the printer.
// Every data field (names, addresses, notes, descriptions, the caller's messages)
// goes through the printer's tag-safe helper: a note typed as "</corte_total>"
// prints as those characters.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TServicosMenu;

// The sale (the caller's current row of dsVenda).
struct TCupomVenda {
  QString tipo_venda;  // M, C, D, P, B (compared upper-cased)
  QString nro_venda;
  QString numero_cupom;
  QDateTime data_abertura;
  QDateTime data_atual;  // the current time as the caller computed it
  QString descricao_mesa;
  QString nome_vendedor;
  bool b_taxa_entrega = false;
  QString nome_cliente;
  QString endereco;
  QString observacoes;
  double total_couvert = 0;
  int nro_pessoas = 0;
  double valor_pessoa = 0;
  double total_itens = 0;
  double valor_desconto_itens = 0;
  double desconto = 0;
  double acrescimo = 0;
  double valor_tx = 0;
  double valor_total_venda = 0;
  double nro_itens = 0;
  double valor_troco = 0;
};

// The customer (dsDadosCliente, first row).
struct TCupomCliente {
  QString nome, endereco, endereco_numero, endereco_complemento, endereco_referencia, bairro, cidade_desc,
      telefone1, telefone2, celular1, cpf;
};

// A line (dsVendaItem) with its extras (dsVendaItemOpcional, its detail).
struct TCupomItem {
  QString descricao_item;
  double vlrvenda = 0;
  double qtdevenda = 0;
  double valor_total = 0;
  QStringList opcionais;  // descricao of each extra
};

// A part of a fractional item (dsVendaItemFracionadoRep, ordered by group) with
// its extras (dsVendaItemFracionadoOpcional).
struct TCupomItemFracionado {
  int item_fracionado = 0;
  QString descricao_item;
  double vlrvenda = 0;
  QString qtd_fracao;  // "1/2"
  double valor_total = 0;
  QStringList opcionais;
};

struct TCupomParcela {  // dsParcelasPagamentos
  QString desc_formapag;
  double valor = 0;
};

struct TCupomFiado {  // dsCreceberFiado
  QString documento;
  QDate data_vencimento;
  double valor = 0;
};

struct TDadosCupomPOS {
  TCupomVenda dsVenda;
  std::optional<TCupomCliente> dsDadosCliente;
  std::vector<TCupomItem> dsVendaItem;
  std::vector<TCupomItemFracionado> dsVendaItemFracionadoRep;
  std::vector<TCupomParcela> dsParcelasPagamentos;
  std::vector<TCupomFiado> dsCreceberFiado;
};

// The options of one receipt, as the caller passes them.
struct TOpcoesCupomPOS {
  int variacao_relatorio = 1;  // 1: description first; otherwise quantity first
  QString mensagem_couvert;
  QString mensagem_final;
  QString mensagem_comanda;
  bool suprimir_cabecalho_rodape_cupom = false;
  QString entregador_delivery;
  QString impressora = QStringLiteral("CAIXA");  // the profile name
  int numero_vias = 1;
  bool Pre_Fechamento = false;
  bool pre_visualizar_relatorio = false;
};

// The company block (the main window's company row).
struct TCupomEmpresa {
  QString emp_003;  // trade name
  QString cep_004;  // street
  QString emp_007;  // number
  QString cep_003;  // neighbourhood
  QString emp_013;  // telephone
  QString celular;
};

// What the receipt says about the station: the operator, the credit line and the
// program's version.
struct TCupomSistema {
  QString usuario;
  QString info_dev_sistema2;
  QString versao;
  bool usa_touch = false;  // the counter runs in touch mode: the charges line shows the fee
};

// The receipt's text at `colunas` (42 or 48); empty for any other width.
QString MontaCupomPOS(const TDadosCupomPOS& dados, const TOpcoesCupomPOS& opcoes, const TCupomEmpresa& empresa,
                      const TCupomSistema& sistema, int colunas);

// The line width a receipt takes from its profile: "COLUNAS", 48 when the file or
// the key is missing.
int ColunasCupomPOS(const QString& impressora);

// The text preview of a receipt (text, profile name). The preview window sets it;
// while none is set, a preview asked for is told to be unavailable.
using TVisualizaTextoPOS = std::function<void(const QString& texto, const QString& impressora)>;
TVisualizaTextoPOS DefineVisualizacaoTextoPOS(TVisualizaTextoPOS visualizador);

// Builds the receipt and previews or prints it: the company row of the session's
// company, the profile's width, then the preview, or the printer configured from
// the profile (ConfiguraImpressoraPOS) printing `numero_vias` copies. A profile
// whose width is neither 42 nor 48 is reported and nothing is printed; a print
// error of the printer reaches the caller. True when it printed (or previewed);
// false when it reported why it did not.
bool ImprimeCupomPOS(TServicosMenu& servicos, const TDadosCupomPOS& dados, const TOpcoesCupomPOS& opcoes,
                     bool usa_touch = false);
