#pragma once
// Barcode and QR code symbols as module rows, for the report engine to draw:
// a module is one narrow bar (true) or space (false) of the symbol, left to right.
// No quiet zone is included; the report leaves white around the box.

#include <QByteArray>
#include <QString>

#include <vector>

// EAN-13 of 12 digits (the check digit is computed) or 13 (it must be right):
// 95 modules. Throws std::invalid_argument for anything else.
std::vector<bool> ModulosEAN13(const QString& codigo);
// The check digit of the first 12 digits of an EAN-13.
int DigitoEAN13(const QString& doze);

// Code 128 of printable ASCII text: code set C when the text is an even count of
// at least four digits (half as wide), code set B otherwise; start, data, check
// symbol and stop. Throws std::invalid_argument for an empty text or characters
// outside ASCII 32 to 126.
std::vector<bool> ModulosCode128(const QString& texto);

// The QR code of the UTF-8 text, as bytes with no byte-order mark (error
// correction M unless named, the smallest version that holds it): `lado` x
// `lado` modules, row by row. Throws std::invalid_argument when the text does
// not fit a QR code.
enum class TNivelQR;
std::vector<bool> ModulosQRCode(const QByteArray& utf8, int& lado);
std::vector<bool> ModulosQRCode(const QByteArray& utf8, int& lado, TNivelQR nivel);
