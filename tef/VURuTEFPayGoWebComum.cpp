// The PayGo Web library interface: binding, initialisation, the transaction
// with its result data, confirmation and undo, pending transactions, the PIN-pad
// display and typed data, and the idle calls. The answers to the library's
// data-capture requests are in VURuTEFPayGoWebDados.cpp.
#include "VURuTEFPayGoWebComum.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuTEFPayGoWebInterno.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

namespace pgweb {

std::string Formatar(std::string Modelo, std::initializer_list<std::string> Valores) {
  std::string r;
  auto it = Valores.begin();
  for (std::size_t i = 0; i < Modelo.size(); ++i) {
    if (Modelo[i] == '%' && i + 1 < Modelo.size() && (Modelo[i + 1] == 's' || Modelo[i + 1] == 'd') &&
        it != Valores.end()) {
      r += *it++;
      ++i;
    } else {
      r += Modelo[i];
    }
  }
  return r;
}

std::string TextoDaBiblioteca(const char* Campo, std::size_t Tamanho) {
  return BytesAnsiParaTexto(AnsiString(Campo, strnlen(Campo, Tamanho)));
}

AnsiString TextoParaBiblioteca(const std::string& Texto) { return TextoParaBytesAnsi(Texto); }

std::string Legivel(const std::string& Texto) {
  std::string r;
  for (char c : Texto) {
    if (static_cast<unsigned char>(c) < 32)
      r += TraduzirNaoImprimiveis(AnsiString(1, c));
    else
      r += c;
  }
  return r;
}

}  // namespace pgweb

using pgweb::Formatar;
using pgweb::TextoParaBiblioteca;

namespace {

const char* const kMsgJaInicializada = "Biblioteca PGWebLib já foi inicializada";
const char* const kMsgInstalacao = "É necessário efetuar uma transação de Instalação";
const char* const kMsgNaoIniciada = "Não foi iniciada uma Transação";

// The library answers at most this much for one information.
constexpr std::uint32_t kTamanhoBufferInfo = 10240;

}  // namespace

std::string NomeTerminalMensagem(TVURuTEFPGWebAPITerminalMensagem Terminal) {
  return Terminal == tmCliente ? "tmCliente" : "tmOperador";
}

std::string NomeOperacaoPinPad(TVURuTEFPGWebAPIOperacaoPinPad Operacao) {
  static const char* const nomes[] = {"ppGetCard",          "ppGetPIN",     "ppGetData",     "ppGoOnChip",
                                      "ppFinishChip",       "ppConfirmData", "ppGenericCMD", "ppDataConfirmation",
                                      "ppDisplay",          "ppGetUserData", "ppWaitEvent",  "ppRemoveCard",
                                      "ppGetPINBlock",      "ppTestKey"};
  return nomes[Operacao];
}

std::string MascararDadoPGWeb(std::uint16_t iINFO, const std::string& Valor, bool Oculto) {
  if (Valor.empty()) return Valor;
  if (iINFO == PWINFO_CARDFULLPAN && !Oculto) {
    // The last four digits tell the operator and the receipt which card it was.
    if (Valor.size() <= 4) return std::string(Valor.size(), '*');
    return std::string(Valor.size() - 4, '*') + Valor.substr(Valor.size() - 4);
  }
  if (Oculto || iINFO == PWINFO_CARDFULLPAN || iINFO == PWINFO_CARDEXPDATE || iINFO == PWINFO_PPPPWD ||
      iINFO == PWINFO_AUTHMNGTUSER || iINFO == PWINFO_AUTHTECHUSER)
    return "****";
  return Valor;
}

// ---- Creation ----

TVURuTEFPGWebAPI::TVURuTEFPGWebAPI() : fTimerOcioso(std::make_unique<TVURuThreadTimer>()), fExports(std::make_unique<Exports>()) {
  fDadosDaTransacao.LineBreak = "\n";
  fParametrosAdicionais.LineBreak = "\n";
  fTimerOcioso->SetEnabled(false);
  fTimerOcioso->SetInterval(300000);
  fTimerOcioso->SetOnTimer([this](TObject* Sender) { OnTimerOcioso(Sender); });
}

TVURuTEFPGWebAPI::~TVURuTEFPGWebAPI() {
  fTimerOcioso->SetEnabled(false);
  fTimerOcioso.reset();
  UnLoadDLLFunctions();
}

// ---- Helpers ----

TDateTime TVURuTEFPGWebAPI::Agora() const { return Relogio ? Relogio() : Now(); }

