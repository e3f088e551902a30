#pragma once
// The dialects that are the Epson command set with a few commands of their own
// (Diebold, CustomPos, PosStar, ZJiang, GPrinter, Datecs), and the Epson P2
// (the older dot-matrix command set), which has only its command table.

#include "VURuEscPosEpson.h"

class TVURuEscEpsonP2 : public TVURuPosPrinterClass {
 public:
  explicit TVURuEscEpsonP2(TVURuPosPrinterBase* AOwner);
};

class TVURuEscDiebold : public TVURuEscPosEpson {
 public:
  explicit TVURuEscDiebold(TVURuPosPrinterBase* AOwner);
  AnsiString ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) override;
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  std::string LerInfo() override;
  AnsiString ComandoLogo() override;
};

class TVURuEscCustomPos : public TVURuEscPosEpson {
 public:
  explicit TVURuEscCustomPos(TVURuPosPrinterBase* AOwner);
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  AnsiString ComandoFonte(TVURuPosTipoFonte TipoFonte, bool Ligar) override;
  AnsiString ComandoConfiguraModoPagina() override;
  std::string LerInfo() override;
  AnsiString ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
  AnsiString ComandoGravarLogoRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
  AnsiString ComandoApagarLogo() override;
  void VerificarKeyCodes() override;
};

class TVURuEscPosStar : public TVURuEscPosEpson {
 public:
  explicit TVURuEscPosStar(TVURuPosPrinterBase* AOwner);
  AnsiString ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
};

class TVURuEscZJiang : public TVURuEscPosEpson {
 public:
  explicit TVURuEscZJiang(TVURuPosPrinterBase* AOwner);
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  void VerificarKeyCodes() override;
};

class TVURuEscGPrinter : public TVURuEscPosEpson {
 public:
  explicit TVURuEscGPrinter(TVURuPosPrinterBase* AOwner);
};

class TVURuEscDatecs : public TVURuEscPosEpson {
 public:
  explicit TVURuEscDatecs(TVURuPosPrinterBase* AOwner);
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  std::string LerInfo() override;
  void VerificarKeyCodes() override;
};
