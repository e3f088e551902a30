/*
 * Loads one tab, optionally joins others to it, and offers the actions that fit what is loaded.
 * The lines, the totals and the joined tabs live in Regras; the widgets only show them, so a
 * handler that changes Regras calls AtualizaTela afterwards. AtualizaTela also enables the
 * buttons, and most handlers test that state first, which makes it the precondition of the action.
 * Actions that change the stored lines recalculate or insert first, then call Recarrega, then
 * repaint. Limpa returns the screen to its empty state.
 */
#include "uJuncaoefechamentocomanda.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleMesaFechamento.h"
#include "uControleMesaItensAcoes.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPDV.h"
#include "uTransferenciaitem.h"
#include "uVendaTouchInsercao.h"
#include "uVisualizaRelatorioTexto.h"

namespace {

// The order and number of these titles must match the array valores in AtualizaTela, which fills
// the cells by position; both have 13 entries.
const char* const kJunColunas[] = {"Comanda", "Nro. venda", "Item", "Código", "Produto", "Tamanho",
                                   "Quantidade", "Valor Unit.", "Valor Total", "Desconto", "Acréscimo",
                                   "Garçom", "Observações"};

QString JunMoeda(double v) { return QStringLiteral("R$ ") + FormatoBR().FormataNumero(v, 2, false); }

}  // namespace

// Creates the screen only when the user's access right and the open cash register have been
// checked. A check that fails with EAbort gives a null pointer, which the caller must test for;
// other exceptions pass through.
std::unique_ptr<TfrmJuncaoefechamentocomanda> TfrmJuncaoefechamentocomanda::Cria(QWidget* Sender,
                                                                                  TServicosMenu& servicos) {
  try {
    // Starts as false, so that access is not granted before the query has supplied a value.
    bool acesso = false;
    BuscaBoolean(acesso, QStringLiteral("select b_acesso_venda_comanda from usuarios where usu_001=:U"), {}, false,
                 {SessaoAtual.iUsuario});
    servicos.VerificaPermissaoAcesso(acesso);
    servicos.VerificaCaixaAberto();
  } catch (const EAbort&) {
    return nullptr;
  }
  return std::make_unique<TfrmJuncaoefechamentocomanda>(Sender, servicos);
}

