/*
 * Builds the editor for one referenced document on top of the record form it derives from, and
 * leaves defaults, checks and the guarded write to the functions of the invoice rules. The
 * constructor binds the controls to columns of qrCadastro, opens the row and puts an existing one
 * straight into editing. Saving runs the inherited save inside SalvaFilhoNotaEntrada, and the
 * dialog is accepted only once the query is back in browse state.
 */
#include "uDetalheNotaEntradaDocReferenciado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Mensagens.h"
#include "uNotaEntradaTotais.h"
#include "uRegrasNotaFiscalEntrada.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheNotaEntradaDocReferenciado::TfrmDetalheNotaEntradaDocReferenciado(QWidget* Sender, int id_nota,
                                                                             int id_tabela)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), id_tabela),
      id_nota_(id_nota) {
  setObjectName(QStringLiteral("frmDetalheNotaEntradaDocReferenciado"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Entrada - Documento Referenciado"));
  // The dialog serves a single row, so the form's own new, edit and delete are off; the
  // constructor calls Edit() on the query itself.
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaDocumentoNota(*qrCadastro);
  qrCadastro->SetParam(QStringLiteral("id_nota_entrada"), id_nota);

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
  // The pattern takes digits only but also matches empty text, so either number can be cleared
  // again. Each validator is owned by its edit and goes with it.
  for (QLineEdit* ed : {edNumeroECF, edNumeroCupom})
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
  resize(520, 240);

  AbreRegistro();
  // A number that finds no row leaves the query empty, and Edit() is then skipped.
  if (id_tabela != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
}

void TfrmDetalheNotaEntradaDocReferenciado::qrCadastroNewRecord() { NovoDocumentoNota(*qrCadastro, id_nota_); }

void TfrmDetalheNotaEntradaDocReferenciado::ValidaRegistroFinal() {
  const std::optional<TRecusaDocumentoNota> recusa = VerificaSalvarDocumentoNota(*qrCadastro);
  if (!recusa) return;
  MostraAviso(recusa->mensagem);
  // Every refusal that is not about one of the two coupon numbers puts the cursor in the key.
  QLineEdit* foco = recusa->campo == CampoDocumentoNota::NumeroECF     ? edNumeroECF
                    : recusa->campo == CampoDocumentoNota::NumeroCupom ? edNumeroCupom
                                                                       : edChave;
  if (foco->isEnabled()) foco->setFocus();
  Abort();
}

// The posted-note case is told apart by its message text alone, so the text thrown and
// TextoNotaEntradaLancada() must stay identical; any other exception goes on to the caller.
void TfrmDetalheNotaEntradaDocReferenciado::btSalvarClick() {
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
  if (qrCadastro->State() == Estado::Navegando) accept();
}

void TfrmDetalheNotaEntradaDocReferenciado::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}
