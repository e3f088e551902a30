/*
 * Builds two modal dialogs for payables and passes what the user types to rules code that decides
 * and writes. In the inclusion dialog, the fields are copied into `regras`, which generates the
 * instalments and later confirms them; the grid and the total only mirror `regras->parcelas`, so
 * they are redrawn after each successful step. Its closing goes through `done`, which looks at
 * that same list. The edit dialog instead reads one row of `cpagar` while it is being built and
 * hands the changed values to SalvaEdicaoContaPagar. In both, a refusal shows its message and
 * leaves the window open.
 */
#include "uContasPagarInclusao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uCampoCodigo.h"
#include "uFormatoBR.h"
#include "uMenu.h"

namespace {

QLineEdit* Campo(QWidget* dono, QGridLayout* g, const QString& rotulo, const char* nome, int l, int c) {
  g->addWidget(new QLabel(rotulo, dono), l, c);
  auto* e = new QLineEdit(dono);
  e->setObjectName(QString::fromLatin1(nome));
  g->addWidget(e, l, c + 1);
  return e;
}

QPushButton* Botao(QWidget* dono, const QString& texto, const char* nome) {
  auto* b = new QPushButton(texto, dono);
  b->setObjectName(QString::fromLatin1(nome));
  // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in an edit
  // field would then press one of them. Switching it off keeps Enter from generating or confirming
  // by accident.
  b->setAutoDefault(false);
  return b;
}

// Stores the code of the kind as item data beside the visible name, so readers use `currentData()`
// and do not depend on the order of the list. The inner call takes a TipoConta and so reaches the
// other overload, not this function again.
void Especies(QComboBox* cb) {
  for (const TEspecie& e : Especies(TipoConta::Pagar)) cb->addItem(QString::fromUtf8(e.nome), e.codigo);
}

}  // namespace

