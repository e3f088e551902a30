#pragma once
// The TEF component of the station's fiscal printer: the payment manager chosen
// in the station settings and the component's behaviour at ECF issuing. The
// emitter (uGerarECF.h) owns one for a call and answers its printer events; the
// fiscal menu builds its own for the administrative functions.

#include <functional>

#include "VURuECFTipos.h"
#include "VURuTEFD.h"

class TTEF : public TVURuTEFD {
 public:
  // Reads the station settings in order and applies them; a setting out of the
  // component's range throws.
  TTEF();
  TVURuTEFDTipo tipo_tef = gpTefDial;  // the payment manager of the station
};

// Sees each TEF component once its settings are applied (tests point it at the
// fake payment manager's folders here); returns the previous one.
using TPreparaTEF = std::function<void(TTEF&)>;
TPreparaTEF DefinePreparaTEF(TPreparaTEF prepara);

// The printer's state as the TEF component asks it ("ineEstadoECF"): L free,
// V selling, P paying, R report, N non-fiscal, O anything else.
const char* EstadoECFParaTEF(TVURuECFEstado estado);
