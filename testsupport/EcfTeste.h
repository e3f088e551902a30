#pragma once
// What the fiscal-printer driver tests share: the owners a driver accepts, a
// scripted set of window services, and a small printer family of our own (STX
// frame, XOR checksum, status byte) with its driver on top, laid out the way
// the makers' families are.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "VURuDevice.h"
#include "VURuECFClass.h"

// The fiscal-printer component as far as a driver sees it: it lends its port.
class DonoComPorta : public TComponent, public TVURuECFDonoDriver {
 public:
  TVURuDevice* DeviceDoDriver() override { return &device; }
  TVURuDevice device;
};

// The emulated printer's component: no port.
class DonoSemPorta : public TComponent, public TVURuECFDonoDriver {
 public:
  TVURuDevice* DeviceDoDriver() override { return nullptr; }
};

// A driver as the tests drive it: no retry question (a test that wants one
// sets OnMsgRetentar or Retentar itself), a short time-out, no please-wait
// form and no pause after a command.
inline void DriverDeTeste(TVURuECFClass& d, int TimeOut = 1) {
  d.Retentar = false;
  d.SetTimeOut(TimeOut);
  d.TempoInicioMsg = 0;
  d.IntervaloAposComando = 0;
}

// A driver that overrides nothing but its constructor.
class TDriverSoConstrutor : public TVURuECFClass {
 public:
  explicit TDriverSoConstrutor(TComponent* AOwner) : TVURuECFClass(AOwner) { fpModeloStr = "SoConstrutor"; }
  using TVURuECFClass::AvisaPoucoPapel;
  using TVURuECFClass::TrataSemPapel;
  void MudaEstado(TVURuECFEstado e) { fpEstado = e; }
};

// Window services that record what the driver asks and answer from a script.
class JanelasRoteiro : public TVURuECFJanelas {
 public:
  class Form : public TVURuECFFormAguarde {
   public:
    Form(JanelasRoteiro& j, std::function<bool()> podeFechar) : j_(j), podeFechar_(std::move(podeFechar)) {}
    void ExecutarModal(std::function<void()> Iniciar) override {
      j_.eventos.push_back("modal");
      visivel_ = true;
      Iniciar();  // from inside the modal wait, as the timer starts it
      if (visivel_) ADD_FAILURE() << "o procedimento terminou sem fechar o formulário";
    }
    void Mostrar() override {
      j_.eventos.push_back("mostrar");
      visivel_ = true;
    }
    void Fechar() override {
      if (!podeFechar_()) {
        j_.eventos.push_back("fechar recusado");
        return;
      }
      j_.eventos.push_back("fechar");
      visivel_ = false;
    }
    bool Visivel() const override { return visivel_; }
    void Pintar(const std::string& Texto) override { j_.pintados.push_back(Texto); }
    void Encolher() override { j_.eventos.push_back("encolher"); }
    void Aparencia(const TVURuECFCor& Cor, const TVURuECFFonte& Fonte) override {
      j_.cores.push_back(Cor);
      j_.fontes.push_back(Fonte);
    }

   private:
    JanelasRoteiro& j_;
    std::function<bool()> podeFechar_;
    bool visivel_ = false;
  };

  std::unique_ptr<TVURuECFFormAguarde> CriarFormAguarde(std::function<bool(int)>,
                                                         std::function<bool()> PodeFechar) override {
    eventos.push_back("criar");
    return std::make_unique<Form>(*this, std::move(PodeFechar));
  }
  bool PerguntarSimNao(const std::string& Mensagem) override {
    perguntas.push_back(Mensagem);
    if (respostas.empty()) return false;
    const bool r = respostas.front();
    respostas.pop_front();
    return r;
  }
  void MostrarErro(const std::string& Mensagem) override { erros.push_back(Mensagem); }
  void MostrarInformacao(const std::string& Mensagem) override { informacoes.push_back(Mensagem); }
  void TrazerParaFrente() override { eventos.push_back("frente"); }
  bool TemJanelaPrincipal() const override { return janelaPrincipal; }
  void ProcessarMensagens() override {
    if (aoProcessar) aoProcessar();
  }

  bool janelaPrincipal = true;
  std::function<void()> aoProcessar;
  std::deque<bool> respostas;
  std::vector<std::string> eventos, pintados, perguntas, erros, informacoes;
  // The colour and font each form was given, in order.
  std::vector<TVURuECFCor> cores;
  std::vector<TVURuECFFonte> fontes;
};

