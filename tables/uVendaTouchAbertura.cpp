/*
 * Asks which user is acting, checks that user's password when one is needed, and hands back the
 * user id plus, when a sale is being opened, the couvert counts. The rules class loads the users
 * and judges the typed texts without any widgets; the dialog builds the touch buttons and keypad
 * and forwards its fields to it. Mode 1 opens a sale and mode 3 checks a permission column. A
 * confirmed answer is marked by Tag 1, which callers test after the modal run before reading the
 * results.
 */
#include "uVendaTouchAbertura.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuTypes.h"
#include "uHashSenha.h"
#include "uMenuServicos.h"

TRegrasVendaTouchAbertura::TRegrasVendaTouchAbertura(QSqlDatabase conexao, bool exige_senha, bool exige_couvert,
                                                     int modo, const QString& campo)
    : Conexao(std::move(conexao)), b_exige_senha_garcom(exige_senha), b_exige_couvert(exige_couvert),
      modo_tela(modo), campo_permissao_usuario(campo.trimmed().toLower()) {
  // The field name is joined into the SQL text as a column, which a bound parameter cannot do, so
  // a name the check rejects must throw before the query is built. An empty name selects the
  // literal false, and mode 3 would then refuse every user.
  if (!campo_permissao_usuario.isEmpty() && !TServicosMenu::ColunaPermissaoValida(campo_permissao_usuario))
    throw Exception("Permissão inválida: " + campo_permissao_usuario.toStdString());
  // The list carries no password: the typed one is checked for the chosen user.
  QString sql = QStringLiteral("select usu_001 as id_garcom, usu_002 as nome_gacom, ") +
                (campo_permissao_usuario.isEmpty() ? QStringLiteral("false") : campo_permissao_usuario) +
                QStringLiteral(" as permitido from usuarios where sit_001=4");
  // A permission check lists users without the waiter flag too, since the one who authorises need
  // not wait tables.
  if (modo_tela != 3) sql += QStringLiteral(" and b_funcao_garcom ");
  sql += QStringLiteral(" order by usu_002");
  TQuery q(Conexao);
  for (AbreSQL(q, sql); !q.Eof(); q.Next())
    qrGarcom.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsBoolean()});
}

// Judges the typed texts for the selected user. Blank couvert counts as 0, and if either text is
// not a number both become 0. Couvert "2" and "3" give 5 people; two blanks give 1, because the
// head count never drops below one.
bool TRegrasVendaTouchAbertura::Confirma(const QString& senha, const QString& couvert_m, const QString& couvert_f) {
  Tag = 0;
  bool okm = true, okf = true;
  qtd_couvert_m = couvert_m.trimmed().isEmpty() ? 0 : couvert_m.trimmed().toInt(&okm);
  qtd_couvert_f = couvert_f.trimmed().isEmpty() ? 0 : couvert_f.trimmed().toInt(&okf);
  if (!okm || !okf) qtd_couvert_m = qtd_couvert_f = 0;
  qtd_pessoas = std::max(1, qtd_couvert_m + qtd_couvert_f);
  // Without a valid selection the refusal shows no message.
  if (selecionado < 0 || selecionado >= int(qrGarcom.size())) return false;
  const TGarcomTouch& g = qrGarcom[std::size_t(selecionado)];
  // Outside mode 1 the password is checked even when exige_senha is false; the dialog shows the
  // password field under the same condition.
  if (b_exige_senha_garcom || modo_tela != 1) {
    TQuery q(Conexao);
    const bool achou =
        AbreSQL(q, QStringLiteral("select usu_004 from usuarios where usu_001=:U and sit_001=4"), {g.id_garcom});
    // The stored value is read again at confirmation, so a user who has left sit_001=4 since the
    // list was loaded gets the wrong-password message. Testing achou first keeps Fields(0) from
    // being read without a row.
    if (!achou || !ConfereSenhaUsuario(Conexao, g.id_garcom, q.Fields(0).AsString(), senha)) {
      MostraInformacao(QStringLiteral("Senha inválida!"));
      // A wrong password clears any id left by an earlier attempt; the refusals below leave it
      // unchanged.
      id_garcom = 0;
      return false;
    }
  }
  if (modo_tela == 1 && b_exige_couvert && qtd_couvert_m + qtd_couvert_f < 1) {
    MostraInformacao(QStringLiteral("Quantidade de couvert informada é inválida!"));
    return false;
  }
  // The permission is the value loaded with the list, and it is tested after the password, so a
  // wrong password is reported first.
  if (modo_tela == 3 && !g.permitido) {
    MostraAviso(QStringLiteral("Usuário %1 não possui esta permissão!").arg(g.nome_gacom));
    return false;
  }
  id_garcom = g.id_garcom;
  Tag = 1;
  return true;
}

