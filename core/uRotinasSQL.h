#pragma once
// What the stock, cash and price routines share: statements on the connection a
// routine was given (the main one in the program, a second one in the
// concurrent-station tests) with the data helpers' error box, and the null that
// an id of 0 stands for.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Runs a statement with its parameter values (parameter i gets element i) on the
// connection; on a database error shows the parameter listing in a box captioned
// "Erro Executando SQL" and lets the error go on to the caller. Rows affected.
int ExecutaSQLParametrosConexao(QSqlDatabase conexao, const QString& sql,
                                const QVariantList& valores);

// An id as a parameter value: null when it is 0 or less ("none").
QVariant IdOuNulo(int id);
