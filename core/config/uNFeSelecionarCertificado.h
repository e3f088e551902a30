#pragma once
// The certificate picker of the settings window: the certificates of the store
// the NF-e component is configured for that carry a CNPJ and a full serial
// number, for the supervisor to pick the one the NFC-e settings keep. Also the
// program's certificate-selection dialog that the security back ends ask for.

#include <QStringList>
#include <QVector>
#include <memory>

#include "uFrmModelo.h"

class QPushButton;
class QTableWidget;
class TDFeSSL;
class TListaCertificados;

// The rows the picker lists, in the store's order: serial number, company name,
// CNPJ, expiry "DD/MM/YYYY" and authority of each certificate with a CNPJ and a
// serial number of 16 characters or more.
QVector<QStringList> LinhasCertificados(const TListaCertificados& Lista);

class TfrmNFeSelecionarCertificado : public TfrmModelo {
  Q_OBJECT

 public:
  // Reads the store of the component's security layer (an error raises).
  TfrmNFeSelecionarCertificado(QWidget* Sender, TDFeSSL& SSL);
  // The picker, or nothing after the error reading the store was shown.
  static std::unique_ptr<TfrmNFeSelecionarCertificado> Cria(QWidget* Sender, TDFeSSL& SSL);

  QTableWidget* StringGrid1;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  // Column 0 of the current row: the serial number picked.
  QString NumeroSerieEscolhido() const;
};

// Installs the program's selection dialog for the security back ends: the whole
// store, captioned with the back end's title and text.
void InstalaDialogoSelecaoCertificado();
