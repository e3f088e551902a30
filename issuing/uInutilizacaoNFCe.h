#pragma once
// "Inutilizacao de NFe / NFCe": voids a range of NFC-e (or NF-e) numbers that
// were never used, through GerarNFCe::Inutilizar. The checks of the typed
// fields live in RecusaInutilizacao, apart from the widgets.

#include <QString>
#include <functional>
#include <optional>

#include "uFrmModelo.h"

class GerarNFCe;
class QLineEdit;
class QPushButton;

// What the window's fields hold.
struct TCamposInutilizacao {
  QString ano, modelo, serie, numero_inicial, numero_final, justificativa;
};

// The first refusal, checked in the window's order: the message and the field
// that takes the focus.
struct TRecusaInutilizacao {
  enum TCampo { Ano, Modelo, Serie, NumeroInicial, NumeroFinal, Justificativa };
  QString texto;
  TCampo campo;
};
std::optional<TRecusaInutilizacao> RecusaInutilizacao(const TCamposInutilizacao& c);

class TfrmInutilizacaoNFCe : public TfrmModelo {
  Q_OBJECT

 public:
  // "NFCE" prepares an NFC-e voiding (model 65, the company's NFC-e series),
  // anything else an NF-e one (55, its NF-e series).
  TfrmInutilizacaoNFCe(QWidget* owner, const QString& tipo_nota);

  QString tipo_nota;
  QLineEdit* edAno;
  QLineEdit* edModelo;
  QLineEdit* edSerie;
  QLineEdit* edNroInicial;
  QLineEdit* edNroFinal;
  QLineEdit* edJustificativa;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  // Sees each GerarNFCe before it asks the authority (tests: its address).
  std::function<void(GerarNFCe&)> OnCriarGerarNFCe;

  void btConfirmarClick();
  void btCancelarClick();

 private:
  QLineEdit* Campo(TRecusaInutilizacao::TCampo campo) const;
};
