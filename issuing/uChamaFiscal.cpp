/*
 * Shows the modal window for picking a fiscal document, with TRegrasChamaFiscal deciding which
 * panels appear and which keys count. Clicks arrive through eventFilter and keys through
 * keyPressEvent; both end in Escolhe, which stores the choice, sets Tag to 1 and closes the
 * window. EscolheDocumentoFiscal runs the window and turns the stored choice into a document, and
 * InstalaEscolhaFiscal registers that function for the closings.
 */
#include "uChamaFiscal.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "Mensagens.h"

namespace {

// The picture of a choice: the document's name on a card of its colour.
QPixmap Figura(const QString& texto, const QColor& cor) {
  QPixmap p(TRegrasChamaFiscal::LarguraImagem, TRegrasChamaFiscal::AlturaImagem);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(cor.darker(150), 4));
  g.setBrush(cor);
  // The inset of 4 keeps the whole 4-pixel outline inside the picture: at a width of 257 the card
  // runs from 4 to 253 and its outline from 2 to 255.
  g.drawRoundedRect(QRectF(4, 4, p.width() - 8, p.height() - 8), 18, 18);
  QFont f = g.font();
  f.setBold(true);
  f.setPixelSize(40);
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(p.rect(), Qt::AlignCenter | Qt::TextWordWrap, texto);
  return p;
}

}  // namespace

// These window hints give a title bar without a close button.
TfrmChamaFiscal::TfrmChamaFiscal(QWidget* owner, const TConfigChamaFiscal& config)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), regras_(config) {
  setObjectName(QStringLiteral("frmChamaFiscal"));
  setWindowTitle(QStringLiteral("Menu fiscal"));
  setModal(true);
  Tag = 0;
  forma_selecionada.clear();

  pnImpressora = Painel("pnImpressora", QStringLiteral("IMPRESSORA (2)"), "imgNaoFiscal", imgNaoFiscal);
  pnSAT = Painel("pnSAT", QStringLiteral("SAT FISCAL (3)"), "imgSAT", imgSAT);
  pnNFCE = Painel("pnNFCE", QStringLiteral("NFC-e (4)"), "imgNFCe", imgNFCe);
  pnECF = Painel("pnECF", QStringLiteral("ECF (5)"), "imgECF", imgECF);
  pnMFE = Painel("pnMFE", QStringLiteral("MFE (6)"), "imgMFE", imgMFE);
  imgNaoFiscal->setPixmap(Figura(QStringLiteral("Não fiscal"), QColor(90, 90, 90)));
  imgSAT->setPixmap(Figura(QStringLiteral("SAT"), QColor(0, 110, 180)));
  imgNFCe->setPixmap(Figura(QStringLiteral("NFC-e"), QColor(0, 140, 70)));
  imgECF->setPixmap(Figura(QStringLiteral("ECF"), QColor(170, 90, 0)));
  imgMFE->setPixmap(Figura(QStringLiteral("MF-e"), QColor(120, 40, 140)));
  // The MF-e is chosen with its key only.
  imgMFE->setVisible(false);

  // Visibility must be settled before the layout loop below, which gives no place to hidden
  // panels.
  pnSAT->setVisible(regras_.MostraSAT());
  pnNFCE->setVisible(regras_.MostraNFCe());
  pnECF->setVisible(regras_.MostraECF());
  pnMFE->setVisible(regras_.MostraMFE());

  const QSize tamanho = regras_.Tamanho();
  setFixedSize(tamanho);
  // The shown panels flow in their order, left to right, then the next row.
  int x = 0, y = 0;
  for (QWidget* p : {pnImpressora, pnSAT, pnNFCE, pnECF, pnMFE}) {
    // isHidden tells what was asked for each panel; isVisible would be false for all of them while
    // the window itself is not shown yet.
    if (p->isHidden()) continue;
    // With three choices the window is 658 wide: the third panel would end at 638 + 319 = 957, so
    // it moves to x 0, y 305. The test on x keeps the first panel of a row from wrapping.
    if (x > 0 && x + TRegrasChamaFiscal::LarguraPainel > tamanho.width()) {
      x = 0;
      y += TRegrasChamaFiscal::AlturaPainel;
    }
    p->move(x, y);
    x += TRegrasChamaFiscal::LarguraPainel;
  }
  // Lets the window itself take the focus, so the digit keys reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
}

TfrmChamaFiscal::~TfrmChamaFiscal() = default;

// Builds one titled panel and hands its picture label back through img. Qt's parent chain owns all
// the widgets, so nothing here is deleted by hand.
QWidget* TfrmChamaFiscal::Painel(const char* nome, const QString& caption, const char* imagem, QLabel*& img) {
  auto* p = new QWidget(this);
  p->setObjectName(QString::fromLatin1(nome));
  p->setFixedSize(TRegrasChamaFiscal::LarguraPainel, TRegrasChamaFiscal::AlturaPainel);
  auto* l = new QVBoxLayout(p);
  auto* titulo = new QLabel(caption, p);
  titulo->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Titulo"));
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(16);
  titulo->setFont(f);
  titulo->setAlignment(Qt::AlignCenter);
  img = new QLabel(p);
  img->setObjectName(QString::fromLatin1(imagem));
  img->setFixedSize(TRegrasChamaFiscal::LarguraImagem, TRegrasChamaFiscal::AlturaImagem);
  img->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so the window watches its mouse events in eventFilter.
  img->installEventFilter(this);
  l->addWidget(titulo);
  l->addWidget(img, 0, Qt::AlignHCenter);
  l->addStretch();
  return p;
}

bool TfrmChamaFiscal::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    QString forma;
    if (obj == imgNaoFiscal) forma = QStringLiteral("IMP");
    else if (obj == imgSAT) forma = QStringLiteral("SAT");
    else if (obj == imgNFCe) forma = QStringLiteral("NFCE");
    else if (obj == imgECF) forma = QStringLiteral("ECF");
    else if (obj == imgMFE) forma = QStringLiteral("MFE");
    if (!forma.isEmpty()) {
      ExecutaEvento([&] { Escolhe(forma); });
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmChamaFiscal::keyPressEvent(QKeyEvent* e) {
  // The keypad's digits come with its modifier; the key code is the same.
  const int tecla = e->key();
  // A digit whose panel is hidden makes no choice and goes on to QDialog like any other key.
  if (tecla == Qt::Key_Escape || regras_.EscolhaDaTecla(tecla)) {
    ExecutaEvento([&] { FormKeyDown(tecla); });
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TfrmChamaFiscal::FormKeyDown(int tecla) {
  if (tecla == Qt::Key_Escape) {
    // Drops any earlier choice, so the caller reads Tag 0 and an empty text after Escape.
    Tag = 0;
    forma_selecionada.clear();
    reject();
    return;
  }
  if (const std::optional<QString> forma = regras_.EscolhaDaTecla(tecla)) Escolhe(*forma);
}

void TfrmChamaFiscal::Escolhe(const QString& forma) {
  forma_selecionada = forma;
  Tag = 1;
  accept();
}

std::optional<TDocumentoFiscal> EscolheDocumentoFiscal(QWidget* dono) {
  TfrmChamaFiscal f(dono);
  ExecutaModal(f);
  // Nothing chosen (nullopt) differs from the plain receipt, which is a choice and comes back as
  // TDocumentoFiscal::Nenhum.
  if (f.Tag != 1) return std::nullopt;
  return TRegrasChamaFiscal::DocumentoDaForma(f.forma_selecionada);
}

void InstalaEscolhaFiscal() { DefineEscolhaDocumentoFiscal(&EscolheDocumentoFiscal); }
