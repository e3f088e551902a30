#pragma once
// Our stand-ins for the runtime's date, time and number conversions that the
// components were written against. Formats follow the runtime's notation
// ("dd/mm/yyyy hh:nn:ss", "#,##0.00"); every routine takes its format settings
// explicitly or uses the process-wide FormatSettings (never the C locale).

#include <cstdint>
#include <string>
#include <string_view>

#include "VURuTypes.h"

// Dates: days since 30 December 1899; the fraction is the time of day.
bool IsLeapYear(int Year);
int DaysInMonth(int Year, int Month);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
TDateTime EncodeDate(int Year, int Month, int Day);                // EConvertError when impossible
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);        // EConvertError when impossible
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);
void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min,
                    int& Sec, int& MSec);
int DayOfWeek(TDateTime Value);  // 1 = Sunday ... 7 = Saturday
TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);
// The date of one value with the time of another; before 30/12/1899 the time
// counts away from zero, as EncodeDateTime makes it.
TDateTime JuntarDataHora(TDateTime Data, TDateTime Hora);

// The station's clock (local time of the process), unless a test fixed it.
TDateTime Now();
namespace quorvi::internal {
// Fixes the moment Now and Date answer (tests that cross midnight); 0 goes back
// to the real clock.
void DefinirAgora(TDateTime Momento);
}  // namespace quorvi::internal
TDateTime Date();
int CurrentYear();

std::string FormatDateTime(const std::string& Format, TDateTime Value,
                           const TFormatSettings& Settings = FormatSettings);
std::string DateToStr(TDateTime Value, const TFormatSettings& Settings = FormatSettings);
std::string TimeToStr(TDateTime Value, const TFormatSettings& Settings = FormatSettings);
std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings = FormatSettings);

// A date in the order of the settings' short date format (day, month, year for
// the Brazilian one; two parts take the current year; two-digit years follow the
// century window), optionally followed by a time hh[:nn[:ss[.zzz]]] [am/pm]; or a
// time alone. Blanks around the text are ignored.
bool TryStrToDateTime(const std::string& S, TDateTime& Value,
                      const TFormatSettings& Settings = FormatSettings);
TDateTime StrToDateTime(const std::string& S, const TFormatSettings& Settings = FormatSettings);
bool TryStrToDate(const std::string& S, TDateTime& Value,
                  const TFormatSettings& Settings = FormatSettings);
TDateTime StrToDate(const std::string& S, const TFormatSettings& Settings = FormatSettings);
bool TryStrToTime(const std::string& S, TDateTime& Value,
                  const TFormatSettings& Settings = FormatSettings);
TDateTime StrToTime(const std::string& S, const TFormatSettings& Settings = FormatSettings);

// Numbers. FormatFloat: "0" digit, "#" optional digit, "." decimal point, ","
// anywhere in the integer part turns thousands grouping on, quoted text literal,
// up to three sections "positive;negative;zero"; the value is rounded half away
// from zero on its shortest decimal form (so 2.675 with "0.00" gives 2,68); a
// result that rounds to zero carries no minus sign. "%" is a literal (the value
// is not scaled) and scientific "E+00" formats are not supported.
std::string FormatFloat(const std::string& Format, double Value,
                        const TFormatSettings& Settings = FormatSettings);
// The general form: up to 15 significant digits, scientific notation ("1E15",
// "1,5E-7") only for very large or very small values.
std::string FloatToStr(double Value, const TFormatSettings& Settings = FormatSettings);
// [blanks] [sign] digits [decimal separator digits] [E [sign] digits] [blanks].
bool TryStrToFloat(const std::string& S, double& Value,
                   const TFormatSettings& Settings = FormatSettings);
double StrToFloat(const std::string& S, const TFormatSettings& Settings = FormatSettings);
double StrToFloatDef(const std::string& S, double Default,
                     const TFormatSettings& Settings = FormatSettings);

std::string IntToStr(std::int64_t Value);
// [blanks] [sign] decimal digits [blanks]; false on anything else or overflow.
bool TryStrToInt(const std::string& S, std::int32_t& Value);
bool TryStrToInt64(std::string_view S, std::int64_t& Value);
std::int32_t StrToInt(const std::string& S);  // EConvertError
std::int32_t StrToIntDef(const std::string& S, std::int32_t Default);
std::int64_t StrToInt64Def(const std::string& S, std::int64_t Default);
