/*
 * Edits the people, couvert, CPF and customer fields of one venda row. Regras.Dados is the working
 * copy: Carrega fills it from the row, MostraDados copies it to the widgets, LeCampos copies the
 * widgets back and Salva writes it. The customer goes its own way, since LeCampos leaves it out
 * and AlteraCliente sets its code and name together. A handler that redraws the fields must call
 * LeCampos first, or what the user has typed but not saved is lost.
 */
#include "uControleMesaPessoas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDetalheCliente.h"
#include "uMenu.h"
#include "uQueryCadastro.h"
#include "uRotinasSQL.h"

// ---- rules

TRegrasControleMesaPessoas::TRegrasControleMesaPessoas(QSqlDatabase conexao, int empresa, int venda)
    : Conexao(std::move(conexao)), id_empresa(empresa), id_venda(venda) {}

bool TRegrasControleMesaPessoas::Carrega() {
  TQuery q(Conexao);
  if (!AbreSQL(q,
               QStringLiteral("select ven_001, emp_001, nro_pessoas, nro_couvert_m, nro_couvert_f, cpf_cliente,"
                              " cli_001 from venda where emp_001=:emp and ven_001=:id_venda"),
               {id_empresa, id_venda}))
    return false;
  Dados.nro_pessoas = q.Fields(2).AsInteger();
  Dados.nro_couvert_m = q.Fields(3).AsInteger();
  Dados.nro_couvert_f = q.Fields(4).AsInteger();
  Dados.cpf_cliente = q.Fields(5).AsString();
  const int cliente = q.Fields(6).AsInteger();
  q.Close();
  // The name of the sale's customer, without a warning.
  const bool avisava = aviso;
  // The CPF is already in Dados at this point, and must be: AlteraCliente fills a blank one from
  // the customer, so a CPF stored on the sale wins.
  aviso = false;
  AlteraCliente(cliente > 0 ? QString::number(cliente) : QString());
  aviso = avisava;
  return true;
}

void TRegrasControleMesaPessoas::AlteraCliente(const QString& codigo) {
  const QString t = codigo.trimmed();
  if (t.isEmpty()) {
    Dados.cli_001 = 0;
    Dados.nome_cliente.clear();
    return;
  }
  // Text that is not a whole number gives 0, so "12a" ends as not found without a query.
  const int cliente = t.toInt();
  QString nome;
  TQuery q(Conexao);
  if (cliente <= 0 || !AbreSQL(q, QStringLiteral("select cli_002, cli_004 from clientes where cli_001=:cli and emp_001=:emp"),
                               {cliente, id_empresa})) {
    if (aviso) MostraAviso(QStringLiteral("Cliente não encontrada(o)!"));
    Dados.cli_001 = 0;
    Dados.nome_cliente.clear();
    return;
  }
  Dados.cli_001 = cliente;
  Dados.nome_cliente = q.Fields(0).AsString();
  // Cut to 11 characters, the length edCPF accepts.
  if (Dados.cpf_cliente.trimmed().isEmpty()) Dados.cpf_cliente = q.Fields(1).AsString().left(11);
}

bool TRegrasControleMesaPessoas::Salva() {
  // The dialog's spin box stops at 99, so this check serves callers that set Dados themselves: 99
  // passes, 100 becomes 99 and nothing is written.
  if (Dados.nro_pessoas > 99) {
    MostraInformacao(QStringLiteral("Número máximo de pessoas é 99!"));
    Dados.nro_pessoas = 99;
    return false;
  }
  // All the fields go in one statement. A sale without a customer gets cli_001 = 0, which Carrega
  // reads back as no customer.
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("UPDATE venda SET nro_pessoas = :nro_pessoas, nro_couvert_m = :nro_couvert_m,"
                                      " nro_couvert_f = :nro_couvert_f, cpf_cliente = :cpf_cliente,"
                                      " cli_001 = :cli_001 WHERE ven_001 = :Old_ven_001 AND emp_001 = :Old_emp_001"),
                       {Dados.nro_pessoas, Dados.nro_couvert_m, Dados.nro_couvert_f, Dados.cpf_cliente.trimmed(),
                        Dados.cli_001, id_venda, id_empresa});
  return true;
}

// ---- the dialog

