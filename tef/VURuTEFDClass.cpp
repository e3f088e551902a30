// The exchange itself: requests, the two waits, the transactions, the log.
// Payment processing, receipts, backups and recovery are in
// VURuTEFDClassPendentes.cpp.
#include "VURuTEFDClass.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuTEFDBanese.h"
#include "VURuTEFDCliDTEF.h"
#include "VURuTEFDCliSiTef.h"
#include "VURuTEFDPayGo.h"
#include "VURuTEFDPayGoWeb.h"
#include "VURuTEFDTicketCar.h"
#include "VURuTEFDVeSPagueProtocolo.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

bool Existe(const std::string& Arquivo) { return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0; }

double SegundosEntre(TDateTime De, TDateTime Ate) { return (Ate - De) * 86400.0; }

}  // namespace

bool EhRequisicaoPagamento(const std::string& AHeader) { return AHeader == "CRT" || AHeader == "CHQ"; }

// ---- TVURuTEFDClassList

int TVURuTEFDClassList::Add(TVURuTEFDClass* Obj) {
  fItens.emplace_back(Obj);
  return Count() - 1;
}

void TVURuTEFDClassList::Substituir(TVURuTEFDClass* Obj) {
  for (auto& p : fItens)
    if (p->Tipo() == Obj->Tipo()) {
      p.reset(Obj);
      return;
    }
  fItens.emplace_back(Obj);
}

// ---- TVURuTEFDClass

TVURuTEFDClass::TVURuTEFDClass(TComponent* AOwner) : TComponent(AOwner) {
  fTEFD = dynamic_cast<TVURuTEFD*>(AOwner);
  if (!fTEFD) throw EVURuTEFDErro("TVURuTEFDClass deve ser criado por TVURuTEFD");
  fResp = std::make_unique<TVURuTEFDResp>();
  // The first identification of the day's requests: seconds since midnight.
  IDSeq = static_cast<int>(SegundosEntre(DateOf(Now()), Now()));
  fTEFD->SetEstadoReq(reqNenhum);
  fTEFD->SetEstadoResp(respNenhum);
}

TVURuTEFDClass::~TVURuTEFDClass() { LiberarPastaTroca(); }

TVURuTEFDClassTXT::TVURuTEFDClassTXT(TComponent* AOwner) : TVURuTEFDClass(AOwner) {
  auto* r = new TVURuTEFDRespTXT();
  r->TipoGP = Tipo();
  TrocarResp(r);
}

void TVURuTEFDClass::TrocarResp(TVURuTEFDResp* NovaResp) {
  fResp.reset(NovaResp);
  if (auto* txt = dynamic_cast<TVURuTEFDRespTXT*>(NovaResp))
    txt->OnAviso = [this](const std::string& Aviso) { GravaLog(Aviso); };
}

void TVURuTEFDClass::SetNumVias(int Value) { fNumVias = Value; }
void TVURuTEFDClass::SetArqReq(const std::string& Value) { fArqReq = CaminhoTrocaTEF(Value); }
void TVURuTEFDClass::SetArqTemp(const std::string& Value) { fArqTemp = CaminhoTrocaTEF(Value); }
void TVURuTEFDClass::SetArqResp(const std::string& Value) { fArqResp = CaminhoTrocaTEF(Value); }
void TVURuTEFDClass::SetArqSTS(const std::string& Value) { fArqSTS = CaminhoTrocaTEF(Value); }
void TVURuTEFDClass::SetGPExeName(const std::string& Value) { fGPExeName = Trim(Value); }

void TVURuTEFDClass::SetInicializado(bool Value) {
  if (Value)
    Inicializar();
  else
    DesInicializar();
}

void TVURuTEFDClass::GravaLog(const std::string& AString, bool Traduz) {
  try {
    const std::string texto = Traduz ? TraduzirNaoImprimiveis(AString) : AString;
    bool tratado = false;
    if (Dono().OnGravarLog) Dono().OnGravarLog(Dono().GPAtual(), texto, tratado);
    if (tratado || ArqLOG.empty()) return;
    AnexarLinhaLog(ArqLOG, TextoParaBytesAnsi("-- " + FormatDateTime("dd/mm hh:nn:ss:zzz", Now()) + " - " + texto));
  } catch (...) {
    // A log that cannot be written never stops a payment.
  }
}

