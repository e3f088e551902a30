#pragma once
// The rules of the touch counter sale screen, apart from its widgets: the same
// counter sale as the keyboard screen (TRegrasVendaBalcao), rung up from
// category and product tiles, with a note and an optionals buffer for the next
// line (the optionals are part of its total), a weight typed by hand where the
// station has no scale, a cancel button on every line (a fractional composition
// goes whole), the table closing window, and the on-screen keypads.

#include <QVariant>
#include <functional>

#include "uRegrasDialogosTouch.h"
#include "uRegrasVendaBalcao.h"

// A category tile.
struct TCategoriaTouch {
  int id_categoria = 0;
  QString descricao;
  bool b_exibir_icone = false;
  QString arquivo_img;
  int produtos = 0;  // its active products
};

// A quantity or price text after one key of the numeric keypad: the new text
// and caret. `inicio`/`tamanho` are the selection (tamanho 0: none, `inicio`
// the caret). A digit replaces the selection or is inserted at the caret; the
// comma leaves the text and, when the caret is before the text's comma, moves
// the caret past it to the decimals. Nothing for a key that changes nothing.
struct TTeclaNumerica {
  QString texto;
  int cursor = 0;
};
std::optional<TTeclaNumerica> AplicaTeclaNumerica(const QString& texto, int inicio, int tamanho, QChar tecla);

// The tile `atual` after a paging button: `passo` rows on (negative: back),
// kept inside the list of `total`.
int PaginaTiles(int atual, int total, int passo);

// The brand credit texts the screen writes into the session for the main
// window's caption (a brand code), nothing for another caption.
struct TTextosMarcaTouch {
  QString info1, info2, site;
  QString caption;  // empty: the screen keeps its own
};
std::optional<TTextosMarcaTouch> TextosMarcaTouch(const QString& caption_janela);

class TRegrasVendaBalcaoTouch : public TRegrasVendaBalcao {
 public:
  TRegrasVendaBalcaoTouch(QSqlDatabase conexao, TServicosMenu& servicos,
                          std::optional<TConfigVendaBalcao> config = std::nullopt);

  // Loaded once (with CKBALCAOMODOTOUCH), the category with most products first.
  std::vector<TCategoriaTouch> Categorias;
  // The product tiles: a category's, or the product of a typed code.
  std::vector<TProdutoBalcao> Produtos;
  int ProdutoAtual = -1;
  // The next line's note and optionals.
  QString observacao_item;
  std::vector<TOpcionalVenda> cdsOpcionais;
  // The weight dialog of a weighed product where the station has no scale: the
  // net weight, false when cancelled.
  std::function<bool(int id_material, double& quantidade)> PesoManual;

  void CarregaCategorias();
  void CarregaCategoria(int id_categoria);
  void CarregaCodigo(const QString& cod_ref);
  void FechaProdutos();

  // A product tile touched: it becomes the pending line (a sale is opened when
  // none is). `inserir_diretamente` when it is to be inserted at once (a weight
  // typed by hand). False when nothing is pending.
  bool TocaProduto(int indice, bool& inserir_diretamente);
  double TotalOpcionais() const;
  // The pending line's total: quantity x (price + optionals).
  double TotalLinhaPendente() const;
  // The insert button.
  bool Insere(TCampoBalcao& foco) { return InsereItemPendente(observacao_item, foco); }
  // The cancel button of a line: asks, the supervisor when the station wants it,
  // and cancels the line or its whole composition. True when cancelled.
  bool CancelaLinha(int nro_item);
  // "Fechar Venda": refuses a sale without lines.
  bool FecharVendaTouch();
  // Ctrl+S: the CF-e of the last sale this station closed.
  void EmiteCFeUltimaVenda();

 protected:
  bool AbreBusca(const QString& codigo, bool ler) override;
  double QuantidadeInicial() const override { return 0; }
  TCampoBalcao FocoAposBusca() const override;
  void CompletaLinha(TNovaLinhaVenda& linha) const override;
  void AposInsercao() override;
  QString JustificativaCancelamento() const override;
  bool NovaVendaAposCancelamento() const override { return true; }

 private:
  void CarregaProdutos(const QString& condicao, const QVariant& valor);
};
