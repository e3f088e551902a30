#pragma once
// TVURuECFEscECF: the EscECF family's driver. Its constructor
// sets the line and the model's figures; the protocol comes with the family's own work.

#include "VURuECFClass.h"

class TVURuECFEscECF : public TVURuECFClass {
 public:
  explicit TVURuECFEscECF(TComponent* AOwner);
};