TVURuTEFDResp* TVURuTEFDClass::CriarResposta(TVURuTEFDTipo ATipo) const {
  // A pending copy or a backup read back is mapped as its manager's answers are,
  // so the brand and the receipt come out the same after a restart; the plain
  // file-exchange managers' answers are read as exchange-file fields.
  TVURuTEFDResp* r = nullptr;
  switch (ATipo) {
    case gpPayGo: r = new TVURuTEFDRespPayGo(); break;
    case gpPayGoWeb: r = new TVURuTEFDRespPayGoWeb(); break;
    case gpBanese: r = new TVURuTEFDRespBanese(); break;
    case gpTicketCar: r = new TVURuTEFDRespTicketCar(); break;
    case gpCliDTEF: r = new TVURuTEFDRespCliDTEF(); break;
    case gpCliSiTef: r = new TVURuTEFDRespCliSiTef(); r->TipoGP = gpCliSiTef; break;
    case gpVeSPague: r = new TVURuTEFDRespVeSPague(); break;
    default: r = new TVURuTEFDRespTXT(); break;
  }
  return r;
}

void TVURuTEFDClass::VerificaInicializado() const {
  if (!fInicializado) throw EVURuTEFDGPNaoInicializado("Gerenciador Padrão: " + Name + " não foi inicializado");
}

void TVURuTEFDClass::ApagarComVerificacao(const std::string& Arquivo) const { ApagarArquivoTEF(Arquivo); }

void ApagarArquivoTEF(const std::string& Arquivo) {
  if (Arquivo.empty()) return;
  std::remove(Arquivo.c_str());
  if (Existe(Arquivo)) throw EVURuTEFArquivo("Erro ao apagar o arquivo:\r\n" + Arquivo);
}

bool TVURuTEFDClass::OperadorQuerTentarDeNovo(const std::string& Mensagem) {
  return Dono().DoExibeMsg(opmYesNo, Mensagem) == mrYes;
}

void TVURuTEFDClass::ListarBackups(TStringList& Lista) const {
  ListarArquivos(Dono().PathBackup() + "/VURu_" + Name + "_*.tef", Lista, true);
}

// ---- Start and activation

namespace {
std::string PastaDe(const std::string& Arquivo) {
  const auto p = Arquivo.find_last_of('/');
  return p == std::string::npos ? std::string(".") : Arquivo.substr(0, p);
}
}  // namespace

void TVURuTEFDClass::TravarPastaTroca() {
  if (fTrava >= 0 || fArqReq.empty()) return;
  const std::string nome = PastaDe(fArqReq) + "/VURu_" + Name + ".lck";
  const int fd = ::open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;  // a folder we cannot write in fails at the request, with its own message
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &l) != 0) {
    char texto[256] = {};
    const ssize_t n = ::pread(fd, texto, sizeof texto - 1, 0);
    ::close(fd);
    std::string dono = n > 0 ? Trim(std::string(texto, static_cast<std::size_t>(n))) : std::string();
    GravaLog(Name + " TravarPastaTroca: " + nome + " em uso por " + dono);
    throw EVURuTEFDErro("A pasta de troca do Gerenciador Padrão " + Name + " está em uso por outra estação" +
                        (dono.empty() ? std::string() : " (" + dono + ")") + ":\r\n" + PastaDe(fArqReq));
  }
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const std::string dono = std::string(host) + " " + std::to_string(::getpid());
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, dono.data(), dono.size(), 0) < 0) {
    // The names are only for the message of a refused station.
  }
  fTrava = fd;
}

void TVURuTEFDClass::LiberarPastaTroca() {
  if (fTrava < 0) return;
  ::close(fTrava);  // the lock goes with the descriptor
  fTrava = -1;
}

