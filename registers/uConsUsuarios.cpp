/*
 * Shows the users in a grid with a search, and opens the user register for a new or existing row.
 * The statement is kept as lines; btPesquisarClick rewrites the one at i_where and AbreConsulta
 * reopens the query and sets the columns again. Both ways into the register meet in abreCadastro,
 * which afterwards reloads the list and the session's own user name and login. Abre keeps a single
 * list window in use.
 */
#include "uConsUsuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConsultaSQL.h"
#include "uDetalheUsuario.h"
#include "uFuncoes.h"
#include "uMenu.h"

// The line "where true" lets the search line begin with "and" whether or not there is a search.
QStringList SQLConsultaUsuarios() {
  return {
      QStringLiteral("select usu_001, usu_002, usu_003,"
                     " cast(case when b_funcao_garcom then 'SIM' else 'NÃO' end as varchar(3)) as funcao_garcom,"
                     " cast(case when b_funcao_entregador then 'SIM' else 'NÃO' end as varchar(3)) as funcao_entregador,"
                     " cast(fn_situacoes(sit_001) as varchar(100)) as status"
                     " from usuarios"),
      QStringLiteral("where true"),
      QString(),
  };
}

QString CondicaoBuscaUsuario(int campo, const QString& termo, bool parcial, QVariantMap& parametros) {
  // The term "ana" becomes "ana%", or "%ana%" with a partial search, and is bound as a parameter.
  // Any field index other than 1 searches the name.
  parametros.insert(QStringLiteral("busca"),
                    (parcial ? QStringLiteral("%") : QString()) + termo.trimmed() + QStringLiteral("%"));
  return campo == 1 ? QStringLiteral(" and upper(usu_003) like upper(:busca)")
                    : QStringLiteral(" and upper(usu_002) like upper(:busca)");
}

TfrmConsUsuarios::TfrmConsUsuarios(QWidget* Sender) : TfrmModeloConsulta(Sender) {
  setWindowTitle(QStringLiteral("Consulta de usuarios"));
  setObjectName(QStringLiteral("frmConsUsuarios"));
  resize(800, 500);
  cbCampoFiltro->addItems({QStringLiteral("Nome"), QStringLiteral("Login")});
  cbCampoFiltro->setCurrentIndex(0);
  ckTermoParcialBusca = new QCheckBox(QStringLiteral("Busca por termo parcial"), pnPrincipal);
  ckTermoParcialBusca->setObjectName(QStringLiteral("ckTermoParcialBusca"));
  // The box goes before the last item of the search bar, which is expected as the first item of
  // the panel's layout.
  if (auto* barra = qobject_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(pnPrincipal->layout())->itemAt(0)->layout()))
    barra->insertWidget(barra->count() - 1, ckTermoParcialBusca);
  cxGrid1->setModel(qrConsulta);
  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btAbrirRegistro, &QPushButton::clicked, this, Evento([this] { btAbrirRegistroClick(); }));
  qrConsulta->SQL = SQLConsultaUsuarios();
  i_where = int(qrConsulta->SQL.size()) - 1;
}

void TfrmConsUsuarios::Abre(QWidget* parent) {
  // An open list is raised and the call returns at once, without waiting for that window and
  // without using the given parent.
  for (QWidget* w : JanelasAbertas())
    if (auto* aberta = qobject_cast<TfrmConsUsuarios*>(w)) {
      aberta->raise();
      aberta->activateWindow();
      return;
    }
  TfrmConsUsuarios frm(parent);
  RegistraJanela(&frm);
  ExecutaModal(frm);
}

void TfrmConsUsuarios::showEvent(QShowEvent* e) {
  TfrmModeloConsulta::showEvent(e);
  // Later show events of the same window must not load the list again.
  if (mostrado_) return;
  mostrado_ = true;
  ExecutaEvento([this] { FormShow(); });
}

void TfrmConsUsuarios::FormShow() {
  AbreConsulta();
  edBusca->setFocus();
}

void TfrmConsUsuarios::AbreConsulta() {
  qrConsulta->Close();
  qrConsulta->Open();
  qrConsultaAfterOpen();
}

void TfrmConsUsuarios::qrConsultaAfterOpen() {
  // The numbers are positions in the select list of SQLConsultaUsuarios, paired with the captions
  // in order; a change there must be made here too.
  MostraColunasConsulta(*cxGrid1, *qrConsulta, {0, 1, 2, 3, 4, 5},
                        {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Login"),
                         QStringLiteral("Garçom"), QStringLiteral("Entregador"), QStringLiteral("Status")});
  // The grid uses the query itself as its model, so the index comes from the query. Column 1 is
  // the name.
  if (qrConsulta->TemRegistros()) cxGrid1->setCurrentIndex(qrConsulta->index(0, 1));
}

void TfrmConsUsuarios::btPesquisarClick() {
  qrConsulta->Params.remove(QStringLiteral("busca"));
  qrConsulta->SQL[i_where] = CondicaoBuscaUsuario(cbCampoFiltro->currentIndex(), edBusca->text(),
                                                  ckTermoParcialBusca->isChecked(), qrConsulta->Params);
  AbreConsulta();
}

void TfrmConsUsuarios::abreCadastro(int id) {
  if (auto frm = TfrmDetalheUsuario::Cria(this, id)) ExecutaModal(*frm);
  // Reload and session update also run when Cria gives no window, so both ways out leave the same
  // state.
  AbreConsulta();
  RecarregaPermissoesUsuario();
}

void TfrmConsUsuarios::btNovoClick() { abreCadastro(0); }

void TfrmConsUsuarios::btAbrirRegistroClick() {
  // Without rows there is no code to open; passing 0 to abreCadastro would start a new user
  // instead.
  if (!qrConsulta->Active() || !qrConsulta->TemRegistros()) {
    AbreConsulta();
    RecarregaPermissoesUsuario();
    return;
  }
  const QModelIndex atual = cxGrid1->currentIndex();
  // Column 0 is usu_001. Without a current cell the first row is opened.
  abreCadastro(qrConsulta->Valor(atual.isValid() ? atual.row() : 0, 0).toInt());
}

void TfrmConsUsuarios::RecarregaPermissoesUsuario() {
  // With user 0 in the session there is nothing to read.
  if (SessaoAtual.iUsuario == 0) return;
  TQuery q;
  // If the query gives no row, the session keeps the name and login it had.
  if (!AbreSQL(q, QStringLiteral("select usu_002, usu_003 from usuarios where usu_001 = :id"), {SessaoAtual.iUsuario}))
    return;
  SessaoAtual.sUsuario = q.Fields(0).AsString();
  SessaoAtual.sLoginUsuario = q.Fields(1).AsString();
}

void TfrmConsUsuarios::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter on the grid opens the user, in the search box it moves on and searches, and elsewhere
    // it only moves the focus.
    if (IsGridFocused()) {
      btAbrirRegistro->click();
    } else if (focusWidget() == edBusca) {
      focusNextChild();
      btPesquisar->click();
    } else {
      focusNextChild();
    }
    return;
  }
  TfrmModeloConsulta::keyPressEvent(e);
}
