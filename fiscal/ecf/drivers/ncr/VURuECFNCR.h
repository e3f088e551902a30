#pragma once
// TVURuECFNCR: the driver of the NCR 7167/7197 fiscal printers. A command
// frame (VURuECFNCRProtocolo) is acknowledged by ACK and answered only when
// asked with ENQ; the sequence byte is taken from the printer at every
// activation (SYN). Refusals come as a group/code pair.

#include <memory>
#include <string>

#include "VURuECFClass.h"
#include "VURuECFNCRProtocolo.h"

class TVURuECFNCR : public TVURuECFClass {
 public:
  explicit TVURuECFNCR(TComponent* AOwner);

  // How long the host waits, in milliseconds, after the printer said it is
  // busy (WAK) before it asks again; for the acknowledgement of a frame;
  // between the acknowledgement and the first enquiry; and for each byte of
  // the synchronisation.
  int EsperaOcupado = 1000;
  int EsperaEnquete = 100;
  int EsperaACK = 2000;
  int EsperaSincronismo = 200;

  TVURuECFNCRComando& NCRComando() { return fsNCRComando; }
  const TVURuECFNCRResposta& NCRResposta() const { return fsNCRResposta; }

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  void Sincroniza();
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
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  // No cancelled-coupon counter: the day's cancelled total (69, "09").
  TVURuECFCancelados LeCancelados() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  std::string GetNumCOOInicial() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetChequePronto() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  using TVURuECFClass::AchaICMSAliquota;
  // The contract's look-up, an ISSQN non-taxed kind refused first: the
  // printer has ICMS totalizers only.
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Coupon, documents and reports ----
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
  // The printer totals and pays a voucher on its own: the subtotal's and the
  // payment's errors are not the voucher's.
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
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
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  AnsiString LeituraCMC7() override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;

 private:
  // Starts a command: the next sequence number, no parameters yet.
  void Comando(const std::string& Numero);
  // Adds the parameters, sends the command through the guarded send.
  void Envia(std::initializer_list<std::string> Params = {}, int TimeOut = 0);
  // One command, then field N of its reply.
  std::string Le(const std::string& Cmd, std::initializer_list<std::string> Params = {}, std::size_t N = 1);
  // Field N of the last reply.
  const std::string& Campo(std::size_t N) const { return fsNCRResposta.Param(N); }
  double Dinheiro(std::size_t N) const;
  double Contador(const std::string& Cmd, const std::string& Param);
  // The payment number of a form (empty code: the first payment in state
  // "2"); empty when none.
  std::string AchaNumPagamento(const std::string& CodFormaPagto);
  void CarregaAliquotasDaImpressora();
  // The reply to the enquiry: a data reply of this command, or the error.
  void Julga(const AnsiString& Resposta);
  void PerguntaOuRelanca(const std::exception& E, const std::string& Situacao);
  TVURuECFPrazo PrazoOcupado() const;
  // One busy wait, or "ocupada (WAK)" once Limite has passed.
  void EsperaOcupada(const TVURuECFPrazo& Limite);

  // The exchange of one frame (the enquiry after its ACK, busy and error
  // replies as the family gives them).
  TVURuECFTroca TrocaNCR(const AnsiString& Quadro);
  // A payment whose acknowledgement or reply was lost is asked about through
  // the printer's total paid (70, "98"): moved by the payment, it ran;
  // unmoved, it did not and goes again (twice at most); otherwise unknown.
  TVURuECFDestino DestinoPeloTotalPago();
  // The total paid on the coupon this driver opened, counted from the
  // payments it sent; unknown for a coupon opened elsewhere, after a payment
  // that failed and after the coupon ends.
  bool fsPagoConhecido = false;
  long long fsPagoCentavos = 0;
  long long fsPagamentoCentavos = -1;  // the payment being sent; -1: none
  int fsReenviosPagamento = 0;
  bool fsExecutadoPeloDestino = false;  // the reply is the printer's total, not the command's

  TVURuECFNCRComando fsNCRComando;
  TVURuECFNCRResposta fsNCRResposta;
  std::string fsNumLoja;
  std::string fsCNPJ;
  std::string fsIE;
  std::string fsHorarioVerao;
  bool fsImprimeCheque = false;
  bool fsLeituraCMC7 = false;
};

namespace ncr {
// Numbers go out with the system's decimal comma, in the shortest form.
std::string Numero(double Valor);
// A printer's field as a whole number by the kit's reader: blank is 0,
// anything but digits the unreadable reply.
int Inteiro(const std::string& Texto);
// The group and code of a printer error in an error's text ("Erro: ggg/ccc"),
// or -1, -1 when the text carries none.
std::pair<int, int> CodigoDoErro(const std::string& Texto);
bool EhRepouso(const std::exception& E);
}  // namespace ncr

// Registers the family's models with the component.
void RegistraModelosNCR();
