// The product list on a real database: each mode lists its own products, the
// search from the start or anywhere with one condition in force, inactive rows on
// red, and the product register opened from it in either mode.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

#include "BaseRegistros.h"
#include "uConsProduto.h"
#include "uConsultaSQL.h"
#include "uDetalheProduto.h"

namespace {

class ConsProduto : public BaseRegistros {
 protected:
  void SetUp() override {
    BaseRegistros::SetUp();
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, sit_001,"
        " utiliza_combo) values"
        " (1, 1, 'CERVEJA PILSEN', 'CP1', 1, 1, 2, 9, 4, false),"
        " (2, 1, 'CHOPP E CERVEJA', 'CH', 1, 1, 2, 12, 4, false),"
        " (3, 1, 'X D''ÁGUA', 'Q''1', 1, 2, 2, 5, 4, false),"
        " (4, 1, 'COMBO CERVEJA', 'CB', 1, 1, 2, 30, 4, true),"
        " (5, 1, 'CERVEJA VELHA', 'CV', 1, 1, 2, 8, 3, false),"
        " (1, 2, 'CERVEJA OUTRA', 'CO', 1, 1, 1, 7, 4, false);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values"
        " (1, 2, 1, 10), (1, 3, 1, 5);");
  }
  // The listed names, row by row.
  static QStringList Nomes(TfrmConsProduto& frm) {
    QStringList r;
    for (int i = 0; i < frm.qrConsulta->rowCount(); ++i) r << frm.qrConsulta->Valor(i, 3).toString();
    r.sort();
    return r;
  }
  static void Busca(TfrmConsProduto& frm, int campo, const QString& texto, bool parcial) {
    frm.cbCampoFiltro->setCurrentIndex(campo);
    frm.edBusca->setText(texto);
    frm.ckTermoParcialBusca->setChecked(parcial);
    frm.btPesquisar->click();
  }
};

TEST_F(ConsProduto, EachModeListsItsProductsAndASearchReplacesThePreviousOne) {
  TfrmConsProduto frm(nullptr, 0);
  frm.show();
  // One row per stock balance; the combo and the other company's product are not here.
  EXPECT_EQ(Nomes(frm), (QStringList{"CERVEJA PILSEN", "CERVEJA PILSEN", "CERVEJA VELHA", "CHOPP E CERVEJA", "X D'ÁGUA"}));
  EXPECT_FALSE(frm.cxGrid1->isColumnHidden(7));
  EXPECT_FALSE(frm.btDuplicar->isHidden());
  const qsizetype linhas = frm.qrConsulta->SQL.size();

  Busca(frm, 0, " cerveja ", false);
  EXPECT_EQ(Nomes(frm), (QStringList{"CERVEJA PILSEN", "CERVEJA PILSEN", "CERVEJA VELHA"}));
  Busca(frm, 0, "cerveja", true);
  EXPECT_EQ(Nomes(frm), (QStringList{"CERVEJA PILSEN", "CERVEJA PILSEN", "CERVEJA VELHA", "CHOPP E CERVEJA"}));
  // A quote is searched for as a character; the name condition is gone.
  Busca(frm, 1, "q'1", false);
  EXPECT_EQ(Nomes(frm), QStringList{"X D'ÁGUA"});
  Busca(frm, 2, "lanc", false);
  EXPECT_EQ(Nomes(frm), QStringList{"X D'ÁGUA"});
  EXPECT_EQ(frm.qrConsulta->SQL.size(), linhas);
  EXPECT_EQ(frm.cxGrid1->currentIndex().row(), 0);
  Busca(frm, 0, "", false);
  EXPECT_EQ(Nomes(frm).size(), 5);

  // The inactive product on red, the others as the grid draws them.
  const QAbstractItemModel* grade = frm.cxGrid1->model();
  for (int i = 0; i < grade->rowCount(); ++i) {
    const QVariant fundo = grade->index(i, 3).data(Qt::BackgroundRole);
    if (frm.qrConsulta->Valor(i, 3).toString() == "CERVEJA VELHA")
      EXPECT_EQ(fundo.value<QColor>(), QColor(255, 100, 100));
    else
      EXPECT_FALSE(fundo.isValid()) << i;
  }

  TfrmConsProduto combos(nullptr, 1);
  combos.show();
  EXPECT_EQ(Nomes(combos), QStringList{"COMBO CERVEJA"});
  EXPECT_TRUE(combos.cxGrid1->isColumnHidden(7));  // no stock column
  EXPECT_TRUE(combos.btDuplicar->isHidden());
}

