#pragma once
// The size picker of a product sold by size: its sizes P, M, G, GG and E with
// the company's size names and the product's prices, the default size marked.
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

class TfrmVendaSelecaoTamanho : public QDialog {
  Q_OBJECT

 public:
  TfrmVendaSelecaoTamanho(QWidget* sender, int id_material);

  QListWidget* lsTamanhos;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  QString tamanho;  // the size confirmed
  int Tag = 0;      // 1 when a size was confirmed

  void btConfirmaClick();
};
