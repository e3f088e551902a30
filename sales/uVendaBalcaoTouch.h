#pragma once
// "Venda Balcão Touch": the counter sale of the touch stations, opened
// maximised. Category tiles load product tiles; touching a product makes it the
// pending line, the keypads type its quantity and price, "Observação" and
// "Opcionais" fill the next line's note and optionals, and every line of the
// list has its cancel button. Its rules live in TRegrasVendaBalcaoTouch
// (uRegrasVendaBalcaoTouch.h); the form forwards to them.

#include <QDialog>
#include <memory>
#include <vector>

#include "uRegrasVendaBalcaoTouch.h"

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TServicosMenu;
class TTecladoTouch;

class TfrmVendaBalcaoTouch : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColunasProdutos = 4;
  static constexpr int kLinhasProdutos = 7;

  TfrmVendaBalcaoTouch(QWidget* sender, TServicosMenu& servicos);
  ~TfrmVendaBalcaoTouch() override;

  std::unique_ptr<TRegrasVendaBalcaoTouch> Regras;

  QFrame* pnCodigo;
  QLineEdit* edCodigo;
  QScrollArea* sbCategorias;
  std::vector<QToolButton*> TilesCategorias;
  QPushButton* btCategoriaAnterior;
  QPushButton* btCategoriaProxima;
  QScrollArea* sbProdutos;
  std::vector<QToolButton*> TilesProdutos;
  QPushButton* btProdutoAnterior;
  QPushButton* btProdutoProximo;
  QLabel* lbProdutosLocalizados;
  QLabel* lbProduto;
  QLineEdit* edQuantidade;
  QLineEdit* edValorUnitario;
  QLabel* lbValorTotalItem;
  QPushButton* btInserir;  // "Gravar Produto"
  QPushButton* btObservacao;
  QPushButton* btOpcionais;
  QLabel* lbObservacao;
  QTreeWidget* gdItens;
  QLabel* lbPainelSenha;
  QLabel* lbTotalVenda;
  QLabel* lbCliente;
  TTecladoTouch* kbTeclado;
  QWidget* pnTeclado;  // the letter keyboard with its extra keys
  QToolButton* btLimparTeclado;
  QWidget* pnTecladoNumerico;
  QToolButton* btLimparNumerico;
  QPushButton* btFecharVenda;
  QPushButton* btCancelarVenda;
  QPushButton* btSalvarVenda;
  QPushButton* btInserirCliente;
  QPushButton* btBuscarVenda;
  QPushButton* btSair;
  QAction* acOpcionaisItens;
  QAction* acAbreGaveta;
  QAction* acFiscal;

  int CategoriaAtual = -1;

  void TocaCategoria(int indice);
  void TocaProduto(int indice);
  void InsereItem();
  void edCodigoExit();
  // A key of the numeric keypad ("0" ... "9", ",").
  void PressionaTeclaQuantidadeValor(const QString& tecla);
  // "LIMPAR" of either keyboard.
  void Limpa();
  void MoveCategorias(int sentido);
  void MoveProdutos(int sentido);
  void Observacao();
  void Opcionais();
  void CancelaLinha(int nro_item);
  void MostraVenda();
  void MostraProdutos();
  // The step of the paging buttons: 9 rows, 12 when the letter keyboard is hidden.
  int PassoPaginacao() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void MontaCategorias();
  void MostraProduto();
  void Foca(TCampoBalcao campo);
  void Executa(const std::function<void()>& acao);
  bool Sai();
  bool processando_ = false;
};
