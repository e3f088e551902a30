#pragma once
// What the PayGo Web tests share: the interface loaded from a build of the fake
// library, a scripted owner that answers menus, fields and PIN-pad waits and
// records every event and log line, and builders of request records.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakePGWebLib.h"
#include "VURuPlataforma.h"
#include "VURuTEFPayGoWebComum.h"

namespace pgwebteste {

namespace fs = std::filesystem;

template <std::size_t N>
void Texto(char (&Destino)[N], const std::string& Valor) {
  std::memset(Destino, 0, N);
  std::memcpy(Destino, Valor.data(), std::min(Valor.size(), N - 1));
}

// One request record, zeroed, with the fields a test names.
struct Pedido {
  std::unique_ptr<PW_GetData> d = std::make_unique<PW_GetData>();
  Pedido(std::uint16_t Id, std::uint8_t Tipo, const std::string& Prompt = "") {
    std::memset(d.get(), 0, sizeof(PW_GetData));
    d->wIdentificador = Id;
    d->bTipoDeDado = Tipo;
    Texto(d->szPrompt, Prompt);
  }
  Pedido& Opcao(const std::string& TextoMenu, const std::string& Valor) {
    Texto(d->vszTextoMenu[d->bNumOpcoesMenu], TextoMenu);
    Texto(d->vszValorMenu[d->bNumOpcoesMenu], Valor);
    ++d->bNumOpcoesMenu;
    return *this;
  }
  PW_GetData* operator->() { return d.get(); }
};

// A round of requests, handed to the fake as the bytes the library writes.
inline void Rodada(FakePGWebLib& Lib, std::vector<Pedido*> Pedidos) {
  std::vector<PW_GetData> v(Pedidos.size());
  for (std::size_t i = 0; i < Pedidos.size(); ++i) std::memcpy(&v[i], Pedidos[i]->d.get(), sizeof(PW_GetData));
  Lib.Rodada(PWRET_MOREDATA, v.data(), static_cast<int>(v.size()));
}

inline std::string Juntar(const std::vector<std::string>& Linhas) {
  std::string r;
  for (const auto& l : Linhas) r += l + "\n";
  return r;
}

// The owner: answers from its queues, records what it is shown.
struct Dono {
  std::vector<std::string> log;
  std::vector<std::string> eventos;
  std::deque<int> escolhas;               // menu index; empty: cancels
  std::deque<std::string> respostas;      // typed answers; "<cancela>" cancels
  std::deque<bool> cancelarPinPad;        // per wait; empty: go on
  std::vector<std::string> titulosCampo;  // titles OnObtemCampo was asked
  std::vector<TVURuTEFPGWebAPIDefinicaoCampo> campos;
  std::vector<std::vector<std::string>> menus;
  std::function<void(std::uint32_t&)> avaliarPendente;

  void Ligar(TVURuTEFPGWebAPI& a) {
    a.OnGravarLog = [this](const std::string& l, bool&) { log.push_back(l); };
    a.OnExibeMenu = [this](const std::string& t, TStringList& o, int& sel, bool& canc) {
      eventos.push_back("menu:" + t);
      menus.push_back(o.Lines);
      if (escolhas.empty()) {
        canc = true;
        return;
      }
      sel = escolhas.front();
      escolhas.pop_front();
    };
    a.OnObtemCampo = [this](const TVURuTEFPGWebAPIDefinicaoCampo& d, std::string& r, bool&, bool& canc) {
      titulosCampo.push_back(d.Titulo);
      campos.push_back(d);
      if (respostas.empty() || respostas.front() == "<cancela>") {
        if (!respostas.empty()) respostas.pop_front();
        canc = true;
        return;
      }
      r = respostas.front();
      respostas.pop_front();
    };
    a.OnExibeMensagem = [this](const std::string& m, TVURuTEFPGWebAPITerminalMensagem t, int ms) {
      if (!m.empty()) eventos.push_back("msg:" + NomeTerminalMensagem(t) + ":" + std::to_string(ms) + ":" + m);
    };
    a.OnExibeQRCode = [this](const std::string& q) { eventos.push_back("qr:" + q); };
    a.OnAguardaPinPad = [this](TVURuTEFPGWebAPIOperacaoPinPad op, bool& c) {
      eventos.push_back("pinpad:" + NomeOperacaoPinPad(op));
      if (!cancelarPinPad.empty()) {
        c = cancelarPinPad.front();
        cancelarPinPad.pop_front();
      }
    };
  }
  bool Viu(const std::string& e) const { return std::find(eventos.begin(), eventos.end(), e) != eventos.end(); }
  bool Logou(const std::string& l) const { return std::find(log.begin(), log.end(), l) != log.end(); }
};

// The interface on a build of the fake library, in a working folder of its own,
// its pauses recorded instead of slept.
class PGWebTeste : public ::testing::Test {
 protected:
  explicit PGWebTeste(const std::string& Pasta = QUORVI_FAKE_PGWEB_DIR) : lib(Pasta) {}

  void SetUp() override {
    trabalho = fs::temp_directory_path() / ("pgweb-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(trabalho);
    dono.Ligar(api);
    api.Esperar = [this](int ms) { pausas.push_back(ms); };
    api.SetPathLib(lib.Pasta());
    api.SetDiretorioTrabalho(trabalho.string());
  }
  void TearDown() override {
    fs::remove_all(trabalho);
  }

  // Initialised, with the log and the record of calls of the start cleared.
  void Iniciar() {
    api.Inicializar();
    dono.log.clear();
    dono.eventos.clear();
    lib.Limpar();
  }

  // What PW_iAddParam received, as "code=value" lines.
  std::vector<std::string> Parametros() const {
    std::vector<std::string> r;
    for (std::string c : lib.Chamadas("PW_iAddParam")) r.push_back(c.replace(c.find('|'), 1, "="));
    return r;
  }

  FakePGWebLib lib;
  Dono dono;
  TVURuTEFPGWebAPI api;
  fs::path trabalho;
  std::vector<int> pausas;
};

}  // namespace pgwebteste
