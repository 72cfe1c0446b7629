/*
 * Presents a QLineEdit as a control with text and key events. User edits arrive through Qt's
 * textChanged signal, while SetText mutes that signal and raises TextChanged itself. An event
 * filter on the line edit offers presses to KeyDown first, and a consumed press never reaches the
 * widget. Both routes go through owner pointers, which Detach clears so that late Qt events find
 * no field to call.
 */
#include "fw/ui/TextField.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

namespace {
class KeyFilter : public QObject {
 public:
  TextField* owner = nullptr;
  using QObject::QObject;

 protected:
  // Return and Enter are asked for before the window's shortcuts (the default button) see
  // them: a KeyDown that consumes them keeps them from the default button; one that does not
  // lets the default button have them, and is not asked a second time for the same press.
  bool askedReturn = false, consumedReturn = false;

  bool eventFilter(QObject* o, QEvent* e) override {
    if (owner && e->type() == QEvent::ShortcutOverride) {
      auto* k = static_cast<QKeyEvent*>(e);
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && owner->KeyDown.IsConnected()) {
        std::string key = KeyTextFromQt(k->key(), S(k->text()));
        TextField* self = owner;
        // Stays false unless the handler returns true, so a handler that throws does not swallow
        // the key.
        bool consumed = false;
        Guarded([&] { consumed = self->KeyDown(key); });
        askedReturn = true;
        consumedReturn = consumed;
        if (consumed) {
          // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
          // firing a shortcut; the branch for presses below then swallows it.
          e->accept();
          return true;
        }
      }
    }
    if (owner && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
      auto* k = static_cast<QKeyEvent*>(e);
      std::string key = KeyTextFromQt(k->key(), S(k->text()));
      TextField* self = owner;
      if (e->type() == QEvent::KeyPress) {
        if (askedReturn && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
          askedReturn = false;
          if (consumedReturn) return true;
          return QObject::eventFilter(o, e);
        }
        // An unconsumed Return may go to the default button without a KeyPress arriving here.
        // Clearing the flag on the next other key keeps that old answer from lingering.
        askedReturn = false;
        bool consumed = false;
        Guarded([&] { consumed = self->KeyDown(key); });
        if (consumed) return true;
      } else if (!k->isAutoRepeat()) {
        // A held key produces auto-repeat releases, which are skipped: KeyDown may run many times,
        // KeyUp once at the real release.
        Guarded([&] { self->KeyUp(key); });
      }
    }
    return QObject::eventFilter(o, e);
  }
};
}  // namespace

struct TextField::Impl {
  QLineEdit* edit = nullptr;
  KeyFilter* keys = nullptr;
  TextField* owner = nullptr;
  // Above zero while SetText writes to the widget, which keeps the signal handler quiet.
  int updating = 0;
};

TextField::TextField(Window& owner, const std::string& name) : Control(owner, name), impl_(std::make_unique<Impl>()) {
  auto* e = new QLineEdit;
  impl_->edit = e;
  impl_->owner = this;
  Impl* impl = impl_.get();
  QObject::connect(e, &QLineEdit::textChanged, e, [impl] {
    if (impl->updating || !impl->owner) return;
    TextField* self = impl->owner;
    Guarded([self] { self->TextChanged(); });
  });
  // The line edit is the filter's parent and deletes it; Impl merely points to both.
  impl_->keys = new KeyFilter(e);
  impl_->keys->owner = this;
  e->installEventFilter(impl_->keys);
  Attach(e);
}

TextField::~TextField() = default;
// The window's destructor calls this on its controls before it deletes the Qt widgets, whose last
// signals and key events could otherwise reach a dying field.
void TextField::Detach() {
  if (impl_) {
    impl_->owner = nullptr;
    if (impl_->keys) impl_->keys->owner = nullptr;
  }
}

QLineEdit* TextField::QtLineEdit() const { return impl_->edit; }

std::string TextField::Text() const { return S(impl_->edit->text()); }

void TextField::SetText(const std::string& text) {
  QString q = Q(text);
  // Setting the same text raises no event. The widget may hold less than was asked: with a limit
  // of 3, "abcd" is kept as "abc", so setting "abcd" again does raise TextChanged.
  if (impl_->edit->text() == q) return;
  {
    // The guard ends before TextChanged is called, so one SetText gives one event and the handler
    // runs with the signal live again.
    Updating u(impl_->updating);
    impl_->edit->setText(q);
  }
  TextChanged();
}

void TextField::SetHint(const std::string& hint) {
  hint_ = hint;
  impl_->edit->setPlaceholderText(Q(hint));
}
void TextField::SetReadOnly(bool r) {
  readOnly_ = r;
  impl_->edit->setReadOnly(r);
}
void TextField::SetPassword(bool p) {
  password_ = p;
  impl_->edit->setEchoMode(p ? QLineEdit::Password : QLineEdit::Normal);
}
void TextField::SetTextAlignment(TextAlignment a) {
  alignment_ = a;
  Qt::Alignment q = a == TextAlignment::Center  ? Qt::AlignHCenter
                    : a == TextAlignment::Right ? Qt::AlignRight
                                                : Qt::AlignLeft;
  impl_->edit->setAlignment(q | Qt::AlignVCenter);
}
void TextField::SetTextColor(Color c) {
  textColor_ = c;
  // Starting from the current palette keeps a background colour set earlier.
  QPalette pal = impl_->edit->palette();
  pal.setColor(QPalette::Text, ToQColor(c));
  impl_->edit->setPalette(pal);
}
void TextField::SetBackgroundColor(Color c) {
  background_ = c;
  QPalette pal = impl_->edit->palette();
  pal.setColor(QPalette::Base, ToQColor(c));
  impl_->edit->setPalette(pal);
}
void TextField::SetMaximumCharactersAllowed(int64_t n) {
  maxChars_ = n;
  // Zero or less means no limit of its own, which restores QLineEdit's default of 32767.
  impl_->edit->setMaxLength(n > 0 ? int(n) : 32767);
}
void TextField::SelectAll() { impl_->edit->selectAll(); }

}  // namespace fw::ui
