#pragma once
// The three pickers of the sale screens: size (TfrmVendaSelecaoTamanho), price
// table (TfrmVendaSelecaoPreco) and salesperson (TfrmVendaSelecaoVendedor). Each
// lists its rows with "Confirmar" and "Cancelar"; Tag is 1 when confirmed and the
// choice is in its public field. A picker with nothing to offer shows its message
// and aborts its own creation (the constructor throws the silent abort), which
// ends the caller's action. A price picker with a single price confirms itself:
// the caller shows it only when it lists more than one row.
//
//   TfrmVendaSelecaoPreco dlg(this, id_material);
//   if (dlg.Tag == 0 && dlg.Linhas() > 1) ExecutaModal(dlg);
//   if (dlg.Tag == 1) preco = dlg.valor;

#include <QDialog>

class QPushButton;
class QTableView;
class TConsultaSQL;

class TfrmVendaSelecaoLista : public QDialog {
  Q_OBJECT

 public:
  int Tag = 0;
  TConsultaSQL* qrLista;
  QTableView* grLista;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  int Linhas() const;
  int LinhaAtual() const;
  void PosicionaLinha(int linha);
  void btConfirmarClick();
  void btCancelarClick();

 protected:
  TfrmVendaSelecaoLista(QWidget* sender, const QString& nome, const QString& caption);
  // Opens the list; with no row shows `vazio`, Tag 0 and the silent abort.
  void AbreLista(const QString& sql, const QVariantMap& params, const QList<int>& colunas,
                 const QStringList& captions, const QString& vazio);
  // The choice of the current row; false keeps the dialog open.
  virtual bool Confirma() = 0;
  void keyPressEvent(QKeyEvent* e) override;
};

class TfrmVendaSelecaoTamanho : public TfrmVendaSelecaoLista {
  Q_OBJECT

 public:
  TfrmVendaSelecaoTamanho(QWidget* sender, int id_material);
  QString tamanho;

 protected:
  bool Confirma() override;
  void showEvent(QShowEvent* e) override;
};

class TfrmVendaSelecaoPreco : public TfrmVendaSelecaoLista {
  Q_OBJECT

 public:
  TfrmVendaSelecaoPreco(QWidget* sender, int id_material);
  double valor = 0;

 protected:
  bool Confirma() override;
};

class TfrmVendaSelecaoVendedor : public TfrmVendaSelecaoLista {
  Q_OBJECT

 public:
  explicit TfrmVendaSelecaoVendedor(QWidget* sender);
  int id_usuario = 0;
  QString nome_usuario;

 protected:
  bool Confirma() override;
  void showEvent(QShowEvent* e) override;
};
