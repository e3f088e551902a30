#pragma once
// The two windows of the bank statement: "INCLUSÃO"/"ALTERAÇÃO" of a statement
// entry (TfrmLancamentocontasinclusao) and "Transferência entre contas"
// (TfrmTransferenciacontas). Both take the account and the authorising user
// from the statement as parameters and write through the rules of
// uRegrasLancamentocontasinclusao.h.

#include <QDialog>

#include "uRegrasLancamentocontas.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmLancamentocontasinclusao : public QDialog {
  Q_OBJECT

 public:
  // `flag_tipo` "I" inclusion or "A" alteration of `linha` (the statement's
  // current row).
  TfrmLancamentocontasinclusao(QWidget* owner, const QString& flag_tipo, int numero_conta_corrente,
                               int id_usuario_lancamento, const TLinhaExtrato* linha = nullptr);

  QString flag_tipo;
  int numero_conta_corrente = 0;
  int id_usuario_lancamento = 0;
  int id_movimento_alteracao = 0;
  int compensado = 0;

  QDateEdit* edData;
  QLineEdit* edDocumento;
  QLineEdit* edObservacao;
  QLineEdit* edValor;
  QComboBox* cbTipoMovimento;
  QCheckBox* ckCompensado;
  QCheckBox* ckAutoCompensar;
  QPushButton* btConfirma;
  QPushButton* btCancela;

  void FormShow(const TLinhaExtrato* linha);
  void btConfirmaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class TfrmTransferenciacontas : public QDialog {
  Q_OBJECT

 public:
  TfrmTransferenciacontas(QWidget* owner, int id_contacorrente_debitar, int id_usuario);

  int id_contacorrente_debitar = 0;
  int id_contacorrente = 0;
  int id_usuario = 0;

  QLabel* lbBancoDebito;
  QLabel* lbAgenciaDebito;
  QLabel* lbContaDebito;
  QLabel* lbTitularDebito;
  QLabel* lbSaldoDebito;
  QLineEdit* edValor;
  QLineEdit* edBuscaconta;
  QPushButton* btBuscaconta;
  QLabel* lbBanco;
  QLabel* lbAgencia;
  QLabel* lbConta;
  QLabel* lbTitular;
  QPushButton* btConfirma;
  QPushButton* btCancela;

  void FormShow();
  void acBuscacontaExecute();
  void edBuscacontaExit();
  void limpacampos();
  void btConfirmaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
};
