/*
 * Finds USB printers and serial adapters by walking sysfs, names them from an id table, and opens
 * the device file of the chosen one for sending and receiving. A scan appends entries to a device
 * list, and each entry looks up its vendor, model, kind and protocol in the list's table the first
 * time one of them is asked for. Connect scans if the list is empty, resolves a name or path to a
 * device file and puts a byte port on it; sends and reads need that port open. The sysfs and
 * device roots are shared by the whole process behind a mutex. Failures are mostly reported by
 * throwing EVURuUSBErro.
 */
#include "VURuUSB.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "VURuLeituraPacotes.h"
#include "VURuPlataforma.h"
#include "VURuPortaBloco.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

// Used by Load when there is no table file on disk, so it has to keep the format that
// FindDeviceByID parses. Being a raw string, it ends at the first closing parenthesis followed
// directly by a double quote; an entry must not contain that pair.
const char* const kTabelaUSBID = R"(; Tabela de identificação de dispositivos USB
; [Vendors]: um fabricante por linha: VendorID (4 dígitos hexadecimais, minúsculos) = Nome
; [VendorID]: um produto por linha: ProductID = Modelo ; Tipo ; Protocolo
;   Tipo: 0 diversos, 1 impressora POS, 2 impressora de etiquetas, 3 SAT/MF-e
;   Protocolo das impressoras POS: 0 texto, 1 ESC/POS Epson, 2 Bematech, 3 Daruma,
;     4 Elgin (Vox), 5 Diebold, 6 Epson P2, 7 CustomPos, 8 PosStar, 9 ZJiang, 10 GPrinter
;   Protocolo das impressoras de etiquetas: 0 nenhum, 1 PPLA, 2 PPLB, 3 ZPL II, 4 EPL2
;   Protocolo do SAT: 0 nenhum, 1 biblioteca com chamadas C, 2 biblioteca com chamadas
;     padrão (stdcall), 3 integrador MF-e por arquivos XML
;   Um Modelo com vírgula é o nome completo (o fabricante não é posto na frente)

[Vendors]
0483=STMicroelectronics
04b8=Epson
0525=PLX Technology
067b=Prolific
0a5f=Zebra
0b1b=Bematech
0dd4=Custom
0fe6=Sospita
154f=Shandong New
1753=Gertec
1cbe=Texas Instruments
1c8a=Shin Heung
20d1=Dascom
23b8=Daruma
2d84=Zhuhai J-Speed
3036=Control iD

[0483]
5743=Tanca,TP-550;1;10

[04b8]
0202=USB Controller;0;1
0e03=TM-T20;1;1
0e27=TM-T20X;1;1

[0525]
a4a7=Tanca, TS-1000;3;2

[067b]
2303=USB-to-Serial Comm Port;0;

[0a5f]
00d3=GC420t;2;0

[0b1b]
0003=MP-4200 TH;1;2
0006=MP-5100 TH;1;2
0007=MP-2800 TH;1;1

[0dd4]
018e=Q3X;1;7
818e=Q3X;1;7

[154f]
1000=Elgin, L42;2;0

[1cbe]
0002=Dimep, D-Print 250;1;1

[1c8a]
3001=Sweda, SI-300S;1;1
3002=Sweda, SI-300S;1;1

[1753]
0b00=G250

[20d1]
0700=Elgin, L42 PRO;2;0
7007=Elgin, I7;1;1
7008=Elgin, I9;1;1

[2d84]
7589=Elgin, L42DT;2;0

[23b8]
0005=DR800;1;3

[3036]
0001=Print iD;1;1

[0fe6]
811e=Tanca, TP-650;1;10
)";

// Guards the two roots below, which are process-wide: a change made through one API object is seen
// by the next scan of any other.
std::mutex gMutexRaizesUSB;
std::string gRaizSysfs = "/sys";
std::string gRaizDev = "/dev";

// Copies both roots under one lock, so a scan works on a matching pair even if DefinirRaizes runs
// meanwhile.
void RaizesUSB(std::string& Sysfs, std::string& Dev) {
  std::lock_guard<std::mutex> g(gMutexRaizesUSB);
  Sysfs = gRaizSysfs;
  Dev = gRaizDev;
}

