#pragma once
// Enumerations and callback types of the device port component. The
// enumerations are stored and passed by ordinal: their order never changes.

#include <cstdint>
#include <functional>
#include <string>

#include "VURuTypes.h"

enum TVURuDeviceType : int {
  dtNenhum, dtFile, dtSerial, dtParallel, dtTCP, dtRawPrinter, dtHook, dtUSB, dtBlueTooth
};
enum TVURuSerialParity : int { pNone, pOdd, pEven, pMark, pSpace };
enum TVURuSerialStop : int { s1, s1eMeio, s2 };
enum TVURuHandShake : int { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };

std::string NomeDeviceType(TVURuDeviceType Tipo);  // "dtSerial"
std::string NomeSerialParity(TVURuSerialParity Paridade);
std::string NomeSerialStop(TVURuSerialStop Stop);
std::string NomeHandShake(TVURuHandShake HandShake);

// Application-hook callbacks (a function bound to its object).
using TVURuDeviceHookAtivar = std::function<void(const std::string& APort, const std::string& Params)>;
using TVURuDeviceHookDesativar = std::function<void(const std::string& APort)>;
using TVURuDeviceHookEnviaString = std::function<void(const AnsiString& cmd)>;
using TVURuDeviceHookLeString = std::function<void(std::int32_t NumBytes, std::int32_t ATimeOut, AnsiString& Retorno)>;
