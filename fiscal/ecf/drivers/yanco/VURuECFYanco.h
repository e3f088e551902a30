#pragma once
// TVURuECFYanco: the driver of Yanco fiscal printers, on a serial line with
// RTS/CTS. Each frame carries a sequence number and is acknowledged by DC4;
// the reply says a two-digit return code or carries data read by position.
// The receipt's running payment total is kept in "VURuECFYanco.ini" beside
// the program, so a restart in the middle of a receipt keeps it.

#include <string>

#include "VURuECFClass.h"

class TVURuECFYanco : public TVURuECFClass {
 public:
  explicit TVURuECFYanco(TComponent* AOwner);

  int Seq() const { return fsSEQ; }
  void SetSeq(int Seq) { fsSEQ = Seq; }

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override { return fsTotalPago; }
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
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetChequePronto() override { return false; }

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void CarregaFormasPagamento() override;

  // ---- Coupon, reports and readings ----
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
  void AbreGaveta() override;
  void LeituraX() override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void CancelaImpressaoCheque() override {}
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void IdentificaOperador(const std::string& Nome) override;

 private:
  AnsiString Envia(const AnsiString& Comando, int TimeOut = 0);
  // A value times Fator, rounded halves to even, in Largura digits (too wide
  // is refused before sending).
  static std::string Fixo(double Valor, double Fator, int Largura);
  double Valor(const AnsiString& Comando);
  AnsiString Status() { return Envia("25"); }
  // Character Pos of a fresh status reply ('\0' past its end).
  char StatusEm(std::size_t Pos);
  // A value other than 0 is added to the running payment total; 0 resets
  // it. The state file is rewritten whole every time.
  void SomaTotalPago(double Valor);

  std::string fsNumVersao;
  std::string fsNumECF;
  std::string fsNumCRO;
  std::string fsNumCRZ;
  bool fsEmPagamento = false;
  int fsSEQ = 0;
  int fsNumItem = 1;
  bool fsEmVenda = false;
  std::string fsININame;
  double fsTotalPago = 0;
};

// Registers the family's models with the component.
void RegistraModelosYanco();
