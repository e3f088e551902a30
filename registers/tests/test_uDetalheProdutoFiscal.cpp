// The fiscal page of the product register: the CEST an NCM fills, the
// scale-relevance mark that follows the CEST with the manufacturer's CNPJ it
// requires, the three usual code sets, and the pick lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QValidator>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uDetalheProduto.h"
#include "uMenu.h"
#include "uRegrasFiscalProduto.h"

namespace {

// Drives the product window's fiscal page against a real test database and compares what the
// fields show with what the save writes to materiais. SetUp puts the database, main connection and
// session in place before a test builds its window, because the window reads them. Tests press
// btEditar, change fields as a user would, press btSalvar and read the row back through Linha.
// Messages land in msgs instead of stopping the run, so the refusals can be checked by their text.
class FiscalProduto : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_fiscal_produto"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    // The product starts with a null NCM and a CEST that belongs to another NCM, so a CEST filled
    // by typing an NCM is easy to tell from the stored one. Its cfop_devolucao and icms are there
    // for the preset test, which checks that they survive.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos) values (5, 'ANA', true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS');"
        "insert into ibpt (ncm, descricao) values ('22021000', 'REFRIGERANTES'), ('19059090', 'PAES');"
        // Two CEST rows of the soft-drink NCM, the second one of the Annex XXVII goods.
        "insert into cest (cest_codigo, ncm_codigo, cest_descricao, cest_anexoxxvii) values"
        " ('0300700', '22021000', 'REFRIGERANTE', false), ('0300600', '22021000', 'REFRIGERANTE LATA', true),"
        " ('1700100', '18063110', 'CHOCOLATE', true);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, ncm, cest,"
        " cfop_devolucao, icms, orm_codigo) values"
        " (1, 1, 'GUARANA', '1', 1, 1, 1, 5, null, '1700100', '1202', 18, null);");
  }
  // Both handles on the connection, the program's and db, are released before removeDatabase,
  // since Qt warns and leaves queries unusable when a connection is removed while still in use.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fiscal_produto"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  std::string Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s.toStdString();
  }
  // QLineEdit::setText emits neither textEdited nor editingFinished, so both are emitted by hand
  // to run the handlers that typing and leaving the field would run.
  static void Digita(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    emit ed->textEdited(texto);
    emit ed->editingFinished();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(FiscalProduto, AnNcmFillsItsCestOrIsRefused) {
  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  frm.btEditar->click();
  // The rows run in order on one window and each starts from what the last one left. The refused
  // NCM is emptied and keeps the stored CEST 1700100; the third row finds no CEST and so still
  // shows 0300600 from the second.
  const struct {
    const char* ncm;
    const char* aviso;  // nullptr: none
    const char* ncmDepois;
    const char* cestDepois;
  } casos[] = {
      {"99999999", "NCM não encontrado!", "", "1700100"},
      {"22021000", nullptr, "22021000", "0300600"},  // the lowest of its two codes
      {"19059090", "CEST para o NCM informado não encontrada(o)!", "19059090", "0300600"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ncm);
    msgs.mensagens.clear();
    Digita(frm.edNCM, QString::fromLatin1(c.ncm));
    if (c.aviso) {
      // An ASSERT, because the next lines index the first message; the list was cleared for this
      // row, so the count covers this NCM only.
      ASSERT_EQ(msgs.mensagens.size(), 1u);
      EXPECT_EQ(msgs.mensagens[0].texto.toStdString(), c.aviso);
      EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
    } else {
      EXPECT_TRUE(msgs.mensagens.empty());
    }
    EXPECT_EQ(frm.edNCM->text().toStdString(), c.ncmDepois);
    EXPECT_EQ(frm.edCEST->text().toStdString(), c.cestDepois);
  }
  // A missing CEST only warns: the new NCM is saved together with the CEST left from the row
  // before.
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select ncm || '/' || cest from materiais where mat_001 = 1"), "19059090/0300600");

  const TConsultaNcm r = ConsultaNcm(db, QStringLiteral("22021000"));
  EXPECT_TRUE(r.encontrado);
  EXPECT_EQ(r.cest.value_or(QString()), "0300600");
  // 19059090 is in ibpt but has no cest row, so the NCM counts as known while the optional CEST
  // stays empty.
  EXPECT_FALSE(ConsultaNcm(db, QStringLiteral("19059090")).cest);
}

TEST_F(FiscalProduto, TheScaleMarkFollowsTheCestAndNeedsTheManufacturersCnpj) {
  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  // isHidden tells whether the widget itself was hidden. isVisible would also be false merely
  // because the fiscal tab is not the current one.
  EXPECT_FALSE(frm.ckNaoRelevante->isHidden());  // chocolate is of Annex XXVII
  EXPECT_TRUE(frm.edCNPJFabricante->isHidden());
  frm.btEditar->click();
  frm.ckNaoRelevante->click();
  EXPECT_FALSE(frm.edCNPJFabricante->isHidden());
  EXPECT_FALSE(frm.lbCNPJFabricante->isHidden());
  // Leaves the fiscal page first, so that index 1 after the save proves the refusal brought the
  // user back to the field to fill.
  frm.pcProduto->setCurrentIndex(0);
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Informe o CNPJ Fabricante!");
  EXPECT_EQ(frm.pcProduto->currentIndex(), 1);
  // The refused save keeps the record in editing, which is why the CNPJ can be set and saved below
  // without another btEditar.
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Editando);
  // validate takes both arguments by non-const reference, so they need variables. Invalid, unlike
  // Intermediate, means the letter cannot even be typed.
  QString letra = QStringLiteral("12a");
  int pos = 3;
  EXPECT_EQ(frm.edCNPJFabricante->validator()->validate(letra, pos), QValidator::Invalid);
  frm.edCNPJFabricante->setText("11222333000181");
  frm.btSalvar->click();
  EXPECT_EQ(Linha("select nao_relevante || '/' || cnpj_fabricante from materiais where mat_001 = 1"),
            "true/11222333000181");

  // A CEST outside the annex takes the mark away, and the CNPJ goes with the save.
  frm.btEditar->click();
  Digita(frm.edCEST, QStringLiteral("0300700"));
  EXPECT_TRUE(frm.ckNaoRelevante->isHidden());
  EXPECT_FALSE(frm.ckNaoRelevante->isChecked());
  EXPECT_TRUE(frm.edCNPJFabricante->isHidden());
  frm.btSalvar->click();
  // coalesce is needed because || with a null gives null, and the whole text would be lost once
  // the CNPJ is cleared.
  EXPECT_EQ(Linha("select nao_relevante || '/' || coalesce(cnpj_fabricante, '-') from materiais where mat_001 = 1"),
            "false/-");
}

