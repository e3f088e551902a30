#pragma once
// What the product windows that work on a filtered list of products share: the
// right of the product register, the category choice with "(TODAS)", the product
// picker and the look-up of a typed reference code.

#include <QString>

class QComboBox;
class QWidget;

// The current user's right b_acesso_produtos: without it "Acesso negado para o
// usuário ...!" and the silent abort.
void VerificaAcessoProdutos();

// "(TODAS)" (no category: a null value) and then the company's categories.
void PreencheCategoriasFiltro(QComboBox& combo, int empresa);

// The search-and-pick dialog (800 x 500) over the company's active products
// (without combos when `semCombos`): code, name, category, the stock of the
// product's own sector, unit and price. The picked mat_004, or "" when cancelled.
QString EscolheCodigoProduto(QWidget* owner, bool semCombos);

// The name of the company's product with that reference code (without combos when
// `semCombos`); a typed code that finds nothing warns "Produto não encontrada(o)!"
// and gives "".
QString DescricaoProdutoCodigo(const QString& codigo, bool semCombos);
