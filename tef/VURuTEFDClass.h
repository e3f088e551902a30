#pragma once
// The back-end contract of the TEF component. The base class is complete for the
// managers that talk through exchange files: a request file dropped into the
// manager's folder, a status file that acknowledges it, later a response file.
// It also prints receipts through the host's printer events, keeps a backup of
// every approved or receipt-bearing response until it is confirmed, and settles
// what a crash left behind when it starts. Back ends that use a library or a
// socket override the operations they do differently.

#include <memory>
#include <string>
#include <vector>

#include "VURuBase.h"
#include "VURuTEFComum.h"
#include "VURuTEFDReq.h"

class TVURuTEFD;

enum TVURuTEFDReqEstado {
  reqNenhum, reqIniciando, reqCriandoArquivo, reqAguardandoResposta, reqConferindoResposta, reqFinalizada
};
enum TVURuTEFDRespEstado { respNenhum, respAguardandoResposta, respProcessando, respConcluida };

// A header is a payment request when it is "CRT" or "CHQ".
bool EhRequisicaoPagamento(const std::string& AHeader);
// Deletes a file (nothing for an empty name) and raises EVURuTEFArquivo
// "Erro ao apagar o arquivo:" when it is still there.
void ApagarArquivoTEF(const std::string& Arquivo);

class TVURuTEFDClass : public TComponent {
 public:
  // AOwner must be the TEF component.
  explicit TVURuTEFDClass(TComponent* AOwner);
  ~TVURuTEFDClass() override;