// The widgets must all exist before the closing AtualizaTela, which writes to the grid and the
// total labels and sets the first state of the buttons.
TfrmJuncaoefechamentocomanda::TfrmJuncaoefechamentocomanda(QWidget* Sender, TServicosMenu& servicos)
    : TfrmModelo(Sender), Servicos(servicos), Regras(servicos.Conexao, SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmJuncaoefechamentocomanda"));
  setWindowTitle(QStringLiteral("JUNÇÃO DE COMANDAS"));
  auto* principal = new QHBoxLayout(pnPrincipal);
  auto* esquerda = new QVBoxLayout;
  principal->addLayout(esquerda);
  edComanda = new QLineEdit(pnPrincipal);
  edComanda->setObjectName(QStringLiteral("edComanda"));
  edComandaJuntar = new QLineEdit(pnPrincipal);
  edComandaJuntar->setObjectName(QStringLiteral("edComandaJuntar"));
  // The upper limit keeps the number within an int, so the later toInt calls cannot overflow. The
  // validator also holds back returnPressed while the field is empty, since an empty text is not
  // yet acceptable to it.
  for (QLineEdit* e : {edComanda, edComandaJuntar}) e->setValidator(new QIntValidator(0, 999999999, e));
  esquerda->addWidget(new QLabel(QStringLiteral("Comanda"), pnPrincipal));
  esquerda->addWidget(edComanda);
  esquerda->addWidget(new QLabel(QStringLiteral("Juntar comanda"), pnPrincipal));
  esquerda->addWidget(edComandaJuntar);
  // The touch keypad types into the focused number field.
  auto* teclado = new QGridLayout;
  const char* const teclas[] = {"7", "8", "9", "Delete", "4", "5", "6", "1", "2", "3", "Enter", "0", "."};
  // Row and column of each key, matched to teclas by index: entry 3, "Delete", goes to row 0,
  // column 3, and entry 10, "Enter", to row 2, column 3. A key added to one array needs its
  // partner in the other.
  const int posicoes[][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2},
                             {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1}};
  for (size_t i = 0; i < std::size(teclas); ++i) {
    auto* b = new QPushButton(QString::fromLatin1(teclas[i]), pnPrincipal);
    b->setObjectName(QStringLiteral("btTecla") + QString::fromLatin1(teclas[i]));
    // A key that took the focus would make Tecla lose track of the field being typed in, and the
    // digits would go to edComanda.
    b->setFocusPolicy(Qt::NoFocus);
    const QString t = QString::fromLatin1(teclas[i]);
    // The key's text is captured by value, because t ends with each turn of the loop while the
    // connection lives on.
    connect(b, &QPushButton::clicked, this, Evento([this, t] { Tecla(t); }));
    teclado->addWidget(b, posicoes[i][0], posicoes[i][1]);
  }
  esquerda->addLayout(teclado);
  lbProdutos = new QLabel(pnPrincipal);
  lbProdutos->setObjectName(QStringLiteral("lbProdutos"));
  lbServicos = new QLabel(pnPrincipal);
  lbServicos->setObjectName(QStringLiteral("lbServicos"));
  lbDescontos = new QLabel(pnPrincipal);
  lbDescontos->setObjectName(QStringLiteral("lbDescontos"));
  lbTotal = new QLabel(pnPrincipal);
  lbTotal->setObjectName(QStringLiteral("lbTotal"));
  auto* totais = new QGridLayout;
  const std::pair<const char*, QLabel*> rotulos[] = {
      {"PRODUTOS:", lbProdutos}, {"SERVIÇOS:", lbServicos}, {"DESCONTOS:", lbDescontos}, {"TOTAL:", lbTotal}};
  int linha = 0;
  for (auto [texto, rotulo] : rotulos) {
    totais->addWidget(new QLabel(QString::fromUtf8(texto), pnPrincipal), linha, 0);
    totais->addWidget(rotulo, linha++, 1);
  }
  esquerda->addLayout(totais);

  grItens = new QTableWidget(0, int(std::size(kJunColunas)), pnPrincipal);
  grItens->setObjectName(QStringLiteral("grItens"));
  QStringList titulos;
  for (const char* c : kJunColunas) titulos << QString::fromUtf8(c);
  grItens->setHorizontalHeaderLabels(titulos);
  grItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  principal->addWidget(grItens, 1);

  btSair = AdicionaBotao(QStringLiteral("btSair"), QStringLiteral("SAIR"));
  btPDV = AdicionaBotao(QStringLiteral("btPDV"), QStringLiteral("PDV (F8)"));
  btSalvarVenda = AdicionaBotao(QStringLiteral("btSalvarVenda"), QStringLiteral("SALVAR VENDA (F7)"));
  btFecharConta = AdicionaBotao(QStringLiteral("btFecharConta"), QStringLiteral("FECHAR CONTA (F6)"));
  btSolicitacaoConta = AdicionaBotao(QStringLiteral("btSolicitacaoConta"), QStringLiteral("SOLICITAÇÃO DE CONTA (F5)"));
  btTransferencia = AdicionaBotao(QStringLiteral("btTransferencia"), QStringLiteral("TRANSFERÊNCIA DE PRODUTOS (F4)"));
  btExcluirProdutos = AdicionaBotao(QStringLiteral("btExcluirProdutos"), QStringLiteral("EXCLUIR PRODUTOS (F3)"));
  btPesquisarProduto = AdicionaBotao(QStringLiteral("btPesquisarProduto"), QStringLiteral("PESQUISAR PRODUTO (F2)"));
  for (QPushButton* b : {btSair, btPDV, btSalvarVenda, btFecharConta, btSolicitacaoConta, btTransferencia,
                         btExcluirProdutos, btPesquisarProduto})
    b->setAutoDefault(false);

  // The Enter key in a number field arrives here, while the keypad's Enter calls the same two
  // handlers through Tecla.
  connect(edComanda, &QLineEdit::returnPressed, this, Evento([this] { edComandaEnter(); }));
  connect(edComandaJuntar, &QLineEdit::returnPressed, this, Evento([this] { edComandaJuntarEnter(); }));
  connect(btPesquisarProduto, &QPushButton::clicked, this, Evento([this] { btPesquisarProdutoClick(); }));
  connect(btPDV, &QPushButton::clicked, this, Evento([this] { btPDVClick(); }));
  connect(btExcluirProdutos, &QPushButton::clicked, this, Evento([this] { btExcluirProdutosClick(); }));
  connect(btTransferencia, &QPushButton::clicked, this, Evento([this] { btTransferenciaClick(); }));
  connect(btSolicitacaoConta, &QPushButton::clicked, this, Evento([this] { btSolicitacaoContaClick(); }));
  connect(btFecharConta, &QPushButton::clicked, this, Evento([this] { btFecharContaClick(); }));
  connect(btSalvarVenda, &QPushButton::clicked, this, Evento([this] { btSalvarVendaClick(); }));
  connect(btSair, &QPushButton::clicked, this, Evento([this] { btSairClick(); }));
  AtualizaTela();
}

