// The group "Controles Aparelho SAT" of the page "SAT / MFE": the six device
// buttons, wired by the fiscal layer when the program installed it.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "ufrmConfiguracao.h"

namespace {

// A local static is built on first use, so the fiscal layer may install its hook before any
// settings window exists.
TLigaBotoesSAT& LigaBotoes() {
  static TLigaBotoesSAT liga;
  return liga;
}

}  // namespace

void DefineBotoesSATConfiguracao(TLigaBotoesSAT liga) { LigaBotoes() = std::move(liga); }

void TfrmConfiguracao::CriaBotoesSAT() {
  gbControlesSAT = new QGroupBox(QStringLiteral("Controles Aparelho SAT"));
  gbControlesSAT->setObjectName("gbControlesSAT");
  auto* grade = new QGridLayout(gbControlesSAT);
  int n = 0;
  auto botao = [&](const char* nome, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(nome);
    // Three buttons to a row: the fifth has n = 4 and lands in row 1, column 1.
    grade->addWidget(b, n / 3, n % 3);
    ++n;
    return b;
  };
  btAtivarSAT = botao("btAtivarSAT", "Ativar SAT");
  btConsultarSAT = botao("btConsultarSAT", "Consultar SAT");
  btStatusOperacional = botao("btStatusOperacional", "Status Operacional");
  btTesteFimAFim = botao("btTesteFimAFim", "Teste Fim a Fim");
  btAtualizarSWBasico = botao("btAtualizarSWBasico", "Atualizar SW Básico");
  btExtrairLog = botao("btExtrairLog", "Extrair Log");
  QGridLayout* pagina = Extras(pgSATNFC);
  // rowCount() puts the group below whatever the page already holds.
  pagina->addWidget(gbControlesSAT, pagina->rowCount(), 0, 1, 2);
}

void TfrmConfiguracao::LigaBotoesSAT() {
  // An empty hook counts as false; the six buttons then stay on the page but disabled, and the
  // call below is skipped.
  const bool ligados = static_cast<bool>(LigaBotoes());
  for (QPushButton* b : {btAtivarSAT, btConsultarSAT, btStatusOperacional, btTesteFimAFim, btAtualizarSWBasico,
                         btExtrairLog})
    b->setEnabled(ligados);
  if (ligados) LigaBotoes()(*this);
}

// Gives the id of the checked button as the page shows it, or -1 when the control, its group or a
// checked button is absent.
int TfrmConfiguracao::SistemaSATMostrado() const {
  QWidget* w = Controle(QStringLiteral("RGTIPOSISSAT"));
  auto* grupo = w ? w->findChild<QButtonGroup*>(QStringLiteral("grupo")) : nullptr;
  return grupo ? grupo->checkedId() : -1;
}