  // ---- The 34 operations, in slot order ----
  virtual void SetNumVias(int Value);
  virtual void IniciarRequisicao(const std::string& AHeader, int AID = 0);
  virtual void IncluirDadosAutomacao() {}
  virtual void FinalizarRequisicao();
  virtual bool RespostaCorrespondeRequisicao();
  virtual void LerRespostaRequisicao();
  virtual void FinalizarResposta(bool ApagarArqResp);
  virtual std::string CopiarResposta();
  virtual void ProcessarResposta();
  virtual bool ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor);
  virtual void ExigirRequisicaoIniciada();
  virtual void ImprimirRelatorio();
  virtual void ConfirmarPendentesNaInicializacao();
  virtual void ValidarValorPagamento(double Valor);
  virtual void Inicializar();
  virtual void DesInicializar();
  virtual void AtivarGP();
  virtual void VerificaAtivo();
  virtual void VerificarTransacoesPendentesClass(bool aVerificarCupom);
  virtual void CancelarTransacoesPendentesClass();
  virtual void ConfirmarTransacoesAnteriores();
  virtual void ATV();
  virtual bool ADM();
  virtual bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
                   int Moeda = 0);
  virtual bool CDP(const std::string& EntidadeCliente, std::string& Resposta);
  virtual bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
                   const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
                   TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
                   const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
                   const std::string& Cheque = "", const std::string& ChequeDC = "",
                   const std::string& Compensacao = "");
  virtual void NCN();
  virtual void NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
                   double Valor = 0, const std::string& DocumentoVinculado = "");
  virtual void CNF();
  virtual void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
                   const std::string& DocumentoVinculado = "");
  virtual bool CNC();
  virtual bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
                   const std::string& CodigoAutorizacaoTransacao = "");
  virtual bool PRE(double Valor, const std::string& DocumentoVinculado = "", int Moeda = 0);
  virtual void ExibirMensagemPinPad(const std::string& MsgPinPad);

  // ---- Non-virtual members ----
  void GravaLog(const std::string& AString, bool Traduz = false);
  // A new response of the class the manager's answers need; the caller owns it.
  TVURuTEFDResp* CriarResposta(TVURuTEFDTipo ATipo) const;
  void VerificaInicializado() const;
  // A payment approval this station's start kept on its backup (its sale's
  // closing was still to be settled) and that was never confirmed, undone as
  // such (NCN) with its backup removed: true when it was found and undone;
  // false when no such backup stands (nothing was sent), so the caller undoes
  // the transaction as a confirmed one.
  bool DesfazerGuardadaNaoConfirmada(const std::string& Rede, const std::string& NSU);
  // The class's name, for the messages that name it.
  virtual const char* NomeClasse() const { return "TVURuTEFDClass"; }
  // The payment client as the operator knows it, for the messages that name it.
  virtual std::string NomeCliente() const { return "gerenciador " + Name; }

  // Retries of the same file or response after failures, before the operator is
  // asked whether to go on (a manager that is not running would loop forever).
  static constexpr int kTentativasAntesDePerguntar = 3;

  // ---- Properties ----
  std::string ArqLOG;
  bool LogDebug = false;
  bool Habilitado = false;
  bool AutoAtivarGP = true;
  int EsperaSTS = 7;  // seconds
  // How long the response wait goes on before the operator is asked whether to
  // keep waiting (seconds; 0 or less waits only for the host's interruption).
  int EsperaResposta = 300;

  TVURuTEFDTipo Tipo() const { return fTipo; }
  int NumVias() const { return fNumVias; }
  TVURuTEFDReq& Req() { return fReq; }
  TVURuTEFDResp& Resp() { return *fResp; }
  bool AguardandoResposta() const { return fAguardandoResposta; }
  bool Inicializado() const { return fInicializado; }
  void SetInicializado(bool Value);

  // The exchange-file names. A back end whose client has files of its own
  // (another layout) keeps them apart and answers with those, while the base's
  // exchange, which those back ends do not use, stays on empty names.
  virtual const std::string& ArqReq() const { return fArqReq; }
  virtual void SetArqReq(const std::string& Value);
  virtual const std::string& ArqTemp() const { return fArqTemp; }
  virtual void SetArqTemp(const std::string& Value);
  virtual const std::string& ArqResp() const { return fArqResp; }
  virtual void SetArqResp(const std::string& Value);
  virtual const std::string& ArqSTS() const { return fArqSTS; }
  virtual void SetArqSTS(const std::string& Value);
  virtual const std::string& GPExeName() const { return fGPExeName; }
  virtual void SetGPExeName(const std::string& Value);

 protected:
  TVURuTEFD& Dono() const { return *fTEFD; }
  void SetTipo(TVURuTEFDTipo Value) {
    fTipo = Value;
    fResp->TipoGP = Value;
  }
  // The back end's own response; a file-exchange one tells its ignored lines
  // in this back end's log.
  void TrocarResp(TVURuTEFDResp* NovaResp);
  // For back ends that start or wait in their own way (a library's dialogue).
  void MarcarInicializado(bool Value) { fInicializado = Value; }
  void MarcarAguardandoResposta(bool Value) { fAguardandoResposta = Value; }
  // The backup files of this back end, in the file system's order.
  void ListarBackups(TStringList& Lista) const;
  // True when the operator wants another round of attempts on something that kept failing.
  bool OperadorQuerTentarDeNovo(const std::string& Mensagem);

  // The start's settlement of the backups by the host's record (OnDestinoPendente).
  void ResolverPendentesPeloHost();
  // Reads the response, processes it and removes it; the approval as read.
  bool ConcluirComResposta();
  // The end of an approved payment whose reply does not state its amount: the
  // transaction is undone at the client with NCN, as this back end undoes one
  // it refuses (a failure of it only logged), and EVURuTEFDErro tells the
  // operator, naming the client (NomeCliente). Never completed with the amount
  // asked. Complemento: a further line (the client's own message), may be empty.
  // A transaction the client holds as settled already cannot be undone so
  // (Desfazer false): the operator is told to cancel it in the client.
  [[noreturn]] void RecusarPagamentoSemValor(std::string Rede, std::string NSU, std::string Finalizacao,
                                             std::string DocumentoVinculado, const std::string& Complemento = "",
                                             bool Desfazer = true);
  // The same for a reply that cannot be read (TVURuTEFDResp::Ilegivel): the
  // transaction undone where the client can undo it (NCN), else the operator
  // told to cancel it in the client; EVURuTEFDErro naming why.
  [[noreturn]] void RecusarRespostaIlegivel(std::string Rede, std::string NSU, std::string Finalizacao,
                                            std::string DocumentoVinculado, std::string Motivo, bool Desfazer = true);
  // Deletes a file (nothing for an empty name); EVURuTEFArquivo when it stays.
  void ApagarComVerificacao(const std::string& Arquivo) const;
  // The backup of an approved payment (CopiarResposta), written before anything
  // else. One that cannot be written (a full disk) would leave an approval no
  // start can settle and that the next card confirms: it is undone at the
  // client at once and EVURuTEFDErro refuses the payment, saying whether the
  // undo went through.
  std::string CopiarRespostaAprovada();
  // The approved payment just added to the pending list, against the amount
  // asked (Pedido; 0: the client asked for it): one that pays nothing, or more
  // than was asked, is never registered. It leaves the list and is undone at
  // the client (its backup goes with it), and EVURuTEFDErro tells the operator.
  // When the client refuses the undo its backup stays, for the next start.
  void ConferirValorAprovado(double Pedido);

  void SetAguardandoResposta(bool Value) { fAguardandoResposta = Value; }

  int IDSeq = 0;
  bool SalvarArquivoBackup = true;

 private:
  bool EsperarArquivo(const std::string& Arquivo, TDateTime Limite, bool Regressiva, bool& Interromper);
  void FimDaEspera(const std::string& Arquivo, bool& Interromper);
  void MensagemNCN(const std::string& Rede, const std::string& NSU, double Valor);
  // An approved payment in the response file that nobody read (the answer to a
  // request whose wait was given up, or one left over) is backed up before the
  // exchange files are cleared; the given-up request's own answer is settled at
  // once (the host's record, else undone), any other one by the next start.
  void SalvarRespostaNaoLida();
  // Whether the response just read is the given-up request's answer.
  bool EhRespostaAbandonada(const TVURuTEFDResp& R) const;
  // Whether the response file that the grammar refused answers the request,
  // by its raw header and identification lines.
  bool RespostaRecusadaDaRequisicao() const;
  // The end of a request whose answer the grammar refused (Motivo): the file
  // goes, an approval in it is undone with NCN by its raw lines (a failure of
  // it only logged), and EVURuTEFDErro tells the operator, naming the client.
  [[noreturn]] void DesfazerRespostaRecusada(const std::string& Motivo);
  // The undoing of the response file the grammar refused (Motivo), live or left
  // over at start: the file goes and an approval in it is undone with NCN by its
  // raw lines. The text for the operator, naming the client; Desfeito false when
  // the file or the NCN failed (the operator then cancels at the manager).
  std::string DesfazerArquivoRecusado(const std::string& Motivo, bool& Desfeito);
  // A response kept on the disk: the manager's response file by its grammar,
  // any other file as this component's backup.
  void LerGuardada(TVURuTEFDResp& R, const std::string& Arquivo) const;
  // The exchange folder is this process's while the back end is started: a
  // lock file beside the request file, held locked (released by the system if
  // the process dies) and naming the host and process. A folder another live
  // station holds is refused: two stations on one manager would read each
  // other's answers.
  void TravarPastaTroca();
  void LiberarPastaTroca();
  // Moves the response file to a backup (none made when one of the same
  // approval is there) and returns the backup's name; the response as read.
  std::string GuardarRespostaNaoLida(TVURuTEFDResp* Lida = nullptr);
  std::string NomeBackupLivre() const;
  // Undoes an approval that nothing will take: NCN while the client waits for
  // its confirmation, CNC once the client holds it settled. False when the
  // client did not take the undo (logged).
  bool DesfazerAprovacao(const TVURuTEFDResp& R);

  TVURuTEFD* fTEFD = nullptr;
  TVURuTEFDTipo fTipo = gpNenhum;
  int fNumVias = 2;
  TVURuTEFDReq fReq;
  std::unique_ptr<TVURuTEFDResp> fResp;
  bool fAguardandoResposta = false;
  bool fInicializado = false;
  // The request whose answer the operator stopped waiting for: kept until its
  // answer is seen, so a late approval is never taken for nothing.
  std::string fAbandonadaHeader;
  int fAbandonadaID = 0;
  double fAbandonadaValor = 0;
  // Backups of given-up requests' approvals still to be settled.
  std::vector<std::string> fBackupsAbandonados;
  int fTrava = -1;  // the exchange folder's lock file, open while started
  std::string fArqReq, fArqTemp, fArqResp, fArqSTS, fGPExeName;
};

// The base of the file-exchange managers: their responses are read field by field.
class TVURuTEFDClassTXT : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDClassTXT(TComponent* AOwner);
  const char* NomeClasse() const override { return "TVURuTEFDClassTXT"; }
};

// The component's back ends (owned).
class TVURuTEFDClassList {
 public:
  int Count() const { return static_cast<int>(fItens.size()); }
  int Add(TVURuTEFDClass* Obj);
  TVURuTEFDClass* Objects(int Index) const { return fItens.at(static_cast<std::size_t>(Index)).get(); }
  TVURuTEFDClass* operator[](int Index) const { return Objects(Index); }
  // Puts Obj in the slot of the back end of the same type and frees that one.
  void Substituir(TVURuTEFDClass* Obj);
  void Clear() { fItens.clear(); }

 private:
  std::vector<std::unique_ptr<TVURuTEFDClass>> fItens;
};
