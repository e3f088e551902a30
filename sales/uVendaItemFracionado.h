#pragma once
// The fractional item composer (TfrmVendaItemFracionado, "Inserir Item
// Fracionado"): the user types or searches the codes of two to four products,
// the dialog charges them by the caller's rules (TRegrasItemFracionado) and hands
// the parts back in `Regras.cdsItens`; InsereLinhasFracionadas then writes them
// as the sale's lines of one composition.
//
//   TfrmVendaItemFracionado dlg(this, alteraPreco, maiorValor, false, "B");
//   ExecutaModal(dlg);
//   if (dlg.Tag == 1) InsereLinhasFracionadas(ConexaoPrincipal(), emp, venda, dlg.Regras.cdsItens, false);
//
// The price rules (happy hour, price table) need the kind of sale: the caller
// gives it, or, when it gives none, it is found among the open windows
// (TipoVendaJanelasAbertas).

#include <QDialog>
#include <optional>

class QSqlDatabase;

#include "uRegrasItemFracionado.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The product of a typed code, as the composer loaded it (size and price rules
// already applied to `valor_unit`).
struct TProdutoFracionado {
  int id_material = 0;
  QString descricao;
  QString descricao_p, descricao_m, descricao_g, descricao_gg, descricao_extra;
  QString tamanho_padrao;
  bool b_venda_tamanho = false;
  double valor_tam_p = 0, valor_tam_m = 0, valor_tam_g = 0, valor_tam_gg = 0, valor_tam_extra = 0;
  QString uni_003;
  double valor_unit = 0;
  QString cod_ref;
  int cod_impressora = 0;
  int id_categoria = 0;
};

// The kind of sale of the open windows: the current sale's type of the table and
// tab map ("frmControleMesa", its property "tipo_venda"), else "D" while the
// delivery order editor ("frmControleDeliveryDetalheVenda") is open, else "B"
// while the counter screen ("frmVendaBalcao") is open; empty when none is.
QString TipoVendaJanelasAbertas();

class TfrmVendaItemFracionado : public QDialog {
  Q_OBJECT

 public:
  // `tipo_venda` empty: found among the open windows.
  TfrmVendaItemFracionado(QWidget* Sender, bool habilita_valor_unitario, bool b_item_maior_valor,
                          bool b_70pc_categoria_diferente, const QString& tipo_venda = {});

  int Tag = 0;  // 1 confirmed (two parts or more), 0 cancelled
  TRegrasItemFracionado Regras;
  std::optional<TProdutoFracionado> qrBuscaItem;  // the loaded product; empty: no lookup open

  QLineEdit* edCodigo;
  QPushButton* btBuscaProduto;
  QLineEdit* edValorUnitario;
  QTableWidget* grItens;
  QPushButton* btInserirItem;
  QLabel* lbObservacao;
  QLineEdit* edObservacao;
  QLabel* lbValorItem;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  QString TipoVenda() const { return tipo_venda_; }

  void edCodigoExit();
  void btBuscaProdutoClick();
  void btInserirItemClick();
  void btExcluirItemClick(int linha);
  void edObservacaoExit();
  void btConfirmarClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void FechaBusca();
  void AtualizaTela();
  void FocaValor();

  bool habilita_valor_unitario_;
  bool bUtilizaSelecaoPrecos;
  QString tipo_venda_;
  int linha_observacao_ = -1;  // the part whose note the note field edits
  QString codigo_lido_;        // the code of the loaded product, so leaving twice loads once
};

// Writes the parts as lines of the sale, in one transaction under the sale's row
// lock: line numbers follow the sale's highest, one composition number (the
// sale's largest plus one) for all of them, quantity, unit price, share as the
// line total (to the cent), size, note (200 characters), production place and,
// with `copia_70pc`, the 70 % flag. Returns the composition number.
int InsereLinhasFracionadas(QSqlDatabase conexao, int id_empresa, int id_venda,
                            const std::vector<TParteFracionada>& partes, bool copia_70pc);
