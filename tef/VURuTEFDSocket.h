#pragma once
// A blocking TCP client for the payment clients reached over a socket: connect,
// send a whole frame, read up to a terminator within a time-out. Failures are
// not raised: LastError holds a Windows Sockets code, which is what the payment
// clients' protocols are written against, and LastErrorDesc the system's text.

#include <string>

#include "VURuTypes.h"

class TVURuTEFSocketCliente {
 public:
  // The codes the back ends branch on.
  static constexpr int ErroConexaoReiniciada = 10054;  // WSAECONNRESET (also a peer that closed)
  static constexpr int ErroNaoConectado = 10057;       // WSAENOTCONN
  static constexpr int ErroTempoEsgotado = 10060;      // WSAETIMEDOUT (a read that got no terminator in time)
  static constexpr int ErroConexaoRecusada = 10061;    // WSAECONNREFUSED

  TVURuTEFSocketCliente() = default;
  ~TVURuTEFSocketCliente();
  TVURuTEFSocketCliente(const TVURuTEFSocketCliente&) = delete;
  TVURuTEFSocketCliente& operator=(const TVURuTEFSocketCliente&) = delete;

  // Milliseconds a connection attempt to one address may take: a client on a
  // machine that is off would otherwise hold the till for the system's minutes.
  int TempoConexaoMs = 5000;

  // Closes any open connection first; every address of the host is tried.
  void Connect(const std::string& Host, const std::string& Porta);
  void CloseSocket();
  bool Conectado() const { return fHandle >= 0; }

  // Sends every byte. A connection the peer has already closed is reported as
  // not connected before anything is written, so the caller can reconnect
  // instead of waiting for an answer that cannot come.
  void SendString(const AnsiString& Dados);
  // The bytes before the terminator (which is consumed); bytes after it stay for
  // the next read. On a time-out what arrived so far stays buffered and the
  // result is empty.
  AnsiString RecvTerminated(int TimeoutMs, const AnsiString& Terminador);

  int LastError() const { return fLastError; }
  const std::string& LastErrorDesc() const { return fLastErrorDesc; }

 private:
  void Falha(int ErrnoValor);
  void Sucesso() {
    fLastError = 0;
    fLastErrorDesc.clear();
  }

  int fHandle = -1;
  int fLastError = 0;
  std::string fLastErrorDesc;
  std::string fBuf;
};

// The Windows Sockets code of an errno value (10000 + the value for the ones
// without a counterpart the protocols name).
int CodigoWinSock(int ErrnoValor);
