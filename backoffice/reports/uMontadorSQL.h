#pragma once
// A select put together line by line, with the optional conditions of a report's
// filters: each condition's value travels as a bound ":NAME" parameter, never as
// text pasted into the statement.
//
//   TMontadorSQL sql;
//   sql << "select ... from venda v where v.emp_001 = :emp";
//   sql.Condicao(tipo != "", "and v.ven_024 = :tipo_venda", "tipo_venda", tipo);
//   sql.Prepara(query);

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TQuery;

class TMontadorSQL {
 public:
  TMontadorSQL& operator<<(const QString& linha) {
    linhas_ << linha;
    return *this;
  }
  // The line and its parameter's value, only when `aplica`.
  TMontadorSQL& Condicao(bool aplica, const QString& linha, const QString& parametro, const QVariant& valor) {
    if (aplica) {
      linhas_ << linha;
      valores_.insert(parametro, valor);
    }
    return *this;
  }
  // A value for a parameter the lines name.
  TMontadorSQL& Valor(const QString& parametro, const QVariant& valor) {
    valores_.insert(parametro, valor);
    return *this;
  }

  QString Texto() const { return linhas_.join(u'\n'); }
  const QStringList& Linhas() const { return linhas_; }
  const QVariantMap& Valores() const { return valores_; }
  // Gives the query the text and the values (the ones not set here stay null,
  // for PreparaQuery's period and company).
  void Prepara(TQuery& query) const;

 private:
  QStringList linhas_;
  QVariantMap valores_;
};