// Rebuilds everything visible from Regras and keeps no state of its own, so it can be called after
// a failed action as well as after a successful one.
void TfrmJuncaoefechamentocomanda::AtualizaTela() {
  const auto ativas = Regras.LinhasAtivas();
  // The row count follows the active lines, so surplus rows disappear with their cells, and an
  // empty list leaves an empty grid. Cells that remain are replaced by setItem, which deletes the
  // old item.
  grItens->setRowCount(int(ativas.size()));
  const TFormatoBR& f = FormatoBR();
  int r = 0;
  for (const TLinhaJuncao* l : ativas) {
    const QString valores[] = {QString::number(l->numero_comanda), QString::number(l->numero_venda),
                               QString::number(l->id_vendaitem), l->codigo_material, l->descricao_produto,
                               l->tamanho, f.FormataNumero(l->quantidade, 3, false),
                               f.FormataNumero(l->valor_unitario, 2, false), f.FormataNumero(l->valor_total, 2, false),
                               f.FormataNumero(l->desconto, 2, false), f.FormataNumero(l->acrescimo, 2, false),
                               l->nome_garcom, l->observacoes};
    for (int c = 0; c < int(std::size(valores)); ++c) grItens->setItem(r, c, new QTableWidgetItem(valores[c]));
    ++r;
  }
  const TTotaisJuncao t = Regras.Totais();
  lbProdutos->setText(JunMoeda(t.produtos));
  lbServicos->setText(JunMoeda(t.servicos));
  lbDescontos->setText(JunMoeda(t.descontos));
  lbTotal->setText(JunMoeda(t.total));

  // Three states follow from these two flags. With nothing loaded, only btPDV of these seven
  // buttons is enabled. With a single tab, searching, removing, transferring and closing are
  // added. With tabs joined, those four are disabled, and the bill request and saving take their
  // place.
  const bool carregada = Regras.Carregada(), juntas = carregada && Regras.TemOutraComanda();
  btPesquisarProduto->setEnabled(carregada && !juntas);
  btPDV->setEnabled(true);
  btExcluirProdutos->setEnabled(carregada && !juntas);
  btTransferencia->setEnabled(carregada && !juntas);
  btFecharConta->setEnabled(carregada && !juntas);
  btSolicitacaoConta->setEnabled(juntas);
  btSalvarVenda->setEnabled(juntas);
}

// Regras is emptied before the repaint, so the grid, the totals and the buttons show the empty
// state.
void TfrmJuncaoefechamentocomanda::Limpa() {
  Regras.Limpa();
  edComanda->clear();
  edComandaJuntar->clear();
  AtualizaTela();
  edComanda->setFocus();
}

// Loads the main tab and moves on to the field for joining. If the load fails while Regras still
// holds a tab, the typed number stays and the screen shows what is held; with nothing held, the
// field is cleared for another try.
void TfrmJuncaoefechamentocomanda::edComandaEnter() {
  // Needed for the keypad, whose Enter gets here without passing the validator's test.
  if (edComanda->text().trimmed().isEmpty()) return;
  const bool carregou = Regras.CarregaPrincipal(edComanda->text().toInt());
  if (!carregou && !Regras.Carregada()) {
    edComanda->clear();
    edComanda->setFocus();
  }
  AtualizaTela();
  if (carregou) edComandaJuntar->setFocus();
}

