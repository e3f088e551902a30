#pragma once
// The coupon of a closed sale on the station's fiscal printer.
//
// TECF is the printer configured from the station settings and activated.
// GerarECF reads a sale a closing has paid, prints it as one coupon and writes
// the COO back into the sale; it also cancels the coupon of a sale while that
// coupon is the printer's last document. A card the closing charged is paid on
// the coupon like cash; one without an approval is charged here through the
// station's TEF component (TTEF), whose printer events the emitter answers:
// the component registers the cards, closes the coupon once they cover it
// (the COO is written into the sale at that moment), prints the vouchers and
// confirms the cards, each recorded in its closing payment row at once.
// TEmissorECF puts it on the closings' two-step commit: once the printer
// opened the coupon, the printer's serial, the COO and its cancelled-coupon
// counter are recorded in the sale's claim, so a retry asks that printer (or
// the sale, for a coupon its cards closed) what became of the coupon and never
// prints a second.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "VURuECF.h"
#include "uConexaoPrincipal.h"
#include "uServicosFechamento.h"
#include "uTEF.h"

// The printer of the station, configured from CONF/CONFIGURACAO.XML and active.
class TECF : public TVURuECF {
 public:
  // Reads the settings in order, applies them, then activates the printer. A
  // setting that is not a number where one is needed, or a printer that does
  // not activate, throws.
  TECF();
  bool forma_pag_duas_casas = false;
};

// Sees each printer before its settings are applied (tests attach the emulated
// printer here); returns the previous one.
using TPreparaECF = std::function<void(TECF&)>;
TPreparaECF DefinePreparaECF(TPreparaECF prepara);

// Applies the station's printer settings to a printer, in their fixed order
// (the port and model before the serial parameters); the fiscal menu shares it.
// Returns forma_pag_duas_casas.
bool AplicaConfiguracaoECF(TVURuECF& ecf);

// The text of a printer state as messages show it.
QString NomeEstadoECF(TVURuECFEstado estado);

struct TProdutoECF {
  QString codigo, descricao, unidade;
  double quantidade = 0, unitario = 0;
  double total = 0;  // the line's stored value (what the closing charged), to the cent
  QString ICMS_CSTCSOSN;
  double ICMS_Perc = 0;
};

struct TPagamentoECF {
  double valor = 0;  // what was tendered, change included
  double troco = 0;  // the change given from it
  QString codigoECF, descricao;
  bool usa_tef = false;
  int numero_pagamento = 0;
  bool aprovado = false;  // a card the closing already charged (its approval recorded)
};

// The printer's record of its cancellations as a claim keeps it: what kind
// of reading it is (none when the printer gives none or the reading failed)
// and its value (a counter, or the day's cancelled total in cents).
struct TCanceladosECF {
  enum TTipo { Nenhum = 0, Contador = 1, TotalCentavos = 2 };
  TTipo tipo = Nenhum;
  qint64 valor = 0;
};
// Read from the printer; a failed or absent reading is Nenhum, never 0.
TCanceladosECF LeCanceladosECF(TVURuECF& ecf);
// What two readings say of a coupon opened between them: it was cancelled
// (Sim), it was not (Nao), or they cannot tell (either unknown, of different
// kinds, or a cancelled total over a coupon with nothing in it yet, which a
// cancellation would leave unmoved).
enum class TCancelouECF { Sim, Nao, Desconhecido };
TCancelouECF CancelouECF(const TCanceladosECF& abertura, const TCanceladosECF& agora, bool temItens);

// One card payment started on the coupon: its closing payment number and its
// place (from 0) among the coupon's card payments.
struct TTransacaoTEFECF {
  int npagto = 0;
  int indice_tef = 0;
};

class GerarECF {
 public:
  explicit GerarECF(QSqlDatabase conexao = ConexaoPrincipal());
  ~GerarECF();
  GerarECF(const GerarECF&) = delete;
  GerarECF& operator=(const GerarECF&) = delete;

  int id_venda = 0, id_empresa = 0;
  int numero_cupom = 0;
  std::unique_ptr<TECF> FVURuECF;
  std::unique_ptr<TTEF> FVURuTef;
  std::vector<TTransacaoTEFECF> cds_transacoes_tef;
  std::vector<TProdutoECF> aProdutos;
  std::vector<TPagamentoECF> aPagto;
  double lr_TotalFederal = 0, lr_TotalEstadual = 0, lr_TotalMunicipal = 0;
  double totalDesconto = 0, totalAcrescimo = 0;
  QString mensagem;
  QString emit_uf, dest_CNPJCPF, dest_Nome;
  QString logradouro, numero, bairro, municipio, estado;
  // Set by Emitir when the coupon was closed by the printer but writing the COO
  // into the sale failed: the coupon stands (a warning, never a second print).
  bool gravado = true;
  QString aviso;
  QDateTime emissao;  // the server time written into ven_037

