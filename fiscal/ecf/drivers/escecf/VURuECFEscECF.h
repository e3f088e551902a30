#pragma once
// TVURuECFEscECF: the driver of printers that speak the standard ESC/ECF
// command set, whatever their maker. Every reading is a register read
// (command 26); the brand the printer reports (Bematech, Daruma, Epson) picks
// the few places where printers differ. Values taken from the replies of a
// document (COO, totals, payments) are kept in a memory file beside the
// program, so a restarted station still knows the open coupon's payments.

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "VURuECFClass.h"
#include "VURuECFEscECFProtocolo.h"
#include "VURuECFEscECFQuadro.h"

class TVURuECFEscECF : public TVURuECFClass {
 public:
  explicit TVURuECFEscECF(TComponent* AOwner);
  ~TVURuECFEscECF() override;

  TVURuECFEscECFComando& EscECFComando() { return *fsEscECFComando; }
  TVURuECFEscECFResposta& EscECFResposta() { return *fsEscECFResposta; }
  TVURuECFEscECFProtocolo& EscECFProtocolo() { return *fsEscECFProtocolo; }

  const std::string& MarcaECF() const { return fsMarcaECF; }
  bool IsBematech() const;
  bool IsDaruma() const;
  bool IsEpson() const;
  // The memory file chosen by the user; empty: the default beside the program.
  const std::string& GetNomeArqMemoria() const { return fsNomeArqMemoria; }
  void SetNomeArqMemoria(const std::string& Value) { fsNomeArqMemoria = Value; }
  const std::string& ArqMemoria() const { return fsArqMemoria; }

