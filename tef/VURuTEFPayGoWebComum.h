#pragma once
// The PayGo Web client library ("PGWebLib.dll", a shared object of that name on
// Linux) driven export by export: initialisation in a working folder, one
// transaction at a time (start, parameters, the execute loop with its data
// capture, the result data, confirmation or undo), pending transactions left by
// the host, the PIN-pad's display and typed data, and the idle calls at the times
// the library asks for. The owner hears of everything through the events; the
// class knows nothing of printers or of the TEF component.
//
// Texts cross the library boundary as zero-terminated Windows-1252 bytes; on this
// side they are UTF-8. Result values stay as the library's bytes, escaped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "VURuBase.h"
#include "VURuTEFComum.h"
#include "VURuTEFPayGoComum.h"

class EVURuTEFPayGoWeb : public EVURuTEFErro {
 public:
  using EVURuTEFErro::EVURuTEFErro;
};

enum TVURuTEFPGWebAPIExibicaoQRCode { qreNaoSuportado, qreAuto, qreExibirNoPinPad, qreExibirNoCheckOut };
enum TVURuTEFPGWebAPITerminalMensagem { tmOperador, tmCliente };
enum TVURuTEFPGWebAPIOperacaoPinPad {
  ppGetCard, ppGetPIN, ppGetData, ppGoOnChip, ppFinishChip, ppConfirmData, ppGenericCMD, ppDataConfirmation,
  ppDisplay, ppGetUserData, ppWaitEvent, ppRemoveCard, ppGetPINBlock, ppTestKey
};

std::string NomeTerminalMensagem(TVURuTEFPGWebAPITerminalMensagem Terminal);
std::string NomeOperacaoPinPad(TVURuTEFPGWebAPIOperacaoPinPad Operacao);

// ---- One data-capture request of PW_iExecTransac ----
// The library's record, byte for byte: texts are zero-terminated ANSI in fixed
// fields. The last byte is ours to use: the entry's index is written there before
// the entry is handled and handed to the PIN-pad exports.
#pragma pack(push, 1)
struct PW_GetData {
  std::uint16_t wIdentificador;
  std::uint8_t bTipoDeDado;
  char szPrompt[84];
  std::uint8_t bNumOpcoesMenu;
  char vszTextoMenu[40][41];
  char vszValorMenu[40][256];
  char szMascaraDeCaptura[41];
  std::uint8_t bTiposEntradaPermitidos;
  std::uint8_t bTamanhoMinimo;
  std::uint8_t bTamanhoMaximo;
  std::uint32_t ulValorMinimo;
  std::uint32_t ulValorMaximo;
  std::uint8_t bOcultarDadosDigitados;
  std::uint8_t bValidacaoDado;
  std::uint8_t bAceitaNulo;
  char szValorInicial[41];
  std::uint8_t bTeclasDeAtalho;
  char szMsgValidacao[84];
  char szMsgConfirmacao[84];
  char szMsgDadoMaior[84];
  char szMsgDadoMenor[84];
  std::uint8_t bCapturarDataVencCartao;
  std::uint8_t Reservado[2];
  std::uint32_t ulTipoEntradaCartao;
  std::uint8_t bItemInicial;
  std::uint8_t bNumeroCapturas;
  char szMsgPrevia[84];
  std::uint8_t bTipoEntradaCodigoBarras;
  std::uint8_t bOmiteMsgAlerta;
  std::uint8_t bIniciaPelaEsquerda;
  std::uint8_t bNotificarCancelamento;
  std::uint8_t bAlinhaPelaDireita;
  std::uint8_t bIndice;
};
#pragma pack(pop)

