// The payment-client tests of the settings window (page "TEF", group "Testes"):
// the supervisor initialises the chosen client, activates its manager and runs
// its administrative function; what the client would print shows in the memo.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uConfiguracaoTef.h"
#include "ufrmConfiguracao.h"

// Builds the group and ties testeTef_ to it, ending with a first refresh. testeTef_ must be made
// first, since both the hooks and AtualizaStatusTEF use it.
void TfrmConfiguracao::CriaTestesTEF() {
  testeTef_ = std::make_unique<TTesteTefConfiguracao>();
  gbTestesTEF = new QGroupBox(QStringLiteral("Testes"));
  gbTestesTEF->setObjectName(QStringLiteral("gbTestesTEF"));
  auto* l = new QVBoxLayout(gbTestesTEF);

  auto* status = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    const QString caption = QString::fromLatin1(kStatusTefConfiguracao[i].Caption);
    shTEF[i] = new QFrame;
    shTEF[i]->setObjectName(QStringLiteral("sh") + caption);
    shTEF[i]->setFixedSize(14, 14);
    // It shows the component's switch; the page does not change it.
    ckTEF[i] = new QCheckBox(caption);
    ckTEF[i]->setObjectName(QStringLiteral("ck") + caption);
    ckTEF[i]->setEnabled(false);
    // Lamp and box take two columns per client, three clients to a row: i = 4 puts the lamp in row
    // 1, column 2 and the box in column 3.
    status->addWidget(shTEF[i], i / 3, (i % 3) * 2);
    status->addWidget(ckTEF[i], i / 3, (i % 3) * 2 + 1);
  }
  l->addLayout(status);

  auto* botoes = new QHBoxLayout;
  bInicializar = new QPushButton(QStringLiteral("Inicializar"));
  bInicializar->setObjectName(QStringLiteral("bInicializar"));
  bAtivarGP = new QPushButton(QStringLiteral("Ativar GP"));
  bAtivarGP->setObjectName(QStringLiteral("bAtivarGP"));
  bADM = new QPushButton(QStringLiteral("Administrativo TEF (ADM)"));
  bADM->setObjectName(QStringLiteral("bADM"));
  for (QPushButton* b : {bInicializar, bAtivarGP, bADM}) botoes->addWidget(b);
  l->addLayout(botoes);

  mTEF = new QPlainTextEdit;
  mTEF->setObjectName(QStringLiteral("mTEF"));
  mTEF->setReadOnly(true);
  l->addWidget(mTEF, 1);

  pMensagemTEF = new QFrame;
  pMensagemTEF->setObjectName(QStringLiteral("pMensagemTEF"));
  auto* lm = new QVBoxLayout(pMensagemTEF);
  // Makes one hidden message panel. The label is taken as a reference to the pointer, so the
  // member itself is set and MostraMensagensTEF can fill it later.
  const auto painel = [lm](const QString& nome, QLabel*& label, const QString& nomeLabel) {
    auto* p = new QFrame;
    p->setObjectName(nome);
    p->setFrameShape(QFrame::StyledPanel);
    label = new QLabel;
    label->setObjectName(nomeLabel);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    (new QVBoxLayout(p))->addWidget(label);
    lm->addWidget(p);
    p->setVisible(false);
    return p;
  };
  pMensagemOperador =
      painel(QStringLiteral("pMensagemOperador"), lMensagemOperador, QStringLiteral("lMensagemOperador"));
  pMensagemCliente = painel(QStringLiteral("pMensagemCliente"), lMensagemCliente, QStringLiteral("lMensagemCliente"));
  pMensagemTEF->setVisible(false);
  l->addWidget(pMensagemTEF);

  QGridLayout* tef = Extras(pgTEF);
  tef->addWidget(gbTestesTEF, tef->rowCount(), 0, 1, 2);

  TTesteTefConfiguracao& t = *testeTef_;
  t.Escreve = [this](const QString& s) { mTEF->appendPlainText(s); };
  t.Mensagens.Mostra = [this] { MostraMensagensTEF(); };
  // Lets pending events through during a test, so that a message just set can be painted before
  // the test returns; clicks are handled then too.
  t.Mensagens.ProcessaMensagens = [] { QCoreApplication::processEvents(); };

  if (auto* cbx = qobject_cast<QComboBox*>(Controle(QStringLiteral("CBXGP"))))
    connect(cbx, &QComboBox::activated, this, Evento([this] { cbxGPChange(); }));
  connect(bInicializar, &QPushButton::clicked, this, Evento([this] { bInicializarClick(); }));
  connect(bAtivarGP, &QPushButton::clicked, this, Evento([this] { bAtivarGPClick(); }));
  connect(bADM, &QPushButton::clicked, this, Evento([this] { bADMClick(); }));
  AtualizaStatusTEF();
}

