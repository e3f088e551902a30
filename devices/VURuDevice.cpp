#include "VURuDevice.h"

#include <algorithm>
#include <mutex>

#include "VURuPlataforma.h"
#include "VURuUSB.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kMsgPortaNaoDefinida = "Porta não definida";
const char* const kMsgPortaAtiva = "Não é possível mudar a Porta com o Dispositivo Ativo";
const char* const kMsgTipoNaoCondiz = "Tipo de dispositivo informado não condiz com o valor da Porta";
const char* const kMsgFaixaBaud =
    "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600";
const char* const kMsgFaixaData =
    "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8";

std::mutex gMutexProcessador;
std::function<void()> gProcessador;

bool ComecaCom(const std::string& Texto, const char* Prefixo) { return Texto.rfind(Prefixo, 0) == 0; }

bool TerminaCom(const std::string& Texto, const std::string& Sufixo) {
  return Texto.size() >= Sufixo.size() && Texto.compare(Texto.size() - Sufixo.size(), Sufixo.size(), Sufixo) == 0;
}

std::string BoolTexto(bool B) { return B ? "True" : "False"; }

// The value of a key in an upper-cased parameter text: after the key's first
// occurrence (at most 200 characters), without a leading "=", up to a blank.
std::string ValorChave(const std::string& S, const std::string& Chave) {
  std::size_t k = S.find(Chave);
  if (k == std::string::npos) return {};
  std::string v = Trim(S.substr(k + Chave.size(), 200));
  if (!v.empty() && v[0] == '=') v = Trim(v.substr(1));
  std::size_t b = v.find(' ');
  if (b != std::string::npos) v.erase(b);
  return Trim(v);
}

}  // namespace

void DefinirProcessadorMensagens(std::function<void()> Processador) {
  std::lock_guard<std::mutex> g(gMutexProcessador);
  gProcessador = std::move(Processador);
}

void ProcessarMensagens() {
  std::function<void()> p;
  {
    std::lock_guard<std::mutex> g(gMutexProcessador);
    p = gProcessador;
  }
  if (p) p();
}

std::string NomeDeviceType(TVURuDeviceType Tipo) {
  static const char* const nomes[] = {"dtNenhum", "dtFile",       "dtSerial", "dtParallel", "dtTCP",
                                      "dtRawPrinter", "dtHook", "dtUSB",    "dtBlueTooth"};
  return Tipo >= dtNenhum && Tipo <= dtBlueTooth ? nomes[Tipo] : std::to_string(static_cast<int>(Tipo));
}

std::string NomeSerialParity(TVURuSerialParity Paridade) {
  static const char* const nomes[] = {"pNone", "pOdd", "pEven", "pMark", "pSpace"};
  return Paridade >= pNone && Paridade <= pSpace ? nomes[Paridade] : std::to_string(static_cast<int>(Paridade));
}

std::string NomeSerialStop(TVURuSerialStop Stop) {
  static const char* const nomes[] = {"s1", "s1eMeio", "s2"};
  return Stop >= s1 && Stop <= s2 ? nomes[Stop] : std::to_string(static_cast<int>(Stop));
}

std::string NomeHandShake(TVURuHandShake HandShake) {
  static const char* const nomes[] = {"hsNenhum", "hsXON_XOFF", "hsRTS_CTS", "hsDTR_DSR"};
  return HandShake >= hsNenhum && HandShake <= hsDTR_DSR ? nomes[HandShake]
                                                          : std::to_string(static_cast<int>(HandShake));
}

// ---- Creation ----

TVURuDevice::TVURuDevice(TComponent* AOwner) : TVURuComponent(AOwner) {
  fsDeviceNenhum = std::make_unique<TVURuDeviceClass>(this);
  fsDeviceSerial = std::make_unique<TVURuDeviceSerial>(this);
  fsDeviceTCP = std::make_unique<TVURuDeviceTCP>(this);
  fsDeviceLPT = std::make_unique<TVURuDeviceLPT>(this);
  fsDeviceHook = std::make_unique<TVURuDeviceHook>(this);
  fsDeviceRaw = std::make_unique<TVURuDeviceRaw>(this);
  fsDeviceWinUSB = std::make_unique<TVURuDeviceWinUSB>(this);
  fsDeviceBlueTooth = std::make_unique<TVURuDeviceBlueTooth>(this);
  fsDeviceAtivo = fsDeviceNenhum.get();
  SetDefaultValues();
}

