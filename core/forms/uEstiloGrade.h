#pragma once
// The named styles of the list screens' grids.

#include <QColor>
#include <QString>
#include <span>

// A style that list screens give to grid rows or cells. An invalid colour or an
// empty font keeps the grid's own.
struct TEstiloGrade {
  QString Nome;
  QColor Fundo;
  QColor Texto;
  QString Fonte;
  int Pontos = 0;
  bool Negrito = false;
};
std::span<const TEstiloGrade> EstilosGrade();
const TEstiloGrade* EstiloGrade(const QString& nome);
