#pragma once
// TVURuECFDaruma: the Daruma family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFDaruma : public TVURuECFClass {
 public:
  explicit TVURuECFDaruma(TComponent* AOwner);
};