static_assert(offsetof(PW_GetData, bTipoDeDado) == 2);
static_assert(offsetof(PW_GetData, szPrompt) == 3);
static_assert(offsetof(PW_GetData, bNumOpcoesMenu) == 87);
static_assert(offsetof(PW_GetData, vszTextoMenu) == 88);
static_assert(offsetof(PW_GetData, vszValorMenu) == 1728);
static_assert(offsetof(PW_GetData, szMascaraDeCaptura) == 11968);
static_assert(offsetof(PW_GetData, bTiposEntradaPermitidos) == 12009);
static_assert(offsetof(PW_GetData, bTamanhoMinimo) == 12010);
static_assert(offsetof(PW_GetData, bTamanhoMaximo) == 12011);
static_assert(offsetof(PW_GetData, ulValorMinimo) == 12012);
static_assert(offsetof(PW_GetData, ulValorMaximo) == 12016);
static_assert(offsetof(PW_GetData, bOcultarDadosDigitados) == 12020);
static_assert(offsetof(PW_GetData, bValidacaoDado) == 12021);
static_assert(offsetof(PW_GetData, bAceitaNulo) == 12022);
static_assert(offsetof(PW_GetData, szValorInicial) == 12023);
static_assert(offsetof(PW_GetData, bTeclasDeAtalho) == 12064);
static_assert(offsetof(PW_GetData, szMsgValidacao) == 12065);
static_assert(offsetof(PW_GetData, szMsgConfirmacao) == 12149);
static_assert(offsetof(PW_GetData, szMsgDadoMaior) == 12233);
static_assert(offsetof(PW_GetData, szMsgDadoMenor) == 12317);
static_assert(offsetof(PW_GetData, bCapturarDataVencCartao) == 12401);
static_assert(offsetof(PW_GetData, ulTipoEntradaCartao) == 12404);
static_assert(offsetof(PW_GetData, bItemInicial) == 12408);
static_assert(offsetof(PW_GetData, bNumeroCapturas) == 12409);
static_assert(offsetof(PW_GetData, szMsgPrevia) == 12410);
static_assert(offsetof(PW_GetData, bTipoEntradaCodigoBarras) == 12494);
static_assert(offsetof(PW_GetData, bOmiteMsgAlerta) == 12495);
static_assert(offsetof(PW_GetData, bIniciaPelaEsquerda) == 12496);
static_assert(offsetof(PW_GetData, bNotificarCancelamento) == 12497);
static_assert(offsetof(PW_GetData, bAlinhaPelaDireita) == 12498);
static_assert(offsetof(PW_GetData, bIndice) == 12499);
static_assert(sizeof(PW_GetData) == 12500, "the library steps through the array 12500 bytes at a time");

// The request array handed to PW_iExecTransac: ten entries are offered, one more
// is allocated.
inline constexpr int kPGWebEntradasOferecidas = 10;
inline constexpr int kPGWebEntradasAlocadas = 11;

// ---- What OnObtemCampo is asked ----
struct TVURuTEFPGWebAPIDefinicaoCampo {
  std::string Titulo;
  std::string MascaraDeCaptura;
  std::uint8_t TiposEntradaPermitidos = 0;
  int TamanhoMinimo = 0;
  int TamanhoMaximo = 0;
  std::uint32_t ValorMinimo = 0;
  std::uint32_t ValorMaximo = 0;
  bool OcultarDadosDigitados = false;
  std::uint8_t ValidacaoDado = 0;
  bool AceitaNulo = false;
  std::string ValorInicial;
  bool bTeclasDeAtalho = false;
  std::string MsgValidacao;
  std::string MsgConfirmacao;
  std::string MsgDadoMaior;
  std::string MsgDadoMenor;
  std::uint8_t TipoEntradaCodigoBarras = 0;
  bool OmiteMsgAlerta = false;
};

// The field a typed request describes; the manager's and the technician's
// passwords are always typed hidden, with a title of their own when the library
// sends none.
TVURuTEFPGWebAPIDefinicaoCampo DefinicaoCampoDe(const PW_GetData& Dado);

// ---- Events ----
using TVURuTEFPGWebAPIExibeMenu =
    std::function<void(const std::string& Titulo, TStringList& Opcoes, int& ItemSelecionado, bool& Cancelado)>;
using TVURuTEFPGWebAPIObtemCampo = std::function<void(const TVURuTEFPGWebAPIDefinicaoCampo& DefinicaoCampo,
                                                      std::string& Resposta, bool& Validado, bool& Cancelado)>;
using TVURuTEFPGWebAPIExibeMensagem = std::function<void(
    const std::string& Mensagem, TVURuTEFPGWebAPITerminalMensagem Terminal, int MilissegundosExibicao)>;
using TVURuTEFPGWebAPIExibeQRCode = std::function<void(const std::string& Dados)>;
using TVURuTEFPGWebAPIAguardaPinPad =
    std::function<void(TVURuTEFPGWebAPIOperacaoPinPad OperacaoPinPad, bool& Cancelar)>;
using TVURuTEFPGWebAPIAvaliarTransacaoPendente =
    std::function<void(std::uint32_t& Status, const std::string& pszReqNum, const std::string& pszLocRef,
                       const std::string& pszExtRef, const std::string& pszVirtMerch, const std::string& pszAuthSyst)>;

