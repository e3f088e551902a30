#pragma once
// The receipt mirror shown in one of the program's text widgets: every text
// the fiscal-printer component writes is appended to it, rendered in a
// rich-text box, as lines in a plain-text one. A widget closed meanwhile is
// simply no longer written to.

#include <QPointer>
#include <string>

#include "VURuECFMemoBobina.h"

class QPlainTextEdit;
class QTextEdit;

class TMemoBobinaECF : public TVURuECFMemoBobina {
 public:
  explicit TMemoBobinaECF(QPlainTextEdit* Editor, TComponent* AOwner = nullptr);
  explicit TMemoBobinaECF(QTextEdit* Editor, TComponent* AOwner = nullptr);
  ~TMemoBobinaECF() override;

  void AdicionaLinhas(const std::string& Linhas) override;

 private:
  QPointer<QPlainTextEdit> fTextoSimples;
  QPointer<QTextEdit> fTextoRico;
};
