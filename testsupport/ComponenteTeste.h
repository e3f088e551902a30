#pragma once
// The component with the test family's driver in place of a maker's, so its
// queries, state and tables run over a pseudo-terminal against the scripted
// printer; and a driver without a port whose tables the tests fill.

#include <atomic>
#include <functional>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECF.h"
#include "VURuUtilNumeros.h"

// Commands: E state (L free, V sale), G grand total, S serial, N number, V
// firmware, F payment forms as "index=description;..." in code-page bytes.
class TDriverComponenteTeste : public TDriverFamiliaTeste {
 public:
  using TDriverFamiliaTeste::TDriverFamiliaTeste;
  TVURuECFEstado GetEstado() override {
    ignorarVistos.push_back(IgnorarErroSemPapel);
    const std::string r = EnviaComando("E");
    fpEstado = r == "L" ? estLivre : r == "V" ? estVenda : estDesconhecido;
    return fpEstado;
  }
  double GetGrandeTotal() override {
    ignorarVistos.push_back(IgnorarErroSemPapel);
    return TextoParaFloat(EnviaComando("G"));
  }
  std::string GetNumSerie() override { return EnviaComando("S"); }
  std::string GetNumECF() override { return EnviaComando("N"); }
  std::string GetNumVersao() override { return EnviaComando("V"); }
  void CarregaFormasPagamento() override {
    ++cargasFPG;
    const std::string r = EnviaComando("F");
    fpFormasPagamentos = std::make_unique<TVURuECFFormasPagamento>();
    std::size_t i = 0;
    while (i < r.size()) {
      std::size_t fim = r.find(';', i);
      if (fim == std::string::npos) fim = r.size();
      const std::string item = r.substr(i, fim - i);
      const auto igual = item.find('=');
      TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
      f->Indice = item.substr(0, igual);
      f->Descricao = item.substr(igual + 1);
      i = fim + 1;
    }
  }
  std::vector<bool> ignorarVistos;
  int cargasFPG = 0;
};

class ComponenteTeste : public TVURuECF {
 public:
  ComponenteTeste() {
    fsECF.reset();
    fsECF = std::make_unique<TDriverComponenteTeste>(this);
    fsModelo = ecfBematech;  // any model: activation needs one
  }
  TDriverComponenteTeste& Driver() { return static_cast<TDriverComponenteTeste&>(*fsECF); }
};

// The scripted printer: each command letter answered from the table, or
// refused while `recusar` holds it.
struct ImpressoraTeste {
  std::map<char, std::string> respostas = {
      {'E', "L"}, {'G', "1234,565"}, {'S', "ABC123456789"}, {'N', "001"}, {'V', "01.00.01"},
      // CP850: 0xC7 is Ã, 0x80 is Ç.
      {'F', "01=DINHEIRO;02=CART\xC7O;03=CHEQUE"}};
  std::atomic<char> recusar{0};
  RoteiroPty Roteiro() {
    return [this](const std::string& pedido) {
      const char cmd = pedido.size() > 1 ? pedido[1] : '?';
      if (cmd == recusar.load()) return std::vector<PedacoPty>{{0, familia_teste::RespostaDe('E', "recusado")}};
      return std::vector<PedacoPty>{{0, familia_teste::RespostaDe('A', respostas[cmd])}};
    };
  }
};
