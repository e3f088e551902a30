#pragma once
// The reader of CF-e XML: the signed document the device returns and the CF-e
// files archived. It scans the text with TLeitor (no parser): groups by their
// tags, each item cut out and read on its own.

#include <memory>

class TLeitor;

namespace VURuCFe {
class TCFe;
}

class TCFeR {
 public:
  explicit TCFeR(VURuCFe::TCFe& AOwner);
  ~TCFeR();
  TCFeR(const TCFeR&) = delete;
  TCFeR& operator=(const TCFeR&) = delete;

  TLeitor& Leitor() const { return *FLeitor; }
  VURuCFe::TCFe& CFe() const { return FCFe; }

  // Reads Leitor().Arquivo() into the model. A signed document (one that holds
  // nserieSAT) replaces the whole model; any other text overwrites what it
  // carries. An impossible date or time, or an item number that is not one,
  // raises EConvertError, the model keeping what was read before it.
  bool LerXml();

 private:
  std::unique_ptr<TLeitor> FLeitor;
  VURuCFe::TCFe& FCFe;
};
