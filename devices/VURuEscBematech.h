#pragma once
// The Bematech command set (MP-4200 TH and its family) and the Elgin (Vox)
// variant, which changes only its QR code, drawer and status commands. Both
// carry their own command table; their code pages, barcodes and status bits are
// table rows read by the shared encoders of the dialect base.

#include "VURuEscPos.h"

class TVURuEscBematech : public TVURuPosPrinterClass {
 public:
  explicit TVURuEscBematech(TVURuPosPrinterBase* AOwner);

  AnsiString ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) override;
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  AnsiString ComandoPaginaCodigo(TVURuPosPaginaCodigo APagCodigo) override;
  AnsiString ComandoGaveta(int NumGaveta = 1) override;
  AnsiString ComandoInicializa() override;
  void LerStatus(TVURuPosPrinterStatus& AStatus) override;
  std::string LerInfo() override;
  AnsiString ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
  AnsiString ComandoLogo() override;
  AnsiString ComandoGravarLogoRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
  AnsiString ComandoApagarLogo() override;

 protected:
  // The larger of the two pulse times: these printers take one.
  std::uint8_t TempoGaveta() const;

 private:
  void ExigirLogoUm() const;
};

class TVURuEscElgin : public TVURuEscBematech {
 public:
  explicit TVURuEscElgin(TVURuPosPrinterBase* AOwner);

  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  AnsiString ComandoGaveta(int NumGaveta = 1) override;
  void LerStatus(TVURuPosPrinterStatus& AStatus) override;
};
