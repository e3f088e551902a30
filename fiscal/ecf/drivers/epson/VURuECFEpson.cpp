// The Epson driver's construction, activation and the two ways a command
// travels: framed on the serial line, or as text through InterfaceEpson.dll.

#include "VURuECFEpson.h"

#include "VURuECF.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kEpsonBiblioteca = "InterfaceEpson.dll";


}  // namespace

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloEpson{"Epson", "EP", {38400, 8, pNone, s1, hsDTR_DSR}, 48, 850, true, true, true, false};
}  // namespace

void RegistraModelosEpson() { RegistraModeloECF<TVURuECFEpson>(ecfEpson, kModeloEpson); }

TVURuECFEpson::TVURuECFEpson(TComponent* AOwner)
    : TVURuECFClass(AOwner, kModeloEpson),
      fsEpsonComando(std::make_unique<TVURuECFEpsonComando>()),
      fsEpsonResposta(std::make_unique<TVURuECFEpsonResposta>()) {
  fsDataHoraSB = Now();
  LimpaCache(true);
}

TVURuECFEpson::~TVURuECFEpson() {
  try {
    Desativar();
  } catch (...) {
    // Closing the library's port must not stop the driver from going.
  }
}

void TVURuECFEpson::LimpaCache(bool LimparRespostas) {
  fsRet0906.clear();
  fsRet0907.clear();
  fsRet080A.clear();
  if (LimparRespostas) RespostasComando().Clear();
}

TVURuECFEpsonComando& TVURuECFEpson::Comando(const std::string& Cmd, const std::string& Extensao) {
  fsEpsonComando->SetComando(Cmd);
  if (!Extensao.empty()) fsEpsonComando->SetExtensao(Extensao);
  return *fsEpsonComando;
}

const std::string& TVURuECFEpson::Campo(int Indice) const { return fsEpsonResposta->Campo(Indice); }

// ---- Sending ----

void TVURuECFEpson::MontaComandoDeTexto(const AnsiString& cmd) {
  std::vector<AnsiString> partes;
  std::size_t ini = 0;
  for (std::size_t p = cmd.find(epson::FS); p != std::string::npos; p = cmd.find(epson::FS, ini)) {
    partes.push_back(cmd.substr(ini, p - ini));
    ini = p + 1;
  }
  partes.push_back(cmd.substr(ini));
  if (partes.empty())
    throw EVURuECFErro(TextoNativo(
        "Erro ao informar comando.  Use:\r\nComando(4 Hex) #28 Extensao(4 Hex) [ #28 PARAM1 [ #28 PARAM2 ... ]] "
        "\r\n\r\nExemplo, Para emitir Leitura X use: \r\nEnviaComando(\"0802\" + #28 + \"0000\" ) "));
  fsEpsonComando->SetComando(partes[0]);
  fsEpsonComando->SetExtensao(partes.size() > 1 ? partes[1] : AnsiString("0000"));
  for (std::size_t i = 2; i < partes.size(); ++i) fsEpsonComando->AddParamString(partes[i]);
}

namespace {
// Commands that only read (the code's two bytes, as framed: a byte the frame
// escapes comes after an ESC): the status (00), the fiscal information (09),
// the clock, the identity, the day's data and the day's state. Only these
// leave the cached readings standing.
bool SoLeitura(AnsiString Codigo) {
  std::erase(Codigo, epson::ESC);
  if (Codigo.size() != 2) return false;
  const auto grupo = static_cast<unsigned char>(Codigo[0]), numero = static_cast<unsigned char>(Codigo[1]);
  if (grupo == 0x00 || grupo == 0x09) return true;
  return (grupo == 0x05 && (numero == 0x02 || numero == 0x07)) || (grupo == 0x08 && (numero == 0x0A || numero == 0x10));
}
}  // namespace