// The first line of a sysfs attribute, trimmed; empty when it cannot be read.
std::string AtributoSysfs(const fs::path& Arquivo) {
  std::ifstream f(Arquivo);
  std::string linha;
  if (!f || !std::getline(f, linha)) return std::string();
  return Trim(linha);
}

std::string Hex8(int Valor) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(Valor));
  return b;
}

// Compares only the first Prefixo.size() characters; the size test comes first so that a shorter
// text is simply no match.
bool ComecaSemCaixa(const std::string& Texto, const std::string& Prefixo) {
  return Texto.size() >= Prefixo.size() && UpperCase(Texto.substr(0, Prefixo.size())) == UpperCase(Prefixo);
}

// The device file of an interface: the printer class driver's lpN, or the tty
// of a serial adapter (ttyUSBn directly, ttyACMn under "tty").
std::string NoDaInterface(const fs::path& Interface, bool Impressora) {
  std::error_code ec;
  // The empty entry stands for the interface folder itself, which is where ttyUSBn sits; ttyACMn
  // is one level down, under "tty".
  const char* const pastas[] = {"usbmisc", "usb", "tty", ""};
  for (const char* p : pastas) {
    if (Impressora && std::string(p) == "tty") continue;
    const fs::path dir = *p ? Interface / p : Interface;
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(dir, ec)) nomes.push_back(e.path().filename().string());
    // Directory order is unspecified, so sorting makes the choice repeatable when several nodes
    // exist. The order is that of text: lp10 comes before lp2.
    std::sort(nomes.begin(), nomes.end());
    for (const std::string& n : nomes) {
      if (Impressora && n.rfind("lp", 0) == 0) return n;
      // The interface folder of an ACM adapter holds a subfolder named just "tty", which is no
      // device and must not be returned.
      if (!Impressora && n.rfind("tty", 0) == 0 && n != "tty") return n;
    }
  }
  return std::string();
}

}  // namespace

// ---- Id table ----

const char* TVURuUSBIDDataBase::TabelaInterna() { return kTabelaUSBID; }

// An empty file name means VURuUSBID.ini in the application's folder. Nothing is read here; the
// table is loaded by the first look-up.
TVURuUSBIDDataBase::TVURuUSBIDDataBase(const std::string& ADataBaseFileName, const std::string& AResourceName)
    : FFileName(ADataBaseFileName.empty() ? PastaAplicacao() + "VURuUSBID.ini" : ADataBaseFileName),
      FResourceName(AResourceName.empty() ? "VURuUSBID" : AResourceName) {}

// Resetting FLoaded makes the next FindDeviceByID load the table again.
void TVURuUSBIDDataBase::Clear() {
  FIni.Clear();
  FLoaded = false;
}

// A file on disk replaces the built-in table completely; the two are not merged. If the name is
// empty or is not a regular file, the built-in text is used without an error.
bool TVURuUSBIDDataBase::Load() {
  Clear();
  std::error_code ec;
  if (!FFileName.empty() && fs::is_regular_file(FFileName, ec)) {
    CarregarIni(FFileName, FIni);
  } else {
    FIni.SetText(kTabelaUSBID);
  }
  FLoaded = true;
  return FLoaded;
}

// Setting the same name again returns early and does not reread the file. A missing file throws
// before anything changes, so the old name and table stay in use; an empty name is accepted and
// leads Load to the built-in table.
void TVURuUSBIDDataBase::SetFileName(const std::string& AValue) {
  if (AValue == FFileName) return;
  std::error_code ec;
  if (!AValue.empty() && !fs::exists(AValue, ec)) throw EVURuUSBErro("Arquivo: " + AValue + " não encontrado");
  FFileName = AValue;
  Load();
}

// Lower case is what the table's sections and keys are written in: "04B8" becomes "04b8". A
// character that is not a hexadecimal digit, such as the "x" in "0x04b8", throws.
std::string TVURuUSBIDDataBase::ValidarID(const std::string& ANome, const std::string& AID) {
  for (char c : AID)
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw EVURuUSBErro(ANome + " inválido [" + AID + "]");
  return LowerCase(AID);
}

