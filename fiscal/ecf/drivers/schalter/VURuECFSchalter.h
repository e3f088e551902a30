#pragma once
// TVURuECFSchalter: the Schalter family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFSchalter : public TVURuECFClass {
 public:
  explicit TVURuECFSchalter(TComponent* AOwner);
};
