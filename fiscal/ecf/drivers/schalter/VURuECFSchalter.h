#pragma once
// TVURuECFSchalter: the driver of Schalter fiscal printers, on a serial line
// with even parity and RTS/CTS. Each command goes framed (VURuECFSchalterQuadro)
// and the printer answers with one return-code byte, a data block framed like
// a command, or text ended by EOT. The user block and the X-data block are
// kept between readings; the firmware version picks the command layouts.

#include <string>

#include "VURuECFClass.h"

class TVURuECFSchalter : public TVURuECFClass {
 public:
  explicit TVURuECFSchalter(TComponent* AOwner);

  // The reply length the next command waits for; -1: text ended by EOT.
  int GetBytesResp() const { return fsBytesResp; }
  void SetBytesResp(int Value) { fsBytesResp = Value; }

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetArredonda() override;
  void LeituraXSerial(TStringList& Linhas) override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Coupon and documents ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void AbreGaveta() override;
  void LeituraX() override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void PulaLinhas(int NumLinhas) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;

 private:
  // A whole reply to cmd judged: its bytes, or the printer's refusal raised.
  AnsiString Julga(const AnsiString& cmd, const AnsiString& Resposta);
  // Sends a command waiting for Bytes bytes (1: a return code) within at
  // least TimeOut seconds (0: the component's), printing when Imprime.
  AnsiString Envia(const AnsiString& Comando, int Bytes = 1, int TimeOut = 0, bool Imprime = false);
  AnsiString LeStatus();
  AnsiString LeInformacao();
  const AnsiString& LeDadosUsuario();
  const AnsiString& LeDadosLeituraX();
  double VersaoNumero();
  bool FirmwareAcima3() { return VersaoNumero() > 3; }
  // Operator as the 8-character field of the commands.
  AnsiString OperadorCampo() const;
  void CancelaVinculadosPendentes();
  void LeituraMemoriaSerial(const AnsiString& Comando, int TimeOut, TStringList& Linhas);

  int fsBytesResp = 1;
  std::string fsNumVersao;
  std::string fsNumECF;
  double fsTotalPago = 0;
  bool fsEmPagamento = false;
  AnsiString fsDadosUsuario;
  AnsiString fsDadosLeituraX;
};

// Registers the family's models with the component.
void RegistraModelosSchalter();