void TVURuTEFDClass::Inicializar() {
  if (fInicializado) return;
  // The exchange folders exist before the first request (the defaults under
  // the program's folder are ours to make); one that cannot be made fails at
  // the request with its own message.
  for (const std::string* a : {&fArqReq, &fArqTemp, &fArqResp, &fArqSTS})
    if (!a->empty()) {
      std::error_code ec;
      std::filesystem::create_directories(PastaDe(*a), ec);
    }
  TravarPastaTroca();
  ApagarComVerificacao(fArqTemp);
  ApagarComVerificacao(fArqReq);
  ApagarComVerificacao(fArqSTS);
  fInicializado = true;
  GravaLog(Name + " Inicializado");
  if (Existe(fArqResp)) {
    try {
      fResp->LeArquivo(fArqResp);
      const std::string status = UpperCase(Trim(fResp->LeInformacao(9, 0).GetAsString()));
      // A response the manager marked as void needs nothing; any other one is
      // left for the recovery below.
      if (status == "FF" || status == "101") ApagarComVerificacao(fArqResp);
    } catch (const EVURuTEFArquivo& e) {
      // An answer refused by the grammar was never taken: an approval in it is
      // undone now, as for a live answer, and nothing of it is kept. Only a
      // failed undoing needs the operator (the NCN shows its own message).
      fResp->Clear();
      GravaLog(Name + " Inicializar: a resposta que ficou no disco foi recusada");
      bool desfeito = false;
      const std::string aviso = DesfazerArquivoRecusado(e.what(), desfeito);
      if (!desfeito) Dono().DoExibeMsg(opmOK, aviso);
    }
    fResp->Clear();
  }
  VerificarTransacoesPendentesClass(Dono().ConfirmarAntesDosComprovantes);
  VerificaAtivo();
}

void TVURuTEFDClass::DesInicializar() {
  fInicializado = false;
  LiberarPastaTroca();
  GravaLog(Name + " DesInicializado");
}

void TVURuTEFDClass::AtivarGP() {
  if (fGPExeName.empty()) throw EVURuTEFDErro("Nome do executável do Gerenciador Padrão não definido");
  VerificaInicializado();
  ExecutarComando(fGPExeName, "", false, SW_SHOWNORMAL);
  // The manager's window takes a moment to come up before it reads requests.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  Dono().RestaurarFocoAplicacao();
}

void TVURuTEFDClass::VerificaAtivo() {
  try {
    ATV();
  } catch (const EVURuTEFDGPNaoResponde&) {
    if (!AutoAtivarGP) throw;
    Dono().DoExibeMsg(opmOK, "O Gerenciador Padrão não está ativo e será ativado automaticamente!");
    AtivarGP();
    ATV();
  }
}

// ---- The exchange

void TVURuTEFDClass::IniciarRequisicao(const std::string& AHeader, int AID) {
  if (fAguardandoResposta) throw EVURuTEFDErro("Requisição anterior não concluida");
  GravaLog(Name + " IniciarRequisicao: " + AHeader);
  VerificaInicializado();
  SalvarRespostaNaoLida();
  if (EhRequisicaoPagamento(AHeader) && Dono().MultiplosCartoes()) ConfirmarTransacoesAnteriores();
  if (AHeader != "ATV") VerificaAtivo();
  Dono().SetEstadoReq(reqIniciando);
  fReq.Clear();
  fResp->Clear();
  ApagarComVerificacao(fArqTemp);
  ApagarComVerificacao(fArqReq);
  ApagarComVerificacao(fArqResp);
  ApagarComVerificacao(fArqSTS);
  IDSeq = AID > 0 ? AID : IDSeq + 1;
  fReq.SetHeader(AHeader);
  fReq.SetID(IDSeq);
  fReq.Conteudo().GravarArquivo(fArqTemp);
}

void TVURuTEFDClass::ExigirRequisicaoIniciada() {
  if (fReq.Header().empty()) throw EVURuTEFDErro("Nenhuma Requisição Iniciada");
}

// One poll loop: sleeps EsperaSleep, tells the host, stops when the file is there,
// at the deadline (0: none) or when the host interrupts. The host is told the
// seconds left before the deadline (Regressiva) or the seconds waited so far.
bool TVURuTEFDClass::EsperarArquivo(const std::string& Arquivo, TDateTime Limite, bool Regressiva,
                                    bool& Interromper) {
  const TDateTime inicio = Now();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Dono().EsperaSleep()));
    const TDateTime agora = Now();
    const int segundos = static_cast<int>(Regressiva ? SegundosEntre(agora, Limite) : SegundosEntre(inicio, agora));
    if (Dono().OnAguardaResp) Dono().OnAguardaResp(Arquivo, segundos, Interromper);
    if (Existe(Arquivo)) return true;
    if (Interromper || (Limite > 0 && Now() > Limite)) return false;
  }
}

