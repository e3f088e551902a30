#pragma once
// One driver class per scale model. They differ only in the row of their model
// (VURuBALProtocolos.cpp); Toledo and Magellan keep a divisor between replies,
// Toledo also the name of the protocol it recognised, Libratek starts with its
// own weight field.

#include "VURuBAL.h"

#define VURU_BAL_DRIVER(Classe, Modelo)                                    \
  class Classe : public TVURuBALClass {                                    \
   public:                                                                 \
    explicit Classe(TObject* AOwner) : TVURuBALClass(AOwner, Modelo) {}    \
  };

VURU_BAL_DRIVER(TVURuBALFilizola, balFilizola)
VURU_BAL_DRIVER(TVURuBALToledo2090, balToledo2090)
VURU_BAL_DRIVER(TVURuBALToledo2180, balToledo2180)
VURU_BAL_DRIVER(TVURuBALUrano, balUrano)
VURU_BAL_DRIVER(TVURuBALLucasTec, balLucasTec)
VURU_BAL_DRIVER(TVURuBALMagna, balMagna)
VURU_BAL_DRIVER(TVURuBALDigitron, balDigitron)
VURU_BAL_DRIVER(TVURuBALUranoPOP, balUranoPOP)
VURU_BAL_DRIVER(TVURuBALLider, balLider)
VURU_BAL_DRIVER(TVURuBALRinnert, balRinnert)
VURU_BAL_DRIVER(TVURuBALMuller, balMuller)
VURU_BAL_DRIVER(TVURuBALSaturno, balSaturno)
VURU_BAL_DRIVER(TVURuBALAFTS, balAFTS)
VURU_BAL_DRIVER(TVURuBALMicheletti, balMicheletti)
VURU_BAL_DRIVER(TVURuBALAlfa, balAlfa)
VURU_BAL_DRIVER(TVURuBALToledo9091_8530_8540, balToledo9091_8530_8540)
VURU_BAL_DRIVER(TVURuBALWeightechWT1000, balWeightechWT1000)
VURU_BAL_DRIVER(TVURuBALMarelCG62XL, balMarelCG62XL)
VURU_BAL_DRIVER(TVURuBALWeightechWT3000_ABS, balWeightechWT3000_ABS)
VURU_BAL_DRIVER(TVURuBALToledo2090N, balToledo2090N)
VURU_BAL_DRIVER(TVURuBALPrecision, balPrecision)
VURU_BAL_DRIVER(TVURuBALDigitron_UL, balDigitron_UL)
VURU_BAL_DRIVER(TVURuBALLibratekWT3000IR, balLibratekWT3000IR)
VURU_BAL_DRIVER(TVURuBALToledoTi420, balToledoTi420)
VURU_BAL_DRIVER(TVURubalWeightechWT27R_ETH, balWeightechWT27R_ETH)
VURU_BAL_DRIVER(TVURuBALCapital, balCapital)
VURU_BAL_DRIVER(TVURuBALMarte, balMarte)

#undef VURU_BAL_DRIVER

class TVURuBALToledo : public TVURuBALClass {
 public:
  explicit TVURuBALToledo(TObject* AOwner) : TVURuBALClass(AOwner, balToledo) {}
  const std::string& GetProtocolo() const { return fpEstado.Protocolo; }
  int GetDecimais() const { return fpEstado.Decimais; }
};

class TVURuBALMagellan : public TVURuBALClass {
 public:
  explicit TVURuBALMagellan(TObject* AOwner) : TVURuBALClass(AOwner, balMagellan) {}
  int GetDecimais() const { return fpEstado.Decimais; }
};

// Keeps a divisor field like Toledo's; its protocol does not use it.
class TVURuBALToledoBCS21 : public TVURuBALClass {
 public:
  explicit TVURuBALToledoBCS21(TObject* AOwner) : TVURuBALClass(AOwner, balToledoBCS21) {}
};

class TVURuBALLibratek : public TVURuBALClass {
 public:
  // The weight follows "ST,GS," and the sign: nine characters from the seventh.
  explicit TVURuBALLibratek(TObject* AOwner) : TVURuBALClass(AOwner, balLibratek) {
    fpPosIni = 7;
    fpPosFim = 9;
  }
};
