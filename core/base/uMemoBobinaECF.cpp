#include "uMemoBobinaECF.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

TMemoBobinaECF::TMemoBobinaECF(QPlainTextEdit* Editor, TComponent* AOwner)
    : TVURuECFMemoBobina(AOwner), fTextoSimples(Editor) {}

TMemoBobinaECF::TMemoBobinaECF(QTextEdit* Editor, TComponent* AOwner)
    : TVURuECFMemoBobina(AOwner), fTextoRico(Editor) {}

// The component holding this sink hears of it while it is still one.
TMemoBobinaECF::~TMemoBobinaECF() { AvisarLiberacao(); }

void TMemoBobinaECF::AdicionaLinhas(const std::string& Linhas) {
  QString texto = QString::fromStdString(Linhas);
  // The mirror breaks lines as the printer's roll does (CR LF); the widgets
  // take LF.
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (fTextoSimples) fTextoSimples->appendPlainText(texto);
  if (fTextoRico) {
    // The HTML texts are pieces of one stream: each breaks its own lines
    // ("<br>", tables, rules), so it goes on where the last one ended rather
    // than in a paragraph of its own.
    QTextCursor fim(fTextoRico->document());
    fim.movePosition(QTextCursor::End);
    fim.insertHtml(texto);
    // A rule is drawn by the block that holds it: what comes next must start
    // a block of its own, or the rule would end up below it.
    if (fim.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
      fim.insertBlock(QTextBlockFormat(), QTextCharFormat());
    fTextoRico->verticalScrollBar()->setValue(fTextoRico->verticalScrollBar()->maximum());
  }
}
