#pragma once
// Helpers shared by the ui sources (not installed).
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QKeyEvent;

#include "fw/Application.h"
#include "fw/ui/Types.h"

namespace fw::ui::detail {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }
inline QColor ToQColor(Color c) { return QColor(c.red, c.green, c.blue, c.alpha); }
Qt::CursorShape ToQtCursor(MouseCursor c);

// Whether `text`, drawn in `font` with the text flags (alignment, Qt::TextWordWrap,
// Qt::TextShowMnemonic), shows whole in an area of that size: every line as wide as it is,
// and every line as high as the font's full height, accents and descenders included.
bool TextShowsIn(const QFont& font, const QString& text, int flags, const QSize& area);

// The text as shown: the blank before "?", "!", ":" and ";" (French sets one) becomes a
// no-break space, so a line never breaks there and the mark never starts a line alone.
QString WithMarksKeptOnTheirLine(QString text);

// A font that sets only a size: `base`'s times `factor`, in `base`'s unit (points or
// pixels). Everything else comes from the widget's parent when it is set on a widget.
QFont ScaledFont(const QFont& base, double factor);

// Whether the key is Return or Enter (the keypad's too) without other modifiers: the key that
// presses a focused button, as Space does.
bool IsReturnKey(const QKeyEvent* k);

// Runs fn at a Qt boundary: an exception goes to fw::Application::UnhandledException.
inline bool Guarded(const std::function<void()>& fn) { return fw::Application::Guard(fn); }

// Counts nested code changes of a control, so its Qt slots can tell them from the user's.
struct Updating {
  explicit Updating(int& counter) : c(counter) { ++c; }
  ~Updating() { --c; }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;
  int& c;
};

}  // namespace fw::ui::detail
