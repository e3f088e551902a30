#pragma once
// TVURuECFClass: the contract every fiscal-printer driver fulfils. A maker's
// driver derives from it and overrides only what its printer does; the base
// gives the shared state, the guarded command loop (send, wait with time-out and
// retry, log), the please-wait form and working defaults, and refuses the rest
// as not implemented. The 179 virtual operations are declared from the one
// list in VURuECFSlots.h, in slot order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "VURuBase.h"
#include "VURuDevice.h"
#include "VURuECFDadosRZ.h"
#include "VURuECFJanelas.h"
#include "VURuECFKit.h"
#include "VURuECFRegistros.h"
#include "VURuECFRodape.h"
#include "VURuECFSlots.h"
#include "VURuECFTipos.h"
#include "VURuTypes.h"

// The error family of the whole fiscal-printer subsystem (EVURuECFErro is the
// root); callers tell them apart by class, each carries only its message.
class EVURuECFCMDInvalido : public EVURuECFErro {
 public:
  using EVURuECFErro::EVURuECFErro;
};
class EVURuECFSemResposta : public EVURuECFErro {
 public:
  using EVURuECFErro::EVURuECFErro;
};
// A reply that is not what the protocol says (cut short, a field that is not
// a number, a check byte that does not match, a reply to another command):
// the kit's one text, "Erro. Resposta da Impressora <modelo> inválida" and
// the detail in parentheses on a second line. The free readers of
// VURuECFKit.h raise it without the model; the command loop gives it the
// model's name on its way out.
class EVURuECFRespostaInvalida : public EVURuECFSemResposta {
 public:
  EVURuECFRespostaInvalida(const std::string& Modelo, const std::string& Detalhe);
  const std::string& Detalhe() const { return fsDetalhe; }
  bool TemModelo() const { return fsTemModelo; }

 private:
  std::string fsDetalhe;
  bool fsTemModelo;
};
// Raised by a family's reply judge when the printer certainly did not take
// the frame (a refusal of the frame itself, not of the command): the
// exchange may send it again as a refused acknowledgement would.
class EVURuECFQuadroRecusado : public EVURuECFSemResposta {
 public:
  using EVURuECFSemResposta::EVURuECFSemResposta;
};
class EVURuECFSemPapel : public EVURuECFErro {
 public:
  using EVURuECFErro::EVURuECFErro;
};
class EVURuECFTimeOut : public EVURuECFErro {
 public:
  using EVURuECFErro::EVURuECFErro;
};
class EVURuECFNaoInicializado : public EVURuECFErro {
 public:
  using EVURuECFErro::EVURuECFErro;
};
class EVURuECFOcupado : public EVURuECFErro {
 public:
  using EVURuECFErro::EVURuECFErro;
};

enum TVURuAlinhamento { alDireita, alEsquerda, alCentro };

enum TVURuFormMsgEstado { fmsNenhum, fmsProcessando, fmsConcluido, fmsAbortado };