void TVURuTEFDClass::FimDaEspera(const std::string& Arquivo, bool& Interromper) {
  fAguardandoResposta = false;
  if (Dono().OnAguardaResp) Dono().OnAguardaResp(Arquivo, -1, Interromper);
}

namespace {
std::string TextoDoArquivo(const TVURuTEFArquivo& A) {
  std::string t;
  for (const std::string& l : A.Conteudo()) t += l + "\r\n";
  return t;
}
}  // namespace

void TVURuTEFDClass::FinalizarRequisicao() {
  ExigirRequisicaoIniciada();
  Dono().SetEstadoReq(reqCriandoArquivo);
  if (Dono().OnAntesFinalizarRequisicao) Dono().OnAntesFinalizarRequisicao(&fReq);
  const std::string h = fReq.Header();
  GravaLog(Name + " FinalizarRequisicao: " + h + ", Fechando arquivo: " + fArqTemp);
  fReq.FinalizarRequisicao();
  fReq.Conteudo().GravarArquivo(fArqTemp, true);
  if (LogDebug) GravaLog(TextoDoArquivo(fReq.Conteudo()));

  GravaLog(Name + " FinalizarRequisicao: " + h + ", Renomeando: " + fArqTemp + " para: " + fArqReq);
  if (std::rename(fArqTemp.c_str(), fArqReq.c_str()) != 0)
    throw EVURuTEFArquivo("Erro ao Renomear:\r\n" + fArqTemp + "para:\r\n" + fArqReq);

  Dono().SetEstadoReq(reqAguardandoResposta);
  const TDateTime limite = Now() + EsperaSTS / 86400.0;
  bool interromper = false, recebido = false;
  fAguardandoResposta = true;
  GravaLog(Name + " FinalizarRequisicao: " + h + ", Aguardando: " + fArqSTS);
  try {
    recebido = EsperarArquivo(fArqSTS, limite, true, interromper);
  } catch (...) {
    FimDaEspera(fArqSTS, interromper);
    throw;
  }
  FimDaEspera(fArqSTS, interromper);
  GravaLog(Name + " FinalizarRequisicao: " + h + ", Fim da Espera de: " + fArqSTS + " " +
           (recebido ? "Recebido" : "Não recebido"));
  if (!Existe(fArqSTS)) throw EVURuTEFDGPNaoResponde("O gerenciador padrão " + Name + " não está ativo !");

  Dono().SetEstadoReq(reqConferindoResposta);
  GravaLog(Name + " FinalizarRequisicao: " + h + ", Verificando conteudo de: " + fArqSTS);
  fResp->LeArquivo(fArqSTS);
  std::remove(fArqTemp.c_str());
  std::remove(fArqSTS.c_str());
  if (!RespostaCorrespondeRequisicao()) {
    if (!fArqResp.empty()) std::remove(fArqResp.c_str());
    fReq.Clear();
    fResp->Clear();
    throw EVURuTEFDSTSInvalido("Falha na comunicação com o Gereciador Padrão: " + Name);
  }
  Dono().SetEstadoReq(reqFinalizada);
}

bool TVURuTEFDClass::RespostaCorrespondeRequisicao() {
  auto* txt = dynamic_cast<TVURuTEFDRespTXT*>(fResp.get());
  if (!txt) return true;
  return txt->Header == fReq.Header() && txt->ID == fReq.ID() && !txt->Trailer.empty();
}

