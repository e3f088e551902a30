#pragma once
// The reader of the CF-e cancellation: the signed document the device returns
// and the cancellations archived. It scans the text with TLeitor (no parser).

#include <memory>

class TLeitor;

namespace VURuCFeCanc {
class TCFeCanc;
}

class TCFeCancR {
 public:
  explicit TCFeCancR(VURuCFeCanc::TCFeCanc& AOwner);
  ~TCFeCancR();
  TCFeCancR(const TCFeCancR&) = delete;
  TCFeCancR& operator=(const TCFeCancR&) = delete;

  TLeitor& Leitor() const { return *FLeitor; }
  VURuCFeCanc::TCFeCanc& CFeCanc() const { return FCFeCanc; }

  // Clears the model and fills it from Leitor().Arquivo(); a missing group leaves
  // its part cleared. An impossible date or time raises EConvertError.
  bool LerXml();

 private:
  std::unique_ptr<TLeitor> FLeitor;
  VURuCFeCanc::TCFeCanc& FCFeCanc;
};
