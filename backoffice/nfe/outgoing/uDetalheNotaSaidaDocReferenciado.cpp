/*
 * Edits one referenced document of a note, stored as a child row identified by the note id and an
 * item number. The constructor binds the edits to qrCadastro and opens the row. Saving goes
 * through SalvaFilhoNotaSaida, which receives the base form's save as a callback. The dialog is
 * accepted only once the query is back in Navegando; cancelling, or a refusal concerning the note
 * itself, rejects it.
 */
#include "uDetalheNotaSaidaDocReferenciado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Mensagens.h"
#include "uRegrasNotaSaida.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheNotaSaidaDocReferenciado::TfrmDetalheNotaSaidaDocReferenciado(QWidget* Sender, int item, int id_nota)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), item), id_nota_(id_nota) {
  setObjectName(QStringLiteral("frmDetalheNotaSaidaDocReferenciado"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Saída - Documento Referenciado"));
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaDocumentoNotaSaida(*qrCadastro);
  // The note id must be set before AbreRegistro runs the select, as the item number alone does not
  // name a row.
  qrCadastro->SetParam(QStringLiteral("id_nota_saida"), id_nota);

  edItem = CampoTexto(QStringLiteral("edItem"), QStringLiteral("item"), 0);
  FixaSomenteLeitura(edItem);
  Linha(QStringLiteral("Item"), edItem);
  cbTipoDoc = CampoLista(QStringLiteral("cbTipoDoc"), QStringLiteral("tipo_doc"),
                         {{QStringLiteral("SAT / NFe"), QStringLiteral("NFE")},
                          {QStringLiteral("Cupom fiscal (ECF)"), QStringLiteral("ECF")}});
  Linha(QStringLiteral("Tipo"), cbTipoDoc);
  edChave = CampoTexto(QStringLiteral("edChave"), QStringLiteral("chave_nfe"), 100);
  Linha(QStringLiteral("Chave SAT / NFe / NFCe"), edChave);
  edNumeroECF = CampoTexto(QStringLiteral("edNumeroECF"), QStringLiteral("numero_ecf"), 9);
  Linha(QStringLiteral("Número do ECF"), edNumeroECF);
  edNumeroCupom = CampoTexto(QStringLiteral("edNumeroCupom"), QStringLiteral("numero_cupom_ecf"), 9);
  Linha(QStringLiteral("Número do Cupom (COO)"), edNumeroCupom);
  // The pattern also matches an empty text, so a number can be left blank or cleared while typing.
  for (QLineEdit* ed : {edNumeroECF, edNumeroCupom})
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
  resize(520, 240);

  AbreRegistro();
  // An existing row goes straight into edit; with item 0, or a row that was not found, Edit is not
  // called.
  if (item != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
}

void TfrmDetalheNotaSaidaDocReferenciado::qrCadastroNewRecord() { NovoDocumentoNotaSaida(*qrCadastro, id_nota_); }

void TfrmDetalheNotaSaidaDocReferenciado::ValidaRegistroFinal() {
  const std::optional<TRecusaDocumentoNotaSaida> recusa = VerificaSalvarDocumentoNotaSaida(*qrCadastro);
  if (!recusa) return;
  MostraAviso(recusa->mensagem);
  // A refusal naming neither ECF field puts the focus on the key.
  QLineEdit* foco = recusa->campo == CampoDocumentoNotaSaida::NumeroECF     ? edNumeroECF
                    : recusa->campo == CampoDocumentoNotaSaida::NumeroCupom ? edNumeroCupom
                                                                            : edChave;
  if (foco->isEnabled()) foco->setFocus();
  Abort();
}

void TfrmDetalheNotaSaidaDocReferenciado::btSalvarClick() {
  try {
    // The qualified call reaches the base save; an unqualified one would call this override again.
    SalvaFilhoNotaSaida(*qrCadastro, id_nota_, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  } catch (const Exception& e) {
    // Only messages RecusaNotaSaida recognises close the dialog here; other exceptions go on to
    // the caller.
    if (!RecusaNotaSaida(QString::fromUtf8(e.what()))) throw;
    MostraAviso(QString::fromUtf8(e.what()));
    reject();
    return;
  }
  if (qrCadastro->State() == Estado::Navegando) accept();
}

void TfrmDetalheNotaSaidaDocReferenciado::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}
