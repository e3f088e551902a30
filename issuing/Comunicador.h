#pragma once
// TNotaFiscal: the one place the program talks to the SAT device. Each call
// builds its own component from the station's SAT settings, reads the device's
// status, refuses when the computer's date is not the device's, runs one
// operation from a JSON request, archives the signed XML in the month of the
// device's date, logs each step in the day's communicator log and lets the
// component go. The requests and replies are the request builders' JSON.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "VURuSAT.h"

class TVURuIntegrador;

// Replies and requests keep their pairs in the order written.
using TJsonSAT = nlohmann::ordered_json;

enum Enum_Operacao { opAutorizar = 0, opCancelar = 1, opConsultar = 2 };

class TNotaFiscal {
 public:
  // Set-up failures (library, integrator, status query) escape as exceptions; every
  // other failure comes back as a failure reply. `aoNumerarSessao` sees the
  // session number drawn for the sale itself (not the status queries before it),
  // before the device is asked: the caller records it, so the sale's fate can be
  // asked of the device by that session after a crash. When it throws, nothing
  // is sent and a failure reply comes back.
  static TJsonSAT Transmitir(Enum_Operacao operacao, const TJsonSAT& dadosNota,
                             const std::function<void(int& sessao)>& aoNumerarSessao = {});

  TNotaFiscal();
  ~TNotaFiscal();
  TNotaFiscal(const TNotaFiscal&) = delete;
  TNotaFiscal& operator=(const TNotaFiscal&) = delete;

  TJsonSAT autorizarSAT(const TJsonSAT& dadosNota);
  TJsonSAT cancelarSAT(const TJsonSAT& dadosNota);
  TJsonSAT consultarSessaoSAT(const TJsonSAT& dadosNota);

 private:
  void configurarSAT();
  void configurarRede();
  TJsonSAT montarRetorno(bool sucesso);
  // The signed sale a cancellation refers to, from the month of the sale's own
  // emission when known, else from this month's folder.
  std::string lerXMLAutorizado(const std::string& chCanc);
  void Log(const QString& texto, const QString& tag = QStringLiteral("Comunicador"));

  std::function<void(int&)> aoNumerarSessao_;
  std::unique_ptr<TVURuIntegrador> FIntegrador;  // the MF-e kind only
  std::unique_ptr<TVURuSAT> FVURuSat;
  QString mensagemErro;
  // What went wrong after the device signed or cancelled: told in the reply's
  // message beside the device's own, never in place of its code, key and XML.
  QString erroAposAceite;
  // Where the whole reply of a signed sale whose document was unreadable went.
  QString respostaIlegivel;
  QString caminhoAut;
  QString caminhoCanc;
  QDate dataSAT;
  QDate dataVendaCancelada;  // the emission date of the sale being cancelled
};

// The text of pair `nome`: empty when missing or null; numbers as their text.
std::string lerValor(const TJsonSAT& obj, const std::string& nome);
// The same, refusing an empty value: "Campo Obrigatório com valor em branco [nome]."
std::string lerValorObrigatorio(const TJsonSAT& obj, const std::string& nome);
