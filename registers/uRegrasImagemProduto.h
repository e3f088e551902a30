#pragma once
// The product's picture and its sales over the last year, apart from any widget.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// The folder of product pictures: "Imagens\produto\" under the program's folder.
QString PastaImagensProduto();

// The pictures of the folder ("*.png"), as full paths, in the order the file
// system gives them; empty for an empty or missing folder.
QStringList ImagensProduto(const QString& pasta);

// The four lines of the note beside the picture, the folder on the last.
QString InformacaoImagensProduto(const QString& pasta);

// Quantity of the product sold in one month ("mm/yyyy" of the cash register's
// opening).
struct TVendaMensal {
  QString mesAno;
  double quantidade = 0;
};

// The product's lines of sales that went through a cash register of the company
// opened since the first day of the current month one year ago (by the server's
// date), summed per opening month; cancelled and unlaunched lines (status 0 to 3)
// are left out. Ordered by the "mm/yyyy" text, as the chart shows them.
std::vector<TVendaMensal> VendasMensaisProduto(QSqlDatabase conexao, int empresa, int produto);
