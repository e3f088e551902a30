/*
 * Puts a customer on a sale through one lookup: the typed code, the search window and the
 * registration window all end in edIDClienteExit, which reads the customer's row and hands the
 * result to MostraCliente. That method also records in clienteLido_ whether a customer stands
 * behind the code, and btConfirmaClick relies on it to keep or drop id_cliente. A lookup may
 * already change the public fields, so their values count for the caller only when Tag is 1.
 */
#include "uPDVCliente.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDetalheCliente.h"
#include "uFuncoes.h"
#include "uMenu.h"

TfrmPDVCliente::TfrmPDVCliente(QWidget* Sender, int idcliente, const QString& cpfcliente,
                               const QString& nomecliente)
    : QDialog(Sender), id_cliente(idcliente), cpf(cpfcliente), nome_cliente(nomecliente) {
  setObjectName(QStringLiteral("frmPDVCliente"));
  setWindowTitle(QStringLiteral("Venda - Cliente"));
  auto* f = new QFormLayout(this);
  auto edit = [this](const QString& nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    return e;
  };
  auto rotulo = [this, f](const QString& nome, const QString& caption) {
    auto* l = new QLabel(this);
    l->setObjectName(nome);
    f->addRow(caption, l);
    return l;
  };
  edIDCliente = edit(QStringLiteral("edIDCliente"));
  btBuscaCliente = new QPushButton(QStringLiteral("..."), this);
  btBuscaCliente->setObjectName(QStringLiteral("btBuscaCliente"));
  auto* linha = new QHBoxLayout;
  linha->addWidget(edIDCliente);
  linha->addWidget(btBuscaCliente);
  f->addRow(QStringLiteral("Cliente"), linha);
  edCPF = edit(QStringLiteral("edCPF"));
  f->addRow(QStringLiteral("CPF / CNPJ"), edCPF);
  edNomeCliente = edit(QStringLiteral("edNomeCliente"));
  f->addRow(QStringLiteral("Nome"), edNomeCliente);
  lbEndereco = rotulo(QStringLiteral("lbEndereco"), QStringLiteral("Endereço"));
  lbNumero = rotulo(QStringLiteral("lbNumero"), QStringLiteral("Número"));
  lbComplemento = rotulo(QStringLiteral("lbComplemento"), QStringLiteral("Complemento"));
  lbBairro = rotulo(QStringLiteral("lbBairro"), QStringLiteral("Bairro"));
  lbCidade = rotulo(QStringLiteral("lbCidade"), QStringLiteral("Cidade"));
  lbCEP = rotulo(QStringLiteral("lbCEP"), QStringLiteral("CEP"));
  lbReferencia = rotulo(QStringLiteral("lbReferencia"), QStringLiteral("Ponto de refrência"));
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  btCadastraCliente = new QPushButton(QStringLiteral("Cadastra Cliente"), this);
  btCadastraCliente->setObjectName(QStringLiteral("btCadastraCliente"));
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btCadastraCliente, btConfirma, btCancelar}) {
    // With auto-default off, QDialog does not take one of these as the default button for Enter,
    // which keyPressEvent uses to walk through the fields.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  f->addRow(botoes);
  connect(edIDCliente, &QLineEdit::editingFinished, this, Evento([this] { edIDClienteExit(); }));
  connect(edCPF, &QLineEdit::editingFinished, this, Evento([this] { edCPFExit(); }));
  // Leaving the name runs the tax number check again, so an invalid number is reported there too.
  connect(edNomeCliente, &QLineEdit::editingFinished, this, Evento([this] { edCPFExit(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { btBuscaClienteClick(); }));
  connect(btCadastraCliente, &QPushButton::clicked, this, Evento([this] { btCadastraClienteClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  // These go in before the lookup below: a filled tax number makes edIDClienteExit leave both
  // fields as the sale had them.
  edCPF->setText(cpfcliente);
  edNomeCliente->setText(nomecliente);
  if (idcliente > 0) {
    edIDCliente->setText(QString::number(idcliente));
    // setText does not emit editingFinished, so the lookup has to be called by hand.
    edIDClienteExit();
  }
}

// Blanks all the labels when achado is false, and blanks those past the end of a short list.
void TfrmPDVCliente::MostraCliente(bool achado, const QStringList& e) {
  clienteLido_ = achado;
  // Same order as columns 3 to 9 of the select in edIDClienteExit; change both together.
  QLabel* rotulos[] = {lbEndereco, lbNumero, lbComplemento, lbBairro, lbCidade, lbCEP, lbReferencia};
  for (int i = 0; i < 7; ++i) rotulos[i]->setText(achado && i < e.size() ? e[i] : QString());
}

void TfrmPDVCliente::edIDClienteExit() {
  const QString texto = edIDCliente->text().trimmed();
  if (texto.isEmpty()) {
    // id_cliente keeps its old value here; btConfirmaClick zeroes it because clienteLido_ is now
    // false.
    MostraCliente(false, {});
    return;
  }
  const int id = texto.toInt();
  TQuery q;
  // The company is part of the condition, so another company's code counts as not found. Text that
  // is not a number is looked up as 0.
  if (!AbreSQL(q,
               QStringLiteral("select c.cli_001, c.cli_002, c.cli_004, c.cep_004, c.cli_008, c.cli_009, c.cep_003, "
                              "c.cidade_desc, c.cep_002, c.cli_007 from clientes c "
                              "where c.cli_001 = :id and c.emp_001 = :emp"),
               {id, SessaoAtual.iEmp})) {
    id_cliente = 0;
    cpf.clear();
    nome_cliente.clear();
    // Cleared before the message: if the message box makes the field finish editing again, the
    // empty code returns early instead of repeating the warning.
    edIDCliente->clear();
    MostraCliente(false, {});
    MostraAviso(QStringLiteral("Cliente não encontrado!"));
    return;
  }
  // The tax number alone decides for both fields: when it is blank, a name already typed is
  // replaced too.
  if (edCPF->text().trimmed().isEmpty()) {
    edCPF->setText(q.Fields(2).AsString());
    edNomeCliente->setText(q.Fields(1).AsString());
  }
  id_cliente = q.Fields(0).AsInteger();
  QStringList endereco;
  for (int i = 3; i <= 9; ++i) endereco << q.Fields(i).AsString();
  MostraCliente(true, endereco);
}

void TfrmPDVCliente::edCPFExit() {
  const QString t = edCPF->text().trimmed();
  // Only informs: the text stays and the user can go on. An empty number is accepted.
  if (!t.isEmpty() && !ValidaCPF(t) && !ValidaCNPJ(t)) MostraInformacao(QStringLiteral("CPF/CNPJ inválido"));
}

void TfrmPDVCliente::btBuscaClienteClick() {
  TfrmBuscaRegistro dlg(this,
                        QStringLiteral(" select c.cli_001, c.emp_001, c.cli_002,  c.cli_012,  coalesce(c.cidade_desc, "
                                       "d.cid_002) as cidade  from clientes c  left join cidades d on "
                                       "c.cid_001=d.cid_001 "),
                        {2, 3, 4}, {QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Cidade")}, 0,
                        2, QStringLiteral(" c.sit_001=4 and c.emp_001=") + QString::number(SessaoAtual.iEmp), 0, 0,
                        false, {});
  ExecutaModal(dlg);
  if (dlg.Tag != 1) return;
  edIDCliente->setText(dlg.valor_retorno.toString());
  edIDClienteExit();
}

void TfrmPDVCliente::btCadastraClienteClick() {
  int novo = 0;
  {
    TfrmDetalheCliente frm(this, 0);
    ExecutaModal(frm);
    // Read before the block ends, because the query goes away with the window. 0 means no customer
    // came out of it.
    if (frm.qrDetalhe->Active()) novo = frm.qrDetalhe->Value(QStringLiteral("cli_001")).toInt();
  }
  if (novo <= 0) return;
  edIDCliente->setText(QString::number(novo));
  edIDClienteExit();
}

void TfrmPDVCliente::btConfirmaClick() {
  // Example: the window opens with customer 12 and the user empties the code; the lookup leaves
  // id_cliente at 12 and this line makes it 0, while the number and name are still taken from the
  // fields.
  if (!clienteLido_) id_cliente = 0;
  cpf = edCPF->text();
  nome_cliente = edNomeCliente->text();
  Tag = 1;
  accept();
}

void TfrmPDVCliente::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmPDVCliente::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // Going through the button sets Tag as a click would.
      btCancelar->click();
      return;
    case Qt::Key_F2:
      btBuscaCliente->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void TfrmPDVCliente::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edIDCliente->setFocus();
}