// Several tabs can be joined one after another: after each attempt, accepted or not, the field is
// cleared and keeps the focus. Without a main tab, both fields are cleared and the focus goes back
// to the first.
void TfrmJuncaoefechamentocomanda::edComandaJuntarEnter() {
  if (edComandaJuntar->text().trimmed().isEmpty()) return;
  if (!Regras.Carregada()) {
    Regras.JuntaComanda(0);  // the refusal
    edComandaJuntar->clear();
    edComanda->clear();
    edComanda->setFocus();
    return;
  }
  Regras.JuntaComanda(edComandaJuntar->text().toInt());
  AtualizaTela();
  edComandaJuntar->clear();
  edComandaJuntar->setFocus();
}

// Shows the bill of the joined tabs as text. Regras is not reloaded or cleared, so the joined tabs
// can still be saved afterwards. An empty text opens no window.
void TfrmJuncaoefechamentocomanda::btSolicitacaoContaClick() {
  if (!btSolicitacaoConta->isEnabled()) return;
  const QString texto =
      Regras.TextoConta(Regras.EmpresaConta(), SessaoAtual.sInfoDevSistema2, VersaoArquivo());
  if (texto.isEmpty()) return;
  TfrmVisualizaRelatorioTexto frm(this, texto, QStringLiteral("CAIXA"));
  ExecutaModal(frm);
}

// The repaint takes the buttons from what Regras holds after saving, so they change only if the
// joined state has changed.
void TfrmJuncaoefechamentocomanda::btSalvarVendaClick() {
  if (!btSalvarVenda->isEnabled()) return;
  Regras.SalvaVenda();
  AtualizaTela();
}

void TfrmJuncaoefechamentocomanda::btPesquisarProdutoClick() {
  if (!btPesquisarProduto->isEnabled()) return;
  if (!Regras.Carregada()) {
    MostraInformacao(QStringLiteral("Venda não carregada!"));
    return;
  }
  // Declared outside the block because the dialog is destroyed at its end; both lists are copied
  // out before that. A Tag other than 1 leaves without inserting anything.
  std::vector<TItemInseridoTouch> itens;
  std::vector<TOpcionalInseridoTouch> opcionais;
  {
    TfrmVendaTouchInsercao dlg(this, SessaoAtual.iUsuario, Regras.venda_principal);
    ExecutaModal(dlg);
    if (dlg.Tag != 1) return;
    itens = dlg.Regras.cdsItensInseridos;
    opcionais = dlg.Regras.cdsOpcionaisInseridos;
  }
  // The result is the text of a refusal, empty when the items went in. After a refusal the tab is
  // dropped and must be loaded again.
  const QString recusa = Regras.InsereItens(itens, opcionais);
  if (!recusa.isEmpty()) {
    MostraAviso(recusa);
    Limpa();
    return;
  }
  // The reload must come before the repaint, or the grid would still show the lines from before
  // the insertion.
  Regras.Recarrega();
  AtualizaTela();
}

// The held tab, with those joined to it, is dropped once AbrePDV returns, so work continues from
// an empty number field.
void TfrmJuncaoefechamentocomanda::btPDVClick() {
  AbrePDV(this, &Servicos);
  Limpa();
}