// The version below which the library is refused.
inline constexpr const char* kPGWebVersaoMinima = "0004.0000.0082.0003";

// What a log line or a result value may show of a card or a secret: a card number
// keeps its last four digits, an expiry date, a password or anything typed hidden
// shows only asterisks. Other values pass unchanged.
std::string MascararDadoPGWeb(std::uint16_t iINFO, const std::string& Valor, bool Oculto = false);

class TVURuTEFPGWebAPI : public TObject {
 public:
  TVURuTEFPGWebAPI();
  ~TVURuTEFPGWebAPI() override;

  // ---- Events ----
  TVURuGravarLog OnGravarLog;
  TVURuTEFPGWebAPIExibeMenu OnExibeMenu;
  TVURuTEFPGWebAPIObtemCampo OnObtemCampo;
  TVURuTEFPGWebAPIExibeMensagem OnExibeMensagem;
  TVURuTEFPGWebAPIExibeQRCode OnExibeQRCode;
  TVURuTEFPGWebAPIAguardaPinPad OnAguardaPinPad;
  TVURuTEFPGWebAPIAvaliarTransacaoPendente OnAvaliarTransacaoPendente;

  // The clock of the idle scheduling and the pause of the polling loops (300 ms
  // while the library has nothing yet). Tests replace both.
  std::function<TDateTime()> Relogio;
  std::function<void(int Milissegundos)> Esperar;

  // ---- Operations ----
  void Inicializar();
  void DesInicializar();
  void IniciarTransacao(std::uint8_t iOPER, const TStringList* ParametrosAdicionaisTransacao = nullptr);
  void AdicionarParametro(std::uint16_t iINFO, const std::string& AValor);
  void AdicionarParametro(const std::string& AKeyValueStr);
  bool ExecutarTransacao();
  void ObterDadosDaTransacao();
  void FinalizarTransacao(std::uint32_t Status, const std::string& pszReqNum, const std::string& pszLocRef,
                          const std::string& pszExtRef, const std::string& pszVirtMerch,
                          const std::string& pszAuthSyst);
  void AbortarTransacao();
  void TratarTransacaoPendente();
  std::string ObterInfo(std::uint16_t iINFO);
  void ExibirMensagemPinPad(const std::string& MsgPinPad);
  std::string ObterDadoPinPad(std::uint16_t iMessageId, std::uint8_t MinLen, std::uint8_t MaxLen,
                              std::int16_t TimeOutSec);
  std::string VersaoLib();
  // Empty when the answer passes the field's rule, else the message to show;
  // the rules that read digits leave only the digits in AResposta.
  std::string ValidarRespostaCampo(std::string& AResposta, const TVURuTEFPGWebAPIDefinicaoCampo& ADefinicaoCampo);

  // ---- Properties ----
  const std::string& PathLib() const { return fPathLib; }
  void SetPathLib(const std::string& Value);
  const std::string& DiretorioTrabalho() const { return fDiretorioTrabalho; }
  void SetDiretorioTrabalho(const std::string& Value);
  bool Carregada() const { return fCarregada; }
  bool Inicializada() const { return fInicializada; }
  void SetInicializada(bool Value);
  bool EmTransacao() const { return fEmTransacao; }
  TVURuTEFPGWebAPIParametros& DadosDaTransacao() { return fDadosDaTransacao; }
  TVURuTEFPGWebAPIParametros& ParametrosAdicionais() { return fParametrosAdicionais; }

  const std::string& SoftwareHouse() const { return fSoftwareHouse; }
  void SetSoftwareHouse(const std::string& Value);
  const std::string& NomeAplicacao() const { return fNomeAplicacao; }
  void SetNomeAplicacao(const std::string& Value);
  const std::string& VersaoAplicacao() const { return fVersaoAplicacao; }
  void SetVersaoAplicacao(const std::string& Value);
  const std::string& NomeEstabelecimento() const { return fNomeEstabelecimento; }
  void SetNomeEstabelecimento(const std::string& Value);
  const std::string& CNPJEstabelecimento() const { return fCNPJEstabelecimento; }
  void SetCNPJEstabelecimento(const std::string& Value);
  const std::string& PontoCaptura() const { return fPontoCaptura; }
  void SetPontoCaptura(const std::string& Value);
  const std::string& EnderecoIP() const { return fEnderecoIP; }
  void SetEnderecoIP(const std::string& Value);
  const std::string& PortaTCP() const { return fPortaTCP; }
  void SetPortaTCP(const std::string& Value);
  int PortaPinPad = 0;  // negative: no PIN-pad

