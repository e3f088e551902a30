#include "uTerminalLink.h"

#include <algorithm>

QByteArray TextoParaTerminal(const QString& texto) {
  // Windows-1252 and Latin-1 agree on every letter a product name holds; the
  // few 1252-only signs (0x80..0x9F) become "?" rather than control bytes the
  // terminal would act on.
  QByteArray b;
  b.reserve(texto.size());
  for (QChar c : texto) {
    const char16_t u = c.unicode();
    b.append(u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? char(u) : '?');
  }
  return b;
}

void terminalDisplayEnviar(TTerminal& t, const QString& texto) { t.saida += TextoParaTerminal(texto); }

void terminalDisplayPosicionar(TTerminal& t, int linha, int coluna) {
  t.saida += QStringLiteral("\x1b[%1;%2H")
                 .arg(linha, 2, 10, QLatin1Char('0'))
                 .arg(coluna, 2, 10, QLatin1Char('0'))
                 .toLatin1();
}

void terminalDisplayLimpar(TTerminal& t) {
  t.saida += "\x1b[H\x1b[J";
  terminalDisplayPosicionar(t, 1, 1);
}

QByteArray BytesPedidoBalanca() {
  // ESC[?24h selects the serial port 0 pass-through, ESC[5i starts sending to it,
  // ENQ asks the scale for its weight, ESC[4i returns to the display.
  return QByteArray("\x1b[?24h\x1b[5i") + kENQ + QByteArray("\x1b[4i");
}

void terminalBalanca(TTerminal& t) { t.saida += BytesPedidoBalanca(); }

void terminalGet(TTerminal& t, const QString& mascara) {
  if (t.tecladoAguardar) return;
  t.tecladoAguardar = true;
  t.textoPos = 1;
  t.texto = mascara;
  t.teclado.clear();
}

namespace {

bool Completa(TTerminal& t) {
  t.tecladoAguardar = false;
  return true;
}

}  // namespace

bool terminalTeclaTratar(TTerminal& t) {
  if (t.tecla.isEmpty()) return false;
  const QChar k = t.tecla.at(0);
  if (k == kSemTecla) return false;
  if (k == QLatin1Char(kESC)) {
    if (t.textoPos <= 1) {
      t.teclado = QString(QLatin1Char(kESC));
      return Completa(t);
    }
    // 0x08 0x10 0x08 per typed character: back, blank, back.
    while (t.textoPos > 1) {
      t.saida += QByteArray("\x08\x10\x08");
      --t.textoPos;
    }
    t.teclado.clear();
    return false;
  }
  if (k == QLatin1Char(kBS)) {
    if (t.textoPos > 1) {
      --t.textoPos;
      t.teclado.chop(1);
      t.saida += QByteArray("\x08 \x08");
    }
    return false;
  }
  if (k == QLatin1Char(kCR)) return Completa(t);

  // Position 0 (a reset record whose last mask is read again, as the end of an
  // order does) reads the mask's first character.
  const int indice = std::max(t.textoPos - 1, 0);
  const QChar m = t.textoPos >= 0 && indice < t.texto.size() ? t.texto.at(indice) : QChar();
  if (m == QLatin1Char(kETX)) {
    if (k == QLatin1Char(kETX)) return Completa(t);
    if (k != QLatin1Char(kSTX)) {
      t.teclado += k;
      // Noise longer than any reply: start over, so the next reply reads clean.
      if (t.teclado.size() > kTamanhoMaximoBalanca) t.teclado.clear();
    }
    return false;
  }
  bool aceita = false;
  QChar eco = k;
  if (m == QLatin1Char('X')) {
    aceita = true;
  } else if (m == QLatin1Char('9')) {
    aceita = (k >= QLatin1Char('0') && k <= QLatin1Char('9')) || k == QLatin1Char('/') || k == QLatin1Char('-');
  } else if (m == QLatin1Char('A')) {
    aceita = k >= QLatin1Char('A') && k <= QLatin1Char('Z');
  } else if (m == QLatin1Char('*')) {
    aceita = k >= QLatin1Char('0') && k <= QLatin1Char('9');
    eco = QLatin1Char('*');
  }
  if (!aceita) return false;
  t.teclado += k;
  ++t.textoPos;
  t.saida += TextoParaTerminal(QString(eco));
  if (t.textoPos == t.texto.size() + 1) return Completa(t);
  return false;
}

void terminalLimparVariaveis(TTerminal& t) {
  t.textoPos = 0;
  t.estado = 30;
  t.estadoProximo = -2;
  t.tecladoAguardar = false;
  t.delai = 0;
  t.operadorID = 0;
  t.numComanda = 0;
  t.numMesa = 0;
  t.operadorNome.clear();
  t.obs.clear();
  t.valorTotal = 0;
  t.itens.clear();
  t.idVendaGravada = 0;
}
