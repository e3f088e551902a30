#pragma once
// The first-password dialog: asks a user whose stored password is empty for a new
// one, typed twice. Confirming an empty value or two that differ is refused and
// keeps the dialog open; the caller stores the hash of edNovaSenha after an
// accepted run.

#include "uPadrao.h"

class QLabel;
class QLineEdit;

class TfrmNovaSenha : public TfrmPadrao {
  Q_OBJECT

 public:
  explicit TfrmNovaSenha(QWidget* parent = nullptr);

  QLabel* lbNovaSenha;
  QLineEdit* edNovaSenha;
  QLabel* lbConfirmaSenha;
  QLineEdit* edConfirmaSenha;

  void act_ConfirmarExecute();
  void act_CancelarExecute();

 protected:
  // Enter in the second field confirms; in the first it moves to the second.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit* CampoSenha(const QString& nome);
};
