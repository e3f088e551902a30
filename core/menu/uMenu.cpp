/*
 * Builds the program's main window and takes it from connection to shutdown. The constructor
 * prepares the database connection, ribbon, status bar, actions, timers and shared services, then
 * lets FormCreate connect and load the settings. The first show queues FormShow, which ends the
 * program without a connection or a login and otherwise loads the company, register and modules
 * and starts production printing. The connection, settings, services and window are also published
 * through globals, which the destructor withdraws in a fixed order. The two hooks for login and
 * station start must be set before that first show.
 */
#include "uMenu.h"
#include "uFuncoes.h"
#include "UGerenciaTef.h"
#include "uTefCartao.h"

#include <QPointer>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uCupomPOS.h"
#include "uImpressaoProducao.h"
#include "uVisualizaRelatorioTexto.h"
#include "uFormatoBR.h"
#include "uLogin.h"
#include "uMenuComandos.h"
#include "uRegistroBanco.h"
#include "uServidor.h"

// Points to the window built last. The destructor clears it only if it still refers to the window
// being destroyed.
TfrmMenu* frmMenu = nullptr;

namespace {

const QString kNomeConexao = QStringLiteral("conexao");

// Kept inside a function so that the hook exists from its first use, whatever the order in which
// static objects are initialised.
TJanelaLogin& JanelaLogin() {
  static TJanelaLogin j;
  return j;
}

TAoIniciarEstacao& AoIniciarEstacao() {
  static TAoIniciarEstacao g;
  return g;
}

}  // namespace

// Hands back the previous hook so the caller can restore it later. An empty one brings back the
// normal login dialog.
TJanelaLogin DefineJanelaLogin(TJanelaLogin janela) {
  return std::exchange(JanelaLogin(), std::move(janela));
}

TAoIniciarEstacao DefineAoIniciarEstacao(TAoIniciarEstacao gancho) {
  return std::exchange(AoIniciarEstacao(), std::move(gancho));
}

