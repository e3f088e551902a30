/*
 * Shows the outgoing notes in a filtered grid and hands the selected one to the rules object, an
 * editor or another window. btFiltrarClick turns the filter fields into the notas vector,
 * MostraNotas draws it row for row, and IdSelecionada maps the current row back to an id.
 * Cancelling and the correction letter first ask the rules whether the note allows it, then ask
 * for a text, and only then run. ComCursorEspera wraps the actions that work through the component
 * and reads the list again afterwards, even after an exception. The access right is confirmed
 * before anything is built, and its user id follows into the rules and the note editor.
 */
#include "uControleNotaFiscalSaida.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "Mensagens.h"
#include "VURuNFeDANFeRL.h"
#include "uBuscaRegistro.h"
#include "uConfiguracao.h"
#include "uDetalheCliente.h"
#include "uDetalheNotaSaida.h"
#include "uEnvioEmail.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uInutilizacaoNFCe.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"
#include "uRelatorioVendas.h"
#include "uSessao.h"

namespace {

// Asks through the main menu when there is one, otherwise through the menu services on the main
// connection, so the window also opens without a menu. A refusal ends in Abort, and the user id is
// handed on only after a confirmation.
int ConfirmaAcessoNFeSaida(QWidget* owner) {
  const QString direito = QStringLiteral("b_acesso_nfe");
  int usuario = 0;
  const bool ok = frmMenu ? frmMenu->ConfirmacaoSenha(direito, usuario)
                          : TServicosMenu(ConexaoPrincipal()).ConfirmacaoSenha(direito, usuario, owner);
  if (!ok) Abort();
  return usuario;
}

// The report selector's entry of the outgoing notes.
constexpr int kRelatorioNotasSaida = 15;

}  // namespace

void TfrmControleNotaFiscalSaida::EnviaEmailJanela(QWidget* owner, const TEmailNotaSaida& email) {
  TfrmEnvioEmail frm(owner, email.destinatario, email.assunto, email.mensagem, email.anexos, false);
  ExecutaModal(frm);
}