AnsiString TVURuECFEpson::EnviaComando_ECF(const AnsiString& cmd) {
  if (!cmd.empty()) MontaComandoDeTexto(cmd);
  fsEpsonResposta->Limpar();
  fpComandoEnviado.clear();
  fpRespostaComando.clear();
  // The counters and totals read before a command that may move them are
  // dropped before it goes, and before anything else on a failure (a power
  // cut may have cancelled the coupon): what is read after it is the
  // printer's word of now.
  if (!SoLeitura(fsEpsonComando->Comando())) LimpaCache(false);
  try {
    if (fsUsarDLL)
      EnviaDLL();
    else
      EnviaSerial();
    VerificaRetorno();
  } catch (...) {
    LimpaCache(false);
    throw;
  }
  return "";
}

void TVURuECFEpson::EnviaSerial() {
  const AnsiString quadro = fsEpsonComando->FrameEnvio();
  fsBytesIn = 0;
  const int antes = GetTimeOut();
  SetTimeOut(std::max(fsEpsonComando->TimeOut, antes));
  vuruecf::AoSair aoFim([this, antes] { SetTimeOut(antes); });

  TBlockSerial* serial = fpDevice->GetSerial();
  if (serial) serial->DeadlockTimeout = 2000;
  TVURuECFTroca t;
  t.Quadro = quadro;
  t.AposEnviar = [this] { AjustaLinhasAposEnviar(); };
  // ACK, or the STX that already begins the reply; NAK is a refusal. Any
  // other byte, or none, leaves the command's fate to the operator.
  t.JulgaAck = AckPorBytes(std::string(1, epson::ACK), std::string(1, epson::NAK), "", std::string(1, epson::STX));
  t.NomeRecusa = "NACK";
  // A printer that keeps sending its "working" frame took the command and is
  // still at it: waited on within the command's time-out from the send, then
  // the retry question; its frames do not move that bound.
  t.Ocupada = [](const AnsiString& Resposta) { return Resposta == kEpsonStatusTrabalhando; };
  t.EsperaOcupadoMs = 0;
  EnviaQuadro(t);
}

void TVURuECFEpson::EnviaDLL() {
  const std::string texto = fsEpsonComando->FrameEnvioDLL();
  GravaLog("   xEPSON_Send_From_FileEXX -> " + texto);
  char status[21] = {};
  char campos[4097] = {};
  const int r = xEPSON_Send_From_FileEXX(texto.c_str(), status, campos);
  status[sizeof status - 1] = '\0';
  campos[sizeof campos - 1] = '\0';
  GravaLog("      Ret = " + IntToStr(r));
  fpComandoEnviado = texto;
  fpRespostaComando = TrimRight(status) + "|:|" + TrimRight(campos);
  if (r != 0) {
    const std::string erro = std::string(status).substr(std::min<std::size_t>(4, std::strlen(status)), 4);
    AnsiString bytes;
    if (!erro.empty() && TentarHexaParaBytes(erro, bytes) && BytesBEParaInteiro(bytes) != 0)
      throw EVURuECFSemResposta(TextoNativo("Erro ao enviar comandos para a Impressora " + fpModeloStr + " "));
  }
  fsEpsonResposta->SetResposta(fpRespostaComando);
}

bool TVURuECFEpson::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  if (fsUsarDLL) return true;
  // An STX taken for the acknowledgement is already the reply's first byte:
  // the exchange hands it on.
  bool completa = EpsonRespostaCompleta(Retorno);
  if (Retorno.size() > fsBytesIn) TempoLimite = PrazoEm(GetTimeOut() * 1000);
  fsBytesIn = Retorno.size();
  // The "working" frames in front of the reply are dropped. When they are all
  // that came, the reply ends as one such frame, the busy answer the exchange
  // bounds by the command's time-out (see EnviaSerial).
  bool trabalhando = false;
  while (completa && Retorno.rfind(kEpsonStatusTrabalhando, 0) == 0) {
    Retorno.erase(0, kEpsonStatusTrabalhando.size());
    trabalhando = true;
    fsBytesIn = Retorno.size();
    completa = EpsonRespostaCompleta(Retorno);
    GravaLog(std::string(16, ' ') + "RI" + (completa ? "+" : "-"));
  }
  if (trabalhando && Retorno.empty()) {
    Retorno = kEpsonStatusTrabalhando;
    fsBytesIn = 0;
    return true;
  }
  if (!completa) return false;
  try {
    fsEpsonResposta->SetResposta(Retorno);
  } catch (const std::exception& e) {
    GravaLog(std::string("   ") + e.what());
    GravaLog("   Pacote Inválido, NACK enviado: " + Retorno, true);
    fpDevice->Limpar();
    fpDevice->EnviaByte(static_cast<std::uint8_t>(epson::NAK));
    Retorno.clear();
    return false;
  }
  fpDevice->EnviaByte(static_cast<std::uint8_t>(epson::ACK));
  if (fsEpsonResposta->Seq() != fsEpsonComando->Seq()) {
    GravaLog("   Sequencia de Resposta (" + IntToStr(fsEpsonResposta->Seq()) + ")" + "diferente da enviada (" +
                 IntToStr(fsEpsonComando->Seq()) + "). Bloco Desprezado: " + Retorno,
             true);
    Retorno.clear();
    return false;
  }
  return true;
}