TfrmMenu::TfrmMenu(QWidget* parent) : QMainWindow(parent) {
  frmMenu = this;
  // The callback holds this window's pointer, so the destructor has to withdraw it before the
  // window is gone.
  DefineAvisoLogin([this](const QString& identificador, const QString& cabecalho_) {
    setWindowTitle(identificador);
    cabecalho = cabecalho_;
  });
  setObjectName(QStringLiteral("frmMenu"));
  setWindowTitle(QStringLiteral("Quorvi"));

  // Adding a connection under a name already in use would replace the old one, so an existing one
  // is reused. The false keeps it from being opened here, before its parameters are set.
  conexao = QSqlDatabase::contains(kNomeConexao)
                ? QSqlDatabase::database(kNomeConexao, false)
                : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kNomeConexao);
  conexao.setHostName(QStringLiteral("localhost"));
  // A server that does not answer must not freeze the start for minutes; dates the
  // server writes or reads as text follow one style whatever the server's default.
  conexao.setConnectOptions(QStringLiteral("connect_timeout=10;options=-cDateStyle=ISO,DMY"));
  conexao.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  DefineConexaoPrincipal(conexao);
  // A failed statement's values and a lost connection go to the program's log.
  InstalaRegistroBanco();
  qrEmpresa = std::make_unique<TQuery>(conexao);
  // The company number is bound just before each opening, since it is known only after the login.
  qrEmpresa->SetSQL(QStringLiteral(
      "select emp_001 , emp_002 , emp_003 , emp_004 , emp_005, emp_006 , emp_007 , emp_008, "
      "emp_011 , emp_012, cep_002, cep_003 , cep_004,\n"
      "emp_013, emp_014,tempo_espera_delivery,celular, ultimonsu\n"
      "from empresas\n"
      "where emp_001 = :EMP"));

  CriaRibbon();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  // Equal stretch gives the five panels the same share of the bar. Their labels are handed to the
  // services further down, which fill them.
  for (int i = 0; i < 5; ++i) {
    auto* painel = new QLabel(StatusBar1);
    painel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    StatusBar1->addWidget(painel, 1);
    StatusBar1Panels.push_back(painel);
  }
  // A double click on a panel reaches the bar too: the labels do not take it.
  StatusBar1->installEventFilter(this);
  setStatusBar(StatusBar1);

  auto acao = [this](QAction*& a, const char* nome, const QString& caption) {
    a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(nome));
  };
  acao(act_Sair, "act_Sair", QStringLiteral("Sair"));
  connect(act_Sair, &QAction::triggered, this, Evento([this] { act_SairExecute(); }));
  acao(act_Logoff, "act_Logoff", QStringLiteral("Finalizar Sessão"));
  connect(act_Logoff, &QAction::triggered, this, Evento([this] { act_LogoffExecute(); }));
  acao(act_Empresa, "act_Empresa", QStringLiteral("Cadastro"));
  // The user and payment-form lists come with their registers.
  acao(act_Usuarios, "act_Usuarios", QStringLiteral("Usuários"));
  // The opening is looked up once, here. A screen registered after the window is built leaves the
  // action disabled.
  if (const TAbreTela abre = AberturaDefinida("act_Usuarios"))
    connect(act_Usuarios, &QAction::triggered, this, Evento([this, abre] { abre(*this); }));
  else
    act_Usuarios->setEnabled(false);
  acao(act_FormaPgto, "act_FormaPgto", QStringLiteral("Forma de Pagamento"));
  if (const TAbreTela abre = AberturaDefinida("act_FormaPgto"))
    connect(act_FormaPgto, &QAction::triggered, this, Evento([this, abre] { abre(*this); }));
  else
    act_FormaPgto->setEnabled(false);
  acao(act_LimpaGradeUsuario, "act_LimpaGradeUsuario", QStringLiteral("Limpar grade "));
  connect(act_LimpaGradeUsuario, &QAction::triggered, this, Evento([this] { act_LimpaGradeUsuarioExecute(); }));

  TmImpMobile = new QTimer(this);
  TmImpMobile->setObjectName(QStringLiteral("TmImpMobile"));
  // Only prepared here; it starts at the end of FormShow, so nothing is printed before a user is
  // logged in.
  TmImpMobile->setInterval(4000);
  connect(TmImpMobile, &QTimer::timeout, this, Evento([this] { TmImpMobileTimer(); }));
  tmStatus = new QTimer(this);
  tmStatus->setObjectName(QStringLiteral("tmStatus"));
  tmStatus->setInterval(30000);
  connect(tmStatus, &QTimer::timeout, this, Evento([this] { tmStatusTimer(); }));
  tmStatus->start();

  // Built after the ribbon and the status bar because it is given both.
  Servicos = std::make_unique<TServicosMenu>(conexao);
  Servicos->Ribbon = dxRibbon1;
  Servicos->Janela = this;
  Servicos->PaineisStatus = StatusBar1Panels;
  // A plain pointer into the services, which own the printer; it is valid only while Servicos
  // lives.
  VURuPosPrinter1 = Servicos->VURuPosPrinter1.get();
  DefineServicosPrincipais(Servicos.get());
  ImpressaoProducao = std::make_unique<TImpressaoProducao>(*Servicos);
  ImpressaoProducao->TmImpMobile = TmImpMobile;
  DefineVisualizacaoTextoPOS(VisualizadorTextoPOS(this));

  // Last, because connecting may already show dialogs over this window and the settings are read
  // for parts created above.
  ExecutaEvento([this] { FormCreate(); });
}

// Users go before what they use: the print service before the services it was built on, and
// everything holding the connection before the connection is removed.
TfrmMenu::~TfrmMenu() {
  DefineConfiguracaoAtual(nullptr);
  DefineVisualizacaoTextoPOS({});  // its forms were owned by this window
  qrEmpresa.reset();
  ImpressaoProducao.reset();
  // Another window may have registered its own services since; those are left alone.
  if (ServicosPrincipais() == Servicos.get()) DefineServicosPrincipais(nullptr);
  Servicos.reset();  // holds the connection too
  DefineConexaoPrincipal(QSqlDatabase());
  conexao.close();
  // Drops this window's own copy, since Qt warns and breaks queries when a connection is removed
  // while still in use.
  conexao = QSqlDatabase();
  QSqlDatabase::removeDatabase(kNomeConexao);
  if (frmMenu == this) {
    frmMenu = nullptr;
    DefineAvisoLogin({});
  }
}

