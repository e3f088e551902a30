// The stock adjustment: the checks of "Inserir item", rows of several sectors
// saved in one transaction, an exit below zero, and the window's states.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardItemModel>

#include "BaseRegistros.h"
#include "uAjusteestoque.h"

namespace {

// Each case starts from a valid insertion and, in most of the failing ones, also spoils the field
// that the next check looks at. "no code" has quantity 0 too, and "no quantity" has -1 together
// with an empty kind. The message returned therefore shows which check came first; swapping two
// checks in VerificaItemAjuste would make a case fail.
TEST(RegrasAjuste, TheInsertChecksRunInOrder) {
  auto valida = [] {
    TInsercaoAjuste i;
    i.tipo = QStringLiteral("M");
    i.movimento = QStringLiteral("S");
    i.codigo = QStringLiteral("CE");
    i.id_item = 1;
    i.quantidade = 2;
    i.id_setor = 3;
    return i;
  };
  // Same kind and same item as the valid insertion, but sector 2 instead of 3. The refusal it
  // causes shows that an item counts as a duplicate by kind and code, whatever its sector.
  TLinhaAjuste outroSetor;
  outroSetor.tipo_material = QStringLiteral("M");
  outroSetor.id_codigo = 1;
  outroSetor.id_setor = 2;
  // Item 7 differs from the inserted item 1, so only the difference of kind, "C" against "M", can
  // cause the refusal.
  TLinhaAjuste ingrediente;
  ingrediente.tipo_material = QStringLiteral("C");
  ingrediente.id_codigo = 7;
  struct Caso {
    const char* nome;
    std::function<void(TInsercaoAjuste&)> muda;
    std::vector<TLinhaAjuste> lista;
    // A null message marks the case that must be accepted.
    const char* mensagem;
  } casos[] = {
      {"valid", [](auto&) {}, {}, nullptr},
      {"no code", [](auto& i) { i.codigo = " "; i.quantidade = 0; }, {},
       "PRODUTO NÃO PODE SER VAZIO,POR FAVOR INSIRA UM PRODUTO!"},
      {"no quantity", [](auto& i) { i.quantidade = -1; i.tipo.clear(); }, {}, "QUANTIDADE INVÁLIDA!"},
      {"no kind", [](auto& i) { i.tipo.clear(); i.movimento.clear(); }, {},
       "CAMPO PRODUTO OU INGREDIENTE NÃO PODE SER VAZIO"},
      {"no movement", [](auto& i) { i.movimento.clear(); }, {},
       "CAMPO TIPO DE MOVIMENTO NÃO PODE SER VAZIO, POR FAVIR INFORME SE O MOVIMENTO É ENTRADA OU SAIDA!"},
      {"the other kind in the list", [](auto&) {}, {ingrediente},
       "O TIPO DE PRODUTO QUE VOCÊ ESTA TENTANDO INSERIR, É DIFERENTE DOS PRODUTOS JÁ SELECIONADAS PARA "
       "TRANSFERÊNCIA\r\nSÓ É POSSÍVEL INSERIR UM TIPO DE MATERIAL POR TRANSFERÊNCIA!"},
      {"the same item for another sector", [](auto&) {}, {outroSetor},
       "ESSE PRODUTO JÁ FOI TRANSFERIDO, POR FAVOR INSIRA OUTRO PRODUTO!"},
  };
  for (const Caso& c : casos) {
    // A fresh insertion for each case, because muda changes it in place and one case must not
    // reach the next.
    TInsercaoAjuste i = valida();
    c.muda(i);
    const auto r = VerificaItemAjuste(i, c.lista);
    if (!c.mensagem) {
      EXPECT_FALSE(r) << c.nome;
      continue;
    }
    // Has to stop the test here: the next line dereferences r, which is empty when the insertion
    // was accepted.
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
  }
}

class Ajuste : public BaseRegistros {
 protected:
  // The base set-up goes first, since these rows refer to unit 1, category 1 and sector 2, which
  // are not inserted here. Item 1 starts with a balance of 3 in sector 2 and item 2 has no balance
  // at all, so the tests cover both changing a balance and creating one.
  void SetUp() override {
    BaseRegistros::SetUp();
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, mat_012,"
        " sit_001, utiliza_combo) values"
        " (1, 1, 'CERVEJA', 'CE', 1, 1, 2, 9, 4, 4, false),"
        " (2, 1, 'REFRI', 'RE', 1, 1, 2, 5, 2.5, 4, false),"
        " (3, 1, 'COMBO', 'CB', 1, 1, 2, 30, 10, 4, true),"
        " (4, 1, 'VELHO', 'VE', 1, 1, 2, 3, 1, 3, false);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (1, 2, 1, 3);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor, codigo_ref)"
        " values (7, 1, 'MALTE', 3, 1, 2, 'MT');");
  }
  static TLinhaAjuste LinhaAjt(int item, const char* tipo, const char* mov, int setor, double q) {
    TLinhaAjuste l;
    l.id_codigo = item;
    l.tipo_material = QString::fromLatin1(tipo);
    l.tipo_movimento = QString::fromLatin1(mov);
    l.id_setor = setor;
    l.quantidade = q;
    return l;
  }
};

