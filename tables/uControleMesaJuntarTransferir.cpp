/*
 * Moves a sale from one table to another free one by changing the table number stored on the sale.
 * The rules object checks the user's permission, reads the origin, then lists the destinations.
 * The dialog copies that list into a combo box and writes the chosen index back to the rules.
 * Saving asks for confirmation and runs the move in a transaction that checks sale and table again
 * under lock, because the list may be stale by then. A refused or declined save leaves the dialog
 * open and redraws the list.
 */
#include "uControleMesaJuntarTransferir.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uMovimentaItensVenda.h"

// ---- rules

TRegrasMesaTransferir::TRegrasMesaTransferir(QSqlDatabase conexao, int venda, int mesa, int modo_tela,
                                             int id_usuario)
    : Conexao(std::move(conexao)), id_venda(venda), nro_mesa(mesa), gModoTela(modo_tela),
      id_usuario_acao(id_usuario ? id_usuario : SessaoAtual.iUsuario) {
  // Stays false when the user has no row in usuarios, so an unknown user is refused like one
  // without the right.
  bool pode = false;
  TQuery u(Conexao);
  if (AbreSQL(u, QStringLiteral("select b_transferencia_mesa from usuarios where usu_001=:usuario"),
              {id_usuario_acao}))
    pode = u.Fields(0).AsBoolean();
  if (!pode) {
    MostraAviso(QStringLiteral("Acesso negado para o usuário %1!").arg(SessaoAtual.sUsuario));
    Abort();
  }
  // The origin goes first: CarregaDestinos uses origem_nro_mesa to leave the current table out of
  // the list.
  CarregaOrigem();
  CarregaDestinos();
}

// Fills the origin panel from the sale joined to its table. When the join finds nothing, only the
// table number is set, from the constructor's argument; value and status keep their defaults.
void TRegrasMesaTransferir::CarregaOrigem() {
  TQuery q(Conexao);
  if (AbreSQL(q,
              QStringLiteral("select m.mes_003, coalesce(v.ven_009, 0), v.sit_001,"
                             " case when v.sit_001 = 4 then 'LIVRE' else fn_situacoes(v.sit_001) end from venda v"
                             " join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
                             " where v.emp_001 = :emp and v.ven_001 = :venda"),
              {SessaoAtual.iEmp, id_venda})) {
    origem_nro_mesa = q.Fields(0).AsInteger();
    origem_valor = q.Fields(1).AsFloat();
    origem_status = q.Fields(2).AsInteger();
    origem_desc_status = q.Fields(3).AsString();
  } else {
    origem_nro_mesa = nro_mesa;
  }
}

void TRegrasMesaTransferir::CarregaDestinos() {
  // Mode 1 offers free active tables: no open or pre-billed sale on them, not
  // reserved and not waiting for release.
  TQuery q(Conexao);
  // The joined sale can only be in situation 8 or 21, so the coalesced status is 4 only for a
  // table without such a sale whose own situation is 4. For example, a table in situation 4 with a
  // sale in 8 yields 8 and drops out, and a table in 19 without a sale yields 19 and drops out
  // too.
  AbreSQL(q,
          QStringLiteral(
              "select m.mes_001, m.mes_003, m.mes_003 || ' ' || coalesce(m.mes_002, ''), coalesce(v.ven_009, 0),"
              " coalesce(v.sit_001, m.sit_001) as status, case when coalesce(v.sit_001, m.sit_001) = 4 then 'LIVRE'"
              "  else fn_situacoes(coalesce(v.sit_001, m.sit_001)) end from mesa m"
              " left join venda v on v.emp_001 = m.emp_001 and v.ven_024 = 'M' and v.ven_025 = m.mes_001"
              "  and v.sit_001 in (8, 21)"
              " where m.emp_001 = :emp and m.sit_001 in (4, 19) and m.mes_003 <> :nro_mesa"
              "  and coalesce(v.sit_001, m.sit_001) = 4"
              "  and not exists (select 1 from venda w where w.emp_001 = m.emp_001 and w.ven_024 = 'M'"
              "   and w.ven_025 = m.mes_001 and w.sit_001 = 1 and w.ven_015 = 1)"
              " order by m.mes_003"),
          {SessaoAtual.iEmp, origem_nro_mesa ? origem_nro_mesa : nro_mesa});
  Destinos.clear();
  // The list is rebuilt, so an index into the old one could point to another table; the user has
  // to choose again.
  destino = -1;
  for (; !q.Eof(); q.Next()) {
    TMesaDestino d;
    d.id_mesa = q.Fields(0).AsInteger();
    d.nro_mesa = q.Fields(1).AsInteger();
    d.texto = q.Fields(2).AsString();
    d.valor = q.Fields(3).AsFloat();
    d.status = q.Fields(4).AsInteger();
    d.desc_status = q.Fields(5).AsString();
    Destinos.push_back(std::move(d));
  }
}

