#pragma once
// The UTC offset ("-03:00") written after every date-time of an NF-e, NFC-e or
// event message: the one the system's time-zone database gives now, the one of
// the built-in state table with the Brazilian summer time that applied until
// 2019, or a fixed text from the settings.

#include <string>

#include "VURuTypes.h"

enum TTimeZoneModoDeteccao { tzSistema, tzPCN, tzManual };

class TTimeZoneConf {
 public:
  TTimeZoneConf() = default;
  virtual ~TTimeZoneConf() = default;

  // Copies mode and text as they are (no checks); a null source changes nothing.
  virtual void Assign(const TTimeZoneConf* Source);

  TTimeZoneModoDeteccao ModoDeteccao() const { return fModoDeteccao; }
  // tzManual keeps the text or, when it is empty, takes the system's offset; the
  // other modes empty it.
  void SetModoDeteccao(TTimeZoneModoDeteccao Value);

  const std::string& TimeZoneStr() const { return fTimeZoneStr; }
  // Empty outside tzManual. In tzManual a blank value takes the system's offset;
  // any other must be sign, two hour digits (-11 to +14), ":" and two minute
  // digits, else the general exception with the reason and nothing is stored.
  void SetTimeZoneStr(const std::string& Value);

 private:
  TTimeZoneModoDeteccao fModoDeteccao = tzSistema;
  std::string fTimeZoneStr;
};

// The process-wide setting the XML writers consult; made on first use.
TTimeZoneConf* ObterTimeZoneConfGlobal();

// The system's current offset of local time from UTC (summer time counted when
// in force now), such as "-03:00".
std::string OffsetUTCSistema();
// The offset to write for a document of that state at that local date-time, by
// the process-wide mode. In the table mode "90", "91" and "" count as DF.
std::string OffsetUTCDaUF(const std::string& UF, TDateTime DataHora);
// Whether Brazilian summer time applied to the state at that moment.
bool HorarioDeVeraoVigente(const std::string& UF, TDateTime DataHora);

// Calendar of the summer-time rules; 0 where a year has no start or end.
TDateTime DomingoPascoa(int Ano);
TDateTime TercaCarnaval(int Ano);
TDateTime PrimeiroDomingo(int Ano, int Mes);
TDateTime TerceiroDomingo(int Ano, int Mes);
TDateTime InicioHorarioVerao(int Ano);
TDateTime FimHorarioVerao(int Ano);