TfrmContasPagarInclusao::TfrmContasPagarInclusao(QWidget* owner, int id_usuario_contas_pagar) : QDialog(owner) {
  setObjectName(QStringLiteral("frmContasPagarInclusao"));
  setWindowTitle(QStringLiteral("Contas a Pagar - Inclusão"));
  // Has to exist before MostraParcelas runs at the end of this constructor, and before any
  // closing, since `done` reads its `parcelas` without a null check.
  regras = std::make_unique<TRegrasContasPagarInclusao>(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario_contas_pagar);
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Emissão:"), this), 0, 0);
  dtEmissao = new QDateTimeEdit(QDateTime::currentDateTime(), this);
  dtEmissao->setObjectName(QStringLiteral("dtEmissao"));
  dtEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  g->addWidget(dtEmissao, 0, 1);
  edCodFornecedor = Campo(this, g, QStringLiteral("Fornecedor:"), "edCodFornecedor", 1, 0);
  btBuscaFornecedor = Botao(this, QStringLiteral("..."), "btBuscaFornecedor");
  lbFornecedor = new QLabel(this);
  lbFornecedor->setObjectName(QStringLiteral("lbFornecedor"));
  g->addWidget(btBuscaFornecedor, 1, 2);
  g->addWidget(lbFornecedor, 1, 3);
  edCodConta = Campo(this, g, QStringLiteral("Conta:"), "edCodConta", 2, 0);
  btBuscaConta = Botao(this, QStringLiteral("..."), "btBuscaConta");
  lbConta = new QLabel(this);
  lbConta->setObjectName(QStringLiteral("lbConta"));
  g->addWidget(btBuscaConta, 2, 2);
  g->addWidget(lbConta, 2, 3);
  edNota = Campo(this, g, QStringLiteral("Nota:"), "edNota", 3, 0);
  // Digits only, with the empty text still accepted; whether a note number is required is left to
  // the rules.
  edNota->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edNota));
  edHistorico = Campo(this, g, QStringLiteral("Histórico:"), "edHistorico", 3, 2);
  edHistorico->setMaxLength(150);
  edValorNota = Campo(this, g, QStringLiteral("Valor da nota:"), "edValorNota", 4, 0);
  edValorNota->setText(FormatoBR().FormataValor(0));
  g->addWidget(new QLabel(QStringLiteral("Espécie:"), this), 4, 2);
  cbEspecie = new QComboBox(this);
  cbEspecie->setObjectName(QStringLiteral("cbEspecie"));
  Especies(cbEspecie);
  // findText gives -1 when the list has no "Boleto"; max turns that into 0, so the first kind is
  // chosen instead of a blank combo.
  cbEspecie->setCurrentIndex(std::max(0, cbEspecie->findText(QStringLiteral("Boleto"))));
  g->addWidget(cbEspecie, 4, 3);
  cbTipoConta = new QComboBox(this);
  cbTipoConta->setObjectName(QStringLiteral("cbTipoConta"));
  // The order counts: LeCampos takes index 1 as a fixed account, so a new entry belongs after
  // these two.
  cbTipoConta->addItems({QStringLiteral("CONTA AVULSA"), QStringLiteral("CONTA FIXA")});
  g->addWidget(cbTipoConta, 5, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Qtd. prestações:"), this), 5, 2);
  edQtdPrestacoes = new QSpinBox(this);
  edQtdPrestacoes->setObjectName(QStringLiteral("edQtdPrestacoes"));
  // The spin box lets 0 through, so a zero quantity reaches the rules; Foca has a case that brings
  // the user back here.
  edQtdPrestacoes->setRange(0, 999);
  edQtdPrestacoes->setValue(1);
  g->addWidget(edQtdPrestacoes, 5, 3);
  btGerarParcelas = Botao(this, QStringLiteral("Gerar"), "btGerarParcelas");
  g->addWidget(btGerarParcelas, 6, 3);
  grParcelas = new QTableWidget(0, 5, this);
  grParcelas->setObjectName(QStringLiteral("grParcelas"));
  grParcelas->setHorizontalHeaderLabels({"Vencimento", "Documento", "Espécie", "Histórico", "Valor"});
  // The cells are copies of `regras->parcelas` and nothing reads them back, so typing in them
  // would have no effect on what is launched.
  grParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->addWidget(grParcelas, 7, 0, 1, 4);
  lbTotal = new QLabel(this);
  lbTotal->setObjectName(QStringLiteral("lbTotal"));
  g->addWidget(lbTotal, 8, 3);
  btConfirma = Botao(this, QStringLiteral("Confirma"), "btConfirma");
  btCancela = Botao(this, QStringLiteral("Cancelar"), "btCancela");
  g->addWidget(btConfirma, 9, 2);
  g->addWidget(btCancela, 9, 3);

  // Ties the code edit, its search button and the name label together. From here on the code is
  // taken from `Codigo()` and not parsed from the edit's text.
  campoFornecedor = new TCampoCodigo(edCodFornecedor, btBuscaFornecedor, lbFornecedor,
                                     BuscaCodigo(TBuscaCodigo::Fornecedor), true, this);
  campoConta = new TCampoCodigo(edCodConta, btBuscaConta, lbConta, BuscaCodigo(TBuscaCodigo::ContaPagar), true, this);
  connect(btGerarParcelas, &QPushButton::clicked, this, Evento([this] { btGerarParcelasClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  // reject() ends in the virtual `done`, so Cancelar also gets the question about rows not yet
  // launched.
  connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
  // The list is still empty here; the call sets the row count to zero and writes the first total.
  MostraParcelas();
}

TfrmContasPagarInclusao::~TfrmContasPagarInclusao() = default;

// Both buttons call this first, so Confirma works with the fields as they stand at that moment,
// even when they were changed after Gerar.
void TfrmContasPagarInclusao::LeCampos() {
  regras->emissao = dtEmissao->dateTime();
  regras->cod_fornecedor = campoFornecedor->Codigo();
  regras->cod_conta = campoConta->Codigo();
  regras->nota = edNota->text();
  regras->historico = edHistorico->text();
  // Text that cannot be read as a number counts as 0; the rules see an amount of zero and not a
  // parsing error.
  regras->valor_nota = FormatoBR().LeNumero(edValorNota->text()).value_or(0);
  regras->especie = cbEspecie->currentData().toInt();
  regras->quantidade = edQtdPrestacoes->value();
  regras->conta_fixa = cbTipoConta->currentIndex() == 1;
}

// Puts the cursor in the field the refusal names. A refusal about anything else falls to the
// default and leaves the focus where it was.
void TfrmContasPagarInclusao::Foca(const TRecusaContasPagar& r) {
  switch (r.campo) {
    case TRecusaContasPagar::Quantidade: edQtdPrestacoes->setFocus(); break;
    case TRecusaContasPagar::Valor: edValorNota->setFocus(); break;
    case TRecusaContasPagar::Fornecedor: edCodFornecedor->setFocus(); break;
    case TRecusaContasPagar::Conta: edCodConta->setFocus(); break;
    case TRecusaContasPagar::Nota: edNota->setFocus(); break;
    default: break;
  }
}

void TfrmContasPagarInclusao::btGerarParcelasClick() {
  LeCampos();
  const TRecusaContasPagar r = regras->Gera();
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem);
    Foca(r);
    return;
  }
  // Reached only when Gera accepted the fields; after a refusal the grid is not redrawn.
  MostraParcelas();
}

void TfrmContasPagarInclusao::btConfirmaClick() {
  LeCampos();
  const TRecusaContasPagar r = regras->Confirma();
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem);
    Foca(r);
    return;
  }
  // Repaints whatever Confirma left in the list before closing. The accept() below passes through
  // `done`, which asks its question if that list still holds rows, so the state of the list after
  // Confirma decides whether the window closes silently.
  MostraParcelas();
  accept();
}

