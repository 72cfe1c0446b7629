#include "fw/ui/Label.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

// Watches the Qt label for the mouse; raises the label's events while the label lives.
struct Label::Mouse : QObject {
  Label* owner = nullptr;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (owner) {
      Label* self = owner;
      switch (e->type()) {
        case QEvent::MouseButtonPress: {
          auto* me = static_cast<QMouseEvent*>(e);
          auto x = static_cast<int64_t>(me->position().x());
          auto y = static_cast<int64_t>(me->position().y());
          bool claimed = false;
          Guarded([&] { claimed = self->MouseDown(x, y); });
          if (claimed) return true;
          break;
        }
        case QEvent::Enter: Guarded([self] { self->MouseEnter(); }); break;
        case QEvent::Leave: Guarded([self] { self->MouseExit(); }); break;
        default: break;
      }
    }
    return QObject::eventFilter(watched, e);
  }
};

Label::Label(Window& owner, const std::string& name) : Control(owner, name), mouse_(std::make_shared<Mouse>()) {
  auto* l = new QLabel;
  mouse_->owner = this;
  l->installEventFilter(mouse_.get());
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Attach(l);
  SetAllowFocus(false);
  SetTextColor(textColor_);
}

void Label::Detach() {
  if (mouse_) {
    mouse_->owner = nullptr;
    if (QtWidget()) QtWidget()->removeEventFilter(mouse_.get());
  }
}

QLabel* Label::QtLabel() const { return static_cast<QLabel*>(QtWidget()); }

void Label::SetText(const std::string& text) {
  text_ = text;
  // A carriage return (alone or before a line feed) ends a line like a line feed does;
  // Qt would draw a lone one as a blank.
  QString shown = Q(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QtLabel()->setText(shown);
}

static Qt::Alignment ToQt(TextAlignment a, bool multiline) {
  Qt::Alignment v = multiline ? Qt::AlignTop : Qt::AlignVCenter;
  switch (a) {
    case TextAlignment::Center: return v | Qt::AlignHCenter;
    case TextAlignment::Right: return v | Qt::AlignRight;
    default: return v | Qt::AlignLeft;
  }
}

void Label::SetMultiline(bool m) {
  multiline_ = m;
  QtLabel()->setWordWrap(m);
  QtLabel()->setAlignment(ToQt(alignment_, m));
}

void Label::SetTextColor(Color c) {
  textColor_ = c;
  QPalette pal = QtLabel()->palette();
  pal.setColor(QPalette::WindowText, ToQColor(c));
  QtLabel()->setPalette(pal);
}

void Label::SetTextAlignment(TextAlignment a) {
  alignment_ = a;
  QtLabel()->setAlignment(ToQt(a, multiline_));
}

void Label::SetSelectable(bool s) {
  selectable_ = s;
  QtLabel()->setTextInteractionFlags(s ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

}  // namespace fw::ui
