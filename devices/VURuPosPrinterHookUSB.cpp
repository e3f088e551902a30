#include "VURuPosPrinterHookUSB.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* const kLibElgin = "HprtPrinter.dll";
const char* const kLibEpson = "InterfaceEpsonNF.dll";

// The port name as the Elgin library takes it (UTF-16; port names are ASCII).
std::u16string ParaUTF16(const std::string& Texto) {
  std::u16string r;
  r.reserve(Texto.size());
  for (unsigned char c : Texto) r.push_back(static_cast<char16_t>(c));
  return r;
}

void LigarBitByte(std::uint8_t& Valor, int Bit) { Valor = static_cast<std::uint8_t>(Valor | (1u << Bit)); }

}  // namespace

// ---- Elgin ----

TElginUSBPrinter::TElginUSBPrinter() {
  fpPrinterName = "ELGIN";
  fpLibName = kLibElgin;
}

TElginUSBPrinter::~TElginUSBPrinter() {
  try {
    TElginUSBPrinter::Shutdown();
  } catch (...) {
    // The port could not be closed; the base destructor still gives the library back.
  }
}

const TVURuPosPrinterHookClass& TElginUSBPrinter::Classe() {
  static const TVURuPosPrinterHookClass c{"TElginUSBPrinter", &TElginUSBPrinter::CanInitilize,
                                          &TElginUSBPrinter::Brand,
                                          []() -> TVURuPosPrinterHook* { return new TElginUSBPrinter(); }};
  return c;
}

bool TElginUSBPrinter::CanInitilize() { return ExisteBibliotecaPosPrinter(kLibElgin); }

void TElginUSBPrinter::BindLibraryFunctions() {
  if (GetInitialized()) return;
  LoadLibraryFunction("PrtPrinterCreatorW", xPrtPrinterCreatorW);
  LoadLibraryFunction("PrtPortOpenW", xPrtPortOpenW);
  LoadLibraryFunction("PrtPortClose", xPrtPortClose);
  LoadLibraryFunction("PrtDirectIO", xPrtDirectIO);
}

void TElginUSBPrinter::ReleaseLibraryFunctions() {
  TVURuPosPrinterHook::ReleaseLibraryFunctions();
  xPrtPrinterCreatorW = nullptr;
  xPrtPortOpenW = nullptr;
  xPrtPortClose = nullptr;
  xPrtDirectIO = nullptr;
}

void TElginUSBPrinter::Init() {
  if (GetInitialized()) return;
  try {
    TVURuPosPrinterHook::Init();
    FPrinter = nullptr;
    void* impressora = nullptr;
    const int ret = xPrtPrinterCreatorW(&impressora, u"i7");
    if (ret != 0) {
      throw EVURuPosPrinterHook("Erro ao criar instância do Objeto da impressora ELGIN: " + std::to_string(ret));
    }
    FPrinter = impressora;
  } catch (...) {
    FPrinter = nullptr;
    fpInitialized = false;
    // Nothing of the library is used without a printer object: give it back.
    UnloadLibrary();
    throw;
  }
}

void TElginUSBPrinter::Shutdown() {
  TVURuPosPrinterHook::Shutdown();
  FPrinter = nullptr;
}

void TElginUSBPrinter::Open(const std::string& APort) {
  if (GetConnected()) return;
  try {
    TVURuPosPrinterHook::Open(APort);
    if (xPrtPortOpenW(FPrinter, ParaUTF16(fpPort).c_str()) != 0)
      throw Exception("Erro ao Abrir porta " + fpPort + " da impressora " + fpPrinterName);
  } catch (...) {
    fpConnected = false;
    fpPort.clear();
    throw;
  }
}

void TElginUSBPrinter::Close() {
  if (!GetConnected()) return;
  if (xPrtPortClose(FPrinter) != 0)
    throw Exception("Erro ao Fechar a porta " + fpPort + " da impressora " + fpPrinterName);
  TVURuPosPrinterHook::Close();
}

void TElginUSBPrinter::WriteData(const AnsiString& AData) {
  RequireConnected();
  std::uint32_t lidos = 0;
  xPrtDirectIO(FPrinter, reinterpret_cast<const unsigned char*>(AData.data()),
               static_cast<std::uint32_t>(AData.size()), nullptr, 0, &lidos);
}

