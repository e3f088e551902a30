/*
 * Turns an edit, a button and a label into one look-up field for a numeric code. BuscaCodigo
 * supplies the queries, headings and message, and TCampoCodigo runs them. Typing a code and
 * leaving the field, or picking a record in the dialog, both end in Sai, which reads the
 * description, stores the code and emits Saiu. Until then Codigo() still returns the previous
 * code, even if the text has changed.
 */
#include "uCampoCodigo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uFuncoes.h"
#include "uSessao.h"

// The session's company is written into the texts at the moment of the call, so a definition made
// earlier keeps its company. For company 3 the client's exit query becomes "cli_001=%d and
// emp_001=3", and the "%d" waits for the typed code. Captions must follow the columns of the
// select one for one, because Busca numbers the columns from them.
TDefinicaoBusca BuscaCodigo(TBuscaCodigo busca) {
  const QString emp = QString::number(SessaoAtual.iEmp);
  const QString ativoEmp = QStringLiteral(" id_situacao=4 and id_empresa=") + emp;
  // The exit queries take the code first and the company second; the company is
  // ours and goes into the text here, the code is filled in by the look-up.
  auto saida = [&emp](const char* sql) { return QString::fromUtf8(sql).arg(emp); };
  const QString status = QStringLiteral("cast(fn_situacoes(id_situacao) as varchar(100)) as status");
  switch (busca) {
    case TBuscaCodigo::Cliente:
      // The dialog lists only clients with sit_001=4, but the exit query has no such condition: a
      // typed code is accepted for any client of the company. The supplier look-up works the same
      // way.
      return {QStringLiteral("select cli_001, cli_002, cli_003 from clientes "),
              {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Razão Social")},
              QStringLiteral(" sit_001=4 and emp_001=") + emp, 800, 500,
              saida("select cli_002 from clientes where cli_001=%d and emp_001=%1"),
              QStringLiteral("Clientes não encontrada(o)!")};
    case TBuscaCodigo::ContaReceber:
    case TBuscaCodigo::ContaPagar: {
      // Both look-ups read the table conta and differ only in the boolean column. It is in the
      // exit query too, so typing the code of an account not marked for this use gives the
      // unknown-code warning.
      const bool receber = busca == TBuscaCodigo::ContaReceber;
      const QString uso = receber ? QStringLiteral("b_receber") : QStringLiteral("b_pagar");
      return {QStringLiteral("select id_conta, descricao, ") + status + QStringLiteral(" from conta "),
              {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("Status")},
              QStringLiteral(" id_situacao=4 and ") + uso + QStringLiteral(" and id_empresa=") + emp, 0, 0,
              QStringLiteral("select descricao from conta where ") + uso +
                  QStringLiteral(" and id_situacao=4 and id_conta=%d and id_empresa=") + emp,
              QStringLiteral("Conta não encontrada(o)!")};
    }
    case TBuscaCodigo::Fornecedor:
      return {QStringLiteral("select id_fornecedor, nome_fantasia, razao_social, cast(case when tipo_pessoa='J' "
                             "then 'Jurídica' else 'Física' end as varchar(10)) as tipo_p, ") +
                  status + QStringLiteral(" from fornecedor "),
              {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Razão Social"),
               QStringLiteral("Tipo"), QStringLiteral("Status")},
              ativoEmp, 800, 500,
              saida("select nome_fantasia from fornecedor where id_fornecedor=%d and id_empresa=%1"),
              QStringLiteral("Fornecedor não encontrada(o)!")};
    case TBuscaCodigo::ContaCorrentePagamento:
      return {QStringLiteral("select id_contacorrente, agencia, conta, banco, ") + status +
                  QStringLiteral(" from contacorrente "),
              {QStringLiteral("Código"), QStringLiteral("Agência"), QStringLiteral("Conta"),
               QStringLiteral("Banco"), QStringLiteral("Status")},
              ativoEmp, 0, 0,
              saida("select cast(concat('AG: ', agencia,  ' | CC: ',conta, ' | ', banco) as varchar(100))  "
                    "from contacorrente where id_situacao=4 and id_contacorrente=%d and id_empresa=%1"),
              QStringLiteral("Conta corrente não encontrada(o)!")};
    // Same table and conditions as the payment look-up, but it lists the holder and the balance
    // and has its own description and message.
    case TBuscaCodigo::ContaCorrenteExtrato:
      return {QStringLiteral("select id_contacorrente, agencia, conta, titular, saldo from contacorrente "),
              {QStringLiteral("Código"), QStringLiteral("Agencia"), QStringLiteral("Conta"),
               QStringLiteral("Titular"), QStringLiteral("Saldo")},
              ativoEmp, 0, 0,
              saida("select cast(concat(' Banco:  ', banco, ' Agencia: ', agencia, ' Conta:  ', conta, "
                    "' Titular:  ', titular) as varchar(250)) from contacorrente where id_situacao=4 "
                    "and id_contacorrente=%d and id_empresa=%1"),
              QStringLiteral("CONTA CORRENTE NÃO ENCONTRADA")};
  }
  // Reached only by a value outside the enumeration; the definition is then empty.
  return {};
}

// The button may be null, and then only F2 opens the search. The edit and the label are used
// unchecked and must outlive this object's use of them.
TCampoCodigo::TCampoCodigo(QLineEdit* edit, QPushButton* botao, QLabel* descricao,
                           TDefinicaoBusca definicao, bool enterAvanca, QObject* parent)
    : QObject(parent), edit_(edit), descricao_(descricao), def_(std::move(definicao)), enterAvanca_(enterAvanca) {
  edit_->setMaxLength(10);
  edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit_));
  edit_->installEventFilter(this);
  // The validator accepts an empty text, so leaving an empty field also runs Sai and reports code
  // 0.
  connect(edit_, &QLineEdit::editingFinished, this, Evento([this] { Sai(); }));
  // A search button takes no focus, so Enter and Tab go from the code to the
  // next field.
  if (botao) botao->setFocusPolicy(Qt::NoFocus);
  if (botao) connect(botao, &QPushButton::clicked, this, Evento([this] { Busca(); }));
}

