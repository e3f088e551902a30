#pragma once
// TVURuECF: the fiscal-printer component the screens, the emitter and the
// fiscal menu talk to. It owns the port and the current model's driver, keeps
// the settings across a model change, activates the printer, reads its state
// with a change event, and puts log labels, cent rounding and code-page
// conversion around the driver's queries and tables.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VURuDevice.h"
#include "VURuEAD.h"
#include "VURuECFClass.h"
#include "VURuECFEventos.h"
#include "VURuECFMemoBobina.h"
#include "VURuPosPrinterTags.h"

class TVURuAAC;
class TVURuECFDAVs;
class TVURuECFIdentificacaoPAF;
class TVURuECFInfoPaf;

// The stored order: the station setting CBECFMODELO holds the ordinal.
enum TVURuECFModelo {
  ecfNenhum, ecfNaoFiscal, ecfBematech, ecfSweda, ecfDaruma, ecfSchalter, ecfMecaf, ecfYanco,
  ecfDataRegis, ecfUrano, ecfICash, ecfQuattro, ecfFiscNET, ecfEpson, ecfNCR, ecfSwedaSTX, ecfEscECF,
  ecfECFVirtual
};
inline constexpr int kUltimoModeloECF = ecfECFVirtual;

std::string NomeValor(TVURuECFModelo Valor);
// A stored ordinal; anything outside the enumeration (a missing setting is 0)
// means no model.
TVURuECFModelo ModeloECFDeOrdinal(int Ordinal);

// A model as the component knows it: its family's row and how its driver is
// built. Each family registers its own models; the component names none.
struct TVURuECFRegistroModelo {
  TVURuECFModelo Modelo = ecfNenhum;
  const TVURuECFLinhaModelo* Linha = nullptr;
  std::unique_ptr<TVURuECFClass> (*Criar)(TComponent* AOwner) = nullptr;
};
// A later registration of the same model takes its place.
void RegistraModeloECF(const TVURuECFRegistroModelo& Registro);
// The registered model, or nullptr (no model, the emulated printer, an
// ordinal no family registered).
const TVURuECFRegistroModelo* ModeloRegistradoECF(TVURuECFModelo Modelo);
// The common registration: Driver built with the owner, Linha its row (kept
// by the family for the program's whole run).
template <class Driver>
void RegistraModeloECF(TVURuECFModelo Modelo, const TVURuECFLinhaModelo& Linha) {
  RegistraModeloECF(TVURuECFRegistroModelo{
      Modelo, &Linha, [](TComponent* AOwner) -> std::unique_ptr<TVURuECFClass> { return std::make_unique<Driver>(AOwner); }});
}
// The driver of a registered model, built with AOwner; the plain contract for
// any other value.
std::unique_ptr<TVURuECFClass> CriarDriverECF(TVURuECFModelo Modelo, TComponent* AOwner);
// Given by the drivers' library: every family registers its models. Run once,
// before the first look-up.
void RegistraFamiliasECF();

// The emulated printer's component as this one sees it: it lends its driver
// (never owned here) and links back through its ECF property.
class TVURuECFVirtualLigacao {
 public:
  virtual ~TVURuECFVirtualLigacao() = default;
  virtual TComponent* ComponenteVirtual() = 0;
  virtual TVURuECFClass* DriverVirtual() = 0;
  virtual TComponent* ECFLigado() const = 0;
  virtual void SetECFLigado(TComponent* AECF) = 0;
  virtual void EntregaDevice(TVURuDevice* ADevice) = 0;
};

// The detail-file writer as this component sees it: whether it writes, and
// the link back through its ECF property. Never owned here.
class TVURuRFDLigacao {
 public:
  virtual ~TVURuRFDLigacao() = default;
  virtual TComponent* ComponenteRFD() = 0;
  virtual bool RFDAtivo() const = 0;
  virtual TComponent* ECFLigado() const = 0;
  virtual void SetECFLigado(TComponent* AECF) = 0;
};

// The driver is owned except when it is the emulated printer's.
struct TVURuECFPosseDriver {
  bool Dono = true;
  TVURuECFPosseDriver() = default;
  explicit TVURuECFPosseDriver(bool ADono) : Dono(ADono) {}
  template <class T>
  TVURuECFPosseDriver(const std::default_delete<T>&) {}  // NOLINT: an owned driver converts
  void operator()(TVURuECFClass* p) const {
    if (Dono) delete p;
  }
};

class TVURuECF : public TVURuComponent, public TVURuECFDonoDriver {
 public:
  explicit TVURuECF(TComponent* AOwner = nullptr);
  ~TVURuECF() override;
  TVURuECF(const TVURuECF&) = delete;
  TVURuECF& operator=(const TVURuECF&) = delete;

  TVURuDevice* DeviceDoDriver() override { return fsDevice.get(); }

  // ---- Model, activation, state ----
  TVURuECFModelo GetModelo() const { return fsModelo; }
  void SetModelo(TVURuECFModelo Value);
  void Ativar();
  void Desativar();
  bool GetAtivo() const { return fsAtivo; }
  void SetAtivo(bool Value) { Value ? Ativar() : Desativar(); }
  TVURuECFEstado GetEstado();
  bool TestarDialog();
  bool EmLinha(int lTimeOut = 1) { return fsECF->EmLinha(lTimeOut); }
  std::string MontaDadosReducaoZ() { return fsECF->DadosReducaoZClass().MontaDadosReducaoZ(); }
  // ---- Printer discovery (VURuECFDescoberta.cpp) ----
  // Tries the models from ecfBematech on (ProcuraModelo) and every serial port
  // (ProcuraPorta); what was found stays set, the component inactive.
  bool AcharECF(bool ProcuraModelo = true, bool ProcuraPorta = true, int ATimeOut = 3);
  // The set port alone, or every serial port when it is empty or "procurar";
  // a success leaves the component active on the port found. The operator
  // cancels with C in the please-wait form.
  bool AcharPorta(int ATimeOut = 3);

