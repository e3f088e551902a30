#pragma once
// The Daruma command set (DR700, DR800): its own command table, barcodes and QR
// codes, and a configuration step at activation that reads the model and its
// columns from the printer and puts the printer in the mode of that model.

#include "VURuEscPos.h"

class TVURuEscDaruma : public TVURuPosPrinterClass {
 public:
  explicit TVURuEscDaruma(TVURuPosPrinterBase* AOwner);

  AnsiString ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) override;
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  AnsiString ComandoGaveta(int NumGaveta = 1) override;
  AnsiString ComandoInicializa() override;
  void Configurar() override;
  void LerStatus(TVURuPosPrinterStatus& AStatus) override;
  std::string LerInfo() override;
  AnsiString ComandoLogo() override;

  // ESC C6 with the mode byte ('1' for models up to 20000, '0' after them).
  static AnsiString ComandoConfiguracao(char Modo);
  bool Configurado() const { return FConfigurado; }

 private:
  bool FConfigurado = false;
};