void TfrmMenu::FormCreate() {
  TmImpMobile->stop();  // production printing waits for the login
  FormatoBR().DefineFormatoDataCurta(QStringLiteral("DD/MM/YYYY HH24:MM:SS"));
  // The result is ignored on purpose, as a failure has already been shown to the user by then.
  ConectaBanco();  // FormShow checks the connection
  SessaoAtual.bSalvaLayoutCons = true;
  SessaoAtual.bQualidade = false;
  SessaoAtual.bUsaEntregaParcialMat = true;
  SessaoAtual.bUsaControleEstoque = true;
  // Has to precede the reads below, which all go through this settings object or its file name.
  cdsCFG.AbreXMLCFG(VersaoArquivo());
  DefineConfiguracaoAtual(&cdsCFG);
  SessaoAtual.dTEF_REQ = LerString(QStringLiteral("TEF_REQ"), {});
  SessaoAtual.dTEF_REP = LerString(QStringLiteral("TEF_REP"), {});
  SessaoAtual.dTEF_VIAS = LerString(QStringLiteral("TEF_VIAS"), {});
  SessaoAtual.dTEF_TIPO = qint16(LerConfigInteiro(QStringLiteral("CBXGP"), cdsCFG.FileName, 0));
  // The closings charge cards through the station's payment client.
  InstalaTefCartaoDaEstacao(ConexaoPrincipal());
  // The sale cancellation opens the manager window for a sale paid by card.
  InstalaGerenciadorTef();
}

// Reads the stored server data, asks for it if the rules say it is needed, then connects. Returns
// true only with an open connection; both a cancelled dialog and a failed attempt end in the same
// warning.
bool TfrmMenu::ConectaBanco() {
  CriaPastaPrograma(QStringLiteral("CONF"));
  // Changed parameters take effect only at the next opening, so the connection is closed before
  // they are set.
  conexao.close();
  const TParametrosBanco p = ParametrosBanco();
  conexao.setDatabaseName(p.Banco);
  conexao.setUserName(p.Usuario);
  conexao.setPort(p.Porta);

  TDadosServidor dados = LerArquivoServidor();
  bool conectado = false;
  bool cancelado = false;
  if (TRegrasConexao::PrecisaPerguntar(dados.Servidor, dados.Senha)) {
    TfrmServidor dlg(this);
    if (ExecutaModal(dlg) == QDialog::Accepted) {
      dados.Servidor = dlg.edServidor->text().trimmed();
      dados.Senha = dlg.edSenha->text();
      try {
        GravaArquivoServidor(dados.Servidor, dados.Senha);
      } catch (const Exception& e) {
        // Not kept for the next start, but good for this connection.
        MostraErro(QString::fromUtf8(e.what()));
      }
    } else {
      cancelado = true;
    }
  }
  // After a cancelled dialog no attempt is made, which spares the user a wait for a connection
  // that lacks its data.
  if (!cancelado) conectado = TRegrasConexao::Conecta(conexao, dados.Servidor, dados.Senha);
  if (!conectado) {
    MostraAviso(TRegrasConexao::MensagemFalhaConexao(dados.Servidor), QStringLiteral("ATENÇÃO"));
    return false;
  }
  // A failing check is shown; the connection stays good for the start.
  ExecutaEvento([this] { conexaoAfterConnect(); });
  return true;
}

// Compares the program's version with the newest entry in the version log. If the log is empty or
// cannot be read, the database version stays empty and the rule decides what to say; an empty text
// means no notice.
void TfrmMenu::conexaoAfterConnect() {
  TQuery q(conexao);
  QString versaoBanco;
  if (AbreSQL(q, QStringLiteral("select versao, data_lancamento from log_versao order by "
                                "data_lancamento desc limit 1")))
    versaoBanco = q.FieldByName(QStringLiteral("versao")).AsString();
  const QString msg = TRegrasConexao::MensagemVersao(VersaoArquivo(), versaoBanco);
  if (!msg.isEmpty()) MostraInformacao(msg);
}

void TfrmMenu::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Qt sends this event at every show, but the start-up must run once per window: hiding and
  // showing it again brings no second login.
  if (mostrado_) return;
  mostrado_ = true;
  // Once the window is on the screen: the login it shows would otherwise stand
  // over a window not yet drawn.
  QTimer::singleShot(0, this, [this] { ExecutaEvento([this] { FormShow(); }); });
}

// The order matters: the login fixes the company in the session, the company query depends on it,
// and printing starts only once both are done.
void TfrmMenu::FormShow() {
  AtivaSATCartao = LerBoolean(QStringLiteral("ATIVASATCARTAO"), false);
  if (!conexao.isOpen()) {
    Termina();
    return;
  }
  ExecutaLogin();
  // A refused login is reported only through this flag. The quit is merely queued, so without this
  // return the rest of the start would still run.
  if (terminado_) return;
  BackupAutomatico();
  qrEmpresa->Close();
  qrEmpresaBeforeOpen();
  qrEmpresa->Open();
  SessaoAtual.sEmpFantasia = qrEmpresa->FieldByName(QStringLiteral("emp_003")).AsString();
  carregaCaixaUsuario();
  // The station's own start-up step, if one was set, gets the open connection after the company
  // and register are loaded.
  if (const TAoIniciarEstacao& aoIniciar = AoIniciarEstacao()) aoIniciar(conexao);
  dxRibbon1->setCurrentIndex(0);
  // Fills the status bar at once instead of leaving it blank until the first 30-second tick.
  tmStatusTimer();
  TmImpMobile->start();
  verifica_modulo_sistema();
  usa_touch = false;
}