void TVURuTEFPGWebAPI::Pausar(int Milissegundos) {
  if (Esperar)
    Esperar(Milissegundos);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos));
}

void TVURuTEFPGWebAPI::GravarLog(const std::string& AString, bool Traduz) {
  if (!OnGravarLog) return;
  bool Tratado = false;
  OnGravarLog(Traduz ? pgweb::Legivel(AString) : AString, Tratado);
}

void TVURuTEFPGWebAPI::LancarErro(const std::string& Mensagem) {
  GravarLog("EVURuTEFPayGoWeb: " + Mensagem);
  throw EVURuTEFPayGoWeb(Mensagem);
}

void TVURuTEFPGWebAPI::TratarErro(const std::string& Mensagem) {
  if (!Trim(Mensagem).empty()) LancarErro(Mensagem);
}

std::string TVURuTEFPGWebAPI::UltimaMensagem() { return ObterInfo(PWINFO_RESULTMSG); }

std::string TVURuTEFPGWebAPI::MensagemOuCodigo(std::int16_t iRet) {
  // A failure whose library message is empty is still a failure: its code's
  // name is the message, so it is never taken for a success.
  std::string m = UltimaMensagem();
  return Trim(m).empty() ? PWRETParaString(iRet) : m;
}

std::string TVURuTEFPGWebAPI::NomeBiblioteca() const {
  std::string pasta = CaminhoComBarra(fPathLib);
  return pasta + "PGWebLib.dll";
}

int TVURuTEFPGWebAPI::Capacidades() const {
  int c = 4;
  if (SuportaSaque) c += 1;
  if (SuportaDesconto) c += 2;
  if (SuportaViasDiferenciadas) c += 8;
  if (ImprimeViaClienteReduzida) c += 16;
  if (UtilizaSaldoTotalVoucher) c += 32;
  if (RemocaoCartaoPinPad) c += 64;
  if (ExibeMensagemCheckout) c += 128;
  if (ExibicaoQRCode != qreNaoSuportado) c += 256;
  return c;
}

// ---- Properties ----

void TVURuTEFPGWebAPI::SetPathLib(const std::string& Value) {
  if (Value == fPathLib) return;
  GravarLog("TVURuTEFPGWebAPI.SetPathLib( " + Value + " )");
  if (fInicializada) LancarErro(kMsgJaInicializada);
  fPathLib = Value;
}

void TVURuTEFPGWebAPI::SetDiretorioTrabalho(const std::string& Value) {
  if (Value == fDiretorioTrabalho) return;
  GravarLog("TVURuTEFPGWebAPI.SetDiretorioTrabalho( " + Value + " )");
  if (fInicializada) LancarErro(kMsgJaInicializada);
  fDiretorioTrabalho = Value;
}

void TVURuTEFPGWebAPI::SetInicializada(bool Value) {
  if (Value == fInicializada) return;
  GravarLog(std::string("TVURuTEFPGWebAPI.SetInicializada( ") + (Value ? "True" : "False") + " )");
  if (Value)
    Inicializar();
  else
    DesInicializar();
}

void TVURuTEFPGWebAPI::SetSoftwareHouse(const std::string& Value) { fSoftwareHouse = InicioTexto(Trim(Value), 50); }
void TVURuTEFPGWebAPI::SetNomeAplicacao(const std::string& Value) { fNomeAplicacao = InicioTexto(Trim(Value), 128); }
void TVURuTEFPGWebAPI::SetVersaoAplicacao(const std::string& Value) {
  fVersaoAplicacao = InicioTexto(Trim(Value), 128);
}
void TVURuTEFPGWebAPI::SetNomeEstabelecimento(const std::string& Value) {
  fNomeEstabelecimento = InicioTexto(Trim(Value), 100);
}

void TVURuTEFPGWebAPI::SetCNPJEstabelecimento(const std::string& Value) {
  const std::string digitos = FiltrarDigitos(Value);
  if (!digitos.empty()) {
    const std::string erro = MensagemValidacaoCNPJ(digitos);
    if (!erro.empty()) LancarErro("SetCNPJEstabelecimento: " + erro);
  }
  fCNPJEstabelecimento = digitos;
}

void TVURuTEFPGWebAPI::SetPontoCaptura(const std::string& Value) {
  fPontoCaptura = FiltrarDigitos(Value).substr(0, 11);
}
void TVURuTEFPGWebAPI::SetEnderecoIP(const std::string& Value) { fEnderecoIP = Trim(Value); }
void TVURuTEFPGWebAPI::SetPortaTCP(const std::string& Value) { fPortaTCP = Trim(Value); }