void TVURuTEFDClass::LerRespostaRequisicao() {
  ExigirRequisicaoIniciada();
  fResp->Clear();
  const std::string h = fReq.Header();
  // The operator may have to work in the manager's window meanwhile.
  if (h != "CNF" && h != "ATV" && Dono().TecladoBloqueado()) Dono().BloquearMouseTeclado(false);
  Dono().SetEstadoResp(respAguardandoResposta);
  bool interromper = false, ok = false;
  std::string recusa;  // why the grammar refused this request's answer
  try {
    while (!ok && !interromper) {
      fAguardandoResposta = true;
      GravaLog(Name + " LerRespostaRequisicao: " + h + ", Aguardando: " + fArqResp);
      bool recebido = false;
      try {
        // A manager that never answers would hold the station forever: after
        // EsperaResposta seconds the operator decides whether to go on waiting.
        for (;;) {
          const TDateTime limite = EsperaResposta > 0 ? Now() + EsperaResposta / 86400.0 : 0;
          recebido = EsperarArquivo(fArqResp, limite, false, interromper);
          if (recebido || interromper) break;
          if (!OperadorQuerTentarDeNovo("O Gerenciador Padrão " + Name +
                                        " não respondeu.\r\nDeseja continuar aguardando ?")) {
            interromper = true;
            break;
          }
        }
      } catch (...) {
        FimDaEspera(fArqResp, interromper);
        throw;
      }
      FimDaEspera(fArqResp, interromper);
      GravaLog(Name + " LerRespostaRequisicao: " + h + ", Fim da Espera de: " + fArqResp + " " +
               (recebido ? "Recebido" : "Não recebido"));
      if (!recebido) break;
      GravaLog(Name + " LerRespostaRequisicao: " + h + ", Verificando conteudo de: " + fArqResp);
      try {
        fResp->LeArquivo(fArqResp);
      } catch (const EVURuTEFArquivo& e) {
        recusa = e.what();
      }
      if (!recusa.empty()) {
        fResp->Clear();
        // The answer to this request, by its own lines: undone below.
        if (RespostaRecusadaDaRequisicao()) break;
        GravaLog(Name + " LerRespostaRequisicao: " + h + ", Arquivo inválido desprezado: " + recusa);
        recusa.clear();
        std::remove(fArqResp.c_str());
        continue;
      }
      ok = RespostaCorrespondeRequisicao();
      if (!ok && EhRespostaAbandonada(*fResp) && EhRequisicaoPagamento(fResp->Header) &&
          fResp->TransacaoAprovada()) {
        // The late approval of a request given up earlier: never dropped. Kept
        // as a backup, which the next start settles by the host's record.
        fResp->Clear();
        fAbandonadaHeader.clear();
        fBackupsAbandonados.push_back(GuardarRespostaNaoLida());
      } else if (!ok) {
        GravaLog(Name + " LerRespostaRequisicao: " + h + ", Arquivo inválido desprezado: \"" + fArqResp + "\"\r\n" +
                 TextoDoArquivo(fResp->Conteudo()));
        fResp->Clear();
        std::remove(fArqResp.c_str());
      } else if (LogDebug) {
        GravaLog(TextoDoArquivo(fResp->Conteudo()));
      }
    }
  } catch (...) {
    fResp->TipoGP = fTipo;
    Dono().SetEstadoResp(respNenhum);
    if (!fArqReq.empty()) std::remove(fArqReq.c_str());
    throw;
  }
  fResp->TipoGP = fTipo;
  Dono().SetEstadoResp(respNenhum);
  if (!fArqReq.empty()) std::remove(fArqReq.c_str());
  if (!recusa.empty()) DesfazerRespostaRecusada(recusa);
  // Interrupted by the host or given up by the operator: no answer to work on.
  // The manager may still approve it: the request is kept, and its answer is
  // settled before the next request (SalvarRespostaNaoLida).
  if (!ok) {
    fAbandonadaHeader = h;
    fAbandonadaID = fReq.ID();
    fAbandonadaValor = fReq.ValorTotal();
    GravaLog(Name + " LerRespostaRequisicao: " + h + " - " + std::to_string(fAbandonadaID) + " Valor:" +
             FormatFloat("0.00", fAbandonadaValor) + " abandonada");
    throw EVURuTEFDGPNaoResponde("Resposta do Gerenciador Padrão " + Name + " não recebida");
  }
}

void TVURuTEFDClass::FinalizarResposta(bool ApagarArqResp) {
  Dono().SetEstadoResp(respConcluida);
  GravaLog(Name + " FinalizarResposta: " + fReq.Header());
  if (ApagarArqResp) ApagarComVerificacao(fArqResp);
  fReq.Clear();
  fResp->Clear();
}

