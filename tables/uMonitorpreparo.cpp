/*
 * Shows the sale lines the kitchen, bar or runner still has to handle and lets them be marked off.
 * Carrega turns one query into the vector Cartoes, and MontaCartoes turns that vector into card
 * widgets. The timer, the place selector and the card buttons all end in Atualiza, which reads
 * first and then rebuilds. A button writes its mark before that read, so the new board already
 * reflects it. A resize rebuilds from the cards in memory, without a query.
 */
#include "uMonitorpreparo.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uMenu.h"

// A fraction is recognised by value: 0.333 gives 333 thousandths, the same as 1/3, and becomes
// "1/3". A share such as 0.667 matches none of the three and gives an empty text.
QString QuantidadeCartaoPreparo(double quantidade, bool fracionado) {
  if (fracionado) {
    // Compared to three places, as the share of a composition is stored.
    const auto tres = [](double v) { return std::llround(v * 1000); };
    for (int parte : {2, 3, 4})
      if (tres(quantidade) == tres(1.0 / parte)) return QStringLiteral("1/%1").arg(parte);
    return {};
  }
  // Two places as the board always showed, a third when the quantity has one:
  // 2,125 kg rounded to 2,13 is not what was launched.
  QString s = FormatoBR().FormataNumero(quantidade, 3, false);
  // At most one zero is dropped, so two decimals remain: 2,500 becomes 2,50, 3,000 becomes 3,00
  // and 2,125 stays whole.
  if (s.endsWith(u'0')) s.chop(1);
  return s;
}

// The first test covers both on-time cards and those under 15 minutes, so the later ones need just
// their upper bound. 20 minutes against a preparation time of 25 is Normal and against 10 is
// Verde; 50 against 40 goes straight to Vermelho, while 50 against 60 is still Normal.
TAtrasoPreparo AtrasoPreparo(int minutos, int tempo_producao) {
  if (minutos <= tempo_producao || minutos < 15) return TAtrasoPreparo::Normal;
  if (minutos < 30) return TAtrasoPreparo::Verde;
  if (minutos < 45) return TAtrasoPreparo::Amarelo;
  return TAtrasoPreparo::Vermelho;
}

// ---- rules

TRegrasMonitorPreparo::TRegrasMonitorPreparo(QSqlDatabase conexao, int tipo)
    : Conexao(std::move(conexao)), tipo_exibicao(tipo == kMonitorEntrega ? kMonitorEntrega : kMonitorProducao) {}

