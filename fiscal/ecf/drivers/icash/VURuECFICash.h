#pragma once
// TVURuECFICash: the driver of ICash fiscal printers. A frame is
// acknowledged by ACK; the reply is two status bytes (ST1 the phase, ST2 the
// result), then perhaps a data block the host checks and answers ACK or NAK.
// Counters, totals and tables are register reads ("67" + three digits).

#include <string>

#include "VURuECFClass.h"

class TVURuECFICash : public TVURuECFClass {
 public:
  explicit TVURuECFICash(TComponent* AOwner);

  // How many damaged data blocks one command accepts before it gives up; the
  // printer resends after each NAK, so a line that keeps corrupting would
  // otherwise hold the till for ever.
  int MaxBlocosRecusados = 5;
  // Milliseconds the host waits for the acknowledgement of a frame.
  int EsperaACK = 1500;

  unsigned ST1() const { return fsST1; }
  unsigned ST2() const { return fsST2; }

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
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
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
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
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetArredonda() override { return true; }

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override { CarregaAliquotas(); }
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override { CarregaFormasPagamento(); }
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override { CarregaComprovantesNaoFiscais(); }
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Coupon, vouchers, reports ----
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
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                bool ImprimeVinculado) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaNaoFiscal() override;
  void Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF, const std::string& DescricaoFPG,
               int IndiceBMP) override;
  void Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                  const std::string& DescricaoFPG, int IndiceBMP) override;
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
  void PulaLinhas(int NumLinhas) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void IdentificaOperador(const std::string& Nome) override;

 private:
  AnsiString Envia(const AnsiString& Comando, int TimeOut = 0);
  // The reply's status bytes and result: the data, or the printer's error.
  AnsiString Julga(const AnsiString& Resposta);
  double Valor(const AnsiString& Comando, int Pos, int Tam);
  double Centavos(const AnsiString& Resposta, int Pos, int Tam) const;
  double Dinheiro(const AnsiString& Resposta) const;
  int Numero(const AnsiString& Campo) const;
  std::string Cache(std::string& Campo, const AnsiString& Comando);
  static std::string Fixo(double Valor, double Fator, int Largura);
  void EnviaConsumidor();
  void FechaTexto(const AnsiString& Observacao, const std::string& Texto, const std::string& Fim);
  void LeDump(const AnsiString& Comando, TStringList& Linhas);

  unsigned fsST1 = 0;
  unsigned fsST2 = 0;
  std::string fsNumVersao;
  std::string fsNumCRO;
  std::string fsNumECF;
  std::string fsNumLoja;
  bool fsLeDadosSerial = false;
  // The command sent answers with a data block after its status bytes: the
  // two status bytes alone are no whole reply then, unless they report an
  // error.
  bool fsEsperaBloco = false;
  int fsBlocosRecusados = 0;
};

// Registers the family's models with the component.
void RegistraModelosICash();
