#pragma once
// TVURuECFSwedaSTX: the SwedaSTX family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFSwedaSTX : public TVURuECFClass {
 public:
  explicit TVURuECFSwedaSTX(TComponent* AOwner);
};
