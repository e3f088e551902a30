// Component and list bases, the timer thread and the named typed values.
#include "arquivos_teste.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "VURuUtil.h"

namespace {

using namespace std::chrono_literals;

// A list element that reports its own destruction through a counter held by the test. Without a
// counter it dies silently.
struct Item : TObject {
  explicit Item(int v, int* contador = nullptr) : valor(v), destruidos(contador) {}
  ~Item() override {
    if (destruidos) ++*destruidos;
  }
  int valor;
  int* destruidos;
};

// Returns -1, 0 or 1. Comparing instead of subtracting avoids overflow with values far apart.
int Compara(const Item* a, const Item* b) { return a->valor < b->valor ? -1 : (a->valor > b->valor ? 1 : 0); }

TEST(ObjectList, FindObjectNeedsSortAndFindsFirstOfEquals) {
  TVURuObjectList<Item> l(true);
  Item chave(2);
  // The search refuses by the sorted flag, not by content: even an empty list has to be sorted
  // once.
  try {
    l.FindObject(&chave, Compara);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Lista de Objetos não foi ordenada por chamada ao método \"Sort\"");
  }
  l.Sort(Compara);
  EXPECT_EQ(l.FindObject(&chave, Compara), -1);        // empty
  // With true as the last argument, a miss gives the position where the key would belong, here 0
  // in an empty list.
  EXPECT_EQ(l.FindObject(&chave, Compara, true), 0);
  // Sorted, these eight values are 1 2 2 2 2 3 4 6 at positions 0 to 7. Each Add clears the sorted
  // flag.
  for (int v : {4, 2, 3, 2, 1, 2, 2, 6}) l.Add(new Item(v));
  EXPECT_FALSE(l.IsSorted());
  l.Sort(Compara);
  ASSERT_TRUE(l.IsSorted());
  EXPECT_EQ(l.FindObject(&chave, Compara), 1);         // the lowest of the four 2s
  // Key 5 is absent: the exact search gives -1, the near one 7, the place of the first larger
  // value. Key 0 gives 0, and 9 gives 8, one past the last item.
  struct { int v; bool perto; int idx; } casos[] = {
      {1, false, 0}, {6, false, 7}, {3, false, 5}, {5, false, -1}, {5, true, 7}, {0, true, 0}, {9, true, 8}};
  for (const auto& c : casos) {
    Item k(c.v);
    EXPECT_EQ(l.FindObject(&k, Compara, c.perto), c.idx) << c.v;
  }
  l.Clear();
  EXPECT_TRUE(l.IsSorted());  // Clear keeps the flag
  // A list with a single item is in order by nature, yet inserting still clears the flag.
  l.Insert(0, new Item(1));
  EXPECT_FALSE(l.IsSorted());
}

TEST(ObjectList, OwnershipFreesRemovedReplacedAndRemainingItems) {
  int destruidos = 0;
  {
    // The true makes the list owner of its items: it destroys those it deletes or replaces, and
    // whatever is left when it goes out of scope.
    TVURuObjectList<Item> dona(true);
    for (int i = 0; i < 4; ++i) dona.Add(new Item(i, &destruidos));
    dona.Delete(0);
    EXPECT_EQ(destruidos, 1);
    // The item replaced, value 1, is destroyed by the list, which brings the count to 2.
    dona.SetItems(0, new Item(9, &destruidos));
    EXPECT_EQ(destruidos, 2);
    // The list now holds 9, 2 and 3. Extract hands over the 2 without destroying it, so the caller
    // has to delete it.
    Item* fora = dona.Extract(dona[1]);
    EXPECT_EQ(destruidos, 2);
    delete fora;
    EXPECT_EQ(destruidos, 3);

    // Assign shares the objects; the copy owns nothing here.
    TVURuObjectList<Item> copia(false);
    copia.Add(new Item(100));  // owned by nobody: freed below by hand
    // Assign drops the copy's old content without freeing it, so the pointer is kept here or the
    // item would leak.
    Item* solto = copia[0];
    copia.Assign(dona);
    delete solto;
    EXPECT_EQ(copia.Count(), dona.Count());
    EXPECT_EQ(copia[0], dona[0]);
    EXPECT_FALSE(copia.IsSorted());
  }
  EXPECT_EQ(destruidos, 5);  // the two left in the owning list
  int naoDono = 0;
  // Lives on the stack, so an owning list would delete memory that never came from new. The
  // counter is read before `a` itself goes out of scope, so it must still be 0.
  Item a(1, &naoDono);
  {
    TVURuObjectList<Item> l(false);
    l.Add(&a);
  }
  EXPECT_EQ(naoDono, 0);
}

