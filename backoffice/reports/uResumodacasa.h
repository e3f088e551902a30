#pragma once
// "RESUMO DA CASA": the owner's one-screen view of the house: the sales closed
// in the most recent cash register by sale type, that register's balance, the
// open tables, deliveries and tabs, and one grand figure. It only reads. Its
// rules live in TRegrasResumodacasa.

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include "uRegrasResumodacasa.h"

class QLabel;
class QPushButton;

class TfrmResumodacasa : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmResumodacasa(QWidget* owner);
  ~TfrmResumodacasa() override;

  TRegrasResumodacasa regras;
  QVariantMap qrFinalizados;
  QVariantMap qrAtendimento;

  QLabel* lblTotal;
  QPushButton* btSair;

  // The field shown for a column of either query, by the query's and the
  // column's name ("qrFinalizados", "total_mesa"); its objectName is the two
  // joined by "_".
  QLabel* Campo(const QString& query, const QString& coluna) const;

  void FormShow();
  void btSairClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QHash<QString, QLabel*> campos_;
};
