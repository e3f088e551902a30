#pragma once
// Where the receipt mirror goes when a control shows or keeps it: each text
// the component writes is handed over whole, to be added as lines. The
// program's adapter writes into its text widget; the component is told when
// the sink goes away and stops writing to it.

#include <string>

#include "VURuBase.h"

class TVURuECFMemoBobina : public TComponent {
 public:
  using TComponent::TComponent;
  // Linhas holds one or more lines separated by CR LF, without a final break.
  virtual void AdicionaLinhas(const std::string& Linhas) = 0;
};
