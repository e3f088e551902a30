#pragma once
// The settings-aware base form: a dialog with its own key/value file
// (CONF/<Sufix>.XML), a tool bar `tBarPadrao` with the actions `act_confirmar`
// and `act_cancelar`, and Enter moving to the next control.

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QToolBar;
class QVBoxLayout;

class TfrmPadrao : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPadrao(QWidget* parent = nullptr);

  QToolBar* tBarPadrao;
  QAction* act_confirmar;
  QAction* act_cancelar;

  // The form's settings file name without folder and extension; setting another
  // value points the file at CONF/<Sufix>.XML.
  const QString& Sufix() const { return fSufix; }
  void SetSufix(const QString& sufix);
  // Creates CONF beside the program when missing and points the form's file at it.
  void AbreXMLCFG();
  const QString& ArquivoCFG() const { return arquivoCFG; }

  // Names of controls on which Enter does not move to the next control.
  QStringList IgnoraEnter2Tab;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // Where descendants put their controls, below the tool bar.
  QVBoxLayout* corpo;

 private:
  QString fSufix;
  QString arquivoCFG;
};
