#pragma once
// The code look-up fields of the finance windows: an edit that holds a numeric
// code (up to ten digits), a button and the F2 key that open the search dialog,
// and a label that shows the code's description. Leaving the field reads the
// description; an unknown code warns "<name> não encontrada(o)!", empties the
// field and the label and leaves the code 0. A confirmed pick writes the code and
// runs the same exit logic. Where the window asks for it, Enter moves to the next
// control.
//
//   campoCliente = new TCampoCodigo(edCliente, btBuscaCliente, lbCliente,
//                                   BuscaCodigo(TBuscaCodigo::Cliente), true, this);
//   connect(campoCliente, &TCampoCodigo::Saiu, this, [this](int id) { ... });

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The six look-ups of the finance windows.
enum class TBuscaCodigo {
  Cliente,
  ContaReceber,
  ContaPagar,
  Fornecedor,
  ContaCorrentePagamento,
  ContaCorrenteExtrato,
};

struct TDefinicaoBusca {
  QString sql;            // the search dialog's select, without WHERE
  QStringList captions;   // of its columns, all shown
  QString filtro;         // the search's condition, the company included
  int largura = 0, altura = 0;  // 0: the dialog's own size
  QString sql_saida;      // the description of the code, its "%d" the code
  QString aviso;          // the message of an unknown code
};

// The definition of a look-up for the session's company.
TDefinicaoBusca BuscaCodigo(TBuscaCodigo busca);

class TCampoCodigo : public QObject {
  Q_OBJECT

 public:
  TCampoCodigo(QLineEdit* edit, QPushButton* botao, QLabel* descricao, TDefinicaoBusca definicao,
               bool enterAvanca, QObject* parent);

  int Codigo() const { return codigo_; }
  QLineEdit* Edit() const { return edit_; }

  // The field's exit logic (also run after a pick).
  void Sai();
  // The search dialog; a confirmed pick fills the field and runs Sai().
  void Busca();
  // Empties the field, the label and the code.
  void Limpa();

 signals:
  // After the exit logic: the code now held (0 when none).
  void Saiu(int codigo);

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  QLineEdit* edit_;
  QLabel* descricao_;
  TDefinicaoBusca def_;
  bool enterAvanca_;
  int codigo_ = 0;
};
