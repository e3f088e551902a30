/*
 * Builds the TEF manager dialog and ties it to `Regras`, which does the payment work and calls
 * back into the window for messages, blocking and indicators. A click on bInicializar runs the
 * administrative function, refreshes the indicators and previews the receipts; an exception on the
 * way goes to TrataErros instead, which puts its text in Memo1. The window holds the program's
 * error handler from its constructor to its destructor. InstalaGerenciadorTef has to run before
 * MostraGerenciadorTef can find a window to open.
 */
#include "UGerenciaTef.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Relatorio.h"
#include "RelatorioPreview.h"
#include "uFuncoes.h"
#include "uRelatorioBR.h"
#include "uServicosVenda.h"

namespace {

QFrame* Painel(const QString& nome, QWidget* pai) {
  auto* p = new QFrame(pai);
  p->setObjectName(nome);
  p->setFrameShape(QFrame::StyledPanel);
  return p;
}

// A message panel: its title above its bold 12-point text.
QLabel* MontaMensagem(QFrame* painel, const QString& titulo, const QString& nomeLabel) {
  auto* l = new QVBoxLayout(painel);
  auto* t = new QLabel(titulo, painel);
  l->addWidget(t);
  auto* label = new QLabel(painel);
  label->setObjectName(nomeLabel);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSize(12);
  label->setFont(f);
  l->addWidget(label, 1);
  return label;
}

// The closing windows whose TEF receipt memo gets "Sub Totaliza", in the order
// they are looked for.
const char* const kJanelasFechamento[] = {"TfrmPDVFechamento", "TfrmControleMesaFechamento",
                                          "TfrmControleDeliveryFinaliza"};

// The class order decides, not the order of the open windows: an open TfrmPDVFechamento wins over
// the other two. The class name must match exactly, so a derived window is not found.
void SubTotalizaNoFechamento() {
  for (const char* classe : kJanelasFechamento)
    for (QWidget* w : JanelasAbertas())
      if (QLatin1String(w->metaObject()->className()) == QLatin1String(classe)) {
        if (auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("MemoCupomTEF")))
          m->appendPlainText(QStringLiteral("Sub Totaliza"));
        // The search ends at the first closing window, even when it has no memo to write to.
        return;
      }
}

// Adapts the dialog to the interface the sale code knows. The dialog lives as long as this object,
// so it is freed when MostraGerenciadorTef lets go of its pointer.
class TGerenciadorTefJanela final : public TGerenciadorTef {
 public:
  TGerenciadorTefJanela() : janela_(std::make_unique<TFGerenciaTef>(QApplication::activeWindow())) {}
  void MostraModal() override { ExecutaModal(*janela_); }

 private:
  std::unique_ptr<TFGerenciaTef> janela_;
};

}  // namespace