// ---- Transactions

void TVURuTEFDClass::ATV() {
  IniciarRequisicao("ATV");
  FinalizarRequisicao();
}

// The common ending of ADM, CNC and PRE: the result is the approval as read,
// before the receipt is processed; the response file goes in every case.
bool TVURuTEFDClass::ConcluirComResposta() {
  bool aprovada = false;
  try {
    LerRespostaRequisicao();
    aprovada = fResp->TransacaoAprovada();
    ProcessarResposta();
  } catch (...) {
    try {
      FinalizarResposta(true);
    } catch (...) {
    }
    throw;
  }
  FinalizarResposta(true);
  return aprovada;
}

bool TVURuTEFDClass::ADM() {
  IniciarRequisicao("ADM");
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ConcluirComResposta();
}

bool TVURuTEFDClass::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                         int Moeda) {
  ValidarValorPagamento(Valor);
  IniciarRequisicao("CRT");
  fReq.SetDocumentoVinculado(DocumentoVinculado);
  fReq.SetValorTotal(Valor);
  fReq.SetMoeda(Moeda);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TVURuTEFDClass::CDP(const std::string& EntidadeCliente, std::string& Resposta) {
  Resposta.clear();
  IniciarRequisicao("CDP");
  fReq.Conteudo().GravaInformacao(6, 0, EntidadeCliente);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  bool aprovada = false;
  try {
    LerRespostaRequisicao();
    Resposta = fResp->DocumentoPessoa;
    aprovada = fResp->TransacaoAprovada();
  } catch (...) {
    try {
      FinalizarResposta(true);
    } catch (...) {
    }
    throw;
  }
  FinalizarResposta(true);
  return aprovada;
}

bool TVURuTEFDClass::CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                         const std::string& CMC7, char TipoPessoa, const std::string& DocumentoPessoa,
                         TDateTime DataCheque, const std::string& Banco, const std::string& Agencia,
                         const std::string& AgenciaDC, const std::string& Conta, const std::string& ContaDC,
                         const std::string& Cheque, const std::string& ChequeDC, const std::string&) {
  ValidarValorPagamento(Valor);
  IniciarRequisicao("CHQ");
  fReq.SetDocumentoVinculado(DocumentoVinculado);
  fReq.SetValorTotal(Valor);
  fReq.SetCMC7(CMC7);
  if (TipoPessoa != ' ') fReq.SetTipoPessoa(TipoPessoa);
  fReq.SetDocumentoPessoa(DocumentoPessoa);
  fReq.SetDataCheque(DataCheque);
  fReq.SetBanco(Banco);
  fReq.SetAgencia(Agencia);
  fReq.SetAgenciaDC(AgenciaDC);
  fReq.SetConta(Conta);
  fReq.SetContaDC(ContaDC);
  fReq.SetCheque(Cheque);
  fReq.SetChequeDC(ChequeDC);
  fReq.SetMoeda(0);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

void TVURuTEFDClass::CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
                         const std::string& DocumentoVinculado) {
  IniciarRequisicao("CNF");
  fReq.SetDocumentoVinculado(DocumentoVinculado);
  fReq.SetRede(Rede);
  fReq.SetNSU(NSU);
  fReq.SetFinalizacao(Finalizacao);
  FinalizarRequisicao();
}

void TVURuTEFDClass::CNF() { CNF(fResp->Rede, fResp->NSU, fResp->Finalizacao, fResp->DocumentoVinculado); }

void TVURuTEFDClass::NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
                         double Valor, const std::string& DocumentoVinculado) {
  IniciarRequisicao("NCN");
  fReq.SetDocumentoVinculado(DocumentoVinculado);
  fReq.SetRede(Rede);
  fReq.SetNSU(NSU);
  fReq.SetFinalizacao(Finalizacao);
  FinalizarRequisicao();
  if (fTipo != gpTefAuttar) MensagemNCN(Rede, NSU, Valor);
}

void TVURuTEFDClass::NCN() {
  // Copied first: the request clears the response it came from.
  const std::string rede = fResp->Rede, nsu = fResp->NSU, fin = fResp->Finalizacao, doc = fResp->DocumentoVinculado;
  NCN(rede, nsu, fin, fResp->ValorTotal, doc);
}