// Installs a set of window services for one test and puts the previous back.
class JanelasInstaladas {
 public:
  explicit JanelasInstaladas(TVURuECFJanelas* j) : anterior_(DefinirJanelasECF(j)) {}
  ~JanelasInstaladas() { DefinirJanelasECF(anterior_); }

 private:
  TVURuECFJanelas* anterior_;
};

// ---- The test family: framing as pure functions over bytes ----
// Request: STX, command, ETX, XOR of command and ETX. Reply: STX, status byte
// ('A' accepted, 'P' accepted with little paper, 'S' out of paper, 'E'
// refused), data, ETX, XOR of status, data and ETX.
namespace familia_teste {

inline constexpr char STX = 0x02, ETX = 0x03;

inline char Checksum(const std::string& s) {
  char c = 0;
  for (char b : s) c = static_cast<char>(c ^ b);
  return c;
}
inline std::string Enquadrar(const std::string& Corpo) {
  const std::string meio = Corpo + ETX;
  return std::string(1, STX) + meio + Checksum(meio);
}
// A whole reply: STX ... ETX and its checksum byte.
inline bool RespostaCompleta(const std::string& r) {
  const auto etx = r.find(ETX);
  return !r.empty() && r[0] == STX && etx != std::string::npos && r.size() > etx + 1;
}
struct Resposta {
  char status = 0;
  std::string dados;
  bool valida = false;
};
inline Resposta Decodificar(const std::string& r) {
  Resposta d;
  if (!RespostaCompleta(r) || r.size() < 4) return d;
  const auto etx = r.find(ETX);
  const std::string meio = r.substr(1, etx);  // status, data and ETX
  d.valida = Checksum(meio) == r[etx + 1];
  d.status = r[1];
  d.dados = r.substr(2, etx - 2);
  return d;
}

// The reply frame of a status and its data.
inline std::string RespostaDe(char Status, const std::string& Dados = "") {
  const std::string meio = std::string(1, Status) + Dados + ETX;
  return std::string(1, STX) + meio + Checksum(meio);
}

}  // namespace familia_teste

// The family's driver: only the two slots no command can go without.
class TDriverFamiliaTeste : public TVURuECFClass {
 public:
  explicit TDriverFamiliaTeste(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "FamiliaTeste";
    fpColunas = 10;
    fpTermica = true;
    IntervaloAposComando = 0;
  }
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override {
    timeOutsVistos.push_back(GetTimeOut());
    tempoInicioMsgVistos.push_back(TempoInicioMsg);
    return EnviaQuadro(familia_teste::Enquadrar(cmd), [this](const AnsiString& Resposta) {
      const auto r = familia_teste::Decodificar(Resposta);
      if (!r.valida) throw EVURuECFErro("Resposta inválida");
      switch (r.status) {
        case 'P': AvisaPoucoPapel(); break;
        case 'S': TrataSemPapel(); break;
        case 'E': throw EVURuECFErro("Comando recusado: " + r.dados);
        default: break;
      }
      return r.dados;
    });
  }
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo&) override {
    return familia_teste::RespostaCompleta(Retorno);
  }
  using TVURuECFClass::ImprimeLinhaALinha;
  std::vector<int> timeOutsVistos, tempoInicioMsgVistos;
};

// Texto with each field written over it at its position counted from 1; a
// field past the end lengthens it with blanks.
inline std::string PoeCampos(std::string Texto, const std::map<int, std::string>& Campos) {
  for (const auto& [pos, campo] : Campos) {
    const auto inicio = static_cast<std::size_t>(pos - 1);
    if (inicio + campo.size() > Texto.size()) Texto.resize(inicio + campo.size(), ' ');
    Texto.replace(inicio, campo.size(), campo);
  }
  return Texto;
}

inline std::string LerArquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The message of what f throws, checking its class; "(nada)" when nothing.
template <class E, class F>
std::string ErroDe(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("(outra classe) ") + e.what();
  }
  return "(nada)";
}

inline std::string NaoImplementado(const std::string& Nome, const std::string& Modelo) {
  return "Procedure: " + Nome + " \r\n não implementada para a Impressora: " + Modelo +
         "\r\n\r\nAjude no desenvolvimento do VURuECF. ";
}
