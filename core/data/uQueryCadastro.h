#pragma once
// The data set of an edit form: one row read by a select with named parameters,
// written back by the form's own insert, update and delete statements. A
// statement's ":NAME" takes the current value of the column NAME, ":OLD_NAME" the
// value it had when read, and any other name the query's parameter of that name.
// An insert that ends in RETURNING gives the returned columns (the new key) back
// to the row.
//
// The lock statement is kept as the form declares it, but no row lock is taken:
// the last save wins.

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "VURuTypes.h"

// A save or delete that reached no row: another station deleted the record or
// changed its key since it was read. Nothing was written.
class ERegistroAlterado : public Exception {
 public:
  ERegistroAlterado();
};

class TQueryCadastro : public QObject {
  Q_OBJECT

 public:
  enum class Estado { Inativo, Navegando, Inserindo, Editando };

  struct Campo {
    QString Nome;
    QString DisplayLabel;
    bool Required = false;
    QVariant Valor;
    QVariant Antigo;
  };

  explicit TQueryCadastro(QObject* parent = nullptr);

  QSqlDatabase Conexao;
  QString SQL, SQLInsert, SQLUpdate, SQLDelete, SQLRefresh, SQLRecCount, SQLLock;
  QVariantMap Params;  // names compare without regard to case

  // Before Open: the caption and required flag of a column.
  void DefineCampo(const QString& nome, const QString& displayLabel, bool required);

  void Open();
  void Close();
  bool Active() const { return estado_ != Estado::Inativo; }
  Estado State() const { return estado_; }
  // No current row (nothing read and nothing being inserted).
  bool IsEmpty() const { return !temLinha_ && estado_ != Estado::Inserindo; }

  void Append();
  void Edit();
  // Post and Delete throw ERegistroAlterado when their statement reaches no row;
  // the data set then stays as it was (still in edit for a post).
  void Post();
  void Cancel();
  void Delete();
  // Reads the row again with the current parameters.
  void Refresh();

  const std::vector<Campo>& Fields() const { return campos_; }
  Campo* FindField(const QString& nome);
  Campo& FieldByName(const QString& nome);  // throws Exception when missing
  QVariant Value(const QString& nome) { return FieldByName(nome).Valor; }
  void SetValue(const QString& nome, const QVariant& valor);

  void SetParam(const QString& nome, const QVariant& valor);
  QVariant Param(const QString& nome) const;

  // Runs before every post; may refuse it with a silent abort.
  std::function<void()> BeforePost;
  // Runs after the row's statement reached the row, before the row counts as
  // posted: the writes that belong with it (a header's child rows), in the
  // caller's transaction. A throw leaves the data set still inserting or editing,
  // so the caller's rollback and the screen agree.
  std::function<void()> AposGravar;

 signals:
  void StateChange();
  void DataChange();

 private:
  void MudaEstado(Estado e);
  // Runs the statement; returns the rows it reached (returned, for leRetorno).
  int Executa(const QString& sql, bool leRetorno);

  std::vector<Campo> campos_;
  std::vector<Campo> declarados_;
  Estado estado_ = Estado::Inativo;
  bool temLinha_ = false;
};
