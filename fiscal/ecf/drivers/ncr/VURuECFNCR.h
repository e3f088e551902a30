#pragma once
// TVURuECFNCR: the NCR family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFNCR : public TVURuECFClass {
 public:
  explicit TVURuECFNCR(TComponent* AOwner);
};
