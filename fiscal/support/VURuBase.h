#pragma once
// The small classes every component of the fiscal and device layer stands on:
// the component base, the owned-object list with its binary search, the timer
// thread, the named typed values saved as name=value lines, the byte-string list
// and the HTTP header lines.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VURuTypes.h"

// ---- Components ----

enum TOperation { opInsert, opRemove };

// Owner-managed lifetime: a component created with an owner is freed by the
// owner's destructor unless it was freed first (it then leaves its owner).
//
// Components that point at each other without owning (a document component
// and the e-mail component it sends through) link with FreeNotification: when
// either goes, the other's Notification hears it with opRemove, so no link is
// left pointing at a freed object. The link goes both ways and is dropped by
// RemoveFreeNotification.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;
  TComponent* Owner() const { return fOwner; }
  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  TComponent* Components(int Index) const { return fComponents.at(static_cast<std::size_t>(Index)); }
  std::string Name;
  // Free for the program's use (a form tells its components apart by it).
  std::intptr_t Tag = 0;

  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Tells the linked components that this one goes. The base destructor does it
  // when nobody did; a class whose kind the others look at calls it first in its
  // own destructor, while the object is still of that class.
  void AvisarLiberacao();

 private:
  TComponent* fOwner = nullptr;
  std::vector<TComponent*> fComponents;
  std::vector<TComponent*> fFreeNotifies;
};

enum TVURuAboutInfo { VURuAbout };

class TVURuComponent : public TComponent {
 public:
  using TComponent::TComponent;
  // Design-time information only; never stored.
  TVURuAboutInfo AboutVURu = VURuAbout;
};

// Log hook of the components: an event that sets Tratado takes the line over and
// the component does not write it itself.
using TVURuGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

// ---- Owned-object list ----

extern const char* const kMsgListaNaoOrdenada;

// A list of objects that frees them (when created owning) as they are removed or
// replaced, when it is cleared and when it is destroyed. Comparers are callables
// int(const T*, const T*) that return -1, 0 or 1.
template <class T = TObject>
class TVURuObjectList : public TObject {
 public:
  explicit TVURuObjectList(bool FreeObjects = true) : fOwnsObjects(FreeObjects) {}
  ~TVURuObjectList() override { FreeAll(); }

  int Count() const { return static_cast<int>(fItems.size()); }
  T* operator[](int Index) const { return fItems.at(static_cast<std::size_t>(Index)); }
  T* Items(int Index) const { return (*this)[Index]; }
  void SetItems(int Index, T* AObject) {
    T*& slot = fItems.at(static_cast<std::size_t>(Index));
    if (slot != AObject && fOwnsObjects) delete slot;
    slot = AObject;
  }
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool Value) { fOwnsObjects = Value; }
  bool IsSorted() const { return fIsSorted; }
  int Capacity() const { return static_cast<int>(fItems.capacity()); }
  void SetCapacity(int Value) { if (Value > 0) fItems.reserve(static_cast<std::size_t>(Value)); }

  int Add(T* AObject) {
    fItems.push_back(AObject);
    fIsSorted = false;
    return Count() - 1;
  }
  void Insert(int Index, T* AObject) {
    if (Index < 0 || Index > Count()) throw Exception("Índice da lista fora dos limites");
    fItems.insert(fItems.begin() + Index, AObject);
    fIsSorted = false;
  }
  void Delete(int Index) {
    T* item = fItems.at(static_cast<std::size_t>(Index));
    fItems.erase(fItems.begin() + Index);
    if (fOwnsObjects) delete item;
  }
  int IndexOf(const T* AObject) const {
    auto it = std::find(fItems.begin(), fItems.end(), AObject);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
  }
  int Remove(T* AObject) {
    int i = IndexOf(AObject);
    if (i >= 0) Delete(i);
    return i;
  }
  // Takes the object out without freeing it.
  T* Extract(T* AObject) {
    int i = IndexOf(AObject);
    if (i < 0) return nullptr;
    fItems.erase(fItems.begin() + i);
    return AObject;
  }

  template <class Comparer>
  void Sort(Comparer AComparer) {
    std::stable_sort(fItems.begin(), fItems.end(),
                     [&](const T* a, const T* b) { return AComparer(a, b) < 0; });
    fIsSorted = true;
  }

  // The source's objects are shared, not copied; which list owns them is the
  // caller's decision.
  void Assign(const TVURuObjectList& ObjectListSource) {
    if (&ObjectListSource == this) return;
    Clear();
    fItems.reserve(ObjectListSource.fItems.capacity());
    for (T* o : ObjectListSource.fItems) Add(o);
  }

  // Empties the list (owned items freed); the sorted flag stays as it was.
  virtual void Clear() { FreeAll(); }

  // Binary search over a list sorted by Sort: the first of equal items (at or
  // after the search's lower bound), -1 when absent, or the insertion point when
  // Nearest.
  template <class Comparer>
  int FindObject(const T* Item, Comparer AComparer, bool Nearest = false) const {
    if (!fIsSorted) throw Exception(kMsgListaNaoOrdenada);
    int lo = 0, hi = Count() - 1, result = -1;
    while (result == -1 && hi >= lo) {
      int mid = (lo + hi) / 2;
      int c = AComparer(Item, fItems[static_cast<std::size_t>(mid)]);
      if (c == -1) {
        hi = mid - 1;
      } else if (c == 1) {
        lo = mid + 1;
      } else {
        result = mid;
        while (result > lo && AComparer(Item, fItems[static_cast<std::size_t>(result - 1)]) == 0)
          --result;
      }
    }
    if (result == -1 && Nearest) result = lo;
    return result;
  }

  typename std::vector<T*>::const_iterator begin() const { return fItems.begin(); }
  typename std::vector<T*>::const_iterator end() const { return fItems.end(); }

 protected:
  std::vector<T*> fItems;
  bool fOwnsObjects;
  bool fIsSorted = false;

 private:
  void FreeAll() {
    std::vector<T*> old;
    old.swap(fItems);
    if (fOwnsObjects)
      for (T* o : old) delete o;
  }
};

