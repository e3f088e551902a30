// The fuzz target of the FiscNET wire: kept beside the family's tests, so that
// nothing outside the drivers names a family's protocol. It registers itself
// with the fuzz harness as every file of targets does (EntradasFuzz.h).

#include <cstdlib>
#include <string>

#include "EntradasFuzz.h"
#include "VURuECFFiscNETProtocolo.h"
#include "VURuTypes.h"

namespace {

// A fiscal printer's reply parsed; the same bytes sent as a text value must
// give a frame of plain ASCII whose length field counts what precedes it.
void RespostaFiscNET(const std::uint8_t* d, std::size_t n) {
  const std::string t(reinterpret_cast<const char*>(d), n);
  try {
    TVURuECFFiscNETResposta r;
    r.SetResposta(t);
    for (const std::string& p : r.Params()) (void)r.Valor(p.substr(0, p.find('=')));
  } catch (const std::exception&) {
    // the parser's refusal of the input
  }
  TVURuECFFiscNETComando c;
  c.SetNomeComando("EscreveTexto");
  c.AddParamString("ValorTexto", t);
  const std::string q = c.Comando();
  for (unsigned char b : q)
    if (b < 32 || b >= 128) std::abort();
  const std::size_t fim = q.rfind(';');
  if (q.back() != '}' || q.substr(fim + 1, q.size() - fim - 2) != std::to_string(fim)) std::abort();
}

const TRegistroAlvosFuzz registro{{"resposta_fiscnet", RespostaFiscNET}};

}  // namespace
