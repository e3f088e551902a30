#pragma once
// TVURuECFBematech: the Bematech family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFBematech : public TVURuECFClass {
 public:
  explicit TVURuECFBematech(TComponent* AOwner);
};
