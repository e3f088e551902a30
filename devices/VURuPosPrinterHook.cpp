#include "VURuPosPrinterHook.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "VURuPosPrinterHookUSB.h"
#include "VURuUtilArquivos.h"

// ---- Base behaviour ----

TVURuPosPrinterHook::~TVURuPosPrinterHook() {
  try {
    TVURuPosPrinterHook::Shutdown();
  } catch (...) {
    // A destructor must not throw; the library is given back below in any case.
  }
  UnloadLibrary();
}

void TVURuPosPrinterHook::RequireInitialized() {
  if (!GetInitialized()) throw EVURuPosPrinterHook(ClassName() + " não foi inicializada");
}

void TVURuPosPrinterHook::RequireConnected() {
  if (!GetConnected()) throw EVURuPosPrinterHook("Não conectado a impressora " + fpPrinterName);
}

void TVURuPosPrinterHook::ReleaseLibraryFunctions() {
  if (GetInitialized()) UnloadLibrary();
}

void TVURuPosPrinterHook::Init() {
  if (GetInitialized()) return;
  BindLibraryFunctions();
  fpInitialized = true;
  fpConnected = false;
  fpPort.clear();
}

void TVURuPosPrinterHook::Shutdown() {
  if (!GetInitialized()) return;
  Close();
  ReleaseLibraryFunctions();
  fpInitialized = false;
}

void TVURuPosPrinterHook::Open(const std::string& APort) {
  if (GetConnected()) return;
  // Whatever names the USB printer ("USB", "usb001", "DLL:EPSON") opens the
  // library's one USB port.
  const std::string inicio = UpperCase(APort.substr(0, 3));
  fpPort = (!inicio.empty() && std::string("USB|DLL").find(inicio) != std::string::npos) ? "USB" : APort;
  try {
    RequireInitialized();
  } catch (...) {
    fpPort.clear();
    throw;
  }
  fpConnected = true;
}

void TVURuPosPrinterHook::Close() {
  if (!GetConnected()) return;
  fpPort.clear();
  fpConnected = false;
}

void TVURuPosPrinterHook::WriteData(const AnsiString&) { RequireConnected(); }

AnsiString TVURuPosPrinterHook::ReadData(int, int) {
  RequireConnected();
  return AnsiString();
}

std::string TVURuPosPrinterHook::LibPath() const {
  if (fpLibName.empty()) return std::string();
  // A name with a folder of its own is used as it stands.
  if (fpLibName.find('/') != std::string::npos) return fpLibName;
  return CaminhoComBarra(PastaBibliotecasPosPrinter()) + fpLibName;
}

void* TVURuPosPrinterHook::LoadLibraryFunction(const std::string& Name) {
  void* entrada = nullptr;
  TModuloDLL modulo = nullptr;
  // Only a file in the program's folder is loaded, never one the loader's search
  // path would find elsewhere.
  if (!ExisteBibliotecaPosPrinter(fpLibName) || !CarregarFuncaoDLLHandle(LibPath(), Name, entrada, modulo) ||
      !entrada) {
    // The library opened but lacks the function: the reference the look-up took goes.
    if (modulo) DescarregarDLL(LibPath());
    throw EVURuPosPrinterHook("Erro ao carregar a função: " + Name + " na Biblioteca: " + fpLibName);
  }
  ++fReferencias;
  return entrada;
}

void TVURuPosPrinterHook::UnloadLibrary() {
  const std::string caminho = LibPath();
  for (; fReferencias > 0; --fReferencias) DescarregarDLL(caminho);
}

// ---- Registry ----

namespace {

struct Registro {
  std::mutex Trava;
  std::deque<TVURuPosPrinterHookClass> Classes;
};

void Incluir(std::deque<TVURuPosPrinterHookClass>& Classes, const TVURuPosPrinterHookClass& C) {
  const bool presente = std::any_of(Classes.begin(), Classes.end(),
                                    [&](const TVURuPosPrinterHookClass& x) { return x.ClassName == C.ClassName; });
  if (!presente) Classes.push_back(C);
}

// Filled on first use rather than by static constructors: a static library drops
// object files nothing references, and the order Elgin, then Epson matters to the
// choice of the first usable brand.
Registro& RegistroHooks() {
  static Registro r;
  static std::once_flag padrao;
  std::call_once(padrao, [] {
    Incluir(r.Classes, TElginUSBPrinter::Classe());
    Incluir(r.Classes, TEpsonUSBPrinter::Classe());
  });
  return r;
}

std::mutex travaPasta;
std::string pastaBibliotecas;

}  // namespace

void RegistrarPosPrinterHook(const TVURuPosPrinterHookClass& AClass) {
  Registro& r = RegistroHooks();
  std::lock_guard<std::mutex> g(r.Trava);
  Incluir(r.Classes, AClass);
}

const std::deque<TVURuPosPrinterHookClass>& PosPrinterHooksRegistrados() { return RegistroHooks().Classes; }

const TVURuPosPrinterHookClass* PrimeiroPosPrinterHookDisponivel() {
  for (const TVURuPosPrinterHookClass& c : PosPrinterHooksRegistrados())
    if (c.CanInitilize && c.CanInitilize()) return &c;
  return nullptr;
}

const TVURuPosPrinterHookClass* PosPrinterHookDaMarca(const std::string& ABrand) {
  for (const TVURuPosPrinterHookClass& c : PosPrinterHooksRegistrados())
    if (c.Brand && c.Brand() == ABrand) return &c;
  return nullptr;
}

std::string PastaBibliotecasPosPrinter() {
  std::lock_guard<std::mutex> g(travaPasta);
  return pastaBibliotecas.empty() ? PastaAplicacao() : CaminhoComBarra(pastaBibliotecas);
}

void DefinirPastaBibliotecasPosPrinter(const std::string& APasta) {
  std::lock_guard<std::mutex> g(travaPasta);
  pastaBibliotecas = APasta;
}

bool ExisteBibliotecaPosPrinter(const std::string& ALibName) {
  if (Trim(ALibName).empty()) return false;
  std::error_code ec;
  const std::string caminho =
      ALibName.find('/') != std::string::npos ? ALibName : CaminhoComBarra(PastaBibliotecasPosPrinter()) + ALibName;
  return std::filesystem::is_regular_file(caminho, ec);
}
