/*
 * Finds the open sale behind a typed tab or table number and hands it to the caller through a
 * small modal dialog. The base dialog holds the field, the look-up and the closing; its two
 * subclasses supply the sale type and texts, and store the result in their own fields through
 * Escolhe. An unknown number keeps the dialog open for another try.
 */
#include "uImportarcomanda.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uMenu.h"
#include "uMenuServicos.h"

// The inner join leaves out a sale without lines. Type 'C' is matched on ven_026, any other type
// on ven_025; if several open sales share the number, the lowest ven_001 wins.
int VendaAbertaImportacao(QSqlDatabase conexao, int id_empresa, const QString& tipo, int numero) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select v.ven_001 from venda v join vendaitem vi on vi.emp_001 = v.emp_001"
                         " and vi.ven_001 = v.ven_001"
                         " where v.emp_001 = :emp and v.sit_001 in (8, 21) and v.ven_024 = :tipo"
                         " and (case when :tipo = 'C' then v.ven_026 else v.ven_025 end) = :numero"
                         " order by v.ven_001, vi.ite_001 limit 1"),
          {id_empresa, tipo, numero});
  return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

TfrmImportacaoVenda::TfrmImportacaoVenda(QWidget* sender, const QString& tipo, const QString& nome,
                                         const QString& caption, const QString& vazio)
    : QDialog(sender), tipo_(tipo), vazio_(vazio) {
  setObjectName(nome);
  setWindowTitle(caption);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(tipo == QLatin1String("C") ? QStringLiteral("COMANDA") : QStringLiteral("MESA"), this));
  edNumero = new QLineEdit(this);
  edNumero->setObjectName(QStringLiteral("edNumero"));
  // The upper limit keeps the typed number within int, so toInt cannot overflow.
  edNumero->setValidator(new QIntValidator(0, 999999999, edNumero));
  l->addWidget(edNumero);
  btCancelar = new QPushButton(QStringLiteral("CANCELAR"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  btCancelar->setAutoDefault(false);
  l->addWidget(btCancelar);
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] {
            Tag = 0;
            reject();
          }));
  connect(edNumero, &QLineEdit::returnPressed, this, Evento([this] { edNumeroEnter(); }));
}

void TfrmImportacaoVenda::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edNumero->setFocus();
}

// Enter moves the focus on and is not handed to QDialog, whose own handling would press a default
// button. Other keys, Escape among them, keep the dialog's usual behaviour.
void TfrmImportacaoVenda::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TfrmImportacaoVenda::edNumeroEnter() {
  const QString texto = edNumero->text().trimmed();
  // This method is public, so it may run with an empty field even though the validator holds
  // returnPressed back for one.
  if (texto.isEmpty()) return;
  const int numero = texto.toInt();
  const int id = VendaAbertaImportacao(ConexaoPrincipal(), SessaoAtual.iEmp, tipo_, numero);
  if (id == 0) {
    Mensagens().Mostra(QStringLiteral("ALERTA"), vazio_, IconeMensagem::Pergunta);
    edNumero->clear();
    edNumero->setFocus();
    return;
  }
  // The result is stored before accept ends the modal run, so the caller finds Tag 1 together with
  // a filled id and number.
  Escolhe(id, numero);
  Tag = 1;
  accept();
}

TfrmImportarcomanda::TfrmImportarcomanda(QWidget* sender, TServicosMenu* servicos)
    : TfrmImportacaoVenda(sender, QStringLiteral("C"), QStringLiteral("frmImportarcomanda"),
                          QStringLiteral("COMANDA      "),
                          QStringLiteral("ESSA COMANDA NÃO CONTEM VENDAS, POR FAVOR INFORME UMA COMANDA VÁLIDA!")) {
  // Runs after the base has built the window. With services the check is left to them; without,
  // the session's register id decides, and 0 aborts the creation.
  if (servicos)
    servicos->VerificaCaixaAberto();
  else if (SessaoAtual.iIDCaixa == 0)
    Abort();
}

void TfrmImportarcomanda::Escolhe(int id_venda, int numero) {
  id_comanda_retorno = id_venda;
  numero_comanda = numero;
}

TfrmImportamesa::TfrmImportamesa(QWidget* sender)
    : TfrmImportacaoVenda(sender, QStringLiteral("M"), QStringLiteral("frmImportamesa"), QStringLiteral("Importar Mesa"),
                          QStringLiteral("ESSA MESA NÃO CONTEM VENDAS, POR FAVOR INFORME UMA MESA VÁLIDA!")) {}

void TfrmImportamesa::Escolhe(int id_venda, int numero) {
  id_venda_mesa_retorno = id_venda;
  numero_mesa = numero;
}