TEST(Component, OwnerFreesWhatItOwns) {
  struct Contado : TVURuComponent {
    Contado(TComponent* o, int& n) : TVURuComponent(o), c(n) {}
    ~Contado() override { ++c; }
    // Refers to a variable of the test, because the count is read after the components are gone.
    int& c;
  };
  int n = 0;
  auto* dono = new TVURuComponent(nullptr);
  auto* a = new Contado(dono, n);
  // The pointer is not kept: the owner passed to the constructor frees the object.
  new Contado(dono, n);
  EXPECT_EQ(dono->ComponentCount(), 2);
  // Has to take the component off the owner's list, otherwise deleting the owner would free it a
  // second time.
  delete a;  // leaves its owner
  EXPECT_EQ(dono->ComponentCount(), 1);
  delete dono;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(TVURuComponent().AboutVURu, VURuAbout);
}

// ---- Timer thread ----

bool Esperar(const std::function<bool()>& cond, std::chrono::milliseconds limite = 3000ms) {
  // Checks the condition every millisecond until it holds or the limit, three seconds by default,
  // has passed. The steady clock is not moved by changes to the system time.
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > fim) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ThreadTimer, TicksWhileEnabledWithItselfAsSender) {
  TVURuThreadTimer t;
  EXPECT_FALSE(t.Enabled());
  EXPECT_EQ(t.Interval(), 100);
  // Atomic because the handler runs on the timer's thread while the test reads from its own.
  std::atomic<int> ticks{0};
  std::atomic<TObject*> sender{nullptr};
  // The sender is stored before the count goes up, so a test that has seen a tick also sees its
  // sender.
  t.SetOnTimer([&](TObject* s) { sender = s; ++ticks; });
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ticks.load(), 0);  // disabled
  t.SetInterval(5);
  t.SetEnabled(true);
  EXPECT_TRUE(Esperar([&] { return ticks >= 3; }));
  EXPECT_EQ(sender.load(), &t);
  t.SetInterval(0);  // 0 disables
  EXPECT_FALSE(t.Enabled());
  // Lets a tick that was already under way finish before the count is taken as the resting value.
  std::this_thread::sleep_for(20ms);
  const int parado = ticks;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ticks.load(), parado);
  t.SetEnabled(true);  // interval still 0: ticks without pause
  EXPECT_TRUE(Esperar([&] { return ticks >= parado + 200; }));
}

TEST(ThreadTimer, FirstTickComesAfterAFullInterval) {
  TVURuThreadTimer t;
  std::atomic<int> ticks{0};
  t.SetOnTimer([&](TObject*) { ++ticks; });
  t.SetInterval(300);
  // Taken before the timer is enabled, so the measured time includes the whole interval. The check
  // below allows 10 ms of tolerance.
  const auto inicio = std::chrono::steady_clock::now();
  t.SetEnabled(true);
  ASSERT_TRUE(Esperar([&] { return ticks >= 1; }));
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, 290ms);
}