// ---- Binding ----

template <typename F>
static void Vincular(const std::string& Biblioteca, const char* Nome, F*& Ponteiro,
                     bool Requerida, const std::function<void(const std::string&)>& Log,
                     const std::function<void(const std::string&)>& Erro) {
  if (Ponteiro) return;
  Log(std::string("   ") + Nome);
  if (CarregarFuncaoDLL(Biblioteca, Nome, Ponteiro)) return;
  Ponteiro = nullptr;
  if (Requerida)
    Erro(Formatar("Erro ao carregar a função: %s de: %s", {Nome, Biblioteca}));
  else
    Log(Formatar("     Função não requerida: %s não encontrada em: %s", {Nome, Biblioteca}));
}

void TVURuTEFPGWebAPI::LoadDLLFunctions() {
  if (fCarregada) return;
  GravarLog("TVURuTEFPGWebAPI.LoadDLLFunctions");
  const std::string lib = NomeBiblioteca();
  auto log = [this](const std::string& s) { GravarLog(s); };
  auto erro = [this](const std::string& s) { LancarErro(s); };
  Exports& e = *fExports;
  Vincular(lib, "PW_iInit", e.PW_iInit, true, log, erro);
  Vincular(lib, "PW_iGetResult", e.PW_iGetResult, true, log, erro);
  Vincular(lib, "PW_iNewTransac", e.PW_iNewTransac, true, log, erro);
  Vincular(lib, "PW_iAddParam", e.PW_iAddParam, true, log, erro);
  Vincular(lib, "PW_iExecTransac", e.PW_iExecTransac, true, log, erro);
  Vincular(lib, "PW_iConfirmation", e.PW_iConfirmation, true, log, erro);
  Vincular(lib, "PW_iIdleProc", e.PW_iIdleProc, true, log, erro);
  Vincular(lib, "PW_iGetOperations", e.PW_iGetOperations, true, log, erro);
  Vincular(lib, "PW_iPPEventLoop", e.PW_iPPEventLoop, true, log, erro);
  Vincular(lib, "PW_iPPAbort", e.PW_iPPAbort, true, log, erro);
  Vincular(lib, "PW_iPPGetCard", e.PW_iPPGetCard, true, log, erro);
  Vincular(lib, "PW_iPPGetPIN", e.PW_iPPGetPIN, true, log, erro);
  Vincular(lib, "PW_iPPGetData", e.PW_iPPGetData, true, log, erro);
  Vincular(lib, "PW_iPPGoOnChip", e.PW_iPPGoOnChip, true, log, erro);
  Vincular(lib, "PW_iPPFinishChip", e.PW_iPPFinishChip, true, log, erro);
  Vincular(lib, "PW_iPPConfirmData", e.PW_iPPConfirmData, true, log, erro);
  Vincular(lib, "PW_iPPGenericCMD", e.PW_iPPGenericCMD, true, log, erro);
  Vincular(lib, "PW_iPPDisplay", e.PW_iPPDisplay, true, log, erro);
  Vincular(lib, "PW_iPPGetUserData", e.PW_iPPGetUserData, true, log, erro);
  Vincular(lib, "PW_iPPWaitEvent", e.PW_iPPWaitEvent, true, log, erro);
  Vincular(lib, "PW_iPPRemoveCard", e.PW_iPPRemoveCard, true, log, erro);
  Vincular(lib, "PW_iPPGetPINBlock", e.PW_iPPGetPINBlock, false, log, erro);
  Vincular(lib, "PW_iTransactionInquiry", e.PW_iTransactionInquiry, true, log, erro);
  Vincular(lib, "PW_iPPDataConfirmation", e.PW_iPPDataConfirmation, false, log, erro);
  Vincular(lib, "PW_iPPTestKey", e.PW_iPPTestKey, false, log, erro);
  Vincular(lib, "PW_iWaitConfirmation", e.PW_iWaitConfirmation, false, log, erro);
  Vincular(lib, "PW_iGetOperationsEx", e.PW_iGetOperationsEx, false, log, erro);
  fCarregada = true;
}

void TVURuTEFPGWebAPI::UnLoadDLLFunctions() {
  if (!fCarregada) return;
  DescarregarDLL(NomeBiblioteca());
  fCarregada = false;
  *fExports = Exports{};
}

// ---- Initialisation ----

