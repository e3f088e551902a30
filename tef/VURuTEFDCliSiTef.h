#pragma once
// The CliSiTef back end. There are no exchange files: each operation opens an
// interactive dialogue in the CliSiTef library and answers its questions one by
// one (menus, yes/no, typed fields, messages through the host's events) until
// the library ends it. The fields it hands back on the way are kept as numbered
// lines of the response, so the backup files and the start-up recovery work as
// for every other back end. Every document of a dialogue is finalised in the
// library (confirmed or undone) once.

#include <functional>
#include <memory>
#include <string>

#include "VURuTEFCliSiTefComum.h"
#include "VURuTEFDClass.h"

enum TVURuTEFDCliSiTefOperacaoCampo { tcString, tcDouble, tcCMC7, tcBarCode, tcStringMask };

using TVURuTEFDCliSiTefExibeMenu =
    std::function<void(const std::string& Titulo, const TStringList& Opcoes, int& ItemSelecionado, bool& VoltarMenu)>;
using TVURuTEFDCliSiTefObtemCampo =
    std::function<void(const std::string& Titulo, int TamanhoMinimo, int TamanhoMaximo, int TipoCampo,
                       TVURuTEFDCliSiTefOperacaoCampo Operacao, std::string& Resposta, bool& Digitado,
                       bool& VoltarMenu)>;

// The response of the dialogue: the library's field ids mapped onto the
// common properties.
class TVURuTEFDRespCliSiTef : public TVURuTEFDResp {
 public:
  void ConteudoToProperty() override;
  // One field of the dialogue; repeated fields of the lists (instalments,
  // correspondent-banking titles) go to sequences 1, 2, 3 ...
  void GravaInformacao(int Identificacao, const std::string& Informacao);
};

// Field ids whose typed value must never be kept or logged in clear: the card
// number, its expiry date and its security code.
bool CampoSigilosoCliSiTef(int TipoCampo);
// A typed value as it may be kept: the card number with only its last four
// digits, the others wholly masked.
std::string MascararCampoCliSiTef(int TipoCampo, const std::string& Valor);

