#pragma once
// "Análise Financeiro": income against expenses, day by day, for one month,
// opened from the menu. The creation asks for the finance right (no window when
// refused). Its rules and report live in TRegrasAnalisefinanceira.

#include <QDialog>
#include <memory>

#include "uRegrasAnalisefinanceira.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmAnalisefinanceira : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAnalisefinanceira(QWidget* owner);
  ~TfrmAnalisefinanceira() override;
  static void Abre(QWidget* owner);

  int id_usuario_creceber = 0;
  std::unique_ptr<TRegrasAnalisefinanceira> regras;

  QComboBox* cbMes;
  QComboBox* cbAno;
  QPushButton* btPesquisar;
  QLabel* lbReceitas;
  QLabel* lbDespesas;
  QLabel* lbSaldo;
  QTableWidget* grLista;
  QPushButton* btImprimir;
  QPushButton* btSair;

  void FormShow();
  void btPesquisarClick();
  void btImprimirClick();
  void btSairClick();

 private:
  void MostraLista();
};
