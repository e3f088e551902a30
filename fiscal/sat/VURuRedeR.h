#pragma once
// The reader of the SAT network document.

#include <memory>

class TLeitor;
class TRede;

class TRedeR {
 public:
  explicit TRedeR(TRede& ARede);
  ~TRedeR();
  TRedeR(const TRedeR&) = delete;
  TRedeR& operator=(const TRedeR&) = delete;

  TLeitor& Leitor() const { return *FLeitor; }
  TRede& Rede() const { return FRede; }

  // Clears the model and fills it from the first config group of
  // Leitor().Arquivo(), every field whatever the interface; a text without one
  // leaves the model cleared. Always true.
  bool LerXml();

 private:
  std::unique_ptr<TLeitor> FLeitor;
  TRede& FRede;
};
