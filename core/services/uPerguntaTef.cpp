/*
 * Asks the cashier one question in a modal window, either a menu or a typed field, and gives back
 * the answer or nothing. The two free functions at the end build the window on the stack, run it
 * and read its result members, which the confirm handler fills before it accepts. The typed rules
 * are checked inside that handler, so a refused answer keeps the window open.
 */
#include "uPerguntaTef.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"

// The first broken rule wins: with digits only and a minimum of 4, "12a" is told about the digits,
// "123" about the length. An empty text has no character to fail the digit test, so only the
// minimum can refuse it.
std::optional<QString> TRegrasPerguntaTef::Recusa(const QString& resposta) const {
  if (somente_numeros)
    for (const QChar c : resposta)
      if (!c.isDigit()) return QStringLiteral("Digite somente números.");
  if (resposta.size() < tamanho_minimo)
    return QStringLiteral("Digite no mínimo %1 caracteres.").arg(tamanho_minimo);
  if (tamanho_maximo > 0 && resposta.size() > tamanho_maximo)
    return QStringLiteral("Digite no máximo %1 caracteres.").arg(tamanho_maximo);
  return std::nullopt;
}

TfrmPerguntaTef::TfrmPerguntaTef(const QString& titulo, const QStringList& opcoes, const QString& texto,
                                 QWidget* parent)
    : QDialog(parent), menu_(!opcoes.isEmpty()) {
  setObjectName(QStringLiteral("frmPerguntaTef"));
  setWindowTitle(QStringLiteral("TEF"));
  auto* layout = new QVBoxLayout(this);
  lbTitulo = new QLabel(titulo, this);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  lbTitulo->setWordWrap(true);
  lbTexto = new QLabel(texto, this);
  lbTexto->setObjectName(QStringLiteral("lbTexto"));
  lbTexto->setWordWrap(true);
  lbTexto->setVisible(!texto.isEmpty());
  lstOpcoes = new QListWidget(this);
  lstOpcoes->setObjectName(QStringLiteral("lstOpcoes"));
  lstOpcoes->addItems(opcoes);
  lstOpcoes->setVisible(menu_);
  // Preselects the first option, so the default button can confirm it without a click.
  if (menu_) lstOpcoes->setCurrentRow(0);
  edResposta = new QLineEdit(this);
  edResposta->setObjectName(QStringLiteral("edResposta"));
  edResposta->setVisible(!menu_);
  btConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btConfirma->setDefault(true);
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  layout->addWidget(lbTitulo);
  layout->addWidget(lbTexto);
  layout->addWidget(lstOpcoes);
  layout->addWidget(edResposta);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancela);
  layout->addLayout(botoes);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstOpcoes, &QListWidget::itemDoubleClicked, this, Evento([this] { btConfirmaClick(); }));
}

void TfrmPerguntaTef::btConfirmaClick() {
  if (menu_) {
    item = lstOpcoes->currentRow();
    // With no row selected the window stays open.
    if (item < 0) return;
    accept();
    return;
  }
  // Lengths are counted without the outer blanks: " 12 " counts as 2.
  const QString r = edResposta->text().trimmed();
  if (const auto recusa = regras.Recusa(r)) {
    MostraInformacao(*recusa);
    edResposta->setFocus();
    return;
  }
  resposta = r;
  accept();
}

std::optional<int> PerguntaMenuTef(const QString& titulo, const QStringList& opcoes, const QString& texto) {
  TfrmPerguntaTef f(titulo, opcoes, texto);
  // An empty `opcoes` opens the typed field instead, where `item` stays -1, so even a confirmation
  // returns nothing.
  if (ExecutaModal(f) != QDialog::Accepted || f.item < 0 || f.item >= opcoes.size()) return std::nullopt;
  return f.item;
}

std::optional<QString> PerguntaCampoTef(const QString& titulo, const TRegrasPerguntaTef& regras, bool oculto,
                                        const QString& inicial) {
  TfrmPerguntaTef f(titulo, {}, {});
  f.regras = regras;
  f.edResposta->setText(inicial);
  if (oculto) f.edResposta->setEchoMode(QLineEdit::Password);
  // A confirmed empty answer, possible when the minimum is 0, returns an empty string, distinct
  // from the nothing of a cancel.
  if (ExecutaModal(f) != QDialog::Accepted) return std::nullopt;
  return f.resposta;
}
