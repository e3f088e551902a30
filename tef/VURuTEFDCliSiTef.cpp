// The CliSiTef back end: start-up, the six operations, the dialogue loop and the
// finalisation of each document. The response mapping is in
// VURuTEFDRespCliSiTef.cpp.
#include "VURuTEFDCliSiTef.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// An empty name counts as absent, so callers can pass fArqBackUp without first testing whether a
// backup was taken.
bool ExisteArquivoSiTef(const std::string& Arquivo) {
  return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0;
}

// The library's texts show a line break as "@" or "/n".
std::string TextoExibicao(std::string Mensagem) {
  // Both markers become a real CR LF, so "APROXIME@O CARTAO" is shown on two lines. Prompts,
  // titles and menus are handed on in the library's raw form and do not pass through here.
  TrocarTodasOcorrencias(Mensagem, "@", "\r\n");
  TrocarTodasOcorrencias(Mensagem, "/n", "\r\n");
  return Mensagem;
}

std::string TextoDoConteudo(const TVURuTEFArquivo& A) {
  std::string t;
  for (const std::string& l : A.Conteudo()) t += l + "\r\n";
  return t;
}

// Pairs a start-up status with the text raised for it. Inicializar scans the table in order, so
// adding a row turns that status from accepted into a refusal to start.
struct StatusConfiguracao {
  int sts;
  const char* texto;
};

// The configuration statuses that refuse the start; any other is accepted.
const StatusConfiguracao kStatusConfiguracao[] = {
    {1, "Endereço IP inválido ou não resolvido"},
    {2, "Código da loja inválido"},
    {3, "Código de terminal inválido"},
    {6, "Erro na inicialização do TCP/IP"},
    {7, "Falta de memória"},
    {8, "Não encontrou a CliSiTef ou ela está com problemas"},
    {10, "Erro de acesso na pasta CliSiTef (possível falta de permissão para escrita) \r\nou o PinPad não está "
         "devidamente configurado no arquivo CliSiTef.ini \r\nou parâmetros IdLoja e IdTerminal inválidos"},
    {11, "Dados inválidos passados pela automação."},
    {12, "Modo seguro não ativo (possível falta de configuração no servidor SiTef do arquivo .cha)."},
    {13, "Caminho da DLL inválido (o caminho completo das bibliotecas está muito grande)."},
};

// Serves both as the text appended to the restrictions of a payment and as the marker searched for
// beforehand, so a caller that already supplied it does not get it twice.
const char* const kTipoTratamentoCielo = "{TipoTratamento=4}";

}  // namespace

// The response object is swapped for the CliSiTef type here, before any dialogue can run.
// RespSiTef relies on that type for its cast.
TVURuTEFDCliSiTef::TVURuTEFDCliSiTef(TComponent* AOwner)
    : TVURuTEFDClass(AOwner), fSiTefAPI(std::make_unique<TVURuTEFCliSiTefAPI>()) {
  SetArqReq("");
  SetArqResp("");
  SetArqSTS("");
  SetArqTemp("");
  SetGPExeName("");
  TrocarResp(new TVURuTEFDRespCliSiTef());
  SetTipo(gpCliSiTef);
  Name = "CliSiTef";
}

TVURuTEFDCliSiTef::~TVURuTEFDCliSiTef() = default;

// The cast is unchecked: it holds as long as the current response is the TVURuTEFDRespCliSiTef
// installed by the constructor. Replacing it with another response type would make the field
// writes of the dialogue undefined behaviour.
TVURuTEFDRespCliSiTef& TVURuTEFDCliSiTef::RespSiTef() { return static_cast<TVURuTEFDRespCliSiTef&>(Resp()); }

// The library prints two copies whatever is asked.
void TVURuTEFDCliSiTef::SetNumVias(int) { TVURuTEFDClass::SetNumVias(2); }

std::string TVURuTEFDCliSiTef::DocumentoFiscal() const {
  // Without a configured document, the time of day stands in: 14:05:09 gives "140509". The value
  // changes from one second to the next, so a caller that needs the same number later has to keep
  // the one it got, as IniciarRequisicaoSiTef does.
  return fDocumentoFiscal.empty() ? FormatDateTime("hhnnss", Now(), FormatoBrasileiro()) : fDocumentoFiscal;
}

// Zero means that no fiscal date was set, and the clock is used instead.
TDateTime TVURuTEFDCliSiTef::DataHoraFiscal() const { return fDataHoraFiscal == 0 ? Now() : fDataHoraFiscal; }

bool TVURuTEFDCliSiTef::UsarAutomacaoCielo() {
  TVURuTEFD& d = Dono();
  // All three conditions are needed: a software house name to send, a programmed subtotal handler,
  // and payments not being registered automatically. Inicializar and IniciarRequisicaoSiTef both
  // ask here, so the start-up parameter and the payment restriction follow the same rule.
  return !d.Identificacao().SoftwareHouse().empty() && static_cast<bool>(d.OnComandaECFSubtotaliza) &&
         !d.AutoEfetuarPagamento();
}

// ---- Start

