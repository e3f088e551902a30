/*
 * Books a table for a customer or clears its booking, through a dialog laid over a rules object
 * that does the database work. The rules object loads the tables on construction, and the combo
 * box is filled from that list in the same order, so a combo index is also an index into Mesas.
 * Picking a table copies its row into the edits, and typing marks the form as edited. Saving sends
 * a changed copy to Salva, whose result tells the dialog to close or which field to focus.
 */
#include "uControleMesaReservar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleMesaDados.h"
#include "uMenu.h"

TRegrasControleMesaReservar::TRegrasControleMesaReservar(QSqlDatabase conexao, int numero)
    : Conexao(std::move(conexao)), numero_mesa(numero) {
  Carrega();
}

void TRegrasControleMesaReservar::Carrega() {
  // A table is held from its opening until its release: a sale waiting for the
  // release (stored as 1 with ven_015 = 1) keeps it out of the list as well.
  TQuery q(Conexao);
  // The %1 takes the condition text from CondicaoVendaOcupada, the same one Salva puts in its
  // update, so the list and the write agree on which sales hold a table.
  AbreSQL(q,
          QStringLiteral("select m.mes_001, m.mes_003, m.mes_002, m.sit_001, fn_situacoes(m.sit_001),"
                         " m.nome_reserva, m.telefone_reserva, m.data_reserva, m.hora_reserva"
                         " from mesa m where m.emp_001 = :emp and m.sit_001 in (4, 19)"
                         " and not exists (select 1 from venda v where v.emp_001 = m.emp_001 and v.ven_024 = 'M'"
                         " and v.ven_025 = m.mes_001 and %1)"
                         " order by m.mes_003")
              .arg(CondicaoVendaOcupada()),
          {SessaoAtual.iEmp});
  Mesas.clear();
  for (; !q.Eof(); q.Next()) {
    TMesaReserva m;
    m.id_mesa = q.Fields(0).AsInteger();
    m.nro_mesa = q.Fields(1).AsInteger();
    m.descricao = q.Fields(2).AsString();
    m.status = q.Fields(3).AsInteger();
    m.desc_status = q.Fields(4).AsString();
    m.nome_reserva = q.Fields(5).AsString();
    m.telefone_reserva = q.Fields(6).AsString();
    // A null column becomes an invalid QDate or QTime, which MostraMesa shows as a blank edit and
    // Salva refuses.
    m.data_reserva = q.Fields(7).IsNull() ? QDate() : q.Fields(7).Value().toDate();
    m.hora_reserva = q.Fields(8).IsNull() ? QTime() : q.Fields(8).Value().toTime();
    Mesas.push_back(std::move(m));
  }
}

// The checks stop at the first failure, so the user gets one message and one field to correct, and
// the update runs only when all four pass. A phone of two blanks trims to empty and returns
// Telefone before the time is looked at. The time is rebuilt from hour and minute, so 19:30:45
// would be stored as 19:30:00.
TRegrasControleMesaReservar::TCampo TRegrasControleMesaReservar::Salva(const TMesaReserva& r) {
  if (r.nome_reserva.trimmed().isEmpty()) {
    MostraInformacao(QStringLiteral("Informe o nome da reserva!"));
    return TCampo::Nome;
  }
  if (r.telefone_reserva.trimmed().isEmpty()) {
    MostraInformacao(QStringLiteral("Informe o telefone da reserva!"));
    return TCampo::Telefone;
  }
  if (!r.hora_reserva.isValid()) {
    MostraInformacao(QStringLiteral("Informe a hora da reserva!"));
    return TCampo::Hora;
  }
  if (!r.data_reserva.isValid()) {
    MostraInformacao(QStringLiteral("Informe a data da reserva!"));
    return TCampo::Data;
  }
  // The list may be stale: a table opened by another station since is not
  // booked over its sale.
  const int linhas = ExecutaSQLParametros(
      Conexao,
      QStringLiteral("update mesa m set mes_002 = :descricao, sit_001 = 19, nome_reserva = :nome,"
                     " telefone_reserva = :telefone, data_reserva = :data, hora_reserva = :hora"
                     " where m.emp_001 = :emp and m.mes_001 = :mesa and m.sit_001 in (4, 19)"
                     " and not exists (select 1 from venda v where v.emp_001 = m.emp_001 and v.ven_024 = 'M'"
                     " and v.ven_025 = m.mes_001 and %1)")
          .arg(CondicaoVendaOcupada()),
      {r.descricao, r.nome_reserva.trimmed().left(100), r.telefone_reserva.trimmed().left(20), r.data_reserva,
       QTime(r.hora_reserva.hour(), r.hora_reserva.minute()), SessaoAtual.iEmp, r.id_mesa});
  // Zero rows means the table no longer qualified when the update ran: its status had left 4 and
  // 19, a sale held it or its row was gone. The update tests this itself instead of relying on an
  // earlier query.
  if (linhas == 0) {
    MostraInformacao(QStringLiteral("Esta mesa está em uso e não pode ser reservada!"));
    Carrega();
    return TCampo::Mesa;
  }
  return TCampo::Nenhum;
}

