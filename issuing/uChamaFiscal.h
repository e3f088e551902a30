#pragma once
// "Menu fiscal": the modal window in which the cashier picks, with one key or a
// click on its picture, the document a closing issues: a plain receipt on the
// printer, a SAT CF-e, an NFC-e, an ECF coupon or an MF-e. Only the choices the
// station's settings enable are shown.
//
// The caller creates it for one closing, runs it modally and reads `Tag` (1: a
// choice was made) and `forma_selecionada` ("IMP", "SAT", "NFCE", "ECF", "MFE").

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "uChamaFiscalRegras.h"

class QLabel;
class QWidget;

class TfrmChamaFiscal : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmChamaFiscal(QWidget* owner = nullptr, const TConfigChamaFiscal& config = LeConfigChamaFiscal());
  ~TfrmChamaFiscal() override;

  QString forma_selecionada;
  int Tag = 0;

  QWidget* pnImpressora;
  QWidget* pnSAT;
  QWidget* pnNFCE;
  QWidget* pnECF;
  QWidget* pnMFE;
  QLabel* imgNaoFiscal;
  QLabel* imgSAT;
  QLabel* imgNFCe;
  QLabel* imgECF;
  QLabel* imgMFE;

  const TRegrasChamaFiscal& Regras() const { return regras_; }

  // A key of the main keyboard or of the keypad: its choice, when its panel is
  // shown; Escape closes without one.
  void FormKeyDown(int tecla);
  // Chooses and closes.
  void Escolhe(const QString& forma);

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* Painel(const char* nome, const QString& caption, const char* imagem, QLabel*& img);
  TRegrasChamaFiscal regras_;
};

// The choice of the window run for a closing: the document to issue (none for
// the printer's receipt), or nothing when it was closed without a choice.
std::optional<TDocumentoFiscal> EscolheDocumentoFiscal(QWidget* dono);

// Installs the window as the closings' fiscal-choice window.
void InstalaEscolhaFiscal();
