#pragma once
// The touch table map: every table and every open tab of the company as a tile,
// a numeric keypad to type a number, and the whole table cycle with large
// buttons: opening with the waiter's login and couvert, launching items through
// the touch insertion window (printed to production at once), pre-bill, close,
// reopen, item and sale cancellation, release, transfers and partial payments.
//
// TRegrasVendaTouch holds the map's rules without widgets; TfrmVendaTouch is the
// screen. The opening reuses the keyboard map's busy check and sale insert, and a
// tab must be usable (uComandaUtilizavel.h).
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "uControleMesa.h"
#include "uControleMesaDados.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;
class TServicosMenu;
class TGradeTouch;
struct TItemInseridoTouch;
struct TOpcionalInseridoTouch;

struct TTileTouch {
  int ordem = 0;  // 0 table, 1 tab
  int nro_mesa = 0;
  int id_mesa = 0;
  int id_venda = 0;
  int status = 4;  // 4 free, 19 reserved, 8 open, 21 pre-billed, 15 waiting for release
  QString tipo_venda;
  QString nro_nome_mesa, obs_mesa;
  double valor_venda = 0;
  int nro_itens = 0, nro_itens_cacelados = 0;
  int id_garcom_abertura = 0;
};

// Every table (free or reserved, with its taken sale) and every open tab of the
// company, tables first, by number: one statement.
std::vector<TTileTouch> CarregaTilesTouch(QSqlDatabase conexao, int empresa);

struct TAcoesTouch {
  bool abertura = false, inserir = false, prefechamento = false, fechamento = false, reabrir = false,
       cancela_item = false, cancela_venda = false, liberar = false, transf_item = false, transf_mesa = false,
       pagamento = false, renomear = false;
  bool operator==(const TAcoesTouch&) const = default;
};
TAcoesTouch AcoesTouchPorStatus(bool sem_tiles, int status, const QString& tipo_venda, bool tem_itens);

// The session's credit texts and this screen's caption for a brand of the main
// window's caption. The brands and their texts are station settings whose
// defaults are the shipped brands.
struct TMarcaTouch {
  bool encontrada = false;
  QString sInfoDevSistema1, sInfoDevSistema2, sSiteDevSistema;
  QString titulo;  // empty: caption unchanged
};
TMarcaTouch MarcaTouch(const QString& titulo_menu);

class TRegrasVendaTouch {
 public:
  TRegrasVendaTouch(QSqlDatabase conexao, TServicosMenu& servicos);

  QSqlDatabase Conexao;
  TServicosMenu& Servicos;
  TRegrasControleMesa Mapa;  // the busy check and the sale insert
  QString Titulo = QStringLiteral("BRISEL");
  QWidget* Dono = nullptr;

  bool acesso_mesa_usuario = false, acesso_comanda_usuario = false, acesso_touch_usuario = false;
  bool bReabrirUsuario = false, bCancelamentoUsuario = false;
  bool bExigeGarconLancarItemMesa = false, bExigeGarconLancarItemComanda = false;
  bool bCouvertMesa = false, bCouvertComanda = false;
  bool bExigeSenhaCancelamentoItemMesa = false, bExigeSenhaCancelamentoItemComanda = false;
  bool bExigirsenhacancelarmesa = false, bExigirSenhaCancelamentoComanda = false;
  bool bExigirsenhaprefechamentomesa = false, bExigirsenhaprefechamentocomanda = false;
  bool bExigirsenhafechamentomesa = false, bExigirsenhafechamentocomanda = false;
  bool bExigePreFechamentoMesa = false, bExigePreFechamentoComanda = false;
  bool bExigeSenhaReaberturaMesa = false, bExigeSenhaReaberturaComanda = false;
  bool bExigeSenhaTranferenciaMesa = false;
  bool bAgruparItensIguaisMesa = false, bAgruparItensIguaisComanda = false;
  bool bOcultarValores = false;
  int iNroComandaInicio = 0, iNroComandaFim = 0;

  // Selection state.
  QString tipoVista = QStringLiteral("M");  // the view's filter
  int vendaSelecionada = 0;
  QString tipoVendaSelecionada = QStringLiteral("M");
  int nroMesaSelecionada = 0;
  int indiceSelecionado = -1;

  std::vector<TTileTouch> qrVendaMesa;  // both kinds
  std::vector<TLinhaVendaMesa> qrVendaItem;
  TAcoesTouch Acoes;