TVURuDevice::~TVURuDevice() { GravaLog("Destroy"); }

void TVURuDevice::SetDefaultValues() {
  GravaLog("SetDefaultValues");
  fsDeviceSerial->ValoresPadroes();
  fsPosImp = TPoint{};
}

// ---- Log and errors ----

void TVURuDevice::GravaLog(const std::string& AString, bool Traduz) {
  if (fsArqLOG.empty()) return;
  AnsiString texto = Traduz ? AnsiString(TraduzirNaoImprimiveis(AString)) : TextoParaBytesAnsi(AString);
  AnexarLinhaLog(fsArqLOG, "-- " + FormatDateTime("dd/mm hh:nn:ss:zzz", Now()) + " " + texto);
}

void TVURuDevice::RegistrarErro(const std::exception& Erro) {
  GravaLog(NomeClasse(Erro) + ": " + Erro.what());
}

// ---- Port text and device type ----

TVURuDeviceType TVURuDevice::DeduzirTipoPorta(const std::string& APorta) {
  GravaLog("DeduzirTipoPorta(" + APorta + ")");
  const std::string U = UpperCase(APorta);
  TVURuDeviceType t;
  if (APorta == "*")
    t = dtRawPrinter;  // the spooler's default printer
  else if (ComecaCom(U, "NULL"))
    t = dtNenhum;
  else if (ComecaCom(U, "TCP:"))
    t = dtTCP;
  else if (ComecaCom(U, "RAW:"))
    t = dtRawPrinter;
  else if (ComecaCom(U, "BTH:"))
    t = dtBlueTooth;
  else if (TerminaCom(U, ".TXT") || ComecaCom(U, "FILE:"))
    t = dtFile;
  else if (ComecaCom(U, "LPT"))
    t = dtParallel;
  else if (ComecaCom(U, "COM") || ComecaCom(APorta, "\\\\.\\"))
    t = dtSerial;
  // Linux device paths: printers on the parallel port or the USB printer class,
  // serial lines (also USB adapters, their stable by-id names and pseudo-terminals).
  else if (ComecaCom(APorta, "/dev/lp") || ComecaCom(APorta, "/dev/usb/lp"))
    t = dtParallel;
  else if (ComecaCom(APorta, "/dev/tty") || ComecaCom(APorta, "/dev/serial/") || ComecaCom(APorta, "/dev/pts/"))
    t = dtSerial;
  else if (ComecaCom(U, "DLL"))
    t = dtHook;
  else if (ComecaCom(U, "USB") || LowerCase(APorta.substr(0, 7)) == "\\\\?\\usb")
    t = dtUSB;
  else if (!APorta.empty() && fsDeviceRaw->GetLabelPrinterIndex(APorta) >= 0)
    t = dtRawPrinter;
  else if (APorta.find('\\') != std::string::npos || APorta.find('/') != std::string::npos)
    t = dtFile;  // a file path, or a shared printer that is not installed here
  else
    t = dtNenhum;
  if (TemArqLog()) GravaLog("  " + NomeDeviceType(t));
  return t;
}

void TVURuDevice::SetPorta(const std::string& Value) {
  if (Value == fsPorta) return;
  GravaLog("SetPorta(" + Value + ")");
  if (fsAtivo) DoException(Exception(kMsgPortaAtiva));
  std::string p = Trim(Value);
  const std::string u = UpperCase(p);
  if (ComecaCom(u, "LPT") || ComecaCom(u, "COM")) p = u;
  fsPorta = p;
  const TVURuDeviceType d = DeduzirTipoPorta(fsPorta);
  SelecionarTipo(d, d);
}

void TVURuDevice::SetDeviceType(TVURuDeviceType Value) {
  if (Value == fsDeviceType) return;
  switch (Value) {
    case dtNenhum:
    case dtParallel:
      SelecionarTipo(Value, Value);
      break;
    default:
      SelecionarTipo(Value, DeduzirTipoPorta(fsPorta));
      break;
  }
}

