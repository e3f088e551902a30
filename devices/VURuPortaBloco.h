#pragma once
// The byte port under the serial and TCP back ends: a file descriptor with our
// own receive buffer, reads of a count, up to a terminator or of whatever comes
// first, each within a time-out, a send-bandwidth limit and the raise-on-error
// switch. The serial and socket layers add only how they open and what their
// lines do.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "VURuTypes.h"

// A failure of a port layer, with the system's (or our own) error code.
class EVURuPortaErro : public Exception {
 public:
  EVURuPortaErro(int Codigo, const std::string& Mensagem) : Exception(Mensagem), ErrorCode(Codigo) {}
  int ErrorCode;
};

class TVURuPortaBloco : public TObject {
 public:
  // Our codes beside errno's: nothing arrived (or could be sent) within the time-out.
  static constexpr int ErrTimeout = 9999;
  static constexpr int ErrNaoAberta = 9998;

  TVURuPortaBloco() = default;
  ~TVURuPortaBloco() override;

  // With the switch on every failure raises EVURuPortaErro; with it off the call
  // returns what it has (empty, 0) and LastError tells why.
  bool RaiseExcept = false;
  // Bytes per second a send may use; 0 = no limit.
  int MaxSendBandwidth = 0;

  bool InstanceActive() const { return fHandle >= 0; }
  int Handle() const { return fHandle; }
  int LastError() const { return fLastError; }
  std::string LastErrorDesc() const { return fLastErrorDesc; }
  void CloseSocket();

  // Sends what the port accepts until it takes nothing for the send time-out;
  // returns the count sent (short, with LastError ErrTimeout, when the port
  // stopped taking bytes, e.g. flow control held it off).
  int SendBuffer(const char* Dados, int Tamanho);
  void SendByte(std::uint8_t Byte);
  // Sends everything or fails (a time-out raises too).
  void SendString(const AnsiString& Dados) { SendString(Dados.data(), Dados.size()); }
  void SendString(const char* Dados, std::size_t Tamanho);
  void SendBlock(const AnsiString& Dados) { SendString(Dados); }

  AnsiString RecvBufferStr(int Tamanho, int TimeoutMs);
  AnsiString RecvTerminated(int TimeoutMs, const AnsiString& Terminador);
  AnsiString RecvPacket(int TimeoutMs);
  std::uint8_t RecvByte(int TimeoutMs);
  // Bytes waiting in the system plus those already in our buffer.
  int WaitingData();
  int WaitingDataEx() { return WaitingData(); }
  // Discards what is buffered and waiting.
  virtual void Purge();

 protected:
  // Milliseconds a send may wait for the port to accept bytes; 0 = no limit.
  virtual int TempoEnvioMs() const = 0;
  virtual int BytesEsperandoSistema() = 0;
  virtual long EscreverSistema(const char* Dados, std::size_t Tamanho);
  virtual void AoFechar() {}

  void Abriu(int Handle);
  // Records the failure; raises it when the switch is on. Returns false.
  bool Falha(int Codigo, const std::string& Mensagem);
  bool FalhaErrno(const std::string& Operacao);
  void Sucesso() { fLastError = 0; fLastErrorDesc.clear(); }

 private:
  // Reads what the system has into the buffer, waiting at most until Limite.
  // False on time-out or error (already recorded).
  bool Encher(std::chrono::steady_clock::time_point Limite);
  std::size_t Disponivel() const { return fBuf.size() - fPos; }
  AnsiString Tirar(std::size_t N, std::size_t Pular = 0);
  void LimitarBanda(std::size_t Enviados);

  int fHandle = -1;
  int fLastError = 0;
  std::string fLastErrorDesc;
  std::string fBuf;
  std::size_t fPos = 0;
  std::chrono::steady_clock::time_point fProximoEnvio{};
};