void TCampoCodigo::Sai() {
  int codigo = 0;
  // No warning from the look-up itself: the message is the field's own, and the
  // field is emptied before the exit logic runs again.
  PreencheDescricaoCodigo(codigo, edit_, descricao_, def_.sql_saida, {}, false);
  // The code stays 0 both for an empty field and for an unknown code. Only the second is warned
  // about, so a field can be left blank silently.
  if (codigo == 0 && !edit_->text().trimmed().isEmpty()) {
    MostraAviso(def_.aviso);
    Limpa();
  }
  codigo_ = codigo;
  // Emitted on every exit, even when the code is 0 or has not changed, so receivers must cope with
  // repeats.
  emit Saiu(codigo_);
}

// Does not emit Saiu. A window that clears the field itself must also reset whatever depends on
// the code.
void TCampoCodigo::Limpa() {
  edit_->clear();
  descricao_->clear();
  codigo_ = 0;
}

void TCampoCodigo::Busca() {
  QList<int> visiveis;
  // Shows every column that has a caption: three captions give 0, 1 and 2.
  for (int i = 0; i < def_.captions.size(); ++i) visiveis << i;
  TfrmBuscaRegistro busca(edit_->window(), def_.sql, visiveis, def_.captions, 0, 1, def_.filtro, def_.largura,
                          def_.altura, false, {});
  ExecutaModal(busca);
  // Any Tag other than 1 means no pick was confirmed, and the field and its code stay as they
  // were.
  if (busca.Tag != 1) return;
  edit_->setText(busca.valor_retorno.toString());
  // Setting the text from code does not raise editingFinished, so the exit logic has to be called
  // here.
  Sai();
}

bool TCampoCodigo::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edit_ && e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_F2) {
      ExecutaEvento([this] { Busca(); });
      return true;
    }
    // When enterAvanca_ is false, Enter goes on to the edit, which raises editingFinished itself
    // while the focus stays.
    if (enterAvanca_ && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
      // Leaving the field runs its exit logic through editingFinished.
      // As Tab does: the next control that takes focus by Tab.
      for (QWidget* w = edit_->nextInFocusChain(); w && w != edit_; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(edit_->window())) {
          // Moving the focus is what makes the edit finish and run Sai. If the whole chain holds
          // no suitable control, the loop comes back to the edit and nothing happens.
          w->setFocus(Qt::TabFocusReason);
          break;
        }
      // Enter is consumed here either way, so it cannot also press a default button of the dialog.
      return true;
    }
  }
  return QObject::eventFilter(obj, e);
}
