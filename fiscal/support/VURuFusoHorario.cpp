#include "VURuFusoHorario.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// "-03:00" form of an offset in seconds east of UTC (offsets stay below 24 h).
std::string FormatarOffset(long segundos) {
  const long minutos = (segundos < 0 ? -segundos : segundos) / 60;
  std::string r(1, segundos < 0 ? '-' : '+');
  r += InteiroComZeros(minutos / 60, 2);
  r += ':';
  r += InteiroComZeros(minutos % 60, 2);
  return r;
}

// Two characters of the value as a number; -99 unless both are digits (StrToInt
// would take a sign or a blank there).
int DoisDigitos(std::string_view s, std::size_t pos) {
  const char a = s[pos], b = s[pos + 1];
  if (!CaractereDigito(a) || !CaractereDigito(b)) return -99;
  return (a - '0') * 10 + (b - '0');
}

struct FusoUF {
  std::string_view uf, padrao, verao;  // verao empty: the state never had summer time
};

// Standard offset and summer-time offset of each state.
constexpr FusoUF kTabelaUF[] = {
    {"AC", "-05:00", ""},       {"AM", "-04:00", ""},       {"RR", "-04:00", ""},
    {"RO", "-04:00", ""},       {"MT", "-04:00", "-03:00"}, {"MS", "-04:00", "-03:00"},
    {"AP", "-03:00", ""},       {"PA", "-03:00", ""},       {"MA", "-03:00", ""},
    {"PI", "-03:00", ""},       {"TO", "-03:00", ""},       {"GO", "-03:00", "-02:00"},
    {"CE", "-03:00", ""},       {"RN", "-03:00", ""},       {"PB", "-03:00", ""},
    {"PE", "-03:00", ""},       {"AL", "-03:00", ""},       {"SE", "-03:00", ""},
    {"BA", "-03:00", ""},       {"MG", "-03:00", "-02:00"}, {"ES", "-03:00", "-02:00"},
    {"RJ", "-03:00", "-02:00"}, {"SP", "-03:00", "-02:00"}, {"PR", "-03:00", "-02:00"},
    {"SC", "-03:00", "-02:00"}, {"RS", "-03:00", "-02:00"}, {"DF", "-03:00", "-02:00"},
};

const FusoUF* AcharUF(std::string_view uf) {
  for (const auto& f : kTabelaUF)
    if (f.uf == uf) return &f;
  return nullptr;
}

}  // namespace

// ---- TTimeZoneConf ----

void TTimeZoneConf::Assign(const TTimeZoneConf* Source) {
  if (!Source) return;
  fModoDeteccao = Source->fModoDeteccao;
  fTimeZoneStr = Source->fTimeZoneStr;
}

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao Value) {
  if (Value == fModoDeteccao) return;
  fModoDeteccao = Value;
  if (fModoDeteccao == tzManual) {
    if (fTimeZoneStr.empty()) fTimeZoneStr = OffsetUTCSistema();
  } else {
    fTimeZoneStr.clear();
  }
}

