#pragma once
// The station's checkout scale on a pseudo-terminal for the sale screens' tests:
// it writes the scale settings (Filizola, model 1: ENQ asks, STX weight ETX
// answers) into the station's settings file and answers every request with the
// frame given (nothing when the frame is empty, a scale that never answers).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "uConfiguracao.h"

namespace quorvi::test {

class BalancaPty {
 public:
  BalancaPty() = default;
  BalancaPty(const BalancaPty&) = delete;
  BalancaPty& operator=(const BalancaPty&) = delete;
  ~BalancaPty() { Para(); }

  // Starts the scale: "\x02" "01250" "\x03" is 1.250 kg on the plate.
  void Inicia(std::string quadro) {
    ASSERT_EQ(::openpty(&master, &escravo, nullptr, nullptr, nullptr), 0);
    GravaConfigLogico(QStringLiteral("CKUTILIZABALANCA"), true);
    GravaConfigInteiro(QStringLiteral("CBBALANCAMODELO"), 1);
    GravaConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 1500);
    GravaConfigTexto(QStringLiteral("CBBALANCAPORTASERIAL"), QString::fromLatin1(::ttyname(escravo)),
                     ArquivoConfiguracao());
    peer = std::thread([this, quadro] {
      while (!fim) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char b[64];
        if (::read(master, b, sizeof b) > 0 && !quadro.empty()) (void)!::write(master, quadro.data(), quadro.size());
      }
    });
  }
  void Para() {
    fim = true;
    if (peer.joinable()) peer.join();
    if (master >= 0) ::close(master);
    if (escravo >= 0) ::close(escravo);
    master = escravo = -1;
  }

 private:
  int master = -1, escravo = -1;
  std::atomic<bool> fim{false};
  std::thread peer;
};

}  // namespace quorvi::test
