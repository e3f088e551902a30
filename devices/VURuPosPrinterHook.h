#pragma once
// USB receipt printers that are driven through their makers' libraries instead of
// a port. The POS printer gives such a printer the port text "DLL" (or "DLL:" +
// brand); the device then works through its application-hook callbacks, which the
// POS printer points at a hook object of the right brand: Open, Close, WriteData
// and ReadData below.
//
// This unit holds the hook contract with its base behaviour, its error class and
// the process-wide registry of hook classes; the makers' hooks are in
// VURuPosPrinterHookUSB.h.

#include <deque>
#include <string>

#include "VURuTypes.h"

// The failures of the hook layer itself (not initialised, not connected, a
// function missing from the library, the printer object not created).
class EVURuPosPrinterHook : public Exception {
 public:
  using Exception::Exception;
};

class TVURuPosPrinterHook : public TObject {
 public:
  TVURuPosPrinterHook() = default;
  // Runs Shutdown; each derived class runs its own in its destructor, since a
  // base destructor no longer reaches the overrides.
  ~TVURuPosPrinterHook() override;

  virtual std::string ClassName() const { return "TVURuPosPrinterHook"; }

  virtual bool GetInitialized() const { return fpInitialized; }
  virtual bool GetConnected() const { return fpConnected; }
  bool Initialized() const { return GetInitialized(); }
  bool Connected() const { return GetConnected(); }

  virtual void RequireInitialized();
  virtual void RequireConnected();
  virtual void BindLibraryFunctions() {}
  virtual void ReleaseLibraryFunctions();

  virtual void Init();
  virtual void Shutdown();
  virtual void Open(const std::string& APort);
  virtual void Close();
  virtual void WriteData(const AnsiString& AData);
  virtual AnsiString ReadData(int NumBytes, int ATimeOut);

  // The ordinal of the printer dialect the POS printer switches to (1 = ESC/POS
  // Epson).
  int PosPrinterModel() const { return fpPosPrinterModel; }
  void SetPosPrinterModel(int Value) { fpPosPrinterModel = Value; }
  const std::string& PrinterName() const { return fpPrinterName; }
  const std::string& LibName() const { return fpLibName; }
  const std::string& Port() const { return fpPort; }

  // The library's file as it is loaded: LibName inside the program's folder.
  std::string LibPath() const;

 protected:
  // Looks the function up in the library (loading it when needed); a missing
  // library or function raises "Erro ao carregar a função: %s na Biblioteca: %s".
  void* LoadLibraryFunction(const std::string& Name);
  template <typename F>
  void LoadLibraryFunction(const std::string& Name, F*& Entry) {
    Entry = nullptr;
    Entry = reinterpret_cast<F*>(LoadLibraryFunction(Name));
  }
  // Gives back every reference the look-ups took, so the library really unloads.
  void UnloadLibrary();

  bool fpInitialized = false;
  bool fpConnected = false;
  std::string fpPrinterName = "NONE";
  std::string fpLibName;
  int fpPosPrinterModel = 1;
  std::string fpPort;

 private:
  int fReferencias = 0;  // successful look-ups not yet given back
};

// The class reference of the contract: what the registry and the POS printer know
// of a hook class without an instance.
struct TVURuPosPrinterHookClass {
  std::string ClassName;
  bool (*CanInitilize)();
  std::string (*Brand)();
  TVURuPosPrinterHook* (*Create)();
};

// ---- Registry of hook classes ----
// In registration order; the makers' hooks of this library come first (Elgin,
// then Epson). Registering a class already present (same class name) changes
// nothing.
void RegistrarPosPrinterHook(const TVURuPosPrinterHookClass& AClass);
// A deque, so the classes returned below stay where they are as others register.
const std::deque<TVURuPosPrinterHookClass>& PosPrinterHooksRegistrados();
// The first registered class whose CanInitilize is true; nullptr when none is.
const TVURuPosPrinterHookClass* PrimeiroPosPrinterHookDisponivel();
// The class of that brand; nullptr when none.
const TVURuPosPrinterHookClass* PosPrinterHookDaMarca(const std::string& ABrand);

// ---- Where the makers' libraries are looked for ----
// The program's folder, where the makers' installers put them. Tests point it at
// a temporary folder; an empty value goes back to the program's folder.
std::string PastaBibliotecasPosPrinter();
void DefinirPastaBibliotecasPosPrinter(const std::string& APasta);
// Whether the library file is present in that folder.
bool ExisteBibliotecaPosPrinter(const std::string& ALibName);
