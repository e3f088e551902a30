#pragma once
// TVURuECFDaruma: the driver of the Daruma fiscal printers. One class serves
// three families, told apart at activation: the MFD family (FS commands,
// readings through numbered registers), the FS-2000 and the FS-345/FS-315 (ESC
// commands of their own). The bytes are built and cut by the pure unit
// VURuECFDarumaProtocolo.h; this class sends them with the family's retry rule
// and reads the printer's answers. Readings are in VURuECFDarumaLeituras.cpp,
// tables in VURuECFDarumaTabelas.cpp.

#include <functional>
#include <memory>
#include <vector>

#include "VURuECFClass.h"
#include "VURuECFDarumaProtocolo.h"

class TVURuECFDaruma : public TVURuECFClass {
 public:
  explicit TVURuECFDaruma(TComponent* AOwner);

  // ---- Protocol, detection, status ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  std::string GetNumVersao() override;
  TVURuECFEstado GetEstado() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  AnsiString RetornaInfoECF(const std::string& Registrador) override;
  // The decimals are the printer's, read at activation.
  void SetDecimaisPreco(int) override {}
  void SetDecimaisQtd(int) override {}
  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumSerieMFD() override;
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
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalTroco() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  double GetTotalNaoFiscal() override;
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
  std::string GetDadosUltimaReducaoZ() override;
  bool GetHorarioVerao() override;
  bool GetArredonda() override;
  bool GetParamDescontoISSQN() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaTotalizadoresNaoTributados() override;
  void LerTotaisTotalizadoresNaoTributados() override;
  void CarregaFormasPagamento() override;
  // The older family indexes its forms 'A' to 'P': a numeric code (the
  // program's "1" or "01") names the form of that letter.
  TVURuECFFormaPagamento* AchaFPGIndice(const std::string& Indice) override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;
  // The linked vouchers (FS-345/FS-315), loaded with the payment forms.
  TVURuECFComprovanteNaoFiscal* AchaCNFVincDescricao(const std::string& Descricao);
  TVURuECFComprovanteNaoFiscal* AchaCNFVincIndice(const std::string& Indice);
  TVURuECFComprovantesNaoFiscais& ComprovantesNaoFiscaisVinculado();

  // ---- Sale coupon ----
  void AbreCupom() override;
  void LegendaInmetroProximoItem() override;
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
  double GetSubtotal() override;
  double GetTotalPago() override;
  int GetNumUltItem() override;

  // ---- Other documents and device commands ----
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
  void SegundaViaVinculado() override;
  void ReimpressaoVinculado() override;
  void FechaRelatorio() override;
  void CortaPapel(bool CorteParcial) override;
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void MudaArredondamento(bool Arredondar) override;
  void ImpactoAgulhas(int NivelForca) override;
  void IdentificaOperador(const std::string& Nome) override;
  bool DecodificaTexto(char Operacao, const std::string& Texto, std::string& Resposta) override;

