#include "VURuMapaPortas.h"

#include <map>
#include <mutex>

namespace {

std::mutex gMutex;
std::map<std::string, std::string>& Mapa() {
  static std::map<std::string, std::string> m;
  return m;
}

// "COM12" -> ("COM", 12); false for anything that is not a prefix and a number.
bool Separar(const std::string& Nome, std::string& Prefixo, int& Numero) {
  std::string u = UpperCase(Trim(Nome));
  if (u.rfind("\\\\.\\", 0) == 0) u.erase(0, 4);
  if (u.size() < 4 || u.size() > 6) return false;
  Prefixo = u.substr(0, 3);
  if (Prefixo != "COM" && Prefixo != "LPT") return false;
  Numero = 0;
  for (std::size_t i = 3; i < u.size(); ++i) {
    if (u[i] < '0' || u[i] > '9') return false;
    Numero = Numero * 10 + (u[i] - '0');
  }
  return Numero >= 1;
}

}  // namespace

std::string CaminhoDispositivoPorta(const std::string& Porta) {
  std::string prefixo;
  int numero = 0;
  if (!Separar(Porta, prefixo, numero)) return Porta;
  const std::string chave = prefixo + std::to_string(numero);
  {
    std::lock_guard<std::mutex> g(gMutex);
    auto it = Mapa().find(chave);
    if (it != Mapa().end()) return it->second;
  }
  return (prefixo == "COM" ? "/dev/ttyS" : "/dev/lp") + std::to_string(numero - 1);
}

void DefinirCaminhoPorta(const std::string& Nome, const std::string& Caminho) {
  std::string prefixo;
  int numero = 0;
  if (!Separar(Nome, prefixo, numero)) return;
  const std::string chave = prefixo + std::to_string(numero);
  std::lock_guard<std::mutex> g(gMutex);
  if (Trim(Caminho).empty())
    Mapa().erase(chave);
  else
    Mapa()[chave] = Trim(Caminho);
}

void CarregarMapaPortas(const TStringList& Linhas) {
  LimparMapaPortas();
  for (int i = 0; i < Linhas.Count(); ++i) DefinirCaminhoPorta(Linhas.Names(i), Linhas.ValueFromIndex(i));
}

void LimparMapaPortas() {
  std::lock_guard<std::mutex> g(gMutex);
  Mapa().clear();
}
