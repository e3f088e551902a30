#pragma once
// The SAT log viewer of the settings window: the log just extracted from the
// device into "logSAT.txt" beside the program, shown from its last line, and
// copied whole to the clipboard on request.

#include "uPadrao.h"

class QAction;
class QPlainTextEdit;

class TfrmLogAparelho : public TfrmPadrao {
  Q_OBJECT

 public:
  explicit TfrmLogAparelho(QWidget* owner = nullptr);

  QPlainTextEdit* mmLog;
  QAction* btCopiarTudo;
  QAction* btSair;

  // Loads the log and scrolls to its end; a file that cannot be read raises.
  void FormShow();
  void btCopiarTudoClick();

 protected:
  void showEvent(QShowEvent* e) override;
};
