// Product labels: the label rows (copies of each ticked product together), the
// layout files, the laid-out pages of a label grid, and the window printing
// through the preview into a PDF.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>

#include "BaseRegistros.h"
#include "CupsPrivado.h"
#include "RelatorioPreview.h"
#include "uEtiquetaProduto.h"

namespace {

TProdutoEtiqueta EtqProduto(int id, const char* codigo, const char* nome, double preco, bool marcado = true) {
  TProdutoEtiqueta p;
  p.mat_001 = id;
  p.mat_004 = QString::fromUtf8(codigo);
  p.mat_003 = QString::fromUtf8(nome);
  p.mat_008 = preco;
  p.emp_003 = QStringLiteral("LOJA");
  p.marcado = marcado;
  return p;
}

int Simbolos(const TPaginaRelatorio& p) {
  int n = 0;
  for (const TItemPagina& it : p.Itens) n += it.Tipo == TTipoItem::Modulos && !it.Modulos.empty();
  return n;
}

TEST(RegrasEtiqueta, EachTickedProductGivesItsCopiesTogether) {
  const std::vector<TProdutoEtiqueta> produtos{EtqProduto(7, "789", "AGUA", 2.5), EtqProduto(8, "X", "FORA", 1, false),
                                               EtqProduto(9, "CE", "CERVEJA", 1234.5), EtqProduto(10, "SU", "SUCO", 0)};
  int marcados = 0;
  const auto d = DadosEtiqueta(produtos, 2, marcados);
  EXPECT_EQ(marcados, 3);
  ASSERT_EQ(d->Linhas(), 6);
  QStringList linhas;
  for (int i = 0; i < d->Linhas(); ++i) {
    QStringList l;
    for (int c = 0; c < d->Colunas().size(); ++c) l << d->Valor(i, c).toString();
    linhas << l.join(u'|');
  }
  EXPECT_EQ(linhas, (QStringList{"789|AGUA|R$ 2,50|7|LOJA", "789|AGUA|R$ 2,50|7|LOJA", "CE|CERVEJA|R$ 1.234,50|9|LOJA",
                                 "CE|CERVEJA|R$ 1.234,50|9|LOJA", "SU|SUCO|R$ 0,00|10|LOJA", "SU|SUCO|R$ 0,00|10|LOJA"}));
  EXPECT_EQ(d->Colunas(), (QStringList{"Codigo", "Descricao", "Valor", "Cod_Interno", "Empresa"}));
  // Texts longer than their field are cut to it.
  const auto longo = DadosEtiqueta({EtqProduto(1, "C", QByteArray(70, 'N').constData(), 1)}, 1, marcados);
  EXPECT_EQ(longo->Valor(0, 1).toString().size(), 60);
}

class EtiquetaProduto : public BaseRegistros {
 protected:
  void SetUp() override {
    BaseRegistros::SetUp();
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, sit_001,"
        " utiliza_combo) values"
        " (1, 1, 'CERVEJA', '789123456789', 1, 1, 2, 9.9, 4, false),"
        " (2, 1, 'SUCO', 'SU', 1, 2, 2, 1234.5, 4, false),"
        " (3, 1, 'COMBO', 'CB', 1, 1, 2, 30, 4, true),"
        " (4, 1, 'VELHO', 'VE', 1, 1, 2, 3, 3, false),"
        " (1, 2, 'OUTRA', 'OU', 1, 1, 1, 1, 4, false);");
  }
  // A layout file in the labels folder.
  QString Modelo(const QString& nome, const QByteArray& texto) {
    const QString arquivo = QDir(PastaEtiquetas()).filePath(nome);
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
    return arquivo;
  }
};