TEST_F(ConsProduto, ANewProductSavedFromTheListBecomesItsCurrentRow) {
  TfrmConsProduto frm(nullptr, 0);
  frm.show();
  EXPECT_FALSE(ListaProdutosEmModoCombo());
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmDetalheProduto&>(d);
    EXPECT_FALSE(p.pcProduto->isTabVisible(7));  // an ordinary product has no combo page
    EXPECT_FALSE(p.ckUtilizaCombo->isChecked());
    p.edCodigo->setText("NOVO");
    p.edDescricao->setText("AGUA");
    p.cbCategoria->setCurrentIndex(0);
    p.cbUnidade->setCurrentIndex(0);
    p.cbSetorEstoque->setCurrentIndex(p.cbSetorEstoque->findData(2));
    p.edValorVenda->setText("3");
    emit p.edValorVenda->editingFinished();
    p.btSalvar->click();
  });
  frm.btNovo->click();
  EXPECT_EQ(Linha("select mat_001 || '/' || utiliza_combo from materiais where mat_004 = 'NOVO'"), "6/false");
  EXPECT_EQ(frm.ProdutoAtual(), 6);
  EXPECT_EQ(frm.qrConsulta->Valor(frm.cxGrid1->currentIndex().row(), 3).toString(), "AGUA");
}

TEST_F(ConsProduto, TheComboListMakesNewProductsCombosAndLocksWhatItsItemsDecide) {
  TfrmConsProduto frm(nullptr, 1);
  frm.show();
  EXPECT_TRUE(ListaProdutosEmModoCombo());
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmDetalheProduto&>(d);
    EXPECT_TRUE(p.ckUtilizaCombo->isChecked());
    EXPECT_TRUE(p.ckUtilizaCombo->isEnabled());  // a new one may still be made an ordinary product
    for (QLineEdit* ed : {p.edValorCusto, p.edValorVenda, p.edLucro, p.edValorPrazo, p.edValorAtacado})
      EXPECT_TRUE(ed->isReadOnly()) << ed->objectName().toStdString();
    EXPECT_TRUE(p.edEstoqueMinimo->isHidden());
    EXPECT_TRUE(p.btMovEstoque->isHidden());
    EXPECT_TRUE(p.pcProduto->isTabVisible(7));
    p.btCancelar->click();
  });
  frm.btNovo->click();
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmDetalheProduto&>(d);
    p.btEditar->click();
    EXPECT_FALSE(p.ckUtilizaCombo->isEnabled());
    EXPECT_TRUE(p.edValorVenda->isReadOnly());  // also while editing
    p.btCancelar->click();
  });
  frm.btAbrirRegistro->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);
}

TEST_F(ConsProduto, WithoutTheProductRightNovoAndAbrirOpenNothing) {
  SessaoAtual.iUsuario = 6;
  SessaoAtual.sUsuario = "BIA";
  TfrmConsProduto frm(nullptr, 0);
  frm.show();
  frm.cxGrid1->setCurrentIndex(frm.cxGrid1->model()->index(2, 3));
  frm.btNovo->click();
  frm.btAbrirRegistro->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Acesso negado para o usuário BIA!", "Acesso negado para o usuário BIA!"}));
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  EXPECT_EQ(frm.cxGrid1->currentIndex().row(), 2);  // the list stays as it was
}

}  // namespace
