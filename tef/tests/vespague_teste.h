#pragma once
// What the V&SPague tests share: a temporary folder with the fake client on it,
// the component with its V&SPague back end pointed at the fake, and the host's
// menu and typed-field answers in queues.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "VURuTEFDVeSPague.h"
#include "VURuUtilTexto.h"
#include "cliente_vespague.h"
#include "tef_teste.h"

namespace tefteste {

inline nlohmann::json Campos(std::initializer_list<std::pair<const char*, std::string>> l) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& c : l) a.push_back({c.first, c.second});
  return a;
}

// A question of the client: its number, a message and its other fields.
inline nlohmann::json Pergunta(int seq, const std::string& mensagem,
                               std::initializer_list<std::pair<const char*, std::string>> outros = {},
                               const char* quando = "coleta") {
  nlohmann::json r = Campos({{"automacao_coleta_sequencial", std::to_string(seq)},
                             {"automacao_coleta_retorno", "0"},
                             {"automacao_coleta_mensagem", mensagem}});
  for (const auto& c : outros) r.push_back({c.first, c.second});
  return {{"quando", quando}, {"responde", r}};
}

// The client's last answer of a transaction (return code 1 unless given).
inline nlohmann::json Final(std::initializer_list<std::pair<const char*, std::string>> campos,
                            const char* quando = "coleta") {
  nlohmann::json r = Campos({{"sequencial", "{seq}"}, {"retorno", "1"}, {"servico", "executar"}});
  for (const auto& c : campos) {
    bool trocou = false;
    for (auto& x : r)
      if (x[0] == c.first) x[1] = c.second, trocou = true;
    if (!trocou) r.push_back({c.first, c.second});
  }
  return {{"quando", quando}, {"responde", r}};
}

class VeSPagueTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-vespague-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
  void TearDown() override {
    tef.reset();
    cliente.reset();
    fs::remove_all(pasta);
  }

  void Cliente(const nlohmann::json& roteiro) {
    cliente = std::make_unique<teste::ClienteVeSPague>(pasta, roteiro);
  }
  // A new component (a new run of the program) set to the fake client.
  TVURuTEFDVeSPague& Componente() {
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpVeSPague);
    auto& vs = dynamic_cast<TVURuTEFDVeSPague&>(tef->GP(gpVeSPague));
    teste::LigaAoClienteVeSPague(vs, cliente ? cliente->Porta() : 1, pasta + "/tef.log");
    vs.OnExibeMenu = [this](const std::string& titulo, const TStringList& opcoes, const TStringList& memo,
                            int& item) {
      std::string s = "menu:" + titulo + ":";
      for (int i = 0; i < opcoes.Count(); ++i) s += (i ? "|" : "") + opcoes[i];
      s += ":";
      for (int i = 0; i < memo.Count(); ++i) s += (i ? "|" : "") + memo[i];
      host.eventos.push_back(s);
      if (!escolhas.empty()) {
        item = escolhas.front();
        escolhas.pop_front();
      }
    };
    vs.OnObtemCampo = [this](const std::string& titulo, const std::string&, char tipo, std::string& resposta,
                             bool& digitado) {
      host.eventos.push_back("campo:" + titulo + ":" + std::string(1, tipo));
      if (digitados.empty()) return;
      resposta = digitados.front();
      digitados.pop_front();
      digitado = true;
    };
    return vs;
  }
  TVURuTEFDVeSPague& Iniciado(double total = 0) {
    host.ecf.total = total;
    TVURuTEFDVeSPague& vs = Componente();
    tef->Inicializar(gpVeSPague);
    return vs;
  }
  std::string Log() const {
    std::ifstream f(pasta + "/tef.log", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return BytesAnsiParaTexto(s.str());  // the log is written in Windows-1252
  }
  int Backups() const {
    int n = 0;
    if (fs::exists(pasta + "/backup"))
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }
  // The frames received after the first n (those of the start, say).
  std::vector<teste::QuadroVeSPague> QuadrosApos(std::size_t n) const {
    auto q = cliente->Quadros();
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(std::min(n, q.size())));
    return q;
  }
  static std::string Tipos(const std::vector<teste::QuadroVeSPague>& q) {
    std::string s;
    for (const auto& x : q) s += (s.empty() ? "" : " ") + x.Tipo();
    return s;
  }

  std::string pasta;
  std::unique_ptr<teste::ClienteVeSPague> cliente;
  std::unique_ptr<TVURuTEFD> tef;
  Host host;
  std::deque<int> escolhas;
  std::deque<std::string> digitados;
};

}  // namespace tefteste