// ---- the dialog

std::unique_ptr<TfrmVendaTouchAbertura> TfrmVendaTouchAbertura::Cria(QWidget* owner, bool exige_senha,
                                                                     bool exige_couvert, int modo,
                                                                     const QString& campo) {
  // Returns null, after a message, when no user was listed, so callers must test the pointer. The
  // list is loaded by the dialog's constructor, which is why the dialog is built before the test.
  auto f = std::make_unique<TfrmVendaTouchAbertura>(owner, exige_senha, exige_couvert, modo, campo);
  if (f->Regras.qrGarcom.empty()) {
    MostraInformacao(QStringLiteral("Não foi encontrado nenhum garçom!"));
    return nullptr;
  }
  return f;
}

namespace {
constexpr int kAberturaTecla = 72;  // a finger-sized key

QPushButton* AberturaBotao(const QString& texto, const QString& nome, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setMinimumSize(kAberturaTecla, kAberturaTecla);
  // Tapping a key must not take the focus from the field being typed in, or its cursor and
  // selection would no longer guide the input.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

TfrmVendaTouchAbertura::TfrmVendaTouchAbertura(QWidget* owner, bool exige_senha, bool exige_couvert, int modo,
                                               const QString& campo)
    : QDialog(owner), Regras(ConexaoPrincipal(), exige_senha, exige_couvert, modo, campo) {
  setObjectName(QStringLiteral("frmVendaTouchAbertura"));
  setWindowTitle(modo == 1 ? QStringLiteral("Abertura de Venda") : QStringLiteral("Informe o usuário"));
  auto* raiz = new QGridLayout(this);

  auto* gbGarcom = new QGroupBox(QStringLiteral("Selecione o garçom"), this);
  auto* grade = new QGridLayout(gbGarcom);
  // Button i stands for entry i of qrGarcom, and that index goes to Confirma as the selection, so
  // both must keep the same order. With four per row, index 5 lands in row 1, column 1.
  for (std::size_t i = 0; i < Regras.qrGarcom.size() && i < 16; ++i) {
    auto* b = AberturaBotao(Regras.qrGarcom[i].nome_gacom, QStringLiteral("btGarcom%1").arg(i), gbGarcom);
    b->setMinimumSize(130, kAberturaTecla);
    b->setCheckable(true);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QPushButton{background:#fff8dc} QPushButton:checked{background:#e03030;color:white}"));
    grade->addWidget(b, int(i / 4), int(i % 4));
    connect(b, &QPushButton::clicked, this, Evento([this, i] { SelecionaGarcom(int(i)); }));
    btGarcons.push_back(b);
  }
  raiz->addWidget(gbGarcom, 0, 0, 1, 2);

  lbSenha = new QLabel(QStringLiteral("Senha de acesso"), this);
  edSenha = new QLineEdit(this);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setEchoMode(QLineEdit::Password);
  edSenha->setMinimumHeight(kAberturaTecla);
  lbSenha->setVisible(exige_senha || modo != 1);
  edSenha->setVisible(exige_senha || modo != 1);
  raiz->addWidget(lbSenha, 1, 0);
  raiz->addWidget(edSenha, 2, 0);

  gbCouvert = new QGroupBox(QStringLiteral("COUVERT"), this);
  gbCouvert->setObjectName(QStringLiteral("gbCouvert"));
  auto* lc = new QGridLayout(gbCouvert);
  edCouvertM = new QLineEdit(QStringLiteral("0"), gbCouvert);
  edCouvertM->setObjectName(QStringLiteral("edCouvertM"));
  edCouvertF = new QLineEdit(QStringLiteral("0"), gbCouvert);
  edCouvertF->setObjectName(QStringLiteral("edCouvertF"));
  for (QLineEdit* e : {edCouvertM, edCouvertF}) {
    e->setValidator(new QIntValidator(0, 9999, e));
    e->setMinimumHeight(kAberturaTecla);
    e->installEventFilter(this);
  }
  edSenha->installEventFilter(this);
  lc->addWidget(new QLabel(QStringLiteral("Masculino"), gbCouvert), 0, 0);
  lc->addWidget(edCouvertM, 1, 0);
  lc->addWidget(new QLabel(QStringLiteral("Feminino"), gbCouvert), 0, 1);
  lc->addWidget(edCouvertF, 1, 1);
  // In other modes the hidden fields keep "0", so Confirma still receives valid numbers.
  gbCouvert->setVisible(modo == 1);
  raiz->addWidget(gbCouvert, 3, 0);

  auto* teclado = new QGridLayout;
  const QStringList teclas = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0", "Del"};
  for (int i = 0; i < teclas.size(); ++i) {
    auto* b = AberturaBotao(teclas[i], QStringLiteral("btTecla%1").arg(i), this);
    teclado->addWidget(b, i / 3, i % 3);
    connect(b, &QPushButton::clicked, this, Evento([this, t = teclas[i]] { TeclaClick(t); }));
    btTeclas.push_back(b);
  }
  raiz->addLayout(teclado, 1, 1, 3, 1);

  btConfirma = AberturaBotao(QStringLiteral("Confirma"), QStringLiteral("btConfirma"), this);
  btCancela = AberturaBotao(QStringLiteral("Cancelar"), QStringLiteral("btCancela"), this);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancela);
  raiz->addLayout(botoes, 4, 0, 1, 2);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  // The dialog is not shown yet, so this marks the first user without moving the focus.
  if (!btGarcons.empty()) SelecionaGarcom(0);
}

// The buttons belong to no exclusive group, so this loop keeps a single one checked. It also
// checks again a selected button that a second tap has just toggled off.
void TfrmVendaTouchAbertura::SelecionaGarcom(int indice) {
  Regras.selecionado = indice;
  for (std::size_t i = 0; i < btGarcons.size(); ++i) btGarcons[i]->setChecked(int(i) == indice);
  if (edSenha->isVisible()) edSenha->setFocus();
}

// Remembers the last field focused as the keypad's target. Couvert text is selected on focus
// because an insert replaces the selection: with "0" selected, key 2 gives "2" rather than "02".
bool TfrmVendaTouchAbertura::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    ultimo_campo_ = qobject_cast<QLineEdit*>(o);
    if (ultimo_campo_ && ultimo_campo_ != edSenha) ultimo_campo_->selectAll();
  }
  return QDialog::eventFilter(o, e);
}

