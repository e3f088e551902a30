/*
 * Lists a company's purchase invoices by date, supplier, CFOP and situation, and starts the work
 * done on them. The user must confirm the NF-e right before the window is built, and the user id
 * from that confirmation goes on to the entry, posting and import steps. btFiltrarClick reads the
 * filter fields into notas, and MostraNotas draws one grid row per element, so the current row
 * number is also the index that Selecionada uses. After a step that may have changed the notes,
 * the filter runs again and the grid is rebuilt from the database.
 */
#include "uControleNotaFiscalEntrada.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uControleNotaFiscalEntradaImportacao.h"
#include "uDetalheNotaFiscalEntrada.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uLancamentoNotaEntrada.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uNotaEntradaTotais.h"
#include "uSessao.h"

namespace {

// Asks through the main menu when there is one, and otherwise through the menu services on the
// main connection, so the window can also be opened without the menu. The confirmation fills
// usuario, which may differ from the user of the session.
int ConfirmaAcessoNFe(QWidget* owner) {
  const QString direito = QStringLiteral("b_acesso_nfe");
  int usuario = 0;
  const bool ok = frmMenu ? frmMenu->ConfirmacaoSenha(direito, usuario)
                          : TServicosMenu(ConexaoPrincipal()).ConfirmacaoSenha(direito, usuario, owner);
  // Leaves by Abort instead of returning an id, so a caller never goes on with an unconfirmed
  // user.
  if (!ok) Abort();
  return usuario;
}

}  // namespace

