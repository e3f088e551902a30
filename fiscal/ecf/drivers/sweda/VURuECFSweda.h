#pragma once
// TVURuECFSweda: the Sweda family's driver (the 7000 and 9000 lines and the
// thermal ST line). Five firmware families speak one text protocol, framed ESC
// "." ... "}" and answered ".+" or ".-"; most commands differ by family, so the
// operations branch on VersaoSweda, in the order of TVURuECFSwedaVersao.
//
// The units: VURuECFSwedaProtocolo (bytes, no port), this class's protocol,
// status and readings (VURuECFSweda.cpp), the coupon (VURuECFSwedaCupom.cpp),
// the printer's tables (VURuECFSwedaTabelas.cpp), reports, vouchers and
// cheques (VURuECFSwedaRelatorios.cpp), and the fiscal memory, the MFD and
// the maker's library (VURuECFSwedaMemoria.cpp).

#include <set>

#include "VURuECFClass.h"
#include "VURuECFSwedaProtocolo.h"

class TVURuECFSweda : public TVURuECFClass {
 public:
  explicit TVURuECFSweda(TComponent* AOwner);

  // The detected family; reading it detects while none is known.
  TVURuECFSwedaVersao GetVersaoSweda();

  // ---- Protocol, status and activation ----
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  std::string GetNumVersao() override;
  std::string GetSubModeloECF() override { return fsSubModeloECF; }
  bool GetArredonda() override { return fsArredonda; }
  TVURuECFEstado GetEstado() override;

  // ---- Readings ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetNumReducoesZRestantes() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  std::string GetIM() override;
  AnsiString GetCliche() override;
  std::string GetUsuarioAtual() override;
  TDateTime GetDataHoraSB() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalTroco() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  // No cancelled-coupon counter: the day's cancelled total (register 271).
  TVURuECFCancelados LeCancelados() override;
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
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  bool GetGavetaAberta() override;
  bool GetPoucoPapel() override;
  bool GetHorarioVerao() override;

  // ---- The coupon ----
  double GetSubtotal() override;
  double GetTotalPago() override;
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void FechaRelatorio() override;

  // ---- Tables ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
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

  // ---- Reports, vouchers, cheques and printer controls ----
  void ImprimeViasRelatorioGerencial(TStringList& Relatorio, int Vias, int Indice) override;
  void ImprimeViasCupomVinculado(TStringList& Relatorio, int Vias) override;
  void LeituraX() override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void PulaLinhas(int NumLinhas) override;
  void CortaPapel(bool CorteParcial) override;
  void AbreGaveta() override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  bool GetChequePronto() override;
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido, const std::string& Cidade,
                     TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  AnsiString LeituraCMC7() override;

  // ---- Fiscal memory, MFD and the maker's library ----
  void LeituraXSerial(TStringList& Linhas) override;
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
  void ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,
                      TVURuECFTipoContador TipoContador) override;
  void ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) override;

  // ---- What the other operations share ----
  // Reads and discards what the printer still sends; Rotulo names the caller in the log.
  void DrenaPorta(const std::string& Rotulo);
  // A reading sent in parts: Comando, then "++" until a part holds ".]}".
  void ColetaLeituraSerial(const AnsiString& Comando, TStringList& Linhas);
  // Polls Estado until it is one of Estados or LimiteMs have passed; never raises.
  void AguardaEstado(const std::set<TVURuECFEstado>& Estados, int LimiteMs);

 protected:
  // The reply of a register read when it starts with Prefixo, else "".
  AnsiString LeRegistro(const AnsiString& Comando, const char* Prefixo = ".+C");
  // The model letter of the printer ("271", byte 125), read once per activation.
  char ModeloSweda();
  void BaixaLinha();
  void LevantaLinha();
  void LimpaPorta();

  std::string fsNumVersao;
  std::string fsNumCRO;
  std::string fsSubModeloECF;
  std::string fsNumECF;
  char fsModeloSweda = ' ';
  bool fsArredonda = false;
  int fsVinculado = 0;
  std::string fsOldSeq;
  double fsTotalPago = -1;
  AnsiString fsCMDVinculado;
  TVURuECFSwedaVersao fsVersaoSweda = swdNenhum;
  // Earliest moment the end-of-printing test may poll; empty for none.
  TVURuECFPrazo fsEsperaMinima{};
  bool fsEmVinculado = false;
  // How long a printed cheque may stay in the printer before the operator is
  // asked, and again after each "go on".
  // How long a reading in parts may go on; zero: the time-out its commands
  // are sent with (at least 10 s).
  std::chrono::milliseconds fsLimiteLeituraEmPartes{0};
  std::chrono::milliseconds fsEsperaRetiradaCheque{25000};
  std::chrono::milliseconds fsEsperaRetiradaChequeDepois{5000};

 private:
  std::string UsuarioCampo(int Posicao, int Tamanho, std::string* Usuario);
  std::string ContadorComRetentativa(const std::function<std::string()>& Ler);
  void CarregaTexto(const std::vector<sweda::Trecho>& Trechos, AnsiString& Texto, bool& Completo,
                    const char* Prefixo = ".+T");
  AnsiString JuntaTotais(const std::vector<sweda::Trecho>& Trechos);
  // The maker's library: its folder, the companion check, its settings file
  // removed and the entry points bound; then the port opened by it.
  std::string PastaDLLSweda() const;
  void CarregaDLLSweda();
  void AbrePortaDLLSweda();
  // Runs Operacao with the port handed to the library (opened by it, closed
  // afterwards) and the driver's activity given back; then NomeArquivo must exist.
  void ComPortaDaDLL(const std::function<void()>& Operacao, const AnsiString& NomeArquivo, const std::string& Funcao);
  void ArquivoMFD(const std::string& Inicio, const std::string& Fim, const AnsiString& NomeArquivo,
                  const std::function<void()>& Valida);
  int (*xECF_AbrePortaSerial)() = nullptr;
  int (*xECF_DownloadMFD)(const char*, const char*, const char*, const char*, const char*) = nullptr;
  int (*xECF_ReproduzirMemoriaFiscalMFD)(const char*, const char*, const char*, const char*, const char*) = nullptr;
  int (*xECF_FechaPortaSerial)() = nullptr;
  int (*xECF_DownloadMF)(const char*) = nullptr;
  void ComandoDesconto(double Valor, double Quantia);
  void EnviaComandoComEspera(const AnsiString& Comando, int TimeOut);
  double TotalPagoLido();
};

// Registers the family's models with the component.
void RegistraModelosSweda();
