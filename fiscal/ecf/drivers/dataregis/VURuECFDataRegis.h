#pragma once
// TVURuECFDataRegis: the DataRegis family's driver. Commands travel in a byte
// frame with a sequence number and a check byte; replies come in blocks the
// driver unwraps. Four firmware generations (03, 04, 05/06 and older, from
// the version's last two characters) choose commands and reply positions.
// The printer has no command that opens or closes a receipt: the driver keeps
// the open sale (items as sent, pending discount, amount paid, running total)
// in a state file, so a restart mid-sale finds the receipt again.
//
// The units: VURuECFDataRegisProtocolo (bytes and tables, no port), this
// class's protocol, status, readings, reports and clock (VURuECFDataRegis.cpp),
// the receipt, the non-fiscal voucher and the state file
// (VURuECFDataRegisCupom.cpp), the printer's tables and cheques
// (VURuECFDataRegisTabelas.cpp).

#include <memory>

#include "VURuECFClass.h"
#include "VURuECFDataRegisProtocolo.h"

class TVURuECFDataRegis : public TVURuECFClass {
 public:
  explicit TVURuECFDataRegis(TComponent* AOwner);

  // ---- Protocol, activation and status ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  std::string GetNumVersao() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  std::uint8_t ACK() const { return fsACK; }
  dataregis::Geracao GeracaoECF() { return dataregis::GeracaoDaVersao(GetNumVersao()); }

  // ---- Readings ----
  TDateTime GetDataHora() override;
  TDateTime GetDataMovimento() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  std::string GetNumCOOInicial() override;
  bool GetHorarioVerao() override;
  int GetOperador();
  void SetOperador(std::int64_t Codigo);
  void IdentificaOperador(const std::string& Nome) override;

  // ---- Reports, readings on paper, clock ----
  void AbreGaveta() override;
  void LeituraX() override;
  void LeituraXSerial(TStringList& Linhas) override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;

  // ---- The receipt and the non-fiscal voucher ----
  double GetSubtotal() override;
  // With the payment that ends the receipt, kept for the closing.
  double GetTotalPago() override { return fsTotalPago + (fsPagamentoFinal.empty() ? 0 : fsValorFinal - fsPendenteFinal); }
  int GetNumUltItem() override { return fsItensCupom.Count(); }
  bool GetArredonda() override { return true; }
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                bool ImprimeVinculado) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaNaoFiscal() override;
  const TStringList& ItensCupom() const { return fsItensCupom; }
  std::string NomeArqINI;
  // The state file in use, fixed by Ativar.
  const std::string& ArqINI() const { return fsArqINI; }

  // ---- Tables and cheques ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;
  void CarregaUnidadesMedida() override;
  void ProgramaUnidadeMedida(std::string& Descricao) override;
  bool GetChequePronto() override { return true; }
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  std::string AchaModeloBanco(const std::string& Banco);
  const TStringList& ModelosCheque();
  const std::string& GetArqPrgBcoTXT() const { return fsArqPrgBcoTXT; }
  void SetArqPrgBcoTXT(const std::string& Valor);
  const std::string& IndFF() const { return fsIndFF; }
  const std::string& IndII() const { return fsIndII; }
  const std::string& IndNN() const { return fsIndNN; }

 protected:
  // The reading's text (an empty command reads nothing).
  AnsiString Le(dataregis::Campo C);
  double LeValor(dataregis::Campo C);
  // Sends with AguardaImpressao on and the time-out at least TimeOut seconds.
  AnsiString EnviaImprimindo(const AnsiString& Comando, int TimeOut);
  void EnviaMensagemRodape(const AnsiString& Texto);
  void GravaEstadoCupom();
  void LeEstadoCupom();
  void ZeraEstadoCupom();
  void CarregaModelosCheque();
  // The payment's observation field: 18 characters on 03 and 04, none on the others.
  std::string ObservacaoPagamento(const AnsiString& Observacao);

  std::string fsNumVersao;
  std::string fsNumSerie;
  std::string fsNumECF;
  int fsSEQ = 0;
  std::uint8_t fsACK = 0;
  TStringList fsModelosCheque;
  double fsDescontoAcrescimo = 0;
  double fsTotalPago = 0;
  TStringList fsItensCupom;
  std::string fsIndFF, fsIndNN, fsIndII;
  std::string fsArqPrgBcoTXT;
  std::string fsArqINI;
  double fsTotalAcumulado = 0;
  // The payment that reaches the receipt's net due ends it on the printer, so
  // the closing text (consumer, PAF lines) must go before it: it is kept, with
  // the footer given at the subtotal, until FechaCupom sends the text and then
  // the payment. fsAPagar is the net due read at the subtotal.
  bool fsSubtotalizado = false;
  double fsAPagar = 0;
  double fsPagoNoCupom = 0;
  AnsiString fsPagamentoFinal;
  double fsValorFinal = 0;
  double fsPendenteFinal = 0;
  AnsiString fsRodapeSubtotal;

 private:
  // A payment the printer took: the sale state follows it.
  void PagamentoFeito(double Valor);
  // The closing text with the consumer's document in its first six lines.
  AnsiString RodapeComConsumidor(const AnsiString& Texto);
  AnsiString QuadroSeguinte(const AnsiString& Comando);
  void LimpaPorta();
};

// Registers the family's models with the component.
void RegistraModelosDataRegis();
