#include "VURuPosPrinter.h"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <mutex>
#include <cmath>
#include <thread>

#include "VURuCMC7.h"
#include "VURuDevice.h"
#include "VURuEscPosEpson.h"
#include "VURuExtenso.h"
#include "VURuPlataforma.h"
#include "VURuPosCheque.h"
#include "VURuPosImagem.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kNomesModelo[] = {"ppTexto",      "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscVox",
                                    "ppEscDiebold", "ppEscEpsonP2",  "ppCustomPos",   "ppEscPosStar",
                                    "ppEscZJiang",  "ppEscGPrinter", "ppEscDatecs",   "ppExterno"};
const char* const kNomesStatus[] = {"stErro",     "stApenasEscrita", "stPoucoPapel", "stSemPapel",  "stGavetaAberta",
                                    "stImprimindo", "stOffLine",     "stTampaAberta", "stErroLeitura", "stSlip",
                                    "stMICR",     "stAguardandoSlip", "stTOF",       "stBOF"};
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

const std::string kLinha80(80, '-');

void Esperar(int Milissegundos) { std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos)); }

std::string DataHoraLog(const char* Formato) { return FormatDateTime(Formato, Now()); }

// Every occurrence of De replaced, in one pass.
AnsiString TrocarTodos(const AnsiString& Texto, const AnsiString& De, const AnsiString& Para) {
  if (De.empty() || Texto.find(De) == AnsiString::npos) return Texto;
  AnsiString r;
  r.reserve(Texto.size());
  std::size_t i = 0;
  for (std::size_t p; (p = Texto.find(De, i)) != AnsiString::npos; i = p + De.size()) {
    r.append(Texto, i, p - i);
    r += Para;
  }
  r.append(Texto, i, AnsiString::npos);
  return r;
}

// A boolean setting written in a tag: 0/1 (any number) or true/false; anything
// else leaves the default.
bool TextoParaBoolPadrao(const std::string& Texto, bool Padrao) {
  const std::string t = LowerCase(Trim(Texto));
  if (t == "true") return true;
  if (t == "false") return false;
  std::int32_t n = 0;
  if (TryStrToInt(t, n)) return n != 0;
  return Padrao;
}

int NumeroPadrao(const AnsiString& Texto, int Padrao) { return StrToIntDef(Trim(Texto), Padrao); }

bool EhTagCodBarras(const std::string& Tag) {
  static const char* const tags[] = {"<ean8>",  "<ean13>",   "<std>",  "<inter>",    "<code11>",
                                     "<code39>", "<code93>", "<code128>", "<upca>",   "<upce>",
                                     "<codabar>", "<msi>",   "<code128a>", "<code128b>", "<code128c>"};
  for (const char* t : tags)
    if (Tag == t) return true;
  return false;
}

AnsiString SoCaracteres(const AnsiString& Texto, bool (*Aceito)(unsigned char)) {
  AnsiString r;
  r.reserve(Texto.size());
  for (char c : Texto)
    if (Aceito(static_cast<unsigned char>(c))) r.push_back(c);
  return r;
}

bool Digito(unsigned char c) { return c >= '0' && c <= '9'; }

AnsiString DecodificarBase64(const std::string& Texto) {
  AnsiString r((Texto.size() / 4) * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(Texto.data()), static_cast<int>(Texto.size()));
  if (n < 0) return AnsiString();
  std::size_t tam = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  for (std::size_t i = Texto.size(); i > 0 && Texto[i - 1] == '=' && tam > 0; --i) --tam;
  r.resize(tam);
  return r;
}

// ANSI bytes re-encoded into a single-byte printer page through a table made
// once per page from the converter, so a receipt costs one table look-up per
// byte instead of two UTF-8 passes and an iconv call.
AnsiString DeAnsiPara(AnsiString Bytes, int Pagina) {
  static const int paginas[] = {437, 850, 852, 860};
  static std::array<std::array<char, 256>, 4> tabelas;
  static std::once_flag feitas[4];
  std::size_t i = 0;
  while (paginas[i] != Pagina) ++i;
  std::call_once(feitas[i], [&] {
    for (int b = 0; b < 256; ++b) {
      const AnsiString c = ConverterPaginaCodigo(AnsiString(1, static_cast<char>(b)), Pagina, CP_WINDOWS1252);
      tabelas[i][static_cast<std::size_t>(b)] = c.size() == 1 ? c[0] : '?';
    }
  });
  const std::array<char, 256>& t = tabelas[i];
  for (char& c : Bytes) c = t[static_cast<unsigned char>(c)];
  return Bytes;
}

}  // namespace

std::string NomePosPrinterModelo(TVURuPosPrinterModelo AModelo) {
  const int i = static_cast<int>(AModelo);
  return (i >= 0 && i <= ppExterno) ? kNomesModelo[i] : std::to_string(i);
}

std::string NomePosTipoStatus(TVURuPosTipoStatus AStatus) {
  const int i = static_cast<int>(AStatus);
  return (i >= 0 && i <= stBOF) ? kNomesStatus[i] : std::to_string(i);
}

// ---- Buffer ----

void TVURuPosBuffer::Add(const std::string& ALinha) {
  fLinhas.push_back(ALinha);
  Mudou();
}

void TVURuPosBuffer::Delete(int i) {
  if (i < 0 || i >= Count()) throw EPosPrinterException("Índice da lista fora dos limites");
  fLinhas.erase(fLinhas.begin() + i);
  Mudou();
}

void TVURuPosBuffer::Clear() {
  if (fLinhas.empty()) return;
  fLinhas.clear();
  Mudou();
}

void TVURuPosBuffer::SetText(const std::string& ATexto) {
  TStringList l;
  l.SetText(ATexto);
  fLinhas = std::move(l.Lines);
  Mudou();
}

// ---- Creation ----

TVURuPosPrinter::TVURuPosPrinter(TComponent* AOwner) : TVURuPosPrinterBase(AOwner) {
  fDevice = new TVURuDevice(this);
  fDevice->Name = "VURuDevice";
  fCheques = std::make_unique<TVURuPosCheques>();
  AdicionarTagsPosPrinter(fTagProcessor);
  fTagProcessor.OnTraduzirTag = [this](const AnsiString& t, AnsiString& r) { EventoTraduzirTag(t, r); };
  fTagProcessor.OnTraduzirTagBloco = [this](const AnsiString& t, const AnsiString& c, AnsiString& r) {
    EventoTraduzirTagBloco(t, c, r);
  };
  fTagProcessor.OnAdicionarBlocoResposta = [this](const AnsiString& c) {
    if (fPosPrinterClass) fPosPrinterClass->AdicionarBlocoResposta(c);
  };
  Buffer.OnChange = [this] { BufferMudou(); };
  CriarDialeto(ppTexto);
}

