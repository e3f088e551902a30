#pragma once
// The TEF component: the host's one entry point for card and cheque payments.
// It owns one back end per payment manager, forwards each transaction to the
// current one (GPAtual) and keeps the approved responses of the coupon until
// they are printed and confirmed. It never drives a fiscal printer itself: every
// printer action and question goes to the host through the events below, which
// answer with a return code (positive done, 0 failed, -1 not handled).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VURuBase.h"
#include "VURuTEFComum.h"
#include "VURuTEFDClass.h"

enum TVURuTEFDOperacaoECF {
  opeAbreGerencial, opeFechaGerencial, opePulaLinhas, opeSubTotalizaCupom, opeFechaCupom, opeFechaVinculado,
  opeCancelaCupom, opeImprimePagamentos
};
enum TVURuTEFDOperacaoMensagem {
  opmOK, opmYesNo, opmExibirMsgOperador, opmRemoverMsgOperador, opmExibirMsgCliente, opmRemoverMsgCliente,
  opmDestaqueVia
};
enum TVURuTEFDInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum TVURuTEFDTipoRelatorio { trGerencial, trVinculado };
enum class TVURuTEFDDestinoPendente { Confirmar, Desfazer, Manter };

std::string NomeOperacaoECF(TVURuTEFDOperacaoECF Operacao);
std::string NomeOperacaoMensagem(TVURuTEFDOperacaoMensagem Operacao);
std::string NomeInfoECF(TVURuTEFDInfoECF Operacao);
std::string NomeTipoRelatorio(TVURuTEFDTipoRelatorio Tipo);

// The dialog result a host gives to a question; 6 is Yes.
using TModalResult = int;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

struct TVURuTEFDGrupoRespostaPendente {
  std::string IndiceFPG_ECF;
  int OrdemPagamento = 0;
  double Total = 0;
};
using TVURuTEFDArrayGrupoRespostasPendentes = std::vector<TVURuTEFDGrupoRespostaPendente>;

// The automation's identification that some back ends send (each setter trims).
class TVURuTEFDIdentificacao {
 public:
  const std::string& NomeAplicacao() const { return fNomeAplicacao; }
  void SetNomeAplicacao(const std::string& V);
  const std::string& VersaoAplicacao() const { return fVersaoAplicacao; }
  void SetVersaoAplicacao(const std::string& V);
  const std::string& SoftwareHouse() const { return fSoftwareHouse; }
  void SetSoftwareHouse(const std::string& V);
  const std::string& RazaoSocial() const { return fRazaoSocial; }
  void SetRazaoSocial(const std::string& V);
  const std::string& RegistroCertificacao() const { return fRegistroCertificacao; }
  void SetRegistroCertificacao(const std::string& V);

 private:
  std::string fNomeAplicacao, fVersaoAplicacao, fSoftwareHouse, fRazaoSocial, fRegistroCertificacao;
};

class TVURuTEFD : public TVURuComponent {
 public:
  explicit TVURuTEFD(TComponent* AOwner = nullptr);
  ~TVURuTEFD() override;

  // ---- Events ----
  std::function<void(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem, TModalResult& AModalResult)>
      OnExibeMsg;
  std::function<void(TVURuTEFDOperacaoECF Operacao, TVURuTEFDResp* Resp, int& RetornoECF)> OnComandaECF;
  std::function<void(const std::string& COO, const std::string& IndiceECF, double Valor, int& RetornoECF)>
      OnComandaECFAbreVinculado;
  std::function<void(TVURuTEFDTipoRelatorio TipoRelatorio, int Via, const TStringList& ImagemComprovante,
                     int& RetornoECF)>
      OnComandaECFImprimeVia;
  std::function<void(TVURuTEFDInfoECF Operacao, std::string& RetornoECF)> OnInfoECF;
  // The amounts the printer states (ineSubTotal, ineTotalAPagar) in fixed point,
  // as the host holds them; without it they are read from OnInfoECF's text.
  std::function<void(TVURuTEFDInfoECF Operacao, Currency& Valor)> OnInfoECFValor;
  std::function<void(const std::string& Arquivo, int SegundosTimeOut, bool& Interromper)> OnAguardaResp;
  std::function<void(const std::string& IndiceECF, double Valor, int& RetornoECF)> OnComandaECFPagamento;
  std::function<void(double DescAcre, int& RetornoECF)> OnComandaECFSubtotaliza;
  std::function<void(const std::string& Dados)> OnExibeQRCode;
  std::function<void(bool Bloqueia, bool& Tratado)> OnBloqueiaMouseTeclado;
  std::function<void(bool& Tratado)> OnLimpaTeclado;
  std::function<void(bool& Tratado)> OnRestauraFocoAplicacao;
  std::function<void(TVURuTEFDReq* Req)> OnAntesFinalizarRequisicao;
  std::function<void(TVURuTEFDResp* RespostaPendente)> OnAntesCancelarTransacao;
  std::function<void(TVURuTEFDRespostasPendentes* RespostasPendentes)> OnDepoisConfirmarTransacoes;
  std::function<void(TVURuTEFDRespostasPendentes* RespostasPendentes)> OnDepoisCancelarTransacoes;
  std::function<void(TVURuTEFDReqEstado EstadoReq)> OnMudaEstadoReq;
  std::function<void(TVURuTEFDRespEstado EstadoResp)> OnMudaEstadoResp;
  std::function<void(TVURuTEFDTipo GP, const std::string& ALogLine, bool& Tratado)> OnGravarLog;
  // The host's own record of what became of each payment a crash left behind:
  // when set, the start settles every one as it answers (confirmed, undone, or
  // left for a later start) instead of guessing from the printer's state.
  std::function<TVURuTEFDDestinoPendente(const TVURuTEFDResp& Resp)> OnDestinoPendente;
  // Told once the manager has done what OnDestinoPendente asked for a payment
  // (a refused undo is not told: the payment still stands and its backup stays).
  std::function<void(const TVURuTEFDResp& Resp, TVURuTEFDDestinoPendente Destino)> OnPendenteResolvido;

