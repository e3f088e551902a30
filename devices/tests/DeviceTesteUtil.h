#pragma once
// Helpers shared by the device tests: the message of what a call throws, a
// file's whole content, and how often a text appears in another.

#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The message of the exception `f` throws, or "(nada)" when it throws none.
template <class F>
std::string Mensagem(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nada)";
}

inline std::string Ler(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Occurrences of `sub` in `texto`, overlapping ones included.
inline int Contar(const std::string& texto, const std::string& sub) {
  int n = 0;
  for (std::size_t k = texto.find(sub); k != std::string::npos; k = texto.find(sub, k + 1)) ++n;
  return n;
}
