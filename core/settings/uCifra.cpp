#include "uCifra.h"

#include <QRandomGenerator>

#include "uConfiguracao.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int ValorHex(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

int Par(const QString& texto, qsizetype pos) {
  const int a = ValorHex(texto.at(pos)), b = ValorHex(texto.at(pos + 1));
  if (a < 0 || b < 0)
    throw EConvertError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(texto.mid(pos, 2)).toStdString());
  return a * 16 + b;
}

QString Decifra(const QString& texto, const QByteArray& chave) {
  if (texto.size() % 2 != 0 || texto.size() < 4)
    throw EConvertError(QStringLiteral("'%1' não é um texto cifrado válido").arg(texto).toStdString());
  QByteArray claro;
  claro.reserve(texto.size() / 2 - 1);
  int b = Par(texto, 0);
  qsizetype k = 0;
  for (qsizetype pos = 2; pos < texto.size(); pos += 2) {
    const int v = Par(texto, pos);
    const int d = v ^ static_cast<unsigned char>(chave.at(k));
    k = (k + 1) % chave.size();
    claro.append(static_cast<char>(b < d ? d - b : d - b + 255));
    b = v;
  }
  return QString::fromLatin1(claro);
}

}  // namespace

QByteArray ChaveCifra() { return ChaveCifra(ArquivoConfiguracao()); }

QByteArray ChaveCifra(const QString& arquivoConfiguracao) {
  const QString chave = LerConfigTexto(QLatin1String(kChaveCifraConfig), arquivoConfiguracao, QString());
  if (chave.trimmed().isEmpty()) return QByteArray(kChaveCifraPadrao);
  return chave.toLatin1();
}

namespace quorvi::internal {
QString CifraTextoComSemente(const QString& texto, int semente, const QByteArray& chave) {
  const QByteArray claro = texto.toLatin1();
  const QByteArray k = chave.isEmpty() ? QByteArray(kChaveCifraPadrao) : chave;
  QString out(2 * (claro.size() + 1), Qt::Uninitialized);
  QChar* o = out.data();
  int s = semente & 0xFF;
  *o++ = QLatin1Char(kHex[s >> 4]);
  *o++ = QLatin1Char(kHex[s & 15]);
  qsizetype pos = 0;
  for (const char c : claro) {
    s = ((s + static_cast<unsigned char>(c)) % 255) ^ static_cast<unsigned char>(k.at(pos));
    pos = (pos + 1) % k.size();
    *o++ = QLatin1Char(kHex[s >> 4]);
    *o++ = QLatin1Char(kHex[s & 15]);
  }
  return out;
}
}  // namespace quorvi::internal

QString CifraTexto(const QString& modo, const QString& texto, const QByteArray& chave) {
  if (texto.isEmpty()) return QString();
  const QByteArray k = chave.isEmpty() ? QByteArray(kChaveCifraPadrao) : chave;
  if (modo == QLatin1String("C"))
    return quorvi::internal::CifraTextoComSemente(texto, static_cast<int>(QRandomGenerator::global()->bounded(256)), k);
  if (modo == QLatin1String("D")) return Decifra(texto, k);
  return QString();
}

QString CifraTexto(const QString& modo, const QString& texto) {
  if (texto.isEmpty() || (modo != QLatin1String("C") && modo != QLatin1String("D"))) return QString();
  return CifraTexto(modo, texto, ChaveCifra());
}