// Meeting point of accept, reject, Esc and the window's close button. With an empty list the
// question is skipped by the short circuit, so fields typed without generating rows are dropped
// without asking. On a "no" the base method is not called, and the window stays open with its
// rows.
void TfrmContasPagarInclusao::done(int r) {
  if (!regras->parcelas.empty() &&
      !PerguntaSimNao(
          QStringLiteral("As informações geradas ainda não foram lançadas. Gostaria de sair sem salvar?")))
    return;
  QDialog::done(r);
}

// Redraws the grid from nothing but `regras->parcelas`. setItem hands the new item to the table,
// which deletes the one it replaces, so repeated calls do not pile up items.
void TfrmContasPagarInclusao::MostraParcelas() {
  const auto& ps = regras->parcelas;
  grParcelas->setRowCount(int(ps.size()));
  for (int i = 0; i < int(ps.size()); ++i) {
    const TParcelaMensal& p = ps[size_t(i)];
    // The order must follow the five header labels set in the constructor. The kind is kept as a
    // code and becomes a name only here.
    const QStringList v = {FormatoBR().FormataData(p.data_vencimento), p.documento,
                           NomeEspecie(TipoConta::Pagar, p.especie), p.descricao, FormatoBR().FormataValor(p.valor)};
    for (int j = 0; j < v.size(); ++j) grParcelas->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  lbTotal->setText(QStringLiteral("Valor Total: ") + FormatoBR().FormataValor(regras->Total()));
}

// ---- edit

TfrmControleContasPagarEditar::TfrmControleContasPagarEditar(QWidget* owner, int id_cpagar)
    : QDialog(owner), id_cpagar_(id_cpagar) {
  // The widgets and both code fields are created before the query, because the loaded row is
  // written straight into them.
  setObjectName(QStringLiteral("frmControleContasPagarEditar"));
  setWindowTitle(QStringLiteral("Editar Conta a Pagar"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Data de Lançamento"), this), 0, 0);
  edData = new QDateTimeEdit(this);
  edData->setObjectName(QStringLiteral("edData"));
  g->addWidget(edData, 0, 1);
  edFornecedor = Campo(this, g, QStringLiteral("Fornecedor"), "edFornecedor", 1, 0);
  btBuscaFornecedor = Botao(this, QStringLiteral("..."), "btBuscaFornecedor");
  lbFornecedor = new QLabel(this);
  g->addWidget(btBuscaFornecedor, 1, 2);
  g->addWidget(lbFornecedor, 1, 3);
  edConta = Campo(this, g, QStringLiteral("Conta"), "edConta", 2, 0);
  btBuscaConta = Botao(this, QStringLiteral("..."), "btBuscaConta");
  lbConta = new QLabel(this);
  g->addWidget(btBuscaConta, 2, 2);
  g->addWidget(lbConta, 2, 3);
  edNota = Campo(this, g, QStringLiteral("Nota"), "edNota", 3, 0);
  edHistorico = Campo(this, g, QStringLiteral("Histórico"), "edHistorico", 3, 2);
  g->addWidget(new QLabel(QStringLiteral("Data de Vencimento"), this), 4, 0);
  edVencimento = new QDateEdit(this);
  edVencimento->setObjectName(QStringLiteral("edVencimento"));
  g->addWidget(edVencimento, 4, 1);
  edDocumento = Campo(this, g, QStringLiteral("Documento"), "edDocumento", 4, 2);
  g->addWidget(new QLabel(QStringLiteral("Espécie"), this), 5, 0);
  cbEspecie = new QComboBox(this);
  cbEspecie->setObjectName(QStringLiteral("cbEspecie"));
  Especies(cbEspecie);
  g->addWidget(cbEspecie, 5, 1);
  edValor = Campo(this, g, QStringLiteral("Valor"), "edValor", 5, 2);
  btSalvar = Botao(this, QStringLiteral("Salvar"), "btSalvar");
  btCancelar = Botao(this, QStringLiteral("Cancelar"), "btCancelar");
  g->addWidget(btSalvar, 6, 2);
  g->addWidget(btCancelar, 6, 3);
  campoFornecedor = new TCampoCodigo(edFornecedor, btBuscaFornecedor, lbFornecedor,
                                     BuscaCodigo(TBuscaCodigo::Fornecedor), true, this);
  campoConta = new TCampoCodigo(edConta, btBuscaConta, lbConta, BuscaCodigo(TBuscaCodigo::ContaPagar), true, this);

  // The filter on the company keeps a payable of another company from being loaded by its id; with
  // no row the fields keep their initial state. The coalesce calls turn nulls into an empty text
  // or 0, and the note is cast to text so that '' can stand in for it. Fields(n) below goes by
  // position, so a new column belongs at the end of the select.
  TQuery q(ConexaoPrincipal());
  if (AbreSQL(q,
              QStringLiteral("select data, id_fornecedor, id_conta, coalesce(nota::text, ''), coalesce(descricao, ''),"
                             " data_vencimento, coalesce(documento, ''), coalesce(especie, 0), valor from cpagar"
                             " where id_cpagar = :id and id_empresa = :emp"),
              {id_cpagar, SessaoAtual.iEmp})) {
    edData->setDateTime(q.Fields(0).AsDateTime());
    edFornecedor->setText(q.Fields(1).AsString());
    // Qt emits no editingFinished after setText, so Sai() is called by hand once the code is in
    // the edit. The account below needs the same order.
    campoFornecedor->Sai();
    edConta->setText(q.Fields(2).AsString());
    campoConta->Sai();
    edNota->setText(q.Fields(3).AsString());
    edHistorico->setText(q.Fields(4).AsString());
    edVencimento->setDate(q.Fields(5).AsDateTime().date());
    edDocumento->setText(q.Fields(6).AsString());
    // A code missing from the list gives -1 from findData, which max turns into the first entry.
    cbEspecie->setCurrentIndex(std::max(0, cbEspecie->findData(q.Fields(7).AsInteger())));
    edValor->setText(FormatoBR().FormataValor(q.Fields(8).AsFloat()));
  }
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmControleContasPagarEditar::~TfrmControleContasPagarEditar() = default;

// Supplier and account are checked here, before anything is gathered; the remaining refusals come
// from SalvaEdicaoContaPagar.
void TfrmControleContasPagarEditar::btSalvarClick() {
  if (campoFornecedor->Codigo() <= 0) {
    MostraInformacao(QStringLiteral("É necessário informar um fornecedor!"));
    edFornecedor->setFocus();
    return;
  }
  if (campoConta->Codigo() <= 0) {
    MostraInformacao(QStringLiteral("É necessário informar uma conta!"));
    edConta->setFocus();
    return;
  }
  TContaPagarEdicao c;
  // The key comes from the constructor and is shown nowhere, so the save goes to the payable the
  // window was opened for.
  c.id_cpagar = id_cpagar_;
  c.data = edData->dateTime();
  c.id_fornecedor = campoFornecedor->Codigo();
  c.id_conta = campoConta->Codigo();
  // A blank note travels as an invalid QVariant, which keeps "no number" apart from the number 0.
  // Surrounding spaces are cut first: " 15 " gives 15, and a field of spaces counts as blank.
  c.nota = edNota->text().trimmed().isEmpty() ? QVariant() : QVariant(edNota->text().trimmed().toInt());
  c.descricao = edHistorico->text();
  c.data_vencimento = edVencimento->date();
  c.documento = edDocumento->text();
  c.especie = cbEspecie->currentData().toInt();
  c.valor = FormatoBR().LeNumero(edValor->text()).value_or(0);
  const TRecusaContasPagar r = SalvaEdicaoContaPagar(ConexaoPrincipal(), SessaoAtual.iEmp, c);
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem);
    // Supplier and account were settled above, so just the amount and the due date are matched
    // here; any other refusal shows its message without moving the focus.
    if (r.campo == TRecusaContasPagar::Valor) edValor->setFocus();
    if (r.campo == TRecusaContasPagar::Vencimento) edVencimento->setFocus();
    return;
  }
  accept();
}