  // Once the coupon is open: the printer's serial, the COO and its record of
  // cancellations (the claim records them before anything else). A COO of 0
  // is an opening whose fate is not known: the sale is held in doubt.
  std::function<void(const QString& serie, int coo, const TCanceladosECF& cancelados)> OnCupomAberto;
  // Once the printer reports the coupon closed, before the sale row is written.
  std::function<void(int coo)> OnCupomFechado;
  // The pauses of the card vouchers (3 s to tear a copy off, 200 ms after the
  // cut), in milliseconds; by default in steps of 200 ms that keep the
  // interface alive. Tests replace it so they do not sleep.
  std::function<void(int ms)> Pausa;

  // Throws when the printer opened the coupon and then failed in a way it does
  // not settle (it neither shows the coupon open or cancelled, nor closed as
  // its last document): the claim keeps the coupon for Consulta, and nothing
  // is printed again until the printer tells what became of it.
  bool Emitir(int Ven_001, int Emp_001);
  bool EmitirECF(QString& mensagem);
  bool VerificaAliquotasCadastradas(QString& mensagem);
  bool VerificaFormasPagamentoCadastradas(QString& mensagem);
  bool addProduto(const TProdutoECF& p);
  bool addFormasPagto(const TPagamentoECF& p);
  // Cancels the sale's coupon: only on the printer that issued it (its serial,
  // kept with the coupon in ven_036) and while the coupon is its last document.
  // The cancellation is claimed and committed before the printer is asked, and
  // recorded (ven_034) with the claim's removal after; a claim an earlier try
  // left is settled from the printer first, never by cancelling again.
  bool Cancelar(int Ven_001, int Emp_001);

  // What became of a cancellation claimed for the sale, asked of the printer.
  enum class TAcertoCancelamento {
    Nenhum,     // no claim
    Concluido,  // the printer cancelled the coupon: ven_034 written, claim gone
    Desfeito,   // the printer cancelled nothing: claim gone
    Pendente    // not known here (another printer, another station's live
                // claim, the printer does not answer): claim kept, mensagem says
  };
  TAcertoCancelamento AcertaCancelamento(int Ven_001, int Emp_001);

  // The sale row updated with the COO: numero_cupom, tipofiscal, ven_038,
  // ven_036 (the printer's serial) and ven_037 (the server's time). Throws on a
  // database error.
  void GravaCupom(int coo);
  QString serie_ecf;  // the serial of the printer that opened the coupon

  // The rate text a tax situation sells with: "II", "NN", "FF" or the rate.
  static QString AliquotaVenda(const QString& situacao, double perc);

  // ---- The TEF component's printer and host events (uGerarECFTEF.cpp) ----
  void VURuTEFDComandaECF(TVURuTEFDOperacaoECF Operacao, TVURuTEFDResp* Resp, int& RetornoECF);
  void VURuTEFDComandaECFSubtotaliza(double DescAcre, int& RetornoECF);
  void VURuTEFDComandaECFPagamento(const std::string& IndiceECF, double Valor, int& RetornoECF);
  void VURuTEFDComandaECFAbreVinculado(const std::string& COO, const std::string& IndiceECF, double Valor,
                                       int& RetornoECF);
  void VURuTEFDComandaECFImprimeVia(TVURuTEFDTipoRelatorio TipoRelatorio, int Via,
                                    const TStringList& ImagemComprovante, int& RetornoECF);
  void VURuTEFDInfoECF(TVURuTEFDInfoECF Operacao, std::string& RetornoECF);
  // The coupon's balance (ineSubTotal) in fixed point; nothing is the host's to
  // pay (ineTotalAPagar).
  void VURuTEFDInfoECFValor(TVURuTEFDInfoECF Operacao, Currency& Valor);
  void VURuTEFDExibeMsg(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem, TModalResult& AModalResult);
  void VURuTEFDAguardaResp(const std::string& Arquivo, int SegundosTimeOut, bool& Interromper);
  void VURuTEFDAntesCancelarTransacao(TVURuTEFDResp* RespostaPendente);
  void VURuTEFDDepoisConfirmarTransacoes(TVURuTEFDRespostasPendentes* RespostasPendentes);
  void VURuTEFDBloqueiaMouseTeclado(bool Bloqueia, bool& Tratado);
  void VURuTEFDRestauraFocoAplicacao(bool& Tratado);
  void VURuTEFDAntesFinalizarRequisicao(TVURuTEFDReq* Req);
  void VURuTEFDMudaEstadoReq(TVURuTEFDReqEstado EstadoReq);
  void VURuTEFDMudaEstadoResp(TVURuTEFDRespEstado EstadoResp);