void TVURuTEFDCliSiTef::Inicializar() {
  // A second call returns at once. The initialised mark is set on the last line, so a start that
  // throws midway is run again in full by the next call.
  if (Inicializado()) return;
  // ExecutarComando calls both handlers without testing them, so their absence is refused here
  // rather than in the middle of a card dialogue.
  if (!OnExibeMenu) throw EVURuTEFDErro("Evento \"OnExibeMenu\" não programado");
  if (!OnObtemCampo) throw EVURuTEFDErro("Evento \"OnObtemCampo\" não programado");
  fSiTefAPI->SetInicializada(true);

  TStringList& p = fParametrosAdicionais;
  // A positive port property wins over an entry already in the additional parameters; zero or less
  // leaves that entry as the caller wrote it.
  if (PortaPinPad > 0) {
    if (!Trim(p.Values("PortaPinPad")).empty())
      p.SetValues("PortaPinPad", std::to_string(PortaPinPad));
    else
      p.Add("PortaPinPad=" + std::to_string(PortaPinPad));
  }
  // An entry supplied by the caller is kept. Otherwise the value is the software house name
  // completed to 8 characters and followed by "10".
  if (Trim(p.Values("VersaoAutomacaoCielo")).empty() && UsarAutomacaoCielo())
    p.Add("VersaoAutomacaoCielo=" + CompletarDireita(Dono().Identificacao().SoftwareHouse(), 8) + "10");

  // The lines are joined into one bracketed list: "PortaPinPad=3" and "X=1" become
  // "[PortaPinPad=3;X=1]". Trimming comes first because a final line break would otherwise turn
  // into a stray ";". An empty list gives "[]".
  std::string parametros = Trim(p.Text());
  TrocarTodasOcorrencias(parametros, "\r\n", ";");
  parametros = "[" + parametros + "]";
  // The second bracketed block is added when both CNPJs are filled in; with one of them missing,
  // neither is sent.
  if (!CNPJEstabelecimento.empty() && !CNPJSoftwareHouse.empty())
    parametros += "[ParmsClient=1=" + CNPJEstabelecimento + ";2=" + CNPJSoftwareHouse + "]";

  GravaLog("*** ConfiguraIntSiTefInterativoEx. EnderecoIP: " + EnderecoIP + " CodigoLoja: " + CodigoLoja +
           " NumeroTerminal: " + NumeroTerminal + " Resultado: 0" + " ParametrosAdicionais: " + parametros);
  const int sts =
      fSiTefAPI->ConfiguraIntSiTefInterativo(TextoParaBytesAnsi(EnderecoIP), TextoParaBytesAnsi(CodigoLoja),
                                             TextoParaBytesAnsi(NumeroTerminal), 0, TextoParaBytesAnsi(parametros));
  for (const StatusConfiguracao& s : kStatusConfiguracao)
    if (s.sts == sts) throw EVURuTEFDErro(s.texto);
  GravaLog(Name + " Inicializado CliSiTEF");

  // Pending transactions are settled after the library accepted its configuration, since
  // finalising them needs it, and before the back end is marked as initialised. If this throws,
  // the back end does not count as started.
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TVURuTEFDCliSiTef::DesInicializar() {
  fSiTefAPI->SetInicializada(false);
  TVURuTEFDClass::DesInicializar();
}

void TVURuTEFDCliSiTef::AtivarGP() { throw EVURuTEFDErro("CliSiTef não pode ser ativado localmente"); }

void TVURuTEFDCliSiTef::ExigirRequisicaoIniciada() {
  // Guards operations that make sense just between the opening of a request and its finalisation:
  // IniciarRequisicaoSiTef and ContinuarRequisicaoSiTef set the flag, FinalizarTransacao clears
  // it.
  if (!fIniciouRequisicao) throw EVURuTEFDErro("Nenhuma Requisição Iniciada");
}

// ---- Opening a dialogue

int TVURuTEFDCliSiTef::IniciarRequisicaoSiTef(int Funcao, const std::string& Header, std::string ARestricoes,
                                              std::string Documento, double Valor) {
  // The checks come before any state changes, so a refused request leaves the current request and
  // response as they were. The waiting mark is set by ContinuarRequisicaoSiTef and removed by
  // FecharDialogo, which stops a handler called during a dialogue from opening another one.
  if (!fSiTefAPI->Inicializada()) throw EVURuTEFDErro("CliSiTEF não inicializado");
  if (Documento.empty()) Documento = DocumentoFiscal();
  if (AguardandoResposta()) throw EVURuTEFDErro("Requisição anterior não concluida");
  Req().Clear();
  Req().SetHeader(Header);
  Req().SetDocumentoVinculado(Documento);
  Req().SetValorTotal(Valor);
  // Restricted to card and cheque payments; the other operations send their restrictions exactly
  // as received.
  if (ARestricoes.find(kTipoTratamentoCielo) == std::string::npos && (Header == "CRT" || Header == "CHQ") &&
      UsarAutomacaoCielo())
    ARestricoes += kTipoTratamentoCielo;
  fIniciouRequisicao = true;

  const TDateTime fiscal = DataHoraFiscal();
  const std::string data = FormatDateTime("yyyymmdd", fiscal, FormatoBrasileiro());
  const std::string hora = FormatDateTime("hhnnss", fiscal, FormatoBrasileiro());
  const std::string valor = FormatarFloatBrasil(Valor);
  // The list of finalised documents covers one request. Without this reset, a document number used
  // again in a new request would be taken as already finalised and its confirmation skipped.
  fDocumentosProcessados.clear();

  GravaLog("*** IniciaFuncaoSiTefInterativo. Modalidade: " + std::to_string(Funcao) + " Valor: " + valor +
           " Documento: " + Documento + " Data: " + data + " Hora: " + hora + " Operador: " + Operador +
           " Restricoes: " + ARestricoes);
  const int sts = fSiTefAPI->IniciaFuncaoSiTefInterativo(Funcao, valor, TextoParaBytesAnsi(Documento), data, hora,
                                                         TextoParaBytesAnsi(Operador),
                                                         TextoParaBytesAnsi(ARestricoes));
  TVURuTEFDResp& r = Resp();
  // The old response is dropped here, after the library call, and the new one opens with the
  // request's own data under 899: operation, sequence, document and value. These lines are present
  // before the library hands back its first field, so a backup taken during the dialogue can be
  // tied to its request.
  r.Clear();
  ++IDSeq;
  r.Conteudo().GravaInformacao(899, 100, Header);
  r.Conteudo().GravaInformacao(899, 101, std::to_string(IDSeq));
  r.Conteudo().GravaInformacao(899, 102, Documento);
  // The value is stored in whole cents, and rounding is required: 0.29 * 100 is 28.999999999999996
  // in floating point and truncation would store 28 instead of 29.
  r.Conteudo().GravaInformacao(899, 103, std::to_string(std::llround(Valor * 100)));
  r.TipoGP = gpCliSiTef;
  // The status goes back untouched: 10000 tells Executar that the dialogue must continue, and any
  // other value ends the operation there.
  return sts;
}

// ---- The dialogue loop

void TVURuTEFDCliSiTef::ExecutarComando(int Comando, int TipoCampo, int TamanhoMinimo, int TamanhoMaximo,
                                        const std::string& Mensagem, std::string& Titulo, std::string& Resposta,
                                        bool& Digitado, bool& VoltarMenu, bool& Interromper, int& Continua,
                                        bool& Comando52) {
  // Carries out one command of the library and leaves the outcome in the reference parameters.
  // ContinuarRequisicaoSiTef turns Resposta into the next buffer, and VoltarMenu, Digitado and
  // Interromper into the next Continua.
  TVURuTEFD& d = Dono();
  const std::string exibir = TextoExibicao(Mensagem);
  const bool tempoMinimo = TipoCampo == 5005;
  // Mouse and keyboard are blocked for the whole dialogue, so they are released while the operator
  // answers and blocked again afterwards. Should the handler throw, the second call is skipped,
  // and FecharDialogo releases them anyway.
  auto campo = [&](TVURuTEFDCliSiTefOperacaoCampo Operacao) {
    d.BloquearMouseTeclado(false);
    OnObtemCampo(Mensagem, TamanhoMinimo, TamanhoMaximo, TipoCampo, Operacao, Resposta, Digitado, VoltarMenu);
    d.BloquearMouseTeclado(true);
  };
  // Gives the application a chance to interrupt while the library waits. Interromper is cleared
  // first because it survives from one command to the next; without a handler the wait simply goes
  // on.
  auto aguardar = [&](const char* Arquivo) {
    Interromper = false;
    if (d.OnAguardaResp) d.OnAguardaResp(Arquivo, 0, Interromper);
    if (Interromper) Continua = -1;
  };

  switch (Comando) {
    case 0:
      // A field the library hands back. Card data typed at the station is never
      // kept in clear: this response goes into the backup files.
      RespSiTef().GravaInformacao(TipoCampo, MascararCampoCliSiTef(TipoCampo, Mensagem));
      switch (TipoCampo) {
        // These fields trigger a backup in the middle of the dialogue. The field is recorded just
        // above, before the copy, so the file already contains it. CopiarResposta removes the
        // previous file, which leaves one backup when several of these fields arrive.
        case 1: case 133: case 952: fArqBackUp = CopiarResposta(); break;
        case 15: case 25: case 29: RespSiTef().GravaInformacao(TipoCampo, "True"); break;
        // This flag and the next one are read by FinalizarTransacao: a reprint is not finalised at
        // all, and a cancellation is finalised as confirmed even when the caller asked to undo.
        case 56: case 57: case 58: fReimpressao = true; break;
        case 110: fCancelamento = true; break;
        default: break;
      }
      break;
    case 1: d.DoExibeMsg(opmExibirMsgOperador, exibir, tempoMinimo); break;
    case 2: d.DoExibeMsg(opmExibirMsgCliente, exibir, tempoMinimo); break;
    case 3:
      d.DoExibeMsg(opmExibirMsgOperador, exibir, tempoMinimo);
      d.DoExibeMsg(opmExibirMsgCliente, exibir, tempoMinimo);
      break;
    // The title arrives in a command of its own and is kept by the loop until a menu uses it or
    // command 14 clears it.
    case 4: Titulo = Mensagem; break;
    case 11: d.DoExibeMsg(opmRemoverMsgOperador, ""); break;
    case 12: d.DoExibeMsg(opmRemoverMsgCliente, ""); break;
    case 13:
      d.DoExibeMsg(opmRemoverMsgOperador, "");
      d.DoExibeMsg(opmRemoverMsgCliente, "");
      break;
    case 14: Titulo.clear(); break;
    case 20:
      // The library expects "0" for yes and "1" for no, the reverse of the usual reading. Any
      // result other than mrYes counts as no.
      Resposta = d.DoExibeMsg(opmYesNo, Mensagem.empty() ? std::string("CONFIRMA ?") : Mensagem) == mrYes ? "0" : "1";
      // "Interrupt?" answered No: the dialogue goes on.
      if (TipoCampo == 5013 && Resposta == "1") Interromper = false;
      break;
    case 21: {
      // Options come separated by ";", each as "code:text". With "1:Credito;2:Debito", choosing
      // the second line gives item 1 and the answer "2".
      std::string linhas = Mensagem;
      TrocarTodasOcorrencias(linhas, ";", "\r\n");
      TStringList opcoes;
      opcoes.SetText(linhas);
      // The item starts out of range, so a handler that returns without choosing counts as no
      // answer and the dialogue is cancelled. Going back is tested first and leaves the item
      // unread.
      int item = -1;
      d.BloquearMouseTeclado(false);
      OnExibeMenu(Titulo, opcoes, item, VoltarMenu);
      d.BloquearMouseTeclado(true);
      if (!VoltarMenu) {
        if (item < 0 || item >= opcoes.Count()) {
          Digitado = false;
        } else {
          const std::string& o = opcoes[item];
          const std::size_t p = o.find(':');
          // An option without ":" has no code to send, so the answer is empty rather than the
          // option's text.
          Resposta = p == std::string::npos ? std::string() : o.substr(0, p);
        }
      }
      break;
    }
    case 22: d.DoExibeMsg(opmOK, Mensagem.empty() ? std::string("PRESSIONE <ENTER>") : Mensagem); break;
    case 23: aguardar("23"); break;
    case 30:
      campo(tcString);
      // The masked form goes into the response, while Resposta keeps what was typed, because that
      // is what the library must receive.
      RespSiTef().GravaInformacao(TipoCampo, MascararCampoCliSiTef(TipoCampo, Resposta));
      break;
    case 31: campo(tcCMC7); break;
    case 34:
      campo(tcDouble);
      // The typed amount is parsed and written again in the Brazilian format, whatever way the
      // handler returned it; text that cannot be read as a number becomes zero.
      Resposta = FormatarFloatBrasil(TextoParaFloatPadrao(Resposta, 0));
      break;
    case 35: campo(tcBarCode); break;
    case 41: campo(tcStringMask); break;
    case 50: d.DoExibeQRCode(exibir); break;
    case 51: d.DoExibeQRCode(""); break;
    case 52:
      aguardar("52");
      // Remembers that the interruption came from this command. FecharDialogo then finalises the
      // transaction without confirmation, which it does not do for an interruption under command
      // 23.
      if (Interromper) Comando52 = true;
      break;
    default: break;
  }
}

// Runs the dialogue to its end. The same buffer carries the library's text out and the operator's
// answer back in, so each turn reads it completely, executes the command and then overwrites it.
// Returns the library's last status, where 0 is success; whatever happens, the dialogue is closed
// through FecharDialogo.
int TVURuTEFDCliSiTef::ContinuarRequisicaoSiTef() {
  TVURuTEFD& d = Dono();
  int Continua = 0;
  std::string Mensagem, Titulo, Resposta;
  // What the log shows of the answer: typed card data masked.
  std::string RespostaLog;
  bool Digitado = true, VoltarMenu = false, Interromper = false, Comando52 = false;
  std::vector<char> buffer(static_cast<std::size_t>(TVURuTEFCliSiTefAPI::kTamanhoBuffer), '\0');
  std::int16_t ProximoComando = 0, TamanhoMinimo = 0, TamanhoMaximo = 0;
  int TipoCampo = 0;

  fIniciouRequisicao = true;
  // These marks belong to one dialogue. A leftover fReimpressao would make FinalizarTransacao skip
  // a real payment, and a leftover fCancelamento would confirm one that should be undone.
  fCancelamento = false;
  fReimpressao = false;
  fArqBackUp.clear();
  MarcarAguardandoResposta(true);
  d.BloquearMouseTeclado(true);
  // Starts with the "continue" status so that the loop makes its first call.
  int sts = 10000;
  try {
    while (sts == 10000) {
      GravaLog("ContinuaFuncaoSiTefInterativo, Chamando: Continua = " + std::to_string(Continua) +
               " Buffer = " + RespostaLog);
      sts = fSiTefAPI->ContinuaFuncaoSiTefInterativo(ProximoComando, TipoCampo, TamanhoMinimo, TamanhoMaximo,
                                                     buffer.data(), TVURuTEFCliSiTefAPI::kTamanhoBuffer, Continua);
      // Reset on every turn, so that a step back or a cancellation is sent once and not repeated
      // by a later command.
      Continua = 0;
      // Ensures a terminator in the last position before the buffer is read as a C string.
      buffer.back() = '\0';
      const std::string bytes = TrimRight(std::string_view(buffer.data()));
      // The library's text is ANSI unless it was set to speak UTF-8.
      Mensagem = UsaUTF8 ? TextoViaAnsi(bytes) : BytesAnsiParaTexto(bytes);
      Resposta.clear();
      VoltarMenu = false;
      Digitado = true;
      // Field values handed back under command 0 may be card data and are masked for the log;
      // under the other commands the text is a prompt or message and is logged as it came.
      const std::string mensagemLog = ProximoComando == 0 ? MascararCampoCliSiTef(TipoCampo, Mensagem) : Mensagem;
      GravaLog("ContinuaFuncaoSiTefInterativo, Retornos: STS = " + std::to_string(sts) +
               " ProximoComando = " + std::to_string(ProximoComando) + " TipoCampo = " + std::to_string(TipoCampo) +
               " Buffer = " + mensagemLog + " Tam.Min = " + std::to_string(TamanhoMinimo) +
               " Tam.Max = " + std::to_string(TamanhoMaximo));
      if (sts == 10000) {
        // Answers prepared by CHQ or CNC are looked up by field type: when field 516 is requested,
        // Resposta already holds the NSU as the handler is called. A type without a prepared
        // answer starts empty.
        if (TipoCampo > 0) Resposta = fRespostas.Values(std::to_string(TipoCampo));
        ExecutarComando(ProximoComando, TipoCampo, TamanhoMinimo, TamanhoMaximo, Mensagem, Titulo, Resposta,
                        Digitado, VoltarMenu, Interromper, Continua, Comando52);
      } else {
        GravaLog("*** ContinuaFuncaoSiTefInterativo, Finalizando: STS = " + std::to_string(sts));
      }
      // Going back takes precedence over giving up: 1 returns to the previous step, -1 cancels the
      // dialogue and 0 goes on. Interromper is not reset on each turn, so an interruption keeps
      // sending -1 until a later wait or the answer to question 5013 clears it.
      if (VoltarMenu)
        Continua = 1;
      else if (!Digitado || Interromper)
        Continua = -1;
      if ((VoltarMenu && sts == 10000) || !Digitado) {
        d.DoExibeMsg(opmRemoverMsgOperador, "");
        d.DoExibeMsg(opmRemoverMsgCliente, "");
      }
      // The answer for the next call. The host's fields are far shorter than the
      // buffer; a longer one is cut to what fits with its terminator.
      AnsiString ansi = TextoParaBytesAnsi(Resposta);
      if (ansi.size() >= buffer.size()) ansi.resize(buffer.size() - 1);
      // The whole buffer is zeroed before the copy. Otherwise a short answer would be followed by
      // the rest of the library's last message.
      std::fill(buffer.begin(), buffer.end(), '\0');
      std::copy(ansi.begin(), ansi.end(), buffer.begin());
      RespostaLog = MascararCampoCliSiTef(TipoCampo, Resposta);
    }
  } catch (...) {
    try {
      FecharDialogo(Comando52);
    } catch (...) {
      // The first failure is the one the caller needs to see.
    }
    throw;
  }
  FecharDialogo(Comando52);
  return sts;
}

// Closes the dialogue on success and on failure alike: releases mouse and keyboard, turns the
// collected fields into properties and removes the waiting mark. Without that last step, the next
// request would be refused as not concluded.
void TVURuTEFDCliSiTef::FecharDialogo(bool Comando52) {
  TVURuTEFD& d = Dono();
  try {
    // The backup taken during the dialogue is not the approved response's.
    if (ExisteArquivoSiTef(fArqBackUp)) std::remove(fArqBackUp.c_str());
    if (Comando52) FinalizarTransacao(false, Resp().DocumentoVinculado, "");
  } catch (...) {
    d.BloquearMouseTeclado(false);
    // Repeated on the failure path so that the response's properties match the fields collected so
    // far before the exception leaves.
    Resp().ConteudoToProperty();
    MarcarAguardandoResposta(false);
    throw;
  }
  d.BloquearMouseTeclado(false);
  if (LogDebug) GravaLog(TextoDoConteudo(Resp().Conteudo()));
  Resp().ConteudoToProperty();
  MarcarAguardandoResposta(false);
}

// ---- Finalising

void TVURuTEFDCliSiTef::FinalizarTransacao(bool Confirma, const std::string& DocumentoVinculado,
                                           const std::string& ParamAdic) {
  // The prepared answers are dropped even when the method returns early below, so those of one
  // cheque or cancellation do not fill the fields of a later operation.
  fRespostas.Clear();
  fIniciouRequisicao = false;
  if (fReimpressao) return;
  // One call per document: each finalised one is kept followed by "|", and only
  // a whole entry counts (document "12" is not "123").
  if (("|" + fDocumentosProcessados).find("|" + DocumentoVinculado + "|") != std::string::npos) return;
  // Noted before the library is called, so a second confirmation or undo of the same document
  // within this request does nothing.
  fDocumentosProcessados += DocumentoVinculado + "|";

  const TDateTime comprovante = Resp().DataHoraTransacaoComprovante;
  // The receipt's time is used if it is later than midnight three days ago. On the 10th, a receipt
  // from the 7th at 08:00 keeps its own time, while one from the 6th, or a date never filled in,
  // is replaced by the current time.
  const TDateTime quando = comprovante > Date() - 3 ? comprovante : Now();
  const std::string data = FormatDateTime("yyyymmdd", quando, FormatoBrasileiro());
  const std::string hora = FormatDateTime("hhnnss", quando, FormatoBrasileiro());
  const std::int16_t flag = (Confirma || fCancelamento) ? 1 : 0;
  GravaLog("*** FinalizaTransacaoSiTefInterativo. Confirma: " + std::string(flag == 1 ? "SIM" : "NAO") +
           " Documento: " + DocumentoVinculado + " Data: " + data + " Hora: " + hora);
  fSiTefAPI->FinalizaFuncaoSiTefInterativo(flag, TextoParaBytesAnsi(DocumentoVinculado), data, hora,
                                           TextoParaBytesAnsi(ParamAdic));
  if (Confirma) return;
  TVURuTEFD& d = Dono();
  // A cancellation was finalised with flag 1 above, so the operator is told that it took effect
  // and to reprint the receipt, not that the transaction failed.
  if (fCancelamento) {
    d.DoExibeMsg(opmOK, "Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n" + Resp().NSU +
                            "\r\n(Para Cielo utilizar os 6 últimos dígitos.)");
    return;
  }
  std::string estado;
  try {
    estado = d.EstadoECF();
  } catch (...) {
    // A printer that cannot report its state is treated as "O", which leaves out the request to
    // retain the coupon and keeps the printer's failure from hiding the message.
    estado = "O";
  }
  d.DoExibeMsg(opmOK, estado == "O" ? "Transação não efetuada." : "Transação não efetuada.\r\nFavor reter o Cupom");
}

void TVURuTEFDCliSiTef::CNF(const std::string&, const std::string&, const std::string& Finalizacao,
                            const std::string& DocumentoVinculado) {
  FinalizarTransacao(true, DocumentoVinculado, Finalizacao);
}

void TVURuTEFDCliSiTef::NCN(const std::string&, const std::string&, const std::string& Finalizacao, double,
                            const std::string& DocumentoVinculado) {
  FinalizarTransacao(false, DocumentoVinculado, Finalizacao);
}

// ---- Responses

std::string TVURuTEFDCliSiTef::CopiarResposta() {
  // The previous backup must be gone before the base class writes another. The file is checked
  // again after removal, and one that remains stops the operation, since it could be taken later
  // for a pending transaction.
  if (!Trim(fArqBackUp).empty()) {
    if (ExisteArquivoSiTef(fArqBackUp)) {
      std::remove(fArqBackUp.c_str());
      if (ExisteArquivoSiTef(fArqBackUp))
        throw EVURuTEFArquivo("Não foi possivel apagar o arquivo \"" + fArqBackUp + "\" de backup!");
    }
    fArqBackUp.clear();
  }
  return TVURuTEFDClass::CopiarResposta();
}

void TVURuTEFDCliSiTef::ProcessarResposta() {
  TVURuTEFD& d = Dono();
  GravaLog(Name + " ProcessarResposta: " + Req().Header());
  d.SetEstadoResp(respProcessando);
  // A response without receipt lines has nothing to print and does not enter the pending list.
  if (Resp().QtdLinhasComprovante <= 0) return;
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  try {
    auto* copia = new TVURuTEFDRespCliSiTef();
    copia->Assign(Resp());
    pendentes.Add(copia);
    ImprimirRelatorio();
    if (d.OnDepoisConfirmarTransacoes) d.OnDepoisConfirmarTransacoes(&pendentes);
  } catch (...) {
    // The list is emptied on failure as well, so an administrative receipt is not left among the
    // pending payments of a coupon.
    pendentes.Clear();
    throw;
  }
  pendentes.Clear();
}

bool TVURuTEFDCliSiTef::ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  Resp().SetIndiceFPG_ECF(IndiceFPG_ECF);
  // Recorded before anything else can fail: the next start settles it.
  CopiarRespostaAprovada();
  auto* copia = new TVURuTEFDRespCliSiTef();
  copia->Assign(Resp());
  pendentes.Add(copia);
  ConferirValorAprovado(Valor);

  if (d.AutoEfetuarPagamento()) {
    bool ok = false;
    try {
      // Repeats the registration until the printer accepts it or the operator gives up. Just
      // EVURuTEFDECF leads to the question; any other exception leaves through the outer handler,
      // which cancels the pending transactions.
      while (!ok) {
        try {
          d.ECFPagamento(IndiceFPG_ECF, Valor);
          // Deducted after the printer accepted the payment, so failed attempts do not reduce the
          // balance. Rounding removes binary residue such as 0.3 - 0.1 = 0.19999999999999998.
          pendentes.SaldoAPagar = ArredondarDinheiro(pendentes.SaldoAPagar - Valor);
          copia->SetOrdemPagamento(pendentes.Count() + 1);
          ok = true;
        } catch (const EVURuTEFDECF&) {
          if (d.DoExibeMsg(opmYesNo, "Erro na impressão.\r\nDeseja tentar novamente ?") != mrYes) {
            // A failure to cancel the coupon is ignored so that the break is still reached and the
            // card transactions are undone below.
            try {
              d.ComandarECF(opeCancelaCupom);
            } catch (...) {
            }
            break;
          }
        }
      }
    } catch (...) {
      d.CancelarTransacoesPendentes();
      throw;
    }
    if (!ok) {
      // Every pending card of the coupon has just been undone: this payment did
      // not happen, and the caller must not count it.
      d.CancelarTransacoesPendentes();
      return false;
    }
  }
  // With several cards on one coupon, closing and printing wait for the payment that brings the
  // remaining balance to zero.
  if (pendentes.SaldoRestante() <= 0 && d.AutoFinalizarCupom()) {
    d.FinalizarCupom(false);
    d.ImprimirTransacoesPendentes();
  }
  return true;
}

