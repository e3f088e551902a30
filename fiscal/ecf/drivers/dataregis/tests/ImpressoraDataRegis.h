#pragma once
// A DataRegis printer played on a pseudo-terminal. It answers each whole
// frame: readings with a data reply (08 CR and one block), other commands
// with 06 CR and then, to the status request that follows, the status block
// whose sixth character is the return code. It keeps the state letter the
// driver polls (a sale after an item, free after a payment, a report while
// one is open), records every command with its sequence number, and takes
// the EOT bytes the driver sends after each block without answering them.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFDataRegis.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace dataregis_teste {

// One block: FE, sequence, command, length, data, check byte, then SUB on
// the last block, and CR.
inline std::string Bloco(char Comando, const std::string& Dados, bool Ultimo = true) {
  std::string b = "\xFE\x01";
  b += Comando;
  b += static_cast<char>(Dados.size() & 0xFF);
  b += Dados;
  b += '\x55';
  if (Ultimo) b += '\x1A';
  return b + "\r";
}

// A reply text with fields at positions counted from 1.
inline std::string Campos(const std::map<int, std::string>& c, int Tamanho = 0) {
  return PoeCampos(std::string(static_cast<std::size_t>(Tamanho), ' '), c);
}

// The text of what F raises; empty when it raises nothing.
template <typename F>
std::string Mensagem(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// How many bytes at the head form one request: a frame, or a lone byte (EOT).
inline std::size_t TamanhoPedido(const std::string& b) {
  if (b.empty()) return 0;
  if (static_cast<unsigned char>(b[0]) != 0xFE) return 1;
  if (b.size() < 4) return 0;
  const std::size_t n = 5 + static_cast<unsigned char>(b[3]);
  return b.size() >= n ? n : 0;
}
inline bool PedidoInteiro(const std::string& b) { return TamanhoPedido(b) == b.size() && !b.empty(); }

class ImpressoraDataRegis {
 public:
  // Versao's last two characters give the generation: "03" answers "PS",
  // "04" "PA", the others "l"; the other two refuse as an unknown command.
  explicit ImpressoraDataRegis(std::string Versao, std::string NumECF = "001", std::string Serie = "123456")
      : versao_(std::move(Versao)), ecf_(std::move(NumECF)), serie_(std::move(Serie)) {}

  void Ligar(PtyTeste& pty) {
    pty.EmLinha();
    pty.ResponderPedidos(PedidoInteiro, [this](const std::string& p) {
      const std::string r = Responder(p);
      if (r.empty()) return std::vector<PedacoPty>{};
      return std::vector<PedacoPty>{{0, r}};
    });
  }
  // The data a reading command gets, in turn; the last one repeats.
  void Dados(const std::string& Cmd, std::vector<std::string> Respostas) {
    std::lock_guard<std::mutex> l(m_);
    dados_[Cmd] = std::deque<std::string>(Respostas.begin(), Respostas.end());
  }
  // The return code of the next command starting with Prefixo (once each).
  void Erro(const std::string& Prefixo, char Codigo) {
    std::lock_guard<std::mutex> l(m_);
    erros_[Prefixo].push_back(Codigo);
  }
  // A reply sent as it stands to the command Cmd, instead of the usual one.
  void Cru(const std::string& Cmd, const std::string& Bytes) {
    std::lock_guard<std::mutex> l(m_);
    crus_[Cmd] = Bytes;
  }
  void Estado(char Letra) {
    std::lock_guard<std::mutex> l(m_);
    estado_ = Letra;
  }
  void Subtotal(long Centavos) {
    std::lock_guard<std::mutex> l(m_);
    subtotal_ = Centavos;
  }
  // Every command text but the status requests, oldest first.
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const auto& [c, s] : comandos_)
      if (c != "R") r.push_back(c);
    return r;
  }
  // Every command with its frame's sequence number, status requests too.
  std::vector<std::pair<std::string, int>> ComSequencia() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  std::string Geracao() const { return versao_.substr(versao_.size() - 2); }
  std::string Status(char Codigo) const { return std::string(1, estado_) + "SNNN" + Codigo + "0000"; }
  std::string Responder(const std::string& p) {
    std::lock_guard<std::mutex> l(m_);
    if (static_cast<unsigned char>(p[0]) != 0xFE) return "";
    // The check byte: the sum of the bytes from the command code on, modulo 256.
    unsigned soma = 0;
    for (std::size_t i = 2; i + 1 < p.size(); ++i) soma += static_cast<unsigned char>(p[i]);
    if (static_cast<unsigned char>(p.back()) != soma % 256) {
      ADD_FAILURE() << "verificador errado no pedido " << p.substr(2, 1);
      return "";
    }
    const std::string cmd = p.substr(2, 1) + p.substr(4, p.size() - 5);
    comandos_.emplace_back(cmd, static_cast<unsigned char>(p[1]));
    if (crus_.count(cmd)) return crus_[cmd];
    if (cmd == "R") {
      // The status after a command's 06 comes as a block alone.
      const char codigo = pendente_;
      const bool seguinte = aguardaStatus_;
      aguardaStatus_ = false;
      pendente_ = 'K';
      return (seguinte ? "" : "\x08\r") + Bloco('R', Status(codigo));
    }
    char codigo = 'K';
    for (auto& [prefixo, fila] : erros_) {
      if (!fila.empty() && cmd.rfind(prefixo, 0) == 0) {
        codigo = fila.front();
        fila.pop_front();
        break;
      }
    }
    const std::string g = Geracao();
    if ((cmd == "PS" && g != "03") || (cmd == "PA" && g != "04") || (cmd == "l" && (g == "03" || g == "04")))
      codigo = 'I';
    const std::string dados = codigo == 'K' ? Leitura(cmd) : "";
    if (!dados.empty() && codigo == 'K') return "\x08\r" + Bloco(cmd[0], dados);
    if (codigo == 'K') Segue(cmd);
    pendente_ = codigo;
    aguardaStatus_ = true;
    return "\x06\r";
  }
  // The data of a reading; empty for a command that prints or programs.
  std::string Leitura(const std::string& cmd) {
    auto it = dados_.find(cmd);
    if (it != dados_.end() && !it->second.empty()) {
      std::string r = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
      return r;
    }
    const std::string g = Geracao();
    if (cmd == "PS" && g == "03") return Campos({{1, versao_}, {7, ecf_}, {14, serie_}});
    if (cmd == "PA" && g == "04") return Campos({{1, versao_}, {7, ecf_}, {14, serie_}});
    if (cmd == "l" && g != "03" && g != "04") return Campos({{15, ecf_}, {32, serie_}, {39, versao_}});
    if (cmd == "C") return "S" + InteiroComZeros(subtotal_, 14);
    if (cmd == "m") return "01UN02KG03LT";
    return "";
  }
  void Segue(const std::string& cmd) {
    const char c = cmd[0];
    if (c == 'A' || c == 'a' || c == 'v' || c == 'w') estado_ = 'V';
    if (c == 'D' || c == 'c' || c == 'F' || c == 'k' || c == 'K') estado_ = 'L';
    if (c == 'j' || c == 'J') estado_ = 'R';
  }
  std::string versao_, ecf_, serie_;
  std::mutex m_;
  char estado_ = 'L';
  long subtotal_ = 0;
  char pendente_ = 'K';
  bool aguardaStatus_ = false;
  std::map<std::string, std::deque<std::string>> dados_;
  std::map<std::string, std::deque<char>> erros_;
  std::map<std::string, std::string> crus_;
  std::vector<std::pair<std::string, int>> comandos_;
};

// A driver on the pseudo-terminal with a printer of the given version; the
// program's folder (the state file's home) is a fresh temporary folder.
class DataRegisNaPorta : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = std::filesystem::temp_directory_path() /
            ("dataregis_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
  }
  void Preparar(const std::string& Versao, const std::string& NumECF = "001", const std::string& Serie = "123456") {
    ASSERT_TRUE(pty.Ok());
    pty.Parar();
    d.reset();
    impressora = std::make_unique<ImpressoraDataRegis>(Versao, NumECF, Serie);
    Ligar();
  }
  // The driver anew on the same printer, as after a restart.
  void Ligar() {
    pty.Parar();
    d.reset();
    d = std::make_unique<TVURuECFDataRegis>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d, 2);
    impressora->Ligar(pty);
    d->Ativar();
    impressora->Limpar();
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
    quorvi::internal::DefinirPastaAplicacao("");
    std::filesystem::remove_all(pasta);
  }
  std::filesystem::path pasta;
  PtyTeste pty;
  DonoComPorta dono;
  std::unique_ptr<ImpressoraDataRegis> impressora;
  std::unique_ptr<TVURuECFDataRegis> d;
};

}  // namespace dataregis_teste