TVURuPosPrinter::~TVURuPosPrinter() {
  Buffer.OnChange = nullptr;
  try {
    if (fAtivo) fDevice->Desativar();
  } catch (...) {
  }
  LiberarHook();
  LiberarDialeto();
  delete fDevice;  // leaves its owner
  fDevice = nullptr;
}

void TVURuPosPrinter::CriarDialeto(TVURuPosPrinterModelo AModelo) {
  switch (AModelo) {
    case ppEscPosEpson:
      fPosPrinterClass = new TVURuEscPosEpson(this);
      break;
    default:
      // Text mode; also the dialects this library does not carry yet.
      fPosPrinterClass = new TVURuPosPrinterClass(this);
      fPosPrinterClass->RazaoColunaFonte.Condensada = 1.0;
      fPosPrinterClass->RazaoColunaFonte.Expandida = 1.0;
      break;
  }
}

void TVURuPosPrinter::LiberarDialeto() {
  if (fPosPrinterClass && fPosPrinterClass != fModeloExterno) delete fPosPrinterClass;
  fPosPrinterClass = nullptr;
}

void TVURuPosPrinter::SetModelo(TVURuPosPrinterModelo AValue) {
  if (AValue == fModelo) return;
  if (fAtivo) Desativar();
  GravarLog("SetModelo(" + NomePosPrinterModelo(AValue) + ")");
  if (AValue == ppExterno) {
    if (!fModeloExterno) throw EPosPrinterException("Nenhum Modelo Externo atribuído");
    LiberarDialeto();
    fPosPrinterClass = fModeloExterno;
  } else {
    LiberarDialeto();
    CriarDialeto(AValue);
  }
  fModelo = AValue;
}

void TVURuPosPrinter::SetModeloExterno(TVURuPosPrinterClass* AValue) {
  if (AValue == fModeloExterno) return;
  GravarLog("SetModeloExterno()");
  if (!AValue) {
    // The external dialect goes back to its owner; text mode takes its place.
    if (fPosPrinterClass != fModeloExterno) {
      fModeloExterno = nullptr;
      SetModelo(ppTexto);
      return;
    }
    if (fAtivo) Desativar();
    GravarLog("SetModelo(" + NomePosPrinterModelo(ppTexto) + ")");
    fPosPrinterClass = nullptr;
    fModeloExterno = nullptr;
    CriarDialeto(ppTexto);
    fModelo = ppTexto;
    return;
  }
  if (fAtivo) Desativar();
  LiberarDialeto();
  fModeloExterno = AValue;
  fPosPrinterClass = AValue;
  fModelo = ppExterno;
  fPosPrinterClass->Configurar();
}

std::string TVURuPosPrinter::GetPorta() const { return fDevice->GetPorta(); }
void TVURuPosPrinter::SetPorta(const std::string& AValue) { fDevice->SetPorta(AValue); }

// ---- Activation ----

void TVURuPosPrinter::Ativar() {
  if (fAtivo) return;
  if (LogAtivo()) {
    std::string bloco = "\r\n" + kLinha80 + "\r\n" + "ATIVAR - " + DataHoraLog("dd/mm/yy hh:nn:ss:zzz") + "\r\n" +
                        "  - Modelo.: " + fPosPrinterClass->ModeloStr + "\r\n" +
                        "  - TimeOut: " + std::to_string(fDevice->GetTimeOut()) + "\r\n" +
                        "  - Porta..: " + fDevice->GetPorta() + "\r\n" +
                        "  - Tipo...: " + NomeDeviceType(fDevice->GetDeviceType()).substr(2);
    if (fDevice->IsSerialPort()) bloco += "\r\n  - Params.: " + fDevice->GetParamsString();
    bloco += "\r\n" + kLinha80 + "\r\n";
    GravarLog(bloco, false, false);
  }
  SelecionarHook();
  fDevice->Ativar();
  fAtivo = true;
  fPosPrinterClass->Configurar();
  fInicializada = false;
  fTemGuilhotina = fTemCheque = fTemAutenticacao = fTemMICR = -2;
}

void TVURuPosPrinter::Desativar() {
  if (!fAtivo) return;
  if (LogAtivo()) {
    GravarLog("\r\n" + kLinha80 + "\r\n" + "DESATIVAR - " + DataHoraLog("dd/mm/yy hh:nn:ss:zzz") + "\r\n" +
                  kLinha80 + "\r\n",
              false, false);
  }
  fDevice->Desativar();
  fAtivo = false;
  fInicializada = false;
  fTemGuilhotina = fTemCheque = fTemAutenticacao = fTemMICR = -2;
}

void TVURuPosPrinter::LiberarHook() {
  if (!fHook) return;
  fDevice->SetHookAtivar(nullptr);
  fDevice->SetHookDesativar(nullptr);
  fDevice->SetHookEnviaString(nullptr);
  fDevice->SetHookLeString(nullptr);
  fHook.reset();
}

void TVURuPosPrinter::SelecionarHook() {
  if (fDevice->GetDeviceType() != dtHook) {
    LiberarHook();
    return;
  }
  const std::string porta = UpperCase(fDevice->GetPorta());
  const std::size_t dois = porta.find(':');
  std::string marca = dois == std::string::npos ? std::string() : Trim(porta.substr(dois + 1));
  if (marca.empty()) {
    const TVURuPosPrinterHookClass* c = PrimeiroPosPrinterHookDisponivel();
    if (!c) throw EPosPrinterException("Nenhuma biblioteca de modo USB encontrada");
    marca = c->Brand();
  }
  const TVURuPosPrinterHookClass* atual = nullptr;
  if (fHook) {
    for (const TVURuPosPrinterHookClass& c : PosPrinterHooksRegistrados())
      if (c.ClassName == fHook->ClassName()) atual = &c;
    if (atual && atual->Brand() == marca) return;  // the hook in use serves that brand
    LiberarHook();
  }
  const TVURuPosPrinterHookClass* classe = PosPrinterHookDaMarca(marca);
  if (!classe) throw EPosPrinterException("Marca " + marca + ", não tem suporte em modo USB");
  std::unique_ptr<TVURuPosPrinterHook> hook(classe->Create());
  SetModelo(static_cast<TVURuPosPrinterModelo>(hook->PosPrinterModel()));
  hook->Init();
  fHook = std::move(hook);
  TVURuPosPrinterHook* h = fHook.get();
  fDevice->SetHookAtivar([h](const std::string& APort, const std::string&) { h->Open(APort); });
  fDevice->SetHookDesativar([h](const std::string&) { h->Close(); });
  fDevice->SetHookEnviaString([h](const AnsiString& cmd) { h->WriteData(cmd); });
  fDevice->SetHookLeString([this](std::int32_t NumBytes, std::int32_t ATimeOut, AnsiString& Retorno) {
    Retorno = fHook ? fHook->ReadData(NumBytes, ATimeOut) : AnsiString();
  });
}

// ---- Columns ----

