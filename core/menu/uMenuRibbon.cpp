// The ribbon of the main window, built from the command table: one tab page per
// tab, groups of large buttons side by side with their caption underneath, and
// drop-down buttons for the entries of a list.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "uMenu.h"
#include "uMenuComandos.h"

namespace {

// One colour per tab, for the buttons' badges.
QColor CorAba(int aba) {
  static const QColor cores[] = {{0, 120, 60},  {30, 90, 170}, {140, 90, 20}, {170, 40, 40}, {20, 120, 130},
                                 {100, 60, 150}, {200, 110, 0}, {70, 80, 90},  {40, 110, 190}};
  // The remainder makes the colours start over: with nine entries, tab 9 gets the colour of tab 0
  // again.
  return cores[aba % int(std::size(cores))];
}

// A badge with the caption's initials: the buttons have no artwork of their own.
QIcon IconeComando(const QString& legenda, const QColor& cor) {
  QString iniciais;
  // Skipping empty parts guarantees that each word has a first character to read. The split is at
  // blanks, not at the line break TextoBotao may have put in, so "FECHAMENTO\nDE CONTAS" counts as
  // two words and gives "FC".
  for (const QString& palavra : legenda.split(u' ', Qt::SkipEmptyParts)) {
    const QChar c = palavra.at(0);
    if (c.isLetterOrNumber()) iniciais += c;
    if (iniciais.size() == 2) break;
  }
  QPixmap px(64, 64);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(cor);
  p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(26);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, iniciais);
  return QIcon(px);
}

// The caption as the button shows it: without the mnemonic and the padding
// blanks, long ones on two lines.
QString TextoBotao(const QString& caption) {
  QString t = caption;
  t.remove(u'&');
  t = t.simplified();
  // The limit is measured after the clean-up: "  &MESA" becomes "MESA" and stays on one line.
  if (t.size() <= 12) return t;
  // Finds the blank nearest the middle; on a tie the earlier one stays. "MONITOR DE PREPARO" has
  // 18 characters and blanks at 7 and 10; 10 is closer to 9, so it breaks before "PREPARO". A long
  // caption without blanks leaves -1 here and is returned whole.
  int melhor = -1;
  for (int i = 0; i < t.size(); ++i)
    if (t.at(i) == u' ' && (melhor < 0 || std::abs(i - t.size() / 2) < std::abs(melhor - t.size() / 2)))
      melhor = i;
  if (melhor > 0) t[melhor] = u'\n';
  return t;
}

QToolButton* BotaoGrande(QWidget* pai) {
  auto* b = new QToolButton(pai);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(32, 32));
  b->setAutoRaise(true);
  b->setMinimumSize(72, 74);
  // Never narrower than its caption: a narrow window scrolls the page instead.
  b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  QFont f = b->font();
  f.setPointSizeF(f.pointSizeF() * 0.9);
  b->setFont(f);
  return b;
}

// A group already opened on the page being built, with the row that takes its further buttons. The
// layout belongs to the page, not to this struct.
struct TGrupoRibbon {
  QString Nome;
  QHBoxLayout* Botoes;
};

}  // namespace

