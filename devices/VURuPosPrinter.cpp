/*
 * Drives a receipt printer: it gathers text and tags, turns them into the command bytes of the
 * chosen model and sends them to the port. fPosPrinterClass, the dialect, supplies the commands,
 * and is replaced whenever the model changes. Text goes through Imprimir, which joins the buffer,
 * encodes, fixes line breaks and decodes tags; ready commands go through ImprimirCmd, which prints
 * the buffer first so that order on paper is kept. Both end in EnviarStringDevice, which opens the
 * port if needed and puts the initialisation in front of the first data. Ativar must settle hook
 * and dialect before the port opens.
 */
#include "VURuPosPrinter.h"

#include <array>
#include <chrono>
#include <mutex>
#include <cmath>
#include <thread>

#include "VURuDevice.h"
#include "VURuEscBematech.h"
#include "VURuEscDaruma.h"
#include "VURuEscPosEpson.h"
#include "VURuEscPosVariantes.h"
#include "VURuPlataforma.h"
#include "VURuUSB.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Indexed by the numeric value of the model, so the order must follow the enumeration, with
// ppExterno last as the upper bound tested in NomePosPrinterModelo.
const char* const kNomesModelo[] = {"ppTexto",      "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscVox",
                                    "ppEscDiebold", "ppEscEpsonP2",  "ppCustomPos",   "ppEscPosStar",
                                    "ppEscZJiang",  "ppEscGPrinter", "ppEscDatecs",   "ppExterno"};
// Same rule as the model names: one entry per status value in enumeration order, ending at stBOF.
const char* const kNomesStatus[] = {"stErro",     "stApenasEscrita", "stPoucoPapel", "stSemPapel",  "stGavetaAberta",
                                    "stImprimindo", "stOffLine",     "stTampaAberta", "stErroLeitura", "stSlip",
                                    "stMICR",     "stAguardandoSlip", "stTOF",       "stBOF"};
const std::string kLinha80(80, '-');

// The dialect of each model this library carries. A model missing here is
// refused at activation: printing it as plain text would drop its drawer, cut
// and styles and still report the job as done.
struct TVURuDialetoModelo {
  TVURuPosPrinterModelo Modelo;
  TVURuPosPrinterClass* (*Criar)(TVURuPosPrinterBase* AOwner);
};
// Gives each dialect class a plain function with the same signature, which is what lets kDialetos
// be a simple table of pointers.
template <class D>
TVURuPosPrinterClass* CriarDialetoDe(TVURuPosPrinterBase* AOwner) {
  return new D(AOwner);
}
// ppTexto and ppExterno are left out on purpose: the first is the fallback of CriarDialeto and the
// second is an object handed in by the caller. A new dialect needs only its line here to be both
// created and accepted by ModeloSuportado.
const TVURuDialetoModelo kDialetos[] = {
    {ppEscPosEpson, CriarDialetoDe<TVURuEscPosEpson>},  {ppEscBematech, CriarDialetoDe<TVURuEscBematech>},
    {ppEscDaruma, CriarDialetoDe<TVURuEscDaruma>},      {ppEscVox, CriarDialetoDe<TVURuEscElgin>},
    {ppEscDiebold, CriarDialetoDe<TVURuEscDiebold>},    {ppEscEpsonP2, CriarDialetoDe<TVURuEscEpsonP2>},
    {ppCustomPos, CriarDialetoDe<TVURuEscCustomPos>},   {ppEscPosStar, CriarDialetoDe<TVURuEscPosStar>},
    {ppEscZJiang, CriarDialetoDe<TVURuEscZJiang>},      {ppEscGPrinter, CriarDialetoDe<TVURuEscGPrinter>},
    {ppEscDatecs, CriarDialetoDe<TVURuEscDatecs>},
};

std::string DataHoraLog(const char* Formato) { return FormatDateTime(Formato, Now()); }

