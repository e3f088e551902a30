#pragma once
// The station's format: every number, money value, quantity and date that is shown
// to the user or read from what the user typed goes through this one pt-BR object,
// never through the C locale or the operating system's (a station configured in
// English must still show "1.234,56" and "16/12/2026").

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class TFormatoBR {
 public:
  static constexpr QChar SeparadorDecimal = QLatin1Char(',');
  static constexpr QChar SeparadorMilhar = QLatin1Char('.');
  static constexpr int CasasValor = 2;       // money
  static constexpr int CasasQuantidade = 3;  // quantities and weights

  // Date alone, and the short date-time format (Qt notation) that dates without an
  // explicit format follow; the main window sets the latter at start.
  QString FormatoData = QStringLiteral("dd/MM/yyyy");
  QString FormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm:ss");

  // Sets FormatoDataHora from the form the program writes it in, with upper-case
  // tokens: "DD/MM/YYYY HH24:MM:SS" is "dd/MM/yyyy HH:mm:ss" (MM after an hour is
  // the minutes, HH24 the hour of 24, MI also the minutes).
  void DefineFormatoDataCurta(const QString& formato);

  // `casas` decimals rounded half away from zero on the value's decimal digits
  // (2,675 gives "2,68"), "." between thousands when `milhar`; never "-0,00".
  QString FormataNumero(double valor, int casas, bool milhar = true) const;
  QString FormataValor(double valor) const { return FormataNumero(valor, CasasValor); }
  QString FormataQuantidade(double valor) const { return FormataNumero(valor, CasasQuantidade); }

  // A number as typed: optional sign, digits with "." between groups of three
  // (optional), "," before the decimals. Blanks around are ignored. Nothing when
  // the text is no such number.
  std::optional<double> LeNumero(const QString& texto) const;

  QString FormataData(const QDate& data) const;
  QString FormataDataHora(const QDateTime& dataHora) const;
  // "16/12/2026" (day and month may have one digit); nothing for invalid dates.
  std::optional<QDate> LeData(const QString& texto) const;
  // In FormatoDataHora, or a date alone (midnight).
  std::optional<QDateTime> LeDataHora(const QString& texto) const;
};

// The process-wide object.
TFormatoBR& FormatoBR();