void TVURuDevice::SelecionarTipo(TVURuDeviceType Value, TVURuDeviceType Deducao) {
  if (Value == fsDeviceType) return;
  if (TemArqLog()) GravaLog("SetDeviceType(" + NomeDeviceType(Value) + ")");
  bool aceito;
  switch (Value) {
    case dtNenhum:
    case dtParallel:
      aceito = true;
      break;
    case dtFile:
    case dtSerial:
      // A serial port may be written as a plain file, a file path opened as a
      // serial device.
      aceito = Deducao == dtFile || Deducao == dtSerial;
      break;
    default:
      aceito = Value == Deducao;
      break;
  }
  if (!aceito) DoException(Exception(kMsgTipoNaoCondiz));
  fsDeviceType = Value;
  switch (Value) {
    case dtFile:
    case dtParallel: fsDeviceAtivo = fsDeviceLPT.get(); break;
    case dtSerial: fsDeviceAtivo = fsDeviceSerial.get(); break;
    case dtTCP: fsDeviceAtivo = fsDeviceTCP.get(); break;
    case dtRawPrinter: fsDeviceAtivo = fsDeviceRaw.get(); break;
    case dtHook: fsDeviceAtivo = fsDeviceHook.get(); break;
    case dtUSB: fsDeviceAtivo = fsDeviceWinUSB.get(); break;
    case dtBlueTooth: fsDeviceAtivo = fsDeviceBlueTooth.get(); break;
    default: fsDeviceAtivo = fsDeviceNenhum.get(); break;
  }
}

// ---- Open and close ----

void TVURuDevice::Ativar() {
  if (fsAtivo) return;
  GravaLog("Ativar - Porta " + NomeDeviceType(fsDeviceType).substr(2) + ": " + fsPorta);
  if (fsPorta.empty()) DoException(Exception(kMsgPortaNaoDefinida));
  if (fsDeviceType == dtNenhum && UpperCase(fsPorta.substr(0, 4)) != "NULL")
    DoException(Exception(kMsgPortaNaoDefinida));
  fsDeviceAtivo->Conectar(fsPorta, fsTimeOutMilissegundos);
  fsAtivo = true;
}

void TVURuDevice::Desativar() {
  if (!fsAtivo) return;
  GravaLog("Desativar");
  try {
    fsDeviceAtivo->Desconectar(true);
  } catch (...) {
  }
  fsAtivo = false;
}

// ---- Serial parameters ----

int TVURuDevice::GetBaud() const { return fsDeviceSerial->fsBaud; }
int TVURuDevice::GetData() const { return fsDeviceSerial->fsData; }
bool TVURuDevice::GetHardFlow() const { return fsDeviceSerial->fsHardFlow; }
bool TVURuDevice::GetSoftFlow() const { return fsDeviceSerial->fsSoftFlow; }
TVURuHandShake TVURuDevice::GetHandShake() const { return fsDeviceSerial->fsHandShake; }

TVURuSerialParity TVURuDevice::GetParity() const {
  switch (fsDeviceSerial->fsParity) {
    case 'O': return pOdd;
    case 'E': return pEven;
    case 'M': return pMark;
    case 'S': return pSpace;
    default: return pNone;
  }
}

TVURuSerialStop TVURuDevice::GetStop() const {
  switch (fsDeviceSerial->fsStop) {
    case 1: return s1eMeio;
    case 2: return s2;
    default: return s1;
  }
}

void TVURuDevice::SetBaud(int Value) {
  if (Value == fsDeviceSerial->fsBaud) return;
  GravaLog("SetBaud(" + std::to_string(Value) + ")");
  if (Value < 50 || Value > 4000000) DoException(Exception(kMsgFaixaBaud));
  fsDeviceSerial->fsBaud = Value;
  fsDeviceSerial->ConfigurarSerial();
}

void TVURuDevice::SetData(int Value) {
  GravaLog("SetData(" + std::to_string(Value) + ")");
  if (Value == fsDeviceSerial->fsData) return;
  if (Value < 5 || Value > 8) DoException(Exception(kMsgFaixaData));
  fsDeviceSerial->fsData = Value;
  fsDeviceSerial->ConfigurarSerial();
}

void TVURuDevice::SetParity(TVURuSerialParity Value) {
  GravaLog("SetParity(" + NomeSerialParity(Value) + ")");
  char letra;
  switch (Value) {
    case pOdd: letra = 'O'; break;
    case pEven: letra = 'E'; break;
    case pMark: letra = 'M'; break;
    case pSpace: letra = 'S'; break;
    default: letra = 'N'; break;
  }
  if (letra == fsDeviceSerial->fsParity) return;
  fsDeviceSerial->fsParity = letra;
  fsDeviceSerial->ConfigurarSerial();
}

