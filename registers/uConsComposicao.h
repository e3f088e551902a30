#pragma once
// The list of the company's ingredients, opened from the main window's registers
// menu: code, description, cost, minimum stock, balance in the ingredient's own
// sector and status, searched on the description. "Novo" and "Abrir" open the
// ingredient's edit window.

#include "uConsCadastros.h"

class TfrmConsComposicao : public TfrmConsCadastro {
  Q_OBJECT

 public:
  explicit TfrmConsComposicao(QWidget* sender);
  static void Abre(QWidget* parent);
};
