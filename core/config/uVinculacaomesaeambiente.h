#pragma once
// The four ambients of the company (rooms, terraces, floors) and which tables
// belong to each: every ambient gets a range of the table numbers the waiters
// type, and saving writes the ambient into every table of the range (active or
// not). Ambients 2 to 4 with a start of 0 are not in use.
//
// The range updates and the names are saved in one transaction: a failure halfway
// leaves every table and name as it was.

#include <array>
#include <optional>

#include "uFrmModelo.h"

class QLineEdit;
class QSpinBox;

struct TFaixaAmbiente {
  int Inicial = 0;
  int Final = 0;
};
using TFaixasAmbiente = std::array<TFaixaAmbiente, 4>;

class TRegrasAmbiente {
 public:
  struct Recusa {
    QString Mensagem;
    int Ambiente = 0;  // 1 to 4: the ambient whose start field takes the focus; 0 none
  };
  // What "Salvar" refuses: an end below its start, or ranges that overlap or do
  // not rise with the ambient number.
  static std::optional<Recusa> Valida(const TFaixasAmbiente& faixas);
};

class TfrmVinculacaomesaeambiente : public TfrmModelo {
  Q_OBJECT

 public:
  // Reads the company's names and the ranges of its active tables.
  explicit TfrmVinculacaomesaeambiente(QWidget* parent = nullptr);

  std::array<QLineEdit*, 4> edAmbiente;
  std::array<QSpinBox*, 4> edInicial;
  std::array<QSpinBox*, 4> edFinal;
  std::array<QPushButton*, 4> btNaoUtilizar;  // [0] is null: ambient 1 is always used
  QPushButton* btSalvar;
  QPushButton* btCancelar;

  TFaixasAmbiente Faixas() const;
  void btNaoUtilizarClick(int ambiente);
  void btSalvarClick();
  void btCancelarClick();
};
