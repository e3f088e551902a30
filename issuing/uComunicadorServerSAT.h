#pragma once
// The request builders of the SAT communicator, one per operation: the caller
// fills one through its add... calls and transmits it once. A signed sale or
// cancellation is loaded into the builder's own component (never initialised:
// it only holds the documents) and its receipt printed; a print that fails then
// never undoes the result, so the caller always records what the device did.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Comunicador.h"
#include "VURuTypes.h"

class TVURuSAT;
class TVURuSATExtratoFortes;
class TVURuSATExtratoESCPOS;

struct TProdutoCFe {
  QString codigo, EAN, descricao, NCM, CEST, CFOP, unidade;
  Currency quantidade, unitario;
  QString arredTrunc;
  Currency descto, outros, vTrib12741;
  QString infAdic, ICMS_Origem, ICMS_CSTCSOSN;
  Currency ICMS_Perc, ICMS_Valor;
  QString PIS_CST;
  Currency PIS_vBC, PIS_Perc, PIS_Valor, PIS_qBC, PIS_vAliqProd;
  Currency PISST_vBC, PISST_Perc, PISST_Valor, PISST_qBC, PISST_vAliqProd;
  QString COFINS_CST;
  Currency COFINS_vBC, COFINS_Perc, COFINS_Valor, COFINS_qBC, COFINS_vBCProd, COFINS_vAliqProd;
  Currency COFINSST_vBC, COFINSST_Perc, COFINSST_Valor, COFINSST_qBC, COFINSST_vAliqProd;
  QString codigo_anp;
};

struct TPagamentoCFe {
  int formaPagto = 0;
  Currency valor;
  int admCartao = 0;
};

// What a transmission gives back.
struct TRetornoCFe {
  int numeroSessao = 0;
  int codigoRetorno = 0;
  QString Mensagem, Chave, serieSAT;
  int numCFe = 0;                // sale only
  QDateTime DataHoraEmissao;     // sale only
  QString XML, tipo_fiscal;      // sale only
  // Signed (6000), but the document came back cut or not XML: no key, no XML;
  // it is read again from the device by the session.
  bool lerNovamente = false;
  // The device signed (or cancelled), but its receipt did not print.
  bool impresso = true;
  QString erroImpressao;
};

// The receipts of a builder, set up as the station's settings say.
class TExtratosCFe {
 public:
  TExtratosCFe();
  ~TExtratosCFe();
  std::unique_ptr<TVURuSAT> FVuruSAT;
  std::unique_ptr<TVURuSATExtratoFortes> FExtrato;
  std::unique_ptr<TVURuSATExtratoESCPOS> FExtratoPOS;
};

class AutorizarCFe : public TExtratosCFe {
 public:
  AutorizarCFe();

  bool addGeral(int numCaixa, const QString& ambiente, const QString& infAdic);
  bool addDestinatario(const QString& cpfCnpj, const QString& nome);
  bool addEmitente(const QString& cpfCnpj, const QString& inscEstadual, const QString& inscMunicipal, int regimeTrib);
  bool addTotais(Currency descSubtotal, Currency acrescSubtotal, Currency vLei12741, Currency totalVenda);
  bool addLocalEntrega(const QString& logradouro, const QString& numero, const QString& complemento,
                       const QString& bairro, const QString& municipio, const QString& estado);
  bool addProduto(const TProdutoCFe& produto);
  bool addFormasPagto(int formaPagto, Currency valor, int admCartao);
  void clear();
  void gerarJson();
  bool transmitir(TRetornoCFe& r);
  void PrepararImpressao();

  TJsonSAT objJson;
  // Told the session number of the sale before the device is asked (see
  // TNotaFiscal::Transmitir); a throw sends nothing.
  std::function<void(int& sessao)> OnGetNumeroSessao;

 private:
  int numeroCaixa = 0;
  QString ambiente, infAdicCFe, emit_CNPJ, emit_InscMun, emit_InscEst;
  int emit_RegTrib = 1;
  QString dest_CNPJCPF, dest_Nome, logradouro, numero, complemento, bairro, municipio, estado;
  Currency descSubtotal, acrescSubtotal, vLei12741, totalVenda;
  std::vector<TProdutoCFe> aProdutos;
  std::vector<TPagamentoCFe> aPagto;
};

class CancelarCFe : public TExtratosCFe {
 public:
  CancelarCFe();

  bool addGeral(int numCaixa, const QString& ambiente, const QString& emit_CNPJ, const QDateTime& DataHoraEmissao,
                const QString& ChaveAut, const QString& dest_CNPJCPF);
  void clear();
  void gerarJson();
  bool transmitir(TRetornoCFe& r);
  // Throws when the receipts go to the POS printer and it cannot be started.
  void PrepararImpressao();

  TJsonSAT objJson;

 private:
  QString ambiente;
  int numeroCaixa = 0;
  QString emit_CNPJ, DataHoraEmissao, ChaveAut, dest_CNPJCPF;
};

class ConsultarCFe {
 public:
  ConsultarCFe();
  bool addGeral(const QString& ambiente, int numSessao);
  void clear();
  void gerarJson();
  // A sale the device signed under the session (code 6000) also gives its XML,
  // number, emission time and kind, as an authorisation does; nothing is printed.
  bool transmitir(TRetornoCFe& r);

  TJsonSAT objJson;

 private:
  QString ambiente;
  int numSessao = 0;
};
