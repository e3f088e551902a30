#pragma once
// A Yanco printer scripted on the pseudo-terminal: it takes each frame,
// records its command, acknowledges it with DC4 (or what the test queued)
// and answers with the data set for that command ("00" by default) under the
// frame's own sequence; a script may answer any command by hand. The
// driver's fixture points the program folder at a temporary one.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFYanco.h"
#include "VURuECFYancoQuadro.h"
#include "VURuUtilArquivos.h"

namespace yanco_teste {

// A reply: the sequence of Quadro (or Seq), two characters, data.
inline std::string Resposta(const std::string& Seq, const std::string& Dados) {
  return "\x02" + Seq + "00" + Dados + "\x03" + std::string(2, '\0');
}

class ImpressoraYanco {
 public:
  using Roteiro = std::function<std::optional<std::vector<PedacoPty>>(const std::string& Comando, int Vez)>;
  explicit ImpressoraYanco(PtyTeste& pty) : pty_(pty) {}

  std::map<std::string, std::string> dados{{"1FVURU", "VURU"}};

  void Script(Roteiro r) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_ = std::move(r);
  }
  void Iniciar() {
    pty_.ResponderPedidos(
        [](const std::string& b) { return b.size() >= 8 && b[0] == '\x02' && b[b.size() - 3] == '\x03'; },
        [this](const std::string& q) -> std::vector<PedacoPty> {
          std::lock_guard<std::mutex> l(m_);
          // The two check bytes: the sum of every byte before them, high byte first.
          unsigned soma = 0;
          for (std::size_t i = 0; i + 2 < q.size(); ++i) soma += static_cast<unsigned char>(q[i]);
          soma %= 65536;
          if (static_cast<unsigned char>(q[q.size() - 2]) != soma / 256 ||
              static_cast<unsigned char>(q[q.size() - 1]) != soma % 256)
            ADD_FAILURE() << "verificador errado no quadro " << q.substr(5, q.size() - 8);
          const std::string seq = q.substr(1, 4);
          const std::string cmd = q.substr(5, q.size() - 8);
          quadros_.push_back(q);
          comandos_.push_back(cmd);
          if (roteiro_)
            if (auto r = roteiro_(cmd, static_cast<int>(comandos_.size()))) return *r;
          const auto it = dados.find(cmd);
          return {{0, "\x14" + Resposta(seq, it == dados.end() ? "00" : it->second)}};
        });
  }
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  std::vector<std::string> Quadros() {
    std::lock_guard<std::mutex> l(m_);
    return quadros_;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
    quadros_.clear();
  }

 private:
  PtyTeste& pty_;
  std::mutex m_;
  std::vector<std::string> comandos_, quadros_;
  Roteiro roteiro_;
};

class YancoPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pasta = std::filesystem::temp_directory_path() /
            ("yanco_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta.string());
    dono.device.SetPorta(pty.Caminho());
    Criar();
    pty.EmLinha();
  }
  void Criar() {
    d = std::make_unique<TVURuECFYanco>(&dono);
    DriverDeTeste(*d);
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
    quorvi::internal::DefinirPastaAplicacao("");
    std::filesystem::remove_all(pasta);
  }
  void Ativar() {
    imp.Iniciar();
    d->Ativar();
    imp.Limpar();
  }

  PtyTeste pty;
  ImpressoraYanco imp{pty};
  DonoComPorta dono;
  std::filesystem::path pasta;
  std::unique_ptr<TVURuECFYanco> d;
};

}  // namespace yanco_teste