// Every occurrence of De replaced, in one pass.
AnsiString TrocarTodos(const AnsiString& Texto, const AnsiString& De, const AnsiString& Para) {
  // An empty De would be found at every position without moving forward, and the loop below would
  // never end.
  if (De.empty() || Texto.find(De) == AnsiString::npos) return Texto;
  AnsiString r;
  r.reserve(Texto.size());
  std::size_t i = 0;
  // The search goes on after the replaced piece in the source text, so Para is never scanned
  // again. Changing "\n" to "\r\n" therefore ends, although the new text contains the old.
  for (std::size_t p; (p = Texto.find(De, i)) != AnsiString::npos; i = p + De.size()) {
    r.append(Texto, i, p - i);
    r += Para;
  }
  r.append(Texto, i, AnsiString::npos);
  return r;
}

// ANSI bytes re-encoded into a single-byte printer page through a table made
// once per page from the converter, so a receipt costs one table look-up per
// byte instead of two UTF-8 passes and an iconv call.
AnsiString DeAnsiPara(AnsiString Bytes, int Pagina) {
  // Pagina must be one of these four, because the search below has no other end. A further page
  // needs its number here, one more table and one more flag.
  static const int paginas[] = {437, 850, 852, 860};
  static std::array<std::array<char, 256>, 4> tabelas;
  static std::once_flag feitas[4];
  std::size_t i = 0;
  while (paginas[i] != Pagina) ++i;
  // Safe to reach from several threads at once: one fills the table while the others wait. If the
  // converter throws, the flag stays unset and the next call tries again.
  std::call_once(feitas[i], [&] {
    for (int b = 0; b < 256; ++b) {
      const AnsiString c = ConverterPaginaCodigo(AnsiString(1, static_cast<char>(b)), Pagina, CP_WINDOWS1252);
      // The look-up replaces one byte by exactly one byte, so a character that the page lacks, or
      // that converts to more than one byte, becomes "?".
      tabelas[i][static_cast<std::size_t>(b)] = c.size() == 1 ? c[0] : '?';
    }
  });
  const std::array<char, 256>& t = tabelas[i];
  // Without the cast, bytes from 0x80 up, the accented letters among them, would be negative
  // indexes where char is signed.
  for (char& c : Bytes) c = t[static_cast<unsigned char>(c)];
  return Bytes;
}

}  // namespace

std::string NomePosPrinterModelo(TVURuPosPrinterModelo AModelo) {
  const int i = static_cast<int>(AModelo);
  // A value outside the table, such as a number cast to the enumeration, is shown as that number
  // instead of reading past the names.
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
  // Clearing an empty buffer changes nothing, so no change is announced.
  if (fLinhas.empty()) return;
  fLinhas.clear();
  Mudou();
}

void TVURuPosBuffer::SetText(const std::string& ATexto) {
  TStringList l;
  l.SetText(ATexto);
  // The old lines are replaced as a whole and announced once, so a long text set this way counts
  // as a single change and not one per line.
  fLinhas = std::move(l.Lines);
  Mudou();
}

// ---- Creation ----

TVURuPosPrinter::TVURuPosPrinter(TComponent* AOwner) : TVURuPosPrinterBase(AOwner) {
  fDevice = new TVURuDevice(this);
  fDevice->Name = "VURuDevice";
  // Known USB devices other than receipt printers stay out of its lists.
  fDevice->GetWinUSB().HardwareType = htPOSPrinter;
  fCheques = std::make_unique<TVURuPosCheques>();
  AdicionarTagsPosPrinter(fTagProcessor);
  // The tag processor knows tags but not printers: for each tag it finds it calls back here, where
  // the dialect in use at that moment answers. The callbacks hold this, not the dialect, so they
  // stay valid when the model changes.
  fTagProcessor.OnTraduzirTag = [this](const AnsiString& t, AnsiString& r) { EventoTraduzirTag(t, r); };
  fTagProcessor.OnTraduzirTagBloco = [this](const AnsiString& t, const AnsiString& c, AnsiString& r) {
    EventoTraduzirTagBloco(t, c, r);
  };
  fTagProcessor.OnAdicionarBlocoResposta = [this](const AnsiString& c) {
    if (fPosPrinterClass) fPosPrinterClass->AdicionarBlocoResposta(c);
  };
  Buffer.OnChange = [this] { BufferMudou(); };
  // Starts in text mode so that there is a dialect to ask for commands and column ratios before
  // any model is chosen.
  CriarDialeto(ppTexto);
}

