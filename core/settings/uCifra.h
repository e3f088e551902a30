#pragma once
// The program's reversible text scrambling of the database password in
// CONF/SERVER.XML. It keeps the password out of plain sight; it is no
// cryptographic protection (the secrets of the settings go through uSegredos).
//
// Cipher text: pairs of upper-case hexadecimal digits, the seed first, then one
// pair per character of the plain text (Latin-1 codes 1 to 254).

#include <QByteArray>
#include <QString>

#include "VURuTypes.h"

// Settings key of the cipher key and its default. Every station of an
// establishment must use the same key, since one station reads what another wrote.
inline constexpr char kChaveCifraConfig[] = "CHAVECIFRA";
inline constexpr char kChaveCifraPadrao[] =
    "OXRXALXQW2CHXOL2DCMG500P8C1WYWILI0N05CZ5FAODENW6115X FIV9VPGCBSYZXEILEXBHC20OBK2M6E8LWU3YAQ2LY";

// The cipher key: the setting CHAVECIFRA of the station settings file (or of the
// settings file given), the default when it is missing or blank.
QByteArray ChaveCifra();
QByteArray ChaveCifra(const QString& arquivoConfiguracao);

// `modo` "C" enciphers, "D" deciphers (case-sensitive); an empty text or any other
// mode gives "". Deciphering a text that is not hexadecimal pairs, or holds only
// the seed, throws EConvertError.
QString CifraTexto(const QString& modo, const QString& texto);
QString CifraTexto(const QString& modo, const QString& texto, const QByteArray& chave);

namespace quorvi::internal {
// Enciphering with a chosen seed (0 to 255): the ordinary call draws it at random.
QString CifraTextoComSemente(const QString& texto, int semente, const QByteArray& chave);
}  // namespace quorvi::internal
