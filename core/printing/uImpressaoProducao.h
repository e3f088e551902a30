#pragma once
// Production tickets: the launching screens flag sale lines as waiting for
// production (vendaitem.ite_011 = 'S'); a station whose settings turn production
// printing on polls every 4 seconds, prints one ticket per sale and production
// place on that place's printer and marks the lines printed. The same poll prints
// the pre-bills that mobile devices asked for.
//
// Every station shares the database, so a run first claims the lines it will
// print in one statement (vendaitem.impressao_reserva): two stations never print
// the same line, and a run marks only what it claimed. A ticket that fails
// (missing profile, port, printer, report) leaves its lines neither printed nor
// pending; they print with the next ticket of their sale and place. The database
// work of a run is a fixed number of statements whatever the number of lines.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "uPedidoProducao.h"

class QTimer;
class TServicosMenu;

// The ticket settings of the station that change its text.
struct TOpcoesPedidoProducao {
  bool expandido = false;         // "ckImpressaoProducaoExpandido"
  bool destaque = false;          // "CKIMPRIMEDESTAQUE"
  bool endereco_cliente = false;  // "ckImprimirDadosEndClienteCozinhaDelivery"
};

// The quantity a ticket shows: for a line of a fractional item its share ("1/2",
// "1/3", "1/4"; empty for any other); else a whole quantity as a whole number and
// any other with its decimals, up to three, trailing zeros dropped ("0,35",
// "2,125"): the kitchen makes what was launched, never a rounded amount.
QString QuantidadePedidoProducao(double quantidade, bool fracionado);

// The profile of a place ("BALCAO", "COZINHA", "BAR", "SALAO", "AMBIENTE"); "" for
// any other number.
QString PerfilLocalProducao(int local);

// The text ticket. `colunas` is the place profile's width; expanded print prints
// in 24 columns.
QString MontaPedidoProducao(const TPedidoProducao& pedido, const TOpcoesPedidoProducao& opcoes, int colunas,
                            const QString& emissao);

class TImpressaoProducao {
 public:
  explicit TImpressaoProducao(TServicosMenu& servicos);

  // The main window's 4-second timer, stopped while a run lasts (may be null).
  QTimer* TmImpMobile = nullptr;

  // A report ticket: the place's Windows printer, the quoted emission time and the
  // copies. Throws on failure. The report engine's ticket on the spooler queue of
  // that name (ImprimeRelatorioPedidoProducao) unless replaced; while none is set,
  // a place that prints by report fails its tickets with a message.
  using TImprimeRelatorioPedido =
      std::function<void(const TPedidoProducao& pedido, const QString& impressora, const QString& sDataHora, int copias)>;
  TImprimeRelatorioPedido ImprimeRelatorio;

  // The pre-bill of a sale asked for by a mobile device; the table service's print
  // (TfrmControleMesaRelatorios::ImprimeVenda) unless replaced. True when it
  // printed; false (after its message) or an exception when it did not.
  std::function<bool(int id_venda)> ImprimeVendaMobile;

  // One tick: when "CKIMPRIMEPEDIDOSCOZINHA" is on, the production run and then the
  // mobile pre-bills. A tick called while another runs (a message box of the
  // first runs a nested event loop) returns at once.
  void TmImpMobileTimer();
  void ImprimePedidoProducao();
  // A pre-bill that does not print stays asked for and is tried again at the
  // next tick; why it failed is shown once, until it prints.
  void ImprimePrefechamentoMobile();

  bool Executando() const { return executando_; }
  // The statements the last tick sent to the database.
  int ConsultasUltimaExecucao() const { return consultas_; }

 private:
  TServicosMenu& servicos_;
  bool executando_ = false;
  int consultas_ = 0;
  std::set<int> prefechamentosComFalha_;  // sales whose failed pre-bill was reported
};