TEST_F(EtiquetaProduto, ALayoutFileLaysTheLabelsOutInItsGrid) {
  // An A4-wide sheet of two labels across; the last place stays empty.
  const TModeloEtiqueta m = LeModeloEtiqueta(Modelo(
      "gondola.etq",
      "[Etiqueta]\nLarguraPapel=100\nAlturaPapel=60\nMargemEsquerda=2\nMargemSuperior=2\nMargemDireita=2\n"
      "MargemInferior=2\nColunas=2\nLargura=47\nAltura=28\nEspacoHorizontal=2\n"
      "[Elemento1]\nTipo=Texto\nTexto=[Descricao] - [Valor]\nX=0\nY=0\nLargura=47\nAltura=5\n"
      "[Elemento2]\nTipo=EAN13\nCampo=Codigo\nX=2\nY=8\nLargura=40\nAltura=15\n"));
  EXPECT_EQ(m.Colunas, 2);
  EXPECT_EQ(m.Elementos.size(), 2u);
  int marcados = 0;
  const auto d = DadosEtiqueta({EtqProduto(1, "789123456789", "CERVEJA", 9.9), EtqProduto(2, "SU", "SUCO", 3),
                                EtqProduto(3, "7891234567890", "AGUA", 2)},
                               1, marcados);
  const TRelatorio r = RelatorioEtiquetas(m, *d);
  const auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);  // two rows of 28 mm fit a 60 mm sheet
  EXPECT_EQ(paginas[0].Textos(), (QStringList{"CERVEJA - R$ 9,90", "SUCO - R$ 3,00", "AGUA - R$ 2,00", ""}));
  // The code that is no EAN-13 prints no symbol; 13 digits with a wrong check digit neither.
  EXPECT_EQ(Simbolos(paginas[0]), 1);
  double xAgua = -1;
  for (const TItemPagina& it : paginas[0].Itens)
    if (it.Texto.startsWith("AGUA")) xAgua = it.X;
  EXPECT_DOUBLE_EQ(xAgua, 2);  // the first place of the second row

  // Labels that do not fit the paper, and an unknown element, are refused with the reason.
  EXPECT_THROW(LeModeloEtiqueta(Modelo("largo.etq", "[Etiqueta]\nLarguraPapel=50\nColunas=2\nLargura=30\n")), Exception);
  EXPECT_THROW(LeModeloEtiqueta(Modelo("tipo.etq", "[Etiqueta]\n[Elemento1]\nTipo=Foto\nLargura=5\nAltura=5\n")),
               Exception);
  EXPECT_THROW(LeModeloEtiqueta(Modelo("campo.etq", "[Etiqueta]\n[Elemento1]\nTipo=Campo\nCampo=mat_003\nLargura=5\n"
                                                    "Altura=5\n")),
               Exception);
}

