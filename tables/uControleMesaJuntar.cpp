/*
 * Joins the chosen open sales into a main one: their active lines and advance payments move to it
 * and the joined sales are deleted. The rules load the candidates while being built; the dialog's
 * check boxes write the marks into Regras.Vendas by row, and Confirma collects them from there,
 * asks the user and runs Junta in one transaction. A sale closed in the meantime stops the whole
 * join, and the list is read and confirmed again. The mostrando_ flag keeps the filling of the
 * grid from counting as clicks.
 */
#include "uControleMesaJuntar.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <set>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMovimentaItensVenda.h"

// ---- rules

TRegrasJuntar::TRegrasJuntar(QSqlDatabase conexao, int venda, const QString& tipo,
                             const QString& descricao, double valor_venda)
    : Conexao(std::move(conexao)), id_venda(venda), tipo_venda(tipo), descricao_mesa_comanda(descricao),
      valor(valor_venda) {
  // The query uses the connection, the sale and its kind, so it can run only after the
  // initializers above have set them.
  CarregaVendas();
  if (Vendas.empty()) {
    MostraInformacao(SemCandidatos());
    Abort();
  }
}

QString TRegrasJuntar::SemCandidatos() const {
  return (Mesa() ? QStringLiteral("Não existem mesas em aberto para juntar à ")
                 : QStringLiteral("Não existem comandas em aberto para juntar à ")) +
         descricao_mesa_comanda;
}

// Reads the candidates again without losing the user's marks, which are kept by sale id because
// positions may shift. If sales 10 and 12 were marked and 12 has been closed since, the query no
// longer returns it and only 10 comes back marked.
void TRegrasJuntar::CarregaVendas() {
  std::set<int> marcadas;
  for (const auto& v : Vendas)
    if (v.selecionado) marcadas.insert(v.id_venda);
  // Open sales of the same kind; a blocked tab is not joined.
  TQuery q(Conexao);
  // State 8 is the same one Junta demands after locking. The left join keeps tabs, which may have
  // no table row, and a missing sale code is read as -1. The Fields indexes below follow the
  // column order here, and the values are given in the order in which the parameters appear.
  AbreSQL(q,
          QStringLiteral(
              "select v.ven_001, trim(case when v.ven_024 = 'M' then coalesce(m.mes_002, '') || ' ' ||"
              "  coalesce(v.ven_027, '') else 'COMANDA ' || v.ven_026 || ' ' || coalesce(v.ven_027, '')"
              "  end)::varchar(100) as nro_nome_mesa,"
              " coalesce(v.ven_029, -1), v.dat_001_1, coalesce(v.ven_009, 0)"
              " from venda v left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
              " where v.emp_001 = :emp and v.sit_001 = 8 and v.ven_024 = :tipo and v.ven_001 <> :venda"
              "  and not (v.ven_024 = 'C' and exists (select 1 from comanda c where c.emp_001 = v.emp_001"
              "   and c.com_003 = v.ven_026 and c.sit_001 = 5))"
              " order by m.mes_003, v.ven_026"),
          {SessaoAtual.iEmp, tipo_venda, id_venda});
  Vendas.clear();
  for (; !q.Eof(); q.Next()) {
    TVendaJuntar v;
    v.id_venda = q.Fields(0).AsInteger();
    v.nro_nome_mesa = q.Fields(1).AsString();
    v.cod_venda = q.Fields(2).AsInteger();
    v.data_abertura = q.Fields(3).AsDateTime();
    v.valor = q.Fields(4).AsFloat();
    v.selecionado = marcadas.count(v.id_venda) > 0;
    Vendas.push_back(std::move(v));
  }
}

