#pragma once
// The production reprint selection: which lines of an open sale go to
// production again, how many units, with which note and to which place. The
// lines are edited in memory; Grava() writes only the changed ones.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class QTableWidget;
class QPushButton;

struct TLinhaImpressaoCozinha {
  int nro_item = 0;
  int ordem_item = 0;
  QString descricao_item;
  QString observacao;
  double qtdevenda = 0;
  double quantidade_impressao = 0;
  int ite_013 = 0;
  QString ite_011, ite_008;
  bool b_producao = true, b_entregue = false;
  int id_material = 0;
  bool alterada = false;
};

class TRegrasImpressaoCozinha {
 public:
  TRegrasImpressaoCozinha(QSqlDatabase conexao, int id_venda);
  QSqlDatabase Conexao;
  int id_venda = 0;
  std::vector<TLinhaImpressaoCozinha> Linhas;

  // The edits of the grid; ticking "Imprimir" makes the line unprinted.
  void AlteraImprimir(int linha, bool imprimir);
  void AlteraQuantidade(int linha, double quantidade);
  void AlteraObservacao(int linha, const QString& observacao);
  void AlteraLocal(int linha, int local);
  // The changed lines, written in one transaction.
  void Grava();
};

// The place names of the grid ("(NENHUMA)" ... "Ambiente").
const QStringList& LocaisImpressaoCozinha();

class TfrmControleMesaImpressaoCozinha : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaImpressaoCozinha(QWidget* Sender, QSqlDatabase conexao, int id_venda);

  TRegrasImpressaoCozinha Regras;
  QTableWidget* gdItens;
  QPushButton* btSalvar;
  QPushButton* btCancelar;
  int Tag = 0;

  void btSalvarClick();
  void btCancelarClick();

 private:
  void Mostra();
  bool mostrando_ = false;
};