  // The last printer error a TEF event swallowed (its RetornoECF was 0).
  QString erroECFTef;

 private:
  void LeVenda();
  void LigaEventosTEF();
  // The card payment of a line without a recorded approval, through CRT.
  void PagaCartaoTEF(const TPagamentoECF& pagamento, int indice_tef);
  void Espera(int ms);
  // The coupon the cards closed, written into the sale at once; and undone
  // when the component cancels it after all.
  void GravaCupomFechado();
  void DesfazCupomFechado();
  // A card left at the manager by a station that died: confirmed when the
  // coupon it paid was recorded (its payment row then records it), kept while
  // that coupon's claim is unsettled, otherwise undone.
  TVURuTEFDDestinoPendente DestinoCartaoPendente(const TVURuTEFDResp& r);
  void GravaCartaoPendente(const TVURuTEFDResp& r);
  QSqlDatabase conexao_;
  // Set once the printer closed the coupon inside a TEF event: what fails
  // after that (the vouchers, the confirmations, their record) is a warning,
  // never a coupon to print again.
  bool cupomFechado_ = false;
  int coo_aberto_ = 0;  // the COO of the coupon this emitter opened
  TCanceladosECF cancelados_aberto_;  // the printer's cancellations then
  // How far the coupon got: the opening sent (its fate maybe unknown), the
  // coupon open (its COO read), and how many items the printer took.
  enum class TEtapa { Antes, Abrindo, Aberto } etapa_ = TEtapa::Antes;
  int itens_ = 0;
  bool reservaGravada_ = false;  // OnCupomAberto called
  // Set when the coupon's fate is not known (see Emitir).
  bool duvida_ = false;
  enum class TDesfecho { Emitido, NaoEmitido, Duvida };
  // What became of the coupon opened, after a failure: asked of the printer.
  TDesfecho DesfechoCupomAberto();
  // What became of an opening that failed: a coupon the printer shows open is
  // cancelled; a state that cannot be read (within the busy bound) is doubt.
  TDesfecho DesfechoAbertura();
  // A coupon found open before this sale opens its own: the claim it belongs
  // to (another sale's, held in doubt, or none) is settled first: the coupon
  // cancelled on the printer, then the claim told no coupon stands. False when
  // no coupon is open or it could not be cancelled.
  bool AcertaCupomEncontradoAberto();
  // The state as the printer tells it, asked again within the time-out while
  // it cannot be read (a busy printer); estDesconhecido when it never could.
  TVURuECFEstado EstadoNoPrazo();
  // Cancels the open coupon: true only when the printer took the cancellation.
  bool CancelaConfirmado();
  void GravaCancelamento(int coo);
  bool cupomGravado_ = false;  // the COO written into the sale already
  // Its Consulta asks the printer as a failed coupon is asked about.
  friend class TEmissorECF;
};

// The closings' issuer for the ECF coupon; other documents go to the issuer
// installed before it.
class TEmissorECF final : public TEmissorFiscal {
 public:
  explicit TEmissorECF(TEmissorFiscal* outros = nullptr) : outros_(outros) {}
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int id_empresa, const QString& textoTef) override;
  // A claim left with a coupon opened: the printer is asked. Its last COO is
  // the claimed one, closed and not cancelled: issued (recorded now). Still
  // open: cancelled, not issued. Cancelled: not issued. Another printer or a
  // later document: unknown, the claim stays with a message.
  TSituacaoDocumento Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                              TResultadoFiscal& resultado) override;
  // Sees each emitter before it runs (tests).
  std::function<void(GerarECF&)> OnCriar;
  QString mensagemConsulta;
  // The cancellations a station left claimed (a lost answer, a write that
  // failed, a station that died) settled from this station's printer, after
  // what the issuers before it mend; how many sales were mended.
  int RegravaPendentes(int id_empresa) override;

 private:
  // A claim with no coupon recorded: a coupon this station's printer holds
  // open that no claim names is cancelled.
  void CancelaAberturaSemRegistro();
  TEmissorFiscal* outros_;
};

#include "uEmissorECF.h"