void TVURuDevice::SetStop(TVURuSerialStop Value) {
  GravaLog("SetStop(" + NomeSerialStop(Value) + ")");
  const int codigo = Value == s1eMeio ? 1 : Value == s2 ? 2 : 0;
  if (codigo == fsDeviceSerial->fsStop) return;
  fsDeviceSerial->fsStop = codigo;
  fsDeviceSerial->ConfigurarSerial();
}

void TVURuDevice::SetHandShake(TVURuHandShake Value) {
  GravaLog("SetHandShake(" + NomeHandShake(Value) + ")");
  fsDeviceSerial->fsHardFlow = Value == hsRTS_CTS;
  fsDeviceSerial->fsSoftFlow = Value == hsXON_XOFF;
  fsDeviceSerial->fsHandShake = Value;
  fsDeviceSerial->ConfigurarSerial();
}

void TVURuDevice::SetHardFlow(bool Value) {
  GravaLog("SetHardFlow(" + BoolTexto(Value) + ")");
  if (Value)
    SetHandShake(hsRTS_CTS);
  else if (fsDeviceSerial->fsHandShake == hsRTS_CTS)
    SetHandShake(hsNenhum);
}

void TVURuDevice::SetSoftFlow(bool Value) {
  GravaLog("SetSoftFlow(" + BoolTexto(Value) + ")");
  if (Value)
    SetHandShake(hsXON_XOFF);
  else if (fsDeviceSerial->fsHandShake == hsXON_XOFF)
    SetHandShake(hsNenhum);
}

// ---- Parameter text ----

std::string TVURuDevice::DeviceToString(bool OnlyException) {
  const auto& s = *fsDeviceSerial;
  std::string r;
  if (!OnlyException || s.fsBaud != 9600) r += " BAUD=" + std::to_string(s.fsBaud);
  if (!OnlyException || s.fsData != 8) r += " DATA=" + std::to_string(s.fsData);
  if (!OnlyException || s.fsParity != 'N') r += std::string(" PARITY=") + s.fsParity;
  if (!OnlyException || s.fsStop != 0) r += std::string(" STOP=") + (s.fsStop == 1 ? "1,5" : s.fsStop == 2 ? "2" : "1");
  if (!OnlyException || s.fsHandShake != hsNenhum) {
    r += " HANDSHAKE=";
    switch (s.fsHandShake) {
      case hsXON_XOFF: r += "XON/XOFF"; break;
      case hsRTS_CTS: r += "RTS/CTS"; break;
      case hsDTR_DSR: r += "DTR/DSR"; break;
      default: break;
    }
  }
  if (s.fsHardFlow) r += " HARDFLOW";
  if (s.fsSoftFlow) r += " SOFTFLOW";
  const int banda = GetMaxBandwidth();
  if (!OnlyException || banda > 0) r += " MAXBANDWIDTH=" + std::to_string(banda);
  if (!OnlyException || fsSendBytesCount > 0) r += " SENDBYTESCOUNT=" + std::to_string(fsSendBytesCount);
  if (!OnlyException || fsSendBytesInterval > 0) r += " SENDBYTESINTERVAL=" + std::to_string(fsSendBytesInterval);
  r = Trim(r);
  GravaLog("  DeviceToString: " + r);
  return r;
}

std::string TVURuDevice::GetParamsString() { return DeviceToString(true); }

void TVURuDevice::SetParamsString(const std::string& Value) {
  GravaLog("SetParamsString(" + Value + ")");
  fsDeviceSerial->ValoresPadroes();
  const std::string S = Trim(UpperCase(Value));

  SetBaud(StrToIntDef(ValorChave(S, "BAUD"), GetBaud()));
  const std::string paridade = ValorChave(S, "PARITY");
  if (!paridade.empty() && std::string("EMNOS").find(paridade[0]) != std::string::npos)
    fsDeviceSerial->fsParity = paridade[0];
  SetData(StrToIntDef(ValorChave(S, "DATA"), GetData()));
  const std::string stop = ValorChave(S, "STOP");
  if (stop == "1")
    SetStop(s1);
  else if (stop == "1,5")
    SetStop(s1eMeio);
  else if (stop == "2")
    SetStop(s2);
  SetHardFlow(S.find("HARDFLOW") != std::string::npos);
  SetSoftFlow(S.find("SOFTFLOW") != std::string::npos);
  const std::string hs = ValorChave(S, "HANDSHAKE");
  if (hs == "XON/XOFF")
    SetHandShake(hsXON_XOFF);
  else if (hs == "DTR/DSR")
    SetHandShake(hsDTR_DSR);
  else if (hs == "RTS/CTS")
    SetHandShake(hsRTS_CTS);
  SetMaxBandwidth(StrToIntDef(ValorChave(S, "MAXBANDWIDTH"), GetMaxBandwidth()));
  fsSendBytesCount = StrToIntDef(ValorChave(S, "SENDBYTESCOUNT"), fsSendBytesCount);
  fsSendBytesInterval = StrToIntDef(ValorChave(S, "SENDBYTESINTERVAL"), fsSendBytesInterval);
}

