#pragma once
// Pieces the receipts laid out on an 80 mm roll share: the paper, the sale's
// lines with their notes and extras, the bands that print those lines, and the
// rows of a name with its value (totals, payments).
//
//   TRelatorio r;
//   PreparaRolo80(r);
//   LinhasCupomRolo(r, dados, quantidade);
//   BandasLinhasRolo(r, "Descrição");

#include <QString>

struct TBandaRelatorio;
struct TDadosCupomPOS;
struct TRelatorio;
enum class TFormato;

constexpr double kLarguraRolo80 = 72;  // 80 mm roll less 5 mm left and 3 mm right

// The roll's paper, its margins (5 mm left, 3 mm right, 10 mm top and bottom)
// and the pt-BR formatter.
void PreparaRolo80(TRelatorio& r);

// The band grows to hold its stretching elements.
TBandaRelatorio& EsticaRolo(TBandaRelatorio& b);

// The report's data: one master row per line (the plain lines first, then the
// fractional parts with their group), columns linha, grupo, fracionado,
// descricao, valor, qtde, total; the line's notes and extras as detail rows
// (linha, texto). `quantidade` writes a plain line's quantity.
void LinhasCupomRolo(TRelatorio& r, const TDadosCupomPOS& dados, QString (*quantidade)(double));

// The column heading (the description column captioned `descricao`), the
// dashed heading of a fractional item, the line and its detail rows.
void BandasLinhasRolo(TRelatorio& r, const QString& descricao);

// The dashed line that closes a fractional item.
void RodapeFracionadoRolo(TRelatorio& r);

// A summary row: the caption on the left, the field or variable `campo` on the right.
void LinhaTotalRolo(TRelatorio& r, const QString& rotulo, const QString& campo, TFormato formato, bool negrito);

// A summary row of a name and a value held in the variables `chave`_nome and `chave`.
void LinhaValorRolo(TRelatorio& r, const QString& chave, const QString& nome, double valor);
