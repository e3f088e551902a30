#pragma once
// Whole-file reads and writes of the tests, in bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace teste {

inline std::string LerArquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void GravarArquivo(const std::filesystem::path& p, const std::string& d) {
  std::ofstream f(p, std::ios::binary);
  f.write(d.data(), static_cast<std::streamsize>(d.size()));
}

}  // namespace teste