void TfrmVendaTouchAbertura::TeclaClick(const QString& tecla) {
  // Before any field has had the focus, keys go to the password if it is shown, otherwise to the
  // first couvert field.
  QLineEdit* alvo = ultimo_campo_ ? ultimo_campo_ : (edSenha->isVisible() ? edSenha : edCouvertM);
  if (tecla == QLatin1String("Del")) alvo->backspace();
  else alvo->insert(tecla);
}

void TfrmVendaTouchAbertura::btConfirmaClick() {
  Tag = 0;
  if (!Regras.Confirma(edSenha->text(), edCouvertM->text(), edCouvertF->text())) {
    // The dialog stays open for another try, and the id is copied here too so that a wrong
    // password's 0 reaches it.
    id_garcom = Regras.id_garcom;
    return;
  }
  Tag = 1;
  id_garcom = Regras.id_garcom;
  qtd_pessoas = Regras.qtd_pessoas;
  qtd_couvert_m = Regras.qtd_couvert_m;
  qtd_couvert_f = Regras.qtd_couvert_f;
  accept();
}

void TfrmVendaTouchAbertura::btCancelaClick() {
  Tag = 0;
  reject();
}

// Returns true with the id of the user who gave the password and holds the permission; every false
// return leaves id_usuario at 0.
bool VerificacaoTouch(QWidget* owner, const QString& campo, int& id_usuario) {
  id_usuario = 0;
  auto f = TfrmVendaTouchAbertura::Cria(owner, true, false, 3, campo);
  if (!f) return false;
  ExecutaModal(*f);
  if (f->Tag != 1) return false;
  id_usuario = f->id_garcom;
  return true;
}