TVURuPosPrinter::~TVURuPosPrinter() {
  // Teardown order matters. The buffer event goes first so nothing can print any more, then the
  // port is closed, then the hook is released while fDevice still exists, because LiberarHook
  // clears callbacks stored in it.
  Buffer.OnChange = nullptr;
  // An exception leaving a destructor would end the program, so a port that fails to close is
  // ignored here.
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
  for (const TVURuDialetoModelo& d : kDialetos) {
    if (d.Modelo == AModelo) {
      fPosPrinterClass = d.Criar(this);
      return;
    }
  }
  // Text mode; a model without its dialect gets it too, but cannot be activated.
  fPosPrinterClass = new TVURuPosPrinterClass(this);
  // With both ratios at 1, plain text has the same number of columns in every font: there are no
  // commands to change the letter width.
  fPosPrinterClass->RazaoColunaFonte.Condensada = 1.0;
  fPosPrinterClass->RazaoColunaFonte.Expandida = 1.0;
}

bool TVURuPosPrinter::ModeloSuportado(TVURuPosPrinterModelo AModelo) {
  // ppExterno counts as supported without a look at the object itself; SetModelo already refuses
  // it when none was assigned.
  if (AModelo == ppTexto || AModelo == ppExterno) return true;
  return std::any_of(std::begin(kDialetos), std::end(kDialetos),
                     [&](const TVURuDialetoModelo& d) { return d.Modelo == AModelo; });
}

void TVURuPosPrinter::LiberarDialeto() {
  // An external dialect belongs to whoever assigned it and is only let go, never deleted.
  if (fPosPrinterClass && fPosPrinterClass != fModeloExterno) delete fPosPrinterClass;
  fPosPrinterClass = nullptr;
}

