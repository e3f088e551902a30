/*
 * Holds the data that passes between a caller and the integrator component, with the small classes
 * that turn it into XML and back. A request's AsXMLString puts a writer over itself, runs GerarXml
 * and returns the writer's text; an answer's SetXML keeps the raw text and runs a reader over
 * itself. Writers and readers only refer to the object they serve, so it must outlive them.
 * VURuIntegrador.h merely forward-declares the request and answer types, so code that receives an
 * answer in a unique_ptr needs this header for the complete type.
 */
#pragma once
// The VFP-e payment messages sent through the MF-e integrator: a request
// object with its writer for each of the four messages, and an answer object
// with its reader. TVURuIntegrador (VURuIntegrador.h) sends a request under a
// new session number and fills the answer from the integrator's answer file.

#include <cstdint>
#include <string>

#include "VURuIntegrador.h"

// The state's fixed validator access key; a payment announced with it carries
// the sale's total in the comma form its validator reads.
inline constexpr const char* kChaveValidadorFixaVFPe = "7D41A0B2-5E6C-4F93-8B1D-E0A6C9F47B28";

// ---- Requests ----

class TEnviarPagamento {
 public:
  TEnviarPagamento() { Clear(); }
  // Overwritten with a new session number at each exchange, so a value set by the caller matters
  // only when AsXMLString is called directly.
  std::int64_t Identificador = 0;
  // Goes into the message's constructor, not among its parameters, and also decides how
  // ValorTotalVenda is written.
  std::string ChaveAcessoValidador;
  std::string ChaveRequisicao;
  std::string Estabelecimento;
  std::string SerialPOS;
  std::string CNPJ;
  double IcmsBase = 0;
  // With the fixed validator key a total of 10.5 is sent as the text "10,5"; with another key it
  // is sent as a tcDe2 value.
  double ValorTotalVenda = 0;
  bool HabilitarMultiplosPagamentos = false;
  bool HabilitarControleAntiFraude = false;
  std::string CodigoMoeda;
  bool EmitirCupomNFCE = false;
  std::string OrigemPagamento;

  // Also run by the constructor. A new field needs its reset there as well as an initialiser here,
  // or a reused object keeps the old value.
  void Clear();
  AnsiString AsXMLString() const;  // the request in Windows-1252
  // Reads a flat document of elements named after the fields.
  void SetAsXMLString(const std::string& Value);
};

// Reports the outcome of a card payment. It holds card data, so its XML should reach a log only
// through a call that masks it, as TVURuIntegrador::DoLog does.
class TStatusPagamento {
 public:
  TStatusPagamento() { Clear(); }
  std::int64_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::string CodigoAutorizacao;
  std::string Bin;
  std::string DonoCartao;
  std::string DataExpiracao;
  std::string InstituicaoFinanceira;
  std::int64_t Parcelas = 0;
  std::string CodigoPagamento;
  double ValorPagamento = 0;
  // Written as the parameter "idFila", the spelling also used when the validator's answer is read.
  std::int64_t IDFila = 0;
  std::string Tipo;
  std::int64_t UltimosQuatroDigitos = 0;

  void Clear();
  AnsiString AsXMLString() const;
};

// Asks about one queue entry; the answer brings back the payment's data in a
// TRespostaVerificarStatusValidador.
class TVerificarStatusValidador {
 public:
  TVerificarStatusValidador() { Clear(); }
  std::int64_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::int64_t IDFila = 0;
  std::string CNPJ;

  void Clear();
  AnsiString AsXMLString() const;
};

// A request in spite of its name: it is sent to the integrator, and what comes back is a
// TRetornoRespostaFiscal.
class TRespostaFiscal {
 public:
  TRespostaFiscal() { Clear(); }
  std::int64_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::int64_t IDFila = 0;
  std::string ChaveAcesso;
  std::string Nsu;
  std::string NumerodeAprovacao;
  std::string Bandeira;
  std::string Adquirente;
  std::string CNPJ;
  std::string ImpressaoFiscal;
  std::string NumeroDocumento;

  void Clear();
  AnsiString AsXMLString() const;
};

// ---- Writers: each writes its request into its own XML writer ----

class TEnviarPagamentoW {
 public:
  explicit TEnviarPagamentoW(const TEnviarPagamento& AEnviarPagamento) : FEnviarPagamento(AEnviarPagamento) {}
  bool GerarXml();  // true when no alert was raised; the XML is written all the same
  // The finished text is taken from here, through ArquivoFormatoXML, once GerarXml has run; the
  // alerts behind a false result are here too.
  TGerador& Gerador() { return FGerador; }
  TGeradorOpcoes& Opcoes() { return FGerador.Opcoes(); }

 private:
  // A reference, not a copy: a writer built on a temporary request would refer to a destroyed
  // object by the time GerarXml runs.
  const TEnviarPagamento& FEnviarPagamento;
  TGerador FGerador;
};

class TStatusPagamentoW {
 public:
  explicit TStatusPagamentoW(const TStatusPagamento& AStatusPagamento) : FStatusPagamento(AStatusPagamento) {}
  bool GerarXml();
  TGerador& Gerador() { return FGerador; }
  // Options are set before GerarXml, but IdentarXML is switched off again by each run.
  TGeradorOpcoes& Opcoes() { return FGerador.Opcoes(); }