// True when either the vendor or the product is known, so a new model of a listed vendor still
// gets its vendor name. With 04b8 and 0e03 the line "TM-T20;1;1" gives vendor "Epson", model
// "TM-T20", kind 1 and protocol 1.
bool TVURuUSBIDDataBase::FindDeviceByID(const std::string& AVendorID, const std::string& AProductID,
                                        std::string& AVendorName, std::string& AProductModel, int& AVURuProtocol,
                                        TVURuUSBHardwareType& ADeviceKind) {
  // The outputs are reset before the ids are checked, so a caller that catches the exception never
  // sees values of an earlier look-up.
  AVendorName.clear();
  AProductModel.clear();
  AVURuProtocol = 0;
  ADeviceKind = htUnknown;
  const std::string vid = ValidarID("VendorID", AVendorID);
  const std::string pid = ValidarID("ProductID", AProductID);
  if (!FLoaded) Load();
  AVendorName = FIni.ReadString("Vendors", vid, "");
  // The vendor id doubles as the name of the section that holds its products.
  const std::string linha = FIni.ReadString(vid, pid, "");
  if (!linha.empty()) {
    TStringList partes;
    std::size_t i = 0;
    for (std::size_t k; (k = linha.find(';', i)) != std::string::npos; i = k + 1) partes.Add(linha.substr(i, k - i));
    // The text after the last semicolon is added outside the loop, so there is at least one part.
    // "G250" alone gives a model and leaves kind and protocol at their defaults.
    partes.Add(linha.substr(i));
    AProductModel = Trim(partes[0]);
    if (partes.Count() > 1) {
      const int tipo = StrToIntDef(Trim(partes[1]), 0);
      // The range is checked before the cast, since a table file may hold any number; values
      // outside it count as htUnknown.
      ADeviceKind = (tipo >= htUnknown && tipo <= htFiscal) ? static_cast<TVURuUSBHardwareType>(tipo) : htUnknown;
    }
    if (partes.Count() > 2) AVURuProtocol = StrToIntDef(Trim(partes[2]), 0);
  }
  return !AVendorName.empty() || !AProductModel.empty();
}

// ---- Devices ----

TVURuUSBWinDevice::TVURuUSBWinDevice(TVURuUSBWinDeviceList* AOwner, const std::string& AVendorID,
                                     const std::string& AProductID)
    : FOwner(AOwner),
      FVendorID(TVURuUSBIDDataBase::ValidarID("VendorID", AVendorID)),
      FProductID(TVURuUSBIDDataBase::ValidarID("ProductID", AProductID)) {}

// Runs the look-up once per device, on first use; a table changed later does not alter a device
// already described. The owner list is dereferenced here, so it must outlive the device.
void TVURuUSBWinDevice::CarregarDescricoes() {
  if (FDescriptionsLoaded) return;
  FDescriptionsLoaded = true;
  FOwner->Database().FindDeviceByID(FVendorID, FProductID, FVendorName, FProductModel, FVURuProtocol, FDeviceKind);
}

int TVURuUSBWinDevice::VURuProtocol() {
  CarregarDescricoes();
  return FVURuProtocol;
}

TVURuUSBHardwareType TVURuUSBWinDevice::DeviceKind() {
  CarregarDescricoes();
  return FDeviceKind;
}

std::string TVURuUSBWinDevice::ProductModel() {
  CarregarDescricoes();
  return FProductModel;
}

std::string TVURuUSBWinDevice::VendorName() {
  CarregarDescricoes();
  return FVendorName;
}

// 04b8:0e03 gives "Epson, TM-T20", while 20d1:7008 gives "Elgin, I9" without its vendor "Dascom".
// A known vendor with an unknown product gives the vendor alone, and if both are unknown the two
// ids are joined, so the name is not left blank.
std::string TVURuUSBWinDevice::DeviceVURuName() {
  CarregarDescricoes();
  std::string r;
  // A model with a comma is the whole name already ("Elgin, I9").
  if (FProductModel.find(',') == std::string::npos) r = FVendorName;
  if (!Trim(FProductModel).empty()) r += (r.empty() ? "" : ", ") + FProductModel;
  if (r.empty()) r = FVendorID + ", " + FProductID;
  return r;
}

// The scan sets FrendlyName for serial ports only, to carry the port in the name; other devices
// fall back to the table's name.
std::string TVURuUSBWinDevice::DeviceName() { return FrendlyName.empty() ? DeviceVURuName() : FrendlyName; }

// ---- List ----

TVURuUSBWinDeviceList::TVURuUSBWinDeviceList(const std::string& ADataBaseFileName) : FDataBase(ADataBaseFileName) {}

