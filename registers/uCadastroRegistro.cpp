/*
 * Keeps the controls of a form and one row of a data set in step, in both directions. The field
 * factories create a control, send its changes to Escreve and register in ligacoes_ how to show a
 * value; a data change then runs MostraLigados and a state change runs HabilitaLigados. The flags
 * mostrando_ and escrevendo_ stop the two directions from calling each other in a loop. A
 * descendant's constructor sets its SQL and creates its controls first, and calls AbreRegistro
 * last.
 */
#include "uCadastroRegistro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"
#include "uRegrasCliente.h"

using Estado = TQueryCadastro::Estado;

TfrmCadastroRegistro::TfrmCadastroRegistro(QWidget* Sender, const QString& nome_campo_chave,
                                           const QString& nome_campo_status,
                                           const QVariant& id_tabela)
    : TfrmModeloCadastroSimples(Sender, nome_campo_chave, nome_campo_status, id_tabela, true,
                                true, true) {
  formulario = new QFormLayout(pnPrincipal);
  // Saving passes the register's own checks, the common ones and the final ones, in this order. An
  // Abort in one stage keeps the later stages and the save from running.
  qrCadastro->BeforePost = [this] {
    ValidaRegistro();
    qrCadastroBeforePost();
    ValidaRegistroFinal();
  };
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraLigados(); });
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { HabilitaLigados(); });
}

bool TfrmCadastroRegistro::Editando() const {
  const Estado e = qrCadastro->State();
  return e == Estado::Inserindo || e == Estado::Editando;
}

// The flag makes the setting last: without it the next HabilitaLigados would open the control
// again on an edit. Call this after the control was bound, because the flag is set on an existing
// binding.
void TfrmCadastroRegistro::FixaSomenteLeitura(QWidget* controle) {
  for (Ligacao& l : ligacoes_)
    if (l.controle == controle) l.sempreSomenteLeitura = true;
  if (auto* ed = qobject_cast<QLineEdit*>(controle))
    ed->setReadOnly(true);
  else
    controle->setEnabled(false);
}

// Runs inside the constructor of the descendant, where a virtual call reaches that class's own
// overrides. The defaults go in before the controls are shown.
void TfrmCadastroRegistro::AbreRegistro() {
  Abre();
  if (qrCadastro->State() == Estado::Inserindo) qrCadastroNewRecord();
  MostraLigados();
  HabilitaLigados();
  qrCadastroAfterScroll();
}

void TfrmCadastroRegistro::btNovoClick() {
  TfrmModeloCadastroSimples::btNovoClick();
  qrCadastroNewRecord();
}

// A null id returns early and leaves name and state as they stand. For an unknown city the id is
// cleared before Abort, which leaves the method, so the wrong code does not stay in the row.
void TfrmCadastroRegistro::PreencheCidade(const QString& campoId, const QString& campoNome,
                                          const QString& campoUF) {
  if (!Editando()) return;
  const QVariant id = Valor(campoId);
  if (id.isNull()) return;
  QString nome, uf;
  if (!BuscaCidade(id.toInt(), nome, uf)) {
    MostraAviso(QStringLiteral("Cidade não encontrada(o)!"));
    DefineValor(campoId, QVariant());
    Abort();
  }
  DefineValor(campoNome, nome);
  DefineValor(campoUF, uf);
}

QVariant TfrmCadastroRegistro::Valor(const QString& campo) {
  const TQueryCadastro::Campo* c = qrCadastro->FindField(campo);
  return c ? c->Valor : QVariant();
}

void TfrmCadastroRegistro::DefineValor(const QString& campo, const QVariant& valor) {
  if (Editando()) qrCadastro->SetValue(campo, valor);
}

QLabel* TfrmCadastroRegistro::Linha(const QString& caption, QWidget* campo) {
  auto* label = new QLabel(caption, pnPrincipal);
  // The label takes the control's name with its two-letter prefix replaced: "edTaxa" gives
  // "lbTaxa".
  label->setObjectName(QStringLiteral("lb") + campo->objectName().mid(2));
  formulario->addRow(label, campo);
  return label;
}

void TfrmCadastroRegistro::Liga(QWidget* controle, const QString& campo,
                                std::function<void(const QVariant&)> mostra,
                                bool somenteLeitura) {
  ligacoes_.push_back({controle, campo, std::move(mostra), somenteLeitura});
}

// Called by the change signal of a control. While mostrando_ is set the change came from the row
// itself, and writing it back could replace the stored value by its shortened display form.
void TfrmCadastroRegistro::Escreve(const QString& campo, const QVariant& valor) {
  if (mostrando_ || !Editando()) return;
  // The control that writes keeps what is being typed ("10," is no number yet).
  escrevendo_ = true;
  // The flag must fall even when SetValue throws; left set, it would make MostraLigados skip its
  // work from then on.
  try {
    qrCadastro->SetValue(campo, valor);
  } catch (...) {
    escrevendo_ = false;
    throw;
  }
  escrevendo_ = false;
}

