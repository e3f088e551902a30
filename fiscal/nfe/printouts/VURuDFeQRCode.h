#pragma once
// DesenharQRCode: a fiscal printout's QR code as an element of the report
// engine: one module of quiet zone, black on white, in the encoding the
// document's consumer app expects (the CF-e receipts' readers take UTF-8
// announced by a byte-order mark).

#include <QString>

#include <string>

#include "Relatorio.h"

enum TVURuQRCodificacao { qrUTF8SemBOM, qrUTF8BOM };

inline void DesenharQRCode(const std::string& ATexto, TElementoRelatorio& AQRCode,
                           TVURuQRCodificacao ACodificacao = qrUTF8SemBOM) {
  AQRCode.Tipo = TTipoElemento::QRCode;
  AQRCode.Campo.clear();
  // U+FEFF written as UTF-8 is the three bytes EF BB BF the readers look for.
  AQRCode.Texto = (ACodificacao == qrUTF8BOM ? QString(QChar(0xFEFF)) : QString()) + QString::fromStdString(ATexto);
  AQRCode.ZonaQuietaQR = 1;
}
