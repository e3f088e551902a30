#pragma once
// The reference ESC/POS dialect (Epson command set). The other ESC/POS families
// derive from it and change their command table and a few operations.

#include "VURuEscPos.h"

class TVURuEscPosEpson : public TVURuPosPrinterClass {
 public:
  explicit TVURuEscPosEpson(TVURuPosPrinterBase* AOwner, const TVURuEscPosTabelas& ATabelas = TabelasEpson());

  // The Epson rows, which the Epson variants start from.
  static const TVURuEscPosTabelas& TabelasEpson();
  const TVURuEscPosTabelas& Tabelas;

  AnsiString ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) override;
  AnsiString ComandoQrCode(const AnsiString& ACodigo) override;
  AnsiString ComandoPaginaCodigo(TVURuPosPaginaCodigo APagCodigo) override;
  AnsiString ComandoGaveta(int NumGaveta = 1) override;
  AnsiString ComandoFonte(TVURuPosTipoFonte TipoFonte, bool Ligar) override;
  AnsiString ComandoConfiguraModoPagina() override;
  AnsiString ComandoPosicionaModoPagina(TVURuPonto APoint) override;
  AnsiString ComandoCarregaCheque(bool LerCMC7, int SegundosEspera) override;
  AnsiString ComandoEjetarCheque() override;
  void LerStatus(TVURuPosPrinterStatus& AStatus) override;
  std::string LerInfo() override;
  AnsiString ComandoLerCMC7(int SegundosEspera) override;
  AnsiString LeituraCheque() override;
  AnsiString ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
  AnsiString ComandoLogo() override;
  AnsiString ComandoGravarLogoRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) override;
  AnsiString ComandoApagarLogo() override;
  // Called before every logo command that sends key codes.
  virtual void VerificarKeyCodes();

  // The Epson command table, which the Epson variants start from.
  static void TabelaEpson(TVURuPosComandos& ACmd);

 protected:
  // GS '(' 'L' framing of a graphics block, GS '8' 'L' when it passes 65535 bytes.
  static AnsiString ComandoBlocoGraficos(const AnsiString& ABloco);
  // Slip-station wait before a cheque.
  static AnsiString ComandoEsperaCheque(int SegundosEspera);
  // The legacy logo number: KeyCode1, an ASCII digit standing for its value.
  int NumeroLogoLegado() const;
};
