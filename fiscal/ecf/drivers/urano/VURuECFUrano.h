#pragma once
// TVURuECFUrano: the Urano family's driver. Commands are text after ESC "f":
// a numeric code, fixed-width fields and mostly the filler "XXXXX". A reply is
// one status character and data whose length the driver knows beforehand;
// almost every reading is the content of a numbered register.
//
// The units: VURuECFUranoProtocolo (texts and tables, no port), this class's
// protocol, status and registers (VURuECFUrano.cpp), and the receipt,
// reports and tables (VURuECFUranoCupom.cpp).

#include "VURuECFClass.h"
#include "VURuECFUranoProtocolo.h"

class TVURuECFUrano : public TVURuECFClass {
 public:
  explicit TVURuECFUrano(TComponent* AOwner);

  // Data bytes the next reply carries after its status byte; back to 0 after
  // every command. A negative value reads a report of unknown length: the
  // reply ends when the printer has been quiet for SilencioFimLeituraMs after
  // sending data.
  int BytesResp() const { return fsBytesResp; }
  void SetBytesResp(int Valor) { fsBytesResp = Valor; }
  int SilencioFimLeituraMs = 1500;
  // The printer's time to take a command before its reply is read.
  int PausaAntesRespostaMs = 300;

  // ---- Protocol, activation, status and registers ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  AnsiString RetornaInfoECF(const std::string& Registrador) override;
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override { return fsTotalPago; }
  std::string GetCNPJ() override;
  std::string GetIE() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumGNF() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  std::string GetNumCOOInicial() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override { return false; }
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override { return false; }
  bool GetArredonda() override { return false; }

  // ---- The receipt and the non-fiscal voucher ----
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
  void AbreNaoFiscal(const std::string&, const std::string&, const std::string&) override {}
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;

  // ---- Reports, drawer, paper, clock and fiscal memory ----
  void AbreGaveta() override;
  void LeituraX() override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int) override {}
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void PulaLinhas(int NumLinhas) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  // No command reads the fiscal memory by reductions on the port: nothing is
  // done, no error reported, Linhas left as it was.
  void LeituraMemoriaFiscalSerial(int, int, TStringList&, bool) override {}
  // No switch on this printer: daylight saving reads as off, rounding as the
  // printer's own.
  void MudaHorarioVerao() override {}
  void MudaHorarioVerao(bool) override {}
  void MudaArredondamento(bool) override {}

  // ---- Tables ----
  // Payment forms and vouchers are programmed on the printer itself: no
  // command, the lists unchanged, no error.
  void ProgramaFormaPagamento(std::string&, bool, const std::string&) override {}
  void ProgramaComprovanteNaoFiscal(std::string&, const std::string&, const std::string&) override {}
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void CarregaComprovantesNaoFiscais() override;

 protected:
  std::string LeTexto(urano::Leitura L);
  double LeNumero(urano::Leitura L);
  std::string Registro(int Numero);
  std::string OperadorCampo() const;

  int fsBytesResp = 0;
  std::string fsNumVersao;
  std::string fsNumECF;
  std::string fsNumCRO;
  double fsTotalPago = 0;

 private:
  // For a reply of unknown length: its size when last seen and since when.
  std::size_t fsTamanhoVisto = 0;
  TVURuECFPrazo fsVistoEm{};
};

// Registers the family's models with the component.
void RegistraModelosUrano();