int TVURuPosPrinter::GetColunasFonteCondensada() const {
  const double r = fPosPrinterClass->RazaoColunaFonte.Condensada;
  return r > 0 ? static_cast<int>(std::trunc(ColunasFonteNormal / r)) : ColunasFonteNormal;
}

int TVURuPosPrinter::GetColunasFonteExpandida() const {
  const double r = fPosPrinterClass->RazaoColunaFonte.Expandida;
  return r > 0 ? static_cast<int>(std::trunc(ColunasFonteNormal / r)) : ColunasFonteNormal;
}

int TVURuPosPrinter::Colunas() const {
  if (FonteStatus.Contem(ftCondensado)) return GetColunasFonteCondensada();
  if (FonteStatus.Contem(ftExpandido)) return GetColunasFonteExpandida();
  return ColunasFonteNormal;
}

// ---- Printing ----

void TVURuPosPrinter::BufferMudou() {
  if (LinhasBuffer <= 0 || Buffer.Count() <= LinhasBuffer || fEsvaziandoBuffer) return;
  GravarLog("Esvaziando Buffer: " + std::to_string(Buffer.Count()) + " linhas");
  ImprimirCmd("");
}

AnsiString TVURuPosPrinter::CodificarPaginaDeCodigo(const AnsiString& ATexto) const {
  // The text goes through the ANSI code page first (what it lacks becomes "?"),
  // then into the printer's page.
  switch (PaginaDeCodigo) {
    case pcNone: return RemoverAcentos(ATexto);
    case pcUTF8: return TextoViaAnsi(ATexto);
    case pc1252: return TextoParaBytesAnsi(ATexto);
    case pc437: return DeAnsiPara(TextoParaBytesAnsi(ATexto), 437);
    case pc850: return DeAnsiPara(TextoParaBytesAnsi(ATexto), 850);
    case pc852: return DeAnsiPara(TextoParaBytesAnsi(ATexto), 852);
    case pc860: return DeAnsiPara(TextoParaBytesAnsi(ATexto), 860);
  }
  return ATexto;
}

AnsiString TVURuPosPrinter::NormalizarQuebras(const AnsiString& ATexto) const {
  const AnsiString& pulo = fPosPrinterClass->Cmd.PuloDeLinha;
  if (ATexto.find('\r') == AnsiString::npos && (pulo == "\n" || ATexto.find('\n') == AnsiString::npos))
    return ATexto;
  AnsiString r = ATexto;
  if (pulo != "\r\n") r = TrocarTodos(r, "\r\n", pulo);
  if (pulo != "\r") r = TrocarTodos(r, "\r", pulo);
  if (pulo != "\n") r = TrocarTodos(r, "\n", pulo);
  return r;
}

AnsiString TVURuPosPrinter::DecodificarTexto(const AnsiString& ATexto) {
  AnsiString r = ATexto;
  fPosPrinterClass->AntesDecodificar(r);
  r = fTagProcessor.DecodificarTagsFormatacao(r);
  fPosPrinterClass->DepoisDecodificar(r);
  return r;
}

void TVURuPosPrinter::Imprimir(const AnsiString& AString, bool PulaLinha, bool DecodificarTags,
                               bool CodificarPagina, int Copias) {
  struct Esvaziar {
    TVURuPosPrinter& P;
    ~Esvaziar() {
      P.fEsvaziandoBuffer = true;
      P.Buffer.Clear();
      P.fEsvaziandoBuffer = false;
    }
  } esvaziar{*this};

  if (!ControlePorta && !fAtivo) throw EPosPrinterException("Não está Ativo");
  if (!fAtivo) Ativar();
  if (VerificarImpressora) {
    const TVURuPosPrinterStatus st = LerStatusImpressora(1);
    if (st.Contem(stTampaAberta)) throw EPosPrinterException("Impressora com Tampa Aberta");
    if (st.Contem(stSemPapel)) throw EPosPrinterException("Impressora Sem Papel");
    if (st.Contem(stOffLine)) throw EPosPrinterException("Impressora Desligada");
    if (st.Contem(stErro)) throw EPosPrinterException("Impressora em Erro");
  }

  const AnsiString& pulo = fPosPrinterClass->Cmd.PuloDeLinha;
  AnsiString texto;
  std::size_t tam = AString.size();
  for (const std::string& l : Buffer.Linhas()) tam += l.size() + pulo.size();
  texto.reserve(tam);
  for (const std::string& l : Buffer.Linhas()) {
    texto += l;
    texto += pulo;
  }
  texto += AString;

  if (LogAtivo()) {
    GravarLog("Imprimir, Copias:" + std::to_string(Copias) + ", DecodificarTags:" + (DecodificarTags ? "SIM" : "NAO") +
              ", TraduzirTags:" + (GetTraduzirTags() ? "SIM" : "NAO"));
    GravarLog(texto, true);
  }
  if (CodificarPagina) texto = CodificarPaginaDeCodigo(texto);
  texto = NormalizarQuebras(texto);
  if (PulaLinha) texto += pulo;
  if (DecodificarTags) texto = DecodificarTexto(texto);
  for (int i = 0; i < Copias; ++i) EnviarStringDevice(texto);
}

void TVURuPosPrinter::ImprimirLinha(const AnsiString& AString) { Imprimir(AString, true, true, true, 1); }

void TVURuPosPrinter::ImprimirCmd(const AnsiString& AString) {
  if (Buffer.Count() > 0) Imprimir("", false, true, true, 1);
  if (!AString.empty()) EnviarStringDevice(AString);
}

void TVURuPosPrinter::EnviarStringDevice(AnsiString AString) {
  if (AString.empty()) return;
  if (!fDevice->GetAtivo()) {
    GravarLog("Ativando a porta: " + fDevice->GetPorta());
    fDevice->Ativar();
  }
  struct FecharPorta {
    TVURuPosPrinter& P;
    ~FecharPorta() {
      if (!P.ControlePorta) return;
      P.GravarLog("Desativando a porta: " + P.fDevice->GetPorta());
      P.fDevice->Desativar();
      // Only a serial printer keeps its state across port sessions; a TCP or
      // USB printer may be another connection (or have been reset) next time.
      if (!P.fDevice->IsSerialPort()) P.fInicializada = false;
    }
  } fechar{*this};

  if (!fInicializada) {
    const AnsiString ini = fPosPrinterClass->ComandoInicializa();
    if (ini.empty() || AString.find(ini) != AnsiString::npos) {
      fInicializada = true;
    } else if (AString != fPosPrinterClass->Cmd.Zera) {
      if (LogAtivo()) GravarLog("EnviarStringDevice - Inicializando: " + TraduzirNaoImprimiveis(ini));
      AString.insert(0, ini);
      fInicializada = true;
    }
  }

  bool tratado = false;
  if (OnEnviarStringDevice) OnEnviarStringDevice(AString, tratado);
  if (tratado) {
    if (LogAtivo()) GravarLog("OnEnviarStringDevice(" + AString + ")");
  } else {
    if (LogAtivo()) GravarLog("EnviarStringDevice(" + AString + ")");
    fDevice->EnviaString(AString);
  }
}

