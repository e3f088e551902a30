// The receipt mirror in the program's text widgets, offscreen: the plain form
// as lines of a plain-text box, the HTML form rendered in a rich-text one, a
// widget closed meanwhile, and the sink going away before the component.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

#include "VURuECF.h"
#include "uMemoBobinaECF.h"

namespace {

class ECFComEspelho : public TVURuECF {
 public:
  using TVURuECF::MemoEscreve;
};

TStringList FormaSimples(const TStringList& Padrao) {
  TStringList p = Padrao;
  p[p.IndexOf("HTML=1")] = "HTML=0";
  return p;
}

TEST(MemoBobinaECF, TextoSimplesEmLinhas) {
  ECFComEspelho ecf;
  ecf.SetMemoParams(FormaSimples(ecf.GetMemoParams()));
  ecf.MemoLeParams();
  QPlainTextEdit editor;
  TMemoBobinaECF bobina(&editor);
  ecf.SetMemoBobina(&bobina);
  ecf.MemoEscreve("<center>CUPOM FISCAL</center>\r\n<hr>");
  ecf.MemoEscreve("<table><tr><td>TOTAL</td><td>4,00</td></tr></table>");
  EXPECT_EQ(editor.toPlainText().toStdString(),
            "                  CUPOM FISCAL                  \n"
            "------------------------------------------------\n"
            "TOTAL                                       4,00");
}

TEST(MemoBobinaECF, HTMLMostradoComoTexto) {
  ECFComEspelho ecf;
  QTextEdit editor;
  TMemoBobinaECF bobina(&editor);
  ecf.SetMemoBobina(&bobina);
  ecf.MemoEscreve("<b>CUPOM</b>  FISCAL");
  ecf.MemoEscreve("SEGUNDO TEXTO");
  // The tags are rendered, not shown; the texts follow one another as the
  // printer's roll, each ending its line with its own break.
  EXPECT_EQ(editor.toPlainText().toStdString(), "CUPOM  FISCAL\nSEGUNDO TEXTO\n");
  EXPECT_NE(editor.toHtml().indexOf(QStringLiteral("font-weight:")), -1);

  // A rule stays between the texts it separates.
  ecf.MemoEscreve("<hr>");
  ecf.MemoEscreve("DEPOIS DA LINHA");
  const QTextBlock depois = editor.document()->findBlock(editor.toPlainText().indexOf(QStringLiteral("DEPOIS")));
  ASSERT_TRUE(depois.isValid());
  EXPECT_FALSE(depois.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
  EXPECT_TRUE(depois.previous().blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
}

TEST(MemoBobinaECF, WidgetFechadoNaoEhMaisEscrito) {
  ECFComEspelho ecf;
  auto editor = std::make_unique<QPlainTextEdit>();
  TMemoBobinaECF bobina(editor.get());
  ecf.SetMemoBobina(&bobina);
  editor.reset();
  EXPECT_NO_THROW(ecf.MemoEscreve("NADA"));
  EXPECT_EQ(ecf.GetMemoBobina(), &bobina);
}

TEST(MemoBobinaECF, BobinaDestruidaSaiDoComponente) {
  ECFComEspelho ecf;
  QPlainTextEdit editor;
  auto bobina = std::make_unique<TMemoBobinaECF>(&editor);
  ecf.SetMemoBobina(bobina.get());
  EXPECT_TRUE(ecf.MemoEmUso());
  bobina.reset();
  EXPECT_EQ(ecf.GetMemoBobina(), nullptr);
  EXPECT_FALSE(ecf.MemoEmUso());
}

}  // namespace
