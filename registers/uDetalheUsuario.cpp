/*
 * Edits one user together with a table of boolean rights, and that table drives the SQL column
 * lists, the check boxes, the defaults of a new record and so the set of rights that can be
 * copied. Cria asks for the authorisation before it builds the window; the constructor then sets
 * the statements, creates the controls and opens the record, in that order. On saving, the row
 * goes through the base class and the typed password is hashed separately, both inside one
 * transaction. ValidaRegistro hands the checks to VerificaSalvarUsuario, a free function that
 * needs no window, and then normalises login and name. Deleting a user that other rows refer to
 * can end as an inactivation instead.
 */
#include "uDetalheUsuario.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uBuscaRegistro.h"
#include "uHashSenha.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

// Names are kept in capitals as they are typed.
class TMaiusculasUsuario : public QValidator {
 public:
  using QValidator::QValidator;
  // The text comes by reference and the line edit takes the changed string back, so "ana" turns
  // into "ANA" while it is typed. The answer is Acceptable whatever the text, so this validator
  // converts and refuses nothing.
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep
// references to it. Entries of one group must stay next to each other, because the constructor
// opens a new box whenever the group name changes. A new entry needs a boolean column of that name
// in `usuarios`; the SQL, the check box and the default follow from it.
const std::vector<TDireitoUsuario>& DireitosUsuario() {
  static const std::vector<TDireitoUsuario> direitos = {
      {"Acesso às Vendas", "Balcão", "b_acesso_venda_balcao"},
      {"Acesso às Vendas", "Comanda", "b_acesso_venda_comanda"},
      {"Acesso às Vendas", "Delivery", "b_acesso_venda_delivery"},
      {"Acesso às Vendas", "Mesa", "b_acesso_venda_mesa"},
      {"Acesso às Vendas", "Vendas PDV", "b_acesso_venda_pdv"},
      {"Acesso às Vendas", "Vendas Touch", "b_acesso_venda_touch"},
      {"Acesso às Vendas", "Módulo Casa Noturna", "b_acesso_venda_cnoturna"},
      {"Funções", "Garçom", "b_funcao_garcom"},
      {"Funções", "Entregador", "b_funcao_entregador"},
      // The salesperson pickers of the sale screens list the users with this role.
      {"Funções", "Vendedor", "b_funcao_vendedor"},
      {"Sistema", "Permite acesso ao caixa", "b_acesso_caixa"},
      {"Sistema", "Permite movimentação de estoque", "b_alteracao_estoque"},
      {"Sistema", "Permite acesso ao cadastro de Produtos", "b_acesso_produtos"},
      {"Sistema", "Permite acesso ao cadastro de Clientes", "b_acesso_clientes"},
      {"Sistema", "Permite acesso às configurações do sistema", "b_acesso_configuracao"},
      {"Sistema", "Permite acesso ao cadastro de Usuários", "b_acesso_usuarios"},
      {"Sistema", "Permite acesso ao Contas a Pagar/Receber", "b_acesso_cpagar_creceber"},
      {"Sistema", "Permite movimentação de caixa (sangria/suprimento)", "b_acesso_mov_caixa"},
      {"Sistema", "Permite abertura/fechamento de caixa", "b_acesso_abertura_caixa"},
      {"Sistema", "Permite acesso à devolução de venda", "b_acesso_devolucao"},
      {"Sistema", "Permite acesso às promoções de venda", "b_acesso_promocao"},
      {"Sistema", "Permite acesso à NFe", "b_acesso_nfe"},
      {"Sistema", "Permite transferência de estoque/Ajuste de estoque", "b_permite_transferencia_estoque"},
      {"Sistema", "Permite visualizar todos os caixas", "b_permite_visualizar_todos_caixas"},
      {"Mesa / Comanda", "Permite cancelamento de mesa/comanda", "b_cancelamento_mesa"},
      {"Mesa / Comanda", "Permite reabrir mesa/comanda", "b_reabrir_mesa_comanda"},
      {"Mesa / Comanda", "Permite transferência de mesa", "b_transferencia_mesa"},
      {"Mesa / Comanda", "Permite transferência de item na mesa", "b_permite_transferencia_item"},
      {"Mesa / Comanda", "Permite acesso ao fechamento do caixa na mesa/comanda", "b_permite_fechamento_mesa_comanda"},
      {"Mesa / Comanda", "Permite acesso ao pré - fechamento do caixa mesa/comanda",
       "b_permite_prefechamento_mesa_comanda"},
      {"Mesa / Comanda", "Permite juntar mesa/comanda", "b_permite_juntar_mesa_comanda"},
      {"Mesa / Comanda", "Permite acesso ao pagamento antecipado", "b_permite_pag_antecipado_mesa_comanda"},
      {"Mesa / Comanda", "Permite aplicar desconto nos itens", "b_permite_desconto_item_mesa_comanda"},
      {"Mesa / Comanda", "Permite alterar quantidade de itens lançados", "b_permite_quantidade_mesa_comanda"},
      {"Mesa / Comanda", "Permite acesso à reimpressão mesa/comanda", "b_permite_reimpressao_mesa_comanda"},
      {"Vendas", "Permite cancelamento de delivery", "b_cancelamento_delivery"},
      {"Vendas", "Permite cancelamento de vendas PDV", "b_cancelamento_pdv"},
      {"Vendas", "Permite cancelamento de vendas Balcão", "b_cancelamento_balcao"},
      {"Vendas", "Permite alterar preço unitário (mesa/venda)", "b_alteracao_precou_venda"},
      {"Vendas", "Permite liberar vendas para cliente em atraso", "b_libera_venda_conta_atraso"},
  };
  return direitos;
}

// The user's own row is left out, so saving with an unchanged login is no clash. For example "ana
// " typed for user 7 matches a stored "ANA" of user 3 but not that of user 7. Just the typed side
// is trimmed in the comparison, which relies on ValidaRegistro storing logins without outer
// spaces.
bool LoginEmUso(QSqlDatabase conexao, const QString& login, int idProprio) {
  TQuery q(std::move(conexao));
  return AbreSQL(q,
                 QStringLiteral("select usu_001 from usuarios where upper(usu_003) = upper(:login)"
                                " and usu_001 <> :id"),
                 {login.trimmed(), idProprio});
}

// An empty result means the user may be written. The checks that need no database come first, and
// the first one that fails decides the message and the field to focus.
std::optional<TRecusaUsuario> VerificaSalvarUsuario(QSqlDatabase conexao, bool novo, const QString& senha,
                                                    const QString& login, int idProprio) {
  // An empty password is refused just for a new user, who has no stored hash yet to fall back on.
  if (novo && senha.isEmpty())
    return TRecusaUsuario{QStringLiteral("O campo senha deve ser preenchido!"), CampoUsuario::Senha};
  if (login.trimmed().isEmpty())
    return TRecusaUsuario{QStringLiteral("O campo login deve ser preenchido!"), CampoUsuario::Login};
  if (LoginEmUso(std::move(conexao), login, idProprio))
    return TRecusaUsuario{QStringLiteral("Já existe usuário com o login informado!"), CampoUsuario::Login};
  return std::nullopt;
}

std::unique_ptr<TfrmDetalheUsuario> TfrmDetalheUsuario::Cria(QWidget* Sender, int id_usuario) {
  int autorizou = 0;
  const QString direito = QStringLiteral("b_acesso_usuarios");
  // Without a main menu the same question goes through TServicosMenu on the main connection, with
  // `Sender` passed along, so the window can also be opened on its own.
  const bool ok = frmMenu ? frmMenu->ConfirmacaoSenha(direito, autorizou)
                          : TServicosMenu(ConexaoPrincipal()).ConfirmacaoSenha(direito, autorizou, Sender);
  if (!ok) return nullptr;
  return std::make_unique<TfrmDetalheUsuario>(Sender, id_usuario);
}

// The order matters: the statements and controls must be complete before AbreRegistro, and
// btCopiarPermissoes must exist before the state signal is connected, because ValidaBotoesUsuario
// uses the button without checking it.
TfrmDetalheUsuario::TfrmDetalheUsuario(QWidget* Sender, int id_usuario_)
    : TfrmCadastroRegistro(Sender, QStringLiteral("usu_001"), QStringLiteral("sit_001"), id_usuario_),
      id_usuario(id_usuario_) {
  setWindowTitle(QStringLiteral("Cadastro de Usuários"));
  setObjectName(QStringLiteral("frmDetalheUsuario"));

  // The password (usu_004), the binary usu_005 and the audit columns are not part
  // of the record: the password is written apart as its hash, the others are
  // left as they are.
  QStringList direitos;
  for (const TDireitoUsuario& d : DireitosUsuario()) direitos << QLatin1String(d.coluna);
  const QString lista = direitos.join(QStringLiteral(", "));
  QStringList marcas, sets;
  for (const QString& c : direitos) {
    // For the column b_acesso_caixa the three lists get "b_acesso_caixa", ":b_acesso_caixa" and
    // "b_acesso_caixa = :b_acesso_caixa". All come from one loop order, so columns and values of
    // the insert stay paired.
    marcas << u':' + c;
    sets << c + QStringLiteral(" = :") + c;
  }
  qrCadastro->SQL = QStringLiteral("select usu_001, usu_002, usu_003, sit_001, %1 from usuarios where usu_001 = :usu_001")
                        .arg(lista);
  // A new user is written with sit_001 = 4, the state that the copy list searches for. The update
  // leaves sit_001 alone, so editing an inactivated user does not activate it again.
  qrCadastro->SQLInsert = QStringLiteral("insert into usuarios (usu_001, usu_002, usu_003, sit_001, %1)"
                                         " values (:usu_001, :usu_002, :usu_003, 4, %2)")
                              .arg(lista, marcas.join(QStringLiteral(", ")));
  // usu_001 is itself among the columns set, so the row is found through the separate parameter
  // :OLD_usu_001.
  qrCadastro->SQLUpdate = QStringLiteral("update usuarios set usu_001 = :usu_001, usu_002 = :usu_002,"
                                         " usu_003 = :usu_003, %1 where usu_001 = :OLD_usu_001")
                              .arg(sets.join(QStringLiteral(", ")));
  qrCadastro->SQLDelete = QStringLiteral("delete from usuarios where usu_001 = :OLD_usu_001");
  // With NOWAIT the statement fails at once when another session holds the row, instead of leaving
  // the window hanging until that session ends.
  qrCadastro->SQLLock = QStringLiteral("select * from usuarios where usu_001 = :OLD_usu_001 FOR UPDATE NOWAIT");
  qrCadastro->DefineCampo(QStringLiteral("usu_002"), QStringLiteral("Nome"), true);

  edID = CampoChave(QStringLiteral("edID"), QStringLiteral("usu_001"));
  Linha(QStringLiteral("ID"), edID);
  edNome = CampoTexto(QStringLiteral("edNome"), QStringLiteral("usu_002"), 30);
  edNome->setValidator(new TMaiusculasUsuario(edNome));
  Linha(QStringLiteral("Nome"), edNome);
  edLogin = CampoTexto(QStringLiteral("edLogin"), QStringLiteral("usu_003"), 30);
  Linha(QStringLiteral("Login"), edLogin);
  // This is a plain line edit tied to no column; its text reaches the database through
  // btSalvarClick and not with the record.
  edSenha = new QLineEdit(pnPrincipal);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setEchoMode(QLineEdit::Password);
  Linha(QStringLiteral("Senha"), edSenha);

  auto* grupos = new QWidget(pnPrincipal);
  auto* lg = new QGridLayout(grupos);
  QGroupBox* atual = nullptr;
  QVBoxLayout* la = nullptr;
  for (const TDireitoUsuario& d : DireitosUsuario()) {
    // A box is opened for the first right and then at each change of group name; the rights that
    // follow go into the same box.
    if (!atual || atual->title() != QString::fromUtf8(d.grupo)) {
      atual = new QGroupBox(QString::fromUtf8(d.grupo), grupos);
      la = new QVBoxLayout(atual);
      // The number is taken before the box is stored, so it counts from 0 and fills three boxes
      // per row: the fifth box has n = 4 and lands in row 1, column 1.
      const int n = int(gbDireitos.size());
      lg->addWidget(atual, n / 3, n % 3);
      gbDireitos.push_back(atual);
    }
    QCheckBox* ck = CampoLogico(QStringLiteral("ck_") + QLatin1String(d.coluna), QString::fromUtf8(d.caption),
                                QLatin1String(d.coluna));
    la->addWidget(ck);
    ckDireitos.push_back(ck);
  }
  formulario->addRow(grupos);

  btCopiarPermissoes =
      AdicionaBotao(QStringLiteral("btCopiarPermissoes"), QStringLiteral("Copiar permissões de outro usuário"));
  connect(btCopiarPermissoes, &QPushButton::clicked, this, Evento([this] { btCopiarPermissoesClick(); }));
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { ValidaBotoesUsuario(); });

