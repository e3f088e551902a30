/*
 * Connects the fiscal-printer drivers to Qt: an adapter forwards their requests to the message
 * service, the main window and the event loop, and creates the wait form. ExecutarModal starts the
 * driver's procedure from a timer inside the modal loop, and the procedure calls Pintar to change
 * the text. The ways of closing the form first ask fPodeFechar, so the driver decides when a wait
 * may end.
 */
#include "uGanchosECF.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "Mensagens.h"

namespace {

// Looked up at each call, so nothing is kept about a window that may close. Null when no visible
// QMainWindow exists, and callers must handle that.
QWidget* JanelaPrincipal() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

class TGanchosECFQt : public TVURuECFJanelas {
 public:
  std::unique_ptr<TVURuECFFormAguarde> CriarFormAguarde(std::function<bool(int)> TeclaPressionada,
                                                         std::function<bool()> PodeFechar) override {
    // The caller owns the form. A null parent is accepted, and the form is then centred on the
    // screen.
    return std::make_unique<TfrmAguardeECF>(std::move(TeclaPressionada), std::move(PodeFechar), JanelaPrincipal());
  }
  bool PerguntarSimNao(const std::string& Mensagem) override {
    return PerguntaSimNao(QString::fromStdString(Mensagem));
  }
  void MostrarErro(const std::string& Mensagem) override { MostraErro(QString::fromStdString(Mensagem)); }
  void MostrarInformacao(const std::string& Mensagem) override {
    MostraInformacao(QString::fromStdString(Mensagem));
  }
  void TrazerParaFrente() override {
    if (QWidget* w = JanelaPrincipal()) {
      w->raise();
      w->activateWindow();
    }
  }
  bool TemJanelaPrincipal() const override { return JanelaPrincipal() != nullptr; }
  // Handles the pending events and returns, so other handlers of the program may run before the
  // driver continues.
  void ProcessarMensagens() override { QCoreApplication::processEvents(); }
};

}  // namespace

TfrmAguardeECF::TfrmAguardeECF(std::function<bool(int)> TeclaPressionada, std::function<bool()> PodeFechar,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      fTeclaPressionada(std::move(TeclaPressionada)),
      fPodeFechar(std::move(PodeFechar)) {
  setObjectName(QStringLiteral("frmAguardeECF"));
  setMinimumSize(0, 0);
  resize(0, 0);  // nothing shows until a text is painted
}

void TfrmAguardeECF::ExecutarModal(std::function<void()> Iniciar) {
  // The procedure starts from inside the modal wait; an error it lets out is
  // kept and raised once the wait is over, never inside the event loop.
  std::exception_ptr erro;
  // Queued before exec(), which blocks; it fires once that loop runs. Capturing locals by
  // reference works because this frame stays alive until exec() returns.
  QTimer::singleShot(3, this, [this, &Iniciar, &erro] {
    try {
      Iniciar();
    } catch (...) {
      // Exceptions must not cross Qt's event loop, so the error is stored with its type intact.
      // The form closes here if fPodeFechar allows it; after a normal return, closing is left to
      // Fechar.
      erro = std::current_exception();
      if (!fPodeFechar || fPodeFechar()) done(QDialog::Rejected);
    }
  });
  setModal(true);
  exec();
  if (erro) std::rethrow_exception(erro);
}

void TfrmAguardeECF::Mostrar() {
  show();
  Centralizar();
}

void TfrmAguardeECF::Fechar() {
  // An empty callback counts as permission.
  if (fPodeFechar && !fPodeFechar()) return;
  done(QDialog::Accepted);
}

void TfrmAguardeECF::Pintar(const std::string& Texto) {
  fTexto = QString::fromStdString(Texto);
  // The text is measured and drawn as a single line, so a line break has to become a space.
  fTexto.replace(QLatin1Char('\n'), QLatin1Char(' '));
  raise();
  activateWindow();
  const QSize t = fontMetrics().size(Qt::TextSingleLine, fTexto);
  const QSize desejado(t.width() + 20, t.height() + 10);
  // A difference of up to 4 pixels is tolerated, so small text changes do not make the form resize
  // and jump. The margins of 20 and 10 match the (10, 5) offset in paintEvent.
  if (std::abs(desejado.width() - width()) > 4 || std::abs(desejado.height() - height()) > 4) {
    resize(desejado);
    Centralizar();
  }
  update();
}

// The form is shrunk, not hidden; the next Pintar sees the size difference and grows it again.
void TfrmAguardeECF::Encolher() { resize(0, 0); }

void TfrmAguardeECF::Aparencia(const TVURuECFCor& Cor, const TVURuECFFonte& Fonte) {
  QPalette p = palette();
  // Highlight itself is never overwritten, so a later call with the system colour can still return
  // to it.
  p.setColor(QPalette::Window, Cor.Sistema ? p.color(QPalette::Highlight) : QColor(Cor.R, Cor.G, Cor.B));
  p.setColor(QPalette::WindowText, Fonte.Cor.Sistema ? p.color(QPalette::HighlightedText)
                                                     : QColor(Fonte.Cor.R, Fonte.Cor.G, Fonte.Cor.B));
  setPalette(p);
  QFont f = font();
  // An empty name or a size of zero keeps the current font's value, while bold and italic are
  // always replaced. The form is not resized here; the next Pintar measures with the new font.
  if (!Fonte.Nome.empty()) f.setFamily(QString::fromStdString(Fonte.Nome));
  if (Fonte.Tamanho > 0) f.setPointSize(Fonte.Tamanho);
  f.setBold(Fonte.Negrito);
  f.setItalic(Fonte.Italico);
  setFont(f);
}

void TfrmAguardeECF::Centralizar() {
  const QWidget* base = parentWidget();
  const QRect area = base ? base->frameGeometry()
                          : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                              : QRect());
  // Half the form is subtracted from the middle of the area: for a centre of (500, 400) and a 140
  // by 26 form, it moves to (431, 388). With neither parent nor screen it stays put.
  if (area.isValid()) move(area.center() - rect().center());
}

void TfrmAguardeECF::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.setPen(palette().windowText().color());
  // One pixel less on each side, because drawRect puts its right and bottom lines just outside the
  // rectangle it is given.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // drawText takes the baseline, not the top, hence the ascent.
  p.drawText(QPoint(10, 5 + fontMetrics().ascent()), fTexto);
}

void TfrmAguardeECF::keyPressEvent(QKeyEvent* e) {
  // Keys go to the driver first: only the wait's closing key passes on.
  const QString t = e->text().toUpper();
  // A key with one character is passed as its upper-case code, Enter without text as 13, and
  // others as their Qt key code.
  const int tecla = t.size() == 1 ? t.at(0).unicode() : (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ? 13 : e->key());
  if (fTeclaPressionada && fTeclaPressionada(tecla)) {
    e->accept();
    return;
  }
  e->ignore();
}

void TfrmAguardeECF::closeEvent(QCloseEvent* e) {
  if (fPodeFechar && !fPodeFechar()) {
    e->ignore();
    return;
  }
  // QDialog's handler calls reject(), which asks fPodeFechar again, so the callback must tolerate
  // repeated questions.
  QDialog::closeEvent(e);
}

void TfrmAguardeECF::reject() {
  if (fPodeFechar && !fPodeFechar()) return;  // Esc does not end a wait
  QDialog::reject();
}

void InstalaGanchosECF() {
  // Static because its address is handed over for later use; repeated calls install the same
  // object.
  static TGanchosECFQt ganchos;
  DefinirJanelasECF(&ganchos);
}
