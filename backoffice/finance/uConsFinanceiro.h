#pragma once
// The list windows of the chart of accounts, the bank accounts and the payment
// terms, each opened by its command of the main menu. "Novo" and "Abrir" open the
// register's edit window modally (the key 0 for a new record) and refresh the
// list after it closes.

#include "uConsCadastros.h"

class TfrmConsConta : public TfrmConsCadastro {
  Q_OBJECT
 public:
  explicit TfrmConsConta(QWidget* sender);
  static void Abre(QWidget* parent);
};

class TfrmConsContaCorrente : public TfrmConsCadastro {
  Q_OBJECT
 public:
  explicit TfrmConsContaCorrente(QWidget* sender);
  static void Abre(QWidget* parent);
};

class TfrmConsCondicaoPagamento : public TfrmConsCadastro {
  Q_OBJECT
 public:
  explicit TfrmConsCondicaoPagamento(QWidget* sender);
  static void Abre(QWidget* parent);
};