TVURuUSBWinDevice& TVURuUSBWinDeviceList::New(const std::string& AVendorID, const std::string& AProductID) {
  // The device is built before it is added, so an invalid id throws and leaves the list as it was.
  FItens.push_back(std::make_unique<TVURuUSBWinDevice>(this, AVendorID, AProductID));
  return *FItens.back();
}

// Only the argument is lowered; the stored GUID is compared as it stands. The scan stores the
// physical USB position there, such as "1-1.4", not a class id.
int TVURuUSBWinDeviceList::FindDeviceByGUID(const std::string& AGUID) const {
  if (FItens.empty() || Trim(AGUID).empty()) return -1;
  const std::string g = LowerCase(AGUID);
  for (std::size_t i = 0; i < FItens.size(); ++i)
    if (FItens[i]->GUID == g) return static_cast<int>(i);
  return -1;
}

// Matches the start of the name without regard to case, and the first hit wins: "Epson, TM-T20"
// also selects a "Epson, TM-T20X" that comes earlier in the list. An empty name selects the first
// device.
int TVURuUSBWinDeviceList::FindDeviceByDescription(const std::string& ADeviceName) const {
  if (FItens.empty()) return -1;
  if (ADeviceName.empty()) return 0;
  // Both sides have their port replaced by the same word, so a saved name ending in
  // "(/dev/ttyUSB0)" still finds the adapter after it has become ttyUSB1.
  const std::string procurado = UpperCase(NeutralizarPortaVirtual(ADeviceName));
  for (std::size_t i = 0; i < FItens.size(); ++i) {
    const std::string nome = UpperCase(NeutralizarPortaVirtual(FItens[i]->DeviceName()));
    if (nome.compare(0, procurado.size(), procurado) == 0) return static_cast<int>(i);
  }
  return -1;
}

// "Prolific, USB-to-Serial Comm Port (/dev/ttyUSB0)" gives "/dev/ttyUSB0". The search runs on the
// upper-case copy but the result is cut from the original, which keeps the case of the path. No
// port or no closing parenthesis gives an empty text.
std::string PortaSerialDoNome(const std::string& ANome) {
  const std::string u = UpperCase(ANome);
  std::size_t a = u.find("(COM");
  if (a == std::string::npos) a = u.find("(/DEV/TTY");
  if (a == std::string::npos) return std::string();
  const std::size_t f = ANome.find(')', a);
  if (f == std::string::npos) return std::string();
  return ANome.substr(a + 1, f - a - 1);
}

std::string NeutralizarPortaVirtual(const std::string& ANome) {
  const std::string porta = PortaSerialDoNome(ANome);
  // Needed for more than speed: searching for an empty text would match at every step without
  // advancing, and the loop below would not end.
  if (porta.empty()) return ANome;
  std::string r;
  std::size_t i = 0;
  // Replaces every occurrence of the port, not just the one in parentheses: "X (/dev/ttyUSB0)"
  // becomes "X (VCOM)".
  for (std::size_t k; (k = ANome.find(porta, i)) != std::string::npos; i = k + porta.size()) {
    r.append(ANome, i, k - i);
    r += "VCOM";
  }
  r.append(ANome, i, std::string::npos);
  return r;
}

// ---- API ----

namespace {

// The device file of the opened device, written through the shared byte port.
class TPortaDispositivoUSB : public TVURuPortaBloco {
 public:
  // Takes ownership of the open descriptor; the destructor closes it if nobody did before.
  explicit TPortaDispositivoUSB(int Handle) { Abriu(Handle); }
  ~TPortaDispositivoUSB() override {
    if (InstanceActive()) CloseSocket();
  }
  // Milliseconds handed to the base class through TempoEnvioMs; SendData sets it before each send.
  int Tempo = 1000;

 protected:
  int TempoEnvioMs() const override { return Tempo; }
  int BytesEsperandoSistema() override { return 0; }
};

}  // namespace

void TVURuUSBWinDeviceAPI::DefinirRaizes(const std::string& ASysfs, const std::string& ADev) {
  std::lock_guard<std::mutex> g(gMutexRaizesUSB);
  gRaizSysfs = ASysfs;
  gRaizDev = ADev;
}

TVURuUSBWinDeviceAPI::TVURuUSBWinDeviceAPI() = default;

