#pragma once
// TVURuECFSweda: the Sweda family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFSweda : public TVURuECFClass {
 public:
  explicit TVURuECFSweda(TComponent* AOwner);
};
