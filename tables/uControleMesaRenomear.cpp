/*
 * Shows the name, value and status of one sale beside an editable title, and stores that title in
 * ven_027. The constructor reads the row once; Salvar and Enter lead to btSalvarClick, which
 * passes the text to GravaTituloVenda and closes the dialog, while cancelling writes nothing. Both
 * the read and the write take the company from SessaoAtual, not from a parameter.
 */
#include "uControleMesaRenomear.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"
#include "uMenu.h"

void GravaTituloVenda(QSqlDatabase conexao, int id_venda, const QString& titulo) {
  // Trimming comes before the cut, so outer blanks do not use up the 200 characters: three spaces
  // and 200 letters keep all the letters, where cutting first would keep 197.
  const QString t = titulo.trimmed().left(200);
  // A title of blanks only is stored as NULL, not as an empty string.
  ExecutaSQLParametros(conexao, QStringLiteral("update venda set ven_027 = :titulo where emp_001 = :emp and ven_001 = :venda"),
                       {t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t), SessaoAtual.iEmp, id_venda});
}

TfrmControleMesaRenomear::TfrmControleMesaRenomear(QWidget* Sender, QSqlDatabase conexao, int venda)
    : QDialog(Sender), Conexao(std::move(conexao)), id_venda(venda) {
  setObjectName(QStringLiteral("frmControleMesaRenomear"));
  setWindowTitle(QStringLiteral("Controle de mesa - Renomear"));
  auto* raiz = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  raiz->addLayout(form);
  lbMesa = new QLabel(this);
  lbMesa->setObjectName(QStringLiteral("lbMesa"));
  lbValor = new QLabel(this);
  lbValor->setObjectName(QStringLiteral("lbValor"));
  lbStatus = new QLabel(this);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));
  edTitulo = new QLineEdit(this);
  edTitulo->setObjectName(QStringLiteral("edTitulo"));
  // The same limit as in GravaTituloVenda, so a title typed here is not shortened on saving.
  edTitulo->setMaxLength(200);
  form->addRow(QStringLiteral("Mesa"), lbMesa);
  form->addRow(QStringLiteral("Valor"), lbValor);
  form->addRow(QStringLiteral("Status"), lbStatus);
  form->addRow(QStringLiteral("Título"), edTitulo);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btSalvar->setObjectName(QStringLiteral("btSalvar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addWidget(btSalvar);
  botoes->addWidget(btCancelar);

  TQuery q(Conexao);
  // A sale of type 'M' is named by its table's description, any other by ven_026. The left join
  // keeps sales that have no table, and a null total counts as 0.
  if (AbreSQL(q,
              QStringLiteral("select case when v.ven_024 = 'M' then m.mes_003 else v.ven_026 end,"
                             " coalesce(v.ven_009, 0), fn_situacoes(v.sit_001), v.ven_027 from venda v"
                             " left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
                             " where v.emp_001 = :emp and v.ven_001 = :venda"),
              {SessaoAtual.iEmp, id_venda})) {
    lbMesa->setText(q.Fields(0).AsString());
    lbValor->setText(FormatoBR().FormataValor(q.Fields(1).AsFloat()));
    lbStatus->setText(q.Fields(2).AsString());
    edTitulo->setText(q.Fields(3).AsString());
  }
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(edTitulo, &QLineEdit::returnPressed, this, Evento([this] { btSalvarClick(); }));
  edTitulo->setFocus();
}

void TfrmControleMesaRenomear::btSalvarClick() {
  GravaTituloVenda(Conexao, id_venda, edTitulo->text());
  // Closes as accepted only once the write call has returned.
  accept();
}

void TfrmControleMesaRenomear::btCancelarClick() { reject(); }

void TfrmControleMesaRenomear::keyPressEvent(QKeyEvent* e) {
  // Saves on an Enter that the focused widget passes on, before QDialog can turn it into a click
  // on its default button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return ExecutaEvento([this] { btSalvarClick(); });
  QDialog::keyPressEvent(e);  // Esc closes without writing
}
