/*
 * Edits one instalment of a note, with its number, due date and value. The due date has a
 * hand-made QDateEdit, so this class carries it both ways: dateChanged writes the field, and
 * DataChange brings the field back through MostraVencimento. The flag mostrando_ separates the two
 * directions. Saving runs inside SalvaFilhoNotaSaida and accepts the dialog only when the query
 * returns to Navegando.
 */
#include "uDetalheNotaSaidaDuplicata.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uRegrasNotaSaida.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheNotaSaidaDuplicata::TfrmDetalheNotaSaidaDuplicata(QWidget* Sender, int item, int id_nota)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), item), id_nota_(id_nota) {
  setObjectName(QStringLiteral("frmDetalheNotaSaidaDuplicata"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Saída - Duplicata"));
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaDuplicataNotaSaida(*qrCadastro);
  qrCadastro->SetParam(QStringLiteral("id_nota_saida"), id_nota);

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

  // Only a date changed by the user in edit mode is written; one set by MostraVencimento is
  // ignored.
  connect(edVencimento, &QDateEdit::dateChanged, this, Evento([this](QDate d) {
            if (!mostrando_ && Editando()) DefineValor(QStringLiteral("data_vencimento"), d);
          }));
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraVencimento(); });
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { edVencimento->setEnabled(Editando()); });

  AbreRegistro();
  if (item != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
  // Sets the date edit once by hand, so its first state does not depend on which signals the
  // opening emitted.
  edVencimento->setEnabled(Editando());
  MostraVencimento();
}

void TfrmDetalheNotaSaidaDuplicata::MostraVencimento() {
  const QVariant v = Valor(QStringLiteral("data_vencimento"));
  const QDate d = v.isNull() ? QDate() : TField(v).AsDateTime().date();
  // A null or invalid date leaves the edit as it stands, since a QDateEdit has no empty state. An
  // equal date is skipped: after the user picks the 15th, the field holds the 15th and nothing is
  // set again.
  if (!d.isValid() || edVencimento->date() == d) return;
  // setDate emits dateChanged at once, so the flag must be up around this call or showing a row
  // would count as an edit.
  mostrando_ = true;
  edVencimento->setDate(d);
  mostrando_ = false;
}

void TfrmDetalheNotaSaidaDuplicata::qrCadastroNewRecord() { NovaDuplicataNotaSaida(*qrCadastro, id_nota_); }

void TfrmDetalheNotaSaidaDuplicata::ValidaRegistroFinal() {
  const std::optional<QString> recusa = VerificaSalvarDuplicataNotaSaida(*qrCadastro);
  if (!recusa) return;
  MostraAviso(*recusa);
  // The refusal carries only a text, so the focus goes to the value whatever the reason.
  edValor->setFocus();
  Abort();
}

void TfrmDetalheNotaSaidaDuplicata::btSalvarClick() {
  try {
    SalvaFilhoNotaSaida(*qrCadastro, id_nota_, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  } catch (const Exception& e) {
    if (!RecusaNotaSaida(QString::fromUtf8(e.what()))) throw;
    MostraAviso(QString::fromUtf8(e.what()));
    reject();
    return;
  }
  // In any other state the row was not posted, and the dialog stays open with what was typed.
  if (qrCadastro->State() == Estado::Navegando) accept();
}

void TfrmDetalheNotaSaidaDuplicata::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}