void TVURuTEFPGWebAPI::Inicializar() {
  if (fInicializada) return;
  GravarLog("TVURuTEFPGWebAPI.Inicializar");
  if (!OnObtemCampo) LancarErro(Formatar("Evento %s não atribuido", {"OnObtemCampo"}));
  if (!OnExibeMenu) LancarErro(Formatar("Evento %s não atribuido", {"OnExibeMenu"}));
  if (!OnExibeMensagem) LancarErro(Formatar("Evento %s não atribuido", {"OnExibeMensagem"}));
  if (!OnAguardaPinPad) LancarErro(Formatar("Evento %s não atribuido", {"OnAguardaPinPad"}));
  if (!OnExibeQRCode && ExibicaoQRCode == qreExibirNoCheckOut) ExibicaoQRCode = qreExibirNoPinPad;

  if (fDiretorioTrabalho.empty()) fDiretorioTrabalho = PastaAplicacao() + "TEF/PGWeb";
  std::error_code ec;
  std::filesystem::create_directories(fDiretorioTrabalho, ec);

  LoadDLLFunctions();
  GravarLog("PW_iInit( " + fDiretorioTrabalho + " )");
  const std::int16_t iRet = fExports->PW_iInit(TextoParaBiblioteca(fDiretorioTrabalho).c_str());
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet != PWRET_OK && iRet != PWRET_INVCALL) {
    if (iRet == PWRET_WRITERR)
      LancarErro(Formatar("Falha de gravação no diretório %s", {fDiretorioTrabalho}));
    LancarErro(MensagemOuCodigo(iRet));
  }

  fInicializada = true;
  SetEmTransacao(false);

  // The version query is a transaction of its own: the extra parameters the
  // owner filled beforehand wait aside for the first real one.
  const std::vector<std::string> guardados = fParametrosAdicionais.Lines;
  fParametrosAdicionais.Clear();
  std::string versao;
  try {
    versao = VersaoLib();
  } catch (...) {
    fParametrosAdicionais.Lines = guardados;
    throw;
  }
  fParametrosAdicionais.Lines = guardados;
  if (CompararVersoes(versao, kPGWebVersaoMinima) < 0)
    LancarErro(Formatar("Biblioteca %s tem versão %s, inferior a %s", {NomeBiblioteca(), versao, kPGWebVersaoMinima}));
}

void TVURuTEFPGWebAPI::DesInicializar() {
  GravarLog("TVURuTEFPGWebAPI.DesInicializar");
  UnLoadDLLFunctions();
  fInicializada = false;
}

std::string TVURuTEFPGWebAPI::VersaoLib() {
  if (!fInicializada) Inicializar();
  IniciarTransacao(PWOPER_VERSION);
  ExecutarTransacao();
  return fDadosDaTransacao.GetValueInfo(PWINFO_RESULTMSG);
}

// ---- Transaction ----

void TVURuTEFPGWebAPI::SetEmTransacao(bool Value) {
  if (!fInicializada || fEmTransacao == Value) return;
  fEmTransacao = Value;
  if (Value) {
    fDadosDaTransacao.Clear();
    fUsouPinPad = false;
    fCodigosOcultos.clear();
  } else {
    AgendarOcioso("", false);
    DoExibirMensagem("", tmOperador, -1);
    DoExibirMensagem("", tmCliente, -1);
  }
}

void TVURuTEFPGWebAPI::IniciarTransacao(std::uint8_t iOPER, const TStringList* ParametrosAdicionaisTransacao) {
  if (fEmTransacao) LancarErro("Já foi iniciada uma Transação");
  LoadDLLFunctions();
  GravarLog("PW_iNewTransac( " + PWOPERParaString(iOPER) + " )");
  const std::int16_t iRet = fExports->PW_iNewTransac(iOPER);
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet != PWRET_OK) {
    if (iRet == PWRET_NOTINST) LancarErro(kMsgInstalacao);
    if (iRet == PWRET_DLLNOTINIT) LancarErro(pgweb::kMsgNaoInicializada);
    LancarErro(MensagemOuCodigo(iRet));
  }
  SetEmTransacao(true);

  // The extra parameters serve this one transaction, passed or refused.
  const std::vector<std::string> adicionais = fParametrosAdicionais.Lines;
  fParametrosAdicionais.Clear();
  try {
    AdicionarDadosObrigatorios();
    for (const std::string& linha : adicionais) AdicionarParametro(linha);
    if (ParametrosAdicionaisTransacao)
      for (const std::string& linha : *ParametrosAdicionaisTransacao) AdicionarParametro(linha);
  } catch (const std::exception& e) {
    const std::string mensagem = e.what();
    try {
      AbortarTransacao();
    } catch (const std::exception&) {
      // Already logged; the parameter's refusal is what the owner must hear.
    }
    SetEmTransacao(false);
    LancarErro(mensagem);
  }
}

