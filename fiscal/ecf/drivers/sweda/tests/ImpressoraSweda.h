#pragma once
// A Sweda printer played on a pseudo-terminal: it answers each whole request
// (ESC "." ... "}") from a script per command, keeps the little state the
// driver polls (the document-status reply "28" follows the coupon opened and
// closed) and records every command it was sent. Replies are built by their
// fixed positions, counted from 1 as the driver reads them.

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFSweda.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda_teste {

// A reply of Tamanho bytes (blanks), ".+" and the kind letter at 1 to 3,
// bytes 4 to 6 "000", byte 7 Codigo, the fields at their positions, then "}".
inline std::string Registro(char Tipo, char Codigo, const std::map<int, std::string>& Campos, int Tamanho = 140) {
  std::string r(static_cast<std::size_t>(Tamanho), ' ');
  r.replace(0, 7, std::string(".+") + Tipo + "000" + Codigo);
  return PoeCampos(r, Campos) + "}";
}

// The document-status reply, its "!" at 50 and the document letter at q.
struct Documento {
  char Letra = 'C';
  std::string Nome = "VENDAS";
  std::string Codigo = "01";
  long Subtotal = 0, Restante = 0, NaoFiscal = 0;
  char RequerX = ' ', Dia = ' ';
};
inline std::string Status28(const Documento& d, int q = 10) {
  auto cents = [](long v) { return InteiroComZeros(v, 12); };
  const int p = 50;
  std::map<int, std::string> c{{q, std::string(1, d.Letra) + CompletarDireita(d.Nome, 8) + d.Codigo},
                               {p - 24, cents(d.Subtotal)},
                               {p, "!181226"},
                               {p + 7, "1430N"},
                               {p + 52, cents(d.Restante)},
                               {p + 64, cents(d.NaoFiscal)},
                               {p + 76, std::string(1, d.RequerX) + d.Dia}};
  std::string r = Registro('0', '0', c, p + 78);
  return r;
}

// ESC "." command "}": no length and no check byte in this protocol.
inline bool PedidoInteiro(const std::string& b) {
  return b.size() >= 3 && b[0] == '\x1B' && b[1] == '.' && b.back() == '}';
}
inline std::string Comando(const std::string& Pedido) { return Pedido.substr(2, Pedido.size() - 3); }

class ImpressoraSweda {
 public:
  // Model letter at 125 of "271"; version at 28 of "27G".
  ImpressoraSweda(char Modelo, std::string Versao) : modelo_(Modelo), versao_(std::move(Versao)) {}

  void Ligar(PtyTeste& pty) {
    pty.EmLinha();
    pty.ResponderPedidos(PedidoInteiro, [this](const std::string& p) {
      return std::vector<PedacoPty>{{0, Responder(Comando(p))}};
    });
  }
  // The replies of a command, in turn; the last one repeats.
  void Roteiro(const std::string& Cmd, std::vector<std::string> Respostas) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_[Cmd] = std::deque<std::string>(Respostas.begin(), Respostas.end());
  }
  void MudaDocumento(const Documento& d) {
    std::lock_guard<std::mutex> l(m_);
    doc_ = d;
  }
  // Every command sent, the status polls ("23") left out unless asked.
  std::vector<std::string> Comandos(bool ComPolls = false) {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const auto& c : comandos_)
      if (ComPolls || c != "23") r.push_back(c);
    return r;
  }
  // The commands without the status and register reads the driver makes on
  // its own.
  std::vector<std::string> Operacoes() {
    std::vector<std::string> r;
    for (const auto& c : Comandos())
      if (c != "28" && c != "271" && c != "27G" && c != "27H") r.push_back(c);
    return r;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }
  int Vezes(const std::string& Cmd) {
    int n = 0;
    for (const auto& c : Comandos(true)) n += c == Cmd;
    return n;
  }
  int q = 10;  // the document letter's position: 7 on the oldest family

 private:
  std::string Responder(const std::string& c) {
    std::lock_guard<std::mutex> l(m_);
    comandos_.push_back(c);
    auto it = roteiro_.find(c);
    if (it != roteiro_.end() && !it->second.empty()) {
      std::string r = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
      if (r.rfind(".+", 0) == 0) Segue(c);
      return r;
    }
    if (c == "271") return Registro('C', '1', {{14, "0123"}, {41, "0003"}, {125, std::string(1, modelo_)}});
    if (c == "27G") return Registro('C', 'G', {{28, versao_}});
    if (c == "27H") return Registro('C', 'H', {{28, "01.00.05    "}});
    if (c == "28") return Status28(doc_, q);
    Segue(c);
    return ".+0000}";
  }
  // The coupon's state as the printer keeps it.
  void Segue(const std::string& c) {
    if (c.rfind("17", 0) == 0) {
      doc_ = Documento{};
      doc_.Letra = 'V';
    } else if (c.rfind("19", 0) == 0) {
      doc_ = Documento{};
      doc_.Letra = 'N';
      doc_.Nome = "N.FISCAL";
      doc_.NaoFiscal = 100;
    } else if (c.rfind("12", 0) == 0 || c == "05" || c == "08") {
      doc_ = Documento{};
    }
  }
  char modelo_;
  std::string versao_;
  std::mutex m_;
  std::map<std::string, std::deque<std::string>> roteiro_;
  std::vector<std::string> comandos_;
  Documento doc_;
};

