#pragma once
// Stacking a receipt's texts down the bands of a roll report: each text takes
// the height its wrapped lines need, so the receipt grows with long names and
// addresses as the roll does. Shared by the roll layouts (NFC-e and CF-e).

#include <algorithm>

#include "Relatorio.h"
#include "VURuDFeReportFortes.h"

namespace pilharelatorio {

using E = TElementoRelatorio;

// The report's base font: Arial, character height in pixels.
inline TFonte Arial(double px, bool negrito = false) {
  TFonte f;
  f.Familia = QStringLiteral("Arial");
  f.Pontos = PxParaPontos(px);
  f.Negrito = negrito;
  return f;
}

// Stacks texts down a band: each takes the height its wrapped text needs.
class TPilha {
 public:
  TPilha(TBandaRelatorio& b, double x, double largura) : b_(b), x_(x), largura_(largura) {}

  E& Texto(const QString& t, const TFonte& f, TAlinhamento a = TAlinhamento::Centro) {
    const double h = std::max(AlturaTexto(t.isEmpty() ? QStringLiteral("X") : t, f, largura_),
                              AlturaTexto(QStringLiteral("X"), f, largura_));
    E e = E::Rotulo(x_, y_, largura_, h, t).Esticando();
    e.Fonte = f;
    e.Alinhamento = a;
    y_ += h;
    b_.Elementos.push_back(e);
    Ajusta();
    return b_.Elementos.back();
  }
  // A label at the left and its value at the right, on one line.
  void Par(const QString& rotulo, const QString& valor, const TFonte& fr, const TFonte& fv) {
    const double h = std::max(AlturaTexto(QStringLiteral("X"), fr, largura_), AlturaTexto(QStringLiteral("X"), fv, largura_));
    E a = E::Rotulo(x_, y_, largura_, h, rotulo);
    a.Fonte = fr;
    E v = E::Rotulo(x_, y_, largura_, h, valor).Direita();
    v.Fonte = fv;
    b_.Elementos.push_back(a);
    b_.Elementos.push_back(v);
    y_ += h;
    Ajusta();
  }
  void Espaco(double mm) {
    y_ += mm;
    Ajusta();
  }
  void Traco() {
    b_.Elementos.push_back(E::Traco(x_, y_ + 0.25, largura_));
    Espaco(PxParaMm(2) + 0.5);
  }
  E& Elemento(E e, double altura) {
    e.Y = y_;
    y_ += altura;
    b_.Elementos.push_back(e);
    Ajusta();
    return b_.Elementos.back();
  }
  double Y() const { return y_; }
  void DefineY(double y) { y_ = y; Ajusta(); }

 private:
  void Ajusta() { b_.Altura = std::max(b_.Altura, y_); }
  TBandaRelatorio& b_;
  double x_, largura_;
  double y_ = 0;
};

inline TBandaRelatorio& Banda(TRelatorio& r) {
  TBandaRelatorio& b = r.Banda(TTipoBanda::Sumario, 0);
  b.Altura = 0;
  return b;
}

// The receipts hand the engine text already formatted with the fiscal
// separators; numbers reach it only as such texts.
inline const TFormatador& FormatadorDeTextos() {
  static const class : public TFormatador {
    QString Numero(double v, int casas, bool) const override { return QString::number(v, 'f', casas); }
    QString Data(const QVariant& d) const override { return d.toString(); }
    QString DataHora(const QVariant& d) const override { return d.toString(); }
  } textos;
  return textos;
}

}  // namespace pilharelatorio