  // ---- Operations (a GP other than gpNenhum is made current first) ----
  void Inicializar(TVURuTEFDTipo GP = gpNenhum);
  void DesInicializar(TVURuTEFDTipo GP = gpNenhum);
  bool Inicializado(TVURuTEFDTipo GP = gpNenhum);
  void AtivarGP(TVURuTEFDTipo GP = gpNenhum);
  void ATV(TVURuTEFDTipo GP = gpNenhum);
  bool ADM(TVURuTEFDTipo GP = gpNenhum);
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "", int Moeda = 0);
  bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
           TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
           const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
           const std::string& Cheque = "", const std::string& ChequeDC = "", const std::string& Compensacao = "");
  bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
           const std::string& CodigoAutorizacaoTransacao = "");
  void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
           const std::string& DocumentoVinculado = "");
  void NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double Valor = 0,
           const std::string& DocumentoVinculado = "");
  virtual bool PRE(double Valor, const std::string& DocumentoVinculado = "", int Moeda = 0);
  bool CDP(const std::string& EntidadeCliente, std::string& Resposta);
  void ExibirMensagemPinPad(const std::string& MsgPinPad);

  void CancelarTransacoesPendentes();
  void ConfirmarTransacoesPendentes(bool ApagarRespostasPendentes = true);
  void ImprimirTransacoesPendentes();
  void ApagarRespostasPendentes();
  void AgruparRespostasPendentes(TVURuTEFDArrayGrupoRespostasPendentes& Grupo);
  void FinalizarCupom(bool DesbloquearMouseTecladoNoTermino = true);

  std::string EstadoECF();
  std::string InfoECFAsString(TVURuTEFDInfoECF Operacao);
  // An amount the printer states, to the cent. Text that is no amount (digits
  // and one "," or ".") is an error, or zero where ZeroSeIlegivel.
  Currency InfoECFAsCurrency(TVURuTEFDInfoECF Operacao, bool ZeroSeIlegivel = false);
  TModalResult DoExibeMsg(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem,
                          bool ManterTempoMinimo = false);
  void DoExibeQRCode(const std::string& Dados);
  int ComandarECF(TVURuTEFDOperacaoECF Operacao);
  int ECFSubtotaliza(double DescAcres);
  int ECFPagamento(const std::string& Indice, double Valor);
  int ECFAbreVinculado(const std::string& COO, const std::string& Indice, double Valor);
  int ECFImprimeVia(TVURuTEFDTipoRelatorio TipoRelatorio, int Via, const TStringList& ImagemComprovante);
  void BloquearMouseTeclado(bool Bloqueia);
  void LimparTeclado();
  void RestaurarFocoAplicacao();

  // ---- Properties ----
  TVURuTEFDIdentificacao& Identificacao() { return fIdentificacao; }
  bool MultiplosCartoes() const { return fMultiplosCartoes; }
  void SetMultiplosCartoes(bool Value);
  int NumeroMaximoCartoes() const { return fNumeroMaximoCartoes; }
  void SetNumeroMaximoCartoes(int Value);
  bool AutoAtivarGP = true;
  bool ExibirMsgAutenticacao = true;
  bool AutoEfetuarPagamento() const { return fAutoEfetuarPagamento; }
  void SetAutoEfetuarPagamento(bool Value);
  bool AutoFinalizarCupom() const { return fAutoFinalizarCupom; }
  void SetAutoFinalizarCupom(bool Value);
  int NumVias() const { return fNumVias; }
  void SetNumVias(int Value);
  bool ImprimirViaClienteReduzida = false;
  int EsperaSTS() const { return fEsperaSTS; }
  void SetEsperaSTS(int Value);
  int EsperaSleep() const { return fEsperaSleep; }
  void SetEsperaSleep(int Value);
  int EsperaMinimaMensagemFinal = 5;
  // The station's name, written into every backup (899-150): a start settles
  // only the backups of its own station, so a backup folder two stations share
  // never has one undo the other's cards. Empty: every backup is settled.
  std::string Estacao;
  std::string PathBackup();
  void SetPathBackup(const std::string& Value);
  const std::string& ArqLOG() const { return fArqLOG; }
  void SetArqLOG(const std::string& Value);
  bool CHQEmGerencial = false;
  double TrocoMaximo = 0;
  bool SuportaSaque = true;
  bool SuportaDesconto = true;
  bool ConfirmarAntesDosComprovantes = false;

  TVURuTEFDTipo GPAtual() const { return fGPAtual; }
  void SetGPAtual(TVURuTEFDTipo Value);
  bool TecladoBloqueado() const { return fTecladoBloqueado; }
  bool AguardandoResposta() const { return TEF().AguardandoResposta(); }
  TVURuTEFDClass& TEF() const { return *fTefClass; }
  TVURuTEFDReq& Req() const { return TEF().Req(); }
  TVURuTEFDResp& Resp() const { return TEF().Resp(); }
  TVURuTEFDRespostasPendentes& RespostasPendentes() { return fRespostasPendentes; }
  std::string ArqTemp() const;
  std::string ArqReq() const;
  std::string ArqSTS() const;
  std::string ArqResp() const;
  std::string GPExeName() const;
  TVURuTEFDReqEstado EstadoReq() const { return fEstadoReq; }
  void SetEstadoReq(TVURuTEFDReqEstado Value);
  TVURuTEFDRespEstado EstadoResp() const { return fEstadoResp; }
  void SetEstadoResp(TVURuTEFDRespEstado Value);

  // The back ends, in the order the component creates them.
  const TVURuTEFDClassList& GPs() const { return fTEFList; }
  // The back end of a manager (the current one for gpNenhum).
  TVURuTEFDClass& GP(TVURuTEFDTipo Tipo) const;

  // Limit of empty answers to a printer question before the operator is asked.
  static constexpr int kRespostasVaziasAntesDePerguntar = 3;

 protected:
  // Puts a back end in place of the one of its type (derived components and the
  // tests install back ends of their own); the component takes it over.
  void InstalarGP(TVURuTEFDClass* Novo);

 private:
  void AguardarTempoMinimoDeExibicao(TDateTime Inicio);
  // One pending response to the printer: its copies, its standing messages, the
  // cheque's authentication text. Abrir opens the receipt before the first copy.
  void ImprimirResposta(int J, TVURuTEFDTipoRelatorio Tipo, const std::function<void(TVURuTEFDResp&)>& Abrir,
                        bool& Msg, std::string& Autenticacao);
  // The closing step of the coupon walk; true when the walk ends here.
  bool FecharCupomNaCaminhada();
  // Leaves the printer free ("L") for the receipts, or raises.
  void LiberarECF(bool FinalizarCupomAberto);
  void RecusarSeHaPendentes(const std::string& Propriedade) const;
  friend class TVURuTEFDClass;

  TVURuTEFDIdentificacao fIdentificacao;
  TVURuTEFDClassList fTEFList;
  TVURuTEFDClass* fTefClass = nullptr;
  TVURuTEFDRespostasPendentes fRespostasPendentes;
  TVURuTEFDTipo fGPAtual = gpNenhum;
  bool fMultiplosCartoes = false;
  int fNumeroMaximoCartoes = 0;
  bool fAutoEfetuarPagamento = false;
  bool fAutoFinalizarCupom = true;
  int fNumVias = 2;
  int fEsperaSTS = 7;
  int fEsperaSleep = 250;
  std::string fPathBackup;
  std::string fArqLOG;
  bool fTecladoBloqueado = false;
  TVURuTEFDReqEstado fEstadoReq = reqNenhum;
  TVURuTEFDRespEstado fEstadoResp = respNenhum;
  TDateTime fTempoInicialMsgOperador = 0;
  TDateTime fTempoInicialMsgCliente = 0;
};