// ---- Direct commands ----

void TVURuPosPrinter::Zerar() {
  GravarLog("Zerar");
  ImprimirCmd(fPosPrinterClass->Cmd.Zera);
  fInicializada = false;
  const bool fonteB = FonteStatus.Contem(ftFonteB);
  FonteStatus = TVURuPosFonte{ftNormal};
  if (fonteB) FonteStatus.Incluir(ftFonteB);
  Inicializar();
}

void TVURuPosPrinter::Inicializar() {
  GravarLog("Inicializar");
  ImprimirCmd(fPosPrinterClass->ComandoInicializa());
  fInicializada = true;
}

void TVURuPosPrinter::Reset() {
  GravarLog("Reset");
  ImprimirCmd(fPosPrinterClass->Cmd.Zera);
  fInicializada = false;
  const bool fonteB = FonteStatus.Contem(ftFonteB);
  FonteStatus = TVURuPosFonte{ftNormal};
  if (fonteB) FonteStatus.Incluir(ftFonteB);
}

void TVURuPosPrinter::PularLinhas(int NumLinhas) {
  GravarLog("PularLinhas(" + std::to_string(NumLinhas) + ")");
  if (NumLinhas == 0) NumLinhas = LinhasEntreCupons;
  ImprimirCmd(fPosPrinterClass->ComandoPuloLinhas(NumLinhas));
}

void TVURuPosPrinter::CortarPapel(bool Parcial) {
  GravarLog(std::string("CortarPapel(") + (Parcial ? "Parcial" : "Total") + ")");
  ImprimirCmd(Parcial ? fPosPrinterClass->Cmd.CorteParcial : fPosPrinterClass->Cmd.CorteTotal);
  Esperar(500);  // the knife needs the time before the next job moves the paper
}

void TVURuPosPrinter::AbrirGaveta(int NumGaveta) {
  GravarLog("AbrirGaveta");
  ImprimirCmd(fPosPrinterClass->ComandoGaveta(NumGaveta));
  Esperar(500);  // the drawer pulse and the solenoid's release
}

void TVURuPosPrinter::ImprimirTags() {
  GravarLog("ImprimirTags");
  TStringList tags;
  RetornarTags(tags, true);
  Buffer.Add("</zera><c><ignorar_tags>");
  for (const std::string& l : tags) Buffer.Add(l);
  Buffer.Add("</ignorar_tags>");
  Buffer.Add("</corte_total>");
  Imprimir("", false, true, true, 1);
}

void TVURuPosPrinter::RetornarTags(TStringList& AStringList, bool IncluiAjuda) {
  fTagProcessor.RetornarTags(AStringList, IncluiAjuda);
}

// ---- Tag translation ----

AnsiString TVURuPosPrinter::ComandoFonteEstado(TVURuPosTipoFonte AFonte, bool Ligar) {
  // The command is built from the set before the change, so a dialect composing
  // one font byte sees the old styles plus the one being switched.
  AnsiString r = fPosPrinterClass->ComandoFonte(AFonte, Ligar);
  FonteStatus.Definir(AFonte, Ligar);
  return r;
}

void TVURuPosPrinter::EventoTraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida) {
  if (fPosPrinterClass->TagNaoSuportada(ATag)) {
    TagTraduzida.clear();
    return;
  }
  if (fPosPrinterClass->TraduzirTag(ATag, TagTraduzida)) return;
  TagTraduzida = TraduzirTagPadrao(ATag);
  if (LogAtivo()) GravarLog("TraduzirTag(" + ATag + ") -> " + TraduzirNaoImprimiveis(TagTraduzida));
}

AnsiString TVURuPosPrinter::TraduzirTagPadrao(const std::string& t) {
  TVURuPosPrinterClass& d = *fPosPrinterClass;
  const TVURuPosComandos& c = d.Cmd;
  const auto corte = [&](bool Parcial) {
    AnsiString r = d.ComandoPuloLinhas(LinhasEntreCupons);
    if (CortaPapel) r += Parcial ? c.CorteParcial : c.CorteTotal;
    return r;
  };
  const auto estilosAposZera = [&] {
    const bool fonteB = FonteStatus.Contem(ftFonteB);
    FonteStatus = TVURuPosFonte{ftNormal};
    if (fonteB) FonteStatus.Incluir(ftFonteB);
  };
  if (t.size() >= 3 && t.size() <= 5) {
    // The style switches: <x> on, </x> off.
    static const struct {
      const char* Liga;
      const char* Desliga;
      TVURuPosTipoFonte Fonte;
    } estilos[] = {{"<e>", "</e>", ftExpandido}, {"<a>", "</a>", ftAlturaDupla}, {"<n>", "</n>", ftNegrito},
                   {"<s>", "</s>", ftSublinhado}, {"<c>", "</c>", ftCondensado}, {"<i>", "</i>", ftItalico},
                   {"<in>", "</in>", ftInvertido}, {"</fb>", "</fa>", ftFonteB}};
    for (const auto& e : estilos) {
      if (t == e.Liga) return ComandoFonteEstado(e.Fonte, true);
      if (t == e.Desliga) return ComandoFonteEstado(e.Fonte, false);
    }
  }
  if (t == "</fn>") {
    FonteStatus = TVURuPosFonte{ftNormal};
    return c.FonteNormal;
  }
  if (t == "</zera>") {
    fInicializada = true;
    estilosAposZera();
    return c.Zera + d.ComandoInicializa();
  }
  if (t == "</reset>") {
    fInicializada = false;
    estilosAposZera();
    return c.Zera;
  }
  if (t == "</linha_simples>") return AnsiString(static_cast<std::size_t>(std::max(0, Colunas())), '-');
  if (t == "</linha_dupla>") return AnsiString(static_cast<std::size_t>(std::max(0, Colunas())), '=');
  if (t == "</pular_linhas>") return d.ComandoPuloLinhas(LinhasEntreCupons);
  if (t == "</corte_parcial>") return corte(true);
  if (t == "</corte_total>") return corte(false);
  if (t == "</corte>") return corte(TipoCorte == ctParcial);
  if (t == "</abre_gaveta>") return d.ComandoGaveta(1);
  if (t == "</beep>") return c.Beep;
  if (t == "</logo>") return ConfigLogo.IgnorarLogo ? AnsiString() : d.ComandoLogo();
  if (t == "</lf>") return d.ComandoPuloLinhas(1);
  if (t == "</cr>") return AnsiString(1, '\r');
  if (t == "</ae>") {
    Alinhamento = alEsquerda;
    return c.AlinhadoEsquerda;
  }
  if (t == "</ce>") {
    Alinhamento = alCentro;
    return c.AlinhadoCentro;
  }
  if (t == "</ad>") {
    Alinhamento = alDireita;
    return c.AlinhadoDireita;
  }
  if (t == "<mp>") {
    fModoPagina = true;
    return c.LigaModoPagina;
  }
  if (t == "</mp>") {
    fModoPagina = false;
    return c.ImprimePagina + c.DesligaModoPagina;
  }
  if (t == "</mp_imprimir>") return c.ImprimePagina;
  if (t == "</mp_configurar>") return d.ComandoConfiguraModoPagina();
  return AnsiString();
}