namespace {
// Turns a missing list, or one with nothing selected, where currentIndex() is -1, into position 0,
// so the tests get no negative position.
int PosicaoClienteTEF(QWidget* cbx) {
  auto* c = qobject_cast<QComboBox*>(cbx);
  return c ? std::max(0, c->currentIndex()) : 0;
}
}  // namespace

// Reads each client's state from the component and repeats it in its lamp and box; shTEF, ckTEF
// and kStatusTefConfiguracao share the index i, so their order must agree.
void TfrmConfiguracao::AtualizaStatusTEF() {
  TVURuTEFD& t = testeTef_->TEF();
  for (int i = 0; i < 6; ++i) {
    const TVURuTEFDClass& b = t.GP(kStatusTefConfiguracao[i].Tipo);
    shTEF[i]->setProperty("Ligado", b.Inicializado());
    shTEF[i]->setStyleSheet(b.Inicializado() ? QStringLiteral("background: lime; border-radius: 7px;")
                                             : QStringLiteral("background: red; border-radius: 7px;"));
    ckTEF[i]->setChecked(b.Habilitado);
  }
  // The list shows the component's client. It is the station's saved setting
  // too: "Todos" stays as chosen rather than turn into the component's default
  // client, which a later "Confirmar" would save.
  if (auto* cbx = qobject_cast<QComboBox*>(Controle(QStringLiteral("CBXGP")))) {
    const QSignalBlocker bloqueio(cbx);
    // Position 0 is left alone; otherwise GPAtual() serves as the position, so the entries must
    // follow the component's numbering.
    if (cbx->currentIndex() > 0) cbx->setCurrentIndex(t.GPAtual());
  }
}

void TfrmConfiguracao::cbxGPChange() {
  // The client is selected before the refresh, because AtualizaStatusTEF reads GPAtual() and would
  // otherwise set the list back to the former one.
  testeTef_->SelecionaCliente(PosicaoClienteTEF(Controle(QStringLiteral("CBXGP"))));
  AtualizaStatusTEF();
}

void TfrmConfiguracao::bInicializarClick() {
  const int posicao = PosicaoClienteTEF(Controle(QStringLiteral("CBXGP")));
  // The status is refreshed however the click ends.
  struct Atualiza {
    TfrmConfiguracao* f;
    ~Atualiza() { f->AtualizaStatusTEF(); }
  } atualiza{this};
  // The caption decides which way the click goes, so changing its wording here means changing it
  // in CriaTestesTEF and in both branches too.
  if (bInicializar->text() == QLatin1String("Inicializar")) {
    testeTef_->Inicializar(posicao);
    // Reached only if the call did not throw; after a failure the caption stays and the next click
    // tries the same again.
    bInicializar->setText(QStringLiteral("DesInicializar"));
  } else {
    testeTef_->DesInicializar(posicao);
    bInicializar->setText(QStringLiteral("Inicializar"));
  }
}

void TfrmConfiguracao::bAtivarGPClick() {
  // Same guard as in bInicializarClick: the destructor refreshes also when AtivarGP throws.
  struct Atualiza {
    TfrmConfiguracao* f;
    ~Atualiza() { f->AtualizaStatusTEF(); }
  } atualiza{this};
  testeTef_->AtivarGP(PosicaoClienteTEF(Controle(QStringLiteral("CBXGP"))));
}

// No refresh of the lamps follows, unlike the other two buttons.
void TfrmConfiguracao::bADMClick() { testeTef_->ADM(PosicaoClienteTEF(Controle(QStringLiteral("CBXGP")))); }

// Runs through Mensagens.Mostra, set in CriaTestesTEF. An empty text hides its panel, and with
// both empty the whole frame goes, leaving the room to the memo.
void TfrmConfiguracao::MostraMensagensTEF() {
  const TMensagensTef& m = testeTef_->Mensagens;
  lMensagemOperador->setText(m.Operador);
  lMensagemCliente->setText(m.Cliente);
  pMensagemOperador->setVisible(!m.Operador.isEmpty());
  pMensagemCliente->setVisible(!m.Cliente.isEmpty());
  pMensagemTEF->setVisible(!m.Operador.isEmpty() || !m.Cliente.isEmpty());
}
