#pragma once
// A FiscNET printer played on the scripted pseudo-terminal: it takes whole
// braced frames, decodes the verb and its named parameters, and answers from
// the test's registers (texts, integers, money, indicators, dates, times) or
// from a hook that sees every command first. A register it does not hold is
// refused as a real printer does, by name.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFFiscNET.h"
#include "VURuECFFiscNETProtocolo.h"

namespace fiscnet_teste {

// A command's named parameters as the printer reads them: Name=Value with
// the value bare (to the next blank), in double quotes (escapes \\, \" and
// \x plus two hex digits) or between "#".
inline std::vector<std::pair<std::string, std::string>> LeParametros(const std::string& t) {
  std::vector<std::pair<std::string, std::string>> r;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    const std::size_t igual = t.find('=', i);
    if (igual == std::string::npos) break;
    std::string valor;
    std::size_t j = igual + 1;
    if (j < t.size() && t[j] == '"') {
      for (++j; j < t.size() && t[j] != '"'; ++j) {
        if (t[j] != '\\' || j + 1 >= t.size()) {
          valor += t[j];
        } else if (t[j + 1] == 'x' && j + 3 < t.size()) {
          valor += static_cast<char>(std::stoi(t.substr(j + 2, 2), nullptr, 16));
          j += 3;
        } else {
          valor += t[++j];
        }
      }
      ++j;
    } else if (j < t.size() && t[j] == '#') {
      const std::size_t f = t.find('#', j + 1);
      valor = t.substr(j + 1, f - j - 1);
      j = f + 1;
    } else {
      const std::size_t f = std::min(t.find(' ', j), t.size());
      valor = t.substr(j, f - j);
      j = f;
    }
    r.emplace_back(t.substr(i, igual - i), valor);
    i = j;
  }
  return r;
}

// One command as the printer read it.
struct Pedido {
  int cont = 0;
  std::string verbo;
  std::vector<std::pair<std::string, std::string>> params;
  std::string quadro;
  std::string P(const std::string& Nome) const {
    for (const auto& [n, v] : params)
      if (n == Nome) return v;
    return "";
  }
  // The frame without its counter and length: ";Verb;params".
  std::string SemContador() const { return quadro.substr(quadro.find(';'), quadro.rfind(';') - quadro.find(';')); }
  bool Tem(const std::string& Nome) const {
    for (const auto& p : params)
      if (p.first == Nome) return true;
    return false;
  }
};

// A whole frame: "}" after the length, and the length is that of what
// comes before its ";" (a "}" inside a text value does not end it).
inline bool QuadroInteiro(const std::string& b) {
  if (b.size() < 4 || b.back() != '}') return false;
  const std::size_t p = b.rfind(';');
  return p != std::string::npos && b.substr(p + 1, b.size() - p - 2) == std::to_string(p);
}

inline Pedido LePedido(const std::string& Quadro) {
  Pedido r;
  r.quadro = Quadro;
  std::string t = Quadro.substr(1, Quadro.size() - 2);
  t.resize(t.rfind(';'));
  const std::size_t a = t.find(';');
  r.cont = std::stoi(t.substr(0, a));
  const std::size_t b = t.find(';', a + 1);
  r.verbo = t.substr(a + 1, b - a - 1);
  r.params = LeParametros(t.substr(b + 1));
  return r;
}

struct Resposta {
  Resposta() = default;
  Resposta(int Cod, std::string Valores, std::string Bruta = "")
      : cod(Cod), valores(std::move(Valores)), bruta(std::move(Bruta)) {}
  int cod = 0;
  std::string valores;  // Name=Value entries as the printer writes them
  std::string bruta;    // when set, sent as it stands
  // When set: the reply sent in these pieces, 30 ms apart.
  std::vector<std::string> partes;
};

// A refusal with the printer's error name.
inline Resposta Erro(int Cod, const std::string& Nome, const std::string& Circunstancia = "") {
  return {Cod, "NomeErro=\"" + Nome + "\" Circunstancia=\"" + Circunstancia + "\"", ""};
}

inline std::string Quadro(int Cont, const Resposta& r) {
  const std::string corpo = "{" + std::to_string(Cont) + ";" + std::to_string(r.cod) + ";" + r.valores;
  return corpo + ";" + std::to_string(corpo.size()) + "}";
}

class Impressora {
 public:
  std::map<std::string, std::string> textos, inteiros, moedas, indicadores, datas, horas;
  // Sees every command first; an answer ends the lookup.
  std::function<std::optional<Resposta>(const Pedido&)> gancho;
  std::vector<Pedido> pedidos;