TfrmControleNotaFiscalEntrada::TfrmControleNotaFiscalEntrada(QWidget* Sender) : TfrmModelo(Sender) {
  // Comes before any widget is created: on a refusal the constructor is left here and the window
  // is never shown.
  id_usuario_nota = ConfirmaAcessoNFe(Sender);
  setObjectName(QStringLiteral("frmControleNotaFiscalEntrada"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Entrada"));

  auto* g = new QGridLayout(pnPrincipal);
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  // Takes the member by reference, so it creates the button and fills the field in one call. Auto
  // default is off to keep Enter from clicking it.
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t) {
    b = new QPushButton(t, pnPrincipal);
    nome(b, n);
    b->setAutoDefault(false);
  };
  g->addWidget(new QLabel(QStringLiteral("Data:"), pnPrincipal), 0, 0);
  cbTipoData = new QComboBox(pnPrincipal);
  nome(cbTipoData, "cbTipoData");
  // btFiltrarClick reads this by position: index 1 is the issue date, and the rest means the entry
  // date.
  cbTipoData->addItems({QStringLiteral("Entrada"), QStringLiteral("Emissão")});
  cbTipoData->setMaximumWidth(160);
  g->addWidget(cbTipoData, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Início"), pnPrincipal), 0, 2);
  const QDate hoje = QDate::currentDate();
  // The period starts as the current month so far: opened on 17 March, it runs from 01/03 to
  // 17/03.
  edInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), pnPrincipal);
  nome(edInicio, "edInicio");
  g->addWidget(edInicio, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("Fim"), pnPrincipal), 0, 4);
  edFim = new QDateEdit(hoje, pnPrincipal);
  nome(edFim, "edFim");
  g->addWidget(edFim, 0, 5);
  for (QDateEdit* d : {edInicio, edFim}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
  }
  g->addWidget(new QLabel(QStringLiteral("Situação:"), pnPrincipal), 0, 6);
  cbSituacao = new QComboBox(pnPrincipal);
  nome(cbSituacao, "cbSituacao");
  // The order must match TSituacaoFiltroNotaEntrada, because the index is cast straight to that
  // type.
  cbSituacao->addItems({QStringLiteral("Todas"), QStringLiteral("Em digitação"), QStringLiteral("Lançada")});
  g->addWidget(cbSituacao, 0, 7);

  g->addWidget(new QLabel(QStringLiteral("Fornecedor:"), pnPrincipal), 1, 0);
  edFornecedor = new QLineEdit(pnPrincipal);
  nome(edFornecedor, "edFornecedor");
  botao(btBuscaFornecedor, "btBuscaFornecedor", QStringLiteral("..."));
  lbFornecedor = new QLabel(pnPrincipal);
  nome(lbFornecedor, "lbFornecedor");
  g->addWidget(edFornecedor, 1, 1);
  g->addWidget(btBuscaFornecedor, 1, 2);
  g->addWidget(lbFornecedor, 1, 3, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("CFOP:"), pnPrincipal), 2, 0);
  edCFOP = new QLineEdit(pnPrincipal);
  nome(edCFOP, "edCFOP");
  botao(btBuscaCFOP, "btBuscaCFOP", QStringLiteral("..."));
  lbCFOP = new QLabel(pnPrincipal);
  nome(lbCFOP, "lbCFOP");
  g->addWidget(edCFOP, 2, 1);
  g->addWidget(btBuscaCFOP, 2, 2);
  g->addWidget(lbCFOP, 2, 3, 1, 3);
  for (QLineEdit* ed : {edFornecedor, edCFOP}) {
    ed->setMaxLength(10);
    ed->setMaximumWidth(120);
    // Digits only, since the text is looked up as a number; the pattern also accepts an empty
    // field, which means no filter. The line edit is the validator's parent and frees it.
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
  }
  botao(btFiltrar, "btFiltrar", QStringLiteral("Filtrar"));
  g->addWidget(btFiltrar, 2, 7);

  // The ten columns must stay in step with the header labels and with the list of values in
  // MostraNotas.
  grNotas = new QTableWidget(0, 10, pnPrincipal);
  nome(grNotas, "grNotas");
  grNotas->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Série"), QStringLiteral("Entrada"),
                                      QStringLiteral("Fornecedor"), QStringLiteral("CFOP"), QStringLiteral("Total"),
                                      QStringLiteral("Desconto"), QStringLiteral("Base ICMS"), QStringLiteral("ICMS"),
                                      QStringLiteral("Situação")});
  grNotas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grNotas->setSelectionMode(QAbstractItemView::SingleSelection);
  grNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grNotas->verticalHeader()->setVisible(false);
  grNotas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Column 3, the supplier's name, takes the width the other columns leave over.
  grNotas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  g->addWidget(grNotas, 3, 0, 1, 8);

  // The button bar flows from the right: "Sair" at the right edge.
  btSair = AdicionaBotao(QStringLiteral("btSair"), QStringLiteral("Sair"));
  btImportarXML = AdicionaBotao(QStringLiteral("btImportarXML"), QStringLiteral("Importar XML"));
  btLancarNota = AdicionaBotao(QStringLiteral("btLancarNota"), QStringLiteral("Lançar Nota"));
  btExcluir = AdicionaBotao(QStringLiteral("btExcluir"), QStringLiteral("Excluir"));
  btAlterar = AdicionaBotao(QStringLiteral("btAlterar"), QStringLiteral("Alterar"));
  btIncluir = AdicionaBotao(QStringLiteral("btIncluir"), QStringLiteral("Incluir"));
  resize(1000, 600);

  connect(btFiltrar, &QPushButton::clicked, this, Evento([this] { btFiltrarClick(); }));
  connect(edFornecedor, &QLineEdit::editingFinished, this, Evento([this] { edFornecedorExit(); }));
  connect(edCFOP, &QLineEdit::editingFinished, this, Evento([this] { edCFOPExit(); }));
  connect(btBuscaFornecedor, &QPushButton::clicked, this, Evento([this] { btBuscaFornecedorClick(); }));
  connect(btBuscaCFOP, &QPushButton::clicked, this, Evento([this] { btBuscaCFOPClick(); }));
  connect(btIncluir, &QPushButton::clicked, this, Evento([this] { btIncluirClick(); }));
  connect(btAlterar, &QPushButton::clicked, this, Evento([this] { btAlterarClick(); }));
  // A double click does the same as "Alterar", on the row the click has just made current.
  connect(grNotas, &QTableWidget::cellDoubleClicked, this, Evento([this] { btAlterarClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btLancarNota, &QPushButton::clicked, this, Evento([this] { btLancarNotaClick(); }));
  connect(btImportarXML, &QPushButton::clicked, this, Evento([this] { btImportarXMLClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);

  // Must stay last: it reads the filter fields and fills grNotas, which have to exist by now.
  btFiltrarClick();
}

// The window lives on the stack for as long as the modal call lasts. If the right is refused, the
// constructor does not complete and ExecutaModal is not reached.
void TfrmControleNotaFiscalEntrada::Abre(QWidget* owner) {
  TfrmControleNotaFiscalEntrada frm(owner);
  ExecutaModal(frm);
}

void TfrmControleNotaFiscalEntrada::keyPressEvent(QKeyEvent* e) {
  // Enter moves to the next field; it never closes the window.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // The key stops here and is not passed to the base class, where a dialog would use it to press
    // its default button.
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}

void TfrmControleNotaFiscalEntrada::btFiltrarClick() {
  TFiltroNotaEntrada f;
  f.tipo_data = cbTipoData->currentIndex() == 1 ? TTipoDataNotaEntrada::Emissao : TTipoDataNotaEntrada::Entrada;
  f.inicio = edInicio->date();
  f.fim = edFim->date();
  // Uses the code last checked by edFornecedorExit, not the text in the field; 0 stands for no
  // supplier chosen.
  f.cod_fornecedor = cod_fornecedor_filtro;
  // cfop_filtro only tells whether a CFOP was found. The filter itself takes the text, as the CFOP
  // column is compared as text, and stays empty when the code is 0.
  if (cfop_filtro != 0) f.cfop = edCFOP->text().trimmed();
  f.situacao = TSituacaoFiltroNotaEntrada(cbSituacao->currentIndex());
  // Replaces the whole list, so a reference obtained earlier from Selecionada must not be used
  // after this call.
  notas = FiltraNotasEntrada(ConexaoPrincipal(), SessaoAtual.iEmp, f);
  MostraNotas();
}

void TfrmControleNotaFiscalEntrada::MostraNotas() {
  const TFormatoBR& fmt = FormatoBR();
  // Rows beyond the new size are dropped, while the remaining ones get new items below; setItem
  // deletes the item it replaces.
  grNotas->setRowCount(int(notas.size()));
  for (int i = 0; i < int(notas.size()); ++i) {
    const TLinhaNotaEntrada& n = notas[size_t(i)];
    const QStringList v{QString::number(n.numero),
                        QString::number(n.serie),
                        n.data_entrada.toString(QStringLiteral("dd/MM/yyyy")),
                        n.razao_social,
                        n.cfop,
                        fmt.FormataNumero(n.valor_total, 2),
                        fmt.FormataNumero(n.valor_desconto, 2),
                        fmt.FormataNumero(n.valor_base_icms, 2),
                        fmt.FormataNumero(n.valor_icms, 2),
                        n.Situacao()};
    // Row i always shows notas[i]. Turning on sorting in the grid would break this link and make
    // the buttons act on the wrong note.
    for (int j = 0; j < v.size(); ++j) grNotas->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  // Selects the first note so that the buttons have a target at once. With an empty list there is
  // no current row, and Selecionada reports it.
  if (!notas.empty()) grNotas->setCurrentCell(0, 0);
}

void TfrmControleNotaFiscalEntrada::edFornecedorExit() {
  // Only %1, the company, is filled in here; %d is left in the text for the helper to replace with
  // the typed code.
  PreencheDescricaoCodigo(cod_fornecedor_filtro, edFornecedor, lbFornecedor,
                          QStringLiteral("select razao_social from fornecedor where id_fornecedor = %d and "
                                         "id_empresa = %1")
                              .arg(SessaoAtual.iEmp),
                          {}, false);
  // A code of 0 after the lookup empties the field, so it never shows a supplier that the filter
  // ignores.
  if (cod_fornecedor_filtro == 0) edFornecedor->clear();
}

void TfrmControleNotaFiscalEntrada::edCFOPExit() {
  // The code is quoted in the query because cfop_codigo is a text column, although the typed value
  // is handled as a number.
  PreencheDescricaoCodigo(cfop_filtro, edCFOP, lbCFOP,
                          QStringLiteral("select cfop_descricao from cfop where cfop_codigo = '%d'"), {}, false);
  if (cfop_filtro == 0) edCFOP->clear();
}

void TfrmControleNotaFiscalEntrada::btBuscaFornecedorClick() {
  // The query is wrapped in an outer select so that the computed situacao can be used as a plain
  // column. The first 0 after the titles returns id_fornecedor, and the 1 starts the filter on
  // nome_fantasia.
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select * from (select id_fornecedor, nome_fantasia, razao_social, cnpj, "
                                         "fn_situacoes(id_situacao) as situacao from fornecedor where id_situacao = "
                                         "4 and id_empresa = %1) fornecedores ")
                              .arg(SessaoAtual.iEmp),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão social"),
                           QStringLiteral("CNPJ"), QStringLiteral("Status")},
                          0, 1, {}, 800, 500, false, {});
  ExecutaModal(busca);
  // Tag is 1 only when a row was chosen; otherwise the present filter stays as it was.
  if (busca.Tag != 1) return;
  edFornecedor->setText(busca.valor_retorno.toString());
  // setText does not emit editingFinished, so the lookup is called by hand; without it the code
  // and the name would keep their old values.
  edFornecedorExit();
}

void TfrmControleNotaFiscalEntrada::btBuscaCFOPClick() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select * from (select cfop_codigo, cfop_descricao from cfop where "
                                         "cfop_codigo like '5%' or cfop_codigo like '6%') cfops "),
                          {0, 1}, {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, 0, 1, {}, 0, 0, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCFOP->setText(busca.valor_retorno.toString());
  // Called by hand for the same reason as in the supplier search: cfop_filtro would otherwise not
  // follow the new text.
  edCFOPExit();
}

// Gives the note behind the current row, or warns and leaves through Abort, so callers need no
// check of their own. The reference points into notas and lasts only until the next filter run.
const TLinhaNotaEntrada& TfrmControleNotaFiscalEntrada::Selecionada() {
  const int linha = grNotas->currentRow();
  if (linha < 0 || linha >= int(notas.size())) {
    MostraAviso(QStringLiteral("Nenhuma nota selecionada!"));
    Abort();
  }
  return notas[size_t(linha)];
}

void TfrmControleNotaFiscalEntrada::btIncluirClick() {
  {
    // Id 0 opens the entry window on a new note. The window is destroyed at the end of the block,
    // before the list is read again.
    TfrmDetalheNotaFiscalEntrada nota(this, id_usuario_nota, 0);
    ExecutaModal(nota);
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalEntrada::btAlterarClick() {
  // Taken before the window opens, so that with no row selected nothing is opened and the list is
  // not read again.
  const int id = Selecionada().id_nota_entrada;
  {
    TfrmDetalheNotaFiscalEntrada nota(this, id_usuario_nota, id);
    ExecutaModal(nota);
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalEntrada::btExcluirClick() {
  // A copy, as the reload at the end replaces the list the reference would point into.
  const TLinhaNotaEntrada n = Selecionada();
  const QString lancada = QStringLiteral("Esta nota já foi lançada, não será possível sua exclusão!");
  // An early answer from the row on screen, which spares the user the question; situation 0 is a
  // note still being entered.
  if (n.id_situacao != 0) {
    MostraAviso(lancada);
    return;
  }
  // "Não" is the default button, so pressing Enter by habit does not delete the note.
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão da nota %1?").arg(n.numero), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  // The row may be stale: the deletion decides under the note's lock.
  const TResultadoExclusaoNota r = ExcluiNotaEntrada(ConexaoPrincipal(), SessaoAtual.iEmp, n.id_nota_entrada);
  // Three outcomes: deleted, already posted with the same text as the check above, and anything
  // else with the shared text for a posted note. The list is read again in all three, so a stale
  // row is corrected.
  if (r == TResultadoExclusaoNota::Excluida)
    MostraInformacao(QStringLiteral("Nota excluída com sucesso!"));
  else
    MostraAviso(r == TResultadoExclusaoNota::JaLancada ? lancada : TextoNotaEntradaLancada());
  btFiltrarClick();
}

void TfrmControleNotaFiscalEntrada::btLancarNotaClick() {
  const TLinhaNotaEntrada n = Selecionada();
  // Stops a second posting of a note the list already shows as posted, before the user is asked.
  if (n.id_situacao != 0) {
    MostraAviso(QStringLiteral("Esta nota já foi lançada!"));
    return;
  }
  if (!PerguntaSimNao(
          QStringLiteral("Confirma o lançamento dos itens em estoque e contas a pagar da nota %1?").arg(n.numero)))
    return;
  // Posts in the name of the user who confirmed the right when the window opened.
  TLancamentoNotaEntrada lancamento(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario_nota);
  lancamento.id_setor_estoque = id_setor_estoque;
  try {
    // The success text is shown only when LancarNota returns true; a false result ends without a
    // message from this window.
    if (lancamento.LancarNota(n.id_nota_entrada, 0)) MostraInformacao(lancamento.Resultado.TextoSucesso());
  } catch (...) {
    // On a failure the list is refreshed first, so it shows the note's real state, and the same
    // exception then goes on to the caller, which reports it.
    btFiltrarClick();
    throw;
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalEntrada::btImportarXMLClick() {
  // The user confirmed at opening is handed on to the import window. The list is read again once
  // that window closes, whether or not a note came in.
  TfrmControleNotaFiscalEntradaImportacao::Abre(this, id_usuario_nota);
  btFiltrarClick();
}
