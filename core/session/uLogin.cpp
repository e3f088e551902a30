#include "uLogin.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

#include <algorithm>
#include <utility>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uHashSenha.h"
#include "uNovaSenha.h"
#include "uSessao.h"
#include "uVersaoArquivo.h"

namespace {

const QString kSelecione = QStringLiteral("SELECIONE...");
const QString kAdmin = QStringLiteral("ADMIN");

constexpr TMarca kMarcas[] = {
    {"QUORVI", "Quorvi - www.quorvi.com.br - (11) 3000-4000",
     "Sistema desenvolvido por Quorvi\r\n(11) 3000-4000", "www.quorvi.com.br", "Quorvi Sistemas"},
    {"LUNDER", "Lunder Tecnologia - www.lunder.com.br - (11) 3000-5000",
     "Sistema desenvolvido por Lunder Tecnologia\r\n(11) 3000-5000", "www.lunder.com.br",
     "Lunder Tecnologia"},
};

}  // namespace

TAvisoLogin& AvisoLogin() {
  static TAvisoLogin a;
  return a;
}

const TMarca* MarcaDoIdentificador(const QString& identificadorMaiusculo) {
  for (const TMarca& m : kMarcas)
    if (identificadorMaiusculo == QLatin1String(m.Identificador)) return &m;
  return nullptr;
}

int PortaSMTP(const QString& texto) {
  // A port the settings window could not have meant (letters, 0, out of range) must
  // not stop every login: it counts as no port at all.
  bool ok = false;
  const int porta = texto.trimmed().toInt(&ok);
  return ok && porta > 0 && porta <= 65535 ? porta : 587;
}

