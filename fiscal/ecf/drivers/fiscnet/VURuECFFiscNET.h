#pragma once
// TVURuECFFiscNET: the FiscNET family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFFiscNET : public TVURuECFClass {
 public:
  explicit TVURuECFFiscNET(TComponent* AOwner);
};