// ---- Timer thread ----

// How a tick reaches the thread that owns the timers. The timer thread hands the
// tick to the dispatcher and waits until it has run (or the timer is destroyed).
// The Qt program installs one that queues the task to its user-interface thread
// (QMetaObject::invokeMethod(qApp, task, Qt::QueuedConnection)); with none
// installed (tests, tools without an event loop) the task runs directly on the
// timer thread, so handlers there must lock what they share.
using TVURuDespachante = std::function<void(std::function<void()> Tarefa)>;
void DefinirDespachanteTimer(TVURuDespachante Despachante);

class TVURuThreadTimer : public TObject {
 public:
  TVURuThreadTimer();  // running at once, disabled, Interval 100 ms
  // Stops and joins the thread; a tick queued but not yet run is dropped. Never
  // call it from inside OnTimer.
  ~TVURuThreadTimer() override;

  void SetOnTimer(TNotifyEvent Event);
  TNotifyEvent OnTimer() const;
  bool Enabled() const;
  void SetEnabled(bool Value);
  int Interval() const;
  void SetInterval(int Value);  // 0 also disables

  struct Estado;  // shared with the thread, so a late tick never sees a freed timer

 private:
  std::shared_ptr<Estado> fEstado;
  std::thread fThread;
};

// ---- Named typed values ----

enum TVURuInformacaoTipo {
  tiString, tiAnsiString, tiBoolean, tiInteger, tiInt64, tiFloat, tiDate, tiTime, tiDateTime
};

// One named value, always kept as text in a fixed compact form.
class TVURuInformacao : public TObject {
 public:
  std::string Nome;
  TVURuInformacaoTipo Tipo = tiString;

  int FloatDecimalDigits() const { return fFloatDecimalDigits; }
  void SetFloatDecimalDigits(int Value) { fFloatDecimalDigits = Value < 0 ? -Value : Value; }

  std::string GetAsString() const { return fValor; }
  void SetAsString(const std::string& Value);
  AnsiString GetAsBinary() const;
  void SetAsBinary(const AnsiString& Value);
  bool GetAsBoolean() const;
  void SetAsBoolean(bool Value);
  std::int32_t GetAsInteger() const;
  void SetAsInteger(std::int32_t Value);
  std::int64_t GetAsInt64() const;
  void SetAsInt64(std::int64_t Value);
  double GetAsFloat() const;
  void SetAsFloat(double Value);
  TDateTime GetAsDate() const;
  void SetAsDate(TDateTime Value);
  TDateTime GetAsTime() const;
  void SetAsTime(TDateTime Value);
  TDateTime GetAsTimeStamp() const;
  void SetAsTimeStamp(TDateTime Value);
  TDateTime GetAsTimeStampSQL() const;
  void SetAsTimeStampSQL(TDateTime Value);

 private:
  std::string fValor;
  int fFloatDecimalDigits = 2;
};

extern const char* const kMsgCampoNaoEncontrado;  // "Campo "%s" não encontrado."

class TVURuInformacoes : public TObject {
 public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVURuInformacao* Items(int Index) const { return fItems.at(static_cast<std::size_t>(Index)).get(); }
  void SetItems(int Index, TVURuInformacao* Obj);  // takes ownership
  TVURuInformacao* operator[](int Index) const { return Items(Index); }
  TVURuInformacao* Fields(const std::string& AName) const { return FieldByName(AName); }

  TVURuInformacao* New();
  TVURuInformacao* AddField(const std::string& AName, const std::string& AValue = "");
  TVURuInformacao* FindFieldByName(const std::string& AName) const;
  TVURuInformacao* FieldByName(const std::string& AName) const;  // Exception when absent
  bool FieldExists(const std::string& AName) const { return FindFieldByName(AName) != nullptr; }
  int Add(TVURuInformacao* Obj);  // takes ownership
  void Insert(int Index, TVURuInformacao* Obj);
  void Delete(int Index);
  void Clear() { fItems.clear(); }

  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);

 private:
  std::vector<std::unique_ptr<TVURuInformacao>> fItems;
};

// ---- Byte strings and header lines ----

class TAnsiStringList : public TObject {
 public:
  void Clear() { fItems.clear(); }
  int Add(const AnsiString& AAnsiString) { fItems.push_back(AAnsiString); return GetCount() - 1; }
  int GetCount() const { return static_cast<int>(fItems.size()); }
  int Count() const { return GetCount(); }
  const AnsiString& GetItem(int Index) const { return fItems.at(static_cast<std::size_t>(Index)); }
  void SetItem(int Index, const AnsiString& Value) { fItems.at(static_cast<std::size_t>(Index)) = Value; }
  AnsiString GetText() const;  // all items joined, no separator
  AnsiString Text() const { return GetText(); }

 private:
  std::vector<AnsiString> fItems;
};

// One header line per item: "Name: value".
class THttpHeader : public TStringList {
 public:
  int GetHeaderIndex(const std::string& AHeader) const;  // case-sensitive prefix
  std::string GetHeaderValue(const std::string& AHeader) const;
  std::string GetHeaderValue(int AIndex) const;
  int AddHeader(const std::string& AHeader, const std::string& AValue);
};

// ---- Start-up copy of the format settings ----

// Taken once, before any routine of the library uses it, from the pinned pt-BR
// settings; later changes to the process-wide FormatSettings do not reach it.
const TFormatSettings& VURuFormatoInicial();
