/*
 * Gives the port back ends their common ground: logging and error reporting pass to the owning
 * device, and connecting only records the port text. Single-byte reads and clearing are built on
 * the virtual LeString, so a back end that overrides LeString gets both. Sends to a port object
 * run through the general burst loop, which moves on by what each call really took.
 */
#include "VURuDeviceClass.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <typeinfo>

#include "VURuDevice.h"

namespace {

std::string Desembaralhar(const char* Nome) {
  int estado = 0;
  char* n = abi::__cxa_demangle(Nome, nullptr, nullptr, &estado);
  std::string r = (estado == 0 && n) ? n : Nome;
  // The demangler allocates its result with malloc, so it is released with free, which also
  // accepts the null of a failed call.
  std::free(n);
  return r;
}

}  // namespace

std::string NomeClasse(const std::exception& E) { return Desembaralhar(typeid(E).name()); }
std::string NomeClasse(const TObject& O) { return Desembaralhar(typeid(O).name()); }

std::string FormatarMensagem(const std::string& Modelo, const std::string& Valor) {
  std::string r = Modelo;
  std::size_t k = r.find("%s");
  if (k != std::string::npos) r.replace(k, 2, Valor);
  return r;
}

TVURuDeviceClass::TVURuDeviceClass(TObject* AOwner) : fpOwner(dynamic_cast<TVURuDevice*>(AOwner)) {
  // The cast also yields null for a null owner, so the other methods can use fpOwner unchecked.
  if (!fpOwner) throw Exception("Dono de TVURuDeviceClass deve ser TVURuDevice");
}

void TVURuDeviceClass::GravaLog(const std::string& AString, bool Traduz) { fpOwner->GravaLog(AString, Traduz); }

void TVURuDeviceClass::RegistrarErro(const std::exception& Erro) { fpOwner->RegistrarErro(Erro); }

void TVURuDeviceClass::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  GravaLog("   " + NomeClasse(*this) + ".Conectar(" + APorta + ", " + std::to_string(ATimeOutMilissegundos) + ")");
  fpPorta = APorta;
}

void TVURuDeviceClass::Desconectar(bool IgnorarErros) {
  GravaLog("   " + NomeClasse(*this) + ".Desconectar(" + (IgnorarErros ? "True" : "False") + ")");
}

std::uint8_t TVURuDeviceClass::LeByte(int ATimeOutMilissegundos) {
  AnsiString s = LeString(ATimeOutMilissegundos, 1, "");
  // A zero result can mean either that nothing arrived or that a zero byte was read.
  return s.empty() ? 0 : static_cast<std::uint8_t>(s[0]);
}

void TVURuDeviceClass::Limpar() {
  while (!LeString(100, 0, "").empty()) {
  }
}

void TVURuDeviceClass::EnviarEmRajadas(const AnsiString& AString, TVURuPortaBloco& Porta) {
  EnviarEmRajadas(AString, [this, &Porta](const char* Dados, int Tamanho) {
    int enviados = 0;
    try {
      enviados = Porta.SendBuffer(Dados, Tamanho);
    } catch (const EVURuPortaErro& e) {
      DoException(e);
    }
    // A short count without a port error is no failure; the loop offers the remainder again.
    if (enviados < Tamanho && Porta.LastError() != 0) FalhaEnvio(Porta);
    return enviados;
  });
}

void TVURuDeviceClass::EnviarEmRajadas(const AnsiString& AString, const std::function<int(const char*, int)>& Enviar) {
  const std::size_t total = AString.size();
  const int contagem = fpOwner->GetSendBytesCount();
  // With 1000 bytes and a count of 300, full sends go out as 300, 300, 300 and 100; if the first
  // takes only 120, the next burst starts at byte 120. Empty text never reaches Enviar.
  const std::size_t rajada = contagem > 0 ? static_cast<std::size_t>(contagem) : total;
  const int pausa = fpOwner->GetSendBytesInterval();
  std::size_t pos = 0;
  int falhas = 0;
  while (pos < total && falhas < 10) {
    if (fpOwner->TemArqLog()) GravaLog("  BytesToSend:" + std::to_string(rajada));
    const std::size_t pedaco = std::min(rajada, total - pos);
    const int enviados = Enviar(AString.data() + pos, static_cast<int>(pedaco));
    pos += static_cast<std::size_t>(std::max(enviados, 0));
    if (enviados > 0) {
      falhas = 0;
    } else {
      ++falhas;
      GravaLog("  FailCount:" + std::to_string(falhas));
    }
    // The pause also follows the last burst and those that moved nothing.
    if (pausa > 0) {
      if (fpOwner->TemArqLog()) GravaLog("  Sleep(" + std::to_string(pausa) + ")");
      std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
    }
  }
  if (falhas >= 10) DoException(Exception(FormatarMensagem("Erro ao enviar dados para a porta: %s", fpPorta)));
}

void TVURuDeviceClass::FalhaEnvio(const TVURuPortaBloco& Porta) {
  DoException(EVURuPortaErro(Porta.LastError(), Porta.LastErrorDesc()));
}