// Locks the sale first and the table second, and checks each right after locking it. Each refusal
// returns before Commit, so nothing is written.
TRegrasMesaTransferir::TResultado TRegrasMesaTransferir::Transfere(int id_mesa) {
  const int emp = SessaoAtual.iEmp;
  try {
    TransacaoBanco t(Conexao);
    const auto vendas = TravaVendas(Conexao, emp, {id_venda});
    // An empty result means the sale was not found. It is tested first because vendas[0] would not
    // exist.
    if (vendas.empty() || vendas[0].tipo != QLatin1String("M") ||
        (vendas[0].situacao != 8 && vendas[0].situacao != 21))
      return TResultado::OrigemFechada;
    TQuery m(Conexao);
    // The row lock holds back other changes to this table until the transaction ends. A missing
    // table and one in a situation other than 4 get the same answer.
    if (!AbreSQL(m, QStringLiteral("select sit_001 from mesa where emp_001 = :emp and mes_001 = :mesa for update"),
                 {emp, id_mesa}) ||
        m.Fields(0).AsInteger() != 4)
      return TResultado::DestinoOcupado;
    TQuery o(Conexao);
    // The table's own situation does not tell whether a sale sits on it, so the sales are searched
    // as well.
    if (AbreSQL(o,
                QStringLiteral("select 1 from venda v where v.emp_001 = :emp and v.ven_024 = 'M' and v.ven_025 = :mesa"
                               " and ") +
                    CondicaoVendaOcupada(),
                {emp, id_mesa}))
      return TResultado::DestinoOcupado;
    // Straight through the query: a refusal of the index below is an answer,
    // not an error box.
    TQuery u(Conexao);
    DefineSQL(u, QStringLiteral("update venda set ven_025=:mesa where emp_001=:emp and ven_001=:venda"));
    AtribuiParametrosPorNome(u, {{QStringLiteral("mesa"), id_mesa},
                                 {QStringLiteral("emp"), emp},
                                 {QStringLiteral("venda"), id_venda}});
    u.ExecSQL();
    // Runs before Commit, so the new table and the recalculated total are stored together or not
    // at all.
    CalculaTotalVenda(Conexao, emp, id_venda);
    t.Commit();
    return TResultado::Transferida;
  } catch (const EDatabaseError& e) {
    // A station that opened the destination table while we moved: the
    // one-open-sale index refuses the second sale on it.
    if (e.Mensagem().contains(QLatin1String("venda_mesa_aberta"))) return TResultado::DestinoOcupado;
    // Other database errors are not an answer about the destination and go on to the caller.
    throw;
  }
}

// Returns true only after a committed move. On false the caller should redraw, since Destinos may
// have been reloaded and destino reset to -1.
bool TRegrasMesaTransferir::Salvar() {
  if (destino < 0 || destino >= int(Destinos.size())) {
    MostraInformacao(QStringLiteral("Selecione a mesa de destino!"));
    return false;
  }
  // Only the move to a free table writes.
  if (gModoTela != 1) return false;
  // A copy, because the occupied case below reloads Destinos and would leave a reference dangling.
  const TMesaDestino alvo = Destinos[std::size_t(destino)];
  if (!PerguntaSimNao(QStringLiteral("Deseja mesmo transferir a venda da mesa %1 para a mesa %2?")
                          .arg(origem_nro_mesa)
                          .arg(alvo.nro_mesa)))
    return false;
  switch (Transfere(alvo.id_mesa)) {
    case TResultado::Transferida:
      id_mesa_destino = alvo.id_mesa;
      nro_mesa_destino = alvo.nro_mesa;
      MostraInformacao(QStringLiteral("Venda transferida com sucesso!"));
      return true;
    case TResultado::DestinoOcupado:
      // The reload drops the table that has just been taken and clears the choice, which is why
      // the message asks for a destination again.
      CarregaDestinos();
      MostraInformacao(QStringLiteral("Selecione a mesa de destino!"));
      return false;
    case TResultado::OrigemFechada:
      MostraInformacao(QStringLiteral("NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!"));
      return false;
  }
  return false;
}

// ---- the dialog

