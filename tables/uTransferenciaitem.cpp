/*
 * Moves chosen lines from one open sale to another of the same type, table to table or tab to tab.
 * The rules class loads the source's active lines and the possible destinations, and the dialog
 * shows them and writes ticks and destination back into it. Confirmar asks the user and calls
 * Transfere, which checks everything again on locked sales, since other stations may have changed
 * them after loading. The dialog closes with Tag 1 only after a completed transfer; a refusal
 * leaves it open with the ticks kept.
 */
#include "uTransferenciaitem.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <set>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMovimentaItensVenda.h"

// ---- rules

TRegrasTransferenciaItem::TRegrasTransferenciaItem(QSqlDatabase conexao, int id_venda)
    : Conexao(std::move(conexao)), id_venda_origem(id_venda) {
  // The lines come first because this call also reads the sale's type, which decides whether
  // tables or tabs are offered as destinations.
  CarregaLinhas();
  CarregaDestinos();
}

void TRegrasTransferenciaItem::CarregaLinhas() {
  TQuery v(Conexao);
  if (AbreSQL(v,
              QStringLiteral("select v.ven_024, case when v.ven_024 = 'M' then m.mes_002"
                             " else 'COMANDA ' || v.ven_026 end from venda v"
                             " left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
                             " where v.emp_001 = :emp and v.ven_001 = :venda"),
              {SessaoAtual.iEmp, id_venda_origem})) {
    tipo_venda = v.Fields(0).AsString();
    nome_origem = v.Fields(1).AsString();
  }
  // Line order; the lines of a composition are launched one after the other, so
  // they come together (the numbering at the destination does not rely on it).
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral("select i.ite_001, i.mat_001, m.mat_003, i.ite_002, i.ite_003, i.ite_005,"
                         " coalesce(i.item_fracionado, 0) from vendaitem i"
                         " join materiais m on m.emp_001 = i.emp_001 and m.mat_001 = i.mat_001"
                         " where i.emp_001 = :emp and i.ven_001 = :venda and i.sit_001 = 4 order by i.ite_001"),
          {SessaoAtual.iEmp, id_venda_origem});
  // Reloading builds new entries, so earlier ticks are lost.
  Linhas.clear();
  for (; !q.Eof(); q.Next()) {
    TLinhaTransferencia l;
    l.ite_001 = q.Fields(0).AsInteger();
    l.mat_001 = q.Fields(1).AsInteger();
    l.descricao = q.Fields(2).AsString();
    l.ite_002 = q.Fields(3).AsFloat();
    l.ite_003 = q.Fields(4).AsFloat();
    l.ite_005 = q.Fields(5).AsFloat();
    l.item_fracionado = q.Fields(6).AsInteger();
    Linhas.push_back(std::move(l));
  }
}

// The choice is remembered by sale id because positions shift. With A, B and C listed and C chosen
// (2), a reload after A has closed puts destino at 1. If C itself is gone, destino stays -1 and
// the user must choose again.
void TRegrasTransferenciaItem::CarregaDestinos() {
  const int anterior = destino >= 0 && destino < int(Destinos.size()) ? Destinos[std::size_t(destino)].id_venda : 0;
  TQuery q(Conexao);
  if (Mesa())
    AbreSQL(q,
            QStringLiteral("select v.ven_001, m.mes_003 || ' ' || coalesce(m.mes_002, '') from venda v"
                           " join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
                           " where v.emp_001 = :emp and v.ven_024 = 'M' and v.sit_001 = 8 and v.ven_001 <> :venda"
                           " order by m.mes_003"),
            {SessaoAtual.iEmp, id_venda_origem});
  else
    // A blocked tab takes no lines.
    AbreSQL(q,
            QStringLiteral("select v.ven_001, 'COMANDA ' || v.ven_026 from venda v"
                           " where v.emp_001 = :emp and v.ven_024 = 'C' and v.sit_001 = 8 and v.ven_001 <> :venda"
                           " and not exists (select 1 from comanda c where c.emp_001 = v.emp_001"
                           "  and c.com_003 = v.ven_026 and c.sit_001 = 5)"
                           " order by v.ven_026"),
            {SessaoAtual.iEmp, id_venda_origem});
  Destinos.clear();
  destino = -1;
  for (; !q.Eof(); q.Next()) {
    Destinos.push_back({q.Fields(1).AsString(), q.Fields(0).AsInteger()});
    if (Destinos.back().id_venda == anterior) destino = int(Destinos.size()) - 1;
  }
}