void TVURuTEFDClass::MensagemNCN(const std::string& Rede, const std::string& NSU, double Valor) {
  std::string detalhes;
  if (!Rede.empty()) detalhes += "Rede: " + Rede + "\r\n";
  if (!NSU.empty()) detalhes += "NSU: " + NSU + "\r\n";
  if (Valor != 0) detalhes += "Valor: " + FormatFloat("0.00", Valor);
  std::string msg = "Última Transação TEF foi cancelada";
  if (!detalhes.empty()) msg += "\r\n\r\n" + detalhes;
  Dono().DoExibeMsg(opmOK, msg);
}

bool TVURuTEFDClass::CNC() {
  std::unique_ptr<TVURuTEFDResp> r(CriarResposta(fTipo));
  r->Assign(*fResp);
  IniciarRequisicao("CNC");
  fReq.SetDocumentoVinculado(r->DocumentoVinculado);
  fReq.SetValorTotal(r->ValorTotal);
  fReq.SetCMC7(r->CMC7);
  if (r->TipoPessoa != ' ') fReq.SetTipoPessoa(r->TipoPessoa);
  fReq.SetDocumentoPessoa(r->DocumentoPessoa);
  fReq.SetDataCheque(r->DataCheque);
  fReq.SetRede(r->Rede);
  fReq.SetNSU(r->NSU);
  fReq.SetDataHoraTransacaoComprovante(r->DataHoraTransacaoComprovante);
  fReq.SetCodigoAutorizacaoTransacao(r->CodigoAutorizacaoTransacao);
  fReq.SetBanco(r->Banco);
  fReq.SetAgencia(r->Agencia);
  fReq.SetAgenciaDC(r->AgenciaDC);
  fReq.SetConta(r->Conta);
  fReq.SetContaDC(r->ContaDC);
  fReq.SetCheque(r->Cheque);
  fReq.SetChequeDC(r->ChequeDC);
  fReq.SetMoeda(r->Moeda);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ConcluirComResposta();
}

bool TVURuTEFDClass::CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
                         const std::string& CodigoAutorizacaoTransacao) {
  IniciarRequisicao("CNC");
  fReq.SetValorTotal(Valor);
  fReq.SetRede(Rede);
  fReq.SetNSU(NSU);
  fReq.SetDataHoraTransacaoComprovante(DataHoraTransacao);
  if (!CodigoAutorizacaoTransacao.empty()) fReq.SetCodigoAutorizacaoTransacao(CodigoAutorizacaoTransacao);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ConcluirComResposta();
}

bool TVURuTEFDClass::PRE(double Valor, const std::string& DocumentoVinculado, int Moeda) {
  IniciarRequisicao("PRE");
  fReq.SetDocumentoVinculado(DocumentoVinculado);
  fReq.SetValorTotal(Valor);
  fReq.SetMoeda(Moeda);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ConcluirComResposta();
}

void TVURuTEFDClass::ExibirMensagemPinPad(const std::string&) {
  throw EVURuTEFDErro("ExibirMensagemPinPad não disponível para: " + std::string(NomeClasse()));
}

void TVURuTEFDClass::RecusarRespostaIlegivel(std::string Rede, std::string NSU, std::string Finalizacao,
                                             std::string DocumentoVinculado, std::string Motivo, bool Desfazer) {
  GravaLog(Name + " resposta ilegível" + (Desfazer ? ", desfazendo" : "") + ": " + Motivo + ". NSU: " + NSU);
  std::string erro;
  if (Desfazer) {
    try {
      NCN(Rede, NSU, Finalizacao, 0, DocumentoVinculado);
    } catch (const std::exception& e) {
      erro = e.what();
      GravaLog(Name + " desfazimento falhou: " + erro);
    }
  }
  throw EVURuTEFDErro("A resposta do " + NomeCliente() + " foi recusada" +
                      (Desfazer && erro.empty() ? "; a transação foi desfeita." : ".") + "\r\n" + Motivo +
                      (!Desfazer || !erro.empty() ? "\r\nCancele a transação no " + NomeCliente() + "."
                                                  : std::string()) +
                      (NSU.empty() ? std::string() : "\r\nNSU: " + NSU));
}
