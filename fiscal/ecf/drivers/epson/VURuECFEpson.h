#pragma once
// TVURuECFEpson: the Epson family's driver. It reaches the printer either over
// a serial line with the framed protocol of VURuECFEpsonProtocolo.h (each frame
// acknowledged by one byte, each reply acknowledged back) or, on a library
// port, through the maker's library InterfaceEpson.dll, which takes the same
// command as text. Readings that many getters share (totals, counters, the
// fiscal day) are read once and kept until a command changes them.

#include <functional>
#include <memory>
#include <vector>

#include "VURuECFClass.h"
#include "VURuECFEpsonProtocolo.h"

class TVURuECFEpson : public TVURuECFClass {
 public:
  explicit TVURuECFEpson(TComponent* AOwner);
  ~TVURuECFEpson() override;

  TVURuECFEpsonComando& EpsonComando() { return *fsEpsonComando; }
  TVURuECFEpsonResposta& EpsonResposta() { return *fsEpsonResposta; }
  bool GetVerificaChecksum() const { return fsEpsonResposta->VerificaChecksum; }
  void SetVerificaChecksum(bool Value) { fsEpsonResposta->VerificaChecksum = Value; }
  bool UsarDLL() const { return fsUsarDLL; }
  bool IsFBIII() const { return fsIsFBIII; }
  bool ImprimeChequeDisponivel() const { return fsImprimeCheque; }
  bool LeituraCMC7Disponivel() const { return fsLeituraCMC7; }
  std::string ArquivoPosCheque = "poscheque.dat";

  // ---- Readings ----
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
  TDateTime GetDataHoraSB() override;
  std::string GetSubModeloECF() override;
  std::string GetPAF() override;
  TDateTime GetDataMovimento() override;
  TDateTime GetDataHoraUltimaReducaoZ() override;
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
  std::string GetDadosUltimaReducaoZ() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;
  bool GetParamDescontoISSQN() override;
  TVURuECFTipoDocumento GetTipoUltimoDocumento() override;

  // ---- Protocol ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  void Desativar() override;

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
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  TVURuECFComprovanteNaoFiscal* AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                  bool IgnorarCase) override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Documents ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) override;
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                bool ImprimeVinculado) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaNaoFiscal() override;
  void CancelaItemNaoFiscal(int AItem) override;
  void Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                  const std::string& DescricaoFPG, int IndiceBMP) override;
  int EstornaCCD(bool Todos) override;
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
  void CortaPapel(bool CorteParcial) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void IdentificaOperador(const std::string& Nome) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  // ---- Fiscal memory, detail memory and files ----
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraXSerial(TStringList& Linhas) override;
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

  // ---- Cheques ----
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                     const std::string& Cidade, TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  bool GetChequePronto() override;
  AnsiString LeituraCMC7() override;

  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;

  // Empties the cached totals, counters and fiscal-day replies and, with
  // LimparRespostas, the named reply values.
  void LimpaCache(bool LimparRespostas);

 protected:
  // Sets the command (and its extension), ready for parameters.
  TVURuECFEpsonComando& Comando(const std::string& Cmd, const std::string& Extensao = "");
  // Sends the command built in EpsonComando; the reply is in EpsonResposta.
  void Envia() { EnviaComando(""); }
  // Field Indice of the last reply; an index beyond it raises.
  const std::string& Campo(int Indice) const;
  // The fields of a cached reply read again into EpsonResposta.
  const TVURuECFEpsonResposta& Cache(AnsiString& Guardada, const std::string& Cmd);
  double CampoValor(AnsiString& Guardada, const std::string& Cmd, int Indice);
  std::string CampoTexto(AnsiString& Guardada, const std::string& Cmd, int Indice);

  AnsiString fsRet0906, fsRet0907, fsRet080A;
  std::string fsPAF1, fsPAF2;
  bool fsEmPagamento = false;
  double fsTotalPago = 0;

 private:
  void MontaComandoDeTexto(const AnsiString& cmd);
  void EnviaConsumidor(const std::string& Extensao);
  void EnviaObservacao(const AnsiString& Observacao);
  void EnviaPagamento(const std::string& Cmd, const std::string& CodFormaPagto, double Valor,
                      const AnsiString& Observacao);
  void ImprimeLinhasPAF();
  void EnviaCancelamentoCupom();
  void EnviaReducaoZ(TDateTime DataHora, bool PodeSemData, bool PodeCancelar);
  void GuardaResposta(const std::string& Nome, int Indice);
  void LeBlocos(const std::string& Cmd, const std::string& Primeiro, const std::string& Proximo,
                const std::vector<std::string>& Params, TStringList& Linhas, bool LeituraX);
  // Runs Chamada with the port handed to the library and given back after,
  // also when it fails.
  void ComBiblioteca(const std::function<void()>& Chamada);
  void ArquivoDLL(const std::string& Inicio, const std::string& Fim, int TipoFaixa, int Documentos,
                  int TipoArquivo, int Extra, const AnsiString& NomeArquivo, bool Aspas);
  // Positions of the status bits while a cheque or a CMC7 line is in the
  // printer; the wait ends at the time-out.
  void AguardaCheque(const std::function<bool()>& Continuar);
  void EnviaSerial();
  void EnviaDLL();
  void VerificaRetorno();
  void LerConfiguracaoImpressora();
  std::string LerDadosImpressora(int Indice);
  void LerIdentificacao();
  void CarregaFuncoesDLL();
  void AbrePortaDLL();
  void FechaPortaDLL(bool Reativar);

  std::unique_ptr<TVURuECFEpsonComando> fsEpsonComando;
  std::unique_ptr<TVURuECFEpsonResposta> fsEpsonResposta;
  bool fsUsarDLL = false;
  bool fsTentaDetectarVelocidade = true;
  // The column count is read from the printer once; until then the
  // contract's 48 stands.
  bool fsColunasLidas = false;
  std::string fsNumVersao;
  bool fsIsFBIII = false;
  std::string fsNumECF, fsNumLoja, fsCNPJ, fsIE, fsIM;
  AnsiString fsCliche;
  std::string fsUsuarioAtual;
  TDateTime fsDataHoraSB = 0;
  std::string fsSubModeloECF;
  std::size_t fsBytesIn = 0;
  bool fsImprimeCheque = false;
  bool fsLeituraCMC7 = false;

  int (*xEPSON_Serial_Abrir_Porta)(int, int) = nullptr;
  int (*xEPSON_Serial_Fechar_Porta)() = nullptr;
  int (*xEPSON_Obter_Dados_MF_MFD)(const char*, const char*, int, int, int, int, const char*) = nullptr;
  int (*xEPSON_Send_From_FileEXX)(const char*, char*, char*) = nullptr;
  int (*xEPSON_Obter_Arquivos_Binarios)(const char*, const char*, int, const char*, const char*) = nullptr;
  int (*xEPSON_Obter_Arquivo_Binario_MF)(const char*) = nullptr;
  int (*xEPSON_Obter_Arquivo_Binario_MFD)(const char*) = nullptr;
  int (*xEPSON_Config_Habilita_EAD)(int) = nullptr;
};

// Registers the family's models with the component.
void RegistraModelosEpson();