// Builds the actions and their buttons in one pass over the table per tab, then hides the module
// buttons. The opening function of a command is looked up once here and kept in the connection, so
// a function wired with DefineAberturaComando after this call does not reach its button.
void TfrmMenu::CriaRibbon() {
  dxRibbon1 = new QTabWidget(this);
  dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
  dxRibbon1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  dxRibbon1->setDocumentMode(true);
  dxRibbon1->setStyleSheet(QStringLiteral(
      "QTabWidget#dxRibbon1 QTabBar::tab { padding: 5px 9px; font-weight: bold; color: #334; "
      "border: 1px solid transparent; border-bottom: none; margin-right: 2px; }"
      "QTabWidget#dxRibbon1 QTabBar::tab:selected { background: #f4f6fa; border-color: #b8c2d2; "
      "color: #1b3f7a; }"
      "QTabWidget#dxRibbon1 QTabBar::tab:hover:!selected { background: #e6ebf3; }"
      "QWidget#paginaRibbon { background: #f4f6fa; border-top: 1px solid #b8c2d2; "
      "border-bottom: 1px solid #b8c2d2; }"
      "QLabel[grupoRibbon=\"true\"] { color: #556; font-size: 8pt; }"
      "QFrame[separadorRibbon=\"true\"] { color: #c9d0dc; }"
      "QToolButton { padding: 2px 4px; }"
      "QToolButton:hover { background: #dbe6f6; border: 1px solid #9fb7dc; border-radius: 3px; }"
      "QToolButton:disabled { color: #9aa0a8; }"));

  const auto abas = AbasMenu();
  for (int a = 0; a < int(abas.size()); ++a) {
    const QString aba = QString::fromUtf8(abas[a]);
    auto* area = new QScrollArea(dxRibbon1);
    area->setObjectName(QStringLiteral("areaRibbon") + QString::number(a));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* pagina = new QWidget(area);
    pagina->setObjectName(QStringLiteral("paginaRibbon"));
    pagina->setAttribute(Qt::WA_StyledBackground);
    auto* linha = new QHBoxLayout(pagina);
    linha->setContentsMargins(4, 4, 4, 2);
    linha->setSpacing(4);
    std::vector<TGrupoRibbon> grupos;
    // The drop-down buttons of this tab. The list is new for each tab, so the same list name on
    // two tabs gives two buttons.
    std::vector<std::pair<QString, QMenu*>> listas;

    auto grupo = [&](const QString& nome) -> QHBoxLayout* {
      // Just the last group is compared, so the commands of one group must stand together in the
      // table. If another group comes between them, the name opens a second group with its own
      // separator and label.
      if (!grupos.empty() && grupos.back().Nome == nome) return grupos.back().Botoes;
      if (!grupos.empty()) {
        auto* sep = new QFrame(pagina);
        sep->setFrameShape(QFrame::VLine);
        sep->setProperty("separadorRibbon", true);
        linha->addWidget(sep);
      }
      auto* caixa = new QVBoxLayout;
      caixa->setSpacing(0);
      auto* botoes = new QHBoxLayout;
      botoes->setSpacing(1);
      caixa->addLayout(botoes, 1);
      auto* rotulo = new QLabel(nome, pagina);
      rotulo->setAlignment(Qt::AlignCenter);
      rotulo->setProperty("grupoRibbon", true);
      caixa->addWidget(rotulo);
      linha->addLayout(caixa);
      grupos.push_back({nome, botoes});
      return botoes;
    };

    for (const TComandoMenu& c : ComandosMenu()) {
      // Table order within the tab becomes button order. A command whose tab name is not in
      // AbasMenu gets no action at all, and Comando will not find it.
      if (aba != QString::fromUtf8(c.Aba)) continue;
      const QString caption = QString::fromUtf8(c.Caption);
      auto* acao = new QAction(caption, this);
      acao->setObjectName(QString::fromLatin1(c.Nome));
      acao->setIcon(IconeComando(TextoBotao(caption), CorAba(a)));
      if (const TAbreTela abre = AberturaComando(c)) {
        connect(acao, &QAction::triggered, this, Evento([this, abre] { abre(*this); }));
      } else {
        acao->setEnabled(false);
        acao->setProperty(kPropriedadeSemTela, true);
      }
      if (c.Oculto) acao->setVisible(false);
      // Entries of drop-down lists are recorded too, so Comando finds them like commands with a
      // button of their own.
      comandos_.push_back(acao);

      QHBoxLayout* botoes = grupo(QString::fromUtf8(c.Grupo));
      if (c.Lista) {
        const QString lista = QString::fromUtf8(c.Lista);
        QMenu* menu = nullptr;
        // The first entry of a list creates the drop-down button in its own group; later entries
        // of the tab join that menu, even when they name another group.
        for (auto& [n, m] : listas)
          if (n == lista) menu = m;
        if (!menu) {
          auto* b = BotaoGrande(pagina);
          b->setObjectName(NomeListaMenu(lista));
          b->setText(TextoBotao(lista));
          b->setIcon(IconeComando(TextoBotao(lista), CorAba(a)));
          b->setPopupMode(QToolButton::InstantPopup);
          // The button must be the menu's parent: the loop after the commands reaches it through
          // parentWidget() to set its enabled state.
          menu = new QMenu(b);
          menu->setObjectName(NomeListaMenu(lista) + QStringLiteral("Menu"));
          b->setMenu(menu);
          botoes->addWidget(b);
          listas.emplace_back(lista, menu);
        }
        menu->addAction(acao);
        // An entry of a list lives in the menu alone and gets no large button.
        continue;
      }
      // A tool button takes its text from the action's icon text, so the short two-line form goes
      // there while the action keeps the full caption.
      acao->setIconText(TextoBotao(caption));
      auto* b = BotaoGrande(pagina);
      b->setObjectName(QStringLiteral("tb") + acao->objectName());
      b->setDefaultAction(acao);
      // A tool button follows its action's state but not its visibility.
      b->setVisible(acao->isVisible());
      connect(acao, &QAction::visibleChanged, b, [b, acao] { b->setVisible(acao->isVisible()); });
      botoes->addWidget(b);
    }
    for (auto& [n, m] : listas) {
      // A drop-down button is disabled when none of its entries can be used. This is worked out
      // once, while building; enabling an entry later does not enable its button.
      bool algum = false;
      for (QAction* e : m->actions()) algum = algum || e->isEnabled();
      m->parentWidget()->setEnabled(algum);
    }
    linha->addStretch(1);
    area->setWidget(pagina);
    // The height is fixed once the page has its content, with room for the horizontal scroll bar,
    // so that the bar does not cover the group labels when the window is narrow.
    area->setFixedHeight(pagina->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
    dxRibbon1->addTab(area, aba);
  }

  // Must come after the tabs, because Comando searches the actions they created. Hiding the action
  // also hides its large button, through the visibleChanged connection. botoes_ gets the same
  // order as BotoesModulo, so equal indexes mean the same module.
  for (const TBotaoModulo& b : BotoesModulo()) {
    QAction* acao = Comando(QString::fromLatin1(b.Nome));
    acao->setVisible(false);  // until the settings say otherwise
    botoes_.push_back(acao);
  }
  // The ribbon takes the place of the menu bar, and the window becomes the owner of both widgets
  // set here.
  setMenuWidget(dxRibbon1);
  setCentralWidget(new QWidget(this));
}

// Gives nullptr for an unknown name, and the first action in table order if two share a name.
// Before CriaRibbon has run it finds nothing.
QAction* TfrmMenu::Comando(const QString& nome) const {
  for (QAction* a : comandos_)
    if (a->objectName() == nome) return a;
  return nullptr;
}
