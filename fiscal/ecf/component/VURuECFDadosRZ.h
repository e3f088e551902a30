#pragma once
// The figures of one Z reduction (the printer's daily closing). What the printer
// did not report stays marked: counters and amounts -1, dates 0, texts empty;
// the reduction text leaves the marked values out.

#include <cstdint>
#include <string>

#include "VURuECFRegistros.h"

class TVURuECFDadosRZ : public TObject {
 public:
  TVURuECFDadosRZ();

  TDateTime DataDaImpressora = 0;
  TDateTime DataHoraEmissao = 0;
  // Identification texts: bytes in the station's ANSI code page, as the printers
  // send them.
  AnsiString NumeroDeSerie;
  AnsiString NumeroDeSerieMFD;
  AnsiString NumeroDoECF;
  AnsiString NumeroDaLoja;
  AnsiString NumeroCOOInicial;

  TDateTime GetDataDoMovimento() const { return fsDataDoMovimento; }
  void SetDataDoMovimento(TDateTime Value);  // the date only: a business day has no time

  std::int32_t COO = -1;
  std::int32_t GNF = -1;
  std::int32_t CRO = -1;
  std::int32_t CRZ = -1;
  std::int32_t CCF = -1;
  std::int32_t CFD = -1;
  std::int32_t CDC = -1;
  std::int32_t NCN = -1;
  std::int32_t GRG = -1;
  std::int32_t GNFC = -1;
  std::int32_t CCDC = -1;
  std::int32_t CFC = -1;

  double ValorGrandeTotal = -1;
  double ValorVendaBruta = -1;
  double CancelamentoICMS = -1;
  double DescontoICMS = -1;
  double TotalISSQN = -1;
  double TotalICMS = -1;
  double CancelamentoISSQN = -1;
  double CancelamentoOPNF = -1;
  double DescontoISSQN = -1;
  double DescontoOPNF = -1;
  double VendaLiquida = -1;
  double AcrescimoICMS = -1;
  double AcrescimoISSQN = -1;
  double AcrescimoOPNF = -1;

  TVURuECFAliquotas& TodasAliquotas() { return fsTodasAliquotas; }
  const TVURuECFAliquotas& TodasAliquotas() const { return fsTodasAliquotas; }
  const TVURuECFAliquotas& ICMS() const { return fsICMS; }

  double SubstituicaoTributariaICMS = -1;
  double IsentoICMS = -1;
  double NaoTributadoICMS = -1;

  const TVURuECFAliquotas& ISSQN() const { return fsISSQN; }

  double SubstituicaoTributariaISSQN = -1;
  double IsentoISSQN = -1;
  double NaoTributadoISSQN = -1;

  TVURuECFComprovantesNaoFiscais& TotalizadoresNaoFiscais() { return fsTotalizadoresNaoFiscais; }
  const TVURuECFComprovantesNaoFiscais& TotalizadoresNaoFiscais() const {
    return fsTotalizadoresNaoFiscais;
  }
  double TotalOperacaoNaoFiscal = -1;
  TVURuECFRelatoriosGerenciais& RelatorioGerencial() { return fsRelatorioGerencial; }
  const TVURuECFRelatoriosGerenciais& RelatorioGerencial() const { return fsRelatorioGerencial; }
  TVURuECFFormasPagamento& MeiosDePagamento() { return fsMeiosDePagamento; }
  const TVURuECFFormasPagamento& MeiosDePagamento() const { return fsMeiosDePagamento; }
  double TotalTroco = -1;

  void Clear();
  // Takes the rate over: it enters TodasAliquotas and the ICMS or ISSQN view,
  // numbered by its place in the view. Pass a copy, never a driver's own rate.
  void AdicionaAliquota(TVURuECFAliquota* AliqZ);
  // Sums what the printer does not report; amounts already read stay as read.
  void CalculaValoresVirtuais();
  // The sectioned key = value text of the reduction, lines ended by CR LF.
  std::string MontaDadosReducaoZ() const;

 private:
  TDateTime fsDataDoMovimento = 0;
  // Declared before the views: members are destroyed in reverse order, so the
  // views are gone before the list that owns their records.
  TVURuECFAliquotas fsTodasAliquotas{true};
  TVURuECFAliquotas fsICMS{false};
  TVURuECFAliquotas fsISSQN{false};
  TVURuECFComprovantesNaoFiscais fsTotalizadoresNaoFiscais{true};
  TVURuECFRelatoriosGerenciais fsRelatorioGerencial{true};
  TVURuECFFormasPagamento fsMeiosDePagamento{true};
};
