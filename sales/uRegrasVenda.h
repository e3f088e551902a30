#pragma once
// The sale-building rules of the counter-type sale screens (keyboard and touch
// counter, and the PDV that follows them): the sale row of a station, its number,
// the station's unfinished sale, one sale line with its promotion and extras,
// the total, hold and resume, the removal of a sale that never got a line, the
// production flags of a closed sale, the cancellation of a line (a fractional
// composition goes whole), the line list, and the reading of a typed entry (a
// quantity with "*", a scale label) and of a scale's weight codes.
//
// Every value reaches SQL as a bound parameter; sale ids and sale numbers come
// from the counters (uNumerador.h), so two stations opening sales at the same
// moment never share one.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// The sale row as a sale screen reads it.
struct TVendaBalcao {
  int id_venda = 0;
  int nro_venda = 0;  // ven_029, shown as "Painel de senha:"
  QString tipo_venda;
  int situacao = 0;
  QString situacao_desc;
  int id_cliente = 0;  // 0: none
  QString cpf_cliente;
  QString nome_cliente;  // the registered customer's name when the sale has none
  int id_vendedor = 0;
  double desconto = 0, acrescimo = 0, total_venda = 0;
  double desconto_percentual = 0;  // of the total, 0 when the total is 0
  QString terminal;
  QDateTime data_abertura;
};

// A line to be written.
struct TNovaLinhaVenda {
  int id_material = 0;
  double quantidade = 0;
  double valor_unit = 0;
  // The value of the line's extras (quantity x their sum): it is part of the line
  // total, and a promotion's percentage counts it.
  double acrescimo = 0;
  QString tamanho;
  bool venda_por_tamanho = false;
  QString observacao;  // cut to 200 characters
  int cod_impressora = 0;
  std::vector<int> opcionais;  // ids of the line's extras
};

// The line as written.
struct TLinhaInserida {
  int nro_item = 0;
  double desconto = 0;
  double valor_total = 0;
};

// One detail row under a line: its note (kind 0) or one of its extras (kind 1).
struct TDetalheLinhaVenda {
  int tipo = 0;
  QString texto;  // "Observações: ..." or "Opcional: ..."
  double valor = 0;
  int tipo_opcional = 0;
};

struct TLinhaVendaBalcao {
  int ordem = 0;  // running row number
  int nro_item = 0;
  int id_material = 0;
  QString descricao;  // with " (" size name ")" when sold by size
  double quantidade = 0, valor_unit = 0, valor_total = 0, desconto = 0;
  int item_fracionado = 0;
  std::vector<TDetalheLinhaVenda> detalhes;
};

// A typed product entry: the code and the quantity it carries.
struct TEntradaProduto {
  QString codigo;
  double quantidade = 1;
  bool valida = true;    // false: the quantity was no number ("Informações inválidas!")
  bool etiqueta = false; // a scale label: inserted at once
  bool asterisco = false;
};

// Reads "quantity*code", a scale label (its length and first digit as the
// station's settings say: the product code after the first digit, then the
// grams, then a check digit) or a plain code. The quantity before "*" is in the
// station's format.
TEntradaProduto LeEntradaProduto(const QString& texto, int largura_codigo_barras, int digito_inicial,
                                 int largura_codigo_produto);

// The detail of a scale reading of 0 or less (the component's codes).
QString DetalhePesoBalanca(double peso);
// The quantity of a positive reading: less the tare when the tare is neither 0
// nor above the weight.
double PesoLiquidoBalanca(double peso, double tara);

class TRegrasVenda {
 public:
  // `tipo_venda` is one letter of ours ("B" counter, "P" PDV).
  TRegrasVenda(QSqlDatabase conexao, int id_empresa, QString tipo_venda);

  const QString& TipoVenda() const { return tipo_venda_; }

  // The station's sale of this kind still being rung up (status 0), one with
  // lines before an empty one, the newest first; 0 when none.
  int VendaInacabada(const QString& terminal) const;
  // The number of a new sale: the newest sale's of this kind plus one, from the
  // kind's counter.
  int NovoNumeroVenda();
  // Inserts a sale row being rung up (status 0) and returns its id.
  int InsereVenda(int id_usuario, int id_caixa, const QString& terminal, int id_vendedor);
  std::optional<TVendaBalcao> LeVenda(int id_venda) const;

  // Writes one line under the sale's lock: the next line number, the promotion
  // of the product for today (its discount and the total that splits into whole
  // cents), and the line's extras. Nothing when the sale is no longer being rung
  // up (closed, held or cancelled by another station meanwhile).
  std::optional<TLinhaInserida> InsereLinha(int id_venda, const TNovaLinhaVenda& linha);
  // The sale's total: its addition plus its lines less its discount, stored.
  double AtualizaTotalVenda(int id_venda);

  // Whether the sale has any line row at all (cancelled ones included).
  bool TemRegistroItem(int id_venda) const;
  // Lines of the list (status not 0, 1, 2 or 3).
  int QuantidadeItens(int id_venda) const;
  std::vector<TLinhaVendaBalcao> Linhas(int id_venda) const;

  // Status 0 -> 21. False when the sale was not being rung up.
  bool ColocaEmEspera(int id_venda);
  // Status 21 -> 0 for this station; false when another station took it first
  // (or it is no longer held).
  bool RetomaVenda(int id_venda, const QString& terminal);
  // Deletes the sale row when it never got a line; true when deleted.
  bool ExcluiVendaSemItens(int id_venda);
  // Flags the sale's lines not yet printed for production printing.
  void MarcaImpressaoProducao(int id_venda);
  // Writes the sale's customer (id 0: none).
  void DefineCliente(int id_venda, int id_cliente, const QString& cpf, const QString& nome);
  // The composition number of a line (0 when it is none).
  int ItemFracionado(int id_venda, int nro_item) const;
  // Cancels the line, or every line of its fractional composition, with the
  // cancelling user and the note. Returns the lines cancelled.
  int CancelaLinha(int id_venda, int nro_item, int id_usuario, const QString& observacao);

 private:
  QSqlDatabase conexao_;
  int empresa_;
  QString tipo_venda_;
};