void TfrmJuncaoefechamentocomanda::btExcluirProdutosClick() {
  if (!btExcluirProdutos->isEnabled()) return;
  if (Regras.LinhasAtivas().empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  // The session's user is the starting value, and stays so when bSenhaCancelamento is off, because
  // the password is then not asked. The variable is handed on to the dialog that removes the
  // items.
  int usuario = SessaoAtual.iUsuario;
  if (Regras.bSenhaCancelamento && !Servicos.ConfirmacaoSenha(QStringLiteral("b_cancelamento_mesa"), usuario, this))
    return;
  {
    TfrmControleMesaItensAcoes frm(this, Regras.Conexao, Regras.venda_principal, usuario, 3, true, false, 0);
    ExecutaModal(frm);
  }
  // Runs however the dialog ended, as its result is not looked at. The total is recalculated
  // before Recarrega, so that the reload reads the sale after the recalculation.
  Regras.RecalculaTotal(Regras.venda_principal);
  Regras.Recarrega();
  AtualizaTela();
}

void TfrmJuncaoefechamentocomanda::btTransferenciaClick() {
  if (!btTransferencia->isEnabled()) return;
  if (Regras.LinhasAtivas().empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  int usuario = 0;
  // Unlike the removal of products, a transfer asks for the password whatever the settings are,
  // and a refusal ends it before the dialog opens.
  if (!Servicos.ConfirmacaoSenha(QStringLiteral("b_permite_transferencia_item"), usuario, this)) return;
  int destino = 0, tag = 0;
  {
    TfrmTransferenciaitem frm(this, Regras.Conexao, Regras.venda_principal);
    ExecutaModal(frm);
    // The outcome and the destination are copied here because frm does not outlive the block.
    tag = frm.Tag;
    destino = frm.id_venda_destino;
  }
  if (tag != 1) return;
  // Lines have moved between two sales, so both totals are recalculated. A destination of 0 stands
  // for no sale and is skipped.
  Regras.RecalculaTotal(Regras.venda_principal);
  if (destino) Regras.RecalculaTotal(destino);
  Regras.Recarrega();
  AtualizaTela();
}

void TfrmJuncaoefechamentocomanda::btFecharContaClick() {
  if (!btFecharConta->isEnabled()) return;
  if (Regras.LinhasAtivas().empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  // Recalculated before the closing dialog is created, so that it starts from a sale whose total
  // is up to date.
  Regras.RecalculaTotal(Regras.venda_principal);
  int tag = 0;
  {
    TfrmControleMesaFechamento frm(this, Regras.venda_principal, true, &Servicos);
    // Valida comes before the dialog is shown; when it returns false, the closing ends and the tab
    // stays loaded.
    if (!frm.Valida()) return;
    ExecutaModal(frm);
    tag = frm.Tag;
  }
  // Only a Tag of 1 empties the screen. After any other ending the tab stays loaded for further
  // work.
  if (tag == 1) Limpa();
}

void TfrmJuncaoefechamentocomanda::btSairClick() { reject(); }

// btSairClick leaves through here, so the question is asked before a loaded tab is given up. With
// nothing loaded the screen closes at once, and the answer no keeps it open.
void TfrmJuncaoefechamentocomanda::reject() {
  if (Regras.Carregada() &&
      !PerguntaSimNao(QStringLiteral("Deseja mesmo sair? Todas as alterações não salvas serão perdidas!")))
    return;
  TfrmModelo::reject();
}

// The keys go to edComandaJuntar only while it has the focus, otherwise to edComanda, even when
// neither field is focused. "Delete" removes the character before the cursor. insert respects the
// validator: a further digit typed after 999999999 is not taken.
void TfrmJuncaoefechamentocomanda::Tecla(const QString& tecla) {
  QLineEdit* campo = edComandaJuntar->hasFocus() ? edComandaJuntar : edComanda;
  if (tecla == u"Delete") {
    campo->backspace();
  } else if (tecla == u"Enter") {
    ExecutaEvento([this, campo] { campo == edComanda ? edComandaEnter() : edComandaJuntarEnter(); });
  } else {
    campo->insert(tecla);
  }
}

// A function key clicks its button, so it runs the same handler as the mouse. The key is used up
// even when the button is disabled and does not reach the base class.
void TfrmJuncaoefechamentocomanda::keyPressEvent(QKeyEvent* e) {
  const std::pair<int, QPushButton*> atalhos[] = {
      {Qt::Key_F2, btPesquisarProduto}, {Qt::Key_F3, btExcluirProdutos}, {Qt::Key_F4, btTransferencia},
      {Qt::Key_F5, btSolicitacaoConta}, {Qt::Key_F6, btFecharConta},     {Qt::Key_F7, btSalvarVenda},
      {Qt::Key_F8, btPDV}};
  for (auto [tecla, botao] : atalhos)
    if (e->key() == tecla) {
      if (botao->isEnabled()) botao->click();
      return;
    }
  // Enter in a number field has already run its handler, which sets the focus itself. Without the
  // two hasFocus tests, the same key press would then move the focus one field further.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !edComanda->hasFocus() &&
      !edComandaJuntar->hasFocus()) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}

void TfrmJuncaoefechamentocomanda::showEvent(QShowEvent* e) {
  TfrmModelo::showEvent(e);
  // Set after the base class has handled the event, so that a tab number can be typed as soon as
  // the screen appears.
  edComanda->setFocus();
}
