#include "uDialogosVendaTouch.h"

#include <QApplication>
#include <algorithm>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uTecladoTouch.h"

namespace {

QPushButton* DialogoTouchBotao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  b->setMinimumHeight(48);
  return b;
}

QToolButton* DialogoTouchTecla(QWidget* pai, const QString& nome, const QString& texto) {
  auto* b = new QToolButton(pai);
  b->setObjectName(nome);
  b->setText(texto);
  b->setFocusPolicy(Qt::NoFocus);
  b->setMinimumSize(56, 48);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

const char* const kDialogoTouchTipos[] = {"Geral", "Massas", "Recheios", "Comple-mentos", "Molhos", "Coberturas"};

}  // namespace

// ---- weight typed by hand

TfrmVendabalcaotouchbalanca::TfrmVendabalcaotouchbalanca(QWidget* sender, int id_material) : QDialog(sender) {
  setObjectName(QStringLiteral("frmVendabalcaotouchbalanca"));
  setWindowTitle(QStringLiteral("Informe o peso"));
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  QFont f = lbProduto->font();
  f.setPointSize(16);
  f.setBold(true);
  lbProduto->setFont(f);
  auto edit = [this, &f](const char* nome, bool leitura) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumHeight(40);
    e->setFont(f);
    if (leitura) e->setFocusPolicy(Qt::NoFocus);
    return e;
  };
  edPeso = edit("edPeso", false);
  edValorKg = edit("edValorKg", true);
  edTara = edit("edTara", true);
  edTotal = edit("edTotal", true);
  btConfirma = DialogoTouchBotao(this, "btConfirma", QStringLiteral("Confirma"));
  btCancelar = DialogoTouchBotao(this, "btCancelar", QStringLiteral("Cancelar"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Peso (kg):"), edPeso);
  form->addRow(QStringLiteral("Valor por kg:"), edValorKg);
  form->addRow(QStringLiteral("Tara (kg):"), edTara);
  form->addRow(QStringLiteral("Total a pagar:"), edTotal);
  auto* teclado = new QGridLayout;
  const char* const teclas[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "Delete"};
  for (int i = 0; i < 12; ++i) {
    const QString t = QString::fromLatin1(teclas[i]);
    QToolButton* b = DialogoTouchTecla(this, QStringLiteral("tecla_") + t, t);
    teclado->addWidget(b, i / 3, i % 3);
    connect(b, &QToolButton::clicked, this, [this, t] {
      if (t == QLatin1String("Delete")) EnviaTeclaTouch(this, Qt::Key_Backspace);
      else EnviaTeclaTouch(this, 0, t);
    });
  }
  QToolButton* enter = DialogoTouchTecla(this, QStringLiteral("tecla_Enter"), QStringLiteral("Enter"));
  teclado->addWidget(enter, 4, 0, 1, 3);
  connect(enter, &QToolButton::clicked, this, [this] { EnviaTeclaTouch(this, Qt::Key_Return); });
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lbProduto);
  v->addLayout(form);
  v->addLayout(teclado);
  v->addLayout(botoes);

  TQuery q(ConexaoPrincipal());
  if (AbreSQL(q,
              QStringLiteral("select mat_001, mat_003, mat_004, coalesce(mat_008, 0), coalesce(tara_balanca, 0)"
                             " from materiais where mat_001 = :material and emp_001 = :emp and sit_001 = 4"),
              {id_material, SessaoAtual.iEmp})) {
    lbProduto->setText(q.Fields(2).AsString() + QStringLiteral(" - ") + q.Fields(1).AsString());
    Peso.preco = q.Fields(3).AsFloat();
    Peso.tara = q.Fields(4).AsFloat();
  }
  edValorKg->setText(FormatoBR().FormataValor(Peso.preco));
  edTara->setText(FormatoBR().FormataQuantidade(Peso.tara));
  edTotal->setText(FormatoBR().FormataValor(0));
  edPeso->installEventFilter(this);
  connect(edPeso, &QLineEdit::editingFinished, this, Evento([this] { edPesoExit(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

void TfrmVendabalcaotouchbalanca::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edPeso->setFocus();
}

bool TfrmVendabalcaotouchbalanca::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edPeso && e->type() == QEvent::FocusOut) ExecutaEvento([this] { edPesoExit(); });
  return QDialog::eventFilter(obj, e);
}

void TfrmVendabalcaotouchbalanca::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    btCancelar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TfrmVendabalcaotouchbalanca::edPesoExit() {
  Peso.peso = LePesoDigitado(edPeso->text()).value_or(0);
  quantidade = Peso.quantidade();
  resultado = Peso.resultado();
  edTotal->setText(FormatoBR().FormataValor(resultado));
}

void TfrmVendabalcaotouchbalanca::btConfirmaClick() {
  // The button takes the focus from the weight field, which counts as leaving it.
  edPesoExit();
  if (const auto recusa = Peso.Recusa()) {
    if (!(Peso.peso > 0)) edPeso->clear();
    Mensagens().Mostra(QStringLiteral("Alerta"), *recusa, IconeMensagem::Pergunta);
    edPeso->setFocus();
    return;
  }
  Tag = 1;
  accept();
}

void TfrmVendabalcaotouchbalanca::btCancelarClick() {
  Tag = 0;
  reject();
}

// ---- note

TfrmObservacaoTouch::TfrmObservacaoTouch(QWidget* sender, const QString& observacao_item) : QDialog(sender) {
  setObjectName(QStringLiteral("frmObservacaoTouch"));
  setWindowTitle(QStringLiteral("Observação"));
  mmObservacao = new QPlainTextEdit(this);
  mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
  QFont f = mmObservacao->font();
  f.setPointSize(14);
  mmObservacao->setFont(f);
  mmObservacao->setPlainText(observacao_item);
  // Letters go in as capitals, as the production tickets print them.
  connect(mmObservacao, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = mmObservacao->toPlainText();
    const QString m = t.toUpper();
    if (t == m) return;
    QTextCursor c = mmObservacao->textCursor();
    const int pos = c.position();
    mmObservacao->setPlainText(m);
    c = mmObservacao->textCursor();
    c.setPosition(std::min(pos, int(m.size())));
    mmObservacao->setTextCursor(c);
  });
  kbTeclado = new TTecladoTouch(this);
  // The keyboard's digits are not offered for a note.
  for (QChar d : QStringLiteral("0123456789"))
    if (QToolButton* b = kbTeclado->Tecla(QString(d))) b->hide();
  btPontoVirgula = DialogoTouchTecla(this, QStringLiteral("tecla_;"), QStringLiteral(";"));
  btLimpar = DialogoTouchTecla(this, QStringLiteral("btLimpar"), QStringLiteral("LIMPAR"));
  connect(btPontoVirgula, &QToolButton::clicked, this, [this] { kbTeclado->Digita(QStringLiteral(";")); });
  connect(btLimpar, &QToolButton::clicked, this, Evento([this] { btLimparClick(); }));
  btConfirmar = DialogoTouchBotao(this, "btConfirmar", QStringLiteral("Confirmar"));
  btCancelar = DialogoTouchBotao(this, "btCancelar", QStringLiteral("Cancelar"));
  auto* extras = new QHBoxLayout;
  extras->addWidget(btPontoVirgula);
  extras->addWidget(btLimpar);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btConfirmar);
  botoes->addWidget(btCancelar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Observação do item:"), this));
  v->addWidget(mmObservacao);
  v->addWidget(kbTeclado, 0, Qt::AlignHCenter);
  v->addLayout(extras);
  v->addLayout(botoes);
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

void TfrmObservacaoTouch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  mmObservacao->setFocus();
  mmObservacao->moveCursor(QTextCursor::End);
}

QString TfrmObservacaoTouch::Observacao() const { return mmObservacao->toPlainText(); }

void TfrmObservacaoTouch::btLimparClick() {
  QWidget* w = focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->clear();
}

void TfrmObservacaoTouch::btConfirmarClick() {
  Tag = 1;
  accept();
}

void TfrmObservacaoTouch::btCancelarClick() {
  Tag = 0;
  reject();
}

// ---- optionals

TfrmVendaComplementoTouch::TfrmVendaComplementoTouch(QWidget* sender, const std::vector<TOpcionalVenda>& dsOpcionaisVenda)
    : QDialog(sender) {
  setObjectName(QStringLiteral("frmVendaComplementoTouch"));
  setWindowTitle(QStringLiteral("Opcionais"));
  for (const TOpcionalVenda& o : dsOpcionaisVenda) cdsOpcionaisSelecionados.Adiciona(o);

  auto* tipos = new QHBoxLayout;
  for (int t = 0; t < 6; ++t) {
    btTipo[t] = DialogoTouchBotao(this, "", QString::fromUtf8(kDialogoTouchTipos[t]));
    btTipo[t]->setObjectName(QStringLiteral("btTipo%1").arg(t));
    tipos->addWidget(btTipo[t]);
    connect(btTipo[t], &QPushButton::clicked, this, Evento([this, t] { Filtra(t); }));
  }
  auto* grade = new QGridLayout;
  for (int i = 0; i < kColunas * kLinhas; ++i) {
    QToolButton* b = DialogoTouchTecla(this, QStringLiteral("tile%1").arg(i), QString());
    b->setMinimumSize(130, 64);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    grade->addWidget(b, i / kColunas, i % kColunas);
    connect(b, &QToolButton::clicked, this, Evento([this, i] { SelecionaTile(primeiro_ + i); }));
    Tiles.push_back(b);
  }
  btAnterior = DialogoTouchBotao(this, "btAnterior", QStringLiteral("◄"));
  btProximo = DialogoTouchBotao(this, "btProximo", QStringLiteral("►"));
  // Paging: one screenful of tiles back or on.
  connect(btAnterior, &QPushButton::clicked, this, [this] {
    primeiro_ = std::max(0, primeiro_ - kColunas * kLinhas);
    MostraTiles();
  });
  connect(btProximo, &QPushButton::clicked, this, [this] {
    if (primeiro_ + kColunas * kLinhas < int(Opcionais.size())) primeiro_ += kColunas * kLinhas;
    MostraTiles();
  });
  btAdicionar = DialogoTouchBotao(this, "btAdicionar", QStringLiteral("Adicionar Complemento"));
  lbAdicionados = new QLabel(QStringLiteral("COMPLEMENTOS ADICIONADOS"), this);
  grSelecionados = new QTableWidget(0, 3, this);
  grSelecionados->setObjectName(QStringLiteral("grSelecionados"));
  grSelecionados->setHorizontalHeaderLabels({QStringLiteral("Complemento"), QStringLiteral("Valor"), QString()});
  grSelecionados->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grSelecionados->verticalHeader()->hide();
  grSelecionados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grSelecionados->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(grSelecionados, &QTableWidget::cellClicked, this, Evento([this](int linha, int coluna) {
            if (coluna == 2) RemoveSelecionado(linha);
          }));
  lbTotal = new QLabel(this);
  lbTotal->setObjectName(QStringLiteral("lbTotal"));
  btConfirmar = DialogoTouchBotao(this, "btConfirmar", QStringLiteral("Confirmar"));
  btCancelar = DialogoTouchBotao(this, "btCancelar", QStringLiteral("Cancelar"));

  auto* paginas = new QVBoxLayout;
  paginas->addWidget(btAnterior);
  paginas->addWidget(btProximo);
  paginas->addStretch();
  auto* esquerda = new QHBoxLayout;
  esquerda->addLayout(grade, 1);
  esquerda->addLayout(paginas);
  auto* direita = new QVBoxLayout;
  direita->addWidget(lbAdicionados);
  direita->addWidget(grSelecionados, 1);
  direita->addWidget(lbTotal);
  auto* meio = new QHBoxLayout;
  meio->addLayout(esquerda, 3);
  meio->addLayout(direita, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btAdicionar);
  botoes->addStretch();
  botoes->addWidget(btConfirmar);
  botoes->addWidget(btCancelar);
  auto* v = new QVBoxLayout(this);
  v->addLayout(tipos);
  v->addLayout(meio, 1);
  v->addLayout(botoes);
  connect(btAdicionar, &QPushButton::clicked, this, Evento([this] { btAdicionarClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  MostraSelecao();
}

void TfrmVendaComplementoTouch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] {
    todos_ = OpcionaisAtivosProduto(ConexaoPrincipal(), SessaoAtual.iEmp, iProduto);
    const bool porTipo = LerConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), false);
    for (QPushButton* b : btTipo) b->setVisible(porTipo);
    if (porTipo) Filtra(1);
    else {
      Opcionais = todos_;
      primeiro_ = 0;
      SelecionaTile(Opcionais.empty() ? -1 : 0);
    }
  });
}