TfrmControleMesaJuntarTransferir::TfrmControleMesaJuntarTransferir(QWidget* Sender, TServicosMenu& servicos,
                                                                   int id_venda, int nro_mesa, int modo_tela,
                                                                   int id_usuario_tranferencia)
    : QDialog(Sender), Regras(servicos.Conexao, id_venda, nro_mesa, modo_tela, id_usuario_tranferencia) {
  // Regras is built in the initializer list, so a user without permission is turned away before
  // any widget exists.
  setObjectName(QStringLiteral("frmControleMesaJuntarTransferir"));
  setWindowTitle(QStringLiteral("Controle de mesa - Mover"));
  auto* raiz = new QVBoxLayout(this);
  auto* paineis = new QHBoxLayout;
  raiz->addLayout(paineis);
  auto rotulo = [this](const char* nome, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };

  gbOrigem = new QGroupBox(QStringLiteral("Mesa de origem"), this);
  gbOrigem->setObjectName(QStringLiteral("gbOrigem"));
  auto* fo = new QFormLayout(gbOrigem);
  lbMesaOrigem = rotulo("lbMesaOrigem", gbOrigem);
  lbValorOrigem = rotulo("lbValorOrigem", gbOrigem);
  lbStatusOrigem = rotulo("lbStatusOrigem", gbOrigem);
  fo->addRow(QStringLiteral("Mesa"), lbMesaOrigem);
  fo->addRow(QStringLiteral("Valor"), lbValorOrigem);
  fo->addRow(QStringLiteral("Status"), lbStatusOrigem);
  paineis->addWidget(gbOrigem);

  gbDestino = new QGroupBox(QStringLiteral("Mesa destino"), this);
  gbDestino->setObjectName(QStringLiteral("gbDestino"));
  auto* fd = new QFormLayout(gbDestino);
  cbMesaDestino = new QComboBox(gbDestino);
  cbMesaDestino->setObjectName(QStringLiteral("cbMesaDestino"));
  lbValorDestino = rotulo("lbValorDestino", gbDestino);
  lbStatusDestino = rotulo("lbStatusDestino", gbDestino);
  fd->addRow(QStringLiteral("Mesa"), cbMesaDestino);
  fd->addRow(QStringLiteral("Valor"), lbValorDestino);
  fd->addRow(QStringLiteral("Status"), lbStatusDestino);
  paineis->addWidget(gbDestino);

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch();
  btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btSalvar->setObjectName(QStringLiteral("btSalvar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addWidget(btSalvar);
  botoes->addWidget(btCancelar);

  const auto& br = FormatoBR();
  lbMesaOrigem->setText(QString::number(Regras.origem_nro_mesa));
  lbValorOrigem->setText(br.FormataValor(Regras.origem_valor));
  lbStatusOrigem->setText(Regras.origem_desc_status);
  // Called before the signals are connected; it updates the labels and the button by itself.
  MostraDestinos();

  connect(cbMesaDestino, &QComboBox::currentIndexChanged, this, Evento([this] { cbMesaDestinoChange(); }));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

void TfrmControleMesaJuntarTransferir::MostraDestinos() {
  // Filling an empty combo box makes its first item current and emits currentIndexChanged.
  // Unblocked, that would set Regras.destino to 0 before the line below restores the real choice.
  const QSignalBlocker b(cbMesaDestino);
  cbMesaDestino->clear();
  for (const auto& d : Regras.Destinos) cbMesaDestino->addItem(d.texto, d.id_mesa);
  cbMesaDestino->setCurrentIndex(Regras.destino);
  // The blocked signal did not run the handler, so it is called by hand to bring the labels and
  // btSalvar in line with the selection.
  cbMesaDestinoChange();
}

// Combo rows and Destinos share the same order, so the combo index serves directly as the index
// into Destinos. With nothing selected it is -1: the labels are cleared and btSalvar is disabled.
void TfrmControleMesaJuntarTransferir::cbMesaDestinoChange() {
  Regras.destino = cbMesaDestino->currentIndex();
  const bool escolhida = Regras.destino >= 0 && Regras.destino < int(Regras.Destinos.size());
  btSalvar->setEnabled(escolhida);
  if (escolhida) {
    const auto& d = Regras.Destinos[std::size_t(Regras.destino)];
    lbValorDestino->setText(FormatoBR().FormataValor(d.valor));
    lbStatusDestino->setText(d.desc_status);
  } else {
    lbValorDestino->clear();
    lbStatusDestino->clear();
  }
}

void TfrmControleMesaJuntarTransferir::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmControleMesaJuntarTransferir::FormShow() {
  if (Regras.Destinos.empty()) {
    MostraInformacao(QStringLiteral("Não existem mesas disponíveis para esta ação!"));
    Tag = 0;
    // Closed once the modal loop runs: a dialog cannot end while it is being shown.
    QTimer::singleShot(0, this, [this] { reject(); });
    return;
  }
  cbMesaDestino->setFocus();
}

void TfrmControleMesaJuntarTransferir::btSalvarClick() {
  if (!Regras.Salvar()) {
    // Shows the list as Salvar left it: after a declined question the choice is still there, after
    // an occupied destination the list is new and nothing is selected.
    MostraDestinos();
    return;
  }
  // Copied to the dialog together with Tag = 1, so the caller can read the result there; Tag is 0
  // when the dialog is cancelled.
  id_mesa_destino = Regras.id_mesa_destino;
  Tag = 1;
  accept();
}

void TfrmControleMesaJuntarTransferir::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmControleMesaJuntarTransferir::keyPressEvent(QKeyEvent* e) {
  // Enter moves to the next field. Passed on to QDialog, it would press the default button
  // instead.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
