#pragma once
// The server's window: the listening port, the connected terminals, the printer
// dialog and the tray icon (minimising hides the window, a click on the icon
// brings it back). The server itself is TServidorMicroTerminal.
#include <QDialog>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <functional>

#include "uServidorTerminal.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmConfigImpr : public QDialog {
  Q_OBJECT

 public:
  TfrmConfigImpr(QWidget* parent, QString arquivoIni);
  QLineEdit* edtcaminho;
  QPushButton* Button1;
  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString arquivoIni_;
};

class TfrmPrincipal : public QMainWindow {
  Q_OBJECT

 public:
  // `porta` is the initial text of edPorta.
  TfrmPrincipal(TVersaoMicroTerminal versao, std::function<QSqlDatabase()> conexao,
                const QString& porta = QStringLiteral("1001"), QWidget* parent = nullptr);
  ~TfrmPrincipal() override;

  TServidorMicroTerminal* servidor;
  QLineEdit* edPorta;
  QListWidget* lstConexao;
  QAction* actConecta;
  QAction* actSair;
  QPushButton* btConecta;
  QPushButton* AdvGlowButton1;
  QSystemTrayIcon* JvTrayIcon1;
  QGroupBox* rgSerial;
  QPlainTextEdit* Memo1;
  // What went wrong in a step (a database error, a refused order, a ticket
  // that did not print): listed here rather than in a box, which would stop
  // every terminal until someone closed it.
  QPlainTextEdit* mmOcorrencias;

  void FormCreate();
  void FormShow();
  void actConectaExecute();
  void actSairExecute();
  void AdvGlowButton1Click();
  void servidorConectar();
  void servidorDesconectar();

 protected:
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void JvTrayIcon1Click(QSystemTrayIcon::ActivationReason motivo);
  bool mostrada_ = false;
};