  TVURuECFClass* ECF() const { return fsECF.get(); }
  // The attached emulated printer; not owned, unchanged while active.
  TVURuECFVirtualLigacao* GetECFVirtual() const { return fsECFVirtual; }
  void SetECFVirtual(TVURuECFVirtualLigacao* Value);

  // ---- PAF-ECF attachments and services (VURuECFPaf.cpp) ----
  // None is owned; each link is cleared when its object is destroyed. The RFD
  // writer and the auxiliary file do not change while active; a signer may.
  TVURuRFDLigacao* GetRFD() const { return fsRFD; }
  void SetRFD(TVURuRFDLigacao* Value);
  TVURuAAC* GetAAC() const { return fsAAC; }
  void SetAAC(TVURuAAC* Value);
  TVURuEAD* GetEAD() const { return fsEAD; }
  // Attaching a signer frees the internal one.
  void SetEAD(TVURuEAD* Value);
  // The attached signer, else the internal one, created at the first call with
  // the key handler OnPAFGetKeyRSA holds then.
  TVURuEAD& EADEmUso();
  // Signs a PAF file in place (OnPAFCalcEAD takes it over when assigned).
  bool AssinaArquivoComEAD(const std::string& Arquivo);
  TVURuEADCalc OnPAFCalcEAD;
  TVURuEADGetChave OnPAFGetKeyRSA;