TEST_F(FiscalProduto, EachPresetSetsItsSixCodesAndNothingElse) {
  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  EXPECT_EQ(frm.cbOrigem->currentText(), "(Nenhum)");
  for (QPushButton* b : frm.btPresetFiscal) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(frm.btAtualizaImpostos->isEnabled());
  // Codes in the order of the select below: origin, consumer CFOP, consumer CST, CSO, then PIS and
  // COFINS for sales. The rows must stay in the order of kPresetsFiscais and of the buttons.
  const char* esperado[] = {"0/5102/40/400/49/49", "0/5102/0/102/49/49", "0/5405/60/500/49/49"};
  // The presets go one over another on the same product, so each must replace the codes saved by
  // the one before, such as CFOP 5102 by 5405 in the last round.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kPresetsFiscais[i].botao);
    frm.btEditar->click();
    frm.btPresetFiscal[i]->click();
    frm.btSalvar->click();
    ASSERT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
    // One null code would turn the whole concatenation null, so a match proves that all six were
    // written.
    EXPECT_EQ(Linha("select orm_codigo || '/' || cfop_consumidor || '/' || cst_consumidor || '/' || cso_codigo || "
                    "'/' || pis_codigo_saida || '/' || cof_codigo_saida from materiais where mat_001 = 1"),
              esperado[i]);
    // These values are still those of SetUp, with the null NCM shown as '-'; a preset that touched
    // one of them would fail here.
    EXPECT_EQ(Linha("select cfop_devolucao || '/' || icms || '/' || cest || '/' || coalesce(ncm, '-') from materiais "
                    "where mat_001 = 1"),
              "1202/18.0000/1700100/-");
  }
  // After the last save the boxes show the third preset. The blank in "60 " ends the code, so a
  // longer code starting with 60 would not pass.
  EXPECT_EQ(frm.cbCST->currentText().left(3), "60 ");
  EXPECT_EQ(frm.cbCFOP[0]->currentText().left(4), "5405");

  const auto itens = ItensListaFiscal(db, ListaFiscal::CstPis, 1);
  ASSERT_GT(itens.size(), 2);
  EXPECT_EQ(itens[0].first, "(Nenhum)");
  EXPECT_TRUE(itens[0].second.isNull());
  EXPECT_EQ(itens[1].second.toInt(), 1);
  // Company 9 has no codes of its own and gets just the "(Nenhum)" entry.
  EXPECT_TRUE(ItensListaFiscal(db, ListaFiscal::CstPis, 9).size() == 1);  // per company
}

}  // namespace
