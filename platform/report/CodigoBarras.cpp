#include "CodigoBarras.h"

#include <qrencode.h>

#include "Relatorio.h"

#include <memory>
#include <stdexcept>

namespace {

// The seven modules of each digit in the left half with odd parity (L); the right
// half (R) is their complement and the even-parity left code (G) R reversed.
constexpr const char* kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which of the six left digits take G: the first digit of the code is not drawn,
// it is told by this pattern.
constexpr const char* kEanParidade[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

void AcrescentaPadrao(std::vector<bool>& m, const char* padrao) {
  for (const char* p = padrao; *p; ++p) m.push_back(*p == '1');
}

// Code 128 symbol widths: bar, space, bar, space, bar, space (11 modules); values
// 0 to 102 are data, 103 to 105 the starts A, B and C, 106 the stop (13 modules).
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int kStartB = 104, kStartC = 105, kStop = 106;

void AcrescentaLarguras(std::vector<bool>& m, const char* larguras) {
  bool barra = true;
  for (const char* p = larguras; *p; ++p, barra = !barra) m.insert(m.end(), *p - '0', barra);
}

bool SoDigitos(const QString& t) {
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

int DigitoEAN13(const QString& doze) {
  if (doze.size() < 12 || !SoDigitos(doze.left(12)))
    throw std::invalid_argument("EAN-13 inválido: " + doze.toStdString());
  int soma = 0;
  for (int i = 0; i < 12; ++i) soma += (doze[i].unicode() - '0') * (i % 2 ? 3 : 1);
  return (10 - soma % 10) % 10;
}

std::vector<bool> ModulosEAN13(const QString& codigo) {
  const QString c = codigo.trimmed();
  if ((c.size() != 12 && c.size() != 13) || !SoDigitos(c))
    throw std::invalid_argument("EAN-13 inválido: " + codigo.toStdString());
  const int dv = DigitoEAN13(c);
  if (c.size() == 13 && c[12].unicode() - '0' != dv)
    throw std::invalid_argument("EAN-13 com dígito verificador errado: " + codigo.toStdString());
  int d[13];
  for (int i = 0; i < 12; ++i) d[i] = c[i].unicode() - '0';
  d[12] = dv;

  std::vector<bool> m;
  m.reserve(95);
  AcrescentaPadrao(m, "101");
  const char* paridade = kEanParidade[d[0]];
  for (int i = 1; i <= 6; ++i) {
    const char* l = kEanL[d[i]];
    if (paridade[i - 1] == 'L') {
      AcrescentaPadrao(m, l);
    } else {  // G: the complement of L, reversed
      for (int k = 6; k >= 0; --k) m.push_back(l[k] == '0');
    }
  }
  AcrescentaPadrao(m, "01010");
  for (int i = 7; i <= 12; ++i)
    for (const char* p = kEanL[d[i]]; *p; ++p) m.push_back(*p == '0');
  AcrescentaPadrao(m, "101");
  return m;
}

std::vector<bool> ModulosCode128(const QString& texto) {
  if (texto.isEmpty()) throw std::invalid_argument("Code 128 sem texto");
  std::vector<int> valores;
  if (texto.size() >= 4 && texto.size() % 2 == 0 && SoDigitos(texto)) {
    valores.push_back(kStartC);
    for (int i = 0; i < texto.size(); i += 2)
      valores.push_back((texto[i].unicode() - '0') * 10 + (texto[i + 1].unicode() - '0'));
  } else {
    valores.push_back(kStartB);
    for (QChar ch : texto) {
      if (ch.unicode() < 32 || ch.unicode() > 126)
        throw std::invalid_argument("Code 128 não codifica o texto: " + texto.toStdString());
      valores.push_back(ch.unicode() - 32);
    }
  }
  // Check symbol: the start's value plus each symbol's value times its position.
  int soma = valores[0];
  for (size_t i = 1; i < valores.size(); ++i) soma += valores[i] * static_cast<int>(i);
  valores.push_back(soma % 103);
  valores.push_back(kStop);

  std::vector<bool> m;
  m.reserve(valores.size() * 11 + 2);
  for (int v : valores) AcrescentaLarguras(m, kCode128[v]);
  return m;
}

std::vector<bool> ModulosQRCode(const QByteArray& utf8, int& lado) { return ModulosQRCode(utf8, lado, TNivelQR::M); }

std::vector<bool> ModulosQRCode(const QByteArray& utf8, int& lado, TNivelQR nivel) {
  const QRecLevel n = nivel == TNivelQR::L   ? QR_ECLEVEL_L
                      : nivel == TNivelQR::Q ? QR_ECLEVEL_Q
                      : nivel == TNivelQR::H ? QR_ECLEVEL_H
                                             : QR_ECLEVEL_M;
  // 8-bit mode over the bytes as given: UTF-8 passes unchanged, with no BOM.
  std::unique_ptr<QRcode, void (*)(QRcode*)> qr(QRcode_encodeData(utf8.size(),
      reinterpret_cast<const unsigned char*>(utf8.constData()), 0, n), QRcode_free);
  if (!qr) throw std::invalid_argument("Texto não cabe em um QR Code");
  lado = qr->width;
  std::vector<bool> m(static_cast<size_t>(lado) * lado);
  // Bit 0 of each byte of libqrencode's matrix is the module's colour.
  for (size_t i = 0; i < m.size(); ++i) m[i] = qr->data[i] & 1;
  return m;
}