// ---- Time-outs and bandwidth ----

int TVURuDevice::GetTimeOut() const { return std::max(1, fsTimeOutMilissegundos / 1000); }

void TVURuDevice::SetTimeOut(int Value) {
  const int ms = std::max(Value, 1) * 1000;
  if (ms == fsTimeOutMilissegundos) return;
  GravaLog("SetTimeOut(" + std::to_string(Value) + ")");
  fsTimeOutMilissegundos = ms;
  fsDeviceAtivo->SetTimeOutMilissegundos(ms);
}

void TVURuDevice::SetTimeOutMilissegundos(int Value) {
  if (Value == fsTimeOutMilissegundos) return;
  GravaLog("SetTimeOutMilissegundos(" + std::to_string(Value) + ")");
  fsTimeOutMilissegundos = Value;
  fsDeviceAtivo->SetTimeOutMilissegundos(Value);
}

int TVURuDevice::GetMaxBandwidth() const { return fsDeviceAtivo->GetMaxSendBandwidth(); }

void TVURuDevice::SetMaxBandwidth(int Value) {
  GravaLog("SetMaxBandwidth(" + std::to_string(Value) + ")");
  fsDeviceAtivo->SetMaxSendBandwidth(Value);
}

// ---- Names and log file ----

std::string TVURuDevice::GetNomeDocumento() {
  if (fsNomeDocumento.empty()) fsNomeDocumento = "TVURuDevice";
  return fsNomeDocumento;
}

void TVURuDevice::SetNomeDocumento(const std::string& Value) {
  GravaLog("SetNomeDocumento(" + Value + ")");
  fsNomeDocumento = Trim(Value);
}

void TVURuDevice::SetArqLOG(const std::string& Value) {
  if (Value == fsArqLOG) return;
  fsArqLOG = Value;
  fsDeviceWinUSB->WinUSB().LogFile = Value;  // its low-level lines go to the same file
}

TVURuUSBWinDeviceAPI& TVURuDevice::GetWinUSB() const { return fsDeviceWinUSB->WinUSB(); }
TVURuBlueTooth& TVURuDevice::GetBlueTooth() const { return fsDeviceBlueTooth->BlueTooth(); }

void TVURuDevice::AcharPortasUSB(TStringList& AStringList) { fsDeviceWinUSB->AcharPortasUSB(AStringList); }

void TVURuDevice::AcharPortasBlueTooth(TStringList& AStringList, bool TodasPortas) {
  fsDeviceBlueTooth->AcharPortasBlueTooth(AStringList, TodasPortas);
}

void TVURuDevice::DetectarTipoEProtocoloDispositivoUSB(int& TipoHardware, int& ProtocoloVURu) {
  ProtocoloVURu = 0;
  if (fsDeviceType != dtSerial && fsDeviceType != dtUSB) return;
  GravaLog("DetectarTipoEProtocoloDispositivoUSB(" + fsPorta + ")");
  fsDeviceWinUSB->DetectarTipoEProtocoloDispositivoUSB(fsPorta, TipoHardware, ProtocoloVURu);
}

const TVURuSerialStatus& TVURuDevice::GetOnStatus() const { return fsDeviceSerial->Serial()->OnStatus; }
void TVURuDevice::SetOnStatus(TVURuSerialStatus Value) { fsDeviceSerial->Serial()->OnStatus = std::move(Value); }

// ---- Traffic ----

void TVURuDevice::EnviaString(const AnsiString& AString) {
  if (TemArqLog()) GravaLog("EnviaString(" + AString + ")", true);
  fsDeviceAtivo->EnviaString(AString);
}

