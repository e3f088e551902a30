// Component and list bases, the timer thread and the named typed values.
#include "VURuBase.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

const char* const kMsgListaNaoOrdenada = "Lista de Objetos não foi ordenada por chamada ao método \"Sort\"";
const char* const kMsgCampoNaoEncontrado = "Campo \"%s\" não encontrado.";

// ---- Components ----

TComponent::TComponent(TComponent* AOwner) : fOwner(AOwner) {
  if (fOwner) fOwner->fComponents.push_back(this);
}

TComponent::~TComponent() {
  AvisarLiberacao();
  // Owned components go first, the last created first; each leaves this list.
  while (!fComponents.empty()) delete fComponents.back();
  if (fOwner) {
    auto& v = fOwner->fComponents;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

namespace {
void Retirar(std::vector<TComponent*>& v, TComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), AComponent) == fFreeNotifies.end())
    fFreeNotifies.push_back(AComponent);
  auto& outro = AComponent->fFreeNotifies;
  if (std::find(outro.begin(), outro.end(), this) == outro.end()) outro.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Retirar(fFreeNotifies, AComponent);
  Retirar(AComponent->fFreeNotifies, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::AvisarLiberacao() {
  // The list is taken first: a handler may unlink (and so edit it) while it runs.
  std::vector<TComponent*> ligados;
  ligados.swap(fFreeNotifies);
  for (TComponent* c : ligados) Retirar(c->fFreeNotifies, this);
  for (TComponent* c : ligados) c->Notification(this, opRemove);
}

// ---- Timer thread ----

namespace {

std::mutex gDespachanteMutex;
TVURuDespachante gDespachante;

TVURuDespachante DespachanteAtual() {
  std::lock_guard<std::mutex> l(gDespachanteMutex);
  return gDespachante;
}

}  // namespace

void DefinirDespachanteTimer(TVURuDespachante Despachante) {
  std::lock_guard<std::mutex> l(gDespachanteMutex);
  gDespachante = std::move(Despachante);
}

struct TVURuThreadTimer::Estado {
  std::mutex m;
  std::condition_variable cv;      // the wake-up event and the end of a tick
  bool sinal = false;              // manual-reset wake-up event
  bool terminar = false;
  std::atomic<bool> enabled{false};
  std::atomic<int> interval{100};
  TNotifyEvent onTimer;
  TVURuThreadTimer* dono = nullptr;  // the sender
  bool concluido = false;            // the dispatched tick has run (or was dropped)
  bool executando = false;           // the dispatched tick is running now
  std::thread::id executor;          // where it runs
  std::thread::id thread;            // the timer thread
};

namespace {

using EstadoPtr = std::shared_ptr<TVURuThreadTimer::Estado>;

void Tick(const EstadoPtr& e, std::unique_lock<std::mutex>& lk) {
  TNotifyEvent ev = e->onTimer;
  TVURuThreadTimer* dono = e->dono;
  TVURuDespachante desp = DespachanteAtual();
  if (!desp) {
    // No host dispatcher: the tick runs here, on the timer thread.
    // A failing handler must not end the process from a thread of its own.
    lk.unlock();
    try {
      ev(dono);
    } catch (...) {
    }
    lk.lock();
    return;
  }
  e->concluido = false;
  lk.unlock();
  desp([e, ev, dono] {
    {
      std::lock_guard<std::mutex> l(e->m);
      if (e->terminar) {
        e->concluido = true;
        e->cv.notify_all();
        return;
      }
      e->executando = true;
      e->executor = std::this_thread::get_id();
    }
    try {
      ev(dono);
    } catch (...) {
      std::lock_guard<std::mutex> l(e->m);
      e->executando = false;
      e->concluido = true;
      e->cv.notify_all();
      throw;
    }
    std::lock_guard<std::mutex> l(e->m);
    e->executando = false;
    e->concluido = true;
    e->cv.notify_all();
  });
  lk.lock();
  // A synchronised call: wait for the owner's thread to run it, unless the
  // timer is being destroyed meanwhile.
  e->cv.wait(lk, [&] { return e->concluido || e->terminar; });
}

void CorpoTimer(EstadoPtr e) {
  std::unique_lock<std::mutex> lk(e->m);
  while (!e->terminar) {
    e->sinal = false;
    if (e->enabled.load()) {
      const int iv = std::max(0, e->interval.load());
      e->cv.wait_for(lk, std::chrono::milliseconds(iv), [&] { return e->sinal || e->terminar; });
      if (e->terminar) break;
      if (e->enabled.load() && e->onTimer) Tick(e, lk);
    } else {
      e->cv.wait(lk, [&] { return e->sinal || e->terminar; });
    }
  }
}

}  // namespace

TVURuThreadTimer::TVURuThreadTimer() : fEstado(std::make_shared<Estado>()) {
  fEstado->dono = this;
  fThread = std::thread(CorpoTimer, fEstado);
  std::lock_guard<std::mutex> l(fEstado->m);
  fEstado->thread = fThread.get_id();
}

TVURuThreadTimer::~TVURuThreadTimer() {
  const auto eu = std::this_thread::get_id();
  {
    std::unique_lock<std::mutex> lk(fEstado->m);
    fEstado->enabled = false;
    fEstado->terminar = true;
    fEstado->sinal = true;
    fEstado->cv.notify_all();
    // A tick running on another thread still uses this timer as its sender.
    fEstado->cv.wait(lk, [&] { return !fEstado->executando || fEstado->executor == eu; });
    fEstado->dono = nullptr;
  }
  if (fThread.joinable()) {
    if (fThread.get_id() == eu)
      fThread.detach();  // destroyed from its own tick: the thread ends by itself
    else
      fThread.join();
  }
}

void TVURuThreadTimer::SetOnTimer(TNotifyEvent Event) {
  std::lock_guard<std::mutex> l(fEstado->m);
  fEstado->onTimer = std::move(Event);
}

TNotifyEvent TVURuThreadTimer::OnTimer() const {
  std::lock_guard<std::mutex> l(fEstado->m);
  return fEstado->onTimer;
}

bool TVURuThreadTimer::Enabled() const { return fEstado->enabled.load(); }

void TVURuThreadTimer::SetEnabled(bool Value) {
  if (fEstado->enabled.load() == Value) return;
  fEstado->enabled = Value;
  std::lock_guard<std::mutex> l(fEstado->m);
  fEstado->sinal = true;
  fEstado->cv.notify_all();
}

int TVURuThreadTimer::Interval() const { return fEstado->interval.load(); }

void TVURuThreadTimer::SetInterval(int Value) {
  fEstado->interval = Value;
  if (Value == 0) SetEnabled(false);
}

// ---- TVURuInformacao ----

namespace {

bool Numero(const std::string& s, std::size_t ini, std::size_t n, int& v) {
  if (ini + n > s.size()) return false;
  v = 0;
  for (std::size_t i = ini; i < ini + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  return true;
}

int NumeroOuZero(const std::string& s, std::size_t ini, std::size_t n) {
  int v;
  return Numero(s, ini, n, v) ? v : 0;
}

}  // namespace

void TVURuInformacao::SetAsString(const std::string& Value) {
  fValor = Value;
  Tipo = tiString;
}

AnsiString TVURuInformacao::GetAsBinary() const { return TextoEscapadoParaBytes(fValor); }

void TVURuInformacao::SetAsBinary(const AnsiString& Value) {
  fValor = BytesParaTextoEscapado(Value);
  Tipo = tiAnsiString;
}

bool TVURuInformacao::GetAsBoolean() const { return fValor == "1"; }

void TVURuInformacao::SetAsBoolean(bool Value) {
  fValor = Value ? "1" : "0";
  Tipo = tiBoolean;
}

std::int32_t TVURuInformacao::GetAsInteger() const { return StrToIntDef(fValor, 0); }

void TVURuInformacao::SetAsInteger(std::int32_t Value) {
  fValor = Value == 0 ? std::string() : IntToStr(Value);
  Tipo = tiInteger;
}

std::int64_t TVURuInformacao::GetAsInt64() const { return StrToInt64Def(fValor, 0); }

void TVURuInformacao::SetAsInt64(std::int64_t Value) {
  fValor = Value == 0 ? std::string() : IntToStr(Value);
  Tipo = tiInt64;
}

double TVURuInformacao::GetAsFloat() const {
  std::string t = Trim(fValor);
  std::string s;
  s.reserve(t.size());
  for (char c : t)
    if (c != ',' && c != '.') s.push_back(c);
  double v;
  if (!TryStrToFloat(s, v, FormatSettings)) return 0;
  return v / std::pow(10.0, fFloatDecimalDigits);
}

void TVURuInformacao::SetAsFloat(double Value) {
  Tipo = tiFloat;
  if (Value == 0.0) {
    fValor.clear();
    return;
  }
  std::string s = FloatParaTextoInteiro(Value, fFloatDecimalDigits);
  // At least three digits, as 0.05 -> "005"; a negative keeps its sign in front
  // of the padded digits ("-005"), so it reads back as the same value.
  if (!s.empty() && s[0] == '-')
    s = "-" + CompletarEsquerda(s.substr(1), 3, U'0');
  else if (s.size() < 3)
    s = CompletarEsquerda(s, 3, U'0');
  fValor = s;
}

TDateTime TVURuInformacao::GetAsDate() const {
  std::string d = FiltrarDigitos(Trim(fValor));
  if (d.size() == 6) d.insert(4, IntToStr(CurrentYear()).substr(0, 2));  // DDMMYY
  int dia, mes, ano;
  TDateTime r;
  if (!Numero(d, 0, 2, dia) || !Numero(d, 2, 2, mes) || !Numero(d, 4, 4, ano) ||
      !TryEncodeDate(ano, mes, dia, r))
    return 0;
  return r;
}

void TVURuInformacao::SetAsDate(TDateTime Value) {
  fValor = Value == 0 ? std::string() : FormatDateTime("ddmmyyyy", Value, FormatoBrasileiro());
  Tipo = tiDate;
}

TDateTime TVURuInformacao::GetAsTime() const {
  const std::string d = FiltrarDigitos(Trim(fValor));
  int h, n, s;
  TDateTime r;
  if (!Numero(d, 0, 2, h) || !Numero(d, 2, 2, n) || !Numero(d, 4, 2, s) || !TryEncodeTime(h, n, s, 0, r))
    return 0;
  return r;
}

void TVURuInformacao::SetAsTime(TDateTime Value) {
  fValor = Value == 0 ? std::string() : FormatDateTime("hhnnss", Value, FormatoBrasileiro());
  Tipo = tiTime;
}

TDateTime TVURuInformacao::GetAsTimeStamp() const {
  const std::string d = FiltrarDigitos(Trim(fValor));
  int dia, mes;
  TDateTime data, hora;
  if (!Numero(d, 0, 2, dia) || !Numero(d, 2, 2, mes)) return 0;
  if (!TryEncodeDate(CurrentYear(), mes, dia, data)) return 0;
  if (!TryEncodeTime(NumeroOuZero(d, 4, 2), NumeroOuZero(d, 6, 2), NumeroOuZero(d, 8, 2), 0, hora)) return 0;
  return data + hora;
}

void TVURuInformacao::SetAsTimeStamp(TDateTime Value) {
  fValor = Value == 0 ? std::string() : FormatDateTime("ddmmhhnnss", Value, FormatoBrasileiro());
  Tipo = tiDateTime;
}

TDateTime TVURuInformacao::GetAsTimeStampSQL() const {
  const std::string d = FiltrarDigitos(Trim(fValor));
  int ano, mes, dia;
  TDateTime data, hora;
  if (!Numero(d, 0, 4, ano) || !Numero(d, 4, 2, mes) || !Numero(d, 6, 2, dia)) return 0;
  if (!TryEncodeDate(ano, mes, dia, data)) return 0;
  if (!TryEncodeTime(NumeroOuZero(d, 8, 2), NumeroOuZero(d, 10, 2), NumeroOuZero(d, 12, 2), 0, hora)) return 0;
  return data + hora;
}

void TVURuInformacao::SetAsTimeStampSQL(TDateTime Value) {
  fValor = Value == 0 ? std::string() : FormatDateTime("yyyymmddhhnnss", Value, FormatoBrasileiro());
  Tipo = tiDateTime;
}

// ---- TVURuInformacoes ----

void TVURuInformacoes::SetItems(int Index, TVURuInformacao* Obj) {
  fItems.at(static_cast<std::size_t>(Index)).reset(Obj);
}

TVURuInformacao* TVURuInformacoes::New() {
  fItems.push_back(std::make_unique<TVURuInformacao>());
  return fItems.back().get();
}

TVURuInformacao* TVURuInformacoes::AddField(const std::string& AName, const std::string& AValue) {
  TVURuInformacao* f = FindFieldByName(AName);
  if (!f) {
    f = New();
    f->Nome = AName;
  }
  f->SetAsString(AValue);
  return f;
}

TVURuInformacao* TVURuInformacoes::FindFieldByName(const std::string& AName) const {
  for (const auto& f : fItems)
    if (AnsiSameText(f->Nome, AName)) return f.get();
  return nullptr;
}

TVURuInformacao* TVURuInformacoes::FieldByName(const std::string& AName) const {
  TVURuInformacao* f = FindFieldByName(AName);
  if (!f) throw Exception("Campo \"" + AName + "\" não encontrado.");
  return f;
}

int TVURuInformacoes::Add(TVURuInformacao* Obj) {
  fItems.emplace_back(Obj);
  return Count() - 1;
}

void TVURuInformacoes::Insert(int Index, TVURuInformacao* Obj) {
  if (Index < 0 || Index > Count()) throw Exception("Índice da lista fora dos limites");
  fItems.emplace(fItems.begin() + Index, Obj);
}

void TVURuInformacoes::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception("Índice da lista fora dos limites");
  fItems.erase(fItems.begin() + Index);
}

void TVURuInformacoes::SaveToFile(const std::string& AFileName) const {
  TStringList sl;
  for (const auto& f : fItems) sl.SetValues(f->Nome, f->GetAsString());
  sl.SaveToFile(AFileName);
}

void TVURuInformacoes::LoadFromFile(const std::string& AFileName) {
  Clear();
  TStringList sl;
  sl.LoadFromFile(AFileName);
  for (const std::string& l : sl) {
    const std::size_t p = l.find('=');
    if (p == std::string::npos)
      AddField("", "");
    else
      AddField(l.substr(0, p), l.substr(p + 1));
  }
}

// ---- Byte strings and header lines ----

AnsiString TAnsiStringList::GetText() const {
  std::size_t total = 0;
  for (const auto& s : fItems) total += s.size();
  AnsiString r;
  r.reserve(total);
  for (const auto& s : fItems) r += s;
  return r;
}

int THttpHeader::GetHeaderIndex(const std::string& AHeader) const {
  for (int i = 0; i < Count(); ++i)
    if (Lines[static_cast<std::size_t>(i)].compare(0, AHeader.size(), AHeader) == 0) return i;
  return -1;
}

std::string THttpHeader::GetHeaderValue(const std::string& AHeader) const {
  return GetHeaderValue(GetHeaderIndex(AHeader));
}

std::string THttpHeader::GetHeaderValue(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return std::string();
  const std::string& l = Lines[static_cast<std::size_t>(AIndex)];
  const std::size_t p = l.find(':');
  return p == std::string::npos ? std::string() : Trim(std::string_view(l).substr(p + 1));
}

int THttpHeader::AddHeader(const std::string& AHeader, const std::string& AValue) {
  const std::string linha = AHeader + ": " + AValue;
  int i = GetHeaderIndex(AHeader);
  if (i >= 0) {
    Lines[static_cast<std::size_t>(i)] = linha;
    return i;
  }
  return Add(linha);
}

// ---- Start-up copy of the format settings ----

const TFormatSettings& VURuFormatoInicial() {
  static const TFormatSettings copia = FormatoBrasileiro();
  return copia;
}

namespace {
// Taken when the library starts, before any routine asks for it.
[[maybe_unused]] const TFormatSettings& kCopiaNaPartida = VURuFormatoInicial();
}  // namespace
