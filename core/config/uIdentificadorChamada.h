#pragma once
// The caller-ID line of the delivery: a serial modem that sends the calling
// number as text ending at "E" when the phone rings. Opened over the device
// layer's serial back end with the parameters the settings window shows, and
// polled by its owner; the line stays open until it is opened again or freed.

#include <QString>
#include <memory>

class TVURuDevice;

struct TParametrosIdChamada {
  QString Porta;
  QString Baud = QStringLiteral("9600");  // "br" + this names the rate
  QString DataBits = QStringLiteral("8");
  QString StopBits = QStringLiteral("1");
  QString Paridade = QStringLiteral("None");
  QString Fluxo = QStringLiteral("None");
};

class TIdentificadorChamada {
 public:
  TIdentificadorChamada();
  ~TIdentificadorChamada();

  // Closes the line when open and opens it with `p`. Throws Exception for a baud,
  // parity or flow-control text that names none, and for a port that fails.
  void Abre(const TParametrosIdChamada& p);
  void Fecha();
  bool Aberto() const;
  // What has arrived since the last call, trimmed ("" when nothing).
  QString Le();

  // The number in a chunk: the text before the first "E", without the area code
  // (its first two characters) when `ignoraDDD`; "NÚMERO PRIVADO" when empty.
  static QString Numero(const QString& recebido, bool ignoraDDD);

 private:
  std::unique_ptr<TVURuDevice> porta_;
};