  // Seams: the pre-bill print, the closing window, the production tick.
  std::function<void(int id_venda)> ImprimePreFechamento;
  std::function<bool(int id_venda)> AbreFechamento;
  std::function<void()> ImprimeProducao;

  std::vector<const TTileTouch*> Tiles() const;
  const TTileTouch* Selecionada() const;
  void Atualiza();
  void Seleciona(int indice);
  void SelecionaNumero(int numero, const QString& tipo);
  void ValidaAcoesStatusMesas();
  // The view buttons: false (unchanged) without the view's right.
  bool AlternaMesaComanda(const QString& tipo);

  // A tap on a tile (its index among the view's tiles).
  void Toque(int indice);
  // "OK" with the typed number; returns the text the number field keeps.
  QString OK(const QString& texto);
  // Opening: a table (the selected tile) or a new tab of `comanda`.
  bool Abertura(const QString& tipo, int comanda);
  // Launching items on the selected sale (`id_garcom` 0: the opener).
  bool LancaItens(int id_garcom);
  // Writes an order on the sale: grouping, the order number, composition numbers
  // unique in the sale, the extras, the total; all in one transaction. Writes
  // nothing and returns what changed when the sale is no longer open.
  QString GravaItens(int id_venda, const QString& tipo_venda, int id_garcom,
                     const std::vector<TItemInseridoTouch>& itens, const std::vector<TOpcionalInseridoTouch>& extras);
  void AtualizaTotalMesa(int id_venda);
  void PreFechamento();
  void Fechar();
  void Reabrir();
  void CancelaItem();
  void CancelaVenda();
  void Liberar();
  void TransfereItens();
  // True with the destination table's number.
  bool TransfereMesa(int& nro_destino);
  void PagamentoParcial();

 private:
  bool Autoriza(bool exige, const QString& campo, int& id_usuario);
  bool EhMesa() const { return tipoVendaSelecionada == QLatin1String("M"); }
  void ImprimePre(int id_venda);
};

class TfrmVendaTouch : public QDialog {
  Q_OBJECT

 public:
  // Refuses (the message and the silent abort) without the touch right and a view
  // right, or without an open cash register.
  TfrmVendaTouch(QWidget* owner, TServicosMenu& servicos);
  ~TfrmVendaTouch() override;

  TRegrasVendaTouch Regras;

  QLabel* lbTipoVenda;
  QLineEdit* edMesa;
  std::vector<QPushButton*> btTeclas;  // 7 8 9 4 5 6 1 2 3 0 Del
  QPushButton* btLimpar;
  QPushButton* btOK;
  QPushButton* btInserirItem;
  QPushButton* btTipoMesa;
  QPushButton* btTipoComanda;
  QPushButton* btnSair;
  QPushButton* btFecharVenda;  // a finger-sized shortcut for the close
  QPushButton* btPreFechamento;
  QPushButton* btReabrir;
  QPushButton* btCancelarItem;
  QPushButton* btCancelarVenda;
  QPushButton* btLiberar;
  QPushButton* btTransferirItens;
  QPushButton* btTransferirMesa;
  QPushButton* btPagamentoParcial;
  TGradeTouch* DBCtrlGrid1;
  QTableWidget* grItens;
  QLabel* lbItem;
  QLabel* lbItens;
  QLabel* lbTotalProdutos;
  QLabel* lbItensCancelados;
  QLabel* lbTotalVendasCaption;
  QLabel* lbTotalVendas;
  QMenu* pmMesa;
  QTimer* Timer1;
  QAction* acAberturaDeMesa;
  QAction* acPesquisarItem;
  QAction* acPreFechamentoImprimir;
  QAction* acFecharMesa;
  QAction* acReabrirMesa;
  QAction* acCancelaItem;
  QAction* acCancelaMesa;
  QAction* acLimparMesa;
  QAction* acTranferenciaItem;
  QAction* acTranferenciaMesa;
  QAction* acPagamentoAntecipado;
  QAction* acAlterarTituloMesa;

  void TileClick(int indice);
  void TileDuploClick(int indice);
  void TeclaClick(const QString& tecla);
  void btOKClick();
  void Timer1Timer();
  void AtualizaTela();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool atualizando_ = false;
};

// Opens the touch map modally over the owner, as the main window's command does.
void AbreVendaTouch(QWidget* owner, TServicosMenu& servicos);
