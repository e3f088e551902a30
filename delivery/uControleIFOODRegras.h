#pragma once
// The rules of the iFood order window, without widgets: the working tables of
// orders, events, lines and options, the poll, the matching of products, extras
// and customers, the confirmation that turns an order into a delivery sale, and
// the rejection. Messages go through the message service; the window only shows
// the tables and calls these operations.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <vector>

#include "uIFoodAPI.h"

class TDetClass;

struct TPedidoIFood {  // cdsPedidos
  QString id, code, correlationId;
  QDate data;
  QTime hora;
  int shortReference = 0;
  int idcliente = 0;
  QString cliente, telefone, endereco, nrendereco, bairro, cep;
  double total = 0, delivery = 0;
  QString forma;
  // Why the order's details were not read whole (the item that stopped the
  // reading); such an order is listed but never imported.
  QString leitura_incompleta;
};

struct TEventoIFood {  // cdsEventos
  QString id, code, correlationId;
  QDate data;
  QTime hora;
};

struct TProdutoIFood {  // cdsProdutosMestre
  bool flag_encontrado = false;
  QString correlationId;
  qint64 externalCode = 0;
  QString codigo;  // the trimmed external code as text, matched with mat_004
  QString descricao;
  double quantidade = 0, valor_unitario = 0, valor_acrescimo = 0, valor_total = 0;
  int idproduto = 0, impressora = 0, situacao = 0;
  int idlista = 0;  // position of the line in the order as read; its options carry it
};

struct TOpcionalIFood {  // cdsProdutosOpc
  bool flag_encontrado = false;
  QString correlationId;
  qint64 externalCodeMestre = 0;
  qint64 externalCodeOpc = 0;  // 0: the "Sem opcionais" row
  QString codigo;              // the trimmed external code as text
  QString descricao, descricaoabrev;
  int idlista = 0;
  double valor = 0;
  int idopcional = 0;  // the local extra (opcional.id_opcional) it matched
};

// Registers a customer for an order whose phone matched none; returns the saved
// customer's id, 0 when none was saved.
using TCadastroClienteIFood = std::function<int(const TPedidoIFood& pedido)>;

class TControleIFOODRegras {
 public:
  // `tokenMonitor`: the delivery monitor's token, taken at the start and kept up
  // to date with every new token (may be null).
  TControleIFOODRegras(TConfiguracaoIFood configuracao, QString* tokenMonitor = nullptr);
  ~TControleIFOODRegras();

  // "Verificar Token": a new token; false (with its message) on failure.
  bool GerarToken();
  // "Consultar Pedidos": a new token, then the poll.
  void ConsultarPedidos();
  // "Confirmar Pedido" of the order at `indice` of Pedidos(); true when a sale
  // was created.
  bool ConfirmarPedido(int indice);
  // "Rejeitar Pedido".
  bool RejeitarPedido(int indice);

  // Writes the delivery sale of the order (one transaction) and returns its id.
  // An order whose reference is already stored is not written again: the id of
  // its sale comes back and `jaImportado` is set.
  int CriaVendaDelivery(const TPedidoIFood& pedido, bool* jaImportado = nullptr);

  // Finds the company's customer of the order's phone into the order row; asks
  // to register one when none matches. False (with its message) when the order
  // has no customer afterwards or the customer is blocked.
  bool BuscaCliente(TPedidoIFood& pedido);
  bool VerificaProdutos(const QString& correlationId);
  bool VerificaOpcionais(const QString& correlationId);

  const std::vector<TPedidoIFood>& Pedidos() const { return pedidos_; }
  const std::vector<TEventoIFood>& Eventos() const { return eventos_; }
  // The order's lines by external code, and the options of one of them.
  std::vector<TProdutoIFood> LinhasPedido(const QString& correlationId) const;
  std::vector<TOpcionalIFood> OpcionaisLinha(const TProdutoIFood& linha) const;
  const QString& Token() const { return token_; }
  bool Ocupado() const { return ocupado_; }

  // The registering of a customer (the customer window once it exists).
  void DefineCadastroCliente(TCadastroClienteIFood cadastro) { cadastroCliente_ = std::move(cadastro); }

  // The order's detail read into its row and the lines and options tables.
  void DetalhesPedido(TPedidoIFood& pedido);

 private:
  bool Conectado();
  void LerDetalhe(TPedidoIFood& pedido, const TDetClass& det);
  // `completo`: the first reading, which also takes the register's description
  // (and, for products, production place and status).
  void ProcuraProdutos(const QString& correlationId, bool completo);
  void ProcuraOpcionais(const QString& correlationId, bool completo);
  bool ReconhecerEventos(const QString& correlationId);
  void RemovePedido(const QString& correlationId);
  void AtualizaToken(const QString& token);
  // A call authorised with the token; on 401 the token is renewed once.
  TRespostaIFood ComToken(const std::function<TRespostaIFood(const QString&)>& chamada);

  TIFoodAPI api_;
  QString* tokenMonitor_;
  QString token_;
  bool ocupado_ = false;
  std::vector<TPedidoIFood> pedidos_;
  std::vector<TEventoIFood> eventos_;
  std::vector<TProdutoIFood> produtos_;
  std::vector<TOpcionalIFood> opcionais_;
  TCadastroClienteIFood cadastroCliente_;
};

// The phone's digits. A stored phone matches an order's phone when the digits are
// the same, or when one ends with the other and the shorter has at least
// kDigitosFoneFinal digits (a number stored with or without area or country
// code). An empty phone matches nothing.
inline constexpr int kDigitosFoneFinal = 8;
QString DigitosFone(const QString& fone);
bool FoneCorresponde(const QString& foneCadastro, const QString& fonePedido);

// The customer of the order registered straight from its data (name, phone,
// street, number, neighbourhood, postal code); returns its id.
int CadastraClienteDoPedido(const TPedidoIFood& pedido);