TFGerenciaTef::TFGerenciaTef(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FGerenciaTef"));
  setWindowTitle(QStringLiteral("Gerenciador TEF"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(459, 233);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  QFont fonte(QStringLiteral("Tahoma"));
  fonte.setPointSize(8);
  setFont(fonte);

  auto* corpo = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  tsConfig = new QWidget;
  tsConfig->setObjectName(QStringLiteral("tsConfig"));
  PageControl1->addTab(tsConfig, QStringLiteral("Configuração"));
  auto* lc = new QVBoxLayout(tsConfig);
  gbConfigTEF = new QGroupBox(QStringLiteral("TEF"), tsConfig);
  gbConfigTEF->setObjectName(QStringLiteral("gbConfigTEF"));
  auto* lg = new QVBoxLayout(gbConfigTEF);
  cbxGP = new QComboBox(gbConfigTEF);
  cbxGP->setObjectName(QStringLiteral("cbxGP"));
  QFont maior = cbxGP->font();
  maior.setPointSize(11);
  cbxGP->setFont(maior);
  bInicializar = new QPushButton(QStringLiteral("Chamar função administrativa"), gbConfigTEF);
  bInicializar->setObjectName(QStringLiteral("bInicializar"));
  lg->addWidget(cbxGP);
  lg->addWidget(bInicializar);
  lc->addWidget(gbConfigTEF);
  corpo->addWidget(PageControl1, 1);

  Panel1 = Painel(QStringLiteral("Panel1"), this);
  auto* lp = new QHBoxLayout(Panel1);
  sTEFDial = new QFrame(Panel1);
  sTEFDial->setObjectName(QStringLiteral("sTEFDial"));
  sTEFDial->setFixedSize(16, 16);
  ckTEFDIAL = new QCheckBox(QStringLiteral("TEF_DIAL"), Panel1);
  ckTEFDIAL->setObjectName(QStringLiteral("ckTEFDIAL"));
  ckTEFDIAL->setChecked(true);
  bCancelarResp = new QPushButton(QStringLiteral("CancelarResp"), Panel1);
  bCancelarResp->setObjectName(QStringLiteral("bCancelarResp"));
  bCancelarResp->setVisible(false);
  lp->addWidget(sTEFDial);
  lp->addWidget(ckTEFDIAL);
  lp->addStretch();
  lp->addWidget(bCancelarResp);
  corpo->addWidget(Panel1);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // With no height the memo is out of sight, yet it still holds the text written by TrataErros and
  // MostraComprovantes.
  Memo1->setFixedHeight(0);
  corpo->addWidget(Memo1);

  // The message panel covers the client area while it is shown.
  pMensagem = Painel(QStringLiteral("pMensagem"), this);
  auto* lm = new QVBoxLayout(pMensagem);
  lm->setContentsMargins(0, 0, 0, 0);
  pMensagemOperador = Painel(QStringLiteral("pMensagemOperador"), pMensagem);
  lMensagemOperador = MontaMensagem(pMensagemOperador, QStringLiteral("Mensagem Operador"),
                                    QStringLiteral("lMensagemOperador"));
  pMensagemCliente = Painel(QStringLiteral("pMensagemCliente"), pMensagem);
  lMensagemCliente = MontaMensagem(pMensagemCliente, QStringLiteral("Mensagem Cliente"),
                                   QStringLiteral("lMensagemCliente"));
  lm->addWidget(pMensagemOperador, 1);
  lm->addWidget(pMensagemCliente, 1);
  pMensagem->setVisible(false);
  pMensagem->setGeometry(rect());
  // Frames and labels have no clicked signal, so the click that dismisses the message is caught in
  // eventFilter.
  for (QWidget* w : {static_cast<QWidget*>(pMensagemOperador), static_cast<QWidget*>(pMensagemCliente),
                     static_cast<QWidget*>(lMensagemOperador), static_cast<QWidget*>(lMensagemCliente)})
    w->installEventFilter(this);

  // FormCreate: the window takes the unhandled errors while it is open.
  tratadorAnterior_ = DefineTratadorErros([this](const QString& m) { TrataErros(m); });
  // The position in the list is used as the TVURuTEFDTipo value by the casts below, so the names
  // must stay in the order of that enum.
  cbxGP->addItems(NomesTiposTEF());
  cbxGP->setCurrentIndex(gpTefDial);

  Regras.Mensagens.Mostra = [this] { MostraMensagens(); };
  // Keeps the window repainting and reacting while the rules wait for an answer; without it a
  // click on bCancelarResp would not arrive during the wait.
  Regras.Mensagens.ProcessaMensagens = [] { QCoreApplication::processEvents(); };
  // The disabled state is more than looks: closeEvent and done read it to refuse closing.
  Regras.BloqueiaJanela = [this](bool bloqueia) { setEnabled(!bloqueia); };
  Regras.TrazParaFrente = [this] {
    raise();
    activateWindow();
  };
  Regras.MudouEspera = [this] { bCancelarResp->setVisible(Regras.AguardandoResposta); };
  Regras.SubTotaliza = SubTotalizaNoFechamento;
  Regras.AtualizaIndicadores = [this] { AtualizaIndicadores(); };
  AtualizaIndicadores();

  // QComboBox::activated fires only on the user's choice, so the setCurrentIndex in
  // AtualizaIndicadores does not come back into cbxGPChange.
  connect(cbxGP, &QComboBox::activated, this, Evento([this] { cbxGPChange(); }));
  connect(bInicializar, &QPushButton::clicked, this, Evento([this] { bInicializarClick(); }));
  connect(ckTEFDIAL, &QCheckBox::toggled, this, Evento([this] { ckTEFDIALChange(); }));
  connect(bCancelarResp, &QPushButton::clicked, this, Evento([this] { bCancelarRespClick(); }));
}

TFGerenciaTef::~TFGerenciaTef() {
  // The error handler must not outlive the window it writes into.
  DefineTratadorErros(std::move(tratadorAnterior_));
}

void TFGerenciaTef::AtualizaIndicadores() {
  // The light and the check box show TEF_DIAL whichever manager is selected; only the list follows
  // the current one.
  TVURuTEFDClass& dial = Regras.TEF().GP(gpTefDial);
  sTEFDial->setStyleSheet(dial.Inicializado() ? QStringLiteral("background: lime; border-radius: 8px;")
                                              : QStringLiteral("background: red; border-radius: 8px;"));
  sTEFDial->setProperty("Ligado", dial.Inicializado());
  // `toggled` also fires on changes made by code; unblocked, this refresh would run
  // ckTEFDIALChange and write the setting back.
  const QSignalBlocker b(ckTEFDIAL);
  ckTEFDIAL->setChecked(dial.Habilitado);
  cbxGP->setCurrentIndex(Regras.TEF().GPAtual());
}

void TFGerenciaTef::cbxGPChange() {
  // gpNenhum keeps the current manager: the refresh selects it again.
  if (cbxGP->currentIndex() > 0) Regras.TEF().SetGPAtual(static_cast<TVURuTEFDTipo>(cbxGP->currentIndex()));
  AtualizaIndicadores();
}

void TFGerenciaTef::ckTEFDIALChange() { Regras.TEF().GP(gpTefDial).Habilitado = ckTEFDIAL->isChecked(); }

void TFGerenciaTef::bInicializarClick() {
  // When this throws, the refresh and the preview are skipped. A function the manager merely
  // refuses does not throw, and its preview still opens.
  Regras.ChamaAdministrativo(static_cast<TVURuTEFDTipo>(cbxGP->currentIndex()));
  AtualizaIndicadores();
  MostraComprovantes();
}

void TFGerenciaTef::MostraComprovantes() {
  // The text of `Regras` grows with each call, so a second preview starts with the receipts of the
  // first.
  Memo1->setPlainText(Regras.TextoMemo());
  RLMemo1 = Regras.TextoMemo();
  TRelatorio r;
  r.Nome = QStringLiteral("Comprovantes TEF");
  r.Formatador = &FormatadorRelatorioBR();
  // The memo's text as a value, so a receipt line in brackets prints as written.
  r.Variaveis.insert(QStringLiteral("RLMemo1"), RLMemo1);
  // Field and band both start 5 high and are both set to stretch, as the receipts run over many
  // lines. The fixed-pitch font keeps their columns aligned.
  r.Banda(TTipoBanda::Titulo, 5)
      .Com(TElementoRelatorio::CampoDe(0, 0, 190, 5, QStringLiteral("RLMemo1"))
               .Familia(QStringLiteral("Courier New"))
               .Esticando())
      .Estica = true;
  TfrmPreviewRelatorio preview(r, this);
  preview.setObjectName(QStringLiteral("comprovantes"));
  ExecutaModal(preview);
}

void TFGerenciaTef::TrataErros(const QString& mensagem) {
  // The rules take the message first, since the memo is then filled from their text. The panel is
  // hidden last so that a pending "wait" message does not stay over the window after a failure.
  Regras.TrataErros(mensagem);
  Memo1->setPlainText(Regras.TextoMemo());
  pMensagem->setVisible(false);
}

void TFGerenciaTef::MostraMensagens() {
  lMensagemOperador->setText(Regras.Mensagens.Operador);
  lMensagemCliente->setText(Regras.Mensagens.Cliente);
  // An empty text hides its own panel and leaves the whole area to the other; with both empty the
  // cover goes too. "Aguarde" for the operator alone fills the window, and a customer text added
  // to it splits the area in two.
  pMensagemOperador->setVisible(!Regras.Mensagens.Operador.isEmpty());
  pMensagemCliente->setVisible(!Regras.Mensagens.Cliente.isEmpty());
  pMensagem->setVisible(!Regras.Mensagens.Operador.isEmpty() || !Regras.Mensagens.Cliente.isEmpty());
  if (pMensagem->isVisible()) pMensagem->raise();
}

void TFGerenciaTef::pMensagemOperadorClick() { pMensagem->setVisible(false); }

void TFGerenciaTef::closeEvent(QCloseEvent* e) {
  // Closed only while enabled: the component disables it while input is blocked.
  if (!isEnabled()) {
    e->ignore();
    return;
  }
  // QDialog's handler rejects a visible dialog, which leads to done, so the title-bar button
  // de-initialises the manager as well.
  QDialog::closeEvent(e);
}

void TFGerenciaTef::done(int r) {
  // Accepting and rejecting, the Esc key included, pass through here, so none of them closes the
  // window while input is blocked.
  if (!isEnabled()) return;
  // Run through ExecutaEvento so that an error while de-initialising is reported and the dialog
  // still closes.
  ExecutaEvento([this] { Regras.TEF().DesInicializar(static_cast<TVURuTEFDTipo>(cbxGP->currentIndex())); });
  QDialog::done(r);
}

bool TFGerenciaTef::eventFilter(QObject* o, QEvent* e) {
  // The press is only observed: QDialog's own result is returned, so the event goes on to the
  // widget.
  if (e->type() == QEvent::MouseButtonPress) ExecutaEvento([this] { pMensagemOperadorClick(); });
  return QDialog::eventFilter(o, e);
}

void TFGerenciaTef::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Qt holds back the resize event of a hidden widget until it is shown, so the resize in the
  // constructor does not get here before pMensagem exists.
  pMensagem->setGeometry(rect());
  // The customer's panel takes half the height (the layout shares it evenly).
}

void InstalaGerenciadorTef() {
  // Each use gets a new window, whose `Regras` and receipt text start afresh.
  DefineFabricaGerenciadorTef([]() -> std::unique_ptr<TGerenciadorTef> {
    return std::make_unique<TGerenciadorTefJanela>();
  });
}