void TVURuPosPrinter::EventoTraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco,
                                             AnsiString& BlocoTraduzido) {
  BlocoTraduzido = ConteudoBloco;
  if (fPosPrinterClass->TagNaoSuportada(ATag)) return;
  if (fPosPrinterClass->TraduzirTagBloco(ATag, ConteudoBloco, BlocoTraduzido)) return;
  BlocoTraduzido = TraduzirTagBlocoPadrao(ATag, ConteudoBloco);
  if (LogAtivo()) {
    GravarLog("TraduzirTagBloco(" + ATag + ", " + TraduzirNaoImprimiveis(ConteudoBloco) + ") -> " +
              TraduzirNaoImprimiveis(BlocoTraduzido));
  }
}

AnsiString TVURuPosPrinter::TraduzirTagBlocoPadrao(const std::string& t, const AnsiString& b) {
  TVURuPosPrinterClass& d = *fPosPrinterClass;
  // The alignment blocks count bytes, command bytes of inner tags included, at
  // the columns of the style the inner tags left.
  if (t == "<ae>") return CompletarDireitaAnsi(b, Colunas());
  if (t == "<ad>") return CompletarEsquerdaAnsi(b, Colunas());
  if (t == "<ce>") return CentralizarAnsi(b, Colunas());
  if (t == "<abre_gaveta>") return d.ComandoGaveta(NumeroPadrao(b, 1));
  if (t == "<qrcode_tipo>") {
    ConfigQRCode.SetTipo(NumeroPadrao(b, ConfigQRCode.Tipo()));
    return AnsiString();
  }
  if (t == "<qrcode_largura>") {
    ConfigQRCode.SetLarguraModulo(NumeroPadrao(b, ConfigQRCode.LarguraModulo()));
    return AnsiString();
  }
  if (t == "<qrcode_error>") {
    ConfigQRCode.SetErrorLevel(NumeroPadrao(b, ConfigQRCode.ErrorLevel()));
    return AnsiString();
  }
  if (t == "<qrcode>") return d.ComandoQrCode(b);
  if (t == "<bmp>") return ComandoBMP(b);
  if (t == "<mp_direcao>") {
    const int v = NumeroPadrao(b, 0);
    // Only the four directions the printers know; another number keeps the last.
    if (v >= dirEsquerdaParaDireita && v <= dirBaixoParaTopo) ConfigModoPagina.Direcao = static_cast<TVURuPosDirecao>(v);
    return AnsiString();
  }
  if (t == "<mp_esquerda>") {
    ConfigModoPagina.Esquerda = NumeroPadrao(b, ConfigModoPagina.Esquerda);
    return AnsiString();
  }
  if (t == "<mp_topo>") {
    ConfigModoPagina.Topo = NumeroPadrao(b, ConfigModoPagina.Topo);
    return AnsiString();
  }
  if (t == "<mp_largura>") {
    ConfigModoPagina.Largura = NumeroPadrao(b, ConfigModoPagina.Largura);
    return AnsiString();
  }
  if (t == "<mp_altura>") {
    ConfigModoPagina.Altura = NumeroPadrao(b, ConfigModoPagina.Altura);
    return AnsiString();
  }
  if (t == "<mp_espaco>") {
    ConfigModoPagina.EspacoEntreLinhas =
        static_cast<std::uint8_t>(NumeroPadrao(b, ConfigModoPagina.EspacoEntreLinhas));
    return AnsiString();
  }
  if (t == "<mp_pos>") {
    const std::size_t v = b.find(',');
    TVURuPonto p;
    p.X = NumeroPadrao(b.substr(0, v), 0);
    p.Y = v == AnsiString::npos ? 0 : NumeroPadrao(b.substr(v + 1), 0);
    return d.ComandoPosicionaModoPagina(p);
  }
  if (t == "<barra_mostrar>") {
    ConfigBarras.MostrarCodigo = TextoParaBoolPadrao(b, ConfigBarras.MostrarCodigo);
    return AnsiString();
  }
  if (t == "<barra_largura>") {
    ConfigBarras.LarguraLinha = NumeroPadrao(b, ConfigBarras.LarguraLinha);
    return AnsiString();
  }
  if (t == "<barra_altura>") {
    ConfigBarras.Altura = NumeroPadrao(b, ConfigBarras.Altura);
    return AnsiString();
  }
  if (t == "<logo_imprimir>") {
    ConfigLogo.IgnorarLogo = !TextoParaBoolPadrao(b, !ConfigLogo.IgnorarLogo);
    return AnsiString();
  }
  if (t == "<logo_kc1>") {
    ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.KeyCode1));
    return AnsiString();
  }
  if (t == "<logo_kc2>") {
    ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.KeyCode2));
    return AnsiString();
  }
  if (t == "<logo_fatorx>") {
    ConfigLogo.FatorX = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.FatorX));
    return AnsiString();
  }
  if (t == "<logo_fatory>") {
    ConfigLogo.FatorY = static_cast<std::uint8_t>(NumeroPadrao(b, ConfigLogo.FatorY));
    return AnsiString();
  }
  const std::string tagMinuscula = LowerCase(t);
  if (EhTagCodBarras(tagMinuscula)) return d.ComandoCodBarras(tagMinuscula, AjustarCodBarras(b, tagMinuscula));
  return b;
}

AnsiString TVURuPosPrinter::ComandoBMP(const AnsiString& AConteudo) {
  const std::string c = Trim(AConteudo);
  if (c.empty()) return AnsiString();
  if (SoBinario(c.substr(0, 10))) {
    TStringList linhas;
    linhas.SetText(c);
    int w = 0, h = 0;
    AnsiString raster;
    AscIIToRasterStr(linhas, w, h, raster);
    if (raster.empty() || w == 0 || h == 0) return AnsiString();
    return fPosPrinterClass->ComandoImprimirImagemRasterStr(raster, w, h);
  }
  if (EhBase64(c)) return fPosPrinterClass->ComandoImprimirImagemStream(DecodificarBase64(c));
  return fPosPrinterClass->ComandoImprimirImagemArquivo(c);
}