// ---- The operations

void TVURuTEFDCliSiTef::ExibirErroSiTef(int Sts) {
  // Texts are shown if ExibirErroRetorno is on and the status has a translation; the caller gets
  // the status from Executar either way.
  if (!ExibirErroRetorno) return;
  const std::string texto = fSiTefAPI->TraduzirErro(Sts);
  if (!texto.empty()) Dono().DoExibeMsg(opmOK, texto);
}

int TVURuTEFDCliSiTef::Executar(int Funcao, const std::string& Header, const std::string& ARestricoes,
                                const std::string& Documento, double Valor) {
  int sts = IniciarRequisicaoSiTef(Funcao, Header, ARestricoes, Documento, Valor);
  // The dialogue runs when the opening returned 10000. Any other status is already the final
  // result and reaches the error display directly.
  if (sts == 10000) sts = ContinuarRequisicaoSiTef();
  if (sts != 0) ExibirErroSiTef(sts);
  return sts;
}

void TVURuTEFDCliSiTef::ATV() {
  // Sends no restrictions, unlike the other operations, which pass on the Restricoes property or a
  // default in its place.
  if (Executar(OperacaoATV, "ATV", "", "", 0) == 0) ProcessarResposta();
}

bool TVURuTEFDCliSiTef::ADM() {
  if (Executar(OperacaoADM, "ADM", Restricoes, "", 0) != 0) return false;
  ProcessarResposta();
  return true;
}