class TVURuTEFDCliSiTef : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDCliSiTef(TComponent* AOwner);
  ~TVURuTEFDCliSiTef() override;
  const char* NomeClasse() const override { return "TVURuTEFDCliSiTef"; }

  // ---- Overrides of the contract ----
  void SetNumVias(int Value) override;
  std::string CopiarResposta() override;
  void ProcessarResposta() override;
  bool ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) override;
  void ExigirRequisicaoIniciada() override;
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override {}
  void ATV() override;
  bool ADM() override;
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           int Moeda = 0) override;
  bool CDP(const std::string& EntidadeCliente, std::string& Resposta) override;
  bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
           TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
           const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
           const std::string& Cheque = "", const std::string& ChequeDC = "",
           const std::string& Compensacao = "") override;
  using TVURuTEFDClass::CNC;
  using TVURuTEFDClass::CNF;
  using TVURuTEFDClass::NCN;
  void NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double Valor = 0,
           const std::string& DocumentoVinculado = "") override;
  void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
           const std::string& DocumentoVinculado = "") override;
  // The recovery's cancellation of a confirmed payment: this back end's CNC with
  // what the backup read into the response holds.
  bool CNC() override;
  bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
           const std::string& CodigoAutorizacaoTransacao = "") override;
  bool PRE(double Valor, const std::string& DocumentoVinculado = "", int Moeda = 0) override;
  void ExibirMensagemPinPad(const std::string& MsgPinPad) override;

  // ---- Own operations ----
  void FinalizarTransacao(bool Confirma, const std::string& DocumentoVinculado, const std::string& ParamAdic = "");
  int DefineMensagemPermanentePinPad(const std::string& Mensagem);
  int ObtemQuantidadeTransacoesPendentes(TDateTime Data, const std::string& CupomFiscal);
  int EnviaRecebeSiTefDireto(std::int16_t RedeDestino, std::int16_t FuncaoSiTef, std::int16_t OffsetCartao,
                             const std::string& DadosTx, std::string& DadosRx, std::int16_t& CodigoResposta,
                             std::int16_t TempoEsperaRx, const std::string& CupomFiscal, bool Confirmar,
                             const std::string& Operador);
  int ValidaCampoCodigoEmBarras(const std::string& Dados, std::int16_t& Tipo);
  bool VerificaPresencaPinPad();
  std::string ObtemDadoPinPadDiretoEx(int TipoDocumento, const std::string& ChaveAcesso,
                                      const std::string& Identificador);

  // ---- Properties ----
  std::string PinPadChaveAcesso;
  std::string PinPadIdentificador;
  bool ExibirErroRetorno = false;
  std::string CodigoLoja;
  std::string EnderecoIP;
  std::string NumeroTerminal;
  std::string CNPJEstabelecimento;
  std::string CNPJSoftwareHouse;
  TVURuTEFDCliSiTefExibeMenu OnExibeMenu;
  TVURuTEFDCliSiTefObtemCampo OnObtemCampo;
  int OperacaoADM = 110;
  int OperacaoATV = 111;
  int OperacaoCHQ = 1;
  int OperacaoCNC = 200;
  int OperacaoCRT = 0;
  int OperacaoPRE = 115;
  int OperacaoReImpressao = 112;
  std::string Operador;
  std::string Restricoes;
  int PortaPinPad = 0;
  bool UsaUTF8 = false;

  const std::string& PathDLL() const { return fSiTefAPI->PathDLL(); }
  void SetPathDLL(const std::string& Value) { fSiTefAPI->SetPathDLL(Value); }
  TStringList& ParametrosAdicionais() { return fParametrosAdicionais; }
  void SetParametrosAdicionais(const TStringList& Value) { fParametrosAdicionais.Lines = Value.Lines; }
  const TStringList& Respostas() const { return fRespostas; }
  // The current time "hhmmss" while none is set.
  std::string DocumentoFiscal() const;
  void SetDocumentoFiscal(const std::string& Value) { fDocumentoFiscal = Value; }
  // Now while none is set.
  TDateTime DataHoraFiscal() const;
  void SetDataHoraFiscal(TDateTime Value) { fDataHoraFiscal = Value; }
  TVURuTEFCliSiTefAPI& SiTefAPI() { return *fSiTefAPI; }

 private:
  TVURuTEFDRespCliSiTef& RespSiTef();
  // A payment whose reply cannot be read is undone before anything records it.
  void RecusarSeIlegivel();
  bool UsarAutomacaoCielo();
  int IniciarRequisicaoSiTef(int Funcao, const std::string& Header, std::string ARestricoes,
                             std::string Documento, double Valor);
  int ContinuarRequisicaoSiTef();
  // One step of the dialogue loop: the command the library asked for.
  void ExecutarComando(int Comando, int TipoCampo, int TamanhoMinimo, int TamanhoMaximo,
                       const std::string& Mensagem, std::string& Titulo, std::string& Resposta, bool& Digitado,
                       bool& VoltarMenu, bool& Interromper, int& Continua, bool& Comando52);
  void FecharDialogo(bool Comando52);
  void ExibirErroSiTef(int Sts);
  // The common pattern of the six operations; the status of the dialogue.
  int Executar(int Funcao, const std::string& Header, const std::string& ARestricoes,
               const std::string& Documento, double Valor);

  std::unique_ptr<TVURuTEFCliSiTefAPI> fSiTefAPI;
  bool fIniciouRequisicao = false;
  bool fReimpressao = false;
  bool fCancelamento = false;
  TStringList fParametrosAdicionais;
  TStringList fRespostas;
  std::string fDocumentoFiscal;
  TDateTime fDataHoraFiscal = 0;
  std::string fDocumentosProcessados;
  std::string fArqBackUp;
};
