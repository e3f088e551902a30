#pragma once
// The back end for the V&SPague payment client: a program of its own, normally
// on this machine, reached over one TCP connection. Every operation is a
// conversation of frames (VURuTEFDVeSPagueProtocolo.h): a service is asked for
// ("iniciar", "consultar", "executar", "finalizar") and, while a transaction
// runs, the client asks its questions, menus and messages, which go to the host
// through OnExibeMenu, OnObtemCampo and the component's message event. The reply
// fields end up as keyed lines of the response, beside the 899 and 027-000
// lines, so backups, confirmation and recovery are the component's own.

#include <functional>
#include <memory>
#include <string>

#include "VURuTEFDClass.h"
#include "VURuTEFDSocket.h"
#include "VURuTEFDVeSPagueProtocolo.h"

class TVURuTEFDVeSPague : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDVeSPague(TComponent* AOwner);
  ~TVURuTEFDVeSPague() override;
  const char* NomeClasse() const override { return "TVURuTEFDVeSPague"; }
  std::string NomeCliente() const override { return "V&SPague"; }

  // ---- Events ----
  // A menu with an optional text beside it; the host sets the chosen 0-based
  // index (a negative or too large one chooses nothing).
  std::function<void(const std::string& Titulo, const TStringList& Opcoes, const TStringList& Memo,
                     int& ItemSelecionado)>
      OnExibeMenu;
  // One value typed by the operator; Digitado false cancels.
  std::function<void(const std::string& Titulo, const std::string& Mascara, char Tipo, std::string& Resposta,
                     bool& Digitado)>
      OnObtemCampo;

  // ---- The contract ----
  void SetNumVias(int Value) override;
  void FinalizarRequisicao() override;
  void ProcessarResposta() override;
  bool ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) override;
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override;
  void VerificarTransacoesPendentesClass(bool aVerificarCupom) override;
  void ATV() override;
  bool ADM() override;
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           int Moeda = 0) override;
  bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
           TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
           const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
           const std::string& Cheque = "", const std::string& ChequeDC = "",
           const std::string& Compensacao = "") override;
  using TVURuTEFDClass::NCN;
  void NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double Valor = 0,
           const std::string& DocumentoVinculado = "") override;
  using TVURuTEFDClass::CNF;
  void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
           const std::string& DocumentoVinculado = "") override;
  // The recovery's cancellation of a confirmed payment: this back end's own,
  // with what the backup holds (the base's exchange files do not exist here).
  bool CNC() override;
  bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
           const std::string& CodigoAutorizacaoTransacao = "") override;

  // ---- Properties ----
  std::string Aplicacao;
  std::string AplicacaoVersao;
  bool TemPendencias = false;
  std::string GPExeParams;
  const AnsiString& Terminador() const { return fTerminador; }
  void SetTerminador(const AnsiString& Value) { fTerminador = Value; }
  std::string EnderecoIP = "localhost";
  std::string Porta = "60906";
  int TimeOut() const { return fTimeOut; }
  void SetTimeOut(int Value);
  TVURuTEFSocketCliente* Socket() const { return fSocket.get(); }
  TVURuTEFDVeSPagueCmd& ReqVS() { return fReqVS; }
  TVURuTEFDVeSPagueCmd& RespVS() { return fRespVS; }
  std::string TransacaoADM;
  std::string TransacaoCHQ = "Cheque Consultar";
  std::string TransacaoCNC = "Administracao Cancelar";
  std::string TransacaoCRT = "Cartao Vender";
  std::string TransacaoOpcao;
  std::string TransacaoPendente = "Administracao Pendente";
  std::string TransacaoReImpressao = "Administracao Reimprimir";

  // The pauses before a reconnection and after starting the client program
  // (milliseconds): the client takes that long to come up; tests shorten them.
  int PausaReconexao = 1000;
  int PausaAtivacao = 2000;

  // How often "iniciar" is asked again, and "finalizar" repeated, while the
  // client answers otherwise than "done": a client that keeps answering must
  // not hold the till forever.
  static constexpr int kRepeticoesServico = 10;

 private:
  TVURuTEFDRespVeSPague& RespVeSPague() { return static_cast<TVURuTEFDRespVeSPague&>(Resp()); }
  int ConectarSocket();
  int FecharSocket();
  void Pausa(int Ms);
  void Enviar();
  void TransmitirReceber();
  void AvaliarRetorno();
  void ServicoIniciar();
  void ServicoFinalizar();
  int ServicoExecutar(const std::string& Transacao, const std::string& Header, const std::string& LinhaExtra,
                      std::string Documento, double Valor);
  int AguardarResposta();
  // The end of a card or cheque payment: refused when the reply does not state
  // its amount, registered with the amount it states.
  bool ConcluirPagamento(int Retorno, const std::string& IndiceFPG_ECF);
  void ColetarDados();
  // Ends the client's dialogue; a pending resolution raises after an undo reply.
  void EncerrarDialogo(bool Pendencia);
  void FinalizarPendencia() { EncerrarDialogo(true); }
  void TratarPendencia(const std::string& NSU, double Valor);
  std::string LinhaNSU(const std::string& NSU) const;
  std::string ErroSocket(const std::string& Titulo, int Erro) const;

  AnsiString fTerminador = kTerminadorVeSPague;
  int fTimeOut = 1000;
  bool fCancelandoTransacao = false;
  std::unique_ptr<TVURuTEFSocketCliente> fSocket;
  TVURuTEFDVeSPagueCmd fReqVS, fRespVS;
};
