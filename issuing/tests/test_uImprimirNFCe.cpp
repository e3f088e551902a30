// Printing a sale's NFC-e from its file: exported to the PDF path asked (no
// file named after the key left behind), read from the folder the sale's
// contingency flags choose, the texts of a missing and an unreadable file,
// and a print on the station's queue.
#include <QDirIterator>

#include "NFCeEmitida.h"
#include "PdfTeste.h"
#include "VURuNFeDANFCeFortes.h"

using namespace vendanfce;

namespace {

class ImpressaoNFCe : public NFCeEmitida {
 protected:
  // Every file under the program's folder whose name holds the text.
  QStringList Nomeados(const QString& texto) const {
    QStringList r;
    for (QDirIterator it(QString::fromStdString(pasta), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString f = it.next();
      if (QFileInfo(f).fileName().contains(texto)) r << f;
    }
    return r;
  }
  bool Imprime(bool pdf, const QString& caminho) {
    GerarNFCe g = Gerador();
    const bool ok = g.Imprimir(10, 1, pdf, caminho);
    codigo = g.codigoRet;
    mensagem = g.mensagem;
    return ok;
  }
  int codigo = 0;
  QString mensagem;
};

TEST_F(ImpressaoNFCe, TheDANFEIsExportedToThePathAskedAndNoFileNamedAfterTheKeyIsLeft) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext, pdftoppm or zbarimg missing";
  EmiteAutorizada("135240000000301");
  imprimir = true;
  const QString pdf = QString::fromStdString(pasta) + QStringLiteral("tmp/cupom.pdf");
  for (int vez = 0; vez < 2; ++vez) {  // the second export replaces the first
    SCOPED_TRACE(vez);
    ASSERT_TRUE(Imprime(true, pdf)) << mensagem.toStdString();
    EXPECT_EQ(codigo, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList linhas = pdfteste::LinhasPDF(pdf.toStdString());
    EXPECT_TRUE(pdfteste::Contem(linhas, QStringLiteral("Protocolo de Autorização: 135240000000301")))
        << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(pdfteste::QRDoPDF(pdf.toStdString()).indexOf(QString::fromStdString(chave)), -1);
    EXPECT_TRUE(Nomeados(QString::fromStdString(chave) + QStringLiteral("-nfe.pdf")).isEmpty());
    QStringList pdfs;
    for (const QString& f : Nomeados(QStringLiteral(".pdf")))
      if (f.endsWith(QLatin1String(".pdf"))) pdfs << f;
    EXPECT_EQ(pdfs, QStringList{pdf}) << pdfs.join(QLatin1Char(' ')).toStdString();
  }
}

TEST_F(ImpressaoNFCe, TheFolderIsTheContingencyOneUntilTheNoteIsSent) {
  EmiteOffLine();
  imprimir = true;
  const QString pdf = QString::fromStdString(pasta) + QStringLiteral("tmp/cupom.pdf");
  // Issued off line and unsent: read from the contingency folder.
  ASSERT_TRUE(Imprime(true, pdf)) << mensagem.toStdString();
  // Marked sent: read from the sales' folder, where this note is not.
  tdb.Exec("update venda set nfce_contingencia_enviada = true where ven_001 = 10");
  EXPECT_FALSE(Imprime(true, pdf));
  EXPECT_EQ(codigo, -1);
  EXPECT_EQ(mensagem.toStdString(), "Arquivo XML não encontrado! Caminho: " + Venda().toStdString());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(Venda()).absolutePath()));
  ASSERT_TRUE(QFile::copy(Contingencia(), Venda()));
  EXPECT_TRUE(Imprime(true, pdf)) << mensagem.toStdString();
}

TEST_F(ImpressaoNFCe, AMissingAndAnUnreadableFileAreToldWithTheirPath) {
  EmiteAutorizada("135240000000302");
  imprimir = true;
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* texto;
  };
  const Caso casos[] = {
      {"ilegível",
       [this] {
         QFile f(Venda());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("isto nao e uma NFC-e");
       },
       "Erro ao abrir o arquivo XML! Caminho: "},
      {"ausente", [this] { ASSERT_TRUE(QFile::remove(Venda())); }, "Arquivo XML não encontrado! Caminho: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    EXPECT_FALSE(Imprime(false, QString()));
    EXPECT_EQ(codigo, -1);
    EXPECT_EQ(mensagem.toStdString(), c.texto + Venda().toStdString());
  }
}

class ImpressaoNFCeNaFila : public ImpressaoNFCe {
 protected:
  bool ComImpressora() const override { return true; }
};

TEST_F(ImpressaoNFCeNaFila, TheDANFEPrintsOnTheStationsQueue) {
  EmiteAutorizada("135240000000303");
  imprimir = true;
  // The receipt is shown before it prints; here it goes straight to the queue.
  aoPrepararNFCe = [](TNFCe& n) { n.DANFCe().MostraPreview = false; };
  ASSERT_TRUE(Imprime(false, QString())) << mensagem.toStdString();
  EXPECT_EQ(codigo, 1);
  EXPECT_EQ(Saida("Caixa", 4000).substr(0, 4), "%PDF");
}

}  // namespace