void TVURuDevice::EnviaByte(std::uint8_t AByte) {
  if (TemArqLog()) GravaLog("EnviaByte(" + std::to_string(AByte) + ")");
  fsDeviceAtivo->EnviaByte(AByte);
}

AnsiString TVURuDevice::LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) {
  const int tempo = ATimeOutMilissegundos <= 0 ? fsTimeOutMilissegundos : ATimeOutMilissegundos;
  if (TemArqLog())
    GravaLog("LeString(" + std::to_string(tempo) + ", " + std::to_string(NumBytes) + ", " + Terminador + ")", true);
  AnsiString r = fsDeviceAtivo->LeString(tempo, NumBytes, Terminador);
  if (TemArqLog()) GravaLog("  " + r, true);
  return r;
}

std::uint8_t TVURuDevice::LeByte(int ATimeOutMilissegundos) {
  const int tempo = ATimeOutMilissegundos < 1 ? fsTimeOutMilissegundos : ATimeOutMilissegundos;
  if (TemArqLog()) GravaLog("LeByte(" + std::to_string(tempo) + ")");
  std::uint8_t b = fsDeviceAtivo->LeByte(tempo);
  if (TemArqLog()) GravaLog("  " + std::to_string(b));
  return b;
}

void TVURuDevice::Limpar() {
  GravaLog("Limpar");
  fsDeviceAtivo->Limpar();
}

int TVURuDevice::BytesParaLer() {
  int n = fsDeviceAtivo->BytesParaLer();
  GravaLog("BytesParaLer: " + std::to_string(n));
  return n;
}

bool TVURuDevice::EmLinha(int ATimeOutSegundos) {
  GravaLog("EmLinha(" + std::to_string(ATimeOutSegundos) + ")");
  const int segundos = std::max(ATimeOutSegundos, 1);
  bool r = fsDeviceAtivo->EmLinha(segundos * 1000);
  GravaLog(r ? "  True" : "  False");
  return r;
}

void TVURuDevice::AcharPortasSeriais(TStringList& AStringList, int UltimaPorta) {
  fsDeviceSerial->AcharPortasSeriais(AStringList, UltimaPorta);
}

void TVURuDevice::AcharPortasRAW(TStringList& AStringList) { fsDeviceRaw->AcharPortasRAW(AStringList); }

// ---- Column-addressed printing ----

void TVURuDevice::Eject() {
  EnviaString(AnsiString(1, '\f'));
  fsPosImp.X = 0;
}

void TVURuDevice::ImprimePos(int Linha, int Coluna, const AnsiString& AString) {
  if (AString.empty() || Linha < 0 || Coluna < 0) return;
  if (Linha < fsPosImp.X) Eject();
  AnsiString prefixo;
  if (Linha > fsPosImp.X) {
    prefixo.append(static_cast<std::size_t>(Linha - fsPosImp.X), '\n');
    fsPosImp.X = Linha;
  }
  if (Coluna < fsPosImp.Y) {
    prefixo += '\r';
    fsPosImp.Y = 0;
  }
  if (Coluna > fsPosImp.Y) {
    prefixo.append(static_cast<std::size_t>(Coluna - fsPosImp.Y), ' ');
    fsPosImp.Y = Coluna;
  }
  EnviaString(prefixo + AString);
  fsPosImp.Y += static_cast<std::int32_t>(AString.size());
}

// ---- Copy ----

void TVURuDevice::Assign(const TObject* Source) {
  const auto* o = dynamic_cast<const TVURuDevice*>(Source);
  if (!o || o == this) return;
  SetBaud(o->GetBaud());
  SetData(o->GetData());
  SetParity(o->GetParity());
  SetStop(o->GetStop());
  SetMaxBandwidth(o->GetMaxBandwidth());
  SetSendBytesCount(o->GetSendBytesCount());
  SetSendBytesInterval(o->GetSendBytesInterval());
  SetHandShake(o->GetHandShake());
  SetSoftFlow(o->GetSoftFlow());
  SetHardFlow(o->GetHardFlow());
  SetProcessMessages(o->GetProcessMessages());
  SetOnStatus(o->GetOnStatus());
  SetHookEnviaString(o->GetHookEnviaString());
  SetHookLeString(o->GetHookLeString());
  SetHookAtivar(o->GetHookAtivar());
  SetHookDesativar(o->GetHookDesativar());
}