void TfrmVendaComplementoTouch::Filtra(int tipo) {
  Opcionais = FiltraOpcionais(todos_, tipo);
  primeiro_ = 0;
  SelecionaTile(Opcionais.empty() ? -1 : 0);
}

void TfrmVendaComplementoTouch::SelecionaTile(int indice) {
  OpcionalAtual = (indice >= 0 && indice < int(Opcionais.size())) ? indice : -1;
  MostraTiles();
}

void TfrmVendaComplementoTouch::MostraTiles() {
  for (int i = 0; i < int(Tiles.size()); ++i) {
    const int k = primeiro_ + i;
    QToolButton* b = Tiles[size_t(i)];
    if (k >= int(Opcionais.size())) {
      b->setVisible(false);
      continue;
    }
    const TOpcionalVenda& o = Opcionais[size_t(k)];
    b->setText(o.descricao + QStringLiteral("\n") + FormatoBR().FormataValor(o.valor));
    b->setChecked(k == OpcionalAtual);
    b->setVisible(true);
  }
  btAdicionar->setEnabled(OpcionalAtual >= 0);
}

void TfrmVendaComplementoTouch::MostraSelecao() {
  const auto& itens = cdsOpcionaisSelecionados.Itens;
  grSelecionados->setRowCount(int(itens.size()));
  for (int r = 0; r < int(itens.size()); ++r) {
    grSelecionados->setItem(r, 0, new QTableWidgetItem(itens[size_t(r)].descricao));
    auto* v = new QTableWidgetItem(FormatoBR().FormataValor(itens[size_t(r)].valor));
    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grSelecionados->setItem(r, 1, v);
    // The row's remove button.
    auto* x = new QTableWidgetItem(QStringLiteral("X"));
    x->setTextAlignment(Qt::AlignCenter);
    grSelecionados->setItem(r, 2, x);
  }
  lbTotal->setText(QStringLiteral("Total: ") + FormatoBR().FormataValor(cdsOpcionaisSelecionados.Total()));
}

void TfrmVendaComplementoTouch::btAdicionarClick() {
  if (OpcionalAtual < 0) return;
  if (const auto recusa = cdsOpcionaisSelecionados.Adiciona(Opcionais[size_t(OpcionalAtual)])) {
    MostraInformacao(*recusa);
    return;
  }
  MostraSelecao();
}

void TfrmVendaComplementoTouch::RemoveSelecionado(int linha) {
  cdsOpcionaisSelecionados.Remove(size_t(linha));
  MostraSelecao();
}

void TfrmVendaComplementoTouch::btConfirmarClick() {
  Tag = 1;
  accept();
}

void TfrmVendaComplementoTouch::btCancelarClick() {
  Tag = 0;
  reject();
}
