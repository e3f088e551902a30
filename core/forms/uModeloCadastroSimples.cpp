/*
 * Drives the editing of one record through the state of qrCadastro. The buttons change that state,
 * and its StateChange signal then sets which buttons are enabled and which edits are read-only.
 * DataChange copies column values into the bound edits, while typing copies them back, with
 * mostrando_ keeping the two directions apart. Saving passes through the required-field check, and
 * a save or delete that meets a changed row ends in Recarrega.
 */
#include "uModeloCadastroSimples.h"

#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

TfrmModeloCadastroSimples::TfrmModeloCadastroSimples(
    QWidget* Sender, const QString& nome_campo_chave, const QString& nome_campo_status,
    const QVariant& id_tabela, bool permite_novo_, bool permite_editar_, bool permite_excluir_,
    const QString& nome_campo_chave2, const QVariant& id_tabela2)
    : TfrmModelo(Sender),
      campo_chave(nome_campo_chave),
      campo_chave2(nome_campo_chave2),
      campo_status(nome_campo_status),
      permite_novo(permite_novo_),
      permite_editar(permite_editar_),
      permite_excluir(permite_excluir_),
      id_tabela_(id_tabela),
      id_tabela2_(id_tabela2) {
  qrCadastro = new TQueryCadastro(this);
  // Hooked into the query rather than into the Salvar button, so the inactivation's post in
  // btExcluirClick is checked as well.
  qrCadastro->BeforePost = [this] { qrCadastroBeforePost(); };
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btSalvar = AdicionaBotao(QStringLiteral("btSalvar"), QStringLiteral("Salvar"));
  btExcluir = AdicionaBotao(QStringLiteral("btExcluir"), QStringLiteral("Excluir"));
  btEditar = AdicionaBotao(QStringLiteral("btEditar"), QStringLiteral("Editar"));
  btNovo = AdicionaBotao(QStringLiteral("btNovo"), QStringLiteral("Novo"));
  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btEditar, &QPushButton::clicked, this, Evento([this] { btEditarClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { dsCadastroStateChange(); });
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraValores(); });
}