// The order matters: the right comes first, then the widgets, then componente_ and regras_, then
// the signal connections, and last the configuration and the first filter, which need everything
// before them.
TfrmControleNotaFiscalSaida::TfrmControleNotaFiscalSaida(QWidget* Sender) : TfrmModelo(Sender) {
  // Stands before the first widget so that a refusal leaves nothing half built. The id is used
  // below to construct regras_.
  id_usuario_nota = ConfirmaAcessoNFeSaida(Sender);
  setObjectName(QStringLiteral("frmControleNotaFiscalSaida"));
  setWindowTitle(QStringLiteral("Controle NFE 4.0"));

  auto* g = new QGridLayout(pnPrincipal);
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t) {
    b = new QPushButton(t, pnPrincipal);
    nome(b, n);
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them instead of moving to the next field.
    b->setAutoDefault(false);
  };
  g->addWidget(new QLabel(QStringLiteral("Data:"), pnPrincipal), 0, 0);
  cbTipoData = new QComboBox(pnPrincipal);
  nome(cbTipoData, "cbTipoData");
  // The order of the entries is part of the logic: btFiltrarClick casts the index to
  // TTipoDataNotaSaida, so a new or moved entry needs the same change in that enumeration.
  cbTipoData->addItems({QStringLiteral("Emissão"), QStringLiteral("Saída"), QStringLiteral("Cancelamento")});
  g->addWidget(cbTipoData, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Início"), pnPrincipal), 0, 2);
  const QDate hoje = QDate::currentDate();
  // The period starts on the first day of the current month and ends today: opened on 17 May, it
  // runs from 01/05 to 17/05.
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
  g->addWidget(new QLabel(QStringLiteral("Status:"), pnPrincipal), 0, 6);
  cbSituacao = new QComboBox(pnPrincipal);
  nome(cbSituacao, "cbSituacao");
  // Also read by index, as TSituacaoFiltroNotaSaida; the texts may change but not their order.
  cbSituacao->addItems({QStringLiteral("Todas"), QStringLiteral("Em digitação"), QStringLiteral("Autorizada"),
                        QStringLiteral("Cancelada")});
  g->addWidget(cbSituacao, 0, 7);

  g->addWidget(new QLabel(QStringLiteral("Cliente:"), pnPrincipal), 1, 0);
  edCliente = new QLineEdit(pnPrincipal);
  nome(edCliente, "edCliente");
  botao(btBuscaCliente, "btBuscaCliente", QStringLiteral("..."));
  lbCliente = new QLabel(pnPrincipal);
  nome(lbCliente, "lbCliente");
  g->addWidget(edCliente, 1, 1);
  g->addWidget(btBuscaCliente, 1, 2);
  g->addWidget(lbCliente, 1, 3, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Finalidade:"), pnPrincipal), 1, 6);
  cbFinalidade = new QComboBox(pnPrincipal);
  nome(cbFinalidade, "cbFinalidade");
  // Here the value travels as item data, not as the index, because the codes have gaps: "Devolução
  // (Entrada)" is the fourth entry (index 3) but filters by 7. "Todas" carries -1.
  cbFinalidade->addItem(QStringLiteral("Todas"), -1);
  cbFinalidade->addItem(QStringLiteral("Normal (Saída)"), 0);
  cbFinalidade->addItem(QStringLiteral("Devolução (Saída)"), 3);
  cbFinalidade->addItem(QStringLiteral("Devolução (Entrada)"), 7);
  cbFinalidade->addItem(QStringLiteral("Normal (Entrada)"), 8);
  cbFinalidade->addItem(QStringLiteral("Garantia (Saída)"), 9);
  g->addWidget(cbFinalidade, 1, 7);
  g->addWidget(new QLabel(QStringLiteral("CFOP:"), pnPrincipal), 2, 0);
  edCFOP = new QLineEdit(pnPrincipal);
  nome(edCFOP, "edCFOP");
  botao(btBuscaCFOP, "btBuscaCFOP", QStringLiteral("..."));
  lbCFOP = new QLabel(pnPrincipal);
  nome(lbCFOP, "lbCFOP");
  g->addWidget(edCFOP, 2, 1);
  g->addWidget(btBuscaCFOP, 2, 2);
  g->addWidget(lbCFOP, 2, 3, 1, 3);
  // Both fields hold codes, so they take at most ten digits. The pattern also accepts an empty
  // text, which lets the user clear a filter. The validator is a child of its field and is freed
  // with it.
  for (QLineEdit* ed : {edCliente, edCFOP}) {
    ed->setMaxLength(10);
    ed->setMaximumWidth(120);
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
  }
  botao(btFiltrar, "btFiltrar", QStringLiteral("Filtrar"));
  g->addWidget(btFiltrar, 2, 7);

  // The ten headings must keep the order of the values MostraNotas builds for a row.
  grNotas = new QTableWidget(0, 10, pnPrincipal);
  nome(grNotas, "grNotas");
  grNotas->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Série"),
                                      QStringLiteral("Data emissão"), QStringLiteral("Cliente"), QStringLiteral("CFOP"),
                                      QStringLiteral("Valor Nota"), QStringLiteral("Desconto"),
                                      QStringLiteral("Base ICMS"), QStringLiteral("ICMS"), QStringLiteral("Status")});
  grNotas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grNotas->setSelectionMode(QAbstractItemView::SingleSelection);
  grNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grNotas->verticalHeader()->setVisible(false);
  grNotas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Column 3 is the client's name; it takes the width left over by the columns sized to their
  // contents, and must follow the column if the order changes.
  grNotas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  g->addWidget(grNotas, 3, 0, 1, 8);
  lbStatus = new QLabel(pnPrincipal);
  nome(lbStatus, "lbStatus");
  g->addWidget(lbStatus, 4, 0, 1, 8);

  // The button bar flows from the right: "Sair" at the right edge.
  btSair = AdicionaBotao(QStringLiteral("btSair"), QStringLiteral("Sair"));
  // With that flow the buttons are created in the reverse of their reading order, so "Incluir",
  // added last, stands farthest left.
  btOpcoes = AdicionaBotao(QStringLiteral("btOpcoes"), QStringLiteral("Opções"));
  btRelatorio = AdicionaBotao(QStringLiteral("btRelatorio"), QStringLiteral("Relatório"));
  btImprimir = AdicionaBotao(QStringLiteral("btImprimir"), QStringLiteral("Imprimir"));
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btEnviar = AdicionaBotao(QStringLiteral("btEnviar"), QStringLiteral("Enviar"));
  btExcluir = AdicionaBotao(QStringLiteral("btExcluir"), QStringLiteral("Excluir"));
  btAlterar = AdicionaBotao(QStringLiteral("btAlterar"), QStringLiteral("Alterar"));
  btIncluir = AdicionaBotao(QStringLiteral("btIncluir"), QStringLiteral("Incluir"));

  pmOpcoes = new QMenu(this);
  pmOpcoes->setObjectName(QStringLiteral("pmOpcoes"));
  const auto acao = [this](QAction*& a, const char* n, const QString& t) {
    a = pmOpcoes->addAction(t);
    a->setObjectName(QString::fromLatin1(n));
  };
  acao(acInutilizacao, "acInutilizacao", QStringLiteral("Inutilização"));
  acao(acEnviarEmail, "acEnviarEmail", QStringLiteral("Enviar por email"));
  acao(acCartaCorrecao, "acCartaCorrecao", QStringLiteral("Carta de correção"));
  acao(acConsultaChave, "acConsultaChave", QStringLiteral("Consulta Chave"));
  acao(acEditarCliente, "acEditarCliente", QStringLiteral("Editar cliente"));
  acao(acImportarOrcamento, "acImportarOrcamento", QStringLiteral("Importar Orçamento"));
  // The quotation import has no action: it stays disabled.
  acImportarOrcamento->setEnabled(false);
  resize(1100, 620);

  // componente_ has to exist before regras_, which is constructed from it. Their declaration order
  // in the class also destroys regras_ first.
  componente_ = std::make_unique<TComponenteNFeSaida>();
  regras_ = std::make_unique<TControleNFeSaida>(*componente_, id_usuario_nota);
  // Tells the user which step is under way while the call to the authority blocks the window. Any
  // step other than "envio" and "consulta" is shown as an event. ComCursorEspera clears the text
  // at the end.
  regras_->OnContatarAutoridade = [this](const QString& etapa, const std::string& chave) {
    const QString k = QString::fromStdString(chave);
    lbStatus->setText(etapa == QLatin1String("envio")      ? QStringLiteral("Transmitindo a NF-e %1...").arg(k)
                      : etapa == QLatin1String("consulta") ? QStringLiteral("Consultando a NF-e %1...").arg(k)
                                                           : QStringLiteral("Enviando o evento da NF-e %1...").arg(k));
    // The label is repainted only if events are processed, as the event loop is not running during
    // the call. User input is held back, otherwise a click could start a second action inside the
    // first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };

  connect(btFiltrar, &QPushButton::clicked, this, Evento([this] { btFiltrarClick(); }));
  connect(edCliente, &QLineEdit::editingFinished, this, Evento([this] { edClienteExit(); }));
  connect(edCFOP, &QLineEdit::editingFinished, this, Evento([this] { edCFOPExit(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { btBuscaClienteClick(); }));
  connect(btBuscaCFOP, &QPushButton::clicked, this, Evento([this] { btBuscaCFOPClick(); }));
  connect(btIncluir, &QPushButton::clicked, this, Evento([this] { btIncluirClick(); }));
  connect(btAlterar, &QPushButton::clicked, this, Evento([this] { btAlterarClick(); }));
  // A double click opens the editor by the same path as "Alterar"; the clicked row is already the
  // current one.
  connect(grNotas, &QTableWidget::cellDoubleClicked, this, Evento([this] { btAlterarClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btEnviar, &QPushButton::clicked, this, Evento([this] { btEnviarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btRelatorio, &QPushButton::clicked, this, Evento([this] { btRelatorioClick(); }));
  connect(btOpcoes, &QPushButton::clicked, this, Evento([this] { btOpcoesClick(); }));
  connect(acInutilizacao, &QAction::triggered, this, Evento([this] { acInutilizacaoClick(); }));
  connect(acEnviarEmail, &QAction::triggered, this, Evento([this] { acEnviarEmailClick(); }));
  connect(acCartaCorrecao, &QAction::triggered, this, Evento([this] { acCartaCorrecaoClick(); }));
  connect(acConsultaChave, &QAction::triggered, this, Evento([this] { acConsultaChaveClick(); }));
  connect(acEditarCliente, &QAction::triggered, this, Evento([this] { acEditarClienteClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);

  // A failed configuration does not keep the window from opening: the result is stored and the
  // list is still filled, so the notes can be looked up.
  b_config_nfe_ok = componente_->ConfiguraVURUNFE();
  btFiltrarClick();
}

TfrmControleNotaFiscalSaida::~TfrmControleNotaFiscalSaida() = default;

// The window lives on the stack: it is destroyed when the modal run ends, and when the right is
// refused in the constructor ExecutaModal is not reached.
void TfrmControleNotaFiscalSaida::Abre(QWidget* owner) {
  TfrmControleNotaFiscalSaida frm(owner);
  ExecutaModal(frm);
}

// Replaces the title given in the constructor with one that starts with the main window's title,
// or the application's name when there is no menu.
void TfrmControleNotaFiscalSaida::showEvent(QShowEvent* e) {
  const QString principal = frmMenu ? frmMenu->windowTitle() : QApplication::applicationName();
  setWindowTitle(principal + QStringLiteral(" - Controle NFE 4.0"));
  // Read at every show, not just at creation, and copied to the rules, which have their own flag;
  // changing only the window's field later would not reach them. Without the setting it counts as
  // false.
  bNaoBaixarEstoque = LerConfigLogico(QStringLiteral("ckNaoBaixarEstoqueNFe"), false);
  regras_->bNaoBaixarEstoque = bNaoBaixarEstoque;
  // The comparison ignores case. Only under this title are the session's developer texts replaced
  // and two of them, the first line and the site, copied to the DANFE.
  if (principal.toUpper() == QLatin1String("QUORVI")) {
    SessaoAtual.sInfoDevSistema1 = QStringLiteral("Quorvi - Automação Comercial");
    SessaoAtual.sInfoDevSistema2 = QStringLiteral("Gestão para restaurantes e bares");
    SessaoAtual.sSiteDevSistema = QStringLiteral("www.quorvi.com.br");
    componente_->DANFE().Sistema = SessaoAtual.sInfoDevSistema1.toStdString();
    componente_->DANFE().Site = SessaoAtual.sSiteDevSistema.toStdString();
  }
  TfrmModelo::showEvent(e);
}

void TfrmControleNotaFiscalSaida::keyPressEvent(QKeyEvent* e) {
  // Enter moves to the next field; it never closes the window.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // The base handler is skipped on purpose of this rule: QDialog would answer Enter by clicking
    // its default button.
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}

void TfrmControleNotaFiscalSaida::btFiltrarClick() {
  TFiltroNotaSaida f;
  f.tipo_data = TTipoDataNotaSaida(cbTipoData->currentIndex());
  f.inicio = edInicio->date();
  f.fim = edFim->date();
  // The client goes as the code resolved when the field was left, the CFOP as the text typed;
  // cod_cfop takes no part in the filter.
  f.cod_cliente = cod_cliente;
  f.cfop = edCFOP->text().trimmed();
  f.situacao = TSituacaoFiltroNotaSaida(cbSituacao->currentIndex());
  f.finalidade = cbFinalidade->currentData().toInt();
  // Must be read before notas is replaced, since IdSelecionada looks the current row up in that
  // vector.
  const int anterior = IdSelecionada();
  notas = FiltraNotasSaida(ConexaoPrincipal(), SessaoAtual.iEmp, f);
  // MostraNotas selects the first row, and the loop below then moves to the earlier note if it is
  // still listed. With note 120 selected in row 4 and now in row 2, row 2 becomes current; if the
  // filter leaves it out, the first row stays.
  MostraNotas();
  // The note worked on stays selected after a refresh.
  for (int i = 0; i < int(notas.size()); ++i)
    if (notas[size_t(i)].id_nota_saida == anterior) grNotas->setCurrentCell(i, 0);
}

// Grid row i shows notas[i]. IdSelecionada and acEditarClienteClick rely on that, so sorting the
// grid by itself would make the actions reach another note.
void TfrmControleNotaFiscalSaida::MostraNotas() {
  const TFormatoBR& fmt = FormatoBR();
  grNotas->setRowCount(int(notas.size()));
  for (int i = 0; i < int(notas.size()); ++i) {
    const TLinhaNotaSaida& n = notas[size_t(i)];
    const QStringList v{QString::number(n.numero),
                        QString::number(n.serie),
                        n.data_emissao.toString(QStringLiteral("dd/MM/yyyy")),
                        n.cliente,
                        n.cfop,
                        fmt.FormataNumero(n.valor_total, 2),
                        fmt.FormataNumero(n.valor_desconto, 2),
                        fmt.FormataNumero(n.valor_base_icms, 2),
                        fmt.FormataNumero(n.valor_icms, 2),
                        n.Situacao()};
    // The table owns its items, and setItem deletes the one it replaces, so repeated filtering
    // does not pile them up.
    for (int j = 0; j < v.size(); ++j) grNotas->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  if (!notas.empty()) grNotas->setCurrentCell(0, 0);
}

// Gives 0 for no current row and also for a row beyond the vector, so callers test a single value.
int TfrmControleNotaFiscalSaida::IdSelecionada() const {
  const int linha = grNotas->currentRow();
  if (linha < 0 || linha >= int(notas.size())) return 0;
  return notas[size_t(linha)].id_nota_saida;
}

// The list is read again on both paths, because an action may have changed the note before it
// failed.
void TfrmControleNotaFiscalSaida::ComCursorEspera(const std::function<void()>& acao) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Undoes the cursor and the status text in its destructor, which runs after the refresh and also
  // when an exception leaves the function. Override cursors are stacked in Qt, so one left
  // unrestored would stay over the whole application.
  struct Volta {
    QLabel* status;
    ~Volta() {
      QApplication::restoreOverrideCursor();
      status->clear();
    }
  } volta{lbStatus};
  try {
    acao();
  } catch (...) {
    // The exception goes on to the caller only after the refresh, so the grid is already current
    // when the error is handled.
    btFiltrarClick();
    throw;
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalSaida::edClienteExit() {
  // Only %1, the company, is filled here; QString::arg leaves %d alone, and that place is for the
  // typed code.
  PreencheDescricaoCodigo(cod_cliente, edCliente, lbCliente,
                          QStringLiteral("select cli_002 from clientes where cli_001=%d and emp_001=%1")
                              .arg(SessaoAtual.iEmp),
                          {}, false);
  // Code 0 means no client was found, and the text is wiped so the field does not show a number
  // the filter is not using.
  if (cod_cliente == 0) edCliente->clear();
}

void TfrmControleNotaFiscalSaida::edCFOPExit() {
  // The quotes make the query compare the CFOP code as text.
  PreencheDescricaoCodigo(cod_cfop, edCFOP, lbCFOP,
                          QStringLiteral("select cfop_descricao from cfop where cfop_codigo='%d' "), {}, false);
  if (cod_cfop == 0) edCFOP->clear();
}

void TfrmControleNotaFiscalSaida::btBuscaClienteClick() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" select cli_001, cli_002, cli_012, cli_013, fn_situacoes(sit_001) from "
                                         "clientes "),
                          {0, 1, 2, 3},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Telefone 2")},
                          0, 1, QStringLiteral(" emp_001=%1").arg(SessaoAtual.iEmp), 800, 500, false, {});
  ExecutaModal(busca);
  // Only Tag 1 means a row was chosen; otherwise the current filter stays untouched.
  if (busca.Tag != 1) return;
  edCliente->setText(busca.valor_retorno.toString());
  // setText does not emit editingFinished, so the code and description have to be resolved by a
  // direct call.
  edClienteExit();
}

void TfrmControleNotaFiscalSaida::btBuscaCFOPClick() {
  TfrmBuscaRegistro busca(this, QStringLiteral("select cfop_codigo, cfop_descricao from cfop"), {0, 1},
                          {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, 0, 1, {}, 0, 0, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCFOP->setText(busca.valor_retorno.toString());
  edCFOPExit();
}

void TfrmControleNotaFiscalSaida::btIncluirClick() {
  {
    // Id 0 asks the editor for a new note. The inner block destroys the editor before the list is
    // read again.
    TfrmDetalheNotaSaida nota(this, 0, id_usuario_nota);
    ExecutaModal(nota);
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalSaida::btAlterarClick() {
  const int id = IdSelecionada();
  if (id == 0) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return;
  }
  {
    TfrmDetalheNotaSaida nota(this, id, id_usuario_nota);
    ExecutaModal(nota);
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalSaida::btExcluirClick() {
  // No selection passes 0 on to the rules, which answer for it; the list is read again whether or
  // not they deleted something.
  regras_->Excluir(IdSelecionada());
  btFiltrarClick();
}

void TfrmControleNotaFiscalSaida::btEnviarClick() {
  // Taken before the action, because the refresh at its end may change the current row.
  const int id = IdSelecionada();
  ComCursorEspera([&] { regras_->Enviar(id); });
}

void TfrmControleNotaFiscalSaida::btCancelarClick() {
  const int id = IdSelecionada();
  // A refusal also refreshes the list, so a row that no longer matches the database is shown as it
  // now stands.
  if (!regras_->PodeCancelar(id)) {
    btFiltrarClick();
    return;
  }
  // A justification too short is asked again with what was typed; only
  // leaving the dialog ends the cancellation.
  const std::optional<QString> justificativa =
      SolicitaJustificativaAceita(QStringLiteral("Justificativa para cancelamento de Nota de Saída"),
                                  QStringLiteral("Cancelamento de Nota de Saída"), QString(),
                                  TControleNFeSaida::RecusaJustificativa);
  // Leaving the dialog returns no value: the rules' Cancelar is not called and the list stays as
  // it was.
  if (!justificativa) return;
  ComCursorEspera([&] { regras_->Cancelar(id, *justificativa); });
}

void TfrmControleNotaFiscalSaida::acCartaCorrecaoClick() {
  const int id = IdSelecionada();
  if (!regras_->PodeEmitirCartaCorrecao(id)) {
    btFiltrarClick();
    return;
  }
  // Works like the cancellation's question, but the text is judged by RecusaCorrecao.
  const std::optional<QString> correcao =
      SolicitaJustificativaAceita(QStringLiteral("Correção a ser considerada"),
                                  QStringLiteral("Correção a ser considerada"), QString(),
                                  TControleNFeSaida::RecusaCorrecao);
  if (!correcao) return;
  ComCursorEspera([&] { regras_->CartaCorrecao(id, *correcao); });
}

void TfrmControleNotaFiscalSaida::btImprimirClick() {
  const int id = IdSelecionada();
  // Checked outside ComCursorEspera, so a refusal is shown under the normal cursor.
  if (!regras_->PodeImprimir(id)) {
    btFiltrarClick();
    return;
  }
  ComCursorEspera([&] { regras_->Imprimir(id); });
}

void TfrmControleNotaFiscalSaida::acConsultaChaveClick() {
  const int id = IdSelecionada();
  ComCursorEspera([&] { regras_->ConsultaChave(id); });
}

void TfrmControleNotaFiscalSaida::acInutilizacaoClick() {
  // The window is shared with the NFC-e; the text passed selects the model.
  TfrmInutilizacaoNFCe frm(this, QStringLiteral("NFE"));
  ExecutaModal(frm);
}

void TfrmControleNotaFiscalSaida::acEnviarEmailClick() {
  // The rules prepare the e-mail and call back with it, so they need not know the window. It runs
  // without ComCursorEspera, whose wait cursor would cover the modal window too.
  regras_->EnviarEmail(IdSelecionada(), [this](const TEmailNotaSaida& e) { EnviaEmailJanela(this, e); });
}

void TfrmControleNotaFiscalSaida::acEditarClienteClick() {
  // Reads the row directly because it needs the client's id, not the note's. Without a selection
  // it returns silently.
  const int linha = grNotas->currentRow();
  if (linha < 0 || linha >= int(notas.size())) return;
  {
    TfrmDetalheCliente cliente(this, notas[size_t(linha)].id_cliente);
    // Must come before the modal run, which returns only when the window is closed.
    cliente.btEditarClick();
    ExecutaModal(cliente);
  }
  btFiltrarClick();
}

void TfrmControleNotaFiscalSaida::btRelatorioClick() {
  TfrmRelatorioVendas relatorio(this, kRelatorioNotasSaida);
  ExecutaModal(relatorio);
}

void TfrmControleNotaFiscalSaida::btOpcoesClick() {
  // Opens the menu under the button's lower left corner, converted to screen coordinates. popup
  // returns at once, and the chosen action arrives through its triggered signal.
  pmOpcoes->popup(btOpcoes->mapToGlobal(QPoint(0, btOpcoes->height())));
}

void RegistraTelasNotaSaida() {
  // Only registers the opening; the window, and with it the question for the right, comes when the
  // command is used.
  DefineAberturaComando("btNfe", [](TfrmMenu& m) { TfrmControleNotaFiscalSaida::Abre(DonoTelas(m)); });
}
