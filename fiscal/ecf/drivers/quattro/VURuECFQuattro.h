#pragma once
// TVURuECFQuattro: the Quattro family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFQuattro : public TVURuECFClass {
 public:
  explicit TVURuECFQuattro(TComponent* AOwner);
};