// Age is computed with the database's clock, so stations with different clocks agree. A missing
// launch time gives 0 minutes, because greatest ignores nulls. A line whose b_producao is null
// matches neither mode. The size names are joined by company alone, which relies on one such row
// per company.
void TRegrasMonitorPreparo::Carrega() {
  // The whole board in one statement: the sale, table, product, size name,
  // waiter and extras of every card come with it.
  static const QString sql = QStringLiteral(
      "select i.ven_001, i.ite_001,"
      " case when v.ven_024 = 'M' then coalesce(m.mes_002, '')"
      "      when v.ven_024 = 'D' then 'DELIVERY'"
      "      when v.ven_024 = 'C' then 'COMANDA ' || coalesce(v.ven_026::text, '')"
      "      else 'VENDA' end as mesa_delivery,"
      " case when coalesce(i.quantidade_impressao, 0) > 0 then i.quantidade_impressao else i.ite_002 end"
      "   as quantidade,"
      " coalesce(i.item_fracionado, 0) > 0 as fracionado,"
      " coalesce(p.mat_003, '') || case when i.b_venda_tamanho then ' (' || coalesce(case i.tamanho"
      "   when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
      "   when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')' else '' end as produto,"
      " coalesce(i.numero_pedido, 0) as numero_pedido,"
      " coalesce(fn_string_opcionais(i.ven_001, i.ite_001, i.emp_001, false), '') as opcionais,"
      " coalesce(g.usu_002, '') as garcom,"
      " greatest(0, floor(extract(epoch from (localtimestamp - i.data_hora_lancamento)) / 60))::integer"
      "   as minutos,"
      " coalesce(p.tempo_producao, 0) as tempo_producao"
      " from vendaitem i"
      " join venda v on v.emp_001 = i.emp_001 and v.ven_001 = i.ven_001"
      " left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
      " left join materiais p on p.emp_001 = i.emp_001 and p.mat_001 = i.mat_001"
      " left join desc_tamanho_material t on t.id_empresa = i.emp_001"
      " left join usuarios g on g.usu_001 = i.gar_001"
      " where i.emp_001 = :emp and i.sit_001 = 4 and i.ite_013 > 0"
      "   and (:local = 0 or i.ite_013 = :local)"
      "   and v.sit_001 not in (0, 1, 2)"
      "   and ((:modo = 1 and i.b_producao) or (:modo = 2 and not i.b_producao and not i.b_entregue))"
      " order by i.ven_001, i.ite_001");
  TQuery q(Conexao);
  // Three values serve five placeholders: they follow the order in which emp, local and modo first
  // appear in the text, so moving a condition can change what each value binds to.
  AbreSQL(q, sql, {SessaoAtual.iEmp, indiceLocal, tipo_exibicao});
  // The cards are collected apart and moved into Cartoes at the end; if the read throws, the
  // previous board is still intact.
  std::vector<TCartaoPreparo> cartoes;
  for (; !q.Eof(); q.Next()) {
    TCartaoPreparo c;
    c.id_venda = q.Fields(0).AsInteger();
    c.nro_item = q.Fields(1).AsInteger();
    c.mesa_delivery = q.Fields(2).AsString();
    c.quantidade = QuantidadeCartaoPreparo(q.Fields(3).AsFloat(), q.Fields(4).AsBoolean());
    c.produto = q.Fields(5).AsString();
    c.numero_pedido = q.Fields(6).AsInteger();
    c.opcionais = q.Fields(7).AsString();
    const QString garcom = q.Fields(8).AsString();
    // Without a waiter the text stays empty, so the card doesn't show the prefix alone.
    c.garcom = garcom.isEmpty() ? QString() : QStringLiteral("GARÇOM: ") + garcom;
    c.minutos = q.Fields(9).AsInteger();
    // 135 minutes gives "02:15". Two is a minimum width for the hours, so 6000 minutes gives
    // "100:00".
    c.tempo = QStringLiteral("%1:%2").arg(c.minutos / 60, 2, 10, QChar('0')).arg(c.minutos % 60, 2, 10, QChar('0'));
    c.tempo_producao = q.Fields(10).AsInteger();
    cartoes.push_back(std::move(c));
  }
  Cartoes = std::move(cartoes);
}

// Clearing b_producao while leaving b_entregue alone is what moves the line from the production
// filter to the delivery one. The key needs sale, line and company, since line numbers start again
// in each sale. A repeated click writes the same value.
void TRegrasMonitorPreparo::Pronto(int id_venda, int nro_item) {
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("update vendaitem set b_producao=false where ven_001=:V and ite_001=:I"
                                      " and emp_001=:E"),
                       {id_venda, nro_item, SessaoAtual.iEmp});
}

// Both flags are written because a card can come straight from the production board; with
// b_producao false and b_entregue true the line matches neither mode of Carrega.
void TRegrasMonitorPreparo::Entregue(int id_venda, int nro_item) {
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("update vendaitem set b_producao=false, b_entregue=true where ven_001=:V"
                                      " and ite_001=:I and emp_001=:E"),
                       {id_venda, nro_item, SessaoAtual.iEmp});
}

// ---- the window

namespace {

// Card width in pixels. resizeEvent and MontaCartoes add 12 to it for the gap when they count
// columns; the two formulas must stay equal, or a resize would keep seeing a different count and
// rebuild each time.
constexpr int kMonitorLarguraCartao = 300;

// These colours are written again in the legend's markup in the constructor, so change both
// together. Normal leaves the switch and gets the dark text colour.
QString CorAtrasoMonitor(TAtrasoPreparo a) {
  switch (a) {
    case TAtrasoPreparo::Verde: return QStringLiteral("#1b8a1b");
    case TAtrasoPreparo::Amarelo: return QStringLiteral("#b8860b");
    case TAtrasoPreparo::Vermelho: return QStringLiteral("#d01010");
    case TAtrasoPreparo::Normal: break;
  }
  return QStringLiteral("#202020");
}

}  // namespace

