#pragma once
// A manual movement of the station's open cash register: a supply or another
// credit, a withdrawal or another debit, with its slip.
//
// TRegrasCaixaLancaMovimento (free of widgets) gives the movement of a choice, the
// payment forms offered, writes the item (only into a register that is still open
// at that moment, under a lock of its row so two stations never take the same
// item number) and builds the text slip.

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "uDadosImpressaoCaixa.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class TServicosMenu;

struct TFormaPagamentoCaixa {
  int id = 0;
  QString nome;
  bool dinheiro = false;
};

class TRegrasCaixaLancaMovimento {
 public:
  explicit TRegrasCaixaLancaMovimento(QSqlDatabase conexao) : db_(conexao) {}

  // `entrada` the radio group on "ENTRADA"; `categoria` 0 or 1.
  static TMovimentoCaixa Movimento(bool entrada, int categoria);
  // The company's active payment forms, in the server's order; only the cash ones
  // (kind 1) for a withdrawal.
  QList<TFormaPagamentoCaixa> FormasPagamento(bool somente_dinheiro) const;
  // Writes the item into the register; false when the register is no longer open.
  bool InsereMovimento(int id_caixa, const TMovimentoCaixa& m, double valor, int id_formapgto,
                       const QString& observacao, int id_usuario) const;
  static QString TextoRecibo(const TDadosReciboMovimento& d);

 private:
  QSqlDatabase db_;
};

class TfrmCaixaLancaMovimento : public QDialog {
  Q_OBJECT

 public:
  // "S" a withdrawal, anything else a supply; nullptr when a check refused.
  static std::unique_ptr<TfrmCaixaLancaMovimento> Cria(TServicosMenu& servicos, QWidget* owner,
                                                       const QString& tipomovimento);

  QString sCamImpCaixa;
  int id_usuario_caixa = 0;
  int Tag = 0;

  QLabel* lbTipoMovimentoCaixa;
  QLabel* lbUsuario;
  QLabel* lbData;
  QGroupBox* rgTipoMovimento;
  QRadioButton* rbSaida;    // item 0 "SAÍDA"
  QRadioButton* rbEntrada;  // item 1 "ENTRADA"
  QDoubleSpinBox* edValor;
  QLineEdit* edObservacao;
  QComboBox* cbFormapgto;
  QComboBox* cbCategoria;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  QPushButton* btAbrirGaveta;

  void CarregaParametrosConfig();
  void btConfirmaClick();
  void btCancelaClick();
  void btAbrirGavetaClick();

 private:
  TfrmCaixaLancaMovimento(TServicosMenu& servicos, QWidget* owner);
  bool Prepara(const QString& tipomovimento);

  TServicosMenu& servicos_;
  TRegrasCaixaLancaMovimento regras_;
};