// True says that the user confirmed, not that a row changed. The condition sit_001 = 19 leaves a
// table alone whose booking has ended in the meantime.
bool TRegrasControleMesaReservar::Limpa(int id_mesa) {
  if (!PerguntaSimNao(QStringLiteral("Confirma a limpeza dos dados de reserva?"))) return false;
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("update mesa set sit_001 = 4, nome_reserva = null, telefone_reserva = null,"
                                      " data_reserva = null, hora_reserva = null"
                                      " where emp_001 = :emp and mes_001 = :mesa and sit_001 = 19"),
                       {SessaoAtual.iEmp, id_mesa});
  return true;
}

// ---- the dialog

TfrmControleMesaReservar::TfrmControleMesaReservar(QWidget* Sender, QSqlDatabase conexao, int numero_mesa)
    : QDialog(Sender), Regras(std::move(conexao), numero_mesa) {
  setObjectName(QStringLiteral("frmControleMesaReservar"));
  setWindowTitle(QStringLiteral("Controle de mesa - Reservar"));
  auto* raiz = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  raiz->addLayout(form);
  cbMesa = new QComboBox(this);
  cbMesa->setObjectName(QStringLiteral("cbMesa"));
  for (const auto& m : Regras.Mesas) cbMesa->addItem(m.descricao);
  lbStatus = new QLabel(this);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));
  edNomeReserva = new QLineEdit(this);
  edNomeReserva->setObjectName(QStringLiteral("edNomeReserva"));
  edNomeReserva->setMaxLength(13);
  edData = new QLineEdit(this);
  edData->setObjectName(QStringLiteral("edData"));
  // The mask keeps its slashes in the text even when nothing is typed, so a blank date reads as
  // "//"; btSalvarClick strips them before testing for emptiness.
  edData->setInputMask(QStringLiteral("99/99/9999"));
  btHoje = new QPushButton(QStringLiteral("Hoje"), this);
  btHoje->setObjectName(QStringLiteral("btHoje"));
  auto* data = new QHBoxLayout;
  data->addWidget(edData);
  data->addWidget(btHoje);
  edHorario = new QLineEdit(this);
  edHorario->setObjectName(QStringLiteral("edHorario"));
  edHorario->setInputMask(QStringLiteral("99:99"));
  edTelefone = new QLineEdit(this);
  edTelefone->setObjectName(QStringLiteral("edTelefone"));
  edTelefone->setMaxLength(20);
  form->addRow(QStringLiteral("Mesa"), cbMesa);
  form->addRow(QStringLiteral("Status"), lbStatus);
  form->addRow(QStringLiteral("Nome reserva"), edNomeReserva);
  form->addRow(QStringLiteral("Data"), data);
  form->addRow(QStringLiteral("Horário"), edHorario);
  form->addRow(QStringLiteral("Telefone"), edTelefone);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btSalvar->setObjectName(QStringLiteral("btSalvar"));
  btLimpar = new QPushButton(QStringLiteral("Limpar"), this);
  btLimpar->setObjectName(QStringLiteral("btLimpar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btSalvar, btLimpar, btCancelar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }

  for (QLineEdit* e : {edNomeReserva, edData, edHorario, edTelefone}) {
    connect(e, &QLineEdit::textEdited, this, Evento([this] { CampoAlterado(); }));
  }
  edData->installEventFilter(this);
  edHorario->installEventFilter(this);
  // setText does not emit textEdited, so CampoAlterado is called by hand; without it btSalvar
  // would stay disabled after this button.
  connect(btHoje, &QPushButton::clicked, this, Evento([this] {
            edData->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            CampoAlterado();
          }));
  connect(cbMesa, &QComboBox::currentIndexChanged, this, Evento([this] { cbMesaChange(); }));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btLimpar, &QPushButton::clicked, this, Evento([this] { btLimparClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  cbMesa->setCurrentIndex(Regras.Mesas.empty() ? -1 : 0);
  // Called explicitly because setCurrentIndex emits nothing when the index stays the same, and Qt
  // has already selected the first item while the combo was being filled.
  MostraMesa();
}

TfrmControleMesaReservar::~TfrmControleMesaReservar() = default;

// An index outside the list, such as -1 for an empty combo, blanks the fields. Unsaved typing for
// the table shown before is dropped, as editando goes back to false.
void TfrmControleMesaReservar::MostraMesa() {
  mostrando_ = true;
  const int i = cbMesa->currentIndex();
  const TMesaReserva* m = i >= 0 && i < int(Regras.Mesas.size()) ? &Regras.Mesas[std::size_t(i)] : nullptr;
  lbStatus->setText(m ? m->desc_status : QString());
  edNomeReserva->setText(m ? m->nome_reserva : QString());
  edTelefone->setText(m ? m->telefone_reserva : QString());
  edData->setText(m && m->data_reserva.isValid() ? m->data_reserva.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  edHorario->setText(m && m->hora_reserva.isValid() ? m->hora_reserva.toString(QStringLiteral("HH:mm")) : QString());
  editando = false;
  mostrando_ = false;
  AtualizaBotoes();
}

// A free table just shown has both buttons off; the first keystroke enables btSalvar alone,
// because btLimpar depends on the loaded status and not on what is typed.
void TfrmControleMesaReservar::AtualizaBotoes() {
  const int i = cbMesa->currentIndex();
  const bool reservada = i >= 0 && i < int(Regras.Mesas.size()) && Regras.Mesas[std::size_t(i)].status == 19;
  btSalvar->setEnabled(editando && i >= 0);
  btLimpar->setEnabled(reservada);
}

void TfrmControleMesaReservar::cbMesaChange() { MostraMesa(); }

void TfrmControleMesaReservar::CampoAlterado() {
  if (mostrando_ || cbMesa->currentIndex() < 0) return;
  editando = true;
  AtualizaBotoes();
}

bool TfrmControleMesaReservar::eventFilter(QObject* obj, QEvent* e) {
  // Entering the date or the time while editing offers today and now.
  if (e->type() == QEvent::FocusIn && editando) {
    if (obj == edData) edData->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (obj == edHorario) edHorario->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmControleMesaReservar::btSalvarClick() {
  const int i = cbMesa->currentIndex();
  if (!editando || i < 0 || i >= int(Regras.Mesas.size())) return;
  // Works on a copy, so a refused save leaves the loaded row as it was. The id and the description
  // come along with it, and Salva writes the description back.
  TMesaReserva r = Regras.Mesas[std::size_t(i)];
  r.nome_reserva = edNomeReserva->text().trimmed();
  r.telefone_reserva = edTelefone->text().trimmed();
  const QString hora = edHorario->text();
  // 0x3a is the colon of the mask. A text with nothing else, and one that fromString rejects such
  // as 25:00, both give an invalid time, which Salva refuses.
  r.hora_reserva = QString(hora).remove(QChar(0x3a)).trimmed().isEmpty() ? QTime()
                                                        : QTime::fromString(edHorario->text(), QStringLiteral("HH:mm"));
  const QString data = edData->text();
  // Only a date without digits stays invalid and makes Salva ask for it; a 31st of February is not
  // blank and goes to the other branch.
  if (QString(data).remove('/').trimmed().isEmpty()) {
    r.data_reserva = QDate();
  } else {
    r.data_reserva = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!r.data_reserva.isValid()) r.data_reserva = QDate::currentDate();  // an invalid date becomes today
  }
  using C = TRegrasControleMesaReservar::TCampo;
  // Mesa has to close the dialog: Salva has reloaded Mesas by then while the combo still holds the
  // former items, so their indexes may no longer match. The field results keep the dialog open
  // with the typed text.
  switch (Regras.Salva(r)) {
    case C::Nenhum: accept(); return;
    case C::Nome: edNomeReserva->setFocus(); return;
    case C::Telefone: edTelefone->setFocus(); return;
    case C::Hora: edHorario->setFocus(); return;
    case C::Data: edData->setFocus(); return;
    case C::Mesa: reject(); return;
  }
}

void TfrmControleMesaReservar::btLimparClick() {
  const int i = cbMesa->currentIndex();
  if (i < 0 || i >= int(Regras.Mesas.size()) || Regras.Mesas[std::size_t(i)].status != 19) return;
  if (Regras.Limpa(Regras.Mesas[std::size_t(i)].id_mesa)) accept();
}

void TfrmControleMesaReservar::btCancelarClick() { reject(); }

void TfrmControleMesaReservar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The dialog lives on the stack and hands back no result, so a caller that shows table states has
// to read them again afterwards.
void AbreControleMesaReservar(QWidget* owner, QSqlDatabase conexao, int numero_mesa) {
  TfrmControleMesaReservar dlg(owner, std::move(conexao), numero_mesa);
  ExecutaModal(dlg);
}
