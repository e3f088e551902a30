#pragma once
// TVURuECFQuattro: the Quattro family's driver. Commands are framed ESC "."
// ... "}" and answered ".+" (with a 4-byte sequence), ".-" (with an error
// code) or ".-P" (line and paper status); long reports come in parts asked
// for with "++". Every operation reads its replies by position in the whole
// reply text.
//
// The units: VURuECFQuattroProtocolo (bytes, no port) and its error texts
// (VURuECFQuattroErros.cpp), this class's protocol and activation
// (VURuECFQuattro.cpp), the register reads and the state
// (VURuECFQuattroRegistros.cpp), the printer's tables
// (VURuECFQuattroTabelas.cpp), the receipt, vouchers, reports and readings
// (VURuECFQuattroCupom.cpp) and the cheques (VURuECFQuattroCheque.cpp).

#include <string>

#include "VURuECFClass.h"
#include "VURuECFQuattroProtocolo.h"

class TVURuECFQuattro : public TVURuECFClass {
 public:
  explicit TVURuECFQuattro(TComponent* AOwner);

  // ---- Protocol and activation ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  // A reply judged by the printer's forms: its text, or the error.
  AnsiString Julga(const AnsiString& Resposta);
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  // A report sent in parts: Comando, then "++" until a part holds ".]}";
  // its lines in Linhas. The parts come within TimeOut seconds (at least
  // each part's own time-out), then the retry question; a part that fails,
  // a question answered no (EVURuECFTimeOut) or more parts than any report
  // has (the invalid reply) sends "41" and raises, Linhas left empty.
  void ColetaRelatorioSerial(const AnsiString& Comando, TStringList& Linhas, int TimeOut = 0);

  // ---- Registers and state ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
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
  bool GetChequePronto() override { return true; }

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  using TVURuECFClass::AchaICMSAliquota;
  // The rate text becomes the 3-byte tax code of the item: "F  ", "I  ",
  // "N  " or the rate's index (T01, S02).
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Receipt, vouchers, reports and readings ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  // A cancellation the printer refuses raises its refusal and leaves the
  // coupon as it is (nothing paid or closed), the state read again.
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                bool ImprimeVinculado) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void AbreGaveta() override;
  void LeituraX() override;
  void LeituraXSerial(TStringList& Linhas) override;
  // The clock is set after the reduction when DataHora is given; a refusal
  // of it is only logged.
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  // Closes an open report ("08") and an open linked voucher ("12").
  void FechaRelatorio() override;
  void PulaLinhas(int NumLinhas) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void MudaArredondamento(bool Arredondar) override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;

  // ---- Cheques ----
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  // The layout digits of Banco; "" when it has none.
  std::string AchaModeloBanco(const std::string& Banco);
  // The layouts by bank, loaded first when empty.
  TStringList& ModelosCheque();
  const std::string& ArqFormato_ChequeTXT() const { return fsArqFormato_ChequeTXT; }
  // Stores the layout file and loads the layouts at once.
  void SetArqFormato_ChequeTXT(const std::string& Arquivo);
  // The layout file's lines (ArqFormato_ChequeTXT, else Formato_cheque.txt
  // in the program's folder), or the built-in ones when there is no file. A
  // layout file set but missing is forgotten and raises, the list unloaded.
  void CarregaModelosCheque();

 protected:
  // The reply of a register read when it starts as the field's register
  // must, else "".
  AnsiString LeRegistro(quattro::Reg Campo);
  AnsiString LeCampo(quattro::Reg Campo);
  double LeDinheiro(quattro::Reg Campo);
  quattro::Status28 Status();
  // The owner's field of pages "29A" to "29E": the last one in use.
  std::string CampoUsuario(int Posicao1, int Posicao2, int Tamanho);
  // Table text from several replies, each asked only after the previous one
  // started Prefixo; false when one did not.
  bool JuntaTabela(const std::vector<quattro::TrechoTabela>& Trechos, AnsiString& Texto);
  AnsiString JuntaTotais(const std::vector<quattro::TrechoTabela>& Trechos);
  // The first index from Primeiro on (2 digits) no record of Lista has.
  template <typename L>
  static std::string IndiceLivre(L* Lista, int Primeiro);
  // After a cancellation the printer did not confirm: the state read again
  // from the printer (the payment flag as it says); true when a coupon is
  // still open (or the state cannot be read).
  bool EstadoAposCancelamento();
  // Sends with the end of printing awaited.
  AnsiString Imprime(const AnsiString& Comando, int TimeOut);

  char fsArredonda = ' ';
  std::string fsNumVersao, fsNumCRO, fsNumECF;
  std::string fsOldSeq;
  bool fsFechando = false;
  TStringList fsModelosCheque;
  std::string fsArqFormato_ChequeTXT;
  // Each end-of-printing poll's pause before it reads the status; a test
  // shortens it.
  int fsPausaPoll = 20;
  // The time-out of each part of a report (at least); a test shortens it.
  int fsTimeOutRelatorio = 10;
  // The most parts a report may come in; a test lowers it.
  int fsMaxPartesRelatorio = 100000;
  // A report in parts is being read: its end mark alone is a reply.
  bool fsColetando = false;
};

// Registers the family's models with the component.
void RegistraModelosQuattro();