// The order matters here: the stored place is applied before the signals are connected, the first
// read runs once all widgets exist, and the timer starts last.
TfrmMonitorpreparo::TfrmMonitorpreparo(QWidget* sender, QSqlDatabase conexao, int tipo_exibicao)
    : QDialog(sender, Qt::Window), Regras(std::move(conexao), tipo_exibicao) {
  setObjectName(QStringLiteral("frmMonitorpreparo"));
  setWindowTitle(frmMenu ? frmMenu->cabecalho : QString());
  // The rules' constructor turns any mode other than delivery into production, so a false value
  // here means delivery.
  const bool producao = Regras.tipo_exibicao == kMonitorProducao;

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  raiz->addLayout(topo);
  lbTitulo = new QLabel(producao ? QStringLiteral("MONITOR DE PRODUÇÃO") : QStringLiteral("MONITOR DE ENTREGA"), this);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  QFont f = lbTitulo->font();
  f.setPointSize(f.pointSize() + 10);
  f.setBold(true);
  lbTitulo->setFont(f);
  topo->addWidget(lbTitulo);
  topo->addStretch();
  lbLegenda = new QLabel(this);
  lbLegenda->setObjectName(QStringLiteral("lbLegenda"));
  lbLegenda->setText(QStringLiteral("<span style='background:#f0f0f0'>&nbsp;Até 15 minutos&nbsp;</span> "
                                    "<span style='color:#1b8a1b'>&nbsp;15 a 30 minutos&nbsp;</span> "
                                    "<span style='color:#b8860b'>&nbsp;30 a 45 minutos&nbsp;</span> "
                                    "<span style='color:#d01010'>&nbsp;Acima de 45 min.&nbsp;</span>"));
  // Delivery cards are drawn as Normal whatever their age, so the colour legend would explain
  // nothing there.
  lbLegenda->setVisible(producao);
  topo->addWidget(lbLegenda);
  cbLocal = new QComboBox(this);
  cbLocal->setObjectName(QStringLiteral("cbLocal"));
  // The item index is the production place code; this board names 4 and 5 as
  // the second kitchen and bar.
  cbLocal->addItems({QStringLiteral("Todos locais"), QStringLiteral("Balcão"), QStringLiteral("Cozinha"),
                     QStringLiteral("Bar"), QStringLiteral("Cozinha 2"), QStringLiteral("Bar 2")});
  const int indice = LerConfigInteiro(QStringLiteral("PRE_INDICEMONITORPRODUCAO"), 0);
  // A stored index outside the list falls back to 0, every place. No signal is connected yet, so
  // this doesn't trigger a read, and indiceLocal has to be set by hand on the next line.
  cbLocal->setCurrentIndex(indice >= 0 && indice < cbLocal->count() ? indice : 0);
  Regras.indiceLocal = cbLocal->currentIndex();
  topo->addWidget(cbLocal);

  sbCartoes = new QScrollArea(this);
  sbCartoes->setObjectName(QStringLiteral("sbCartoes"));
  sbCartoes->setWidgetResizable(true);
  // Created without a parent because setWidget below hands it to the scroll area, which then owns
  // it.
  pnCartoes = new QWidget;
  pnCartoes->setObjectName(QStringLiteral("pnCartoes"));
  // Passing the panel to the constructor installs the grid as its layout; MontaCartoes fetches it
  // back through layout() and casts it to QGridLayout, so another layout type here would break
  // that cast.
  new QGridLayout(pnCartoes);
  sbCartoes->setWidget(pnCartoes);
  raiz->addWidget(sbCartoes, 1);
  lbSemDados = new QLabel(QStringLiteral("Sem dados a exibir"), this);
  lbSemDados->setObjectName(QStringLiteral("lbSemDados"));
  lbSemDados->setAlignment(Qt::AlignCenter);
  QFont fs = lbSemDados->font();
  fs.setPointSize(fs.pointSize() + 8);
  lbSemDados->setFont(fs);
  raiz->addWidget(lbSemDados, 1);

  tmAtualiza = new QTimer(this);
  tmAtualiza->setObjectName(QStringLiteral("tmAtualiza"));
  tmAtualiza->setInterval(10000);
  connect(tmAtualiza, &QTimer::timeout, this, Evento([this] { tmAtualizaTimer(); }));
  connect(cbLocal, &QComboBox::currentIndexChanged, this, Evento([this] { cbLocalChange(); }));
  Atualiza();
  tmAtualiza->start();
}