// Any code but "0000" is a refusal: a code the table has no text for is still
// the printer saying no, so it is never taken as success.
void TVURuECFEpson::VerificaRetorno() {
  const std::string retorno = fsEpsonResposta->Retorno();
  if (retorno == "0000") return;
  std::string texto = fsEpsonResposta->DescRetorno();
  if (texto.empty()) texto = "Erro desconhecido.";
  const std::string msg =
      "Erro retornado pela Impressora: " + fpModeloStr + "\r\n\r\nErro: " + retorno + " - " + texto;
  if (retorno == "0304") {
    GravaLog(msg);
    TrataSemPapel();
    return;
  }
  throw EVURuECFEpsonRecusa(TextoNativo(msg), retorno);
}

// ---- Activation ----

void TVURuECFEpson::Ativar() {
  if (fpAtivo) return;
  GravaLog("VURuDevice.Ativar");
  fsUsarDLL = false;
  if (fpDevice && fpDevice->IsDLLPort()) {
    CarregaFuncoesDLL();
    PaginaDeCodigo = 852;
    AbrePortaDLL();
    fsUsarDLL = true;
  } else {
    ExigePortaSerial();
  }
  TVURuECFClass::Ativar();
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumLoja.clear();
  fsCNPJ.clear();
  fsIE.clear();
  fsIM.clear();
  fsCliche.clear();
  fsUsuarioAtual.clear();
  fsSubModeloECF.clear();
  fsDataHoraSB = Now();
  LimpaCache(true);
  try {
    try {
      LerConfiguracaoImpressora();
    } catch (const std::exception& e) {
      const int baud = fpDevice->GetBaud();
      if (!fsTentaDetectarVelocidade || std::string(e.what()).find("(ACK = 0)") == std::string::npos ||
          (baud != 38400 && baud != 115200))
        throw;
      // The printer may be set to the other speed: the port is reopened at it.
      GravaLog("   Tentando a velocidade " + IntToStr(baud == 38400 ? 115200 : 38400));
      fpDevice->Desativar();
      fpDevice->SetBaud(baud == 38400 ? 115200 : 38400);
      fpDevice->Ativar();
      LerConfiguracaoImpressora();
    }
  } catch (...) {
    Desativar();
    throw;
  }
}

void TVURuECFEpson::Desativar() {
  if (fsUsarDLL && fpAtivo) {
    try {
      FechaPortaDLL(false);
    } catch (const std::exception&) {
      // The port is left however the library leaves it.
    }
  }
  TVURuECFClass::Desativar();
}

void TVURuECFEpson::LerConfiguracaoImpressora() {
  try {
    // Read again at every activation until all three readings have
    // succeeded once: a printer that failed half-way keeps no default
    // decimals for good.
    if (!fsColunasLidas) {
      Comando("0905");
      Envia();
      fsTentaDetectarVelocidade = false;
      fpColunas = std::max(vuruecf::Contador(Campo(0)), 48);
      Comando("0585");
      Envia();
      int n = 0;
      if (TryStrToInt(Trim(Campo(0)), n)) SetDecimaisQtd(n);
      if (TryStrToInt(Trim(Campo(1)), n)) SetDecimaisPreco(n);
      Comando("090A");
      Envia();
      fsImprimeCheque = Campo(4) == "S";
      fsLeituraCMC7 = Campo(14) == "S";
      fsColunasLidas = true;
    }
    fsIsFBIII = GetSubModeloECF().find("FBIII") != std::string::npos;
  } catch (const std::exception& e) {
    throw EVURuECFNaoInicializado(
        TextoNativo("Erro inicializando a impressora " + fpModeloStr + "\r\n" + e.what()));
  }
}