bool TVURuTEFDCliSiTef::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                            int) {
  if (Valor != 0) ValidarValorPagamento(Valor);
  if (Executar(OperacaoCRT, "CRT", Restricoes.empty() ? std::string("[10]") : Restricoes, DocumentoVinculado,
               Valor) != 0)
    return false;
  // Checked after the dialogue succeeded and before the payment is backed up and registered, so a
  // response that could not be read does not enter the pending list.
  RecusarSeIlegivel();
  return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

void TVURuTEFDCliSiTef::RecusarSeIlegivel() {
  const TVURuTEFDResp& r = Resp();
  if (r.Ilegivel().empty()) return;
  // Not yet confirmed: the library undoes it when the dialogue is finished
  // without a confirmation.
  RecusarRespostaIlegivel(r.Rede, r.NSU, r.Finalizacao, r.DocumentoVinculado, r.Ilegivel());
}

bool TVURuTEFDCliSiTef::CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                            const std::string& CMC7, char TipoPessoa, const std::string& DocumentoPessoa,
                            TDateTime DataCheque, const std::string& Banco, const std::string& Agencia,
                            const std::string& AgenciaDC, const std::string& Conta, const std::string& ContaDC,
                            const std::string& Cheque, const std::string& ChequeDC,
                            const std::string& Compensacao) {
  if (!DocumentoVinculado.empty() && Valor != 0) ValidarValorPagamento(Valor);
  // Everything the cheque dialogue may ask for is prepared under its field type before Executar,
  // because the loop reads these values while it runs. Any person type other than 'J' is sent as
  // "0".
  fRespostas.SetValues("501", TipoPessoa == 'J' ? "1" : "0");
  if (!DocumentoPessoa.empty()) fRespostas.SetValues("502", FiltrarDigitos(Trim(DocumentoPessoa)));
  if (DataCheque != 0) fRespostas.SetValues("506", FormatDateTime("ddmmyyyy", DataCheque, FormatoBrasileiro()));
  std::string dados;
  // A CMC7 reading replaces the separate parts and goes with the prefix "1:". Without it, the
  // parts follow "0:" at fixed widths, with punctuation removed and zeros on the left.
  if (!CMC7.empty()) {
    dados = "1:" + CMC7;
  } else {
    auto parte = [](const std::string& v, int n) { return CompletarEsquerda(FiltrarDigitos(Trim(v)), n, U'0'); };
    // The widths add up to 29 digits, and the positions tell the parts apart: clearing "18", bank
    // "1" and branch "123" begin the text as "0:0180010123".
    dados = "0:" + parte(Compensacao, 3) + parte(Banco, 3) + parte(Agencia, 4) + parte(AgenciaDC, 1) +
            parte(Conta, 10) + parte(ContaDC, 1) + parte(Cheque, 6) + parte(ChequeDC, 1);
  }
  fRespostas.SetValues("517", dados);
  if (Executar(OperacaoCHQ, "CHQ", Restricoes.empty() ? std::string("[15;25]") : Restricoes, DocumentoVinculado,
               Valor) != 0)
    return false;
  RecusarSeIlegivel();
  return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TVURuTEFDCliSiTef::CNC() {
  // Copied first: opening the dialogue clears the response they come from.
  const TVURuTEFDResp& r = Resp();
  const std::string rede = r.Rede, nsu = r.NSU, autorizacao = r.CodigoAutorizacaoTransacao;
  const TDateTime quando = r.DataHoraTransacaoComprovante;
  const double valor = r.ValorTotal;
  return CNC(rede, nsu, quando, valor, autorizacao);
}

bool TVURuTEFDCliSiTef::CNC(const std::string&, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
                            const std::string&) {
  // The same formatted value answers both amount fields. The network and the authorisation code
  // are accepted for the common interface but not used: the sale is identified by value, date and
  // NSU.
  const std::string valor = FormatFloat("0.00", Valor);
  fRespostas.SetValues("146", valor);
  fRespostas.SetValues("147", valor);
  fRespostas.SetValues("515", FormatDateTime("ddmmyyyy", DataHoraTransacao, FormatoBrasileiro()));
  fRespostas.SetValues("516", NSU);
  if (Executar(OperacaoCNC, "CNC", Restricoes.empty() ? std::string("[10]") : Restricoes, "", Valor) != 0)
    return false;
  ProcessarResposta();
  return true;
}

bool TVURuTEFDCliSiTef::PRE(double Valor, const std::string&, int) {
  if (Executar(OperacaoPRE, "PRE", Restricoes, "", Valor) != 0) return false;
  ProcessarResposta();
  return true;
}

bool TVURuTEFDCliSiTef::CDP(const std::string& EntidadeCliente, std::string& Resposta) {
  // "F" gives 1, "J" gives 2 and anything else, including an empty text, gives 3. Success is
  // judged by the pinpad returning some text.
  const int tipo = EntidadeCliente == "F" ? 1 : EntidadeCliente == "J" ? 2 : 3;
  Resposta = ObtemDadoPinPadDiretoEx(tipo, PinPadChaveAcesso, PinPadIdentificador);
  return !Resposta.empty();
}

void TVURuTEFDCliSiTef::ExibirMensagemPinPad(const std::string& MsgPinPad) {
  // A status of 0 ends the call. Another one is raised with its translated text, and a status
  // without a translation passes silently.
  const int sts = DefineMensagemPermanentePinPad(MsgPinPad);
  if (sts == 0) return;
  const std::string texto = fSiTefAPI->TraduzirErro(sts);
  if (!texto.empty()) throw EVURuTEFDErro(texto);
}

// ---- The library's direct calls

int TVURuTEFDCliSiTef::DefineMensagemPermanentePinPad(const std::string& Mensagem) {
  return fSiTefAPI->DefineMensagemPermanentePinPad(TextoParaBytesAnsi(Mensagem));
}

int TVURuTEFDCliSiTef::ObtemQuantidadeTransacoesPendentes(TDateTime Data, const std::string& CupomFiscal) {
  return fSiTefAPI->ObtemQuantidadeTransacoesPendentes(Data, TextoParaBytesAnsi(CupomFiscal));
}

int TVURuTEFDCliSiTef::EnviaRecebeSiTefDireto(std::int16_t RedeDestino, std::int16_t FuncaoSiTef,
                                              std::int16_t OffsetCartao, const std::string& DadosTx,
                                              std::string& DadosRx, std::int16_t& CodigoResposta,
                                              std::int16_t TempoEsperaRx, const std::string& CupomFiscal,
                                              bool Confirmar, const std::string& AOperador) {
  GravaLog("EnviaRecebeSiTefDireto -> Rede:" + std::to_string(RedeDestino) + ", Funcao:" +
               std::to_string(FuncaoSiTef) + ", OffSetCartao:" + std::to_string(OffsetCartao) + ", DadosTX:" +
               DadosTx + ", TimeOut" + std::to_string(TempoEsperaRx) + " Cupom:" + CupomFiscal + ", " +
               (Confirmar ? "Confirmar" : "NAO Confirmar"),
           true);
  AnsiString rx;
  const int sts = fSiTefAPI->EnviaRecebeSiTefDireto(RedeDestino, FuncaoSiTef, OffsetCartao, DadosTx, rx,
                                                    CodigoResposta, TempoEsperaRx, CupomFiscal, Confirmar,
                                                    AOperador);
  DadosRx = rx;
  return sts;
}

int TVURuTEFDCliSiTef::ValidaCampoCodigoEmBarras(const std::string& Dados, std::int16_t& Tipo) {
  GravaLog("ValidaCampoCodigoEmBarras -> Dados:" + Dados, true);
  return fSiTefAPI->ValidaCampoCodigoEmBarras(Dados, Tipo);
}

bool TVURuTEFDCliSiTef::VerificaPresencaPinPad() {
  GravaLog("VerificaPresencaPinpad", true);
  return fSiTefAPI->VerificaPresencaPinPad();
}

std::string TVURuTEFDCliSiTef::ObtemDadoPinPadDiretoEx(int TipoDocumento, const std::string& ChaveAcesso,
                                                       const std::string& Identificador) {
  return fSiTefAPI->ObtemDadoPinPadDiretoEx(TipoDocumento, ChaveAcesso, Identificador);
}