// The parameters must be set before Open(), since the select uses them. A null or non-numeric key
// also converts to 0 and so starts a new record.
void TfrmModeloCadastroSimples::Abre() {
  qrCadastro->SetParam(campo_chave, id_tabela_);
  if (!campo_chave2.isEmpty()) qrCadastro->SetParam(campo_chave2, id_tabela2_);
  qrCadastro->SetParam(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  qrCadastro->Open();
  btNovo->setVisible(permite_novo);
  btExcluir->setVisible(permite_excluir);
  btEditar->setVisible(permite_editar);
  if (id_tabela_.toInt() == 0) qrCadastro->Append();
  ValidaBotoes();
}

void TfrmModeloCadastroSimples::LigaCampo(QLineEdit* edit, const QString& campo) {
  ligados_.emplace_back(edit, campo);
  connect(edit, &QLineEdit::textChanged, this, Evento([this, campo](const QString& t) {
            const Estado e = qrCadastro->State();
            // Text set by MostraValores is not typed input and must not be written back; outside
            // inserting and editing there is no record open for changes.
            if (mostrando_ || (e != Estado::Inserindo && e != Estado::Editando)) return;
            qrCadastro->SetValue(campo, t.isEmpty() ? QVariant() : QVariant(t));
          }));
  // Brings a newly bound edit in line at once, whether or not the query is already open.
  MostraValores();
  ValidaCamposTJValidate();
}

// Copies the current values into the bound edits; a column the query does not have shows as empty
// text.
void TfrmModeloCadastroSimples::MostraValores() {
  mostrando_ = true;
  for (auto& [edit, campo] : ligados_) {
    const TQueryCadastro::Campo* c = qrCadastro->FindField(campo);
    const QString texto = c ? TField(c->Valor).AsString() : QString();
    // Setting equal text again would move the cursor to the end, which would disturb someone
    // typing in the middle of a word.
    if (edit->text() != texto) edit->setText(texto);
  }
  mostrando_ = false;
}

void TfrmModeloCadastroSimples::ValidaBotoes() {
  const Estado e = qrCadastro->State();
  const bool editando = e == Estado::Inserindo || e == Estado::Editando;
  const bool navegando = e == Estado::Navegando;
  // Novo needs no open query, since btNovoClick opens it when necessary; Editar and Excluir need a
  // row to work on.
  btNovo->setEnabled(permite_novo && !editando);
  btEditar->setEnabled(navegando && permite_editar && !qrCadastro->IsEmpty());
  btExcluir->setEnabled(navegando && permite_excluir && !qrCadastro->IsEmpty());
  btSalvar->setEnabled(editando);
  btCancelar->setEnabled(editando);
}

void TfrmModeloCadastroSimples::dsCadastroStateChange() {
  ValidaBotoes();
  ValidaCamposTJValidate();
}

void TfrmModeloCadastroSimples::ValidaCamposTJValidate() {
  const Estado e = qrCadastro->State();
  const bool editando = e == Estado::Inserindo || e == Estado::Editando;
  for (auto& [edit, campo] : ligados_) edit->setReadOnly(!editando);
}

void TfrmModeloCadastroSimples::qrCadastroBeforePost() {
  for (const TQueryCadastro::Campo& c : qrCadastro->Fields()) {
    // Only null and the empty string count as missing: 0, false or a text of spaces passes.
    const bool vazio = c.Valor.isNull() || (c.Valor.typeId() == QMetaType::QString &&
                                            c.Valor.toString().isEmpty());
    if (c.Required && vazio) {
      MostraAviso(QStringLiteral("O campo obrigatório ") + c.DisplayLabel +
                  QStringLiteral(" não foi preenchido!"));
      Abort();
    }
  }
}

void TfrmModeloCadastroSimples::btNovoClick() {
  // The click methods can also be called from code, where a disabled button would not hold them
  // back.
  if (!btNovo->isEnabled()) Abort();
  if (!qrCadastro->Active()) qrCadastro->Open();
  qrCadastro->Append();
}

void TfrmModeloCadastroSimples::btEditarClick() {
  if (!btEditar->isEnabled()) Abort();
  qrCadastro->Edit();
}

void TfrmModeloCadastroSimples::btSalvarClick() {
  // Takes the focus out of the edit, so whatever a control does on losing it happens before the
  // post.
  btSalvar->setFocus();
  try {
    qrCadastro->Post();
  } catch (const ERegistroAlterado& e) {
    Recarrega(e);
    return;
  }
  // The saved row (a new one included) stays on screen as the current record.
  qrCadastro->SetParam(campo_chave, qrCadastro->Value(campo_chave));
  if (!campo_chave2.isEmpty()) qrCadastro->SetParam(campo_chave2, qrCadastro->Value(campo_chave2));
  // Reads with the key just stored: a form opened with key 0 whose new row got key 57 now asks for
  // 57. With the old parameter the reload would look for key 0 and lose the saved row.
  qrCadastro->Refresh();
}

void TfrmModeloCadastroSimples::Recarrega(const ERegistroAlterado& e) {
  // The user is told, and the screen shows what the database holds now (nothing,
  // when the row is gone), never an edit that was not written.
  MostraAviso(QString::fromUtf8(e.what()));
  // The pending edit is dropped first, then the row is read again.
  qrCadastro->Cancel();
  qrCadastro->Refresh();
}

void TfrmModeloCadastroSimples::btCancelarClick() {
  btCancelar->setFocus();
  qrCadastro->Cancel();
  // Novo leaves the key parameter alone, so cancelling a new record brings back the earlier one:
  // open key 12, press Novo, then Cancelar, and 12 is shown again.
  qrCadastro->Refresh();
}

void TfrmModeloCadastroSimples::btExcluirClick() {
  if (!btExcluir->isEnabled()) Abort();
  // Deleting cannot be undone: a stray Enter keeps the record.
  if (!PerguntaSimNao(
          QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita"),
          kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  try {
    qrCadastro->Delete();
  } catch (const ERegistroAlterado& e) {
    Recarrega(e);
    return;
  } catch (const EDatabaseError& e) {
    // Only a row still referred to is offered as an inactivation; any other
    // failure is shown as the error it is, by the event's handler.
    if (!e.ChaveEstrangeira()) throw;
    if (PerguntaSimNao(QStringLiteral("Erro ao excluir o registro. A exclusão não é possível caso "
                                      "o item já tenha sido usado no sistema. Gostaria de "
                                      "inativar o item?"),
                       kTituloAtencao, IconeMensagem::Erro)) {
      // The inactivation is an ordinary edit of the same row, so it needs the editing state before
      // the value is set.
      qrCadastro->Edit();
      qrCadastro->SetValue(campo_status, 3);
      qrCadastro->Post();
    }
    // Whether inactivated or left as it was, the row still exists, so the query stays open.
    return;
  }
  // The row is gone, so the query is closed instead of reloaded. Editar and Excluir have nothing
  // to act on, and Novo, where permitted, opens the query again.
  qrCadastro->Close();
}
