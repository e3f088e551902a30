#pragma once
// The wait for a file-exchange payment manager at the till: while the component
// waits for the manager's status file, the cashier sees how many seconds are
// left and a "Cancelar" button, and the screen keeps processing its messages;
// a manager that never answers ends at the component's own wait
// ("O gerenciador padrão ... não está ativo !"), never in a frozen screen.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "VURuTEFD.h"

class QLabel;
class QPushButton;

// What the window shows, apart from any widget.
class TEsperaTef {
 public:
  // One tick of the component's wait. `regressiva`: `segundos` are the seconds
  // left (the status file); otherwise the seconds waited so far (the response,
  // while the manager works with the customer). A negative `segundos` ends it.
  void Aguarda(int segundos, bool regressiva, bool& interromper);
  void Cancelar() { cancelado_ = true; }

  bool Visivel = false;
  QString Texto;
  std::function<void()> Mostra;  // the texts changed: show them, process messages

 private:
  bool cancelado_ = false;
};

// The component's waits reported through `espera` (its status-file wait counts
// down, the response wait counts up).
void LigaEsperaTef(TVURuTEFD& tef, TEsperaTef& espera);

class TfrmEsperaTef : public QDialog {
 public:
  explicit TfrmEsperaTef(TEsperaTef& regras, QWidget* parent = nullptr);

  QLabel* lbEspera;
  QPushButton* btCancela;

  void btCancelaClick();
  // Shows or hides the window with the rules' text, then processes messages.
  void Atualiza();

 private:
  TEsperaTef& regras_;
};
