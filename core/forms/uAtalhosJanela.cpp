#include "uAtalhosJanela.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {

class TAtalhosAntesDoCampo : public QObject {
 public:
  explicit TAtalhosAntesDoCampo(QWidget* campo) : QObject(campo), campo_(campo) {}

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != campo_ || e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const QKeySequence tecla(k->keyCombination());
    for (QAction* a : campo_->window()->actions()) {
      if (!a->isEnabled() || !a->shortcuts().contains(tecla)) continue;
      // Left unaccepted, the key goes to the window's shortcut.
      e->ignore();
      return true;
    }
    return false;
  }

 private:
  QWidget* campo_;
};

}  // namespace

void AtalhosDaJanelaAntesDoCampo(QWidget* campo) { campo->installEventFilter(new TAtalhosAntesDoCampo(campo)); }
