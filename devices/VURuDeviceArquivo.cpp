// The file and parallel-port back end: a parallel port (LPTn, /dev/lp*,
// /dev/usb/lp*) or any file written as a byte stream. The file is open only
// during a send; a dtFile port starts empty at each opening and every send
// appends to it. Sends may run on a worker thread while the caller waits.
//
// A printer device is opened non-blocking and written through the shared send
// loop, so one that stops taking bytes (out of paper, jammed) fails the send
// after the device's time-out instead of holding the station.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "VURuDevice.h"
#include "VURuMapaPortas.h"
#include "VURuUtilArquivos.h"

// Shared by the waiting side and the worker thread, so neither looks at what
// the other may already have freed.
struct TVURuEnvioLPTEstado {
  std::mutex Mutex;
  std::condition_variable Sinal;
  std::atomic<int> BytesSent{0};
  std::atomic<bool> Parar{false};
  bool Terminado = false;
  std::exception_ptr Erro;
};

namespace {

constexpr std::size_t kPedacoThread = 256;

bool Existe(const std::string& Nome, bool* Regular = nullptr) {
  struct stat st {};
  if (::stat(Nome.c_str(), &st) != 0) return false;
  if (Regular) *Regular = S_ISREG(st.st_mode);
  return true;
}

std::string ErroSistema(int E) { return std::string(std::strerror(E)) + " (" + std::to_string(E) + ")"; }

// The descriptor of one send, closed with it.
class TPortaArquivoLPT : public TVURuPortaBloco {
 public:
  TPortaArquivoLPT(int Handle, int TempoMs) : fTempo(TempoMs) { Abriu(Handle); }
  ~TPortaArquivoLPT() override { CloseSocket(); }

 protected:
  int TempoEnvioMs() const override { return fTempo; }
  int BytesEsperandoSistema() override { return 0; }

 private:
  int fTempo;
};

}  // namespace

TVURuDeviceLPT::TVURuDeviceLPT(TObject* AOwner) : TVURuDeviceClass(AOwner) {}

TVURuDeviceLPT::~TVURuDeviceLPT() { AguardarThreadAnterior(); }

std::string TVURuDeviceLPT::NomeArquivo(const std::string& APorta) {
  std::string nome = APorta;
  if (UpperCase(nome.substr(0, 5)) == "FILE:") nome.erase(0, 5);
  return CaminhoDispositivoPorta(nome);
}

void TVURuDeviceLPT::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  const std::string nome = NomeArquivo(APorta);
  GravaLog("  NomeArq: " + nome);
  bool regular = false;
  // Only a plain file is emptied: a port written as a file (a serial or printer
  // device) keeps its device node.
  if (Owner()->GetDeviceType() == dtFile && Existe(nome, &regular) && regular) {
    GravaLog("  DeleteFile(" + nome + ")");
    ::unlink(nome.c_str());
  }
  // One send of nothing proves the file can be written.
  try {
    EnviarStringNormal("");
  } catch (const EFOpenError& e) {
    if (Owner()->GetDeviceType() == dtParallel)
      DoException(EFOpenError(FormatarMensagem("Porta %s não acessível", APorta)));
    DoException(e);
  } catch (const EFCreateError& e) {
    if (Owner()->GetDeviceType() == dtParallel)
      DoException(EFOpenError(FormatarMensagem("Porta %s não acessível", APorta)));
    DoException(e);
  } catch (const std::exception& e) {
    DoException(Exception(NomeClasse(e) + ": " + e.what()));
  }
}

void TVURuDeviceLPT::Desconectar(bool IgnorarErros) {
  TVURuDeviceClass::Desconectar(IgnorarErros);
  // A worker that is still writing (its wait gave up) ends within the time-out.
  AguardarThreadAnterior();
}

void TVURuDeviceLPT::EnviaString(const AnsiString& AString) {
  GravaLog(std::string("  TVURuDeviceLPT.EnviaString ") + (fsUsarThread ? " - UsarThread" : ""));
  if (fsUsarThread)
    EnviarComThread(AString);
  else
    EnviarStringNormal(AString);
}