// All refusals come before the first write, and the copy, the delete and both totals share one
// transaction, so no line can end up in both sales or in neither.
TRegrasTransferenciaItem::TResultado TRegrasTransferenciaItem::Transfere(int id_destino, double& antecipado) {
  const int emp = SessaoAtual.iEmp;
  antecipado = 0;
  TransacaoBanco t(Conexao);
  // The pointers o and d are looked up in this vector, so it must stay alive and unchanged while
  // they are used.
  const auto vendas = TravaVendas(Conexao, emp, {id_venda_origem, id_destino});
  const TVendaTravada* o = AchaVendaTravada(vendas, id_venda_origem);
  const TVendaTravada* d = AchaVendaTravada(vendas, id_destino);
  const QString tipo = Mesa() ? QStringLiteral("M") : QStringLiteral("C");
  // The destination is tested first: if both sales have closed, DestinoFechado is reported. The
  // type is compared as well, so a table's lines can't land on a tab.
  if (!d || d->situacao != 8 || d->tipo != tipo) return TResultado::DestinoFechado;
  if (!o || o->situacao != 8) return TResultado::OrigemFechada;

  // The ticks as they stand now under the lock (a line cancelled or moved away
  // meanwhile is no longer there); each ticked composition moves whole.
  std::set<int> marcados, composicoes;
  for (const auto& l : Linhas)
    if (l.selecionado) marcados.insert(l.ite_001);
  const auto ativos = ItensAtivosVenda(Conexao, emp, id_venda_origem);
  for (const auto& a : ativos)
    if (marcados.count(a.nro_item) && a.item_fracionado != 0) composicoes.insert(a.item_fracionado);
  std::vector<TItemCopia> movidos;
  std::vector<int> numeros;
  long long restante = 0;
  for (const auto& a : ativos) {
    if (marcados.count(a.nro_item) || (a.item_fracionado != 0 && composicoes.count(a.item_fracionado))) {
      movidos.push_back(a);
      numeros.push_back(a.nro_item);
    } else {
      // Summed in whole cents, so the comparison with the advance below is exact.
      restante += EmCentavos(a.ite_005);
    }
  }

  // The advance payments stay with the source: what remains there must cover
  // them, counting every line a composition takes along.
  TQuery a(Conexao);
  // A sum without group by returns one row even when there are no payments, so there is a record
  // to read.
  AbreSQL(a,
          QStringLiteral("select sum(valor) as valor_antecipado from venda_pag_antecipado vpa where id_situacao=4"
                         " and id_venda=:venda and id_empresa=:emp"),
          {id_venda_origem, emp});
  antecipado = a.Fields(0).AsFloat();
  // Equality passes: with 50.00 paid in advance, 50.00 left is enough and 49.99 is refused.
  // antecipado goes back to the caller for the message.
  if (restante < EmCentavos(antecipado)) return TResultado::Antecipado;

  // The copy must precede the delete, which takes the source's extras away with their lines.
  CopiaItensVenda(Conexao, emp, id_venda_origem, id_destino, movidos, TColunasCopia::Transferencia);
  if (!numeros.empty()) {
    // The extras go with their lines (cascade).
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("delete from vendaitem where ven_001=:origem and emp_001=:emp"
                                        " and ite_001 = any(cast(:itens as integer[]))"),
                         {id_venda_origem, emp, ArrayInteirosSQL(numeros)});
  }
  // Both sales changed, so both totals are recalculated before the commit; other stations then
  // never see moved lines with old totals.
  CalculaTotalVenda(Conexao, emp, id_venda_origem);
  CalculaTotalVenda(Conexao, emp, id_destino);
  t.Commit();
  return TResultado::Transferido;
}

bool TRegrasTransferenciaItem::Confirmar() {
  if (destino < 0 || destino >= int(Destinos.size())) {
    MostraInformacao(QStringLiteral("Selecione a mesa de destino!"));
    return false;
  }
  // A copy, because CarregaDestinos empties Destinos when the destination turns out to be closed.
  const TDestinoTransferencia alvo = Destinos[std::size_t(destino)];
  if (!PerguntaSimNao(QStringLiteral("Deseja mesmo transferir os itens selecionados da ") + nome_origem +
                      QStringLiteral(" para a ") + alvo.texto + QStringLiteral("?")))
    return false;
  double antecipado = 0;
  switch (Transfere(alvo.id_venda, antecipado)) {
    case TResultado::Transferido:
      // Set only on success, so after a refusal it doesn't name a sale that received nothing.
      id_venda_destino = alvo.id_venda;
      return true;
    case TResultado::DestinoFechado:
      // Another station closed (or pre-billed) the destination: it leaves the
      // list and another one has to be chosen.
      CarregaDestinos();
      MostraInformacao(QStringLiteral("Selecione a mesa de destino!"));
      return false;
    case TResultado::OrigemFechada:
      MostraInformacao(QStringLiteral("NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!"));
      return false;
    case TResultado::Antecipado:
      MostraInformacao(QStringLiteral("Não será possível fazer a tranferência destes itens pois esta venda já recebeu"
                                      " R$%1 de valor antecipado e os itens restantes têm valor inferior!")
                           .arg(FormatoBR().FormataNumero(antecipado, 2, false)));
      return false;
  }
  return false;
}

// ---- the dialog