TfrmMonitorpreparo::~TfrmMonitorpreparo() = default;

void TfrmMonitorpreparo::Atualiza() {
  // A refresh that shows a database error box runs an event loop, where the
  // next tick could start a second read over the first.
  if (atualizando_) return;
  atualizando_ = true;
  // The flag is reset by a destructor so that it is also cleared when Carrega throws; otherwise a
  // single failed read would stop all later refreshes. A button click during a read still writes
  // its mark; its own refresh is dropped and a later tick shows the change.
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{atualizando_};
  Regras.Carrega();
  MontaCartoes();
}

void TfrmMonitorpreparo::tmAtualizaTimer() { Atualiza(); }

void TfrmMonitorpreparo::cbLocalChange() {
  // A combo box without a selection reports -1, which is treated as 0, every place.
  Regras.indiceLocal = std::max(0, cbLocal->currentIndex());
  Atualiza();
}

void TfrmMonitorpreparo::btProntoClick(int id_venda, int nro_item) {
  Regras.Pronto(id_venda, nro_item);
  Atualiza();
}

void TfrmMonitorpreparo::btEntregueClick(int id_venda, int nro_item) {
  Regras.Entregue(id_venda, nro_item);
  Atualiza();
}

// QDialog passes through here on accept, reject and the window's close button, so the place is
// stored whichever way the board is closed. The timer stops first so that no tick starts a read
// during the closing.
void TfrmMonitorpreparo::done(int r) {
  // The place chosen is the station's next start.
  tmAtualiza->stop();
  // Both modes use the same key: a place chosen on the delivery board is also where the production
  // board starts next time.
  GravaConfigInteiro(QStringLiteral("PRE_INDICEMONITORPRODUCAO"), std::max(0, cbLocal->currentIndex()));
  QDialog::done(r);
}

void TfrmMonitorpreparo::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Cards have a fixed width, so a rebuild is needed just when the number of columns changes. With
  // 312 pixels per card, a view 1000 wide holds 3 columns and keeps 3 up to 1247; at 1248 it takes
  // a fourth. A view narrower than one card still gets 1.
  const int colunas = std::max(1, sbCartoes->viewport()->width() / (kMonitorLarguraCartao + 12));
  if (colunas != colunas_) MontaCartoes();
}