TEST_F(Ajuste, RowsOfSeveralSectorsAreOneSaveAndAnExitMayLeaveANegativeBalance) {
  // An exit of 5 from item 1's balance of 3 leaves 3 - 5 = -2, and the entry of 2 for item 2
  // creates a balance in sector 3 where there was none.
  GravaAjuste(db, 1, 5, {LinhaAjt(1, "M", "S", 2, 5), LinhaAjt(2, "M", "E", 3, 2)}, QDate(2026, 12, 17));
  EXPECT_EQ(Linhas("select id_material, id_setor, quantidade from setor_estoque_material order by 1, 2"),
            "1/2/-2.0000;2/3/2.0000");
  // Entry and exit both keep their sector in id_setor. The destination stays null, which coalesce
  // turns into -1 because a null would not show up as a value in the joined text. The date is
  // stored at midnight.
  EXPECT_EQ(Linhas("select id_material, tipo_movimento, id_setor, coalesce(id_setor_destino, -1), id_usuario,"
                   " to_char(data, 'DD/MM/YYYY HH24:MI:SS'), valor_custo, valor_venda, observacao"
                   " from movimentoestoque order by id_movimentoestoque"),
            "1/S/2/-1/5/17/12/2026 00:00:00/0.00/0.00/;2/E/3/-1/5/17/12/2026 00:00:00/0.00/0.00/");
  // The adjustment moves no price.
  EXPECT_EQ(Linha("select mat_012 || '/' || mat_008 from materiais where mat_001 = 2 and emp_001 = 1"), "2.50/5.00");

  // A row for a sector that does not exist takes the rows before it back.
  EXPECT_THROW(GravaAjuste(db, 1, 5, {LinhaAjt(1, "M", "E", 2, 5), LinhaAjt(2, "M", "E", 99, 1)}, QDate(2026, 12, 18)),
               EDatabaseError);
  // The sum is still -2 + 2 = 0. Had the entry of 5 from the refused call stayed, it would be 5;
  // the movement count below checks the same for the history.
  EXPECT_EQ(Linha("select count(*) || '/' || sum(quantidade) from setor_estoque_material"), "2/0.0000");
  EXPECT_EQ(Linha("select count(*) from movimentoestoque"), "2");
}