// A stand-in for the user-interface thread: runs what the dispatcher queues.
struct LacoUI {
  // Guards the queue and the stop flag, which the loop thread shares with whoever dispatches or
  // stops.
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::function<void()>> fila;
  bool parar = false;
  std::thread t;
  std::thread::id id;
  void Iniciar() {
    t = std::thread([this] {
      id = std::this_thread::get_id();
      std::unique_lock<std::mutex> lk(m);
      for (;;) {
        cv.wait(lk, [&] { return parar || !fila.empty(); });
        // Stopping wins over waiting work: tasks still queued are dropped without being run.
        if (parar) return;
        auto f = std::move(fila.front());
        fila.pop_front();
        // The task runs without the lock, so the timer can queue the next tick meanwhile, and a
        // task that dispatches another does not lock up on this mutex.
        lk.unlock();
        f();
        lk.lock();
      }
    });
    DefinirDespachanteTimer([this](std::function<void()> f) {
      std::lock_guard<std::mutex> l(m);
      fila.push_back(std::move(f));
      cv.notify_all();
    });
  }
  ~LacoUI() {
    // The order matters. The dispatcher goes first, so later ticks are not sent to a queue that is
    // ending; then the flag wakes the loop, and the join waits for it. Destroying a thread that
    // was never joined would end the program.
    DefinirDespachanteTimer(nullptr);
    {
      std::lock_guard<std::mutex> l(m);
      parar = true;
      cv.notify_all();
    }
    t.join();
  }
};

TEST(ThreadTimer, DispatcherRunsTicksOnTheOwnersThread) {
  LacoUI ui;
  ui.Iniciar();
  std::atomic<int> ticks{0};
  std::atomic<bool> noUI{true};
  {
    // The inner block destroys the timer while the loop is still running, so its ticks can still
    // be handled until then.
    TVURuThreadTimer t;
    t.SetOnTimer([&](TObject*) {
      // One tick on another thread is enough to make the flag false for good.
      if (std::this_thread::get_id() != ui.id) noUI = false;
      ++ticks;
    });
    t.SetInterval(5);
    t.SetEnabled(true);
    EXPECT_TRUE(Esperar([&] { return ticks >= 3; }));
  }
  EXPECT_TRUE(noUI);
}

TEST(ThreadTimer, DestroyedWhileATickWaitsInTheQueue) {
  // A dispatcher that keeps the task and never runs it until the timer is gone:
  // the destructor must not wait for it, and the late task must not fire.
  std::mutex m;
  std::vector<std::function<void()>> guardadas;
  DefinirDespachanteTimer([&](std::function<void()> f) {
    std::lock_guard<std::mutex> l(m);
    guardadas.push_back(std::move(f));
  });
  std::atomic<int> ticks{0};
  {
    TVURuThreadTimer t;
    t.SetOnTimer([&](TObject*) { ++ticks; });
    t.SetInterval(1);
    t.SetEnabled(true);
    // At least one tick must be queued, or the test would prove nothing about late tasks.
    ASSERT_TRUE(Esperar([&] { std::lock_guard<std::mutex> l(m); return !guardadas.empty(); }));
  }
  // Removed before `guardadas` goes out of scope, because the dispatcher refers to it.
  DefinirDespachanteTimer(nullptr);
  // The timer no longer exists here, so each task has to notice that by itself and do nothing.
  for (auto& f : guardadas) f();
  EXPECT_EQ(ticks.load(), 0);
}

// ---- Named typed values ----