void TTimeZoneConf::SetTimeZoneStr(const std::string& Value) {
  if (Value == fTimeZoneStr) return;
  if (fModoDeteccao != tzManual) {
    fTimeZoneStr.clear();
    return;
  }
  if (Trim(Value).empty()) {
    fTimeZoneStr = OffsetUTCSistema();
    return;
  }
  if (TamanhoTexto(Value) != 6) throw Exception("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  if (Value[0] != '+' && Value[0] != '-') throw Exception("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (Value[3] != ':') throw Exception("Quarto caractere deve ser \":\". Ex: -03:00");
  const int hora = DoisDigitos(Value, 1);
  if (hora < -11 || hora > 14) throw Exception("Hora deve estar entre -11 a +14. Ex: -03:00");
  const int minuto = DoisDigitos(Value, 4);
  if (minuto < 0 || minuto > 59) throw Exception("Minuto deve estar entre 0 a 59. Ex: -03:00");
  fTimeZoneStr = Value;
}

TTimeZoneConf* ObterTimeZoneConfGlobal() {
  static TTimeZoneConf global;  // made on first use, freed when the program ends
  return &global;
}

// ---- Offsets ----

std::string OffsetUTCSistema() {
  // The zone is read again (tzset), so a change of the station's zone is seen
  // without restarting the program: a change of TZ at once, one of the zone
  // file within a second. tzset looks at the file on every call, and a note
  // asks for the offset at every date it writes.
  {
    static std::mutex trava;
    static std::string tzLido;
    static bool tzDefinido = false;
    static std::chrono::steady_clock::time_point lidoEm;
    const std::lock_guard<std::mutex> g(trava);
    const char* tz = std::getenv("TZ");
    const auto agora = std::chrono::steady_clock::now();
    if (lidoEm == std::chrono::steady_clock::time_point{} || (tz != nullptr) != tzDefinido ||
        (tz && tzLido != tz) || agora - lidoEm >= std::chrono::seconds(1)) {
      tzset();
      tzDefinido = tz != nullptr;
      tzLido = tz ? tz : "";
      lidoEm = agora;
    }
  }
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  return FormatarOffset(local.tm_gmtoff);
}

std::string OffsetUTCDaUF(const std::string& UF, TDateTime DataHora) {
  const TTimeZoneConf* conf = ObterTimeZoneConfGlobal();
  switch (conf->ModoDeteccao()) {
    case tzSistema: return OffsetUTCSistema();
    case tzManual: return conf->TimeZoneStr();
    case tzPCN: break;
  }
  const std::string uf = (UF == "90" || UF == "91" || UF.empty()) ? std::string("DF") : UF;
  const FusoUF* f = AcharUF(uf);
  if (!f) return "-03:00";
  if (!f->verao.empty() && HorarioDeVeraoVigente(uf, DataHora)) return std::string(f->verao);
  return std::string(f->padrao);
}

bool HorarioDeVeraoVigente(const std::string& UF, TDateTime DataHora) {
  const FusoUF* f = AcharUF(UF);
  if (!f || f->verao.empty()) return false;
  int ano, mes, dia;
  DecodeDate(DataHora, ano, mes, dia);
  // A season is named after the year in which it ends.
  const int temporada = mes >= 10 ? ano + 1 : ano;
  return DataHora >= InicioHorarioVerao(temporada - 1) && DataHora <= FimHorarioVerao(temporada);
}

// ---- Calendar ----

TDateTime DomingoPascoa(int Ano) {
  // Gauss's rule with the constants for 1900-2099.
  const int a = (19 * (Ano % 19) + 24) % 30;
  const int b = (2 * (Ano % 4) + 4 * (Ano % 7) + 6 * a + 5) % 7;
  return a + b < 10 ? EncodeDate(Ano, 3, a + b + 22) : EncodeDate(Ano, 4, a + b - 9);
}

TDateTime TercaCarnaval(int Ano) { return DomingoPascoa(Ano) - 47; }

TDateTime PrimeiroDomingo(int Ano, int Mes) {
  const TDateTime primeiro = EncodeDate(Ano, Mes, 1);
  return primeiro + (8 - DayOfWeek(primeiro)) % 7;  // DayOfWeek: 1 = Sunday
}

TDateTime TerceiroDomingo(int Ano, int Mes) { return PrimeiroDomingo(Ano, Mes) + 14; }

TDateTime InicioHorarioVerao(int Ano) {
  if (Ano > 2018) return 0;                     // summer time ended for good in 2019
  if (Ano == 2018) return PrimeiroDomingo(2018, 11);  // moved to November that year
  return TerceiroDomingo(Ano, 10);
}

TDateTime FimHorarioVerao(int Ano) {
  if (Ano >= 2020) return 0;
  const TDateTime fim = TerceiroDomingo(Ano, 2);
  // Never on Carnival Sunday: then one week later.
  return TercaCarnaval(Ano) - 2 == fim ? fim + 7 : fim;
}
