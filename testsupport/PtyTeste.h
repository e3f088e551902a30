#pragma once
// A pseudo-terminal pair standing for a serial device: the code under test
// opens the slave side as its port; the test plays the device on the master
// side, either by hand (Receber, Enviar) or by a script that answers each
// burst of request bytes with pieces sent after pauses.

#include <poll.h>
#include <pty.h>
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

// What the device sends: a pause, then the bytes.
struct PedacoPty {
  int pausaMs;
  std::string bytes;
};
using RoteiroPty = std::function<std::vector<PedacoPty>(const std::string& Pedido)>;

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

  // From now on a thread answers every burst of request bytes by the script.
  void Responder(RoteiroPty Roteiro) {
    Parar();
    fim_ = false;
    peer_ = std::thread([this, Roteiro = std::move(Roteiro)] {
      while (!fim_) {
        pollfd p{mestre_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char b[512];
        const long k = ::read(mestre_, b, sizeof b);
        if (k <= 0) continue;
        std::string pedido(b, static_cast<std::size_t>(k));
        {
          std::lock_guard<std::mutex> l(m_);
          pedidos_ += pedido;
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
    });
  }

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
  int mestre_ = -1, escravo_ = -1;
  std::string caminho_;
  std::thread peer_;
  std::atomic<bool> fim_{true};
  std::mutex m_;
  std::string pedidos_;
  std::vector<std::chrono::steady_clock::time_point> envios_;
};
