#pragma once
// The table and tab map: one tile per taken or reserved table and per open tab,
// the number field where the waiter types a table or tab number to open it and
// launch items, and the actions on the selected tile.
//
// TRegrasControleMesa holds the map's rules without widgets (the typed number,
// the opening, the release, the reopening, the actions each status allows, the
// refresh); TfrmControleMesa is the window that forwards to it.
#include <QColor>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

#include "uControleMesaDados.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class TServicosMenu;
class TGradeMesas;

// What an opening dialog gathered: the people and couvert counts and the
// waiter who opened the sale (0: none).
struct TDadosAberturaVenda {
  int nro_pessoas = 1, nro_couvert_m = 0, nro_couvert_f = 0, id_garcom = 0;
};

// Which actions the selected tile's status allows.
struct TAcoesMesa {
  bool abertura = false, prefechamento = false, fechamento = false, transferencia = false, juntar = false,
       pagamento_parcial = false, reabrir = false, cancelar = false, reservar = false, renomear = false,
       clientes = false, liberar = false;
  bool operator==(const TAcoesMesa&) const = default;
};
// `anteriores` are kept for a status outside the table (and for an empty list
// none is on).
TAcoesMesa AcoesPorStatus(bool lista_vazia, int status, const QString& tipo_venda, bool comanda_bloqueada,
                          const TAcoesMesa& anteriores);

// The tile's colour by status: free, reserved, open, pre-billed, waiting for
// cleaning.
QColor CorStatusMesa(int status);

class TRegrasControleMesa {
 public:
  TRegrasControleMesa(QSqlDatabase conexao, TServicosMenu& servicos, const QString& tipo);

  QSqlDatabase Conexao;
  TServicosMenu& Servicos;
  QString Titulo;  // the caption of the boxes that use the window's title

  // Form state.
  QString tipo_filtro;         // "M" or "C"
  int vendaSelecionada = 0;
  QString tipoVendaSelecionada;
  int nroMesaSelecionada = 0;
  bool bExigeGarconLancarItem = false;
  int id_garcom_selecionado = 0;
  bool acesso_mesa_usuario = false, acesso_comanda_usuario = false;
  bool bReabrirUsuario = false;  // the user's b_reabrir_mesa_comanda

  // The settings of the map, read once.
  bool bExigeGarconLancarItemMesa = false, bExigeGarconLancarItemComanda = false;
  bool bExigeSenhaReaberturaMesa = false, bExigeSenhaReaberturaComanda = false;
  bool bTaxaAdicionalMesa = false, bTaxaAdicionalComanda = false;
  bool bExigirnomeabrirmesa = false;

  // The occupancy of every tile (both kinds) and the tiles of the current mode.
  std::vector<TOcupacaoMesa> Ocupacao;
  std::vector<const TOcupacaoMesa*> Tiles() const;
  const TOcupacaoMesa* Selecionada() const;
  int indiceSelecionado = -1;  // into Tiles()
  TAcoesMesa Acoes;

  // Re-reads the occupancy (one statement) and selects the tile of the
  // remembered number and type again.
  void Atualiza();
  // Selects a tile of the current mode (-1: none) and recomputes the actions.
  void Seleciona(int indice);
  void SelecionaNumero(int numero, const QString& tipo);
  void RecalculaAcoes();
  bool ComandaBloqueada(int numero) const;

  // The typed number (leaving the number field, double-clicking a tile): true
  // when the launch window is to open on the number and type.
  bool NumeroDigitado(const QString& texto, const QString& tipo);

  // The opening of a table ("M", id_mesa) or tab ("C", comanda) at the tile's
  // status. False when the user declined; true otherwise, also when another
  // station holds the sale (the message is shown and the list refreshed).
  bool AberturaDeMesa(const QString& tipo_venda, int comanda, int id_mesa, int status);
  // The two halves of the opening: whether a taken sale already exists, and the
  // insert itself, which the database's one-open-sale index still refuses when
  // another station inserted in between (the same message, no second sale).
  // InsereVenda returns the new sale id, 0 when refused.
  bool VendaAtiva(const QString& tipo_venda, int comanda, int id_mesa);
  int InsereVenda(const QString& tipo_venda, int comanda, int id_mesa, const TDadosAberturaVenda* dados = nullptr);

  // The rename of the sale just opened when "ckExigirnomemesa" is on; set by the
  // window (tests replace it).
  std::function<void(int id_venda)> Renomeia;

  // "Liberar": asks, clears ven_015. Always ends the typed-number handling.
  void LiberarMesa();
  // "Reabrir": false when the user said No; true otherwise (a refused password
  // leaves the sale pre-billed).
  bool ReabrirMesa();

  QString NomeTipo() const;  // "mesa" or "comanda" of the selected/typed type
};

class TfrmControleMesa : public QDialog {
  Q_OBJECT

 public:
  // `tipo` "M" opens in table mode, anything else in tab mode. Refuses (the
  // message and the silent abort) without a right or an open cash register.
  TfrmControleMesa(QWidget* Sender, TServicosMenu& servicos, const QString& tipo);
  ~TfrmControleMesa() override;

  TRegrasControleMesa Regras;

  QRadioButton* rbMesa;
  QRadioButton* rbComanda;
  QLineEdit* edNumero;
  TGradeMesas* grMesas;
  QLabel* lbCliente;
  QLabel* lbLegenda;
  QPushButton* btReabrir;
  QPushButton* btClientes;
  QPushButton* btPagamentoParcial;
  QPushButton* btPreFechamento;
  QPushButton* btTransferir;
  QPushButton* btJuntar;
  QPushButton* btReservar;
  QPushButton* btUtilitarios;  // the utilities panel, also on Ctrl+U
  QPushButton* btSair;
  QPushButton* btFechar;          // "Fechamento Mesa [F6]"
  QPushButton* btCancelar;        // "Cancelar mesa [Ctrl+W]"
  QAction* acAbertura;
  QAction* acReabrir;
  QAction* acLiberar;
  QAction* acClientes;
  QAction* acPagamentoParcial;
  QAction* acPreFechamento;
  QAction* acTransferir;
  QAction* acJuntar;
  QAction* acUtilitarios;  // the utilities panel
  QAction* acReservar;
  QAction* acRenomear;
  QAction* acFechar;
  QAction* acCancelar;
  QAction* acReimpressao;  // the receipt reprint list (Ctrl+P)
  QAction* acSat;          // the SAT issue of the newest sale (Ctrl+S)
  QMenu* pmMesa;
  QTimer* tmAtualiza;

  // Opens the launch window on the number and type; replaced by tests.
  std::function<void(int numero, const QString& tipo)> AbreLancamento;

  void ModoClick(const QString& tipo);
  void edNumeroExit();
  void tmAtualizaTimer();
  void acAberturaExecute();
  void acReabrirExecute();
  void acLiberarExecute();
  void acClientesExecute();
  void acPagamentoParcialExecute();
  void acPreFechamentoExecute();
  void acTransferirExecute();
  void acJuntarExecute();
  void acReservarExecute();
  void acRenomearExecute();
  void acFecharExecute();
  void acCancelarExecute();
  void TileClick(int indice);
  void AtualizaTela();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The closing and cancel actions with their buttons, and the receipt reprint
  // and SAT shortcuts.
  void CriaAcoesEncerramento();
  bool atualizando_ = false;
};

// Opens the map as the main window's commands do (modal over the owner).
void AbreControleMesa(QWidget* owner, TServicosMenu& servicos, const QString& tipo);
