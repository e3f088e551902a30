#pragma once
// The two makers' USB printer libraries behind the hook contract:
// - Elgin "HprtPrinter.dll": a printer object created for the model "i7", a port
//   opened on it and raw bytes written and read with one direct-I/O call;
// - Epson "InterfaceEpsonNF.dll": the library speaks in calls, not bytes, so the
//   ESC/POS status and information requests the dialect sends are caught here
//   and answered from library calls as the printer itself would answer.
// Both are loaded from the program's folder when the hook is initialised.

#include <cstdint>

#include "VURuPosPrinterHook.h"

class TElginUSBPrinter : public TVURuPosPrinterHook {
 public:
  TElginUSBPrinter();
  ~TElginUSBPrinter() override;

  static const TVURuPosPrinterHookClass& Classe();
  static bool CanInitilize();
  static std::string Brand() { return "ELGIN"; }
  std::string ClassName() const override { return "TElginUSBPrinter"; }

  bool GetInitialized() const override { return FPrinter != nullptr; }
  void BindLibraryFunctions() override;
  void ReleaseLibraryFunctions() override;
  void Init() override;
  void Shutdown() override;
  void Open(const std::string& APort) override;
  void Close() override;
  void WriteData(const AnsiString& AData) override;
  AnsiString ReadData(int NumBytes, int ATimeOut) override;

  // The library's calls (C calling convention; text arguments in UTF-16).
  using TPrtPrinterCreatorW = int(void** Printer, const char16_t* Modelo);
  using TPrtPortOpenW = int(void* Printer, const char16_t* Porta);
  using TPrtPortClose = int(void* Printer);
  using TPrtDirectIO = int(void* Printer, const unsigned char* Escrever, std::uint32_t TamanhoEscrita,
                           unsigned char* Ler, std::uint32_t TamanhoLeitura, std::uint32_t* Lidos);

 private:
  void* FPrinter = nullptr;
  TPrtPrinterCreatorW* xPrtPrinterCreatorW = nullptr;
  TPrtPortOpenW* xPrtPortOpenW = nullptr;
  TPrtPortClose* xPrtPortClose = nullptr;
  TPrtDirectIO* xPrtDirectIO = nullptr;
};

class TEpsonUSBPrinter : public TVURuPosPrinterHook {
 public:
  TEpsonUSBPrinter();
  ~TEpsonUSBPrinter() override;

  static const TVURuPosPrinterHookClass& Classe();
  static bool CanInitilize();
  static std::string Brand() { return "EPSON"; }
  std::string ClassName() const override { return "TEpsonUSBPrinter"; }

  void BindLibraryFunctions() override;
  void ReleaseLibraryFunctions() override;
  void Init() override;
  void Open(const std::string& APort) override;
  void Close() override;
  void WriteData(const AnsiString& AData) override;
  AnsiString ReadData(int NumBytes, int ATimeOut) override;

  // The library's calls (all give 32-bit integers; texts in the ANSI code page).
  using TIniciaPorta = std::int32_t(const char* Porta);
  using TFechaPorta = std::int32_t();
  using TComandoTX = std::int32_t(const char* Dados, std::int32_t Tamanho);
  using TLe_Status = std::int32_t();
  using TLe_Status_Slip = std::int32_t(char* Buffer4);
  using TLe_Status_Gaveta = std::int32_t();
  using TLeModelo = std::int32_t(char* Buffer32);
  using TLeNumeroSerie = std::int32_t(char* Buffer32);
  using TLeMICR = std::int32_t(char* Buffer);

 private:
  // The status byte a DLE EOT n request gets from the printer.
  std::uint8_t LerByteStatus(int Pedido);
  // The answer a GS I n request gets; "" for the ones the library cannot give.
  AnsiString LerInformacao(int Pedido);
  const std::string& Modelo();
  // Calls a text-filling function with a buffer of Tamanho blanks; the text up to
  // its end (or a NUL) when the call returns 1, "" otherwise.
  static std::string LerTextoBiblioteca(std::int32_t (*Funcao)(char*), int Tamanho, bool& Lido);

  int FStatusToRead = 0;  // the DLE EOT request waiting for its answer, 0 = none
  int FInfoToRead = 32;   // the GS I request waiting, 32 (blank) = none
  bool FModeloLido = false;
  std::string FModelo;

  TIniciaPorta* xIniciaPorta = nullptr;
  TFechaPorta* xFechaPorta = nullptr;
  TComandoTX* xComandoTX = nullptr;
  TLe_Status* xLe_Status = nullptr;
  TLe_Status_Slip* xLe_Status_Slip = nullptr;
  TLe_Status_Gaveta* xLe_Status_Gaveta = nullptr;
  TLeModelo* xLeModelo = nullptr;
  TLeNumeroSerie* xLeNumeroSerie = nullptr;
  TLeMICR* xLeMICR = nullptr;
};