 private:
  const TStatusPagamento& FStatusPagamento;
  TGerador FGerador;
};

class TVerificarStatusValidadorW {
 public:
  explicit TVerificarStatusValidadorW(const TVerificarStatusValidador& AVerificar) : FVerificar(AVerificar) {}
  bool GerarXml();
  TGerador& Gerador() { return FGerador; }
  TGeradorOpcoes& Opcoes() { return FGerador.Opcoes(); }

 private:
  const TVerificarStatusValidador& FVerificar;
  TGerador FGerador;
};

class TRespostaFiscalW {
 public:
  explicit TRespostaFiscalW(const TRespostaFiscal& ARespostaFiscal) : FRespostaFiscal(ARespostaFiscal) {}
  bool GerarXml();
  TGerador& Gerador() { return FGerador; }
  TGeradorOpcoes& Opcoes() { return FGerador.Opcoes(); }

 private:
  const TRespostaFiscal& FRespostaFiscal;
  TGerador FGerador;
};

// ---- Answers ----

class TRespostaPagamento {
 public:
  // Filled from the Integrador group of the same text as the fields below, by a separate reading.
  TIntegradorResposta IntegradorResposta;
  std::int64_t IDPagamento = 0;
  std::string Mensagem;
  std::string StatusPagamento;
  std::string Retorno;

  const std::string& XML() const { return FXML; }
  void SetXML(const std::string& Value);  // stores and reads it
  // Resets the read fields but not the stored text, so XML() still returns the last answer
  // afterwards.
  void Clear();

 private:
  std::string FXML;
};

class TRespostaStatusPagamento {
 public:
  TIntegradorResposta IntegradorResposta;
  // The content of the retorno element, or the whole answer when it came as plain text.
  std::string Retorno;

  const std::string& XML() const { return FXML; }
  void SetXML(const std::string& Value);
  void Clear();

 private:
  std::string FXML;
};

// Carries the same eleven payment fields as TStatusPagamento, here read from the answer and not
// written, plus the raw retorno.
class TRespostaVerificarStatusValidador {
 public:
  TIntegradorResposta IntegradorResposta;
  std::string CodigoAutorizacao;
  std::string Bin;
  std::string DonoCartao;
  std::string DataExpiracao;
  std::string InstituicaoFinanceira;
  std::int64_t Parcelas = 0;
  std::int64_t UltimosQuatroDigitos = 0;
  std::string CodigoPagamento;
  double ValorPagamento = 0;
  std::int64_t IDFila = 0;
  std::string Tipo;
  std::string Retorno;

  const std::string& XML() const { return FXML; }
  void SetXML(const std::string& Value);
  void Clear();

 private:
  std::string FXML;
};

class TRetornoRespostaFiscal {
 public:
  TIntegradorResposta IntegradorResposta;
  // Taken from the element named retorno, not from one named after this field; a plain text answer
  // is stored here whole.
  std::string IdRespostaFiscal;

  const std::string& XML() const { return FXML; }
  void SetXML(const std::string& Value);
  void Clear();

 private:
  std::string FXML;
};

// ---- Readers: each fills its object from a text ----

class TEnviarPagamentoR {
 public:
  explicit TEnviarPagamentoR(TEnviarPagamento& AEnviarPagamento) : FEnviarPagamento(AEnviarPagamento) {}
  // Replaces the object's content: it is cleared first, and the fields this reader does not look
  // for stay at their empty values.
  void LerXml(const std::string& XML);

 private:
  TEnviarPagamento& FEnviarPagamento;
  TLeitor FLeitor;
};

class TRespostaPagamentoR {
 public:
  explicit TRespostaPagamentoR(TRespostaPagamento& AResposta) : FResposta(AResposta) {}
  void LerXml(const std::string& XML);

 private:
  TRespostaPagamento& FResposta;
  // Belongs to this reader alone, so reading an answer does not disturb a reader in use elsewhere.
  TLeitor FLeitor;
};

class TRespostaStatusPagamentoR {
 public:
  explicit TRespostaStatusPagamentoR(TRespostaStatusPagamento& AResposta) : FResposta(AResposta) {}
  void LerXml(const std::string& XML);

 private:
  TRespostaStatusPagamento& FResposta;
  TLeitor FLeitor;
};

class TRespostaVerificarStatusValidadorR {
 public:
  explicit TRespostaVerificarStatusValidadorR(TRespostaVerificarStatusValidador& AResposta) : FResposta(AResposta) {}
  void LerXml(const std::string& XML);

 private:
  TRespostaVerificarStatusValidador& FResposta;
  TLeitor FLeitor;
};

class TRetornoRespostaFiscalR {
 public:
  explicit TRetornoRespostaFiscalR(TRetornoRespostaFiscal& AResposta) : FResposta(AResposta) {}
  // Can be called again with another text, since each call clears the object before filling it.
  void LerXml(const std::string& XML);

 private:
  TRetornoRespostaFiscal& FResposta;
  TLeitor FLeitor;
};