  void IdentificaOperador(const std::string& Nome);
  // Never fails: a printer that refuses gets the digest printed in the coupon
  // footer instead.
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5);
  AnsiString RetornaInfoECF(const std::string& Registrador);
  bool DecodificaTexto(char Operacao, const std::string& Texto, std::string& Resposta);
  void ProgramarBitmapPromocional(int AIndice, const AnsiString& APathArquivo, TVURuAlinhamento AAlinhamento);
  // The item total as the printer computes it: FlagAT "A" rounds, "T"
  // truncates, anything else follows the printer.
  double CalculaTotalItem(double AValorUnitario, double AQtd, int ADecimais = 2, char FlagAT = ' ');
  // May raise Qtd by its smallest step so that a truncating printer prints the
  // rounded item total (Precisao -2: cents).
  virtual void ArredondarPorQtd(double& Qtd, double ValorUnitario, int Precisao = -2);
  // The MFD file of every document of the days, signed.
  void GerarNotaGaucha(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo);

  // ---- The fiscal menu's readings, files and reports (VURuECFMenuFiscal.cpp) ----
  // The readings by range take Z-reduction counters (CRZ) or dates; the MFD
  // files take COOs or dates. Every file written here is signed.
  void PafMF_LX_Impressao();
  void PafMF_LMFC_Impressao(int CRZInicial, int CRZFinal);
  void PafMF_LMFC_Impressao(TDateTime DataInicial, TDateTime DataFinal);
  void PafMF_LMFS_Impressao(int CRZInicial, int CRZFinal);
  void PafMF_LMFS_Impressao(TDateTime DataInicial, TDateTime DataFinal);
  void PafMF_LMFC_Espelho(int CRZInicial, int CRZFinal, const std::string& PathArquivo);
  void PafMF_LMFC_Espelho(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo);
  void PafMF_LMFS_Espelho(int CRZInicial, int CRZFinal, const std::string& PathArquivo);
  void PafMF_LMFS_Espelho(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo);
  void PafMF_LMFC_Cotepe1704(int CRZInicial, int CRZFinal, const std::string& PathArquivo);
  void PafMF_LMFC_Cotepe1704(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo);
  void PafMF_MFD_Espelho(int COOInicial, int COOFinal, const std::string& PathArquivo);
  void PafMF_MFD_Espelho(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo);
  void PafMF_MFD_Cotepe1704(int COOInicial, int COOFinal, const std::string& PathArquivo);
  void PafMF_MFD_Cotepe1704(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo);
  // The driver's files of the days in DirArquivos; not signed here.
  void PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos);
  // The binary files; with Assinar the EAD line goes into a file beside them
  // named with the extension ".TXT", the binary left as the printer gave it.
  void PafMF_ArqMF_Binario(const std::string& APathArquivo, bool Assinar = true);
  // Both dates zero, or either: the whole MFD.
  void PafMF_ArqMFD_Binario(const std::string& APathArquivo, TDateTime DataInicial, TDateTime DataFinal,
                            bool Assinar = true);
  void PafMF_RelMeiosPagamento(TVURuECFFormasPagamento& AFormasPagamento, const std::string& ATituloRelatorio,
                               int AIndiceRelatorio = 0);
  void PafMF_RelDAVEmitidos(TVURuECFDAVs& DAVsEmitidos, const std::string& TituloRelatorio,
                            int IndiceRelatorio = 0);
  // Without data, the attached auxiliary file's.
  void PafMF_RelIdentificacaoPafECF(TVURuECFIdentificacaoPAF* IdentificacaoPaf, int IndiceRelatorio = 0);
  void PafMF_RelParametrosConfiguracao(const std::string& APerfilRequisitos, int AIndiceRelatorio = 0);
  void PafMF_RelParametrosConfiguracao(TVURuECFInfoPaf* AInfoPafECF, int AIndiceRelatorio = 0);

  // ---- The DAV, printed as a management report (VURuECFDAV.cpp) ----
  void DAV_Abrir(TDateTime AEmissao, const std::string& ADescrDocumento, const std::string& ANumero,
                 const std::string& ASituacao, const std::string& AVendedor, const std::string& AObservacao,
                 const std::string& ACNPJCPF, const std::string& ANomeCliente, const std::string& AEndereco,
                 const std::string& ANumFabricacao = "", const std::string& AMarca = "",
                 const std::string& AModelo = "", const std::string& AAno = "", const std::string& APlaca = "",
                 const std::string& ARenavam = "", int AIndice = 0);
  void DAV_RegistrarItem(const std::string& ACodigo, const std::string& ADescricao, const std::string& AUnid,
                         double AQuantidade, double AVlrUnitario, double AVlrDesconto = 0, double AVlrAcrescimo = 0,
                         bool ACancelado = false);
  void DAV_Fechar(const std::string& AObservacao = "", double AVlrDesconto = 0, double AVlrAcrescimo = 0);

  // ---- Fiscal-memory and MFD readings, cheque, switches (VURuECFLeituras.cpp) ----
  // Raises unless the printer keeps a detail memory.
  void TestaSeE_MFD();
  void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada = false);
  void LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada = false);
  // Lines in the program's text; a file is replaced, or left alone when the
  // reading fails.
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                  bool Simplificada = false);
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                  bool Simplificada = false);
  void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, const std::string& NomeArquivo,
                                  bool Simplificada = false);
  void LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, const std::string& NomeArquivo,
                                  bool Simplificada = false);
  void LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                        TVURuECFTipoDocumentoSet Documentos = {docTodos});
  void LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas,
                        TVURuECFTipoDocumentoSet Documentos = {docTodos});
  void LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, const std::string& NomeArquivo,
                        TVURuECFTipoDocumentoSet Documentos = {docTodos});
  void LeituraMFDSerial(int COOInicial, int COOFinal, const std::string& NomeArquivo,
                        TVURuECFTipoDocumentoSet Documentos = {docTodos});
  // The maker's library writes these files itself.
  void EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos = {docTodos});
  void EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos = {docTodos});
  void ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos = {docTodos}, TVURuECFFinalizaArqMFD Finalidade = finMFD);
  void ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                      TVURuECFTipoDocumentoSet Documentos = {docTodos}, TVURuECFFinalizaArqMFD Finalidade = finMFD,
                      TVURuECFTipoContador TipoContador = tpcCOO);
  void ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo);
  void ArquivoMFD_Binario_DLL(const AnsiString& NomeArquivo);
  void ArquivoMFD_Binario_DLL(const AnsiString& NomeArquivo, TDateTime DataInicial, TDateTime DataFinal);
  void ArquivoMFD_Binario_DLL(const AnsiString& NomeArquivo, int COOInicial, int COOFinal);
  void ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                     const std::string& Cidade, TDateTime Data, const std::string& Observacao = "");
  AnsiString LeituraCMC7();
  void MudaHorarioVerao();
  void MudaHorarioVerao(bool EHorarioVerao);
  void MudaArredondamento(bool Arredondar);
  void ImpactoAgulhas(int NivelForca = 2);
  // Back to a free printer, with the pending Z reduction when ReducaoZ.
  void CorrigeEstadoErro(bool ReducaoZ = true);
  // A raw command through the driver's guarded send; the reply.
  AnsiString EnviaComando(const AnsiString& cmd);
  AnsiString EnviaComando(const AnsiString& cmd, int lTimeOut);
  TVURuDevice* Device() const { return fsDevice.get(); }
  TVURuTagProcessor& TagProcessor() { return *fsTagProcessor; }
  TVURuECFConfigBarras& ConfigBarras() { return *fsConfigBarras; }

  // ---- Settings ----
  const std::string& GetPorta() const { return fsDevice->GetPorta(); }
  void SetPorta(const std::string& Value) { fsDevice->SetPorta(Value); }
  int GetTimeOut() const { return fsDevice->GetTimeOut(); }
  void SetTimeOut(int Value) { fsDevice->SetTimeOut(Value); }
  bool GetReTentar() const { return fsECF->Retentar; }
  void SetReTentar(bool Value) { fsECF->Retentar = Value; }
  bool GetControlePorta() const { return fsECF->ControlePorta; }
  void SetControlePorta(bool Value) { fsECF->ControlePorta = Value; }
  int GetIntervaloAposComando() const { return fsECF->IntervaloAposComando; }
  void SetIntervaloAposComando(int Value) { fsECF->IntervaloAposComando = Value; }
  bool GetDescricaoGrande() const { return fsECF->DescricaoGrande; }
  void SetDescricaoGrande(bool Value) { fsECF->DescricaoGrande = Value; }
  bool GetIgnorarTagsFormatacao() const { return fsECF->IgnorarTagsFormatacao; }
  void SetIgnorarTagsFormatacao(bool Value) { fsECF->IgnorarTagsFormatacao = Value; }
  const std::string& GetOperador() const { return fsECF->Operador; }
  void SetOperador(const std::string& Value);
  const std::string& GetMsgAguarde() const { return fsECF->MsgAguarde; }
  void SetMsgAguarde(const std::string& Value) { fsECF->MsgAguarde = Value; }
  const std::string& GetMsgTrabalhando() const { return fsECF->MsgTrabalhando; }
  void SetMsgTrabalhando(const std::string& Value) { fsECF->MsgTrabalhando = Value; }
  bool GetExibeMensagem() const { return fsECF->ExibeMensagem; }
  void SetExibeMensagem(bool Value) { fsECF->ExibeMensagem = Value; }
  int GetTempoInicioMsg() const { return fsECF->TempoInicioMsg; }
  // Never later than the time-out: the form would never show.
  void SetTempoInicioMsg(int Value);
  bool GetArredondaPorQtd() const { return fsECF->ArredondaPorQtd; }
  void SetArredondaPorQtd(bool Value) { fsECF->ArredondaPorQtd = Value; }
  bool GetArredondaItemMFD() const { return fsECF->ArredondaItemMFD; }
  void SetArredondaItemMFD(bool Value) { fsECF->ArredondaItemMFD = Value; }
  bool GetBloqueiaMouseTeclado() const { return fsECF->BloqueiaMouseTeclado; }
  void SetBloqueiaMouseTeclado(bool Value) { fsECF->BloqueiaMouseTeclado = Value; }
  int GetMsgPoucoPapel() const { return fsECF->MsgPoucoPapel; }
  void SetMsgPoucoPapel(int Value) { fsECF->MsgPoucoPapel = Value; }
  const std::string& GetMsgRelatorio() const { return fsECF->MsgRelatorio; }
  void SetMsgRelatorio(const std::string& Value) { fsECF->MsgRelatorio = Value; }
  int GetPausaRelatorio() const { return fsECF->PausaRelatorio; }
  void SetPausaRelatorio(int Value) { fsECF->PausaRelatorio = Value; }
  const std::string& GetMsgPausaRelatorio() const { return fsECF->MsgPausaRelatorio; }
  void SetMsgPausaRelatorio(const std::string& Value) { fsECF->MsgPausaRelatorio = Value; }
  int GetLinhasEntreCupons() const { return fsECF->LinhasEntreCupons; }
  void SetLinhasEntreCupons(int Value) { fsECF->LinhasEntreCupons = Value; }
  int GetMaxLinhasBuffer() const { return fsECF->MaxLinhasBuffer; }
  void SetMaxLinhasBuffer(int Value) { fsECF->MaxLinhasBuffer = Value; }
  std::uint16_t GetPaginaDeCodigo() const { return fsECF->PaginaDeCodigo; }
  void SetPaginaDeCodigo(std::uint16_t Value) { fsECF->PaginaDeCodigo = Value; }
  int GetDecimaisPreco() const { return fsECF->DecimaisPreco(); }
  void SetDecimaisPreco(int Value);  // 0 to 3
  int GetDecimaisQtd() const { return fsECF->DecimaisQtd(); }
  void SetDecimaisQtd(int Value);  // 0 to 4
  const std::string& GetArqLOG() const { return fsECF->ArqLOG; }
  void SetArqLOG(const std::string& Value) { fsECF->ArqLOG = Value; }
  void SetOnGravarLog(TVURuGravarLog Value) { fsECF->OnGravarLog = std::move(Value); }
  void SetOnMsgAguarde(TVURuECFMsgAguarde Value) { fsECF->OnMsgAguarde = std::move(Value); }
  void SetOnMsgPoucoPapel(TVURuECFNotifyEvent Value) { fsECF->OnMsgPoucoPapel = std::move(Value); }
  void SetOnMsgRetentar(TVURuECFMsgRetentar Value) { fsECF->OnMsgRetentar = std::move(Value); }
  void SetOnAguardandoRespostaChange(TVURuECFNotifyEvent Value) {
    fsECF->OnAguardandoRespostaChange = std::move(Value);
  }
  void SetOnErrorSemPapel(TVURuECFNotifyEvent Value) { fsECF->OnErrorSemPapel = std::move(Value); }
  void SetOnChequeEstado(TVURuECFOnChequeEstado Value) { fsECF->OnChequeEstado = std::move(Value); }
  TVURuECFRodape& InfoRodapeCupom() { return fsECF->InfoRodapeCupom(); }

  bool GavetaSinalInvertido = false;
  bool VerificarApenasNumeroSerieNoAAC = false;
  bool QuebraLinhaRodape = false;

  // ---- Plain driver state ----
  bool GetIgnorarErroSemPapel() const { return fsECF->IgnorarErroSemPapel; }
  void SetIgnorarErroSemPapel(bool Value) { fsECF->IgnorarErroSemPapel = Value; }
  bool GetAguardaImpressao() const { return fsECF->AguardaImpressao; }
  void SetAguardaImpressao(bool Value) { fsECF->AguardaImpressao = Value; }
  const AnsiString& GetComandoLOG() const { return fsECF->ComandoLOG; }
  // A new label starts a new exchange: the last command and reply are dropped.
  void SetComandoLOG(const AnsiString& Value);
  const AnsiString& ComandoEnviado() const { return fsECF->ComandoEnviado(); }
  const AnsiString& RespostaComando() const { return fsECF->RespostaComando(); }
  TVURuInformacoes& RespostasComando() { return fsECF->RespostasComando(); }
  int Colunas() const { return fsECF->Colunas(); }
  bool AguardandoResposta() const { return fsECF->GetAguardandoResposta(); }
  int NumMaxLinhasRodape() const { return fsECF->NumMaxLinhasRodape(); }
  const std::string& RFDID() const { return fsECF->RFDID(); }
  bool MFD() const { return fsECF->MFD(); }
  bool Termica() const { return fsECF->Termica(); }
  bool IdentificaConsumidorRodape() const { return fsECF->IdentificaConsumidorRodape(); }
  TVURuECFConsumidor& Consumidor() { return fsECF->Consumidor(); }
  bool IdentificarOperadorPendente() const { return fsIdentificarOperador; }

  // ---- Printer queries (VURuECFConsultas.cpp) ----
  std::string GetModeloStr();
  TDateTime GetDataHora();
  std::string GetNumCupom();
  std::string GetNumCOO() { return GetNumCupom(); }
  std::string GetNumECF();
  std::string GetNumLoja();
  std::string GetNumSerie();
  std::string GetNumSerieMFD();
  std::string GetNumVersao();
  std::string GetNumReducoesZRestantes();
  std::string GetNumCRO();
  std::string GetNumCCF();
  std::string GetNumGNF();
  std::string GetNumGNFC();
  std::string GetNumGRG();
  std::string GetNumCDC();
  std::string GetNumCFC();
  // The printer's record of cancelled coupons (the driver's LeCancelados).
  TVURuECFCancelados LeCancelados();
  std::string GetNumCFD();
  std::string GetNumNCN();
  std::string GetNumCCDC();
  std::string GetNumCRZ();
  std::string GetNumCOOInicial();
  TDateTime GetDataMovimento();
  TDateTime GetDataHoraUltimaReducaoZ();
  TDateTime GetDataHoraSB();
  std::string GetCNPJ();
  std::string GetIE();
  std::string GetIM();
  std::string GetCliche();
  std::string GetUsuarioAtual();
  std::string GetSubModeloECF();
  std::string GetPAF();
  std::string GetMFAdicional();
  double GetGrandeTotal();
  double GetVendaBruta();
  double GetTotalCancelamentos();
  double GetTotalCancelamentosEmAberto();
  double GetTotalDescontos();
  double GetTotalAcrescimos();
  double GetTotalTroco();
  double GetTotalSubstituicaoTributaria();
  double GetTotalNaoTributado();
  double GetTotalIsencao();
  double GetTotalNaoFiscal();
  double GetTotalCancelamentosISSQN();
  double GetTotalDescontosISSQN();
  double GetTotalAcrescimosISSQN();
  double GetTotalSubstituicaoTributariaISSQN();
  double GetTotalNaoTributadoISSQN();
  double GetTotalIsencaoISSQN();
  double GetTotalCancelamentosOPNF();
  double GetTotalDescontosOPNF();
  double GetTotalAcrescimosOPNF();
  double GetSubtotal();
  double GetTotalPago();
  int GetNumUltItem();
  bool GetPoucoPapel();
  bool GetHorarioVerao();
  bool GetArredonda();
  bool GetParamDescontoISSQN();
  TVURuECFTipoDocumento GetTipoUltimoDocumento();
  bool GetGavetaAberta();
  bool GetChequePronto();
  std::string GetDadosReducaoZ();
  std::string GetDadosUltimaReducaoZ();
  TVURuECFDadosRZ& DadosReducaoZClass();
  TVURuECFTotalizadoresNaoTributados& TotalizadoresNaoTributados();

  // ---- The printer's tables (VURuECFTabelas.cpp) ----
  TVURuECFAliquotas& Aliquotas();
  TVURuECFFormasPagamento& FormasPagamento();
  TVURuECFRelatoriosGerenciais& RelatoriosGerenciais();
  TVURuECFComprovantesNaoFiscais& ComprovantesNaoFiscais();
  TVURuECFUnidadesMedida& UnidadesMedida();

  void CarregaAliquotas();
  void LerTotaisAliquota();
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS);
  TVURuECFAliquota* AchaICMSAliquota(double Aliquota, char Tipo = ' ');
  TVURuECFAliquota* AchaICMSIndice(const std::string& Indice);
  void ProgramaAliquota(double Aliquota, char Tipo = 'T', const std::string& Posicao = "");
  void CarregaTotalizadoresNaoTributados();
  void LerTotaisTotalizadoresNaoTributados();
  TVURuECFTotalizadorNaoTributado* AchaTotalizadorNaoTributadoIndice(const std::string& Indice);
  double SomaTotalizadorNaoTributadoIndice(const std::string& Indice);
  void CarregaFormasPagamento();
  void LerTotaisFormaPagamento();
  TVURuECFFormaPagamento* AchaFPGDescricao(const std::string& Descricao, bool BuscaExata = false,
                                           bool IgnorarCase = true, bool IgnorarAcentos = false);
  TVURuECFFormaPagamento* AchaFPGIndice(const std::string& Indice);
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado = true,
                              const std::string& Posicao = "");
  void CarregaRelatoriosGerenciais();
  void LerTotaisRelatoriosGerenciais();
  TVURuECFRelatorioGerencial* AchaRGDescricao(const std::string& Descricao, bool BuscaExata = false,
                                              bool IgnorarCase = true);
  TVURuECFRelatorioGerencial* AchaRGIndice(const std::string& Indice);
  void ProgramaRelatoriosGerenciais(std::string& Descricao, const std::string& Posicao = "");
  void CarregaComprovantesNaoFiscais();
  void LerTotaisComprovanteNaoFiscal();
  TVURuECFComprovanteNaoFiscal* AchaCNFDescricao(const std::string& Descricao, bool BuscaExata = false,
                                                 bool IgnorarCase = true);
  TVURuECFComprovanteNaoFiscal* AchaCNFIndice(const std::string& Indice);
  TVURuECFComprovanteNaoFiscal* AchaCNFFormaPagamento(const std::string& CodFPG);
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo = "",
                                    const std::string& Posicao = "");
  void CarregaUnidadesMedida();
  TVURuECFUnidadeMedida* AchaUMDDescricao(const std::string& Descricao);
  TVURuECFUnidadeMedida* AchaUMDIndice(const std::string& Indice);
  void ProgramaUnidadeMedida(std::string& Descricao);

  // ---- The fiscal coupon (VURuECFCupom.cpp) ----
  bool TestaPodeAbrirCupom();
  void AbreCupom(const std::string& CPF_CNPJ = "", const std::string& Nome = "", const std::string& Endereco = "",
                 bool ModoPreVenda = false);
  void AbreBilhetePassagem(const std::string& Origem, const std::string& Destino, const std::string& Linha,
                           const std::string& Agencia, TDateTime DataHora, const std::string& Poltrona,
                           const std::string& Plataforma, TVURuECFTipoBilhete Tipo, const std::string& UFDestino,
                           const std::string& PassageiroRG, const std::string& PassageiroNome,
                           const std::string& PassageiroEnd);
  void IdentificaConsumidor(const std::string& CPF_CNPJ, const std::string& Nome = "",
                            const std::string& Endereco = "");
  void LegendaInmetroProximoItem();
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaICMS, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo = 0, const std::string& Unidade = "",
                 const std::string& TipoDescontoAcrescimo = "%", const std::string& DescontoAcrescimo = "D",
                 int CodDepartamento = -1);
  // The item's fiscal details beyond VendeItem's go to the driver unchanged.
  void VendeItemEx(TVURuECFItemEx Item);
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo = 0, const std::string& DescontoAcrescimo = "D",
                                     const std::string& TipoDescontoAcrescimo = "%", int NumItem = 0);
  void CancelaItemVendido(int NumItem);
  void CancelaItemVendidoParcial(int NumItem, double Quantidade);
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto);
  // DescontoAcrescimo below 0 is a discount; "|" in MensagemRodape breaks the line.
  void SubtotalizaCupom(double DescontoAcrescimo = 0, const AnsiString& MensagemRodape = "");
  void CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto);
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao = "",
                       bool ImprimeVinculado = false, int CodMeioPagamento = 0);
  void EstornaPagamento(const std::string& CodFormaPagtoEstornar, const std::string& CodFormaPagtoEfetivar,
                        double Valor, const AnsiString& Observacao = "");
  void FechaCupom(const AnsiString& Observacao = "", int IndiceBMP = 0);
  void CancelaCupom(int NumCOOCancelar = 0);
  void CancelaImpressaoCheque();

  // ---- The coupon footer (VURuECFRodapePaf.cpp) ----
  // The PAF, state-programme and tax lines FechaCupom prints first; empties
  // the fuel dispensings, which are printed on one coupon only.
  std::string GetRodapePaf();
  // Rio de Janeiro's consumer programme: the SMS number and the telephones of
  // the consumer-protection office and of the assembly's free line, as each
  // deployment is told them.
  std::string CupomManiaSMS;
  std::string CupomManiaTelefoneProcon;
  std::string CupomManiaTelefoneAlerj;

  // ---- Non-fiscal receipts and cash movements (VURuECFNaoFiscal.cpp) ----
  // The whole receipt in one call, as the driver composes it or prints it.
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs = "", int IndiceBMP = 0);
  void AbreNaoFiscal(const std::string& CPF_CNPJ = "", const std::string& Nome = "", const std::string& Endereco = "");
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs = "");
  void CancelaItemNaoFiscal(int AItem);
  // "|" in MensagemRodape breaks the line; the message closes the receipt when
  // FechaNaoFiscal is given no observation.
  void SubtotalizaNaoFiscal(double DescontoAcrescimo = 0, const AnsiString& MensagemRodape = "");
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao = "",
                                bool ImprimeVinculado = false);
  void FechaNaoFiscal(const AnsiString& Observacao = "", int IndiceBMP = 0);
  void CancelaNaoFiscal();
  // Empty descriptions mean the receipt "SANGRIA" (or "SUPRIMENTO") paid in "DINHEIRO".
  void Sangria(double Valor, const AnsiString& Obs = "", const std::string& DescricaoCNF = "",
               const std::string& DescricaoFPG = "", int IndiceBMP = 0);
  void Suprimento(double Valor, const AnsiString& Obs = "", const std::string& DescricaoCNF = "",
                  const std::string& DescricaoFPG = "", int IndiceBMP = 0);
  // The card vouchers reversed: every one of the last coupon, or the last.
  int EstornaCCD(bool Todos = true);
  void AbreGaveta();

  // ---- Readings and reports (VURuECFRelatorios.cpp) ----
  void LeituraX();
  // The X reading as text, in the program's characters; the file is replaced.
  void LeituraXSerial(TStringList& Linhas);
  void LeituraXSerial(const std::string& NomeArquivo);
  void ReducaoZ(TDateTime DataHora = 0);
  // A whole report in Vias copies, with a pause between them.
  void RelatorioGerencial(TStringList& Relatorio, int Vias = 1, int Indice = 0);
  void AbreRelatorioGerencial(int Indice = 0);
  // With MaxLinhasBuffer above 0 the text goes in blocks of that many lines,
  // and a report the printer closed meanwhile is opened again.
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP = 0);
  void CupomVinculado(const std::string& COO, const std::string& CodFormaPagto, double Valor, TStringList& Relatorio,
                      int Vias = 1);
  void CupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                      const std::string& CodComprovanteNaoFiscal, double Valor, TStringList& Relatorio, int Vias = 1);
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto, double Valor);
  // The form the driver's whole voucher uses: no events, no grand-total check.
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor);
  void LinhaCupomVinculado(const AnsiString& Linha);
  void SegundaViaVinculado();
  void ReimpressaoVinculado();
  void FechaRelatorio();
  // 0 feeds LinhasEntreCupons lines.
  void PulaLinhas(int NumLinhas = 0);
  void CortaPapel(bool CorteParcial = false);
  void PreparaTEF();
  // The tag processor's translations: the driver's, or the component's own
  // rules, line feeds and alignment when the driver gives nothing back.
  void TraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida);
  void TraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco, AnsiString& BlocoTraduzido);

  // Formatting tags become printer commands; with CodificarPaginaDeCodigo the
  // text is first brought to the printer's code page (the tags are ASCII, so
  // the conversion never touches them).
  AnsiString DecodificarTagsFormatacao(const AnsiString& AString, bool CodificarPaginaDeCodigo = true);

  // Text to the printer's code page and back (the driver's conversion).
  AnsiString CodificarPaginaDeCodigoECF(const std::string& ATexto) {
    return fsECF->CodificarPaginaDeCodigoECF(ATexto);
  }
  std::string DecodificarPaginaDeCodigoECF(const AnsiString& ATexto) {
    return fsECF->DecodificarPaginaDeCodigoECF(ATexto);
  }

  // ---- Events ----
  TVURuECFOnChangeEstado OnChangeEstado;
  TVURuECFOnBobinaAdicionaLinhas OnBobinaAdicionaLinhas;
  TVURuECFEventosGrupo<TVURuECFOnAbreCupom> EventosAbreCupom;
  TVURuECFOnAbreBilhetePassagem OnAntesAbreBilhetePassagem;
  TVURuECFEventosGrupo<TVURuECFOnVendeItem> EventosVendeItem;
  TVURuECFEventosGrupo<TVURuECFOnSubtotalizaCupom> EventosSubtotalizaCupom;
  TVURuECFEventosGrupo<TVURuECFOnEfetuaPagamento> EventosEfetuaPagamento;
  TVURuECFEventosGrupo<TVURuECFOnFechaCupom> EventosFechaCupom;
  TVURuECFEventosGrupo<TVURuECFNotificacao> EventosCancelaCupom;
  TVURuECFEventosGrupo<TVURuECFOnCancelaItemVendido> EventosCancelaItemVendido;
  TVURuECFEventosGrupo<TVURuECFOnAbreNaoFiscal> EventosAbreNaoFiscal;
  TVURuECFEventosGrupo<TVURuECFOnSubtotalizaNaoFiscal> EventosSubtotalizaNaoFiscal;
  TVURuECFEventosGrupo<TVURuECFOnEfetuaPagamentoNaoFiscal> EventosEfetuaPagamentoNaoFiscal;
  TVURuECFEventosGrupo<TVURuECFOnFechaNaoFiscal> EventosFechaNaoFiscal;
  TVURuECFEventosGrupo<TVURuECFNotificacao> EventosCancelaNaoFiscal;
  TVURuECFEventosGrupo<TVURuECFOnCancelaItemNaoFiscal> EventosCancelaItemNaoFiscal;
  TVURuECFEventosGrupo<TVURuECFOnSangria> EventosSangria;
  TVURuECFEventosGrupo<TVURuECFOnSuprimento> EventosSuprimento;
  TVURuECFEventosGrupo<TVURuECFNotificacao> EventosLeituraX;
  TVURuECFEventosGrupo<TVURuECFNotificacao> EventosReducaoZ;
  TVURuECFEventosGrupo<TVURuECFNotificacao> EventosAbreCupomVinculado;
  TVURuECFEventosGrupo<TVURuECFNotificacao> EventosFechaRelatorio;
  TVURuECFEventosGrupo<TVURuECFOnRelatorioGerencial, TVURuECFOnErrorAbreRelatorioGerencial>
      EventosAbreRelatorioGerencial;

  // The please-wait form's colour (the desktop's highlight until set) and
  // font (copied in); the driver hands both to each form it creates.
  const TVURuECFCor& GetFormMsgColor() const { return fsFormMsgColor; }
  void SetFormMsgColor(const TVURuECFCor& Value) { fsFormMsgColor = Value; }
  const TVURuECFFonte& GetFormMsgFonte() const { return fsFormMsgFont; }
  void SetFormMsgFonte(const TVURuECFFonte& Value) { fsFormMsgFont = Value; }

  // ---- The receipt mirror (VURuECFMemo.cpp) ----
  // Written to, and the printer asked for it, only while a sink or the event
  // listens.
  bool MemoEmUso() const { return fsMemoBobina != nullptr || static_cast<bool>(OnBobinaAdicionaLinhas); }
  // Not owned; the component lets go of it when it is destroyed.
  TVURuECFMemoBobina* GetMemoBobina() const { return fsMemoBobina; }
  void SetMemoBobina(TVURuECFMemoBobina* Value);
  // The layout in INI form; read at activation and at every new document.
  const TStringList& GetMemoParams() const { return fsMemoParams; }
  void SetMemoParams(const TStringList& Value) { fsMemoParams = Value; }
  void MemoLeParams();
  // The layout as last read.
  int GetMemoColunas() const { return fsMemoColunas; }
  bool GetMemoHTML() const { return fsMemoHTML; }
  const std::string& GetMemoCabecalho() const { return fsMemoCabecalho; }
  const std::string& GetMemoRodape() const { return fsMemoRodape; }
  const std::string& GetMemoCabItens() const { return fsMemoCabItens; }
  const std::string& GetMemoMascItens() const { return fsMemoMascItens; }
  const std::string& GetMemoOperacao() const { return fsMemoOperacao; }
  // Items written in the current document; after a subtotal, its payments.
  int MemoItens = 0;

 protected:
  // A subclass (the program's own, or a printer of its own) may put a driver
  // in place of the factory's; the device goes after the driver it lends.
  std::unique_ptr<TVURuDevice> fsDevice;
  std::unique_ptr<TVURuECFClass, TVURuECFPosseDriver> fsECF;
  TVURuECFModelo fsModelo = ecfNenhum;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The driver a model change takes (ordinals 1 to 16 and none; the emulated
  // printer lends its own): the factory's, unless a subclass has its own.
  virtual std::unique_ptr<TVURuECFClass> CriarDriver(TVURuECFModelo Modelo) { return CriarDriverECF(Modelo, this); }

  // ---- What the coupon operations hand to the PAF-ECF files and the mirror
  // (VURuECFGanchos.cpp). Each runs only where its operation calls for it;
  // with no auxiliary file, RFD writer or mirror attached they do nothing.
  virtual void VerificaReCarregarAAC();
  // Before a document opens: the printer's serial (and grand total) as the
  // auxiliary file lists them, or the AAC exception before anything else.
  virtual void DoVerificaValorGT();
  // After the grand total changed: stored in the auxiliary file.
  virtual void DoAtualizarValorGT();
  // An RFD writer is attached and writing.
  virtual bool RFDEmUso();
  virtual void RFDVerificaParametros();
  virtual void RFDAbreCupom();
  // AliquotaRFD as "01T1800" (sequence, type, rate in hundredths) or F1, I1, N1;
  // Desconto signed, negative for a discount.
  virtual void RFDVendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                            const std::string& Unidade, double Desconto, const std::string& AliquotaRFD);
  virtual void RFDCancelaItemVendido(int NumItem);
  virtual void RFDSubTotalizaCupom(double DescontoAcrescimo);
  virtual void RFDEfetuaPagamento(const std::string& DescricaoFormaPagto, double Valor);
  virtual void RFDFechaCupom();
  virtual void RFDCancelaCupom(int COO);
  // Activation and deactivation of the attached writer with the printer's.
  virtual void RFDAtivar();
  virtual void RFDDesativar();
  virtual void MemoAbreCupom(const std::string& CPF_CNPJ);
  virtual void MemoAbreBilhetePassagem();
  virtual void MemoVendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaICMS,
                             double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                             const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                             const std::string& DescontoAcrescimo);
  virtual void MemoDescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                 const std::string& TipoDescontoAcrescimo, int NumItem);
  virtual void MemoCancelaItemVendido(int NumItem);
  virtual void MemoCancelaItemVendidoParcial(int NumItem);
  virtual void MemoLinhasSubtotal(double DescontoAcrescimo);
  virtual void MemoLinhasPagamento(const std::string& Descricao, const std::string& Observacao, double Valor);
  virtual void MemoEscreve(const std::string& Linhas);
  // The observation as the printer received it.
  virtual void MemoFechaCupom(const std::string& Observacao);
  // What was read before the cancellation: the state, the subtotal and the COO
  // in six digits.
  virtual void MemoCancelaCupom(TVURuECFEstado EstadoAnterior, double SubtotalAnterior, const std::string& COO);

  // The non-fiscal receipts' and the reports' share (VURuECFGanchos.cpp). Tipo
  // is the RFD document kind: "CN", "NC", "LX", "RG", "CC".
  virtual void RFDDocumento(const std::string& Tipo);
  // The Z data as read before the reduction.
  virtual void RFDReducaoZ(const std::string& DadosReducaoZ);
  virtual void MemoAbreNaoFiscal(const std::string& CPF_CNPJ);
  virtual void MemoRegistraItemNaoFiscal(const std::string& DescricaoCNF, double Valor, const std::string& Obs);
  virtual void MemoCancelaItemNaoFiscal(int NumItem);
  // The observation already cut to the mirror's columns.
  virtual void MemoFechaNaoFiscal(const std::string& Observacao);
  virtual void MemoCancelaNaoFiscal(TVURuECFEstado EstadoAnterior, double SubtotalAnterior, const std::string& COO);
  // One call per voucher reversed, with its COO.
  virtual void MemoEstornaCCD(int COO);
  virtual void MemoLeituraX();
  virtual void MemoReducaoZ();
  virtual void MemoAbreRelatorioGerencial();
  // The line as the caller gave it, before tag translation.
  virtual void MemoLinhaRelatorioGerencial(const std::string& Linha);
  virtual void MemoAbreCupomVinculado();
  virtual void MemoLinhaCupomVinculado(const std::string& Linha);
  virtual void MemoFechaRelatorio();
  virtual void MemoPulaLinhas(int NumLinhas);

  // The mirror's own steps: a new document (layout read again, header,
  // counters zeroed), a title line, and the value tags filled from the printer.
  virtual void MemoIniciaDocumento();
  virtual void MemoLinhaTitulo(const std::string& Texto);
  virtual std::string MemoTrocaCodigos(const std::string& Linhas);
  // Runs a mirror step after the printer did its part: a failure of the
  // mirror (a reading, the sink, the handler) goes to the driver's log and
  // never fails the operation, which the printer already performed.
  // Returns whether the step ran to its end.
  bool MemoSeguro(const std::function<void()>& Passo);

  int fsMemoColunas = 48;
  bool fsMemoHTML = true;
  int fsMemoHTMLTitleSise = 2;
  std::string fsMemoHTMLFont;
  std::string fsMemoCabecalho, fsMemoRodape, fsMemoCabItens;
  std::string fsMemoMascItens;
  std::string fsMemoOperacao;
  TStringList fsMemoParams;

 private:
  TVURuECFCor fsFormMsgColor;
  TVURuECFFonte fsFormMsgFont;
  TVURuECFVirtualLigacao* fsECFVirtual = nullptr;
  TVURuRFDLigacao* fsRFD = nullptr;
  // Kept apart: the removal notice may come when only the component part of
  // the writer is left.
  TComponent* fsRFDComponente = nullptr;
  TVURuAAC* fsAAC = nullptr;
  TVURuEAD* fsEAD = nullptr;
  std::unique_ptr<TVURuEAD> fsEADInterno;
  // The discovery's steps, inside the please-wait form.
  void VarrePortas();
  bool ExperimentaPorta();
  // A reading into a file: the list overload, then the list saved.
  template <class F>
  void LeituraParaArquivo(const std::string& NomeArquivo, F&& Leitura);
  void ImprimeLinhasDAV(const std::vector<std::string>& Linhas);
  TVURuECFMemoBobina* fsMemoBobina = nullptr;
  // The mirror's layout as a new component has it: the default parameters read.
  void MemoPadrao();
  // The value tag's text; an unknown name is itself in lower case.
  std::string MemoValorCodigo(const std::string& Nome);
  // The label of a query: always, or only when no operation has set one.
  void Rotulo(const std::string& Texto) { SetComandoLOG(Texto); }
  void RotuloSeVazio(const std::string& Texto) {
    if (fsECF->ComandoLOG.empty()) SetComandoLOG(Texto);
  }
  template <class L>
  void DecodificaDescricoes(L* Lista);
  // VendeItem and VendeItemEx share their checks and their after-steps.
  std::string PreparaVendeItem(const std::string& Codigo, const std::string& Descricao, std::string& AliquotaICMS,
                               double& Qtd, double& ValorUnitario, double ValorDescontoAcrescimo,
                               std::string& Unidade, std::string& TipoDescontoAcrescimo,
                               std::string& DescontoAcrescimo, int CodDepartamento);
  void FinalizaVendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaICMS,
                         double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                         const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo);
  void LimpaCupom();
  std::string RodapeAbastecimentos();
  std::string RodapeRestaurante();
  std::string RodapeProgramasEstaduais();
  std::string RodapeImposto();
  void MovimentoCaixa(bool EhSangria, double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                      const std::string& DescricaoFPG, int IndiceBMP);
  void EnviaBlocoRelatorio(const AnsiString& Bloco, int IndiceBMP);

  std::unique_ptr<TVURuECFConfigBarras> fsConfigBarras;
  std::unique_ptr<TVURuTagProcessor> fsTagProcessor;
  bool fsAtivo = false;
  bool fsProcurandoECF = false;
  bool fsProcurandoPorta = false;
  std::string fsMensagemRodape;
  bool fsRegistrouRFDCNF = false;
  double fsSubTotalPagto = 0;
  double fsTotalPago = 0;
  int fsIndiceGerencial = 0;
  bool fsIdentificarOperador = true;
  std::string fsNumSerieCache;
  int FDAVItemCount = 0;
  double FDAVTotal = 0;
  TVURuECFEstado fpUltimoEstadoObtido = estNaoInicializada;
};

// The component that owns a driver; nullptr for none or a driver of another owner.
TVURuECF* ComponenteECFDoDriver(const TVURuECFClass* Driver);

// A counter as one base-36 digit: 0-9, then A for 10 on, Z for 35 and above.
char DigitoBase36(int n);
// The PAF-ECF file name of a day: maker code padded with '1' to 3, the last 5
// characters of the serial padded with '0', ".", and day, month and two-digit
// year as base-36 digits.
std::string NomeArqCAT52(const std::string& RFDID, const std::string& NumSerie, TDateTime DtMov);