TVURuUSBWinDeviceAPI::~TVURuUSBWinDeviceAPI() {
  // The port is dropped directly instead of through Close, which can throw and so does not belong
  // in a destructor.
  FPorta.reset();
  UnLoadAPI();
}

bool TVURuUSBWinDeviceAPI::Active() const { return FPorta && FPorta->InstanceActive(); }

// The index is checked before Close, so a bad one throws and leaves the current device open. A
// real change closes the device, and any negative value is stored as -1, meaning none chosen.
void TVURuUSBWinDeviceAPI::SetDeviceIndex(int Value) {
  if (Value == FDeviceIndex) return;
  if (Value >= FDeviceList.Count())
    throw EVURuUSBErro("Dispositivo USB num: " + std::to_string(Value) + " não existe");
  Close();
  FDeviceIndex = Value < 0 ? -1 : Value;
}

// Appends to the list without clearing it and returns how many entries were added, or -1 for a
// class it does not know. A missing sysfs folder gives 0, not an error.
int TVURuUSBWinDeviceAPI::FindUSBDevicesByGUID(const std::string& AGUID, TVURuUSBWinDeviceList* ADeviceList,
                                               const std::string& DeviceSufix) {
  LoadAPI();
  TVURuUSBWinDeviceList& lista = ADeviceList ? *ADeviceList : FDeviceList;
  const std::string classe = LowerCase(AGUID);
  const bool impressoras = classe == kClassePrinter;
  const bool portas = classe == kClassePortas;
  const bool todos = classe == kClasseDispositivo;
  if (!impressoras && !portas && !todos) return -1;
  std::string sysfs, dev;
  RaizesUSB(sysfs, dev);
  const fs::path raiz = fs::path(sysfs) / "bus" / "usb" / "devices";
  std::error_code ec;
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(raiz, ec)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  int n = 0;
  for (const std::string& nome : nomes) {
    // In sysfs "1-1" is a device and "1-1:1.0" one of its interfaces; the colon tells them apart.
    const std::size_t doisPontos = nome.find(':');
    const bool interface = doisPontos != std::string::npos;
    if (todos == interface) continue;  // devices for the generic class, interfaces for the others
    // The vendor and product ids are attributes of the device, not of its interfaces, so "1-1:1.0"
    // is cut to "1-1" to read them.
    const std::string fisico = interface ? nome.substr(0, doisPontos) : nome;
    std::string caminho;
    if (impressoras) {
      if (AtributoSysfs(raiz / nome / "bInterfaceClass") != "07") continue;  // the USB printer class
      const std::string no = NoDaInterface(raiz / nome, true);
      if (no.empty()) continue;
      caminho = dev + "/usb/" + no;
    } else if (portas) {
      const std::string no = NoDaInterface(raiz / nome, false);
      if (no.empty()) continue;
      caminho = dev + "/" + no;
    } else {
      const int bus = StrToIntDef(AtributoSysfs(raiz / nome / "busnum"), 0);
      const int num = StrToIntDef(AtributoSysfs(raiz / nome / "devnum"), 0);
      char b[32];
      // usbfs pads both numbers to three digits: bus 1, device 5 gives "/bus/usb/001/005".
      std::snprintf(b, sizeof b, "/bus/usb/%03d/%03d", bus, num);
      caminho = dev + b;
    }
    const std::string vid = AtributoSysfs(raiz / fisico / "idVendor");
    const std::string pid = AtributoSysfs(raiz / fisico / "idProduct");
    if (vid.empty() || pid.empty()) continue;
    TVURuUSBWinDevice* d;
    try {
      d = &lista.New(vid, pid);
    } catch (const EVURuUSBErro&) {
      continue;  // ids the system wrote wrongly: not a device we can name
    }
    d->ClassGUID = classe;
    d->DeviceInterface = caminho + DeviceSufix;
    d->USBPort = fisico;
    // Entries found through an interface and through the device itself get the same GUID, which is
    // what lets FindUSBKnownDevices drop the duplicates.
    d->GUID = fisico;
    d->HardwareID = "USB\\VID_" + UpperCase(vid) + "&PID_" + UpperCase(pid);
    // A serial port shows its name in parentheses, as the system lists them.
    if (portas) d->FrendlyName = d->DeviceVURuName() + " (" + caminho + ")";
    ++n;
  }
  return n;
}

