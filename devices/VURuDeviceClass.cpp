#include "VURuDeviceClass.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "VURuDevice.h"

namespace {

std::string Desembaralhar(const char* Nome) {
  int estado = 0;
  char* n = abi::__cxa_demangle(Nome, nullptr, nullptr, &estado);
  std::string r = (estado == 0 && n) ? n : Nome;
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
  return s.empty() ? 0 : static_cast<std::uint8_t>(s[0]);
}

void TVURuDeviceClass::Limpar() {
  while (!LeString(100, 0, "").empty()) {
  }
}

void TVURuDeviceIndisponivel::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  DoException(Exception("Porta " + fTipo + " não disponível: " + APorta));
}