QLineEdit* TfrmCadastroRegistro::CampoTexto(const QString& nome, const QString& campo,
                                            int tamanho) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  if (tamanho > 0) ed->setMaxLength(tamanho);
  connect(ed, &QLineEdit::textChanged, this, Evento([this, campo](const QString& t) {
            Escreve(campo, t.isEmpty() ? QVariant() : QVariant(t));
          }));
  Liga(ed, campo, [ed](const QVariant& v) {
    const QString t = TField(v).AsString();
    if (ed->text() != t) ed->setText(t);
  });
  return ed;
}

QLineEdit* TfrmCadastroRegistro::CampoNumero(const QString& nome, const QString& campo, int casas,
                                             bool aceitaNegativo) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight);
  // Digits, the thousands dots and one decimal comma; the minus key only where the
  // value may be negative (a fee or a tare never is).
  const QString padrao = (aceitaNegativo ? QStringLiteral("-?") : QString()) +
                         QStringLiteral("[0-9.]*") +
                         (casas > 0 ? QStringLiteral("(,[0-9]{0,%1})?").arg(casas) : QString());
  // With two decimals and no negatives the pattern is "[0-9.]*(,[0-9]{0,2})?": "1.234,56" is
  // accepted, "1,234" and "-5" are not.
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), ed));
  connect(ed, &QLineEdit::textChanged, this, Evento([this, campo](const QString& t) {
            const std::optional<double> v = FormatoBR().LeNumero(t);
            Escreve(campo, v ? QVariant(*v) : QVariant());
          }));
  Liga(ed, campo, [ed, casas](const QVariant& v) {
    const QString t = v.isNull() ? QString() : FormatoBR().FormataNumero(v.toDouble(), casas);
    if (ed->text() != t) ed->setText(t);
  });
  return ed;
}

// No change signal is connected, so the key goes from the row to the screen and not back.
QLineEdit* TfrmCadastroRegistro::CampoChave(const QString& nome, const QString& campo) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setReadOnly(true);
  Liga(ed, campo, [ed](const QVariant& v) { ed->setText(TField(v).AsString()); }, true);
  return ed;
}

QCheckBox* TfrmCadastroRegistro::CampoLogico(const QString& nome, const QString& caption,
                                             const QString& campo) {
  auto* ck = new QCheckBox(caption, pnPrincipal);
  ck->setObjectName(nome);
  connect(ck, &QCheckBox::toggled, this, Evento([this, campo](bool b) { Escreve(campo, b); }));
  Liga(ck, campo, [ck](const QVariant& v) {
    const bool b = !v.isNull() && TField(v).AsBoolean();
    if (ck->isChecked() != b) ck->setChecked(b);
  });
  return ck;
}

QComboBox* TfrmCadastroRegistro::CampoLista(const QString& nome, const QString& campo,
                                            const QList<std::pair<QString, QVariant>>& itens) {
  auto* cb = new QComboBox(pnPrincipal);
  cb->setObjectName(nome);
  for (const auto& [caption, valor] : itens) cb->addItem(caption, valor);
  connect(cb, &QComboBox::currentIndexChanged, this, Evento([this, cb, campo](int i) {
            Escreve(campo, i < 0 ? QVariant() : cb->itemData(i));
          }));
  Liga(cb, campo, [cb](const QVariant& v) {
    // A null value shows the item that stands for none ("(Nenhum)"), when the list has one.
    int i = -1;
    // Values are compared as text, so an integer 4 in the list matches a column that reads "4".
    // The loop runs to the end, so of duplicate values the last one is chosen; with no match i
    // stays -1 and nothing is selected.
    for (int k = 0; k < cb->count(); ++k) {
      const QVariant item = cb->itemData(k);
      if (v.isNull() ? item.isNull() : (!item.isNull() && item.toString() == TField(v).AsString())) i = k;
    }
    if (cb->currentIndex() != i) cb->setCurrentIndex(i);
  });
  return cb;
}

void TfrmCadastroRegistro::MostraLigados() {
  if (escrevendo_) return;
  mostrando_ = true;
  for (Ligacao& l : ligacoes_) l.mostra(Valor(l.campo));
  mostrando_ = false;
}

// A line edit becomes read-only, which still lets its text be selected and copied; the other kinds
// of control are disabled.
void TfrmCadastroRegistro::HabilitaLigados() {
  const bool editando = Editando();
  for (Ligacao& l : ligacoes_) {
    if (l.sempreSomenteLeitura) continue;
    if (auto* ed = qobject_cast<QLineEdit*>(l.controle))
      ed->setReadOnly(!editando);
    else
      l.controle->setEnabled(editando);
  }
}

void TfrmCadastroRegistro::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModeloCadastroSimples::keyPressEvent(e);
}