  // AbreRegistro comes last because it works on everything set up above. The explicit call after
  // it sets the copy button even if opening the record changed no state.
  AbreRegistro();
  ValidaBotoesUsuario();
}

// It looks at the fields of `qrCadastro`, which are the columns of its select and not the whole
// table. Copying rights uses this to skip a boolean column of `usuarios` that the window does not
// edit.
bool TfrmDetalheUsuario::TemEsseCampoAi(const QString& campo) const {
  for (const TQueryCadastro::Campo& c : qrCadastro->Fields())
    if (c.Nome.compare(campo, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void TfrmDetalheUsuario::ValidaBotoesUsuario() { btCopiarPermissoes->setEnabled(Editando()); }

// A new record starts with its own code, the active state and every right written as false rather
// than left null, so a new user can do nothing until something is ticked.
void TfrmDetalheUsuario::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("usu_001"), ProximoCodigo(QStringLiteral("usuarios"), QStringLiteral("usu_001"), 0, {}));
  DefineValor(QStringLiteral("sit_001"), 4);
  for (const TDireitoUsuario& d : DireitosUsuario()) DefineValor(QLatin1String(d.coluna), false);
  // A password typed while another user was shown must not be saved as the new user's.
  edSenha->clear();
  edNome->setFocus();
}

// The checks run before any value is changed, so a refusal leaves the record as it was typed. The
// record's own code is passed along to keep it out of the login search.
void TfrmDetalheUsuario::ValidaRegistro() {
  const bool novo = qrCadastro->State() == TQueryCadastro::Estado::Inserindo;
  const QString login = TField(Valor(QStringLiteral("usu_003"))).AsString();
  if (const auto recusa = VerificaSalvarUsuario(ConexaoPrincipal(), novo, edSenha->text(), login,
                                                TField(Valor(QStringLiteral("usu_001"))).AsInteger())) {
    MostraInformacao(recusa->mensagem);
    FocaCampo(recusa->campo == CampoUsuario::Senha ? edSenha : edLogin);
    Abort();
  }
  // The uniqueness check compared the trimmed login, so the trimmed form is also what gets stored:
  // " ana " becomes "ana". The letter case of a login is kept.
  if (login != login.trimmed()) DefineValor(QStringLiteral("usu_003"), login.trimmed());
  const QVariant nome = Valor(QStringLiteral("usu_002"));
  // The validator converts what is typed in the window; this catches a name that came into the
  // record in another way, such as an old row in small letters. A null name stays null.
  if (!nome.isNull() && nome.toString() != nome.toString().toUpper())
    DefineValor(QStringLiteral("usu_002"), nome.toString().toUpper());
}

void TfrmDetalheUsuario::btSalvarClick() {
  if (!Editando()) return;
  // The password is copied first, so nothing the base save does to the window can change what is
  // hashed.
  const QString senha = edSenha->text();
  {
    // The row and its password hash are one save.
    TransacaoBanco t;
    TfrmCadastroRegistro::btSalvarClick();
    // Still editing means that the base class did not save. The method then leaves without Commit
    // and with the typed password still in its field, so the user can correct the record and try
    // again.
    if (Editando()) return;
    // The code is read from the record after the save, so the hash goes to the row that was really
    // written.
    const int id = TField(Valor(QStringLiteral("usu_001"))).AsInteger();
    if (!senha.isEmpty()) GravaSenhaUsuario(ConexaoPrincipal(), id, senha);
    t.Commit();
    // This is set after Commit, so `id_usuario` does not name a new user whose row was not kept.
    id_usuario = id;
  }
  edSenha->clear();
}

// An answer of no, a finished delete, a row changed by someone else and an inactivation all reach
// the closing steps at the end. An error that is thrown again skips them, so the record stays
// open.
void TfrmDetalheUsuario::btExcluirClick() {
  if (!btExcluir->isEnabled()) return;
  // The code is taken before the delete, because the inactivation further down still needs it and
  // should not depend on what the query holds after a failure.
  const int id = TField(Valor(QStringLiteral("usu_001"))).AsInteger();
  if (PerguntaSimNao(QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita"), kTituloAtencao,
                     IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    try {
      qrCadastro->Delete();
    } catch (const ERegistroAlterado& e) {
      MostraAviso(QString::fromUtf8(e.what()));
    } catch (const EDatabaseError& e) {
      // Only a row still referred to is offered as an inactivation; any other
      // failure is shown as the error it is, by the event's handler.
      if (!e.ChaveEstrangeira()) throw;
      if (PerguntaSimNao(QStringLiteral("Erro ao excluir o registro. A exclusão não é possível caso o item já tenha "
                                        "sido usado no sistema. Gostaria de inativar o item?"),
                         kTituloAtencao, IconeMensagem::Erro))
        ExecutaSQLParametros(QStringLiteral("update usuarios set sit_001 = 3 where usu_001 = :id"), QVariantList{id});
    }
  }
  // Whatever the answers, the window then shows no user.
  if (qrCadastro->Active()) qrCadastro->Close();
  edSenha->clear();
}

// The rights are copied into the record being edited, so the other user's row is just read.
// Without an open edit there is nothing to copy into.
void TfrmDetalheUsuario::btCopiarPermissoesClick() {
  if (!Editando()) return;
  const int proprio = TField(Valor(QStringLiteral("usu_001"))).AsInteger();
  // The search offers active users other than the one being edited; copying from oneself would
  // change nothing.
  TfrmBuscaRegistro busca(this, QStringLiteral("select usu_001, usu_002, usu_003 from usuarios "), {0, 1, 2},
                          {QStringLiteral("Código"), QStringLiteral("Usuário"), QStringLiteral("Login")}, 0, 1,
                          QStringLiteral("sit_001=4 and usu_001<>%1").arg(proprio), 0, 0, false, {});
  ExecutaModal(busca);
  // A Tag other than 1 means that the search window was left without a choice.
  if (busca.Tag != 1) return;
  TQuery q;
  if (!AbreSQL(q, QStringLiteral("select * from usuarios where usu_001 = :id"), {busca.valor_retorno.toInt()})) return;
  if (!PerguntaSimNao(QStringLiteral("Deseja copiar as permissões do usuário %1?")
                          .arg(q.FieldByName(QStringLiteral("usu_002")).AsString())))
    return;
  // Only the rights and roles: name, login and password stay the edited user's.
  for (int i = 0; i < q.FieldCount(); ++i) {
    const TField f = q.Fields(i);
    // Two conditions select the rights: the source value is boolean, which drops code, name, login
    // and password, and the edited record has a column of that name. A right that the other user
    // lacks is copied as false, so the result equals the source and is not a sum of both.
    if (f.Value().typeId() != QMetaType::Bool || !TemEsseCampoAi(q.FieldName(i))) continue;
    DefineValor(q.FieldName(i), f.AsBoolean());
  }
}