// ---- The exchange of one frame (EnviaQuadro) ----
// What the printer's acknowledgement of a frame says.
enum class TVURuECFAck {
  Incompleto,    // more acknowledgement bytes are due
  Aceito,        // the frame was taken; the reply follows
  AceitoInicio,  // taken, and the bytes read begin the reply (an STX)
  Recusado,      // certainly not taken (a clean NAK): safe to send again
  Ocupado,       // busy, the frame not taken: sent again after a pause, within a bound
  Indefinido     // anything else, silence included: the fate is unknown
};
// What a family's printer says of a command whose acknowledgement or reply
// was lost.
enum class TVURuECFDestino {
  Executado,     // it ran (the hook gives its reply, or nothing)
  NaoExecutado,  // it certainly did not run: safe to send again
  Desconhecido   // cannot tell: the operator is asked
};
// One exchange, as a family describes its protocol. Only Quadro and
// Verificar are needed; every other member has a neutral default.
struct TVURuECFTroca {
  AnsiString Quadro;
  // The acknowledgement step: called with the bytes read so far (empty when
  // nothing came within EsperaAckMs). Empty: no acknowledgement, the reply
  // follows the frame. AckPorBytes builds one from the family's bytes.
  std::function<TVURuECFAck(const AnsiString& Bytes)> JulgaAck;
  int EsperaAckMs = 0;  // wait for each acknowledgement byte; 0: TimeOut seconds
  // What a refusal's message shows in parentheses ("NAK"); empty: "ACK = <n>".
  std::string NomeRecusa;
  // Quiet resends after a refusal, only where the family's protocol says a
  // refused frame is not run; then the operator is asked, or, where the
  // family's protocol has the refusal stand (PerguntaAposRecusas false), it
  // is raised as the printer said it.
  int ReenviosRecusa = 0;
  int PausaReenvioMs = 100;
  bool PerguntaAposRecusas = true;
  // The frame of a resend after a refusal, built again by the family (a new
  // handshake and the next sequence number); empty: the same frame again.
  std::function<AnsiString()> NovoQuadro;
  // Steps before each write of the frame (the port's buffers purged).
  std::function<void()> AntesDeEnviar;
  // A busy printer is waited on EsperaOcupadoMs between tries, for no longer
  // than TimeOut seconds plus MinimoOcupadoMs (the family's own minimum
  // wait) from the first send; then the retry question.
  int EsperaOcupadoMs = 100;
  int MinimoOcupadoMs = 0;
  // Steps right after the frame is written (a modem line to raise).
  std::function<void()> AposEnviar;
  // The acknowledgement is the whole answer: no reply is read.
  bool SemResposta = false;
  // When the reply is whole; empty: the driver's VerificaFimLeitura.
  std::function<bool(AnsiString& Resposta)> Completa;
  // The whole reply says "busy" or "printing": the printer took the command
  // and is still at it. Sondar then asks again (an ENQ); empty: read on.
  std::function<bool(const AnsiString& Resposta)> Ocupada;
  std::function<void()> Sondar;
  // Judges a whole reply (pure: the family's own rules); returns its data
  // bytes or raises (EVURuECFRespostaInvalida, EVURuECFQuadroRecusado, the
  // printer's error). Empty: the reply as it came.
  std::function<AnsiString(const AnsiString& Resposta)> Verificar;
  // Asks the printer about a command whose fate is unknown (a garbled
  // acknowledgement, an acknowledgement and then silence, an unreadable
  // reply): its status, its last command or document counter. It runs
  // inside the exchange, so it talks through EnviaQuadro itself (with no
  // Destino of its own). Empty: the operator is asked.
  std::function<TVURuECFDestino(AnsiString& Resposta)> Destino;
};

// The printer's own record of its cancelled coupons, the evidence that
// settles a coupon's fate after a failure: read when the coupon opens and
// again afterwards, a change says it was cancelled, no change (with the coupon
// the printer's last document and closed) that it stands. Only what a family
// really gives: its cancelled-coupon counter, or else the day's cancelled
// total; nothing at all for a family that gives neither, never a 0 for it.
struct TVURuECFCancelados {
  enum class TTipo { Nenhum, Contador, Total };
  TTipo Tipo = TTipo::Nenhum;
  std::int64_t Contador = 0;  // Tipo Contador
  double Total = 0;           // Tipo Total, in money
};

class TVURuECFClass;
using TVURuECFMsgAguarde = std::function<void(const std::string& Mensagem)>;
using TVURuECFMsgRetentar =
    std::function<void(const std::string& Mensagem, const std::string& Situacao, bool& Result)>;
using TVURuECFOnChequeEstado = std::function<void(TVURuECFCHQEstado EstadoAtual, bool& Continuar)>;
using TVURuFormMsgProcedure = std::function<void()>;
using TVURuECFNotifyEvent = std::function<void(TVURuECFClass* Sender)>;
// Receives a refusal the base reports instead of raising it (DoException).
using TVURuECFMsgErro = std::function<void(const EVURuECFCMDInvalido& E)>;
// Judges a reply's bytes as one family reads them: raises on a printer error,
// warns of paper (AvisaPoucoPapel, TrataSemPapel) and returns the data bytes.
using TVURuECFVerificaResposta = std::function<AnsiString(const AnsiString& Resposta)>;

// What may own a driver: the fiscal-printer component, which lends its port,
// or the emulated printer's component, which has none.
class TVURuECFDonoDriver {
 public:
  virtual ~TVURuECFDonoDriver() = default;
  // The owner's port; nullptr for the emulated printer.
  virtual TVURuDevice* DeviceDoDriver() = 0;
};

