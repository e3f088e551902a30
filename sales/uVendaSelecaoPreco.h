#pragma once
// The price picker of a product: its cash ("A vista"), term ("A prazo") and
// wholesale ("Atacado") prices, each listed only when above 0.
#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;

class TfrmVendaSelecaoPreco : public QDialog {
  Q_OBJECT

 public:
  // Nothing (after "Produto não encontrado!") when the product has no price; with
  // exactly one price the picker comes back already confirmed (Tag 1).
  static std::unique_ptr<TfrmVendaSelecaoPreco> Cria(QWidget* sender, int id_material);

  QListWidget* qrTamanhoMaterial;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  double valor = 0;
  int Tag = 0;

  void btConfirmaClick();

 private:
  explicit TfrmVendaSelecaoPreco(QWidget* sender);
};