void TVURuPosPrinter::SetModelo(TVURuPosPrinterModelo AValue) {
  // Returning early keeps an open port open. Otherwise the model is changed only with the printer
  // inactive, since the new dialect has to be configured by the next Ativar.
  if (AValue == fModelo) return;
  if (fAtivo) Desativar();
  GravarLog("SetModelo(" + NomePosPrinterModelo(AValue) + ")");
  if (AValue == ppExterno) {
    // Tested before the current dialect is released, so a refused change leaves the printer with
    // its old dialect and model.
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
    // The pointer is dropped by hand because LiberarDialeto knows the caller's object only by
    // comparing it with fModeloExterno; with that cleared first, it would delete an object it does
    // not own.
    fPosPrinterClass = nullptr;
    fModeloExterno = nullptr;
    CriarDialeto(ppTexto);
    fModelo = ppTexto;
    return;
  }
  if (fAtivo) Desativar();
  // Must run while fModeloExterno still names the previous external dialect, otherwise that one
  // would be taken for a built-in dialect and deleted.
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
  // Comes before the port opens, because for a hook port the device sends and receives through the
  // callbacks installed here, and the hook may also change the model.
  SelecionarHook();
  // A USB device the id table knows tells its kind and command set: a label or
  // fiscal printer is refused, a known receipt printer picks its dialect.
  const std::string porta = fDevice->GetPorta();
  // These starting values stand when the device is not recognised: it is taken for a receipt
  // printer, and protocol 0 leaves the chosen model alone.
  int tipo = htPOSPrinter;
  int protocolo = 0;
  fDevice->DetectarTipoEProtocoloDispositivoUSB(tipo, protocolo);
  if (tipo > htPOSPrinter) throw EPosPrinterException("Porta: " + porta + " não está conectada a uma Impressora");
  // Only the protocols that are dialects of this library (a table file could
  // hold any number).
  if (protocolo > 0 && protocolo < ppExterno) SetModelo(static_cast<TVURuPosPrinterModelo>(protocolo));
  if (!ModeloSuportado(fModelo))
    throw EPosPrinterException("Modelo de impressora não suportado: " + NomePosPrinterModelo(fModelo));
  // fAtivo is set only after the port has opened, so a failure here leaves the printer inactive
  // and Ativar can be called again.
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
  // The device callbacks hold a bare pointer to the hook, so they are all removed before reset
  // destroys it.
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
  // The brand is what follows the first colon, in upper case and trimmed: "X: abc" gives "ABC".
  // With no colon, or nothing after it, the first hook available on this machine supplies its own
  // brand.
  const std::string porta = UpperCase(fDevice->GetPorta());
  const std::size_t dois = porta.find(':');
  std::string marca = dois == std::string::npos ? std::string() : Trim(porta.substr(dois + 1));
  if (marca.empty()) {
    const TVURuPosPrinterHookClass* c = PrimeiroPosPrinterHookDisponivel();
    if (!c) throw EPosPrinterException("Nenhuma biblioteca de modo USB encontrada");
    marca = c->Brand();
  }
  // Activating again with the same brand keeps the present hook instead of building and
  // initialising another one.
  const TVURuPosPrinterHookClass* atual = nullptr;
  if (fHook) {
    for (const TVURuPosPrinterHookClass& c : PosPrinterHooksRegistrados())
      if (c.ClassName == fHook->ClassName()) atual = &c;
    if (atual && atual->Brand() == marca) return;  // the hook in use serves that brand
    LiberarHook();
  }
  const TVURuPosPrinterHookClass* classe = PosPrinterHookDaMarca(marca);
  if (!classe) throw EPosPrinterException("Marca " + marca + ", não tem suporte em modo USB");
  // Held in a local pointer until Init has succeeded. If SetModelo or Init throws, the new hook is
  // freed and fHook stays empty, with no callback pointing at it.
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
  // The ratio is the width of a condensed letter against a normal one: 48 normal columns at 0.75
  // give 64. The fraction is cut so that a line never exceeds the paper, and a ratio of 0 or less
  // falls back to the normal count.
  const double r = fPosPrinterClass->RazaoColunaFonte.Condensada;
  return r > 0 ? static_cast<int>(std::trunc(ColunasFonteNormal / r)) : ColunasFonteNormal;
}

int TVURuPosPrinter::GetColunasFonteExpandida() const {
  const double r = fPosPrinterClass->RazaoColunaFonte.Expandida;
  return r > 0 ? static_cast<int>(std::trunc(ColunasFonteNormal / r)) : ColunasFonteNormal;
}

int TVURuPosPrinter::Colunas() const {
  // Condensed is tested first, so it decides the width when both styles are on.
  if (FonteStatus.Contem(ftCondensado)) return GetColunasFonteCondensada();
  if (FonteStatus.Contem(ftExpandido)) return GetColunasFonteExpandida();
  return ColunasFonteNormal;
}

// ---- Printing ----

void TVURuPosPrinter::BufferMudou() {
  // The limit may be reached but not passed: with LinhasBuffer at 10, the eleventh line prints all
  // eleven. Zero or less turns this off. The clearing done at the end of Imprimir also raises the
  // event and is ignored through fEsvaziandoBuffer.
  if (LinhasBuffer <= 0 || Buffer.Count() <= LinhasBuffer || fEsvaziandoBuffer) return;
  GravarLog("Esvaziando Buffer: " + std::to_string(Buffer.Count()) + " linhas");
  // An empty command makes ImprimirCmd send only what the buffer holds.
  ImprimirCmd("");
}

