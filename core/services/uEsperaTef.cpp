/*
 * Turns the payment component's wait ticks into a text, a visible flag and a cancel request. Each
 * tick goes from the component's handler to Aguarda, which calls Mostra; the window then redraws
 * and processes events, so a click on its button is known before Aguarda returns. A negative tick
 * hides the window and forgets the request.
 */
#include "uEsperaTef.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"

void TEsperaTef::Aguarda(int segundos, bool regressiva, bool& interromper) {
  if (segundos < 0) {
    Visivel = false;
    Texto.clear();
    cancelado_ = false;
  } else {
    Visivel = true;
    Texto = regressiva ? QStringLiteral("Aguardando o gerenciador padrão responder: %1 s").arg(segundos)
                       : QStringLiteral("Aguardando a resposta do gerenciador padrão (%1 s)").arg(segundos);
  }
  if (Mostra) Mostra();
  // Asked after the window processed its messages: a click in between counts.
  if (segundos >= 0 && cancelado_) interromper = true;
}

void LigaEsperaTef(TVURuTEFD& tef, TEsperaTef& espera) {
  // The handler keeps references to both objects, so they must live as long as the component can
  // call it.
  tef.OnAguardaResp = [&tef, &espera](const std::string& arquivo, int segundos, bool& interromper) {
    // The V&SPague and CliSiTef clients tell their own waits ("23"): they ask
    // their own questions meanwhile.
    if (arquivo == "23") return;
    espera.Aguarda(segundos, arquivo == tef.TEF().ArqSTS(), interromper);
  };
}

TfrmEsperaTef::TfrmEsperaTef(TEsperaTef& regras, QWidget* parent) : QDialog(parent), regras_(regras) {
  setObjectName(QStringLiteral("frmEsperaTef"));
  setWindowTitle(QStringLiteral("TEF"));
  auto* layout = new QVBoxLayout(this);
  lbEspera = new QLabel(this);
  lbEspera->setObjectName(QStringLiteral("lbEspera"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  layout->addWidget(lbEspera);
  layout->addWidget(btCancela);
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  regras_.Mostra = [this] { Atualiza(); };
}

void TfrmEsperaTef::btCancelaClick() {
  regras_.Cancelar();
  lbEspera->setText(QStringLiteral("Cancelando..."));
}

void TfrmEsperaTef::Atualiza() {
  lbEspera->setText(regras_.Texto);
  if (regras_.Visivel && !isVisible()) show();
  if (!regras_.Visivel && isVisible()) hide();
  // The dialog is opened with show() and has no modal loop of its own: repaints and the cancel
  // click are delivered here, inside the tick.
  QCoreApplication::processEvents();
}
