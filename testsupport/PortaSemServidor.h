#pragma once
// A loopback port on which nothing listens, for tests of a peer that cannot
// be reached: bound and let go, so a connection to it is refused at once.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace teste {

inline int PortaSemServidor() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

}  // namespace teste