// The item of VendeItemEx: its 53 values in the order the operation takes them.
struct TVURuECFItemEx {
  std::string Codigo, Descricao, AliquotaICMS;
  double Qtd = 0, ValorUnitario = 0, ValorDescontoAcrescimo = 0;
  std::string Unidade, TipoDescontoAcrescimo, DescontoAcrescimo;
  int CodDepartamento = -1;
  std::string EAN13;
  int CasasDecimaisQtde = 0, CasasDecimaisValor = 0;
  char ArredondaTrunca = 'A';
  std::string NCM, CFOP, InformacaoAdicional;
  double TotalDosTributos = 0;
  int OrigemProduto = 0;
  std::string CST_ICMS;
  int ModalidadeBCICMS = 0;
  double PercentualReducaoBCICMS = 0;
  std::string CSOSN;
  double ValorBaseCalculoSN = 0, ValorICMSRetidoSN = 0, AliquotaCalculoCreditoSN = 0,
         ValorCreditoICMSSN = 0;
  std::string ItemListaServico, CodigoISS, NaturezaOperacaoISS;
  int IndicadorIncentivoFiscalISS = 0;
  std::string CodigoIBGE;
  int ModalidadeBCICMSST = 0;
  double PercentualMargemICMSST = 0, PercentualReducaoBCICMSST = 0, ValorReducaoBCICMSST = 0,
         AliquotaICMSST = 0, ValorICMSST = 0, ValorICMSDesonerado = 0;
  int MotivoDesoneracaoICMS = 0;
  std::string CST_PIS;
  double BaseCalculoPIS = 0, AliquotaPIS = 0, ValorPIS = 0, QuantidadeVendidaPIS = 0,
         ValorAliquotaPIS = 0;
  std::string CST_COFINS;
  double BaseCalculoCOFINS = 0, AliquotaCOFINS = 0, ValorCOFINS = 0, QuantidadeVendidaCOFINS = 0,
         ValorAliquotaCOFINS = 0;
  std::string CEST;
};

// The serial line a model speaks on; anything the row leaves alone is 9600-8-N-1
// without flow control.
struct TVURuECFLinhaSerial {
  int Baud = 9600;
  int Data = 8;
  TVURuSerialParity Paridade = pNone;
  TVURuSerialStop Stop = s1;
  TVURuHandShake HandShake = hsNenhum;
};
// Sets Porta, taken back to its defaults, to Linha.
void AplicaLinhaSerialModelo(TVURuDevice& Porta, const TVURuECFLinhaSerial& Linha);

// A model as its family describes it, read without building its driver (the
// settings page shows the line from it): the name the printer is known by, its
// line, its columns, the maker's mark in the detail files and the quirks that
// change what the contract does.
struct TVURuECFLinhaModelo {
  std::string Nome = "Não Definido";
  std::string RFDID;
  TVURuECFLinhaSerial Linha;
  int Colunas = 48;
  // 0: the contract's code page.
  std::uint16_t PaginaDeCodigo = 0;
  bool MFD = false;
  bool Termica = false;
  bool IdentificaConsumidorRodape = false;
  // The six non-taxed totals by kind are the sums of the printer's totalizer
  // table (the family's LerTotaisTotalizadoresNaoTributados reads it), not
  // readings of their own.
  bool NaoTributadosDaTabela = false;
};

class TVURuECFClass : public TObject {
 public:
  // Raises EVURuECFErro when AOwner is not a driver owner.
  explicit TVURuECFClass(TComponent* AOwner);
  // A family's driver: the shared port is set to Modelo's line and the model's
  // name, columns, mark and quirks are taken from the row.
  TVURuECFClass(TComponent* AOwner, const TVURuECFLinhaModelo& Modelo);
  // Closes the port through the base's Desativar: a virtual call here would not
  // reach the driver's, so a driver whose Desativar sends commands calls it in
  // its own destructor. The shared device is never freed here.
  ~TVURuECFClass() override;
  TVURuECFClass(const TVURuECFClass&) = delete;
  TVURuECFClass& operator=(const TVURuECFClass&) = delete;

#define VURU_ECF_DECLARA(n, R, Nome, P, ...) virtual R Nome P;
  VURU_ECF_SLOTS(VURU_ECF_DECLARA, VURU_ECF_DECLARA, VURU_ECF_DECLARA)
#undef VURU_ECF_DECLARA