void TVURuTEFPGWebAPI::AdicionarDadosObrigatorios() {
  GravarLog("TVURuTEFPGWebAPI.AdicionarDadosObrigatorios");
  AdicionarParametro(PWINFO_AUTNAME, fNomeAplicacao);
  AdicionarParametro(PWINFO_AUTVER, fVersaoAplicacao);
  AdicionarParametro(PWINFO_AUTDEV, fSoftwareHouse);
  AdicionarParametro(PWINFO_AUTCAP, std::to_string(Capacidades()));
  AdicionarParametro(PWINFO_MERCHADDDATA4, "VURuTEFPGWebAPI 1.0.1");
  if (ExibicaoQRCode == qreExibirNoPinPad || ExibicaoQRCode == qreExibirNoCheckOut)
    AdicionarParametro(PWINFO_DSPQRPREF, ExibicaoQRCode == qreExibirNoCheckOut ? "2" : "1");
}

void TVURuTEFPGWebAPI::AdicionarParametro(std::uint16_t iINFO, const std::string& AValor) {
  AdicionarParametroSigiloso(iINFO, AValor, false);
}

void TVURuTEFPGWebAPI::AdicionarParametroSigiloso(std::uint16_t iINFO, const std::string& AValor, bool Oculto) {
  if (Oculto) fCodigosOcultos.insert(iINFO);
  const std::string mostrado = MascararDadoPGWeb(iINFO, AValor, fCodigosOcultos.count(iINFO) > 0);
  const std::string nome = PWINFOParaString(iINFO);
  LoadDLLFunctions();
  GravarLog("PW_iAddParam( " + nome + ", " + mostrado + " )", true);
  const std::int16_t iRet = fExports->PW_iAddParam(iINFO, TextoParaBiblioteca(AValor).c_str());
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet == PWRET_OK) return;
  if (iRet == PWRET_INVPARAM) LancarErro(Formatar("Valor %s Inválido para parâmetro %s", {mostrado, nome}));
  if (iRet == PWRET_NOTINST) LancarErro(kMsgInstalacao);
  if (iRet == PWRET_TRNNOTINIT) LancarErro(kMsgNaoIniciada);
  if (iRet == PWRET_DLLNOTINIT) LancarErro(pgweb::kMsgNaoInicializada);
  LancarErro(MensagemOuCodigo(iRet));
}

void TVURuTEFPGWebAPI::AdicionarParametro(const std::string& AKeyValueStr) {
  const std::size_t p = AKeyValueStr.find('=');
  if (p == std::string::npos || p == 0) return;
  const std::string chave = AKeyValueStr.substr(0, p);
  if (!SoDigitos(chave)) return;
  std::int64_t codigo = 0;
  if (!TryStrToInt64(chave, codigo) || codigo > 0xFFFF) return;
  AdicionarParametro(static_cast<std::uint16_t>(codigo), AKeyValueStr.substr(p + 1));
}

