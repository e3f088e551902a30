#pragma once
// TVURuECFFiscNET: the driver of the printers, of several makers, that speak
// the FiscNET named-verb protocol. Every operation fills the one command
// object (verb, named parameters), sends it through the guarded send of the
// contract and reads its results by name from the one reply object. A refusal
// travels as EVURuECFFiscNET, so an operation that tolerates a printer answer
// tests its return code or error name.

#include <array>
#include <memory>
#include <string>

#include "VURuECFClass.h"
#include "VURuECFFiscNETProtocolo.h"

// A printer's refusal: the message as the driver shows it, with the return
// code and the printer's error name kept apart so a recovery can test them
// without looking inside the text. A reply that cannot be read carries code 0.
class EVURuECFFiscNET : public EVURuECFSemResposta {
 public:
  EVURuECFFiscNET(const std::string& Mensagem, int ACodRetorno, std::string ANomeErro)
      : EVURuECFSemResposta(Mensagem), CodRetorno(ACodRetorno), NomeErro(std::move(ANomeErro)) {}
  int CodRetorno = 0;
  std::string NomeErro;
};

class TVURuECFFiscNET : public TVURuECFClass {
 public:
  explicit TVURuECFFiscNET(TComponent* AOwner);
  ~TVURuECFFiscNET() override;

  TVURuECFFiscNETComando& FiscNETComando() { return *fsFiscNETComando; }
  TVURuECFFiscNETResposta& FiscNETResposta() { return *fsFiscNETResposta; }
  // Brand as the printer reported it, trimmed and lower-cased.
  const std::string& MarcaECF() const { return fsMarcaECF; }

  // Milliseconds a reply that ends but does not match its stated length
  // waits for the bytes it may still lack, before it counts as invalid.
  int EsperaResto = 300;

  // ---- Protocol ----
  void Ativar() override;
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  // A reply parsed into FiscNETResposta and judged (Erro: a fault already
  // found in it): empty, or the printer's error.
  AnsiString Julga(const AnsiString& Resposta, std::string Erro);
  // Raised by Julga for a paper-out the station ignores, caught around the
  // exchange so the command returns without the pause of a good reply.
  struct PapelIgnorado {};
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;

