/*
 * Edits one instalment of a purchase invoice, with the due date wired by hand because it sits in a
 * QDateEdit made here and not by one of the form's field helpers. The date travels both ways:
 * dateChanged writes it to the row, and DataChange brings the row's date back through
 * MostraVencimento, with mostrando_ keeping the two from feeding each other. Saving and cancelling
 * end the dialog as accepted or rejected.
 */
#include "uDetalheNotaEntradaDuplicata.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uNotaEntradaTotais.h"
#include "uRegrasNotaFiscalEntrada.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheNotaEntradaDuplicata::TfrmDetalheNotaEntradaDuplicata(QWidget* Sender, int id_nota, int id_tabela)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), id_tabela),
      id_nota_(id_nota) {
  setObjectName(QStringLiteral("frmDetalheNotaEntradaDuplicata"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Entrada - Duplicata"));
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaDuplicataNota(*qrCadastro);
  qrCadastro->SetParam(QStringLiteral("id_nota_entrada"), id_nota);

  edNumero = CampoTexto(QStringLiteral("edNumero"), QStringLiteral("numero_duplicata"), 50);
  Linha(QStringLiteral("Número Duplicata"), edNumero);
  edItem = CampoTexto(QStringLiteral("edItem"), QStringLiteral("item"), 0);
  FixaSomenteLeitura(edItem);
  Linha(QStringLiteral("Item"), edItem);
  edVencimento = new QDateEdit(pnPrincipal);
  edVencimento->setObjectName(QStringLiteral("edVencimento"));
  edVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edVencimento->setCalendarPopup(true);
  Linha(QStringLiteral("Data Vencimento"), edVencimento);
  edValor = CampoNumero(QStringLiteral("edValor"), QStringLiteral("valor"), 2, false);
  Linha(QStringLiteral("Valor"), edValor);
  resize(420, 220);

  // Only a date the user changes while the row is being edited is written; one set by
  // MostraVencimento is held back by mostrando_.
  connect(edVencimento, &QDateEdit::dateChanged, this, Evento([this](QDate d) {
            if (!mostrando_ && Editando()) DefineValor(QStringLiteral("data_vencimento"), d);
          }));
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraVencimento(); });
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { edVencimento->setEnabled(Editando()); });

  AbreRegistro();
  if (id_tabela != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
  // Enabled state and date are set once more after the open, so that they do not depend on a
  // signal having arrived during it.
  edVencimento->setEnabled(Editando());
  MostraVencimento();
}

void TfrmDetalheNotaEntradaDuplicata::MostraVencimento() {
  const QVariant v = Valor(QStringLiteral("data_vencimento"));
  const QDate d = v.isNull() ? QDate() : TField(v).AsDateTime().date();
  // A null or invalid date leaves the control alone, since QDateEdit cannot show an empty one. An
  // equal date ends the round trip: the user picks a day, the row takes it, DataChange calls here
  // and nothing is left to do.
  if (!d.isValid() || edVencimento->date() == d) return;
  // setDate emits dateChanged before it returns, so the flag has to be up around the call;
  // otherwise merely showing a row would write to it.
  mostrando_ = true;
  edVencimento->setDate(d);
  mostrando_ = false;
}

void TfrmDetalheNotaEntradaDuplicata::qrCadastroNewRecord() { NovaDuplicataNota(*qrCadastro, id_nota_); }

void TfrmDetalheNotaEntradaDuplicata::ValidaRegistroFinal() {
  const std::optional<QString> recusa = VerificaSalvarDuplicataNota(*qrCadastro);
  if (!recusa) return;
  MostraAviso(*recusa);
  edValor->setFocus();
  Abort();
}

void TfrmDetalheNotaEntradaDuplicata::btSalvarClick() {
  try {
    SalvaFilhoNotaEntrada(*qrCadastro, id_nota_, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  } catch (const Exception& e) {
    // Posted on another station meanwhile: nothing was written, and the
    // header editor shows the note as it now stands.
    if (QString::fromUtf8(e.what()) != TextoNotaEntradaLancada()) throw;
    MostraAviso(TextoNotaEntradaLancada());
    reject();
    return;
  }
  // While the query is still inserting or editing, the window stays open with what was typed.
  if (qrCadastro->State() == Estado::Navegando) accept();
}

void TfrmDetalheNotaEntradaDuplicata::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}
