#pragma once
// The fixed-width text files that label-printing scales load through their
// makers' loader programs: the Toledo MGV6 item and tare files and the Filizola
// Smart item file. Each routine walks an open query from its first row and gives
// the whole file text (empty when the query has no rows); every record ends with
// CR LF.
//
// A number that does not fit its field (a code, price, department, shelf life,
// tare id or weight) would reach the scale as another product or price if it were
// cut, so its row is left out and a line naming it is added to `recusados`.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQuery;

// The products of the company (:EMP) flagged for the scale, with the columns the
// item files read.
QString SQLProdutosBalanca();
// The company's active tares in id order (:EMP).
QString SQLTarasBalanca();

QString ArquivoBalancaToledo(TQuery& q, QStringList* recusados = nullptr);
QString ArquivoBalancaFilizola(TQuery& q, QStringList* recusados = nullptr);
QString ArquivoTaraToledo(TQuery& q, QStringList* recusados = nullptr);

// The text in the station's ANSI code page (Windows-1252), one byte per
// character, so the records keep their widths.
QByteArray TextoBalancaAnsi(const QString& texto);
