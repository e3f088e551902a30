#pragma once
// What the base forms' styling pass and actions act on:
// - TCampo: a data field of a form (a column of the data set its controls show),
//   owned by the form, with its caption, edit mask, display format and flags;
// - TDataSetAcoes: the data set a form's navigation and edit actions drive;
// - TColunaImagemSituacao: a grid column that shows a status code as an icon
//   with its description.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

class TCampo : public QObject {
  Q_OBJECT

 public:
  enum class Tipo { Texto, Inteiro, Real, DataHora, Logico };

  // `owner` is the form (the styling pass finds its fields among its children).
  TCampo(const QString& fieldName, Tipo dataType, QObject* owner);

  QString FieldName;
  Tipo DataType;
  QString DisplayLabel;
  QString EditMask;       // "DD/MM/YYYY HH:MM:SS", "#,##0.00", a text mask
  QString DisplayFormat;  // the same notation; empty: the station's usual form
  bool ReadOnly = false;
  bool Required = false;

  // The value as the field shows it, in the station's format: numbers with the
  // decimals and thousands of DisplayFormat ("#,##0.00": 1.234,50), dates and times
  // by its tokens (DD, MM, YYYY, HH, MM after an hour for minutes, SS). Null is "".
  QString DisplayText(const QVariant& valor) const;
};

class TDataSetAcoes : public QObject {
  Q_OBJECT

 public:
  enum class Estado { Inativo, Navegando, Editando, Inserindo };
  using QObject::QObject;

  virtual Estado State() const = 0;
  // At the first row / past the last one (both on an empty data set).
  virtual bool Bof() const = 0;
  virtual bool Eof() const = 0;
  virtual bool CanModify() const { return true; }

  virtual void First() = 0;
  virtual void Prior() = 0;
  virtual void Next() = 0;
  virtual void Last() = 0;
  virtual void Insert() = 0;
  virtual void Delete() = 0;
  virtual void Edit() = 0;
  virtual void Refresh() = 0;

  bool Active() const { return State() != Estado::Inativo; }

 signals:
  // The state or the current row changed: the forms' actions check themselves again.
  void Mudou();
};

class TColunaImagemSituacao : public QStyledItemDelegate {
  Q_OBJECT

 public:
  struct Item {
    QString Descricao;
    int ImageIndex = -1;
    QVariant Valor;
  };

  using QStyledItemDelegate::QStyledItemDelegate;

  QList<QIcon> Images;  // the images that ImageIndex counts in
  QList<Item> Items;
  // Cells whose value is in no item show their value as it stands.
  bool MostraDescricao = true;

  // The item of a cell's value; nullptr when none has it. Values compare as text
  // when their types differ, so a status 4 read as an integer finds the item "4".
  const Item* ItemDoValor(const QVariant& valor) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
