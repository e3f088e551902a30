// The price-checker files: golden bytes of both formats in Windows-1252, only the
// company's active products, whole cents, and the window's messages.
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "BaseRegistros.h"
#include "uExpotarTxt.h"

namespace {

// The first format joins code, name and price in cents, padded with zeros to twelve digits, with
// no separators, so 2.5 becomes 250 and then 000000000250. The second puts a bar after each field
// and writes the price with a decimal comma. Twelve digits is a minimum width, not a limit: the
// third row has fourteen digits of cents and keeps them all.
TEST(RegrasExpotarTxt, GoldenLinesOfBothFormats) {
  struct Caso {
    const char* codigo;
    const char* nome;
    double preco;
    const char* sweda;
    const char* gertec;
  } casos[] = {
      {"789", "AGUA", 2.5, "789AGUA000000000250\r\n", "789|AGUA|2,50|\r\n"},
      {"1", "SEM PRECO", 0, "1SEM PRECO000000000000\r\n", "1|SEM PRECO|0,00|\r\n"},
      {"9", "CARO", 123456789012.34, "9CARO12345678901234\r\n", "9|CARO|123456789012,34|\r\n"},
      {"29", "BALA", 0.29, "29BALA000000000029\r\n", "29|BALA|0,29|\r\n"},  // 28.999... cents is 29
      {" A ", " B ", 1234.5, " A  B 000000123450\r\n", " A | B |1234,50|\r\n"},  // as stored, no thousands dot
  };
  for (const Caso& c : casos) {
    // Both checks below run for every row, so the product name in the trace tells which row
    // failed.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(LinhaBuscaPreco(TFormatoBuscaPreco::Sweda, c.codigo, c.nome, c.preco), c.sweda);
    EXPECT_EQ(LinhaBuscaPreco(TFormatoBuscaPreco::Gertec, c.codigo, c.nome, c.preco), c.gertec);
  }
  EXPECT_EQ(ArquivoBuscaPreco(TFormatoBuscaPreco::Sweda), "pricetab_sweda.txt");
  EXPECT_EQ(ArquivoBuscaPreco(TFormatoBuscaPreco::Gertec), "pricetab_gertec.txt");
}

// Company 1 has two products that reach the file, one without a name and one with another status.
// Company 2 reuses the id and the code of ÁGUA, so an export that ignored the company would show
// up as an extra or wrong line.
class ExpotarTxt : public BaseRegistros {
 protected:
  void SetUp() override {
    // The base set-up has to run first: the rows below point to a unit, a category and sectors
    // that this fixture does not insert itself.
    BaseRegistros::SetUp();
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, sit_001,"
        " utiliza_combo) values"
        " (1, 1, 'ÁGUA', '789', 1, 1, 2, 2.5, 4, false),"
        " (2, 1, 'CAFÉ €', 'C1', 1, 1, 2, 4, 4, true),"
        " (3, 1, '', 'VZ', 1, 1, 2, 1, 4, false),"
        " (4, 1, 'BOLO', 'B1', 1, 1, 2, 7, 3, false),"
        " (1, 2, 'AGUA OUTRA', '789', 1, 1, 1, 9, 4, false);");
    destino = QDir(pasta.path()).filePath("destino");
    QDir().mkpath(destino);
  }
  // A file that cannot be opened comes back as a fixed text, so a comparison can tell an absent
  // file from an empty one.
  QByteArray Arquivo(const QString& nome) {
    QFile f(QDir(destino).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
  }
  QString destino;
};

TEST_F(ExpotarTxt, TheFilesHoldTheCompanysActiveProductsInWindows1252) {
  QStringList progresso;
  // The result is 3 although two lines are written, because the product without a name is counted
  // in it as well as in the progress.
  EXPECT_EQ(ExportaBuscaPreco(db, 1, TFormatoBuscaPreco::Sweda, destino,
                              [&](int linha, int total, const QString& nome) {
                                progresso << QStringLiteral("%1/%2 %3").arg(linha).arg(total).arg(nome);
                              }),
            3);
  // The nameless product is not written but still counts in the progress.
  EXPECT_EQ(progresso, (QStringList{"1/3 ", "2/3 CAFÉ €", "3/3 ÁGUA"}));
  // In Windows-1252 É, € and Á are the single bytes C9, 80 and C1. The literal is split after \x80
  // because a hex escape takes in every hex digit that follows, and the zeros of the price would
  // become part of it.
  EXPECT_EQ(Arquivo("pricetab_sweda.txt"), QByteArray("C1CAF\xC9 \x80" "000000000400\r\n"
                                                      "789\xC1GUA000000000250\r\n"));
  ExportaBuscaPreco(db, 1, TFormatoBuscaPreco::Gertec, destino);
  EXPECT_EQ(Arquivo("pricetab_gertec.txt"), QByteArray("C1|CAF\xC9 \x80|4,00|\r\n789|\xC1GUA|2,50|\r\n"));

  // A second export replaces the file.
  tdb.Exec("update materiais set sit_001 = 3 where mat_001 = 2 and emp_001 = 1");
  // With CAFÉ out of the selection the new content is shorter than the old one, so leftover bytes
  // of the first export would break the comparison.
  ExportaBuscaPreco(db, 1, TFormatoBuscaPreco::Gertec, destino);
  EXPECT_EQ(Arquivo("pricetab_gertec.txt"), QByteArray("789|\xC1GUA|2,50|\r\n"));
  // Nothing to export writes nothing.
  EXPECT_EQ(ExportaBuscaPreco(db, 3, TFormatoBuscaPreco::Sweda, destino + "/nova"), 0);
  EXPECT_FALSE(QFile::exists(destino + "/nova/pricetab_sweda.txt"));
}

TEST_F(ExpotarTxt, TheWindowAsksForTheFolderAndOffersAnotherExport) {
  TfrmExpotarTxt frm(nullptr);
  frm.show();
  frm.AdvGlowButton1->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8("Favor informal local onde será salvo o arquivo"));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Nenhum);

  frm.edestino->setText(destino);
  // The answer is queued before the click because the window asks its question while the click is
  // being handled. True keeps the window open; the false queued further down closes it.
  msgs.respostas.push_back(true);
  frm.AdvGlowButton2->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "Gostaria de Salvar Outro TXT");
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Aviso);
  EXPECT_TRUE(frm.isVisible());
  EXPECT_EQ(frm.findChild<QWidget*>("gbProcesso")->property("title").toString(), "Produtos Exportados com Sucesso!");
  EXPECT_TRUE(Arquivo("pricetab_gertec.txt").startsWith("C1|"));

  // The company is changed while the window is already open, so this also shows that the export
  // reads the session at the click and not when the window is built.
  SessaoAtual.iEmp = 3;  // a company without products
  msgs.respostas.push_back(false);
  frm.AdvGlowButton1->click();
  // The question about another file is still asked after an export that found nothing, so the
  // notice is the last message but one.
  EXPECT_EQ(msgs.Textos()[msgs.Textos().size() - 2], QString::fromUtf8("Não foi encontrado nenhum registro!"));
  EXPECT_FALSE(frm.isVisible());
  EXPECT_EQ(Arquivo("pricetab_sweda.txt"), "(sem arquivo)");
  EXPECT_EQ(frm.PreencheEsquerda("123", 5, u'0'), "00123");
  // A text longer than the width is returned whole, not cut.
  EXPECT_EQ(frm.PreencheEsquerda("123456", 5, u'0'), "123456");
}

}  // namespace
