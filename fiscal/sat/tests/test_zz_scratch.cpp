#include <gtest/gtest.h>
#include <cstdlib>
#include "VURuCFe.h"
#include "VURuCFeCanc.h"
#include "cfe_apoio.h"
template <class D> void Passo(const std::string& t, bool app) {
  D c; c.SetXMLString(t);
  const std::string x = c.GerarXML(app);
  std::cout << "W1: " << x << "\nerros: " << cfeteste::ErrosXml(x) << "\n";
  D d; d.SetXMLString(x);
  const std::string y = d.GerarXML(app);
  std::cout << "W2: " << y << "\n";
}
TEST(Scratch, Arquivo) {
  const char* a = std::getenv("ARQ");
  if (!a) GTEST_SKIP();
  const std::string e = cfeteste::LerArquivo(a);
  if (std::getenv("INI")) {
    VURuCFe::TCFe c; c.LoadFromIni(e); const std::string x = c.GerarXML(false);
    std::cout << "W1: " << x << "\nerros: " << cfeteste::ErrosXml(x) << "\n";
    VURuCFe::TCFe d; d.SetXMLString(x); std::cout << "W2: " << d.GerarXML(false) << "\n"; return;
  }
  const bool app = (e[0] & 4) != 0;
  if (static_cast<unsigned char>(e[0]) % 3 == 0) Passo<VURuCFe::TCFe>(e.substr(1), app);
  else Passo<VURuCFeCanc::TCFeCanc>(e.substr(1), app);
}