bool TVURuTEFPGWebAPI::ExecutarTransacao() {
  GravarLog("TVURuTEFPGWebAPI.ExecutarTransacao");
  fUltimoQRCode.clear();
  fUsouPinPad = false;
  int iRet = PWRET_CANCEL;
  std::string erro;
  try {
    const std::string processando = Trim(ObterInfo(PWINFO_PROCESSMSG));
    if (!processando.empty()) DoExibirMensagem(processando, tmCliente, -1);

    LoadDLLFunctions();
    std::vector<PW_GetData> pedidos(kPGWebEntradasAlocadas);
    iRet = PWRET_OK;
    do {
      std::int16_t n = kPGWebEntradasOferecidas;
      GravarLog("PW_iExecTransac()");
      iRet = fExports->PW_iExecTransac(pedidos.data(), &n);
      GravarLog("  " + PWRETParaString(static_cast<std::int16_t>(iRet)) + ", NumParams: " + std::to_string(n));
      if (iRet == PWRET_MOREDATA) {
        // Never read past the array, whatever count comes back.
        n = std::clamp<std::int16_t>(n, 0, kPGWebEntradasAlocadas);
        iRet = ObterDados(pedidos.data(), n);
      } else if (iRet == PWRET_NOTHING) {
        Pausar(300);
      } else if (iRet == PWRET_OK) {
        break;
      }
    } while (iRet == PWRET_OK || iRet == PWRET_NOTHING || iRet == PWRET_MOREDATA);

    if (!fUltimoQRCode.empty()) {
      fUltimoQRCode.clear();
      DoExibirQRCode("");
    }

    switch (iRet) {
      case PWRET_OK: break;
      case PWRET_NOMANDATORY: erro = "Parâmetros obrigatórios não informados"; break;
      case PWRET_DLLNOTINIT: erro = pgweb::kMsgNaoInicializada; break;
      case PWRET_NOTINST: erro = kMsgInstalacao; break;
      case PWRET_CANCEL: erro = ObterInfo(PWINFO_CNCDSPMSG); break;
      case PWRET_TRNNOTINIT: erro = kMsgNaoIniciada; break;
      default: erro = UltimaMensagem(); break;
    }
  } catch (const std::exception& e) {
    erro = e.what();
    // A QR code of a transaction that failed halfway leaves the screen too.
    if (!fUltimoQRCode.empty()) {
      fUltimoQRCode.clear();
      try {
        DoExibirQRCode("");
      } catch (const std::exception&) {
      }
    }
  }

  auto concluir = [&] {
    ObterDadosDaTransacao();
    fDadosDaTransacao.SetValueInfo(0, std::to_string(iRet));
    SetEmTransacao(false);
  };
  try {
    if (!Trim(erro).empty()) {
      DoExibirMensagem(erro, tmOperador, 5000);
      const std::string pp = Trim(ObterInfo(PWINFO_CNCPPMSG));
      if (!pp.empty()) {
        GravarLog("xPW_iPPDisplay( " + pp + " )", true);
        const std::int16_t r = fExports->PW_iPPDisplay(TextoParaBiblioteca(pp).c_str());
        GravarLog("  " + PWRETParaString(r));
      }
      AbortarTransacao();
      if (iRet == PWRET_OK) iRet = PWRET_INVCALL;
    }
  } catch (...) {
    if (iRet == PWRET_OK) iRet = PWRET_INVCALL;
    concluir();
    throw;
  }
  concluir();

  if (iRet == PWRET_FROMHOSTPENDTRN) TratarTransacaoPendente();
  return iRet == PWRET_OK;
}

void TVURuTEFPGWebAPI::ObterDadosDaTransacao() {
  GravarLog("TVURuTEFPGWebAPI.ObterDadosDaTransacao");
  fDadosDaTransacao.Clear();
  LoadDLLFunctions();
  std::vector<char> buffer(kTamanhoBufferInfo);
  std::string ocioso;
  bool temOcioso = false;
  auto agendar = [&] {
    if (temOcioso) AgendarOcioso(ocioso, true);
  };
  try {
    for (std::uint16_t codigo : PWINFOCodigosComNome()) {
      if (codigo < 2 || codigo > 49040 || codigo == PWINFO_PPINFO) continue;
      std::fill(buffer.begin(), buffer.end(), '\0');
      if (fExports->PW_iGetResult(codigo, buffer.data(), kTamanhoBufferInfo) != PWRET_OK) continue;
      const AnsiString bytes(buffer.data(), strnlen(buffer.data(), buffer.size()));
      // Card data and secrets never reach the log or the stored results in clear.
      const std::string valor =
          MascararDadoPGWeb(codigo, BytesParaTextoEscapado(bytes), fCodigosOcultos.count(codigo) > 0);
      GravarLog("  " + PWINFOParaString(codigo) + "=" + valor);
      if (codigo == PWINFO_IDLEPROCTIME) {
        ocioso = valor;
        temOcioso = true;
      }
      if (codigo == PWINFO_RCPTCHSHORT && !ImprimeViaClienteReduzida) {
        GravarLog("    PWINFO_RCPTCHSHORT ignored, ImprimirViaClienteReduzida = False");
        continue;
      }
      fDadosDaTransacao.Add(std::to_string(codigo) + "=" + valor);
    }
  } catch (...) {
    agendar();
    throw;
  }
  agendar();
}

void TVURuTEFPGWebAPI::TratarTransacaoPendente() {
  auto ler = [this](std::uint16_t codigo) {
    std::string v = fDadosDaTransacao.GetValueInfo(codigo);
    if (v.empty()) v = Trim(ObterInfo(codigo));
    return v;
  };
  const std::string authSyst = ler(PWINFO_PNDAUTHSYST);
  const std::string virtMerch = ler(PWINFO_PNDVIRTMERCH);
  const std::string reqNum = ler(PWINFO_PNDREQNUM);
  const std::string locRef = ler(PWINFO_PNDAUTLOCREF);
  const std::string extRef = ler(PWINFO_PNDAUTEXTREF);
  std::uint32_t status = PWCNF_CNF_MANU_AUT;
  if (OnAvaliarTransacaoPendente)
    OnAvaliarTransacaoPendente(status, reqNum, locRef, extRef, virtMerch, authSyst);
  else if (!ConfirmarTransacoesPendentesNoHost)
    status = PWCNF_REV_MANU_AUT;
  FinalizarTransacao(status, reqNum, locRef, extRef, virtMerch, authSyst);
}

