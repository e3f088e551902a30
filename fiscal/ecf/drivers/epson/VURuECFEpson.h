#pragma once
// TVURuECFEpson: the Epson family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFEpson : public TVURuECFClass {
 public:
  explicit TVURuECFEpson(TComponent* AOwner);
};
