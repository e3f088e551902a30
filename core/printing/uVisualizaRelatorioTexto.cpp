/*
 * Turns tagged printer text into a plain preview and, on confirmation, sends the tagged text
 * itself to the printer. The constructor looks up the profile's column width, then fills the memo
 * with the stripped text, while the form keeps the tagged original for btConfirmaClick.
 * VisualizadorTextoPOS wraps the form in a callback that builds a new one for each call.
 */
#include "uVisualizaRelatorioTexto.h"

#include <QFileInfo>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "VURuPosPrinter.h"
#include "uConfiguracao.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"

int ColunasPerfilImpressora(const QString& impressora) {
  const QString arquivo = ArquivoPerfilImpressora(impressora.toUpper());
  if (!QFileInfo::exists(arquivo)) return 48;
  return ExigeColunasPerfil(LerConfigInteiro(QStringLiteral("COLUNAS"), arquivo, 0));
}

QString removeTagsVURU(const QString& texto, int colunas) {
  QString t = texto;
  // Both rule tags are expanded before the loop, which would otherwise drop them like the other
  // tags. A width of 4 turns linha_simples into four dashes; a negative width counts as 0 and
  // leaves nothing.
  t.replace(QLatin1String("</linha_simples>"), QString(std::max(colunas, 0), u'-'), Qt::CaseInsensitive);
  t.replace(QLatin1String("</linha_dupla>"), QString(std::max(colunas, 0), u'='), Qt::CaseInsensitive);
  QString r;
  r.reserve(t.size());
  for (int i = 0; i < t.size(); ++i) {
    if (t[i] != u'<') {
      r += t[i];
      continue;
    }
    const int fim = t.indexOf(u'>', i + 1);
    if (fim < 0) break;  // an unclosed tag takes the rest with it
    // Leaves i on the closing bracket, so the loop's ++i resumes at the character after it.
    i = fim;
  }
  return r;
}

TfrmVisualizaRelatorioTexto::TfrmVisualizaRelatorioTexto(QWidget* Sender, const QString& str_impressao_,
                                                         const QString& impressora_)
    : TfrmModelo(Sender) {
  setObjectName(QStringLiteral("frmVisualizaRelatorioTexto"));
  setWindowTitle(QStringLiteral("Visualização do relatório"));
  setMinimumWidth(450);
  setMaximumWidth(450);
  setMinimumHeight(450);
  setSizeGripEnabled(true);

  Memo1 = new QPlainTextEdit(pnPrincipal);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fonte(QStringLiteral("Lucida Console"));
  fonte.setStyleHint(QFont::Monospace);
  fonte.setFixedPitch(true);
  fonte.setPixelSize(13);
  Memo1->setFont(fonte);
  auto* layout = new QVBoxLayout(pnPrincipal);
  layout->addWidget(Memo1);

  btConfirma = AdicionaBotao(QStringLiteral("btConfirma"), QStringLiteral("Imprimir"));
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Sair"));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  impressora = impressora_.toUpper();
  str_impressao = str_impressao_;
  // Must come before the memo is filled: the member removeTagsVURU takes its rule width from
  // numero_colunas and would still see the default 48.
  numero_colunas = ColunasPerfilImpressora(impressora);
  Memo1->setPlainText(removeTagsVURU(str_impressao));
  Servicos = ServicosPrincipais();
}

void TfrmVisualizaRelatorioTexto::btConfirmaClick() {
  // The preview closes whether the text printed or not; a failure of the printer
  // itself still reaches the operator through the event wrapper.
  struct Fecha {
    QDialog* d;
    ~Fecha() { d->reject(); }
  } fecha{this};
  if (!Servicos || !Servicos->ConfiguraImpressoraPOS(impressora)) return;
  // The component converts the program's UTF-8 text to the profile's code page.
  Servicos->VURuPosPrinter1->Imprimir(str_impressao.toStdString(), false, true, true, 1);
}

void TfrmVisualizaRelatorioTexto::btCancelarClick() { reject(); }

// The callback keeps the bare dono pointer, so that window must outlive it. The form is on the
// stack and lasts until ExecutaModal returns.
std::function<void(const QString&, const QString&)> VisualizadorTextoPOS(QWidget* dono) {
  return [dono](const QString& texto, const QString& impressora) {
    TfrmVisualizaRelatorioTexto frm(dono, texto, impressora);
    ExecutaModal(frm);
  };
}