// Locks, checks and only then writes: both refusals return before the first change, so they leave
// the sales as they were.
TRegrasJuntar::TResultado TRegrasJuntar::Junta(const std::vector<int>& ids) {
  const int emp = SessaoAtual.iEmp;
  TransacaoBanco t(Conexao);
  std::vector<int> todas(ids);
  // The main sale is locked in the same call as the others, so its state cannot change between the
  // check and the copy.
  todas.push_back(id_venda);
  const auto travadas = TravaVendas(Conexao, emp, todas);
  const TVendaTravada* p = AchaVendaTravada(travadas, id_venda);
  // The state is checked again because the list was read before the user answered and another
  // station may have acted since. A sale not found among the locked ones counts as closed.
  if (!p || p->situacao != 8 || p->tipo != tipo_venda) return TResultado::PrincipalFechada;
  // One closed sale refuses them all: with 10, 11 and 12 chosen and 11 closed, neither 10 nor 12
  // is joined.
  for (int s : ids) {
    const TVendaTravada* v = AchaVendaTravada(travadas, s);
    if (!v || v->situacao != 8 || v->tipo != tipo_venda) return TResultado::VendaFechada;
  }
  for (int s : ids) {
    // Only the active lines come along; cancelled ones go with their sale. The
    // destination's numbers are read again for each sale, after the one before.
    CopiaItensVenda(Conexao, emp, s, id_venda, ItensAtivosVenda(Conexao, emp, s), TColunasCopia::Juncao);
    // What was paid in advance on the joined sale counts on the main one.
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("update venda_pag_antecipado set id_venda=:principal where id_venda=:venda"
                                        " and id_empresa=:emp"),
                         {id_venda, s, emp});
    // Only the cash entries marked as advance payment are moved to the main sale.
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("update caixaitem set id_venda=:principal where id_venda=:venda"
                                        " and id_empresa=:emp and antecipado"),
                         {id_venda, s, emp});
    // The deletion goes from the extras to the lines and then to the sale, so no row is left
    // pointing at a deleted one. It must follow the copy, which reads these same lines.
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("delete from vendaitemopcional where id_venda=:venda and id_empresa=:emp"),
                         {s, emp});
    ExecutaSQLParametros(Conexao, QStringLiteral("delete from vendaitem where ven_001=:venda and emp_001=:emp"),
                         {s, emp});
    ExecutaSQLParametros(Conexao, QStringLiteral("delete from venda where ven_001=:venda and emp_001=:emp"), {s, emp});
  }
  // The total is computed once, after every sale has been brought over, and still inside the
  // transaction, so the lines and the new total are committed together.
  CalculaTotalVenda(Conexao, emp, id_venda);
  t.Commit();
  return TResultado::Juntado;
}

bool TRegrasJuntar::Confirma() {
  // Only a closed sale repeats the loop. Each turn collects the marks afresh, so the question is
  // asked again for the sales that remain; it ends when the join succeeds, the user declines, the
  // main sale is closed or no mark is left.
  for (;;) {
    std::vector<int> ids;
    for (const auto& v : Vendas)
      if (v.selecionado) ids.push_back(v.id_venda);
    if (ids.empty()) {
      // After a new reading the list itself may be empty, which calls for the "no candidates"
      // message. If candidates remain but the marked ones have gone, the user is told that nothing
      // is selected.
      MostraInformacao(Vendas.empty() ? SemCandidatos() : QStringLiteral("Nenhum item selecionado!"));
      return false;
    }
    if (!PerguntaSimNao(QStringLiteral("Deseja mesmo juntar as vendas selecionadas à ") + descricao_mesa_comanda +
                        QStringLiteral("?")))
      return false;
    switch (Junta(ids)) {
      case TResultado::Juntado: return true;
      case TResultado::PrincipalFechada:
        MostraInformacao(QStringLiteral("NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!"));
        return false;
      case TResultado::VendaFechada:
        // A chosen sale was closed by another station: nothing was joined; the
        // list is read again without it and the user confirms what is left.
        CarregaVendas();
        break;
    }
  }
}

// ---- the dialog

