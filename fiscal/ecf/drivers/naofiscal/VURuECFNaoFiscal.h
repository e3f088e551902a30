#pragma once
// TVURuECFNaoFiscal: the fiscal commands emulated on a plain printer. Its
// constructor sets the line and the model's name; the emulation comes later.

#include "VURuECFClass.h"

class TVURuECFNaoFiscal : public TVURuECFClass {
 public:
  explicit TVURuECFNaoFiscal(TComponent* AOwner);
};
