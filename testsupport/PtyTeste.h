#pragma once
// A pseudo-terminal pair standing for a serial device: the code under test
// opens the slave side as its port; the test plays the device on the master
// side, either by hand (Receber, Enviar) or by a script that answers each
// burst of request bytes (Responder) or each whole request (ResponderPedidos)
// with pieces sent after pauses. A pseudo-terminal has no modem lines; with
// LinhasModem the device shows CTS, DSR, CD and RI to the port through the
// device layer's seam, so a driver keeps its model's handshake.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VURuPortaSerial.h"

// What the device sends: a pause, then the bytes.
struct PedacoPty {
  int pausaMs;
  std::string bytes;
};
using RoteiroPty = std::function<std::vector<PedacoPty>(const std::string& Pedido)>;
// A family's framing test: do these bytes form one whole request? Written by
// the test from the protocol (its end byte, its length field), never the
// driver's own function: a driver that frames wrongly must not pass.
using PedidoInteiroPty = std::function<bool(const std::string& Bytes)>;

class PtyTeste {
 public:
  PtyTeste() {
    if (::openpty(&mestre_, &escravo_, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty falhou";
      return;
    }
    // The slave in raw mode from the start: bytes written before the port is
    // configured must not be echoed or cooked.
    termios t{};
    ::tcgetattr(escravo_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(escravo_, TCSANOW, &t);
    caminho_ = ::ttyname(escravo_);
  }
  ~PtyTeste() {
    Parar();
    if (linhasLigadas_) quorvi::internal::DefinirLinhasModem(caminho_, nullptr);
    if (mestre_ >= 0) ::close(mestre_);
    if (escravo_ >= 0) ::close(escravo_);
  }
  PtyTeste(const PtyTeste&) = delete;
  PtyTeste& operator=(const PtyTeste&) = delete;

  bool Ok() const { return mestre_ >= 0; }
  // The slave's device name, to open as the port.
  const std::string& Caminho() const { return caminho_; }
  int Mestre() const { return mestre_; }
  int Escravo() const { return escravo_; }

  // The slave's line settings as the code under test left them.
  termios Linha() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(mestre_, &t), 0);
    return t;
  }

  // What arrives within the time, until n bytes have come.
  std::string Receber(std::size_t n, int ms = 2000) {
    std::string r;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (r.size() < n && std::chrono::steady_clock::now() < limite) {
      pollfd p{mestre_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char b[512];
        const long k = ::read(mestre_, b, sizeof b);
        if (k > 0) r.append(b, static_cast<std::size_t>(k));
      }
    }
    return r;
  }

  void Enviar(const std::string& s) {
    EXPECT_EQ(::write(mestre_, s.data(), s.size()), static_cast<long>(s.size()));
  }

  // Raw mode: from now on a thread answers every burst of request bytes (what
  // one read of the master gives) by the script.
  void Responder(RoteiroPty Roteiro) {
    Rodar([Roteiro = std::move(Roteiro)](std::string& recebido) {
      std::vector<std::string> r{recebido};
      recebido.clear();
      return r;
    }, std::move(Roteiro));
  }

  // Framed mode: the script is called once per whole request, however many
  // reads it took to arrive; PedidoInteiro says when the bytes at the head of
  // what arrived form one (the shortest such head is taken, so bytes of a
  // next request that came in the same read wait for their own turn).
  void ResponderPedidos(PedidoInteiroPty PedidoInteiro, RoteiroPty Roteiro) {
    Rodar([PedidoInteiro = std::move(PedidoInteiro)](std::string& recebido) {
      std::vector<std::string> inteiros;
      for (std::size_t n = 1; n <= recebido.size(); ++n) {
        if (!PedidoInteiro(recebido.substr(0, n))) continue;
        inteiros.push_back(recebido.substr(0, n));
        recebido.erase(0, n);
        n = 0;
      }
      return inteiros;
    }, std::move(Roteiro));
  }