  // ---- Fiscal memory, MFD files and the maker's library ----
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) override;
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada) override;
  void LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                        TVURuECFTipoDocumentoSet Documentos) override;
  void LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet Documentos) override;
  void EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos) override;
  void ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade) override;
  void ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo, TVURuECFTipoDocumentoSet Documentos,
                      TVURuECFFinalizaArqMFD Finalidade, TVURuECFTipoContador TipoContador) override;
  void ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) override;
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo, const AnsiString& StrInicial,
                              const AnsiString& StrFinal) override;
  void PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                        const std::string& NumeroSerie) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  void ProgramarBitmapPromocional(int AIndice, const AnsiString& APathArquivo, TVURuAlinhamento AAlinhamento) override;

  TVURuModelosDaruma ModeloDaruma() const { return fsModeloDaruma; }

 protected:
  // Families: the FS-2000, the MFD family, and the FS-345/FS-315 with any other
  // version.
  bool FS2000() const { return fsNumVersao == "2000"; }
  bool Antiga() const { return !fpMFD && !FS2000(); }
  void CarregaAliquotasDaImpressora();
  // The printer's index of a payment form given as the program gives it.
  std::string IndiceFormaPagamento(const std::string& Codigo) const;
  // The third family with a version above 344: the readings the FS-315 lacks.
  bool Antiga345() const { return Antiga() && StrToIntDef(fsNumVersao, 0) > 344; }
  // The non-taxed totals of one kind (Prefixo); PosF0 is where the FS-345
  // gives it, 0 where it does not.
  double NaoTributado(const std::string& Prefixo, std::size_t PosF0);

  // Judges one reply of the frame Quadro (the try number Tentativa, for
  // the log): its data, a refusal the printer takes again
  // (EVURuECFQuadroRecusado) or the printer's error.
  AnsiString JulgaResposta(const AnsiString& Quadro, const AnsiString& Bruta, int Tentativa);
  static constexpr int kTentativasDaruma = 10;
  void ComutaOnLine();
  void LimpaEstadoPagamento();
  // The reply of ESC 0xF4, cached until a document drops it.
  AnsiString LeRetornoStatus();
  // A register's value on the MFD family; empty on the other families.
  AnsiString Registrador(int Numero) { return fpMFD ? RetornaInfoECF(std::to_string(Numero)) : AnsiString(); }
  // The reply of an ESC command when it starts with ':' and the given bytes;
  // empty otherwise.
  AnsiString ComPrefixo(const AnsiString& cmd, const AnsiString& Prefixo);
  void LimpaListasFPG();
  // The consumer as the MFD family takes it: document, name and address, each
  // cut and ended by 0xFF.
  std::string CamposConsumidor();
  // Pre-sale mode, on the models after the FS-700M.
  bool UsaPreVenda() const;
  void Resposta(const std::string& Nome, const std::string& Valor);
  // Refuses an index above 5; drops the bitmap of a text with a barcode.
  void ValidaIndiceBitmap(int& IndiceBMP, const std::string& Texto);
  void MovimentoCaixa(bool Sangria, double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                      const std::string& DescricaoFPG, int IndiceBMP);

  void LeituraSerial(const AnsiString& Comando, int TimeOut, TStringList& Linhas);
  // PathDLL + DarumaFrameWork.dll; the program's folder when PathDLL is empty.
  std::string ArquivoBiblioteca() const;
  void CarregaFuncaoDaruma(void*& Entrada, const std::string& Nome);
  void CarregaDLLDaruma();
  void DescarregaDLLDaruma();
  void ConfiguraDLLDaruma(const std::string& Pasta);
  bool DonoEscECF() const;
  // Loads and configures the library, hands it the port for Operacao, and
  // frees it and restores Ativo afterwards, also on failure.
  void ComBiblioteca(const std::string& Pasta, const std::function<void()>& Operacao);
  void EntregaSaida(const std::string& Pasta, const std::string& Saida, const std::string& NomeArquivo,
                    const std::function<void()>& Gera);
  void EspelhoMFD(const std::string& Tipo, const std::string& Inicial, const std::string& Final,
                  const AnsiString& NomeArquivo);
  void RelatorioDLL(const std::string& Finalidade, const std::string& Tipo, const std::string& Inicial,
                    const std::string& Final, const std::string& Saida, const AnsiString& NomeArquivo,
                    bool VerificaSaida);
  void DownloadBinario(const AnsiString& NomeArquivo, const std::function<int(const char*)>& Chamada,
                       const std::string& Funcao);

  // The entry points of DarumaFrameWork.dll, bound for one operation.
  int (*xeCarregarBitmapPromocional_ECF_Daruma)(const char*, const char*, const char*) = nullptr;
  int (*xeDefinirModoRegistro_Daruma)(const char*) = nullptr;
  int (*xeDefinirProduto)(const char*) = nullptr;
  int (*xregAlterarValor_Daruma)(const char*, const char*) = nullptr;
  int (*xrGerarEspelhoMFD_ECF_Daruma)(const char*, const char*, const char*) = nullptr;
  int (*xrGerarRelatorio_ECF_Daruma)(const char*, const char*, const char*, const char*) = nullptr;
  int (*xrGerarRelatorioOffline_ECF_Daruma)(const char*, const char*, const char*, const char*, const char*,
                                            const char*, const char*) = nullptr;
  int (*xrEfetuarDownloadMF_ECF_Daruma)(const char*) = nullptr;
  int (*xrEfetuarDownloadMFD_ECF_Daruma)(const char*, const char*, const char*, const char*) = nullptr;
  std::vector<void*> fsModulosDLL;

  std::string fsNumVersao;
  std::string fsNumECF, fsNumLoja;
  std::string fsUsuarioAtual;
  std::string fsNumCupom, fsNumCCF;
  int fsNumUltimoItem = 0;
  double fsSubTotal = 0;
  char fsArredonda = ' ';
  double fsTotalAPagar = -987654;
  bool fsEmPagamento = false;
  std::unique_ptr<TVURuECFComprovantesNaoFiscais> fsCNFVinc;
  char fsTipoRel = ' ';
  bool fsEsperaFFCR = false;
  TVURuModelosDaruma fsModeloDaruma = fsIndefinido;
  std::string fsSubModeloECF;
  AnsiString fsRet244;
  std::string fsNumCRO;
  int fsErro = 0, fsErroSTD = 0, fsCodAviso = 0;
};

// Registers the family's models with the component.
void RegistraModelosDaruma();
