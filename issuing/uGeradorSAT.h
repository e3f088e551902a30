#pragma once
// GerarCFe: a closed sale of the database turned into a CF-e through the SAT
// communicator, and the CF-e of a sale cancelled. It reads the sale, its items,
// its payments and its receivables, works out the per-item taxes and the
// approximate-tax totals, sends the sale and, once the device has signed it,
// writes the fiscal result back into the sale rows in one transaction.
//
// TEmissorSAT puts it on the closing's two-step commit: the session number the
// device is asked under is recorded in the sale's claim before the device sees
// the sale, so a claim left by a station that died is settled by asking the
// device about that session, never by signing a second CF-e.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

#include "VURuTypes.h"
#include "uConexaoPrincipal.h"
#include "uServicosFechamento.h"

class TExtratosCFe;
struct TRetornoCFe;

class GerarCFe {
 public:
  explicit GerarCFe(QSqlDatabase conexao = ConexaoPrincipal());
  ~GerarCFe();
  GerarCFe(const GerarCFe&) = delete;
  GerarCFe& operator=(const GerarCFe&) = delete;

  int iVen_001 = 0;
  int iEmp_001 = 0;
  QString mensagem;
  int codigoRet = 0;

  // What the last Autorizar, Cancelar or ConsultarSessao learnt of the device.
  int numeroSessao = 0;
  int numeroCFe = 0;
  QString chave;        // the sale's access key (the cancellation's after Cancelar)
  QString serie;        // the device's serial number, empty when not learnt this run
  QDateTime emissao;
  QString tipoFiscal;   // "SAT" or "MFE"
  // False when the device signed but the fiscal columns could not be written
  // ("emitido, não gravado"): the sale is issued; RegravarDadosCFe writes them
  // from the archived XML.
  bool gravado = true;
  // False when the device signed but the receipt did not print.
  bool impresso = true;
  QString erroImpressao;

  // The session number drawn for the sale, before the device is asked; a throw
  // sends nothing.
  std::function<void(int& sessao)> OnGetNumeroSessao;
  // Sees each builder before it transmits (the receipts' output, in tests).
  std::function<void(TExtratosCFe&)> OnPrepararExtrato;

  // True when the device signed the sale (6000).
  bool Autorizar(int Ven_001, int Emp_001);
  // True when the device cancelled the sale's CF-e (7000). The sale's status is
  // the caller's.
  bool Cancelar(int Ven_001, int Emp_001);
  // Shows the device's answer about the sale's stored session; records nothing.
  void Consultar(int Ven_001, int Emp_001);

  // The fate of the sale sent under `sessao`, asked of the device: signed (the
  // fiscal columns written as after Autorizar), not signed (the device does not
  // know the session, or refused the sale under it), or unknown (no answer). A
  // failure to reach the device throws.
  TSituacaoDocumento ConsultarSessao(int Ven_001, int Emp_001, int sessao);
  // Writes the fiscal columns of a sale the device signed from the CF-e archived
  // under its key, signing nothing. False (with `mensagem`) when the sale has no
  // key or the file is missing.
  bool RegravarDadosCFe(int Ven_001, int Emp_001);

  // Half away from zero to `n` decimals, on the amount's typed digits: the one
  // rounding rule of the CF-e's amounts.
  static Currency Arredondar(int n, double valor);
  // ICMS of a line of total `T`: only the codes "00", "20", "90" and "101" carry
  // it; "20" and "90" on the base reduced by `reducao` percent; a value under
  // one cent is one cent.
  static Currency CalcularICMS(const QString& codigo, Currency reducao, Currency T, Currency aliquota);

 private:
  struct TCabecalho;
  struct TItem;
  struct TPagamento;
  struct TDados;
  void AbrirDadosVenda(TDados& d);
  // Both write-backs of a signed sale in one transaction: false (with the error
  // in `mensagem`) when it rolled back.
  bool GravarAutorizacao(const TDados& d, const TRetornoCFe& r);
  void AtualizarSituacaoCFe(const QString& ChaveAut, const QString& ChaveCanc, const QString& serie, int sessao,
                            int numCFe, const QDateTime& dhEmissao);
  void AtualizarDadosVendaCFe(const QString& XML, const QString& tipo_fiscal, const TDados& d);
  void LerRetorno(const TRetornoCFe& r);
  // The device signed under `sessao` but its document came back unreadable: read
  // again by that session at once; true when it now is. Throws when it still is
  // not, leaving the sale issued with its document to be read again.
  bool LerNovamente(int sessao);

  QSqlDatabase conexao_;
};

// The issuer of the closings for the SAT and the MF-e (the kind the station's SAT
// settings choose); other documents go to the issuer installed before it. A
// claim's session is asked only of this station's device, and only when the
// claim names this station: another station's device cannot know it, so the
// fate stays unknown and the text names the station to start.
class TEmissorSAT final : public TEmissorFiscal {
 public:
  explicit TEmissorSAT(TEmissorFiscal* outros = nullptr) : outros_(outros) {}
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int id_empresa, const QString& textoTef) override;
  TSituacaoDocumento Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                              TResultadoFiscal& resultado) override;
  int RegravaPendentes(int id_empresa) override;

  // Sees each GerarCFe before it runs (tests).
  std::function<void(GerarCFe&)> OnCriar;

 private:
  TEmissorFiscal* outros_;
};

// The sales of the company whose CF-e waits on something: a claim whose station
// is gone (its session to be asked of the device), or a CF-e signed whose fiscal
// columns were not written. For the late-issue window; settled by the closing's
// recovery (TEncerramentoVenda::RetomaAbandonadas).
std::vector<int> VendasCFePendentes(QSqlDatabase conexao, int id_empresa);

// Installs TEmissorSAT as the closings' issuer (once; the earlier issuer keeps
// the other documents).
void InstalaEmissorSAT();
