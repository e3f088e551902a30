#pragma once
// Devices on USB reached without a maker's library: the id table that names
// them (vendor and product ids -> maker, model, kind of device, printer
// protocol), the devices found, and the object that finds them and talks to the
// chosen one.
//
// On Linux the devices are read from sysfs (bus/usb/devices under a root that
// tests point at a fake tree): printers bound to the kernel's printer class
// driver are opened through their device file (/dev/usb/lpN), USB serial
// adapters and CDC devices through their tty, and the devices the id table
// knows are listed by their usbfs node.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VURuIniMemoria.h"
#include "VURuTypes.h"

class TVURuPortaBloco;

enum TVURuUSBHardwareType : int { htUnknown, htPOSPrinter, htLabelPrinter, htFiscal };

// A failure of the USB layer.
class EVURuUSBErro : public Exception {
 public:
  using Exception::Exception;
};

class TVURuUSBIDDataBase : public TObject {
 public:
  // Empty names take the defaults: the program's folder + "VURuUSBID.ini" and
  // the built-in copy "VURuUSBID".
  explicit TVURuUSBIDDataBase(const std::string& ADataBaseFileName = "", const std::string& AResourceName = "");

  void Clear();
  // The file when it exists, else the built-in copy.
  bool Load();
  const std::string& FileName() const { return FFileName; }
  // Another name of an existing file is stored and loaded at once.
  void SetFileName(const std::string& AValue);
  const std::string& ResourceName() const { return FResourceName; }
  bool Loaded() const { return FLoaded; }

  bool FindDeviceByID(const std::string& AVendorID, const std::string& AProductID, std::string& AVendorName,
                      std::string& AProductModel, int& AVURuProtocol, TVURuUSBHardwareType& ADeviceKind);

  // The built-in copy of the table.
  static const char* TabelaInterna();
  // Raises "%S inválido [%s]" for an id that is not all hexadecimal digits.
  static std::string ValidarID(const std::string& ANome, const std::string& AID);

 private:
  TMemIniFile FIni;
  std::string FFileName;
  std::string FResourceName;
  bool FLoaded = false;
};

class TVURuUSBWinDeviceList;

class TVURuUSBWinDevice : public TObject {
 public:
  TVURuUSBWinDevice(TVURuUSBWinDeviceList* AOwner, const std::string& AVendorID, const std::string& AProductID);

  int VURuProtocol();
  std::string ClassGUID;
  TVURuUSBHardwareType DeviceKind();
  std::string FrendlyName;
  // What identifies the physical device (its place on the bus), so a device
  // found through several interfaces is listed once among the known ones.
  std::string GUID;
  std::string HardwareID;
  std::string DeviceInterface;  // the path opened
  const std::string& ProductID() const { return FProductID; }
  std::string ProductModel();
  std::string USBPort;
  const std::string& VendorID() const { return FVendorID; }
  std::string VendorName();
  std::string DeviceVURuName();
  std::string DeviceName();

 private:
  void CarregarDescricoes();
  TVURuUSBWinDeviceList* FOwner;
  std::string FVendorID, FProductID, FVendorName, FProductModel;
  int FVURuProtocol = 0;
  TVURuUSBHardwareType FDeviceKind = htUnknown;
  bool FDescriptionsLoaded = false;
};

class TVURuUSBWinDeviceList : public TObject {
 public:
  explicit TVURuUSBWinDeviceList(const std::string& ADataBaseFileName = "");

  int Count() const { return static_cast<int>(FItens.size()); }
  TVURuUSBWinDevice& Items(int i) const { return *FItens.at(static_cast<std::size_t>(i)); }
  TVURuUSBIDDataBase& Database() { return FDataBase; }
  void Clear() { FItens.clear(); }
  void Delete(int i) { FItens.erase(FItens.begin() + i); }
  TVURuUSBWinDevice& New(const std::string& AVendorID, const std::string& AProductID);
  int FindDeviceByGUID(const std::string& AGUID) const;
  int FindDeviceByDescription(const std::string& ADeviceName) const;

 private:
  TVURuUSBIDDataBase FDataBase;
  std::vector<std::unique_ptr<TVURuUSBWinDevice>> FItens;
};

// A serial port shown in parentheses ("(COM7)", "(/dev/ttyUSB0)") replaced by
// "VCOM", so a device is still found after the system numbered it anew.
std::string NeutralizarPortaVirtual(const std::string& ANome);
// The serial port a device name shows in parentheses, or empty.
std::string PortaSerialDoNome(const std::string& ANome);

using TVURuUSBOnLog = std::function<void(const std::string& ALinha, bool& Tratado)>;

class TVURuUSBWinDeviceAPI : public TObject {
 public:
  TVURuUSBWinDeviceAPI();
  ~TVURuUSBWinDeviceAPI() override;

  // The folders device enumeration reads and device files are found under
  // ("/sys" and "/dev"); tests point them at a fake tree.
  static void DefinirRaizes(const std::string& ASysfs, const std::string& ADev);

  bool Loaded() const { return FLoaded; }
  void LoadAPI() { FLoaded = true; }
  void UnLoadAPI() { FLoaded = false; }
  TVURuUSBWinDeviceList& DeviceList() { return FDeviceList; }
  TVURuUSBIDDataBase& DataBase() { return FDeviceList.Database(); }
  int DeviceIndex() const { return FDeviceIndex; }
  void SetDeviceIndex(int Value);
  TVURuUSBHardwareType HardwareType = htUnknown;
  const std::string& InterfaceName() const { return FInterfaceName; }
  bool Active() const;
  int TimeOut = 1000;
  TVURuUSBOnLog OnLog;
  std::string LogFile;

  // The classes of the system this layer reads (sysfs names).
  static constexpr const char* kClassePrinter = "{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
  static constexpr const char* kClassePortas = "{4d36e978-e325-11ce-bfc1-08002be10318}";
  static constexpr const char* kClasseDispositivo = "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

  // Devices of one class: the printer interfaces, the serial ports or every
  // device; -1 for a class this layer does not know. A null list is the API's.
  int FindUSBDevicesByGUID(const std::string& AGUID, TVURuUSBWinDeviceList* ADeviceList = nullptr,
                           const std::string& DeviceSufix = "");
  int FindUSBPrinters(TVURuUSBWinDeviceList* ADeviceList = nullptr);
  int FindUSBKnownDevices(TVURuUSBWinDeviceList* ADeviceList = nullptr);

  void Connect(const std::string& AInterfaceName);
  void Close();
  int SendData(const AnsiString& AData, int ATimeout = 0);
  AnsiString ReceiveNumBytes(int BytesToRead, int ATimeout = 0);
  AnsiString ReceiveTerminated(const AnsiString& ATerminator, int ATimeOut = 0);
  AnsiString ReceivePacket(int ATimeOut = 0);
  void DoLog(const std::string& AMessage, bool Translate = false, bool AddTimeStamp = true);

 private:
  void ExigirAberto() const;
  bool FLoaded = false;
  TVURuUSBWinDeviceList FDeviceList;
  std::unique_ptr<TVURuPortaBloco> FPorta;
  std::string FInterfaceName;
  int FDeviceIndex = -1;
  AnsiString FInternalBuffer;
};