TEST(Informacao, WritesCompactTextAndReadsItBack) {
  TVURuInformacao i;
  // Decimals are written without a separator, two by default: 1.5 becomes "150".
  i.SetAsFloat(1.5);
  EXPECT_EQ(i.GetAsString(), "150");
  EXPECT_EQ(i.Tipo, tiFloat);
  EXPECT_DOUBLE_EQ(i.GetAsFloat(), 1.5);
  // The digits are padded to at least three, so 0.05 gives "005" and 7 without decimals gives
  // "007". Zero is empty text, a minus sign goes in front of the padding, and 1.2345 with three
  // decimals rounds to "1235".
  struct { double v; int dig; const char* t; } floats[] = {
      {0.05, 2, "005"}, {0.0, 2, ""}, {-0.05, 2, "-005"}, {-1.5, 2, "-150"}, {1.2345, 3, "1235"},
      {1234.56, 2, "123456"}, {-0.001, 3, "-001"}, {7, 0, "007"}};
  for (const auto& c : floats) {
    i.SetFloatDecimalDigits(c.dig);
    i.SetAsFloat(c.v);
    EXPECT_EQ(i.GetAsString(), c.t) << c.v;
    // Reading back gives the rounded value, not the original: 1.235 for 1.2345.
    EXPECT_DOUBLE_EQ(i.GetAsFloat(), ArredondarPara(c.v, -c.dig)) << c.v;
  }
  i.SetFloatDecimalDigits(-3);
  EXPECT_EQ(i.FloatDecimalDigits(), 3);
  i.SetFloatDecimalDigits(2);
  // Text with a decimal comma is read as written, with "." for thousands, and is not divided by
  // 100 as plain digits are.
  i.SetAsString("1.234,56");
  EXPECT_DOUBLE_EQ(i.GetAsFloat(), 1234.56);
  i.SetAsString("");
  EXPECT_EQ(i.GetAsFloat(), 0);
  // Unreadable text gives 0 rather than an exception.
  i.SetAsString("abc");
  EXPECT_EQ(i.GetAsFloat(), 0);

  i.SetAsBoolean(true);
  EXPECT_EQ(i.GetAsString(), "1");
  EXPECT_EQ(i.Tipo, tiBoolean);
  // True is stored as "1"; the word "true" is not recognised.
  i.SetAsString("true");
  EXPECT_FALSE(i.GetAsBoolean());

  // Zero is stored as empty text, while the type is still recorded.
  i.SetAsInteger(0);
  EXPECT_EQ(i.GetAsString(), "");
  EXPECT_EQ(i.Tipo, tiInteger);
  i.SetAsString(" 42 ");
  EXPECT_EQ(i.GetAsInteger(), 42);
  i.SetAsString("4x");
  EXPECT_EQ(i.GetAsInteger(), 0);
  i.SetAsInt64(9000000000LL);
  EXPECT_EQ(i.GetAsString(), "9000000000");
  EXPECT_EQ(i.Tipo, tiInt64);
  EXPECT_EQ(i.GetAsInt64(), 9000000000LL);
  EXPECT_EQ(i.GetAsInteger(), 0);  // does not fit 32 bits

  // Bytes that can't be printed are stored as readable \xNN text and the "@" stays as it is;
  // reading turns them back into the same three bytes.
  i.SetAsBinary(std::string("\x1B@\x80", 3));
  EXPECT_EQ(i.GetAsString(), "\\x1B@\\x80");
  EXPECT_EQ(i.Tipo, tiAnsiString);
  EXPECT_EQ(i.GetAsBinary(), std::string("\x1B@\x80", 3));
}