AnsiString TElginUSBPrinter::ReadData(int, int) {
  RequireConnected();
  // The library returns what the printer has sent; the count and time-out of the
  // caller have no counterpart in its call.
  unsigned char buffer[1024];
  std::uint32_t lidos = 0;
  xPrtDirectIO(FPrinter, nullptr, 0, buffer, sizeof buffer, &lidos);
  lidos = std::min<std::uint32_t>(lidos, sizeof buffer);
  return AnsiString(reinterpret_cast<const char*>(buffer), lidos);
}

// ---- Epson ----

TEpsonUSBPrinter::TEpsonUSBPrinter() {
  fpPrinterName = "EPSON";
  fpLibName = kLibEpson;
}

TEpsonUSBPrinter::~TEpsonUSBPrinter() {
  try {
    TEpsonUSBPrinter::Shutdown();
  } catch (...) {
    // As for Elgin: the base destructor gives the library back.
  }
}

const TVURuPosPrinterHookClass& TEpsonUSBPrinter::Classe() {
  static const TVURuPosPrinterHookClass c{"TEpsonUSBPrinter", &TEpsonUSBPrinter::CanInitilize,
                                          &TEpsonUSBPrinter::Brand,
                                          []() -> TVURuPosPrinterHook* { return new TEpsonUSBPrinter(); }};
  return c;
}

bool TEpsonUSBPrinter::CanInitilize() { return ExisteBibliotecaPosPrinter(kLibEpson); }

void TEpsonUSBPrinter::BindLibraryFunctions() {
  if (GetInitialized()) return;
  try {
    LoadLibraryFunction("IniciaPorta", xIniciaPorta);
    LoadLibraryFunction("FechaPorta", xFechaPorta);
    LoadLibraryFunction("ComandoTX", xComandoTX);
    LoadLibraryFunction("Le_Status", xLe_Status);
    LoadLibraryFunction("Le_Status_Slip", xLe_Status_Slip);
    LoadLibraryFunction("Le_Status_Gaveta", xLe_Status_Gaveta);
    LoadLibraryFunction("LeModelo", xLeModelo);
    LoadLibraryFunction("LeNumeroSerie", xLeNumeroSerie);
    LoadLibraryFunction("LeMICR", xLeMICR);
  } catch (...) {
    // Init fails and the hook stays uninitialised: the functions found so far
    // must not keep the library loaded.
    UnloadLibrary();
    throw;
  }
}

void TEpsonUSBPrinter::ReleaseLibraryFunctions() {
  TVURuPosPrinterHook::ReleaseLibraryFunctions();
  xIniciaPorta = nullptr;
  xFechaPorta = nullptr;
  xComandoTX = nullptr;
  xLe_Status = nullptr;
  xLe_Status_Slip = nullptr;
  xLe_Status_Gaveta = nullptr;
  xLeModelo = nullptr;
  xLeNumeroSerie = nullptr;
  xLeMICR = nullptr;
}

void TEpsonUSBPrinter::Init() {
  if (GetInitialized()) return;
  TVURuPosPrinterHook::Init();
  FStatusToRead = 0;
  FInfoToRead = 32;
  FModelo.clear();
}

void TEpsonUSBPrinter::Open(const std::string& APort) {
  if (GetConnected()) return;
  try {
    TVURuPosPrinterHook::Open(APort);
    if (xIniciaPorta(fpPort.c_str()) != 1)
      throw Exception("Erro ao Abrir porta " + fpPort + " da impressora " + fpPrinterName);
  } catch (...) {
    fpConnected = false;
    fpPort.clear();
    throw;
  }
}

void TEpsonUSBPrinter::Close() {
  if (!GetConnected()) return;
  if (xFechaPorta() != 1)
    throw Exception("Erro ao Fechar a porta " + fpPort + " da impressora " + fpPrinterName);
  TVURuPosPrinterHook::Close();
}