void TfrmMenu::qrEmpresaBeforeOpen() { qrEmpresa->ParamByName(QStringLiteral("EMP")).Value = SessaoAtual.iEmp; }

// A hook, when set, decides in place of the dialog. Any result other than a confirmation ends the
// program, at the start and after a logoff alike.
void TfrmMenu::ExecutaLogin() {
  const TJanelaLogin& janela = JanelaLogin();
  bool confirmado;
  if (janela) {
    confirmado = janela();
  } else {
    TfrmLogin login(this);
    confirmado = ExecutaModal(login) == QDialog::Accepted;
  }
  if (!confirmado) Termina();
}

void TfrmMenu::Termina() {
  terminado_ = true;
  // Takes effect once the event loop runs, also when it has not started yet.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

void TfrmMenu::FechaJanelasFilhas() {
  // The windows this window opened, in the order they were created, then every
  // window of the registry (those opened without a parent, as AbreFormUnico does),
  // so the next user finds none of the last one's screens. Guarded pointers: a
  // window may delete another as it closes.
  QList<QPointer<QWidget>> janelas;
  // Children include parts of the window itself, such as the status bar; only visible ones that
  // are windows in their own right are closed.
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w->isVisible())
      janelas.append(w);
  for (QWidget* w : JanelasAbertas())
    if (w != this && w->isVisible() && !janelas.contains(w)) janelas.append(w);
  for (const QPointer<QWidget>& w : janelas)
    if (w) w->close();
}

// The screens are closed before the login appears, and refusing that login ends the program rather
// than returning to the old session.
void TfrmMenu::act_LogoffExecute() {
  FechaJanelasFilhas();
  ExecutaLogin();
}

// The button at each position belongs to the key at the same position in BotoesModulo, so both
// lists must keep the same order. A missing key hides the button.
void TfrmMenu::verifica_modulo_sistema() {
  const auto botoes = BotoesModulo();
  for (size_t i = 0; i < botoes.size(); ++i)
    botoes_[i]->setVisible(
        LerConfigLogico(QString::fromLatin1(botoes[i].Chave), cdsCFG.FileName, false));
}

bool TfrmMenu::LerBoolean(const QString& sNome, bool Default) const {
  return cdsCFG.LerLogico(sNome, Default);
}

QString TfrmMenu::LerString(const QString& sNome, const QString& Default) const {
  return cdsCFG.LerTexto(sNome, Default);
}

// Enter moves to the next field as Tab does, and Escape takes the focus away. The event still goes
// on to the base class in both cases.
void TfrmMenu::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
  } else if (e->key() == Qt::Key_Escape) {
    if (QWidget* f = focusWidget()) f->clearFocus();
  }
  QMainWindow::keyPressEvent(e);
}

bool TfrmMenu::eventFilter(QObject* obj, QEvent* e) {
  if (obj == StatusBar1 && e->type() == QEvent::MouseButtonDblClick)
    ExecutaEvento([this] { StatusBar1DblClick(); });
  // The double click is not swallowed; it continues through the normal handling after the
  // information has been shown.
  return QMainWindow::eventFilter(obj, e);
}

void TfrmMenu::StatusBar1DblClick() {
  QString texto;
  // One line per panel, so text cut short in the narrow bar can be read in full, with the
  // program's version at the end.
  for (QLabel* p : StatusBar1Panels) texto += p->text() + QStringLiteral("\r\n");
  texto += QStringLiteral("VERSÃO ") + VersaoArquivo();
  MostraInformacao(texto, QStringLiteral("Informações"));
}

void TfrmMenu::TmImpMobileTimer() { ImpressaoProducao->TmImpMobileTimer(); }
// The leading colons call the free function; without them the method would look for itself. The
// shared services and the touch mode are added to what the caller passes.
void TfrmMenu::ImprimeCupomPOS(const TDadosCupomPOS& dados, const TOpcoesCupomPOS& opcoes) {
  ::ImprimeCupomPOS(*Servicos, dados, opcoes, usa_touch);
}
void TfrmMenu::tmStatusTimer() { Servicos->tmStatusTimer(); }
void TfrmMenu::carregaCaixaUsuario() { Servicos->carregaCaixaUsuario(); }
