/*
 * Reads Qt's application-wide double-click time and lets a scoped object replace it for as long as
 * the object lives.
 */
#include "fw/ui/Mouse.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace fw::ui {

int DoubleClickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

// The old value is read before the new one is set, so the destructor can restore it.
ScopedDoubleClickInterval::ScopedDoubleClickInterval(int milliseconds) : previous_(DoubleClickInterval()) {
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(milliseconds);
}

ScopedDoubleClickInterval::~ScopedDoubleClickInterval() {
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(previous_);
}

}  // namespace fw::ui
