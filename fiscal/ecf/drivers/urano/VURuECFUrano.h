#pragma once
// TVURuECFUrano: the Urano family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFUrano : public TVURuECFClass {
 public:
  explicit TVURuECFUrano(TComponent* AOwner);
};
