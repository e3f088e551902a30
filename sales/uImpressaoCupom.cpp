/*
 * Prints the stored card receipts of a closing as a raw text job and shows them in a window that
 * closes by itself. Showing the window starts the work: FormShow finds the closing's number, loads
 * the receipts, sends them and sets `imprimiu`, which the timer waits for before it accepts the
 * dialog. The caller has to set quemChamou before showing it.
 */
#include "uImpressaoCupom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuSpooler.h"
#include "VURuUtilTexto.h"
#include "uConfiguracao.h"
#include "uControleMesaFechamento.h"
#include "uMenu.h"
#include "uPDVFechamento.h"

QString TextoCupomTEF(QSqlDatabase conexao, int id_empresa, int enc_001) {
  // Numbers below 1 stand for no closing, so the database is not asked.
  if (enc_001 <= 0) return {};
  TQuery q(conexao);
  AbreSQL(q, QStringLiteral("select comprovante from venda_tef where id_empresa = :emp and enc_001 = :enc"
                            " and comprovante is not null order by id_venda_tef"),
          {id_empresa, enc_001});
  QStringList textos;
  for (; !q.Eof(); q.Next()) textos << q.Fields(0).AsString();
  return textos.join(QLatin1Char('\n'));
}

bool ImprimeTextoTEF(const QString& impressora, const QStringList& linhas, QString& erro) {
  std::string texto;
  // Each line gets a carriage return and a line feed, since a raw job reaches the printer without
  // any layout by the system.
  for (const QString& l : linhas) texto += l.toStdString() + "\r\n";
  std::string motivo;
  const TVURuResultadoSpooler r = SpoolerAtual().ImprimirRaw(impressora.toStdString(), impressora.toStdString(),
                                                             TextoParaBytesAnsi(texto), motivo);
  if (r == TVURuResultadoSpooler::Impresso) return true;
  // A missing queue gets a message with its name; the other failures pass on the spooler's own
  // reason. `erro` is left untouched on success.
  erro = r == TVURuResultadoSpooler::ImpressoraNaoEncontrada
             ? QStringLiteral("Impressora \"%1\" não encontrada!").arg(impressora)
             : QString::fromStdString(motivo);
  return false;
}

void OfereceImpressaoTEF(QWidget* dono, bool documento_fiscal, bool cartao_aprovado) {
  if (documento_fiscal || !cartao_aprovado) return;
  if (!PerguntaSimNao(QStringLiteral("Deseja imprimir TEF?"))) return;
  TFImpressaoCupom f(dono);
  // Has to precede ExecutaModal: FormShow compares this text while the window is being shown, and
  // with another value it prints nothing and the timer never closes the window.
  f.quemChamou = QStringLiteral("transacaoCOmTef");
  ExecutaModal(f);
}

TFImpressaoCupom::TFImpressaoCupom(QWidget* sender) : QDialog(sender) {
  setObjectName(QStringLiteral("FImpressaoCupom"));
  setWindowTitle(QStringLiteral("Impressão TEF"));
  auto* l = new QVBoxLayout(this);
  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  l->addWidget(RichEdit1);
  // The button is there for the operator's eye; printing happens on showing.
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  l->addWidget(btImprimir);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, Evento([this] { Timer1Timer(); }));
}

void TFImpressaoCupom::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TFImpressaoCupom::FormShow() {
  Timer1->start();
  if (quemChamou != QLatin1String("transacaoCOmTef")) return;
  // The receipts of the closing window that is open: the counter closing first,
  // then the table closing.
  int enc = 0;
  // An existing counter closing wins even if its enc_001 is 0; the table closing is searched for
  // just when there is none.
  if (frmPDVFechamento) {
    enc = frmPDVFechamento->resultado.enc_001;
  } else {
    // The table closing is found by its class among the application's widgets, and the first match
    // ends the search. With no match `enc` stays 0 and no receipt text is loaded.
    for (QWidget* w : QApplication::allWidgets())
      if (auto* m = qobject_cast<TfrmControleMesaFechamento*>(w)) {
        enc = m->resultado.enc_001;
        break;
      }
  }
  RichEdit1->append(TextoCupomTEF(ConexaoPrincipal(), SessaoAtual.iEmp, enc));
  // Card receipts go to the cash-desk printer, whichever printer is the default.
  const QString impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  QString erro;
  // toPlainText parts the lines with a line feed, so the split gives bare lines to which
  // ImprimeTextoTEF adds its own endings.
  const bool ok = ImprimeTextoTEF(impressora, RichEdit1->toPlainText().split(QLatin1Char('\n')), erro);
  // Set after a failed job too, so that the window still closes; the failure is reported by the
  // message below.
  imprimiu = true;
  if (!ok) MostraErro(erro);
}

void TFImpressaoCupom::Timer1Timer() {
  // The timer repeats every second, so a tick that comes before the print attempt has ended is
  // skipped and a later one closes the window.
  if (!imprimiu) return;
  Timer1->stop();
  accept();
}

void TFImpressaoCupom::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}