AnsiString TVURuPosPrinter::AjustarCodBarras(const AnsiString& ABarCode, const std::string& ABarCodeTag) {
  const std::string tag = LowerCase(ABarCodeTag);
  AnsiString r;
  const auto digitos = [&] { return SoCaracteres(ABarCode, &Digito); };
  const auto digitosTamanho = [&](int n) {
    AnsiString d = digitos();
    if (static_cast<int>(d.size()) >= n) return d.substr(0, static_cast<std::size_t>(n));
    return AnsiString(static_cast<std::size_t>(n) - d.size(), '0') + d;
  };
  if (tag == "<upca>") {
    r = digitosTamanho(11);
  } else if (tag == "<ean13>") {
    r = digitosTamanho(12);
  } else if (tag == "<ean8>") {
    r = digitosTamanho(7);
  } else if (tag == "<upce>" || tag == "<code128c>" || tag == "<std>" || tag == "<code11>" || tag == "<msi>") {
    r = digitos();
  } else if (tag == "<inter>") {
    r = digitos();
    if (r.size() % 2 != 0) r.insert(0, 1, '0');  // interleaved pairs
  } else if (tag == "<code39>") {
    r = SoCaracteres(ABarCode, [](unsigned char c) {
      return c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' || c == '-' || c == '.' || c == '/' ||
             (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    });
  } else if (tag == "<code93>") {
    r = SoCaracteres(ABarCode, [](unsigned char c) { return c <= 127; });
  } else if (tag == "<codabar>") {
    r = SoCaracteres(ABarCode, [](unsigned char c) {
      return c == '$' || c == '+' || c == '-' || c == '.' || c == '/' || c == ':' || (c >= '0' && c <= '9') ||
             (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
    });
  } else {
    r = ABarCode;
  }
  if (r.size() > 255) r.resize(255);
  return r;
}

// ---- Status ----

bool TVURuPosPrinter::PodeLerDaPorta() const {
  const TVURuDeviceType t = fDevice->GetDeviceType();
  return t != dtFile && t != dtParallel && t != dtRawPrinter;
}

void TVURuPosPrinter::AbrirPortaParaLeitura(bool& EraAtivo) {
  EraAtivo = fAtivo;
  if (!fAtivo) Ativar();
  if (!fDevice->GetAtivo()) fDevice->Ativar();
}

void TVURuPosPrinter::RestaurarAposLeitura(bool EraAtivo) {
  try {
    if (!EraAtivo) Desativar();
    if (ControlePorta) fDevice->Desativar();
  } catch (...) {
    // What the read found (or its failure) is what the caller needs to see.
  }
}

std::string TVURuPosPrinter::ListaStatus(const TVURuPosPrinterStatus& AStatus) const {
  std::string r;
  for (int i = stErro; i <= stBOF; ++i)
    if (AStatus.Contem(static_cast<TVURuPosTipoStatus>(i))) r += NomePosTipoStatus(static_cast<TVURuPosTipoStatus>(i)) + ", ";
  return r;
}

TVURuPosPrinterStatus TVURuPosPrinter::LerStatusImpressora(int Tentativas) {
  Tentativas = std::max(1, Tentativas);
  GravarLog("LerStatusImpressora( " + std::to_string(Tentativas) + " )");
  TVURuPosPrinterStatus status;
  if (!PodeLerDaPorta()) {
    status.Incluir(stApenasEscrita);
  } else {
    bool eraAtivo = fAtivo;
    try {
      AbrirPortaParaLeitura(eraAtivo);
      for (int i = 0; i < Tentativas; ++i) {
        status.Limpar();
        fPosPrinterClass->LerStatus(status);
        if (!status.Contem(stErroLeitura)) break;
      }
      if (ConfigGaveta.SinalInvertido) status.Alternar(stGavetaAberta);
    } catch (...) {
      RestaurarAposLeitura(eraAtivo);
      throw;
    }
    RestaurarAposLeitura(eraAtivo);
  }
  if (LogAtivo()) GravarLog("   " + ListaStatus(status));
  return status;
}

std::string TVURuPosPrinter::LerInfoImpressora() {
  GravarLog("LerInfoImpressora");
  if (!PodeLerDaPorta()) {
    throw EPosPrinterException("Leitura de Informações não disponível na porta: " +
                               NomeDeviceType(fDevice->GetDeviceType()));
  }
  bool eraAtivo = fAtivo;
  std::string info;
  try {
    AbrirPortaParaLeitura(eraAtivo);
    info = fPosPrinterClass->LerInfo();
  } catch (...) {
    RestaurarAposLeitura(eraAtivo);
    throw;
  }
  RestaurarAposLeitura(eraAtivo);
  if (LogAtivo()) GravarLog("   " + TraduzirNaoImprimiveis(info));
  return info;
}

void TVURuPosPrinter::LerCapacidades() {
  if (!PodeLerDaPorta()) {
    fTemGuilhotina = fTemCheque = fTemAutenticacao = fTemMICR = -1;
    return;
  }
  TStringList info;
  info.SetText(LerInfoImpressora());
  fTemGuilhotina = StrToIntDef(info.Values("Guilhotina"), 0);
  fTemCheque = StrToIntDef(info.Values("Cheque"), 0);
  fTemAutenticacao = StrToIntDef(info.Values("Autenticacao"), 0);
  fTemMICR = StrToIntDef(info.Values(" MICR"), 0);
}

int TVURuPosPrinter::TemGuilhotina() {
  if (fTemGuilhotina == -2) LerCapacidades();
  return fTemGuilhotina;
}
int TVURuPosPrinter::TemCheque() {
  if (fTemCheque == -2) LerCapacidades();
  return fTemCheque;
}
int TVURuPosPrinter::TemAutenticacao() {
  if (fTemAutenticacao == -2) LerCapacidades();
  return fTemAutenticacao;
}
int TVURuPosPrinter::TemMICR() {
  if (fTemMICR == -2) LerCapacidades();
  return fTemMICR;
}

AnsiString TVURuPosPrinter::TxRx(const AnsiString& ACmd, std::uint8_t BytesToRead, int ATimeOut,
                                 bool WaitForTerminator) {
  fDevice->Limpar();
  if (LogAtivo()) GravarLog("TX -> " + TraduzirNaoImprimiveis(ACmd));
  const int tempoAnterior = fDevice->GetTimeOutMilissegundos();
  const int intervaloAnterior = fDevice->GetSendBytesInterval();
  AnsiString resposta;
  try {
    fDevice->SetTimeOutMilissegundos(ATimeOut);
    fDevice->SetSendBytesInterval(0);
    fDevice->EnviaString(ACmd);
    Esperar(10);  // the printer's time to take the request before the read starts
    if (WaitForTerminator)
      resposta = fDevice->LeString(ATimeOut, 0, AnsiString(1, static_cast<char>(BytesToRead)));
    else
      resposta = fDevice->LeString(ATimeOut, BytesToRead);
  } catch (...) {
    fDevice->SetTimeOutMilissegundos(tempoAnterior);
    fDevice->SetSendBytesInterval(intervaloAnterior);
    throw;
  }
  fDevice->SetTimeOutMilissegundos(tempoAnterior);
  fDevice->SetSendBytesInterval(intervaloAnterior);
  if (LogAtivo()) GravarLog("RX <- " + TraduzirNaoImprimiveis(resposta));
  return resposta;
}

// ---- Images and logos ----

void TVURuPosPrinter::ImprimirImagemStream(const AnsiString& ABMPStream) {
  GravarLog("ImprimirImagemStream( " + std::to_string(ABMPStream.size()) + " bytes )");
  ImprimirCmd(fPosPrinterClass->ComandoImprimirImagemStream(ABMPStream));
}

void TVURuPosPrinter::ImprimirImagemArquivo(const std::string& ArquivoBMP) {
  GravarLog("ImprimirImagemArquivo( " + ArquivoBMP + " )");
  ImprimirCmd(fPosPrinterClass->ComandoImprimirImagemArquivo(ArquivoBMP));
}

void TVURuPosPrinter::ImprimirImagemRasterStr(const AnsiString& ARasterStr, int AWidth, int AHeight) {
  GravarLog("ImprimirImagemRasterStr( " + std::to_string(ARasterStr.size()) + " bytes, " + std::to_string(AWidth) +
            ", " + std::to_string(AHeight) + " )");
  ImprimirCmd(fPosPrinterClass->ComandoImprimirImagemRasterStr(ARasterStr, AWidth, AHeight));
}

void TVURuPosPrinter::ImprimirLogo(int AKC1, int AKC2, int AFatorX, int AFatorY) {
  GravarLog("ImprimirLogo( " + std::to_string(AKC1) + ", " + std::to_string(AKC2) + ", " + std::to_string(AFatorX) +
            ", " + std::to_string(AFatorY) + " )");
  if (AKC1 >= 0) ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(AKC1);
  if (AKC2 >= 0) ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(AKC2);
  if (AFatorX >= 0) ConfigLogo.FatorX = static_cast<std::uint8_t>(AFatorX);
  if (AFatorY >= 0) ConfigLogo.FatorY = static_cast<std::uint8_t>(AFatorY);
  ImprimirCmd(fPosPrinterClass->ComandoLogo());
}

void TVURuPosPrinter::GravarLogoStream(const AnsiString& ABMPStream, int AKC1, int AKC2) {
  GravarLog("GravarLogoStream( " + std::to_string(ABMPStream.size()) + " bytes, " + std::to_string(AKC1) + ", " +
            std::to_string(AKC2) + " )");
  if (AKC1 >= 0) ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(AKC1);
  if (AKC2 >= 0) ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(AKC2);
  ImprimirCmd(fPosPrinterClass->ComandoGravarLogoStream(ABMPStream));
}

void TVURuPosPrinter::GravarLogoArquivo(const std::string& ArquivoBMP, int AKC1, int AKC2) {
  GravarLog("GravarLogoArquivo( " + ArquivoBMP + ", " + std::to_string(AKC1) + ", " + std::to_string(AKC2) + " )");
  if (AKC1 >= 0) ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(AKC1);
  if (AKC2 >= 0) ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(AKC2);
  ImprimirCmd(fPosPrinterClass->ComandoGravarLogoArquivo(ArquivoBMP));
}

void TVURuPosPrinter::ApagarLogo(int AKC1, int AKC2) {
  GravarLog("ApagarLogo( " + std::to_string(AKC1) + ", " + std::to_string(AKC2) + " )");
  if (AKC1 >= 0) ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(AKC1);
  if (AKC2 >= 0) ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(AKC2);
  ImprimirCmd(fPosPrinterClass->ComandoApagarLogo());
}

// ---- Cheques ----

bool TVURuPosPrinter::AguardarCheque(TVURuPosOperacaoCheque AOperacao) {
  if (!PodeLerDaPorta() || TemCheque() != 1) return false;
  TVURuPosPrinterStatus status;
  fPosPrinterClass->LerStatus(status);
  if (!status.Contem(stAguardandoSlip)) return false;
  fCancelarEspera = false;
  while (!fCancelarEspera && !status.Contem(stTOF)) {
    if (OnAguardarCheque) OnAguardarCheque(status, AOperacao, fCancelarEspera);
    if (!fCancelarEspera) {
      const auto inicio = std::chrono::steady_clock::now();
      while (!fCancelarEspera && std::chrono::steady_clock::now() - inicio < std::chrono::milliseconds(500)) {
        if (OnAguardarCheque) OnAguardarCheque(status, agcSleep, fCancelarEspera);
        Esperar(50);
      }
    }
    status.Limpar();
    fPosPrinterClass->LerStatus(status);
  }
  const bool concluido = !fCancelarEspera;
  bool ignorar = false;
  if (OnAguardarCheque) OnAguardarCheque(status, concluido ? agcConcluido : agcCancelado, ignorar);
  if (!concluido) ImprimirCmd(fPosPrinterClass->ComandoEjetarCheque());
  fCancelarEspera = false;
  return concluido;
}

AnsiString TVURuPosPrinter::ComandoInicioCheque() {
  // The whole cheque, turned by a quarter, is the page.
  ConfigModoPagina.Direcao = dirBaixoParaTopo;
  ConfigModoPagina.Esquerda = 0;
  ConfigModoPagina.Topo = 0;
  ConfigModoPagina.Largura = 540;
  ConfigModoPagina.Altura = 858;
  ConfigModoPagina.EspacoEntreLinhas = 0;
  return fPosPrinterClass->Cmd.LigaModoPagina + fPosPrinterClass->ComandoConfiguraModoPagina();
}

AnsiString TVURuPosPrinter::CampoCheque(const TVURuPonto& APonto, const std::string& ATexto) {
  const TVURuPonto& dim = fCheques->Dimensao;
  TVURuPonto p;
  // Layout millimetres, measured from the cheque's far corner, to dots.
  p.X = static_cast<int>(std::trunc(std::max(dim.X - APonto.X, 1) * 5.65));
  p.Y = static_cast<int>(std::trunc(std::max(dim.Y - APonto.Y, 1) * 6.2));
  AnsiString r = fPosPrinterClass->ComandoPosicionaModoPagina(p);
  r += DecodificarTexto(NormalizarQuebras(CodificarPaginaDeCodigo(ATexto)));
  r += fPosPrinterClass->Cmd.PuloDeLinha;
  return r;
}

AnsiString TVURuPosPrinter::FimCheque() {
  const TVURuPosComandos& c = fPosPrinterClass->Cmd;
  return c.ImprimePagina + c.DesligaModoPagina + c.PuloDePagina;
}

void TVURuPosPrinter::ImprimirCheque(int CodBanco, double AValor, TDateTime ADataEmissao,
                                     const std::string& AFavorecido, const std::string& ACidade,
                                     const std::string& AComplemento, bool LerCMC7, int SegundosEspera) {
  GravarLog("ImprimirCheque( " + std::to_string(CodBanco) + ", " + FormatarFloatBrasil(AValor) + ", " +
            FormatDateTime("dd/mm/yyyy", ADataEmissao) + ", " + AFavorecido + ", " + ACidade + ", " + AComplemento +
            ", " + (LerCMC7 ? "LerCMC7" : "NaoLerCMC7") + ", " + std::to_string(SegundosEspera) + " )");
  if (TemCheque() == 0) throw EPosPrinterException("Sem Impressora de Cheques");
  const bool lerCMC7 = LerCMC7 && PodeLerDaPorta() && TemMICR() == 1;
  Buffer.Clear();
  ImprimirCmd(fPosPrinterClass->ComandoCarregaCheque(lerCMC7, SegundosEspera));
  if (lerCMC7) {
    if (!AguardarCheque(agcImpressao)) return;
    try {
      TVURuCMC7 cmc7;
      cmc7.SetCMC7(GetLeituraCheque());
      const int banco = StrToIntDef(cmc7.Banco(), CodBanco);
      if (banco != CodBanco) {
        GravarLog("   Usando CodBanco " + std::to_string(banco) + ", lido do CMC7");
        CodBanco = banco;
      }
    } catch (...) {
      // An unreadable band: the cheque is printed for the bank given.
    }
  }
  TVURuPosCheque* layout = fCheques->FindPosCheque(CodBanco, true);
  if (!layout) throw EPosPrinterException("Erro ao ler coordenadas do Banco: " + std::to_string(CodBanco));
  if (layout->CodBanco != CodBanco)
    GravarLog("   Banco " + std::to_string(CodBanco) + " nao encontrado, usando Banco: " + std::to_string(layout->CodBanco));

  int ano = 0, mes = 0, dia = 0;
  DecodeDate(ADataEmissao, ano, mes, dia);
  TVURuExtenso extenso;
  AnsiString cmd = ComandoInicioCheque();
  cmd += CampoCheque(layout->Valor, "#" + FormatarFloatBrasil(AValor, ",0.00") + "#");
  cmd += CampoCheque(layout->Extenso, "#" + extenso.ValorToTexto(AValor) + "#");
  cmd += CampoCheque(layout->Favorecido, AFavorecido);
  cmd += CampoCheque(layout->Cidade, ACidade);
  cmd += CampoCheque(layout->Dia, InteiroComZeros(dia, 2));
  cmd += CampoCheque(layout->Mes, kMeses[std::clamp(mes, 1, 12) - 1]);
  cmd += CampoCheque(layout->Ano, InteiroComZeros(ano, 4));
  cmd += CampoCheque(layout->Complemento, AComplemento);
  cmd += FimCheque();
  ImprimirCmd(cmd);
}

void TVURuPosPrinter::ImprimirTextoCheque(int X, int Y, const std::string& AString, bool AguardaCheque,
                                          int SegundosEspera) {
  GravarLog("ImprimirTextoCheque( " + std::to_string(X) + ", " + std::to_string(Y) + ", " + AString + " )");
  if (TemCheque() == 0) throw EPosPrinterException("Sem Impressora de Cheques");
  Buffer.Clear();
  ImprimirCmd(fPosPrinterClass->ComandoCarregaCheque(false, SegundosEspera));
  if (AguardaCheque && PodeLerDaPorta() && !AguardarCheque(agcImpressao)) return;
  ImprimirCmd(ComandoInicioCheque() + CampoCheque(TVURuPonto{X, Y}, AString) + FimCheque());
}

void TVURuPosPrinter::EjetarCheque() {
  GravarLog("EjetarCheque");
  ImprimirCmd(fPosPrinterClass->ComandoEjetarCheque());
  fCancelarEspera = true;
}

AnsiString TVURuPosPrinter::LerCMC7(bool AguardaCheque, int) {
  GravarLog("LerCMC7");
  if (!PodeLerDaPorta()) {
    throw EPosPrinterException("Leitura de Informações não disponível na porta: " +
                               NomeDeviceType(fDevice->GetDeviceType()));
  }
  if (TemMICR() == 0) throw EPosPrinterException("Sem leitor MICR");
  ImprimirCmd(fPosPrinterClass->ComandoLerCMC7(0));
  if (AguardaCheque) AguardarCheque(agcLerCMC7);
  return GetLeituraCheque();
}

AnsiString TVURuPosPrinter::GetLeituraCheque() {
  GravarLog("GetLeituraCheque");
  return fPosPrinterClass->LeituraCheque();
}

// ---- Page mode and layout ----

std::string TVURuPosPrinter::ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura) {
  return "<mp_esquerda>" + std::to_string(AEsquerda) + "</mp_esquerda>" + "<mp_topo>" + std::to_string(ATopo) +
         "</mp_topo>" + "<mp_altura>" + std::to_string(AAltura) + "</mp_altura>" + "<mp_largura>" +
         std::to_string(ALargura) + "</mp_largura>" + "<mp_espaco>" + std::to_string(EspacoEntreLinhas) +
         "</mp_espaco>" + "</mp_configurar>";
}

int TVURuPosPrinter::CalcularAlturaTexto(int ALinhas) const {
  return ALinhas * ((EspacoEntreLinhas == 0 ? 60 : EspacoEntreLinhas) + 2);
}

int TVURuPosPrinter::CalcularLinhasAltura(int AAltura) const {
  return static_cast<int>(ArredondarMeioPar(static_cast<double>(AAltura) / (EspacoEntreLinhas + 2), 0));
}

int TVURuPosPrinter::CalcularAlturaQRCodeAlfaNumM(const std::string& QRCodeData) {
  static const struct {
    int Limite, Altura;
  } tabela[] = {{20, 248},  {38, 280},  {61, 312},  {90, 344},  {122, 376}, {154, 408}, {178, 440}, {221, 472},
                {262, 504}, {311, 536}, {366, 568}, {419, 600}, {483, 632}, {528, 664}, {600, 696}};
  const int n = static_cast<int>(QRCodeData.size());
  for (const auto& l : tabela)
    if (n < l.Limite) return l.Altura;
  throw EPosPrinterException("QRCode muito grande");
}

// ---- Log ----

void TVURuPosPrinter::GravarLog(const std::string& AString, bool Traduz, bool AdicionaTempo) {
  if (!LogAtivo()) return;
  std::string linha = Traduz ? TraduzirNaoImprimiveis(AString) : AString;
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(linha, tratado);
  if (tratado || ArqLOG.empty()) return;
  if (AdicionaTempo) linha = "-- " + DataHoraLog("dd/mm hh:nn:ss:zzz") + " - " + linha;
  AnexarLinhaLog(ArqLOG, linha);
}