TAvisoLogin DefineAvisoLogin(TAvisoLogin aviso) { return std::exchange(AvisoLogin(), std::move(aviso)); }

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("Login"));
  setWindowFlag(Qt::FramelessWindowHint);

  auto* grade = new QGridLayout(this);
  lbEmpresa = new QLabel(QStringLiteral("Empresa:"), this);
  lbEmpresa->setObjectName(QStringLiteral("lbEmpresa"));
  cbEmpresa = new QComboBox(this);
  cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
  cbEmpresa->setEditable(false);
  cbEmpresa->installEventFilter(this);
  lbUsuario = new QLabel(QStringLiteral("Usuário:"), this);
  edUsuario = new QLineEdit(this);
  edUsuario->setObjectName(QStringLiteral("edUsuario"));
  edUsuario->setMaxLength(30);
  lbSenha = new QLabel(QStringLiteral("Senha:"), this);
  edSenha = new QLineEdit(this);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setMaxLength(30);
  edSenha->setEchoMode(QLineEdit::Password);
  lbVersao = new QLabel(this);
  lbVersao->setObjectName(QStringLiteral("lbVersao"));
  btnEntrar = new QPushButton(QStringLiteral("Entrar"), this);
  btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
  btnCancel = new QPushButton(QStringLiteral("Fechar"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Enter is the form's own key (keyPressEvent); "Entrar" is drawn as the
  // default button because Enter in the password field, or on it, confirms.
  btnEntrar->setAutoDefault(false);
  btnCancel->setAutoDefault(false);
  btnEntrar->setDefault(true);
  lbEmpresa->setBuddy(cbEmpresa);
  lbUsuario->setBuddy(edUsuario);
  lbSenha->setBuddy(edSenha);

  grade->addWidget(lbEmpresa, 0, 0);
  grade->addWidget(cbEmpresa, 0, 1, 1, 2);
  grade->addWidget(lbUsuario, 1, 0);
  grade->addWidget(edUsuario, 1, 1, 1, 2);
  grade->addWidget(lbSenha, 2, 0);
  grade->addWidget(edSenha, 2, 1, 1, 2);
  grade->addWidget(lbVersao, 3, 0);
  grade->addWidget(btnEntrar, 3, 1);
  grade->addWidget(btnCancel, 3, 2);
  setTabOrder(cbEmpresa, edUsuario);
  setTabOrder(edUsuario, edSenha);
  setTabOrder(edSenha, btnEntrar);
  setTabOrder(btnEntrar, btnCancel);

  auto* completador = new QCompleter(new QStringListModel(this), this);
  completador->setCaseSensitivity(Qt::CaseInsensitive);
  // Completed in the field itself: a pop-up list would swallow the first click
  // elsewhere (the click meant for "Senha"), leaving the cursor in the login so
  // the password got typed there in clear.
  completador->setCompletionMode(QCompleter::InlineCompletion);
  edUsuario->setCompleter(completador);

  connect(btnEntrar, &QPushButton::clicked, this, Evento([this] { btnEntrarClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, Evento([this] { btnCancelClick(); }));
  resize(380, 170);
  ExecutaEvento([this] { FormCreate(); });
}

void TfrmLogin::FormCreate() { lbVersao->setText(QStringLiteral("Versão ") + VersaoArquivo()); }

QStringList TfrmLogin::LoginsCompletados() const {
  auto* m = qobject_cast<QStringListModel*>(edUsuario->completer()->model());
  return m ? m->stringList() : QStringList();
}

void TfrmLogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmLogin::FormShow() {
  TQuery q(ConexaoPrincipal());
  q.SetSQL(QStringLiteral(" SELECT EMP.EMP_001, \n"
                          "        EMP.EMP_002,  \n"
                          "        EMP.EMP_003  \n"
                          " FROM EMPRESAS EMP "));
  q.Open();
  empresas_.clear();
  cbEmpresa->clear();
  cbEmpresa->addItem(kSelecione);
  for (; !q.Eof(); q.Next()) {
    TEmpresa emp{q.FieldByName(QStringLiteral("EMP_001")).AsInteger(),
                 q.FieldByName(QStringLiteral("EMP_002")).AsString()};
    cbEmpresa->addItem(emp.sEMP.toUpper());
    empresas_.push_back(std::move(emp));
  }
  q.Close();
  const bool uma = empresas_.size() == 1;
  cbEmpresa->setCurrentIndex(uma ? 1 : 0);
  cbEmpresa->setVisible(!uma);
  lbEmpresa->setVisible(!uma);

  QStringList logins;
  TQuery u(ConexaoPrincipal());
  u.SetSQL(QStringLiteral("select usu_003 from usuarios where sit_001=4"));
  for (u.Open(); !u.Eof(); u.Next()) logins << u.Fields(0).AsString();
  qobject_cast<QStringListModel*>(edUsuario->completer()->model())->setStringList(logins);
  (uma || empresas_.empty() ? static_cast<QWidget*>(edUsuario) : cbEmpresa)->setFocus();
}

bool TfrmLogin::eventFilter(QObject* obj, QEvent* e) {
  // Down on the closed company list opens it.
  if (obj == cbEmpresa && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
    cbEmpresa->showPopup();
    return true;
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmLogin::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter moves on to the next control; from the company list, the password
    // field or the "Entrar" button itself it confirms.
    // A refused login puts the focus where the user must act (the password
    // again after a first password was stored), so it is not moved on.
    QWidget* foco = focusWidget();
    if (foco == cbEmpresa || foco == edSenha || foco == btnEntrar)
      ExecutaEvento([this] { btnEntrarClick(); });
    else
      focusNextChild();
    return;
  }
  if (e->key() == Qt::Key_Escape) return;  // only "Fechar" gives up
  QDialog::keyPressEvent(e);
}

void TfrmLogin::btnCancelClick() { reject(); }

void TfrmLogin::btnEntrarClick() {
  const QString login = edUsuario->text().trimmed();
  if (login.isEmpty()) {
    MostraAviso(QStringLiteral("Favor informar o Usuário."));
    edUsuario->setFocus();
    return;
  }
  if (edSenha->text().isEmpty()) {
    MostraAviso(QStringLiteral("Favor informar a Senha."));
    edSenha->setFocus();
    return;
  }
  const int item = cbEmpresa->currentIndex();
  const bool semEmpresa = item <= 0 || item > int(empresas_.size());
  if (semEmpresa && login != kAdmin) {
    MostraAviso(QStringLiteral("Favor selecionar a Empresa."));
    cbEmpresa->setFocus();
    return;
  }
  if (!Valida_Usuario(login, edSenha->text())) {
    if (semSenha_) {
      OfereceNovaSenha(std::exchange(semSenha_, 0));
      return;
    }
    MostraInformacao(QStringLiteral("Usuário não permitido."));
    edUsuario->setFocus();
    return;
  }
  if (!semEmpresa) {
    SessaoAtual.iEmp = empresas_[size_t(item - 1)].iEMP;
    SessaoAtual.sEmp = empresas_[size_t(item - 1)].sEMP;
  } else if (!empresas_.empty() &&
             std::none_of(empresas_.begin(), empresas_.end(),
                          [](const TEmpresa& e) { return e.iEMP == SessaoAtual.iEmp; })) {
    // "ADMIN" without a company: every row written would carry a company that does
    // not exist, so the session takes the first company instead.
    const auto primeira = std::min_element(
        empresas_.begin(), empresas_.end(),
        [](const TEmpresa& a, const TEmpresa& b) { return a.iEMP < b.iEMP; });
    SessaoAtual.iEmp = primeira->iEMP;
    SessaoAtual.sEmp = primeira->sEMP;
  }
  accept();
}

void TfrmLogin::OfereceNovaSenha(int idUsuario) {
  TfrmNovaSenha dlg(this);
  if (ExecutaModal(dlg) == QDialog::Accepted) {
    GravaSenhaUsuario(ConexaoPrincipal(), idUsuario, dlg.edNovaSenha->text());
    MostraInformacao(QStringLiteral("Favor tente entrar no Sistema com sua Nova Senha."));
  } else {
    MostraAviso(QStringLiteral("É necessário informar uma senha para entrar no Sistema."));
  }
  edSenha->clear();
  edSenha->setFocus();
}

bool TfrmLogin::Valida_Usuario(const QString& sUsuario, const QString& sSenha) {
  semSenha_ = 0;
  TQuery q(ConexaoPrincipal());
  q.SetSQL(QStringLiteral(
      "select usu_001, usu_002, usu_004 from usuarios "
      "where upper(usu_003) = upper(:LOGIN) and sit_001 = 4 and dat_001_3 is null"));
  q.ParamByName(QStringLiteral("LOGIN")).Value = sUsuario;
  q.Open();
  if (q.Eof()) return false;
  const int id = q.FieldByName(QStringLiteral("usu_001")).AsInteger();
  const QString nome = q.FieldByName(QStringLiteral("usu_002")).AsString();
  const QString armazenada = q.FieldByName(QStringLiteral("usu_004")).AsString();
  q.Close();
  if (armazenada.isEmpty()) {
    semSenha_ = id;
    return false;
  }
  if (!ConfereSenhaUsuario(ConexaoPrincipal(), id, armazenada, sSenha)) return false;

  QString identificador;
  BuscaString(identificador, QStringLiteral("select identificador from empresas"));
  identificador = identificador.toUpper();
  // Read everything that can fail before the session changes, so a failure leaves
  // the previous session whole.
  const QString host = LerConfigTexto(QStringLiteral("CAMSMTP"), {});
  const int porta = PortaSMTP(LerConfigTexto(QStringLiteral("CAMPORTA"), {}));
  const QString usuarioMail = LerConfigTexto(QStringLiteral("CAMUSER"), {});
  // The mail password only serves the closing e-mail: one this station cannot read
  // (a settings file from another establishment, a CONF folder restored without
  // its key) is no password, never a reason to refuse the user.
  QString senhaMail;
  try {
    senhaMail = LerConfigTexto(QStringLiteral("CAMPASS"), {});
  } catch (const std::exception& e) {
    qWarning("CAMPASS ilegível, tratada como vazia: %s", e.what());
  }

  if (const TMarca* m = MarcaDoIdentificador(identificador)) {
    SessaoAtual.sInfoDevSistema1 = QString::fromUtf8(m->InfoDevSistema1);
    SessaoAtual.sInfoDevSistema2 = QString::fromUtf8(m->InfoDevSistema2);
    SessaoAtual.sSiteDevSistema = QString::fromUtf8(m->SiteDevSistema);
    SessaoAtual.sSoftwareHouse = QString::fromUtf8(m->SoftwareHouse);
  }
  if (const TAvisoLogin& aviso = AvisoLogin()) aviso(identificador, SessaoAtual.sInfoDevSistema1);
  SessaoAtual.sUsuario = nome;
  SessaoAtual.iUsuario = id;
  SessaoAtual.sLoginUsuario = sUsuario;
  SessaoAtual.MailHost = host;
  SessaoAtual.MailPort = porta;
  SessaoAtual.MailUsername = usuarioMail;
  SessaoAtual.MailPassword = senhaMail;
  return true;
}