AnsiString TVURuPosPrinter::CodificarPaginaDeCodigo(const AnsiString& ATexto) const {
  // The text goes through the ANSI code page first (what it lacks becomes "?"),
  // then into the printer's page.
  switch (PaginaDeCodigo) {
    // Without a code page only unaccented letters can be relied on, so accents are removed instead
    // of being sent as bytes the printer might show as other signs.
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
  // Most receipts need no change: when there is no "\r", and "\n" is either absent or already the
  // printer's own break, the text is returned as it came.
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
  // The dialect gets the text twice: before the tags are decoded, while they are still readable,
  // and after, when they have become command bytes.
  fPosPrinterClass->AntesDecodificar(r);
  r = fTagProcessor.DecodificarTagsFormatacao(r);
  fPosPrinterClass->DepoisDecodificar(r);
  return r;
}

void TVURuPosPrinter::Imprimir(const AnsiString& AString, bool PulaLinha, bool DecodificarTags,
                               bool CodificarPagina, int Copias) {
  // Empties the buffer on every way out, exceptions included, even the "Não está Ativo" just
  // below. A job that failed is therefore not printed again in front of the next one; a caller who
  // wants to retry must add the lines again.
  struct Esvaziar {
    TVURuPosPrinter& P;
    ~Esvaziar() {
      P.fEsvaziandoBuffer = true;
      P.Buffer.Clear();
      P.fEsvaziandoBuffer = false;
    }
  } esvaziar{*this};

  // With ControlePorta the printer activates itself when first used; without it the caller must
  // have called Ativar.
  if (!ControlePorta && !fAtivo) throw EPosPrinterException("Não está Ativo");
  if (!fAtivo) Ativar();
  if (VerificarImpressora) {
    const TVURuPosPrinterStatus st = LerStatusImpressora(1);
    // Several statuses can be set together and only the first in this order is reported, so an
    // open cover is named before the lack of paper or the general error.
    if (st.Contem(stTampaAberta)) throw EPosPrinterException("Impressora com Tampa Aberta");
    if (st.Contem(stSemPapel)) throw EPosPrinterException("Impressora Sem Papel");
    if (st.Contem(stOffLine)) throw EPosPrinterException("Impressora Desligada");
    if (st.Contem(stErro)) throw EPosPrinterException("Impressora em Erro");
  }

  // Taken only after Ativar, which can replace the dialect; a reference obtained earlier could
  // point into a deleted object.
  const AnsiString& pulo = fPosPrinterClass->Cmd.PuloDeLinha;
  AnsiString texto;
  std::size_t tam = AString.size();
  for (const std::string& l : Buffer.Linhas()) tam += l.size() + pulo.size();
  texto.reserve(tam);
  for (const std::string& l : Buffer.Linhas()) {
    texto += l;
    texto += pulo;
  }
  // Buffered lines and the new text go out as one job, so a tag opened in the buffer can be closed
  // in AString.
  texto += AString;

  if (LogAtivo()) {
    GravarLog("Imprimir, Copias:" + std::to_string(Copias) + ", DecodificarTags:" + (DecodificarTags ? "SIM" : "NAO") +
              ", TraduzirTags:" + (GetTraduzirTags() ? "SIM" : "NAO"));
    GravarLog(texto, true);
  }
  // The order of these steps is fixed. Encoding needs the text as the program wrote it, and both
  // encoding and break changes must be over before tags turn into command bytes, which would be
  // damaged by either.
  if (CodificarPagina) texto = CodificarPaginaDeCodigo(texto);
  texto = NormalizarQuebras(texto);
  if (PulaLinha) texto += pulo;
  if (DecodificarTags) texto = DecodificarTexto(texto);
  // The finished bytes are sent once per copy without being built again. Zero copies send nothing,
  // yet the buffer is still emptied.
  for (int i = 0; i < Copias; ++i) EnviarStringDevice(texto);
}

void TVURuPosPrinter::ImprimirLinha(const AnsiString& AString) { Imprimir(AString, true, true, true, 1); }

// AString is taken as ready command bytes: it is neither encoded nor searched for tags. Pending
// lines are printed first, so a cut or drawer command acts after the text that was added before
// it.
void TVURuPosPrinter::ImprimirCmd(const AnsiString& AString) {
  if (Buffer.Count() > 0) Imprimir("", false, true, true, 1);
  if (!AString.empty()) EnviarStringDevice(AString);
}

void TVURuPosPrinter::EnviarStringDevice(AnsiString AString) {
  if (AString.empty()) return;
  // The device can be closed while fAtivo is true, because ControlePorta closes it after each
  // send.
  if (!fDevice->GetAtivo()) {
    GravarLog("Ativando a porta: " + fDevice->GetPorta());
    fDevice->Ativar();
  }
  // Declared after the port is open, so it closes only a port that did open, and does so even when
  // sending throws.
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
    // Nothing is added when the dialect has no initialisation or the data already carries it,
    // which keeps Inicializar from sending it twice. A bare reset command goes out alone and
    // leaves the flag off, so the initialisation comes with the next data, after the reset that
    // would have undone it.
    if (ini.empty() || AString.find(ini) != AnsiString::npos) {
      fInicializada = true;
    } else if (AString != fPosPrinterClass->Cmd.Zera) {
      if (LogAtivo()) GravarLog("EnviarStringDevice - Inicializando: " + TraduzirNaoImprimiveis(ini));
      AString.insert(0, ini);
      fInicializada = true;
    }
  }

  bool tratado = false;
  // The handler can take over the sending: if it sets tratado, nothing is written to the device
  // here, though the port was opened all the same.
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
  // Reset wipes what the initialisation had set, so the flag goes off, the remembered styles
  // return to their defaults, and the initialisation is sent again at once. Reset() does the same
  // but leaves that last step to the next send.
  ImprimirCmd(fPosPrinterClass->Cmd.Zera);
  fInicializada = false;
  VoltarEstilosPadrao();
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
  VoltarEstilosPadrao();
}