void TVURuTEFPGWebAPI::FinalizarTransacao(std::uint32_t Status, const std::string& pszReqNum,
                                          const std::string& pszLocRef, const std::string& pszExtRef,
                                          const std::string& pszVirtMerch, const std::string& pszAuthSyst) {
  LoadDLLFunctions();
  GravarLog("PW_iConfirmation( " + PWCNFParaString(Status) + ", " + pszReqNum + ", " + pszLocRef + ", " +
                pszExtRef + ", " + pszVirtMerch + ", " + pszAuthSyst + " ) ",
            true);
  const std::int16_t iRet = fExports->PW_iConfirmation(
      Status, TextoParaBiblioteca(pszReqNum).c_str(), TextoParaBiblioteca(pszLocRef).c_str(),
      TextoParaBiblioteca(pszExtRef).c_str(), TextoParaBiblioteca(pszVirtMerch).c_str(),
      TextoParaBiblioteca(pszAuthSyst).c_str());
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet == PWRET_OK) return;
  if (iRet == PWRET_NOTINST) LancarErro(kMsgInstalacao);
  if (iRet == PWRET_DLLNOTINIT) LancarErro(pgweb::kMsgNaoInicializada);
  if (iRet == PWRET_INVALIDTRN)
    LancarErro("A transação informada para confirmação não existe ou já foi confirmada anteriormente");
  LancarErro(MensagemOuCodigo(iRet));
}

void TVURuTEFPGWebAPI::AbortarTransacao() {
  GravarLog("TVURuTEFPGWebAPI.AbortarTransacao");
  if (!fEmTransacao) return;
  if (Trim(ObterInfo(PWINFO_CNFREQ)) != "1") return;
  const std::string reqNum = Trim(ObterInfo(PWINFO_REQNUM));
  const std::string locRef = Trim(ObterInfo(PWINFO_AUTLOCREF));
  const std::string extRef = Trim(ObterInfo(PWINFO_AUTEXTREF));
  const std::string virtMerch = Trim(ObterInfo(PWINFO_VIRTMERCH));
  const std::string authSyst = Trim(ObterInfo(PWINFO_AUTHSYST));
  FinalizarTransacao(PWCNF_REV_ABORT, reqNum, locRef, extRef, virtMerch, authSyst);
}

std::string TVURuTEFPGWebAPI::ObterInfo(std::uint16_t iINFO) {
  LoadDLLFunctions();
  GravarLog("PW_iGetResult( " + PWINFOParaString(iINFO) + " )");
  std::vector<char> buffer(kTamanhoBufferInfo, '\0');
  const std::int16_t iRet = fExports->PW_iGetResult(iINFO, buffer.data(), kTamanhoBufferInfo);
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet == PWRET_OK) return pgweb::TextoDaBiblioteca(buffer.data(), buffer.size());
  switch (iRet) {
    case PWRET_NODATA: return "";
    case PWRET_NOTINST: LancarErro(kMsgInstalacao);
    case PWRET_BUFOVFLW: LancarErro("O valor da informação solicitada não cabe no Buffer alocado");
    case PWRET_TRNNOTINIT: LancarErro(kMsgNaoIniciada);
    case PWRET_DLLNOTINIT: LancarErro(pgweb::kMsgNaoInicializada);
    default: LancarErro(PWRETParaString(iRet));
  }
}

// ---- PIN-pad ----

void TVURuTEFPGWebAPI::ExibirMensagemPinPad(const std::string& MsgPinPad) {
  std::string m = MsgPinPad;
  std::replace(m.begin(), m.end(), '|', '\r');
  LoadDLLFunctions();
  GravarLog("PW_iPPDisplay( " + m + " )", true);
  const std::int16_t iRet = fExports->PW_iPPDisplay(TextoParaBiblioteca(m).c_str());
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet != PWRET_OK) LancarErro(MensagemOuCodigo(iRet));
}

