#pragma once
// The payment-client tests of the settings window, without widgets: the page's
// own TEF component, whose fiscal-printer side is simulated so that what the
// client would print or command shows as lines of the test memo, and the
// buttons' work (initialise, activate the manager, administrative function).

#include <QString>
#include <functional>
#include <memory>

#include "VURuTEFD.h"
#include "uGerenciaTefRegras.h"

// The simulated printer's state, one for the whole program run (not per window):
// 0 free, 1 sale, 4 payment, 5 report.
int& EstadoECFSimulado();

// The six back ends whose state the page shows, with their captions.
struct TStatusTefConfiguracao {
  const char* Caption;
  TVURuTEFDTipo Tipo;
};
extern const TStatusTefConfiguracao kStatusTefConfiguracao[6];

class TTesteTefConfiguracao {
 public:
  TTesteTefConfiguracao();
  ~TTesteTefConfiguracao();
  TTesteTefConfiguracao(const TTesteTefConfiguracao&) = delete;
  TTesteTefConfiguracao& operator=(const TTesteTefConfiguracao&) = delete;

  TVURuTEFD& TEF() { return *tef_; }

  // The client at a position of the list (0 "Todos": every enabled client).
  static TVURuTEFDTipo Cliente(int posicao) { return static_cast<TVURuTEFDTipo>(posicao); }
  // "Selecionar o G.P.": the component's current client (0 keeps it).
  void SelecionaCliente(int posicao);
  // "Inicializar": the simulated printer free again, then the client started.
  void Inicializar(int posicao);
  void DesInicializar(int posicao);
  void AtivarGP(int posicao);
  // Refused with "Estado do Simulador ECF deve ser Livre" unless the printer is free.
  void ADM(int posicao);

  std::function<void(const QString&)> Escreve;  // a line of the test memo
  TMensagensTef Mensagens;

 private:
  void LigaEventos();
  void Linha(const QString& s) {
    if (Escreve) Escreve(s);
  }

  std::unique_ptr<TVURuTEFD> tef_;
};