void TVURuPosPrinter::VoltarEstilosPadrao() {
  // A reset brings the printer back to the normal font and to the left; the
  // font B choice is the printer's setting, not a style of the text, and stays.
  const bool fonteB = FonteStatus.Contem(ftFonteB);
  FonteStatus = TVURuPosFonte{ftNormal};
  if (fonteB) FonteStatus.Incluir(ftFonteB);
  Alinhamento = alEsquerda;
}

void TVURuPosPrinter::EsperarMs(int Milissegundos) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos));
}

void TVURuPosPrinter::PularLinhas(int NumLinhas) {
  GravarLog("PularLinhas(" + std::to_string(NumLinhas) + ")");
  // Zero means the usual gap between receipts, not "no lines". The log above shows the number as
  // it was asked.
  if (NumLinhas == 0) NumLinhas = LinhasEntreCupons;
  ImprimirCmd(fPosPrinterClass->ComandoPuloLinhas(NumLinhas));
}

void TVURuPosPrinter::CortarPapel(bool Parcial) {
  GravarLog(std::string("CortarPapel(") + (Parcial ? "Parcial" : "Total") + ")");
  ImprimirCmd(Parcial ? fPosPrinterClass->Cmd.CorteParcial : fPosPrinterClass->Cmd.CorteTotal);
  EsperarMs(500);  // the knife needs the time before the next job moves the paper
}

void TVURuPosPrinter::AbrirGaveta(int NumGaveta) {
  GravarLog("AbrirGaveta");
  ImprimirCmd(fPosPrinterClass->ComandoGaveta(NumGaveta));
  EsperarMs(500);  // the drawer pulse and the solenoid's release
}

void TVURuPosPrinter::ImprimirTags() {
  GravarLog("ImprimirTags");
  TStringList tags;
  RetornarTags(tags, true);
  // The list printed here consists of tags, so it sits inside ignorar_tags to come out as text.
  // The reset before it and the cut after it stay outside and are carried out.
  Buffer.Add("</zera><c><ignorar_tags>");
  for (const std::string& l : tags) Buffer.Add(l);
  Buffer.Add("</ignorar_tags>");
  Buffer.Add("</corte_total>");
  Imprimir("", false, true, true, 1);
}

void TVURuPosPrinter::RetornarTags(TStringList& AStringList, bool IncluiAjuda) {
  fTagProcessor.RetornarTags(AStringList, IncluiAjuda);
}

// ---- Images and logos ----