TEST(Informacao, DatesAndTimes) {
  TVURuInformacao i;
  const int ano = CurrentYear();
  i.SetAsDate(EncodeDate(2025, 12, 31));
  EXPECT_EQ(i.GetAsString(), "31122025");
  EXPECT_EQ(i.Tipo, tiDate);
  // A two-digit year takes the current century: in 2025 the integer division gives 20 * 100 + 99 =
  // 2099. Impossible dates such as 31 February, and incomplete ones, give 0.
  struct { const char* t; TDateTime d; } datas[] = {
      {"311299", EncodeDate(ano / 100 * 100 + 99, 12, 31)},  // the current century is inserted
      {"31/12/2025", EncodeDate(2025, 12, 31)}, {"", 0}, {"31022025", 0}, {"3112", 0}};
  for (const auto& c : datas) {
    i.SetAsString(c.t);
    EXPECT_EQ(i.GetAsDate(), c.d) << c.t;
  }
  i.SetAsDate(0);
  EXPECT_EQ(i.GetAsString(), "");

  i.SetAsTime(EncodeTime(13, 45, 10, 0));
  EXPECT_EQ(i.GetAsString(), "134510");
  EXPECT_EQ(i.Tipo, tiTime);
  EXPECT_DOUBLE_EQ(i.GetAsTime(), EncodeTime(13, 45, 10, 0));
  i.SetAsString("13:45:10");
  EXPECT_DOUBLE_EQ(i.GetAsTime(), EncodeTime(13, 45, 10, 0));
  // Hour 25 and minute 60 don't exist, so the result is 0.
  i.SetAsString("256000");
  EXPECT_EQ(i.GetAsTime(), 0);

  // This form holds day, month and time but no year. Reading fills in the current year, which is
  // why the expected value uses it.
  const TDateTime dt = EncodeDateTime(ano, 12, 31, 13, 45, 10, 0);
  i.SetAsTimeStamp(dt);
  EXPECT_EQ(i.GetAsString(), "3112134510");
  EXPECT_EQ(i.Tipo, tiDateTime);
  EXPECT_DOUBLE_EQ(i.GetAsTimeStamp(), dt);
  // A date without a time means midnight.
  i.SetAsString("3112");
  EXPECT_DOUBLE_EQ(i.GetAsTimeStamp(), EncodeDate(ano, 12, 31));
  i.SetAsString("3113134510");
  EXPECT_EQ(i.GetAsTimeStamp(), 0);

  const TDateTime sql = EncodeDateTime(2025, 1, 2, 3, 4, 5, 0);
  // The SQL form starts with a four-digit year, so nothing has to be filled in. Separators are
  // optional when reading, and so is the time.
  i.SetAsTimeStampSQL(sql);
  EXPECT_EQ(i.GetAsString(), "20250102030405");
  EXPECT_DOUBLE_EQ(i.GetAsTimeStampSQL(), sql);
  i.SetAsString("2025-01-02");
  EXPECT_DOUBLE_EQ(i.GetAsTimeStampSQL(), EncodeDate(2025, 1, 2));
  i.SetAsString("20250132");
  EXPECT_EQ(i.GetAsTimeStampSQL(), 0);
}

TEST(Informacoes, FieldsByNameIgnoreCase) {
  TVURuInformacoes l;
  TVURuInformacao* a = l.AddField("Nome", "x");
  // The same name in other letters returns the existing field with the new value instead of adding
  // a second one.
  EXPECT_EQ(l.AddField("NOME", "y"), a);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(a->GetAsString(), "y");
  l.AddField("Ação");
  EXPECT_TRUE(l.FieldExists("AÇÃO"));
  EXPECT_EQ(l.Fields("nome"), a);
  // Adds a field without a name, which counts as the third.
  EXPECT_EQ(l.New()->Nome, "");
  EXPECT_EQ(l.Count(), 3);
  // This look-up raises an error that names the field; FindFieldByName answers nullptr for the
  // same miss.
  try {
    l.FieldByName("cnpj");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Campo \"cnpj\" não encontrado.");
  }
  EXPECT_EQ(l.FindFieldByName("cnpj"), nullptr);
}