TfrmTransferenciaitem::TfrmTransferenciaitem(QWidget* sender, QSqlDatabase conexao, int id_venda)
    : QDialog(sender), Regras(std::move(conexao), id_venda), id_venda_origem(id_venda) {
  setObjectName(QStringLiteral("frmTransferenciaitem"));
  setWindowTitle(QStringLiteral("Transferência de itens"));
  resize(760, 480);
  auto* raiz = new QVBoxLayout(this);
  grItens = new QTableWidget(0, 5, this);
  grItens->setObjectName(QStringLiteral("grItens"));
  grItens->setHorizontalHeaderLabels({QString(), QStringLiteral("Descrição do produto"), QStringLiteral("Quantidade"),
                                      QStringLiteral("Valor Unitário"), QStringLiteral("Valor Total")});
  grItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  raiz->addWidget(grItens, 1);

  // Regras has loaded the sale in the initializer list, so its type is already known for the
  // captions.
  const bool mesa = Regras.Mesa();
  gbDestino = new QGroupBox(mesa ? QStringLiteral("Mesa destino") : QStringLiteral("Comanda destino"), this);
  gbDestino->setObjectName(QStringLiteral("gbDestino"));
  auto* linha = new QHBoxLayout(gbDestino);
  lbDestino = new QLabel(mesa ? QStringLiteral("Mesa") : QStringLiteral("Comanda"), gbDestino);
  lbDestino->setObjectName(QStringLiteral("lbDestino"));
  cbDestino = new QComboBox(gbDestino);
  cbDestino->setObjectName(QStringLiteral("cbDestino"));
  linha->addWidget(lbDestino);
  linha->addWidget(cbDestino, 1);
  raiz->addWidget(gbDestino);

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch();
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addWidget(btConfirmar);
  botoes->addWidget(btCancelar);

  // The first fill happens before the signals are connected; later fills depend on mostrando_ to
  // keep them quiet.
  MostraItens();
  MostraDestinos();
  // The row number is the index into Linhas, so the grid must keep the loaded order: sorting it
  // would tick the wrong lines. Only column 0 holds a check box.
  connect(grItens, &QTableWidget::itemChanged, this, Evento([this](QTableWidgetItem* it) {
            if (mostrando_ || it->column() != 0) return;
            Regras.Linhas.at(std::size_t(it->row())).selecionado = it->checkState() == Qt::Checked;
          }));
  connect(cbDestino, &QComboBox::currentIndexChanged, this, Evento([this](int i) {
            if (!mostrando_) Regras.destino = i;
          }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

// Filling cells also emits itemChanged; mostrando_ stops the handler from taking those for the
// user's ticks. The table owns the items passed to setItem and deletes those they replace.
void TfrmTransferenciaitem::MostraItens() {
  mostrando_ = true;
  const auto& br = FormatoBR();
  grItens->setRowCount(int(Regras.Linhas.size()));
  for (int r = 0; r < int(Regras.Linhas.size()); ++r) {
    const auto& l = Regras.Linhas[std::size_t(r)];
    auto* ck = new QTableWidgetItem;
    ck->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    ck->setCheckState(l.selecionado ? Qt::Checked : Qt::Unchecked);
    grItens->setItem(r, 0, ck);
    const QStringList textos{l.descricao, br.FormataNumero(l.ite_002, 2), br.FormataValor(l.ite_003),
                             br.FormataValor(l.ite_005)};
    for (int c = 0; c < textos.size(); ++c) {
      auto* it = new QTableWidgetItem(textos[c]);
      it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      // Only the three number columns are aligned right; the description stays on the left.
      if (c > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grItens->setItem(r, c + 1, it);
    }
  }
  mostrando_ = false;
}

void TfrmTransferenciaitem::MostraDestinos() {
  // clear() and the first addItem move the combo's current index by themselves. Without the flag
  // the handler would overwrite Regras.destino before setCurrentIndex reads it, and a destination
  // that had to be chosen again would silently become the first in the list.
  mostrando_ = true;
  cbDestino->clear();
  for (const auto& d : Regras.Destinos) cbDestino->addItem(d.texto, d.id_venda);
  cbDestino->setCurrentIndex(Regras.destino);
  mostrando_ = false;
}

void TfrmTransferenciaitem::btConfirmarClick() {
  // Takes what the combo shows at this moment, -1 when nothing is chosen, which Confirmar refuses.
  Regras.destino = cbDestino->currentIndex();
  if (!Regras.Confirmar()) {
    // The refusal may have reloaded the destinations, so the combo is filled again. The grid is
    // left alone and the ticks survive for another try.
    MostraDestinos();
    return;
  }
  id_venda_destino = Regras.id_venda_destino;
  // Tag tells the caller how the dialog ended: 1 after a transfer, 0 after Cancelar.
  Tag = 1;
  accept();
}

void TfrmTransferenciaitem::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmTransferenciaitem::keyPressEvent(QKeyEvent* e) {
  // An Enter that reaches the dialog moves to the next field; QDialog would press the default
  // button with it. Other keys, Escape among them, keep their usual effect.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