TEST_F(Ajuste, TheWindowListsItemsAndSavesThem) {
  Autoriza("bia", "bia1");  // without the right: the dialog stays until cancelled
  // Replaces the handler at the back of the queue. The refused password leaves the dialog open, so
  // the handler has to cancel as well or the dialog would never return to the test.
  msgs.dialogos.back() = [](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText("bia");
    dlg.edSenha->setText("bia1");
    dlg.btConfirma->click();
    dlg.btCancela->click();
  };
  EXPECT_EQ(TfrmAjusteestoque::Cria(nullptr), nullptr);
  Autoriza("ana", "ana1");
  auto frm = TfrmAjusteestoque::Cria(nullptr);
  ASSERT_TRUE(frm);
  frm->show();
  EXPECT_TRUE(frm->acIncluir->isEnabled());
  EXPECT_FALSE(frm->acSalvar->isEnabled());
  EXPECT_FALSE(frm->edCodProduto->isEnabled());

  frm->acIncluir->trigger();
  EXPECT_FALSE(frm->acIncluir->isEnabled());
  EXPECT_TRUE(frm->acSalvar->isEnabled());
  // Counted beforehand so that the save of an empty list can be shown to add no message.
  const size_t mensagens = msgs.mensagens.size();
  frm->acSalvar->trigger();  // an empty list: nothing happens, nothing is said
  EXPECT_EQ(msgs.mensagens.size(), mensagens);
  EXPECT_TRUE(frm->acSalvar->isEnabled());

  // The sector is chosen by its code through findData, not by its position in the combo box.
  frm->cbsetororigem->setCurrentIndex(frm->cbsetororigem->findData(2));
  Sai(frm->edCodProduto, "CB");  // combos are not adjusted
  EXPECT_EQ(msgs.mensagens.back().texto,
            QString::fromUtf8("PRODUTO NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO QUE ESTEJA CADASTRADO!"));
  EXPECT_EQ(msgs.mensagens.back().titulo, "ALERTA");
  EXPECT_EQ(frm->edCodProduto->text(), "");
  Sai(frm->edCodProduto, "CE");
  EXPECT_EQ(frm->lblDescricao->text(), "CERVEJA");
  frm->rbSaida->setChecked(true);
  frm->edQuantidade->setValue(5);
  frm->btInserir->click();
  // The same product for another sector is refused.
  frm->cbsetororigem->setCurrentIndex(frm->cbsetororigem->findData(3));
  Sai(frm->edCodProduto, "CE");
  frm->edQuantidade->setValue(1);
  frm->btInserir->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8("ESSE PRODUTO JÁ FOI TRANSFERIDO, POR FAVOR INSIRA OUTRO PRODUTO!"));
  // A refused insertion clears the product code, so the next item starts from an empty field.
  EXPECT_EQ(frm->edCodProduto->text(), "");
  Sai(frm->edCodProduto, "RE");
  frm->rbEntrada->setChecked(true);
  frm->edQuantidade->setValue(2);
  frm->btInserir->click();
  // Two rows, CE and RE: the refused second CE was not added. The check must be fatal because the
  // next line reads row 1.
  ASSERT_EQ(frm->ajuste->size(), 2u);
  // Sector 3 is still selected from the refused attempt, so RE goes there and column 3 shows that
  // sector by name.
  EXPECT_EQ(frm->cdsAjuste->item(1, 3)->text(), "BAR");

  // Switching the kind keeps the rows; an ingredient is then refused.
  frm->rbIngredientes->click();
  // The blanks around the code are trimmed before the look-up, and the field shows the trimmed
  // code.
  Sai(frm->edCodProduto, " MT ");
  EXPECT_EQ(frm->edCodProduto->text(), "MT");
  frm->edQuantidade->setValue(1);
  frm->btInserir->click();
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith("O TIPO DE PRODUTO QUE VOCÊ ESTA TENTANDO INSERIR"));
  EXPECT_EQ(frm->ajuste->size(), 2u);

  frm->dtpData->setDate(QDate(2026, 12, 17));
  frm->acSalvar->trigger();
  EXPECT_EQ(msgs.mensagens.back().texto, "PRODUTO ATUALIZADO COM SUCESSO!");
  EXPECT_EQ(Linhas("select id_material, id_setor, quantidade from setor_estoque_material order by 1, 2"),
            "1/2/-2.0000;2/3/2.0000");
  // With distinct, the two movements collapse into one text only if they share date and user, so a
  // single value proves both carry the window's date and user 5.
  EXPECT_EQ(Linha("select string_agg(distinct to_char(data, 'DD/MM/YYYY HH24:MI') || ' ' || id_usuario, ',')"
                  " from movimentoestoque"),
            "17/12/2026 00:00 5");
  // A successful save drops the list, and the window returns to the state it opened in: only a new
  // adjustment can be started.
  EXPECT_FALSE(frm->ajuste);
  EXPECT_TRUE(frm->acIncluir->isEnabled());
  EXPECT_FALSE(frm->acSalvar->isEnabled());
  EXPECT_FALSE(frm->edCodProduto->isEnabled());
}

}  // namespace
