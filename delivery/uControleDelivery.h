#pragma once
// The delivery desk: its left side finds the customer of a phone call (by
// phone, by name, or by the number the caller-ID line reports) and starts the
// order; its right side lists the open delivery orders in three tabs (in
// process, in transit, scheduled), coloured by their wait, with the order
// actions: alter, view, dispatch to a courier, finish, cancel and reprint. The
// rules and SQL live in uRegrasControleDelivery.h.
//
//   auto frm = TfrmControleDelivery::Cria(this, servicos);   // nothing when refused
//   if (frm) ExecutaModal(*frm);

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "uRegrasControleDelivery.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class TIdentificadorChamada;
class TIFoodMonitor;
class TServicosMenu;
struct TContaEmail;

class TfrmControleDelivery : public QDialog {
  Q_OBJECT

 public:
  // Refuses (message, nothing) a user without b_acesso_venda_delivery or a
  // session without an open cash register.
  static std::unique_ptr<TfrmControleDelivery> Cria(QWidget* Sender, TServicosMenu& servicos);
  ~TfrmControleDelivery() override;

  // State of the desk.
  bool bUtilizaIDChamada = false;
  bool bIgnoraDDDIDchamada = false;
  QString telefone_itentificado;
  bool bTelefoneIdentificado = false;
  bool b_exige_envio_email = false;
  bool bUtilizaIFood = false;
  bool bEnviouEvento = false;

  std::unique_ptr<TIdentificadorChamada> IdChamada;
  std::unique_ptr<TIFoodMonitor> IFood;
  std::vector<TClienteMonitor> clientes;
  std::vector<TPedidoMonitor> pedidos;
  std::vector<size_t> visiveis;  // the rows of the current tab, into pedidos
  int aba = 0;                   // 0 in process, 1 in transit, 2 scheduled

  // Left side.
  QPushButton* btNovoCliente;
  QPushButton* btEditarCliente;
  QPushButton* btConsultarFrete;
  QLineEdit* edTelefone;
  QLineEdit* edNome;
  QTableWidget* grdClientes;
  QLabel* lbEndereco;
  QLabel* lbBairro;
  QLabel* lbNumero;
  QLabel* lbCidade;
  QLabel* lbCEP;
  QLabel* lbComplemento;
  QLabel* lbTelefone;
  QLabel* lbTelefone2;
  QLabel* lbCelular;
  QLabel* lbCredito;
  QGroupBox* gbIdentificadorChamada;
  QLabel* lbIdentificadorChamada;
  // Right side.
  std::array<QRadioButton*, 3> rbAbas;
  QLineEdit* edBuscaCliente;
  QTableWidget* grdPedidos;
  QPushButton* btReimprimir;
  QPushButton* btConfirmarSaida;
  QPushButton* btAlterar;
  QPushButton* btVisualizar;
  QPushButton* btCancelarDelivery;
  QPushButton* btFinalizar;
  QPushButton* btSair;
  QPushButton* btConsultarIFood;
  QTimer* tmAtualiza;    // 30 s: the order list again
  QTimer* tmIdChamada;   // reads the caller-ID line

  // The account the order e-mails go through (the session's); tests point it at
  // their server.
  std::function<TContaEmail()> ContaEmail;

  void CriaVendaDelivery(int id_cliente);
  void BuscaCLiente(QChar tipo, const QString& filtro);
  // The caller-ID line's tick and what one reading means.
  void ComPortRxChar();
  void RecebeChamada(const QString& recebido);
  // The orders again, keeping the tab and the text filter; the tab captions.
  void AtualizaPedidos();
  void SelecionaAba(int indice);
  void edBuscaClienteEnter();
  const TPedidoMonitor* PedidoAtual() const;
  // Makes the order `id_venda` current in the grid; false when it is not listed.
  bool SelecionaPedido(int id_venda);
  const TClienteMonitor* ClienteAtual() const;

  void btNovoClienteClick();
  void btEditarClienteClick();
  void btConsultarFreteClick();
  void btConfirmarSaidaClick();
  void btFinalizarClick();
  void btCancelarDeliveryClick();
  void btReimprimirClick();
  void btAlterarClick();
  void btVisualizarClick();
  void btConsultarIFoodClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TfrmControleDelivery(QWidget* Sender, TServicosMenu& servicos);
  void IniciaIdentificadorChamada();
  void MostraClientes();
  void MostraCliente();
  void MostraPedidos();
  void AbreEditor(bool visualizar);
  void AvisaIFood(const TPedidoMonitor& p, bool despacho);
  void EnviaEmailPedido(const TPedidoMonitor& p, bool entregue);

  TServicosMenu& servicos_;
};
