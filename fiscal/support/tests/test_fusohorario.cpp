// The UTC offset of fiscal date-times: the state table with its summer-time
// seasons against the tz database, the system offset, and the checks of a typed
// offset.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "VURuFusoHorario.h"
#include "VURuPlataforma.h"

namespace {

// TZ changed for one test and put back afterwards.
class FusoDoProcesso {
 public:
  explicit FusoDoProcesso(const char* zona) {
    if (const char* tz = std::getenv("TZ")) antigo_ = tz, tinha_ = true;
    Trocar(zona);
  }
  ~FusoDoProcesso() {
    if (tinha_)
      setenv("TZ", antigo_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void Trocar(const char* zona) {
    setenv("TZ", zona, 1);
    tzset();
  }

 private:
  std::string antigo_;
  bool tinha_ = false;
};

// The tz database's offset at that local date and hour, in "-03:00" form.
std::string OffsetTz(int ano, int mes, int dia, int hora) {
  std::tm tm{};
  tm.tm_year = ano - 1900;
  tm.tm_mon = mes - 1;
  tm.tm_mday = dia;
  tm.tm_hour = hora;
  tm.tm_isdst = -1;
  const std::time_t t = mktime(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  const long m = local.tm_gmtoff / 60;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", m < 0 ? '-' : '+', (m < 0 ? -m : m) / 60, (m < 0 ? -m : m) % 60);
  return buf;
}

class FusoHorario : public ::testing::Test {
 protected:
  void SetUp() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN); }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(tzSistema); }
};

TEST_F(FusoHorario, StateTableAgreesWithTheTzDatabase2008To2019) {
  // The zone of each state's capital, as the tz database names it.
  const std::map<std::string, const char*> zonas = {
      {"AC", "America/Rio_Branco"},   {"AM", "America/Manaus"},    {"RR", "America/Boa_Vista"},
      {"RO", "America/Porto_Velho"},  {"MT", "America/Cuiaba"},    {"MS", "America/Campo_Grande"},
      {"AP", "America/Belem"},        {"PA", "America/Belem"},     {"MA", "America/Fortaleza"},
      {"PI", "America/Fortaleza"},    {"TO", "America/Araguaina"}, {"GO", "America/Sao_Paulo"},
      {"CE", "America/Fortaleza"},    {"RN", "America/Fortaleza"}, {"PB", "America/Fortaleza"},
      {"PE", "America/Recife"},       {"AL", "America/Maceio"},    {"SE", "America/Maceio"},
      {"BA", "America/Bahia"},        {"MG", "America/Sao_Paulo"}, {"ES", "America/Sao_Paulo"},
      {"RJ", "America/Sao_Paulo"},    {"SP", "America/Sao_Paulo"}, {"PR", "America/Sao_Paulo"},
      {"SC", "America/Sao_Paulo"},    {"RS", "America/Sao_Paulo"}, {"DF", "America/Sao_Paulo"},
  };
  // Where history left the fixed table: Acre ran at -04:00 from June 2008 to
  // November 2013, Bahia kept summer time in 2011/12 and Tocantins in 2012/13.
  // The table keeps its own values there; every other state-day must agree.
  struct Periodo {
    TDateTime de, ate;
  };
  const std::map<std::string, Periodo> diferencas = {
      {"AC", {EncodeDate(2008, 6, 24), EncodeDate(2013, 11, 9)}},
      {"BA", {EncodeDate(2011, 10, 16), EncodeDate(2012, 2, 25)}},
      {"TO", {EncodeDate(2012, 10, 21), EncodeDate(2013, 2, 16)}},
  };
  FusoDoProcesso fuso("UTC");
  int comparados = 0;
  for (const auto& [uf, zona] : zonas) {
    FusoDoProcesso::Trocar(zona);
    const auto dif = diferencas.find(uf);
    int divergentes = 0;
    for (TDateTime d = EncodeDate(2008, 1, 1); d <= EncodeDate(2019, 12, 31); d += 1) {
      int a, m, di;
      DecodeDate(d, a, m, di);
      // Noon is clear of every change-over hour.
      const std::string esperado = OffsetTz(a, m, di, 12);
      const std::string nosso = OffsetUTCDaUF(uf, d + 0.5);
      const bool conhecida = dif != diferencas.end() && d >= dif->second.de && d <= dif->second.ate;
      if (conhecida) {
        EXPECT_NE(nosso, esperado) << uf << " " << a << "-" << m << "-" << di;
        ++divergentes;
      } else {
        ASSERT_EQ(nosso, esperado) << uf << " " << a << "-" << m << "-" << di;
      }
      ++comparados;
    }
    if (dif != diferencas.end()) {
      EXPECT_GT(divergentes, 0) << uf;
    }
  }
  EXPECT_GT(comparados, 27 * 4000);
}

TEST_F(FusoHorario, SeasonBoundsAndStateRules) {
  struct Caso {
    const char* uf;
    TDateTime quando;
    const char* offset;
  };
  const std::vector<Caso> casos = {
      {"SP", EncodeDate(2018, 1, 15), "-02:00"},
      {"SP", EncodeDate(2020, 1, 15), "-03:00"},
      {"AM", EncodeDate(2018, 1, 15), "-04:00"},
      {"MT", EncodeDate(2018, 1, 15), "-03:00"},
      {"MS", EncodeDate(2018, 7, 15), "-04:00"},
      {"AC", EncodeDate(2018, 1, 15), "-05:00"},
      {"BA", EncodeDate(2018, 1, 15), "-03:00"},
      {"91", EncodeDate(2018, 1, 15), "-02:00"},  // the national authority counts as DF
      {"90", EncodeDate(2018, 7, 15), "-03:00"},
      {"", EncodeDate(2018, 1, 15), "-02:00"},
      {"sp", EncodeDate(2018, 1, 15), "-03:00"},  // abbreviations compared exactly
      {"XX", EncodeDate(2018, 1, 15), "-03:00"},
      // 2011/12: Carnival Sunday 19 February was the third Sunday, so one week more.
      {"RJ", EncodeDate(2012, 2, 25) + 0.5, "-02:00"},
      {"RJ", EncodeDate(2012, 2, 26), "-02:00"},
      {"RJ", EncodeDate(2012, 2, 26) + 0.5, "-03:00"},
      // 2018/19 began on the first Sunday of November and none began in 2019.
      {"PR", EncodeDate(2018, 11, 3) + 0.5, "-03:00"},
      {"PR", EncodeDate(2018, 11, 4), "-02:00"},
      {"PR", EncodeDate(2019, 11, 17) + 0.5, "-03:00"},
  };
  for (const auto& c : casos) EXPECT_EQ(OffsetUTCDaUF(c.uf, c.quando), c.offset) << c.uf << " " << c.quando;

  // Third Sunday of October 2017 at any hour; the day before not.
  const TDateTime inicio = EncodeDate(2017, 10, 15);
  EXPECT_EQ(InicioHorarioVerao(2017), inicio);
  for (double h : {0.0, 0.25, 0.99999}) EXPECT_TRUE(HorarioDeVeraoVigente("SP", inicio + h));
  EXPECT_FALSE(HorarioDeVeraoVigente("SP", inicio - 0.5));
  // The last Sunday counts only at midnight itself.
  EXPECT_TRUE(HorarioDeVeraoVigente("SP", EncodeDate(2019, 2, 17)));
  EXPECT_FALSE(HorarioDeVeraoVigente("SP", EncodeDate(2019, 2, 17) + 0.5));
  EXPECT_FALSE(HorarioDeVeraoVigente("AM", EncodeDate(2018, 1, 15)));

  EXPECT_EQ(DomingoPascoa(2012), EncodeDate(2012, 4, 8));
  EXPECT_EQ(DomingoPascoa(2019), EncodeDate(2019, 4, 21));
  EXPECT_EQ(TercaCarnaval(2012), EncodeDate(2012, 2, 21));
  EXPECT_EQ(FimHorarioVerao(2012), EncodeDate(2012, 2, 26));
  EXPECT_EQ(FimHorarioVerao(2020), 0);
  EXPECT_EQ(InicioHorarioVerao(2019), 0);
}

TEST(FusoHorarioSistema, SystemOffsetFollowsTheTzDatabase) {
  FusoDoProcesso fuso("America/Sao_Paulo");
  EXPECT_EQ(OffsetUTCSistema(), OffsetTz(2026, 6, 1, 12));  // no summer time since 2019
  FusoDoProcesso::Trocar("Asia/Kolkata");
  EXPECT_EQ(OffsetUTCSistema(), "+05:30");
  FusoDoProcesso::Trocar("UTC");
  EXPECT_EQ(OffsetUTCSistema(), "+00:00");
  // A zone set by the environment alone (no tzset of the caller's) is seen at
  // once, also right after another reading and when it goes away again.
  for (const auto& [zona, esperado] : {std::pair{"Asia/Kolkata", "+05:30"}, std::pair{"UTC", "+00:00"},
                                       std::pair{"America/Noronha", "-02:00"}}) {
    setenv("TZ", zona, 1);
    EXPECT_EQ(OffsetUTCSistema(), esperado) << zona;
  }
  unsetenv("TZ");
  OffsetUTCSistema();  // the station's own zone file
  setenv("TZ", "America/Noronha", 1);
  EXPECT_EQ(OffsetUTCSistema(), "-02:00");
  FusoDoProcesso::Trocar("America/Manaus");
  // The system mode ignores state and date.
  EXPECT_EQ(ObterTimeZoneConfGlobal()->ModoDeteccao(), tzSistema);
  EXPECT_EQ(OffsetUTCDaUF("SP", EncodeDate(2018, 1, 15)), "-04:00");
}

TEST(FusoHorarioConf, TypedOffsetIsCheckedAndKeptOnlyInManualMode) {
  FusoDoProcesso fuso("America/Recife");
  TTimeZoneConf conf;
  EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
  conf.SetTimeZoneStr("-03:00");
  EXPECT_EQ(conf.TimeZoneStr(), "");

  conf.SetModoDeteccao(tzManual);
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");  // filled with the system's offset
  conf.SetTimeZoneStr("+05:45");
  EXPECT_EQ(conf.TimeZoneStr(), "+05:45");

  struct Caso {
    const char* valor;
    const char* mensagem;
  };
  const std::vector<Caso> ruins = {
      {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"03:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"-03:000", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-ab:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"+-1:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
      {"-03:x0", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
  };
  for (const auto& c : ruins) {
    try {
      conf.SetTimeZoneStr(c.valor);
      ADD_FAILURE() << c.valor << " accepted";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.mensagem) << c.valor;
    }
    EXPECT_EQ(conf.TimeZoneStr(), "+05:45") << "previous value kept after " << c.valor;
  }
  conf.SetTimeZoneStr("   ");
  EXPECT_EQ(conf.TimeZoneStr(), "-03:00");

  // Manual mode answers the typed text for every state and date.
  TTimeZoneConf* global = ObterTimeZoneConfGlobal();
  EXPECT_EQ(global, ObterTimeZoneConfGlobal());
  TTimeZoneConf antes;
  antes.Assign(global);
  conf.SetTimeZoneStr("-02:30");
  global->Assign(&conf);
  EXPECT_EQ(OffsetUTCDaUF("AC", EncodeDate(2018, 1, 15)), "-02:30");
  global->Assign(nullptr);  // nothing to copy from: unchanged
  EXPECT_EQ(global->TimeZoneStr(), "-02:30");
  global->Assign(&antes);
  EXPECT_EQ(global->ModoDeteccao(), tzSistema);

  conf.SetModoDeteccao(tzPCN);
  EXPECT_EQ(conf.TimeZoneStr(), "");
}

}  // namespace
