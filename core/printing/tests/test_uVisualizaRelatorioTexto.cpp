// The text report preview: tags removed as the printer would lay the text out,
// the line width from the printer profile, and printing through the profile's
// printer on a loopback network printer.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "GravadorMensagens.h"
#include "ImpressoraTCP.h"
#include "VURuPosPrinter.h"
#include "uCaminhos.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uVisualizaRelatorioTexto.h"

// Rule tags become a row of dashes or equals signs as long as the line width, whatever the case of
// the tag's name; other tags vanish and line breaks stay. In "<<n>>x" the tag runs from the first
// "<" to the first ">", so "<<n>" goes and ">x" is left. A ">" outside a tag is ordinary text.
TEST(VisualizaRelatorioTexto, TagsAreRemovedAndRulesDrawnAcrossTheLineWidth) {
  struct Caso {
    const char* texto;
    int colunas;
    const char* previa;
  } casos[] = {
      {"<n>TOTAL</n> 10,00", 48, "TOTAL 10,00"},
      {"</ce><e>CAIXA</e>\r\n</ae>fim", 48, "CAIXA\r\nfim"},
      {"</linha_simples>\r\n</LINHA_DUPLA>", 5, "-----\r\n====="},
      {"a</linha_simples>b</linha_dupla>c", 0, "abc"},  // width 0: the rules vanish
      {"2 > 1 <n", 48, "2 > 1 "},                       // an unclosed tag takes the rest
      {"<<n>>x", 48, ">x"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(removeTagsVURU(c.texto, c.colunas), QString::fromUtf8(c.previa));
  }
}

// Profiles are files under the program folder, so each test gets an empty temporary one and starts
// with no profile at all.
class VisualizaTexto : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
  }
  void TearDown() override { quorvi::internal::DefinePastaPrograma({}); }

  QTemporaryDir pasta;
  GravadorMensagens msgs;
  const QString texto = QStringLiteral("<n>RESUMO</n>\r\n</linha_simples>\r\nDINHEIRO 12,50\r\n</corte_total>");
};

TEST_F(VisualizaTexto, TheLineWidthComesFromTheProfileFileOr48WithoutOne) {
  {
    // The name is given in lower case and must be stored in capitals, which is also how the
    // profile file is named below.
    TfrmVisualizaRelatorioTexto frm(nullptr, texto, "caixa");
    EXPECT_EQ(frm.windowTitle(), "Visualização do relatório");
    EXPECT_EQ(frm.minimumWidth(), 450);
    EXPECT_EQ(frm.maximumWidth(), 450);
    EXPECT_EQ(frm.minimumHeight(), 450);
    EXPECT_EQ(frm.impressora, "CAIXA");
    // The form keeps the tagged text untouched for printing; only the memo shows the stripped
    // version.
    EXPECT_EQ(frm.str_impressao, texto);
    EXPECT_EQ(frm.numero_colunas, 48);
    EXPECT_TRUE(frm.Memo1->isReadOnly());
    // The memo returns "\n" where the text had "\r\n". The cut tag leaves nothing behind, so the
    // text ends in the line break before it.
    EXPECT_EQ(frm.Memo1->toPlainText(), "RESUMO\n" + QString(48, u'-') + "\nDINHEIRO 12,50\n");
    EXPECT_EQ(frm.btConfirma->text(), "Imprimir");
    EXPECT_EQ(frm.btCancelar->text(), "Sair");
  }
  CriaArquivoPerfil(ArquivoPerfilImpressora("CAIXA"));  // a profile without "COLUNAS"
  // An existing file without the entry gives 0, not 48: the default applies only when there is no
  // file.
  EXPECT_EQ(TfrmVisualizaRelatorioTexto(nullptr, texto, "CAIXA").numero_colunas, 0);
  TPerfilImpressora p;
  p.Colunas = 42;
  GravaPerfilImpressora(p, ArquivoPerfilImpressora("CAIXA"));
  // The width is read when the form is built, so a new form is needed to see 42.
  TfrmVisualizaRelatorioTexto frm(nullptr, texto, "Caixa");
  EXPECT_EQ(frm.numero_colunas, 42);
  EXPECT_TRUE(frm.Memo1->toPlainText().contains(QString(42, u'-') + "\n"));
}

TEST_F(VisualizaTexto, ImprimirSendsTheTaggedTextToTheProfilesPrinterAndCloses) {
  // An invalid connection is enough, as this path needs no data.
  TServicosMenu servicos{QSqlDatabase()};
  ImpressoraTCP impressora;
  TPerfilImpressora p;
  p.Modelo = ppEscPosEpson;
  p.Porta = QString::fromStdString(impressora.Endereco());
  GravaPerfilImpressora(p, ArquivoPerfilImpressora("CAIXA"));

  TfrmVisualizaRelatorioTexto frm(nullptr, texto, "caixa");
  // Has to be set before the click, since printing goes through these services.
  frm.Servicos = &servicos;
  frm.show();
  frm.btConfirma->click();
  // The click is handled synchronously, so the form is already closed here.
  EXPECT_FALSE(frm.isVisible());
  const std::string bytes = impressora.Bytes();
  EXPECT_NE(bytes.find("RESUMO"), std::string::npos);
  EXPECT_NE(bytes.find("DINHEIRO 12,50"), std::string::npos);
  EXPECT_EQ(bytes.find("<n>"), std::string::npos);  // every tag decoded into commands
  EXPECT_EQ(bytes.find("</"), std::string::npos);
  EXPECT_TRUE(msgs.mensagens.empty());
}

// No profile is ever written for BAR, so configuration fails: one message, the printer left
// inactive, and the form closed all the same.
TEST_F(VisualizaTexto, APrinterThatCannotBeConfiguredPrintsNothingAndThePreviewCloses) {
  TServicosMenu servicos{QSqlDatabase()};
  TfrmVisualizaRelatorioTexto frm(nullptr, texto, "BAR");
  frm.Servicos = &servicos;
  frm.show();
  frm.btConfirma->click();
  EXPECT_FALSE(frm.isVisible());
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.endsWith("Configuração do modo ESC/POS da impressora BAR não encontrada!"));
  EXPECT_FALSE(servicos.VURuPosPrinter1->GetAtivo());

  // The cancel button closes the form even though Servicos was never set on it.
  TfrmVisualizaRelatorioTexto sair(nullptr, texto, "BAR");
  sair.show();
  sair.btCancelar->click();
  EXPECT_FALSE(sair.isVisible());
}
