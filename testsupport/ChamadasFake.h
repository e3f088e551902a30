#pragma once
// The call log of the fake vendor libraries: one call per line, ended by a
// line feed ("name|arg|arg\n"), as their C cores keep it.
#include <string>
#include <vector>

inline std::vector<std::string> ChamadasDoRegistro(const std::string& s) {
  std::vector<std::string> r;
  std::size_t ini = 0;
  for (std::size_t p = s.find('\n'); p != std::string::npos; p = s.find('\n', ini)) {
    r.push_back(s.substr(ini, p - ini));
    ini = p + 1;
  }
  return r;
}
