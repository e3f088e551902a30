// The map's closing (F6) and cancel (Ctrl+W) of the selected tile, with the
// receipt reprint list (Ctrl+P) and the SAT issue of the newest sale (Ctrl+S).
#include <QAction>
#include <QPushButton>

#include "Mensagens.h"
#include "uControleMesa.h"
#include "uConexaoPrincipal.h"
#include "uControleMesaAcoes.h"
#include "uJanelaFechamento.h"
#include "uReimprimirCancelarCupom.h"

void TfrmControleMesa::CriaAcoesEncerramento() {
  acFechar = new QAction(QStringLiteral("Fechar Mesa [F6]"), this);
  acFechar->setObjectName(QStringLiteral("acFechar"));
  acFechar->setShortcut(Qt::Key_F6);
  acCancelar = new QAction(QStringLiteral("Cancelar mesa [Ctrl+W]"), this);
  acCancelar->setObjectName(QStringLiteral("acCancelar"));
  acCancelar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  acReimpressao = new QAction(QStringLiteral("Reimpressão"), this);
  acReimpressao->setObjectName(QStringLiteral("acReimpressao"));
  acReimpressao->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  acSat = new QAction(QStringLiteral("SAT"), this);
  acSat->setObjectName(QStringLiteral("acSat"));
  acSat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  for (QAction* a : {acFechar, acCancelar, acReimpressao, acSat}) addAction(a);
  connect(acFechar, &QAction::triggered, this, Evento([this] { acFecharExecute(); }));
  connect(btFechar, &QPushButton::clicked, this, Evento([this] { acFecharExecute(); }));
  connect(acCancelar, &QAction::triggered, this, Evento([this] { acCancelarExecute(); }));
  connect(acReimpressao, &QAction::triggered, this,
          Evento([this] { AbreReimpressaoCupom(this, &Regras.Servicos, QStringLiteral("I")); }));
  // The newest sale this station closed, as the PDV's SAT key issues it.
  connect(acSat, &QAction::triggered, this, Evento([] { EmiteSATUltimaVendaEstacao(ConexaoPrincipal()); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { acCancelarExecute(); }));
}

void TfrmControleMesa::acFecharExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!Regras.Acoes.fechamento || !o) return;
  const TOcupacaoMesa s = *o;
  // The closing window of every table and tab: the same path as the launch
  // window's, whatever the tile's status (open or pre-billed).
  AcaoFecharVenda(Regras.Servicos, this, s.tipo_venda, s.nro_mesa);
  Regras.Atualiza();
  AtualizaTela();
}

void TfrmControleMesa::acCancelarExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!Regras.Acoes.cancelar || !o || o->id_venda <= 0) return;
  const TOcupacaoMesa s = *o;
  AcaoCancelarVenda(Regras.Servicos, this, s.id_venda, s.tipo_venda);
  Regras.Atualiza();
  AtualizaTela();
}
