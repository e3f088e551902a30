#pragma once
// TVURuECFICash: the ICash family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFICash : public TVURuECFClass {
 public:
  explicit TVURuECFICash(TComponent* AOwner);
};
