#pragma once
// The reference ESC/POS dialect (Epson command set). The other ESC/POS families
// derive from it and change their command table and a few operations.

#include <span>
#include <string_view>

#include "VURuEscPos.h"

// What differs between ESC/POS dialects of the family, as table rows: a new
// dialect is its tables (and command table) plus a golden test.

// ESC t n: the character table of a code page. A page without a row sends none.
struct TVURuEscPosPagina {
  TVURuPosPaginaCodigo Pagina;
  std::uint8_t Tabela;
};

// GS k m (function B): the symbology number of a barcode tag, the Code 128 code
// set put in front of the data, and whether the data goes as digit pairs (set C).
// A tag without a row prints its data as text.
struct TVURuEscPosSimbologia {
  std::string_view Tag;
  std::uint8_t M;
  std::string_view CodeSet;
  bool ParesDeDigitos;
};

// One status flag: set when the answer's byte, masked with Mascara, equals Valor.
struct TVURuEscPosBitStatus {
  std::uint8_t Mascara;
  std::uint8_t Valor;
  TVURuPosTipoStatus Status;
};

// One real-time status request (one byte answers it) and the flags its answer
// carries; the slip-station requests only go to a printer with one.
struct TVURuEscPosConsultaStatus {
  std::string_view Pedido;
  bool SoComCheque;
  std::span<const TVURuEscPosBitStatus> Bits;
};

struct TVURuEscPosTabelas {
  std::span<const TVURuEscPosPagina> Paginas;
  std::span<const TVURuEscPosSimbologia> Simbologias;
  std::span<const TVURuEscPosConsultaStatus> Status;
};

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
  // GS 'k' function B. With ComCodeSet off the Code 128 code set is left out
  // (for printers that take Code 128 data without one).
  AnsiString ComandoCodBarrasEpson(const std::string& ATag, const AnsiString& ACodigo, bool ComCodeSet);
  // GS '(' 'L' framing of a graphics block, GS '8' 'L' when it passes 65535 bytes.
  static AnsiString ComandoBlocoGraficos(const AnsiString& ABloco);
  // Slip-station wait before a cheque.
  static AnsiString ComandoEsperaCheque(int SegundosEspera);
  // The legacy logo number: KeyCode1, an ASCII digit standing for its value.
  int NumeroLogoLegado() const;
};