  Resposta Responder(const Pedido& p) {
    if (gancho)
      if (auto g = gancho(p)) return *g;
    auto registro = [&](const std::map<std::string, std::string>& m, const char* Nome, const std::string& Resultado,
                        const std::string& Abre, const std::string& Fecha) -> Resposta {
      auto it = m.find(p.P(Nome));
      if (it == m.end()) return Erro(8004, "ErroProtNomeRegistrador", p.P(Nome));
      return {0, Resultado + "=" + Abre + it->second + Fecha, ""};
    };
    if (p.verbo == "LeTexto") return registro(textos, "NomeTexto", "ValorTexto", "\"", "\"");
    if (p.verbo == "LeInteiro") return registro(inteiros, "NomeInteiro", "ValorInteiro", "", "");
    if (p.verbo == "LeMoeda") return registro(moedas, "NomeDadoMonetario", "ValorMoeda", "", "");
    if (p.verbo == "LeData") return registro(datas, "NomeData", "ValorData", "#", "#");
    if (p.verbo == "LeHora") return registro(horas, "NomeHora", "ValorHora", "#", "#");
    if (p.verbo == "LeIndicador") {
      Resposta r = registro(indicadores, "NomeIndicador", "ValorNumericoIndicador", "", "");
      if (r.cod == 0) r.valores += " ValorTextoIndicador=\"" + indicadores[p.P("NomeIndicador")] + "\"";
      return r;
    }
    return {};
  }

  void Ligar(PtyTeste& pty) {
    pty.ResponderPedidos([](const std::string& b) { return QuadroInteiro(b); },
                         [this](const std::string& q) -> std::vector<PedacoPty> {
                           std::lock_guard<std::mutex> l(m_);
                           Pedido p = LePedido(q);
                           pedidos.push_back(p);
                           const Resposta r = Responder(p);
                           if (!r.partes.empty()) {
                             std::vector<PedacoPty> v;
                             for (const std::string& parte : r.partes) v.push_back({30, parte});
                             return v;
                           }
                           return {{0, r.bruta.empty() ? Quadro(p.cont, r) : r.bruta}};
                         });
  }
  template <typename F>
  void Mudar(F f) {
    std::lock_guard<std::mutex> l(m_);
    f(*this);
  }
  std::vector<Pedido> Pedidos() {
    std::lock_guard<std::mutex> l(m_);
    return pedidos;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    pedidos.clear();
  }

 private:
  std::mutex m_;
};

// A printer that activates: version, PAF text, brand and model.
inline void Padrao(Impressora& p, const std::string& Modelo = "ELGIN K") {
  p.textos["VersaoSW"] = "01.03.00";
  p.textos["TextoLivre"] = "";
  p.textos["Marca"] = "Elgin";
  p.textos["Modelo"] = Modelo;
  p.inteiros["EstadoFiscal"] = "1";
  p.inteiros["Indicadores"] = "0";
  p.inteiros["COO"] = "10";
  p.inteiros["TipoUltimoDocEmitido"] = "3";
}

// The driver with the protected pieces a test drives directly.
class TFiscNETTeste : public TVURuECFFiscNET {
 public:
  using TVURuECFFiscNET::TVURuECFFiscNET;
  using TVURuECFFiscNET::LeRegistradorInteiro;
  using TVURuECFFiscNET::LeRegistradorMoeda;
  using TVURuECFFiscNET::LeRegistradorTexto;
  bool EmPagamento() const { return fsEmPagamento; }
  void DefineEmPagamento(bool v) { fsEmPagamento = v; }
  const AnsiString& PAFGuardado() const { return fsPAF; }
  // How often the base waited for the end of printing.
  int esperasImpressao = 0;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override {
    ++esperasImpressao;
    return TVURuECFFiscNET::VerificaFimImpressao(TempoLimite);
  }
};

// A printer of its own on a pseudo-terminal of its own, for tables of cases
// that each activate a driver afresh.
// The printer on Pty, ready, and a driver on its port that neither asks nor pauses.
inline std::unique_ptr<TFiscNETTeste> Preparar(PtyTeste& Pty, Impressora& Imp, DonoComPorta& Dono) {
  Pty.EmLinha();
  Imp.Ligar(Pty);
  Padrao(Imp);
  Dono.device.SetPorta(Pty.Caminho());
  auto d = std::make_unique<TFiscNETTeste>(&Dono);
  DriverDeTeste(*d);
  return d;
}

struct Bancada {
  Bancada() { d = Preparar(pty, impressora, dono); }
  ~Bancada() {
    pty.Parar();
    d.reset();
  }
  PtyTeste pty;
  Impressora impressora;
  DonoComPorta dono;
  std::unique_ptr<TFiscNETTeste> d;
};

class FiscNETPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = Preparar(pty, impressora, dono);
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  // Activates on the printer and forgets the start-up commands.
  void Ativar() {
    d->Ativar();
    impressora.Limpar();
  }
  // The verbs sent, in order (a register read as "LeInteiro:COO").
  std::vector<std::string> Verbos() {
    std::vector<std::string> r;
    for (const Pedido& p : impressora.Pedidos()) {
      const std::string nome = p.P("NomeInteiro") + p.P("NomeTexto") + p.P("NomeDadoMonetario");
      r.push_back(nome.empty() ? p.verbo : p.verbo + ":" + nome);
    }
    return r;
  }
  // The commands sent with verb Verbo.
  std::vector<Pedido> Com(const std::string& Verbo) {
    std::vector<Pedido> r;
    for (const Pedido& p : impressora.Pedidos())
      if (p.verbo == Verbo) r.push_back(p);
    return r;
  }

  PtyTeste pty;
  Impressora impressora;
  DonoComPorta dono;
  std::unique_ptr<TFiscNETTeste> d;
};

}  // namespace fiscnet_teste
