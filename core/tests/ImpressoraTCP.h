#pragma once
// A network receipt printer on the loopback for tests: listens on 127.0.0.1 at a
// free port, accepts one connection after another and keeps every byte it was
// sent. Bytes() waits a little for the sender to finish.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class ImpressoraTCP {
 public:
  ImpressoraTCP() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    porta_ = ntohs(a.sin_port);
    ::listen(fd_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ImpressoraTCP() {
    parar_ = true;
    thread_.join();
    ::close(fd_);
  }

  int Porta() const { return porta_; }
  std::string Endereco() const { return "TCP:127.0.0.1:" + std::to_string(porta_); }

  // What arrived so far, after waiting until nothing new came for 100 ms.
  std::string Bytes() {
    std::string antes;
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::lock_guard<std::mutex> l(m_);
      if (recebido_ == antes && !recebido_.empty()) break;
      antes = recebido_;
    }
    std::lock_guard<std::mutex> l(m_);
    return recebido_;
  }

 private:
  void Serve() {
    int cliente = -1;
    while (!parar_) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {cliente, POLLIN, 0}};
      if (::poll(p, cliente >= 0 ? 2 : 1, 20) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const int novo = ::accept(fd_, nullptr, nullptr);
        if (cliente >= 0) ::close(cliente);
        cliente = novo;
        continue;
      }
      if (cliente >= 0 && (p[1].revents & (POLLIN | POLLHUP))) {
        char buf[4096];
        const ssize_t n = ::read(cliente, buf, sizeof buf);
        if (n <= 0) {
          ::close(cliente);
          cliente = -1;
        } else {
          std::lock_guard<std::mutex> l(m_);
          recebido_.append(buf, static_cast<std::size_t>(n));
        }
      }
    }
    if (cliente >= 0) ::close(cliente);
  }

  int fd_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::mutex m_;
  std::string recebido_;
  std::thread thread_;
};
