#pragma once
// "Venda Balcão": the keyboard-and-barcode counter sale screen. The cashier
// types or scans codes (a quantity, "*" and a code; a scale label), weighed
// products come from the station's scale, and the sale is held, resumed,
// cancelled or handed to the counter closing. Its rules live in
// TRegrasVendaBalcao (uRegrasVendaBalcao.h); the form forwards to them.

#include <QDialog>
#include <memory>

#include "uRegrasVendaBalcao.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TServicosMenu;

// The texts a typed quantity and price show.
QString TextoQuantidadeBalcao(double quantidade);
QString TextoValorBalcao(double valor);

class TfrmVendaBalcao : public QDialog {
  Q_OBJECT

 public:
  // Refused (no access right, no open register): the message is shown and the
  // creation aborts.
  TfrmVendaBalcao(QWidget* sender, TServicosMenu& servicos);
  ~TfrmVendaBalcao() override;

  std::unique_ptr<TRegrasVendaBalcao> Regras;

  QLabel* lbProduto;
  QLineEdit* edCodigo;
  QLineEdit* edQuantidade;
  QLineEdit* edValorUnitario;
  QLabel* lbValorTotalItem;
  QLineEdit* edObservacao;
  QTreeWidget* gdItens;
  QLabel* lbTotalVenda;
  QLabel* lbPainelSenha;
  QLabel* lbCliente;
  QLabel* lbSituacao;

  QAction* acAberturaVenda;
  QAction* acPesquisarItem;
  QAction* acCancelaItem;
  QAction* acAbreBuscaCliente;
  QAction* acFecharVenda;
  QAction* acConsultarProduto;
  QAction* acCancelarVenda;
  QAction* acInsereProdutoFracionado;
  QAction* acObservacaoItem;
  QAction* acOpcionaisItem;
  QAction* acDescontoitem;
  QAction* acAbreGaveta;
  QAction* acPdv;
  QAction* acMenu;
  QAction* acDelivery;
  QAction* acSair;

  // Leaving the code field (enters the product).
  void edCodigoExit();
  // Enter in the note field (inserts the pending line).
  void InsereItem();
  void ValidaAcoesVenda();
  void MostraVenda();
  void PesquisaProduto(bool inserir);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void MostraProduto();
  void Foca(TCampoBalcao campo);
  void LimpaEntrada();
  void Executa(const std::function<void()>& acao);
  bool processando_ = false;
};