TfrmControleMesaJuntar::TfrmControleMesaJuntar(QWidget* Sender, QSqlDatabase conexao, int id_venda,
                                               const QString& tipo_venda, const QString& descricao_mesa_comanda,
                                               double valor)
    : QDialog(Sender), Regras(std::move(conexao), id_venda, tipo_venda, descricao_mesa_comanda, valor) {
  // Regras was built in the initializer list, so the candidates are loaded, or their absence
  // reported, before any widget of the window is created.
  setObjectName(QStringLiteral("frmControleMesaJuntar"));
  setWindowTitle(QStringLiteral("Juntar Mesas / Comandas"));
  resize(700, 460);
  const bool mesa = Regras.Mesa();
  auto* raiz = new QVBoxLayout(this);
  gbPrincipal = new QGroupBox(mesa ? QStringLiteral("Mesa Principal") : QStringLiteral("Comanda Principal"), this);
  gbPrincipal->setObjectName(QStringLiteral("gbPrincipal"));
  auto* cab = new QHBoxLayout(gbPrincipal);
  lbMesa = new QLabel(mesa ? QStringLiteral("Mesa") : QStringLiteral("Comanda"), gbPrincipal);
  lbMesa->setObjectName(QStringLiteral("lbMesa"));
  lbNomePrincipal = new QLabel(descricao_mesa_comanda, gbPrincipal);
  lbNomePrincipal->setObjectName(QStringLiteral("lbNomePrincipal"));
  // This is the value handed in by the caller; it is not read from the database here.
  lbValorPrincipal =
      new QLabel(QStringLiteral("R$ ") + FormatoBR().FormataNumero(valor, 2, false), gbPrincipal);
  lbValorPrincipal->setObjectName(QStringLiteral("lbValorPrincipal"));
  cab->addWidget(lbMesa);
  cab->addWidget(lbNomePrincipal, 1);
  cab->addWidget(lbValorPrincipal);
  raiz->addWidget(gbPrincipal);

  gbJuntar = new QGroupBox(mesa ? QStringLiteral("Mesas a juntar") : QStringLiteral("Comandas a juntar"), this);
  gbJuntar->setObjectName(QStringLiteral("gbJuntar"));
  auto* lj = new QVBoxLayout(gbJuntar);
  grVendas = new QTableWidget(0, 5, gbJuntar);
  grVendas->setObjectName(QStringLiteral("grVendas"));
  grVendas->setHorizontalHeaderLabels({QString(), QStringLiteral("Mesa / Comanda"), QStringLiteral("Cód. Venda"),
                                       QStringLiteral("Abertura"), QStringLiteral("Valor")});
  grVendas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  lj->addWidget(grVendas);
  raiz->addWidget(gbJuntar, 1);

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch();
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);

  // The first filling comes before itemChanged is connected. Later ones, after a refused
  // confirmation, are covered by mostrando_.
  MostraVendas();
  connect(grVendas, &QTableWidget::itemChanged, this, Evento([this](QTableWidgetItem* it) {
            if (mostrando_ || it->column() != 0) return;
            // The row is used directly as the index in Vendas, because MostraVendas fills both in
            // the same order. Turning on sorting in the grid would break that match and mark the
            // wrong sale. at() throws on an index out of range.
            Regras.Vendas.at(std::size_t(it->row())).selecionado = it->checkState() == Qt::Checked;
          }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

void TfrmControleMesaJuntar::MostraVendas() {
  mostrando_ = true;
  const auto& br = FormatoBR();
  grVendas->setRowCount(int(Regras.Vendas.size()));
  for (int r = 0; r < int(Regras.Vendas.size()); ++r) {
    const auto& v = Regras.Vendas[std::size_t(r)];
    auto* ck = new QTableWidgetItem;
    // Without the selectable and editable flags, the cell offers nothing but its check box.
    ck->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    ck->setCheckState(v.selecionado ? Qt::Checked : Qt::Unchecked);
    grVendas->setItem(r, 0, ck);
    const QStringList textos{v.nro_nome_mesa, QString::number(v.cod_venda), br.FormataDataHora(v.data_abertura),
                             br.FormataValor(v.valor)};
    // The texts start one column to the right, as column 0 holds the check box: textos[0] goes to
    // column 1 and textos[3] to column 4.
    for (int c = 0; c < textos.size(); ++c) {
      auto* it = new QTableWidgetItem(textos[c]);
      it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      grVendas->setItem(r, c + 1, it);
    }
  }
  mostrando_ = false;
}

void TfrmControleMesaJuntar::btConfirmaClick() {
  if (!Regras.Confirma()) {
    // Confirma may have read the list again before giving up, so the grid is redrawn to match
    // Vendas; otherwise a click could mark a different sale from the one shown.
    MostraVendas();
    return;
  }
  // Tag is 1 only after a completed join; cancelling sets it to 0.
  Tag = 1;
  accept();
}

void TfrmControleMesaJuntar::btCancelarClick() {
  Tag = 0;
  reject();
}
