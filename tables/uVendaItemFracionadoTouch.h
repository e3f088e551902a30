#pragma once
// The touch fractional composer: one item made of two to four fractions of
// different products (a pizza of several flavours), picked by category tiles or
// by code, with one size for the whole composition and its extras. The parts are
// priced by TRegrasItemFracionado; the composer writes nothing, its caller adds
// one order line per part.
#include <QDialog>
#include <QSqlDatabase>
#include <optional>
#include <vector>

#include "uRegrasItemFracionado.h"
#include "uVendaTouchInsercao.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TTecladoTouch;

class TRegrasVendaItemFracionadoTouch {
 public:
  TRegrasVendaItemFracionadoTouch(QSqlDatabase conexao, bool b_item_maior_valor, bool b_70pc_categoria_diferente,
                                  const QString& tipo_venda);

  QSqlDatabase Conexao;
  TSeletoresTouch Seletores;
  TRegrasItemFracionado Composicao;  // cdsItens, the size, the pricing rules
  QString tipo_venda;
  bool bUtilizaSelecaoPrecos = false, bTrabalharTipoOpcionais = false;

  std::vector<TCategoriaTouch> qrCategoria;
  std::vector<TProdutoTouch> qrBuscaItem;
  std::optional<TProdutoTouch> Produto;
  std::vector<TOpcionalTouch> cdsOpcional;
  int filtro_tipo = -1;
  QString observacao;

  // A category lists its products and takes the first at once.
  void SelecionaCategoria(int id_categoria);
  // "Buscar": false (after the message) when no product has the code.
  bool Buscar(const QString& codigo);
  // The product step; false when it stopped (no size chosen, price refused).
  bool SelecionaProduto(int indice);
  // "Adicionar Produto": true when the part was appended.
  bool Adicionar();
  void Remove(int indice) { Composicao.Remove(indice); }
  void ToggleOpcional(int indice);
  double SomaOpcionais() const;
  double ValorTotalItem() const { return Composicao.ValorItem() + SomaOpcionais(); }
  bool Confirma() const;
};

class TfrmVendaItemFracionadoTouch : public QDialog {
  Q_OBJECT

 public:
  TfrmVendaItemFracionadoTouch(QWidget* owner, bool b_item_maior_valor, bool b_70pc_categoria_diferente,
                               const QString& tipo_venda);

  TRegrasVendaItemFracionadoTouch Regras;
  int Tag = 0;

  std::vector<QPushButton*> btCategorias;
  QPushButton* btCategoriaAnterior;
  QPushButton* btCategoriaProxima;
  std::vector<QPushButton*> btProdutos;
  std::vector<QPushButton*> btOpcionais;
  std::vector<QPushButton*> btTiposOpcional;
  QLineEdit* edCodigo;
  QPushButton* btBuscar;
  QPushButton* btLimpar;
  QPushButton* btAdicionarProduto;
  QLabel* lbProduto;
  QLineEdit* edObservacao;
  QTableWidget* grItens;
  QLabel* lbValorTotal;
  QLabel* lbComplementos;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;
  TTecladoTouch* Teclado;

  void CategoriaClick(int indice);
  void ProdutoClick(int indice);
  void OpcionalClick(int indice);
  void btBuscarClick();
  void btAdicionarProdutoClick();
  void RemoveClick(int linha);
  void btConfirmarClick();
  void btCancelarClick();
  void AtualizaTela();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  int pagina_categoria_ = 0;
};