  // ---- Modem lines (through the device layer's seam) ----
  // The input lines the port reads from now on (TIOCM_CTS, TIOCM_DSR,
  // TIOCM_CAR, TIOCM_RNG); the first call installs the seam for this slave.
  void LinhasModem(int Entradas) {
    entradas_ = Entradas;
    if (!linhasLigadas_) {
      quorvi::internal::DefinirLinhasModem(caminho_, &linhas_);
      linhasLigadas_ = true;
    }
  }
  // A printer ready for commands: CTS, DSR and CD up.
  void EmLinha() { LinhasModem(TIOCM_CTS | TIOCM_DSR | TIOCM_CAR); }
  // A printer switched off or busy: every input line down.
  void ForaDeLinha() { LinhasModem(0); }
  // What the port did with its own lines: TIOCM_RTS and TIOCM_DTR bits.
  int SaidasModem() const { return saidas_; }

  void Parar() {
    fim_ = true;
    if (peer_.joinable()) peer_.join();
  }

  // Every request byte the scripted device has read.
  std::string Pedidos() {
    std::lock_guard<std::mutex> l(m_);
    return pedidos_;
  }

  void LimparPedidos() {
    std::lock_guard<std::mutex> l(m_);
    pedidos_.clear();
    inteiros_.clear();
    leituras_ = 0;
  }

  // The requests the script was called with, oldest first.
  std::vector<std::string> PedidosInteiros() {
    std::lock_guard<std::mutex> l(m_);
    return inteiros_;
  }
  // How many reads of the master the request bytes took.
  int Leituras() {
    std::lock_guard<std::mutex> l(m_);
    return leituras_;
  }

  // When each scripted piece went out: a timing test tells by them whether a
  // loaded machine kept the script's pauses.
  std::vector<std::chrono::steady_clock::time_point> Envios() {
    std::lock_guard<std::mutex> l(m_);
    return envios_;
  }
  // The longest gap between two pieces sent, in milliseconds.
  long MaiorIntervaloMs() {
    const auto e = Envios();
    long maior = 0;
    for (std::size_t i = 1; i < e.size(); ++i)
      maior = std::max<long>(maior, std::chrono::duration_cast<std::chrono::milliseconds>(e[i] - e[i - 1]).count());
    return maior;
  }

 private:
  // Splits what arrived into the requests the script answers, keeping the
  // rest in `recebido` for the next read.
  using Separar = std::function<std::vector<std::string>(std::string& recebido)>;
  void Rodar(Separar separar, RoteiroPty Roteiro) {
    Parar();
    fim_ = false;
    peer_ = std::thread([this, separar = std::move(separar), Roteiro = std::move(Roteiro)] {
      std::string recebido;
      while (!fim_) {
        pollfd p{mestre_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char b[512];
        const long k = ::read(mestre_, b, sizeof b);
        if (k <= 0) continue;
        const std::string lido(b, static_cast<std::size_t>(k));
        {
          std::lock_guard<std::mutex> l(m_);
          pedidos_ += lido;
          ++leituras_;
        }
        recebido += lido;
        for (const auto& pedido : separar(recebido)) {
          {
            std::lock_guard<std::mutex> l(m_);
            inteiros_.push_back(pedido);
          }
          for (const auto& pedaco : Roteiro(pedido)) {
            // A stop asked for meanwhile ends the pause at once.
            const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(pedaco.pausaMs);
            while (!fim_ && std::chrono::steady_clock::now() < ate)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (fim_) break;
            Enviar(pedaco.bytes);
            std::lock_guard<std::mutex> l(m_);
            envios_.push_back(std::chrono::steady_clock::now());
          }
        }
      }
    });
  }

  class Linhas : public TVURuLinhasModem {
   public:
    explicit Linhas(PtyTeste& p) : p_(p) {}
    int Entradas() override { return p_.entradas_; }
    void Saida(int Linha, bool Valor) override {
      if (Valor)
        p_.saidas_ |= Linha;
      else
        p_.saidas_ &= ~Linha;
    }

   private:
    PtyTeste& p_;
  };

  int mestre_ = -1, escravo_ = -1;
  std::string caminho_;
  std::thread peer_;
  std::atomic<bool> fim_{true};
  std::mutex m_;
  std::string pedidos_;
  std::vector<std::chrono::steady_clock::time_point> envios_;
  std::vector<std::string> inteiros_;
  int leituras_ = 0;
  Linhas linhas_{*this};
  bool linhasLigadas_ = false;
  std::atomic<int> entradas_{0}, saidas_{0};
};