void TfrmMonitorpreparo::MontaCartoes() {
  auto* grade = static_cast<QGridLayout*>(pnCartoes->layout());
  // The clicked button may belong to a card being replaced: the old cards go
  // once the click has returned.
  while (QLayoutItem* it = grade->takeAt(0)) {
    if (QWidget* w = it->widget()) {
      // deleteLater leaves the widget alive until control is back in the event loop, so it is
      // hidden now to keep it from showing through the new cards.
      w->hide();
      w->deleteLater();
    }
    // takeAt passes ownership of the layout item to the caller. Deleting the item doesn't delete
    // the widget, which was scheduled separately above.
    delete it;
  }
  const bool vazio = Regras.Cartoes.empty();
  lbSemDados->setVisible(vazio);
  sbCartoes->setVisible(!vazio);
  // During the constructor the view doesn't have its final width yet; resizeEvent compares against
  // this stored count and corrects the grid once the window is shown.
  colunas_ = std::max(1, sbCartoes->viewport()->width() / (kMonitorLarguraCartao + 12));
  const bool producao = Regras.tipo_exibicao == kMonitorProducao;
  int n = 0;
  for (const TCartaoPreparo& c : Regras.Cartoes) {
    auto* cartao = new QFrame(pnCartoes);
    cartao->setObjectName(QStringLiteral("cartao_%1_%2").arg(c.id_venda).arg(c.nro_item));
    cartao->setFrameShape(QFrame::Box);
    cartao->setFixedWidth(kMonitorLarguraCartao);
    const QString cor = CorAtrasoMonitor(producao ? AtrasoPreparo(c.minutos, c.tempo_producao) : TAtrasoPreparo::Normal);
    // The frame is selected by its object name because QLabel derives from QFrame: a plain QFrame
    // rule would give the labels the background as well. Sale and line number make the name
    // distinct for each card.
    cartao->setStyleSheet(QStringLiteral("QFrame#%1 { background: #fafafa; } QLabel { color: %2; }")
                              .arg(cartao->objectName(), cor));
    auto* v = new QVBoxLayout(cartao);
    auto rotulo = [&](const char* nome, const QString& texto, bool negrito = false) {
      auto* l = new QLabel(texto, cartao);
      l->setObjectName(QString::fromLatin1(nome));
      if (negrito) {
        QFont fl = l->font();
        fl.setBold(true);
        fl.setPointSize(fl.pointSize() + 2);
        l->setFont(fl);
      }
      return l;
    };
    auto* cab = new QHBoxLayout;
    cab->addWidget(rotulo("mesa_delivery", c.mesa_delivery, true), 1);
    auto* qt = rotulo("quantidade", c.quantidade, true);
    qt->setAlignment(Qt::AlignRight);
    cab->addWidget(qt);
    v->addLayout(cab);
    auto* produto = rotulo("produto", c.produto, true);
    produto->setWordWrap(true);
    v->addWidget(produto);
    v->addWidget(rotulo("pedido", QStringLiteral("Pedido: %1").arg(c.numero_pedido)));
    auto* opc = rotulo("opcionais", c.opcionais);
    opc->setWordWrap(true);
    v->addWidget(opc);
    v->addWidget(rotulo("garcom", c.garcom));
    v->addWidget(rotulo("tempo", QStringLiteral("Tempo: ") + c.tempo));
    auto* botoes = new QHBoxLayout;
    // The ids are copied so that the button lambdas own them. c refers into Regras.Cartoes, which
    // Carrega replaces while the clicked button still exists.
    const int venda = c.id_venda, item = c.nro_item;
    if (producao) {
      auto* bt = new QPushButton(QStringLiteral("Pronto"), cartao);
      bt->setObjectName(QStringLiteral("btPronto"));
      bt->setMinimumHeight(40);
      connect(bt, &QPushButton::clicked, this, Evento([this, venda, item] { btProntoClick(venda, item); }));
      botoes->addWidget(bt);
    }
    auto* bt = new QPushButton(QStringLiteral("Entregue"), cartao);
    bt->setObjectName(QStringLiteral("btEntregue"));
    bt->setMinimumHeight(40);
    connect(bt, &QPushButton::clicked, this, Evento([this, venda, item] { btEntregueClick(venda, item); }));
    botoes->addWidget(bt);
    v->addLayout(botoes);
    v->addWidget(rotulo("tempo_producao", QStringLiteral("Tempo Produção: %1").arg(c.tempo_producao)));
    // Cards fill the grid row by row: with 3 columns the fifth card, n = 4, goes to row 1, column
    // 1. The divisor is at least 1 by the way colunas_ is computed.
    grade->addWidget(cartao, n / colunas_, n % colunas_, Qt::AlignTop | Qt::AlignLeft);
    ++n;
  }
  grade->setRowStretch(n / colunas_ + 1, 1);
  grade->setColumnStretch(colunas_, 1);
}

void AbreMonitorPreparo(QWidget* owner, QSqlDatabase conexao, int tipo_exibicao) {
  TfrmMonitorpreparo frm(owner, std::move(conexao), tipo_exibicao);
  // The maximised flag is added to the state the window already has, before it is shown; the
  // resize that follows settles the column count.
  frm.setWindowState(frm.windowState() | Qt::WindowMaximized);
  ExecutaModal(frm);
}