void TVURuPosPrinter::ImprimirImagemStream(const AnsiString& ABMPStream) {
  GravarLog("ImprimirImagemStream( " + std::to_string(ABMPStream.size()) + " bytes )");
  // Image data leaves as a command, not as text, since encoding or tag decoding would alter the
  // picture's bytes.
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
  // A negative argument keeps the value already in ConfigLogo; any other is stored there and stays
  // for later calls. This comes before ComandoLogo, which takes no arguments. Each value is held
  // in one byte, so the range is 0 to 255.
  if (AKC1 >= 0) ConfigLogo.KeyCode1 = static_cast<std::uint8_t>(AKC1);
  if (AKC2 >= 0) ConfigLogo.KeyCode2 = static_cast<std::uint8_t>(AKC2);
  if (AFatorX >= 0) ConfigLogo.FatorX = static_cast<std::uint8_t>(AFatorX);
  if (AFatorY >= 0) ConfigLogo.FatorY = static_cast<std::uint8_t>(AFatorY);
  ImprimirCmd(fPosPrinterClass->ComandoLogo());
}

void TVURuPosPrinter::GravarLogoStream(const AnsiString& ABMPStream, int AKC1, int AKC2) {
  GravarLog("GravarLogoStream( " + std::to_string(ABMPStream.size()) + " bytes, " + std::to_string(AKC1) + ", " +
            std::to_string(AKC2) + " )");
  // Key codes given here are remembered too, so an ImprimirLogo with negative codes prints the
  // logo just stored.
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

// ---- Page mode and layout ----

std::string TVURuPosPrinter::ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura) {
  // Only builds tag text and sends nothing; the caller puts it in a job printed with tags decoded.
  // The region values come first and </mp_configurar> last, so that they are known when it is
  // carried out.
  return "<mp_esquerda>" + std::to_string(AEsquerda) + "</mp_esquerda>" + "<mp_topo>" + std::to_string(ATopo) +
         "</mp_topo>" + "<mp_altura>" + std::to_string(AAltura) + "</mp_altura>" + "<mp_largura>" +
         std::to_string(ALargura) + "</mp_largura>" + "<mp_espaco>" + std::to_string(EspacoEntreLinhas) +
         "</mp_espaco>" + "</mp_configurar>";
}

int TVURuPosPrinter::CalcularAlturaTexto(int ALinhas) const {
  // A spacing of 0 is counted as 60, and each line takes 2 more: 10 lines need 620 at spacing 0
  // and 320 at spacing 30.
  return ALinhas * ((EspacoEntreLinhas == 0 ? 60 : EspacoEntreLinhas) + 2);
}

int TVURuPosPrinter::CalcularLinhasAltura(int AAltura) const {
  // Rounds to the nearest line, halves to the even one: at spacing 30 a line takes 32, so 320
  // gives 10 lines and 80, which is 2.5 lines, gives 2.
  return static_cast<int>(ArredondarMeioPar(static_cast<double>(AAltura) / (EspacoEntreLinhas + 2), 0));
}

int TVURuPosPrinter::CalcularAlturaQRCodeAlfaNumM(const std::string& QRCodeData) {
  static const struct {
    int Limite, Altura;
  } tabela[] = {{20, 248},  {38, 280},  {61, 312},  {90, 344},  {122, 376}, {154, 408}, {178, 440}, {221, 472},
                {262, 504}, {311, 536}, {366, 568}, {419, 600}, {483, 632}, {528, 664}, {600, 696}};
  // Counts bytes, not letters, so an accented letter in UTF-8 counts twice. Each limit is the
  // first size that no longer fits: 19 bytes give 248, 20 give 280, and from 600 on the code is
  // refused.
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
  // The handler sees the line without the time and, by setting tratado, keeps it out of the file.
  // The time is put in front only afterwards, for the file alone.
  if (OnGravarLog) OnGravarLog(linha, tratado);
  if (tratado || ArqLOG.empty()) return;
  if (AdicionaTempo) linha = "-- " + DataHoraLog("dd/mm hh:nn:ss:zzz") + " - " + linha;
  AnexarLinhaLog(ArqLOG, linha);
}
