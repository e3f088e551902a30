#pragma once
// "Venda": the window in which a delivery order is typed or changed: the
// customer and the delivery fee, the lines, the schedule, and the confirmation
// that hands the order to the delivery closing for its payment plan. A thin form
// over TRegrasDeliveryDetalheVenda, which holds the rules and the SQL.
//
//   auto frm = TfrmControleDeliveryDetalheVenda::Cria(this, 0, id_cliente, "D", false);
//   if (frm) ExecutaModal(*frm);          // a new order for the customer
//
// To alter or view an order the caller runs btEditarClick() before showing it.

#include <QDialog>
#include <memory>

#include "uRegrasDeliveryDetalheVenda.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TServicosMenu;

class TfrmControleDeliveryDetalheVenda : public QDialog {
  Q_OBJECT

 public:
  // Without an open cash register: "Não existe caixa aberto para o usuário ...!"
  // and nothing. `tipo_venda` empty means a counter sale ('B') with both type
  // combos editable. `config` replaces the station's settings (tests).
  static std::unique_ptr<TfrmControleDeliveryDetalheVenda> Cria(
      QWidget* Sender, int id_venda, int id_cliente, const QString& tipo_venda, bool visualizar_somente,
      std::optional<TConfigDetalheVendaDelivery> config = std::nullopt);
  ~TfrmControleDeliveryDetalheVenda() override;

  int id_venda;
  int id_cliente;
  TRegrasDeliveryDetalheVenda regras;

  QTabWidget* pcPrincipal;
  QWidget* tsDelivery;
  QWidget* tsAgendamento;
  QLineEdit* edCodigo;
  QLineEdit* edCliente;
  QPushButton* btBuscaCliente;
  QLabel* lbNomeCliente;
  QComboBox* cbTipoVenda;
  QComboBox* cbVendaOrcamento;
  QLineEdit* edData;
  QLineEdit* edEndereco;
  QLineEdit* edNumero;
  QLineEdit* edBairro;
  QLineEdit* edCEP;
  QLineEdit* edCidade;
  QLineEdit* edComplemento;
  QLineEdit* edReferencia;
  QLineEdit* edTaxaEntrega;
  QLineEdit* edStatus;
  QLineEdit* edObservacoes;
  QLineEdit* edNroVenda;
  QLineEdit* edDataAgendamento;
  QLineEdit* edHoraAgendamento;
  QLineEdit* edObsAgendamento;
  QLabel* lbCompras;
  QLabel* lbTotalItens;
  QLabel* lbPontos;
  QPushButton* btEditarCliente;
  QCheckBox* ckRetiradaBalcao;
  QLineEdit* edProduto;
  QPushButton* btBuscaProduto;
  QLabel* lbDescricaoProduto;
  QLineEdit* edQtde;
  QLineEdit* edValor;
  QLineEdit* edTotalItem;
  QLineEdit* edObsItem;
  QPushButton* btInserir;
  QLabel* lbSubtotal;
  QLabel* lbTaxa;
  QLabel* lbDesconto;
  QLabel* lbTotal;
  QLabel* lbDescontoVenda;
  QTableWidget* gdItens;
  QPushButton* btCancelar;
  QPushButton* btConfirmar;
  QPushButton* btExcluir;
  QPushButton* btEditar;
  QPushButton* btNovo;
  QPushButton* btAgendar;
  QPushButton* btVendasAnteriores;

  // The buttons and keys.
  void btNovoClick();
  void btEditarClick();
  void btExcluirClick();
  // True when the entry was confirmed and the window closes.
  bool btConfirmarClick();
  void btCancelarClick();
  void btAgendarClick();
  void btBuscaClienteClick();
  void btEditarClienteClick();
  void btVendasAnterioresClick();
  void btBuscaProdutoClick();
  void btInserirClick();
  void btExcluirItemClick(int nro_item);
  void FracionadoClick();
  void edClienteExit();
  void edProdutoExit();
  void edQtdeExit();
  void edValorExit();
  void edTaxaEntregaExit();
  void ckRetiradaBalcaoClick();
  void FormShow();
  // Closing (Esc, the window's close): an unsaved entry asks first.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  TfrmControleDeliveryDetalheVenda(QWidget* Sender, int id_venda, int id_cliente, const QString& tipo_venda,
                                   bool visualizar_somente, TConfigDetalheVendaDelivery config);
  void Mostra();
  void MostraProduto();
  void LimpaEntrada();
  void LeCamposPedido();
  // The closing question: true when the window may close.
  bool PodeFechar();
  double Numero(QLineEdit* e) const;

  bool mostrando_ = false;
  bool mostrado_ = false;
  bool fechando_ = false;
  QString codigo_lido_;  // the code of the open look-up, so leaving twice reads once
};
