/*
 * Declares a printer driver whose operations turn into short text commands sent through the
 * private Envia. The reply comes back through EnviaComando_ECF to Julga, which returns the data or
 * raises the refusal with its code. Ativar has to run first, since it clears the cached readings
 * and fetches the version text that NovaVersao consults when columns and command layouts are
 * chosen. The remaining state is small: the identification strings, the rounding flag and the mark
 * of a linked payment, which lasts from that payment to the end of the coupon.
 */
#pragma once
// TVURuECFMecaf: the driver of Mecaf fiscal printers, on a serial line with
// RTS/CTS and a text protocol (VURuECFMecafQuadro): every reply says '+' or
// '-' and a code. Readings are register queries; the firmware version picks
// the column count and the item and payment layouts.

#include <string>

#include "VURuECFClass.h"

// A refusal of the printer, with the code it gave.
class EVURuECFMecafRecusa : public EVURuECFSemResposta {
 public:
  // The text goes to the base class, so handlers of the general no-answer error catch this one
  // too; the code is kept apart for callers that react to one refusal.
  EVURuECFMecafRecusa(const std::string& Mensagem, int Codigo) : EVURuECFSemResposta(Mensagem), fsCodigo(Codigo) {}
  // CancelaCupom tests this for 51, the refusal it can work around, and lets other codes go on.
  int Codigo() const { return fsCodigo; }

 private:
  int fsCodigo;
};

// The public methods override the base driver's operations; the private helpers hold the exchange
// and the register reads they share.
class TVURuECFMecaf : public TVURuECFClass {
 public:
  explicit TVURuECFMecaf(TComponent* AOwner);

  // True when the stored version text contains 201, 301, 400 or 302. It is meaningful only after
  // the version has been read, which Ativar does.
  bool NovaVersao() const;

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  // Says whether the bytes received so far form a whole reply; the time limit is left untouched.
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  // Throws when the printer gives no version, and the driver is then inactive again.
  void Ativar() override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  // Worked out from the subtotal and register 97, so each call costs two queries.
  double GetTotalPago() override;
  std::string GetCNPJ() override;
  // Shares its query with GetCNPJ, whichever of the two is called first.
  std::string GetIE() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  double GetTotalAcrescimosISSQN() override;
  double GetTotalCancelamentosISSQN() override;
  double GetTotalDescontosISSQN() override;
  std::string GetNumCOOInicial() override;
  // Sends up to three queries when active and none when inactive.
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetArredonda() override;
  bool GetChequePronto() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  // This only forwards to the base class. The overload that takes a string, declared next, would
  // otherwise hide this one from callers holding this type.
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

  // ---- Coupon, documents, reports and cheque ----
  void AbreCupom() override;
  // Throws before anything is sent if the quantity is above 9999 or a surcharge is asked for on
  // the item.
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  // Only one payment per coupon may ask for a linked voucher; a second one throws before it is
  // sent.
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  // The number passed in is ignored: the command names no coupon.
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  // Accepts only 0; other values are reported as not implemented.
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaNaoFiscal() override;
  void AbreGaveta() override;
  void LeituraX() override;
  // The date is ignored, so the printer's clock is not adjusted here.
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void MudaArredondamento(bool Arredondar) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;

 private:
  // Returns the trimmed reply with its sign still in front. Callers cannot take a return for
  // success, because the out-of-paper refusal may also come back this way.
  AnsiString Julga(const AnsiString& cmd, const AnsiString& Recebido);
  // A TimeOut of 0 means the usual limit of the base class.
  AnsiString Envia(const AnsiString& Comando, int TimeOut = 0);
  // A register read ("34M" + Registro); empty when the printer refused it.
  AnsiString Registro(const std::string& Registro);
  // Reads an amount at position Pos with Tam digits, such as 6 and 15 for the subtotal in register
  // 96.
  double ValorRegistro(const std::string& Registro, int Pos, int Tam);
  // Replaces the contents of Linhas with the printer's reply to Comando.
  void LeituraMemoriaSerial(const AnsiString& Comando, int TimeOut, TStringList& Linhas);

  // Besides being a reading, this text decides the layouts of sale, payment and coupon opening, so
  // clearing it switches the driver to the older ones.
  std::string fsNumVersao;
  std::string fsNumCRO;
  std::string fsCNPJ;
  // Filled together with fsCNPJ and never by itself.
  std::string fsIE;
  std::string fsNumECF;
  // Three values: a space while unread, then 'S' or 'N'.
  char fsArredonda = ' ';
  // Set by a payment with a linked voucher and cleared by the coupon's subtotal and its closing.
  bool fsVinculado = false;
};

// Registers the family's models with the component.
void RegistraModelosMecaf();
