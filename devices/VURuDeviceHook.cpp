// The application-hook back end: every operation goes to the callbacks the
// caller set (the POS printer routes them to a maker's library).

#include <chrono>
#include <thread>

#include "VURuDevice.h"

void TVURuDeviceHook::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  if (fsHookAtivar) fsHookAtivar(APorta, Owner()->DeviceToString(false));
}

void TVURuDeviceHook::Desconectar(bool IgnorarErros) {
  TVURuDeviceClass::Desconectar(IgnorarErros);
  if (fsHookDesativar) fsHookDesativar(fpPorta);
}

void TVURuDeviceHook::EnviaString(const AnsiString& AString) {
  if (!fsHookEnviaString) return;
  GravaLog("  TVURuDeviceHook.EnviaString");
  fsHookEnviaString(AString);
}

AnsiString TVURuDeviceHook::LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) {
  AnsiString resultado;
  if (!fsHookLeString) return resultado;
  int desejados = std::max(NumBytes, 1);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMilissegundos);
  do {
    AnsiString pedaco;
    fsHookLeString(desejados, ATimeOutMilissegundos, pedaco);
    // The terminator is looked for only at the end of each piece.
    if (!Terminador.empty() && pedaco.size() >= Terminador.size() &&
        pedaco.compare(pedaco.size() - Terminador.size(), Terminador.size(), Terminador) == 0) {
      pedaco.erase(pedaco.size() - Terminador.size());
      desejados = 0;
    }
    // A library that has nothing yet answers at once: ask again in short steps
    // rather than spinning a processor for the whole time-out.
    if (pedaco.empty() && desejados > 0) {
      const auto passo = std::min(limite - std::chrono::steady_clock::now(),
                                  std::chrono::steady_clock::duration(std::chrono::milliseconds(10)));
      if (passo > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(passo);
    }
    resultado += pedaco;
  } while (resultado.size() < static_cast<std::size_t>(desejados) && std::chrono::steady_clock::now() <= limite);
  return resultado;
}
