#pragma once
// TVURuECFBematech: the driver of the Bematech fiscal printers, in both
// generations of their protocol: the ESC one (two status bytes) and the FS one
// of the printers with a detail memory (a third, extended status code). The
// bytes of the protocol live in VURuECFBematechProtocolo; this class sends
// them through the contract's guarded command, with the acknowledgement loop,
// the status judgement and the printer's readings, tables and coupon.

#include <string>

#include <functional>
#include <memory>

#include "VURuCHQClass.h"
#include "VURuECFClass.h"

class TVURuECFBematech : public TVURuECFClass {
 public:
  explicit TVURuECFBematech(TComponent* AOwner);

  // ---- Protocol (VURuECFBematech.cpp) ----
  AnsiString EmpacotaComando(const AnsiString& cmd) const;
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override;
  bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) override;
  bool VerificaFimImpressao(TVURuECFPrazo& TempoLimite) override;
  void Ativar() override;
  AnsiString RetornaInfoECF(const std::string& Registrador) override;
  std::string GetNumVersao() override;
  bool FS() const { return fs25MFD; }
  int ACK() const { return fsACK; }
  int ST1() const { return fsST1; }
  int ST2() const { return fsST2; }
  int ST3() const { return fsST3; }

  // ---- Readings (VURuECFBematechLeituras.cpp) ----
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumLoja() override;
  std::string GetNumSerie() override;
  std::string GetNumSerieMFD() override;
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
  std::string GetNumCCDC() override;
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
  bool GetArredonda() override;
  bool GetParamDescontoISSQN() override;
  // The user number handed to the detail-memory readings: "1" while inactive.
  std::string LeUsuarioMFD();

  // ---- Tables (VURuECFBematechTabelas.cpp) ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  TVURuECFFormaPagamento* AchaFPGDescricao(const std::string& Descricao, bool BuscaExata, bool IgnorarCase,
                                           bool IgnorarAcentos) override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- Coupon (VURuECFBematechCupom.cpp) ----
  void AbreCupom() override;
  void AbreBilhetePassagem(const std::string& Origem, const std::string& Destino, const std::string& Linha,
                           const std::string& Agencia, TDateTime DataHora, const std::string& Poltrona,
                           const std::string& Plataforma, TVURuECFTipoBilhete Tipo, const std::string& UFDestino,
                           const std::string& PassageiroRG, const std::string& PassageiroNome,
                           const std::string& PassageiroEnd) override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void VendeItemEx(const TVURuECFItemEx& Item) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;
  void CancelaItemVendido(int NumItem) override;
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) override;

  // ---- Vouchers, reports and printer commands (VURuECFBematechNaoFiscal.cpp) ----
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override;
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                bool ImprimeVinculado) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaNaoFiscal() override;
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
  void CortaPapel(bool CorteParcial) override;
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void MudaArredondamento(bool Arredondar) override;
  void CorrigeEstadoErro(bool Reducao) override;
  void ImpactoAgulhas(int NivelForca) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  std::string GetPAF() override { return fsPAF; }

  // ---- Fiscal memory, MFD files and cheques (VURuECFBematechMemoria.cpp) ----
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
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                     const std::string& Cidade, TDateTime Data, const std::string& Observacao) override;
  void CancelaImpressaoCheque() override;
  bool GetChequePronto() override;
  TVURuCHQModelos& ModelosCheque() { return *fsModelosCheque; }
  // The library's error text of a result code.
  static std::string DescricaoErroBemafi(int Codigo);
  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;

 protected:
  // Sends cmd with BytesResp data bytes expected in the reply (negative: a
  // reply of variable length); the count goes back to 0 whatever happens.
  // The data of the reply just read, its status judged.
  AnsiString DadosDaResposta(bool ComandoStatus);
  AnsiString Comando(const AnsiString& cmd, int BytesResp = 0, int TimeOut = 0, bool Imprime = false);
  // A command that moves a counter register by a known step (a payment the
  // total paid by its cents, an item the last item by one). The register's
  // value before the command is the driver's own count (a coupon it opened
  // starts at none, each command that ran adds its step); only when the
  // driver does not know it (a coupon it did not open, a command of unknown
  // or failed fate, any other command that may move it) is the register read
  // first, once. When the command's fate is unknown (a garbled
  // acknowledgement and no reply, an unreadable reply) the register is read:
  // unmoved, the printer did not run it and it goes again (twice at most);
  // moved by the step, it ran; anything else, or no count to compare with,
  // goes to the operator's question. Nothing is sent again blindly.
  AnsiString ComandoComContador(const AnsiString& cmd, int Registrador, long long Passo, int TimeOut = 0,
                                bool Imprime = false);
  // The first byte of a one-byte register; 0 when the reply holds none.
  int PrimeiroByte(int Registrador);
  // A BCD register as an integer (0 when not a number).
  long long RegistradorInteiro(int Registrador);
  // A BCD money register in cents, divided by 100 and rounded to the cent.
  double RegistradorValor(int Registrador);
  AnsiString LeTotalizadoresParciais();
  double TotalizadorParcial(int Posicao);
  // Runs f with Retentar off, putting it back afterwards.
  template <typename F>
  auto SemRetentar(F f) {
    struct Volta {
      TVURuECFClass* d;
      bool antes;
      ~Volta() { d->Retentar = antes; }
    } volta{this, Retentar};
    Retentar = false;
    return f();
  }

  int fsACK = 0;
  int fsST1 = 0, fsST2 = 0, fsST3 = 0;
  std::string fsProp;
  bool fs25MFD = false;
  std::string fsPAF;
  int fsBytesResp = 0;
  int fsFalhasFimImpressao = 0;
  std::string fsNumVersao, fsNumECF, fsNumLoja, fsNumCRO, fsSubModeloECF, fsNumCOOInicial;
  char fsArredonda = ' ';
  double fsTotalPago = 0;
  AnsiString fsTotalizadoresParciais;
  std::string fsNFCodCNF, fsNFCodFPG;
  double fsNFValor = 0;
  std::unique_ptr<TVURuCHQModelos> fsModelosCheque = std::make_unique<TVURuCHQModelos>(true);

  // Bemafi32.dll's entry points, bound for one file operation.
  int (*xBematech_FI_ReloadINIFile)() = nullptr;
  int (*xBematech_FI_AbrePortaSerial)() = nullptr;
  int (*xBematech_FI_VersaoDll)(char*) = nullptr;
  int (*xBematech_FI_FechaPortaSerial)() = nullptr;
  int (*xBematech_FI_EspelhoMFD)(const char*, const char*, const char*, const char*, const char*, const char*,
                                 const char*) = nullptr;
  int (*xBematech_FI_ArquivoMFDPath)(const char*, const char*, const char*, const char*, const char*, const char*,
                                     int, const char*, const char*, int) = nullptr;
  int (*xBematech_FI_GeraRegistrosCAT52MFD)(const char*, const char*) = nullptr;
  int (*xBematech_FI_DownloadMFD)(const char*, const char*, const char*, const char*, const char*) = nullptr;
  int (*xBematech_FI_DownloadMF)(const char*) = nullptr;
  int (*xBematech_FI_RelatorioSintegraMFD)(int, const char*, const char*, const char*, const char*, const char*,
                                           const char*, const char*, const char*, const char*, const char*,
                                           const char*, const char*, const char*) = nullptr;
  int (*xBematech_FI_GeraRegistrosSpedCompleto)(const char*, const char*, const char*, const char*, const char*,
                                                const char*, const char*, const char*, const char*, const char*,
                                                const char*) = nullptr;

 private:
  // The exchange of one command's frame (Destino: how an unknown fate is asked).
  TVURuECFTroca TrocaDoComando(const AnsiString& cmd);
  // A register read inside another command's exchange (the busy guard of
  // EnviaComando is that command's): its value, the status bytes of its reply.
  long long ContadorNaTroca(int Registrador, AnsiString& Status);
  TVURuECFDestino DestinoPeloContador(AnsiString& Resposta);
  struct TContadorDoComando {
    bool Ativo = false;    // a command with a counter is being sent
    int Registrador = -1;  // -1: no count before it to compare with
    long long Antes = 0, Passo = 0;
    int Reenvios = 0;
    bool Consultado = false;  // its fate was asked about
    bool Incerto = false;     // and the register did not settle it
  } fsContador;
  // The driver's count of a counter register (last item, total paid), kept
  // from what it sent; unknown until read or until a coupon it opens.
  struct TContagem {
    bool Conhecida = false;
    long long Valor = 0;
  } fsUltimoItem, fsTotalPagoECF;
  TContagem& Contagem(int Registrador) { return Registrador == 22 ? fsTotalPagoECF : fsUltimoItem; }
  // Both counts unknown (a command that may move them, an activation).
  void EsqueceContagens() { fsUltimoItem = fsTotalPagoECF = TContagem(); }
  // Both counts at zero: a coupon this driver has just opened.
  void ContagensDoCupomAberto() { fsUltimoItem = fsTotalPagoECF = TContagem{true, 0}; }
  // Off while the dummy item of a cancellation is sold: with no count it is
  // sent unguarded (an unknown fate goes to the operator) rather than read for.
  bool fsLeContagem = true;

  // The library's part of a file operation: the port handed over (the driver
  // inactive, BemaFi32.INI written, the library bound and its port opened),
  // Operacao, and the port taken back, also on failure.
  void ComBemafi(const std::string& Pasta, const std::function<void()>& Operacao);
  void CarregaFuncoesBemafi();
  void LiberaBemafi();
  void GravaIniBemafi(const std::string& Ini, const std::string& Porta, const std::string& Pasta);
  // Report and linked-voucher text: line by line on needle printers, in
  // pieces of at most 620 characters ending at a line end on thermal ones.
  void ImprimeTexto(const AnsiString& Linha, const AnsiString& Comando);
  // The printer's status judged: raises the composed error, or hands an end
  // of paper to the contract's handling.
  void VerificaStatus(bool ComandoStatus);
};

// Registers the family's models with the component.
void RegistraModelosBematech();
