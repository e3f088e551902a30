#pragma once
// TVURuECFDataRegis: the DataRegis family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFDataRegis : public TVURuECFClass {
 public:
  explicit TVURuECFDataRegis(TComponent* AOwner);
};
