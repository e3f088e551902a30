#pragma once
// The touch counter's dialogs for the next line: the weight typed by hand for a
// weighed product where the station has no scale (TfrmVendabalcaotouchbalanca),
// the note on an on-screen keyboard (TfrmObservacaoTouch) and the product's
// optionals by type (TfrmVendaComplementoTouch). Each is run modally; Tag is 1
// when confirmed and the caller reads its result before freeing it. Their rules
// live in uRegrasDialogosTouch.h.

#include <QDialog>
#include <QString>
#include <vector>

#include "uRegrasDialogosTouch.h"
#include "uTecladoTouch.h"  // EnviaTeclaTouch

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TTecladoTouch;

class TfrmVendabalcaotouchbalanca : public QDialog {
  Q_OBJECT

 public:
  TfrmVendabalcaotouchbalanca(QWidget* sender, int id_material);

  int Tag = 0;
  double quantidade = 0;  // the net weight
  double resultado = 0;   // the total to pay
  TPesoManual Peso;

  QLabel* lbProduto;
  QLineEdit* edPeso;
  QLineEdit* edValorKg;
  QLineEdit* edTara;
  QLineEdit* edTotal;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  // Leaving the weight field.
  void edPesoExit();
  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
};

class TfrmObservacaoTouch : public QDialog {
  Q_OBJECT

 public:
  TfrmObservacaoTouch(QWidget* sender, const QString& observacao_item);

  int Tag = 0;
  QPlainTextEdit* mmObservacao;
  TTecladoTouch* kbTeclado;
  QToolButton* btPontoVirgula;
  QToolButton* btLimpar;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  QString Observacao() const;
  // "LIMPAR": empties the focused text field.
  void btLimparClick();
  void btConfirmarClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

class TfrmVendaComplementoTouch : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColunas = 4;
  static constexpr int kLinhas = 5;

  // `dsOpcionaisVenda`: the caller's buffer, copied into the selection.
  TfrmVendaComplementoTouch(QWidget* sender, const std::vector<TOpcionalVenda>& dsOpcionaisVenda);

  int Tag = 0;
  int iProduto = 0;  // set by the caller before showing
  TSelecaoOpcionais cdsOpcionaisSelecionados;
  std::vector<TOpcionalVenda> Opcionais;  // of the product, as the filter shows them
  int OpcionalAtual = -1;

  QPushButton* btTipo[6];  // "Geral", "Massas", "Recheios", "Comple-mentos", "Molhos", "Coberturas"
  std::vector<QToolButton*> Tiles;
  QPushButton* btAnterior;
  QPushButton* btProximo;
  QPushButton* btAdicionar;
  QLabel* lbAdicionados;
  QTableWidget* grSelecionados;
  QLabel* lbTotal;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  // A type button (0 "Geral" ... 5).
  void Filtra(int tipo);
  void SelecionaTile(int indice);
  void btAdicionarClick();
  void RemoveSelecionado(int linha);
  void btConfirmarClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void MostraTiles();
  void MostraSelecao();
  std::vector<TOpcionalVenda> todos_;
  int primeiro_ = 0;  // the first tile's optional
};