// The driver with what a test cannot see from the printer's side: the
// time-out each command went with and the minimum printing wait each one
// got (cut short when EncurtaEspera is set, so a test does not sit it out).
class TSwedaObservado : public TVURuECFSweda {
 public:
  using TVURuECFSweda::TVURuECFSweda;
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override {
    {
      std::lock_guard<std::mutex> l(m);
      timeOuts[cmd] = GetTimeOut();
    }
    return TVURuECFSweda::EnviaComando_ECF(cmd);
  }
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override {
    if (fsEsperaMinima != TVURuECFPrazo{} && fsEsperaMinima != ultima) {
      ultima = fsEsperaMinima;
      esperas.push_back(
          std::chrono::duration_cast<std::chrono::seconds>(fsEsperaMinima - TVURuECFRelogio::now()).count() + 1);
      if (EncurtaEspera) fsEsperaMinima = TVURuECFPrazo{};
    }
    return TVURuECFSweda::VerificaFimImpressao(TempoLimite);
  }
  int TimeOutDe(const std::string& cmd) {
    std::lock_guard<std::mutex> l(m);
    return timeOuts.count(cmd) ? timeOuts[cmd] : -1;
  }
  // The cheque-removal waits at a tenth of a second per real second.
  void EncurtaRetiradaCheque() {
    fsEsperaRetiradaCheque = std::chrono::milliseconds(2500);
    fsEsperaRetiradaChequeDepois = std::chrono::milliseconds(500);
  }
  void EncurtaLeituraEmPartes(std::chrono::milliseconds Limite) { fsLimiteLeituraEmPartes = Limite; }
  bool EncurtaEspera = false;
  std::vector<long> esperas;  // whole seconds, rounded up

 private:
  std::mutex m;
  std::map<std::string, int> timeOuts;
  TVURuECFPrazo ultima{};
};

// A driver on the pseudo-terminal, with a printer of the given family.
class SwedaNaPorta : public ::testing::Test {
 protected:
  void Preparar(char Modelo, const std::string& Versao) {
    ASSERT_TRUE(pty.Ok());
    // A test may go through several families: the last one stops first.
    pty.Parar();
    d.reset();
    impressora = std::make_unique<ImpressoraSweda>(Modelo, Versao);
    impressora->q = Modelo == 'A' && Versao < "1" ? 7 : 10;
    d = std::make_unique<TSwedaObservado>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d, 3);
    impressora->Ligar(pty);
    d->Ativar();
    impressora->Limpar();
    pty.LimparPedidos();
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  PtyTeste pty;
  DonoComPorta dono;
  std::unique_ptr<ImpressoraSweda> impressora;
  std::unique_ptr<TSwedaObservado> d;
};

}  // namespace sweda_teste