  // ---- Registers ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumSerieMFD() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override;
  std::string GetNumReducoesZRestantes() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  std::string GetIM() override;
  AnsiString GetCliche() override;
  std::string GetUsuarioAtual() override;
  std::string GetSubModeloECF() override;
  std::string GetPAF() override;
  TDateTime GetDataMovimento() override;
  TDateTime GetDataHoraUltimaReducaoZ() override;
  std::string GetDadosUltimaReducaoZ() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  std::string GetNumCFC() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalTroco() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  double GetTotalAcrescimosISSQN() override;
  double GetTotalCancelamentosISSQN() override;
  double GetTotalDescontosISSQN() override;
  double GetTotalIsencaoISSQN() override;
  double GetTotalNaoTributadoISSQN() override;
  double GetTotalSubstituicaoTributariaISSQN() override;
  double GetTotalAcrescimosOPNF() override;
  double GetTotalCancelamentosOPNF() override;
  double GetTotalDescontosOPNF() override;
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetArredonda() override;
  bool GetChequePronto() override;
  bool GetParamDescontoISSQN() override;
  TVURuECFTipoDocumento GetTipoUltimoDocumento() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo) override {
    return TVURuECFClass::AchaICMSAliquota(Aliquota, Tipo);
  }
  // The rate text becomes the printer's rate code: a position, or -2, -3,
  // -4, -11, -12, -13 for the non-taxed totalizers.
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;

  // ---- Receipt, non-fiscal vouchers, credit/debit vouchers ----
  void AbreCupom() override;
  // A refused department (8031) is sent again without it, rounding of detail
  // items left off; a printer without "VendeItem" gets "VendaDeItem" from
  // then on.
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) override;
  void CancelaItemVendido(int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  // A cancellation refused for a pending credit/debit voucher (8000, 8086)
  // reverses it and tries again, a few rounds at most.
  void CancelaCupom(int NumCOOCancelar) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
  // The last voucher, or every one down to the first the printer refuses
  // (never below COO 1) when Todos; the number reversed.
  int EstornaCCD(bool Todos) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;

  // ---- Reports, readings, printer actions ----
  void AbreGaveta() override;
  void PulaLinhas(int NumLinhas) override;
  void CortaPapel(bool CorteParcial) override;
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  AnsiString LeituraCMC7() override;
  void LeituraX() override;
  void LeituraXSerial(TStringList& Linhas) override;
  // A time the printer refuses (8092) sends the reduction again without it.
  void ReducaoZ(TDateTime DataHora) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  void AbreRelatorioGerencial(int Indice) override;
  // In blocks of at most 492 bytes; a block of 16 lines or more waits for
  // the end of printing.
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  // Only in a report; otherwise nothing is sent.
  void FechaRelatorio() override;
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                        TVURuECFTipoDocumentoSet Documentos) override;
  void LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas,
                        TVURuECFTipoDocumentoSet Documentos) override;
  // ---- Files made by the printer makers' libraries ----
  // The mirror is the serial MFD reading written to the file, except on an
  // Elgin printer, whose library makes it.
  void EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade) override;
  void ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,
                      TVURuECFTipoContador TipoContador) override;
  // The dump goes to an intermediate file beside NomeArquivo and is copied
  // over NomeArquivo afterwards, also after a failure.
  void ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) override;
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                              const AnsiString& StrInicial, const AnsiString& StrFinal) override;
  // The text of a negative result of the Leitura, ATO17 and DLLG2 libraries;
  // empty for any other code.
  static std::string DescricaoErroDLL(int Codigo);

  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;

  // The contract's document type of a printer code (register
  // "TipoUltimoDocEmitido").
  static TVURuECFTipoDocumento TipoDocumento(int Codigo);

 protected:
  // Starts a command: the verb set (the counter moves on), no parameters.
  TVURuECFFiscNETComando& Novo(const std::string& Verbo);
  // Sends the command filled in FiscNETComando through the guarded send.
  void Envia();
  // The raw path: "Verb;" then one verbatim parameter a line.
  void InterpretaComandoTexto(const AnsiString& cmd);

  int LeRegistradorInteiro(const std::string& Nome);
  double LeRegistradorMoeda(const std::string& Nome);
  std::string LeRegistradorTexto(const std::string& Nome);
  bool LeIndicador(const std::string& Nome, const std::string& Resultado = "ValorNumericoIndicador");
  TDateTime LeData(const std::string& Nome);
  // Hours, minutes and seconds as a fraction of a day.
  TDateTime LeHora(const std::string& Nome);
  std::string Contador(const std::string& Nome, int Largura);
  // The first index of a family of day totals ("TotalDiaMeioPagamento[nn]"):
  // the first that the printer answers; indexes it does not have answer 11017.
  int AchaBaseTotalDia(const std::string& Registrador);
  // Consumer document, name and address, cut to the printer's limits; empty
  // ones are not sent.
  void AdicionaConsumidor(const std::string& Documento, const std::string& Nome, const std::string& Endereco);
  void EncerraDocumento();
  void EstornaCreditoDebito(int COO);
  // Verbo with the operator's name only.
  void ComOperador(const std::string& Verbo, int TimeOut);
  // After a reading sent to the serial port: its text asked for until the
  // printer has no more, cleaned and split into Linhas.
  void ColetaImpressao(int PausaInicial, TStringList& Linhas);
  // The fiscal-memory reading to Destino: "I" printed, "S" to the serial port.
  void MemoriaFiscalPorReducao(const std::string& Destino, int ReducaoInicial, int ReducaoFinal, bool Simplificada);
  void MemoriaFiscalPorData(const std::string& Destino, TDateTime DataInicial, TDateTime DataFinal,
                            bool Simplificada);

  // ---- The makers' libraries ----
  bool MarcaDLLG2() const;
  bool MarcaElgin() const { return fsMarcaECF == "elgin"; }
  // Binds the functions of the brand's libraries not bound yet.
  void CarregaFuncoesDLL();
  // Elgin only: opens the library's port, writing its settings file when the
  // library says it has none.
  void AbrePortaSerialDLL(const std::string& Porta, const std::string& Pasta);
  std::string PortaDLL() const;
  // The current user as the libraries take it: no leading zeros, 1 when unknown.
  std::string UsuarioDLL();
  void EspelhoElgin(const std::string& Tipo, const std::string& Inicial, const std::string& Final,
                    const std::string& Usuario, const std::string& NomeArquivo);
  void ArquivoAto17(const std::string& Porta, const std::string& Serie, const std::string& Usuario,
                    const std::string& Inicial, const std::string& Final, char Periodo, const std::string& Leitura,
                    const std::string& NomeArquivo);
  void LeMemoriaElgin(const std::string& Binario, const std::string& Serie);
  void LeMemoriaLeitura(const std::string& Porta, const std::string& Binario, const std::string& Serie);
  void GeraPAF(const std::string& Porta, const std::string& Modelo, const std::string& Saida,
               const std::string& Inicial, const std::string& Final);
  void BinarioDLL(const std::string& NomeArquivo, const std::string& Intermediario, const std::string& Inicial,
                  const std::string& Final);

  using FuncPeriodo = int(const char* Porta, const char* Modelo, const char* Saida, const char* Inicial,
                          const char* Final);
  FuncPeriodo* xGera_PAF = nullptr;
  FuncPeriodo* xGera_AtoCotepe1704_Periodo_MFD = nullptr;
  FuncPeriodo* xGera_AtoCotepe1704_Periodo_MF = nullptr;
  int (*xDLLReadLeMemorias)(const char* Porta, const char* Binario, const char* Serie, char Flag) = nullptr;
  int (*xDLLATO17GeraArquivo)(const char* Binario, const char* Saida, const char* Inicial, const char* Final,
                              char Periodo, const char* Um, const char* Leitura) = nullptr;
  int (*xElgin_AbrePortaSerial)() = nullptr;
  int (*XElgin_FechaPortaSerial)() = nullptr;
  int (*xElgin_DownloadMFD)(const char* Arquivo, const char* Tipo, const char* Inicial, const char* Final,
                            const char* Usuario) = nullptr;
  int (*xElgin_FormatoDadosMFD)(const char* Entrada, const char* Saida, const char* Formato, const char* Tipo,
                                const char* Inicial, const char* Final, const char* Usuario) = nullptr;
  int (*xElgin_LeMemoriasBinario)(const char* Binario, const char* Serie, int Flag) = nullptr;
  int (*xElgin_GeraArquivoATO17Binario)(const char* Binario, const char* Saida, const char* Inicial,
                                        const char* Final, char Periodo, const char* Usuario,
                                        const char* Leitura) = nullptr;

  std::unique_ptr<TVURuECFFiscNETComando> fsFiscNETComando;
  std::unique_ptr<TVURuECFFiscNETResposta> fsFiscNETResposta;

  std::string fsNumVersao, fsNumECF, fsNumLoja;
  AnsiString fsPAF;
  int fsBaseTotalDiaMeioPagamento = 99;
  int fsBaseTotalDiaNaoFiscal = 99;
  int fsArredonda = -1;
  std::string fsComandoVendeItem;
  std::array<AnsiString, 11> fsComandosImpressao;
  bool fsEmPagamento = false;
  bool fsEsperandoResto = false;
  std::string fsMarcaECF, fsModeloECF;
};

// Registers the family's models with the component.
void RegistraModelosFiscNET();
