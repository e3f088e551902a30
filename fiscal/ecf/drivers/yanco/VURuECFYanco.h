#pragma once
// TVURuECFYanco: the Yanco family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFYanco : public TVURuECFClass {
 public:
  explicit TVURuECFYanco(TComponent* AOwner);
};
