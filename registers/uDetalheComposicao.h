#pragma once
// The edit window of an ingredient (an item of composition that products consume
// through their recipes): its cost, minimum stock, unit, yield, reference code,
// own stock sector and fraction, with its balance in the chosen sector. With the
// company's setting b_atualiza_custo_material_composicao on, saving the ingredient
// recomputes the recipe cost and the margin of every product that uses it, in the
// same transaction as the save.

#include <memory>

#include "uCadastroRegistro.h"

class QPushButton;

// The ingredient's balance in a sector (0 without a balance row).
double EstoqueComposicaoSetor(int id_composicao, const QVariant& id_setor);

class TfrmDetalheComposicao : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheComposicao(QWidget* Sender, int id_composicao);

  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QLineEdit* edValorCusto;
  QLineEdit* edEstoqueMinimo;
  QComboBox* cbUnidade;
  QLineEdit* edRendimento;
  QLineEdit* edCodigoRef;
  QComboBox* cbSetor;
  QLineEdit* edFracao;
  QLineEdit* edEstoque;
  QPushButton* btMovimentoEstoque;

  bool atualiza_custo = false;

  void FormShow();
  void btSalvarClick() override;
  void btMovimentoEstoqueClick();
  void dsCadastroStateChange();

 protected:
  void qrCadastroNewRecord() override;
  void qrCadastroAfterScroll() override;
  void showEvent(QShowEvent* e) override;

 private:
  void MostraEstoque();
  void LeAtualizaCusto();
};