  // ---- The evidence of a coupon's fate (not a slot: no operation of the
  // contract's list, read by the issuing only) ----
  // The cancelled-coupon counter of GetNumCFC when the family gives one (an
  // empty text is no reading; anything but digits an invalid reply). A
  // family without the counter and with another record of cancellations
  // (the day's cancelled total) overrides this.
  virtual TVURuECFCancelados LeCancelados();

  // ---- Reports in copies (not slots: a driver changes what they run) ----
  // Opens the report through the component, prints the copies through slot
  // 73 (74 for the voucher) under the please-wait form, which alone shows
  // progress meanwhile; Retentar is off for the copies, so a silent printer
  // ends the report with an error instead of a question.
  void RelatorioGerencial(TStringList& Relatorio, int Vias, int Indice);
  void CupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                      const std::string& CodComprovanteNaoFiscal, double Valor, TStringList& Relatorio, int Vias);

  // ---- The guarded command (the reply's data bytes) ----
  AnsiString EnviaComando(const AnsiString& cmd);
  // For this command only the larger of lTimeOut and TimeOut (and of
  // lTempoInicioMsg and TempoInicioMsg); both restored afterwards, also on error.
  AnsiString EnviaComando(const AnsiString& cmd, int lTimeOut);
  AnsiString EnviaComando(const AnsiString& cmd, int lTimeOut, int lTempoInicioMsg);
  void GravaLog(const AnsiString& AString, bool Traduz = false);
  bool FormMsgDoProcedure(TVURuFormMsgProcedure AProcedure, std::uint16_t TeclaParaFechar);
  void FormMsgPinta(const std::string& Texto);

  // ---- Properties ----
  TComponent* Owner() const { return fpOwner; }
  TVURuDevice* Device() const { return fpDevice; }
  bool GetAtivo() const { return fpAtivo; }
  void SetAtivo(bool Value) { Value ? Ativar() : Desativar(); }
  int GetTimeOut() const;
  void SetTimeOut(int Value);

  bool Retentar = true;
  // What the operation in flight does, as the operator sees it on paper
  // ("registrado o pagamento de 10,00"), set by the component around its
  // coupon operations. A command of unknown fate that the printer cannot
  // settle is asked about by it ("A impressora <m> pode ter <it>: ele saiu
  // impresso?"): yes is the command run, no the command sent again. Empty:
  // an operation the component did not name (a reading), asked as before.
  std::string ComandoEmCurso;
  bool ControlePorta = false;
  bool BloqueiaMouseTeclado = true;
  bool ExibeMensagem = true;
  int TempoInicioMsg = 3;
  int IntervaloAposComando = 100;
  std::string MsgAguarde = "Aguardando a resposta da Impressora: %d segundos";
  std::string MsgTrabalhando = "Impressora está trabalhando";
  std::string MsgRelatorio = "Imprimindo %s  %dª Via ";
  int PausaRelatorio = 5;
  int LinhasEntreCupons = 7;
  int MaxLinhasBuffer = 0;
  std::string MsgPausaRelatorio = "Destaque a %dª via, <ENTER> proxima, %d seg.";
  int MsgPoucoPapel = 30;
  bool DescricaoGrande = false;
  TVURuECFMsgAguarde OnMsgAguarde;
  TVURuECFNotifyEvent OnAguardandoRespostaChange;
  TVURuECFNotifyEvent OnMsgPoucoPapel;
  TVURuECFNotifyEvent OnErrorSemPapel;
  TVURuECFMsgRetentar OnMsgRetentar;
  TVURuECFOnChequeEstado OnChequeEstado;
  // Takes the refusals the base reports through DoException; without it they
  // are raised.
  TVURuECFMsgErro OnMsgErro;
  std::string Operador;
  bool AguardaImpressao = false;
  bool FormMsgControla = true;

  bool GetAguardandoResposta() const { return fsAguardandoResposta; }
  void SetAguardandoResposta(bool Value);
  TVURuFormMsgEstado FormMsgEstado() const { return fsFormMsgEstado; }
  std::string GetPathDLL() const;
  void SetPathDLL(const std::string& Value) { fsPathDLL = Value; }

  TVURuECFRodape& InfoRodapeCupom() { return *fpInfoRodapeCupom; }
  TVURuInformacoes& RespostasComando() { return *fpRespostasComando; }
  TVURuECFConsumidor& Consumidor() { return *fpConsumidor; }
  TVURuECFDadosRZ& DadosReducaoZClass() { return *fpDadosReducaoZClass; }

  int Colunas() const { return fpColunas; }
  int NumMaxLinhasRodape() const { return fpNumMaxLinhasRodape; }
  std::uint16_t PaginaDeCodigo = 0;
  const std::string& RFDID() const { return fpRFDID; }
  const AnsiString& ComandoEnviado() const { return fpComandoEnviado; }
  const AnsiString& RespostaComando() const { return fpRespostaComando; }
  bool ArredondaPorQtd = false;
  bool ArredondaItemMFD = false;
  bool IgnorarErroSemPapel = false;
  bool IgnorarTagsFormatacao = false;
  int DecimaisPreco() const { return fpDecimaisPreco; }
  int DecimaisQtd() const { return fpDecimaisQtd; }
  std::string ArqLOG;
  TVURuGravarLog OnGravarLog;
  AnsiString ComandoLOG;
  bool MFD() const { return fpMFD; }
  // The two keys a maker's library takes for its mirror and fiscal files (the
  // station's settings), handed to the library and never written to the log;
  // a family whose library takes none leaves them alone.
  void SetChavesMFD(const std::string& Chave1, const std::string& Chave2) {
    fpChaveMFD1 = Chave1;
    fpChaveMFD2 = Chave2;
  }
  const std::string& ChaveMFD1() const { return fpChaveMFD1; }
  const std::string& ChaveMFD2() const { return fpChaveMFD2; }
  // The barcode options of the owning component; the defaults without one.
  const TVURuECFConfigBarras& ConfigBarrasDoComponente() const;
  bool Termica() const { return fpTermica; }
  bool IdentificaConsumidorRodape() const { return fpIdentificaConsumidorRodape; }
  bool ModoPreVenda = false;

  // The printer's tables, loaded on first use through the owning component's
  // load, so the descriptions are decoded whoever asks first.
  TVURuECFAliquotas& Aliquotas();
  TVURuECFTotalizadoresNaoTributados& TotalizadoresNaoTributados();
  TVURuECFFormasPagamento& FormasPagamento();
  TVURuECFRelatoriosGerenciais& RelatoriosGerenciais();
  TVURuECFComprovantesNaoFiscais& ComprovantesNaoFiscais();
  TVURuECFUnidadesMedida& UnidadesMedida();
  // Sum of the non-taxed totalizers named Prefixo followed by a digit 1 to 9,
  // to the cent with halves to even.
  double SomaTotalizadorNaoTributadoIndice(const std::string& Prefixo);
  // The printer's non-taxed totals of one kind (F, I, N; FS, IS, NS for the
  // ISSQN ones) as read now: the family's read of the table, then the sum
  // above, so "F" never takes in "FS1".
  double TotalNaoTributadoLido(const std::string& Prefixo);

  // The record lists exist only once used; a driver's load fills them.
  TVURuECFAliquotas* ListaAliquotas() const { return fpAliquotas.get(); }
  TVURuECFFormasPagamento* ListaFormasPagamento() const { return fpFormasPagamentos.get(); }
  TVURuECFRelatoriosGerenciais* ListaRelatoriosGerenciais() const { return fpRelatoriosGerenciais.get(); }
  TVURuECFComprovantesNaoFiscais* ListaComprovantesNaoFiscais() const {
    return fpComprovantesNaoFiscais.get();
  }
  TVURuECFUnidadesMedida* ListaUnidadesMedida() const { return fpUnidadesMedida.get(); }

 protected:
  // ---- What every family's EnviaComando_ECF is made of ----
  // The exchange of one frame, the body of EnviaComando_ECF:
  //  1. AntesDeEnviar, then the frame is written until the port takes it
  //     (TransmiteAteAceitar), then AposEnviar;
  //  2. with JulgaAck, the acknowledgement is read byte by byte and judged:
  //     Recusado is sent again quietly ReenviosRecusa times (the frame
  //     NovoQuadro builds, when there is one), then the question
  //     "Impressora <m> não reconheceu o Comando\r\n (<NomeRecusa>)" (or,
  //     without PerguntaAposRecusas, the refusal raised);
  //     Ocupado is sent again after EsperaOcupadoMs within the busy bound,
  //     then "A impressora <m> não está repondendo." (situation "Ocupada");
  //     Indefinido (silence: "Impressora <m> não responde (ACK = 0)", other
  //     bytes: "Erro. Resposta da Impressora <m> inválida\r\n (ACK = <n>)")
  //     is never sent again blindly: Destino asks the printer, else the
  //     operator is asked (situation "LerACK");
  //  3. unless SemResposta, the reply is read until Completa (or the
  //     driver's VerificaFimLeitura) says it is whole, within TimeOut from
  //     the last byte (LerResposta: retry question, please-wait form); a
  //     reply that stays silent, with Destino, is asked about before the
  //     question; a reply that Ocupada says is busy is read again (after
  //     Sondar) within the busy bound;
  //  4. Verificar judges it: EVURuECFQuadroRecusado counts as a refusal (2),
  //     EVURuECFRespostaInvalida is asked about through Destino when there
  //     is one and otherwise leaves with the model's name;
  //  5. PausaAposComando after a good reply.
  // Each question answered yes sends again (the operator has looked at the
  // printer) or, for a silent reply, waits again; no raises
  // EVURuECFSemResposta with the question's text (EVURuECFTimeOut for a
  // silent or busy printer). Returns Verificar's data; ComandoEnviado is the
  // frame and RespostaComando the reply read.
  AnsiString EnviaQuadro(const TVURuECFTroca& Troca);
  // The plain exchange: no acknowledgement, the reply judged by Verificar.
  AnsiString EnviaQuadro(const AnsiString& Quadro, const TVURuECFVerificaResposta& Verificar);
  // The acknowledgement judge of a family whose acknowledgement is one byte:
  // a byte of Aceitos is Aceito, of InicioResposta AceitoInicio, of Recusas
  // Recusado, of Ocupados Ocupado; anything else (and silence) Indefinido.
  static std::function<TVURuECFAck(const AnsiString&)> AckPorBytes(const std::string& Aceitos,
                                                                   const std::string& Recusas,
                                                                   const std::string& Ocupados = "",
                                                                   const std::string& InicioResposta = "");
  // The kit's invalid-reply error with this driver's model.
  EVURuECFRespostaInvalida RespostaInvalida(const std::string& Detalhe) const {
    return EVURuECFRespostaInvalida(fpModeloStr, Detalhe);
  }
  // The kit's text of a frame the printer refused: "Impressora <m> não
  // reconheceu o Comando\r\n (<Detalhe>)".
  std::string TextoNaoReconheceu(const std::string& Detalhe);
  // A printer number read by the kit's reader (vuruecf::Decimal, Inteiro),
  // its error carrying this driver's model.
  double NumeroResposta(std::string_view Texto, int Casas, char Separador = '\0') const;
  std::int64_t InteiroResposta(std::string_view Texto) const;
  // Activation on a port that is not serial: "A impressora: <m> requer\r\n
  // Porta Serial:  (COM1, COM2, COM3, ...)". No device (the emulation) passes.
  void ExigePortaSerial();
  // The non-fiscal receipt in steps, through the component when there is one
  // (open, item, subtotal, payment, close), cancelled when a step fails with
  // that step's error told; Passos says which steps a family skips and which
  // errors it ignores (the printer may total and pay a one-item receipt by
  // itself). The contract's NaoFiscalCompleto runs it with the defaults.
  struct TVURuECFPassosNaoFiscal {
    bool Abre = true;
    bool Subtotaliza = true;
    bool IgnoraErroSubtotal = false;
    bool IgnoraErroPagamento = false;
    // Subtotal and payment as one step whose error is ignored: a refused
    // subtotal skips the payment.
    bool SubtotalEPagamentoNumPasso = false;
    // A close this says the printer refused for its text is sent once more
    // with no text.
    std::function<bool(const std::exception&)> FechaDeNovoSemTexto;
  };
  void NaoFiscalEmPassos(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP, const TVURuECFPassosNaoFiscal& Passos);
  void TransmiteAteAceitar(const AnsiString& Quadro);
  // ---- Tables ----
  // The entry of a new rate on a printer whose rates are "T<nn>"/"S<nn>",
  // nn 1..Maximo: Posicao when it names one, else the first entry neither
  // kind uses ("Não há espaço para programar novas Aliquotas" when none is).
  int EntradaNovaAliquota(const std::string& Posicao, int Maximo);
  // A rate the printer took, added to the loaded list.
  void AcrescentaAliquota(const std::string& Indice, double Aliquota, char Tipo);
  // The modem lines after a frame, for families whose printer reads them
  // (an AposEnviar): DTR raised on a DTR/DSR line, RTS dropped while the
  // printer holds CTS low.
  void AjustaLinhasAposEnviar();
  // The pause a driver makes after a reply without error: IntervaloAposComando
  // milliseconds (none when 0 or negative), so the printer takes the next
  // command; measured on the monotonic clock.
  void PausaAposComando();
  // A reply deadline Milissegundos from now, for VerificaFimLeitura and
  // VerificaFimImpressao when a family moves the deadline.
  static TVURuECFPrazo PrazoEm(int Milissegundos) {
    return TVURuECFRelogio::now() + std::chrono::milliseconds(Milissegundos);
  }
  // ---- Families that hand the port to their maker's library ----
  // Binds Entrada, when it is not bound yet, to the export Funcao of the
  // maker's library Biblioteca (its file name, e.g. "Bemafi32.dll"), looked
  // up in PathDLL (the program's folder when PathDLL is empty). A missing
  // library or export leaves Entrada empty and raises EVURuECFErro
  // "Erro ao carregar a função:" + Funcao + " de: " + Biblioteca.
  template <typename F>
    requires std::is_function_v<F>
  void CarregaFuncaoBiblioteca(F*& Entrada, const std::string& Biblioteca, const std::string& Funcao) {
    if (Entrada) return;
    Entrada = reinterpret_cast<F*>(FuncaoBiblioteca(Biblioteca, Funcao));
  }
  // The full name of a maker's file (its library, its settings file) in
  // PathDLL, or in the program's folder when PathDLL is empty: never a bare
  // name the loader would look for wherever it searches.
  std::string CaminhoBiblioteca(const std::string& Arquivo) const;
  // Runs Operacao with the port handed to the maker's library: the driver is
  // made inactive (its port closed) first and is given its former Ativo back
  // afterwards, also when Operacao fails (an active driver is activated
  // again, with its own start-up commands).
  void ComPortaEntregue(const std::function<void()>& Operacao);

  // A number for a fixed-width field of a command: Valor left-padded with '0'
  // to Largura digits. A value too wide for its field, or negative, is refused
  // with EVURuECFCMDInvalido before anything is sent, never cut to the field.
  static std::string Digitos(std::int64_t Valor, int Largura);
  // The same for a named field, the refusal naming it: "<Campo> <Valor> não
  // cabe no campo de <Largura> dígitos". The second form takes the value as
  // the program gives it and sends it times 10 to the Casas, halves to even.
  static std::string Digitos(const std::string& Campo, std::int64_t Valor, int Largura);
  static std::string Digitos(const std::string& Campo, double Valor, int Casas, int Largura);

  // A refusal the base reports rather than raises: handed to OnMsgErro when
  // one is set (the operation then goes on as its default says), else raised.
  void DoException(const EVURuECFCMDInvalido& E);

  // Clears the reduction record and fills the printer's identification.
  void IniciaDadosReducaoZ();
  void AtivaPorta();
  void DesativaPorta();
  void AvisaPoucoPapel(const std::string& Mensagem = "");
  // Forgets the last low-paper warning, so the next one goes out at once.
  void ReiniciaAvisoPoucoPapel() {
    fpUltimaMsgPoucoPapel = 0;
    fsUltimoAvisoPapel = TVURuECFPrazo{};
  }
  void TrataSemPapel();
  void NotificaEstadoCheque(TVURuECFCHQEstado EstadoAtual, bool& Continuar);
  bool PerguntaTentarNovamente(const std::string& Mensagem, const std::string& Situacao);
  // The question about a command of unknown fate (ComandoEmCurso): true when
  // the operator says it ran. Without the retry question (Retentar off, no
  // OnMsgRetentar) it raises EVURuECFSemResposta with Motivo.
  bool PerguntaDesfecho(const std::string& Motivo);
  // The retry question after a printer did not take a frame: Mensagem with
  // the advice on cables and switching the printer off and on.
  bool PerguntaTentarNovamenteConselho(const std::string& Mensagem, const std::string& Situacao = "LerACK");
  void ImprimeLinhaALinha(const AnsiString& Texto, const AnsiString& Prefixo);
  [[noreturn]] void ErroNaoImplementado(const std::string& NomeProcedure);
  // Waits PausaRelatorio seconds for the operator to tear copy Via off;
  // Enter on the please-wait form ends the wait.
  void PausaEntreVias(int Via);

  TVURuDevice* fpDevice = nullptr;
  TComponent* fpOwner = nullptr;
  bool fpAtivo = false;
  int fpColunas = 48;
  int fpNumMaxLinhasRodape = 8;
  std::string fpRFDID;
  std::string fpModeloStr = "Não Definido";
  AnsiString fpComandoEnviado;
  AnsiString fpRespostaComando;
  TDateTime fpUltimaMsgPoucoPapel = 0;
  TVURuECFEstado fpEstado = estNaoInicializada;
  int fpDecimaisPreco = 3;
  int fpDecimaisQtd = 3;
  bool fpMFD = false;
  bool fpTermica = false;
  bool fpIdentificaConsumidorRodape = false;
  bool fpNaoTributadosDaTabela = false;
  std::string fpChaveMFD1, fpChaveMFD2;
  std::unique_ptr<TVURuECFAliquotas> fpAliquotas;
  std::unique_ptr<TVURuECFTotalizadoresNaoTributados> fpTotalizadoresNaoTributados;
  std::unique_ptr<TVURuECFFormasPagamento> fpFormasPagamentos;
  std::unique_ptr<TVURuECFRelatoriosGerenciais> fpRelatoriosGerenciais;
  std::unique_ptr<TVURuECFComprovantesNaoFiscais> fpComprovantesNaoFiscais;
  std::unique_ptr<TVURuECFUnidadesMedida> fpUnidadesMedida;
  std::unique_ptr<TVURuECFConsumidor> fpConsumidor;
  std::unique_ptr<TVURuECFDadosRZ> fpDadosReducaoZClass;

 private:
  void* FuncaoBiblioteca(const std::string& Biblioteca, const std::string& Funcao);
  // The pieces of EnviaQuadro (VURuECFTroca.cpp).
  TVURuECFAck LeAck(const TVURuECFTroca& T, AnsiString& Bytes);
  bool LeRespostaTroca(const TVURuECFTroca& T, const AnsiString& Inicio);
  // Sets aside what the printer still sends until the line is quiet, before
  // it is asked about a command of unknown fate (bounded by the time-out).
  void DeixaALinhaCalar();
  // While EnviaQuadro reads a reply: its end test and the bytes already read
  // with the acknowledgement.
  const std::function<bool(AnsiString&)>* fsFimTroca = nullptr;
  AnsiString fsInicioResposta;
  // The component writes the log label and clears the last exchange with it.
  friend class TVURuECF;
  bool DeveExibirAguarde() const;
  void AguardaFimResposta();
  void ExecutaProcedimentoFormMsg();
  bool FormMsgTeclaPressionada(int Tecla);
  bool FormMsgPodeFechar() const { return fsFormMsgEstado != fmsProcessando; }
  void BloqueiaEntrada(bool Bloquear, bool LimparTeclado);
  void GravaErro(const std::exception& Erro);
  // The copies of slots 73 and 74 under the please-wait form.
  void ImprimeVias(bool Vinculado);

  TStringList* fsRelatorio = nullptr;
  int fsVias = 0;
  int fsIndiceRG = 0;

  bool fsAguardandoResposta = false;
  int fsBytesRec = 0;
  std::unique_ptr<TVURuECFFormAguarde> fsFormMsg;
  TVURuFormMsgProcedure fsFormMsgProcedureAExecutar;
  std::uint16_t fsFormMsgTeclaParaFechar = 0;
  TVURuFormMsgEstado fsFormMsgEstado = fmsNenhum;
  std::string fsFormMsgException;
  bool fsUsandoBlockInput = false;
  // When the last low-paper warning went out, on the monotonic clock.
  TVURuECFPrazo fsUltimoAvisoPapel{};
  std::string fsPathDLL;
  std::unique_ptr<TVURuECFRodape> fpInfoRodapeCupom;
  std::unique_ptr<TVURuInformacoes> fpRespostasComando;
};