int TVURuUSBWinDeviceAPI::FindUSBPrinters(TVURuUSBWinDeviceList* ADeviceList) {
  TVURuUSBWinDeviceList& lista = ADeviceList ? *ADeviceList : FDeviceList;
  // Clearing the API's own list would leave the index pointing at a device that is gone, so the
  // port is closed and the index reset first. A caller's list does not touch the connection.
  if (&lista == &FDeviceList) {
    Close();
    FDeviceIndex = -1;
  }
  lista.Clear();
  // The -1 of a failed scan is raised to 0 so that it does not lower the total.
  int n = std::max(0, FindUSBDevicesByGUID(kClassePrinter, &lista));
  n += std::max(0, FindUSBDevicesByGUID(kClassePortas, &lista));
  // Has to come last: it discards devices already in the list, so the printer and serial entries,
  // with their more specific device files, win over the generic ones.
  n += FindUSBKnownDevices(&lista);
  return n;
}

// Adds all devices, then removes the new ones that have no vendor in the table, are of another
// kind than HardwareType (htUnknown accepts all), or are already listed. Entries that were there
// before the call are kept.
int TVURuUSBWinDeviceAPI::FindUSBKnownDevices(TVURuUSBWinDeviceList* ADeviceList) {
  TVURuUSBWinDeviceList& lista = ADeviceList ? *ADeviceList : FDeviceList;
  const int inicio = lista.Count();
  FindUSBDevicesByGUID(kClasseDispositivo, &lista);
  int i = inicio;
  // The index moves on only when an entry stays; after Delete the next one has slid into the same
  // position.
  while (i < lista.Count()) {
    TVURuUSBWinDevice& d = lista.Items(i);
    bool fica = (HardwareType == htUnknown || d.DeviceKind() == HardwareType) && !d.VendorName().empty() &&
                !d.GUID.empty();
    for (int k = 0; fica && k < i; ++k)
      if (lista.Items(k).GUID == d.GUID) fica = false;
    if (fica)
      ++i;
    else
      lista.Delete(i);
  }
  return lista.Count() - inicio;
}