  bool SuportaSaque = false;
  bool SuportaDesconto = false;
  bool ImprimeViaClienteReduzida = false;
  bool SuportaViasDiferenciadas = true;
  bool UtilizaSaldoTotalVoucher = false;
  bool RemocaoCartaoPinPad = false;
  bool ExibeMensagemCheckout = true;
  TVURuTEFPGWebAPIExibicaoQRCode ExibicaoQRCode = qreAuto;
  bool ConfirmarTransacoesPendentesNoHost = true;
  bool PerguntarCartaoDigitadoAposCancelarLeitura = false;

  // The capability number passed as PWINFO_AUTCAP.
  int Capacidades() const;
  // The library's full file name: PathLib with its folder ending, then "PGWebLib.dll".
  std::string NomeBiblioteca() const;
  // When the idle call is next due (0 before the library asked for one) and the
  // timer that waits for it.
  TDateTime TempoOcioso() const { return fTempoOcioso; }
  const TVURuThreadTimer& TimerOcioso() const { return *fTimerOcioso; }

  struct Exports;  // the bound library functions

 private:
  void LoadDLLFunctions();
  void UnLoadDLLFunctions();
  void SetEmTransacao(bool Value);
  void AdicionarDadosObrigatorios();
  void AgendarOcioso(const std::string& Tempo, bool TempoInformado);
  void OnTimerOcioso(TObject* Sender);
  // ---- Data capture: one round of requests of PW_iExecTransac ----
  int ObterDados(PW_GetData* ArrParams, std::int16_t ArrLen);
  void LogarPWGetData(const PW_GetData& Dado);
  bool RespostaAutomatica(const PW_GetData& Dado);
  int ObterDadosMenu(const PW_GetData& Dado);
  int ObterDadosDigitado(const PW_GetData& Dado);
  int ObterDadosCartao(const PW_GetData& Dado);
  int ObterDadosCartaoDigitado(const PW_GetData& Dado);
  int ObterDadosCodigoBarras(const PW_GetData& Dado);
  int ObterDadosCheckout(const PW_GetData& Dado);
  int ObterDadosQRCode(const PW_GetData& Dado);
  int ObterDadosRemocaoCartao(const PW_GetData& Dado);
  // The operator's answer through OnObtemCampo until it passes or is cancelled;
  // false when cancelled.
  bool CapturarCampo(const PW_GetData& Dado, std::string& Resposta);
  int RealizarOperacaoPinPad(const PW_GetData& Dado, TVURuTEFPGWebAPIOperacaoPinPad Operacao);
  int AguardarOperacaoPinPad(TVURuTEFPGWebAPIOperacaoPinPad Operacao);
  void AdicionarParametroSigiloso(std::uint16_t iINFO, const std::string& AValor, bool Oculto);
  void DoExibirMensagem(const std::string& Mensagem, TVURuTEFPGWebAPITerminalMensagem Terminal,
                        int MilissegundosExibicao);
  void DoExibirQRCode(const std::string& Dados);
  void GravarLog(const std::string& AString, bool Traduz = false);
  [[noreturn]] void LancarErro(const std::string& Mensagem);
  // "Raise the error": nothing for an empty message.
  void TratarErro(const std::string& Mensagem);
  std::string UltimaMensagem();
  std::string MensagemOuCodigo(std::int16_t iRet);
  TDateTime Agora() const;
  void Pausar(int Milissegundos);

  std::string fPathLib, fDiretorioTrabalho;
  bool fCarregada = false, fInicializada = false, fEmTransacao = false;
  TVURuTEFPGWebAPIParametros fDadosDaTransacao, fParametrosAdicionais;
  std::string fSoftwareHouse, fNomeAplicacao, fVersaoAplicacao, fNomeEstabelecimento, fCNPJEstabelecimento,
      fPontoCaptura, fEnderecoIP, fPortaTCP;

  bool fUsouPinPad = false;
  std::unique_ptr<TVURuThreadTimer> fTimerOcioso;
  TDateTime fTempoOcioso = 0;
  std::string fUltimoQRCode;
  // Information codes answered from fields typed hidden in this transaction:
  // their values are masked in the log and in DadosDaTransacao.
  std::set<std::uint16_t> fCodigosOcultos;
  std::unique_ptr<Exports> fExports;
};