// ---- InterfaceEpson.dll ----

// Found in PathDLL, or in the program's own folder when that is empty (the
// base's rule): never by bare name, which would let the system's search order
// pick any library of that name.
void TVURuECFEpson::CarregaFuncoesDLL() {
  auto carregar = [&](auto*& Entrada, const char* Funcao) {
    try {
      CarregaFuncaoBiblioteca(Entrada, kEpsonBiblioteca, Funcao);
    } catch (const EVURuECFErro&) {
      throw EVURuECFErro(
          TextoNativo(std::string("Erro ao carregar a função:") + Funcao + " de: " + kEpsonBiblioteca));
    }
  };
  carregar(xEPSON_Obter_Dados_MF_MFD, "EPSON_Obter_Dados_MF_MFD");
  carregar(xEPSON_Serial_Abrir_Porta, "EPSON_Serial_Abrir_Porta");
  carregar(xEPSON_Serial_Fechar_Porta, "EPSON_Serial_Fechar_Porta");
  carregar(xEPSON_Send_From_FileEXX, "EPSON_Send_From_FileEXX");
  carregar(xEPSON_Obter_Arquivos_Binarios, "EPSON_Obter_Arquivos_Binarios");
  carregar(xEPSON_Obter_Arquivo_Binario_MF, "EPSON_Obter_Arquivo_Binario_MF");
  carregar(xEPSON_Obter_Arquivo_Binario_MFD, "EPSON_Obter_Arquivo_Binario_MFD");
  carregar(xEPSON_Config_Habilita_EAD, "EPSON_Config_Habilita_EAD");
}

void TVURuECFEpson::AbrePortaDLL() {
  if (fsUsarDLL && fpAtivo) return;
  const std::string digitos = FiltrarDigitos(fpDevice->GetPorta());
  const int porta = StrToIntDef(digitos, 0);
  GravaLog("   Desativando VURuECF");
  if (!fsUsarDLL) SetAtivo(false);
  GravaLog("   xEPSON_Serial_Abrir_Porta");
  const int baud = fpDevice->GetBaud();
  int r = xEPSON_Serial_Abrir_Porta(baud, porta);
  if (r != 0)
    throw EVURuECFErro(TextoNativo("Erro: " + IntToStr(r) + " ao abrir a Porta com:\r\nEPSON_Serial_Abrir_Porta(" +
                                   IntToStr(baud) + ", " + IntToStr(porta) + ")"));
  r = xEPSON_Config_Habilita_EAD(0);
  if (r != 0)
    throw EVURuECFErro(TextoNativo("Erro ao executar xEPSON_Config_Habilita_EAD.\r\nCod.: " + IntToStr(r)));
}

void TVURuECFEpson::FechaPortaDLL(bool Reativar) {
  if (Reativar && fsUsarDLL) return;
  GravaLog("   xEPSON_Serial_Fechar_Porta");
  const int r = xEPSON_Serial_Fechar_Porta ? xEPSON_Serial_Fechar_Porta() : 0;
  if (r != 0)
    throw EVURuECFErro(TextoNativo("Erro: " + IntToStr(r) + " ao Fechar a Porta com:\r\nEPSON_Serial_Fechar_Porta"));
  GravaLog(std::string("   Ativar VURu: ") + (Reativar ? "SIM" : "NAO"));
  if (!Reativar) return;
  vuruecf::Pausa(1000);
  for (int tentativa = 1; tentativa <= 5 && !fpAtivo; ++tentativa) {
    GravaLog("   - Tentativa: " + IntToStr(tentativa));
    try {
      Ativar();
    } catch (const std::exception&) {
      GravaLog("     Falha... Aguardando " + IntToStr(tentativa) + " segundo(s)");
      vuruecf::Pausa(tentativa * 1000);
    }
  }
  if (!fpAtivo) Ativar();
}