void TVURuDeviceLPT::EnviarStringNormal(const AnsiString& AString) {
  const std::string nome = NomeArquivo(fpPorta);
  const bool paralela = Owner()->GetDeviceType() == dtParallel;
  const bool anexar = Owner()->GetDeviceType() == dtFile && Existe(nome);

  // A missing printer device must not turn into a plain file under /dev, so a
  // parallel port is never created.
  int flags = O_CLOEXEC | O_NONBLOCK | (fsUsarStream ? O_RDWR : O_WRONLY);
  if (anexar)
    flags |= fsUsarStream ? 0 : O_APPEND;
  else
    flags |= paralela ? O_TRUNC : (O_CREAT | O_TRUNC);
  int h = ::open(nome.c_str(), flags, 0666);
  if (h < 0) {
    const int e = errno;
    if (!fsUsarStream) throw EInOutError("Não foi possível abrir \"" + nome + "\": " + ErroSistema(e));
    if (anexar) throw EFOpenError("Não foi possível abrir o arquivo \"" + nome + "\": " + ErroSistema(e));
    throw EFCreateError("Não foi possível criar o arquivo \"" + nome + "\": " + ErroSistema(e));
  }
  if (fsUsarStream && anexar) ::lseek(h, 0, SEEK_END);
  TPortaArquivoLPT porta(h, Owner()->GetTimeOutMilissegundos());
  EnviarEmRajadas(AString, porta);
}

void TVURuDeviceLPT::FalhaEnvio(const TVURuPortaBloco& Porta) {
  const std::string m = "Erro gravando em \"" + NomeArquivo(fpPorta) + "\": " + Porta.LastErrorDesc();
  if (fsUsarStream) DoException(EWriteError(m));
  DoException(EInOutError(m));
}

void TVURuDeviceLPT::AguardarThreadAnterior() {
  if (fsEnvio) fsEnvio->Parar = true;
  if (fsThread.joinable()) fsThread.join();
  fsEnvio.reset();
}

void TVURuDeviceLPT::EnviarComThread(const AnsiString& AString) {
  AguardarThreadAnterior();
  auto estado = std::make_shared<TVURuEnvioLPTEstado>();
  fsEnvio = estado;
  fsThread = std::thread([this, estado, texto = AString] {
    try {
      for (std::size_t pos = 0; pos < texto.size() && !estado->Parar; pos += kPedacoThread) {
        EnviarStringNormal(texto.substr(pos, kPedacoThread));
        estado->BytesSent += static_cast<int>(kPedacoThread);
        estado->Sinal.notify_all();
      }
    } catch (...) {
      estado->Erro = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> g(estado->Mutex);
      estado->Terminado = true;
    }
    estado->Sinal.notify_all();
  });

  // Each look must see progress since the one before, or the device is taken as
  // stuck. The wait wakes at once when the thread moves or finishes.
  using Relogio = std::chrono::steady_clock;
  const auto folga = std::chrono::milliseconds(GetTimeOutMilissegundos());
  int visto = 0;
  auto limite = Relogio::now() + folga;
  bool desistiu = false;
  std::unique_lock<std::mutex> trava(estado->Mutex);
  while (!estado->Terminado) {
    const int agora = estado->BytesSent;
    if (agora != visto) {
      visto = agora;
      limite = Relogio::now() + folga;
    }
    if (Owner()->GetProcessMessages()) {
      trava.unlock();
      ProcessarMensagens();
      trava.lock();
      if (estado->Terminado) break;
    }
    if (Relogio::now() > limite) {
      desistiu = true;
      break;
    }
    estado->Sinal.wait_for(trava, std::chrono::milliseconds(200),
                           [&] { return estado->Terminado || estado->BytesSent != visto; });
  }
  const bool terminou = estado->Terminado;
  trava.unlock();
  estado->Parar = true;
  if (desistiu && !terminou) DoException(Exception(FormatarMensagem("Erro gravando em: %s ", fpPorta)));
  // A write that failed on the thread fails the send here, as it would without it.
  AguardarThreadAnterior();
  if (estado->Erro) {
    try {
      std::rethrow_exception(estado->Erro);
    } catch (const std::exception& e) {
      RegistrarErro(e);
      throw;
    }
  }
}