  // ---- Identification and protocol ----
  std::string GetModeloStr() override;
  void Ativar() override;
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  // Reads a register ("|0" added when it has no "|"): the reply's data
  // without its trailing "|"; the fields stay in EscECFResposta().Params().
  AnsiString RetornaInfoECF(const std::string& Registrador) override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override;
  std::string GetNumReducoesZRestantes() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  std::string GetIM() override;
  AnsiString GetCliche() override;
  std::string GetUsuarioAtual() override;
  TDateTime GetDataHoraSB() override;
  std::string GetSubModeloECF() override;
  std::string GetPAF() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  std::string GetNumCFC() override;
  std::string GetNumGNFC() override;
  std::string GetNumCRZ() override;
  std::string GetNumCFD() override;
  std::string GetNumNCN() override;
  double GetVendaBruta() override;
  double GetTotalTroco() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalAcrescimosISSQN() override;
  double GetTotalCancelamentosISSQN() override;
  double GetTotalDescontosISSQN() override;
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  std::string GetDadosUltimaReducaoZ() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetParamDescontoISSQN() override;
  TVURuECFTipoDocumento GetTipoUltimoDocumento() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaTotalizadoresNaoTributados() override;
  void LerTotaisTotalizadoresNaoTributados() override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  TVURuECFFormaPagamento* AchaFPGDescricao(const std::string& Descricao, bool BuscaExata, bool IgnorarCase,
                                           bool IgnorarAcentos) override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  TVURuECFRelatorioGerencial* AchaRGDescricao(const std::string& Descricao, bool BuscaExata,
                                              bool IgnorarCase) override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  TVURuECFComprovanteNaoFiscal* AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                 bool IgnorarCase) override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Coupon ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void EstornaPagamento(const std::string& CodFormaPagtoEstornar, const std::string& CodFormaPagtoEfetivar,
                        double Valor, const AnsiString& Observacao) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void CancelaItemVendidoParcial(int NumItem, double Quantidade) override;
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  // Reverses the last voucher, or all of them back to the first the printer
  // refuses when Todos; the number reversed.
  int EstornaCCD(bool Todos) override;

  // ---- Non-fiscal documents, reports, printer actions ----
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaItemNaoFiscal(int AItem) override;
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
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void SegundaViaVinculado() override;
  void ReimpressaoVinculado() override;
  void FechaRelatorio() override;
  void CortaPapel(bool CorteParcial) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void IdentificaOperador(const std::string& Nome) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;

  // ---- Memories, tags, XML ----
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade) override;
  void ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,
                      TVURuECFTipoContador TipoContador) override;
  void ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) override;
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                              const AnsiString& StrInicial, const AnsiString& StrFinal) override;
  void PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                        const std::string& NumeroSerie) override;
  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;
  // The XML of coupons Inicial to Final (command 150), the blocks joined.
  AnsiString CapturaXMLCupom(const std::string& Inicial, const std::string& Final, int Tipo);

  // ---- Shared by the document operations ----
  // Writes the memory of reply values whole (temporary file, then rename), the
  // printer's gross sale stored first when forced or not yet there.
  void SalvaRespostasMemoria(bool ForcarVendaBruta = false);
  // CR before each LF for the printers that need it; a Bematech takes ESC LF
  // as a plain LF.
  void InsereCR(AnsiString& Texto);
  // Wrapped to the printer's columns, the final LF as NUL.
  void AjustaLinhas(AnsiString& Texto, int MaxLinhas);
  // Sends the receipt's consumer (command 149) when not sent yet; a refusal is
  // swallowed and leaves it not sent.
  void EnviaConsumidor();
  // A description as the printer's tables hold it: accents folded, 15 characters.
  static std::string AjustaDescricao(const std::string& Descricao);
  // Fills the Z record from a fiscal-memory reading of reduction CRZ (the
  // Bematech fall-back); nothing when the reading has no block for it.
  void LeDadosRZLinhas(int CRZ, const TStringList& Linhas);

 protected:
  friend class TVURuECFEscECFProtocolo;
  friend class TVURuECFEscECFProtocoloEpsonDLL;

  // The maker's reason text of a category-16 reply, by the printer's brand.
  std::string TextoErroFabricante(const TVURuECFEscECFRET& RET);
  // Starts command CMD with the given parameters.
  void NovoComando(std::uint8_t CMD);
  // Field n of the reply to register R.
  std::string Campo(const std::string& Registrador, int n);
  // The reply to register R holds at least Quantos fields, else the kit's
  // invalid-reply error naming the register.
  void ExigeCampos(const std::string& Registrador, int Quantos) const;
  double ValorCampo(const std::string& Registrador, int n);
  void CarregaRespostasMemoria();
  // An amount kept in the memory file (two implied decimals); Padrao when absent.
  double ValorMemoria(const std::string& Nome, double Padrao);
  void LeDadosRZEpson(int CRZ);
  void DefineMemoria(const std::string& Nome, const std::string& Valor);
  std::string LeMemoria(const std::string& Nome, const std::string& Padrao);
  // Reply fields into the memory, only when the reply has all of them.
  void GuardaCampos(std::initializer_list<std::pair<const char*, int>> Campos);
  // "COO", "DataHora", "VendaBruta" (and "NumSerie") of a document's reply.
  void GuardaDocumento(bool ComSerie);
  // After a closing: the document's values kept, payments over, the file saved.
  void ConcluiDocumento();
  // The consumer's document, name and address as three parameters.
  void AdicionaConsumidor();
  // Reverses vouchers from NumCupomFiscal on (forwards or backwards) until the
  // printer refuses or Maximo were reversed (0: no limit); the first refusal
  // is raised, a later one ends the run.
  int EstornaCCDs(int NumCupomFiscal, bool ADiante, int Maximo);
  void MovimentoCaixa(int Operacao, double Valor, const AnsiString& Obs);
  void ReducaoZComRecuperacao(TDateTime DataHora, bool Recuperar);
  // Every data field of the reply (all its blocks) joined without separators.
  AnsiString CamposJuntos() const;
  void ComandoMemoriaFiscal(bool Serial, bool Simplificada, bool PorReducao, const std::string& Inicio,
                            const std::string& Fim);
  std::unique_ptr<TVURuECFClass> CriaECFFabricante();
  void LiberaECFFabricante(std::unique_ptr<TVURuECFClass>& Fabricante);
  // Operacao on the maker's driver with the port lent to it, this driver
  // active again afterwards; Padrao when the brand has no maker's driver.
  void PeloFabricante(const std::function<void(TVURuECFClass&)>& Operacao, const std::function<void()>& Padrao);
  void LeDadosRZMemoriaFiscal(int CRZ);

  std::unique_ptr<TVURuECFEscECFComando> fsEscECFComando;
  std::unique_ptr<TVURuECFEscECFResposta> fsEscECFResposta;
  std::unique_ptr<TVURuECFEscECFProtocolo> fsEscECFProtocolo;

  std::string fsMarcaECF, fsModeloECF;
  std::string fsNumECF, fsNumVersao, fsVersaoEscECF, fsNumCRO, fsNumLoja;
  TDateTime fsDataHoraSB = 0;
  AnsiString fsPAF;
  bool fsEmPagamento = false;
  std::string fsNomeArqMemoria, fsArqMemoria;
  std::string fsDeviceParams;
};

// Registers the family's models with the component.
void RegistraModelosEscECF();
