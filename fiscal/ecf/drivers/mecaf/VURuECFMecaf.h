#pragma once
// TVURuECFMecaf: the Mecaf family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFMecaf : public TVURuECFClass {
 public:
  explicit TVURuECFMecaf(TComponent* AOwner);
};
