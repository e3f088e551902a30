#pragma once
// The product list: the company's products (mode 0) or combo products (mode 1)
// with their category, unit, stock and status, searched by name, code or
// category, and the entry to the product register, the price readjustment, the
// labels and the price-table export.
//
// The statement is kept as lines: the mode's condition, then one line for the
// search condition (`i_where`), which each search replaces, so conditions never
// pile up. The search text always travels as a parameter.

#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "ufrmModeloConsulta.h"

class QCheckBox;
class QIdentityProxyModel;
class TfrmDetalheProduto;

// The list statement's lines for a mode (0 ordinary products, 1 combos), company
// bound as :emp; the last line is the empty place of the search condition.
QStringList SQLConsultaProduto(int tela);
// The search condition line and its parameter: `campo` 0 "Descrição", 1 "Código",
// 2 "Categoria"; the trimmed text followed by "%", preceded by "%" when `parcial`.
QString CondicaoBuscaProduto(int campo, const QString& termo, bool parcial, QVariantMap& parametros);

// Whether the product register, opened now, makes a new product a combo: true
// while a product list is open in its combo mode.
bool ListaProdutosEmModoCombo();

// The product duplication window, wired by the unit that has it; without it the
// list's "Duplicar" stays disabled.
using TAbreDuplicacaoProduto = void (*)(QWidget* owner, int id_material);
void DefineJanelaDuplicacaoProduto(TAbreDuplicacaoProduto abre);

class TfrmConsProduto : public TfrmModeloConsulta {
  Q_OBJECT

 public:
  // `tela` 0 lists ordinary products, 1 combo products.
  TfrmConsProduto(QWidget* Sender, int tela);
  ~TfrmConsProduto() override;

  QCheckBox* ckTermoParcialBusca;
  QPushButton* btDuplicar;
  QPushButton* btReajustePreco;
  QPushButton* btEtiqueta;
  QPushButton* btExportarTxt;

  int tela = 0;
  int i_where = 0;

  // The mat_001 of the current row; 0 without rows.
  int ProdutoAtual() const;
  // Moves the grid to the product; false when it is not listed.
  bool LocalizaProduto(int id_material);

  void FormShow();
  void AbreConsulta();
  void btPesquisarClick();
  void btNovoClick();
  void btAbrirRegistroClick();
  void btDuplicarClick();
  void btReajustePrecoClick();
  void btEtiquetaClick();
  void btExportarTxtClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The register's controls that a combo's items decide, per mode.
  void PreparaCadastro(TfrmDetalheProduto& frm, bool novo) const;
  QIdentityProxyModel* linhas_;
  bool mostrado_ = false;
};