TEST(Informacoes, SaveAndLoadNameValueLines) {
  const std::string nome = (std::filesystem::temp_directory_path() / ("vuru_info_" + std::to_string(::getpid()) + ".txt")).string();
  TVURuInformacoes l;
  l.New()->Nome = "Vazio";  // empty text: not written
  TVURuInformacao* f = l.New();
  f->Nome = "Cidade";
  f->SetAsString("São Paulo");
  TVURuInformacao* g = l.New();
  // When saving, the later field wins with both its spelling and its value, and the line keeps the
  // first one's place.
  g->Nome = "CIDADE";  // the same name without case: one line
  g->SetAsString("Santos");
  l.AddField("Valor")->SetAsFloat(1.5);
  l.SaveToFile(nome);
  EXPECT_EQ(teste::LerArquivo(nome), "CIDADE=Santos\r\nValor=150\r\n");

  // Five lines make four fields: A=2 overwrites a, and the line without "=" becomes a field with
  // an empty name. The field added before loading is gone.
  std::ofstream(nome, std::ios::binary) << "a=1\r\nsem igual\r\nb=x=y\r\nA=2\r\nc=Jos\xE9\r\n";
  TVURuInformacoes r;
  r.AddField("antigo", "1");
  r.LoadFromFile(nome);
  ASSERT_EQ(r.Count(), 4);
  EXPECT_EQ(r.FieldByName("a")->GetAsString(), "2");    // the last value wins
  EXPECT_EQ(r.FieldByName("")->GetAsString(), "");     // a line without "="
  EXPECT_EQ(r.FieldByName("b")->GetAsString(), "x=y");  // split at the first "="
  EXPECT_EQ(r.FieldByName("c")->GetAsString(), "José");  // ANSI file
  std::filesystem::remove(nome);
  EXPECT_THROW(r.LoadFromFile(nome), EFOpenError);
  EXPECT_EQ(r.Count(), 0);  // emptied before the failure
}

TEST(AnsiStringList, JoinsWithoutSeparator) {
  TAnsiStringList l;
  EXPECT_EQ(l.Add("ab"), 0);
  // A control byte is an item like any other and reaches the joined text unchanged.
  EXPECT_EQ(l.Add("\x1B"), 1);
  l.SetItem(0, "x");
  EXPECT_EQ(l.GetItem(0), "x");
  EXPECT_EQ(l.GetCount(), 2);
  EXPECT_EQ(l.GetText(), "x\x1B");
  l.Clear();
  EXPECT_EQ(l.Text(), "");
}

TEST(HttpHeader, LinesByPrefix) {
  THttpHeader h;
  EXPECT_EQ(h.AddHeader("Host", "exemplo"), 0);
  EXPECT_EQ(h.AddHeader("Content-Type", "text/xml"), 1);
  EXPECT_EQ(h.AddHeader("Accept", "*/*"), 2);
  // A header set again replaces its line in place, so the index is still 1 and no duplicate is
  // sent.
  EXPECT_EQ(h.AddHeader("Content-Type", "application/soap+xml"), 1);  // keeps its position
  EXPECT_EQ(h[1], "Content-Type: application/soap+xml");
  EXPECT_EQ(h.GetHeaderIndex("Content"), 1);  // prefix, case-sensitive
  EXPECT_EQ(h.GetHeaderIndex("content"), -1);
  EXPECT_EQ(h.GetHeaderValue("Accept"), "*/*");
  EXPECT_EQ(h.GetHeaderValue("Nada"), "");
  // A line without a colon has no value, and an index past the end gives an empty text instead of
  // an error.
  h.Add("sem dois pontos");
  EXPECT_EQ(h.GetHeaderValue(3), "");
  EXPECT_EQ(h.GetHeaderValue(99), "");
  // The value starts after the first colon, so the one in "b:c" survives, and blanks on both sides
  // are trimmed.
  h.Add("X-A:   b:c  ");
  EXPECT_EQ(h.GetHeaderValue(4), "b:c");
}

TEST(StartupFormat, LaterProcessChangesDoNotReachIt) {
  const TFormatSettings salvo = FormatSettings;
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ShortDateFormat = "DD/MM/YYYY HH24:MM:SS";
  // Called while the global settings are still altered, so a function that read them now would
  // return "." and fail below.
  const TFormatSettings inicial = ConfiguracaoFormatoInicial();
  // Restored before the checks, so a failure here can't leave changed formats behind for other
  // tests.
  FormatSettings = salvo;
  EXPECT_EQ(inicial.DecimalSeparator, ',');
  EXPECT_EQ(inicial.ThousandSeparator, '.');
  EXPECT_EQ(inicial.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(inicial.CurrencyString, "R$");
  EXPECT_EQ(inicial.ListSeparator, ';');
}

}  // namespace