void TEpsonUSBPrinter::WriteData(const AnsiString& AData) {
  RequireConnected();
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(AData[i]); };
  if (AData.size() >= 2) {
    // DLE EOT n: real-time status; answered by the next read.
    if (byte(0) == 16 && byte(1) == 4) {
      FStatusToRead = AData.size() > 2 ? byte(2) : 0;
      return;
    }
    // GS I n: printer information.
    if (byte(0) == 29 && byte(1) == 73) {
      FInfoToRead = AData.size() > 2 ? byte(2) : 32;
      return;
    }
    // FS b: a request the library has no call for; the read gives nothing.
    if (byte(0) == 28 && byte(1) == 98) {
      FInfoToRead = 98;
      return;
    }
  }
  if (xComandoTX(AData.data(), static_cast<std::int32_t>(AData.size())) != 1)
    throw Exception("Erro ao Enviar Dados para porta " + fpPort + " da impressora " + fpPrinterName);
}

std::uint8_t TEpsonUSBPrinter::LerByteStatus(int Pedido) {
  std::uint8_t b = 0;
  switch (Pedido) {
    case 1:  // drawer
      if (xLe_Status_Gaveta() == 2) LigarBitByte(b, 2);
      break;
    case 2: {  // off-line causes
      const std::int32_t s = xLe_Status();
      if (s == 0) LigarBitByte(b, 6);
      else if (s == 9) LigarBitByte(b, 2);
      else if (s == 32) LigarBitByte(b, 5);
      break;
    }
    case 4: {  // paper sensors
      const std::int32_t s = xLe_Status();
      if (s == 5) LigarBitByte(b, 2);
      else if (s == 32) LigarBitByte(b, 6);
      break;
    }
    case 5: {  // slip station
      char buffer[5] = {' ', ' ', ' ', ' ', '\0'};  // room for a terminating NUL
      xLe_Status_Slip(buffer);
      b = 6;  // the bits an answer of the slip status always carries
      if (buffer[0] == '1') LigarBitByte(b, 3);
      if (buffer[1] != '1') LigarBitByte(b, 5);
      if (buffer[2] != '1') LigarBitByte(b, 6);
      break;
    }
    default:
      break;
  }
  return b;
}

std::string TEpsonUSBPrinter::LerTextoBiblioteca(std::int32_t (*Funcao)(char*), int Tamanho, bool& Lido) {
  // One byte more than the library's buffer, so a terminating NUL it writes stays
  // inside ours.
  std::vector<char> buffer(static_cast<std::size_t>(Tamanho) + 1, ' ');
  buffer[static_cast<std::size_t>(Tamanho)] = '\0';
  Lido = Funcao(buffer.data()) == 1;
  if (!Lido) return std::string();
  const std::size_t fim = strnlen(buffer.data(), static_cast<std::size_t>(Tamanho));
  return Trim(std::string(buffer.data(), fim));
}

const std::string& TEpsonUSBPrinter::Modelo() {
  // Read once; a failed read is tried again on the next request.
  if (FModelo.empty()) {
    bool lido = false;
    std::string m = LerTextoBiblioteca(xLeModelo, 32, lido);
    if (lido) FModelo = m;
  }
  return FModelo;
}

AnsiString TEpsonUSBPrinter::LerInformacao(int Pedido) {
  switch (Pedido) {
    case 50:  // "2": printer type; the H6000 is the one with a slip station
      return AnsiString(1, Modelo().find("H6000") != std::string::npos ? '\x0A' : '\x02');
    case 65:  // "A": firmware
      return "A";
    case 66:  // "B": maker
      return "_EPSON";
    case 67:  // "C": model
      return Modelo();
    case 68: {  // "D": serial number
      bool lido = false;
      std::string serie = LerTextoBiblioteca(xLeNumeroSerie, 32, lido);
      return lido ? serie : AnsiString();
    }
    default:
      return AnsiString();
  }
}

AnsiString TEpsonUSBPrinter::ReadData(int, int) {
  RequireConnected();
  if (FStatusToRead > 0) {
    const std::uint8_t b = LerByteStatus(FStatusToRead);
    FStatusToRead = 0;
    return AnsiString(1, static_cast<char>(b));
  }
  if (FInfoToRead != 32) {
    const int pedido = FInfoToRead;
    FInfoToRead = 32;
    return LerInformacao(pedido);
  }
  return AnsiString();
}