std::string TVURuTEFPGWebAPI::ObterDadoPinPad(std::uint16_t iMessageId, std::uint8_t MinLen, std::uint8_t MaxLen,
                                              std::int16_t TimeOutSec) {
  LoadDLLFunctions();
  GravarLog("PW_iPPGetUserData( " + PWDPINParaString(iMessageId) + ", " + std::to_string(MinLen) + ", " +
            std::to_string(MaxLen) + ", " + std::to_string(TimeOutSec) + " )");
  // Room for MaxLen characters and the terminating zero.
  std::vector<char> buffer(std::max<std::size_t>(50, std::size_t{MaxLen} + 1), '\0');
  const std::int16_t iRet = fExports->PW_iPPGetUserData(iMessageId, MinLen, MaxLen, TimeOutSec, buffer.data());
  GravarLog("  " + PWRETParaString(iRet));
  switch (iRet) {
    case PWRET_OK: return pgweb::TextoDaBiblioteca(buffer.data(), buffer.size());
    case PWRET_CANCEL:
    case PWRET_TIMEOUT:
    case PWRET_PPS_CANCEL:
    case PWRET_PPS_TIMEOUT:
    case PWRET_PPS_CANCEL2:
    case PWRET_PPS_TIMEOUT2: return "";
    case PWRET_NOTINST: LancarErro(kMsgInstalacao);
    case PWRET_INVCALL: LancarErro("Não é possível capturar dados em um PIN-pad não ABECS");
    case PWRET_DLLNOTINIT: LancarErro(pgweb::kMsgNaoInicializada);
    case PWRET_PPCOMERR: LancarErro("Falha na comunicação com o PIN-pad.");
    default: LancarErro(MensagemOuCodigo(iRet));
  }
}

// ---- Events to the owner ----

void TVURuTEFPGWebAPI::DoExibirMensagem(const std::string& Mensagem, TVURuTEFPGWebAPITerminalMensagem Terminal,
                                        int MilissegundosExibicao) {
  GravarLog("  OnExibeMensagem( " + Mensagem + ", " + NomeTerminalMensagem(Terminal) + ", " +
                std::to_string(MilissegundosExibicao) + " )",
            true);
  std::string m = Mensagem;
  if (!m.empty() && m[0] == '\r') m.erase(0, 1);
  if (OnExibeMensagem) OnExibeMensagem(m, Terminal, MilissegundosExibicao);
}

void TVURuTEFPGWebAPI::DoExibirQRCode(const std::string& Dados) {
  GravarLog("  OnExibeQRCode( " + Dados + " )", true);
  if (OnExibeQRCode) OnExibeQRCode(Dados);
}

// ---- Idle calls ----

void TVURuTEFPGWebAPI::AgendarOcioso(const std::string& Tempo, bool TempoInformado) {
  const TDateTime agora = Agora();
  std::string t = Tempo;
  if (!TempoInformado) {
    if (agora < fTempoOcioso) return;
    t = Trim(ObterInfo(PWINFO_IDLEPROCTIME));
  }
  if (t.empty()) return;
  auto parte = [&t](std::size_t inicio) {
    return inicio < t.size() ? StrToIntDef(t.substr(inicio, 2), 0) : 0;
  };
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(agora, ano, mes, dia);
  TDateTime data = 0, hora = 0;
  // YYMMDDhhnnss in the current century; a text that is no date and time
  // schedules nothing.
  if (!TryEncodeDate(ano / 100 * 100 + parte(0), parte(2), parte(4), data) ||
      !TryEncodeTime(parte(6), parte(8), parte(10), 0, hora)) {
    GravarLog("  PWINFO_IDLEPROCTIME inválido: " + t, true);
    return;
  }
  const TDateTime quando = data + hora;
  if (quando == 0) return;
  if (agora > quando) {
    OnTimerOcioso(nullptr);
  } else if (quando != fTempoOcioso) {
    fTimerOcioso->SetEnabled(false);
    const double ms = std::round((quando - agora) * 86400000.0);
    fTimerOcioso->SetInterval(static_cast<int>(std::clamp(ms, 1.0, static_cast<double>(INT_MAX))));
    fTimerOcioso->SetEnabled(true);
  }
  fTempoOcioso = quando;
}

void TVURuTEFPGWebAPI::OnTimerOcioso(TObject* /*Sender*/) {
  fTimerOcioso->SetEnabled(false);
  if (!fInicializada || !fExports->PW_iIdleProc) return;
  GravarLog("PW_iIdleProc");
  const std::int16_t iRet = fExports->PW_iIdleProc();
  GravarLog("  " + PWRETParaString(iRet));
}