// Accepts a device name, a path, or nothing, which means the first device in the list. "USB:Elgin,
// I9" looks for "Elgin, I9", and plain "USB" counts as nothing. Any open device is closed first,
// even if the new one then fails to open.
void TVURuUSBWinDeviceAPI::Connect(const std::string& AInterfaceName) {
  Close();
  std::string nome = Trim(AInterfaceName);
  if (ComecaSemCaixa(nome, "USB")) nome = nome.size() > 4 ? nome.substr(4) : std::string();
  if (FDeviceList.Count() == 0) FindUSBPrinters();
  std::string caminho;
  const bool ehCaminho = nome.rfind("\\\\", 0) == 0 || nome.rfind('/', 0) == 0;
  if (!nome.empty() && !ehCaminho) {
    const int i = FDeviceList.FindDeviceByDescription(nome);
    if (i < 0) throw EVURuUSBErro("Erro, dispositivo [" + nome + "] não encontrado");
    SetDeviceIndex(i);
  } else if (ehCaminho) {
    // With no index chosen, the test further down does not replace the given path by that of a
    // listed device.
    FDeviceIndex = -1;
    caminho = nome;
  } else {
    if (FDeviceList.Count() == 0) throw EVURuUSBErro("Nenhum dispositivo USB encontrado");
    SetDeviceIndex(0);
  }
  if (FDeviceIndex >= 0) caminho = FDeviceList.Items(FDeviceIndex).DeviceInterface;
  DoLog("Connect: " + caminho);
  // O_NONBLOCK leaves the waiting to the port and its time-outs, and O_NOCTTY keeps a serial
  // adapter from becoming the program's controlling terminal.
  const int fd = ::open(caminho.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EVURuUSBErro("Erro " + Hex8(errno) + " ao abrir o Porta USB " + AInterfaceName);
  FPorta = std::make_unique<TPortaDispositivoUSB>(fd);
  FInterfaceName = AInterfaceName;
  // Bytes left from the previous device must not be taken for an answer of this one.
  FInternalBuffer.clear();
}

// Does nothing when no device is open, so it can be called repeatedly. The error code and name are
// saved before the state is cleared, and the throw comes last, so the object is closed even when
// an exception leaves here.
void TVURuUSBWinDeviceAPI::Close() {
  if (!Active()) return;
  FPorta->CloseSocket();
  const int erro = FPorta->LastError();
  FPorta.reset();
  const std::string nome = FInterfaceName;
  FInterfaceName.clear();
  if (erro != 0) throw EVURuUSBErro("Erro " + Hex8(erro) + " ao fechar a Porta USB " + nome);
}

void TVURuUSBWinDeviceAPI::ExigirAberto() const {
  if (!Active()) throw EVURuUSBErro("Dispositivo USB não está aberto");
}

// Sends everything or throws; a short count is an error, though part of the data may have reached
// the device by then. A time-out of 0 means the TimeOut property.
int TVURuUSBWinDeviceAPI::SendData(const AnsiString& AData, int ATimeout) {
  ExigirAberto();
  // The downcast holds because Connect fills FPorta with this type.
  auto& porta = static_cast<TPortaDispositivoUSB&>(*FPorta);
  porta.Tempo = ATimeout == 0 ? TimeOut : ATimeout;
  const int n = porta.SendBuffer(AData.data(), static_cast<int>(AData.size()));
  if (n < static_cast<int>(AData.size())) {
    const int e = porta.LastError();
    const std::string causa = e == TVURuPortaBloco::ErrTimeout ? std::string("TimeOut") : Hex8(e);
    throw EVURuUSBErro("Erro " + causa + ", ao enviar " + std::to_string(AData.size()) + " bytes para USB");
  }
  return n;
}

// Returns an empty text when nothing was received, without throwing; only a closed device throws.
// It reads the port directly and does not look at FInternalBuffer.
AnsiString TVURuUSBWinDeviceAPI::ReceivePacket(int ATimeOut) {
  ExigirAberto();
  const int t = ATimeOut == 0 ? TimeOut : ATimeOut;
  DoLog("ReceivePacket: TimeOut: " + std::to_string(t));
  AnsiString r = FPorta->RecvPacket(t);
  if (r.empty()) {
    DoLog("  ReadFile: TimeOut");
  } else {
    DoLog("  Buffer Lido: " + r, true);
  }
  return r;
}

// Shares FInternalBuffer with ReceiveTerminated, so both work on the same stream of bytes and
// their calls can follow one another. The open check happens inside ReceivePacket, when a packet
// is asked for.
AnsiString TVURuUSBWinDeviceAPI::ReceiveNumBytes(int BytesToRead, int ATimeout) {
  if (BytesToRead < 1) return AnsiString();
  const int t = ATimeout == 0 ? TimeOut : ATimeout;
  DoLog("ReceiveNumBytes: BytesToRead: " + std::to_string(BytesToRead) + ", TimeOut: " + std::to_string(t));
  return LerContagemDePacotes(FInternalBuffer, BytesToRead, t, [this](int ms) { return ReceivePacket(ms); });
}

AnsiString TVURuUSBWinDeviceAPI::ReceiveTerminated(const AnsiString& ATerminator, int ATimeOut) {
  // Without a terminator there is nothing to wait for, so it returns at once.
  if (ATerminator.empty()) return AnsiString();
  const int t = ATimeOut == 0 ? TimeOut : ATimeOut;
  DoLog("ReceiveTerminated: Terminator: " + ATerminator + ", TimeOut: " + std::to_string(t), true);
  return LerAteTerminadorDePacotes(FInternalBuffer, ATerminator, t, [this](int ms) { return ReceivePacket(ms); });
}

void TVURuUSBWinDeviceAPI::DoLog(const std::string& AMessage, bool Translate, bool AddTimeStamp) {
  // Leaves before the translation work when there is neither a handler nor a file.
  if (!OnLog && LogFile.empty()) return;
  const std::string msg = Translate ? TraduzirNaoImprimiveis(AMessage) : AMessage;
  bool tratado = false;
  if (OnLog) OnLog(msg, tratado);
  // The handler can set this flag to keep the message out of the file. It receives the text
  // without the time stamp, which is added only to the file line.
  if (tratado || LogFile.empty()) return;
  AnexarLinhaLog(LogFile, (AddTimeStamp ? "-- " + FormatDateTime("dd/mm hh:nn:ss:zzz", Now()) + " - " : "") + msg);
}
