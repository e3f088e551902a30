#pragma once
// The D-TEF client back end. Every transaction is one blocking call into the
// client's library, which runs the card dialogue itself and leaves the receipt
// in a file named after the transaction's identification and the terminal
// number; the back end turns that file and the library's log of the last
// transaction into a response, registers the payment, prints the receipts of the
// administrative operations at once, and later confirms or closes the
// transaction through further calls. The card type is never kept: the host
// answers it through OnObtemInformacao whenever it is needed.
//
// An approval is backed up the moment the library reports it, before the
// receipt and the log are read, so a receipt that cannot be read or a crash
// never leaves a charge the program does not know of.

#include <functional>
#include <memory>
#include <string>

#include "VURuTEFDClass.h"

using TVURuTEFDCliDTEFExibeMenu =
    std::function<void(const std::string& Titulo, const TStringList& Opcoes, int& ItemSelecionado, bool& VoltarMenu)>;
using TVURuTEFDCliDTEFObtemInformacao = std::function<void(int& ItemSelecionado)>;

// The library's name, looked up in the system's search order.
inline constexpr const char* CLIDTEF_BIBLIOTECA = "DPOSDRV.DLL";

// The operation codes of the D-TEF client.
enum TVURuTEFDCliDTEFOperacao {
  dtefCredito = 1, dtefDebito = 2, dtefVoucher = 3, dtefCheque = 5, dtefCancelamento = 6, dtefReimpressao = 7,
  dtefResumoVendas = 8, dtefConsultaParcelas = 9, dtefFrota = 10, dtefResgatePremio = 11, dtefRecargaCelular = 12,
  dtefQRCode = 13, dtefCancelamentoCompleto = 14
};

class TVURuTEFDRespCliDTEF : public TVURuTEFDResp {
 public:
  bool TransacaoAprovada() const override { return true; }
  // Writes the information escaped under Identificacao with sequence 0.
  void GravaInformacao(int Identificacao, const AnsiString& Informacao);
  void ConteudoToProperty() override;
};

class TVURuTEFDCliDTEF : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDCliDTEF(TComponent* AOwner);
  ~TVURuTEFDCliDTEF() override;
  const char* NomeClasse() const override { return "TVURuTEFDCliDTEF"; }

  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override {}
  bool ADM() override;
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           int Moeda = 0) override;
  bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
           TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
           const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
           const std::string& Cheque = "", const std::string& ChequeDC = "",
           const std::string& Compensacao = "") override;
  using TVURuTEFDClass::CNF;
  using TVURuTEFDClass::NCN;
  void NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double Valor = 0,
           const std::string& DocumentoVinculado = "") override;
  void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
           const std::string& DocumentoVinculado = "") override;
  // The library's own cancellations are the administrative operations: a card
  // payment is cancelled there, never by a confirmation (which would leave the
  // charge standing while the caller counts it cancelled). Both forms tell the
  // operator, call nothing and keep the backup.
  bool CNC() override;
  bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
           const std::string& CodigoAutorizacaoTransacao = "") override;
  bool ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) override;

  void ConfirmarEReimprimirTransacoesPendentes();

  // ---- Properties ----
  const std::string& ArqResp() const { return fArqResp; }
  void SetArqResp(const std::string& Value);
  std::string NumeroTerminal;
  // How long the "IMPRIMINDO..." message stays after an administrative receipt.
  int EsperaMinimaImpressaoMs = 4000;
  TStringList& Respostas() { return fRespostas; }
  TVURuTEFDCliDTEFExibeMenu OnExibeMenu;
  TVURuTEFDCliDTEFObtemInformacao OnObtemInformacao;

  // Text the operator is shown when a card payment must be cancelled.
  static constexpr const char* kMensagemCancelarPeloMenu =
      "O cancelamento de um pagamento D-TEF é feito pelo menu administrativo do TEF (\"Cancelamento\").";

 private:
  struct Funcoes;
  void CarregarDPOS();
  int IniciaFuncaoDPOS(int Operacao, const std::string& Header, double Valor, std::string Documento);
  // The response lines of a payment from its receipt and the library's logs.
  void MontarRespostaDPOS(const std::string& ID, TStringList& L);
  void ImprimirComprovanteDPOS(const TStringList& L);
  void FinalizaTransacaoDPOS(const std::string& Rede, bool Confirma, const std::string& NSU,
                             const std::string& Documento);
  void Gravar899(const std::string& Header, const std::string& Documento, double Valor, int Operacao);

  std::unique_ptr<Funcoes> f;
  std::string fArqResp;
  TStringList fRespostas;
  std::string fDocumentosProcessados;
  // The backup written as the library approved, replaced by the full response.
  std::string fBackupAprovacao;
};
