#pragma once
// The pickers of the PDV's tab and table import: "COMANDA      " finds the open
// sale of a tab, "Importar Mesa" that of a table, by the number typed. Tag 1 and
// the sale id and number when one was found. The table picker lives here too:
// both share the look-up and differ only in the sale type and their texts.

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class TServicosMenu;

// The sale id of the open tab ('C') or table ('M') sale with lines, or 0.
int VendaAbertaImportacao(QSqlDatabase conexao, int id_empresa, const QString& tipo, int numero);

class TfrmImportacaoVenda : public QDialog {
  Q_OBJECT

 public:
  int Tag = 0;
  QLineEdit* edNumero;
  QPushButton* btCancelar;
  void edNumeroEnter();

 protected:
  TfrmImportacaoVenda(QWidget* sender, const QString& tipo, const QString& nome, const QString& caption,
                      const QString& vazio);
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  virtual void Escolhe(int id_venda, int numero) = 0;

 private:
  QString tipo_;
  QString vazio_;
};

class TfrmImportarcomanda : public TfrmImportacaoVenda {
  Q_OBJECT

 public:
  // Requires an open cash register (the creation aborts otherwise).
  TfrmImportarcomanda(QWidget* sender, TServicosMenu* servicos);
  int id_comanda_retorno = 0;
  int numero_comanda = 0;

 protected:
  void Escolhe(int id_venda, int numero) override;
};

class TfrmImportamesa : public TfrmImportacaoVenda {
  Q_OBJECT

 public:
  explicit TfrmImportamesa(QWidget* sender);
  int id_venda_mesa_retorno = 0;
  int numero_mesa = 0;

 protected:
  void Escolhe(int id_venda, int numero) override;
};