// Layouts found by fuzzing: a count of columns beyond an int and a NaN size are
// refused as layouts that describe no label, with the reader's own text.
TEST_F(EtiquetaProduto, ColumnsBeyondAnIntAndNaNSizesAreRefused) {
  for (const char* nome :
       {"colunas-1e10-min-23B.etq", "colunas-grande-fuzz-af17b9f6", "largura-nan-min-22B.etq", "largura-nan-elemento.etq"}) {
    SCOPED_TRACE(nome);
    QFile f(QStringLiteral(QUORVI_TEST_DATA_DIR "/round-3/") + QString::fromLatin1(nome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    try {
      LeModeloEtiqueta(Modelo(QStringLiteral("fuzz.etq"), f.readAll()));
      ADD_FAILURE() << "aceito";
    } catch (const Exception& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Formato de etiqueta inválido")) << e.what();
    }
  }
  EXPECT_THROW(LeModeloEtiqueta(Modelo("inf.etq", "[Etiqueta]\nLarguraPapel=inf\n")), Exception);
}

TEST_F(EtiquetaProduto, TheWindowPrintsCopiesOfEveryTickedProductThroughThePreview) {
  Modelo("rolo.etq", "[Etiqueta]\nLarguraPapel=60\nAlturaPapel=40\n");  // the built-in label, one per page
  Modelo("leia-me.txt", "não é um formato");
  TfrmEtiquetaProduto frm(nullptr);
  frm.show();
  EXPECT_EQ(frm.FileListBox1->count(), 1);
  frm.btImprimir->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Formato de Etiqueta não selecionado!"});
  frm.FileListBox1->setCurrentRow(0);
  EXPECT_TRUE(frm.NomedoFR3.endsWith("Relatorios/Etiquetas/rolo.etq"));
  frm.btImprimir->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Não existem Produtos para Imprimir Etiqueta!"));

  // Active products of the company, combos included; then VELHO's row is unticked
  // after listing the inactive ones too.
  frm.btPesquisar->click();
  EXPECT_EQ(frm.cdsMateriais->rowCount(), 3);
  frm.ckSomenteAtivos->setChecked(false);
  frm.btPesquisar->click();
  ASSERT_EQ(frm.cdsMateriais->rowCount(), 4);
  EXPECT_EQ(frm.cdsMateriais->item(3, 2)->text(), "VELHO");
  frm.cdsMateriais->item(3, 0)->setCheckState(Qt::Unchecked);
  frm.edCopias->setValue(2);

  const QString pdf = QDir(pasta.path()).filePath("etiquetas.pdf");
  int paginas = 0;
  QStringList textos;
  int simbolos = 0;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    paginas = p.Paginas();
    p.SalvaComoPDF(pdf);
    d.reject();
  });
  frm.btImprimir->click();
  EXPECT_EQ(paginas, 6);  // three products, two copies each
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5) == "%PDF-");
  // What the preview held: the same pages the report lays out.
  ASSERT_TRUE(frm.dbEtiqueta);
  EXPECT_EQ(frm.dbEtiqueta->Linhas(), 6);
  const auto paginasRelatorio = PreparaRelatorio(RelatorioEtiquetas(LeModeloEtiqueta(frm.NomedoFR3), *frm.dbEtiqueta));
  for (const TPaginaRelatorio& p : paginasRelatorio) {
    textos << p.Textos().join(u'|');
    simbolos += Simbolos(p);
  }
  EXPECT_EQ(textos, (QStringList{"CERVEJA|R$ 9,90", "CERVEJA|R$ 9,90", "COMBO|R$ 30,00", "COMBO|R$ 30,00",
                                 "SUCO|R$ 1.234,50", "SUCO|R$ 1.234,50"}));
  EXPECT_EQ(simbolos, 2);  // only CERVEJA's code is an EAN-13
  // The list is closed after printing.
  EXPECT_EQ(frm.cdsMateriais->rowCount(), 0);

  frm.rbPorCategoria->setChecked(true);
  frm.cbCategoria->setCurrentIndex(frm.cbCategoria->findData(2));
  frm.btPesquisar->click();
  ASSERT_EQ(frm.cdsMateriais->rowCount(), 1);
  frm.btDesmarcarTodos->click();
  frm.btImprimir->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Não foi selecionado nenhum produto!"));
  EXPECT_TRUE(msgs.dialogosExecutados.size() == 1);
}

// Without "Visualizar" the labels go straight to the default print queue.
class EtiquetaCups : public TCupsPrivado {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_etiqueta_cups"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
             "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
             "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_008) values"
             " (1, 1, 'CERVEJA', 'CE', 1, 1, 9.9);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_etiqueta_cups"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
    TCupsPrivado::TearDown();
  }
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(EtiquetaCups, WithoutThePreviewTheLabelsPrintOnTheDefaultQueue) {
  NovaFila("Etiquetas");
  ASSERT_EQ(Repetir({"lpadmin", "-d", "Etiquetas"}), 0);
  QFile modelo(QDir(PastaEtiquetas()).filePath("rolo.etq"));
  ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
  modelo.write("[Etiqueta]\n");
  modelo.close();
  TfrmEtiquetaProduto frm(nullptr);
  frm.show();
  frm.FileListBox1->setCurrentRow(0);
  frm.btPesquisar->click();
  frm.ckVisualizar->setChecked(false);
  frm.edCopias->setValue(3);
  frm.btImprimir->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8("Etiqueta(s) Impressa(s) com sucesso!")});
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  const std::string job = Saida("Etiquetas", 1000);
  ASSERT_EQ(job.substr(0, 5), "%PDF-");
}

}  // namespace