TfrmControleMesaPessoas::TfrmControleMesaPessoas(QWidget* Sender, int id_venda, int id_empresa)
    : QDialog(Sender), Regras(ConexaoPrincipal(), id_empresa, id_venda) {
  setObjectName(QStringLiteral("frmControleMesaPessoas"));
  setWindowTitle(QStringLiteral("Controle de Mesa - Pessoas"));
  auto* raiz = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  raiz->addLayout(f);
  edPessoas = new QSpinBox(this);
  edPessoas->setObjectName(QStringLiteral("edPessoas"));
  // A spin box clamps what it is given: a sale stored with 0 people shows 1, and saving then
  // writes 1.
  edPessoas->setRange(1, 99);
  f->addRow(QStringLiteral("Qtde. de pessoas"), edPessoas);
  edCPF = new QLineEdit(this);
  edCPF->setObjectName(QStringLiteral("edCPF"));
  edCPF->setMaxLength(11);
  f->addRow(QStringLiteral("CPF do cliente"), edCPF);
  edCliente = new QLineEdit(this);
  edCliente->setObjectName(QStringLiteral("edCliente"));
  btBuscaCliente = new QPushButton(QStringLiteral("..."), this);
  btBuscaCliente->setObjectName(QStringLiteral("btBuscaCliente"));
  lbNomeCliente = new QLabel(this);
  lbNomeCliente->setObjectName(QStringLiteral("lbNomeCliente"));
  auto* linha = new QHBoxLayout;
  linha->addWidget(edCliente);
  linha->addWidget(btBuscaCliente);
  linha->addWidget(lbNomeCliente, 1);
  f->addRow(QStringLiteral("Cliente"), linha);
  edCouvertM = new QSpinBox(this);
  edCouvertM->setObjectName(QStringLiteral("edCouvertM"));
  edCouvertM->setRange(0, 100);
  edCouvertF = new QSpinBox(this);
  edCouvertF->setObjectName(QStringLiteral("edCouvertF"));
  edCouvertF->setRange(0, 100);
  f->addRow(QStringLiteral("Masculino"), edCouvertM);
  f->addRow(QStringLiteral("Feminino"), edCouvertF);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btCadastraCliente = new QPushButton(QStringLiteral("Cadastra Cliente"), this);
  btCadastraCliente->setObjectName(QStringLiteral("btCadastraCliente"));
  btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btSalvar->setObjectName(QStringLiteral("btSalvar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btCadastraCliente, btSalvar, btCancelar}) {
    // Enter moves to the next field (see keyPressEvent), so these buttons are kept from becoming
    // the dialog's automatic default.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  connect(edCliente, &QLineEdit::editingFinished, this, Evento([this] { edClienteExit(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { btBuscaClienteClick(); }));
  connect(btCadastraCliente, &QPushButton::clicked, this, Evento([this] { btCadastraClienteClick(); }));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  // Warnings are still off here and go on after the first load, so a stored customer code that is
  // not found is cleared without a box before the dialog appears.
  Regras.Carrega();
  MostraDados();
  Regras.aviso = true;
}

TfrmControleMesaPessoas::~TfrmControleMesaPessoas() = default;

void TfrmControleMesaPessoas::MostraDados() {
  const TPessoasVenda& d = Regras.Dados;
  edPessoas->setValue(d.nro_pessoas);
  edCPF->setText(d.cpf_cliente);
  // Code 0 shows as blank, the same form btSalvarClick compares with to see whether the code was
  // changed.
  edCliente->setText(d.cli_001 > 0 ? QString::number(d.cli_001) : QString());
  lbNomeCliente->setText(d.nome_cliente);
  edCouvertM->setValue(d.nro_couvert_m);
  edCouvertF->setValue(d.nro_couvert_f);
}

// The customer code is left out on purpose: copied from the field without a lookup, it could stand
// beside the name of another customer.
void TfrmControleMesaPessoas::LeCampos() {
  TPessoasVenda& d = Regras.Dados;
  d.nro_pessoas = edPessoas->value();
  d.cpf_cliente = edCPF->text();
  d.nro_couvert_m = edCouvertM->value();
  d.nro_couvert_f = edCouvertF->value();
}

void TfrmControleMesaPessoas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edPessoas->setFocus();
  // With the count selected, the first digit typed replaces it.
  edPessoas->selectAll();
}

// Gets the keys the focused widget did not consume. Enter acts like Tab instead of pressing a
// default button, and Esc takes the same path as the Cancelar button.
void TfrmControleMesaPessoas::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      btCancelar->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// The order matters. LeCampos runs first so that AlteraCliente sees a CPF just typed and
// MostraDados does not undo other edits: with 3 people stored and 5 typed, skipping it would put 3
// back.
void TfrmControleMesaPessoas::edClienteExit() {
  LeCampos();
  Regras.AlteraCliente(edCliente->text());
  MostraDados();
}

void TfrmControleMesaPessoas::btBuscaClienteClick() {
  // The search lists the company's customers with sit_001=4, while a code typed by hand is looked
  // up by company alone.
  TfrmBuscaRegistro busca(this, QStringLiteral(" select cli_001, cli_002, cli_012, cli_013, fn_situacoes(sit_001) from clientes "),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Telefone 2"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" sit_001=4 and emp_001=") + QString::number(Regras.id_empresa), 800,
                          500, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  // setText does not emit editingFinished, so the lookup has to be called here.
  edCliente->setText(busca.valor_retorno.toString());
  edClienteExit();
}

void TfrmControleMesaPessoas::btCadastraClienteClick() {
  // The customer registered is shown, but the sale keeps its customer code until
  // one is typed or picked.
  TfrmDetalheCliente frm(this, 0);
  ExecutaModal(frm);
  // Without an open record and a positive code there is no customer to show, and the label stays
  // as it was. The name set below is not in Dados, so the next MostraDados replaces it with that
  // of the sale's customer.
  if (!frm.qrDetalhe->Active() || frm.qrDetalhe->Value(QStringLiteral("cli_001")).toInt() <= 0) return;
  lbNomeCliente->setText(frm.qrDetalhe->Value(QStringLiteral("cli_003")).toString());
}

void TfrmControleMesaPessoas::btSalvarClick() {
  // A code typed and not yet looked up counts, as if the focus had moved on.
  const int cliente = Regras.Dados.cli_001;
  // With customer 12 loaded and 15 in the field, the lookup runs now. A code not found is cleared
  // with its warning, and the sale is then saved without a customer.
  if (edCliente->text().trimmed() != (cliente > 0 ? QString::number(cliente) : QString())) edClienteExit();
  LeCampos();
  if (!Regras.Salva()) {
    // Salva has changed the count in Dados, so it is shown again and the dialog stays open for
    // another try.
    MostraDados();
    return;
  }
  accept();
}

void TfrmControleMesaPessoas::btCancelarClick() { reject(); }

// The sale is looked up in the session's company. Nothing tells the caller whether the user saved,
// so a screen showing these data has to read the sale again.
void AbreControleMesaPessoas(QWidget* owner, int id_venda) {
  TfrmControleMesaPessoas frm(owner, id_venda, SessaoAtual.iEmp);
  ExecutaModal(frm);
}
