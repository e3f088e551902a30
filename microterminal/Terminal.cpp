/*
 * Builds the server's window and the printer dialog, and ties them to TServidorMicroTerminal. The
 * server reports through signals that fill the terminal list, the occurrences and the tray
 * balloon; the user acts through actConecta and actSair, which the buttons merely trigger. Whether
 * the server is listening is asked of the server and not stored here, so the captions must be
 * changed after each start or stop. The two kinds differ in settings file, titles and the moment
 * they begin to listen.
 */
#include "Terminal.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "Mensagens.h"
#include "uConfiguracaoMicroTerminal.h"

TfrmConfigImpr::TfrmConfigImpr(QWidget* parent, QString arquivoIni)
    : QDialog(parent), arquivoIni_(std::move(arquivoIni)) {
  setObjectName(QStringLiteral("frmConfigImpr"));
  setWindowTitle(QStringLiteral("Configuração"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Caminho da Impressora:"), this));
  edtcaminho = new QLineEdit(this);
  edtcaminho->setObjectName(QStringLiteral("edtcaminho"));
  l->addWidget(edtcaminho);
  Button1 = new QPushButton(QStringLiteral("Salvar"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  l->addWidget(Button1);
  connect(Button1, &QPushButton::clicked, this, Evento([this] { Button1Click(); }));
}

void TfrmConfigImpr::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Reads the file at each showing, so text typed earlier but not saved is dropped.
void TfrmConfigImpr::FormShow() { edtcaminho->setText(LeImpressoraMicroTerminal(arquivoIni_)); }

void TfrmConfigImpr::Button1Click() {
  // Written before accept, so an exception while saving skips the closing and the typed path stays
  // on screen.
  GravaImpressoraMicroTerminal(arquivoIni_, edtcaminho->text());
  accept();
}

TfrmPrincipal::TfrmPrincipal(TVersaoMicroTerminal versao, std::function<QSqlDatabase()> conexao, const QString& porta,
                             QWidget* parent)
    : QMainWindow(parent) {
  const bool zorbal = versao == TVersaoMicroTerminal::Zorbal;
  const QString ini = ArquivoIniMicroTerminal(versao);
  setObjectName(zorbal ? QStringLiteral("FTerminal") : QStringLiteral("frmPrincipal"));
  setWindowTitle(zorbal ? QStringLiteral("Micro Terminal") : QStringLiteral("Kestin"));
  // The server gets a function and not the path itself: each call reads the file, so a printer
  // saved in the dialog counts from the next call. The lambda copies ini because that local ends
  // with the constructor.
  servidor = new TServidorMicroTerminal(versao, std::move(conexao),
                                        [ini] { return LeImpressoraMicroTerminal(ini); }, this);

  auto* centro = new QWidget(this);
  auto* l = new QVBoxLayout(centro);
  auto* linhaPorta = new QHBoxLayout;
  linhaPorta->addWidget(new QLabel(QStringLiteral("Porta de Conexão"), centro));
  edPorta = new QLineEdit(porta, centro);
  edPorta->setObjectName(QStringLiteral("edPorta"));
  linhaPorta->addWidget(edPorta);
  l->addLayout(linhaPorta);

  actConecta = new QAction(QStringLiteral("Conectar"), this);
  actConecta->setObjectName(QStringLiteral("actConecta"));
  actConecta->setToolTip(QStringLiteral("Conectar"));
  actSair = new QAction(QStringLiteral("Desconectar"), this);
  actSair->setObjectName(QStringLiteral("actSair"));
  actSair->setToolTip(QStringLiteral("Fechar Programa"));
  connect(actConecta, &QAction::triggered, this, Evento([this] { actConectaExecute(); }));
  connect(actSair, &QAction::triggered, this, Evento([this] { actSairExecute(); }));

  auto* botoes = new QHBoxLayout;
  btConecta = new QPushButton(actConecta->text(), centro);
  btConecta->setObjectName(QStringLiteral("btConecta"));
  connect(btConecta, &QPushButton::clicked, actConecta, &QAction::trigger);
  auto* btSair = new QPushButton(actSair->text(), centro);
  btSair->setObjectName(QStringLiteral("btSair"));
  connect(btSair, &QPushButton::clicked, actSair, &QAction::trigger);
  AdvGlowButton1 = new QPushButton(QStringLiteral("Impressora"), centro);
  AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
  connect(AdvGlowButton1, &QPushButton::clicked, this, Evento([this] { AdvGlowButton1Click(); }));
  botoes->addWidget(btConecta);
  botoes->addWidget(btSair);
  botoes->addWidget(AdvGlowButton1);
  l->addLayout(botoes);

  l->addWidget(new QLabel(QStringLiteral("Terminais Conectados"), centro));
  lstConexao = new QListWidget(centro);
  lstConexao->setObjectName(QStringLiteral("lstConexao"));
  l->addWidget(lstConexao);
  l->addWidget(new QLabel(QStringLiteral("*Terminal com Impressão separada por grupo"), centro));
  l->addWidget(new QLabel(QStringLiteral("* Balança sempre na na interface serial 0"), centro));
  mmOcorrencias = new QPlainTextEdit(centro);
  mmOcorrencias->setObjectName(QStringLiteral("mmOcorrencias"));
  mmOcorrencias->setReadOnly(true);
  l->addWidget(mmOcorrencias);

  rgSerial = new QGroupBox(centro);
  rgSerial->setObjectName(QStringLiteral("rgSerial"));
  auto* rl = new QVBoxLayout(rgSerial);
  for (const char* s : {"Serial 0", "Serial 1", "Paralela", "Nenhuma"})
    rl->addWidget(new QRadioButton(QString::fromLatin1(s), rgSerial));
  rgSerial->setVisible(false);
  Memo1 = new QPlainTextEdit(centro);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVisible(false);
  setCentralWidget(centro);

  JvTrayIcon1 = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
  JvTrayIcon1->setObjectName(QStringLiteral("JvTrayIcon1"));
  JvTrayIcon1->setToolTip(windowTitle());
  connect(JvTrayIcon1, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason r) { JvTrayIcon1Click(r); });
  JvTrayIcon1->show();

  connect(servidor, &TServidorMicroTerminal::Conectou, this, [this](const QString& ip) { lstConexao->addItem(ip); });
  connect(servidor, &TServidorMicroTerminal::Desconectou, this, [this](const QString& ip) {
    // Rows are matched by address alone, so with two connections from one address each departure
    // removes one row. The list may already have been cleared, hence the test; takeItem gives up
    // ownership, hence the delete.
    const auto achados = lstConexao->findItems(ip, Qt::MatchExactly);
    if (!achados.isEmpty()) delete lstConexao->takeItem(lstConexao->row(achados.front()));
  });
  connect(servidor, &TServidorMicroTerminal::Erro, this, [this](const QString& texto) {
    // The list keeps the text, while the balloon can reach a user whose window is hidden in the
    // tray.
    mmOcorrencias->appendPlainText(texto);
    JvTrayIcon1->showMessage(windowTitle(), texto, QSystemTrayIcon::Warning);
  });
  // Kestin listens as soon as it starts; Zorbal when its window is first shown.
  if (!zorbal) FormCreate();
}

// Stops the server while the list and the other child widgets still exist, since its signal
// handlers use them; Qt destroys the children only after this body.
TfrmPrincipal::~TfrmPrincipal() { servidor->servidorDesconectar(); }

// The constructor calls this last, because connecting reads edPorta and changes actConecta and
// btConecta, which must exist by then.
void TfrmPrincipal::FormCreate() { ExecutaEvento([this] { actConectaExecute(); }); }

void TfrmPrincipal::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Show events also come when the window returns from the tray. Without the flag, a Zorbal server
  // that the user had disconnected would start listening again at that moment.
  if (!mostrada_) {
    mostrada_ = true;
    FormShow();
  }
}

void TfrmPrincipal::FormShow() {
  if (servidor->Versao == TVersaoMicroTerminal::Zorbal && !servidor->Ativo())
    ExecutaEvento([this] { servidorConectar(); });
}

void TfrmPrincipal::actConectaExecute() {
  if (servidor->Ativo()) servidorDesconectar();
  else servidorConectar();
}

void TfrmPrincipal::servidorConectar() {
  bool ok = false;
  // Blank, negative and non-numeric text clears ok. The upper limit is tested before the cast to
  // quint16 below, which would otherwise turn 65537 into port 1.
  const uint porta = edPorta->text().trimmed().toUInt(&ok);
  if (!ok || porta > 65535)
    throw Exception("'" + edPorta->text().toStdString() + "' não é um número de porta válido");
  // The address to listen on and the terminals let in are read at each start,
  // so a change to the settings file takes effect on the next "Conectar".
  const TRedeMicroTerminal rede = LeRedeMicroTerminal(ArquivoIniMicroTerminal(servidor->Versao));
  // Set before listening starts, so that no terminal is met with the previous list.
  servidor->TerminaisPermitidos = rede.Terminais;
  servidor->servidorConectar(rede.Endereco, quint16(porta));
  // An exception above skips the caption changes, so after a failed start the action still reads
  // "Conectar" and can be tried again.
  actConecta->setToolTip(QStringLiteral("Desconectar"));
  actConecta->setText(QStringLiteral("Desconectar"));
  // The button is not bound to the action's text, so the caption is copied by hand here and on
  // disconnecting.
  btConecta->setText(actConecta->text());
}

void TfrmPrincipal::servidorDesconectar() {
  servidor->servidorDesconectar();
  // Empties the list at once, without relying on a Desconectou signal for each terminal.
  lstConexao->clear();
  actConecta->setToolTip(QStringLiteral("Conectar"));
  actConecta->setText(QStringLiteral("Conectar"));
  btConecta->setText(actConecta->text());
}

void TfrmPrincipal::actSairExecute() {
  servidorDesconectar();
  // Needed to end the program, because main turns off quitting when the last window closes.
  QApplication::quit();
}

void TfrmPrincipal::AdvGlowButton1Click() {
  TfrmConfigImpr f(this, ArquivoIniMicroTerminal(servidor->Versao));
  ExecutaModal(f);
}

void TfrmPrincipal::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Hides only while the tray icon is visible, as the icon is the way back to a hidden window. The
  // hide is queued so that it runs after Qt has finished handling the state change.
  if (e->type() == QEvent::WindowStateChange && isMinimized() && JvTrayIcon1->isVisible())
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

void TfrmPrincipal::JvTrayIcon1Click(QSystemTrayIcon::ActivationReason motivo) {
  // Other activations, such as the context menu or a middle click, leave the window as it is.
  if (motivo != QSystemTrayIcon::Trigger && motivo != QSystemTrayIcon::DoubleClick) return;
  // The window was minimised before it was hidden; showNormal clears that state too, where a plain
  // show would bring it back minimised.
  showNormal();
  activateWindow();
}
