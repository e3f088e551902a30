#pragma once
// The wait and time-out settings of the fiscal services are typed at the station
// either in seconds or in milliseconds; one rule reads them all.

#include <QString>
#include <cstdint>

// Milliseconds of a time setting: a blank text takes `padrao`; below 1000 the
// value was typed in seconds; a negative one is 0. Throws EConvertError for a
// text that is not a whole number.
std::uint32_t MilissegundosConfiguracao(const QString& texto, const QString& padrao);
